// The closed lists of the presentation module: the list over
// IHyperlinkContainer (the hyperlink queries' results) with its list and
// collection hosts, gate and type "_IListWrapper_<HASH>"; the list functions
// over IBehaviorProperty and the collection functions over
// IBehaviorProperty, IChartDataPoint and IImageTransformOperation, which
// their generated collection types name in their tables.
#include "wrpPygn_148E3D00_generic_impl.h"

using namespace velmor_generic;

VELMOR_REVUZA_LISTS(VELMOR_GN_DEFINE_LIST)
VELMOR_REVUZA_LIST_FUNCTIONS(VELMOR_GN_DEFINE_LIST_FUNCTIONS)
VELMOR_REVUZA_COLLECTION_FUNCTIONS(VELMOR_GN_DEFINE_COLLECTION_FUNCTIONS)
