// The btp members shared by the protocol interop classes.
#include "protocol.hpp"

namespace velmor_standin::managed {

namespace {

// What stands for the runtime type of a Python object in cast messages.
constexpr const char* kPythonObjectType = "System.Object";

// Looks only at the kind, so callers must rule out a null pointer first and check the payload
// themselves.
bool is_managed(const VariantArg* v) {
  return v->kind == kVariantRef || v->kind == kVariantValue;
}

}  // namespace

int32_t raise_invalid_cast(const std::string& from, const char* to, std::string_view w, int32_t status) {
  raise_exception(std::string("System.InvalidCastException"),
                  "Unable to cast object of type '" + from + "' to type '" + to + "'.", w);
  return status;
}

std::vector<std::u16string> string_items(const Object& o, std::string_view where) {
  auto it = o.properties.find(kItems);
  if (it == o.properties.end()) return {};
  const auto* text = std::get_if<std::string>(&it->second);
  // A property that holds something other than text gives nullopt too, so it ends in the same
  // fault as text that fails to parse.
  auto items = text ? parse_json_string_array(*text) : std::nullopt;
  if (!items) {
    record_fault("bad_property", where, "\"items\" is not a JSON array of strings");
    return {};
  }
  return *items;
}

int32_t btp_is_assignable(const ProtocolClass& p, VariantArg* obj) {
  if (enter(p.cls, "btp_IsAssignable", ArgText().variant(obj))) return -1;
  // Null, unmanaged and zero-payload arguments are plain "no" answers (0) rather than failures;
  // the payload test also keeps a null handle away from object().
  if (!obj || !is_managed(obj) || obj->payload == 0) return 0;
  auto o = object(variant_handle(obj), where(p.cls, "btp_IsAssignable"));
  return o && o->assignable_to(p.type) ? 1 : 0;
}

int32_t btp_type_of(const ProtocolClass& p, void** type_out) {
  if (enter(p.cls, "btp_TypeOf", ArgText().pointer(type_out))) return -1;
  auto w = where(p.cls, "btp_TypeOf");
  if (!type_out) {
    record_fault("null_out", w, "no place for the result");
    return -1;
  }
  *type_out = new_runtime_type(p.type, w);
  return 1;
}

// Both casts share this path and differ only on a mismatch: cast-to raises and answers -1, cast-as
// answers 1 and leaves *out null, so a caller must look at *out to tell a match from a mismatch.
int32_t btp_cast(const ProtocolClass& p, const char* member, bool raise_on_mismatch,
                 VariantArg* obj, void** out) {
  if (enter(p.cls, member, ArgText().variant(obj).pointer(out))) return -1;
  auto w = where(p.cls, member);
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return -1;
  }
  *out = nullptr;
  if (!obj) {
    record_fault("null_argument", w, "no object argument");
    return -1;
  }
  // Has to come before the is_managed branch, which would look up the null handle and answer -1.
  if (obj->kind == kVariantRef && obj->payload == 0) return 1;  // None casts to None
  std::string from = kPythonObjectType;
  if (is_managed(obj)) {
    void* h = variant_handle(obj);
    auto o = object(h, w);
    if (!o) return -1;
    // Read before the assignability test, so a scripted status wins even for an object that would
    // cast.
    if (auto status = o->int_property_if(kCastStatus)) {
      // Test hook: a scripted answer.
      if (o->flag_property(kCastValue)) *out = new_alias(h, w);
      // Only a cast_raise that is present and false silences the exception: status -1 without the
      // property raises, with it false just answers -1.
      bool quiet = o->properties.count(kCastRaise) && !o->flag_property(kCastRaise);
      if (*status == -1 && !quiet) raise_invalid_cast(o->type_name, p.type, w, -1);
      return static_cast<int32_t>(*status);
    }
    if (o->assignable_to(p.type)) {
      *out = new_alias(h, w);
      return 1;
    }
    from = o->type_name;
  }
  if (!raise_on_mismatch) return 1;
  return raise_invalid_cast(from, p.type, w, -1);
}

}  // namespace velmor_standin::managed
