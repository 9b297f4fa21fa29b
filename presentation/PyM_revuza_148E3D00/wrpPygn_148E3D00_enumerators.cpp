// The enumerable hosts (iteration of the array and list types) and the
// enumerator types "_IterWrapper_<HASH>" of the presentation module's arrays
// and lists.
#include "wrpPygn_148E3D00_generic_impl.h"

using namespace velmor_generic;

VELMOR_REVUZA_FULL_ARRAYS(VELMOR_GN_DEFINE_ENUMERATOR)
VELMOR_REVUZA_LISTS(VELMOR_GN_DEFINE_ENUMERATOR)
