// The closed lists of the presentation module: the list over
// IHyperlinkContainer (the hyperlink queries' results) with its list and
// collection hosts, gate and type "_IListWrapper_<HASH>".
#include "wrpPygn_148E3D00_generic_impl.h"

using namespace velmor_generic;

VELMOR_REVUZA_LISTS(VELMOR_GN_DEFINE_LIST)
