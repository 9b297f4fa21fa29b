// Themes: the members that make a theme's parts compute here, in place of
// the generated rows of the same members (which only default), on the class
// and the interface interop classes alike.
//
//   theme_manager of a slide, layout slide, notes slide or chart
//                           the owner's manager, of the manager class of the
//                           owner's kind (SlideThemeManager,
//                           LayoutSlideThemeManager, NotesSlideThemeManager,
//                           ChartThemeManager), made on first use and kept
//                           where the generated getter keeps it (later reads,
//                           every view of the owner and a saved presentation
//                           see the same manager)
//   fill_styles, line_styles, effect_styles, background_fill_styles of a
//   format scheme           the scheme's collection, made on first use with
//                           the three styles a theme holds (new fill formats,
//                           line formats, effect styles) as its stored
//                           elements (length, items, iteration, membership
//                           and a saved presentation see them)
//   get_effective() of a theme
//                           a new effective view that knows its theme
//   get_color_scheme(style_color) of that view
//                           a new effective colour scheme holding, as drawing
//                           colours, the colours the theme's colour scheme
//                           formats hold now (a colour never read or set
//                           reads as the empty colour)
//
// Everything else of a theme is the generated members' state: a master
// theme's name, its schemes and their colour formats, a manager's override
// theme and flag are kept by the object that owns them and saved with it.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "members.hpp"
#include "revuza_kinds.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_THEME_NS "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Theme."
#define VELMOR_THEME_TYPE "Velmor.Revuza.Theme."

constexpr char kSlideClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Slide_052B1853";
constexpr char kLayoutClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_LayoutSl_BF47D500";
constexpr char kNotesClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_NotesSli_26967DD1";
constexpr char kIOverrideThemeable[] = VELMOR_THEME_NS "WrpCs_IOverrid_43B626EB";
constexpr char kFormatSchemeClass[] = VELMOR_THEME_NS "WrpCs_FormatSc_73D15FBF";
constexpr char kIFormatScheme[] = VELMOR_THEME_NS "WrpCs_IFormatS_9AB312B0";

constexpr char kThemeClass[] = VELMOR_THEME_NS "WrpCs_Theme_04ECDD53";
constexpr char kITheme[] = VELMOR_THEME_NS "WrpCs_ITheme_75BEE98D";
constexpr char kIThemeEffective[] = VELMOR_THEME_NS "WrpCs_IThemeEf_203E2972";

constexpr const char* kManagerDeclared = VELMOR_THEME_TYPE "IOverrideThemeManager";

// The manager class of an owner's runtime type (the declared type's
// implementer for an owner of another kind).
std::string manager_type(const std::string& owner) {
  static const std::pair<const char*, const char*> kinds[] = {
      {"Velmor.Revuza.Slide", VELMOR_THEME_TYPE "SlideThemeManager"},
      {"Velmor.Revuza.LayoutSlide", VELMOR_THEME_TYPE "LayoutSlideThemeManager"},
      {"Velmor.Revuza.NotesSlide", VELMOR_THEME_TYPE "NotesSlideThemeManager"},
      {"Velmor.Revuza.Charts.Chart", VELMOR_THEME_TYPE "ChartThemeManager"},
  };
  for (const auto& [type, manager] : kinds) {
    if (owner == type) return manager;
  }
  return default_result_type(kManagerDeclared);
}

// The object `self` keeps under `key`, made by `make` (given the runtime
// type the result gets: the configured one, else that of `declared(owner)`)
// on first use; answered as a new alias.
template <class Declared, class Make>
void kept_child(const char* cls, const char* member, void* self, const char* key, Declared declared,
                PyObjectOutArg* out, Make make) {
  clear(out);
  if (!begin(cls, member, self, ArgText().handle(self))) return;
  auto w = where(cls, member);
  const std::optional<Object> owner = object(self, w);
  Storage* s = owner ? storage_of(self, w, true) : nullptr;
  if (!s) return;
  auto it = s->held.find(key);
  if (it == s->held.end()) {
    const std::string declared_type = declared(*owner);
    const std::optional<std::string> type = result_type(cls, member, declared_type.c_str());
    if (!type) return;  // a null result was asked for
    it = s->held.emplace(key, ref_value(make(*type, w))).first;
  }
  give(it->second.handle ? new_alias(it->second.handle, w) : nullptr, out, w);
}

template <const char* C>
void ThemeManager(void* self, PyObjectOutArg* out) {
  kept_child(
      C, "get_ThemeManager", self, "handle:theme_manager",
      [](const Object& owner) { return manager_type(owner.type_name); }, out,
      [](const std::string& type, std::string_view) { return new_instance(type); });
}

// A format scheme's style collection: its declared type and its elements'.
struct Styles {
  const char* member;
  const char* key;
  const char* declared;
  const char* element;
};
constexpr Styles kFillStyles{"get_FillStyles", "handle:fill_styles", VELMOR_THEME_TYPE "IFillFormatCollection",
                             "Velmor.Revuza.IFillFormat"};
constexpr Styles kLineStyles{"get_LineStyles", "handle:line_styles", VELMOR_THEME_TYPE "ILineFormatCollection",
                             "Velmor.Revuza.ILineFormat"};
constexpr Styles kEffectStyles{"get_EffectStyles", "handle:effect_styles",
                               VELMOR_THEME_TYPE "IEffectStyleCollection", VELMOR_THEME_TYPE "IEffectStyle"};
constexpr Styles kBackgroundStyles{"get_BackgroundFillStyles", "handle:background_fill_styles",
                                   VELMOR_THEME_TYPE "IFillFormatCollection", "Velmor.Revuza.IFillFormat"};

// A theme holds three styles of each kind (subtle, moderate, intense).
constexpr int kStylesPerScheme = 3;

template <const char* C, const Styles& S>
void StyleCollection(void* self, PyObjectOutArg* out) {
  kept_child(
      C, S.member, self, S.key, [](const Object&) { return std::string(S.declared); }, out,
      [](const std::string& type, std::string_view w) {
        void* collection = new_instance(type);
        if (std::vector<Value>* items = stored_in(collection, "style collection", w)) {
          const std::string element = default_result_type(S.element);
          for (int k = 0; k < kStylesPerScheme; ++k) items->push_back(ref_value(new_instance(element)));
        }
        return collection;
      });
}

// Where an effective view keeps its theme, where a theme keeps its colour
// scheme and a scheme each colour format (as their generated getters do),
// and the prefix of a colour format's colour fields.
constexpr const char* kThemeKey = "handle:theme";
constexpr const char* kSchemeKey = "handle:color_scheme";
constexpr std::string_view kColourPrefix = "color.";
const char* const kColours[] = {"dark1",   "light1",  "dark2",   "light2",    "accent1", "accent2",
                                "accent3", "accent4", "accent5", "accent6", "hyperlink", "followed_hyperlink"};

// What `h` keeps under `key` (borrowed), or null.
void* held_by(void* h, const std::string& key, std::string_view w) {
  Storage* s = h ? storage_of(h, w) : nullptr;
  if (!s) return nullptr;
  auto it = s->held.find(key);
  return it == s->held.end() ? nullptr : it->second.handle;
}

template <const char* C>
void Effective(void* self, PyObjectOutArg* out) {
  const char* member = "call_000_GetEffective";
  clear(out);
  if (!begin(C, member, self, ArgText().handle(self))) return;
  auto w = where(C, member);
  const std::optional<std::string> type = result_type(C, member, VELMOR_THEME_TYPE "IThemeEffectiveData");
  if (!type) return;  // a null result was asked for
  void* view = new_instance(*type);
  if (Storage* s = storage_of(view, w, true)) s->held[kThemeKey] = ref_value(new_alias(self, w));
  give(view, out, w);
}

void EffectiveColours(void* self, drawing::Color* style_color, PyObjectOutArg* out) {
  const char* member = "call_000_GetColorScheme";
  clear(out);
  if (!begin(kIThemeEffective, member, self, ArgText().handle(self).text(drawing::record_text(style_color)))) return;
  auto w = where(kIThemeEffective, member);
  const std::optional<std::string> type =
      result_type(kIThemeEffective, member, VELMOR_THEME_TYPE "IColorSchemeEffectiveData");
  if (!type) return;
  std::vector<std::pair<std::string, decltype(Object::properties)::mapped_type>> colours;
  void* scheme = held_by(held_by(self, kThemeKey, w), kSchemeKey, w);
  for (const char* name : kColours) {
    void* format = held_by(scheme, std::string("handle:") + name, w);
    const std::optional<Object> o = format ? object(format, w) : std::nullopt;
    if (!o) continue;
    for (const auto& [field, value] : o->properties)
      if (field.rfind(kColourPrefix, 0) == 0) colours.emplace_back(name + field.substr(kColourPrefix.size() - 1), value);
  }
  void* view = new_instance(*type);
  update(view, w, [&](Object& o) {
    for (const auto& [key, value] : colours) o.properties[key] = value;
  });
  give(view, out, w);
}

#define VELMOR_STYLE_ROWS(C)                                                       \
  {C, kFillStyles.member, member_fn(&StyleCollection<C, kFillStyles>)},            \
      {C, kLineStyles.member, member_fn(&StyleCollection<C, kLineStyles>)},        \
      {C, kEffectStyles.member, member_fn(&StyleCollection<C, kEffectStyles>)},    \
      {C, kBackgroundStyles.member, member_fn(&StyleCollection<C, kBackgroundStyles>)}

const MemberRow rows[] = {
    {kSlideClass, "get_ThemeManager", member_fn(&ThemeManager<kSlideClass>)},
    {kLayoutClass, "get_ThemeManager", member_fn(&ThemeManager<kLayoutClass>)},
    {kNotesClass, "get_ThemeManager", member_fn(&ThemeManager<kNotesClass>)},
    {kIOverrideThemeable, "get_ThemeManager", member_fn(&ThemeManager<kIOverrideThemeable>)},
    {kThemeClass, "call_000_GetEffective", member_fn(&Effective<kThemeClass>)},
    {kITheme, "call_000_GetEffective", member_fn(&Effective<kITheme>)},
    {kIThemeEffective, "call_000_GetColorScheme", member_fn(&EffectiveColours)},
    VELMOR_STYLE_ROWS(kFormatSchemeClass),
    VELMOR_STYLE_ROWS(kIFormatScheme),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
