#include "exchange_host.h"

#include "host_environment.h"

namespace velmor {
namespace host {

ExchangeHost& ExchangeHost::get_instance() {
    static ExchangeHost host;
    return host;
}

bool ExchangeHost::set_method_ptr(const HostEnvironment& env, const char* member, void* slot) {
    bool not_valid = false;  // the exchange host reports through its result only
    return bind_member(env, assembly_name_, kManagedClass, member, slot, not_valid, error_msg_);
}

VELMOR_STARTUP
bool ExchangeHost::initialize(const char* assembly_name) {
    assembly_name_ = assembly_name;
    const HostEnvironment& env = HostEnvironment::instance();
    // The binding order is part of the contract: only the first missing
    // member is reported, and it differs from the slot order at 4 and 5.
    struct Row {
        const char* member;
        void* slot;
    };
    const Row rows[] = {
        {"GetTypeName", &get_type_name_},
        {"SetExceptionCallback", &set_exception_callback_},
        {"SetCatchAndClearErrorCallback", &set_catch_and_clear_error_callback_},
        {"SetU16StrBuilderCallback", &set_u16_bytes_builder_callback_},
        {"SetPyUnraisableStrBuilderCallback", &set_py_unraisable_str_builder_},
        {"SetPyStrBuilderCallback", &set_py_str_builder_callback_},
        {"SetPyBytesBuilderCallback", &set_py_bytes_builder_callback_},
        {"SetPyObjApiCallbacks", &set_py_obj_api_callbacks_},
        {"SetPyStaticCallbacks", &set_py_static_callbacks_},
        {"SetPyGenericCallbacks", &set_py_generic_callbacks_},
        {"FreePendingArgs", &free_pending_args_},
        {"FreeInstance", &free_instance_},
        {"FreeInstance", &free_struct_},
        {"InitServices", &init_services_},
        {"BoxStcTarget", &box_stc_target_},
    };
    for (const Row& row : rows) {
        if (!set_method_ptr(env, row.member, row.slot))
            return false;
    }
    return true;
}

}  // namespace host
}  // namespace velmor
