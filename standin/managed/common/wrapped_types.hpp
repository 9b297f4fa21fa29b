// Interop classes of the wrapped types, as the generator lists them: one
// enumeration class (seven cast and type members) or one class (its cast
// members) per type, answering for the type's managed full name.
//
//   constexpr WrappedEnum kFontStyle{"WrpNs_System.WrpNs_Drawing.WrpCs_FontStyl_B4F15DAA",
//                                    "System.Drawing.FontStyle"};
//   VELMOR_SI_HASHES constexpr auto kCastHashes = cast_hashes(kFontStyle.cls, kEnumCastMembers);
//   VELMOR_SI_MEMBERS(r, enum_rows<kFontStyle>(), kEnumMemberCount, kCastHashes.data());
#pragma once

#include "protocol.hpp"

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace velmor_standin::managed {

struct WrappedEnum {
  const char* cls;
  const char* type;
};

enum class WrappedKind { Class, Interface, Struct };

struct WrappedClass {
  const char* cls;
  const char* type;
  WrappedKind kind;
};

// Boxed enumeration values are objects of the enumeration's type carrying
// the value in this property.
inline constexpr const char* kEnumValue = "enum_value";

int32_t enum_type_of(const WrappedEnum& e, void** type_out);
int32_t enum_cast(const WrappedEnum& e, const char* member, void* handle, int32_t* value);
int32_t enum_reinterpret(const WrappedEnum& e, void* handle, int32_t* value);
int32_t enum_as_uni_enum(const WrappedEnum& e, int32_t value, void** boxed);
int32_t enum_is_assignable(const WrappedEnum& e, void* handle);
int32_t enum_get_type(const WrappedEnum& e, int32_t value, void** type_out);
int32_t class_reinterpret(const WrappedClass& c, void* handle, void** out);

inline constexpr size_t kEnumMemberCount = 7;

// The cast and type members of each form, in the order of its rows.
inline constexpr const char* kEnumCastMembers[kEnumMemberCount] = {
    "btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_AsUniEnum",
    "btp_CastAs", "btp_IsAssignable", "btp_GetType"};
inline constexpr const char* kClassCastMembers[] = {"btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj",
                                                    "btp_CastAs", "btp_IsAssignable"};
inline constexpr const char* kInterfaceCastMembers[] = {"btp_TypeOf", "btp_CastTo", "btp_CastAs",
                                                        "btp_IsAssignable"};

// The member_hash of each of a class's rows of those members.
template <size_t N>
constexpr std::array<uint64_t, N> cast_hashes(const char* cls, const char* const (&members)[N]) {
  std::array<uint64_t, N> hashes{};
  for (size_t k = 0; k < N; ++k) hashes[k] = member_hash(cls, members[k]);
  return hashes;
}

// T is the enumeration's underlying type: values cross in its width (by
// value, and written through a T*). The rows are constant (see
// VELMOR_SI_MEMBERS).
template <const WrappedEnum& E, class T>
struct EnumRows {
  static int32_t Cast(const char* member, void* h, T* value) {
    int32_t wide = 0;
    const int32_t status = enum_cast(E, member, h, &wide);
    if (value) *value = static_cast<T>(wide);
    return status;
  }
  static int32_t TypeOf(void** out) { return enum_type_of(E, out); }
  static int32_t CastTo(VariantArg* obj, T* value) {
    return Cast("btp_CastTo", obj ? variant_handle(obj) : nullptr, value);
  }
  static int32_t ReInterpretObj(void* h, T* value) {
    int32_t wide = 0;
    const int32_t status = enum_reinterpret(E, h, value ? &wide : nullptr);
    if (value) *value = static_cast<T>(wide);
    return status;
  }
  static int32_t AsUniEnum(T value, void** boxed) { return enum_as_uni_enum(E, value, boxed); }
  static int32_t CastAs(void* h, T* value) { return Cast("btp_CastAs", h, value); }
  static int32_t IsAssignable(void* h) { return enum_is_assignable(E, h); }
  static int32_t GetType(T value, void** out) { return enum_get_type(E, value, out); }
  static inline const MemberRow rows[kEnumMemberCount] = {
      {E.cls, kEnumCastMembers[0], VELMOR_SI_FN(&TypeOf)},
      {E.cls, kEnumCastMembers[1], VELMOR_SI_FN(&CastTo)},
      {E.cls, kEnumCastMembers[2], VELMOR_SI_FN(&ReInterpretObj)},
      {E.cls, kEnumCastMembers[3], VELMOR_SI_FN(&AsUniEnum)},
      {E.cls, kEnumCastMembers[4], VELMOR_SI_FN(&CastAs)},
      {E.cls, kEnumCastMembers[5], VELMOR_SI_FN(&IsAssignable)},
      {E.cls, kEnumCastMembers[6], VELMOR_SI_FN(&GetType)},
  };
};

template <const WrappedEnum& E, class T = int32_t>
constexpr const MemberRow* enum_rows() {
  return EnumRows<E, T>::rows;
}

// The cast members of a class, interface or struct: btp_TypeOf, btp_CastTo,
// btp_ReInterpretObj (not interfaces), btp_CastAs, btp_IsAssignable.
template <const WrappedClass& C>
constexpr size_t class_member_count() {
  return C.kind == WrappedKind::Interface ? 4 : 5;
}

template <const WrappedClass& C>
struct ClassRows {
  static constexpr ProtocolClass p{C.cls, C.type};
  static VariantArg ref(void* h) { return VariantArg{kVariantRef, reinterpret_cast<uintptr_t>(h)}; }
  static int32_t TypeOf(void** out) { return btp_type_of(p, out); }
  static int32_t CastTo(VariantArg* obj, void** out) { return btp_cast(p, "btp_CastTo", true, obj, out); }
  static int32_t ReInterpretObj(void* h, void** out) { return class_reinterpret(C, h, out); }
  static int32_t CastAsHandle(void* h, void** out) {
    VariantArg v = ref(h);
    return btp_cast(p, "btp_CastAs", false, &v, out);
  }
  static int32_t CastAsVariant(VariantArg* obj, void** out) { return btp_cast(p, "btp_CastAs", false, obj, out); }
  static int32_t IsAssignableHandle(void* h) {
    VariantArg v = ref(h);
    return btp_is_assignable(p, &v);
  }
  static int32_t IsAssignableVariant(VariantArg* obj) { return btp_is_assignable(p, obj); }
  static inline const MemberRow class_form[] = {
      {C.cls, kClassCastMembers[0], VELMOR_SI_FN(&TypeOf)},
      {C.cls, kClassCastMembers[1], VELMOR_SI_FN(&CastTo)},
      {C.cls, kClassCastMembers[2], VELMOR_SI_FN(&ReInterpretObj)},
      {C.cls, kClassCastMembers[3], VELMOR_SI_FN(&CastAsHandle)},
      {C.cls, kClassCastMembers[4], VELMOR_SI_FN(&IsAssignableHandle)},
  };
  static inline const MemberRow struct_form[] = {
      {C.cls, kClassCastMembers[0], VELMOR_SI_FN(&TypeOf)},
      {C.cls, kClassCastMembers[1], VELMOR_SI_FN(&CastTo)},
      {C.cls, kClassCastMembers[2], VELMOR_SI_FN(&ReInterpretObj)},
      {C.cls, kClassCastMembers[3], VELMOR_SI_FN(&CastAsVariant)},
      {C.cls, kClassCastMembers[4], VELMOR_SI_FN(&IsAssignableVariant)},
  };
  static inline const MemberRow interface_form[] = {
      {C.cls, kInterfaceCastMembers[0], VELMOR_SI_FN(&TypeOf)},
      {C.cls, kInterfaceCastMembers[1], VELMOR_SI_FN(&CastTo)},
      {C.cls, kInterfaceCastMembers[2], VELMOR_SI_FN(&CastAsVariant)},
      {C.cls, kInterfaceCastMembers[3], VELMOR_SI_FN(&IsAssignableVariant)},
  };
};

// The names of those rows for a class of kind K.
template <WrappedKind K>
constexpr const auto& class_cast_members() {
  if constexpr (K == WrappedKind::Interface)
    return kInterfaceCastMembers;
  else
    return kClassCastMembers;
}

static_assert(std::size(kClassCastMembers) == 5 && std::size(kInterfaceCastMembers) == 4,
              "class_member_count counts the rows of each form");

// The rows of the class's kind (constant, see VELMOR_SI_MEMBERS).
template <const WrappedClass& C>
constexpr const MemberRow* class_rows() {
  if constexpr (C.kind == WrappedKind::Interface)
    return ClassRows<C>::interface_form;
  else if constexpr (C.kind == WrappedKind::Class)
    return ClassRows<C>::class_form;
  else
    return ClassRows<C>::struct_form;
}


// ---- members of the wrapped types ----
//
// Generated from the same description as the product's tables: every
// constructor, method, property accessor and static getter of a type is one
// row whose function is an instance of the templates below, made from the
// kinds of its parameters and result. Default behaviour, every call logged:
//   constructor     a new object of the class (runtime type: the class),
//                   each argument stored under its keyword;
//   get_ / set_     the property's value in the object's property bag, under
//                   the Python name (unset: the kind's default); an array's
//                   elements in the object's storage, under the same name,
//                   given back as a new array;
//   getsa_, class   a new object of the declared type (or of its registered
//   and interface   implementer, ImplementerRegistrar), or of the type that
//   results         VELMOR_STANDIN_RESULT_TYPE names for the member
//                   (`;`-separated `cls|member=Type.Full.Name`, `<null>` for
//                   a null handle);
//   get_ of a       a child of the object, made on the first read and kept
//   class or        by it (or what a setter kept there): every read answers
//   interface       a new alias of it; a RESULT_TYPE entry for the getter
//                   gives a new object (or null) instead, uncached;
//   views           get_As<Interface>: a new alias of the object itself;
//   object results  a copy of the object, built through the product's
//                   object-building callback (Clone).
// A null `this` raises NullReferenceException, a disposed one (ObjectHost
// Dispose) ObjectDisposedException where the assembly refuses disposed
// objects; the member then answers its default.

enum class MemberForm { Ctor, Instance, Static, Get, Set };

struct WrappedMember {
  const char* cls;
  const char* member;
  const char* type;               // the owner's managed full name
  MemberForm form;
  const char* key;                // property bag key (Get, Set)
  const char* const* keywords;    // parameter names (Ctor)
};

// Secrets in the call log: an argument logged as '***' instead of its text.
// Every argument of a member whose managed name holds "password" (in any
// case) is one, so is a constructor argument whose keyword holds it and the
// value of a setter whose property key holds it, and every argument of a
// member registered here: the records of methods carry no parameter names,
// so the file that knows a method takes a password (CheckWriteProtection)
// registers it.
inline constexpr const char* kSecretText = "'***'";
struct SecretMember {
  const char* cls;
  const char* member;
};
class SecretRegistrar {
 public:
  SecretRegistrar(const SecretMember* rows, size_t count);
  template <size_t N>
  explicit SecretRegistrar(const SecretMember (&rows)[N]) : SecretRegistrar(rows, N) {}
};
// Whether `text` holds "password" in any case.
bool names_password(std::string_view text);
// Whether every argument of cls/member is a secret (by its name or its registration).
bool secret_member(std::string_view cls, std::string_view member);
// Whether argument `index` (after `this`) of the generated member `m` is a secret.
bool secret_argument(const WrappedMember& m, size_t index);

// The managed types a type is assignable to besides itself (its bases and
// interfaces), listed by the generated code:
//   VELMOR_SI_SUPERS(reg_supers, kSupers, std::size(kSupers));
// Like the member blocks, the blocks lie in a section of their own and are
// read at the first lookup; of two rows for one type the later one counts.
struct TypeSupers {
  const char* type;
  const char* supers;  // comma-separated
};
struct SupersBlock {
  const TypeSupers* rows;
  size_t count;
};
#define VELMOR_SI_SUPERS(name, ...)                                           \
  [[gnu::used, gnu::section("velmor_si_supers"), gnu::aligned(8)]] const      \
      ::velmor_standin::managed::SupersBlock name {                           \
    __VA_ARGS__                                                               \
  }

// The class that a declared interface (or abstract class) type is
// answered as by default, listed by the generated code:
// {"Velmor.Revuza.IShape", "Velmor.Revuza.Shape"}, in blocks as above:
//   VELMOR_SI_IMPLEMENTERS(reg_implementers, kImplementers, std::size(kImplementers));
struct ImplementerRow {
  const char* interface_type;
  const char* class_type;
};
struct ImplementerBlock {
  const ImplementerRow* rows;
  size_t count;
};
#define VELMOR_SI_IMPLEMENTERS(name, ...)                                     \
  [[gnu::used, gnu::section("velmor_si_implementers"), gnu::aligned(8)]] const \
      ::velmor_standin::managed::ImplementerBlock name {                      \
    __VA_ARGS__                                                               \
  }

// A new object of `type_name` knowing its bases and interfaces.
void* new_instance(std::string_view type_name);
// The registered implementer of `declared`, or `declared` itself.
std::string default_result_type(std::string_view declared);
// The VELMOR_STANDIN_RESULT_TYPE entry for `cls|member`, read now: empty
// when none applies; else the configured type, itself empty for `<null>`.
std::optional<std::optional<std::string>> configured_result_type(const char* cls, const char* member);
// The runtime type a class or interface result of `cls|member` gets: the
// configured one (empty for a null handle), else default_result_type.
std::optional<std::string> result_type(const char* cls, const char* member, const char* declared);
// The this-check of instance members: false (exception raised) for null.
bool check_this(void* self, std::string_view where);

// Objects disposed through ObjectHost Dispose carry this bool property.
inline constexpr const char* kDisposed = "disposed";
// Marks a live object disposed and counts the call ("dispose_count").
void mark_disposed(void* handle, std::string_view where);
// Whether this assembly's generated members refuse disposed objects: off
// unless the assembly turns it on (the presentation assembly does, through
// presentation.cpp) or the kit does (standin_assembly_refuse_disposed).
void set_refuse_disposed(bool on);
bool refuses_disposed();
// Whether a static getter of a class or interface result answers one object
// for as long as it lives (the presentation assembly's singletons, such as
// PresentationFactory.instance) rather than a new object at every read.
void set_static_results_shared(bool on);
// The this-check of generated members: check_this, then, for a live
// disposed object when the assembly refuses them, ObjectDisposedException
// (false).
bool check_self(void* self, std::string_view where);
// A copy of `self` as a Python object (object results); null when no copy.
void* object_result(void* self, std::string_view where);

template <class T, class Log>
struct ScalarKind {
  using arg = T;
  using ret = T;
  static constexpr bool out = false;
  static void log(ArgText& t, arg v) { Log::write(t, v); }
  static void store(Object& o, const std::string& key, arg v) {
    if constexpr (std::is_floating_point_v<T>)
      o.properties[key] = static_cast<double>(v);
    else if constexpr (std::is_same_v<T, void*>)
      o.properties[key] = HandleRef{v};
    else
      o.properties[key] = static_cast<int64_t>(v);
  }
  static ret load(const Object* o, const std::string& key) {
    if (!o) return ret{};
    auto it = o->properties.find(key);
    if (it == o->properties.end()) return ret{};
    if constexpr (std::is_floating_point_v<T>) {
      if (auto d = std::get_if<double>(&it->second)) return static_cast<T>(*d);
    } else if constexpr (!std::is_same_v<T, void*>) {
      if (auto i = std::get_if<int64_t>(&it->second)) return static_cast<T>(*i);
    }
    return ret{};
  }
};
struct LogInt { template <class T> static void write(ArgText& t, T v) { t.integer(static_cast<int64_t>(v)); } };
struct LogReal { template <class T> static void write(ArgText& t, T v) { t.real(static_cast<double>(v)); } };
struct LogBool { static void write(ArgText& t, uint8_t v) { t.boolean(v != 0); } };

using KInt32 = ScalarKind<int32_t, LogInt>;
using KInt16 = ScalarKind<int16_t, LogInt>;
using KInt64 = ScalarKind<int64_t, LogInt>;
using KByte = ScalarKind<uint8_t, LogInt>;
using KSingle = ScalarKind<float, LogReal>;
using KDouble = ScalarKind<double, LogReal>;
using KBool = ScalarKind<uint8_t, LogBool>;
using KSByte = ScalarKind<int8_t, LogInt>;
using KUInt16 = ScalarKind<uint16_t, LogInt>;
using KUInt32 = ScalarKind<uint32_t, LogInt>;
using KUInt64 = ScalarKind<uint64_t, LogInt>;
using KEnum = KInt32;
// An enumeration in its underlying type (32 bits, or a signed or unsigned byte).
template <class T>
using KEnumOf = ScalarKind<T, LogInt>;
using KChar = ScalarKind<char16_t, LogInt>;
using KTimeSpan = ScalarKind<int64_t, LogInt>;

// A DateTime: its ticks (with the kind) by value, kept as they came; a
// result in a two-word out-record (the value with its kind, then the
// offset, here 0).
struct DateTimeRecord {
  int64_t value;
  int64_t offset;
};
struct KDateTime {
  using arg = int64_t;
  using out_t = DateTimeRecord;
  static constexpr bool out = true;
  static void log(ArgText& t, arg v) { t.integer(v); }
  static void store(Object& o, const std::string& key, arg v) { o.properties[key] = v; }
  static void load(const Object* o, const std::string& key, DateTimeRecord* out) {
    if (!o || !out) return;
    auto it = o->properties.find(key);
    if (it == o->properties.end()) return;
    if (auto i = std::get_if<int64_t>(&it->second)) out->value = *i;
  }
};

// Any value as a variant (argument only): logged, not kept.
struct KVariant {
  using arg = VariantArg*;
  static constexpr bool out = false;
  static void log(ArgText& t, arg v) { t.variant(v); }
  static void store(Object&, const std::string&, arg) {}
};

// A Guid: 16 bytes by address; a result in a 16-byte out-record. Kept as
// its 16 bytes.
struct GuidRecord {
  uint8_t bytes[16];
};
struct KGuid {
  using arg = const uint8_t*;
  using out_t = GuidRecord;
  static constexpr bool out = true;
  static void log(ArgText& t, arg v) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; v && i < 16; ++i) {
      hex += digits[v[i] >> 4];
      hex += digits[v[i] & 15];
    }
    t.text(v ? hex : "null");
  }
  static void store(Object& o, const std::string& key, arg v) {
    if (v) o.properties[key] = std::string(reinterpret_cast<const char*>(v), 16);
  }
  static void load(const Object* o, const std::string& key, GuidRecord* out) {
    if (!o || !out) return;
    auto it = o->properties.find(key);
    if (it == o->properties.end()) return;
    if (auto text = std::get_if<std::string>(&it->second); text && text->size() == 16)
      std::memcpy(out->bytes, text->data(), 16);
  }
};

// A by-reference parameter of scalar kind K: the value's address. The
// stand-in leaves the value as it came (in and out alike) and keeps it.
template <class K>
struct KRef {
  using arg = typename K::arg*;
  static constexpr bool out = false;
  static void log(ArgText& t, arg v) {
    if (v)
      K::log(t, *v);
    else
      t.pointer(nullptr);
  }
  static void store(Object& o, const std::string& key, arg v) {
    if (v) K::store(o, key, *v);
  }
};

// The address of a DateTime output record (a by-reference DateTime): the
// stand-in leaves it as it came.
struct KDateTimeOut {
  using arg = DateTimeRecord*;
  static constexpr bool out = false;
  static void log(ArgText& t, arg v) { t.text(v ? "record" : "null"); }
  static void store(Object&, const std::string&, arg) {}
};

// The address of an output the member may fill: the output handle of an
// array holder, the object slot of a byte-array holder, a pinned-handle
// slot. Logged as present or null; the generated members leave it empty.
struct KOutSlot {
  using arg = void**;
  static constexpr bool out = false;
  static void log(ArgText& t, arg v) { t.text(v ? "slot" : "null"); }
  static void store(Object&, const std::string&, arg) {}
};

// A string argument (stored as UTF-8, None as a null property); a string
// result is a Python str built through the product's builder: a getter's
// the kept text ("" when never set), None for a kept None.
struct KString {
  using arg = PyStringArg*;
  using ret = void*;
  static constexpr bool out = false;
  static void log(ArgText& t, arg v) { t.pystr(v); }
  static void store(Object& o, const std::string& key, arg v) {
    if (v && v->length >= 0)
      o.properties[key] = ucs_to_utf8(v->width, v->data, v->length);
    else
      o.properties[key] = std::monostate{};
  }
};

// A Python object built by the managed side.
struct KObject {
  using ret = void*;
  static constexpr bool out = false;
};
struct KVoid {
  using ret = void;
  static constexpr bool out = false;
};

// A wrapped class of managed full name `Name`: a bare handle.
template <const char* Name>
struct KClass {
  using arg = void*;
  using ret = void*;
  static constexpr bool out = false;
  static constexpr const char* type = Name;
  static void log(ArgText& t, arg v) { t.handle(v); }
  static void store(Object&, const std::string&, arg) {}  // a handle is not kept
};

// A struct or interface argument: a VariantArg; a struct result is a bare
// handle, an interface result a PyObjectOutArg.
template <const char* Name>
struct KStruct {
  using arg = VariantArg*;
  using ret = void*;
  static constexpr bool out = false;
  static constexpr const char* type = Name;
  static void log(ArgText& t, arg v) { t.variant(v); }
  static void store(Object&, const std::string&, arg) {}
};
// An interface: a VariantArg as an argument (a setter or constructor keeps
// a handle of kind 0 or 1 under its key), a PyObjectOutArg as a result.
template <const char* Name>
struct KInterface {
  using arg = VariantArg*;
  using out_t = PyObjectOutArg;
  static constexpr bool out = true;
  static constexpr const char* type = Name;
  static constexpr bool keeps_python = false;
  static void log(ArgText& t, arg v) { t.variant(v); }
  static void store(Object&, const std::string&, arg) {}
};

// The result record of members whose result may be a Python object handed
// in earlier (streams, enumerables, lists, collection views): `kind` 0 a
// reference handle, 1 a value-type handle, 2 a Python object (then
// `result.handle` is the object itself, a reference the managed side keeps).
struct PyCollectionArg {
  uint32_t kind;
  PyObjectOutArg result;
};
static_assert(sizeof(PyCollectionArg) == 24, "PyCollectionArg layout");
inline constexpr uint32_t kCollectionRef = 0;
inline constexpr uint32_t kCollectionValue = 1;
inline constexpr uint32_t kCollectionPython = 2;

// What a new class, interface or collection result is made as: a plain
// object, or one with managed storage (an empty memory stream when its type
// name ends in "Stream", else an empty collection of stored elements).
enum class ResultShape { Object, Collection };

// A class, interface or collection result: the handle (null for None), its
// runtime type key and its PyCollectionArg kind.
struct MemberResult {
  void* handle = nullptr;
  int64_t type_key = 0;
  uint32_t kind = kCollectionRef;
};
// The result of member `m` declared as `declared`. A RESULT_TYPE entry for
// the member: a new object of that type, or null, uncached. Otherwise a
// getter answers a new alias of what is kept under its key (what a setter
// or constructor kept, or the child made by its first read, which the
// object keeps and frees with itself; kept None answers null, a kept Python
// object comes back as kind 2), and any other member a new object of
// default_result_type(declared).
MemberResult member_result(const WrappedMember& m, void* self, const char* declared, ResultShape shape);
// What a VELMOR_STANDIN_RESULT_TYPE entry for cls|member stages, for the
// hand-written members that answer an object as the generated ones do: a
// new object of the configured type, or null; nothing when no entry applies.
std::optional<MemberResult> staged_result(const char* cls, const char* member,
                                          ResultShape shape = ResultShape::Object);

// A collection's `count` getter answers the number of its stored elements
// (empty for any other key, or an object that stores none).
std::optional<int32_t> stored_count(void* self, std::string_view key);

// A byte array argument: its record (data and length, -1 for None), the
// bytes kept; a byte-array result: a bytes object built through the
// product's bytes builder from the kept bytes (a getter) or empty.
struct KBytes {
  using arg = PyBytesArg*;
  static constexpr bool out = false;
  static void log(ArgText& t, arg v) {
    if (!v || v->length < 0)
      t.text("None");
    else
      t.text("bytes[" + std::to_string(v->length) + "]");
  }
  static void store(Object& o, const std::string& key, arg v) {
    if (v && v->length >= 0)
      o.properties[key] = std::string(static_cast<const char*>(v->data), static_cast<size_t>(v->length));
    else
      o.properties[key] = std::monostate{};  // a null array, which the getter answers
  }
};
struct KBytesResult {
  using ret = void*;
  static constexpr bool out = false;
};
// A new bytes object of `data` through the product's builder; null with a
// fault when it is missing.
void* build_py_bytes(const std::string& data, std::string_view where);

// Managed streams cross as objects of this type, reflection types as these.
inline constexpr char kStreamName[] = "System.IO.Stream";
inline constexpr char kManagedTypeName[] = "System.RuntimeType";

// A managed array of element type `Name` ("<element>[]"): a VariantArg as
// an argument, a bare handle as a result. `Id` names the assembly's generic
// array of that type (null when it has none, as for streams): a property
// setter then reads the argument's elements and keeps them under the key,
// and the getter of the same property gives them back as a new array of
// that type (see GenericArrays).
template <const char* Name, const char* Id = nullptr>
struct KArray {
  using arg = VariantArg*;
  using ret = void*;
  static constexpr bool out = false;
  static constexpr const char* type = Name;
  static constexpr const char* id = Id;
  static void log(ArgText& t, arg v) { t.variant(v); }
  static void store(Object&, const std::string&, arg) {}
};

// How an assembly with generic arrays reads and builds them, registered by
// that assembly (once, during static initialization).
struct Value;
struct GenericArrays {
  // The elements of an array argument of generic array `id`: a list or
  // sequence (kinds 2 and 3) read item by item through the product's
  // element readers, an array handle its stored elements. `out` becomes a
  // list value, or none for a null array; false with the reader's Python
  // error pending (or a fault recorded).
  bool (*read)(const char* id, const VariantArg* arg, Value& out, std::string_view where);
  // A new managed array of `id` holding copies of the list's elements.
  void* (*make)(const char* id, const Value& elements, std::string_view where);
  // Reads item `index` of `py` through entry `entry` of the product's
  // read-back table into `out`; the entry's status in `status`, false when
  // it failed.
  bool (*read_entry)(int32_t entry, void* py, int32_t index, Value& out, int32_t* status);
};
void register_generic_arrays(const GenericArrays& arrays);
// The registered generic arrays of this assembly, or null with a fault.
const GenericArrays* registered_generic_arrays(std::string_view where);
// What the managed side does when the product's element reader refused an
// item: it takes the pending Python error (through the catch-and-clear
// callback) and throws an ArgumentException carrying its text. False when
// no error was pending.
bool raise_reader_error(std::string_view w);

// Array properties (a KArray with an id): the setter's reading and keeping
// of the elements in the object's storage, and the getter's array of them
// (`kept` false, null result: the property was never set).
void array_property_set(const WrappedMember& m, void* self, const char* id, VariantArg* v);
void* array_property_get(const WrappedMember& m, void* self, const char* id, bool& kept);
// A new empty array of generic array `id` (results that keep nothing).
void* empty_generic_array(const WrappedMember& m, const char* id);

// A native value type: its payload record by address, fields stored under
// "<key>.<field>".
template <class R, class Fields, std::string (*Text)(const R*)>
struct KValue {
  using arg = const R*;
  using out_t = R;
  static constexpr bool out = true;
  static void log(ArgText& t, arg v) { t.text(Text(v)); }
  static void store(Object& o, const std::string& key, arg v) {
    if (!v) return;
    R copy = *v;
    Fields::each(copy, [&](const char* name, auto field) {
      o.properties[key + "." + name] = static_cast<double>(field);
    });
  }
  static void load(const Object* o, const std::string& key, R* out) {
    if (!o || !out) return;
    Fields::each(*out, [&](const char* name, auto& field) {
      using T = std::remove_reference_t<decltype(field)>;
      auto it = o->properties.find(key + "." + name);
      if (it == o->properties.end()) return;
      if (auto d = std::get_if<double>(&it->second)) field = static_cast<T>(*d);
    });
  }
};

// Handle arguments of class kind (KClass) that a constructor or setter keeps
// under a key: an alias of their own, freed with the object; the getter of
// that key answers a new alias of it (`kept` false: nothing kept there).
void kept_handle_set(const WrappedMember& m, void* self, const std::string& key, void* handle);
void* kept_handle_get(const WrappedMember& m, void* self, bool& kept);
// Variant arguments of interface or collection kind kept the same way: a
// handle of kind 0 or 1 (None: null, which the getter then answers) and,
// with `python`, a Python object of kind 2 or 3 (a reference of its own).
// Other kinds leave what was kept.
void kept_variant_set(const WrappedMember& m, void* self, const std::string& key, const VariantArg* v,
                      bool python);

namespace members {

template <class K>
struct IsClassKind : std::false_type {};
template <const char* Name>
struct IsClassKind<KClass<Name>> : std::true_type {};

// Kinds whose VariantArg arguments are kept (they declare keeps_python).
template <class K, class = void>
struct KeepsVariant : std::false_type {};
template <class K>
struct KeepsVariant<K, std::void_t<decltype(K::keeps_python)>> : std::true_type {};

template <class K>
void keep_handle(const WrappedMember& m, void* self, const char* key, typename K::arg v) {
  if constexpr (IsClassKind<K>::value) {
    if (key != nullptr && *key != '\0') kept_handle_set(m, self, key, v);
  } else if constexpr (KeepsVariant<K>::value) {
    if (key != nullptr && *key != '\0') kept_variant_set(m, self, key, v, K::keeps_python);
  }
  (void)m, (void)self, (void)key, (void)v;
}

// How a kind's new results are made.
template <class K, class = void>
struct ShapeOf {
  static constexpr ResultShape value = ResultShape::Object;
};
template <class K>
struct ShapeOf<K, std::void_t<decltype(K::shape)>> {
  static constexpr ResultShape value = K::shape;
};

// The generic array id of an array kind, or null.
template <class K, class = void>
struct ArrayId {
  static constexpr const char* value = nullptr;
};
template <class K>
struct ArrayId<K, std::void_t<decltype(K::id)>> {
  static constexpr const char* value = K::id;
};
template <class K>
constexpr const char* array_id() {
  return ArrayId<K>::value;
}

template <class R>
typename R::ret class_result(const WrappedMember& m) {
  auto type = result_type(m.cls, m.member, R::type);
  return type ? new_instance(*type) : nullptr;
}

// The result of a member of by-value result kind R.
template <class R>
typename R::ret value_result(const WrappedMember& m, void* self) {
  auto w = where(m.cls, m.member);
  if constexpr (std::is_same_v<R, KObject>) {
    return object_result(self, w);
  } else if constexpr (std::is_same_v<R, KBytesResult> || std::is_same_v<R, KString>) {
    // A byte array or string set to null reads null; one never set, empty.
    std::string data;
    if (self && m.form == MemberForm::Get) {
      if (auto o = object(self, w)) {
        auto it = o->properties.find(m.key);
        if (it != o->properties.end() && std::holds_alternative<std::monostate>(it->second)) {
          auto none = callbacks().get_none.load();
          if (!none) record_fault("callback_missing", w, "get_none not registered");
          return none ? none() : nullptr;
        }
        data = o->text_property(m.key);
      }
    }
    if constexpr (std::is_same_v<R, KBytesResult>)
      return build_py_bytes(data, w);
    else
      return build_py_str(utf8_to_utf16(data), w);
  } else if constexpr (array_id<R>() != nullptr) {
    if (self && m.form == MemberForm::Get) {
      bool kept = false;
      void* array = array_property_get(m, self, R::id, kept);
      if (kept) return array;
    }
    if (!result_type(m.cls, m.member, R::type)) return nullptr;  // a null result was asked for
    return empty_generic_array(m, R::id);
  } else if constexpr (std::is_same_v<typename R::ret, void*> && !std::is_same_v<typename R::arg, void*>) {
    return class_result<R>(m);  // a struct
  } else if constexpr (std::is_same_v<typename R::arg, void*>) {
    return member_result(m, self, R::type, ResultShape::Object).handle;  // a class
  } else {
    if (self && m.form == MemberForm::Get) {
      if constexpr (std::is_same_v<typename R::ret, int32_t>) {
        if (auto n = stored_count(self, m.key)) return *n;
      }
      auto o = object(self, w);
      return R::load(o ? &*o : nullptr, m.key);
    }
    return typename R::ret{};
  }
}

template <class R>
void out_result(const WrappedMember& m, void* self, typename R::out_t* out) {
  if (!out) {
    record_fault("null_out", where(m.cls, m.member), "no place for the result");
    return;
  }
  if constexpr (std::is_same_v<typename R::out_t, PyObjectOutArg>) {
    MemberResult r = member_result(m, self, R::type, ShapeOf<R>::value);
    if (r.kind == kCollectionPython) r = MemberResult{};  // no Python object fits this record
    *out = PyObjectOutArg{r.handle, r.type_key};
  } else if constexpr (std::is_same_v<typename R::out_t, PyCollectionArg>) {
    MemberResult r = member_result(m, self, R::type, ShapeOf<R>::value);
    *out = PyCollectionArg{r.kind, PyObjectOutArg{r.handle, r.type_key}};
  } else {
    *out = typename R::out_t{};
    if (self && m.form == MemberForm::Get) {
      auto o = object(self, where(m.cls, m.member));
      R::load(o ? &*o : nullptr, m.key, out);
    }
  }
}

template <class... A>
std::string args_text(const WrappedMember& m, void* self, typename A::arg... a) {
  ArgText t;
  if (m.form == MemberForm::Instance || m.form == MemberForm::Get || m.form == MemberForm::Set)
    t.handle(self);
  size_t i = 0;
  ((secret_argument(m, i++) ? void(t.text(kSecretText)) : A::log(t, a)), ...);
  (void)i;
  return t.value();
}

}  // namespace members

// The bodies below are shared by every member of one signature: they are
// templates on the parameter and result kinds only and take the member's
// record as an argument. Each member is a one-line entry (CtorMember,
// CallMember, SetMember) that hands its record to the body.

template <class... A>
struct CtorBody {
  [[gnu::noinline]] static void* run(const WrappedMember& m, typename A::arg... a) {
    std::string text = members::args_text<A...>(m, nullptr, a...);
    if (enter(m.cls, m.member, text)) return nullptr;
    void* h = new_instance(m.type);
    update(h, where(m.cls, m.member), [&](Object& o) {
      size_t i = 0;
      ((*m.keywords[i] != '\0' ? A::store(o, m.keywords[i], a) : void(), ++i), ...);
      (void)i;
      o.properties["ctor"] = std::string(m.member);
      o.properties[kEqualsKey] = std::string(m.type) + "(" + text + ")";
    });
    size_t j = 0;
    (members::keep_handle<A>(m, h, m.keywords[j++], a), ...);
    (void)j;
    return h;
  }
};

template <const WrappedMember& M, class... A>
struct CtorMember {
  static void* fn(typename A::arg... a) { return CtorBody<A...>::run(M, a...); }
};

// Instance and static methods, property getters and static getters.
template <class R, bool Out, class... A>
struct CallBody;

// By-value results.
template <class R, class... A>
struct CallBody<R, false, A...> {
  using Ret = typename R::ret;
  [[gnu::noinline]] static Ret run(const WrappedMember& m, void* self, bool has_self, typename A::arg... a) {
    if (enter(m.cls, m.member, members::args_text<A...>(m, self, a...))) return Ret();
    if (has_self && !check_self(self, where(m.cls, m.member))) return Ret();
    if constexpr (!std::is_void_v<Ret>) return members::value_result<R>(m, self);
  }
  template <const WrappedMember& M>
  static Ret with_self(void* self, typename A::arg... a) { return run(M, self, true, a...); }
  template <const WrappedMember& M>
  static Ret without_self(typename A::arg... a) { return run(M, nullptr, false, a...); }
};

// Results in an out-record passed last.
template <class R, class... A>
struct CallBody<R, true, A...> {
  using Out = typename R::out_t;
  [[gnu::noinline]] static void run(const WrappedMember& m, void* self, bool has_self, typename A::arg... a,
                                    Out* out) {
    // An out-record reads as empty (a null handle) whenever the member fails.
    if (out) *out = Out{};
    if (enter(m.cls, m.member, members::args_text<A...>(m, self, a...))) return;
    if (has_self && !check_self(self, where(m.cls, m.member))) return;
    members::out_result<R>(m, self, out);
  }
  template <const WrappedMember& M>
  static void with_self(void* self, typename A::arg... a, Out* out) { run(M, self, true, a..., out); }
  template <const WrappedMember& M>
  static void without_self(typename A::arg... a, Out* out) { run(M, nullptr, false, a..., out); }
};

// The function of a call's row (VELMOR_SI_FN(CallMember<...>::fn)): only
// the form the member takes is instantiated.
template <const WrappedMember& M, class Body, bool Static = M.form == MemberForm::Static>
struct CallFn {
  static constexpr auto fn = &Body::template with_self<M>;
};
template <const WrappedMember& M, class Body>
struct CallFn<M, Body, true> {
  static constexpr auto fn = &Body::template without_self<M>;
};

template <const WrappedMember& M, class R, class... A>
struct CallMember {
  using Body = CallBody<R, R::out, A...>;
  static constexpr auto fn = CallFn<M, Body>::fn;
};

// Item access of a collection class ("btp_SqGetItem", "btp_SqGetItemNoCheck")
// over the object's stored values: an element handle (a new alias of the
// stored object's handle) or, for `handles` false, the item as a Python
// object.
int32_t items_get(const WrappedMember& m, void* self, int32_t index, void** item, bool handles);
void* items_get_nocheck(const WrappedMember& m, void* self, int32_t index, bool handles);

template <const WrappedMember& M, bool Handles>
struct ItemsMember {
  static int32_t get(void* self, int32_t index, void** item) { return items_get(M, self, index, item, Handles); }
  static void* nocheck(void* self, int32_t index) { return items_get_nocheck(M, self, index, Handles); }
};

// Interface views (get_As<Interface>): the object itself as the interface,
// a new alias of `self` with the type key of its runtime type, in a
// PyObjectOutArg or (collection views) a PyCollectionArg of kind 0.
void view_result(const WrappedMember& m, void* self, PyObjectOutArg* out);
void view_result(const WrappedMember& m, void* self, PyCollectionArg* out);

template <const WrappedMember& M, bool Collection = false>
struct ViewMember {
  using Out = std::conditional_t<Collection, PyCollectionArg, PyObjectOutArg>;
  static void fn(void* self, Out* out) { view_result(M, self, out); }
};

// Item access of the presentation collections over the object's stored
// elements (the storage the collection protocol members and the generic
// enumerables read; the kit's set_elements fills it): statuses 0 done, 2
// index outside 0..n-1, -1 failed (exception raised or fault recorded).
//   btp_SqGetItem          get: the item in `out`, a new alias of the stored
//                          element's handle with its type key (None: null);
//                          with Handles false `out` is a PyObject** and the
//                          item a Python object built from the element
//                          (get_object, the same for either Handles)
//   btp_SqGetItemNoCheck   nocheck: the item; outside: IndexOutOfRangeException
//   btp_SqSetItem          set: stores the value (a kind 0/1 handle as an
//                          alias of its own, None as null, a Python object of
//                          kind 2/3 with a reference)
//   btp_SqSetItemNoChek    set_nocheck: the same; outside: IndexOutOfRangeException
//   btp_MpSetItemsSizable  bulk: 1 when `source` is a kind 0/1 handle of an
//                          object whose stored elements number `count`, after
//                          copying them to start + k * step; else 0. An int
//                          property "bulk_answer" on self is answered instead,
//                          storing nothing.
int32_t item_access_get(const WrappedMember& m, void* self, int32_t index, PyObjectOutArg* out);
int32_t item_access_get_object(const WrappedMember& m, void* self, int32_t index, void** out);
void item_access_nocheck(const WrappedMember& m, void* self, int32_t index, PyObjectOutArg* out);
void item_access_nocheck_object(const WrappedMember& m, void* self, int32_t index, void** out);
int32_t item_access_set(const WrappedMember& m, void* self, int32_t index, const VariantArg* value, bool checked);
int32_t item_access_bulk(const WrappedMember& m, void* self, const VariantArg* source, int32_t start,
                         int32_t count, int32_t step, int32_t length);

template <const WrappedMember& M, bool Handles = true>
struct ItemAccessMember {
  using Out = std::conditional_t<Handles, PyObjectOutArg, void*>;
  static int32_t get(void* self, int32_t index, Out* out) {
    if constexpr (Handles)
      return item_access_get(M, self, index, out);
    else
      return item_access_get_object(M, self, index, out);
  }
  static void nocheck(void* self, int32_t index, Out* out) {
    if constexpr (Handles)
      item_access_nocheck(M, self, index, out);
    else
      item_access_nocheck_object(M, self, index, out);
  }
  static int32_t get_object(void* self, int32_t index, void** out) {
    return item_access_get_object(M, self, index, out);
  }
  static void nocheck_object(void* self, int32_t index, void** out) {
    item_access_nocheck_object(M, self, index, out);
  }
  static int32_t set(void* self, int32_t index, const VariantArg* value) {
    return item_access_set(M, self, index, value, true);
  }
  static void set_nocheck(void* self, int32_t index, const VariantArg* value) {
    item_access_set(M, self, index, value, false);
  }
  static int32_t bulk(void* self, const VariantArg* source, int32_t start, int32_t count, int32_t step,
                      int32_t length) {
    return item_access_bulk(M, self, source, start, count, step, length);
  }
};

// Property setters: the value into the property bag.
template <class K>
struct SetBody {
  [[gnu::noinline]] static void run(const WrappedMember& m, void* self, typename K::arg v) {
    ArgText t;
    t.handle(self);
    if (secret_argument(m, 0))
      t.text(kSecretText);
    else
      K::log(t, v);
    if (enter(m.cls, m.member, t)) return;
    auto w = where(m.cls, m.member);
    if (!check_self(self, w)) return;
    if constexpr (members::array_id<K>() != nullptr) {
      array_property_set(m, self, K::id, v);
    } else {
      update(self, w, [&](Object& o) { K::store(o, m.key, v); });
      members::keep_handle<K>(m, self, m.key, v);
    }
  }
};

template <const WrappedMember& M, class K>
struct SetMember {
  static void fn(void* self, typename K::arg v) { SetBody<K>::run(M, self, v); }
};

}  // namespace velmor_standin::managed
