// Lists of the generic template: a closed IList<T> with its ICollection<T>,
// their hosts, gates, operations and type objects.
#pragma once

#include "py_generic_iterables.h"

namespace velmor_generic {

// Lists: a closed IList<T> with its ICollection<T>

// "Velmor.WrpGen.Generic.SiApiCntList_<HASH>": nineteen members.
template <typename I>
class ListHost : public PyHostBase {
    using K = typename I::Kind;

public:
    ListHost() : PyHostBase(I::list_class) {
        static const char* const members[] = {
            "SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoChek", "Insert", "RemoveAt", "Pop",
            "SqInplaceConcat", "SqInplaceRepeat", "MpSetItems", "MpRemoveItems", "Reverse", "Sort", "IndexBy",
            "CountOf", "btp_TypeOf", "btp_CastTo", "btp_CastAs", "btp_IsAssignable"};
        void* const slots[] = {&sq_getitem, &sq_getitem_nocheck, &sq_setitem, &sq_setitem_nocheck, &insert,
                               &remove_at, &pop, &sq_inplace_concat, &sq_inplace_repeat, &mp_set_items,
                               &mp_remove_items, &reverse, &sort, &index_by, &count_of, &type_of, &cast_to,
                               &cast_as, &is_assignable};
        // A list without a Python type of its own binds no cast members.
        bind(members, slots, I::list_casts ? sizeof slots / sizeof slots[0] : 15);
    }
    PyShManagedFn<int32_t (*)(void*, int32_t, typename K::Out*)> sq_getitem;
    typename K::NoCheck sq_getitem_nocheck;
    PyShManagedFn<int32_t (*)(void*, int32_t, typename K::In)> sq_setitem;
    PyShManagedFn<int32_t (*)(void*, int32_t, typename K::In)> sq_setitem_nocheck;
    PyShManagedFn<int32_t (*)(void*, int32_t, typename K::In)> insert;
    PyShManagedFn<int32_t (*)(void*, int32_t)> remove_at;
    PyShManagedFn<int32_t (*)(void*, int32_t, int32_t, typename K::Out*)> pop;
    PyShManagedFn<int32_t (*)(void*, VariantArg*)> sq_inplace_concat;
    PyShManagedFn<int32_t (*)(void*, int32_t)> sq_inplace_repeat;
    PyShManagedFn<int32_t (*)(void*, VariantArg*, int32_t, int32_t, int32_t)> mp_set_items;
    PyShManagedFn<int32_t (*)(void*, int32_t, int32_t, int32_t)> mp_remove_items;
    PyShManagedFn<int32_t (*)(void*)> reverse;
    PyShManagedFn<int32_t (*)(void*, int32_t)> sort;
    PyShManagedFn<int32_t (*)(void*, int32_t, int32_t, int32_t, int32_t, typename K::In)> index_by;
    PyShManagedFn<int32_t (*)(void*, typename K::In)> count_of;
    PyShManagedFn<int32_t (*)(void**)> type_of;
    PyShManagedFn<int32_t (*)(VariantArg*, void**)> cast_to;
    PyShManagedFn<int32_t (*)(VariantArg*, void**)> cast_as;
    PyShManagedFn<int32_t (*)(VariantArg*)> is_assignable;
};

// "Velmor.WrpGen.Generic.SiApiCntCollection_<HASH>": eight members.
template <typename I>
class ColHost : public PyHostBase {
    using K = typename I::Kind;

public:
    ColHost() : PyHostBase(I::col_class) {
        static const char* const members[] = {"SqLength", "Add", "Remove", "Clear", "SqInplaceConcat",
                                              "SqInplaceRepeat", "SqContains", "CountOf"};
        void* const slots[] = {&sq_length, &add, &remove, &clear, &sq_inplace_concat, &sq_inplace_repeat,
                               &sq_contains, &count_of};
        bind(members, slots, sizeof slots / sizeof slots[0]);
    }
    PyShManagedFn<int32_t (*)(void*)> sq_length;
    PyShManagedFn<int32_t (*)(void*, typename K::In)> add;
    PyShManagedFn<int32_t (*)(void*, typename K::In)> remove;
    PyShManagedFn<int32_t (*)(void*)> clear;
    PyShManagedFn<int32_t (*)(void*, VariantArg*)> sq_inplace_concat;
    PyShManagedFn<int32_t (*)(void*, int32_t)> sq_inplace_repeat;
    PyShManagedFn<int32_t (*)(void*, typename K::In)> sq_contains;
    PyShManagedFn<int32_t (*)(void*, typename K::In)> count_of;
};

// What the list operations see: the list host's members, and the
// collection host's for length, adding, removing, clearing and containment.
template <typename I>
struct ListHosts {
    ListHost<I>& list = fn_host_singleton<ListHost<I>>();
    ColHost<I>& col = fn_host_singleton<ColHost<I>>();
    decltype(list.sq_getitem)& sq_getitem = list.sq_getitem;
    decltype(list.sq_getitem_nocheck)& sq_getitem_nocheck = list.sq_getitem_nocheck;
    decltype(list.sq_setitem)& sq_setitem = list.sq_setitem;
    decltype(list.sq_setitem_nocheck)& sq_setitem_nocheck = list.sq_setitem_nocheck;
    decltype(list.insert)& insert = list.insert;
    decltype(list.remove_at)& remove_at = list.remove_at;
    decltype(list.pop)& pop = list.pop;
    decltype(list.sq_inplace_concat)& sq_inplace_concat = list.sq_inplace_concat;
    decltype(list.sq_inplace_repeat)& sq_inplace_repeat = list.sq_inplace_repeat;
    decltype(list.mp_set_items)& mp_set_items = list.mp_set_items;
    decltype(list.mp_remove_items)& mp_remove_items = list.mp_remove_items;
    decltype(list.reverse)& reverse = list.reverse;
    decltype(list.sort)& sort = list.sort;
    decltype(list.index_by)& index_by = list.index_by;
    decltype(list.count_of)& count_of = list.count_of;
    decltype(list.type_of)& type_of = list.type_of;
    decltype(list.cast_to)& cast_to = list.cast_to;
    decltype(list.cast_as)& cast_as = list.cast_as;
    decltype(list.is_assignable)& is_assignable = list.is_assignable;
    decltype(col.sq_length)& sq_length = col.sq_length;
    decltype(col.add)& add = col.add;
    decltype(col.remove)& remove = col.remove;
    decltype(col.clear)& clear = col.clear;
    decltype(col.sq_contains)& sq_contains = col.sq_contains;
};

template <typename I>
bool list_query(std::string& message) {
    return host_query<ListHost<I>>(message);
}

template <typename I>
bool col_query(std::string& message) {
    return host_query<ColHost<I>>(message);
}

// The list's gate: its list host, then (inherited) its collection host and
// the enumerable host of the same HASH.
template <typename I>
const PyHostState& list_state() {
    static const PyShValidityQuery referenced[] = {col_query<I>, iterable_query<I>};
    static const PyHostState state = fn_compute_host_state(list_query<I>, referenced, 2);
    return state;
}

template <typename I>
struct ListOps : PyShListOps<ListHosts<I>, typename I::Kind> {
    using Base = PyShListOps<ListHosts<I>, typename I::Kind>;

    static bool invalidate() { return fn_raise_host_state(list_state<I>()); }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        if (invalidate())
            return nullptr;
        PyObject* self = PyType_GenericNew(type, args, kwargs);
        if (self != nullptr)
            clr_handle(self) = nullptr;
        return self;
    }

    static Py_ssize_t sq_length(PyObject* self) {
        return fn_length_result(fn_host_singleton<ListHosts<I>>().sq_length(clr_handle(self)));
    }

    static PyObject* length(PyObject* self, void*) {
        const Py_ssize_t value = sq_length(self);
        return value < 0 ? nullptr : PyLong_FromSsize_t(value);
    }

    static PyObject* subscript(PyObject* self, PyObject* key) { return Base::template subscript<sq_length>(self, key); }
    static int ass_subscript(PyObject* self, PyObject* key, PyObject* value) {
        return Base::template ass_subscript<sq_length>(self, key, value);
    }
    static PyObject* concat(PyObject* self, PyObject* other) { return Base::template concat<sq_length>(self, other); }
    static PyObject* repeat(PyObject* self, Py_ssize_t count) { return Base::template repeat<sq_length>(self, count); }
    static PyObject* copy(PyObject* self, PyObject*) { return repeat(self, 1); }
    static PyObject* extend(PyObject* self, PyObject* other) { return Base::extend(self, other, nullptr); }
};

// The collection functions of a closed ICollection<T>, which the using
// types name in their tables: length, membership, count, adding, removing,
// clearing, extend and the in-place forms through the collection host;
// copies and operators over the collection's own iteration (it is not
// indexed).
template <typename I>
struct ColOps : PyShListOps<ColHost<I>, typename I::Kind> {
    using Base = PyShListOps<ColHost<I>, typename I::Kind>;

    static Py_ssize_t sq_length(PyObject* self) {
        return fn_length_result(fn_host_singleton<ColHost<I>>().sq_length(clr_handle(self)));
    }

    static PyObject* length(PyObject* self, void*) {
        const Py_ssize_t value = sq_length(self);
        return value < 0 ? nullptr : PyLong_FromSsize_t(value);
    }

    static PyObject* repeat(PyObject* self, Py_ssize_t count) {
        const Py_ssize_t size = sq_length(self);
        if (size < 0)
            return nullptr;
        if (count <= 0 || size == 0)
            return PyList_New(0);  // nothing is read for an empty result
        PyObject* items = fn_collection_items(self, size);
        if (items == nullptr)
            return nullptr;
        PyObject* result = fn_seq_repeat(items, size, count, [](PyObject* list, Py_ssize_t i) {
            PyObject* item = PyList_GET_ITEM(list, i);
            Py_INCREF(item);
            return item;
        });
        Py_DECREF(items);
        return result;
    }

    static PyObject* copy(PyObject* self, PyObject*) { return repeat(self, 1); }

    static PyObject* concat(PyObject* self, PyObject* other) {
        const Py_ssize_t size = sq_length(self);
        return size < 0 ? nullptr : fn_seq_concat(self, size, other, nullptr);
    }

    static PyObject* extend(PyObject* self, PyObject* other) { return Base::extend(self, other, nullptr); }
};

template <typename I>
struct ListTables {
    using O = ListOps<I>;
    using C = VariantCasts<ListHosts<I>, ListOps<I>::invalidate, I::list_type>;
    static inline PySequenceMethods sequence = {
        O::sq_length, O::concat, O::repeat, O::sq_item, nullptr, O::ass_item, nullptr, O::sq_contains,
        O::inplace_concat, O::inplace_repeat};
    static inline PyMappingMethods mapping = {O::sq_length, O::subscript, O::ass_subscript};
    static inline PyGetSetDef getset[] = {{PySh_TEXT("length"), O::length, nullptr, nullptr, nullptr},
                                          {nullptr, nullptr, nullptr, nullptr, nullptr}};
    static inline PyMethodDef methods[] = {
        VELMOR_GN_CAST_ROWS(C)
        {"extend", O::extend, METH_O, nullptr},
        {"insert", O::insert, METH_VARARGS, nullptr},
        {"pop", O::pop, METH_VARARGS, nullptr},
        {"index", O::index, METH_VARARGS, nullptr},
        {"count", O::count, METH_O, nullptr},
        {"sort", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(O::sort)), METH_VARARGS | METH_KEYWORDS,
         nullptr},
        {"reverse", O::reverse, METH_NOARGS, nullptr},
        {"copy", O::copy, METH_NOARGS, nullptr},
        {"append", O::append, METH_O, nullptr},
        {"remove", O::remove, METH_O, nullptr},
        {"clear", O::clear, METH_NOARGS, nullptr},
        {"contains", O::contains, METH_O, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
};

template <typename I>
PyTypeObject make_list_type() {
    using T = ListTables<I>;
    PyTypeObject type = generic_type(I::list_name);
    type.tp_as_sequence = &T::sequence;
    type.tp_as_mapping = &T::mapping;
    type.tp_iter = I::iterable_iter;
    type.tp_methods = T::methods;
    type.tp_getset = T::getset;
    type.tp_new = ListOps<I>::tp_new;
    return type;
}

}  // namespace velmor_generic
