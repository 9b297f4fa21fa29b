// The shape collection members of the interface interop class
// (IShapeCollection), the same as the class's (shapes.cpp).
#include "shapes.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kIShapeCollection[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IShapeCo_6AED9CCC";

const MemberRow rows[] = {
    VELMOR_SHAPE_ROWS(kIShapeCollection),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
