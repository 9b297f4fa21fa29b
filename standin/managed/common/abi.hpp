// Data layouts and callback types shared with the product (x86-64, C calling
// convention). Python objects are opaque `void*` here: the assembly never
// touches them except through the callbacks the product registers.
#pragma once

#include <cstdint>

namespace velmor_standin::managed {

// A Python str as the product passes it: `length` code points (-1 for None),
// `width` bytes per code point (1 Latin-1, 2 UCS-2, 4 UCS-4), `data` in the
// interpreter's own buffer.
struct PyStringArg {
  int32_t length;
  int32_t width;
  const void* data;
};

// A byte array read from a Python buffer: `held` is 1 once the view must
// be released, `length` -1 for None.
struct PyBytesArg {
  int32_t held;
  int32_t length;
  void* data;
};

// An object argument.
struct VariantArg {
  int32_t kind;
  uint64_t payload;
};

enum VariantKind : int32_t {
  kVariantRef = 0,       // payload: reference handle (0 for None)
  kVariantValue = 1,     // payload: value-type handle
  kVariantPyObject = 2,  // payload: a Python object passed unchanged
  kVariantSequence = 3,  // payload: another Python sequence
};

// An object result filled by the managed side: the handle (null for None)
// and the runtime type key of the object's type (type_key(type name)).
struct PyObjectOutArg {
  void* handle;
  int64_t type_key;
};

using ExceptionCallback = void (*)(void* name_str_or_null, void* message_str_or_null);
using CatchAndClearCallback = int32_t (*)(void** text_out, PyStringArg* out);
using U16StrBuilder = void* (*)(const char16_t* units, int32_t count);
using BytesBuilder = void* (*)(const uint8_t* data, int32_t length);
using GetNoneFn = void* (*)();
using RefFn = void (*)(void*);

// A callback into the product as managed code calls it: no native unwind
// passes a managed frame, so one that comes out of the callback (a thread
// that the interpreter ends at exit while the callback runs) ends the
// process here, as the runtime does.
template <class F>
class Callback;
template <class R, class... A>
class Callback<R (*)(A...)> {
 public:
  Callback(R (*fn)(A...) = nullptr) : fn_(fn) {}  // NOLINT: a function pointer stands in for one
  explicit operator bool() const { return fn_ != nullptr; }
  R operator()(A... args) const noexcept { return fn_(args...); }

 private:
  R (*fn_)(A...);
};

inline constexpr int kObjApiCount = 3;      // get_none, xinc_ref, xdec_ref
inline constexpr int kStaticGroupCount = 9;

}  // namespace velmor_standin::managed
