// Notes slides, a master's layout slides and OLE frames' data: the members
// that change them compute here, in place of the generated rows of the same
// members (which only default), on the class and the interface interop
// classes alike.
//
//   add_notes_slide()       the slide's notes slide, made on first use and
//                           kept where the generated `notes_slide` getter
//                           reads it (later reads and a saved presentation
//                           see it)
//   notes_slide             the kept notes slide, None before one is added
//   remove_notes_slide()    the notes slide dropped (`notes_slide` is None)
//   layout slides: add(layout_type, layout_name), insert(index, ...)
//                           a new LayoutSlide (`layout_type`, `name`) in the
//                           master's layout collection; remove_at
//   set_embedded_data(info) the OLE frame's `embedded_data`
//   Hyperlink(url), Hyperlink(slide)
//                           a hyperlink whose `external_url` is the URL, or
//                           whose `target_slide` is the slide
#include "adding.hpp"
#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kManagerClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_NotesSli_E59B4DDE";
constexpr char kIManager[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_INotesSl_2C26E0CC";

constexpr char kLayoutsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_MasterLa_D59CAFEB";
constexpr char kILayouts[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IMasterL_6CED3B39";
constexpr char kOleClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_OleObjec_B43CEA78";
constexpr char kIOle[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IOleObje_6562D1A6";

constexpr char kHyperlinkClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Hyperlin_3C15586B";
constexpr const char* kHyperlinkType = "Velmor.Revuza.Hyperlink";

void* HyperlinkToUrl(PyStringArg* url) {
  static const WrappedMember m{kHyperlinkClass, "ctor_000_Hyperlink", kHyperlinkType, MemberForm::Ctor, "", nullptr};
  if (enter(m.cls, m.member, ArgText().pystr(url))) return nullptr;
  void* h = new_instance(kHyperlinkType);
  update(h, where(m.cls, m.member), [&](Object& o) {
    KString::store(o, "external_url", url);
    o.properties[kEqualsKey] = std::string(kHyperlinkType) + "(" + ArgText().pystr(url).value() + ")";
  });
  kept_handle_set(m, h, "target_slide", nullptr);  // no slide: None
  return h;
}
void* HyperlinkToSlide(VariantArg* slide) {
  static const WrappedMember m{kHyperlinkClass, "ctor_001_Hyperlink", kHyperlinkType, MemberForm::Ctor, "", nullptr};
  if (enter(m.cls, m.member, ArgText().variant(slide))) return nullptr;
  void* h = new_instance(kHyperlinkType);
  kept_handle_set(m, h, "target_slide", handle_arg(slide));
  return h;
}

constexpr const char* kNotesKey = "handle:notes_slide";  // as the getter of `notes_slide` keeps it

template <const char* C>
struct Notes {
  static void Add(void* self, PyObjectOutArg* out) {
    const char* member = "call_000_AddNotesSlide";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    Storage* s = storage_of(self, w, true);
    if (!s) return;
    auto it = s->held.find(kNotesKey);
    if (it == s->held.end() || !it->second.handle) {
      const std::optional<std::string> type = result_type(C, member, "Velmor.Revuza.INotesSlide");
      if (!type) return;  // a null result was asked for
      s->held[kNotesKey] = ref_value(new_instance(*type));
      it = s->held.find(kNotesKey);
    }
    give(new_alias(it->second.handle, w), out, w);
  }
  // The kept notes slide, or None: the getter makes none of its own.
  static void Get(void* self, PyObjectOutArg* out) {
    const char* member = "get_NotesSlide";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    Storage* s = storage_of(self, w);
    auto it = s ? s->held.find(kNotesKey) : decltype(s->held.end()){};
    if (s && it != s->held.end() && it->second.handle) give(new_alias(it->second.handle, w), out, w);
  }
  static void Remove(void* self) {
    const char* member = "call_000_RemoveNotesSlide";
    if (!begin(C, member, self, ArgText().handle(self))) return;
    if (Storage* s = storage_of(self, where(C, member), true)) s->held[kNotesKey] = ref_value(nullptr);
  }
};

const Adding kAddLayout{"call_000_Add", "Velmor.Revuza.ILayoutSlide", {"layout_type", "name"}};
const Adding kInsertLayout{"call_000_Insert", "Velmor.Revuza.ILayoutSlide", {"index", "layout_type", "name"}};
constexpr StoredNames kLayoutNames{"layout slide collection", "layout slide", nullptr, "layout", nullptr};
using KLayoutType = KEnumOf<int8_t>;

template <const char* C>
struct Ole {
  static void SetEmbeddedData(void* self, VariantArg* info) {
    static const WrappedMember m{C, "call_000_SetEmbeddedData", "System.Object", MemberForm::Instance, "", nullptr};
    if (!begin(C, m.member, self, ArgText().handle(self).variant(info))) return;
    kept_handle_set(m, self, "embedded_data", handle_arg(info));
  }
};

#define VELMOR_LAYOUT_ROWS(C)                                                                  \
  VELMOR_ADD_ROW(C, kAddLayout, KLayoutType, KString),                                         \
      VELMOR_ADD_ROW(C, kInsertLayout, KInt32, KLayoutType, KString),                           \
      {C, "call_000_RemoveAt", member_fn(&StoredMembers<C, kLayoutNames>::RemoveAt)}

const MemberRow rows[] = {
    {kHyperlinkClass, "ctor_000_Hyperlink", member_fn(&HyperlinkToUrl)},
    {kHyperlinkClass, "ctor_001_Hyperlink", member_fn(&HyperlinkToSlide)},
    VELMOR_LAYOUT_ROWS(kLayoutsClass),
    VELMOR_LAYOUT_ROWS(kILayouts),
    {kOleClass, "call_000_SetEmbeddedData", member_fn(&Ole<kOleClass>::SetEmbeddedData)},
    {kIOle, "call_000_SetEmbeddedData", member_fn(&Ole<kIOle>::SetEmbeddedData)},
    {kManagerClass, "call_000_AddNotesSlide", member_fn(&Notes<kManagerClass>::Add)},
    {kManagerClass, "get_NotesSlide", member_fn(&Notes<kManagerClass>::Get)},
    {kIManager, "get_NotesSlide", member_fn(&Notes<kIManager>::Get)},
    {kManagerClass, "call_000_RemoveNotesSlide", member_fn(&Notes<kManagerClass>::Remove)},
    {kIManager, "call_000_AddNotesSlide", member_fn(&Notes<kIManager>::Add)},
    {kIManager, "call_000_RemoveNotesSlide", member_fn(&Notes<kIManager>::Remove)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
