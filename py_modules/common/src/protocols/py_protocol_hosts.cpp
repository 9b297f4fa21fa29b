// Protocol hosts, validity gates and the shared cast helpers.
#include "py_protocol_hosts.h"

#include "exchange_host.h"
#include "host_environment.h"
#include "py_outcome.h"

using velmor::host::ExchangeHost;
using velmor::host::HostEnvironment;

// Both names are kept as bare pointers, so the strings must outlive the host.
PyHostBase::PyHostBase(const char* managed_class)
    : managed_class_(managed_class),
      assembly_name_(ExchangeHost::get_instance().get_assembly_name()) {}

void PyHostBase::bind(const char* const* members, void* const* slots, size_t count) {
    const HostEnvironment& env = HostEnvironment::instance();
    for (size_t i = 0; i < count; ++i) {
        // Stopping here keeps the message of the first failure and leaves later slots as they were
        // initialised, which is why users must pass the gate before calling through them.
        if (!set_method_ptr(env, members[i], slots[i]))
            break;
    }
}

bool PyHostBase::set_method_ptr(const HostEnvironment& env, const char* member, void* slot) {
    return velmor::host::bind_member(env, assembly_name_, managed_class_, member, slot,
                                     not_valid_, error_msg_);
}

// The own host is asked first, so its failure is reported without the chained flag even if a
// referenced host failed too. If the own query and the first reference pass but the second fails,
// the state carries the second's message with `chained` set, and later references are not asked.
// `count` leaves out the trailing null that `fn_host_gate` adds to its array.
PyHostState fn_compute_host_state(PyShValidityQuery own, const PyShValidityQuery* referenced,
                                  size_t count) {
    PyHostState state;
    if (own(state.message)) {
        state.not_valid = true;
        return state;
    }
    for (size_t i = 0; i < count; ++i) {
        if (referenced[i](state.message)) {
            state.not_valid = true;
            state.chained = true;
            break;
        }
    }
    return state;
}

__thread uint32_t pysh_gate_failures = 0;

bool fn_raise_host_failure(const PyHostState& state) {
    ++pysh_gate_failures;
    // The specific message is set first and the general one is chained to it. The result is always
    // true, so callers must have checked `not_valid` beforehand, as `fn_raise_host_state` does.
    PyErr_SetString(PyExc_TypeError, state.message.c_str());
    if (state.chained)
        PyShlErr_ChainFormat(PyExc_TypeError, "one or more refereced type is not initialized");
    return true;
}

// ---------------------------------------------------------------------------
// Cast helpers

namespace {

// A new object of the protocol type owning `handle`; NULL (handle freed)
// when it cannot be made.
PyObject* adopt(void* handle, PyTypeObject* type) {
    // `tp_new` is called directly because the protocol types install a faulting `tp_init`. It
    // passes through the type's gate, so it can fail even for a good handle.
    PyObject* value = type->tp_new(type, PyShEmptyTuple(), nullptr);
    if (value == nullptr) {
        ExchangeHost::get_instance().free_instance(handle);
        return nullptr;
    }
    clr_handle(value) = handle;
    return value;
}

// "btp_TypeOf" and "btp_CastTo" / "btp_CastAs" of either protocol flavour.
template <typename Info>
PyObject* type_of_with(const Info& info) {
    // The cast slots may be unbound on a failed host, so the gate comes before `casts()`. One
    // template serves both info types because their `type_of`, `cast_to` and `cast_as` members
    // have the same signatures; `is_assignable` differs and is handled separately.
    if (info.invalidate())
        return nullptr;
    void* type = nullptr;
    const int32_t status = info.casts().type_of(&type);
    return fn_handle_result(status, type, "btp_TypeOf", wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
}

template <typename Info>
PyObject* cast_with(const Info& info, PyObject* arg, bool as) {
    if (info.invalidate())
        return nullptr;
    VariantArg source;
    // An argument that cannot serve as a source gives an empty cast result, the same one
    // `fn_protocol_cast_from` returns, while a failed gate gives NULL.
    if (!fn_cast_source(arg, true, &source))
        return PyShCastOpResult_New(0, nullptr);
    void* result = nullptr;
    const auto& casts = info.casts();
    const int32_t status = as ? casts.cast_as(&source, &result) : casts.cast_to(&source, &result);
    // `adopt` is passed along as the maker of the wrapper, so a handle it receives is either owned
    // by the new object or freed.
    return fn_cast_handle_outcome(status, result, info.type, adopt);
}

}  // namespace

PyObject* fn_protocol_type_of(const PyShProtocolInfo& info) {
    return type_of_with(info);
}

PyObject* fn_protocol_cast(const PyShProtocolInfo& info, PyObject* arg, bool as) {
    return cast_with(info, arg, as);
}

PyObject* fn_protocol_cast_from() {
    return PyShCastOpResult_New(0, nullptr);
}

PyObject* fn_protocol_is_assignable(const PyShProtocolInfo& info, PyObject* arg) {
    if (info.invalidate())
        return nullptr;
    VariantArg source = {0, 0};
    // A value with no managed form is simply not assignable, so the answer is False and not an
    // error.
    if (!fn_conv_py_obj_to_clr_gen_not_null_handle(arg, &source))
        Py_RETURN_FALSE;
    const int32_t assignable = info.casts().is_assignable(&source);
    // The number returned by the managed call means nothing while an error is pending.
    if (PyErr_Occurred())
        return nullptr;
    return PyBool_FromLong(assignable != 0);
}

PyObject* fn_protocol_reinterpret_obj(PyTypeObject* type, PyObject* arg) {
    // Variant-record protocols have no reinterpreting member in their slots, so this refuses every
    // argument. Type names are cut to 100 bytes each.
    PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'",
                 Py_TYPE(arg)->tp_name, type->tp_name);
    return nullptr;
}

// ---------------------------------------------------------------------------
// Cast helpers of the handle protocols (arrays, array lists, collection
// bases, streams)

PyObject* fn_hprotocol_type_of(const PyShHandleProtocolInfo& info) {
    return type_of_with(info);
}

PyObject* fn_hprotocol_cast(const PyShHandleProtocolInfo& info, PyObject* arg, bool as) {
    return cast_with(info, arg, as);
}

PyObject* fn_hprotocol_is_assignable(const PyShHandleProtocolInfo& info, PyObject* arg) {
    if (info.invalidate())
        return nullptr;
    VariantArg source = {0, 0};
    if (!fn_conv_py_obj_to_clr_gen_not_null_handle(arg, &source))
        Py_RETURN_FALSE;
    // This flavour takes a bare handle, so the integer payload is turned back into a pointer and
    // the record's kind is dropped.
    const int32_t assignable =
        info.casts().is_assignable(reinterpret_cast<void*>(static_cast<uintptr_t>(source.payload)));
    if (PyErr_Occurred())
        return nullptr;
    return PyBool_FromLong(assignable != 0);
}

PyObject* fn_hprotocol_reinterpret_obj(const PyShHandleProtocolInfo& info, PyObject* arg) {
    if (info.invalidate())
        return nullptr;
    void* handle = nullptr;
    if (!fn_reinterpret_source(arg, &handle))
        return nullptr;
    void* result = nullptr;
    const int32_t status = info.casts().reinterpret_obj(handle, &result);
    // Until `adopt` takes it, the result handle belongs to this function and has to be freed if
    // the call failed.
    if (fn_call_failed([&] {
            if (result != nullptr)
                ExchangeHost::get_instance().free_instance(result);
        }))
        return nullptr;
    (void)status;  // a null result is None, whatever the status
    if (result == nullptr)
        Py_RETURN_NONE;
    return adopt(result, info.type);
}

int fn_hprotocol_convert_managed(PyObject* object, VariantArg* arg,
                                 const PyShHandleProtocolInfo& info) {
    if (object == Py_None) {
        arg->kind = 0;
        arg->payload = 0;
        return 1;
    }
    // Subtypes are accepted here, unlike the exact type test of `fn_protocol_convert_managed`.
    if (PyObject_TypeCheck(object, info.type)) {
        arg->kind = 0;
        arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
        return 1;
    }
    // The handle stays in a local until assignability is confirmed, so `arg` is written only when
    // the answer is 1.
    void* handle = nullptr;
    if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(object, &handle))
        return -1;
    if (info.invalidate())
        return 0;
    const int32_t assignable = info.casts().is_assignable(handle);
    if (PyErr_Occurred())
        return 0;
    if (assignable == 0)
        return -1;
    arg->kind = 0;
    arg->payload = reinterpret_cast<uintptr_t>(handle);
    return 1;
}

// ---------------------------------------------------------------------------
// Slices and 32-bit indexes

namespace {

// A slice bound or step: None handled by the caller; clamped to the size range.
int slice_index(PyObject* value, Py_ssize_t* out) {
    if (Py_TYPE(value)->tp_as_number == nullptr || Py_TYPE(value)->tp_as_number->nb_index == nullptr) {
        PyErr_SetString(PyExc_TypeError,
                        "slice indices must be integers or None or have an __index__ method");
        return -1;
    }
    // Without an exception type given, an oversized integer is clamped: 10**30 becomes
    // `PY_SSIZE_T_MAX`. Since -1 is also a valid result, only a pending error marks failure.
    const Py_ssize_t converted = PyNumber_AsSsize_t(value, nullptr);
    if (converted == -1 && PyErr_Occurred())
        return -1;
    *out = converted;
    return 0;
}

}  // namespace

// The interpreter's PySlice_Unpack, carried by the module itself: the
// drawing module and the builds for 3.6 call it.
int PyShlSlice_Unpack35(PyObject* object, Py_ssize_t* start, Py_ssize_t* stop, Py_ssize_t* step) {
    PySliceObject* slice = reinterpret_cast<PySliceObject*>(object);
    // The step is settled first because the defaults for a missing start and stop depend on its
    // sign.
    if (slice->step == Py_None) {
        *step = 1;
    } else {
        if (slice_index(slice->step, step) < 0)
            return -1;
        if (*step == 0) {
            PyErr_SetString(PyExc_ValueError, "slice step cannot be zero");
            return -1;
        }
        // The smallest value has no positive counterpart, and the length computation negates the
        // step.
        if (*step < -PY_SSIZE_T_MAX)
            *step = -PY_SSIZE_T_MAX;
    }
    // The length is unknown here, so open ends become extreme values that the adjusting step cuts
    // down.
    if (slice->start == Py_None)
        *start = *step < 0 ? PY_SSIZE_T_MAX : 0;
    else if (slice_index(slice->start, start) < 0)
        return -1;
    if (slice->stop == Py_None)
        *stop = *step < 0 ? PY_SSIZE_T_MIN : PY_SSIZE_T_MAX;
    else if (slice_index(slice->stop, stop) < 0)
        return -1;
    return 0;
}

// The interpreter's PySlice_AdjustIndices, carried in the same way.
Py_ssize_t PyShlSlice_AdjustIndices35(Py_ssize_t length, Py_ssize_t* start, Py_ssize_t* stop, Py_ssize_t step) {
    // A negative bound counts from the end once: -3 with length 10 becomes 7. For a negative step
    // the limits are `length - 1` and -1, the latter meaning "just before the first item".
    auto clamp = [&](Py_ssize_t* bound) {
        if (*bound < 0) {
            *bound += length;
            if (*bound < 0)
                *bound = step < 0 ? -1 : 0;
        } else if (*bound >= length) {
            *bound = step < 0 ? length - 1 : length;
        }
    };
    clamp(start);
    clamp(stop);
    // Counts the items, rounding up a partial step. For [8:2:-3] over 10 items this is (8 - 2 - 1)
    // / 3 + 1 = 2, the items 8 and 5. The step must not be zero.
    if (step < 0)
        return *stop < *start ? (*start - *stop - 1) / (-step) + 1 : 0;
    return *start < *stop ? (*stop - *start - 1) / step + 1 : 0;
}

// The drawing module and the builds for 3.6 unpack slices with the module's
// own helpers; the presentation module calls the interpreter's from 3.7 on.
// Both give the same results.
Py_ssize_t fn_slice_span(PyObject* slice, Py_ssize_t length, Py_ssize_t* start, Py_ssize_t* step) {
    // `stop` stays local because callers walk by start, step and count. An empty slice gives 0, so
    // -1 can only mean an error.
    Py_ssize_t stop = 0;
#if PY_VERSION_HEX < 0x03070000 || defined(VELMOR_OWN_SLICE_HELPERS)
    if (PyShlSlice_Unpack35(slice, start, &stop, step) < 0)
        return -1;
    return PyShlSlice_AdjustIndices35(length, start, &stop, *step);
#else
    if (PySlice_Unpack(slice, start, &stop, step) < 0)
        return -1;
    return PySlice_AdjustIndices(length, start, &stop, *step);
#endif
}

bool fn_index_out_of_int32() {
    PyErr_SetString(PyExc_IndexError, "list index out of range");
    return false;
}

bool fn_count_to_int32(Py_ssize_t value, int32_t* out) {
    // A count of 3000000000 exceeds 2147483647 and is refused with `out` left untouched, where a
    // plain cast would change its value.
    if (value < INT32_MIN || value > INT32_MAX) {
        PyErr_Format(PyExc_OverflowError, "count %zd does not fit a 32-bit managed integer", value);
        return false;
    }
    *out = static_cast<int32_t>(value);
    return true;
}

Py_ssize_t fn_length_unexpected(int32_t length) {
    // Any negative length, such as -5, is named in the error but returned as -1, the failure value
    // of length slots.
    fn_raise_unexpected_status("SqLength", length);
    return -1;
}
