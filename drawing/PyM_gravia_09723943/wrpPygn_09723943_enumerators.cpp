// The enumerable hosts (iteration of the array types) and the thirteen
// enumerator types "_IterWrapper_<HASH>" of the drawing module.
#include "wrpPygn_09723943_generic_impl.h"

using namespace velmor_generic;

VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_DEFINE_ENUMERATOR)
