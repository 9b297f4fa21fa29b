// Native face of the managed service class
// "Velmor.WrpGen.Interop.ExchangeHost": callback registration, service start,
// handle release, boxing and runtime type names.
#pragma once

#include <cstdint>
#include <string>

#include "clr_records.h"

namespace velmor {
namespace host {

class HostEnvironment;

class ExchangeHost {
public:
    static constexpr const char* kManagedClass = "Velmor.WrpGen.Interop.ExchangeHost";

    static ExchangeHost& get_instance();

    // Stores `assembly_name` (kept, not copied) and binds every member again;
    // false with the binding text in error_msg() when one is missing.
    bool initialize(const char* assembly_name);
    const char* get_assembly_name() const { return assembly_name_; }
    const std::string& error_msg() const { return error_msg_; }

    // A heap UTF-16 string built by fn_create_u16_buffer; the caller owns it.
    void* get_type_name(void* handle) const { return get_type_name_(handle); }
    void set_exception_callback(clr_exception_callback cb) const { set_exception_callback_(cb); }
    void set_catch_and_clear_error_callback(catch_and_clear_callback cb) const {
        set_catch_and_clear_error_callback_(cb);
    }
    void set_u16_bytes_builder_callback(u16_builder_callback cb) const {
        set_u16_bytes_builder_callback_(cb);
    }
    void set_py_str_builder_callback(py_string_builder_callback cb) const {
        set_py_str_builder_callback_(cb);
    }
    void set_py_unraisable_str_builder(py_string_builder_callback cb) const {
        set_py_unraisable_str_builder_(cb);
    }
    void set_py_bytes_builder_callback(py_bytes_builder_callback cb) const {
        set_py_bytes_builder_callback_(cb);
    }
    void set_py_obj_api_callbacks(void** callbacks) const { set_py_obj_api_callbacks_(callbacks); }
    void set_py_static_callbacks(void*** groups) const { set_py_static_callbacks_(groups); }
    void set_py_generic_callbacks(void** table) const { set_py_generic_callbacks_(table); }
    void free_pending_args(VariantArg* args, int32_t count) const { free_pending_args_(args, count); }
    void free_instance(void* handle) const { free_instance_(handle); }
    void free_struct(void* handle) const { free_struct_(handle); }
    void init_services() const { init_services_(); }
    void* box_stc_target(void* handle) const { return box_stc_target_(handle); }

private:
    ExchangeHost() = default;
    bool set_method_ptr(const HostEnvironment& env, const char* member, void* slot);

    // Slots, in the managed contract's order.
    void* (*get_type_name_)(void*) = nullptr;
    void (*set_exception_callback_)(clr_exception_callback) = nullptr;
    void (*set_catch_and_clear_error_callback_)(catch_and_clear_callback) = nullptr;
    void (*set_u16_bytes_builder_callback_)(u16_builder_callback) = nullptr;
    void (*set_py_str_builder_callback_)(py_string_builder_callback) = nullptr;
    void (*set_py_unraisable_str_builder_)(py_string_builder_callback) = nullptr;
    void (*set_py_bytes_builder_callback_)(py_bytes_builder_callback) = nullptr;
    void (*set_py_obj_api_callbacks_)(void**) = nullptr;
    void (*set_py_static_callbacks_)(void***) = nullptr;
    void (*set_py_generic_callbacks_)(void**) = nullptr;
    void (*free_pending_args_)(VariantArg*, int32_t) = nullptr;
    void (*free_instance_)(void*) = nullptr;
    void (*free_struct_)(void*) = nullptr;
    void (*init_services_)() = nullptr;
    void* (*box_stc_target_)(void*) = nullptr;

    const char* assembly_name_ = nullptr;
    std::string error_msg_;
};

}  // namespace host
}  // namespace velmor
