// Cast and type members of the wrapped types' interop classes.
#include "wrapped_types.hpp"

#include <cstdlib>
#include <map>

#include "store.hpp"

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


// ---- members of the wrapped types ----

namespace {

std::map<std::string, std::string>& supers_table() {
  static std::map<std::string, std::string> table;
  return table;
}

}  // namespace

SupersRegistrar::SupersRegistrar(const TypeSupers* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) supers_table()[rows[i].type] = rows[i].supers;
}

void* new_instance(std::string_view type_name) {
  void* h = velmor_standin::new_object(type_name);
  auto found = supers_table().find(std::string(type_name));
  if (found != supers_table().end() && !found->second.empty())
    update(h, "standin|new_instance", [&](Object& o) { o.properties[kInterfaces] = found->second; });
  return h;
}

std::optional<std::string> result_type(const char* cls, const char* member, const char* declared) {
  const char* config = std::getenv("VELMOR_STANDIN_RESULT_TYPE");
  if (config == nullptr) return std::string(declared);
  const std::string key = std::string(cls) + "|" + member + "=";
  std::string_view text(config);
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view entry = text.substr(0, end);
    if (entry.substr(0, key.size()) == key) {
      std::string_view type = entry.substr(key.size());
      if (type == "<null>") return std::nullopt;
      return std::string(type);
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return std::string(declared);
}

bool check_this(void* self, std::string_view w) {
  if (self != nullptr) return true;
  raise_exception(std::string("System.NullReferenceException"),
                  std::string("Object reference not set to an instance of an object."), w);
  return false;
}

void* object_result(void* self, std::string_view w) {
  if (!self) return build_py_str(u"", w);  // a static member's result: a str
  using BuildObject = void* (*)(void*, int64_t);
  auto build = callback_fn<BuildObject>(2, 1, w);  // fn_write_py_tpo
  if (!build) return nullptr;
  void* copy = self ? clone_object(self, w) : nullptr;
  if (!copy) return build(nullptr, 0);
  auto o = object(copy, w);
  return build(copy, o ? o->type_key : 0);
}

namespace {

// The stored value at `index` of a collection object: 1 found, 2 out of
// range, -1 failed (exception raised or fault recorded).
int32_t stored_item(const WrappedMember& m, void* self, int32_t index, Value& out) {
  auto w = where(m.cls, m.member);
  if (!check_this(self, w)) return -1;
  Storage* s = storage_of(self, w);
  if (!s || s->backing != Backing::kStored) {
    record_fault("no_items", w, "the collection has no stored items");
    return -1;
  }
  if (index < 0 || static_cast<size_t>(index) >= s->values.size()) return 2;
  out = s->values[static_cast<size_t>(index)];
  return 1;
}

void* item_of(const WrappedMember& m, const Value& v, bool handles) {
  auto w = where(m.cls, m.member);
  if (!handles) return build_value(v, w);
  if (v.kind == Value::kNone) return nullptr;
  if (v.kind != Value::kRef || !v.handle) {
    record_fault("no_handle", w, "a stored item is no managed object");
    return nullptr;
  }
  return velmor_standin::new_alias(v.handle, w);
}

}  // namespace

int32_t items_get(const WrappedMember& m, void* self, int32_t index, void** item, bool handles) {
  if (enter(m.cls, m.member, ArgText().handle(self).integer(index).pointer(item))) return -1;
  if (!item) {
    record_fault("null_out", where(m.cls, m.member), "no place for the result");
    return -1;
  }
  Value v;
  const int32_t found = stored_item(m, self, index, v);
  if (found != 1) return found;
  *item = item_of(m, v, handles);
  return 0;
}

void* items_get_nocheck(const WrappedMember& m, void* self, int32_t index, bool handles) {
  if (enter(m.cls, m.member, ArgText().handle(self).integer(index))) return nullptr;
  Value v;
  const int32_t found = stored_item(m, self, index, v);
  if (found == 2) {
    fail("System.ArgumentOutOfRangeException", "Index was out of range.", where(m.cls, m.member), 0);
    return nullptr;
  }
  return found == 1 ? item_of(m, v, handles) : nullptr;
}

namespace {

const GenericArrays*& generic_arrays() {
  static const GenericArrays* arrays = nullptr;
  return arrays;
}

// The assembly's generic arrays, or null with a fault recorded.
const GenericArrays* generic_arrays_for(std::string_view w) {
  const GenericArrays* arrays = generic_arrays();
  if (!arrays) record_fault("no_generic_arrays", w, "the assembly registered no generic arrays");
  return arrays;
}

}  // namespace

void register_generic_arrays(const GenericArrays& arrays) { generic_arrays() = &arrays; }

const GenericArrays* registered_generic_arrays(std::string_view where) { return generic_arrays_for(where); }

// The elements are read before anything is kept: a refused item leaves the
// property as it was, with the reader's error pending for the product.
bool raise_reader_error(std::string_view w) {
  CatchAndClearCallback catch_clear = callbacks().catch_and_clear.load();
  if (!catch_clear) {
    record_fault("callback_missing", w, "catch-and-clear callback not registered");
    return false;
  }
  void* text = nullptr;
  PyStringArg record{-1, 0, nullptr};
  if (catch_clear(&text, &record) != 0) return false;
  std::string message = record.length >= 0 ? ucs_to_utf8(record.width, record.data, record.length) : "";
  release_object(text, w);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  raise_exception(std::string("System.ArgumentException"), message, w);
  return true;
}

void array_property_set(const WrappedMember& m, void* self, const char* id, VariantArg* v) {
  auto w = where(m.cls, m.member);
  const GenericArrays* arrays = generic_arrays_for(w);
  if (!arrays) return;
  Value elements;
  if (!arrays->read(id, v, elements, w)) {
    raise_reader_error(w);
    return;
  }
  if (Storage* s = storage_of(self, w, true)) s->held[m.key] = std::move(elements);
}

void* array_property_get(const WrappedMember& m, void* self, const char* id, bool& kept) {
  auto w = where(m.cls, m.member);
  kept = false;
  Storage* s = storage_of(self, w);
  if (!s) return nullptr;
  auto it = s->held.find(m.key);
  if (it == s->held.end()) return nullptr;
  kept = true;
  if (it->second.kind == Value::kNone) return nullptr;  // a null array was set
  const GenericArrays* arrays = generic_arrays_for(w);
  return arrays ? arrays->make(id, it->second, w) : nullptr;
}

void kept_handle_set(const WrappedMember& m, void* self, const std::string& key, void* handle) {
  auto w = where(m.cls, m.member);
  Storage* s = self ? storage_of(self, w, true) : nullptr;
  if (!s) return;
  Value kept;
  kept.kind = handle ? Value::kRef : Value::kNone;
  kept.handle = handle ? velmor_standin::new_alias(handle, w) : nullptr;
  s->held["handle:" + key] = std::move(kept);
}

void* kept_handle_get(const WrappedMember& m, void* self, bool& kept) {
  auto w = where(m.cls, m.member);
  kept = false;
  Storage* s = storage_of(self, w);
  if (!s) return nullptr;
  auto it = s->held.find("handle:" + std::string(m.key));
  if (it == s->held.end()) return nullptr;
  kept = true;
  return it->second.handle ? velmor_standin::new_alias(it->second.handle, w) : nullptr;
}

void* empty_generic_array(const WrappedMember& m, const char* id) {
  auto w = where(m.cls, m.member);
  const GenericArrays* arrays = generic_arrays_for(w);
  if (!arrays) return nullptr;
  Value none;
  none.kind = Value::kList;
  return arrays->make(id, none, w);
}

}  // namespace velmor_standin::managed

namespace velmor_standin::managed {

void* build_py_bytes(const std::string& data, std::string_view where) {
  BytesBuilder b = callbacks().py_bytes.load();
  if (!b) {
    record_fault("callback_missing", where, "bytes builder not registered");
    return nullptr;
  }
  return b(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()));
}

}  // namespace velmor_standin::managed
