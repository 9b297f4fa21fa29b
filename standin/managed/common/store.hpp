// Managed storage behind the collection, list, array, array-list,
// collection-base and stream protocol classes.
//
// A managed collection keeps its elements as managed values: each value the
// product hands over as a variant record is read through the product's read
// callbacks (strings, numbers, decimals, dates, GUIDs, byte arrays, lists)
// and built back through the write callbacks when Python asks for it; a
// managed object is kept as a handle of its own. A collection may instead be
// a view over a Python list, sequence or iterable, which it reads and
// changes through the list, sequence and iteration callbacks, holding its own
// reference to the Python object. A stream keeps bytes, or is a view over a
// Python file object used through the raw I/O callbacks.
//
// Everything here runs on the thread that holds the interpreter lock: the
// product calls the members only during a call from Python.
#pragma once

#include "protocol.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace velmor_standin::managed {

// One managed value.
struct Value {
  enum Kind : int32_t {
    kNone = 0, kRef = 1, kStruct = 2, kString = 3, kBytes = 4, kBool = 5, kInt = 6, kDouble = 7,
    kDecimal = 8, kDecimalTuple = 9, kDateTime = 10, kDate = 11, kTime = 12, kTimeDelta = 13,
    kGuid = 14, kList = 15, kTuple = 16,
    kPython = 100,  // a Python object held as it is
  };
  int32_t kind = kNone;
  int32_t status = 0;          // the reader's answer (int width, datetime awareness)
  int64_t i0 = 0, i1 = 0;      // ticks, offsets; int payload in u
  uint64_t u = 0;
  double d = 0;
  uint32_t words[4] = {0, 0, 0, 0};
  uint8_t guid[16] = {};
  std::u16string text;
  std::vector<uint8_t> bytes;
  std::vector<Value> items;    // kList
  void* handle = nullptr;      // kRef, kStruct: a handle of its own
  void* py = nullptr;          // kTime, kTuple, kPython: an own reference

  Value() = default;
  Value(const Value& other);
  Value& operator=(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(Value&& other) noexcept;
  ~Value();
};

// Reads a variant record handed over by the product; false with a Python
// error pending (or a fault recorded).
bool read_value(const VariantArg* v, Value& out, std::string_view where);
// A held Python object (an own reference is taken).
Value hold_python(void* object);
// The UTF-16 text of a str record (empty for None).
std::u16string pystr_text(const PyStringArg& s);
// Builds the Python object of a value: a new reference, or null with a
// Python error pending.
void* build_value(const Value& value, std::string_view where);
// Managed equality and default ordering (-2: not comparable).
bool values_equal(const Value& a, const Value& b);
int compare_values(const Value& a, const Value& b);

// What a managed object is backed by.
enum class Backing { kNone, kStrings, kStored, kPyList, kPySequence, kPyIterable, kPyIterator,
                     kSnapshot, kBytes, kPyFile };

struct Storage {
  Backing backing = Backing::kNone;
  std::vector<Value> values;       // kStored, kSnapshot
  void* py = nullptr;              // kPy*: an own reference
  std::vector<uint8_t> bytes;      // kBytes
  int64_t position = 0;            // kBytes, kSnapshot
  std::map<std::string, Value> held;  // values members keep under a key (array properties)
  // The id of the object this one belongs to (a collection's owner, an
  // element's collection), 0 for none: a weak link, so an element and the
  // object that keeps it are not kept alive by each other.
  uint64_t owner = 0;
  bool owns = false;  // some object has named this one its owner
  // What owned_by_disposed last found, while the assembly's ownership
  // epoch is still `checked`; `walk` marks the storages one walk met.
  uint64_t checked = 0;
  bool owner_disposed = false;
  uint64_t walk = 0;
  ~Storage();
};

// The storage of a live object (created empty on first use when `create`),
// or null. Storage of dead objects is released on the way.
Storage* storage_of(void* handle, std::string_view where, bool create = false);
// Releases the storage of objects that no longer have a live handle.
void sweep_storage();
// The weak owner link of an object (0: none), and setting it.
uint64_t owner_of(void* handle);
void set_owner(void* handle, void* owner);
// Sets the owner link of an object that has none yet (an element read
// through its collection, a kept child read through its getter).
void adopt(void* handle, void* owner);
// The id of the nearest owner (the owner, its owner, ...) for which `test`
// holds; 0 when none does.
uint64_t owner_where(void* handle, const std::function<bool(const Object&)>& test);
// Whether an owner of the object (its owner, that one's owner, ...) is
// disposed. An answer is kept until a disposal, a death or a change of
// owner among objects that own others makes it stale, so walking down a
// deep tree asks each owner once.
bool owned_by_disposed(void* handle);
// Tells the owner walks that an object was disposed.
void note_disposal();
int32_t storage_count();

// The this-check of the generated members (wrapped_types.hpp): a null `this`
// raises, and so does a disposed one (or one whose owner is disposed) where
// the assembly refuses disposed objects.
bool check_self(void* self, std::string_view where);

// Raises a managed exception (name, message); answers `result`.
int32_t fail(const char* name, const std::string& message, std::string_view where, int32_t result);
// Clears a pending Python error through the catch-and-clear callback (the
// managed side has handled it).
void clear_python_error(std::string_view where);

// The product's static callbacks: group (1-based as in the table), entry
// (1-based). Null, with a fault recorded, when the table is missing.
void* static_callback(int group, int entry, std::string_view where);
template <class F>
Callback<F> callback_fn(int group, int entry, std::string_view where) {
  return Callback<F>(reinterpret_cast<F>(static_callback(group, entry, where)));
}

// ---- the list engine shared by the list-like protocol classes ----
// Each answers as the member of that name documents; `cls` names the
// calling class for the log and faults.

int32_t list_length(const char* cls, void* self);
int32_t list_get(const char* cls, void* self, int32_t index, void** item);
void* list_get_nocheck(const char* cls, void* self, int32_t index);
int32_t list_set(const char* cls, const char* member, void* self, int32_t index, VariantArg* value);
int32_t list_add(const char* cls, void* self, VariantArg* value);
int32_t list_insert(const char* cls, void* self, int32_t index, VariantArg* value);
int32_t list_remove(const char* cls, void* self, VariantArg* value);
int32_t list_remove_at(const char* cls, void* self, int32_t index);
int32_t list_pop(const char* cls, void* self, int32_t has_index, int32_t index, void** item);
int32_t list_clear(const char* cls, void* self);
int32_t list_contains(const char* cls, void* self, VariantArg* value);
int32_t list_count_of(const char* cls, void* self, VariantArg* value);
int32_t list_index_by(const char* cls, void* self, int32_t has_start, int32_t start,
                      int32_t has_stop, int32_t stop, VariantArg* value);
int32_t list_inplace_concat(const char* cls, void* self, VariantArg* source);
int32_t list_inplace_repeat(const char* cls, void* self, int32_t count);
int32_t list_set_items(const char* cls, void* self, VariantArg* source, int32_t start,
                       int32_t count, int32_t step);
int32_t list_remove_items(const char* cls, void* self, int32_t start, int32_t count, int32_t step);
int32_t list_reverse(const char* cls, void* self);
int32_t list_sort(const char* cls, void* self, int32_t reverse);
int32_t list_ensure_capacity(const char* cls, void* self, int32_t count);

// The current values of a collection (a snapshot for enumerators); false
// with a Python error pending or a fault recorded.
bool list_values(void* self, std::vector<Value>& out, std::string_view where);

// btp members of the handle protocols (arrays, array lists, collection
// bases, streams): the assignability test and the reinterpretation take a
// handle.
inline constexpr size_t kHandleBtpMemberCount = 5;
int32_t hbtp_is_assignable(const ProtocolClass& p, void* handle);
int32_t hbtp_reinterpret(const ProtocolClass& p, void* handle, void** out);

template <const ProtocolClass& P>
const MemberRow* hbtp_rows() {
  struct Members {
    static int32_t IsAssignable(void* h) { return hbtp_is_assignable(P, h); }
    static int32_t TypeOf(void** type_out) { return btp_type_of(P, type_out); }
    static int32_t CastTo(VariantArg* obj, void** out) {
      return btp_cast(P, "btp_CastTo", true, obj, out);
    }
    static int32_t ReInterpretObj(void* h, void** out) { return hbtp_reinterpret(P, h, out); }
    static int32_t CastAs(VariantArg* obj, void** out) {
      return btp_cast(P, "btp_CastAs", false, obj, out);
    }
  };
  static const MemberRow rows[kHandleBtpMemberCount] = {
      {P.cls, "btp_IsAssignable", member_fn(&Members::IsAssignable)},
      {P.cls, "btp_TypeOf", member_fn(&Members::TypeOf)},
      {P.cls, "btp_CastTo", member_fn(&Members::CastTo)},
      {P.cls, "btp_ReInterpretObj", member_fn(&Members::ReInterpretObj)},
      {P.cls, "btp_CastAs", member_fn(&Members::CastAs)},
  };
  return rows;
}

// The list members every list-like class has, bound to the engine above,
// by member name.
template <const char* const& Cls>
struct ListMembers {
  static int32_t SqLength(void* s) { return list_length(Cls, s); }
  static int32_t SqGetItem(void* s, int32_t i, void** item) { return list_get(Cls, s, i, item); }
  static void* SqGetItemNoCheck(void* s, int32_t i) { return list_get_nocheck(Cls, s, i); }
  static int32_t SqSetItem(void* s, int32_t i, VariantArg* v) { return list_set(Cls, "SqSetItem", s, i, v); }
  static int32_t SqSetItemNoCheck(void* s, int32_t i, VariantArg* v) {
    return list_set(Cls, "SqSetItemNoCheck", s, i, v);
  }
  static int32_t SqSetItemNoChek(void* s, int32_t i, VariantArg* v) {
    return list_set(Cls, "SqSetItemNoChek", s, i, v);
  }
  static int32_t Add(void* s, VariantArg* v) { return list_add(Cls, s, v); }
  static int32_t Insert(void* s, int32_t i, VariantArg* v) { return list_insert(Cls, s, i, v); }
  static int32_t Remove(void* s, VariantArg* v) { return list_remove(Cls, s, v); }
  static int32_t RemoveAt(void* s, int32_t i) { return list_remove_at(Cls, s, i); }
  static int32_t Pop(void* s, int32_t has, int32_t i, void** item) { return list_pop(Cls, s, has, i, item); }
  static int32_t Clear(void* s) { return list_clear(Cls, s); }
  static int32_t SqContains(void* s, VariantArg* v) { return list_contains(Cls, s, v); }
  static int32_t CountOf(void* s, VariantArg* v) { return list_count_of(Cls, s, v); }
  static int32_t IndexBy(void* s, int32_t hs, int32_t st, int32_t hp, int32_t sp, VariantArg* v) {
    return list_index_by(Cls, s, hs, st, hp, sp, v);
  }
  static int32_t SqInplaceConcat(void* s, VariantArg* v) { return list_inplace_concat(Cls, s, v); }
  static int32_t SqInplaceRepeat(void* s, int32_t n) { return list_inplace_repeat(Cls, s, n); }
  static int32_t MpSetItems(void* s, VariantArg* v, int32_t start, int32_t count, int32_t step) {
    return list_set_items(Cls, s, v, start, count, step);
  }
  static int32_t MpRemoveItems(void* s, int32_t start, int32_t count, int32_t step) {
    return list_remove_items(Cls, s, start, count, step);
  }
  static int32_t Reverse(void* s) { return list_reverse(Cls, s); }
  static int32_t Sort(void* s, int32_t reverse) { return list_sort(Cls, s, reverse); }
  static int32_t EnsureCapacity(void* s, int32_t n) { return list_ensure_capacity(Cls, s, n); }
  // Bound by the product, never called: logged, and answer -1 without an
  // exception.
  static int32_t CreateInstanceFromPyList(void* py_list, PyObjectOutArg* out) {
    enter(Cls, "CreateInstanceFromPyList", ArgText().pointer(py_list).pointer(out));
    return -1;
  }
  static int32_t CreateInstanceFromPySequence(void* py_sequence, PyObjectOutArg* out) {
    enter(Cls, "CreateInstanceFromPySequence", ArgText().pointer(py_sequence).pointer(out));
    return -1;
  }
  static int32_t CreateInstanceFromPyIterable(void* py_object, PyObjectOutArg* out) {
    enter(Cls, "CreateInstanceFromPyIterable", ArgText().pointer(py_object).pointer(out));
    return -1;
  }
};

#define VELMOR_LIST_ROW(CLS, NAME) \
  { CLS, #NAME, member_fn(&ListMembers<CLS>::NAME) }

}  // namespace velmor_standin::managed
