// The generic array, enumerable and enumerator template shared by the
// modules: element kinds, hosts, gates and the operations of the array and
// enumerator types. A module instantiates it once per closed managed type
// (VELMOR_GN_INSTANCE, VELMOR_GN_INPUT_INSTANCE inside velmor_generic), after
// declaring the instance's type objects and queries
// (wrpPygn_tyds_<HASH>_ArrayWrapper, wrpPygn_tyds_<HASH>_IterWrapper,
// wrpPygn_bltp_<HASH>_iterable_iter).
#pragma once

#include <string>

#include "exchange_host.h"
#include "py_clr_object.h"
#include "py_genesis_conv.h"
#include "py_outcome.h"
#include "py_protocol_hosts.h"

namespace velmor_generic {

using velmor::host::ExchangeHost;

// ---------------------------------------------------------------------------
// Element kinds
//
// Each kind is an element policy of the list operations (PyShListOps): how
// one element crosses. `Holder` is what a Python value is
// converted into (`given`, an "O&" converter), `In` what the element-taking
// members receive (`in`), `Out` what the reading members fill; `read` turns
// a filled `Out` into a new Python object (taking over what it owns),
// `drop` releases an `Out` that is not read; `nocheck` reads one element
// through "SqGetItemNoCheck", whose form differs between carriers.

template <PyObject* (*Read)(void*), int (*Given)(PyObject*, void**)>
struct HandleKind {
    using Holder = void*;
    using In = void*;
    using Out = void*;
    using NoCheck = PyShManagedFn<void* (*)(void*, int32_t)>;
    static int given(PyObject* object, void* holder) {
        return Given(object, static_cast<void**>(holder));
    }
    static In in(Holder& holder) { return holder; }
    static PyObject* read(Out& out, const char*) {
        void* handle = out;
        out = nullptr;
        return Read(handle);  // None for a null handle; releases it on failure
    }
    static void drop(Out& out) {
        if (out != nullptr)
            ExchangeHost::get_instance().free_instance(out);
        out = nullptr;
    }
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) {
        out = fn(handle, index);
    }
};

template <typename Record, int (*Given)(PyObject*, Record*), PyObject* (*Read)(const Record*)>
struct PayloadKind {
    using Holder = Record;
    using In = Record*;
    using Out = Record;
    using NoCheck = PyShManagedFn<int32_t (*)(void*, int32_t, Record*)>;
    static int given(PyObject* object, void* holder) { return Given(object, static_cast<Record*>(holder)); }
    static In in(Holder& holder) { return &holder; }
    static PyObject* read(Out& out, const char*) { return Read(&out); }
    static void drop(Out&) {}
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { fn(handle, index, &out); }
};

struct Int32Kind {
    using Holder = int32_t;
    using In = int32_t;
    using Out = int32_t;
    using NoCheck = PyShManagedFn<int32_t (*)(void*, int32_t)>;
    static int given(PyObject* object, void* holder) {
        return fn_conv_py_long_to_clr_int32(object, static_cast<int32_t*>(holder));
    }
    static In in(Holder& holder) { return holder; }
    static PyObject* read(Out& out, const char*) { return PyLong_FromLong(out); }
    static void drop(Out&) {}
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { out = fn(handle, index); }
};

struct SingleKind {
    using Holder = float;
    using In = float;
    using Out = float;
    using NoCheck = PyShManagedFn<float (*)(void*, int32_t)>;
    static int given(PyObject* object, void* holder) {
        return fn_conv_py_float_to_clr_float(object, static_cast<float*>(holder));
    }
    static In in(Holder& holder) { return holder; }
    static PyObject* read(Out& out, const char*) { return PyFloat_FromDouble(out); }
    static void drop(Out&) {}
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { out = fn(handle, index); }
};

// 16 bytes in the managed Guid's order (the bytes_le form of a UUID).
struct GuidBytes {
    uint8_t bytes[16];
};

struct GuidKind {
    using Holder = GuidBytes;
    using In = uint8_t*;
    using Out = GuidBytes;
    using NoCheck = PyShManagedFn<int32_t (*)(void*, int32_t, uint8_t*)>;
    static int given(PyObject* object, void* holder) {
        return fn_conv_py_uuid_to_clr_guid(object, static_cast<GuidBytes*>(holder)->bytes);
    }
    static In in(Holder& holder) { return holder.bytes; }
    static PyObject* read(Out& out, const char*) { return fn_conv_clr_guid_to_py_uuid(out.bytes); }
    static void drop(Out&) {}
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { fn(handle, index, out.bytes); }
};

// Byte arrays go in as a buffer view held for one managed call and come
// back as Python objects the managed side builds.
struct BytesKind {
    using Holder = PyBytesArgBuilder;
    using In = PyBytesArg*;
    using Out = PyObject*;
    using NoCheck = PyShManagedFn<PyObject* (*)(void*, int32_t)>;
    static int given(PyObject* object, void* holder) {
        return fn_conv_py_bytes_to_clr_bytes(object, static_cast<PyBytesArgBuilder*>(holder));
    }
    static In in(Holder& holder) { return holder.get_info(); }
    static PyObject* read(Out& out, const char* member) {
        PyObject* value = out;
        out = nullptr;
        return value != nullptr ? value : fn_raise_unexpected_status(member, 0);
    }
    static void drop(Out& out) {
        Py_CLEAR(out);
    }
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { out = fn(handle, index); }
};

// ---------------------------------------------------------------------------
// Hosts

inline constexpr const char* kArrayMembers[] = {
    "SqLength", "SqContains", "SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoChek",
    "MpSetItems", "Reverse", "Sort", "IndexBy", "CountOf", "btp_TypeOf", "btp_CastTo",
    "btp_ReInterpretObj", "btp_CastAs", "btp_IsAssignable"};

// The cast members of an array host: none takes the array's own handle.
struct ArrayCastSlots {
    PyShManagedFn<int32_t (*)(void** type)> type_of;
    PyShManagedFn<int32_t (*)(VariantArg* source, void** out)> cast_to;
    PyShManagedFn<int32_t (*)(void* handle, void** out)> reinterpret_obj;
    PyShManagedFn<int32_t (*)(void* handle, void** out)> cast_as;
    PyShManagedFn<int32_t (*)(void* handle)> is_assignable;
};

// "Velmor.WrpGen.Generic.SiApiArray_<HASH>", full shape: sixteen members.
template <typename I>
class ArrayHost : public PyHostBase {
    using K = typename I::Kind;

public:
    ArrayHost() : PyHostBase(I::array_class) {
        void* const slots[] = {&sq_length, &sq_contains, &sq_getitem, &sq_getitem_nocheck, &sq_setitem,
                               &sq_setitem_nocheck, &mp_set_items, &reverse, &sort, &index_by,
                               &count_of, &casts.type_of, &casts.cast_to, &casts.reinterpret_obj,
                               &casts.cast_as, &casts.is_assignable};
        static_assert(sizeof slots / sizeof slots[0] == sizeof kArrayMembers / sizeof kArrayMembers[0],
                      "one slot per member");
        bind(kArrayMembers, slots, sizeof slots / sizeof slots[0]);
    }
    PyShManagedFn<int32_t (*)(void*)> sq_length;
    PyShManagedFn<int32_t (*)(void*, typename K::In)> sq_contains;
    PyShManagedFn<int32_t (*)(void*, int32_t, typename K::Out*)> sq_getitem;
    typename K::NoCheck sq_getitem_nocheck;
    PyShManagedFn<int32_t (*)(void*, int32_t, typename K::In)> sq_setitem;
    PyShManagedFn<int32_t (*)(void*, int32_t, typename K::In)> sq_setitem_nocheck;
    PyShManagedFn<int32_t (*)(void*, VariantArg*, int32_t, int32_t, int32_t)> mp_set_items;
    PyShManagedFn<int32_t (*)(void*)> reverse;
    PyShManagedFn<int32_t (*)(void*, int32_t)> sort;
    PyShManagedFn<int32_t (*)(void*, int32_t, int32_t, int32_t, int32_t, typename K::In)> index_by;
    PyShManagedFn<int32_t (*)(void*, typename K::In)> count_of;
    ArrayCastSlots casts;
};

// The input-only shape binds the assignability test alone.
template <typename I>
class InputArrayHost : public PyHostBase {
public:
    InputArrayHost() : PyHostBase(I::array_class) {
        static const char* const members[] = {"btp_IsAssignable"};
        void* const slots[] = {&is_assignable};
        bind(members, slots, 1);
    }
    PyShManagedFn<int32_t (*)(void* handle)> is_assignable;
};

// "Velmor.WrpGen.Generic.SiApiEnumerable_<HASH>".
template <typename I>
class IterableHost : public PyHostBase {
public:
    // "GetEnumerator" alone; with an argument converter also
    // "btp_IsAssignable"; with a Python type of its own also the three casts
    // before it (I::iterable_members: 1, 2 or 5).
    IterableHost() : PyHostBase(I::iterable_class) {
        if constexpr (I::iterable_members == 5) {
            static const char* const members[] = {"GetEnumerator", "btp_TypeOf", "btp_CastTo", "btp_CastAs",
                                                  "btp_IsAssignable"};
            void* const slots[] = {&get_enumerator, &type_of, &cast_to, &cast_as, &is_assignable};
            bind(members, slots, 5);
        } else {
            static const char* const members[] = {"GetEnumerator", "btp_IsAssignable"};
            void* const slots[] = {&get_enumerator, &is_assignable};
            bind(members, slots, I::iterable_members);
        }
    }
    PyShManagedFn<int32_t (*)(void* handle, PyObjectOutArg* enumerator)> get_enumerator;
    PyShManagedFn<int32_t (*)(void** type)> type_of;
    PyShManagedFn<int32_t (*)(VariantArg* source, void** out)> cast_to;
    PyShManagedFn<int32_t (*)(VariantArg* source, void** out)> cast_as;
    PyShManagedFn<int32_t (*)(VariantArg* source)> is_assignable;
};

// "Velmor.WrpGen.Generic.SiApiEnumerator_<HASH>".
template <typename I>
class IterHost : public PyHostBase {
    using K = typename I::Kind;

public:
    IterHost() : PyHostBase(I::iter_class) {
        static const char* const members[] = {"MoveNext", "btp_TypeOf", "btp_CastTo", "btp_CastAs",
                                              "btp_IsAssignable"};
        void* const slots[] = {&move_next, &type_of, &cast_to, &cast_as, &is_assignable};
        bind(members, slots, 5);
    }
    PyShManagedFn<int32_t (*)(void* handle, typename K::Out* element)> move_next;
    PyShManagedFn<int32_t (*)(void** type)> type_of;
    PyShManagedFn<int32_t (*)(VariantArg* source, void** out)> cast_to;
    PyShManagedFn<int32_t (*)(VariantArg* source, void** out)> cast_as;
    PyShManagedFn<int32_t (*)(VariantArg* source)> is_assignable;
};

template <typename Host>
bool host_query(std::string& message) {
    const Host& host = fn_host_singleton<Host>();
    if (!host.is_not_valid())
        return false;
    message = host.error_msg();
    return true;
}

template <typename I>
bool iterable_query(std::string& message) {
    return host_query<IterableHost<I>>(message);
}

template <typename I>
bool iter_query(std::string& message) {
    return host_query<IterHost<I>>(message);
}

// Gate records, computed once on first need.
template <typename I>
const PyHostState& full_array_state() {
    // The protocol array type's gate (its array host, then the protocol
    // enumerable host), then the enumerable host of the same HASH.
    static const PyShValidityQuery referenced[] = {wrpPye_bltp_array_is_not_valid, wrpPye_bltp_iterable_is_not_valid,
                                                   iterable_query<I>};
    static const PyHostState state = fn_compute_host_state(host_query<ArrayHost<I>>, referenced, 3);
    return state;
}

template <typename I>
const PyHostState& input_array_state() {
    static const PyShValidityQuery referenced[] = {nullptr};
    static const PyHostState state = fn_compute_host_state(host_query<InputArrayHost<I>>, referenced, 0);
    return state;
}

template <typename I>
const PyHostState& iter_state() {
    static const PyShValidityQuery referenced[] = {wrpPye_bltp_idisposable_is_not_valid};
    static const PyHostState state = fn_compute_host_state(iter_query<I>, referenced, 1);
    return state;
}

inline bool state_query(const PyHostState& state, std::string& message) {
    if (!state.not_valid)
        return false;
    message = state.message;
    return true;
}

// ---------------------------------------------------------------------------
// Shared helpers

// A managed handle answered by a cast member: the wrapper of `type`, None
// for a null handle, NULL when it cannot be made (the handle released).
inline PyObject* wrap_result(void* handle, PyTypeObject* type) {
    return fn_conv_clr_clsobj_to_py_clsobj(handle, type);
}

inline void free_result(void* handle) {
    if (handle != nullptr)
        ExchangeHost::get_instance().free_instance(handle);
}

// The answer of "btp_CastTo" / "btp_CastAs", the result wrapped as `type`.
inline PyObject* cast_result(int32_t status, void* result, PyTypeObject* type) {
    return fn_cast_handle_outcome(status, result, type, wrap_result);
}

inline PyObject* type_of_result(int32_t status, void* type) {
    return fn_handle_result(status, type, "btp_TypeOf", wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
}

inline int refuse_array(PyObject* object) {
    PyErr_Format(PyExc_TypeError, "can't build Array value from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

// The common steps of every array converter after its own-type test: a
// managed wrapper through `assignable` (which consults the gate), a list as
// kind 2, another sized sequence as kind 3.
template <int32_t (*Assignable)(void* handle)>
int convert_array_rest(PyObject* object, VariantArg* arg, bool refuse_str) {
    void* handle = nullptr;
    if (fn_conv_py_obj_to_clr_refobj_not_null_handle(object, &handle)) {
        const int32_t assignable = Assignable(handle);
        if (PyErr_Occurred())
            return 0;
        if (assignable == 0)
            return refuse_array(object);
        arg->kind = 0;
        arg->payload = reinterpret_cast<uintptr_t>(handle);
        return 1;
    }
    if (PyList_Check(object)) {
        arg->kind = 2;
        arg->payload = reinterpret_cast<uintptr_t>(object);
        return 1;
    }
    // A managed wrapper is never taken for a sequence, and a str is not an
    // array of strings (it would become one string per character).
    VariantArg unused = {0, 0};
    if (fn_protocol_wrapper_variant(object, &unused) || (refuse_str && PyUnicode_Check(object)))
        return refuse_array(object);
    if (fn_is_sized_sequence(object)) {
        arg->kind = 3;
        arg->payload = reinterpret_cast<uintptr_t>(object);
        return 1;
    }
    return refuse_array(object);
}

// ---------------------------------------------------------------------------
// Full arrays

template <typename I>
struct ArrayOps : PyShListOps<ArrayHost<I>, typename I::Kind>, PyShSequenceCopies<ArrayOps<I>> {
    using Base = PyShListOps<ArrayHost<I>, typename I::Kind>;
    using Base::host;
    using Base::item_nocheck;
    using Base::sq_item;

    static bool invalidate() { return fn_raise_host_state(full_array_state<I>()); }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        if (invalidate())
            return nullptr;
        PyObject* self = PyType_GenericNew(type, args, kwargs);
        if (self != nullptr)
            clr_handle(self) = nullptr;
        return self;
    }

    static Py_ssize_t sq_length(PyObject* self) {
        return fn_length_result(host().sq_length(clr_handle(self)));
    }

    static PyObject* length(PyObject* self, void*) {
        const Py_ssize_t value = sq_length(self);
        return value < 0 ? nullptr : PyLong_FromSsize_t(value);
    }

    // The length is read before the key is looked at; the value of an item
    // assignment is converted before its index is; a slice deletion is
    // refused once the slice was unpacked.
    static PyObject* mp_subscript(PyObject* self, PyObject* key) {
        return Base::template subscript<sq_length, true>(self, key);
    }

    static int sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* value) {
        return Base::set_array_item(self, index, value);
    }

    static int mp_ssubscript(PyObject* self, PyObject* key, PyObject* value) {
        return Base::template ass_subscript_with<sq_length, Base::set_array_item,
                                                 Base::template refuse_slice_removal<true>, true>(self, key, value);
    }

    using Copies = PyShSequenceCopies<ArrayOps>;
    using Copies::sq_concat;
    using Copies::sq_repeat;
    using Copies::copy;

    // Cast helpers
    static PyObject* type_of(PyObject*, PyObject*) {
        if (invalidate())
            return nullptr;
        void* type = nullptr;
        const int32_t status = host().casts.type_of(&type);
        return type_of_result(status, type);
    }

    static PyObject* cast_to(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        VariantArg source;
        if (!fn_cast_source(arg, true, &source))
            return PyShCastOpResult_New(0, nullptr);
        void* result = nullptr;
        const int32_t status = host().casts.cast_to(&source, &result);
        return cast_result(status, result, &I::array_type());
    }

    static PyObject* cast_as(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        void* handle = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
            return PyShCastOpResult_New(0, nullptr);
        void* result = nullptr;
        const int32_t status = host().casts.cast_as(handle, &result);
        return cast_result(status, result, &I::array_type());
    }

    static PyObject* cast_from(PyObject*, PyObject*) { return PyShCastOpResult_New(0, nullptr); }

    static PyObject* reinterpret_obj(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        void* handle = nullptr;
        if (!fn_reinterpret_source(arg, &handle))
            return nullptr;
        void* result = nullptr;
        const int32_t status = host().casts.reinterpret_obj(handle, &result);
        if (fn_call_failed([&] { free_result(result); }))
            return nullptr;
        (void)status;  // a null result is None, whatever the status
        return wrap_result(result, &I::array_type());
    }

    static PyObject* is_assignable(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        void* handle = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
            Py_RETURN_FALSE;
        const int32_t assignable = host().casts.is_assignable(handle);
        if (PyErr_Occurred())
            return nullptr;
        return PyBool_FromLong(assignable != 0);
    }

    // The gate, then the managed side's answer (for the converter).
    static int32_t assignable_for_argument(void* handle) {
        if (invalidate())
            return 0;
        return host().casts.is_assignable(handle);
    }

    static int convert(PyObject* object, VariantArg* arg, bool refuse_str) {
        if (object == Py_None) {
            arg->kind = 0;
            arg->payload = 0;
            return 1;
        }
        if (PyObject_TypeCheck(object, &I::array_type())) {
            arg->kind = 0;
            arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
            return 1;
        }
        return convert_array_rest<assignable_for_argument>(object, arg, refuse_str);
    }
};

template <typename I>
struct InputArrayOps {
    static int32_t assignable_for_argument(void* handle) {
        if (fn_raise_host_state(input_array_state<I>()))
            return 0;
        return fn_host_singleton<InputArrayHost<I>>().is_assignable(handle);
    }

    static int convert(PyObject* object, VariantArg* arg, bool refuse_str) {
        if (object == Py_None) {
            arg->kind = 0;
            arg->payload = 0;
            return 1;
        }
        return convert_array_rest<assignable_for_argument>(object, arg, refuse_str);
    }
};

template <typename F>
PyCFunction keywords_row(F* function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

template <typename I>
struct ArrayTables {
    using A = ArrayOps<I>;
    static inline PySequenceMethods sequence = {
        A::sq_length, A::sq_concat, A::sq_repeat, A::sq_item, nullptr,
        A::sq_ssitem, nullptr, A::sq_contains, nullptr, nullptr,
    };
    static inline PyMappingMethods mapping = {A::sq_length, A::mp_subscript, A::mp_ssubscript};
    static inline PyGetSetDef getset[] = {
        {"length", A::length, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    static inline PyMethodDef methods[] = {
        {"_type_of", A::type_of, METH_NOARGS | METH_STATIC, nullptr},
        {"_cast_to", A::cast_to, METH_O | METH_STATIC, nullptr},
        {"_cast_from", A::cast_from, METH_O, nullptr},
        {"_reinterpret_obj", A::reinterpret_obj, METH_O | METH_STATIC, nullptr},
        {"_cast_as", A::cast_as, METH_O | METH_STATIC, nullptr},
        {"_is_assignable", A::is_assignable, METH_O | METH_STATIC, nullptr},
        {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
        {"index", A::index, METH_VARARGS, nullptr},
        {"count", A::count, METH_O, nullptr},
        {"sort", keywords_row(A::sort), METH_VARARGS | METH_KEYWORDS, nullptr},
        {"reverse", A::reverse, METH_NOARGS, nullptr},
        {"copy", A::copy, METH_NOARGS, nullptr},
        {"contains", A::contains, METH_O, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
};

// A static wrapper type: the shared deallocator, hash and comparison, no
// representation of its own, no constructor, default flags.
inline PyTypeObject generic_type(const char* name) {
    PyTypeObject type{};
    type.ob_base.ob_base.ob_refcnt = 1;
    type.tp_name = name;
    type.tp_basicsize = sizeof(PyClrObject);
    type.tp_dealloc = wrapClrObject_tp_dealloc;
    type.tp_hash = wrapClrObject_hash;
    type.tp_richcompare = wrapClrObject_tp_richcompare;
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_init = wrapClrObject_tp_init_fault;
    type.tp_alloc = PyType_GenericAlloc;
    return type;
}

template <typename I>
PyTypeObject make_array_type() {
    using T = ArrayTables<I>;
    PyTypeObject type = generic_type(I::array_name);
    type.tp_as_sequence = &T::sequence;
    type.tp_as_mapping = &T::mapping;
    type.tp_iter = I::iterable_iter;
    type.tp_methods = T::methods;
    type.tp_getset = T::getset;
    type.tp_base = &wrpPye_tyds_array;
    type.tp_new = ArrayOps<I>::tp_new;
    return type;
}

// ---------------------------------------------------------------------------
// Enumerables and enumerators

template <typename I>
struct IterOps {
    using K = typename I::Kind;
    static IterHost<I>& host() { return fn_host_singleton<IterHost<I>>(); }

    static bool invalidate() { return fn_raise_host_state(iter_state<I>()); }

    // iter() of an array object: no gate, the array's covers the enumerable host.
    static PyObject* iterable_iter(PyObject* self) {
        PyObjectOutArg enumerator = {nullptr, 0};
        const int32_t status =
            fn_host_singleton<IterableHost<I>>().get_enumerator(clr_handle(self), &enumerator);
        if (fn_status_failed(status, "GetEnumerator", [&] { free_result(enumerator.handle); }))
            return nullptr;
        return fn_conv_clr_ifcimpl_to_py_ifcimpl(&enumerator, &I::iter_type());
    }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        if (invalidate())
            return nullptr;
        PyObject* self = PyType_GenericNew(type, args, kwargs);
        if (self != nullptr)
            clr_handle(self) = nullptr;
        return self;
    }

    static PyObject* iter(PyObject* self) {
        Py_INCREF(self);
        return self;
    }

    static PyObject* iternext(PyObject* self) {
        typename K::Out element{};
        const int32_t status = host().move_next(clr_handle(self), &element);
        if (fn_call_failed([&] { K::drop(element); }))
            return nullptr;
        if (status == 1) {
            K::drop(element);
            PyErr_SetNone(PyExc_StopIteration);
            return nullptr;
        }
        if (status != 0) {
            K::drop(element);
            return fn_raise_unexpected_status("MoveNext", status);
        }
        return K::read(element, "MoveNext");
    }

};

// The cast helpers of the generic types whose casts take variant records
// (enumerators, lists): each after the type's gate, over the host's cast
// members, with `Type` the type of every cast object.
template <typename Host, bool (*Invalidate)(), PyTypeObject& (*Type)()>
struct VariantCasts {
    static Host& host() { return fn_host_singleton<Host>(); }
    static bool invalidate() { return Invalidate(); }

    static PyObject* type_of(PyObject*, PyObject*) {
        if (invalidate())
            return nullptr;
        void* type = nullptr;
        const int32_t status = host().type_of(&type);
        return type_of_result(status, type);
    }

    static PyObject* cast_to(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        VariantArg source;
        if (!fn_cast_source(arg, true, &source))
            return PyShCastOpResult_New(0, nullptr);
        void* result = nullptr;
        const int32_t status = host().cast_to(&source, &result);
        return cast_result(status, result, &Type());
    }

    static PyObject* cast_as(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        VariantArg source;
        if (!fn_cast_source(arg, false, &source))
            return PyShCastOpResult_New(0, nullptr);
        void* result = nullptr;
        const int32_t status = host().cast_as(&source, &result);
        return cast_result(status, result, &Type());
    }

    static PyObject* cast_from(PyObject*, PyObject*) { return PyShCastOpResult_New(0, nullptr); }

    static PyObject* reinterpret_obj(PyObject*, PyObject* arg) {
        PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'", Py_TYPE(arg)->tp_name,
                     Type().tp_name);
        return nullptr;
    }

    static PyObject* is_assignable(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        VariantArg source = {0, 0};
        if (!fn_conv_py_obj_to_clr_gen_not_null_handle(arg, &source))
            Py_RETURN_FALSE;
        const int32_t assignable = host().is_assignable(&source);
        if (PyErr_Occurred())
            return nullptr;
        return PyBool_FromLong(assignable != 0);
    }
};

// The first rows of a generic type's method table: the six cast helpers of
// `C` and get_type.
#define VELMOR_GN_CAST_ROWS(C)                                                         \
    {"_type_of", C::type_of, METH_NOARGS | METH_STATIC, nullptr},                      \
        {"_cast_to", C::cast_to, METH_O | METH_STATIC, nullptr},                       \
        {"_cast_from", C::cast_from, METH_O, nullptr},                                 \
        {"_reinterpret_obj", C::reinterpret_obj, METH_O | METH_STATIC, nullptr},       \
        {"_cast_as", C::cast_as, METH_O | METH_STATIC, nullptr},                       \
        {"_is_assignable", C::is_assignable, METH_O | METH_STATIC, nullptr},           \
        {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},

template <typename I>
struct IterTables {
    using O = VariantCasts<IterHost<I>, IterOps<I>::invalidate, I::iter_type>;
    static inline PyMethodDef methods[] = {
        VELMOR_GN_CAST_ROWS(O)
        {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
        {"__exit__", wrpPye_bltp_idisposable_exit, METH_VARARGS, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
};

template <typename I>
PyTypeObject make_iter_type() {
    PyTypeObject type = generic_type(I::iter_name);
    type.tp_iter = IterOps<I>::iter;
    type.tp_iternext = IterOps<I>::iternext;
    type.tp_methods = IterTables<I>::methods;
    type.tp_new = IterOps<I>::tp_new;
    return type;
}

// ---------------------------------------------------------------------------
// Enumerables: a closed IEnumerable<T> with a Python type of its own, and the
// enumerable argument converters

// The gate of an enumerable type or converter: its enumerable host alone.
template <typename I>
const PyHostState& iterable_state() {
    static const PyShValidityQuery referenced[] = {nullptr};
    static const PyHostState state = fn_compute_host_state(iterable_query<I>, referenced, 0);
    return state;
}

template <typename I>
struct IterableOps {
    static IterableHost<I>& host() { return fn_host_singleton<IterableHost<I>>(); }
    static bool invalidate() { return fn_raise_host_state(iterable_state<I>()); }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        if (invalidate())
            return nullptr;
        PyObject* self = PyType_GenericNew(type, args, kwargs);
        if (self != nullptr)
            clr_handle(self) = nullptr;
        return self;
    }

    // "O&": None; a managed object the enumerable host takes (kind 0 or 1,
    // after the gate); any other Python iterable or sequence, as it is, for
    // the managed side to read through the table (kind 2).
    static int convert(PyObject* object, VariantArg* arg) {
        if (object == Py_None) {
            *arg = VariantArg{0, 0};
            return 1;
        }
        if (fn_conv_py_obj_to_clr_gen_not_null_handle(object, arg)) {
            if (invalidate())
                return 0;
            const int32_t assignable = host().is_assignable(arg);
            if (PyErr_Occurred())
                return 0;
            if (assignable != 0)
                return 1;
        } else if (PyShlObject_HasIter(object)) {
            arg->kind = 2;
            arg->payload = reinterpret_cast<uintptr_t>(object);
            return 1;
        }
        PyErr_Format(PyExc_TypeError, "can't build IEnumerable value from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
};

template <typename I>
struct IterableTables {
    using C = VariantCasts<IterableHost<I>, IterableOps<I>::invalidate, I::iterable_type>;
    static inline PyMethodDef methods[] = {
        VELMOR_GN_CAST_ROWS(C)
        {nullptr, nullptr, 0, nullptr},
    };
};

template <typename I>
PyTypeObject make_iterable_type() {
    PyTypeObject type = generic_type(I::iterable_name);
    type.tp_iter = IterOps<I>::iterable_iter;
    type.tp_methods = IterableTables<I>::methods;
    type.tp_new = IterableOps<I>::tp_new;
    return type;
}

// ---------------------------------------------------------------------------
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
    static inline PyGetSetDef getset[] = {{"length", O::length, nullptr, nullptr, nullptr},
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

// ---------------------------------------------------------------------------
// Instances: the traits of one closed type, named Gn_<HASH>.

#define VELMOR_GN_INSTANCE(H, ...) VELMOR_GN_INSTANCE_EX(H, 1, __VA_ARGS__)
#define VELMOR_GN_INSTANCE_EX(H, ITERABLE_MEMBERS, ...)                                       \
    struct Gn_##H {                                                                           \
        using Kind = __VA_ARGS__;                                                             \
        static constexpr int iterable_members = ITERABLE_MEMBERS;                             \
        static constexpr const char* array_class = "Velmor.WrpGen.Generic.SiApiArray_" #H;    \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* array_name =                                             \
            VELMOR_QUALIFIED("_wrpgen._generic._ArrayWrapper_" #H);                           \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& array_type() { return wrpPygn_tyds_##H##_ArrayWrapper; }         \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
        static PyObject* iterable_iter(PyObject* self) {                                      \
            return wrpPygn_bltp_##H##_iterable_iter(self);                                    \
        }                                                                                     \
    };

#define VELMOR_GN_INPUT_INSTANCE(H)                                                        \
    struct Gn_##H {                                                                        \
        static constexpr const char* array_class = "Velmor.WrpGen.Generic.SiApiArray_" #H; \
    };

#define VELMOR_GN_LIST_INSTANCE(H, KIND)                                                      \
    struct Gn_##H {                                                                           \
        using Kind = KIND;                                                                    \
        static constexpr bool list_casts = true;                                              \
        static constexpr int iterable_members = 1;                                            \
        static constexpr const char* list_class = "Velmor.WrpGen.Generic.SiApiCntList_" #H;   \
        static constexpr const char* col_class = "Velmor.WrpGen.Generic.SiApiCntCollection_" #H; \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* list_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IListWrapper_" #H);                           \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& list_type() { return wrpPygn_tyds_##H##_IListWrapper; }          \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
        static PyObject* iterable_iter(PyObject* self) {                                      \
            return wrpPygn_bltp_##H##_iterable_iter(self);                                    \
        }                                                                                     \
    };

// An enumerable and its enumerator without an array or list type (an
// input-only array of the same HASH shares the traits).
#define VELMOR_GN_ITER_INSTANCE(H, ITERABLE_MEMBERS, ...)                                     \
    struct Gn_##H {                                                                           \
        using Kind = __VA_ARGS__;                                                             \
        static constexpr const char* array_class = "Velmor.WrpGen.Generic.SiApiArray_" #H;    \
        static constexpr int iterable_members = ITERABLE_MEMBERS;                             \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
    };

// An enumerable with a Python type of its own, and its enumerator.
#define VELMOR_GN_ENUMERABLE_INSTANCE(H, ...)                                                 \
    struct Gn_##H {                                                                           \
        using Kind = __VA_ARGS__;                                                             \
        static constexpr int iterable_members = 5;                                            \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* iterable_name =                                          \
            VELMOR_QUALIFIED("_wrpgen._generic._IterableWrapper_" #H);                        \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& iterable_type() { return wrpPygn_tyds_##H##_IterableWrapper; }   \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
    };

// A list or collection whose functions sit in the tables of generated
// collection types (no Python type of its own, no list casts).
#define VELMOR_GN_FUNCTIONS_INSTANCE(H, KIND)                                                 \
    struct Gn_##H {                                                                           \
        using Kind = KIND;                                                                    \
        static constexpr bool list_casts = false;                                             \
        static constexpr int iterable_members = 1;                                            \
        static constexpr const char* list_class = "Velmor.WrpGen.Generic.SiApiCntList_" #H;   \
        static constexpr const char* col_class = "Velmor.WrpGen.Generic.SiApiCntCollection_" #H; \
        static constexpr const char* iterable_class =                                         \
            "Velmor.WrpGen.Generic.SiApiEnumerable_" #H;                                      \
        static constexpr const char* iter_class = "Velmor.WrpGen.Generic.SiApiEnumerator_" #H; \
        static constexpr const char* iter_name =                                              \
            VELMOR_QUALIFIED("_wrpgen._generic._IterWrapper_" #H);                            \
        static PyTypeObject& iter_type() { return wrpPygn_tyds_##H##_IterWrapper; }           \
    };

}  // namespace velmor_generic

// The definitions of one instance, at namespace scope of the module's file
// (with `using namespace velmor_generic`): a full array's type object, gate
// query and result converter; a full array's argument converter; an
// input-only array's gate query and converter (REFUSE_STR: a str is no
// array of strings); an enumerator type with its queries and the array's
// iteration slot.
#define VELMOR_GN_DEFINE_FULL_ARRAY(H)                                                 \
    PyTypeObject wrpPygn_tyds_##H##_ArrayWrapper = make_array_type<Gn_##H>();          \
    bool wrpPygn_bltp_##H##_array_is_not_valid(std::string& message) {                 \
        return state_query(full_array_state<Gn_##H>(), message);                       \
    }                                                                                  \
    extern "C" PyObject* wrpPygn_conv_clr_to_py_array_##H(void* handle) {              \
        return fn_conv_clr_clsobj_to_py_clsobj(handle, &wrpPygn_tyds_##H##_ArrayWrapper); \
    }
#define VELMOR_GN_DEFINE_FULL_ARRAY_ARG(H, REFUSE_STR)                                 \
    extern "C" int wrpPygn_conv_py_to_clr_array_##H(PyObject* object, VariantArg* arg) { \
        return ArrayOps<Gn_##H>::convert(object, arg, REFUSE_STR);                     \
    }
#define VELMOR_GN_DEFINE_INPUT_ARRAY(H, REFUSE_STR)                                    \
    bool wrpPygn_bltp_##H##_array_is_not_valid(std::string& message) {                 \
        return state_query(input_array_state<Gn_##H>(), message);                      \
    }                                                                                  \
    extern "C" int wrpPygn_conv_py_to_clr_array_##H(PyObject* object, VariantArg* arg) { \
        return InputArrayOps<Gn_##H>::convert(object, arg, REFUSE_STR);                \
    }
#define VELMOR_GN_DEFINE_LIST(H)                                                       \
    PyTypeObject wrpPygn_tyds_##H##_IListWrapper = make_list_type<Gn_##H>();           \
    bool wrpPygn_bltp_##H##_ilist_is_not_valid(std::string& message) {                 \
        return list_query<Gn_##H>(message);                                            \
    }                                                                                  \
    bool wrpPygn_bltp_##H##_icol_is_not_valid(std::string& message) {                  \
        return col_query<Gn_##H>(message);                                             \
    }
// The collection functions of an instance, and its validity query.
#define VELMOR_GN_DEFINE_COLLECTION_FUNCTIONS(H)                                       \
    bool wrpPygn_bltp_##H##_icol_is_not_valid(std::string& message) {                  \
        return col_query<Gn_##H>(message);                                             \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_length(PyObject* s, void* c) { return ColOps<Gn_##H>::length(s, c); } \
    extern "C" VELMOR_API Py_ssize_t wrpPygn_bltp_##H##_icol_sq_length(PyObject* s) { return ColOps<Gn_##H>::sq_length(s); } \
    extern "C" VELMOR_API int wrpPygn_bltp_##H##_icol_sq_contains(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::sq_contains(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_contains(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::contains(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_count(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::count(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_append(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::append(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_remove(PyObject* s, PyObject* v) { return ColOps<Gn_##H>::remove(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_clear(PyObject* s, PyObject* a) { return ColOps<Gn_##H>::clear(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_extend(PyObject* s, PyObject* o) { return ColOps<Gn_##H>::extend(s, o); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_copy(PyObject* s, PyObject* a) { return ColOps<Gn_##H>::copy(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_sq_concat(PyObject* s, PyObject* o) { return ColOps<Gn_##H>::concat(s, o); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_sq_repeat(PyObject* s, Py_ssize_t n) { return ColOps<Gn_##H>::repeat(s, n); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_sq_inplace_concat(PyObject* s, PyObject* o) {        \
        return ColOps<Gn_##H>::inplace_concat(s, o);                                   \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_icol_sq_inplace_repeat(PyObject* s, Py_ssize_t n) {       \
        return ColOps<Gn_##H>::inplace_repeat(s, n);                                   \
    }
// The list functions of an instance (its length from the collection of the
// same HASH), and its validity query.
#define VELMOR_GN_DEFINE_LIST_FUNCTIONS(H)                                             \
    bool wrpPygn_bltp_##H##_ilist_is_not_valid(std::string& message) {                 \
        return list_query<Gn_##H>(message);                                            \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_item(PyObject* s, Py_ssize_t i) { return ListOps<Gn_##H>::sq_item(s, i); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_mp_subscript(PyObject* s, PyObject* k) { return ListOps<Gn_##H>::subscript(s, k); } \
    extern "C" VELMOR_API int wrpPygn_bltp_##H##_ilist_sq_ssitem(PyObject* s, Py_ssize_t i, PyObject* v) {      \
        return ListOps<Gn_##H>::ass_item(s, i, v);                                     \
    }                                                                                  \
    extern "C" VELMOR_API int wrpPygn_bltp_##H##_ilist_mp_ssubscript(PyObject* s, PyObject* k, PyObject* v) {   \
        return ListOps<Gn_##H>::ass_subscript(s, k, v);                                \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_concat(PyObject* s, PyObject* o) { return ListOps<Gn_##H>::concat(s, o); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_repeat(PyObject* s, Py_ssize_t n) { return ListOps<Gn_##H>::repeat(s, n); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_inplace_concat(PyObject* s, PyObject* o) {      \
        return ListOps<Gn_##H>::inplace_concat(s, o);                                  \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sq_inplace_repeat(PyObject* s, Py_ssize_t n) {     \
        return ListOps<Gn_##H>::inplace_repeat(s, n);                                  \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_extend(PyObject* s, PyObject* o) { return ListOps<Gn_##H>::extend(s, o); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_insert(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::insert(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_pop(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::pop(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_index(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::index(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_count(PyObject* s, PyObject* v) { return ListOps<Gn_##H>::count(s, v); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_sort(PyObject* s, PyObject* a, PyObject* k) { return ListOps<Gn_##H>::sort(s, a, k); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_reverse(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::reverse(s, a); } \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_ilist_copy(PyObject* s, PyObject* a) { return ListOps<Gn_##H>::copy(s, a); }
#define VELMOR_GN_DEFINE_ENUMERABLE(H)                                                 \
    PyTypeObject wrpPygn_tyds_##H##_IterableWrapper = make_iterable_type<Gn_##H>();
#define VELMOR_GN_DEFINE_ITERABLE_ARG(H)                                               \
    extern "C" VELMOR_API int wrpPygn_conv_py_to_clr_iterable_##H(PyObject* object, VariantArg* arg) { \
        return IterableOps<Gn_##H>::convert(object, arg);                              \
    }
#define VELMOR_GN_DEFINE_ENUMERATOR(H)                                                 \
    PyTypeObject wrpPygn_tyds_##H##_IterWrapper = make_iter_type<Gn_##H>();            \
    bool wrpPygn_bltp_##H##_iterable_is_not_valid(std::string& message) {              \
        return iterable_query<Gn_##H>(message);                                        \
    }                                                                                  \
    bool wrpPygn_bltp_##H##_iter_is_not_valid(std::string& message) {                  \
        return iter_query<Gn_##H>(message);                                            \
    }                                                                                  \
    extern "C" VELMOR_API PyObject* wrpPygn_bltp_##H##_iterable_iter(PyObject* self) {  \
        return IterOps<Gn_##H>::iterable_iter(self);                                   \
    }
