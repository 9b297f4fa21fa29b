// Shared declarations of the drawing module's start-up and builders.
#pragma once

#include "py_clr_object.h"

extern PyModuleDef wrpPy_mlds_09723943_gravia;  // generated with the module tree
extern PyMethodDef wrpPy_mlmd_09723943_gravia[];

int wrpPyl_ciap_09723943_gravia();
// The root builder: creates the module and its tree. New reference or NULL.
PyObject* wrpPy_mlit_09723943_gravia();
