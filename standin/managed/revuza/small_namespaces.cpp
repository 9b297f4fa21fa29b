// The static helpers of the low-code and utility namespaces that read a
// presentation: in place of the generated rows of the same members, they
// look at the slides a presentation keeps (its `revuza` collection) and the
// shapes each slide or group keeps (its `shapes` collection).
//
//   Collect.shapes(pres)           an enumerable of the shapes of every
//                                  slide, in slide order (None:
//                                  ArgumentNullException)
//   SlideUtil.find_shape(pres|slide, alt_text)
//                                  the first shape whose `alternative_text`
//                                  is the text, or None
//   SlideUtil.align_shapes(type, align_to_slide, shapes|slide|group
//                          [, shape_indexes])
//                                  the shapes (those at the indexes, read
//                                  item by item from a list while the call
//                                  runs) moved so that their left, right,
//                                  top or bottom edges line up with the
//                                  outermost one (to the slide's left or top
//                                  edge with `align_to_slide`); the other
//                                  alignments leave them as they are
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "members.hpp"
#include "revuza_kinds.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kCollect[] = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_LowCode.WrpCs_Collect_8B77FBA1";
constexpr char kSlideUtil[] = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Util.WrpCs_SlideUti_5BB33A85";
constexpr const char* kInt32ArrayId = "A4A29720";

// The child `h` keeps under `key` (borrowed), or null.
void* held_child(void* h, const char* key, std::string_view w) {
  Storage* s = h ? storage_of(h, w) : nullptr;
  if (!s) return nullptr;
  auto it = s->held.find(key);
  return it == s->held.end() ? nullptr : it->second.handle;
}

// The stored elements of a collection that are objects (borrowed handles).
std::vector<void*> element_handles(void* collection, std::string_view w) {
  std::vector<void*> out;
  Storage* s = collection ? storage_of(collection, w) : nullptr;
  if (s && s->backing == Backing::kStored)
    for (const Value& v : s->values)
      if (v.handle) out.push_back(v.handle);
  return out;
}

// The shapes of a slide or a group shape, and of every slide of a presentation.
std::vector<void*> shapes_of(void* owner, std::string_view w) {
  return element_handles(held_child(owner, "handle:shapes", w), w);
}
std::vector<void*> shapes_of_presentation(void* presentation, std::string_view w) {
  std::vector<void*> out;
  for (void* slide : element_handles(held_child(presentation, "handle:revuza", w), w)) {
    const std::vector<void*> shapes = shapes_of(slide, w);
    out.insert(out.end(), shapes.begin(), shapes.end());
  }
  return out;
}

void Shapes(void* presentation, PyCollectionArg* out) {
  static const WrappedMember m{kCollect, "call_000_Shapes", "Velmor.Revuza.LowCode.Collect", MemberForm::Static, "",
                               nullptr};
  if (out) *out = PyCollectionArg{};
  if (enter(m.cls, m.member, ArgText().handle(presentation))) return;
  auto w = where(m.cls, m.member);
  if (!presentation) {
    raise_null("pres", w);
    return;
  }
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return;
  }
  const MemberResult r = member_result(m, nullptr, kEnumerableName, ResultShape::Collection);
  if (std::vector<Value>* items = r.handle ? stored_in(r.handle, "enumerable", w) : nullptr)
    for (void* shape : shapes_of_presentation(presentation, w)) items->push_back(ref_value(new_alias(shape, w)));
  *out = PyCollectionArg{r.kind, PyObjectOutArg{r.handle, r.type_key}};
}

void found(const std::vector<void*>& shapes, const PyStringArg* alt_text, PyObjectOutArg* out, std::string_view w) {
  const std::string wanted = text_of(alt_text);
  for (void* shape : shapes) {
    auto o = object(shape, w);
    if (o && o->text_property("alternative_text") == wanted) {
      give(new_alias(shape, w), out, w);
      return;
    }
  }
}
// Overload 0 looks through a presentation, overload 1 through a slide.
template <int N>
void Find(VariantArg* owner, PyStringArg* alt_text, PyObjectOutArg* out) {
  const char* member = call_name(N, "FindShape");
  clear(out);
  if (enter(kSlideUtil, member, ArgText().variant(owner).pystr(alt_text))) return;
  auto w = where(kSlideUtil, member);
  void* h = handle_arg(owner);
  found(N == 0 ? shapes_of_presentation(h, w) : shapes_of(h, w), alt_text, out, w);
}

constexpr int32_t kAlignLeft = 0, kAlignRight = 1, kAlignTop = 3, kAlignBottom = 5;

double number_of(void* h, const char* key, std::string_view w) {
  auto o = object(h, w);
  auto it = o ? o->properties.find(key) : decltype(o->properties.end()){};
  const double* d = o && it != o->properties.end() ? std::get_if<double>(&it->second) : nullptr;
  return d ? *d : 0.0;
}

// Lines the shapes up along one edge (see the head of the file).
void align(int32_t type, bool to_slide, const std::vector<void*>& shapes, std::string_view w) {
  const bool horizontal = type == kAlignLeft || type == kAlignRight;
  const bool low = type == kAlignLeft || type == kAlignTop;
  if (shapes.empty() || !(horizontal || type == kAlignTop || type == kAlignBottom)) return;
  const char* position = horizontal ? "x" : "y";
  const char* extent = horizontal ? "width" : "height";
  double edge = low ? (to_slide ? 0.0 : number_of(shapes[0], position, w))
                    : number_of(shapes[0], position, w) + number_of(shapes[0], extent, w);
  for (void* shape : shapes) {
    const double start = number_of(shape, position, w), end = start + number_of(shape, extent, w);
    edge = low ? std::min(edge, start) : std::max(edge, end);
  }
  for (void* shape : shapes) {
    const double at = low ? edge : edge - number_of(shape, extent, w);
    update(shape, w, [&](Object& o) { o.properties[position] = static_cast<double>(static_cast<float>(at)); });
  }
}

// The shapes at the indexes of an Int32[] argument; false with an exception raised.
bool chosen(const std::vector<void*>& shapes, const VariantArg* indexes, std::vector<void*>& out, std::string_view w) {
  Value items;
  if (!elements_of_array(indexes, kInt32ArrayId, "shape_indexes", items, w)) return false;
  for (const Value& item : items.items) {
    const double i = item.kind == Value::kDouble ? item.d
                     : item.kind == Value::kInt  ? static_cast<double>(static_cast<int64_t>(item.u))
                                                 : -1;
    if (i < 0 || i >= static_cast<double>(shapes.size())) {
      throw_managed("System.ArgumentOutOfRangeException", kIndexRange, w);
      return false;
    }
    out.push_back(shapes[static_cast<size_t>(i)]);
  }
  return true;
}

// Overloads 0 (a shape collection), 1 (a slide) and 3 (a group shape).
template <int N>
void AlignAll(int32_t type, uint8_t to_slide, VariantArg* owner) {
  const char* member = call_name(N, "AlignShapes");
  if (enter(kSlideUtil, member, ArgText().integer(type).boolean(to_slide != 0).variant(owner))) return;
  auto w = where(kSlideUtil, member);
  void* h = handle_arg(owner);
  align(type, to_slide != 0, N == 0 ? element_handles(h, w) : shapes_of(h, w), w);
}
// Overloads 2 (a slide) and 4 (a group shape) with the indexes of the shapes.
template <int N>
void AlignChosen(int32_t type, uint8_t to_slide, VariantArg* owner, VariantArg* indexes) {
  const char* member = call_name(N, "AlignShapes");
  if (enter(kSlideUtil, member,
            ArgText().integer(type).boolean(to_slide != 0).variant(owner).variant(indexes)))
    return;
  auto w = where(kSlideUtil, member);
  std::vector<void*> shapes;
  if (chosen(shapes_of(handle_arg(owner), w), indexes, shapes, w)) align(type, to_slide != 0, shapes, w);
}

const MemberRow rows[] = {
    {kCollect, "call_000_Shapes", member_fn(&Shapes)},
    {kSlideUtil, "call_000_FindShape", member_fn(&Find<0>)},
    {kSlideUtil, "call_001_FindShape", member_fn(&Find<1>)},
    {kSlideUtil, "call_000_AlignShapes", member_fn(&AlignAll<0>)},
    {kSlideUtil, "call_001_AlignShapes", member_fn(&AlignAll<1>)},
    {kSlideUtil, "call_002_AlignShapes", member_fn(&AlignChosen<2>)},
    {kSlideUtil, "call_003_AlignShapes", member_fn(&AlignAll<3>)},
    {kSlideUtil, "call_004_AlignShapes", member_fn(&AlignChosen<4>)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
