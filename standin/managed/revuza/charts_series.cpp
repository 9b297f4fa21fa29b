// Chart series and their data points: the members that change a chart's
// series collection and a series' data point collection compute here, in
// place of the generated rows of the same members (which only default), on
// the class and the interface interop classes alike.
//
//   series.add(type), add(cell, type), add(cells, type), add(name, type)
//                       a new ChartSeries of that `type` appended, and
//                       answered; its `name` a StringChartValue holding the
//                       cell (in a new cell collection, `as_cells`), the
//                       cells (`as_cells`) or the text
//                       (`as_literal_string`), with its `data_source_type`
//   series.insert(index, type)
//                       one inserted at index (0..n; else
//                       ArgumentOutOfRangeException)
//   remove, remove_at, index_of, clear
//                       by identity, as the other stored collections
//   points.add_data_point_for_<kind>_series(...)
//                       a new ChartDataPoint appended, and answered; its
//                       `index` the number of points before it, each value
//                       a chart value (`x_value` a StringOrDoubleChartValue,
//                       the others DoubleChartValue) holding the cell
//                       (`as_cell`, WORKSHEET), the number
//                       (`as_literal_double`, DOUBLE_LITERALS) or the text
//                       (`as_literal_string`, STRING_LITERALS), a literal
//                       also as the value's `data`
//   get_or_create_data_point_by_idx(i)
//                       the point whose `index` is i, else a new one with
//                       that index appended
//   remove, remove_at, clear
//                       by identity; point.remove() takes the point out of
//                       the collection it is in
//
// A series' labels are its points' labels, in the points' order: every
// change of a series' points makes the label collection (`labels`) hold the
// `label` of each point, so `labels[i]` is `data_points[i].label`. A
// chart's legend entries are its series' legend entries: every change of a
// chart's series makes `legend.entries` hold the `related_legend_entry` of
// each series. A collection that belongs to no series (no chart) keeps its
// elements as they are.
//
// A new series keeps its position as its `order`. The series and points
// are the collections' stored elements, so length, indexing, iteration and
// `count` read them and a saved presentation carries them with their values.
//
// The data point collections' rows are in charts_points.cpp (the class) and
// charts_points_interface.cpp (the interface), what they share with the
// series' in charts_series.hpp.
#include "charts_series.hpp"

namespace velmor_standin::managed::revuza {
namespace {

const MemberRow rows[] = {
    VELMOR_SERIES_ROWS(kSeriesClass),
    VELMOR_SERIES_ROWS(kISeries),
    {kPointClass, "call_000_Remove", member_fn(&RemovePoint<kPointClass>)},
    {kIPoint, "call_000_Remove", member_fn(&RemovePoint<kIPoint>)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
