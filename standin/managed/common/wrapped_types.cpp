// Cast and type members of the wrapped types' interop classes.
#include "wrapped_types.hpp"

#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <utility>

#include "store.hpp"

#define STANDIN_HOOK extern "C" __attribute__((visibility("default")))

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

int32_t enum_reinterpret(const WrappedEnum& e, void* handle, int32_t* value) {
  if (enter(e.cls, "btp_ReInterpretObj", ArgText().handle(handle).pointer(value))) return 0;
  auto w = where(e.cls, "btp_ReInterpretObj");
  if (!value) {
    record_fault("null_out", w, "no place for the result");
    return 0;
  }
  // Unboxing: null has no value, and only a box of this enumeration holds one.
  if (!check_this(handle, w)) return 0;
  auto o = object(handle, w);
  if (!o) return 0;
  auto boxed = o->type_name == e.type ? o->int_property_if(kEnumValue) : std::nullopt;
  if (!boxed) return raise_invalid_cast(o->type_name, e.type, w, 0);
  *value = static_cast<int32_t>(*boxed);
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
  *out = nullptr;
  // A cast: null stays null (a struct has no null), an object of the type
  // or of one derived from it is the same object, any other is refused.
  if (!handle) return c.kind == WrappedKind::Struct ? int32_t{check_this(handle, w)} : 1;
  auto o = object(handle, w);
  if (!o) return 0;
  if (!o->assignable_to(c.type)) return raise_invalid_cast(o->type_name, c.type, w, 0);
  *out = new_alias(handle, w);
  return *out ? 1 : 0;
}


// ---- members of the wrapped types ----

}  // namespace velmor_standin::managed

// The blocks of VELMOR_SI_SUPERS and VELMOR_SI_IMPLEMENTERS, laid out by the
// linker (absent in an assembly without any).
extern "C" {
extern const velmor_standin::managed::SupersBlock __start_velmor_si_supers[]
    __attribute__((weak, visibility("hidden")));
extern const velmor_standin::managed::SupersBlock __stop_velmor_si_supers[]
    __attribute__((weak, visibility("hidden")));
extern const velmor_standin::managed::ImplementerBlock __start_velmor_si_implementers[]
    __attribute__((weak, visibility("hidden")));
extern const velmor_standin::managed::ImplementerBlock __stop_velmor_si_implementers[]
    __attribute__((weak, visibility("hidden")));
}

namespace velmor_standin::managed {

namespace {

// Type name -> its row's text (the rows' own static strings), read from
// the blocks once, at the first lookup.
using NameTable = std::map<std::string_view, const char*, std::less<>>;

const NameTable& supers_table() {
  static const NameTable table = [] {
    NameTable t;
    for (const SupersBlock* b = __start_velmor_si_supers; b != __stop_velmor_si_supers; ++b)
      for (size_t i = 0; i < b->count; ++i) t[b->rows[i].type] = b->rows[i].supers;
    return t;
  }();
  return table;
}

const NameTable& implementer_table() {
  static const NameTable table = [] {
    NameTable t;
    for (const ImplementerBlock* b = __start_velmor_si_implementers; b != __stop_velmor_si_implementers; ++b)
      for (size_t i = 0; i < b->count; ++i) t[b->rows[i].interface_type] = b->rows[i].class_type;
    return t;
  }();
  return table;
}

}  // namespace

namespace {

std::set<std::pair<std::string, std::string>, std::less<>>& secret_table() {
  static std::set<std::pair<std::string, std::string>, std::less<>> table;
  return table;
}

}  // namespace

SecretRegistrar::SecretRegistrar(const SecretMember* rows, size_t count) {
  for (size_t i = 0; i < count; ++i) secret_table().emplace(rows[i].cls, rows[i].member);
}

bool names_password(std::string_view text) {
  static constexpr std::string_view kWord = "password";
  for (size_t at = 0; at + kWord.size() <= text.size(); ++at) {
    size_t k = 0;
    while (k < kWord.size() && std::tolower(static_cast<unsigned char>(text[at + k])) == kWord[k]) ++k;
    if (k == kWord.size()) return true;
  }
  return false;
}

bool secret_member(std::string_view cls, std::string_view member) {
  return names_password(member) || secret_table().count(std::make_pair(std::string(cls), std::string(member))) != 0;
}

bool secret_argument(const WrappedMember& m, size_t index) {
  if (secret_member(m.cls, m.member)) return true;
  if (m.form == MemberForm::Ctor && m.keywords) return names_password(m.keywords[index]);
  if (m.form == MemberForm::Set && m.key) return names_password(m.key);
  return false;
}

std::string default_result_type(std::string_view declared) {
  const NameTable& table = implementer_table();
  auto found = table.find(declared);
  return found != table.end() ? std::string(found->second) : std::string(declared);
}

void* new_instance(std::string_view type_name) {
  void* h = velmor_standin::new_object(type_name);
  const NameTable& table = supers_table();
  auto found = table.find(type_name);
  if (found != table.end() && *found->second != '\0')
    update(h, "standin|new_instance", [&](Object& o) { o.properties[kInterfaces] = std::string(found->second); });
  return h;
}

std::optional<std::optional<std::string>> configured_result_type(const char* cls, const char* member) {
  return result_type_entry(cls, member);
}

std::optional<std::string> result_type(const char* cls, const char* member, const char* declared) {
  if (auto configured = configured_result_type(cls, member)) return *configured;
  return default_result_type(declared);
}

bool check_this(void* self, std::string_view w) {
  if (self != nullptr) return true;
  raise_exception(std::string("System.NullReferenceException"),
                  std::string("Object reference not set to an instance of an object."), w);
  return false;
}

void mark_disposed(void* handle, std::string_view w) {
  update(handle, w, [](Object& o) {
    o.properties[kDisposed] = true;
    o.properties["dispose_count"] = o.int_property("dispose_count") + 1;
  });
  note_disposal();
}

namespace {

bool& refuse_disposed_flag() {
  static bool on = false;
  return on;
}

}  // namespace

void set_refuse_disposed(bool on) { refuse_disposed_flag() = on; }

namespace {

bool& statics_shared_flag() {
  static bool on = false;
  return on;
}

}  // namespace

void set_static_results_shared(bool on) { statics_shared_flag() = on; }

bool refuses_disposed() { return refuse_disposed_flag(); }

bool check_self(void* self, std::string_view w) {
  if (!check_this(self, w)) return false;
  if (!refuses_disposed()) return true;
  // A handle that is not live is left to the member's own use of it, which
  // records the fault once.
  if (handle_state(self) != 1) return true;
  // An object belongs to the objects that own it (a presentation's slides,
  // their shapes): disposing the presentation disposes them too.
  bool disposed = false;
  peek_object(handle_id(self), [&](const Object& o) { disposed = o.flag_property(kDisposed); });
  if (!disposed && !owned_by_disposed(self)) return true;
  raise_exception(std::string("System.ObjectDisposedException"), std::string("Cannot access a disposed object."),
                  w);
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

std::string kept_key(const std::string& key) { return "handle:" + key; }

// A new result object of `type`, shaped for a collection result.
MemberResult made(const std::string& type, ResultShape shape, std::string_view w) {
  void* h = new_instance(type);
  if (shape == ResultShape::Collection) {
    const bool stream = type.size() >= 6 && type.compare(type.size() - 6, 6, "Stream") == 0;
    update(h, w, [&](Object& o) {
      if (o.properties.count(kInterfaces)) return;
      o.properties[kInterfaces] =
          std::string(stream ? "System.IO.Stream,System.IDisposable"
                             : "System.Collections.IList,System.Collections.ICollection,System.Collections.IEnumerable");
    });
    if (Storage* s = storage_of(h, w, true)) s->backing = stream ? Backing::kBytes : Backing::kStored;
  }
  return MemberResult{h, type_key(type), kCollectionRef};
}

// What a kept value answers: a new alias of a handle, a Python object as
// it is (kind 2), null for None.
MemberResult answer_of(const Value& v, std::string_view w) {
  if (v.kind == Value::kPython) return MemberResult{v.py, 0, kCollectionPython};
  if ((v.kind != Value::kRef && v.kind != Value::kStruct) || !v.handle) return MemberResult{};
  void* alias = velmor_standin::new_alias(v.handle, w);
  auto o = alias ? object(alias, w) : std::nullopt;
  return MemberResult{alias, o ? o->type_key : 0, v.kind == Value::kStruct ? kCollectionValue : kCollectionRef};
}

// An element or kept value from a VariantArg: a kind 0/1 handle as an
// alias of its own (payload 0: None), a Python object of kind 2/3 with a
// reference of its own. False with a fault for anything else.
bool value_of(const VariantArg* v, Value& out, std::string_view w) {
  out = Value();
  if (!v) {
    record_fault("null_argument", w, "no value record");
    return false;
  }
  void* payload = variant_handle(v);
  switch (v->kind) {
    case kVariantRef:
    case kVariantValue:
      if (!payload) return true;
      out.kind = v->kind == kVariantRef ? Value::kRef : Value::kStruct;
      out.handle = velmor_standin::new_alias(payload, w);
      return out.handle != nullptr;
    case kVariantPyObject:
    case kVariantSequence:
      out = hold_python(payload);
      return true;
    default:
      record_fault("null_argument", w, "unknown variant kind " + std::to_string(v->kind));
      return false;
  }
}

}  // namespace

namespace {

// The getters that answer the object a component belongs to: the nearest
// owner of the declared type (a shape's slide, a slide's presentation, a
// layout's master, a cell's table, a chart element's chart, a label
// collection's series).
bool answers_owner(std::string_view key) {
  static constexpr std::string_view kKeys[] = {"slide",        "presentation", "parent_group", "parent_shape",
                                               "parent_slide", "master_slide", "table",        "chart",
                                               "parent_series"};
  for (std::string_view k : kKeys)
    if (k == key) return true;
  return false;
}

MemberResult alias_result(void* alias, std::string_view w) {
  auto o = alias ? object(alias, w) : std::nullopt;
  return MemberResult{alias, o ? o->type_key : 0, kCollectionRef};
}

// A static getter answers one object for as long as any handle of it
// lives (a weak cache by member: nothing is kept alive by it).
MemberResult static_result(const WrappedMember& m, const std::string& type, ResultShape shape, std::string_view w) {
  static std::map<std::pair<std::string, std::string>, uint64_t> answered;
  uint64_t& id = answered[std::make_pair(std::string(m.cls), std::string(m.member))];
  if (void* alias = id ? velmor_standin::alias_of_id(id) : nullptr) return alias_result(alias, w);
  MemberResult r = made(type, shape, w);
  id = handle_id(r.handle);
  return r;
}

// get_effective(): a new object of the effective data type holding the
// values the format keeps (its properties, bookkeeping aside), so the
// effective data reads what the format was given.
MemberResult effective_result(void* self, const std::string& type, ResultShape shape, std::string_view w) {
  MemberResult r = made(type, shape, w);
  auto from = object(self, w);
  if (!from) return r;
  update(r.handle, w, [&](Object& o) {
    for (const auto& [key, value] : from->properties) {
      if (key == kEqualsKey || key == kInterfaces || key == kDisposed || key == "dispose_count" || key == "ctor")
        continue;
      o.properties[key] = value;
    }
  });
  set_owner(r.handle, self);
  return r;
}

}  // namespace

std::optional<MemberResult> staged_result(const char* cls, const char* member, ResultShape shape) {
  auto configured = configured_result_type(cls, member);
  if (!configured) return std::nullopt;
  return *configured ? made(**configured, shape, where(cls, member)) : MemberResult{};
}

MemberResult member_result(const WrappedMember& m, void* self, const char* declared, ResultShape shape) {
  auto w = where(m.cls, m.member);
  if (auto staged = staged_result(m.cls, m.member, shape)) return *staged;
  const std::string type = default_result_type(declared);
  if (!self && statics_shared_flag() && m.form == MemberForm::Static &&
      std::string_view(m.member).substr(0, 6) == "getsa_")
    return static_result(m, type, shape, w);
  if (self && m.form == MemberForm::Instance && std::string_view(m.member) == "call_000_GetEffective")
    return effective_result(self, type, shape, w);
  if (!self || m.form != MemberForm::Get || m.key == nullptr || *m.key == '\0') return made(type, shape, w);
  Storage* s = storage_of(self, w, true);
  if (!s) return made(type, shape, w);  // not live: the fault is recorded
  const std::string key = kept_key(m.key);
  auto it = s->held.find(key);
  if (it != s->held.end()) {
    MemberResult kept = answer_of(it->second, w);
    if (kept.kind == kCollectionRef) adopt(kept.handle, self);
    return kept;
  }
  if (answers_owner(m.key)) {
    const std::string declared_name(declared);
    const uint64_t owner = owner_where(self, [&](const Object& o) {
      return o.assignable_to(declared_name) || o.assignable_to(type);
    });
    if (void* alias = owner ? velmor_standin::alias_of_id(owner) : nullptr) return alias_result(alias, w);
  }
  // The first read: the child is made and kept (the parent's own handle).
  MemberResult child = made(type, shape, w);
  set_owner(child.handle, self);
  Value kept;
  kept.kind = Value::kRef;
  kept.handle = child.handle;
  if (Storage* parent = storage_of(self, w)) parent->held[key] = std::move(kept);
  child.handle = velmor_standin::new_alias(child.handle, w);
  return child;
}

std::optional<int32_t> stored_count(void* self, std::string_view key) {
  if (key != "count") return std::nullopt;
  Storage* s = storage_of(self, "standin|count");
  if (!s || s->backing != Backing::kStored) return std::nullopt;
  return static_cast<int32_t>(s->values.size());
}

void kept_variant_set(const WrappedMember& m, void* self, const std::string& key, const VariantArg* v,
                      bool python) {
  auto w = where(m.cls, m.member);
  if (!self || !v) return;
  if (!python && v->kind != kVariantRef && v->kind != kVariantValue) return;
  Value kept;
  if (!value_of(v, kept, w)) return;
  if (Storage* s = storage_of(self, w, true)) s->held[kept_key(key)] = std::move(kept);
}

namespace {

template <class Out>
bool view_alias(const WrappedMember& m, void* self, Out* out, PyObjectOutArg& result) {
  if (out) *out = Out{};
  if (enter(m.cls, m.member, ArgText().handle(self).pointer(out))) return false;
  auto w = where(m.cls, m.member);
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return false;
  }
  if (!check_self(self, w)) return false;
  if (auto staged = staged_result(m.cls, m.member)) {
    result = PyObjectOutArg{staged->handle, staged->type_key};
    return true;
  }
  void* alias = velmor_standin::new_alias(self, w);
  if (!alias) return false;
  auto o = object(alias, w);
  result = PyObjectOutArg{alias, o ? o->type_key : 0};
  return true;
}

}  // namespace

void view_result(const WrappedMember& m, void* self, PyObjectOutArg* out) {
  PyObjectOutArg r{nullptr, 0};
  if (view_alias(m, self, out, r)) *out = r;
}

void view_result(const WrappedMember& m, void* self, PyCollectionArg* out) {
  PyObjectOutArg r{nullptr, 0};
  if (view_alias(m, self, out, r)) *out = PyCollectionArg{kCollectionRef, r};
}

namespace {

// The stored elements of a collection object, made on first use (from its
// "items" strings, as the collection protocol members do); null with a
// fault when the object is dead or backed by something else.
Storage* element_storage(void* self, std::string_view w) {
  Storage* s = storage_of(self, w);
  if (!s) {
    if (handle_state(self) != 1) return nullptr;  // the fault is recorded
    s = storage_of(self, w, true);
    if (!s) return nullptr;
  }
  if (s->backing == Backing::kNone) {
    s->backing = Backing::kStored;
    if (auto o = object(self, w)) {
      for (const std::u16string& text : string_items(*o, w)) {
        Value v;
        v.kind = Value::kString;
        v.text = text;
        s->values.push_back(std::move(v));
      }
    }
  }
  if (s->backing != Backing::kStored && s->backing != Backing::kSnapshot) {
    record_fault("no_items", w, "the collection has no stored elements");
    return nullptr;
  }
  return s;
}

bool in_range(const Storage& s, int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < s.values.size();
}

int32_t raise_index(std::string_view w) {
  return fail("System.IndexOutOfRangeException", "Index was outside the bounds of the array.", w, -1);
}

// The stored value at `index` of a collection object: 1 found, 2 out of
// range, -1 failed (exception raised or fault recorded).
int32_t stored_item(const WrappedMember& m, void* self, int32_t index, Value& out) {
  auto w = where(m.cls, m.member);
  if (!check_self(self, w)) return -1;
  Storage* s = element_storage(self, w);
  if (!s) return -1;
  if (!in_range(*s, index)) return 2;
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

// An element as an object result: false with a fault when it is no
// managed object.
bool element_out(const WrappedMember& m, const Value& v, PyObjectOutArg* out) {
  auto w = where(m.cls, m.member);
  if (v.kind == Value::kNone) return true;
  if ((v.kind != Value::kRef && v.kind != Value::kStruct) || !v.handle) {
    record_fault("no_handle", w, "a stored element is no managed object");
    return false;
  }
  MemberResult r = answer_of(v, w);
  if (!r.handle) return false;
  *out = PyObjectOutArg{r.handle, r.type_key};
  return true;
}

// Item getters: an element read through its collection belongs to it.
void adopt_element(void* self, const PyObjectOutArg* out) {
  if (out && out->handle) adopt(out->handle, self);
}

// The element at `index` for the item getters: 1 found, 2 outside, -1
// failed; `out` is cleared first.
template <class Out>
int32_t access_item(const WrappedMember& m, void* self, int32_t index, Out* out, Value& v) {
  if (out) *out = Out{};
  if (enter(m.cls, m.member, ArgText().handle(self).integer(index).pointer(out))) return -1;
  if (!out) {
    record_fault("null_out", where(m.cls, m.member), "no place for the result");
    return -1;
  }
  return stored_item(m, self, index, v);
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

int32_t item_access_get(const WrappedMember& m, void* self, int32_t index, PyObjectOutArg* out) {
  Value v;
  const int32_t found = access_item(m, self, index, out, v);
  if (found != 1) return found;
  if (!element_out(m, v, out)) return -1;
  adopt_element(self, out);
  return 0;
}

int32_t item_access_get_object(const WrappedMember& m, void* self, int32_t index, void** out) {
  Value v;
  const int32_t found = access_item(m, self, index, out, v);
  if (found != 1) return found;
  *out = build_value(v, where(m.cls, m.member));
  return *out ? 0 : -1;
}

void item_access_nocheck(const WrappedMember& m, void* self, int32_t index, PyObjectOutArg* out) {
  Value v;
  const int32_t found = access_item(m, self, index, out, v);
  if (found == 2) raise_index(where(m.cls, m.member));
  if (found == 1 && element_out(m, v, out)) adopt_element(self, out);
}

void item_access_nocheck_object(const WrappedMember& m, void* self, int32_t index, void** out) {
  Value v;
  const int32_t found = access_item(m, self, index, out, v);
  if (found == 2) raise_index(where(m.cls, m.member));
  if (found == 1) *out = build_value(v, where(m.cls, m.member));
}

int32_t item_access_set(const WrappedMember& m, void* self, int32_t index, const VariantArg* value, bool checked) {
  if (enter(m.cls, m.member, ArgText().handle(self).integer(index).variant(value))) return -1;
  auto w = where(m.cls, m.member);
  if (!check_self(self, w)) return -1;
  Storage* s = element_storage(self, w);
  if (!s) return -1;
  if (!in_range(*s, index)) return checked ? 2 : raise_index(w);
  Value v;
  if (!value_of(value, v, w)) return -1;
  s->values[static_cast<size_t>(index)] = std::move(v);
  return 0;
}

int32_t item_access_bulk(const WrappedMember& m, void* self, const VariantArg* source, int32_t start,
                         int32_t count, int32_t step, int32_t length) {
  if (enter(m.cls, m.member,
            ArgText().handle(self).variant(source).integer(start).integer(count).integer(step).integer(length)))
    return -1;
  auto w = where(m.cls, m.member);
  if (!check_self(self, w)) return -1;
  auto o = object(self, w);
  if (!o) return -1;
  if (auto answer = o->int_property_if("bulk_answer")) return static_cast<int32_t>(*answer);  // test hook
  if (!source || (source->kind != kVariantRef && source->kind != kVariantValue) || source->payload == 0) return 0;
  Storage* s = element_storage(self, w);
  if (!s) return -1;
  Storage* from = storage_of(variant_handle(source), w);
  if (!from || (from->backing != Backing::kStored && from->backing != Backing::kSnapshot)) return 0;
  if (static_cast<int64_t>(from->values.size()) != count) return 0;
  std::vector<Value> items = from->values;  // a copy: the source may be this collection
  for (int32_t k = 0; k < count; ++k) {
    const int64_t at = int64_t{start} + int64_t{k} * step;
    if (at < 0 || at >= static_cast<int64_t>(s->values.size())) return 0;
  }
  for (int32_t k = 0; k < count; ++k)
    s->values[static_cast<size_t>(int64_t{start} + int64_t{k} * step)] = std::move(items[static_cast<size_t>(k)]);
  return 1;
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
  auto catch_clear = callbacks().catch_and_clear.load();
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
  auto b = callbacks().py_bytes.load();
  if (!b) {
    record_fault("callback_missing", where, "bytes builder not registered");
    return nullptr;
  }
  return b(reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(data.size()));
}

}  // namespace velmor_standin::managed

// ---- kit entry points (velmor_standin.set_elements, elements) ----
// Called with the interpreter lock held (ctypes.PyDLL).

namespace velmor_standin::managed {
namespace {

constexpr const char* kElementsWhere = "kit|elements";

std::string element_json(const Value& v) {
  switch (v.kind) {
    case Value::kNone:
      return "null";
    case Value::kRef:
    case Value::kStruct:
      return std::to_string(handle_id(v.handle));
    case Value::kString:
      return json_quote(utf16_to_utf8(v.text));
    case Value::kBool:
      return v.u ? "true" : "false";
    case Value::kInt:
      return v.status == 3 ? std::to_string(v.u) : std::to_string(static_cast<int64_t>(v.u));
    case Value::kDouble: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", v.d);
      return buf;
    }
    default:
      return "{\"kind\": " + std::to_string(v.kind) + "}";
  }
}

}  // namespace
}  // namespace velmor_standin::managed

// Turns the refusal of disposed objects by this assembly's generated
// members on (1) or off (0); answers the previous setting.
STANDIN_HOOK int32_t standin_assembly_refuse_disposed(int32_t on) {
  const bool before = velmor_standin::managed::refuses_disposed();
  velmor_standin::managed::set_refuse_disposed(on != 0);
  return before ? 1 : 0;
}

// Makes the `count` handles (null for None) the object's stored elements,
// in order, each kept as an alias of its own: 0, or -1 with a fault.
STANDIN_HOOK int32_t standin_assembly_set_elements(void* handle, void* const* elements, int32_t count) {
  using namespace velmor_standin::managed;
  std::vector<Value> values;
  for (int32_t i = 0; i < count; ++i) {
    Value v;
    if (elements[i]) {
      v.kind = Value::kRef;
      v.handle = velmor_standin::new_alias(elements[i], kElementsWhere);
      if (!v.handle) return -1;
    }
    values.push_back(std::move(v));
  }
  Storage* s = storage_of(handle, kElementsWhere, true);
  if (!s) return -1;
  s->backing = Backing::kStored;
  s->values = std::move(values);
  return 0;
}

// The object's stored elements as a JSON array (object ids for handles,
// null for None, strings and numbers as they are), "[]" when it has none
// yet, null when it is not live or its elements are not stored ones.
STANDIN_HOOK const char* standin_assembly_elements_json(void* handle) {
  using namespace velmor_standin::managed;
  static thread_local std::string text;
  if (velmor_standin::handle_state(handle) != 1) return nullptr;
  Storage* s = storage_of(handle, kElementsWhere);
  if (!s) return "[]";
  if (s->backing != Backing::kStored && s->backing != Backing::kSnapshot && s->backing != Backing::kNone)
    return nullptr;
  text = "[";
  for (const Value& v : s->values) {
    if (text.size() > 1) text += ", ";
    text += element_json(v);
  }
  text += "]";
  return text.c_str();
}
