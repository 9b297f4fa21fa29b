// The drawing module's generic read-back table: 36 cells, the Python-list
// item readers of 18 element types, then the Python-sequence item readers
// of the same types in the same order. Positions are a contract with
// "WrpInterop.Velmor.Gravia": the managed side reads the items of a list or
// sequence handed over as an array argument through them.
//
// Every reader converts the item with the element's own argument converter
// into the form the managed side gave it, and answers 0 (written), -2 (no
// such index, IndexError pending) or -1 (any other failure, its error
// pending). A sequence reader also hands the item it fetched to the managed
// side, which releases it.
//
// Where the written form refers to the item itself (a wrapper's handle, the
// characters of a str, a nested list) the item is also kept alive until the
// managed call that reads it returns: neither a list changed during the
// call nor a sequence that made the item for this read alone may take it
// away earlier.
#include "wrpPygn_09723943_generic.h"

#include "py_generic_readback.h"
#include "py_gravia.h"

extern "C" {
VELMOR_API int wrpPy_conv_py_to_clr_E17EBA82_CharacterRange(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPy_conv_py_to_clr_9AB10FD3_ColorMap(PyObject* object, void** handle);
VELMOR_API int wrpPy_conv_py_to_clr_C6B2A7B1_EncoderParameter(PyObject* object, void** handle);
VELMOR_API int wrpPy_conv_py_to_clr_438DD23F_PaperSize(PyObject* object, void** handle);
VELMOR_API int wrpPy_conv_py_to_clr_DBB49A2C_PaperSource(PyObject* object, void** handle);
VELMOR_API int wrpPy_conv_py_to_clr_70E6879A_PrinterResolution(PyObject* object, void** handle);
}

VELMOR_GN_READERS(C678D6A4, VariantArg, wrpPy_conv_py_to_clr_E17EBA82_CharacterRange, true)
VELMOR_GN_READERS(ADFCB9C9, ShlColorObject, fn_conv_py_color_to_clr_color_v1, false)
VELMOR_GN_READERS(8D7E2A03, void*, wrpPy_conv_py_to_clr_9AB10FD3_ColorMap, true)
VELMOR_GN_READERS(91E140D8, void*, wrpPy_conv_py_to_clr_C6B2A7B1_EncoderParameter, true)
VELMOR_GN_READERS(DC6A195F, ShlPointObject, fn_conv_py_point_to_clr_point_v1, false)
VELMOR_GN_READERS(2A1D6ECF, ShlPointFObject, fn_conv_py_point_f_to_clr_point_f_v1, false)
VELMOR_GN_READERS(64F1E5C1, void*, wrpPy_conv_py_to_clr_438DD23F_PaperSize, true)
VELMOR_GN_READERS(AC7C9D35, void*, wrpPy_conv_py_to_clr_DBB49A2C_PaperSource, true)
VELMOR_GN_READERS(7758351C, void*, wrpPy_conv_py_to_clr_70E6879A_PrinterResolution, true)
VELMOR_GN_READERS(D94E3781, ShlRectangleObject, fn_conv_py_rectangle_to_clr_rectangle_v1, false)
VELMOR_GN_READERS(37056592, ShlRectangleFObject, fn_conv_py_rectangle_f_to_clr_rectangle_f_v1, false)
VELMOR_GN_READERS(A2718E40, int16_t, fn_conv_py_long_to_clr_int16, false)
VELMOR_GN_READERS(A4A29720, int32_t, fn_conv_py_long_to_clr_int32, false)
VELMOR_GN_READERS(E7C32114, int64_t, fn_conv_py_long_to_clr_int64, false)
VELMOR_GN_READERS(FCB07591, float, fn_conv_py_float_to_clr_float, false)
VELMOR_GN_READERS(F25B175D, VariantArg, wrpPygn_conv_py_to_clr_array_FCB07591, true)
VELMOR_GN_READERS(CBE911FC, PyStringArg, fn_conv_py_string_to_clr_string, true)

VELMOR_GN_BYTES_READERS(8A028265)

namespace {

#define VELMOR_GN_ELEMENTS(X)                                                                 \
    X(8A028265) X(C678D6A4) X(ADFCB9C9) X(8D7E2A03) X(91E140D8) X(DC6A195F) X(2A1D6ECF)      \
    X(64F1E5C1) X(AC7C9D35) X(7758351C) X(D94E3781) X(37056592) X(A2718E40) X(A4A29720)      \
    X(E7C32114) X(FCB07591) X(F25B175D) X(CBE911FC)

#define VELMOR_GN_LIST_CELL(H) \
    void* m_pygn_pylist_##H##_callbacks[1] = {fn_entry<fn_clbk_pylist_##H##_get_item>()};
#define VELMOR_GN_SEQ_CELL(H) \
    void* m_pygn_pyseq_##H##_callbacks[1] = {fn_entry<fn_clbk_pyseq_##H##_get_item>()};
VELMOR_GN_ELEMENTS(VELMOR_GN_LIST_CELL)
VELMOR_GN_ELEMENTS(VELMOR_GN_SEQ_CELL)

#define VELMOR_GN_LIST_ENTRY(H) m_pygn_pylist_##H##_callbacks,
#define VELMOR_GN_SEQ_ENTRY(H) m_pygn_pyseq_##H##_callbacks,
void* m_all_py_generic_callbacks[36] = {VELMOR_GN_ELEMENTS(VELMOR_GN_LIST_ENTRY)
                                            VELMOR_GN_ELEMENTS(VELMOR_GN_SEQ_ENTRY)};

}  // namespace

VELMOR_STARTUP
void** get_all_pygn_generic_callbacks() {
    return m_all_py_generic_callbacks;
}
