// The first half of the generic arrays, with their enumerables and enumerators, of the presentation assembly (the templates of generic_arrays.hpp
// over its element kinds), one compile unit of the generic layer beside
// generic.cpp.
#include "generic_arrays.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

VELMOR_SI_FULL(89C90871, "Velmor.Revuza.ISlideText", VariantElem)
VELMOR_SI_FULL(F9556718, "Velmor.Revuza.ITabEffectiveData", VariantElem)
VELMOR_SI_FULL(FCB07591, "System.Single", NumberElem<float>)
VELMOR_SI_FULL(2652F50E, "Velmor.Revuza.MathText.IMathElement", VariantElem)
VELMOR_SI_FULL(2A1D6ECF, "System.Drawing.PointF", RecordElem<16>)
VELMOR_SI_FULL(CBE911FC, "System.String", StringElem)
VELMOR_SI_FULL(8A028265, "System.Byte[]", BytesElem)
VELMOR_SI_FULL(C0C7FC3A, "Velmor.Revuza.IFontData", VariantElem)
VELMOR_SI_FULL(5568D16E, "Velmor.Revuza.IPathSegment", VariantElem)
VELMOR_SI_FULL(0CD08794, "Velmor.Revuza.Animation.IEffect", VariantElem)
VELMOR_SI_FULL(35C513C9, "Velmor.Revuza.ICommentAuthor", VariantElem)

// The enumerable that members take as arguments also answers btp_IsAssignable.
const MemberRegistrar enumerable_btp_2652F50E(btp_rows<kEnumerable_2652F50E>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed::revuza
