// The array, array-list and collection base protocol types of
// "<module>._wrpgen._interop" (_ArrayWrapper, _ArrListWrapper,
// _ColBaseWrapper, _RoColBaseWrapper): hosts, gates, slots, methods and
// converters.
#include <array>
#include <climits>

#include "py_genesis_conv.h"
#include "py_protocol_hosts.h"

namespace {

// ---------------------------------------------------------------------------
// Hosts

class PyHost_ph_Array : public PyHostBase {
public:
    PyHost_ph_Array() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    PyShManagedFn<int32_t (*)(void* handle)> sq_length;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> sq_contains;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, PyObject** item)> sq_getitem;
    PyShManagedFn<PyObject* (*)(void* handle, int32_t index)> sq_getitem_nocheck;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, VariantArg* value)> sq_setitem;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, VariantArg* value)> sq_setitem_nocheck;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* source, int32_t start, int32_t count,
                              int32_t step)> mp_set_items;
    PyShManagedFn<int32_t (*)(void* handle)> reverse;
    PyShManagedFn<int32_t (*)(void* handle, int32_t reverse)> sort;
    PyShManagedFn<int32_t (*)(void* handle, int32_t has_start, int32_t start, int32_t has_stop,
                              int32_t stop, VariantArg* value)> index_by;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> count_of;
    PyShHandleCastSlots casts{};
    void* create_instance_from_py_list = nullptr;      // bound, never called
    void* create_instance_from_py_sequence = nullptr;  // bound, never called

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiArray";
    static constexpr const char* kMembers[] = {
        "SqLength", "SqContains", "SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoChek",
        "MpSetItems", "Reverse", "Sort", "IndexBy", "CountOf", "CreateInstanceFromPyList",
        "CreateInstanceFromPySequence", "btp_IsAssignable", VELMOR_HCAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&sq_length, &sq_contains, &sq_getitem, &sq_getitem_nocheck, &sq_setitem,
                &sq_setitem_nocheck, &mp_set_items, &reverse, &sort, &index_by, &count_of,
                &create_instance_from_py_list, &create_instance_from_py_sequence,
                &casts.is_assignable, VELMOR_HCAST_SLOTS(casts)};
    }
};

class PyHost_ph_ArrList : public PyHostBase {
public:
    PyHost_ph_ArrList() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    PyShManagedFn<int32_t (*)(void* handle)> sq_length;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> add;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> remove;
    PyShManagedFn<int32_t (*)(void* handle)> clear;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> sq_contains;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, PyObject** item)> sq_getitem;
    PyShManagedFn<PyObject* (*)(void* handle, int32_t index)> sq_getitem_nocheck;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, VariantArg* value)> sq_setitem;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, VariantArg* value)> sq_setitem_nocheck;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index, VariantArg* value)> insert;
    PyShManagedFn<int32_t (*)(void* handle, int32_t index)> remove_at;
    PyShManagedFn<int32_t (*)(void* handle, int32_t has_index, int32_t index, PyObject** item)> pop;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* source)> sq_inplace_concat;
    PyShManagedFn<int32_t (*)(void* handle, int32_t count)> sq_inplace_repeat;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* source, int32_t start, int32_t count,
                              int32_t step)> mp_set_items;
    PyShManagedFn<int32_t (*)(void* handle, int32_t start, int32_t count, int32_t step)> mp_remove_items;
    PyShManagedFn<int32_t (*)(void* handle)> reverse;
    PyShManagedFn<int32_t (*)(void* handle, int32_t reverse)> sort;
    PyShManagedFn<int32_t (*)(void* handle, int32_t has_start, int32_t start, int32_t has_stop,
                              int32_t stop, VariantArg* value)> index_by;
    PyShManagedFn<int32_t (*)(void* handle, VariantArg* value)> count_of;
    PyShManagedFn<int32_t (*)(void* handle, int32_t count)> ensure_capacity;
    PyShHandleCastSlots casts{};
    void* create_instance_from_py_list = nullptr;      // bound, never called
    void* create_instance_from_py_sequence = nullptr;  // bound, never called

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiArrayList";
    static constexpr const char* kMembers[] = {
        "SqLength", "Add", "Remove", "Clear", "SqContains", "SqGetItem", "SqGetItemNoCheck",
        "SqSetItem", "SqSetItemNoChek", "Insert", "RemoveAt", "Pop", "SqInplaceConcat",
        "SqInplaceRepeat", "MpSetItems", "MpRemoveItems", "Reverse", "Sort", "IndexBy", "CountOf",
        "EnsureCapacity", "CreateInstanceFromPyList", "CreateInstanceFromPySequence",
        "btp_IsAssignable", VELMOR_HCAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&sq_length, &add, &remove, &clear, &sq_contains, &sq_getitem, &sq_getitem_nocheck,
                &sq_setitem, &sq_setitem_nocheck, &insert, &remove_at, &pop, &sq_inplace_concat,
                &sq_inplace_repeat, &mp_set_items, &mp_remove_items, &reverse, &sort, &index_by,
                &count_of, &ensure_capacity, &create_instance_from_py_list,
                &create_instance_from_py_sequence, &casts.is_assignable, VELMOR_HCAST_SLOTS(casts)};
    }
};

// The two collection base hosts bind the same members.
template <int Which>
class PyHost_ph_AnyColBase : public PyHostBase {
public:
    PyHost_ph_AnyColBase() : PyHostBase(kClasses[Which]) { bind(kMembers, slots().data(), kMembersCount); }
    PyShHandleCastSlots casts{};
    void* create_instance_from_py_list = nullptr;      // bound, never called
    void* create_instance_from_py_sequence = nullptr;  // bound, never called

private:
    static constexpr const char* kClasses[] = {"Velmor.WrpGen.Interop.SiApiCollectionBase",
                                               "Velmor.WrpGen.Interop.SiApiReadOnlyCollectionBase"};
    static constexpr const char* kMembers[] = {"CreateInstanceFromPyList",
                                               "CreateInstanceFromPySequence", "btp_IsAssignable",
                                               VELMOR_HCAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&create_instance_from_py_list, &create_instance_from_py_sequence,
                &casts.is_assignable, VELMOR_HCAST_SLOTS(casts)};
    }
};
using PyHost_ph_ColBase = PyHost_ph_AnyColBase<0>;
using PyHost_ph_RoColBase = PyHost_ph_AnyColBase<1>;

}  // namespace

VELMOR_VALIDITY_QUERY(wrpPye_bltp_array_is_not_valid, PyHost_ph_Array)
VELMOR_VALIDITY_QUERY(wrpPye_bltp_arrlist_is_not_valid, PyHost_ph_ArrList)
VELMOR_VALIDITY_QUERY(wrpPye_bltp_colbase_is_not_valid, PyHost_ph_ColBase)
VELMOR_VALIDITY_QUERY(wrpPye_bltp_rocolbase_is_not_valid, PyHost_ph_RoColBase)

bool wrpPye_aufn_array_invalidate() {
    return fn_host_gate<wrpPye_bltp_array_is_not_valid, wrpPye_bltp_iterable_is_not_valid>();
}

bool wrpPye_uafn_arrlist_invalidate() {
    return fn_host_gate<wrpPye_bltp_arrlist_is_not_valid, wrpPye_bltp_iterable_is_not_valid>();
}

bool wrpPye_uafn_colbase_invalidate() {
    return fn_host_gate<wrpPye_bltp_colbase_is_not_valid, wrpPye_bltp_ilist_is_not_valid,
                        wrpPye_bltp_icollection_is_not_valid, wrpPye_bltp_iterable_is_not_valid>();
}

bool wrpPye_uafn_rocolbase_invalidate() {
    return fn_host_gate<wrpPye_bltp_rocolbase_is_not_valid,
                        wrpPye_bltp_icollection_is_not_valid, wrpPye_bltp_iterable_is_not_valid>();
}

namespace {

const PyShHandleProtocolInfo kArray = {&wrpPye_tyds_array, wrpPye_aufn_array_invalidate,
                                       fn_casts_of<PyHost_ph_Array>};
const PyShHandleProtocolInfo kArrList = {&wrpPye_tyds_arrlist, wrpPye_uafn_arrlist_invalidate,
                                         fn_casts_of<PyHost_ph_ArrList>};
const PyShHandleProtocolInfo kColBase = {&wrpPye_tyds_colbase, wrpPye_uafn_colbase_invalidate,
                                         fn_casts_of<PyHost_ph_ColBase>};
const PyShHandleProtocolInfo kRoColBase = {&wrpPye_tyds_rocolbase, wrpPye_uafn_rocolbase_invalidate,
                                           fn_casts_of<PyHost_ph_RoColBase>};

// ---------------------------------------------------------------------------
// Operations shared by arrays and array lists

template <typename Host>
struct ArrayOps : PyShListOps<Host>, PyShSequenceCopies<ArrayOps<Host>> {
    using Base = PyShListOps<Host>;
    using Base::host;
    using Base::item_nocheck;
    using Base::sq_item;

    static Py_ssize_t sq_length(PyObject* self) {
        return fn_length_result(host().sq_length(clr_handle(self)));
    }

    static PyObject* length(PyObject* self, void*) {
        const Py_ssize_t value = sq_length(self);
        return value < 0 ? nullptr : PyLong_FromSsize_t(value);
    }

    static PyObject* mp_subscript(PyObject* self, PyObject* key) {
        return Base::template subscript<sq_length>(self, key);
    }

    using Copies = PyShSequenceCopies<ArrayOps>;
    using Copies::sq_concat;
    using Copies::sq_repeat;
    using Copies::copy;
};

using Arr = ArrayOps<PyHost_ph_Array>;
using AL = ArrayOps<PyHost_ph_ArrList>;

// ---------------------------------------------------------------------------
// Arrays: fixed length

int array_sq_ass_item(PyObject* self, Py_ssize_t index, PyObject* value) {
    if (value == nullptr)
        return fn_refuse_removal();
    return Arr::set_item(self, index, value);
}

// Slice deletion is refused before the slice is looked at.
int array_mp_ass_subscript(PyObject* self, PyObject* key, PyObject* value) {
    return Arr::ass_subscript_with<Arr::sq_length, array_sq_ass_item, Arr::refuse_slice_removal<false>, true>(
        self, key, value);
}

// ---------------------------------------------------------------------------
// Array lists: variable length

PyHost_ph_ArrList& arrlist() {
    return fn_host_singleton<PyHost_ph_ArrList>();
}

// Slices are removed from the top end down, a contiguous range given by its
// lowest position.
int arrlist_mp_ass_subscript(PyObject* self, PyObject* key, PyObject* value) {
    return AL::ass_subscript_with<AL::sq_length, AL::ass_item, AL::remove_slice<true>, true>(self, key, value);
}

bool ensure_capacity(PyObject* self, Py_ssize_t count) {
    int32_t managed = 0;
    if (!fn_count_to_int32(count, &managed))
        return false;
    arrlist().ensure_capacity(clr_handle(self), managed);
    return !PyErr_Occurred();
}

PyObject* arrlist_extend(PyObject* self, PyObject* other) {
    return AL::extend(self, other, ensure_capacity);
}

PyObject* arrlist_inplace_concat(PyObject* self, PyObject* other) {
    PyObject* done = arrlist_extend(self, other);
    if (done == nullptr)
        return nullptr;
    Py_DECREF(done);
    Py_INCREF(self);
    return self;
}

// ---------------------------------------------------------------------------
// Type objects

template <typename F>
PyCFunction keywords_row(F* function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

PySequenceMethods array_sequence = {
    Arr::sq_length, Arr::sq_concat, Arr::sq_repeat, Arr::sq_item, nullptr,
    array_sq_ass_item, nullptr, Arr::sq_contains, nullptr, nullptr,
};
PyMappingMethods array_mapping = {Arr::sq_length, Arr::mp_subscript, array_mp_ass_subscript};
PyGetSetDef array_getset[] = {
    {PySh_TEXT("length"), Arr::length, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
PyMethodDef array_methods[] = {
    {"index", Arr::index, METH_VARARGS, nullptr},
    {"count", Arr::count, METH_O, nullptr},
    {"sort", keywords_row(Arr::sort), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reverse", Arr::reverse, METH_NOARGS, nullptr},
    {"copy", Arr::copy, METH_NOARGS, nullptr},
    {"contains", Arr::contains, METH_O, nullptr},
    VELMOR_HPROTOCOL_ROWS(kArray),
};

PySequenceMethods arrlist_sequence = {
    AL::sq_length, AL::sq_concat, AL::sq_repeat, AL::sq_item, nullptr,
    AL::ass_item, nullptr, AL::sq_contains, arrlist_inplace_concat, AL::inplace_repeat,
};
PyMappingMethods arrlist_mapping = {AL::sq_length, AL::mp_subscript, arrlist_mp_ass_subscript};
PyGetSetDef arrlist_getset[] = {
    {PySh_TEXT("length"), AL::length, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};
PyMethodDef arrlist_methods[] = {
    {"extend", arrlist_extend, METH_O, nullptr},
    {"append", AL::append, METH_O, nullptr},
    {"insert", AL::insert, METH_VARARGS, nullptr},
    {"remove", AL::remove, METH_O, nullptr},
    {"pop", AL::pop, METH_VARARGS, nullptr},
    {"clear", AL::clear, METH_NOARGS, nullptr},
    {"index", AL::index, METH_VARARGS, nullptr},
    {"count", AL::count, METH_O, nullptr},
    {"sort", keywords_row(AL::sort), METH_VARARGS | METH_KEYWORDS, nullptr},
    {"reverse", AL::reverse, METH_NOARGS, nullptr},
    {"copy", AL::copy, METH_NOARGS, nullptr},
    {"contains", AL::contains, METH_O, nullptr},
    VELMOR_HPROTOCOL_ROWS(kArrList),
};

// The collection bases use the list and collection functions themselves.
PyMethodDef colbase_methods[] = {
    VELMOR_ILIST_METHOD_ROWS,
    VELMOR_HPROTOCOL_ROWS(kColBase),
};

PyMethodDef rocolbase_methods[] = {
    {"count", wrpPye_bltp_icol_count, METH_O, nullptr},
    {"copy", wrpPye_bltp_icol_copy, METH_NOARGS, nullptr},
    {"contains", wrpPye_bltp_icol_contains, METH_O, nullptr},
    VELMOR_HPROTOCOL_ROWS(kRoColBase),
};

}  // namespace

PyTypeObject wrpPye_tyds_array = VELMOR_PROTOCOL_TYPE_EX(
    "_ArrayWrapper", sizeof(PyClrObject), (fn_protocol_new<PyShHandleProtocolInfo, kArray>),
    &array_sequence, &array_mapping, wrpPye_bltp_iterable_iter, nullptr, array_methods, array_getset);

PyTypeObject wrpPye_tyds_arrlist = VELMOR_PROTOCOL_TYPE_EX(
    "_ArrListWrapper", sizeof(PyClrObject), (fn_protocol_new<PyShHandleProtocolInfo, kArrList>),
    &arrlist_sequence, &arrlist_mapping, wrpPye_bltp_iterable_iter, nullptr, arrlist_methods,
    arrlist_getset);

PyTypeObject wrpPye_tyds_colbase = VELMOR_PROTOCOL_TYPE_EX(
    "_ColBaseWrapper", sizeof(PyClrObject), (fn_protocol_new<PyShHandleProtocolInfo, kColBase>),
    &wrpPye_sqms_ilist, &wrpPye_mpms_ilist, wrpPye_bltp_iterable_iter, nullptr, colbase_methods,
    wrpPye_gsds_icol);

PyTypeObject wrpPye_tyds_rocolbase = VELMOR_PROTOCOL_TYPE_EX(
    "_RoColBaseWrapper", sizeof(PyClrObject), (fn_protocol_new<PyShHandleProtocolInfo, kRoColBase>),
    &wrpPye_sqms_icol, nullptr, wrpPye_bltp_iterable_iter, nullptr, rocolbase_methods,
    wrpPye_gsds_icol);

// ---------------------------------------------------------------------------
// Argument converters

namespace {

int convert_array_like(PyObject* object, VariantArg* arg, const PyShHandleProtocolInfo& info,
                       const char* managed) {
    const int done = fn_hprotocol_convert_managed(object, arg, info);
    if (done >= 0)
        return done;
    VariantArg unused = {0, 0};
    if (!fn_protocol_wrapper_variant(object, &unused)) {
        if (PyList_Check(object)) {
            arg->kind = 2;
            arg->payload = reinterpret_cast<uintptr_t>(object);
            return 1;
        }
        if (fn_is_sized_sequence(object)) {
            arg->kind = 3;
            arg->payload = reinterpret_cast<uintptr_t>(object);
            return 1;
        }
    }
    return fn_protocol_refuse(object, managed);
}

}  // namespace

extern "C" int wrpPye_conv_py_to_clr_array(PyObject* object, VariantArg* arg) {
    return convert_array_like(object, arg, kArray, "Array");
}

extern "C" int wrpPye_conv_py_to_clr_arrlist(PyObject* object, VariantArg* arg) {
    return convert_array_like(object, arg, kArrList, "ArrayList");
}

extern "C" int wrpPye_conv_py_to_clr_colbase(PyObject* object, VariantArg* arg) {
    return convert_array_like(object, arg, kColBase, "CollectionBase");
}

extern "C" int wrpPye_conv_py_to_clr_rocolbase(PyObject* object, VariantArg* arg) {
    return convert_array_like(object, arg, kRoColBase, "ReadOnlyCollectionBase");
}
