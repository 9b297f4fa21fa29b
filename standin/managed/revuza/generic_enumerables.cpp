// The enumerables without an array or list of their element type and their
// enumerators (the classes' elements are plain handles) of the presentation assembly (the templates of generic_arrays.hpp
// over its element kinds), one compile unit of the generic layer beside
// generic.cpp.
#include "generic_arrays.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

VELMOR_SI_ENUM(58A30D0C, "Velmor.Revuza.FontSubstitutionInfo", HandleElem)
VELMOR_SI_ENUM(C52BE723, "Velmor.Revuza.IAudio", VariantElem)
VELMOR_SI_ENUM(E5308196, "Velmor.Revuza.ICell", VariantElem)
VELMOR_SI_ENUM(B365804E, "Velmor.Revuza.IColorOperation", VariantElem)
VELMOR_SI_ENUM(0C134CC2, "Velmor.Revuza.IControl", VariantElem)
VELMOR_SI_ENUM(152EE9E6, "Velmor.Revuza.IDigitalSignature", VariantElem)
VELMOR_SI_ENUM(7F690FD2, "Velmor.Revuza.IFillFormat", VariantElem)
VELMOR_SI_ENUM(4AAD4358, "Velmor.Revuza.IFillFormatEffectiveData", VariantElem)
VELMOR_SI_ENUM(6A982ACC, "Velmor.Revuza.IFontFallBackRule", VariantElem)
VELMOR_SI_ENUM(95D6E395, "Velmor.Revuza.IFontSubstRule", VariantElem)
VELMOR_SI_ENUM(4DEF136D, "Velmor.Revuza.IGradientStop", VariantElem)
VELMOR_SI_ENUM(8885314B, "Velmor.Revuza.IGradientStopEffectiveData", VariantElem)
VELMOR_SI_ENUM(968026F7, "Velmor.Revuza.ILayoutSlide", VariantElem)
VELMOR_SI_ENUM(C6DFF84E, "Velmor.Revuza.ILineFormat", VariantElem)
VELMOR_SI_ENUM(BBD4848E, "Velmor.Revuza.ILineFormatEffectiveData", VariantElem)
VELMOR_SI_ENUM(4822CA5F, "Velmor.Revuza.IMasterSlide", VariantElem)
VELMOR_SI_ENUM(4CF9EFCC, "Velmor.Revuza.IPPImage", VariantElem)
VELMOR_SI_ENUM(4D3484D7, "Velmor.Revuza.IParagraph", VariantElem)
VELMOR_SI_ENUM(CA80CAA3, "Velmor.Revuza.IPortion", VariantElem)
VELMOR_SI_ENUM(F2898727, "Velmor.Revuza.ISection", VariantElem)
VELMOR_SI_ENUM(098BA409, "Velmor.Revuza.ISummaryZoomSection", VariantElem)
VELMOR_SI_ENUM(D47499A4, "Velmor.Revuza.ITab", VariantElem)
VELMOR_SI_ENUM(BAA808A4, "Velmor.Revuza.IVideo", VariantElem)
VELMOR_SI_ENUM(AD806D64, "Velmor.Revuza.Shape", HandleElem)
VELMOR_SI_ENUM(D72F2413, "Velmor.Revuza.Animation.IBehavior", VariantElem)
VELMOR_SI_ENUM(686AC273, "Velmor.Revuza.Animation.IBehaviorProperty", VariantElem)
VELMOR_SI_ENUM(C2EBD71C, "Velmor.Revuza.Animation.IMotionCmdPath", VariantElem)
VELMOR_SI_ENUM(FF549F02, "Velmor.Revuza.Animation.IPoint", VariantElem)
VELMOR_SI_ENUM(C47C3DE4, "Velmor.Revuza.Animation.ISequence", VariantElem)
VELMOR_SI_ENUM(E03D0B90, "Velmor.Revuza.Animation.ITextAnimation", VariantElem)
VELMOR_SI_ENUM(BEDF813C, "Velmor.Revuza.Charts.IChartCategory", VariantElem)
VELMOR_SI_ENUM(C090B159, "Velmor.Revuza.Charts.IChartDataCell", VariantElem)
VELMOR_SI_ENUM(8A02FF04, "Velmor.Revuza.Charts.IChartDataPoint", VariantElem)
VELMOR_SI_ENUM(482BE3D4, "Velmor.Revuza.Charts.IChartDataWorksheet", VariantElem)
VELMOR_SI_ENUM(9DADA0C8, "Velmor.Revuza.Charts.IChartSeries", VariantElem)
VELMOR_SI_ENUM(0A5049F0, "Velmor.Revuza.Charts.IChartSeriesGroup", VariantElem)
VELMOR_SI_ENUM(E4FD3744, "Velmor.Revuza.Charts.IDataLabel", VariantElem)
VELMOR_SI_ENUM(4D237AEE, "Velmor.Revuza.Charts.ITrendline", VariantElem)
VELMOR_SI_ENUM(9BC33311, "Velmor.Revuza.Effects.IEffectEffectiveData", VariantElem)
VELMOR_SI_ENUM(E74219A4, "Velmor.Revuza.Effects.IImageTransformOperation", VariantElem)
VELMOR_SI_ENUM(6910A274, "Velmor.Revuza.MathText.IMathBlock", VariantElem)
VELMOR_SI_ENUM(2567C2BF, "Velmor.Revuza.SmartArt.ISmartArtNode", VariantElem)
VELMOR_SI_ENUM(BA584A3C, "Velmor.Revuza.SmartArt.ISmartArtShape", VariantElem)
VELMOR_SI_ENUM(BC17E3CD, "Velmor.Revuza.Theme.IEffectStyle", VariantElem)
VELMOR_SI_ENUM(718968CC, "Velmor.Revuza.Theme.IEffectStyleEffectiveData", VariantElem)
VELMOR_SI_ENUM(168ABCE3, "Velmor.Revuza.Theme.IExtraColorScheme", VariantElem)
VELMOR_SI_ENUM(275C4254, "Velmor.Revuza.Vba.IVbaModule", VariantElem)
VELMOR_SI_ENUM(BEC351F5, "Velmor.Revuza.Vba.IVbaReference", VariantElem)

}  // namespace
}  // namespace velmor_standin::managed::revuza
