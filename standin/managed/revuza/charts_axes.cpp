// Charts and their axes: the members that find a chart compute here, in
// place of the generated rows of the same members (which only default).
//
//   chart of an axis, and of any chart component read through
//   IChartComponent        the chart the component belongs to: the nearest
//                          owner that is a chart (an axis belongs to its
//                          axes manager, which belongs to its chart), a
//                          chart being its own; a component that belongs to
//                          no chart answers as the generated getter does
//                          (the child it keeps)
//
// Everything else of a chart and its axes is the generated members' state:
// the axes manager and the five axes are kept children made on first read
// (every path to one gives the same object), the values set on them and on
// the chart (single-precision floats, doubles, the unsigned widths, texts,
// enumeration members) are kept by the object that owns them and saved with
// the presentation. A chart keeps the type it was added with (shapes.cpp).
#include <string_view>

#include "members.hpp"
#include "store.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kAxisClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts.WrpCs_Axis_E08F9108";
constexpr char kIChartComponent[] = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Charts.WrpCs_IChartCo_91652B47";
constexpr const char* kIChart = "Velmor.Revuza.Charts.IChart";

constexpr WrappedMember kAxisChart{kAxisClass, "get_Chart", "Velmor.Revuza.Charts.Axis", MemberForm::Get, "chart",
                                   nullptr};
constexpr WrappedMember kComponentChart{kIChartComponent, "get_Chart", "Velmor.Revuza.Charts.IChartComponent",
                                        MemberForm::Get, "chart", nullptr};

bool is_chart(const Object& o) { return o.assignable_to(kIChart); }

template <const WrappedMember& M>
void ComponentChart(void* self, PyObjectOutArg* out) {
  clear(out);
  if (!begin(M.cls, M.member, self, ArgText().handle(self))) return;
  auto w = where(M.cls, M.member);
  auto o = object(self, w);
  if (!o) return;
  if (is_chart(*o)) return give(new_alias(self, w), out, w);
  if (const uint64_t id = owner_where(self, is_chart)) {
    if (void* chart = alias_of_id(id)) return give(chart, out, w);
  }
  const MemberResult r = member_result(M, self, kIChart, ResultShape::Object);
  if (r.kind != kCollectionPython) give(r.handle, out, w);
}

const MemberRow rows[] = {
    {kAxisClass, "get_Chart", member_fn(&ComponentChart<kAxisChart>)},
    {kIChartComponent, "get_Chart", member_fn(&ComponentChart<kComponentChart>)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
