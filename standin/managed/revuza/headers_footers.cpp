// The presentation's header and footer manager acts on the slides it
// names, in place of the generated rows (which only default), on the class
// and the interface interop classes alike:
//
//   set_all_footers_visibility, set_all_slide_numbers_visibility,
//   set_all_date_times_visibility, set_all_footers_text,
//   set_all_date_times_text      every slide, master and layout slide of the
//                                presentation: its own manager's property,
//                                as its set_* member keeps it
//   set_all_headers_visibility, set_all_headers_text
//                                every notes slide the slides have
//
// Each slide's manager is the child its `header_footer_manager` getter
// answers (made here when it was never read).
#include <cstdint>
#include <string>
#include <vector>

#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kManagerClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_BD2842C7";
constexpr char kIManager[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_54FB37A4";
constexpr const char* kManagerKey = "handle:header_footer_manager";  // as the getters keep it

// The object kept under `key` by `owner` (a borrowed handle), or null.
void* held_by(void* owner, const std::string& key, std::string_view w) {
  Storage* s = storage_of(owner, w);
  if (!s) return nullptr;
  auto it = s->held.find(key);
  return it == s->held.end() ? nullptr : it->second.handle;
}

// The stored elements of the collection `owner` keeps under `key` (handles borrowed).
std::vector<void*> elements_held(void* owner, const std::string& key, std::string_view w) {
  std::vector<void*> out;
  void* collection = owner ? held_by(owner, key, w) : nullptr;
  Storage* s = collection ? storage_of(collection, w) : nullptr;
  if (s && s->backing == Backing::kStored)
    for (const Value& v : s->values)
      if (v.handle) out.push_back(v.handle);
  return out;
}

// The header and footer manager of a slide of any kind (borrowed), made
// and kept on first use as its getter would.
void* manager_of(void* slide, std::string_view w) {
  if (void* kept = held_by(slide, kManagerKey, w)) return kept;
  auto o = object(slide, w);
  Storage* s = o ? storage_of(slide, w, true) : nullptr;
  if (!s) return nullptr;
  const std::string type = o->type_name + "HeaderFooterManager";  // Velmor.Revuza.SlideHeaderFooterManager, ...
  void* made = new_instance(type);
  set_owner(made, slide);
  s->held[kManagerKey] = ref_value(made);
  return made;
}

// Every slide the manager names: the slides, masters and layouts of its
// presentation (`notes`: the notes slides of the slides instead).
std::vector<void*> named_slides(void* manager, bool notes, std::string_view w) {
  std::vector<void*> out;
  const uint64_t id = owner_where(manager, [](const Object& o) { return o.assignable_to("Velmor.Revuza.IPresentation"); });
  void* presentation = id ? alias_of_id(id) : nullptr;
  if (!presentation) return out;
  for (void* slide : elements_held(presentation, "handle:revuza", w)) {
    if (!notes) {
      out.push_back(slide);
    } else if (void* notes_manager = held_by(slide, "handle:notes_slide_manager", w)) {
      if (void* notes_slide = held_by(notes_manager, "handle:notes_slide", w)) out.push_back(notes_slide);
    }
  }
  if (!notes) {
    for (void* master : elements_held(presentation, "handle:masters", w)) {
      out.push_back(master);
      for (void* layout : elements_held(master, "handle:layout_revuza", w)) out.push_back(layout);
    }
  }
  free_handle(presentation, w);
  return out;
}

template <const char* C, const char* Member, const char* Key, bool Notes>
struct All {
  static void Bool(void* self, uint8_t value) {
    if (!begin(C, Member, self, ArgText().handle(self).boolean(value != 0))) return;
    auto w = where(C, Member);
    for (void* slide : named_slides(self, Notes, w))
      if (void* m = manager_of(slide, w))
        update(m, w, [&](Object& o) { o.properties[Key] = static_cast<int64_t>(value != 0); });
  }
  static void Text(void* self, PyStringArg* text) {
    if (!begin(C, Member, self, ArgText().handle(self).pystr(text))) return;
    auto w = where(C, Member);
    for (void* slide : named_slides(self, Notes, w))
      if (void* m = manager_of(slide, w)) update(m, w, [&](Object& o) { KString::store(o, Key, text); });
  }
};

constexpr char kHeadersVisibility[] = "call_000_SetAllHeadersVisibility";
constexpr char kFootersVisibility[] = "call_000_SetAllFootersVisibility";
constexpr char kNumbersVisibility[] = "call_000_SetAllSlideNumbersVisibility";
constexpr char kDateTimesVisibility[] = "call_000_SetAllDateTimesVisibility";
constexpr char kHeadersText[] = "call_000_SetAllHeadersText";
constexpr char kFootersText[] = "call_000_SetAllFootersText";
constexpr char kDateTimesText[] = "call_000_SetAllDateTimesText";

#define VELMOR_ALL_ROWS(C)                                                                             \
  {C, kHeadersVisibility, member_fn(&All<C, kHeadersVisibility, kHeaderVisible, true>::Bool)},         \
      {C, kFootersVisibility, member_fn(&All<C, kFootersVisibility, kFooterVisible, false>::Bool)},    \
      {C, kNumbersVisibility, member_fn(&All<C, kNumbersVisibility, kSlideNumberVisible, false>::Bool)},    \
      {C, kDateTimesVisibility, member_fn(&All<C, kDateTimesVisibility, kDateTimeVisible, false>::Bool)}, \
      {C, kHeadersText, member_fn(&All<C, kHeadersText, kHeaderText, true>::Text)},                    \
      {C, kFootersText, member_fn(&All<C, kFootersText, kFooterText, false>::Text)},                   \
      {C, kDateTimesText, member_fn(&All<C, kDateTimesText, kDateTimeText, false>::Text)}

const MemberRow rows[] = {VELMOR_ALL_ROWS(kManagerClass), VELMOR_ALL_ROWS(kIManager)};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
