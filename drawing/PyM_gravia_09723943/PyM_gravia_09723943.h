// Shared declarations of the drawing module's start-up and builders.
#pragma once

#include "py_base.h"

extern PyModuleDef wrpPy_mlds_09723943_gravia;

// Slots filled by the link check and the sibling import; read for the life
// of the process.
using PyShCastOpResult_New_fn = PyObject* (*)(int32_t status, PyObject* value);
using wrpPyl_convcaps_py_to_clr_fn = int (*)(PyObject* object, void** handle);
using wrpPyl_convcaps_clr_to_py_fn = PyObject* (*)(void* handle);
using wrpPyl_trancaps_py_to_clr_fn = int (*)(PyObject* object, void** handle);

extern PyShCastOpResult_New_fn PyShCastOpResult_New;
extern wrpPyl_convcaps_py_to_clr_fn wrpPyl_convcaps_py_to_clr_C08ECFAB_Type;
extern wrpPyl_convcaps_clr_to_py_fn wrpPyl_convcaps_clr_to_py_C08ECFAB_Type;
extern wrpPyl_trancaps_py_to_clr_fn wrpPyl_trancaps_py_to_clr_C08ECFAB_Type;
extern wrpPyl_convcaps_clr_to_py_fn wrpPyl_convcaps_clr_to_py_359C4ED8_Object;
extern wrpPyl_trancaps_py_to_clr_fn wrpPyl_trancaps_py_to_clr_359C4ED8_Object;
extern wrpPyl_convcaps_clr_to_py_fn wrpPyl_convcaps_clr_to_py_738AFABA_Enum;

int wrpPyl_ciap_09723943_gravia();
// The root builder: creates the module and its tree. New reference or NULL.
PyObject* wrpPy_mlit_09723943_gravia();
