#include "object_host.h"

#include "exchange_host.h"
#include "host_environment.h"

namespace velmor {
namespace host {

ObjectHost& ObjectHost::get_instance() {
    static ObjectHost host;
    return host;
}

bool ObjectHost::set_method_ptr(const HostEnvironment& env, const char* member, void* slot) {
    return bind_member(env, assembly_name_, kManagedClass, member, slot, not_valid_, error_msg_);
}

VELMOR_STARTUP
ObjectHost::ObjectHost() : assembly_name_(ExchangeHost::get_instance().get_assembly_name()) {
    const HostEnvironment& env = HostEnvironment::instance();
    struct Row {
        const char* member;
        void* slot;
    };
    const Row rows[] = {
        {"ToStringOfObj", &to_string_of_obj_}, {"ToStringOfStc", &to_string_of_stc_},
        {"GetHashOfObj", &get_hash_of_obj_},   {"GetHashOfStc", &get_hash_of_stc_},
        {"IsEqualsOfObj", &is_equals_of_obj_}, {"IsEqualsOfStc", &is_equals_of_stc_},
        {"IsTypeOf", &is_type_of_},            {"GetTypeName", &get_type_name_},
        {"GetObjType", &get_obj_type_},        {"GetStcType", &get_stc_type_},
        {"Dispose", &dispose_},
    };
    for (const Row& row : rows) {
        if (!set_method_ptr(env, row.member, row.slot))
            break;
    }
}

}  // namespace host
}  // namespace velmor
