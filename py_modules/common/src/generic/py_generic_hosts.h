// The interop hosts of the generic template (array, input array, enumerable,
// enumerator), their gates, and the helpers the array converters share.
#pragma once

#include "py_generic_kinds.h"

namespace velmor_generic {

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

}  // namespace velmor_generic
