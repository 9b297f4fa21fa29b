// Cast and type members of the wrapped types' interop classes.
#include "wrapped_types.hpp"

namespace velmor_standin::managed {

int32_t enum_type_of(const WrappedEnum& e, void** type_out) {
  if (enter(e.cls, "btp_TypeOf", ArgText().pointer(type_out))) return 0;
  if (!type_out) {
    record_fault("null_out", where(e.cls, "btp_TypeOf"), "no place for the result");
    return 0;
  }
  *type_out = new_runtime_type(e.type, where(e.cls, "btp_TypeOf"));
  return 1;
}

int32_t enum_cast(const WrappedEnum& e, const char* member, void* handle, int32_t* value) {
  if (enter(e.cls, member, ArgText().handle(handle).pointer(value))) return -1;
  auto w = where(e.cls, member);
  if (!value) {
    record_fault("null_out", w, "no place for the result");
    return -1;
  }
  if (!handle) return 0;
  auto o = object(handle, w);
  if (!o) return -1;
  if (o->type_name != e.type || !o->int_property_if(kEnumValue)) return 0;
  *value = static_cast<int32_t>(*o->int_property_if(kEnumValue));
  return 1;
}

int32_t enum_as_uni_enum(const WrappedEnum& e, int32_t value, void** boxed) {
  if (enter(e.cls, "btp_AsUniEnum", ArgText().integer(value).pointer(boxed))) return 0;
  if (!boxed) {
    record_fault("null_out", where(e.cls, "btp_AsUniEnum"), "no place for the result");
    return 0;
  }
  *boxed = velmor_standin::new_object(e.type);
  update(*boxed, where(e.cls, "btp_AsUniEnum"),
         [&](Object& o) { o.properties[kEnumValue] = static_cast<int64_t>(value); });
  return 1;
}

int32_t enum_is_assignable(const WrappedEnum& e, void* handle) {
  if (enter(e.cls, "btp_IsAssignable", ArgText().handle(handle))) return 0;
  if (!handle) return 0;
  auto o = object(handle, where(e.cls, "btp_IsAssignable"));
  return o && o->assignable_to(e.type) ? 1 : 0;
}

int32_t enum_get_type(const WrappedEnum& e, int32_t value, void** type_out) {
  if (enter(e.cls, "btp_GetType", ArgText().integer(value).pointer(type_out))) return 0;
  if (!type_out) {
    record_fault("null_out", where(e.cls, "btp_GetType"), "no place for the result");
    return 0;
  }
  *type_out = new_runtime_type(e.type, where(e.cls, "btp_GetType"));
  return 1;
}

int32_t class_reinterpret(const WrappedClass& c, void* handle, void** out) {
  if (enter(c.cls, "btp_ReInterpretObj", ArgText().handle(handle).pointer(out))) return 0;
  auto w = where(c.cls, "btp_ReInterpretObj");
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return 0;
  }
  *out = handle ? new_alias(handle, w) : nullptr;
  return *out ? 1 : 0;
}

}  // namespace velmor_standin::managed
