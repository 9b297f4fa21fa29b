// The element kinds of the generic template: how one element of a closed
// array, list or enumerable crosses between Python and the managed side.
#pragma once

#include <string>

#include "exchange_host.h"
#include "py_clr_object.h"
#include "py_genesis_conv.h"
#include "py_outcome.h"
#include "py_protocol_hosts.h"

namespace velmor_generic {

using velmor::host::ExchangeHost;

// Element kinds
//
// Each kind is an element policy of the list operations (PyShListOps): how
// one element crosses. `Holder` is what a Python value is
// converted into (`given`, an "O&" converter), `In` what the element-taking
// members receive (`in`), `Out` what the reading members fill; `read` turns
// a filled `Out` into a new Python object (taking over what it owns),
// `drop` releases an `Out` that is not read; `nocheck` reads one element
// through "SqGetItemNoCheck", whose form differs between carriers.

template <PyObject* (*Read)(void*), int (*Given)(PyObject*, void**)>
struct HandleKind {
    using Holder = void*;
    using In = void*;
    using Out = void*;
    using NoCheck = PyShManagedFn<void* (*)(void*, int32_t)>;
    static int given(PyObject* object, void* holder) {
        return Given(object, static_cast<void**>(holder));
    }
    static In in(Holder& holder) { return holder; }
    static PyObject* read(Out& out, const char*) {
        void* handle = out;
        out = nullptr;
        return Read(handle);  // None for a null handle; releases it on failure
    }
    static void drop(Out& out) {
        if (out != nullptr)
            ExchangeHost::get_instance().free_instance(out);
        out = nullptr;
    }
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) {
        out = fn(handle, index);
    }
};

template <typename Record, int (*Given)(PyObject*, Record*), PyObject* (*Read)(const Record*)>
struct PayloadKind {
    using Holder = Record;
    using In = Record*;
    using Out = Record;
    using NoCheck = PyShManagedFn<int32_t (*)(void*, int32_t, Record*)>;
    static int given(PyObject* object, void* holder) { return Given(object, static_cast<Record*>(holder)); }
    static In in(Holder& holder) { return &holder; }
    static PyObject* read(Out& out, const char*) { return Read(&out); }
    static void drop(Out&) {}
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { fn(handle, index, &out); }
};

struct Int32Kind {
    using Holder = int32_t;
    using In = int32_t;
    using Out = int32_t;
    using NoCheck = PyShManagedFn<int32_t (*)(void*, int32_t)>;
    static int given(PyObject* object, void* holder) {
        return fn_conv_py_long_to_clr_int32(object, static_cast<int32_t*>(holder));
    }
    static In in(Holder& holder) { return holder; }
    static PyObject* read(Out& out, const char*) { return PyLong_FromLong(out); }
    static void drop(Out&) {}
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { out = fn(handle, index); }
};

struct SingleKind {
    using Holder = float;
    using In = float;
    using Out = float;
    using NoCheck = PyShManagedFn<float (*)(void*, int32_t)>;
    static int given(PyObject* object, void* holder) {
        return fn_conv_py_float_to_clr_float(object, static_cast<float*>(holder));
    }
    static In in(Holder& holder) { return holder; }
    static PyObject* read(Out& out, const char*) { return PyFloat_FromDouble(out); }
    static void drop(Out&) {}
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { out = fn(handle, index); }
};

// 16 bytes in the managed Guid's order (the bytes_le form of a UUID).
struct GuidBytes {
    uint8_t bytes[16];
};

struct GuidKind {
    using Holder = GuidBytes;
    using In = uint8_t*;
    using Out = GuidBytes;
    using NoCheck = PyShManagedFn<int32_t (*)(void*, int32_t, uint8_t*)>;
    static int given(PyObject* object, void* holder) {
        return fn_conv_py_uuid_to_clr_guid(object, static_cast<GuidBytes*>(holder)->bytes);
    }
    static In in(Holder& holder) { return holder.bytes; }
    static PyObject* read(Out& out, const char*) { return fn_conv_clr_guid_to_py_uuid(out.bytes); }
    static void drop(Out&) {}
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { fn(handle, index, out.bytes); }
};

// Byte arrays go in as a buffer view held for one managed call and come
// back as Python objects the managed side builds.
struct BytesKind {
    using Holder = PyBytesArgBuilder;
    using In = PyBytesArg*;
    using Out = PyObject*;
    using NoCheck = PyShManagedFn<PyObject* (*)(void*, int32_t)>;
    static int given(PyObject* object, void* holder) {
        return fn_conv_py_bytes_to_clr_bytes(object, static_cast<PyBytesArgBuilder*>(holder));
    }
    static In in(Holder& holder) { return holder.get_info(); }
    static PyObject* read(Out& out, const char* member) {
        PyObject* value = out;
        out = nullptr;
        return value != nullptr ? value : fn_raise_unexpected_status(member, 0);
    }
    static void drop(Out& out) {
        Py_CLEAR(out);
    }
    static void nocheck(const NoCheck& fn, void* handle, int32_t index, Out& out) { out = fn(handle, index); }
};

}  // namespace velmor_generic
