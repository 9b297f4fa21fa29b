// Members of the 2-D geometry classes of WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D
// that compute their result, in place of the generated rows (which answer
// the kinds' defaults).
//
// GraphicsPath: its points in the property "points" as text ("x,y;x,y;..."),
// their types in "types" as bytes (0 starts a figure, 1 a line to the point,
// 3 a Bezier point, 0x80 closes the figure); "open" is true while the next
// point continues the last figure. An object without them holds no points.
//   ctor_002 to ctor_005       the points of the array (Point or PointF) with
//                              the given types; missing types are lines (a
//                              start for the first point), surplus ones are
//                              dropped
//   AddLine, AddLines          append the points, connected to the open
//                              figure or starting one
//   AddPolygon, AddRectangle   append a figure of their own, closed
//   StartFigure, CloseFigure   the next point starts a figure (CloseFigure
//                              also closes the open one)
//   Reset                      no points, fill mode Alternate
//   Transform                  every point through the matrix
//   Clone                      a distinct copy, built as a Python object
//   GetLastPoint, PathPoints (a new PointF array), PathTypes (a bytearray
//   through the product's bytes builder), PointCount
// A null point array raises ArgumentNullException.
//
// GraphicsPathIterator: reads the path its constructor kept (the generated
// constructor keeps a handle argument under its keyword; an iterator without
// one walks an empty path).
//   Count, SubpathCount, HasCurve
//   Enumerate, CopyData        the points array given in is read first, as
//                              a by-reference array argument is (a refused
//                              item raises ArgumentException); then a new
//                              PointF array of the points (CopyData:
//                              those from start to end index, none when the
//                              range is not inside the path) into the points
//                              output, a bytearray of their types into the
//                              object slot; the number of points. The copy
//                              is pinned while it is made: a handle of its
//                              own sits in the pinned-handle slot from the
//                              call's entry on (its id in the call log) and
//                              is freed, the slot cleared, once the outputs
//                              are made. When the call raises, the product
//                              releases it.
//
// Matrix: its elements in the properties "m11", "m12", "m21", "m22", "dx"
// and "dy" (a missing one as in the identity), kept as Single values; the
// equality key follows them, so matrices of equal elements are equal.
//   ctor_000 to ctor_003       identity, six elements, the map of a rectangle
//                              onto the parallelogram of three points (a
//                              missing point is the origin; an empty
//                              rectangle raises ArgumentException)
//   Multiply, Translate, Scale, Rotate, RotateAt, Shear
//                              compose with the matrix of the operation:
//                              before this one (MatrixOrder.Prepend, the
//                              default) or after it (Append)
//   Invert                     a singular matrix raises ArgumentException
//   Reset, Clone, Elements (a new Single array of six), OffsetX, OffsetY,
//   IsInvertible, IsIdentity
//
// Blend and ColorBlend: a count creates their arrays with that many default
// elements (factors and positions; colors and positions), which the
// generated array properties then give and take.
//
// PathGradientBrush: the PointF array constructors read the points (a
// refused item fails the construction).
#include "generic.hpp"
#include "value_types.hpp"
#include "wrapped_types.hpp"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace velmor_standin::managed::gravia {
namespace {

constexpr const char* kPath = "WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D.WrpCs_Graphics_E8B9B59C";
constexpr const char* kIterator = "WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D.WrpCs_Graphics_0AD13766";
constexpr const char* kMatrix = "WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D.WrpCs_Matrix_0B05A18F";
constexpr const char* kBlend = "WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D.WrpCs_Blend_61DE8258";
constexpr const char* kColorBlend = "WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D.WrpCs_ColorBle_0CB0A6CE";
constexpr const char* kPathBrush = "WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D.WrpCs_PathGrad_ADDF5790";

constexpr char kPathType[] = "System.Drawing.Drawing2D.GraphicsPath";
constexpr char kMatrixType[] = "System.Drawing.Drawing2D.Matrix";
constexpr char kBlendType[] = "System.Drawing.Drawing2D.Blend";
constexpr char kColorBlendType[] = "System.Drawing.Drawing2D.ColorBlend";
constexpr char kPathBrushType[] = "System.Drawing.Drawing2D.PathGradientBrush";

constexpr char kPointArrayName[] = "System.Drawing.Point[]";
constexpr char kPointArray[] = "DC6A195F";
constexpr char kPointFArrayName[] = "System.Drawing.PointF[]";
constexpr char kPointFArray[] = "2A1D6ECF";
constexpr char kSingleArray[] = "FCB07591";

using KPoints = KArray<kPointArrayName, kPointArray>;
using KPointFs = KArray<kPointFArrayName, kPointFArray>;
using KRectF = KValue<RectangleF, Fields<RectangleF>, &record_text<RectangleF>>;
using KRect = KValue<Rectangle, Fields<Rectangle>, &record_text<Rectangle>>;

constexpr uint8_t kStart = 0, kLine = 1, kBezier = 3, kTypeMask = 7, kClose = 0x80;

// ---- arguments ----

// Where an array argument's elements are read into, on the object the
// member works on; taken away right after.
constexpr const char* kArgumentKey = "argument";

float single(double v) { return static_cast<float>(v); }

// The points of array argument `v` of generic array `id` (Point or PointF),
// read on `self` as the generated array properties read theirs: the items of
// a list or sequence through the product's element readers, the elements of
// an array object. False with the reader's Python error pending, or with
// ArgumentNullException raised for a null array (`parameter` named).
bool read_points(const char* cls, const char* member, void* self, const char* id, VariantArg* v,
                 const char* parameter, std::vector<PointF>& out) {
  const WrappedMember m{cls, member, "", MemberForm::Instance, kArgumentKey, nullptr};
  auto w = where(cls, member);
  array_property_set(m, self, id, v);
  Storage* s = storage_of(self, w);
  if (!s) return false;
  auto it = s->held.find(kArgumentKey);
  if (it == s->held.end()) return false;  // the reader's error is pending
  const Value elements = std::move(it->second);
  s->held.erase(it);
  if (elements.kind == Value::kNone) {
    raise_exception(std::string("System.ArgumentNullException"),
                    "Value cannot be null. (Parameter '" + std::string(parameter) + "')", w);
    return false;
  }
  const bool wide = std::strcmp(id, kPointFArray) == 0;
  out.clear();
  for (const Value& item : elements.items) {
    PointF p{};
    if (wide && item.bytes.size() == sizeof(PointF)) {
      std::memcpy(&p, item.bytes.data(), sizeof p);
    } else if (!wide && item.bytes.size() == sizeof(Point)) {
      Point q{};
      std::memcpy(&q, item.bytes.data(), sizeof q);
      p = PointF{static_cast<double>(q.x), static_cast<double>(q.y)};
    }
    out.push_back(p);
  }
  return true;
}

PointF point_of(const Point* p) {
  return p ? PointF{static_cast<double>(p->x), static_cast<double>(p->y)} : PointF{};
}
PointF point_of(const PointF* p) { return p ? *p : PointF{}; }

// ---- the points of a path ----

struct Path {
  std::vector<PointF> points;
  std::string types;
  bool open = false;  // the next point continues the last figure
};

std::string points_text(const std::vector<PointF>& points) {
  std::string out;
  for (const PointF& p : points) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g,%.17g", p.x, p.y);
    if (!out.empty()) out += ";";
    out += buf;
  }
  return out;
}

std::vector<PointF> parse_points(const std::string& text) {
  std::vector<PointF> out;
  const char* p = text.c_str();
  while (*p) {
    PointF point{};
    for (double* f : {&point.x, &point.y}) {
      char* end = nullptr;
      *f = std::strtod(p, &end);
      p = (*end == ',' || *end == ';') ? end + 1 : end;
    }
    out.push_back(point);
  }
  return out;
}

// Types for `count` points from those given: surplus ones dropped, missing
// ones lines (the first point's a start).
void fit_types(std::string& types, size_t count) {
  const bool none = types.empty();
  types.resize(count, static_cast<char>(kLine));
  if (none && count > 0) types[0] = static_cast<char>(kStart);
}

// The path of a live object (none for a dead handle, fault recorded).
std::optional<Path> path_of(void* handle, std::string_view w) {
  auto o = object(handle, w);
  if (!o) return std::nullopt;
  Path path;
  path.points = parse_points(o->text_property("points"));
  path.types = o->text_property("types");
  fit_types(path.types, path.points.size());
  path.open = !path.points.empty() && o->flag_property("open");
  return path;
}

void set_path(void* handle, std::string_view w, const Path& path) {
  update(handle, w, [&](Object& o) {
    o.properties["points"] = points_text(path.points);
    o.properties["types"] = path.types;
    o.properties["open"] = path.open;
  });
}

// Appends points to the open figure, or as a new one; `closed` closes it.
void append(Path& path, const std::vector<PointF>& points, bool own_figure, bool closed) {
  if (points.empty()) return;
  if (own_figure) path.open = false;
  for (size_t i = 0; i < points.size(); ++i) {
    path.points.push_back(PointF{single(points[i].x), single(points[i].y)});
    path.types.push_back(static_cast<char>(i == 0 && !path.open ? kStart : kLine));
  }
  path.open = !closed;
  if (closed) path.types.back() = static_cast<char>(path.types.back() | kClose);
}

// Runs `change` on the path of `self` after the call's entry and this check.
template <class F>
void change_path(const char* member, void* self, const ArgText& args, F change) {
  if (enter(kPath, member, args)) return;
  auto w = where(kPath, member);
  if (!check_this(self, w)) return;
  auto path = path_of(self, w);
  if (path && change(*path, w)) set_path(self, w, *path);
}

// ---- GraphicsPath constructors ----

constexpr const char* kPointsKeywords[] = {"pts", "types", nullptr};
constexpr const char* kPointsModeKeywords[] = {"pts", "types", "fill_mode", nullptr};
constexpr WrappedMember kPathCtor2{kPath, "ctor_002_GraphicsPath", kPathType, MemberForm::Ctor, "", kPointsKeywords};
constexpr WrappedMember kPathCtor3{kPath, "ctor_003_GraphicsPath", kPathType, MemberForm::Ctor, "", kPointsKeywords};
constexpr WrappedMember kPathCtor4{kPath, "ctor_004_GraphicsPath", kPathType, MemberForm::Ctor, "",
                                   kPointsModeKeywords};
constexpr WrappedMember kPathCtor5{kPath, "ctor_005_GraphicsPath", kPathType, MemberForm::Ctor, "",
                                   kPointsModeKeywords};

// The new path `h` takes the points of `pts` with the types given; a point
// array that cannot be read fails the construction.
void* with_points(const WrappedMember& m, void* h, const char* id, VariantArg* pts, const PyBytesArg* types) {
  if (!h) return nullptr;
  auto w = where(kPath, m.member);
  Path path;
  if (!read_points(kPath, m.member, h, id, pts, "pts", path.points)) {
    free_handle(h, w);
    return nullptr;
  }
  for (PointF& p : path.points) p = PointF{single(p.x), single(p.y)};
  if (types && types->length > 0)
    path.types.assign(static_cast<const char*>(types->data), static_cast<size_t>(types->length));
  fit_types(path.types, path.points.size());
  path.open = !path.points.empty() && !(static_cast<uint8_t>(path.types.back()) & kClose);
  set_path(h, w, path);
  return h;
}

void* PathFromPoints(VariantArg* pts, PyBytesArg* types) {
  return with_points(kPathCtor2, CtorBody<KPoints, KBytes>::run(kPathCtor2, pts, types), kPointArray, pts, types);
}
void* PathFromPointFs(VariantArg* pts, PyBytesArg* types) {
  return with_points(kPathCtor3, CtorBody<KPointFs, KBytes>::run(kPathCtor3, pts, types), kPointFArray, pts, types);
}
void* PathFromPointsMode(VariantArg* pts, PyBytesArg* types, int32_t mode) {
  return with_points(kPathCtor4, CtorBody<KPoints, KBytes, KEnum>::run(kPathCtor4, pts, types, mode), kPointArray,
                     pts, types);
}
void* PathFromPointFsMode(VariantArg* pts, PyBytesArg* types, int32_t mode) {
  return with_points(kPathCtor5, CtorBody<KPointFs, KBytes, KEnum>::run(kPathCtor5, pts, types, mode),
                     kPointFArray, pts, types);
}

// ---- GraphicsPath: adding points ----

template <class P>
void add_line(const char* member, void* self, const P* a, const P* b) {
  change_path(member, self, ArgText().handle(self).text(record_text(a)).text(record_text(b)),
              [&](Path& path, std::string_view) {
                append(path, {point_of(a), point_of(b)}, false, false);
                return true;
              });
}

void AddLinePoint(void* self, const Point* a, const Point* b) { add_line("call_000_AddLine", self, a, b); }
void AddLinePointF(void* self, const PointF* a, const PointF* b) { add_line("call_001_AddLine", self, a, b); }

void AddLineInt(void* self, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  change_path("call_002_AddLine", self, ArgText().handle(self).integer(x1).integer(y1).integer(x2).integer(y2),
              [&](Path& path, std::string_view) {
                append(path, {PointF{double(x1), double(y1)}, PointF{double(x2), double(y2)}}, false, false);
                return true;
              });
}

void AddLineFloat(void* self, float x1, float y1, float x2, float y2) {
  change_path("call_003_AddLine", self, ArgText().handle(self).real(x1).real(y1).real(x2).real(y2),
              [&](Path& path, std::string_view) {
                append(path, {PointF{x1, y1}, PointF{x2, y2}}, false, false);
                return true;
              });
}

// AddLines and AddPolygon: the points of an array; a polygon is a closed
// figure of its own.
template <bool Polygon>
void add_points(const char* member, void* self, const char* id, VariantArg* points) {
  change_path(member, self, ArgText().handle(self).variant(points), [&](Path& path, std::string_view) {
    std::vector<PointF> more;
    if (!read_points(kPath, member, self, id, points, "points", more)) return false;
    append(path, more, Polygon, Polygon);
    return true;
  });
}

void AddLinesPoint(void* self, VariantArg* v) { add_points<false>("call_000_AddLines", self, kPointArray, v); }
void AddLinesPointF(void* self, VariantArg* v) { add_points<false>("call_001_AddLines", self, kPointFArray, v); }
void AddPolygonPoint(void* self, VariantArg* v) { add_points<true>("call_000_AddPolygon", self, kPointArray, v); }
void AddPolygonPointF(void* self, VariantArg* v) { add_points<true>("call_001_AddPolygon", self, kPointFArray, v); }

template <class R>
void add_rectangle(const char* member, void* self, const R* r) {
  change_path(member, self, ArgText().handle(self).text(record_text(r)), [&](Path& path, std::string_view) {
    if (!r) return false;
    const double x = r->x, y = r->y, right = x + r->width, bottom = y + r->height;
    append(path, {PointF{x, y}, PointF{right, y}, PointF{right, bottom}, PointF{x, bottom}}, true, true);
    return true;
  });
}

void AddRectangle(void* self, const Rectangle* r) { add_rectangle("call_000_AddRectangle", self, r); }
void AddRectangleF(void* self, const RectangleF* r) { add_rectangle("call_001_AddRectangle", self, r); }

void StartFigure(void* self) {
  change_path("call_000_StartFigure", self, ArgText().handle(self), [](Path& path, std::string_view) {
    path.open = false;
    return true;
  });
}

void CloseFigure(void* self) {
  change_path("call_000_CloseFigure", self, ArgText().handle(self), [](Path& path, std::string_view) {
    if (!path.points.empty()) path.types.back() = static_cast<char>(path.types.back() | kClose);
    path.open = false;
    return true;
  });
}

void Reset(void* self) {
  change_path("call_000_Reset", self, ArgText().handle(self), [&](Path& path, std::string_view w) {
    path = Path();
    update(self, w, [](Object& o) { o.properties["fill_mode"] = int64_t{0}; });
    return true;
  });
}

// ---- Matrix elements ----

struct Elements {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
};
constexpr const char* kElementNames[6] = {"m11", "m12", "m21", "m22", "dx", "dy"};

double* element(Elements& e, int i) {
  double* all[6] = {&e.m11, &e.m12, &e.m21, &e.m22, &e.dx, &e.dy};
  return all[i];
}

// The elements of a live matrix (a missing one as in the identity).
std::optional<Elements> elements_of(void* handle, std::string_view w) {
  auto o = object(handle, w);
  if (!o) return std::nullopt;
  Elements e;
  for (int i = 0; i < 6; ++i) {
    auto it = o->properties.find(kElementNames[i]);
    if (it == o->properties.end()) continue;
    if (auto d = std::get_if<double>(&it->second)) *element(e, i) = *d;
    if (auto n = std::get_if<int64_t>(&it->second)) *element(e, i) = static_cast<double>(*n);
  }
  return e;
}

// Keeps the elements as Single values; equal elements make equal matrices.
void set_elements(void* handle, std::string_view w, Elements e) {
  std::string key = kMatrixType;
  for (int i = 0; i < 6; ++i) {
    double* v = element(e, i);
    *v = single(*v);
    if (*v == 0) *v = 0;  // -0.0 and 0.0 are one element
    key += (i ? "," : "(") + ArgText().real(*v).value();
  }
  key += ")";
  update(handle, w, [&](Object& o) {
    for (int i = 0; i < 6; ++i) o.properties[kElementNames[i]] = *element(e, i);
    o.properties[kEqualsKey] = key;
    o.hash = static_cast<int32_t>(std::hash<std::string>{}(key));
  });
}

// a·b: the map that applies a, then b (points are row vectors).
Elements product(const Elements& a, const Elements& b) {
  return Elements{a.m11 * b.m11 + a.m12 * b.m21,         a.m11 * b.m12 + a.m12 * b.m22,
                  a.m21 * b.m11 + a.m22 * b.m21,         a.m21 * b.m12 + a.m22 * b.m22,
                  a.dx * b.m11 + a.dy * b.m21 + b.dx,    a.dx * b.m12 + a.dy * b.m22 + b.dy};
}

PointF apply(const Elements& e, const PointF& p) {
  return PointF{e.m11 * p.x + e.m21 * p.y + e.dx, e.m12 * p.x + e.m22 * p.y + e.dy};
}

constexpr int32_t kAppend = 1;  // MatrixOrder.Append; Prepend is 0

// Composes the matrix `self` with `op`: op first (Prepend), or after it.
void compose(const char* member, void* self, const ArgText& args, int32_t order,
             const std::function<bool(Elements&, std::string_view)>& make_op) {
  if (enter(kMatrix, member, args)) return;
  auto w = where(kMatrix, member);
  if (!check_this(self, w)) return;
  auto e = elements_of(self, w);
  Elements op;
  if (!e || !make_op(op, w)) return;
  set_elements(self, w, order == kAppend ? product(*e, op) : product(op, *e));
}

constexpr double kDegree = 3.14159265358979323846 / 180.0;

Elements rotation(double angle) {
  const double c = std::cos(angle * kDegree), s = std::sin(angle * kDegree);
  return Elements{c, s, -s, c, 0, 0};
}

// ---- Matrix constructors ----

constexpr const char* kNoKeywords[] = {nullptr};
constexpr const char* kElementKeywords[] = {"m11", "m12", "m21", "m22", "dx", "dy", nullptr};
constexpr const char* kPlgKeywords[] = {"rect", "plgpts", nullptr};
constexpr WrappedMember kMatrixCtor0{kMatrix, "ctor_000_Matrix", kMatrixType, MemberForm::Ctor, "", kNoKeywords};
constexpr WrappedMember kMatrixCtor1{kMatrix, "ctor_001_Matrix", kMatrixType, MemberForm::Ctor, "", kElementKeywords};
constexpr WrappedMember kMatrixCtor2{kMatrix, "ctor_002_Matrix", kMatrixType, MemberForm::Ctor, "", kPlgKeywords};
constexpr WrappedMember kMatrixCtor3{kMatrix, "ctor_003_Matrix", kMatrixType, MemberForm::Ctor, "", kPlgKeywords};

void* MatrixIdentity() {
  void* h = CtorBody<>::run(kMatrixCtor0);
  if (h) set_elements(h, where(kMatrix, kMatrixCtor0.member), Elements());
  return h;
}

void* MatrixOfElements(float m11, float m12, float m21, float m22, float dx, float dy) {
  void* h = CtorBody<KSingle, KSingle, KSingle, KSingle, KSingle, KSingle>::run(kMatrixCtor1, m11, m12, m21, m22,
                                                                              dx, dy);
  if (h) set_elements(h, where(kMatrix, kMatrixCtor1.member), Elements{m11, m12, m21, m22, dx, dy});
  return h;
}

// The new matrix `h` maps the rectangle's top left, top right and bottom
// left corners onto the three points.
void* onto_points(const WrappedMember& m, void* h, const RectangleF& r, const char* id, VariantArg* plgpts) {
  if (!h) return nullptr;
  auto w = where(kMatrix, m.member);
  std::vector<PointF> p;
  if (!read_points(kMatrix, m.member, h, id, plgpts, "plgpts", p)) {
    free_handle(h, w);
    return nullptr;
  }
  if (!(r.width != 0 && r.height != 0)) {
    free_handle(h, w);
    raise_exception(std::string("System.ArgumentException"), std::string("Parameter is not valid."), w);
    return nullptr;
  }
  p.resize(3, PointF{});
  Elements e;
  e.m11 = (p[1].x - p[0].x) / r.width;
  e.m12 = (p[1].y - p[0].y) / r.width;
  e.m21 = (p[2].x - p[0].x) / r.height;
  e.m22 = (p[2].y - p[0].y) / r.height;
  e.dx = p[0].x - e.m11 * r.x - e.m21 * r.y;
  e.dy = p[0].y - e.m12 * r.x - e.m22 * r.y;
  set_elements(h, w, e);
  return h;
}

void* MatrixOntoPointFs(const RectangleF* rect, VariantArg* plgpts) {
  void* h = CtorBody<KRectF, KPointFs>::run(kMatrixCtor2, rect, plgpts);
  return onto_points(kMatrixCtor2, h, rect ? *rect : RectangleF{}, kPointFArray, plgpts);
}

void* MatrixOntoPoints(const Rectangle* rect, VariantArg* plgpts) {
  void* h = CtorBody<KRect, KPoints>::run(kMatrixCtor3, rect, plgpts);
  const RectangleF r = rect ? RectangleF{double(rect->x), double(rect->y), double(rect->width), double(rect->height)}
                            : RectangleF{};
  return onto_points(kMatrixCtor3, h, r, kPointArray, plgpts);
}

// ---- Matrix operations ----

void multiply(const char* member, void* self, void* other, int32_t order, ArgText args) {
  compose(member, self, args, order, [&](Elements& op, std::string_view w) {
    if (!other) {
      raise_exception(std::string("System.ArgumentNullException"),
                      std::string("Value cannot be null. (Parameter 'matrix')"), w);
      return false;
    }
    auto e = elements_of(other, w);
    if (e) op = *e;
    return e.has_value();
  });
}

void Multiply(void* self, void* other) {
  multiply("call_000_Multiply", self, other, 0, ArgText().handle(self).handle(other));
}
void MultiplyOrder(void* self, void* other, int32_t order) {
  multiply("call_001_Multiply", self, other, order, ArgText().handle(self).handle(other).integer(order));
}

// Translate, Scale and Shear: an operation of two values.
template <int Op>
void two_values(const char* member, void* self, float a, float b, int32_t order, ArgText args) {
  compose(member, self, args, order, [&](Elements& op, std::string_view) {
    if (Op == 0) op = Elements{1, 0, 0, 1, a, b};
    if (Op == 1) op = Elements{a, 0, 0, b, 0, 0};
    if (Op == 2) op = Elements{1, b, a, 1, 0, 0};
    return true;
  });
}

void Translate(void* self, float x, float y) {
  two_values<0>("call_000_Translate", self, x, y, 0, ArgText().handle(self).real(x).real(y));
}
void TranslateOrder(void* self, float x, float y, int32_t order) {
  two_values<0>("call_001_Translate", self, x, y, order, ArgText().handle(self).real(x).real(y).integer(order));
}
void Scale(void* self, float x, float y) {
  two_values<1>("call_000_Scale", self, x, y, 0, ArgText().handle(self).real(x).real(y));
}
void ScaleOrder(void* self, float x, float y, int32_t order) {
  two_values<1>("call_001_Scale", self, x, y, order, ArgText().handle(self).real(x).real(y).integer(order));
}
void Shear(void* self, float x, float y) {
  two_values<2>("call_000_Shear", self, x, y, 0, ArgText().handle(self).real(x).real(y));
}
void ShearOrder(void* self, float x, float y, int32_t order) {
  two_values<2>("call_001_Shear", self, x, y, order, ArgText().handle(self).real(x).real(y).integer(order));
}

void Rotate(void* self, float angle) {
  compose("call_000_Rotate", self, ArgText().handle(self).real(angle), 0, [&](Elements& op, std::string_view) {
    op = rotation(angle);
    return true;
  });
}
void RotateOrder(void* self, float angle, int32_t order) {
  compose("call_001_Rotate", self, ArgText().handle(self).real(angle).integer(order), order,
          [&](Elements& op, std::string_view) {
            op = rotation(angle);
            return true;
          });
}

// A rotation about `at`: the point moved to the origin, turned, moved back.
Elements rotation_at(double angle, const PointF* at) {
  const PointF p = point_of(at);
  return product(product(Elements{1, 0, 0, 1, -p.x, -p.y}, rotation(angle)), Elements{1, 0, 0, 1, p.x, p.y});
}

void RotateAt(void* self, float angle, const PointF* at) {
  compose("call_000_RotateAt", self, ArgText().handle(self).real(angle).text(record_text(at)), 0,
          [&](Elements& op, std::string_view) {
            op = rotation_at(angle, at);
            return true;
          });
}
void RotateAtOrder(void* self, float angle, const PointF* at, int32_t order) {
  compose("call_001_RotateAt", self, ArgText().handle(self).real(angle).text(record_text(at)).integer(order), order,
          [&](Elements& op, std::string_view) {
            op = rotation_at(angle, at);
            return true;
          });
}

double determinant(const Elements& e) { return e.m11 * e.m22 - e.m12 * e.m21; }

void Invert(void* self) {
  if (enter(kMatrix, "call_000_Invert", ArgText().handle(self))) return;
  auto w = where(kMatrix, "call_000_Invert");
  if (!check_this(self, w)) return;
  auto e = elements_of(self, w);
  if (!e) return;
  const double d = determinant(*e);
  if (d == 0) {
    raise_exception(std::string("System.ArgumentException"), std::string("Parameter is not valid."), w);
    return;
  }
  Elements inverse{e->m22 / d, -e->m12 / d, -e->m21 / d, e->m11 / d, 0, 0};
  inverse.dx = -(e->dx * inverse.m11 + e->dy * inverse.m21);
  inverse.dy = -(e->dx * inverse.m12 + e->dy * inverse.m22);
  set_elements(self, w, inverse);
}

void ResetMatrix(void* self) {
  if (enter(kMatrix, "call_000_Reset", ArgText().handle(self))) return;
  auto w = where(kMatrix, "call_000_Reset");
  if (check_this(self, w)) set_elements(self, w, Elements());
}

void* CloneMatrix(void* self) {
  if (enter(kMatrix, "call_000_Clone", ArgText().handle(self))) return nullptr;
  auto w = where(kMatrix, "call_000_Clone");
  if (!check_this(self, w) || !result_type(kMatrix, "call_000_Clone", kMatrixType)) return nullptr;
  return clone_object(self, w);
}

// The property getters: the elements, or one value of them.
template <class R>
R read_matrix(const char* member, void* self, R (*answer)(const Elements&)) {
  if (enter(kMatrix, member, ArgText().handle(self))) return R{};
  auto w = where(kMatrix, member);
  if (!check_this(self, w)) return R{};
  auto e = elements_of(self, w);
  return e ? answer(*e) : R{};
}

void* GetElements(void* self) {
  if (enter(kMatrix, "get_Elements", ArgText().handle(self))) return nullptr;
  auto w = where(kMatrix, "get_Elements");
  if (!check_this(self, w) || !result_type(kMatrix, "get_Elements", "System.Single[]")) return nullptr;
  auto e = elements_of(self, w);
  if (!e) return nullptr;
  std::vector<Value> items(6);
  for (int i = 0; i < 6; ++i) {
    items[i].kind = Value::kDouble;
    items[i].d = *element(*e, i);
  }
  return new_generic_array(kSingleArray, std::move(items));
}

float GetOffsetX(void* self) {
  return read_matrix<float>("get_OffsetX", self, [](const Elements& e) { return single(e.dx); });
}
float GetOffsetY(void* self) {
  return read_matrix<float>("get_OffsetY", self, [](const Elements& e) { return single(e.dy); });
}
uint8_t GetIsInvertible(void* self) {
  return read_matrix<uint8_t>("get_IsInvertible", self,
                              [](const Elements& e) { return static_cast<uint8_t>(determinant(e) != 0); });
}
uint8_t GetIsIdentity(void* self) {
  return read_matrix<uint8_t>("get_IsIdentity", self, [](const Elements& e) {
    return static_cast<uint8_t>(e.m11 == 1 && e.m12 == 0 && e.m21 == 0 && e.m22 == 1 && e.dx == 0 && e.dy == 0);
  });
}

// ---- GraphicsPath: transforming and reading ----

void TransformPath(void* self, void* matrix) {
  change_path("call_000_Transform", self, ArgText().handle(self).handle(matrix), [&](Path& path, std::string_view w) {
    if (!matrix) return true;  // no transformation
    auto e = elements_of(matrix, w);
    if (!e) return false;
    for (PointF& p : path.points) {
      const PointF q = apply(*e, p);
      p = PointF{single(q.x), single(q.y)};
    }
    return true;
  });
}

void* ClonePath(void* self) {
  if (enter(kPath, "call_000_Clone", ArgText().handle(self))) return nullptr;
  auto w = where(kPath, "call_000_Clone");
  if (!check_this(self, w)) return nullptr;
  using BuildObject = void* (*)(void*, int64_t);
  auto build = callback_fn<BuildObject>(2, 1, w);  // fn_write_py_tpo
  if (!build) return nullptr;
  void* copy = clone_object(self, w);
  if (!copy) return build(nullptr, 0);
  // A copy is equal to nothing but itself.
  update(copy, w, [](Object& o) { o.properties.erase(kEqualsKey); });
  auto o = object(copy, w);
  return build(copy, o ? o->type_key : 0);
}

void GetLastPoint(void* self, PointF* out) {
  if (enter(kPath, "call_000_GetLastPoint", ArgText().handle(self))) return;
  auto w = where(kPath, "call_000_GetLastPoint");
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return;
  }
  *out = PointF{};
  if (!check_this(self, w)) return;
  auto path = path_of(self, w);
  if (path && !path->points.empty()) *out = path->points.back();
}

std::vector<Value> point_values(const std::vector<PointF>& points, size_t from, size_t to) {
  std::vector<Value> items;
  for (size_t i = from; i < to && i < points.size(); ++i) {
    Value v;
    v.kind = Value::kBytes;
    const auto* record = reinterpret_cast<const uint8_t*>(&points[i]);
    v.bytes.assign(record, record + sizeof(PointF));
    items.push_back(std::move(v));
  }
  return items;
}

void* GetPathPoints(void* self) {
  if (enter(kPath, "get_PathPoints", ArgText().handle(self))) return nullptr;
  auto w = where(kPath, "get_PathPoints");
  if (!check_this(self, w) || !result_type(kPath, "get_PathPoints", kPointFArrayName)) return nullptr;
  auto path = path_of(self, w);
  if (!path) return nullptr;
  return new_generic_array(kPointFArray, point_values(path->points, 0, path->points.size()));
}

void* GetPathTypes(void* self) {
  if (enter(kPath, "get_PathTypes", ArgText().handle(self))) return nullptr;
  auto w = where(kPath, "get_PathTypes");
  if (!check_this(self, w)) return nullptr;
  auto path = path_of(self, w);
  return path ? build_py_bytes(path->types, w) : nullptr;
}

int32_t GetPointCount(void* self) {
  if (enter(kPath, "get_PointCount", ArgText().handle(self))) return 0;
  auto w = where(kPath, "get_PointCount");
  if (!check_this(self, w)) return 0;
  auto path = path_of(self, w);
  return path ? static_cast<int32_t>(path->points.size()) : 0;
}

// ---- GraphicsPathIterator ----

// The path the iterator's constructor kept (an empty one when it kept
// none); none, exception raised, for a null iterator.
std::optional<Path> walked_path(const char* member, void* self) {
  auto w = where(kIterator, member);
  if (!check_this(self, w)) return std::nullopt;
  const WrappedMember kept_path{kIterator, member, "", MemberForm::Get, "path", nullptr};
  bool kept = false;
  void* path = kept_handle_get(kept_path, self, kept);
  if (!path) return Path();
  auto walked = path_of(path, w);
  free_handle(path, w);
  return walked;
}

template <class R>
R walk(const char* member, void* self, R (*answer)(const Path&)) {
  if (enter(kIterator, member, ArgText().handle(self))) return R{};
  auto path = walked_path(member, self);
  return path ? answer(*path) : R{};
}

int32_t GetCount(void* self) {
  return walk<int32_t>("get_Count", self, [](const Path& p) { return static_cast<int32_t>(p.points.size()); });
}

int32_t GetSubpathCount(void* self) {
  return walk<int32_t>("get_SubpathCount", self, [](const Path& p) {
    int32_t figures = 0;
    for (char t : p.types) figures += (static_cast<uint8_t>(t) & kTypeMask) == kStart;
    return figures;
  });
}

uint8_t HasCurve(void* self) {
  return walk<uint8_t>("call_000_HasCurve", self, [](const Path& p) {
    for (char t : p.types)
      if ((static_cast<uint8_t>(t) & kTypeMask) == kBezier) return uint8_t{1};
    return uint8_t{0};
  });
}

// Enumerate (every point) and CopyData (`range`: the points from start to
// end index, both included). The pinned handle is in its slot before the
// call may raise.
int32_t copy_out(const char* member, ArgText args, void* self, VariantArg* points, void** points_out,
                 void** types_slot, void** pinned, bool range, int32_t start, int32_t end) {
  void* pin = pinned ? new_object("System.Runtime.InteropServices.GCHandle") : nullptr;
  if (pinned) *pinned = pin;
  args.text("pinned " + ArgText().handle(pin).value());
  if (enter(kIterator, member, args)) return 0;
  auto w = where(kIterator, member);
  if (!points_out || !types_slot || !pinned) {
    record_fault("null_out", w, "no place for the outputs");
    return 0;
  }
  const GenericArrays* arrays = registered_generic_arrays(w);
  Value given;
  if (!arrays) return 0;
  if (!arrays->read(kPointFArray, points, given, w)) {
    raise_reader_error(w);
    return 0;
  }
  auto path = walked_path(member, self);
  if (!path) return 0;
  const auto count = static_cast<int32_t>(path->points.size());
  int32_t from = 0, to = count;
  if (range) {
    const bool inside = start >= 0 && start <= end && end < count;
    from = inside ? start : 0;
    to = inside ? end + 1 : 0;
  }
  *points_out = new_generic_array(kPointFArray, point_values(path->points, from, to));
  *types_slot = build_py_bytes(path->types.substr(from, to - from), w);
  if (!*types_slot) return 0;  // the builder's error is pending
  free_handle(std::exchange(*pinned, nullptr), w);
  return to - from;
}

int32_t Enumerate(void* self, VariantArg* points, void** points_out, PyBytesArg* types, void** types_slot,
                  void** pinned) {
  ArgText args;
  args.handle(self).variant(points).text("slot");
  KBytes::log(args, types);
  args.text("slot");
  return copy_out("call_000_Enumerate", args, self, points, points_out, types_slot, pinned, false, 0, 0);
}

int32_t CopyData(void* self, VariantArg* points, void** points_out, PyBytesArg* types, int32_t start, int32_t end,
                 void** types_slot, void** pinned) {
  ArgText args;
  args.handle(self).variant(points).text("slot");
  KBytes::log(args, types);
  args.integer(start).integer(end).text("slot");
  return copy_out("call_000_CopyData", args, self, points, points_out, types_slot, pinned, true, start, end);
}

// ---- Blend and ColorBlend ----

constexpr const char* kCountKeywords[] = {"count", nullptr};
constexpr WrappedMember kBlendCtor{kBlend, "ctor_001_Blend", kBlendType, MemberForm::Ctor, "", kCountKeywords};
constexpr WrappedMember kColorBlendCtor{kColorBlend, "ctor_001_ColorBlend", kColorBlendType, MemberForm::Ctor, "",
                                        kCountKeywords};
constexpr int32_t kMostElements = 1 << 20;

// The new object `h` holds `count` default elements under each of its
// array properties (key, default element).
void* with_arrays(const WrappedMember& m, void* h, int32_t count,
                  std::initializer_list<std::pair<const char*, Value>> keys) {
  if (!h) return nullptr;
  auto w = where(m.cls, m.member);
  if (count < 0 || count > kMostElements) {
    free_handle(h, w);
    raise_exception(std::string(count < 0 ? "System.OverflowException" : "System.OutOfMemoryException"),
                    std::string(count < 0 ? "Arithmetic operation resulted in an overflow."
                                          : "Array dimensions exceeded supported range."),
                    w);
    return nullptr;
  }
  Storage* s = storage_of(h, w, true);
  if (!s) return h;
  for (const auto& [key, element] : keys) {
    Value array;
    array.kind = Value::kList;
    array.items.assign(static_cast<size_t>(count), element);
    s->held[key] = std::move(array);
  }
  return h;
}

Value zero_single() {
  Value v;
  v.kind = Value::kDouble;
  return v;
}

// Color.Empty (state 1), the default of a Color array's elements.
Value empty_color() {
  const Color empty{0, 0, 0, 0, 1};
  Value v;
  v.kind = Value::kBytes;
  const auto* record = reinterpret_cast<const uint8_t*>(&empty);
  v.bytes.assign(record, record + sizeof empty);
  return v;
}

void* BlendOfCount(int32_t count) {
  return with_arrays(kBlendCtor, CtorBody<KInt32>::run(kBlendCtor, count), count,
                     {{"factors", zero_single()}, {"positions", zero_single()}});
}

void* ColorBlendOfCount(int32_t count) {
  return with_arrays(kColorBlendCtor, CtorBody<KInt32>::run(kColorBlendCtor, count), count,
                     {{"colors", empty_color()}, {"positions", zero_single()}});
}

// ---- PathGradientBrush ----

constexpr const char* kBrushPointsKeywords[] = {"points", nullptr};
constexpr const char* kBrushPointsModeKeywords[] = {"points", "wrap_mode", nullptr};
constexpr WrappedMember kBrushCtor0{kPathBrush, "ctor_000_PathGradientBrush", kPathBrushType, MemberForm::Ctor, "",
                                    kBrushPointsKeywords};
constexpr WrappedMember kBrushCtor1{kPathBrush, "ctor_001_PathGradientBrush", kPathBrushType, MemberForm::Ctor, "",
                                    kBrushPointsModeKeywords};

void* read_brush_points(const WrappedMember& m, void* h, VariantArg* points) {
  std::vector<PointF> read;
  if (h && !read_points(kPathBrush, m.member, h, kPointFArray, points, "points", read)) {
    free_handle(h, where(kPathBrush, m.member));
    return nullptr;
  }
  return h;
}

void* BrushOfPoints(VariantArg* points) {
  return read_brush_points(kBrushCtor0, CtorBody<KPointFs>::run(kBrushCtor0, points), points);
}

void* BrushOfPointsMode(VariantArg* points, int32_t mode) {
  return read_brush_points(kBrushCtor1, CtorBody<KPointFs, KEnum>::run(kBrushCtor1, points, mode), points);
}

const MemberRow rows[] = {
    {kPath, "ctor_002_GraphicsPath", member_fn(&PathFromPoints)},
    {kPath, "ctor_003_GraphicsPath", member_fn(&PathFromPointFs)},
    {kPath, "ctor_004_GraphicsPath", member_fn(&PathFromPointsMode)},
    {kPath, "ctor_005_GraphicsPath", member_fn(&PathFromPointFsMode)},
    {kPath, "call_000_AddLine", member_fn(&AddLinePoint)},
    {kPath, "call_001_AddLine", member_fn(&AddLinePointF)},
    {kPath, "call_002_AddLine", member_fn(&AddLineInt)},
    {kPath, "call_003_AddLine", member_fn(&AddLineFloat)},
    {kPath, "call_000_AddLines", member_fn(&AddLinesPoint)},
    {kPath, "call_001_AddLines", member_fn(&AddLinesPointF)},
    {kPath, "call_000_AddPolygon", member_fn(&AddPolygonPoint)},
    {kPath, "call_001_AddPolygon", member_fn(&AddPolygonPointF)},
    {kPath, "call_000_AddRectangle", member_fn(&AddRectangle)},
    {kPath, "call_001_AddRectangle", member_fn(&AddRectangleF)},
    {kPath, "call_000_Clone", member_fn(&ClonePath)},
    {kPath, "call_000_GetLastPoint", member_fn(&GetLastPoint)},
    {kPath, "call_000_Reset", member_fn(&Reset)},
    {kPath, "call_000_Transform", member_fn(&TransformPath)},
    {kPath, "call_000_CloseFigure", member_fn(&CloseFigure)},
    {kPath, "call_000_StartFigure", member_fn(&StartFigure)},
    {kPath, "get_PathPoints", member_fn(&GetPathPoints)},
    {kPath, "get_PathTypes", member_fn(&GetPathTypes)},
    {kPath, "get_PointCount", member_fn(&GetPointCount)},
    {kIterator, "call_000_HasCurve", member_fn(&HasCurve)},
    {kIterator, "call_000_Enumerate", member_fn(&Enumerate)},
    {kIterator, "call_000_CopyData", member_fn(&CopyData)},
    {kIterator, "get_Count", member_fn(&GetCount)},
    {kIterator, "get_SubpathCount", member_fn(&GetSubpathCount)},
    {kMatrix, "ctor_000_Matrix", member_fn(&MatrixIdentity)},
    {kMatrix, "ctor_001_Matrix", member_fn(&MatrixOfElements)},
    {kMatrix, "ctor_002_Matrix", member_fn(&MatrixOntoPointFs)},
    {kMatrix, "ctor_003_Matrix", member_fn(&MatrixOntoPoints)},
    {kMatrix, "call_000_Multiply", member_fn(&Multiply)},
    {kMatrix, "call_001_Multiply", member_fn(&MultiplyOrder)},
    {kMatrix, "call_000_Translate", member_fn(&Translate)},
    {kMatrix, "call_001_Translate", member_fn(&TranslateOrder)},
    {kMatrix, "call_000_Scale", member_fn(&Scale)},
    {kMatrix, "call_001_Scale", member_fn(&ScaleOrder)},
    {kMatrix, "call_000_Rotate", member_fn(&Rotate)},
    {kMatrix, "call_001_Rotate", member_fn(&RotateOrder)},
    {kMatrix, "call_000_RotateAt", member_fn(&RotateAt)},
    {kMatrix, "call_001_RotateAt", member_fn(&RotateAtOrder)},
    {kMatrix, "call_000_Shear", member_fn(&Shear)},
    {kMatrix, "call_001_Shear", member_fn(&ShearOrder)},
    {kMatrix, "call_000_Clone", member_fn(&CloneMatrix)},
    {kMatrix, "call_000_Reset", member_fn(&ResetMatrix)},
    {kMatrix, "call_000_Invert", member_fn(&Invert)},
    {kMatrix, "get_Elements", member_fn(&GetElements)},
    {kMatrix, "get_OffsetX", member_fn(&GetOffsetX)},
    {kMatrix, "get_OffsetY", member_fn(&GetOffsetY)},
    {kMatrix, "get_IsInvertible", member_fn(&GetIsInvertible)},
    {kMatrix, "get_IsIdentity", member_fn(&GetIsIdentity)},
    {kBlend, "ctor_001_Blend", member_fn(&BlendOfCount)},
    {kColorBlend, "ctor_001_ColorBlend", member_fn(&ColorBlendOfCount)},
    {kPathBrush, "ctor_000_PathGradientBrush", member_fn(&BrushOfPoints)},
    {kPathBrush, "ctor_001_PathGradientBrush", member_fn(&BrushOfPointsMode)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::gravia
