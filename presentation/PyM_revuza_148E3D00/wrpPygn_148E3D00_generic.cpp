// "velmor.revuza._wrpgen._generic": the module's generic types in their
// fixed order (neither the HASH's nor the element's), readied, marked and
// added: 22 arrays, one list, two enumerables and 71 enumerators. The module
// has no functions and enters nothing in the type map.
#include "wrpPygn_148E3D00_generic.h"

namespace {

#define A(H) {&wrpPygn_tyds_##H##_ArrayWrapper, PyShGenericShape::Array},
#define I(H) {&wrpPygn_tyds_##H##_IterWrapper, PyShGenericShape::Iter},
#define L(H) {&wrpPygn_tyds_##H##_IListWrapper, PyShGenericShape::Iterable},
#define E(H) {&wrpPygn_tyds_##H##_IterableWrapper, PyShGenericShape::Iterable},
const PyShGenericRow kRows[] = {
    A(89C90871) A(F9556718) A(FCB07591) A(2652F50E) A(2A1D6ECF) A(CBE911FC) A(8A028265) A(C0C7FC3A)
    E(58A30D0C) A(5568D16E) L(0A61B97E) A(835FDF64) E(AD806D64) A(DB30973A) A(6EFC3F25) A(0CD08794)
    A(CCD332E7) A(F2EC58A8) I(CA80CAA3) I(D72F2413) I(C2EBD71C) A(B84FC619) I(0CD08794) I(FF549F02)
    I(C47C3DE4) I(4D3484D7) A(81E9BF8B) I(4D237AEE) A(5CF41E59) I(C090B159) A(E4915DEF) A(35C513C9)
    A(ED2ECF23) I(BC17E3CD) I(BEC351F5) I(968026F7) I(C6DFF84E) I(8A02FF04) I(E4FD3744) I(BAA808A4)
    I(4CF9EFCC) I(BEDF813C) I(4DEF136D) I(D47499A4) I(6A982ACC) I(482BE3D4) I(4822CA5F) I(95D6E395)
    I(9BC33311) I(7F690FD2) I(E74219A4) A(F4EF5B53) I(9DADA0C8) I(275C4254) I(168ABCE3) I(098BA409)
    I(E5308196) I(C52BE723) I(0C134CC2) I(B365804E) I(5CF41E59) I(ED2ECF23) I(E4915DEF) I(81E9BF8B)
    I(152EE9E6) I(6EFC3F25) I(8885314B) I(35C513C9) I(B84FC619) I(BA584A3C) I(2567C2BF) I(F2898727)
    I(E03D0B90) I(686AC273) I(0A5049F0) I(2652F50E) I(6910A274) I(718968CC) I(4AAD4358) I(BBD4848E)
    I(58A30D0C) I(AD806D64) I(89C90871) I(F9556718) I(FCB07591) I(2A1D6ECF) I(CBE911FC) I(8A028265)
    I(C0C7FC3A) I(5568D16E) I(0A61B97E) I(835FDF64) I(DB30973A) I(CCD332E7) I(F2EC58A8) I(F4EF5B53)
};
#undef A
#undef I
#undef L
#undef E

}  // namespace

VELMOR_STARTUP
PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers() {
    return fn_build_generic_module(kRows, sizeof kRows / sizeof kRows[0]);
}
