// The presentation module's generic layer as the rest of the module sees it:
// the closed array types (their type objects of
// "velmor.revuza._wrpgen._generic", gates, argument and result converters),
// the module builder and the read-back table.
//
// Array converters ("O&" form): None gives kind 0 with a null payload; an
// array object of the converter's own type (full arrays only) kind 0 with
// its handle; another managed reference wrapper kind 0 with its handle once
// the array's gate passes and the managed side finds it assignable; a list
// (or list subclass) kind 2; another sequence with a length kind 3 (a str is
// not taken for an array of strings); anything else TypeError "can't build
// Array value from '<type>'". Items of kinds 2 and 3 are read by the managed
// side during the call, through the read-back table.
#pragma once

#include "PyM_revuza_148E3D00.h"
#include "py_generic_decls.h"

// The closed array types with a Python type.
#define VELMOR_REVUZA_FULL_ARRAYS(X)                                                    \
    X(89C90871) X(F9556718) X(FCB07591) X(2652F50E) X(2A1D6ECF) X(CBE911FC) X(8A028265) \
    X(C0C7FC3A) X(5568D16E) X(0CD08794) X(35C513C9) X(5CF41E59) X(6EFC3F25) X(81E9BF8B) \
    X(835FDF64) X(B84FC619) X(CCD332E7) X(DB30973A) X(E4915DEF) X(ED2ECF23) X(F2EC58A8) \
    X(F4EF5B53)

// The closed array types that only reach the managed side as arguments.
#define VELMOR_REVUZA_INPUT_ARRAYS(X) X(A6D8D2A5) X(1BA766B5) X(4D3484D7) X(A4A29720) X(CA80CAA3) X(D72F2413)

// The full arrays that members take as arguments (the others are results only).
#define VELMOR_REVUZA_FULL_ARRAY_ARGS(X) \
    X(FCB07591) X(2652F50E) X(2A1D6ECF) X(CBE911FC) X(8A028265) X(5CF41E59) X(CCD332E7) X(E4915DEF)

// The closed lists (with their collections and enumerators).
#define VELMOR_REVUZA_LISTS(X) X(0A61B97E)
// The enumerables without an array or list type (with their enumerators),
// and the enumerators of the lists and collections below.
#define VELMOR_REVUZA_ENUMERATORS(X) \
    X(58A30D0C) X(C52BE723) X(E5308196) X(B365804E) X(0C134CC2) X(152EE9E6) X(7F690FD2) X(4AAD4358) \
    X(6A982ACC) X(95D6E395) X(4DEF136D) X(8885314B) X(968026F7) X(C6DFF84E) X(BBD4848E) X(4822CA5F) \
    X(4CF9EFCC) X(4D3484D7) X(CA80CAA3) X(F2898727) X(098BA409) X(D47499A4) X(BAA808A4) X(AD806D64) \
    X(D72F2413) X(C2EBD71C) X(FF549F02) X(C47C3DE4) X(E03D0B90) X(BEDF813C) X(C090B159) X(482BE3D4) \
    X(9DADA0C8) X(0A5049F0) X(E4FD3744) X(4D237AEE) X(9BC33311) X(6910A274) X(2567C2BF) X(BA584A3C) \
    X(BC17E3CD) X(718968CC) X(168ABCE3) X(275C4254) X(BEC351F5) \
    X(686AC273) X(8A02FF04) X(E74219A4)

// The lists and the collections whose functions generated collection types
// name in their tables (no Python type of their own).
#define VELMOR_REVUZA_LIST_FUNCTIONS(X) X(686AC273)
#define VELMOR_REVUZA_COLLECTION_FUNCTIONS(X) X(686AC273) X(8A02FF04) X(E74219A4)

VELMOR_REVUZA_FULL_ARRAYS(VELMOR_GN_DECLARE_FULL)
VELMOR_REVUZA_LISTS(VELMOR_GN_DECLARE_LIST)
VELMOR_REVUZA_ENUMERATORS(VELMOR_GN_DECLARE_ITER)
// The enumerables with a Python type of their own, and the enumerables that
// members take as arguments.
#define VELMOR_REVUZA_ENUMERABLES(X) X(58A30D0C) X(AD806D64)
#define VELMOR_REVUZA_ITERABLE_ARGS(X) X(5CF41E59) X(2652F50E)
VELMOR_REVUZA_ENUMERABLES(VELMOR_GN_DECLARE_ENUMERABLE)
VELMOR_REVUZA_ITERABLE_ARGS(VELMOR_GN_DECLARE_ITERABLE_ARG)
VELMOR_REVUZA_INPUT_ARRAYS(VELMOR_GN_DECLARE_INPUT)
VELMOR_REVUZA_FULL_ARRAY_ARGS(VELMOR_GN_DECLARE_ARG)

// Builds "velmor.revuza._wrpgen._generic". New reference, or NULL with
// ImportError set.
PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers();
