// Chart legends, trend lines and pie split points: the members that change
// or count their collections compute here, in place of the generated rows
// of the same members (which only default), on the class and the interface
// interop classes alike.
//
//   trend line collection: add(trendline_type)
//                                        a new Trendline appended, its
//                                        `trendline_type` as given
//                          remove(value) by object identity (None and a trend
//                                        line not there change nothing)
//                          count         the number of trend lines
//   legend entry collection: count       the number of entries
//   pie split custom points: add(data_point_index)
//                                        a new ChartDataPoint of that `index`
//                                        appended, unless the collection holds
//                                        the point of that index already
//
// The elements are the collection objects' stored elements, so item access,
// iteration, the generic collection members of the pie split points and a
// saved presentation see them; the collections are the children the
// generated getters keep (`trend_lines`, `entries`, ...), and a trend line's
// legend entry the child its `related_legend_entry` getter keeps.
#include <string>
#include <vector>

#include "adding.hpp"
#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_CHARTS_CLASS(word, suffix) "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts.WrpCs_" word "_" suffix

constexpr char kTrendlines[] = VELMOR_CHARTS_CLASS("Trendlin", "D2F68BCF");
constexpr char kITrendlines[] = VELMOR_CHARTS_CLASS("ITrendli", "531A0FCA");
constexpr char kEntries[] = VELMOR_CHARTS_CLASS("LegendEn", "30278020");
constexpr char kIEntries[] = VELMOR_CHARTS_CLASS("ILegendE", "219DA948");
constexpr char kPoints[] = VELMOR_CHARTS_CLASS("PieSplit", "5CC74DCC");
constexpr char kIPoints[] = VELMOR_CHARTS_CLASS("IPieSpli", "FD9C3E93");

constexpr StoredNames kTrendlineNames{"trend line collection", "trend line", nullptr, "value", nullptr};
constexpr StoredNames kEntryNames{"legend entry collection", "legend entry", nullptr, "item", nullptr};

constexpr Adding kAddTrendline{"call_000_Add", "Velmor.Revuza.Charts.ITrendline", {"trendline_type"}};

// The data point of index `index` of the pie split points, appended once.
template <const char* C>
void AddPoint(void* self, int32_t index) {
  const char* member = call_name(0, "Add");
  if (!begin(C, member, self, ArgText().handle(self).integer(index))) return;
  auto w = where(C, member);
  std::vector<Value>* items = stored_in(self, "pie split point collection", w);
  if (!items) return;
  for (const Value& v : *items) {
    auto o = v.handle ? object(v.handle, w) : std::nullopt;
    if (o && o->int_property_if("index") == index) return;
  }
  const std::optional<std::string> type = result_type(C, member, "Velmor.Revuza.Charts.IChartDataPoint");
  if (!type) return;
  void* point = new_instance(*type);
  update(point, w, [&](Object& o) { KInt32::store(o, "index", index); });
  set_owner(point, self);
  if ((items = stored_in(self, "pie split point collection", w)) != nullptr)
    items->push_back(ref_value(point));
  else
    free_handle(point, w);
}

#define VELMOR_TRENDLINES_ROWS(C)                                                                   \
  VELMOR_ADD_ROW(C, kAddTrendline, KEnumOf<int32_t>),                                               \
      {C, call_name(0, "Remove"), member_fn(&StoredMembers<C, kTrendlineNames>::Remove)},           \
  {                                                                                                 \
    C, "get_Count", member_fn(&StoredMembers<C, kTrendlineNames>::Count)                            \
  }

const MemberRow rows[] = {
    VELMOR_TRENDLINES_ROWS(kTrendlines),
    VELMOR_TRENDLINES_ROWS(kITrendlines),
    {kEntries, "get_Count", member_fn(&StoredMembers<kEntries, kEntryNames>::Count)},
    {kIEntries, "get_Count", member_fn(&StoredMembers<kIEntries, kEntryNames>::Count)},
    {kPoints, call_name(0, "Add"), member_fn(&AddPoint<kPoints>)},
    {kIPoints, call_name(0, "Add"), member_fn(&AddPoint<kIPoints>)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
