// Entry points through which the test kit builds managed collections and
// streams with real storage (velmor_standin.make_list and friends). They are
// called with the interpreter lock held (ctypes.PyDLL).
#include "store.hpp"

#include <cstring>

using namespace velmor_standin;
using namespace velmor_standin::managed;

#define STANDIN_HOOK extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* kWhere = "kit|hooks";

}  // namespace

// A new object of `type_name` implementing `interfaces` (comma-separated)
// with managed storage. backing: 0 stored values (empty), 1 over the Python
// list `py`, 2 over the Python sequence `py`, 3 over the Python iterable
// `py` (enumeration only). The object holds its own reference to `py`.
STANDIN_HOOK void* standin_assembly_new_collection(const char* type_name, const char* interfaces,
                                                   int32_t backing, void* py) {
  void* handle = new_object(type_name ? type_name : "System.Collections.ArrayList");
  update(handle, kWhere, [&](Object& o) {
    if (interfaces) o.properties[kInterfaces] = std::string(interfaces);
  });
  Storage* s = storage_of(handle, kWhere, true);
  static const Backing kinds[] = {Backing::kStored, Backing::kPyList, Backing::kPySequence,
                                  Backing::kPyIterable};
  s->backing = backing >= 0 && backing < 4 ? kinds[backing] : Backing::kStored;
  if (backing > 0 && py) {
    s->py = py;
    if (auto inc = callbacks().xinc_ref.load()) inc(py);
  }
  return handle;
}

// Appends a value record (made by the product's variant converter) to a
// stored collection: 0, or -1 with a Python error pending or a fault.
STANDIN_HOOK int32_t standin_assembly_store_add(void* handle, VariantArg* value) {
  Storage* s = storage_of(handle, kWhere);
  if (!s || s->backing != Backing::kStored) {
    record_fault("bad_handle", kWhere, "not a stored collection");
    return -1;
  }
  managed::Value v;
  if (!read_value(value, v, kWhere)) return -1;
  s->values.push_back(std::move(v));
  return 0;
}

// A new stream: over the Python file object `py_file` when not null, else a
// memory stream holding a copy of `data`.
STANDIN_HOOK void* standin_assembly_new_stream(const char* type_name, const uint8_t* data,
                                               int64_t length, void* py_file) {
  void* handle = new_object(type_name ? type_name : "System.IO.MemoryStream");
  update(handle, kWhere, [&](Object& o) {
    o.properties[kInterfaces] = std::string("System.IO.Stream,System.IDisposable");
  });
  Storage* s = storage_of(handle, kWhere, true);
  if (py_file) {
    s->backing = Backing::kPyFile;
    s->py = py_file;
    if (auto inc = callbacks().xinc_ref.load()) inc(py_file);
  } else {
    s->backing = Backing::kBytes;
    if (data && length > 0) s->bytes.assign(data, data + length);
  }
  return handle;
}

// The bytes of a memory stream as a new bytearray (through the product's
// byte builder), or null.
STANDIN_HOOK void* standin_assembly_stream_bytes(void* handle) {
  Storage* s = storage_of(handle, kWhere);
  auto b = callbacks().py_bytes.load();
  if (!s || s->backing != Backing::kBytes || !b) return nullptr;
  return b(s->bytes.data(), static_cast<int32_t>(s->bytes.size()));
}

// How many objects keep managed storage (released when they die).
STANDIN_HOOK int32_t standin_assembly_storage_count() {
  sweep_storage();
  return storage_count();
}
