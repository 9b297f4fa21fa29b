// Values read through more than one view, in place of the generated rows
// (which keep each view's value apart), on the class and the interface
// interop classes alike:
//
//   shape.frame             a new ShapeFrame of the shape's own geometry
//                           (`x`, `y`, `width`, `height`, `rotation`, the
//                           flips), equal to any other frame of it; setting
//                           a frame sets the shape's geometry
//   slide.slide_number      the slide's position in its presentation's
//                           slides plus the presentation's
//                           `first_slide_number` (1 when unset), so inserts,
//                           removes and reorders renumber; setting it moves
//                           the slide there
//   slide_size.set_size     width and height (CUSTOM), or the preset type
//                           with its size (ON_SCREEN 720 x 540, ...)
#include <cstdint>
#include <string>
#include <vector>

#include "members.hpp"
#include "revuza_kinds.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kShapeClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Shape_AD806D64";
constexpr char kIShape[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IShape_E4915DEF";
constexpr char kControlClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Control_35BC81D9";
constexpr char kIControl[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IControl_0C134CC2";
constexpr char kSlideClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Slide_052B1853";
constexpr char kISlide[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ISlide_5CF41E59";
constexpr char kSizeClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_RevuzAiz_6045360D";
constexpr char kISize[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IRevuzAi_A99D8870";

constexpr const char* kFrameType = "Velmor.Revuza.ShapeFrame";
// The geometry a shape keeps (single precision) and its flips (NullableBool).
constexpr const char* kReals[] = {"x", "y", "width", "height", "rotation"};
constexpr const char* kFlips[] = {"flip_h", "flip_v"};

double real(const Object& o, const char* key) {
  auto it = o.properties.find(key);
  const double* d = it == o.properties.end() ? nullptr : std::get_if<double>(&it->second);
  return d ? *d : 0.0;
}

template <const char* C>
struct Frames {
  static void Get(void* self, PyObjectOutArg* out) {
    clear(out);
    if (!begin(C, "get_Frame", self, ArgText().handle(self))) return;
    auto w = where(C, "get_Frame");
    auto shape = object(self, w);
    if (!shape) return;
    void* frame = new_instance(kFrameType);
    update(frame, w, [&](Object& f) {
      std::string key = kFrameType;
      for (const char* name : kReals) {
        f.properties[name] = real(*shape, name);
        key += " " + std::to_string(real(*shape, name));
      }
      for (const char* name : kFlips) {
        f.properties[name] = shape->int_property(name, -1);  // NotDefined
        key += " " + std::to_string(shape->int_property(name, -1));
      }
      const double x = real(*shape, "x"), y = real(*shape, "y"), width = real(*shape, "width"),
                   height = real(*shape, "height");
      f.properties["center_x"] = x + width / 2;
      f.properties["center_y"] = y + height / 2;
      f.properties["rectangle.x"] = x;
      f.properties["rectangle.y"] = y;
      f.properties["rectangle.width"] = width;
      f.properties["rectangle.height"] = height;
      f.properties[kEqualsKey] = key;  // a frame equals every frame of the same geometry
    });
    give(frame, out, w);
  }

  static void Set(void* self, VariantArg* value) {
    if (!begin(C, "set_Frame", self, ArgText().handle(self).variant(value))) return;
    auto w = where(C, "set_Frame");
    void* h = handle_arg(value);
    if (!h) return raise_null("value", w);
    auto frame = object(h, w);
    if (!frame) return;
    update(self, w, [&](Object& shape) {
      for (const char* name : kReals) shape.properties[name] = real(*frame, name);
      for (const char* name : kFlips) shape.properties[name] = frame->int_property(name, -1);
    });
  }
};

// The slides of the presentation a slide belongs to, and the presentation.
struct Placed {
  void* slides = nullptr;        // a handle of the caller's, or null
  int64_t first = 1;             // the presentation's first_slide_number
  ~Placed() {
    if (slides) free_handle(slides, "revuza|slide_number");
  }
};

bool placed(void* slide, Placed& p, std::string_view w) {
  const uint64_t collection = owner_where(slide, [](const Object& o) {
    return o.assignable_to("Velmor.Revuza.ISlideCollection");
  });
  p.slides = collection ? alias_of_id(collection) : nullptr;
  if (!p.slides) return false;
  const uint64_t presentation = owner_where(p.slides, [](const Object& o) {
    return o.assignable_to("Velmor.Revuza.IPresentation");
  });
  peek_object(presentation, [&](const Object& o) { p.first = o.int_property("first_slide_number", 1); });
  (void)w;
  return true;
}

template <const char* C>
struct Numbers {
  static int32_t Get(void* self) {
    if (!begin(C, "get_SlideNumber", self, ArgText().handle(self))) return 0;
    auto w = where(C, "get_SlideNumber");
    Placed p;
    if (!placed(self, p, w)) return 0;  // a slide of no presentation
    std::vector<Value>* items = stored_in(p.slides, "slide collection", w);
    const int64_t i = items ? index_in(*items, self) : -1;
    return i < 0 ? 0 : static_cast<int32_t>(i + p.first);
  }

  static void Set(void* self, int32_t number) {
    if (!begin(C, "set_SlideNumber", self, ArgText().handle(self).integer(number))) return;
    auto w = where(C, "set_SlideNumber");
    Placed p;
    if (!placed(self, p, w)) return;
    if (std::vector<Value>* items = stored_in(p.slides, "slide collection", w))
      move_to(*items, static_cast<int32_t>(number - p.first), {self}, "slide", w);
  }
};

// Preset slide sizes in points, by RevuzAizeType value.
struct Preset {
  int32_t type;
  double width, height;
};
constexpr Preset kPresets[] = {{0, 720, 540},  {1, 720, 540},  {2, 780, 540},   {3, 720, 480},
                               {4, 720, 540},  {5, 576, 72},   {7, 1224, 792},  {8, 1190.6, 842},
                               {9, 1418.4, 1003.2}, {10, 708.7, 500.8}, {11, 728.5, 515.9}, {12, 561.2, 396.9}};

void keep_size(void* self, int32_t type, double width, double height, std::string_view w) {
  update(self, w, [&](Object& o) {
    o.properties["type"] = static_cast<int64_t>(type);
    o.properties["size.width"] = width;
    o.properties["size.height"] = height;
  });
}

template <const char* C>
struct Sizes {
  static void ByType(void* self, int32_t type, int32_t scale) {
    const char* member = call_name(0, "SetSize");
    if (!begin(C, member, self, ArgText().handle(self).integer(type).integer(scale))) return;
    for (const Preset& p : kPresets)
      if (p.type == type) return keep_size(self, type, p.width, p.height, where(C, member));
    update(self, where(C, member), [&](Object& o) { o.properties["type"] = static_cast<int64_t>(type); });
  }
  static void BySize(void* self, float width, float height, int32_t scale) {
    const char* member = call_name(1, "SetSize");
    if (!begin(C, member, self, ArgText().handle(self).real(width).real(height).integer(scale))) return;
    keep_size(self, 6, width, height, where(C, member));  // CUSTOM
  }
};

#define VELMOR_FRAME_ROWS(C) \
  {C, "get_Frame", member_fn(&Frames<C>::Get)}, {C, "set_Frame", member_fn(&Frames<C>::Set)}
#define VELMOR_NUMBER_ROWS(C) \
  {C, "get_SlideNumber", member_fn(&Numbers<C>::Get)}, {C, "set_SlideNumber", member_fn(&Numbers<C>::Set)}
#define VELMOR_SIZE_ROWS(C)                                        \
  {C, call_name(0, "SetSize"), member_fn(&Sizes<C>::ByType)},      \
      {C, call_name(1, "SetSize"), member_fn(&Sizes<C>::BySize)}

const MemberRow rows[] = {
    VELMOR_FRAME_ROWS(kShapeClass),  VELMOR_FRAME_ROWS(kIShape),  VELMOR_FRAME_ROWS(kControlClass),
    VELMOR_FRAME_ROWS(kIControl),    VELMOR_NUMBER_ROWS(kSlideClass), VELMOR_NUMBER_ROWS(kISlide),
    VELMOR_SIZE_ROWS(kSizeClass),    VELMOR_SIZE_ROWS(kISize),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace

void keep_default_slide_size(void* size, std::string_view w) { keep_size(size, 0, 720, 540, w); }

}  // namespace velmor_standin::managed::revuza
