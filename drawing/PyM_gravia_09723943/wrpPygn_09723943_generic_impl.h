// The closed generic types of the drawing module over the shared template:
// their element kinds and instances. The files wrpPygn_09723943_arrays.cpp
// and wrpPygn_09723943_enumerators.cpp hold their definitions.
#pragma once

#include "py_generic.h"
#include "py_gravia.h"
#include "wrpPygn_09723943_generic.h"

// Element converters of the wrapped element types (generated).
extern "C" {
// Converters for the element types of the arrays. The six types up to PreviewPageInfo have one for
// each direction, since HandleKind takes both as template arguments, even where, as for
// FontFamily, no member takes the array as an argument. With C linkage the symbol does not carry
// the parameter types, so a signature that differs from the definition would still link: any
// change has to be made by hand in both places.
VELMOR_API int wrpPy_conv_py_to_clr_BA38C377_FontFamily(PyObject* object, void** handle);
VELMOR_API PyObject* wrpPy_conv_clr_to_py_BA38C377_FontFamily(void* handle);
// Also declared in wrpPygn_09723943_callbacks.cpp for the item readers, as are the five one-way
// converters at the end of this list; the declarations must stay the same.
VELMOR_API int wrpPy_conv_py_to_clr_C6B2A7B1_EncoderParameter(PyObject* object, void** handle);
VELMOR_API PyObject* wrpPy_conv_clr_to_py_C6B2A7B1_EncoderParameter(void* handle);
VELMOR_API int wrpPy_conv_py_to_clr_6CF01A8A_ImageCodecInfo(PyObject* object, void** handle);
VELMOR_API PyObject* wrpPy_conv_clr_to_py_6CF01A8A_ImageCodecInfo(void* handle);
VELMOR_API int wrpPy_conv_py_to_clr_F1FA2B91_PropertyItem(PyObject* object, void** handle);
VELMOR_API PyObject* wrpPy_conv_clr_to_py_F1FA2B91_PropertyItem(void* handle);
VELMOR_API int wrpPy_conv_py_to_clr_E74D7825_Region(PyObject* object, void** handle);
VELMOR_API PyObject* wrpPy_conv_clr_to_py_E74D7825_Region(void* handle);
VELMOR_API int wrpPy_conv_py_to_clr_874ABD2D_PreviewPageInfo(PyObject* object, void** handle);
VELMOR_API PyObject* wrpPy_conv_clr_to_py_874ABD2D_PreviewPageInfo(void* handle);
// From here on there is no converter back to Python: arrays of these five types are input-only, so
// their items are not read back as Python objects.
VELMOR_API int wrpPy_conv_py_to_clr_9AB10FD3_ColorMap(PyObject* object, void** handle);
VELMOR_API int wrpPy_conv_py_to_clr_438DD23F_PaperSize(PyObject* object, void** handle);
VELMOR_API int wrpPy_conv_py_to_clr_DBB49A2C_PaperSource(PyObject* object, void** handle);
VELMOR_API int wrpPy_conv_py_to_clr_70E6879A_PrinterResolution(PyObject* object, void** handle);
// Fills a VariantArg where the others write a handle, so its item readers are set up with
// VariantArg as the item form.
VELMOR_API int wrpPy_conv_py_to_clr_E17EBA82_CharacterRange(PyObject* object, VariantArg* arg);
}

namespace velmor_generic {

using FontFamilyKind = HandleKind<wrpPy_conv_clr_to_py_BA38C377_FontFamily, wrpPy_conv_py_to_clr_BA38C377_FontFamily>;
using EncoderParameterKind =
    HandleKind<wrpPy_conv_clr_to_py_C6B2A7B1_EncoderParameter, wrpPy_conv_py_to_clr_C6B2A7B1_EncoderParameter>;
using ImageCodecInfoKind =
    HandleKind<wrpPy_conv_clr_to_py_6CF01A8A_ImageCodecInfo, wrpPy_conv_py_to_clr_6CF01A8A_ImageCodecInfo>;
using PropertyItemKind =
    HandleKind<wrpPy_conv_clr_to_py_F1FA2B91_PropertyItem, wrpPy_conv_py_to_clr_F1FA2B91_PropertyItem>;
using RegionKind = HandleKind<wrpPy_conv_clr_to_py_E74D7825_Region, wrpPy_conv_py_to_clr_E74D7825_Region>;
using PreviewPageInfoKind =
    HandleKind<wrpPy_conv_clr_to_py_874ABD2D_PreviewPageInfo, wrpPy_conv_py_to_clr_874ABD2D_PreviewPageInfo>;
using ColorKind = PayloadKind<ShlColorObject, fn_conv_py_color_to_clr_color_v1, fn_conv_clr_color_to_py_color>;
using PointFKind =
    PayloadKind<ShlPointFObject, fn_conv_py_point_f_to_clr_point_f_v1, fn_conv_clr_point_f_to_py_point_f>;
using RectangleFKind = PayloadKind<ShlRectangleFObject, fn_conv_py_rectangle_f_to_clr_rectangle_f_v1,
                                   fn_conv_clr_rectangle_f_to_py_rectangle_f>;

// One row for each entry of VELMOR_GRAVIA_FULL_ARRAYS, in the same order; a type added to that
// list needs its row here. The hash names the array, not its element: 91E140D8 is the array whose
// elements go through the C6B2A7B1 converters. Pairing a hash with the wrong kind would convert
// its items as another type, and the item readers in the callbacks file have to agree with the
// choice made here. Kinds without an alias above, such as SingleKind and BytesKind, come from the
// included headers.
VELMOR_GN_INSTANCE(3D48B6B2, FontFamilyKind)
VELMOR_GN_INSTANCE(FCB07591, SingleKind)
VELMOR_GN_INSTANCE(ADFCB9C9, ColorKind)
VELMOR_GN_INSTANCE(2A1D6ECF, PointFKind)
VELMOR_GN_INSTANCE(A4A29720, Int32Kind)
VELMOR_GN_INSTANCE(91E140D8, EncoderParameterKind)
VELMOR_GN_INSTANCE(0B12C88A, ImageCodecInfoKind)
VELMOR_GN_INSTANCE(8A028265, BytesKind)
VELMOR_GN_INSTANCE(59F49626, GuidKind)
VELMOR_GN_INSTANCE(8606C0B8, PropertyItemKind)
VELMOR_GN_INSTANCE(37056592, RectangleFKind)
VELMOR_GN_INSTANCE(90ED2467, RegionKind)
VELMOR_GN_INSTANCE(B0C6ACAA, PreviewPageInfoKind)

VELMOR_GRAVIA_INPUT_ARRAYS(VELMOR_GN_INPUT_INSTANCE)

}  // namespace velmor_generic
