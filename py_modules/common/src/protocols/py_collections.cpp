// The collection and list protocol types of "<module>._wrpgen._interop"
// (_IColWrapper, _IListWrapper): their hosts, gates, slots, methods and
// converters, and the sequence helpers the array types share.
#include <array>
#include <climits>
#include <vector>

#include "exchange_host.h"
#include "py_genesis_conv.h"
#include "py_outcome.h"
#include "py_protocol_hosts.h"

using velmor::host::ExchangeHost;

namespace {

// ---------------------------------------------------------------------------
// Hosts

class PyHost_ph_ICol : public PyHostBase {
public:
    PyHost_ph_ICol() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    PyShManagedFn<int32_t (*)(void* handle)> sq_length;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> sq_contains;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> count_of;
    void* create_instance_from_py_list = nullptr;      // bound, never called
    void* create_instance_from_py_iterable = nullptr;  // bound, never called
    PyShCastSlots casts{};

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiCntCollection";
    static constexpr const char* kMembers[] = {"SqLength", "SqContains", "CountOf",
                                               "CreateInstanceFromPyList",
                                               "CreateInstanceFromPyIterable", VELMOR_CAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&sq_length, &sq_contains, &count_of, &create_instance_from_py_list,
                &create_instance_from_py_iterable, VELMOR_CAST_SLOTS(casts)};
    }
};

class PyHost_ph_IList : public PyHostBase {
public:
    PyHost_ph_IList() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, PyObject** item)> sq_getitem;
    PyShManagedFn<PyObject* (*)(void* handle, int32_t index)> sq_getitem_nocheck;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, VariantArg* value)> sq_setitem;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, VariantArg* value)> sq_setitem_nocheck;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> add;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, VariantArg* value)> insert;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> remove;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index)> remove_at;
    PyShManagedFn<int32_t (*)(void* handle, int32_t has_index, int32_t index, PyObject** item)> pop;
    PyShManagedFn<int32_t (*)(void* handle)> clear;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* source)> sq_inplace_concat;
    PyShManagedFn<int32_t (*)(void* handle, int32_t count)> sq_inplace_repeat;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* source, int32_t start, int32_t count,
                              int32_t step)> mp_set_items;
    PyShManagedFn<int32_t (*)(void* handle, int32_t highest, int32_t count, int32_t step)> mp_remove_items;
    PyShManagedFn<int32_t (*)(void* handle)> reverse;
    PyShManagedFn<int32_t (*)(void* handle, int32_t reverse)> sort;
    PyShManagedFn<int32_t (*)(void* handle, int32_t has_start, int32_t start, int32_t has_stop,
                              int32_t stop, VariantArg* value)> index_by;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> sq_contains;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> count_of;
    void* create_instance_from_py_list = nullptr;      // bound, never called
    void* create_instance_from_py_sequence = nullptr;  // bound, never called
    PyShCastSlots casts{};

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiCntList";
    static constexpr const char* kMembers[] = {
        "SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoCheck", "Add", "Insert",
        "Remove", "RemoveAt", "Pop", "Clear", "SqInplaceConcat", "SqInplaceRepeat",
        "MpSetItems", "MpRemoveItems", "Reverse", "Sort", "IndexBy", "SqContains", "CountOf",
        "CreateInstanceFromPyList", "CreateInstanceFromPySequence", VELMOR_CAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&sq_getitem, &sq_getitem_nocheck, &sq_setitem, &sq_setitem_nocheck, &add, &insert,
                &remove, &remove_at, &pop, &clear, &sq_inplace_concat, &sq_inplace_repeat,
                &mp_set_items, &mp_remove_items, &reverse, &sort, &index_by, &sq_contains,
                &count_of, &create_instance_from_py_list, &create_instance_from_py_sequence,
                VELMOR_CAST_SLOTS(casts)};
    }
};

PyHost_ph_ICol& icol() {
    return fn_host_singleton<PyHost_ph_ICol>();
}

}  // namespace

VELMOR_VALIDITY_QUERY(wrpPye_bltp_icollection_is_not_valid, PyHost_ph_ICol)
VELMOR_VALIDITY_QUERY(wrpPye_bltp_ilist_is_not_valid, PyHost_ph_IList)

bool wrpPye_uafn_icol_invalidate() {
    return fn_host_gate<wrpPye_bltp_icollection_is_not_valid, wrpPye_bltp_iterable_is_not_valid>();
}

bool wrpPye_uafn_ilist_invalidate() {
    return fn_host_gate<wrpPye_bltp_ilist_is_not_valid,
                        wrpPye_bltp_icollection_is_not_valid, wrpPye_bltp_iterable_is_not_valid>();
}

namespace {

const PyShProtocolInfo kICol = {&wrpPye_tyds_icol, wrpPye_uafn_icol_invalidate,
                                fn_casts_of<PyHost_ph_ICol>};
const PyShProtocolInfo kIList = {&wrpPye_tyds_ilist, wrpPye_uafn_ilist_invalidate,
                                 fn_casts_of<PyHost_ph_IList>};

void* handle_of(PyObject* self) {
    return clr_handle(self);
}

using IL = PyShListOps<PyHost_ph_IList>;

}  // namespace

// ---------------------------------------------------------------------------
// Shared helpers

PyObject* fn_none_or_null() {
    if (PyErr_Occurred())
        return nullptr;
    Py_RETURN_NONE;
}

bool fn_is_sized_sequence(PyObject* object) {
    PySequenceMethods* methods = Py_TYPE(object)->tp_as_sequence;
    return PySequence_Check(object) && methods != nullptr && methods->sq_length != nullptr;
}

PyObject* fn_fast_snapshot(PyObject* sequence, const char* message) {
    // A list is copied: converting its items and the managed calls between
    // them may run Python code that changes it.
    if (PyList_CheckExact(sequence))
        return PyList_GetSlice(sequence, 0, PY_SSIZE_T_MAX);
    return PySequence_Fast(sequence, message);
}

bool fn_variant_of(PyObject* value, VariantArg* variant) {
    variant->kind = 0;
    variant->payload = 0;
    return fn_conv_py_variant_to_clr_variant(value, variant) != 0;
}

int fn_item_status(int32_t status, const char* member, const char* message) {
    if (PyErr_Occurred())
        return -1;
    if (status == 0)
        return 0;
    if (status == 2) {
        PyErr_SetString(PyExc_IndexError, message);
        return -1;
    }
    fn_raise_unexpected_status(member, status);
    return -1;
}

int fn_refuse_removal() {
    PyErr_SetString(PyExc_ValueError, "elements removing not supported");
    return -1;
}

int fn_seq_list_indices_error(PyObject* key) {
    PyErr_Format(PyExc_TypeError, "list indices must be integers or slices, not %.200s",
                 Py_TYPE(key)->tp_name);
    return -1;
}

bool fn_seq_subscript_index(PyObject* key, Py_ssize_t length, Py_ssize_t* index) {
    Py_ssize_t value = PyNumber_AsSsize_t(key, PyExc_IndexError);
    if (value == -1 && PyErr_Occurred())
        return false;
    if (value < 0)
        value += length;
    *index = value;
    return true;
}

namespace {

// The largest list the interpreter can make of `length` × `count` items;
// false with MemoryError when the product overflows.
bool repeat_size(Py_ssize_t length, Py_ssize_t count, Py_ssize_t* size) {
    if (count > 0 && length > PY_SSIZE_T_MAX / count) {
        PyErr_NoMemory();
        return false;
    }
    *size = length * count;
    return true;
}

}  // namespace

PyObject* fn_seq_repeat(PyObject* self, Py_ssize_t length, Py_ssize_t count, PyShItemReader read) {
    if (count < 0)
        count = 0;
    Py_ssize_t size = 0;
    if (!repeat_size(length, count, &size))
        return nullptr;
    PyObject* result = fn_new_list_of_none(size);
    if (result == nullptr || size == 0)
        return result;  // nothing to read for an empty result
    for (Py_ssize_t i = 0; i < length; ++i) {
        PyObject* item = read(self, i);
        if (item == nullptr) {
            Py_DECREF(result);
            return nullptr;
        }
        for (Py_ssize_t r = 0; r < count; ++r) {
            if (PyList_SetItem(result, r * length + i, Py_NewRef(item)) < 0) {
                Py_DECREF(item);
                Py_DECREF(result);
                return nullptr;
            }
        }
        Py_DECREF(item);
    }
    return result;
}

namespace {

// The own items are already stored; appends `other`'s items to `result`
// (made with room for them in the exact-sequence cases). 0 or -1.
int concat_other(PyObject* result, Py_ssize_t length, PyObject* other, PyObject* fast,
                 Py_ssize_t size) {
    if (fast != nullptr) {
        PyObject** items = PySequence_Fast_ITEMS(fast);
        for (Py_ssize_t k = 0; k < size; ++k) {
            if (PyList_SetItem(result, length + k, Py_NewRef(items[k])) < 0)
                return -1;
        }
        return 0;
    }
    if (size >= 0) {
        for (Py_ssize_t k = 0; k < size; ++k) {
            PyObject* item = PySequence_GetItem(other, k);
            if (item == nullptr || PyList_SetItem(result, length + k, item) < 0)
                return -1;
        }
        return 0;
    }
    PyObject* iterator = PyObject_GetIter(other);
    if (iterator == nullptr) {
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_ValueError, "argument must be iterable");
        return -1;
    }
    PyObject* item;
    while ((item = PyIter_Next(iterator)) != nullptr) {
        const int appended = PyList_Append(result, item);
        Py_DECREF(item);
        if (appended < 0)
            break;
    }
    Py_DECREF(iterator);
    return PyErr_Occurred() ? -1 : 0;
}

// Fills the first `length` slots of `result` through `read`, or through the
// object's own iterator when `read` is null. 0 or -1.
int fill_own(PyObject* self, PyObject* result, Py_ssize_t length, PyShItemReader read);

}  // namespace

PyObject* fn_seq_concat(PyObject* self, Py_ssize_t length, PyObject* other, PyShItemReader read) {
    PyObject* fast = nullptr;
    Py_ssize_t size = -1;  // -1: appended from an iterator
    if (PyList_CheckExact(other) || PyTuple_CheckExact(other)) {
        fast = fn_fast_snapshot(other, "argument must be iterable");
        if (fast == nullptr)
            return nullptr;
        size = PySequence_Fast_GET_SIZE(fast);
    } else if (fn_is_sized_sequence(other)) {
        size = PySequence_Size(other);
        if (size < 0)
            return nullptr;
    } else if (Py_TYPE(other)->tp_iter == nullptr && !PySequence_Check(other)) {
        PyErr_SetString(PyExc_ValueError, "argument must be iterable or sequence");
        return nullptr;
    }
    // A user __len__ may answer up to sys.maxsize: the sum is checked first,
    // as list concatenation does.
    if (size > 0 && length > PY_SSIZE_T_MAX - size) {
        Py_XDECREF(fast);
        return PyErr_NoMemory();
    }
    PyObject* result = fn_new_list_of_none(length + (size > 0 ? size : 0));
    if (result == nullptr) {
        Py_XDECREF(fast);
        return nullptr;
    }
    if (fill_own(self, result, length, read) < 0 || concat_other(result, length, other, fast, size) < 0) {
        Py_XDECREF(fast);
        Py_DECREF(result);
        return nullptr;
    }
    Py_XDECREF(fast);
    return result;
}

// ---------------------------------------------------------------------------
// Collection slots and methods

extern "C" Py_ssize_t wrpPye_bltp_icol_sq_length(PyObject* self) {
    return fn_length_result(icol().sq_length(handle_of(self)));
}

extern "C" PyObject* wrpPye_bltp_icol_length(PyObject* self, void*) {
    const Py_ssize_t length = wrpPye_bltp_icol_sq_length(self);
    return length < 0 ? nullptr : PyLong_FromSsize_t(length);
}

extern "C" int wrpPye_bltp_icol_sq_contains(PyObject* self, PyObject* value) {
    VariantArg variant;
    if (!fn_variant_of(value, &variant))
        return -1;
    const int32_t found = icol().sq_contains(handle_of(self), &variant);
    return PyErr_Occurred() ? -1 : found != 0;
}

extern "C" PyObject* wrpPye_bltp_icol_contains(PyObject* self, PyObject* value) {
    const int found = wrpPye_bltp_icol_sq_contains(self, value);
    return found < 0 ? nullptr : PyBool_FromLong(found);
}

extern "C" PyObject* wrpPye_bltp_icol_count(PyObject* self, PyObject* value) {
    VariantArg variant;
    if (!fn_variant_of(value, &variant))
        return nullptr;
    const int32_t count = icol().count_of(handle_of(self), &variant);
    return PyErr_Occurred() ? nullptr : PyLong_FromLong(count);
}

namespace {

int fill_own(PyObject* self, PyObject* result, Py_ssize_t length, PyShItemReader read) {
    if (read != nullptr) {
        for (Py_ssize_t i = 0; i < length; ++i) {
            PyObject* item = read(self, i);
            if (item == nullptr || PyList_SetItem(result, i, item) < 0)
                return -1;
        }
        return 0;
    }
    getiterfunc make = Py_TYPE(self)->tp_iter;
    PyObject* iterator = make != nullptr ? make(self) : nullptr;
    if (iterator == nullptr) {
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_ValueError, "the collection was modified during the operation");
        return -1;
    }
    Py_ssize_t i = 0;
    PyObject* item;
    while ((item = PyIter_Next(iterator)) != nullptr) {
        if (i >= length) {
            Py_DECREF(item);
            break;
        }
        if (PyList_SetItem(result, i++, item) < 0)
            break;
    }
    Py_DECREF(iterator);
    if (PyErr_Occurred())
        return -1;
    if (i != length || item != nullptr) {
        PyErr_SetString(PyExc_ValueError, "argument must be iterable or sequence");
        return -1;
    }
    return 0;
}

// The collection's items as a new list, read through its enumerator.
PyObject* icol_items(PyObject* self, Py_ssize_t length) {
    PyObject* items = fn_new_list_of_none(length);
    if (items == nullptr)
        return nullptr;
    if (fill_own(self, items, length, nullptr) < 0) {
        Py_DECREF(items);
        return nullptr;
    }
    return items;
}

PyObject* read_from_list(PyObject* items, Py_ssize_t index) {
    PyObject* item = PyList_GET_ITEM(items, index);
    Py_INCREF(item);
    return item;
}

}  // namespace

extern "C" PyObject* wrpPye_bltp_icol_sq_repeat(PyObject* self, Py_ssize_t count) {
    const Py_ssize_t length = wrpPye_bltp_icol_sq_length(self);
    if (length < 0)
        return nullptr;
    PyObject* items = icol_items(self, length);
    if (items == nullptr)
        return nullptr;
    PyObject* result = fn_seq_repeat(items, length, count, read_from_list);
    Py_DECREF(items);
    return result;
}

extern "C" PyObject* wrpPye_bltp_icol_copy(PyObject* self, PyObject*) {
    return wrpPye_bltp_icol_sq_repeat(self, 1);
}

extern "C" PyObject* wrpPye_bltp_icol_sq_concat(PyObject* self, PyObject* other) {
    const Py_ssize_t length = wrpPye_bltp_icol_sq_length(self);
    if (length < 0)
        return nullptr;
    return fn_seq_concat(self, length, other, nullptr);
}

// ---------------------------------------------------------------------------
// List items

extern "C" PyObject* wrpPye_bltp_ilist_sq_item(PyObject* self, Py_ssize_t index) {
    return IL::sq_item(self, index);
}

extern "C" PyObject* wrpPye_bltp_ilist_sq_item_nocheck(PyObject* self, Py_ssize_t index) {
    return IL::item_nocheck(self, index);
}

extern "C" int wrpPye_bltp_ilist_sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* value) {
    return IL::ass_item(self, index, value);
}

extern "C" int wrpPye_bltp_ilist_sq_contains(PyObject* self, PyObject* value) {
    return IL::sq_contains(self, value);
}

extern "C" PyObject* wrpPye_bltp_ilist_mp_subscript(PyObject* self, PyObject* key) {
    return IL::subscript<wrpPye_bltp_icol_sq_length>(self, key);
}

// ---------------------------------------------------------------------------
// Slice assignment

int fn_seq_slice_source(PyObject* self, PyObject* value, Py_ssize_t n, PyShSliceSource* source) {
    Py_ssize_t size = 0;
    if (value == self) {
        // Assigning the list to a slice of itself reads it whole first, as a
        // Python list does.
        source->fast = PySequence_List(value);
        if (source->fast == nullptr)
            return -1;
        size = PyList_GET_SIZE(source->fast);
    } else if (PyList_CheckExact(value) || PyTuple_CheckExact(value)) {
        source->fast = fn_fast_snapshot(value, "must assign iterable to extended slice");
        if (source->fast == nullptr)
            return -1;
        size = PySequence_Fast_GET_SIZE(source->fast);
    } else if (fn_is_sized_sequence(value)) {
        size = PySequence_Size(value);
        if (size < 0)
            return -1;
        source->seq = value;
        source->is_wrapper = fn_protocol_wrapper_variant(value, &source->wrapper);
    } else {
        PyErr_SetString(PyExc_TypeError, "must assign iterable to extended slice");
        return -1;
    }
    return size != n ? fn_seq_slice_size_error(size, n) : 0;
}

int fn_seq_slice_size_error(Py_ssize_t size, Py_ssize_t n) {
    PyErr_Format(PyExc_ValueError, "attempt to assign sequence of size %zd to extended slice of size %zd", size,
                 n);
    return -1;
}

PyObject* fn_seq_slice_item(const PyShSliceSource& source, Py_ssize_t k) {
    if (source.fast != nullptr) {
        PyObject* item = PySequence_Fast_ITEMS(source.fast)[k];
        Py_INCREF(item);
        return item;
    }
    return PySequence_GetItem(source.seq, k);
}

int fn_seq_slice_snapshot(PyShSliceSource* source, Py_ssize_t n) {
    if (source->fast != nullptr)
        return 0;
    PyObject* items = PyTuple_New(n);
    if (items == nullptr)
        return -1;
    for (Py_ssize_t k = 0; k < n; ++k) {
        PyObject* item = PySequence_GetItem(source->seq, k);
        if (item == nullptr) {
            Py_DECREF(items);
            return -1;
        }
        PyTuple_SET_ITEM(items, k, item);
    }
    source->fast = items;
    return 0;
}

bool fn_slice_to_int32(Py_ssize_t start, Py_ssize_t n, Py_ssize_t step, int32_t* m_start,
                       int32_t* m_count, int32_t* m_step) {
    if (n <= 1 && (step < INT32_MIN || step > INT32_MAX))
        step = step < 0 ? -1 : 1;
    return fn_index_to_int32(start, m_start) && fn_count_to_int32(n, m_count) &&
           fn_count_to_int32(step, m_step);
}

extern "C" int wrpPye_bltp_ilist_mp_ssubscript(PyObject* self, PyObject* key, PyObject* value) {
    return IL::ass_subscript<wrpPye_bltp_icol_sq_length>(self, key, value);
}

// ---------------------------------------------------------------------------
// Operators

extern "C" PyObject* wrpPye_bltp_ilist_sq_concat(PyObject* self, PyObject* other) {
    return IL::concat<wrpPye_bltp_icol_sq_length>(self, other);
}

extern "C" PyObject* wrpPye_bltp_ilist_sq_repeat(PyObject* self, Py_ssize_t count) {
    return IL::repeat<wrpPye_bltp_icol_sq_length>(self, count);
}

extern "C" PyObject* wrpPye_bltp_ilist_copy(PyObject* self, PyObject*) {
    return wrpPye_bltp_ilist_sq_repeat(self, 1);
}

extern "C" PyObject* wrpPye_bltp_ilist_sq_inplace_repeat(PyObject* self, Py_ssize_t count) {
    return IL::inplace_repeat(self, count);
}

extern "C" PyObject* wrpPye_bltp_ilist_append(PyObject* self, PyObject* value) {
    return IL::append(self, value);
}

extern "C" PyObject* wrpPye_bltp_ilist_extend(PyObject* self, PyObject* other) {
    return IL::extend(self, other, nullptr);
}

extern "C" PyObject* wrpPye_bltp_ilist_sq_inplace_concat(PyObject* self, PyObject* other) {
    return IL::inplace_concat(self, other);
}

// ---------------------------------------------------------------------------
// List methods

bool fn_insert_args(PyObject* args, int32_t* index, PyShHolderConverter convert, void* holder) {
    Py_ssize_t value = 0;
    if (!PyArg_ParseTuple(args, "nO&:insert", &value, convert, holder))
        return false;
    return fn_index_to_int32(value, index);
}

extern "C" PyObject* wrpPye_bltp_ilist_insert(PyObject* self, PyObject* args) {
    return IL::insert(self, args);
}

extern "C" PyObject* wrpPye_bltp_ilist_remove(PyObject* self, PyObject* value) {
    return IL::remove(self, value);
}

// The argument of pop and of the sized reads: none, None or an index.
// 1 with `*given` and `*index` set, 0 with the error pending.
int fn_optional_index_arg(PyObject* args, const char* name, bool* given, Py_ssize_t* index) {
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (fn_check_args_count_out_of_range(count, name, 0, 1))
        return 0;
    *given = false;
    if (count == 1 && PyTuple_GET_ITEM(args, 0) != Py_None) {
        if (!fn_conv_py_optional_to_ssize_t(args, index))
            return 0;
        *given = true;
    }
    return 1;
}

PyObject* fn_pop_result(int32_t status, PyObject* item) {
    if (fn_call_failed([&] { Py_XDECREF(item); }))
        return nullptr;
    if (status == 0 && item != nullptr)
        return item;
    Py_XDECREF(item);
    if (status == 1)
        PyErr_SetString(PyExc_IndexError, "pop from empty list");
    else if (status == 2)
        PyErr_SetString(PyExc_IndexError, "pop index out of range");
    else
        fn_raise_unexpected_status("Pop", status);
    return nullptr;
}

bool fn_pop_index(bool given, Py_ssize_t index, int32_t* managed) {
    if (!given) {
        *managed = 0;
        return true;
    }
    if (index < INT32_MIN || index > INT32_MAX) {
        PyErr_SetString(PyExc_IndexError, "pop index out of range");
        return false;
    }
    *managed = static_cast<int32_t>(index);
    return true;
}

extern "C" PyObject* wrpPye_bltp_ilist_pop(PyObject* self, PyObject* args) {
    return IL::pop(self, args);
}

extern "C" PyObject* wrpPye_bltp_ilist_clear(PyObject* self, PyObject* unused) {
    return IL::clear(self, unused);
}

// Parses (value, start, stop) of `index`; false with the error pending.
bool fn_index_args(PyObject* args, PyShHolderConverter convert, void* holder, int32_t* has_start,
                   int32_t* start, int32_t* has_stop, int32_t* stop) {
    Py_ssize_t first = 0, last = 0;
    if (!PyArg_ParseTuple(args, "O&|nn:index", convert, holder, &first, &last))
        return false;
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    *has_start = count > 1;
    *has_stop = count > 2;
    return fn_index_to_int32(first, start) && fn_index_to_int32(last, stop);
}

PyObject* fn_index_result(int32_t index) {
    if (PyErr_Occurred())
        return nullptr;
    if (index < 0) {
        PyErr_SetString(PyExc_ValueError, "value is not in list");
        return nullptr;
    }
    return PyLong_FromLong(index);
}

extern "C" PyObject* wrpPye_bltp_ilist_index_by(PyObject* self, PyObject* args) {
    return IL::index(self, args);
}

extern "C" PyObject* wrpPye_bltp_ilist_count(PyObject* self, PyObject* value) {
    return IL::count(self, value);
}

extern "C" PyObject* wrpPye_bltp_ilist_contains(PyObject* self, PyObject* value) {
    return IL::contains(self, value);
}

// Parses the arguments of `sort`; false with the error pending.
bool fn_sort_args(PyObject* args, PyObject* kwargs, int* reverse) {
    static const char* keywords[] = {"key", "reverse", nullptr};
    PyObject* key = Py_None;
    *reverse = 0;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "|Op:sort", const_cast<char**>(keywords), &key, reverse))
        return false;
    if (key != Py_None) {
        PyErr_SetString(PyExc_ValueError, "custom sorting key is not supported");
        return false;
    }
    return true;
}

extern "C" PyObject* wrpPye_bltp_ilist_sort(PyObject* self, PyObject* args, PyObject* kwargs) {
    return IL::sort(self, args, kwargs);
}

extern "C" PyObject* wrpPye_bltp_ilist_reverse(PyObject* self, PyObject* unused) {
    return IL::reverse(self, unused);
}

// ---------------------------------------------------------------------------
// Type objects

PySequenceMethods wrpPye_sqms_icol = {
    wrpPye_bltp_icol_sq_length,  // sq_length
    wrpPye_bltp_icol_sq_concat,  // sq_concat
    wrpPye_bltp_icol_sq_repeat,  // sq_repeat
    nullptr,                     // sq_item
    nullptr,                     // was_sq_slice
    nullptr,                     // sq_ass_item
    nullptr,                     // was_sq_ass_slice
    wrpPye_bltp_icol_sq_contains,  // sq_contains
    nullptr,                     // sq_inplace_concat
    nullptr,                     // sq_inplace_repeat
};

PySequenceMethods wrpPye_sqms_ilist = {
    wrpPye_bltp_icol_sq_length,
    wrpPye_bltp_ilist_sq_concat,
    wrpPye_bltp_ilist_sq_repeat,
    wrpPye_bltp_ilist_sq_item,
    nullptr,
    wrpPye_bltp_ilist_sq_ssitem,
    nullptr,
    wrpPye_bltp_ilist_sq_contains,
    wrpPye_bltp_ilist_sq_inplace_concat,
    wrpPye_bltp_ilist_sq_inplace_repeat,
};

PyMappingMethods wrpPye_mpms_ilist = {
    wrpPye_bltp_icol_sq_length,
    wrpPye_bltp_ilist_mp_subscript,
    wrpPye_bltp_ilist_mp_ssubscript,
};

PyGetSetDef wrpPye_gsds_icol[] = {
    {PySh_TEXT("length"), wrpPye_bltp_icol_length, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

namespace {

PyMethodDef icol_methods[] = {
    {"count", wrpPye_bltp_icol_count, METH_O, nullptr},
    {"copy", wrpPye_bltp_icol_copy, METH_NOARGS, nullptr},
    {"contains", wrpPye_bltp_icol_contains, METH_O, nullptr},
    VELMOR_PROTOCOL_ROWS(kICol),
};

PyMethodDef ilist_methods[] = {
    VELMOR_ILIST_METHOD_ROWS,
    VELMOR_PROTOCOL_ROWS(kIList),
};

}  // namespace

PyTypeObject wrpPye_tyds_icol = VELMOR_PROTOCOL_TYPE_EX(
    "_IColWrapper", sizeof(PyClrObject), (fn_protocol_new<PyShProtocolInfo, kICol>), &wrpPye_sqms_icol,
    nullptr, wrpPye_bltp_iterable_iter, nullptr, icol_methods, wrpPye_gsds_icol);

PyTypeObject wrpPye_tyds_ilist = VELMOR_PROTOCOL_TYPE_EX(
    "_IListWrapper", sizeof(PyClrObject), (fn_protocol_new<PyShProtocolInfo, kIList>), &wrpPye_sqms_ilist,
    &wrpPye_mpms_ilist, wrpPye_bltp_iterable_iter, nullptr, ilist_methods, wrpPye_gsds_icol);

// ---------------------------------------------------------------------------
// Argument converters

extern "C" int wrpPye_conv_py_to_clr_icollection(PyObject* object, VariantArg* arg) {
    const int done = fn_protocol_convert_managed(object, arg, kICol);
    if (done >= 0)
        return done;
    if (!fn_is_wrapper(object) && PyShlObject_HasLength(object) && PyShlObject_HasIter(object))
        return fn_pass_python_object(object, arg, 2);
    return fn_protocol_refuse(object, "List");
}

extern "C" int wrpPye_conv_py_to_clr_ilist(PyObject* object, VariantArg* arg) {
    const int done = fn_protocol_convert_managed(object, arg, kIList);
    if (done >= 0)
        return done;
    if (!fn_is_wrapper(object)) {
        if (PyList_Check(object))
            return fn_pass_python_object(object, arg, 2);
        if (fn_is_sized_sequence(object))
            return fn_pass_python_object(object, arg, 3);
    }
    return fn_protocol_refuse(object, "List");
}

PyObject* fn_collection_items(PyObject* self, Py_ssize_t length) {
    return icol_items(self, length);
}
