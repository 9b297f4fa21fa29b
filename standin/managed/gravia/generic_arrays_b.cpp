// The second half of the full generic arrays, with their enumerables and
// enumerators, of the drawing assembly (the templates of generic_arrays.hpp
// over its element kinds), one compile unit beside generic_arrays.cpp.
#include "generic_arrays.hpp"

namespace velmor_standin::managed::gravia {
namespace {

VELMOR_SI_FULL(8A028265, "System.Byte[]", BytesElem)
VELMOR_SI_FULL(59F49626, "System.Guid", GuidElem)
VELMOR_SI_FULL(8606C0B8, "System.Drawing.Imaging.PropertyItem", HandleElem)
VELMOR_SI_FULL(37056592, "System.Drawing.RectangleF", RecordElem<32>)
VELMOR_SI_FULL(90ED2467, "System.Drawing.Region", HandleElem)
VELMOR_SI_FULL(B0C6ACAA, "System.Drawing.Printing.PreviewPageInfo", HandleElem)
#undef VELMOR_SI_FULL

}  // namespace
}  // namespace velmor_standin::managed::gravia
