// The closed array types of the presentation module: the twenty-two full
// arrays (type objects, gates, converters, result converters) and the six
// input-only arrays (gate and converter).
#include <string_view>

#include "wrpPygn_148E3D00_generic_impl.h"

using namespace velmor_generic;

// An array of strings refuses a str: it is a sequence, of characters; an
// array of characters takes it.
#define VELMOR_GN_FULL_ARG(H) VELMOR_GN_DEFINE_FULL_ARRAY_ARG(H, std::string_view(#H) == "CBE911FC")
#define VELMOR_GN_INPUT(H) VELMOR_GN_DEFINE_INPUT_ARRAY(H, false)
VELMOR_REVUZA_FULL_ARRAYS(VELMOR_GN_DEFINE_FULL_ARRAY)
VELMOR_REVUZA_FULL_ARRAY_ARGS(VELMOR_GN_FULL_ARG)
VELMOR_REVUZA_INPUT_ARRAYS(VELMOR_GN_INPUT)
