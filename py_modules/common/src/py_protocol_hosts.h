// Hosts of the managed protocol classes, their validity gates and the cast
// helpers that every protocol type shares.
#pragma once

#include <string>

#include "host_environment.h"
#include "py_clr_object.h"

// A host class: one slot per managed member of one managed class, bound by
// name in a fixed order on first use; the first member that cannot be bound
// stops the binding and makes the host unusable for the process.
class PyHostBase {
public:
    bool is_not_valid() const { return not_valid_; }
    const std::string& error_msg() const { return error_msg_; }
    const char* managed_class() const { return managed_class_; }

protected:
    explicit PyHostBase(const char* managed_class);
    // Binds `members[i]` into `slots[i]` in order, stopping at the first
    // failure. Derived hosts call it from their constructor's body, once
    // their own slot members exist.
    void bind(const char* const* members, void* const* slots, size_t count);
    bool set_method_ptr(const velmor::host::HostEnvironment& env, const char* member, void* slot);

private:
    const char* managed_class_;
    const char* assembly_name_;
    bool not_valid_ = false;
    std::string error_msg_;
};

// Validity state of a wrapper type: its own host or one it refers to failed.
struct PyHostState {
    bool not_valid = false;
    bool chained = false;  // the failure is a referenced host's
    std::string message;
};

// A validity query: true with the message when the host is unusable.
using PyShValidityQuery = bool (*)(std::string& message);

// Computes the state from the own query and the referenced ones, in order.
PyHostState fn_compute_host_state(PyShValidityQuery own, const PyShValidityQuery* referenced,
                                  size_t count);
// Raises the state's TypeError (chained "one or more refereced type is not
// initialized" for an inherited failure); returns the not-valid flag.
bool fn_raise_host_state(const PyHostState& state);

// The four cast members every protocol host binds.
struct PyShCastSlots {
    int32_t (*is_assignable)(VariantArg*);
    int32_t (*type_of)(void**);
    int32_t (*cast_to)(VariantArg*, void**);
    int32_t (*cast_as)(VariantArg*, void**);
};

// What the shared cast helpers need of one protocol type.
struct PyShProtocolInfo {
    PyTypeObject* type;
    bool (*invalidate)();
    const PyShCastSlots& (*casts)();
};

PyObject* fn_protocol_type_of(const PyShProtocolInfo& info);
PyObject* fn_protocol_cast(const PyShProtocolInfo& info, PyObject* arg, bool as);
PyObject* fn_protocol_cast_from();
PyObject* fn_protocol_is_assignable(const PyShProtocolInfo& info, PyObject* arg);
PyObject* fn_protocol_reinterpret_obj(PyTypeObject* type, PyObject* arg);

// Validity queries of the protocol hosts (other types' gates call them).
bool wrpPye_bltp_idisposable_is_not_valid(std::string& message);
bool wrpPye_bltp_iter_is_not_valid(std::string& message);
bool wrpPye_bltp_iterable_is_not_valid(std::string& message);
bool wrpPye_bltp_icollection_is_not_valid(std::string& message);
bool wrpPye_bltp_ilist_is_not_valid(std::string& message);

// Gates: true when the type is unusable, with TypeError pending.
bool wrpPye_uafn_idisposable_invalidate();
bool wrpPye_uafn_iter_invalidate();
bool wrpPye_uafn_iterable_invalidate();

// The protocol types of _interop.
extern PyTypeObject wrpPye_tyds_idisposable;
extern PyTypeObject wrpPye_tyds_iter;
extern PyTypeObject wrpPye_tyds_iterable;

extern "C" {
VELMOR_API int wrpPye_conv_py_to_clr_idisposable(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_iter(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_iterable(PyObject* object, VariantArg* arg);
VELMOR_API PyObject* wrpPye_bltp_idisposable_enter(PyObject* self, PyObject* unused);
VELMOR_API PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject* args);
VELMOR_API PyObject* wrpPye_bltp_iterable_iter(PyObject* self);
}

// Builds "<module>._wrpgen._interop" with every protocol type. New reference.
PyObject* wrpPye_mlit_FFFFFFFF_interop_wrappers();
