// Kit entry points for the generic arrays of the drawing assembly: arrays
// with real elements, and the managed side's reading of a Python list or
// sequence through the read-back table the product handed over
// (SetPyGenericCallbacks), with a record of every entry used. Called with
// the interpreter lock held (ctypes.PyDLL). The array properties of the
// generated members read their values the same way.
#include <cstring>

#include "generic.hpp"
#include "wrapped_types.hpp"

#define STANDIN_HOOK extern "C" __attribute__((visibility("default")))

// The hooks are C functions; the namespace only scopes the names they use.
namespace velmor_standin::managed::gravia {
namespace {

constexpr const char* kWhere = "kit|readback";

// The element order of the table: list readers 0..17, sequence readers 18..35.
constexpr const char* kElements[18] = {
    "8A028265", "C678D6A4", "ADFCB9C9", "8D7E2A03", "91E140D8", "DC6A195F",
    "2A1D6ECF", "64F1E5C1", "AC7C9D35", "7758351C", "D94E3781", "37056592",
    "A2718E40", "A4A29720", "E7C32114", "FCB07591", "F25B175D", "CBE911FC"};

int element_of(std::string_view hash) {
  for (int k = 0; k < 18; ++k)
    if (hash == kElements[k]) return k;
  return -1;
}


bool read_element(int32_t entry, void* py, int32_t index, Value& out, int32_t* status);

// Every item of the list (kind 2) or sequence (kind 3) `py` through the
// entries of element k; false with the reader's Python error pending.
bool read_all(int k, int32_t kind, void* py, std::vector<Value>& out) {
  return read_generic_items(kind == kVariantPyObject ? k : 18 + k, kind, py, out, &read_element);
}

void let_go(int32_t entry, void* item) {
  if (entry >= 18 && item) release_object(item, kWhere);
}

template <class Record>
void raw(const Record& r, Value& v) {
  v.kind = Value::kBytes;
  const auto* data = reinterpret_cast<const uint8_t*>(&r);
  v.bytes.assign(data, data + sizeof r);
}

struct Rec8 { uint8_t b[8]; };
struct Rec16 { uint8_t b[16]; };
struct Rec32 { uint8_t b[32]; };

// Calls entry `entry` for item `index` of `py` and turns what it wrote into
// a managed value. The item a sequence reader hands over is released right
// after the element was taken from it.
bool read_element(int32_t entry, void* py, int32_t index, Value& v, int32_t* status) {
  const int k = entry % 18;
  void** table = callbacks().generic_table.load();
  if (!table || entry < 0 || entry >= 36) {
    record_fault("no_callback", kWhere, "no generic table or bad entry");
    *status = -1;
    return false;
  }
  void* fn = static_cast<void**>(table[entry])[0];
  void* item = nullptr;
  const bool seq = entry >= 18;
  // A managed frame: no unwind passes it (see Callback).
  auto call = [&](auto* out) noexcept -> int32_t {
    using Out = std::remove_pointer_t<decltype(out)>;
    if (!seq) return reinterpret_cast<int32_t (*)(void*, int32_t, Out*)>(fn)(py, index, out);
    return reinterpret_cast<int32_t (*)(void*, int32_t, void**, Out*)>(fn)(py, index, &item, out);
  };
  v = Value();
  int32_t s = -1;
  switch (k) {
    case 0:  // byte array: a buffer view record of the product's size
      s = read_bytes_entry(fn, seq, py, index, &item, v);
      break;
    case 1: {  // CharacterRange: a value-type object
      VariantArg out{0, 0};
      s = call(&out);
      if (s == 0 && out.payload) {
        v.kind = Value::kStruct;
        v.handle = new_alias(variant_handle(&out), kWhere);
      }
      break;
    }
    case 3: case 4: case 7: case 8: case 9: {  // class elements: a borrowed handle
      void* out = nullptr;
      s = call(&out);
      if (s == 0 && out) {
        v.kind = Value::kRef;
        v.handle = new_alias(out, kWhere);
      }
      break;
    }
    case 2: case 5: { Rec8 out{}; s = call(&out); if (s == 0) raw(out, v); break; }
    case 6: case 10: { Rec16 out{}; s = call(&out); if (s == 0) raw(out, v); break; }
    case 11: { Rec32 out{}; s = call(&out); if (s == 0) raw(out, v); break; }
    case 12: { int16_t out = 0; s = call(&out); v.kind = Value::kDouble; v.d = out; break; }
    case 13: { int32_t out = 0; s = call(&out); v.kind = Value::kDouble; v.d = out; break; }
    case 14: {
      int64_t out = 0;
      s = call(&out);
      v.kind = Value::kInt;
      v.u = static_cast<uint64_t>(out);
      break;
    }
    case 15: { float out = 0; s = call(&out); v.kind = Value::kDouble; v.d = out; break; }
    case 16: {  // a row of a float matrix: itself an array argument
      VariantArg out{0, 0};
      s = call(&out);
      if (s != 0) break;
      if (out.kind == kVariantPyObject || out.kind == kVariantSequence) {
        v.kind = Value::kList;
        std::vector<Value> row;
        // The row is read while the item that holds it is still ours.
        void* nested = reinterpret_cast<void*>(static_cast<uintptr_t>(out.payload));
        if (!read_all(15, out.kind, nested, row)) s = -1;
        v.items = std::move(row);
      } else if (out.payload) {
        v.kind = Value::kList;
        if (const auto* values = generic_values(variant_handle(&out), kWhere)) v.items = *values;
      }
      break;
    }
    case 17: {  // String
      PyStringArg out{-1, 0, nullptr};
      s = call(&out);
      if (s == 0 && out.length >= 0) {
        v.kind = Value::kString;
        v.text = utf8_to_utf16(ucs_to_utf8(out.width, out.data, out.length));
      }
      break;
    }
    default: break;
  }
  let_go(entry, item);
  *status = s;
  generic_read_records().push_back({entry, index, s, s == 0 ? value_json(v) : "null"});
  return s == 0;
}

// What the managed side makes of an array argument of `hash` (see
// GenericArrays): kinds 2 and 3 are read item by item through the
// read-back table (list entries for a list, sequence entries otherwise),
// kind 0 is the array itself (null: a null array).
// The items of a list or sequence argument of `hash`, through its entries.
bool read_items(const char* hash, int32_t kind, void* py, std::vector<Value>& out) {
  const int k = element_of(hash);
  if (k < 0) {
    record_fault("bad_argument", kWhere, "no read-back entries for this element type");
    return false;
  }
  return read_all(k, kind, py, out);
}

bool read_argument(const char* hash, const VariantArg* arg, Value& out, std::string_view w) {
  return read_generic_argument(hash, arg, out, w, &read_items);
}

void* make_array(const char* hash, const Value& elements, std::string_view) {
  return new_generic_array(hash ? hash : "", std::vector<Value>(elements.items));
}

// The array properties of the generated members go through the same readers.
constexpr GenericArrays kGenericArrays{&read_argument, &make_array, &read_element};
const bool registered = (register_generic_arrays(kGenericArrays), true);

}  // namespace

// A new generic array of `hash` with `count` default elements (null objects,
// zero values).
STANDIN_HOOK void* standin_assembly_new_generic_array(const char* hash, int32_t count) {
  std::vector<Value> values(count > 0 ? static_cast<size_t>(count) : 0);
  const int k = element_of(hash ? hash : "");
  for (Value& v : values) {
    if (std::string_view(hash) == "FCB07591" || std::string_view(hash) == "A4A29720") {
      v.kind = Value::kDouble;
    } else if (std::string_view(hash) == "59F49626") {
      v.kind = Value::kGuid;
    } else if (std::string_view(hash) == "ADFCB9C9" || std::string_view(hash) == "2A1D6ECF" ||
               std::string_view(hash) == "37056592") {
      v.kind = Value::kBytes;
      v.bytes.assign(std::string_view(hash) == "ADFCB9C9" ? 8 : std::string_view(hash) == "2A1D6ECF" ? 16 : 32, 0);
    }
  }
  static_cast<void>(k);
  return new_generic_array(hash ? hash : "", std::move(values));
}

}  // namespace velmor_standin::managed::gravia
