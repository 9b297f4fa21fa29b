// Chart data labels: what a label and a series' label collection compute
// here, in place of the generated rows of the same members (which only
// default), on the class and the interface interop classes alike.
//
//   label: is_visible             whether its label format shows anything (the
//                                 legend key, value, category or series name,
//                                 percentage or bubble size)
//          hide()                 turns every such switch of its format off
//   label collection: is_visible  the same over its default label format
//          count_of_visible_data_labels
//                                 the labels of the collection that are visible
//          hide()                 hides the default format and every label
//          index_of(label)        the label's position, by identity (-1: absent)
//
// The labels are the collection's stored elements, which item access,
// iteration, `count` and a saved presentation read; the formats are the
// children the generated getters keep (`data_label_format`,
// `default_data_label_format`), so what a format was given survives a save.
#include <string>
#include <vector>

#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_CHARTS_CLASS(word, suffix) "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts.WrpCs_" word "_" suffix

constexpr char kLabel[] = VELMOR_CHARTS_CLASS("DataLabe", "C55C28D7");
constexpr char kILabel[] = VELMOR_CHARTS_CLASS("IDataLab", "E4FD3744");
constexpr char kLabels[] = VELMOR_CHARTS_CLASS("DataLabe", "ABF7F9C7");
constexpr char kILabels[] = VELMOR_CHARTS_CLASS("IDataLab", "6A1955E9");

constexpr const char* kCollection = "data label collection";
constexpr char kLabelFormat[] = "data_label_format";           // as the label's getter keeps it
constexpr char kDefaultFormat[] = "default_data_label_format";  // as the collection's getter keeps it
// The switches of a label format that make its label show something.
constexpr const char* kShown[] = {"show_legend_key",    "show_value",      "show_category_name",
                                  "show_series_name",   "show_percentage", "show_bubble_size"};

// The format kept under `key` (its handle is the owner's own), or null when
// it was never read.
void* kept_format(void* owner, const char* key, std::string_view w) {
  Storage* s = owner ? storage_of(owner, w) : nullptr;
  if (!s) return nullptr;
  auto it = s->held.find(std::string("handle:") + key);
  return it != s->held.end() ? it->second.handle : nullptr;
}

bool shows(void* owner, const char* key, std::string_view w) {
  void* format = kept_format(owner, key, w);
  auto o = format ? object(format, w) : std::nullopt;
  if (!o) return false;
  for (const char* flag : kShown)
    if (o->flag_property(flag)) return true;
  return false;
}

void hide_format(void* owner, const char* key, std::string_view w) {
  if (void* format = kept_format(owner, key, w))
    update(format, w, [](Object& o) {
      for (const char* flag : kShown) KBool::store(o, flag, 0);
    });
}

// `is_visible` of a label (over its own format) or of a collection (over its
// default format).
template <const char* C, const char* FormatKey>
uint8_t IsVisible(void* self) {
  if (!begin(C, "get_IsVisible", self, ArgText().handle(self))) return 0;
  return shows(self, FormatKey, where(C, "get_IsVisible")) ? 1 : 0;
}

template <const char* C>
struct Label {
  static void Hide(void* self) {
    const char* member = call_name(0, "Hide");
    if (!begin(C, member, self, ArgText().handle(self))) return;
    hide_format(self, kLabelFormat, where(C, member));
  }
};

template <const char* C>
struct Labels {
  static int32_t CountOfVisible(void* self) {
    if (!begin(C, "get_CountOfVisibleDataLabels", self, ArgText().handle(self))) return 0;
    auto w = where(C, "get_CountOfVisibleDataLabels");
    std::vector<Value>* items = stored_in(self, kCollection, w);
    int32_t n = 0;
    if (items)
      for (const Value& v : *items)
        if (shows(v.handle, kLabelFormat, w)) ++n;
    return n;
  }
  static void Hide(void* self) {
    const char* member = call_name(0, "Hide");
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    hide_format(self, kDefaultFormat, w);
    if (std::vector<Value>* items = stored_in(self, kCollection, w))
      for (const Value& v : *items) hide_format(v.handle, kLabelFormat, w);
  }
  static int32_t IndexOf(void* self, VariantArg* value) {
    const char* member = call_name(0, "IndexOf");
    if (!begin(C, member, self, ArgText().handle(self).variant(value))) return -1;
    std::vector<Value>* items = stored_in(self, kCollection, where(C, member));
    return items ? static_cast<int32_t>(index_in(*items, handle_arg(value))) : -1;
  }
};

#define VELMOR_LABEL_ROWS(C)                                             \
  {C, "get_IsVisible", member_fn(&IsVisible<C, kLabelFormat>)},                 \
      {C, call_name(0, "Hide"), member_fn(&Label<C>::Hide)}
#define VELMOR_LABELS_ROWS(C)                                                              \
  {C, "get_IsVisible", member_fn(&IsVisible<C, kDefaultFormat>)},                                  \
      {C, "get_CountOfVisibleDataLabels", member_fn(&Labels<C>::CountOfVisible)},          \
      {C, call_name(0, "Hide"), member_fn(&Labels<C>::Hide)},                              \
      {C, call_name(0, "IndexOf"), member_fn(&Labels<C>::IndexOf)}

const MemberRow rows[] = {
    VELMOR_LABEL_ROWS(kLabel),
    VELMOR_LABEL_ROWS(kILabel),
    VELMOR_LABELS_ROWS(kLabels),
    VELMOR_LABELS_ROWS(kILabels),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
