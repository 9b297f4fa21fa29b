// The read-back callbacks of the generic layer: how the managed side reads
// the items of a Python list, sequence or iterator handed over where an
// array or enumerable is expected. A module defines its readers with
// VELMOR_GN_READERS / VELMOR_GN_BYTES_READERS / VELMOR_GN_ITER_READER and
// lists them in its table by position.
//
// Every reader converts the item with the element's own argument converter
// into the form the managed side gave it. List and sequence readers answer
// 0 (written), -2 (no such index, IndexError pending) or -1 (any other
// failure, its error pending); a sequence reader also hands the item it
// fetched to the managed side, which releases it. An iterator step answers
// 0 (written, the item handed over), 1 (exhausted) or 2 (failure, its error
// pending).
//
// Where the written form refers to the item itself (a wrapper's handle, the
// characters of a str, a nested list) the item is also kept alive until the
// managed call that reads it returns: neither a list changed during the
// call nor a sequence or iterator that made the item for this read alone
// may take it away earlier.
#pragma once

#include "py_clr_object.h"
#include "py_genesis_conv.h"

namespace velmor_generic {

inline int32_t missing_item() {
    return PyErr_Occurred() && PyErr_ExceptionMatches(PyExc_IndexError) ? -2 : -1;
}

// Whether the written form refers to the item (the element type's KEEP).
template <bool Keep, typename Out>
bool refers(const Out*) {
    return Keep;
}

// The item at `index` of a list, a new reference (the list lends it, and
// converting it may take it out of the list); null with IndexError.
inline PyObject* held_list_item(PyObject* list, int32_t index) {
    return Py_XNewRef(PyList_GetItem(list, index));
}

template <typename Out, int (*Convert)(PyObject*, Out*), bool Keep>
int32_t list_item(PyObject* list, int32_t index, Out* out) {
    PyObject* item = held_list_item(list, index);
    if (item == nullptr)
        return missing_item();
    return fn_lend_item(item, out, Convert, refers<Keep, Out>, nullptr) ? 0 : -1;
}

template <typename Out, int (*Convert)(PyObject*, Out*), bool Keep>
int32_t sequence_item(PyObject* sequence, int32_t index, PyObject** item_out, Out* out) {
    PyObject* item = PySequence_GetItem(sequence, index);  // new
    if (item == nullptr)
        return missing_item();
    // The managed side releases the item.
    return fn_lend_item(item, out, Convert, refers<Keep, Out>, item_out) ? 0 : -1;
}

template <typename Out, int (*Convert)(PyObject*, Out*), bool Keep>
int32_t iter_item(PyObject* iterator, PyObject** item_out, Out* out) {
    PyObject* item = PyIter_Next(iterator);  // new
    if (item == nullptr)
        return PyErr_Occurred() ? 2 : 1;
    // The managed side releases the item.
    return fn_lend_item(item, out, Convert, refers<Keep, Out>, item_out) ? 0 : 2;
}

// A byte array is written as a buffer view, which holds the item itself.
struct BytesTarget {
    Py_buffer* view;
    PyBytesArg* out;
};

inline int convert_bytes(PyObject* item, BytesTarget* target) {
    return fn_conv_py_bytes_to_clr_bytes_value(item, target->view, target->out);
}

inline int32_t bytes_list_item(PyObject* list, int32_t index, Py_buffer* view, PyBytesArg* out) {
    PyObject* item = held_list_item(list, index);
    if (item == nullptr)
        return missing_item();
    BytesTarget target{view, out};
    return fn_lend_item(item, &target, convert_bytes, refers<false, BytesTarget>, nullptr) ? 0 : -1;
}

inline int32_t bytes_sequence_item(PyObject* sequence, int32_t index, PyObject** item_out, Py_buffer* view,
                                   PyBytesArg* out) {
    PyObject* item = PySequence_GetItem(sequence, index);
    if (item == nullptr)
        return missing_item();
    BytesTarget target{view, out};
    return fn_lend_item(item, &target, convert_bytes, refers<false, BytesTarget>, item_out) ? 0 : -1;
}

}  // namespace velmor_generic

// Readers of one element type: HASH, the written form, its converter, and
// whether the written form refers to the item.
#define VELMOR_GN_READERS(H, OUT, CONVERT, KEEP)                                              \
    extern "C" VELMOR_API int32_t fn_clbk_pylist_##H##_get_item(PyObject* list, int32_t index, \
                                                                 OUT* out) {                   \
        return velmor_generic::list_item<OUT, CONVERT, KEEP>(list, index, out);                               \
    }                                                                                         \
    extern "C" VELMOR_API int32_t fn_clbk_pyseq_##H##_get_item(PyObject* sequence, int32_t index, \
                                                                PyObject** item, OUT* out) {    \
        return velmor_generic::sequence_item<OUT, CONVERT, KEEP>(sequence, index, item, out);                 \
    }

// The iterator step of one element type (an enumerable argument).
#define VELMOR_GN_ITER_READER(H, OUT, CONVERT, KEEP)                                          \
    extern "C" VELMOR_API int32_t fn_clbk_pyiter_##H##_iter_next(PyObject* iterator, PyObject** item, \
                                                                  OUT* out) {                   \
        return velmor_generic::iter_item<OUT, CONVERT, KEEP>(iterator, item, out);            \
    }

// Byte arrays are written as a buffer view (in the managed side's record,
// which it releases) and a PyBytesArg pointing into it; the view holds the
// item itself.
#define VELMOR_GN_BYTES_READERS(H)                                                              \
    extern "C" VELMOR_API int32_t fn_clbk_pylist_##H##_get_item(PyObject* list, int32_t index,   \
                                                                 Py_buffer* view, PyBytesArg* out) { \
        return velmor_generic::bytes_list_item(list, index, view, out);                          \
    }                                                                                           \
    extern "C" VELMOR_API int32_t fn_clbk_pyseq_##H##_get_item(PyObject* sequence, int32_t index, \
                                                                PyObject** item, Py_buffer* view, \
                                                                PyBytesArg* out) {              \
        return velmor_generic::bytes_sequence_item(sequence, index, item, view, out);            \
    }
