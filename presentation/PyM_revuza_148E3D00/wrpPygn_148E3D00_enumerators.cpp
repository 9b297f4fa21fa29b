// The enumerable hosts (the iteration slots of the module's iterable types),
// the enumerator types "_IterWrapper_<HASH>" of the arrays and lists, the
// two enumerable types "_IterableWrapper_<HASH>" and the enumerable argument
// converters; the other enumerators are in wrpPygn_148E3D00_enumerators_b.cpp,
// so that neither unit grows large.
#include "wrpPygn_148E3D00_generic_impl.h"

using namespace velmor_generic;

VELMOR_REVUZA_FULL_ARRAYS(VELMOR_GN_DEFINE_ENUMERATOR)
VELMOR_REVUZA_LISTS(VELMOR_GN_DEFINE_ENUMERATOR)
VELMOR_REVUZA_ENUMERABLES(VELMOR_GN_DEFINE_ENUMERABLE)
VELMOR_REVUZA_ITERABLE_ARGS(VELMOR_GN_DEFINE_ITERABLE_ARG)
