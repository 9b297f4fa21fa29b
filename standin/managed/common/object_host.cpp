// Velmor.WrpGen.Interop.ObjectHost: the System.Object members every wrapped
// object answers (string form, hash, equality, runtime type, Dispose). A
// null object (a wrapper made without a constructor) raises
// NullReferenceException, as calling a member on null does.
#include <functional>

#include "assembly.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed {
namespace {

constexpr const char* kClass = "Velmor.WrpGen.Interop.ObjectHost";

int32_t to_string_of(const char* member, void* handle, void** out) {
  if (enter(kClass, member, ArgText().handle(handle).pointer(out))) return 0;
  auto w = where(kClass, member);
  if (!check_this(handle, w)) return 0;
  auto o = object(handle, w);
  if (!o) return 0;
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return 0;
  }
  // Test hook: a string form that cannot be given (answered without text).
  if (auto status = o->int_property_if("string_status")) return static_cast<int32_t>(*status);
  void* text = build_py_str(utf8_to_utf16(o->to_string()), w);
  if (!text) return 0;
  *out = text;
  return 1;
}

int32_t ToStringOfObj(void* handle, void** out) { return to_string_of("ToStringOfObj", handle, out); }
int32_t ToStringOfStc(void* handle, void** out) { return to_string_of("ToStringOfStc", handle, out); }

int32_t hash_of(const char* member, void* handle) {
  if (enter(kClass, member, ArgText().handle(handle))) return 0;
  auto w = where(kClass, member);
  if (!check_this(handle, w)) return 0;
  auto o = object(handle, w);
  if (!o) return 0;
  // Objects equal through their equality key hash alike.
  const std::string key = o->text_property(kEqualsKey);
  if (!o->hash && !key.empty()) return static_cast<int32_t>(std::hash<std::string>{}(key));
  return o->hash_code();
}

int32_t GetHashOfObj(void* handle) { return hash_of("GetHashOfObj", handle); }
int32_t GetHashOfStc(void* handle) { return hash_of("GetHashOfStc", handle); }

uint8_t is_equals_of(const char* member, void* handle, VariantArg* other) {
  if (enter(kClass, member, ArgText().handle(handle).variant(other))) return 0;
  auto w = where(kClass, member);
  if (!check_this(handle, w)) return 0;
  auto self = object(handle, w);
  if (!self || !other) return 0;
  if (other->kind != kVariantRef && other->kind != kVariantValue) return 0;
  if (other->payload == 0) return 0;
  auto other_handle = reinterpret_cast<void*>(static_cast<uintptr_t>(other->payload));
  auto that = object(other_handle, w);
  if (!that) return 0;
  if (self->id == that->id) return 1;
  std::string key = self->text_property(kEqualsKey);
  return !key.empty() && key == that->text_property(kEqualsKey) ? 1 : 0;
}

uint8_t IsEqualsOfObj(void* handle, VariantArg* other) {
  return is_equals_of("IsEqualsOfObj", handle, other);
}
uint8_t IsEqualsOfStc(void* handle, VariantArg* other) {
  return is_equals_of("IsEqualsOfStc", handle, other);
}

uint8_t IsTypeOf(void* handle, VariantArg* type) {
  enter(kClass, "IsTypeOf", ArgText().handle(handle).variant(type));
  return 0;
}

// Only managed objects (kinds 0 and 1 with a handle) have a runtime type
// name here; anything else answers 0 and leaves *out alone.
int32_t GetTypeName(VariantArg* obj, void** out) {
  if (enter(kClass, "GetTypeName", ArgText().variant(obj).pointer(out))) return 0;
  auto w = where(kClass, "GetTypeName");
  if (!obj || (obj->kind != kVariantRef && obj->kind != kVariantValue) || obj->payload == 0)
    return 0;
  auto o = object(reinterpret_cast<void*>(static_cast<uintptr_t>(obj->payload)), w);
  if (!o) return 0;
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return 0;
  }
  void* text = build_u16_str(utf8_to_utf16(o->type_name), w);
  if (!text) return 0;
  *out = text;
  return 1;
}

int32_t type_of(const char* member, void* handle, void** type_handle_out) {
  if (enter(kClass, member, ArgText().handle(handle).pointer(type_handle_out))) return 0;
  auto w = where(kClass, member);
  if (!check_this(handle, w)) return 0;
  auto o = object(handle, w);
  if (!o) return 0;
  if (!type_handle_out) {
    record_fault("null_out", w, "no place for the result");
    return 0;
  }
  *type_handle_out = new_runtime_type(o->type_name, w);
  return 1;
}

int32_t GetObjType(void* handle, void** out) { return type_of("GetObjType", handle, out); }
int32_t GetStcType(void* handle, void** out) { return type_of("GetStcType", handle, out); }

// The object counts the call and is disposed from then on: the generated
// members refuse it (ObjectDisposedException); the members above still
// answer.
void Dispose(void* handle) {
  if (enter(kClass, "Dispose", ArgText().handle(handle))) return;
  auto w = where(kClass, "Dispose");
  if (!check_this(handle, w)) return;
  mark_disposed(handle, w);
}

const MemberRow rows[] = {
    {kClass, "ToStringOfObj", member_fn(&ToStringOfObj)},
    {kClass, "ToStringOfStc", member_fn(&ToStringOfStc)},
    {kClass, "GetHashOfObj", member_fn(&GetHashOfObj)},
    {kClass, "GetHashOfStc", member_fn(&GetHashOfStc)},
    {kClass, "IsEqualsOfObj", member_fn(&IsEqualsOfObj)},
    {kClass, "IsEqualsOfStc", member_fn(&IsEqualsOfStc)},
    {kClass, "IsTypeOf", member_fn(&IsTypeOf)},
    {kClass, "GetTypeName", member_fn(&GetTypeName)},
    {kClass, "GetObjType", member_fn(&GetObjType)},
    {kClass, "GetStcType", member_fn(&GetStcType)},
    {kClass, "Dispose", member_fn(&Dispose)},
};
const MemberRegistrar registrar(rows);

}  // namespace
}  // namespace velmor_standin::managed
