// The presentation module's generic read-back table: 30 one-entry cells, by
// position a contract with "WrpInterop.Velmor.Revuza": the list readers and
// the two iterator steps (enumerable arguments of ISlide and IMathElement),
// then the sequence readers. The managed side reads the items of a list,
// sequence or iterator handed over as an array or enumerable argument
// through them.
#include "wrpPygn_148E3D00_generic_impl.h"

#include "py_generic_readback.h"

namespace {

// The drawing module's PointF argument converter, through its kept capsule
// entry: only a drawing PointF converts.
int point_f(PyObject* object, ShlPointFObject* out) {
    return wrpPyl_convcaps_py_to_clr_EDE1485C_PointF(object, out);
}

}  // namespace

VELMOR_GN_READERS(D72F2413, VariantArg, wrpPy_conv_py_to_clr_F78B1F7A_IBehavior, true)
VELMOR_GN_READERS(CCD332E7, VariantArg, wrpPy_conv_py_to_clr_CC194CBC_IGeometryPath, true)
VELMOR_GN_READERS(4D3484D7, VariantArg, wrpPy_conv_py_to_clr_4D2AD52A_IParagraph, true)
VELMOR_GN_READERS(CA80CAA3, VariantArg, wrpPy_conv_py_to_clr_CA1658AE_IPortion, true)
VELMOR_GN_READERS(E4915DEF, VariantArg, wrpPy_conv_py_to_clr_E4C79DD0_IShape, true)
VELMOR_GN_READERS(5CF41E59, VariantArg, wrpPy_conv_py_to_clr_5C2A5F3A_ISlide, true)
VELMOR_GN_ITER_READER(5CF41E59, VariantArg, wrpPy_conv_py_to_clr_5C2A5F3A_ISlide, true)
VELMOR_GN_ITER_READER(2652F50E, VariantArg, wrpPy_conv_py_to_clr_E68AD8A6_IMathElement, true)
VELMOR_GN_READERS(2652F50E, VariantArg, wrpPy_conv_py_to_clr_E68AD8A6_IMathElement, true)
VELMOR_GN_BYTES_READERS(8A028265)
VELMOR_GN_READERS(A6D8D2A5, char16_t, fn_conv_py_string_to_clr_char, false)
VELMOR_GN_READERS(1BA766B5, double, fn_conv_py_float_to_clr_double, false)
VELMOR_GN_READERS(2A1D6ECF, ShlPointFObject, point_f, false)
VELMOR_GN_READERS(A4A29720, int32_t, fn_conv_py_long_to_clr_int32, false)
VELMOR_GN_READERS(FCB07591, float, fn_conv_py_float_to_clr_float, false)
VELMOR_GN_READERS(CBE911FC, PyStringArg, fn_conv_py_string_to_clr_string, true)

namespace {

#define VELMOR_GN_CELL(FORM, H, FN) void* m_pygn_##FORM##_##H##_callbacks[1] = {fn_entry<FN>()};
#define VELMOR_GN_LIST_CELL(H) VELMOR_GN_CELL(pylist, H, fn_clbk_pylist_##H##_get_item)
#define VELMOR_GN_SEQ_CELL(H) VELMOR_GN_CELL(pyseq, H, fn_clbk_pyseq_##H##_get_item)
#define VELMOR_GN_ITER_CELL(H) VELMOR_GN_CELL(pyiter, H, fn_clbk_pyiter_##H##_iter_next)

// The element types with list and sequence readers, in table order.
#define VELMOR_GN_HEAD(X) X(D72F2413) X(CCD332E7) X(4D3484D7) X(CA80CAA3) X(E4915DEF) X(5CF41E59)
#define VELMOR_GN_TAIL(X) \
    X(2652F50E) X(8A028265) X(A6D8D2A5) X(1BA766B5) X(2A1D6ECF) X(A4A29720) X(FCB07591) X(CBE911FC)
VELMOR_GN_HEAD(VELMOR_GN_LIST_CELL)
VELMOR_GN_TAIL(VELMOR_GN_LIST_CELL)
VELMOR_GN_HEAD(VELMOR_GN_SEQ_CELL)
VELMOR_GN_TAIL(VELMOR_GN_SEQ_CELL)
VELMOR_GN_ITER_CELL(5CF41E59)
VELMOR_GN_ITER_CELL(2652F50E)

#define VELMOR_GN_LIST_ENTRY(H) m_pygn_pylist_##H##_callbacks,
#define VELMOR_GN_SEQ_ENTRY(H) m_pygn_pyseq_##H##_callbacks,
void* m_all_py_generic_callbacks[30] = {
    VELMOR_GN_HEAD(VELMOR_GN_LIST_ENTRY) m_pygn_pyiter_5CF41E59_callbacks, m_pygn_pyiter_2652F50E_callbacks,
    VELMOR_GN_TAIL(VELMOR_GN_LIST_ENTRY) VELMOR_GN_HEAD(VELMOR_GN_SEQ_ENTRY) VELMOR_GN_TAIL(VELMOR_GN_SEQ_ENTRY)};

}  // namespace

VELMOR_STARTUP
void** get_all_pygn_generic_callbacks() {
    return m_all_py_generic_callbacks;
}
