// "velmor.revuza._wrpgen._generic": the module's generic types in their
// fixed order (neither the HASH's nor the element's), readied, marked and
// added; the module has no functions and enters nothing in the type map.
// Today these are the array types, the list type and their enumerators.
#include "wrpPygn_148E3D00_generic.h"

namespace {

PyMethodDef wrpPygn_mlmd_FFFFFF_generic_wrappers[] = {{nullptr, nullptr, 0, nullptr}};

PyModuleDef wrpPygn_mlds_FFFFFF_generic_wrappers = {
    PyModuleDef_HEAD_INIT, VELMOR_QUALIFIED("_wrpgen._generic"), nullptr, -1,
    wrpPygn_mlmd_FFFFFF_generic_wrappers, nullptr, nullptr, nullptr, nullptr,
};

#define A(H) {&wrpPygn_tyds_##H##_ArrayWrapper, PyShGenericShape::Array},
#define I(H) {&wrpPygn_tyds_##H##_IterWrapper, PyShGenericShape::Iter},
#define L(H) {&wrpPygn_tyds_##H##_IListWrapper, PyShGenericShape::Iterable},
const PyShGenericRow kRows[] = {
    A(89C90871) A(F9556718) A(FCB07591) A(2652F50E) A(2A1D6ECF) A(CBE911FC) A(8A028265) A(C0C7FC3A)
    A(5568D16E) L(0A61B97E) A(835FDF64) A(DB30973A) A(6EFC3F25) A(0CD08794) A(CCD332E7) A(F2EC58A8) A(B84FC619)
    I(0CD08794) A(81E9BF8B) A(5CF41E59) A(E4915DEF) A(35C513C9) A(ED2ECF23) A(F4EF5B53) I(5CF41E59)
    I(ED2ECF23) I(E4915DEF) I(81E9BF8B) I(6EFC3F25) I(35C513C9) I(B84FC619) I(2652F50E) I(89C90871)
    I(F9556718) I(FCB07591) I(2A1D6ECF) I(CBE911FC) I(8A028265) I(C0C7FC3A) I(5568D16E) I(0A61B97E) I(835FDF64)
    I(DB30973A) I(CCD332E7) I(F2EC58A8) I(F4EF5B53)
};
#undef A
#undef I
#undef L

}  // namespace

PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers() {
    return fn_build_generic_module(&wrpPygn_mlds_FFFFFF_generic_wrappers, kRows, sizeof kRows / sizeof kRows[0]);
}
