// The enumerator types "_IterWrapper_<HASH>" of the enumerables without an
// array or list type and of the lists and collections that generated
// collection types name (the rest of the enumerators: wrpPygn_148E3D00_enumerators.cpp).
#include "wrpPygn_148E3D00_generic_impl.h"

using namespace velmor_generic;

VELMOR_REVUZA_ENUMERATORS(VELMOR_GN_DEFINE_ENUMERATOR)
