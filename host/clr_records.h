// Records that cross between native code and the managed side. The layout is
// a contract with the interop assemblies (x86-64).
#pragma once

#include <cstdint>

struct _object;
typedef struct _object PyObject;

// A string argument, borrowed for the duration of a call: the interpreter's
// own character buffer, `width` bytes per code point (1, 2 or 4).
struct PyStringArg {
    int32_t length;  // code points; -1 for None
    int32_t width;
    const void* data;
};

// An object argument (kinds 0..3) or a variant value (kinds 0..16).
struct VariantArg {
    int32_t kind;
    uint64_t payload;
};

// A byte-array argument.
struct PyBytesArg {
    int32_t held;    // 1 once a buffer view was obtained and must be released
    int32_t length;  // -1 for None
    void* data;
};

// An object result filled by the managed side.
struct PyObjectOutArg {
    void* handle;
    int64_t type_key;
};

static_assert(sizeof(PyStringArg) == 16, "PyStringArg layout");
static_assert(sizeof(VariantArg) == 16, "VariantArg layout");
static_assert(sizeof(PyBytesArg) == 16, "PyBytesArg layout");
static_assert(sizeof(PyObjectOutArg) == 16, "PyObjectOutArg layout");

namespace velmor {
namespace host {

// Callbacks handed to the managed side at start-up.
using clr_exception_callback = void (*)(PyObject* name, PyObject* message);
using catch_and_clear_callback = int32_t (*)(PyObject** text, PyStringArg* record);
using u16_builder_callback = void* (*)(const char16_t* units, int32_t count);
using py_string_builder_callback = PyObject* (*)(const char16_t* units, int32_t count);
using py_bytes_builder_callback = PyObject* (*)(const uint8_t* data, int32_t length);

}  // namespace host
}  // namespace velmor
