// "velmor.gravia._wrpgen._generic": the thirteen array types, then the
// thirteen enumerator types, readied, marked and added in this order. The
// module has no functions and enters nothing in the type map.
#include "wrpPygn_09723943_generic.h"

namespace {

PyMethodDef wrpPygn_mlmd_FFFFFF_generic_wrappers[] = {{nullptr, nullptr, 0, nullptr}};

PyModuleDef wrpPygn_mlds_FFFFFF_generic_wrappers = {
    PyModuleDef_HEAD_INIT, VELMOR_QUALIFIED("_wrpgen._generic"), nullptr, -1,
    wrpPygn_mlmd_FFFFFF_generic_wrappers, nullptr, nullptr, nullptr, nullptr,
};

#define VELMOR_GN_ARRAY_ROW(H) {&wrpPygn_tyds_##H##_ArrayWrapper, PyShGenericShape::Array},
#define VELMOR_GN_ITER_ROW(H) {&wrpPygn_tyds_##H##_IterWrapper, PyShGenericShape::Iter},
const PyShGenericRow kRows[] = {VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_ARRAY_ROW)
                                    VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_ITER_ROW)};
#undef VELMOR_GN_ARRAY_ROW
#undef VELMOR_GN_ITER_ROW

}  // namespace

PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers() {
    return fn_build_generic_module(&wrpPygn_mlds_FFFFFF_generic_wrappers, kRows, sizeof kRows / sizeof kRows[0]);
}
