// Geometry paths keep their segments: the drawing commands compute here, in
// place of the generated rows of the same members (which only default), on
// the class and the interface interop classes alike.
//
//   move_to, line_to, arc_to, quadratic_bezier_to, cubic_bezier_to,
//   close_figure     a new PathSegment appended (the overloads with an
//                    `index` insert it there, 0..n, else
//                    ArgumentOutOfRangeException): `path_command` the
//                    PathCommandType value, `segment_data` its numbers
//   remove_at(index) the segment removed
//
// The segments are the path's `path_data` (kept where the generated getter
// reads an array property), so `path_data` answers them as a new
// IPathSegment[] and a saved presentation carries them.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "members.hpp"
#include "revuza_kinds.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

// Records drawing commands on a geometry path without computing any outline. Each drawing overload
// turns its arguments into a flat list of numbers and a text form of the call, then hands both to
// add_segment, which admits the call, finds the path's list and puts one new PathSegment object
// into it. The shared state is the list held under path_data on the path object; nothing is kept
// here between calls. Path is instantiated for the class and for the interface, and the registrar
// at the end enters both sets of rows.
constexpr char kPathClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Geometry_CD2712C0";
constexpr char kIPath[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IGeometr_CCD332E7";

// The value is stored as path_command. It goes with 0 numbers for kClose, 2 for kMoveTo and
// kLineTo, 4 for kArcTo and kQuadTo and 6 for kCubicTo, so an arc and a quadratic curve differ by
// command and not by length.
enum Command : int64_t { kClose = 0, kMoveTo = 1, kLineTo = 2, kArcTo = 3, kQuadTo = 4, kCubicTo = 5 };

// The path's segments (a list value where the generated `path_data` getter
// reads it; made empty on first use); null with a fault when dead.
std::vector<Value>* segments_of(void* path, std::string_view w) {
  Storage* s = path ? storage_of(path, w, true) : nullptr;
  if (!s) return nullptr;
  Value& list = s->held["path_data"];
  // The lookup above creates the key when it is absent, so a fresh value and one of another kind
  // both come here and are reset to an empty list.
  if (list.kind != Value::kList) {
    list = Value();
    list.kind = Value::kList;
  }
  // The pointer leads into the object's own storage, so callers use it within the same call and do
  // not keep it.
  return &list.items;
}

void add_segment(const char* cls, const char* member, void* self, Command command, std::vector<double> data,
                 int64_t index, const ArgText& args) {
  if (!begin(cls, member, self, args)) return;
  auto w = where(cls, member);
  std::vector<Value>* segments = segments_of(self, w);
  // The index is checked before the segment object exists, so a refused index leaves neither a
  // stray object nor a changed list.
  if (!segments || !insertable(*segments, index, w)) return;
  void* segment = new_instance("Velmor.Revuza.PathSegment");
  update(segment, w, [&](Object& o) {
    o.properties["path_command"] = static_cast<int64_t>(command);
    // The numbers are spread over numbered keys: a line to (3, 4) gives segment_data.0 = 3 and
    // segment_data.1 = 4. A closing segment has no numbers and gets no such key.
    for (size_t i = 0; i < data.size(); ++i) o.properties["segment_data." + std::to_string(i)] = data[i];
  });
  // insertable has already judged the index, which the cast and the iterator arithmetic depend on.
  // With three segments, kAtEnd gives position 3, and index 1 makes the new segment the second
  // one.
  const size_t at = index == kAtEnd ? segments->size() : static_cast<size_t>(index);
  segments->insert(segments->begin() + static_cast<std::ptrdiff_t>(at), ref_value(segment));
}

// A null point counts as the origin in the stored numbers, while points() writes it as "null" in
// the call text, so the two stay distinguishable there.
std::vector<double> xy(const drawing::PointF* p) {
  return p ? std::vector<double>{p->x, p->y} : std::vector<double>{0, 0};
}
// Order is kept: points (1, 2) and (3, 4) become 1, 2, 3, 4, the same layout the overloads taking
// plain floats pass directly.
std::vector<double> join(std::initializer_list<std::vector<double>> parts) {
  std::vector<double> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}
ArgText points(void* self, std::initializer_list<const drawing::PointF*> ps) {
  ArgText t;
  t.handle(self);
  for (const drawing::PointF* p : ps) t.text(p ? drawing::record_text(p) : std::string("null"));
  return t;
}
ArgText reals(void* self, std::initializer_list<double> vs) {
  ArgText t;
  t.handle(self);
  for (double v : vs) t.real(v);
  return t;
}

// The registered functions are static and get no extra data, so the interop class name has to be a
// template argument for begin and where to name the right class.
template <const char* C>
struct Path {
  using P = const drawing::PointF*;
  static void LineTo0(void* self, P p) { add_segment(C, "call_000_LineTo", self, kLineTo, xy(p), kAtEnd, points(self, {p})); }
  static void LineTo1(void* self, float x, float y) {
    add_segment(C, "call_001_LineTo", self, kLineTo, {x, y}, kAtEnd, reals(self, {x, y}));
  }
  // The unsigned index widens to int64_t without changing its value, so 4294967295 reaches the
  // range check as a large number and not as -1.
  static void LineTo2(void* self, P p, uint32_t i) {
    add_segment(C, "call_002_LineTo", self, kLineTo, xy(p), i, points(self, {p}).integer(i));
  }
  static void LineTo3(void* self, float x, float y, uint32_t i) {
    add_segment(C, "call_003_LineTo", self, kLineTo, {x, y}, i, reals(self, {x, y}).integer(i));
  }
  static void Cubic0(void* self, P a, P b, P c) {
    add_segment(C, "call_000_CubicBezierTo", self, kCubicTo, join({xy(a), xy(b), xy(c)}), kAtEnd, points(self, {a, b, c}));
  }
  static void Cubic1(void* self, float x1, float y1, float x2, float y2, float x3, float y3) {
    add_segment(C, "call_001_CubicBezierTo", self, kCubicTo, {x1, y1, x2, y2, x3, y3}, kAtEnd,
                reals(self, {x1, y1, x2, y2, x3, y3}));
  }
  static void Cubic2(void* self, P a, P b, P c, uint32_t i) {
    add_segment(C, "call_002_CubicBezierTo", self, kCubicTo, join({xy(a), xy(b), xy(c)}), i,
                points(self, {a, b, c}).integer(i));
  }
  static void Cubic3(void* self, float x1, float y1, float x2, float y2, float x3, float y3, uint32_t i) {
    add_segment(C, "call_003_CubicBezierTo", self, kCubicTo, {x1, y1, x2, y2, x3, y3}, i,
                reals(self, {x1, y1, x2, y2, x3, y3}).integer(i));
  }
  static void Quad0(void* self, P a, P b) {
    add_segment(C, "call_000_QuadraticBezierTo", self, kQuadTo, join({xy(a), xy(b)}), kAtEnd, points(self, {a, b}));
  }
  static void Quad1(void* self, float x1, float y1, float x2, float y2) {
    add_segment(C, "call_001_QuadraticBezierTo", self, kQuadTo, {x1, y1, x2, y2}, kAtEnd, reals(self, {x1, y1, x2, y2}));
  }
  static void Quad2(void* self, P a, P b, uint32_t i) {
    add_segment(C, "call_002_QuadraticBezierTo", self, kQuadTo, join({xy(a), xy(b)}), i,
                points(self, {a, b}).integer(i));
  }
  static void Quad3(void* self, float x1, float y1, float x2, float y2, uint32_t i) {
    add_segment(C, "call_003_QuadraticBezierTo", self, kQuadTo, {x1, y1, x2, y2}, i,
                reals(self, {x1, y1, x2, y2}).integer(i));
  }
  static void MoveTo0(void* self, P p) { add_segment(C, "call_000_MoveTo", self, kMoveTo, xy(p), kAtEnd, points(self, {p})); }
  static void MoveTo1(void* self, float x, float y) {
    add_segment(C, "call_001_MoveTo", self, kMoveTo, {x, y}, kAtEnd, reals(self, {x, y}));
  }
  // The four numbers are kept in the order width, height, start, sweep; no end point is worked out
  // or stored.
  static void ArcTo(void* self, float width, float height, float start, float sweep) {
    add_segment(C, "call_000_ArcTo", self, kArcTo, {width, height, start, sweep}, kAtEnd,
                reals(self, {width, height, start, sweep}));
  }
  static void CloseFigure(void* self) {
    add_segment(C, "call_000_CloseFigure", self, kClose, {}, kAtEnd, ArgText().handle(self));
  }
  // The index is signed here, unlike in the inserting overloads, and goes unchanged to remove_at
  // together with the call's name.
  static void RemoveAt(void* self, int32_t index) {
    const char* member = "call_000_RemoveAt";
    if (!begin(C, member, self, ArgText().handle(self).integer(index))) return;
    auto w = where(C, member);
    if (std::vector<Value>* segments = segments_of(self, w)) remove_at(*segments, index, w);
  }
};

// The name in a row must equal the one its function passes to begin, or the call would be entered
// under one name and reported under another.
#define VELMOR_PATH_ROWS(C)                                                                                     \
  {C, "call_000_LineTo", member_fn(&Path<C>::LineTo0)}, {C, "call_001_LineTo", member_fn(&Path<C>::LineTo1)},   \
      {C, "call_002_LineTo", member_fn(&Path<C>::LineTo2)}, {C, "call_003_LineTo", member_fn(&Path<C>::LineTo3)}, \
      {C, "call_000_CubicBezierTo", member_fn(&Path<C>::Cubic0)},                                               \
      {C, "call_001_CubicBezierTo", member_fn(&Path<C>::Cubic1)},                                               \
      {C, "call_002_CubicBezierTo", member_fn(&Path<C>::Cubic2)},                                               \
      {C, "call_003_CubicBezierTo", member_fn(&Path<C>::Cubic3)},                                               \
      {C, "call_000_QuadraticBezierTo", member_fn(&Path<C>::Quad0)},                                            \
      {C, "call_001_QuadraticBezierTo", member_fn(&Path<C>::Quad1)},                                            \
      {C, "call_002_QuadraticBezierTo", member_fn(&Path<C>::Quad2)},                                            \
      {C, "call_003_QuadraticBezierTo", member_fn(&Path<C>::Quad3)},                                            \
      {C, "call_000_MoveTo", member_fn(&Path<C>::MoveTo0)}, {C, "call_001_MoveTo", member_fn(&Path<C>::MoveTo1)}, \
      {C, "call_000_ArcTo", member_fn(&Path<C>::ArcTo)},                                                        \
      {C, "call_000_CloseFigure", member_fn(&Path<C>::CloseFigure)},                                            \
      {C, "call_000_RemoveAt", member_fn(&Path<C>::RemoveAt)}

const MemberRow rows[] = {
    VELMOR_PATH_ROWS(kPathClass),
    VELMOR_PATH_ROWS(kIPath),
};
// Defined after rows because objects at namespace scope in one source file are initialised in
// order of definition, and the registrar reads the table.
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
