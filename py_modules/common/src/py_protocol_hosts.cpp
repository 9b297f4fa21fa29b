// Protocol hosts, validity gates and the shared cast helpers.
#include "py_protocol_hosts.h"

#include "exchange_host.h"
#include "host_environment.h"

using velmor::host::ExchangeHost;
using velmor::host::HostEnvironment;

// Only records the names used for lookup. Binding is left to the derived constructor, whose fields
// have their defaults by then.
PyHostBase::PyHostBase(const char* managed_class)
    : managed_class_(managed_class),
      assembly_name_(ExchangeHost::get_instance().get_assembly_name()) {}

// Stops at the first failing member, so a later one cannot replace its message. If the second of
// five names fails, the last three are never tried and their slots keep their defaults.
void PyHostBase::bind(const char* const* members, void* const* slots, size_t count) {
    const HostEnvironment& env = HostEnvironment::instance();
    for (size_t i = 0; i < count; ++i) {
        if (!set_method_ptr(env, members[i], slots[i]))
            break;
    }
}

bool PyHostBase::set_method_ptr(const HostEnvironment& env, const char* member, void* slot) {
    return velmor::host::bind_member(env, assembly_name_, managed_class_, member, slot,
                                     not_valid_, error_msg_);
}

// The type's own failure comes first. Referenced types are then asked in order, and the first bad
// one supplies the message and sets chained.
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

// True means a TypeError is pending and the caller must return at once. The state is not changed,
// so repeated calls raise the same text.
bool fn_raise_host_state(const PyHostState& state) {
    if (!state.not_valid)
        return false;
    PyErr_SetString(PyExc_TypeError, state.message.c_str());
    if (state.chained)
        PyShlErr_ChainFormat(PyExc_TypeError, "one or more refereced type is not initialized");
    return true;
}

// ---------------------------------------------------------------------------
// Cast helpers

PyObject* fn_protocol_type_of(const PyShProtocolInfo& info) {
    if (info.invalidate())
        return nullptr;
    void* type = nullptr;
    const int32_t status = info.casts().type_of(&type);
    // An exception outranks the status, and a handle delivered with it is freed.
    if (PyErr_Occurred()) {
        if (type != nullptr)
            ExchangeHost::get_instance().free_instance(type);
        return nullptr;
    }
    // Zero is a failure here, unlike MoveNext, where it accompanies an item.
    if (status == 0 || type == nullptr)
        return fn_raise_unexpected_status("btp_TypeOf", status);
    return wrpPyl_convcaps_clr_to_py_C08ECFAB_Type(type);
}

// Null means an exception, while a refused cast is an ordinary result with status 0. A successful
// cast to a managed null keeps its status and carries None; any other handle goes into a new
// wrapper.
PyObject* fn_protocol_cast(const PyShProtocolInfo& info, PyObject* arg, bool as) {
    if (info.invalidate())
        return nullptr;
    VariantArg source = {0, 0};
    if (!fn_conv_py_obj_to_clr_gen_handle(arg, &source))
        return PyShCastOpResult_New(0, nullptr);
    void* result = nullptr;
    const PyShCastSlots& casts = info.casts();
    const int32_t status = as ? casts.cast_as(&source, &result) : casts.cast_to(&source, &result);
    if (PyErr_Occurred() || status == 0) {
        // An error (whatever the status) or no cast: nothing to keep.
        if (result != nullptr)
            ExchangeHost::get_instance().free_instance(result);
        return PyErr_Occurred() ? nullptr : PyShCastOpResult_New(0, nullptr);
    }
    if (result == nullptr)
        return PyShCastOpResult_New(status, Py_None);
    // Calling tp_new directly skips tp_init. The wrapper does not hold the handle yet, so a
    // failure must free it explicitly.
    PyObject* value = info.type->tp_new(info.type, PyShEmptyTuple(), nullptr);
    if (value == nullptr) {
        ExchangeHost::get_instance().free_instance(result);
        return PyErr_Occurred() ? nullptr : PyShCastOpResult_New(status, nullptr);
    }
    clr_handle(value) = result;
    PyObject* cast = PyShCastOpResult_New(status, value);
    Py_DECREF(value);
    return cast;
}

PyObject* fn_protocol_cast_from() {
    return PyShCastOpResult_New(0, nullptr);
}

PyObject* fn_protocol_is_assignable(const PyShProtocolInfo& info, PyObject* arg) {
    if (info.invalidate())
        return nullptr;
    VariantArg source = {0, 0};
    // An argument that yields no handle is answered with False instead of an exception.
    if (!fn_conv_py_obj_to_clr_gen_not_null_handle(arg, &source))
        Py_RETURN_FALSE;
    const int32_t assignable = info.casts().is_assignable(&source);
    if (PyErr_Occurred())
        return nullptr;
    return PyBool_FromLong(assignable != 0);
}

// Always raises, naming both types.
PyObject* fn_protocol_reinterpret_obj(PyTypeObject* type, PyObject* arg) {
    PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'",
                 Py_TYPE(arg)->tp_name, type->tp_name);
    return nullptr;
}
