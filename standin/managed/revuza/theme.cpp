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
//
// Everything else of a theme is the generated members' state: a master
// theme's name, its schemes and their colour formats, a manager's override
// theme and flag are kept by the object that owns them and saved with it.
#include <string>
#include <string_view>

#include "members.hpp"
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
    VELMOR_STYLE_ROWS(kFormatSchemeClass),
    VELMOR_STYLE_ROWS(kIFormatScheme),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
