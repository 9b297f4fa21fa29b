// Shared declarations of the presentation module's start-up and builders.
#pragma once

#include "py_clr_object.h"
#include "py_drawing_records.h"

// What the link check keeps of the drawing module's and the siblings'
// conversion capsules: entry 0 argument converters, entry 1 result
// builders.
using PyShCapsuleConverter = int (*)(PyObject* object, void* out);
using PyShCapsuleBuilder = PyObject* (*)(void* value);
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_3C9568BB_SizeF;
extern PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_3C9568BB_SizeF;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_38F75AAE_Image;
extern PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_38F75AAE_Image;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_0C548EAB_Bitmap;
extern PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_0C548EAB_Bitmap;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_52DA2AC5_Color;
extern PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_52DA2AC5_Color;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_EDE1485C_PointF;
extern PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_EDE1485C_PointF;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_9AEB81BC_Size;
extern PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_9AEB81BC_Size;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_9FD5C346_GraphicsPath;
extern PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_9FD5C346_GraphicsPath;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_9BAFC424_FontStyle;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_A73C31DF_ImageFormat;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings;
extern PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_5A729016_Graphics;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_54938D61_FileMode;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_8B64AC59_FileAccess;
extern PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_D5FD382E_SeekOrigin;


extern PyModuleDef wrpPy_mlds_148E3D00_revuza;  // generated with the module tree
extern PyMethodDef wrpPy_mlmd_148E3D00_revuza[];

int wrpPyl_ciap_148E3D00_revuza();
// The root builder: creates the module and its tree. New reference or NULL.
PyObject* wrpPy_mlit_148E3D00_revuza();
