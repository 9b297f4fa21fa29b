// What every assembly's generic arrays share: making one, reading its
// values, and their JSON form for the kit.
#include "generic_arrays.hpp"

#include "wrapped_types.hpp"

#include <cstdio>

// Moves array elements between managed storage, the product's Python objects and JSON text. For an
// array argument, read_generic_argument copies a managed array's values itself and leaves a Python
// list or sequence to the assembly's reader; read_generic_items supplies the loop for such a
// reader, and read_bytes_entry the read of one byte-array item. The exported hooks reach the
// assembly's own read and make functions through registered_generic_arrays. Text returned by a
// JSON hook lives in a static string, so it is valid until the next call of that hook.
#define STANDIN_HOOK extern "C" __attribute__((visibility("default")))

namespace velmor_standin::managed {

// Cuts off the prefix and the one closing bracket:
// "System.Collections.Generic.IEnumerable`1[System.Int32]" gives "System.Int32", and a generic
// element keeps its own brackets. A type of another form comes back unchanged.
std::string enumerated_element(std::string_view type) {
  constexpr std::string_view kOpen = "System.Collections.Generic.IEnumerable`1[";
  if (type.size() > kOpen.size() && type.substr(0, kOpen.size()) == kOpen && type.back() == ']')
    return std::string(type.substr(kOpen.size(), type.size() - kOpen.size() - 1));
  return std::string(type);
}

void* new_generic_array_of(const char* type, std::vector<Value>&& values) {
  const std::string name = type ? type : "System.Object[]";
  std::string interfaces = kGenericArrayInterfaces;
  if (name.size() > 2 && name.compare(name.size() - 2, 2, "[]") == 0) {
    // Only the last pair of brackets goes, so "System.Int32[][]" is a list of "System.Int32[]".
    const std::string element = name.substr(0, name.size() - 2);
    for (const char* generic : {"IList", "ICollection", "IEnumerable"})
      interfaces += std::string(",System.Collections.Generic.") + generic + "`1[" + element + "]";
  }
  void* handle = new_object(name);
  update(handle, "kit|generic", [&](Object& o) { o.properties[kInterfaces] = interfaces; });
  Storage* s = storage_of(handle, "kit|generic", true);
  // Without this backing generic_values would answer null for the new array.
  s->backing = Backing::kStored;
  s->values = std::move(values);
  return handle;
}

const std::vector<Value>* generic_values(void* handle, std::string_view where) {
  Storage* s = storage_of(handle, where);
  // Storage whose backing is still kNone counts as having no values, so the answer is null and not
  // an empty list.
  if (!s || (s->backing != Backing::kStored && s->backing != Backing::kSnapshot)) return nullptr;
  return &s->values;
}

std::string value_json(const Value& v) {
  static const char* const kHex = "0123456789abcdef";
  auto hex = [](const uint8_t* data, size_t n) {
    std::string text = "\"";
    for (size_t i = 0; i < n; ++i) {
      text += kHex[data[i] >> 4];
      text += kHex[data[i] & 15];
    }
    return text + "\"";
  };
  switch (v.kind) {
    case Value::kRef:
    case Value::kStruct: return "{\"id\": " + std::to_string(handle_id(v.handle)) + "}";
    case Value::kDouble: {
      char buffer[64];
      // 17 significant digits bring back the same double when parsed: 0.1 prints as
      // 0.10000000000000001.
      std::snprintf(buffer, sizeof buffer, "%.17g", v.d);
      return buffer;
    }
    // The bits are held unsigned and read as signed here, so all ones print as -1.
    case Value::kInt: return std::to_string(static_cast<int64_t>(v.u));
    case Value::kBytes: return hex(v.bytes.data(), v.bytes.size());
    case Value::kGuid: return hex(v.guid, 16);
    case Value::kString: return json_quote(utf16_to_utf8(v.text));
    case Value::kList: {
      std::string text = "[";
      for (size_t i = 0; i < v.items.size(); ++i) text += (i ? ", " : "") + value_json(v.items[i]);
      return text + "]";
    }
    default: return "null";
  }
}

bool read_generic_argument(const char* hash, const VariantArg* arg, Value& out, std::string_view w,
                           ReadItems read_items) {
  out = Value();
  if (!arg) {
    record_fault("null_argument", w, "no array argument");
    return false;
  }
  if (arg->kind == kVariantPyObject || arg->kind == kVariantSequence) {
    out.kind = Value::kList;
    return read_items(hash ? hash : "", arg->kind, reinterpret_cast<void*>(static_cast<uintptr_t>(arg->payload)),
                      out.items);
  }
  // A null array succeeds with out as reset above, which keeps it apart from an empty array, a
  // kList without items.
  if (!arg->payload) return true;
  out.kind = Value::kList;
  // An object without stored values still succeeds, as an empty list.
  if (const auto* from = generic_values(variant_handle(arg), w)) out.items = *from;
  return true;
}

bool read_generic_items(int32_t entry, int32_t kind, void* py, std::vector<Value>& out, ReadEntry read_entry) {
  using ListLength = int64_t (*)(void*);
  auto length = callback_fn<ListLength>(6, kind == kVariantPyObject ? 1 : 5, "kit|readback");
  if (!length) return false;
  const int64_t n = length(py);
  // A negative length is the product's report of failure, not an empty list.
  if (n < 0) return false;
  for (int64_t i = 0; i < n; ++i) {
    Value v;
    int32_t status = 0;
    // Stops at the first failing item; those read before it stay in out. Items are appended, so
    // the caller passes an empty vector.
    if (!read_entry(entry, py, static_cast<int32_t>(i), v, &status)) return false;
    out.push_back(std::move(v));
  }
  return true;
}

int32_t read_bytes_entry(void* fn, bool seq, void* py, int32_t index, void** item, Value& v) {
  using Size = int32_t (*)();
  using Create = void (*)(void*);
  using Release = void (*)(void*);
  auto size = callback_fn<Size>(3, 1, "kit|readback");
  auto create = callback_fn<Create>(3, 2, "kit|readback");
  auto release = callback_fn<Release>(3, 4, "kit|readback");
  // Checked before the view is created, so that nothing is left to release on this way out.
  if (!size || !create || !release) return -1;
  std::vector<unsigned char> view(static_cast<size_t>(size()));
  create(view.data());
  PyBytesArg info{0, -1, nullptr};
  using SeqRead = int32_t (*)(void*, int32_t, void**, void*, PyBytesArg*);
  using ListRead = int32_t (*)(void*, int32_t, void*, PyBytesArg*);
  // Only the sequence reader takes the item slot; for a list, item is left untouched.
  const int32_t s = seq ? Callback<SeqRead>(reinterpret_cast<SeqRead>(fn))(py, index, item, view.data(), &info)
                        : Callback<ListRead>(reinterpret_cast<ListRead>(fn))(py, index, view.data(), &info);
  // Length 0 gives an empty byte array, while a negative length leaves v as the caller passed it.
  if (s == 0 && info.length >= 0) {
    v.kind = Value::kBytes;
    const auto* data = static_cast<const uint8_t*>(info.data);
    // The bytes are copied before the release below, after which info.data may no longer be
    // readable.
    v.bytes.assign(data, data + info.length);
  }
  // Depends on held and not on the status, so a view held by a failed read is released too.
  if (info.held == 1) release(view.data());
  return s;
}

// What the managed side makes of an array argument of `hash`: a new array
// holding the elements, or null with the reader's Python error pending.
STANDIN_HOOK void* standin_assembly_generic_array_from(const char* hash, VariantArg* arg) {
  const GenericArrays* arrays = registered_generic_arrays("kit|readback");
  Value elements;
  // A null array passes this test as well, so make has to handle a value that is not a list.
  if (!arrays || !arrays->read(hash, arg, elements, "kit|readback")) return nullptr;
  return arrays->make(hash, elements, "kit|readback");
}

// Reads item `index` of `py` through table entry `entry`: the entry's status.
STANDIN_HOOK int32_t standin_assembly_generic_read_entry(int32_t entry, void* py, int32_t index) {
  const GenericArrays* arrays = registered_generic_arrays("kit|readback");
  Value v;
  // Stays -1 when no generic arrays are registered; otherwise the reader sets it.
  int32_t status = -1;
  if (arrays) arrays->read_entry(entry, py, index, v, &status);
  return status;
}

// The local static is built on first use, so the list is ready whichever file asks first.
std::vector<GenericReadRecord>& generic_read_records() {
  static std::vector<GenericReadRecord> all;
  return all;
}

namespace {
constexpr const char* kWhere = "kit|readback";
}  // namespace

// The read-back calls so far, as a JSON array of {entry, index, status, value}.
STANDIN_HOOK const char* standin_assembly_generic_readback_json() {
  static std::string text;
  text = "[";
  for (size_t i = 0; i < generic_read_records().size(); ++i) {
    const GenericReadRecord& r = generic_read_records()[i];
    // r.value goes in unquoted and so must already be JSON text, as value_json makes it.
    text += (i ? ", " : "") + std::string("{\"entry\": ") + std::to_string(r.entry) +
            ", \"index\": " + std::to_string(r.index) + ", \"status\": " + std::to_string(r.status) +
            ", \"value\": " + r.value + "}";
  }
  text += "]";
  return text.c_str();
}

STANDIN_HOOK void standin_assembly_generic_readback_clear() { generic_read_records().clear(); }

// The elements of a generic array as JSON (see value_json), or null.
STANDIN_HOOK const char* standin_assembly_generic_array_json(void* handle) {
  static std::string text;
  const auto* values = generic_values(handle, kWhere);
  if (!values) return nullptr;
  // Wrapped in a list value so that value_json writes the brackets; an empty array gives "[]", not
  // null.
  Value list;
  list.kind = Value::kList;
  list.items = *values;
  text = value_json(list);
  return text.c_str();
}

}  // namespace velmor_standin::managed
