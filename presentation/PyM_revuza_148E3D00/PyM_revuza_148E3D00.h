// Shared declarations of the presentation module's start-up and builders.
#pragma once

#include "py_clr_object.h"

extern PyModuleDef wrpPy_mlds_148E3D00_revuza;  // generated with the module tree
extern PyMethodDef wrpPy_mlmd_148E3D00_revuza[];

int wrpPyl_ciap_148E3D00_revuza();
// The root builder: creates the module and its tree. New reference or NULL.
PyObject* wrpPy_mlit_148E3D00_revuza();
