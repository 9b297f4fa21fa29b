// The static callback groups through which managed code reads and builds
// Python objects. Positions and arity are a contract with the interop
// assemblies; entries are filled as their converters exist.
#include <climits>

#include "py_base.h"
#include "py_clr_object.h"
#include "py_genesis_conv.h"
#include "py_protocol_hosts.h"

namespace {

// Variant kinds that carry a wrapper's handle rather than the object.
bool passes_a_handle(const VariantArg* record) {
    return record->kind == 1 || record->kind == 2;
}

// Every record but None's refers to the item: its handle, or the object
// itself, which the managed side reads later.
bool refers_to_the_item(const VariantArg* record) {
    return record->kind != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Iteration

extern "C" VELMOR_API int32_t fn_clbk_iter_next(PyObject* iterator, PyObject** out, VariantArg* record) {
    PyObject* item = PyIter_Next(iterator);
    if (item == nullptr)
        return PyErr_Occurred() ? 2 : 1;
    // The item goes over with its reference; a wrapper is also kept for the
    // call, in case the managed side lets the reference go before the handle.
    return fn_lend_item(item, record, fn_conv_py_variant_to_clr_variant, passes_a_handle, out) ? 0 : 2;
}

// ---------------------------------------------------------------------------
// Plain collections

extern "C" VELMOR_API Py_ssize_t fn_clbk_ucol_list_length(PyObject* list) {
    return PyList_GET_SIZE(list);
}

extern "C" VELMOR_API Py_ssize_t fn_clbk_ucol_list_longlength(PyObject* list) {
    return PyList_GET_SIZE(list);
}

extern "C" VELMOR_API int32_t fn_clbk_ucol_remove_at(PyObject* object, int32_t index) {
    PyObject* position = PyLong_FromLong(index);
    if (position == nullptr)
        return -1;
    PyObject* popped = PyObject_CallMethodOneArg(object, PyWrpIdList_Pop, position);
    Py_DECREF(position);
    if (popped == nullptr)
        return PyErr_ExceptionMatches(PyExc_IndexError) ? -2 : -1;
    Py_DECREF(popped);
    return 0;
}

extern "C" VELMOR_API int32_t fn_clbk_ucol_clear(PyObject* object) {
    PyObject* done = PyObject_CallMethodNoArgs(object, PyWrpIdList_Clear);
    if (done == nullptr)
        return -1;
    Py_DECREF(done);
    return 0;
}

extern "C" VELMOR_API Py_ssize_t fn_clbk_ucol_sequence_length(PyObject* object) {
    return PySequence_Size(object);
}

extern "C" VELMOR_API Py_ssize_t fn_clbk_ucol_sequence_longlength(PyObject* object) {
    return PySequence_Size(object);
}

extern "C" VELMOR_API PyObject* fn_clbk_ucol_get_enumerator(PyObject* object) {
    PyObject* iterator = PyObject_GetIter(object);
    if (iterator == nullptr)
        return nullptr;
    iternextfunc next = Py_TYPE(iterator)->tp_iternext;
    if (next == nullptr || next == &_PyObject_NextNotImplemented) {
        Py_DECREF(iterator);
        PyErr_Format(PyExc_TypeError, "No iterator in '%s'", Py_TYPE(object)->tp_name);
        return nullptr;
    }
    return iterator;
}

extern "C" VELMOR_API Py_ssize_t fn_clbk_ucol_object_length(PyObject* object) {
    return PyObject_Size(object);
}

namespace {

// A list of `count` slots for the managed side to fill through the address
// of its item array. The slots hold None until they are filled, so the list
// is a valid list at every moment; and building an item may run Python code
// (a collection, a finalizer, a constructor written in Python) that must
// not find the list and resize it under the managed side: the list is kept
// out of the collector's reach until the managed call returns (an empty
// list has no item array: the address is null).
PyObject** fast_list(Py_ssize_t count, PyObject** out) {
    *out = nullptr;
    if (count < 0) {
        PyErr_SetString(PyExc_ValueError, "negative list size");
        return nullptr;
    }
    PyObject* list = fn_new_list_of_none(count);
    if (list == nullptr)
        return nullptr;
    if (!PyShManagedCall::keep_untracked(list)) {
        Py_DECREF(list);
        return nullptr;
    }
    *out = list;
    return reinterpret_cast<PyListObject*>(list)->ob_item;
}

}  // namespace

extern "C" VELMOR_API PyObject** fn_clbk_ucol_create_fast_list(int32_t count, PyObject** out) {
    return fast_list(count, out);
}

extern "C" VELMOR_API PyObject** fn_clbk_ucol_create_fast_longlist(int64_t count, PyObject** out) {
    return fast_list(static_cast<Py_ssize_t>(count), out);
}

// ---------------------------------------------------------------------------
// Python lists

extern "C" VELMOR_API int32_t fn_clbk_olist_get_item(PyObject* list, int32_t index, VariantArg* record) {
    if (index < 0 || index >= PyList_GET_SIZE(list)) {
        PyErr_SetString(PyExc_IndexError, "list index out of range");
        return -2;
    }
    // The list only lends its item, and converting it may take it out of
    // the list: it is held first, and kept for the call.
    PyObject* item = Py_NewRef(PyList_GET_ITEM(list, index));
    return fn_lend_item(item, record, fn_conv_py_variant_to_clr_variant, refers_to_the_item, nullptr) ? 0 : -1;
}

extern "C" VELMOR_API int32_t fn_clbk_olist_set_item(PyObject* list, int32_t index, PyObject* item) {
    if (PyList_SetItem(list, index, item) == 0)  // takes the reference on every path
        return 0;
    return PyErr_ExceptionMatches(PyExc_IndexError) ? -2 : -1;
}

extern "C" VELMOR_API Py_ssize_t fn_clbk_olist_add(PyObject* list, PyObject* item) {
    const int appended = PyList_Append(list, item);
    Py_DECREF(item);
    return appended < 0 ? -1 : PyList_GET_SIZE(list);
}

extern "C" VELMOR_API int32_t fn_clbk_olist_insert(PyObject* list, int32_t index, PyObject* item) {
    const int inserted = PyList_Insert(list, index, item);
    Py_DECREF(item);
    return inserted < 0 ? -1 : 0;
}

extern "C" VELMOR_API int32_t fn_clbk_olist_remove(PyObject* list, PyObject* item) {
    PyObject* done = PyObject_CallMethodOneArg(list, PyWrpIdList_Remove, item);
    Py_DECREF(item);
    if (done == nullptr)
        return -1;
    Py_DECREF(done);
    return 0;
}

namespace {

// An index found by a search as a managed index; -2 with IndexError.
int32_t found_index(Py_ssize_t index) {
    if (index < INT32_MIN) {
        PyErr_Format(PyExc_IndexError, "%s too small to convert to '%s'", "index", "Int32");
        return -2;
    }
    if (index > INT32_MAX) {
        PyErr_Format(PyExc_IndexError, "%s too big to convert to '%s'", "index", "Int32");
        return -2;
    }
    return static_cast<int32_t>(index);
}

// A list's own items, as the list's own search reads them: its current
// length, and the item held (the comparison may take it out of the list).
struct ListItems {
    static Py_ssize_t length(PyObject* list) { return PyList_GET_SIZE(list); }
    static PyObject* item(PyObject* list, Py_ssize_t i) { return Py_NewRef(PyList_GET_ITEM(list, i)); }
};

// Any sequence's items through the sequence protocol (new references).
struct SequenceItems {
    static Py_ssize_t length(PyObject* sequence) { return PySequence_Size(sequence); }
    static PyObject* item(PyObject* sequence, Py_ssize_t i) {
        PyObject* current = PySequence_GetItem(sequence, i);
        if (current == nullptr && !PyErr_Occurred())
            PyErr_SetString(PyExc_IndexError, "item is null");
        return current;
    }
};

// Walks `items` for `item`, comparing each element with `==` while it is
// held: the index, -1 when absent, -2 with the error pending (an element
// that cannot be read, a comparison that raises, a length that cannot be
// read). `reread` reads the length again before every step, as the items
// may change under a comparison.
template <typename Items>
Py_ssize_t find_item(PyObject* items, PyObject* item, bool reread) {
    Py_ssize_t length = Items::length(items);
    for (Py_ssize_t i = 0; length >= 0 && i < length; ++i) {
        PyObject* current = Items::item(items, i);
        if (current == nullptr)
            return -2;
        const int equal = PyObject_RichCompareBool(current, item, Py_EQ);
        Py_DECREF(current);
        if (equal < 0)
            return -2;
        if (equal == 1)
            return i;
        if (reread)
            length = Items::length(items);
    }
    return length < 0 ? -2 : -1;
}

// The contains callbacks: 1 found, 0 absent, -1 with the error pending;
// `item` is consumed.
template <typename Items>
int32_t contains_item(PyObject* items, PyObject* item) {
    const Py_ssize_t found = find_item<Items>(items, item, true);
    Py_DECREF(item);
    return found == -2 ? -1 : found >= 0 ? 1 : 0;
}

// The index-of callbacks: the index, -1 absent, -2 with the error pending;
// `item` is consumed.
template <typename Items>
int32_t index_of_item(PyObject* items, PyObject* item, bool reread) {
    const Py_ssize_t found = find_item<Items>(items, item, reread);
    Py_DECREF(item);
    if (found < 0)
        return static_cast<int32_t>(found);
    return found_index(found);
}

}  // namespace

extern "C" VELMOR_API int32_t fn_clbk_olist_contains(PyObject* list, PyObject* item) {
    return contains_item<ListItems>(list, item);
}

extern "C" VELMOR_API int32_t fn_clbk_olist_index_of(PyObject* list, PyObject* item) {
    return index_of_item<ListItems>(list, item, true);
}

extern "C" VELMOR_API void fn_clbk_olist_set_fast_item(PyObject** items, int32_t index, PyObject* item) {
    PyObject* placeholder = items[index];  // the None the slot was made with
    items[index] = item;
    Py_XDECREF(placeholder);
}

extern "C" VELMOR_API PyObject* fn_clbk_olist_write_clr_ilist(void* handle) {
    return fn_py_clr_type_generic_new(handle, &wrpPye_tyds_ilist);
}

extern "C" VELMOR_API PyObject* fn_clbk_olist_write_clr_arrlist(void* handle) {
    return fn_py_clr_type_generic_new(handle, &wrpPye_tyds_arrlist);
}

extern "C" VELMOR_API PyObject* fn_clbk_olist_write_clr_array(void* handle) {
    return fn_py_clr_type_generic_new(handle, &wrpPye_tyds_array);
}

// ---------------------------------------------------------------------------
// Python sequences

extern "C" VELMOR_API int32_t fn_clbk_oseq_get_item(PyObject* sequence, int32_t index, VariantArg* record) {
    PyObject* item = PySequence_GetItem(sequence, index);
    if (item == nullptr)
        return PyErr_ExceptionMatches(PyExc_IndexError) ? -2 : -1;
    // Plain values go to the managed side with the reference. A wrapper
    // passes only its handle, and the sequence may have made it for this
    // read alone: it is kept for the managed call instead.
    PyObject* handed = nullptr;
    if (!fn_lend_item(item, record, fn_conv_py_variant_to_clr_variant, passes_a_handle, &handed))
        return -1;
    // None and a handle: the record carries nothing the managed side could
    // release.
    if (record->kind == 0 || passes_a_handle(record))
        Py_DECREF(handed);
    return 0;
}

extern "C" VELMOR_API int32_t fn_clbk_oseq_contains(PyObject* sequence, PyObject* item) {
    return contains_item<SequenceItems>(sequence, item);
}

extern "C" VELMOR_API int32_t fn_clbk_oseq_index_of(PyObject* sequence, PyObject* item) {
    // The length read once, at the start.
    return index_of_item<SequenceItems>(sequence, item, false);
}


namespace {

// Group sizes, in table order: read, write, buffer, wrapper creation,
// iteration, plain collections, Python lists, Python sequences, raw I/O.
void* m_read_callbacks[11] = {
    fn_entry<fn_read_py_string>(),
    fn_entry<fn_read_py_bool>(),
    fn_entry<fn_read_py_vers_long>(),
    fn_entry<fn_read_py_double>(),
    fn_entry<fn_read_py_decimal>(),
    fn_entry<fn_read_py_decimal_tuple>(),
    fn_entry<fn_read_py_vers_datetime>(),
    fn_entry<fn_read_py_vers_date>(),
    fn_entry<fn_read_py_vers_time>(),
    fn_entry<fn_read_py_datetimedelta>(),
    fn_entry<fn_read_py_guid>(),
};
void* m_write_callbacks[14] = {
    fn_entry<fn_write_py_tpo>(),
    fn_entry<fn_write_py_bool>(),
    fn_entry<fn_write_py_long>(),
    fn_entry<fn_write_py_ulong>(),
    fn_entry<fn_write_py_longlong>(),
    fn_entry<fn_write_py_ulonglong>(),
    fn_entry<fn_write_py_double>(),
    fn_entry<fn_write_py_decimal>(),
    fn_entry<fn_write_py_date_time>(),
    fn_entry<fn_write_py_date_time_offset>(),
    fn_entry<fn_write_py_datetimedelta>(),
    fn_entry<fn_write_py_timezone>(),
    fn_entry<fn_write_py_guid>(),
    fn_entry<fn_write_py_char>(),
};
void* m_buffer_callbacks[4] = {
    fn_entry<fn_get_sizeof_py_byffer>(),
    fn_entry<fn_create_py_byffer>(),
    fn_entry<fn_read_py_buffer_view>(),
    fn_entry<fn_release_py_buffer>(),
};
void* m_wrapper_callbacks[1] = {fn_entry<fn_try_write_py_tpo>()};
void* m_iter_callbacks[1] = {fn_entry<fn_clbk_iter_next>()};
void* m_ucol_callbacks[11] = {
    fn_entry<fn_clbk_ucol_list_length>(),
    fn_entry<fn_clbk_ucol_list_longlength>(),
    fn_entry<fn_clbk_ucol_remove_at>(),
    fn_entry<fn_clbk_ucol_clear>(),
    fn_entry<fn_clbk_ucol_sequence_length>(),
    fn_entry<fn_clbk_ucol_sequence_longlength>(),
    fn_entry<fn_clbk_ucol_get_enumerator>(),
    fn_entry<fn_clbk_ucol_object_length>(),
    fn_entry<fn_clbk_ucol_create_fast_list>(),
    fn_entry<fn_clbk_ucol_create_fast_longlist>(),
    fn_entry<fn_clbk_ucol_get_unicode_bytes>(),
};
void* m_olist_callbacks[11] = {
    fn_entry<fn_clbk_olist_get_item>(),
    fn_entry<fn_clbk_olist_set_item>(),
    fn_entry<fn_clbk_olist_add>(),
    fn_entry<fn_clbk_olist_insert>(),
    fn_entry<fn_clbk_olist_remove>(),
    fn_entry<fn_clbk_olist_contains>(),
    fn_entry<fn_clbk_olist_index_of>(),
    fn_entry<fn_clbk_olist_set_fast_item>(),
    fn_entry<fn_clbk_olist_write_clr_ilist>(),
    fn_entry<fn_clbk_olist_write_clr_arrlist>(),
    fn_entry<fn_clbk_olist_write_clr_array>(),
};
void* m_oseq_callbacks[3] = {
    fn_entry<fn_clbk_oseq_get_item>(),
    fn_entry<fn_clbk_oseq_contains>(),
    fn_entry<fn_clbk_oseq_index_of>(),
};
void* m_rawio_callbacks[12] = {
    fn_entry<fn_clbk_rawio_write>(),
    fn_entry<fn_clbk_rawio_write_byte>(),
    fn_entry<fn_clbk_rawio_read>(),
    fn_entry<fn_clbk_rawio_readbyte>(),
    fn_entry<fn_clbk_rawio_seek>(),
    fn_entry<fn_clbk_rawio_flush>(),
    fn_entry<fn_clbk_rawio_close>(),
    fn_entry<fn_clbk_rawio_readable>(),
    fn_entry<fn_clbk_rawio_writable>(),
    fn_entry<fn_clbk_rawio_seekable>(),
    fn_entry<fn_clbk_rawio_tell>(),
    fn_entry<fn_clbk_rawio_length>(),
};

void** m_all_py_wrapper_callbacks[] = {
    m_read_callbacks,  m_write_callbacks, m_buffer_callbacks,
    m_wrapper_callbacks, m_iter_callbacks, m_ucol_callbacks,
    m_olist_callbacks, m_oseq_callbacks, m_rawio_callbacks,
};

}  // namespace

VELMOR_STARTUP
void*** get_all_py_wrapper_callbacks() {
    return m_all_py_wrapper_callbacks;
}
