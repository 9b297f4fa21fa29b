// Slide transitions: the effect value of a transition follows its `type`,
// in place of the generated getter of `value` (which would keep one value
// of the declared type), on the class and the root interface's interop
// classes alike.
//
//   value   NONE: None; any other type: the value object of that type's
//           family (SPLIT a SplitTransition, WHEEL a WheelTransition,
//           MORPH a MorphTransition, ...), kept under the transition's
//           "handle:value", so its settings stay while the type does; a
//           type of another family replaces it by a new value; a
//           VELMOR_STANDIN_RESULT_TYPE entry stages another object or
//           null, as for a generated getter
//
// The transition is the child the generated getter of a slide's
// `slide_show_transition` keeps, and its value a child of it, so a saved
// presentation carries both with their settings.
#include <cstdint>
#include <string>

#include "members.hpp"
#include "store.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kTransitionClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_RevuzAhow.WrpCs_RevuzAho_5B5D0732";
constexpr char kITransition[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IRevuzAh_882B8B06";
constexpr const char* kValueKey = "handle:value";

#define VELMOR_VALUE(name) "Velmor.Revuza.RevuzAhow." #name

// The value class of each TransitionType (0 NONE to 56 MORPH); null: no value.
constexpr const char* kValueClasses[] = {
    nullptr,                                     // NONE
    VELMOR_VALUE(OrientationTransition),         // BLINDS
    VELMOR_VALUE(OrientationTransition),         // CHECKER
    VELMOR_VALUE(EmptyTransition),               // CIRCLE
    VELMOR_VALUE(OrientationTransition),         // COMB
    VELMOR_VALUE(EightDirectionTransition),      // COVER
    VELMOR_VALUE(OptionalBlackTransition),       // CUT
    VELMOR_VALUE(EmptyTransition),               // DIAMOND
    VELMOR_VALUE(EmptyTransition),               // DISSOLVE
    VELMOR_VALUE(OptionalBlackTransition),       // FADE
    VELMOR_VALUE(EmptyTransition),               // NEWSFLASH
    VELMOR_VALUE(EmptyTransition),               // PLUS
    VELMOR_VALUE(EightDirectionTransition),      // PULL
    VELMOR_VALUE(SideDirectionTransition),       // PUSH
    VELMOR_VALUE(EmptyTransition),               // RANDOM
    VELMOR_VALUE(OrientationTransition),         // RANDOM_BAR
    VELMOR_VALUE(SplitTransition),               // SPLIT
    VELMOR_VALUE(CornerDirectionTransition),     // STRIPS
    VELMOR_VALUE(EmptyTransition),               // WEDGE
    VELMOR_VALUE(WheelTransition),               // WHEEL
    VELMOR_VALUE(SideDirectionTransition),       // WIPE
    VELMOR_VALUE(InOutTransition),               // ZOOM
    VELMOR_VALUE(SideDirectionTransition),       // VORTEX
    VELMOR_VALUE(LeftRightDirectionTransition),  // SWITCH
    VELMOR_VALUE(LeftRightDirectionTransition),  // FLIP
    VELMOR_VALUE(RippleTransition),              // RIPPLE
    VELMOR_VALUE(EmptyTransition),               // HONEYCOMB
    VELMOR_VALUE(SideDirectionTransition),       // CUBE
    VELMOR_VALUE(SideDirectionTransition),       // BOX
    VELMOR_VALUE(SideDirectionTransition),       // ROTATE
    VELMOR_VALUE(SideDirectionTransition),       // ORBIT
    VELMOR_VALUE(OrientationTransition),         // DOORS
    VELMOR_VALUE(OrientationTransition),         // WINDOW
    VELMOR_VALUE(LeftRightDirectionTransition),  // FERRIS
    VELMOR_VALUE(LeftRightDirectionTransition),  // GALLERY
    VELMOR_VALUE(LeftRightDirectionTransition),  // CONVEYOR
    VELMOR_VALUE(SideDirectionTransition),       // PAN
    VELMOR_VALUE(GlitterTransition),             // GLITTER
    VELMOR_VALUE(InOutTransition),               // WARP
    VELMOR_VALUE(FlyThroughTransition),          // FLYTHROUGH
    VELMOR_VALUE(EmptyTransition),               // FLASH
    VELMOR_VALUE(ShredTransition),               // SHRED
    VELMOR_VALUE(RevealTransition),              // REVEAL
    VELMOR_VALUE(WheelTransition),               // WHEEL_REVERSE
    VELMOR_VALUE(LeftRightDirectionTransition),  // FALL_OVER
    VELMOR_VALUE(LeftRightDirectionTransition),  // DRAPE
    VELMOR_VALUE(EmptyTransition),               // CURTAINS
    VELMOR_VALUE(LeftRightDirectionTransition),  // WIND
    VELMOR_VALUE(EmptyTransition),               // PRESTIGE
    VELMOR_VALUE(EmptyTransition),               // FRACTURE
    VELMOR_VALUE(EmptyTransition),               // CRUSH
    VELMOR_VALUE(LeftRightDirectionTransition),  // PEEL_OFF
    VELMOR_VALUE(LeftRightDirectionTransition),  // PAGE_CURL_DOUBLE
    VELMOR_VALUE(LeftRightDirectionTransition),  // PAGE_CURL_SINGLE
    VELMOR_VALUE(LeftRightDirectionTransition),  // AIRPLANE
    VELMOR_VALUE(LeftRightDirectionTransition),  // ORIGAMI
    VELMOR_VALUE(MorphTransition),               // MORPH
};
#undef VELMOR_VALUE

const char* value_class(int64_t type) {
  constexpr int64_t n = static_cast<int64_t>(sizeof kValueClasses / sizeof kValueClasses[0]);
  return type >= 0 && type < n ? kValueClasses[type] : nullptr;
}

// The type name of the value kept under kValueKey, or "" when none.
std::string kept_value_type(void* transition, std::string_view w) {
  Storage* s = storage_of(transition, w);
  if (!s) return {};
  auto it = s->held.find(kValueKey);
  if (it == s->held.end() || !it->second.handle) return {};
  auto o = object(it->second.handle, w);
  return o ? o->type_name : std::string();
}

template <const char* C>
void GetValue(void* self, PyObjectOutArg* out) {
  const char* member = "get_Value";
  clear(out);
  if (!begin(C, member, self, ArgText().handle(self).pointer(out))) return;
  auto w = where(C, member);
  if (auto staged = staged_result(C, member)) return give(staged->handle, out, w);
  auto o = object(self, w);
  if (!o) return;
  const char* type = value_class(o->int_property("type"));
  if (!type) return give(nullptr, out, w);
  if (kept_value_type(self, w) != type) {
    void* value = new_instance(type);
    Storage* s = storage_of(self, w, true);
    if (!s) {
      free_handle(value, w);
      return;
    }
    s->held[kValueKey] = ref_value(value);
  }
  Storage* s = storage_of(self, w);
  give(s ? new_alias(s->held[kValueKey].handle, w) : nullptr, out, w);
}

const MemberRow rows[] = {
    {kTransitionClass, "get_Value", member_fn(&GetValue<kTransitionClass>)},
    {kITransition, "get_Value", member_fn(&GetValue<kITransition>)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
