// Native face of the managed service class "Velmor.WrpGen.Interop.ObjectHost":
// string form, hash code, equality, type objects and disposal of any managed
// object or value. Binds once, on first use, and keeps the outcome.
#pragma once

#include <cstdint>
#include <string>

#include "clr_records.h"

namespace velmor {
namespace host {

class HostEnvironment;

class ObjectHost {
public:
    static constexpr const char* kManagedClass = "Velmor.WrpGen.Interop.ObjectHost";

    static ObjectHost& get_instance();

    bool is_not_valid() const { return not_valid_; }
    const std::string& error_msg() const { return error_msg_; }

    // 1 when a new str was stored at *out.
    int32_t to_string_of_obj(void* handle, PyObject** out) const { return to_string_of_obj_(handle, out); }
    int32_t to_string_of_stc(void* handle, PyObject** out) const { return to_string_of_stc_(handle, out); }
    int32_t get_hash_code_of_obj(void* handle) const { return get_hash_of_obj_(handle); }
    int32_t get_hash_code_of_stc(void* handle) const { return get_hash_of_stc_(handle); }
    bool equals_of_obj(void* handle, VariantArg* other) const { return is_equals_of_obj_(handle, other) != 0; }
    bool equals_of_stc(void* handle, VariantArg* other) const { return is_equals_of_stc_(handle, other) != 0; }
    bool is_type_of(void* handle, VariantArg* type) const { return is_type_of_(handle, type) != 0; }
    int32_t get_type_name(VariantArg* object, void** out) const { return get_type_name_(object, out); }
    int32_t get_obj_type(void* handle, void** type) const { return get_obj_type_(handle, type); }
    int32_t get_stc_type(void* handle, void** type) const { return get_stc_type_(handle, type); }
    void dispose(void* handle) const { dispose_(handle); }

private:
    ObjectHost();
    bool set_method_ptr(const HostEnvironment& env, const char* member, void* slot);

    int32_t (*to_string_of_obj_)(void*, PyObject**) = nullptr;
    int32_t (*to_string_of_stc_)(void*, PyObject**) = nullptr;
    int32_t (*get_hash_of_obj_)(void*) = nullptr;
    int32_t (*get_hash_of_stc_)(void*) = nullptr;
    uint8_t (*is_equals_of_obj_)(void*, VariantArg*) = nullptr;
    uint8_t (*is_equals_of_stc_)(void*, VariantArg*) = nullptr;
    uint8_t (*is_type_of_)(void*, VariantArg*) = nullptr;
    int32_t (*get_type_name_)(VariantArg*, void**) = nullptr;
    int32_t (*get_obj_type_)(void*, void**) = nullptr;
    int32_t (*get_stc_type_)(void*, void**) = nullptr;
    void (*dispose_)(void*) = nullptr;

    const char* assembly_name_ = nullptr;
    bool not_valid_ = false;
    std::string error_msg_;
};

}  // namespace host
}  // namespace velmor
