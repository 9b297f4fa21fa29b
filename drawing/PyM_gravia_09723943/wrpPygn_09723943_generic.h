// The drawing module's generic layer as the rest of the module sees it: the
// array argument converters, the array result converters, the type objects
// of "velmor.gravia._wrpgen._generic", the validity queries of the array,
// enumerable and enumerator hosts, the module builder and the read-back
// table.
//
// Array converters ("O&" form): None gives kind 0 with a null payload; an
// array object of the converter's own type (full arrays only) kind 0 with
// its handle; another managed reference wrapper kind 0 with its handle once
// the array's gate passes and the managed side finds it assignable; a list
// (or list subclass) kind 2; another sequence with a length kind 3; anything
// else TypeError "can't build Array value from '<type>'". Items of kinds 2
// and 3 are read by the managed side during the call, through the
// read-back table.
//
// Array result converters: a managed array handle (owned from now on) as a
// new object of the matching "_ArrayWrapper_<HASH>", None for a null handle,
// NULL with the error (and the handle released) when it cannot be made.
#pragma once

#include <string>

#include "py_clr_object.h"
#include "py_generic_decls.h"

// The closed array types with a Python type, in the module's order.
#define VELMOR_GRAVIA_FULL_ARRAYS(X) \
    X(3D48B6B2) X(FCB07591) X(ADFCB9C9) X(2A1D6ECF) X(A4A29720) X(91E140D8) X(0B12C88A) \
    X(8A028265) X(59F49626) X(8606C0B8) X(37056592) X(90ED2467) X(B0C6ACAA)

// The closed array types that only reach the managed side as arguments.
#define VELMOR_GRAVIA_INPUT_ARRAYS(X) \
    X(F25B175D) X(A2718E40) X(E7C32114) X(8D7E2A03) X(AC7C9D35) X(64F1E5C1) X(7758351C) \
    X(C678D6A4) X(D94E3781) X(DC6A195F) X(CBE911FC)

// The full arrays that members take as arguments (the others are results only).
#define VELMOR_GRAVIA_FULL_ARRAY_ARGS(X) \
    X(FCB07591) X(ADFCB9C9) X(2A1D6ECF) X(A4A29720) X(91E140D8) X(8A028265) X(37056592)

VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_DECLARE_FULL)
VELMOR_GRAVIA_INPUT_ARRAYS(VELMOR_GN_DECLARE_INPUT)
VELMOR_GRAVIA_FULL_ARRAY_ARGS(VELMOR_GN_DECLARE_ARG)


// Builds "velmor.gravia._wrpgen._generic". New reference, or NULL with
// ImportError set.
PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers();
