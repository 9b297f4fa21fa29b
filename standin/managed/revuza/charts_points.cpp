// The data point collection members of the ChartDataPointCollection interop class, as
// charts_series.cpp describes them (the same rows as charts_points_interface.cpp's).
#include "charts_series.hpp"

namespace velmor_standin::managed::revuza {
namespace {

const MemberRow rows[] = {
    VELMOR_POINTS_ROWS(kPointsClass),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
