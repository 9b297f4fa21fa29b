// The data point collection members of the IChartDataPointCollection interop class, as
// charts_series.cpp describes them (the same rows as charts_points.cpp's).
#include "charts_series.hpp"

namespace velmor_standin::managed::revuza {
namespace {

const MemberRow rows[] = {
    VELMOR_POINTS_ROWS(kIPoints),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
