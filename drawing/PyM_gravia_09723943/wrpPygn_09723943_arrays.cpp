// The closed array types of the drawing module: the thirteen full arrays
// (type objects, gates, converters, result converters) and the eleven
// input-only arrays (gate and converter).
#include <string_view>

#include "wrpPygn_09723943_generic_impl.h"

using namespace velmor_generic;

// Arrays of strings refuse a str: it is a sequence, of characters.
#define VELMOR_GN_FULL_ARG(H) VELMOR_GN_DEFINE_FULL_ARRAY_ARG(H, false)
#define VELMOR_GN_INPUT(H) VELMOR_GN_DEFINE_INPUT_ARRAY(H, std::string_view(#H) == "CBE911FC")
VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_DEFINE_FULL_ARRAY)
VELMOR_GRAVIA_FULL_ARRAY_ARGS(VELMOR_GN_FULL_ARG)
VELMOR_GRAVIA_INPUT_ARRAYS(VELMOR_GN_INPUT)
