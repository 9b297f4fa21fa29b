// The closed array types of the drawing module: the thirteen full arrays
// (type objects, gates, converters, result converters) and the eleven
// input-only arrays (gate and converter).
#include "wrpPygn_09723943_generic_impl.h"

using namespace velmor_generic;

#define VELMOR_GN_FULL_ARRAY(H)                                                        \
    PyTypeObject wrpPygn_tyds_##H##_ArrayWrapper = make_array_type<Gn_##H>();          \
    bool wrpPygn_bltp_##H##_array_is_not_valid(std::string& message) {                 \
        return state_query(full_array_state<Gn_##H>(), message);                       \
    }                                                                                  \
    extern "C" PyObject* wrpPygn_conv_clr_to_py_array_##H(void* handle) {              \
        return fn_conv_clr_clsobj_to_py_clsobj(handle, &wrpPygn_tyds_##H##_ArrayWrapper); \
    }
VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_FULL_ARRAY)
#undef VELMOR_GN_FULL_ARRAY

#define VELMOR_GN_FULL_ARRAY_ARG(H)                                                    \
    extern "C" int wrpPygn_conv_py_to_clr_array_##H(PyObject* object, VariantArg* arg) { \
        return ArrayOps<Gn_##H>::convert(object, arg, false);                          \
    }
VELMOR_GRAVIA_FULL_ARRAY_ARGS(VELMOR_GN_FULL_ARRAY_ARG)
#undef VELMOR_GN_FULL_ARRAY_ARG

// Arrays of strings refuse a str: it is a sequence, of characters.
#define VELMOR_GN_INPUT_ARRAY(H)                                                       \
    bool wrpPygn_bltp_##H##_array_is_not_valid(std::string& message) {                 \
        return state_query(input_array_state<Gn_##H>(), message);                      \
    }                                                                                  \
    extern "C" int wrpPygn_conv_py_to_clr_array_##H(PyObject* object, VariantArg* arg) { \
        return InputArrayOps<Gn_##H>::convert(object, arg, std::string_view(#H) == "CBE911FC"); \
    }
VELMOR_GRAVIA_INPUT_ARRAYS(VELMOR_GN_INPUT_ARRAY)
#undef VELMOR_GN_INPUT_ARRAY
