// Image effects: the members that make and read them compute here, in place
// of the generated rows of the same members (which only default), on the
// class and the interface interop classes alike.
//
//   image transform operations (a picture's `image_transform`)
//     add_<kind>_effect(...)   a new effect of the class its declared result
//                              is answered as, holding its arguments where
//                              its getters and its effective view read them
//                              (`threshold`, `amount`, `alpha`, `radius`,
//                              `grow`, `hue`, ...), appended to the stored
//                              elements (length, items, iteration,
//                              membership and a saved presentation see it)
//     remove_at(index)         the element removed (out of range:
//                              ArgumentOutOfRangeException)
//   operation factory
//     create_<kind>(...)       the same effect, in no collection
//   every image and shape effect
//     get_effective()          a new view holding the effect's values as they
//                              are now: its numbers and flags, and the colour
//                              of each colour format it keeps as the drawing
//                              colour of the same name
//   effect format (a shape's `effect_format`, class and interface)
//     get_effective()          a new view whose `<kind>_effect` rows hold the
//                              effective views of the effects the format
//                              keeps (an effect never read or set reads as
//                              a view of its defaults)
#include <string>
#include <utility>
#include <vector>

#include "adding.hpp"
#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_EFFECTS_NS "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Effects."
#define VELMOR_EFFECT_TYPE "Velmor.Revuza.Effects."

// Properties that are the object's own bookkeeping, not an effect's value.
bool bookkeeping(const std::string& key) {
  return key == kEqualsKey || key == kInterfaces || key == kDisposed || key == "dispose_count" || key == "ctor";
}

constexpr const char* kHeldPrefix = "handle:";
constexpr const char* kColourPrefix = "color.";

// A new view of type `view` holding a copy of the values of `effect`; the
// colours of the colour formats the effect keeps under `handle:<key>`
// become its `<key>.<field>`. Null when the effect is no live object.
void* effective_view(void* effect, const std::string& view, std::string_view w) {
  const std::optional<Object> source = object(effect, w);
  if (!source) return nullptr;
  std::vector<std::pair<std::string, decltype(Object::properties)::mapped_type>> colours;
  if (Storage* s = storage_of(effect, w)) {
    for (const auto& [key, held] : s->held) {
      if (key.rfind(kHeldPrefix, 0) != 0 || !held.handle) continue;
      const std::optional<Object> format = object(held.handle, w);
      if (!format) continue;
      const std::string name = key.substr(std::char_traits<char>::length(kHeldPrefix));
      for (const auto& [field, value] : format->properties)
        if (field.rfind(kColourPrefix, 0) == 0)
          colours.emplace_back(name + field.substr(std::char_traits<char>::length(kColourPrefix) - 1), value);
    }
  }
  void* made = new_instance(view);
  update(made, w, [&](Object& o) {
    for (const auto& [key, value] : source->properties)
      if (!bookkeeping(key)) o.properties[key] = value;
    for (const auto& [key, value] : colours) o.properties[key] = value;
  });
  return made;
}

constexpr const char* kGetEffective = "call_000_GetEffective";

// The start of a get_effective member on interop class `cls`: the call
// logged and `this` checked, then the runtime type of the view to make
// (`declared` or the configured one); none when it answers null.
std::optional<std::string> view_type(const char* cls, void* self, PyObjectOutArg* out, const char* declared) {
  clear(out);
  if (!begin(cls, kGetEffective, self, ArgText().handle(self))) return std::nullopt;
  if (!object(self, where(cls, kGetEffective))) return std::nullopt;
  return result_type(cls, kGetEffective, declared);
}

// get_effective of an effect on interop class C: a view of type `View`.
template <const char* C, const char* View>
struct Effective {
  static void fn(void* self, PyObjectOutArg* out) {
    const std::optional<std::string> type = view_type(C, self, out, View);
    if (!type) return;
    auto w = where(C, kGetEffective);
    give(effective_view(self, *type, w), out, w);
  }
};

constexpr const char* kEffectSuffix = "_effect";
constexpr const char* kEffectType = VELMOR_EFFECT_TYPE;

// get_effective of an effect format on interop class C: the format's view,
// each effect it keeps replaced by that effect's own view.
template <const char* C>
struct FormatEffective {
  static void fn(void* self, PyObjectOutArg* out) {
    const std::optional<std::string> type = view_type(C, self, out, "Velmor.Revuza.IEffectFormatEffectiveData");
    if (!type) return;
    auto w = where(C, kGetEffective);
    std::vector<std::pair<std::string, void*>> views;
    if (Storage* s = storage_of(self, w)) {
      for (const auto& [key, held] : s->held) {
        const size_t n = key.size(), suffix = std::char_traits<char>::length(kEffectSuffix);
        if (key.rfind(kHeldPrefix, 0) != 0 || n < suffix || key.compare(n - suffix, suffix, kEffectSuffix) != 0 ||
            !held.handle)
          continue;
        const std::optional<Object> effect = object(held.handle, w);
        if (!effect || effect->type_name.rfind(kEffectType, 0) != 0) continue;
        const std::string name = effect->type_name.substr(std::char_traits<char>::length(kEffectType));
        if (void* view = effective_view(held.handle, kEffectType + ("I" + name) + "EffectiveData", w))
          views.emplace_back(key, view);
      }
    }
    void* made = new_instance(*type);
    Storage* kept = storage_of(made, w, true);
    for (auto& [key, view] : views) {
      if (!kept) {
        free_handle(view, w);
        continue;
      }
      Value v;
      v.kind = Value::kRef;
      v.handle = view;  // the view's one handle, owned by the format's view
      kept->held[key] = std::move(v);
    }
    give(made, out, w);
  }
};

// The effects: the class, its interface and its effective view.
#define VELMOR_EFFECT(NAME, CLS, IFC)                                   \
  constexpr char kClass_##NAME[] = VELMOR_EFFECTS_NS CLS;               \
  constexpr char kIface_##NAME[] = VELMOR_EFFECTS_NS IFC;               \
  constexpr char kView_##NAME[] = VELMOR_EFFECT_TYPE "I" #NAME "EffectiveData";
VELMOR_EFFECT(AlphaBiLevel, "WrpCs_AlphaBiL_318E2FB8", "WrpCs_IAlphaBi_B0906F6F")
VELMOR_EFFECT(AlphaCeiling, "WrpCs_AlphaCei_7F01F2C2", "WrpCs_IAlphaCe_5E74BB0A")
VELMOR_EFFECT(AlphaFloor, "WrpCs_AlphaFlo_7CF726C1", "WrpCs_IAlphaFl_ED39A364")
VELMOR_EFFECT(AlphaInverse, "WrpCs_AlphaInv_8CF76AF1", "WrpCs_IAlphaIn_DDC8B789")
VELMOR_EFFECT(AlphaModulate, "WrpCs_AlphaMod_83AF8BF1", "WrpCs_IAlphaMo_6A7467E6")
VELMOR_EFFECT(AlphaModulateFixed, "WrpCs_AlphaMod_4D6A3CFA", "WrpCs_IAlphaMo_3C4A2A0A")
VELMOR_EFFECT(AlphaReplace, "WrpCs_AlphaRep_F0A67741", "WrpCs_IAlphaRe_91A790B4")
VELMOR_EFFECT(BiLevel, "WrpCs_BiLevel_254A9710", "WrpCs_IBiLevel_8C0CC2A1")
VELMOR_EFFECT(Blur, "WrpCs_Blur_B1FA65CC", "WrpCs_IBlur_A06915EB")
VELMOR_EFFECT(ColorChange, "WrpCs_ColorCha_63E8837A", "WrpCs_IColorCh_FA3C4DE0")
VELMOR_EFFECT(ColorReplace, "WrpCs_ColorRep_391C084B", "WrpCs_IColorRe_98D4D114")
VELMOR_EFFECT(Duotone, "WrpCs_Duotone_8EC246F0", "WrpCs_IDuotone_275E1891")
VELMOR_EFFECT(FillOverlay, "WrpCs_FillOver_B5A4FA85", "WrpCs_IFillOve_3C821515")
VELMOR_EFFECT(GrayScale, "WrpCs_GrayScal_95C30E2E", "WrpCs_IGraySca_2CB212FC")
VELMOR_EFFECT(HSL, "WrpCs_HSL_0FE5AFF2", "WrpCs_IHSL_86A20F0D")
VELMOR_EFFECT(Luminance, "WrpCs_Luminanc_52A53960", "WrpCs_ILuminan_8B9BA720")
VELMOR_EFFECT(Tint, "WrpCs_Tint_878B9DD3", "WrpCs_ITint_86A8BE4C")
VELMOR_EFFECT(Glow, "WrpCs_Glow_E300A2E3", "WrpCs_IGlow_C2F84FDC")
VELMOR_EFFECT(SoftEdge, "WrpCs_SoftEdge_B53BC1E3", "WrpCs_ISoftEdg_845DAA55")
VELMOR_EFFECT(InnerShadow, "WrpCs_InnerSha_80B4F332", "WrpCs_IInnerSh_790A162C")
VELMOR_EFFECT(OuterShadow, "WrpCs_OuterSha_87389134", "WrpCs_IOuterSh_4EC43F33")
VELMOR_EFFECT(PresetShadow, "WrpCs_PresetSh_FB963D19", "WrpCs_IPresetS_6AC7E389")
VELMOR_EFFECT(Reflection, "WrpCs_Reflecti_374BEA95", "WrpCs_IReflect_86D1FEB0")

#define VELMOR_EFFECTIVE_ROWS(NAME)                                                                \
  {kClass_##NAME, "call_000_GetEffective", member_fn(&Effective<kClass_##NAME, kView_##NAME>::fn)}, \
      {kIface_##NAME, "call_000_GetEffective", member_fn(&Effective<kIface_##NAME, kView_##NAME>::fn)}

// The members that make an effect: the collection's add member and the
// factory's create member of each kind, with the keys of their arguments.
#define VELMOR_MAKING(NAME, ADD, CREATE, ...)                                                  \
  const Adding kAdd_##NAME{"call_000_" ADD, VELMOR_EFFECT_TYPE "I" #NAME, {__VA_ARGS__}};     \
  const Adding kCreate_##NAME{"call_000_" CREATE, VELMOR_EFFECT_TYPE "I" #NAME, {__VA_ARGS__}};
VELMOR_MAKING(AlphaBiLevel, "AddAlphaBiLevelEffect", "CreateAlphaBiLevel", "threshold")
VELMOR_MAKING(AlphaCeiling, "AddAlphaCeilingEffect", "CreateAlphCeiling")
VELMOR_MAKING(AlphaFloor, "AddAlphaFloorEffect", "CreateAlphaFloor")
VELMOR_MAKING(AlphaInverse, "AddAlphaInverseEffect", "CreateAlphaInverse")
VELMOR_MAKING(AlphaModulate, "AddAlphaModulateEffect", "CreateAlphaModulate")
VELMOR_MAKING(AlphaModulateFixed, "AddAlphaModulateFixedEffect", "CreateAlphaModulateFixed", "amount")
VELMOR_MAKING(AlphaReplace, "AddAlphaReplaceEffect", "CreateAlphaReplace", "alpha")
VELMOR_MAKING(BiLevel, "AddBiLevelEffect", "CreateBiLevel", "threshold")
VELMOR_MAKING(Blur, "AddBlurEffect", "CreateBlur", "radius", "grow")
VELMOR_MAKING(ColorChange, "AddColorChangeEffect", "CreateColorChange")
VELMOR_MAKING(ColorReplace, "AddColorReplaceEffect", "CreateColorReplace")
VELMOR_MAKING(Duotone, "AddDuotoneEffect", "CreateDuotone")
VELMOR_MAKING(FillOverlay, "AddFillOverlayEffect", "CreateFillOverlay")
VELMOR_MAKING(GrayScale, "AddGrayScaleEffect", "CreateGrayScale")
VELMOR_MAKING(HSL, "AddHSLEffect", "CreateHSL", "hue", "saturation", "luminance")
VELMOR_MAKING(Luminance, "AddLuminanceEffect", "CreateLuminance", "brightness", "contrast")
VELMOR_MAKING(Tint, "AddTintEffect", "CreateTint", "hue", "amount")

// One making template (AddElement or MakeElement) over every kind, on
// interop class C, with the kinds of each member's parameters.
#define VELMOR_MAKING_ROWS(T, C, M)                                                   \
  {C, M(AlphaBiLevel).member, member_fn(&T<C, M(AlphaBiLevel), KSingle>::fn)},        \
      {C, M(AlphaCeiling).member, member_fn(&T<C, M(AlphaCeiling)>::fn)},             \
      {C, M(AlphaFloor).member, member_fn(&T<C, M(AlphaFloor)>::fn)},                 \
      {C, M(AlphaInverse).member, member_fn(&T<C, M(AlphaInverse)>::fn)},             \
      {C, M(AlphaModulate).member, member_fn(&T<C, M(AlphaModulate)>::fn)},           \
      {C, M(AlphaModulateFixed).member, member_fn(&T<C, M(AlphaModulateFixed), KSingle>::fn)}, \
      {C, M(AlphaReplace).member, member_fn(&T<C, M(AlphaReplace), KSingle>::fn)},   \
      {C, M(BiLevel).member, member_fn(&T<C, M(BiLevel), KSingle>::fn)},             \
      {C, M(Blur).member, member_fn(&T<C, M(Blur), KDouble, KBool>::fn)},            \
      {C, M(ColorChange).member, member_fn(&T<C, M(ColorChange)>::fn)},              \
      {C, M(ColorReplace).member, member_fn(&T<C, M(ColorReplace)>::fn)},            \
      {C, M(Duotone).member, member_fn(&T<C, M(Duotone)>::fn)},                      \
      {C, M(FillOverlay).member, member_fn(&T<C, M(FillOverlay)>::fn)},              \
      {C, M(GrayScale).member, member_fn(&T<C, M(GrayScale)>::fn)},                  \
      {C, M(HSL).member, member_fn(&T<C, M(HSL), KSingle, KSingle, KSingle>::fn)},   \
      {C, M(Luminance).member, member_fn(&T<C, M(Luminance), KSingle, KSingle>::fn)}, \
      {C, M(Tint).member, member_fn(&T<C, M(Tint), KSingle, KSingle>::fn)}
#define VELMOR_ADD(NAME) kAdd_##NAME
#define VELMOR_CREATE(NAME) kCreate_##NAME

constexpr char kOperationsClass[] = VELMOR_EFFECTS_NS "WrpCs_ImageTra_80ED29F1";
constexpr char kIOperations[] = VELMOR_EFFECTS_NS "WrpCs_IImageTr_497D3F9E";
constexpr char kFactoryClass[] = VELMOR_EFFECTS_NS "WrpCs_ImageTra_A20607A4";
constexpr char kIFactory[] = VELMOR_EFFECTS_NS "WrpCs_IImageTr_9324662D";
constexpr char kEffectFormatClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_EffectFo_16C65711";
constexpr char kIEffectFormat[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IEffectF_9766A4E2";

constexpr StoredNames kOperationNames{"image transform operation collection", "operation", nullptr, "operation",
                                      nullptr};

const MemberRow rows[] = {
    VELMOR_MAKING_ROWS(AddElement, kOperationsClass, VELMOR_ADD),
    VELMOR_MAKING_ROWS(AddElement, kIOperations, VELMOR_ADD),
    {kOperationsClass, "call_000_RemoveAt", member_fn(&StoredMembers<kOperationsClass, kOperationNames>::RemoveAt)},
    {kIOperations, "call_000_RemoveAt", member_fn(&StoredMembers<kIOperations, kOperationNames>::RemoveAt)},
    VELMOR_MAKING_ROWS(MakeElement, kFactoryClass, VELMOR_CREATE),
    VELMOR_MAKING_ROWS(MakeElement, kIFactory, VELMOR_CREATE),
    VELMOR_EFFECTIVE_ROWS(AlphaBiLevel),
    VELMOR_EFFECTIVE_ROWS(AlphaCeiling),
    VELMOR_EFFECTIVE_ROWS(AlphaFloor),
    VELMOR_EFFECTIVE_ROWS(AlphaInverse),
    VELMOR_EFFECTIVE_ROWS(AlphaModulate),
    VELMOR_EFFECTIVE_ROWS(AlphaModulateFixed),
    VELMOR_EFFECTIVE_ROWS(AlphaReplace),
    VELMOR_EFFECTIVE_ROWS(BiLevel),
    VELMOR_EFFECTIVE_ROWS(Blur),
    VELMOR_EFFECTIVE_ROWS(ColorChange),
    VELMOR_EFFECTIVE_ROWS(ColorReplace),
    VELMOR_EFFECTIVE_ROWS(Duotone),
    VELMOR_EFFECTIVE_ROWS(FillOverlay),
    VELMOR_EFFECTIVE_ROWS(GrayScale),
    VELMOR_EFFECTIVE_ROWS(HSL),
    VELMOR_EFFECTIVE_ROWS(Luminance),
    VELMOR_EFFECTIVE_ROWS(Tint),
    VELMOR_EFFECTIVE_ROWS(Glow),
    VELMOR_EFFECTIVE_ROWS(SoftEdge),
    VELMOR_EFFECTIVE_ROWS(InnerShadow),
    VELMOR_EFFECTIVE_ROWS(OuterShadow),
    VELMOR_EFFECTIVE_ROWS(PresetShadow),
    VELMOR_EFFECTIVE_ROWS(Reflection),
    {kEffectFormatClass, "call_000_GetEffective", member_fn(&FormatEffective<kEffectFormatClass>::fn)},
    {kIEffectFormat, "call_000_GetEffective", member_fn(&FormatEffective<kIEffectFormat>::fn)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
