// The second half of the generic arrays, with their enumerables and enumerators, of the presentation assembly (the templates of generic_arrays.hpp
// over its element kinds), one compile unit of the generic layer beside
// generic.cpp.
#include "generic_arrays.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

VELMOR_SI_FULL(5CF41E59, "Velmor.Revuza.ISlide", VariantElem)
VELMOR_SI_FULL(6EFC3F25, "Velmor.Revuza.ICustomXmlPart", VariantElem)
VELMOR_SI_FULL(81E9BF8B, "Velmor.Revuza.IRow", VariantElem)
VELMOR_SI_FULL(835FDF64, "Velmor.Revuza.ITextFrame", VariantElem)
VELMOR_SI_FULL(B84FC619, "Velmor.Revuza.IComment", VariantElem)
VELMOR_SI_FULL(CCD332E7, "Velmor.Revuza.IGeometryPath", VariantElem)
VELMOR_SI_FULL(DB30973A, "System.Drawing.Bitmap", HandleElem)
VELMOR_SI_FULL(E4915DEF, "Velmor.Revuza.IShape", VariantElem)
VELMOR_SI_FULL(ED2ECF23, "Velmor.Revuza.IColumn", VariantElem)
VELMOR_SI_FULL(F2EC58A8, "Velmor.Revuza.IShapeElement", VariantElem)
VELMOR_SI_FULL(F4EF5B53, "Velmor.Revuza.Ink.IInkTrace", VariantElem)

// The enumerable that members take as arguments also answers btp_IsAssignable.
const MemberRegistrar enumerable_btp_5CF41E59(btp_rows<kEnumerable_5CF41E59>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed::revuza
