// Item access of the presentation module's collection types: indexing,
// slicing and item and slice assignment through a type's item accessors.
// Item access consults no gate: an object of a collection type exists only
// after its type's gate allowed it.

#include "py_wrappers.h"

namespace {

using GetItemFn = int32_t (*)(void* handle, int32_t index, void* out);
using GetItemNoCheckFn = void (*)(void* handle, int32_t index, void* out);
using SetItemFn = int32_t (*)(void* handle, int32_t index, const VariantArg* value);
using SetItemNoCheckFn = void (*)(void* handle, int32_t index, const VariantArg* value);
using BulkSetFn = int32_t (*)(void* handle, const VariantArg* source, int32_t start, int32_t slice_length,
                              int32_t step, int32_t length);

void* not_bound(const PyShItemAccessSpec& items) {
    PyErr_Format(PyExc_RuntimeError, "the item accessors of %s are not bound", items.cls->interop_class);
    return nullptr;
}

// The bound member in `slot`, or NULL with an error: a type whose binding
// stopped before it cannot have objects, so this is a fault of the tables.
inline void* member(const PyShItemAccessSpec& items, int32_t slot) {
    void* fn = slot >= 0 ? fn_class_host(*items.cls).slot(static_cast<size_t>(slot)) : nullptr;
    return fn != nullptr ? fn : not_bound(items);
}

// One item out of the record the member wrote: the element's wrapper (the
// handle then belongs to it), or the Python object the member built.
struct ItemRecord {
    PyObjectOutArg record{};
    PyObject* object = nullptr;

    void* address(const PyShItemAccessSpec& items) {
        record = PyObjectOutArg{};  // zeroed before every call
        object = nullptr;
        return items.element != nullptr ? static_cast<void*>(&record) : static_cast<void*>(&object);
    }
    void release(const PyShItemAccessSpec& items) {
        if (items.element != nullptr)
            fn_release_handle(std::exchange(record.handle, nullptr));
        else
            Py_CLEAR(object);
    }
    PyObject* take(const PyShItemAccessSpec& items, const char* member_name) {
        if (items.element != nullptr)
            return items.element(&record);
        if (object == nullptr)
            return fn_raise_unexpected_status(member_name, 0);
        return std::exchange(object, nullptr);
    }
};

PyObject* get_checked(const PyShItemAccessSpec& items, PyObject* self, Py_ssize_t index) {
    int32_t managed = 0;
    if (!fn_index_to_int32(index, &managed))
        return nullptr;  // IndexError, no managed call
    auto fn = fn_managed<GetItemFn>(member(items, items.get_slot));
    if (!fn)
        return nullptr;
    ItemRecord item;
    const int32_t status = fn(clr_handle(self), managed, item.address(items));
    if ((status != 0 || PyErr_Occurred()) && fn_item_status(status, "btp_SqGetItem", "list index out of range") < 0) {
        item.release(items);
        return nullptr;
    }
    return item.take(items, "btp_SqGetItem");
}

// The collection's length through its type's length slot (as len() reads
// it), read before a key is looked at.
bool length_of(PyObject* self, Py_ssize_t* length) {
    const PySequenceMethods* sequence = Py_TYPE(self)->tp_as_sequence;
    *length = sequence != nullptr && sequence->sq_length != nullptr ? sequence->sq_length(self)
                                                                    : PyObject_Length(self);
    return !(*length < 0 && PyErr_Occurred());
}

// Converts a value to store; a failure leaves the converter's error.
bool convert_value(const PyShItemAccessSpec& items, PyObject* value, VariantArg* arg) {
    *arg = VariantArg{0, 0};
    return items.store(value, arg) != 0;
}

int set_checked(const PyShItemAccessSpec& items, PyObject* self, Py_ssize_t index, const VariantArg& value) {
    int32_t managed = 0;
    if (!fn_index_to_int32(index, &managed))
        return -1;
    auto fn = fn_managed<SetItemFn>(member(items, items.set_slot));
    if (!fn)
        return -1;
    return fn_item_status(fn(clr_handle(self), managed, &value), "btp_SqSetItem", "list index out of range");
}

// Stores `value` at an index already in range.
int set_unchecked(const PyShItemAccessSpec& items, void* handle, Py_ssize_t index, PyObject* value) {
    VariantArg arg;
    if (!convert_value(items, value, &arg))
        return -1;
    auto fn = fn_managed<SetItemNoCheckFn>(member(items, items.set_nocheck_slot));
    if (!fn)
        return -1;
    fn(handle, static_cast<int32_t>(index), &arg);
    return PyErr_Occurred() ? -1 : 0;
}

}  // namespace

int fn_parse_subscript(PyObject* key, Py_ssize_t length, PyShSubscript* out) {
    *out = PyShSubscript{};
    if (PyIndex_Check(key))
        return fn_seq_subscript_index(key, length, &out->index) ? 0 : -1;
    if (!PySlice_Check(key))
        return fn_seq_list_indices_error(key);
    out->slice = true;
    out->count = fn_slice_span(key, length, &out->start, &out->step);
    return out->count < 0 ? -1 : 0;
}

PyObject* fn_item_get(const PyShItemAccessSpec& items, PyObject* self, Py_ssize_t index) {
    return get_checked(items, self, index);
}

PyObject* fn_item_subscript(const PyShItemAccessSpec& items, PyObject* self, PyObject* key) {
    Py_ssize_t length = 0;
    if (!length_of(self, &length))
        return nullptr;
    if (PyLong_CheckExact(key)) {
        // The usual key: an int, which converts without running Python code.
        const Py_ssize_t index = PyLong_AsSsize_t(key);
        if (index != -1 || !PyErr_Occurred())
            return get_checked(items, self, index < 0 ? index + length : index);
        PyErr_Clear();  // beyond Py_ssize_t: converted again below, for its IndexError
    }
    PyShSubscript asked;
    if (fn_parse_subscript(key, length, &asked) < 0)
        return nullptr;
    if (!asked.slice)
        return get_checked(items, self, asked.index);
    const Py_ssize_t count = asked.count, start = asked.start, step = asked.step;
    if (count <= 0)
        return PyList_New(0);
    auto fn = fn_managed<GetItemNoCheckFn>(member(items, items.nocheck_slot));
    if (!fn)
        return nullptr;
    void* handle = clr_handle(self);
    return fn_seq_slice_items(start, count, step, [&](Py_ssize_t index) -> PyObject* {
        ItemRecord item;
        fn(handle, static_cast<int32_t>(index), item.address(items));
        if (fn_call_failed([&] { item.release(items); }))
            return nullptr;
        return item.take(items, "btp_SqGetItemNoCheck");
    });
}

int fn_item_set(const PyShItemAccessSpec& items, PyObject* self, Py_ssize_t index, PyObject* value) {
    if (value == nullptr)
        return fn_refuse_removal();
    VariantArg arg;
    if (!convert_value(items, value, &arg))
        return -1;
    return set_checked(items, self, index, arg);
}

int fn_item_ass_subscript(const PyShItemAccessSpec& items, PyObject* self, PyObject* key, PyObject* value) {
    Py_ssize_t length = 0;
    if (!length_of(self, &length))
        return -1;
    PyShSubscript asked;
    if (fn_parse_subscript(key, length, &asked) < 0)
        return -1;
    if (value == nullptr)
        return fn_refuse_removal();
    if (!asked.slice) {
        VariantArg arg;
        if (!convert_value(items, value, &arg))
            return -1;
        return set_checked(items, self, asked.index, arg);
    }
    const Py_ssize_t count = asked.count, start = asked.start, step = asked.step;
    const Py_ssize_t slice_length = count < 0 ? 0 : count;
    void* handle = clr_handle(self);
    if (PyList_CheckExact(value) || PyTuple_CheckExact(value)) {
        // Read directly; a snapshot first, so that converting an item cannot
        // change what the rest of the statement reads.
        PyObject* items_of = PySequence_Tuple(value);
        if (items_of == nullptr)
            return -1;
        const Py_ssize_t size = PyTuple_GET_SIZE(items_of);
        int result = 0;
        if (size != slice_length)
            result = fn_seq_slice_size_error(size, slice_length);
        for (Py_ssize_t k = 0; result == 0 && k < slice_length; ++k)
            result = set_unchecked(items, handle, start + k * step, PyTuple_GET_ITEM(items_of, k));
        Py_DECREF(items_of);
        return result;
    }
    if (!PySequence_Check(value) || Py_TYPE(value)->tp_as_sequence == nullptr ||
        Py_TYPE(value)->tp_as_sequence->sq_length == nullptr) {
        PyErr_SetString(PyExc_TypeError, "must assign iterable to extended slice");
        return -1;
    }
    const Py_ssize_t size = PySequence_Size(value);
    if (size < 0)
        return -1;
    if (size != slice_length)
        return fn_seq_slice_size_error(size, slice_length);
    int32_t kind = 0;
    if (value != self && (fn_is_this_module_clr_instance(value, &kind) || fn_is_instance_has_host_markattr(value, &kind))) {
        auto bulk = fn_managed<BulkSetFn>(member(items, items.bulk_slot));
        if (!bulk)
            return -1;
        int32_t m_start = 0, m_count = 0, m_step = 0, m_length = 0;
        if (!fn_slice_to_int32(start, slice_length, step, &m_start, &m_count, &m_step) ||
            !fn_count_to_int32(length, &m_length))
            return -1;
        const VariantArg source{kind, reinterpret_cast<uintptr_t>(clr_handle(value))};
        const int32_t stored = bulk(handle, &source, m_start, m_count, m_step, m_length);
        if (PyErr_Occurred())
            return -1;
        if (stored == 1)
            return 0;
    }
    // Item by item, from a snapshot of the source: the source may be the
    // collection itself or another view of the same managed items. The
    // snapshot is read by index while the items convert and store.
    PyObject* snapshot = fn_untracked_list_of(value);
    if (snapshot == nullptr)
        return -1;
    int result = 0;
    if (PyList_GET_SIZE(snapshot) != slice_length)
        result = fn_seq_slice_size_error(PyList_GET_SIZE(snapshot), slice_length);
    for (Py_ssize_t k = 0; result == 0 && k < slice_length; ++k)
        result = set_unchecked(items, handle, start + k * step, PyList_GET_ITEM(snapshot, k));
    Py_DECREF(snapshot);
    return result;
}
