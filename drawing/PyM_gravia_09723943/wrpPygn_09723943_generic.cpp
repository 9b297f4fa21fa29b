// "velmor.gravia._wrpgen._generic": the thirteen array types, then the
// thirteen enumerator types, readied, marked and added in this order. The
// module has no functions and enters nothing in the type map.
#include "wrpPygn_09723943_generic.h"

namespace {

#define VELMOR_GN_ARRAY_ROW(H) {&wrpPygn_tyds_##H##_ArrayWrapper, PyShGenericShape::Array},
#define VELMOR_GN_ITER_ROW(H) {&wrpPygn_tyds_##H##_IterWrapper, PyShGenericShape::Iter},
const PyShGenericRow kRows[] = {VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_ARRAY_ROW)
                                    VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_ITER_ROW)};
#undef VELMOR_GN_ARRAY_ROW
#undef VELMOR_GN_ITER_ROW

}  // namespace

VELMOR_STARTUP
PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers() {
    return fn_build_generic_module(kRows, sizeof kRows / sizeof kRows[0]);
}
