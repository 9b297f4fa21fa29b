// The generic interop classes of an assembly, as templates over the element
// kind: Velmor.WrpGen.Generic.SiApiArray_<HASH> (sixteen members, or
// btp_IsAssignable alone for an input-only array), SiApiEnumerable_<HASH>
// (GetEnumerator) and SiApiEnumerator_<HASH> (MoveNext and four btp
// members). An array object keeps its elements as managed values in its
// storage (Backing::kStored): a handle of its own per object element, the
// raw payload of value elements, numbers, GUIDs, strings and bytes. An
// enumerator walks a snapshot of them. An assembly instantiates them with
// VELMOR_SI_FULL(HASH, "managed element type", element kind) and
// VELMOR_SI_INPUT(HASH, "managed array type") in an unnamed namespace.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "protocol.hpp"
#include "store.hpp"

namespace velmor_standin::managed {

constexpr const char* kGenericArrayInterfaces =
    "System.Array,System.Collections.IList,System.Collections.ICollection,"
    "System.Collections.IEnumerable";

// The managed enumerable of `ELEMENT` (a string literal), which a generic
// enumerable class answers for.
#define VELMOR_SI_ENUMERABLE_OF(ELEMENT) "System.Collections.Generic.IEnumerable`1[" ELEMENT "]"

// A new managed array of the managed array type `type` ("System.Int32[]";
// null: "System.Object[]") with managed storage holding `values` (moved from).
// An array "E[]" is also an IList<E>, ICollection<E> and IEnumerable<E>.
void* new_generic_array_of(const char* type, std::vector<Value>&& values);

// The values of a generic array, or null for an object without them.
const std::vector<Value>* generic_values(void* handle, std::string_view where);

// What the managed side makes of an array argument of `hash`: kinds 2 and 3
// (a Python list or sequence) are read item by item through `read_items`,
// the assembly's read-back readers; kind 0 is the array itself (null: a null
// array). False with a reader's Python error pending, or a fault recorded.
using ReadItems = bool (*)(const char* hash, int32_t kind, void* py, std::vector<Value>& out);
bool read_generic_argument(const char* hash, const VariantArg* arg, Value& out, std::string_view where,
                           ReadItems read_items);

// Every item of the list (kind 2) or sequence (kind 3) `py`, each read
// through entry `entry` of the product's table with `read_entry`; false with
// the reader's Python error pending.
using ReadEntry = bool (*)(int32_t entry, void* py, int32_t index, Value& out, int32_t* status);
bool read_generic_items(int32_t entry, int32_t kind, void* py, std::vector<Value>& out, ReadEntry read_entry);

// Calls the byte-array reader `fn` (a sequence reader when `seq`, which
// also hands over the item) for item `index` of `py`, with a buffer view
// record of the product's size that is released again after the read; the
// bytes read go into `v`. The reader's status.
int32_t read_bytes_entry(void* fn, bool seq, void* py, int32_t index, void** item, Value& v);

// One read-back call the managed side made through the product's table
// (kept for the kit: standin_assembly_generic_readback_json).
struct GenericReadRecord {
  int32_t entry, index, status;
  std::string value;
};
std::vector<GenericReadRecord>& generic_read_records();

// A value as JSON (numbers, strings, hex text for raw records and byte
// arrays, {"id": n} for objects, null, nested lists).
std::string value_json(const Value& value);

// ---- element kinds: what one element is on the way in and out ----

// The unchecked read of the element kinds whose item the member returns
// (a handle, a Python object) rather than writes into an out-record.
template <class E>
struct ReturnedNoCheck {
  template <class A>
  static void* NoCheck(void* self, int32_t i) {
    void* out = nullptr;
    if (const Value* v = A::at(self, i, "SqGetItemNoCheck")) E::load(*v, &out, A::w("SqGetItemNoCheck"));
    return out;
  }
};

// Object elements: a handle in, a new handle out (the product owns it).
struct HandleElem : ReturnedNoCheck<HandleElem> {
  using In = void*;
  using OutPtr = void**;
  static void store(In in, Value& v, std::string_view w) {
    v = Value();
    if (in) {
      v.kind = Value::kRef;
      v.handle = new_alias(in, w);
    }
  }
  static void load(const Value& v, OutPtr out, std::string_view w) {
    *out = v.handle ? new_alias(v.handle, w) : nullptr;
  }
};

// Value elements: the payload record by address, copied both ways.
template <size_t N>
struct RecordElem {
  using In = const uint8_t*;
  using OutPtr = uint8_t*;
  static void store(In in, Value& v, std::string_view) {
    v = Value();
    v.kind = Value::kBytes;
    if (in) v.bytes.assign(in, in + N);
  }
  static void load(const Value& v, OutPtr out, std::string_view) {
    std::memset(out, 0, N);
    if (v.bytes.size() == N) std::memcpy(out, v.bytes.data(), N);
  }
  template <class A>
  static int32_t NoCheck(void* self, int32_t i, uint8_t* out) {
    if (!out) return 0;
    if (const Value* v = A::at(self, i, "SqGetItemNoCheck")) load(*v, out, "");
    return 0;
  }
};

struct GuidElem {
  using In = const uint8_t*;
  using OutPtr = uint8_t*;
  static void store(In in, Value& v, std::string_view) {
    v = Value();
    v.kind = Value::kGuid;
    if (in) std::memcpy(v.guid, in, 16);
  }
  static void load(const Value& v, OutPtr out, std::string_view) { std::memcpy(out, v.guid, 16); }
  template <class A>
  static int32_t NoCheck(void* self, int32_t i, uint8_t* out) {
    if (!out) return 0;
    if (const Value* v = A::at(self, i, "SqGetItemNoCheck")) load(*v, out, "");
    return 0;
  }
};

template <typename T>
struct NumberElem {
  using In = T;
  using OutPtr = T*;
  static void store(In in, Value& v, std::string_view) {
    v = Value();
    v.kind = Value::kDouble;
    v.d = static_cast<double>(in);
  }
  static void load(const Value& v, OutPtr out, std::string_view) { *out = static_cast<T>(v.d); }
  template <class A>
  static T NoCheck(void* self, int32_t i) {
    T out{};
    if (const Value* v = A::at(self, i, "SqGetItemNoCheck")) load(*v, &out, "");
    return out;
  }
};

// Byte arrays: a PyBytesArg in, a bytearray built through the product out.
struct BytesElem : ReturnedNoCheck<BytesElem> {
  using In = PyBytesArg*;
  using OutPtr = void**;
  static void store(In in, Value& v, std::string_view) {
    v = Value();
    if (in && in->length >= 0) {
      v.kind = Value::kBytes;
      const auto* data = static_cast<const uint8_t*>(in->data);
      v.bytes.assign(data, data + in->length);
    }
  }
  static void load(const Value& v, OutPtr out, std::string_view w) { *out = build_value(v, w); }
};

// Interface elements: a VariantArg in (reference or value handle, null for
// None), an object record out (a handle of its own and the runtime type's key).
struct VariantElem {
  using In = const VariantArg*;
  using OutPtr = PyObjectOutArg*;
  static void store(In in, Value& v, std::string_view w) {
    v = Value();
    if (in && in->payload && (in->kind == kVariantRef || in->kind == kVariantValue)) {
      v.kind = in->kind == kVariantValue ? Value::kStruct : Value::kRef;
      v.handle = new_alias(variant_handle(in), w);
    }
  }
  static void load(const Value& v, OutPtr out, std::string_view w) {
    *out = PyObjectOutArg{nullptr, 0};
    if (!v.handle) return;
    if (auto o = object(v.handle, w)) out->type_key = o->type_key;
    out->handle = new_alias(v.handle, w);
  }
  template <class A>
  static int32_t NoCheck(void* self, int32_t i, PyObjectOutArg* out) {
    if (!out) return 0;
    *out = PyObjectOutArg{nullptr, 0};
    if (const Value* v = A::at(self, i, "SqGetItemNoCheck")) load(*v, out, A::w("SqGetItemNoCheck"));
    return 0;
  }
};

// Strings: a PyStringArg in (length -1 for None), a Python str (or None)
// built through the product out.
struct StringElem : ReturnedNoCheck<StringElem> {
  using In = const PyStringArg*;
  using OutPtr = void**;
  static void store(In in, Value& v, std::string_view) {
    v = Value();
    if (in && in->length >= 0) {
      v.kind = Value::kString;
      v.text = pystr_text(*in);
    }
  }
  static void load(const Value& v, OutPtr out, std::string_view w) { *out = build_value(v, w); }
};

template <class E>
std::string in_text(typename E::In in) {
  if constexpr (std::is_same_v<E, HandleElem>) return ArgText().handle(in).value();
  else if constexpr (std::is_same_v<E, VariantElem>) return ArgText().variant(in).value();
  else if constexpr (std::is_same_v<E, StringElem>) return ArgText().pystr(in).value();
  else if constexpr (std::is_arithmetic_v<typename E::In>) return ArgText().real(static_cast<double>(in)).value();
  else return ArgText().pointer(in).value();
}

// ---- the array class ----

template <class E, const ProtocolClass& P>
struct ArrayClass {
  static std::string w(const char* member) { return where(P.cls, member); }

  // The elements; a live object that has none yet (a collection a getter
  // made) gets empty stored elements on first use.
  static std::vector<Value>* values(void* self, const char* member) {
    Storage* s = storage_of(self, w(member), true);  // an array nothing was stored in is empty
    if (!s) return nullptr;
    if (s->backing == Backing::kNone) s->backing = Backing::kStored;
    if (s->backing != Backing::kStored && s->backing != Backing::kSnapshot) {
      record_fault("bad_handle", w(member), "not a generic array");
      return nullptr;
    }
    return &s->values;
  }

  // The element at `i`, or null (out of range: a managed exception).
  static const Value* at(void* self, int32_t i, const char* member) {
    auto* v = values(self, member);
    if (!v) return nullptr;
    if (i < 0 || static_cast<size_t>(i) >= v->size()) {
      fail("System.IndexOutOfRangeException", "Index was outside the bounds of the array.", w(member), 0);
      return nullptr;
    }
    return &(*v)[static_cast<size_t>(i)];
  }

  static int32_t SqLength(void* self) {
    if (enter(P.cls, "SqLength", ArgText().handle(self))) return -1;
    auto* v = values(self, "SqLength");
    return v ? static_cast<int32_t>(v->size()) : -1;
  }

  static int32_t find(void* self, const char* member, typename E::In in, int32_t from, int32_t to,
                      bool count) {
    auto* v = values(self, member);
    if (!v) return -1;
    Value probe;
    E::store(in, probe, w(member));
    const int32_t n = static_cast<int32_t>(v->size());
    from = std::max<int32_t>(0, from < 0 ? from + n : from);
    to = std::min<int32_t>(n, to < 0 ? to + n : to);
    int32_t found = 0;
    for (int32_t i = from; i < to; ++i) {
      if (!values_equal((*v)[static_cast<size_t>(i)], probe)) continue;
      if (!count) return i;
      ++found;
    }
    return count ? found : -1;
  }

  static int32_t SqContains(void* self, typename E::In in) {
    if (enter(P.cls, "SqContains", ArgText().handle(self).text(in_text<E>(in)))) return -1;
    return find(self, "SqContains", in, 0, INT32_MAX, false) >= 0 ? 1 : 0;
  }

  static int32_t CountOf(void* self, typename E::In in) {
    if (enter(P.cls, "CountOf", ArgText().handle(self).text(in_text<E>(in)))) return -1;
    return find(self, "CountOf", in, 0, INT32_MAX, true);
  }

  static int32_t IndexBy(void* self, int32_t has_start, int32_t start, int32_t has_stop, int32_t stop,
                         typename E::In in) {
    if (enter(P.cls, "IndexBy",
              ArgText().handle(self).integer(has_start).integer(start).integer(has_stop).integer(stop)))
      return -1;
    return find(self, "IndexBy", in, has_start ? start : 0, has_stop ? stop : INT32_MAX, false);
  }

  static int32_t SqGetItem(void* self, int32_t i, typename E::OutPtr out) {
    if (enter(P.cls, "SqGetItem", ArgText().handle(self).integer(i).pointer(out))) return -1;
    auto* v = values(self, "SqGetItem");
    if (!v || !out) return -1;
    if (i < 0 || static_cast<size_t>(i) >= v->size()) return 2;
    E::load((*v)[static_cast<size_t>(i)], out, w("SqGetItem"));
    return 0;
  }

  static int32_t set(void* self, const char* member, int32_t i, typename E::In in) {
    if (enter(P.cls, member, ArgText().handle(self).integer(i).text(in_text<E>(in)))) return -1;
    auto* v = values(self, member);
    if (!v) return -1;
    if (i < 0 || static_cast<size_t>(i) >= v->size()) return 2;
    E::store(in, (*v)[static_cast<size_t>(i)], w(member));
    return 0;
  }

  static int32_t SqSetItem(void* self, int32_t i, typename E::In in) { return set(self, "SqSetItem", i, in); }

  static int32_t SqSetItemNoChek(void* self, int32_t i, typename E::In in) {
    const int32_t status = set(self, "SqSetItemNoChek", i, in);
    if (status == 2)
      fail("System.IndexOutOfRangeException", "Index was outside the bounds of the array.",
           w("SqSetItemNoChek"), 0);
    return status;
  }

  // 1 only for another array of this type holding exactly `count` items.
  static int32_t MpSetItems(void* self, VariantArg* source, int32_t start, int32_t count, int32_t step) {
    if (enter(P.cls, "MpSetItems",
              ArgText().handle(self).variant(source).integer(start).integer(count).integer(step)))
      return -1;
    auto* v = values(self, "MpSetItems");
    if (!v || !source || source->kind != kVariantRef || !source->payload) return 0;
    void* other = variant_handle(source);
    auto o = object(other, w("MpSetItems"));
    if (!o || !o->assignable_to(P.type)) return 0;
    auto* from = values(other, "MpSetItems");
    if (!from || static_cast<int32_t>(from->size()) != count) return 0;
    const std::vector<Value> snapshot = *from;
    for (int32_t k = 0; k < count; ++k) {
      const int64_t at = static_cast<int64_t>(start) + static_cast<int64_t>(k) * step;
      if (at < 0 || at >= static_cast<int64_t>(v->size())) return 0;
      (*v)[static_cast<size_t>(at)] = snapshot[static_cast<size_t>(k)];
    }
    return 1;
  }

  static int32_t Reverse(void* self) {
    if (enter(P.cls, "Reverse", ArgText().handle(self))) return -1;
    if (auto* v = values(self, "Reverse")) std::reverse(v->begin(), v->end());
    return 0;
  }

  static int32_t Sort(void* self, int32_t reverse) {
    if (enter(P.cls, "Sort", ArgText().handle(self).integer(reverse))) return -1;
    if (auto* v = values(self, "Sort")) {
      std::stable_sort(v->begin(), v->end(),
                       [](const Value& a, const Value& b) { return compare_values(a, b) < 0; });
      if (reverse) std::reverse(v->begin(), v->end());
    }
    return 0;
  }

  static int32_t TypeOf(void** out) { return btp_type_of(P, out); }
  static int32_t CastTo(VariantArg* obj, void** out) { return btp_cast(P, "btp_CastTo", true, obj, out); }
  static int32_t ReInterpretObj(void* h, void** out) { return hbtp_reinterpret(P, h, out); }
  static int32_t CastAs(void* h, void** out) {
    VariantArg obj{kVariantRef, reinterpret_cast<uintptr_t>(h)};
    return btp_cast(P, "btp_CastAs", false, &obj, out);
  }
  static int32_t IsAssignable(void* h) { return hbtp_is_assignable(P, h); }

  static const MemberRow* rows() {
    static const MemberRow rows[] = {
        {P.cls, "SqLength", member_fn(&SqLength)},
        {P.cls, "SqContains", member_fn(&SqContains)},
        {P.cls, "SqGetItem", member_fn(&SqGetItem)},
        {P.cls, "SqGetItemNoCheck", member_fn(&E::template NoCheck<ArrayClass>)},
        {P.cls, "SqSetItem", member_fn(&SqSetItem)},
        {P.cls, "SqSetItemNoChek", member_fn(&SqSetItemNoChek)},
        {P.cls, "MpSetItems", member_fn(&MpSetItems)},
        {P.cls, "Reverse", member_fn(&Reverse)},
        {P.cls, "Sort", member_fn(&Sort)},
        {P.cls, "IndexBy", member_fn(&IndexBy)},
        {P.cls, "CountOf", member_fn(&CountOf)},
        {P.cls, "btp_TypeOf", member_fn(&TypeOf)},
        {P.cls, "btp_CastTo", member_fn(&CastTo)},
        {P.cls, "btp_ReInterpretObj", member_fn(&ReInterpretObj)},
        {P.cls, "btp_CastAs", member_fn(&CastAs)},
        {P.cls, "btp_IsAssignable", member_fn(&IsAssignable)},
    };
    return rows;
  }
  static constexpr size_t kRows = 16;
};

// A generic list (and its collection: the same storage) over an element
// kind: the array members, and those that change the length. Indexes are
// taken as given; out of range answers 2 (RemoveAt, Pop); a negative index
// of Insert and Pop counts from the end as in Python, and Pop without an
// index takes the last item.
template <class E, const ProtocolClass& P>
struct ListClass : ArrayClass<E, P> {
  using A = ArrayClass<E, P>;
  using A::values;
  using A::w;

  static int32_t Add(void* self, typename E::In in) {
    if (enter(P.cls, "Add", ArgText().handle(self).text(in_text<E>(in)))) return -1;
    auto* v = values(self, "Add");
    if (!v) return -1;
    v->emplace_back();
    E::store(in, v->back(), w("Add"));
    return 0;
  }

  static int32_t Insert(void* self, int32_t i, typename E::In in) {
    if (enter(P.cls, "Insert", ArgText().handle(self).integer(i).text(in_text<E>(in)))) return -1;
    auto* v = values(self, "Insert");
    if (!v) return -1;
    const int64_t n = static_cast<int64_t>(v->size());
    const int64_t at = std::clamp<int64_t>(i < 0 ? i + n : i, 0, n);
    Value value;
    E::store(in, value, w("Insert"));
    v->insert(v->begin() + at, std::move(value));
    return 0;
  }

  static int32_t RemoveAt(void* self, int32_t i) {
    if (enter(P.cls, "RemoveAt", ArgText().handle(self).integer(i))) return -1;
    auto* v = values(self, "RemoveAt");
    if (!v) return -1;
    if (i < 0 || static_cast<size_t>(i) >= v->size()) return 2;
    v->erase(v->begin() + i);
    return 0;
  }

  static int32_t Pop(void* self, int32_t has_index, int32_t i, typename E::OutPtr out) {
    if (enter(P.cls, "Pop", ArgText().handle(self).integer(has_index).integer(i).pointer(out))) return -1;
    auto* v = values(self, "Pop");
    if (!v || !out) return -1;
    const int64_t n = static_cast<int64_t>(v->size());
    if (n == 0) return 1;
    int64_t at = has_index ? i : n - 1;
    if (at < 0) at += n;
    if (at < 0 || at >= n) return 2;
    E::load((*v)[static_cast<size_t>(at)], out, w("Pop"));
    v->erase(v->begin() + at);
    return 0;
  }

  static int32_t Remove(void* self, typename E::In in) {
    if (enter(P.cls, "Remove", ArgText().handle(self).text(in_text<E>(in)))) return -1;
    auto* v = values(self, "Remove");
    if (!v) return -1;
    Value probe;
    E::store(in, probe, w("Remove"));
    for (auto it = v->begin(); it != v->end(); ++it) {
      if (!values_equal(*it, probe)) continue;
      v->erase(it);
      return 1;
    }
    return 0;
  }

  static int32_t Clear(void* self) {
    if (enter(P.cls, "Clear", ArgText().handle(self))) return -1;
    auto* v = values(self, "Clear");
    if (!v) return -1;
    v->clear();
    return 0;
  }

  // 1 only for another list of this type: its items are appended.
  static int32_t SqInplaceConcat(void* self, VariantArg* source) {
    if (enter(P.cls, "SqInplaceConcat", ArgText().handle(self).variant(source))) return -1;
    auto* v = values(self, "SqInplaceConcat");
    if (!v || !source || source->kind != kVariantRef || !source->payload) return 0;
    void* other = variant_handle(source);
    auto o = object(other, w("SqInplaceConcat"));
    if (!o || !o->assignable_to(P.type)) return 0;
    auto* from = values(other, "SqInplaceConcat");
    if (!from) return 0;
    const std::vector<Value> snapshot = *from;
    v->insert(v->end(), snapshot.begin(), snapshot.end());
    return 1;
  }

  static int32_t SqInplaceRepeat(void* self, int32_t count) {
    if (enter(P.cls, "SqInplaceRepeat", ArgText().handle(self).integer(count))) return -1;
    auto* v = values(self, "SqInplaceRepeat");
    if (!v) return -1;
    const std::vector<Value> once = *v;
    v->clear();
    for (int32_t k = 0; k < count; ++k) v->insert(v->end(), once.begin(), once.end());
    return 0;
  }

  // Removes `count` items from `start` by `step` (the product passes the
  // highest index first).
  static int32_t MpRemoveItems(void* self, int32_t start, int32_t count, int32_t step) {
    if (enter(P.cls, "MpRemoveItems", ArgText().handle(self).integer(start).integer(count).integer(step)))
      return -1;
    auto* v = values(self, "MpRemoveItems");
    if (!v) return -1;
    for (int32_t k = 0; k < count; ++k) {
      const int64_t at = static_cast<int64_t>(start) + static_cast<int64_t>(k) * step;
      if (at < 0 || at >= static_cast<int64_t>(v->size())) return 0;
      v->erase(v->begin() + at);
    }
    return 0;
  }
};

// The element type of the managed enumerable `type` (IEnumerable`1[E]: E).
std::string enumerated_element(std::string_view type);

// The enumerable of an array: an enumerator over a snapshot of its values.
template <const ProtocolClass& P>
struct EnumerableClass {
  static int32_t GetEnumerator(void* self, PyObjectOutArg* out) {
    if (enter(P.cls, "GetEnumerator", ArgText().handle(self).pointer(out))) return -1;
    auto w = where(P.cls, "GetEnumerator");
    if (!out) {
      record_fault("null_out", w, "no place for the enumerator");
      return -1;
    }
    *out = PyObjectOutArg{nullptr, 0};
    // A disposed object (or one of a disposed owner) refuses, as its other
    // members do; a collection nothing was stored in yet enumerates nothing.
    if (!check_self(self, w)) return -1;
    Storage* s = storage_of(self, w, true);
    if (!s) return -1;
    const std::string type = std::string("System.SZGenericArrayEnumerator`1[") + enumerated_element(P.type) + "]";
    void* e = new_object(type);
    update(e, w, [&](Object& o) {
      o.properties[kInterfaces] = std::string("System.Collections.IEnumerator,System.IDisposable");
    });
    Storage* snapshot = storage_of(e, w, true);
    snapshot->backing = Backing::kSnapshot;
    snapshot->values = s->values;
    for (const Value& v : snapshot->values) adopt(v.handle, self);  // the elements belong to it
    // Steering for tests: an enumerable whose int property "iteration_delta"
    // is n yields n null items more (fewer, when negative) than it holds.
    if (auto o = object(self, w)) {
      const int64_t delta = o->int_property("iteration_delta", 0);
      if (delta > 0) snapshot->values.resize(snapshot->values.size() + static_cast<size_t>(delta));
      if (delta < 0) snapshot->values.resize(snapshot->values.size() - std::min<size_t>(snapshot->values.size(),
                                                                                       static_cast<size_t>(-delta)));
    }
    out->handle = e;
    out->type_key = type_key(type);
    return 0;
  }
};

template <class E, const ProtocolClass& P>
struct EnumeratorClass {
  static int32_t MoveNext(void* self, typename E::OutPtr out) {
    if (enter(P.cls, "MoveNext", ArgText().handle(self).pointer(out))) return -1;
    auto w = where(P.cls, "MoveNext");
    if (!out) {
      record_fault("null_out", w, "no place for the item");
      return -1;
    }
    Storage* s = storage_of(self, w, true);  // an enumerator over nothing is at its end
    if (!s) return -1;
    if (s->position >= static_cast<int64_t>(s->values.size())) return 1;
    E::load(s->values[static_cast<size_t>(s->position)], out, w);
    ++s->position;
    return 0;
  }
};

template <const ProtocolClass& P>
struct InputArrayClass {
  static int32_t IsAssignable(void* h) { return hbtp_is_assignable(P, h); }
};

#define VELMOR_SI_FULL(H, ELEMENT, ELEM)                                                     \
  constexpr ProtocolClass kArray_##H{"Velmor.WrpGen.Generic.SiApiArray_" #H, ELEMENT "[]"};  \
  constexpr ProtocolClass kEnumerable_##H{"Velmor.WrpGen.Generic.SiApiEnumerable_" #H,       \
                                          VELMOR_SI_ENUMERABLE_OF(ELEMENT)};                 \
  constexpr ProtocolClass kEnumerator_##H{"Velmor.WrpGen.Generic.SiApiEnumerator_" #H,       \
                                          "System.Collections.Generic.IEnumerator`1[" ELEMENT "]"}; \
  const MemberRegistrar array_##H(ArrayClass<ELEM, kArray_##H>::rows(),                      \
                                  ArrayClass<ELEM, kArray_##H>::kRows);                      \
  const MemberRow enumerable_rows_##H[] = {                                                  \
      {kEnumerable_##H.cls, "GetEnumerator",                                                 \
       member_fn(&EnumerableClass<kEnumerable_##H>::GetEnumerator)}};                        \
  const MemberRegistrar enumerable_##H(enumerable_rows_##H);                                 \
  const MemberRow enumerator_rows_##H[] = {                                                  \
      {kEnumerator_##H.cls, "MoveNext", member_fn(&EnumeratorClass<ELEM, kEnumerator_##H>::MoveNext)}}; \
  const MemberRegistrar enumerator_##H(enumerator_rows_##H);                                 \
  const MemberRegistrar enumerator_btp_##H(btp_rows<kEnumerator_##H>(), kBtpMemberCount);

#define VELMOR_SI_INPUT(H, TYPE)                                                        \
  constexpr ProtocolClass kArray_##H{"Velmor.WrpGen.Generic.SiApiArray_" #H, TYPE};     \
  const MemberRow input_rows_##H[] = {                                                  \
      {kArray_##H.cls, "btp_IsAssignable", member_fn(&InputArrayClass<kArray_##H>::IsAssignable)}}; \
  const MemberRegistrar input_##H(input_rows_##H);

// A closed enumerable of `ELEM` alone (TYPE: its element type): the
// enumerable class (GetEnumerator and the four btp members) and its
// enumerator (MoveNext and the btp members), over one storage.
#define VELMOR_SI_ENUM(H, TYPE, ELEM)                                                            \
  constexpr ProtocolClass kEnumerable_##H{"Velmor.WrpGen.Generic.SiApiEnumerable_" #H,           \
                                          VELMOR_SI_ENUMERABLE_OF(TYPE)};                        \
  constexpr ProtocolClass kEnumerator_##H{"Velmor.WrpGen.Generic.SiApiEnumerator_" #H,           \
                                          "System.Collections.Generic.IEnumerator`1[" TYPE "]"}; \
  const MemberRow enumerable_rows_##H[] = {                                                      \
      {kEnumerable_##H.cls, "GetEnumerator", member_fn(&EnumerableClass<kEnumerable_##H>::GetEnumerator)}}; \
  const MemberRegistrar enumerable_##H(enumerable_rows_##H);                                     \
  const MemberRegistrar enumerable_btp_##H(btp_rows<kEnumerable_##H>(), kBtpMemberCount);        \
  const MemberRow enumerator_rows_##H[] = {                                                      \
      {kEnumerator_##H.cls, "MoveNext", member_fn(&EnumeratorClass<ELEM, kEnumerator_##H>::MoveNext)}}; \
  const MemberRegistrar enumerator_##H(enumerator_rows_##H);                                     \
  const MemberRegistrar enumerator_btp_##H(btp_rows<kEnumerator_##H>(), kBtpMemberCount);

// A generic list of `ELEM` (the managed list type TYPE): its list class
// (nineteen members, fifteen without the cast members) and its collection
// class over one storage; VELMOR_SI_COLLECTION for a collection alone.
#define VELMOR_SI_LIST_ROWS(H, ELEM)                                                             \
  using List_##H = ListClass<ELEM, kList_##H>;                                                   \
  const MemberRow list_rows_##H[] = {                                                            \
      {kList_##H.cls, "SqGetItem", member_fn(&List_##H::SqGetItem)},                             \
      {kList_##H.cls, "SqGetItemNoCheck", member_fn(&ELEM::NoCheck<List_##H>)},                  \
      {kList_##H.cls, "SqSetItem", member_fn(&List_##H::SqSetItem)},                             \
      {kList_##H.cls, "SqSetItemNoChek", member_fn(&List_##H::SqSetItemNoChek)},                 \
      {kList_##H.cls, "Insert", member_fn(&List_##H::Insert)},                                   \
      {kList_##H.cls, "RemoveAt", member_fn(&List_##H::RemoveAt)},                               \
      {kList_##H.cls, "Pop", member_fn(&List_##H::Pop)},                                         \
      {kList_##H.cls, "SqInplaceConcat", member_fn(&List_##H::SqInplaceConcat)},                 \
      {kList_##H.cls, "SqInplaceRepeat", member_fn(&List_##H::SqInplaceRepeat)},                 \
      {kList_##H.cls, "MpSetItems", member_fn(&List_##H::MpSetItems)},                           \
      {kList_##H.cls, "MpRemoveItems", member_fn(&List_##H::MpRemoveItems)},                     \
      {kList_##H.cls, "Reverse", member_fn(&List_##H::Reverse)},                                 \
      {kList_##H.cls, "Sort", member_fn(&List_##H::Sort)},                                       \
      {kList_##H.cls, "IndexBy", member_fn(&List_##H::IndexBy)},                                 \
      {kList_##H.cls, "CountOf", member_fn(&List_##H::CountOf)},                                 \
  };                                                                                             \
  const MemberRegistrar list_##H(list_rows_##H);
#define VELMOR_SI_COLLECTION(H, TYPE, ELEM)                                                      \
  constexpr ProtocolClass kCol_##H{"Velmor.WrpGen.Generic.SiApiCntCollection_" #H, TYPE};        \
  using Col_##H = ListClass<ELEM, kCol_##H>;                                                     \
  const MemberRow col_rows_##H[] = {                                                             \
      {kCol_##H.cls, "SqLength", member_fn(&Col_##H::SqLength)},                                 \
      {kCol_##H.cls, "Add", member_fn(&Col_##H::Add)},                                           \
      {kCol_##H.cls, "Remove", member_fn(&Col_##H::Remove)},                                     \
      {kCol_##H.cls, "Clear", member_fn(&Col_##H::Clear)},                                       \
      {kCol_##H.cls, "SqInplaceConcat", member_fn(&Col_##H::SqInplaceConcat)},                   \
      {kCol_##H.cls, "SqInplaceRepeat", member_fn(&Col_##H::SqInplaceRepeat)},                   \
      {kCol_##H.cls, "SqContains", member_fn(&Col_##H::SqContains)},                             \
      {kCol_##H.cls, "CountOf", member_fn(&Col_##H::CountOf)},                                   \
  };                                                                                             \
  const MemberRegistrar col_##H(col_rows_##H);
#define VELMOR_SI_LIST(H, TYPE, ELEM, CASTS)                                                     \
  constexpr ProtocolClass kList_##H{"Velmor.WrpGen.Generic.SiApiCntList_" #H, TYPE};             \
  VELMOR_SI_LIST_ROWS(H, ELEM)                                                                   \
  const MemberRegistrar list_btp_##H(btp_rows<kList_##H>(), (CASTS) ? kBtpMemberCount : 0);      \
  VELMOR_SI_COLLECTION(H, TYPE, ELEM)

}  // namespace velmor_standin::managed
