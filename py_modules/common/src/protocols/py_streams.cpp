// The stream protocol type "<module>._wrpgen._interop._StreamWrapper": a
// managed Stream with the face of a Python binary file, its host, gate,
// converter and cast helpers.
#include <array>
#include <climits>
#include <cstring>

#include "object_host.h"
#include "py_protocol_hosts.h"

using velmor::host::ObjectHost;

namespace {

// ---------------------------------------------------------------------------
// Host

class PyHost_ph_Stream : public PyHostBase {
public:
    PyHost_ph_Stream() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    PyShManagedFn<uint8_t (*)(void* handle)> can_read;
    PyShManagedFn<uint8_t (*)(void* handle)> can_seek;
    PyShManagedFn<uint8_t (*)(void* handle)> can_write;
    PyShManagedFn<int64_t (*)(void* handle)> length;  // bound, never called
    PyShManagedFn<int64_t (*)(void* handle)> position;
    PyShManagedFn<int32_t (*)(void* handle)> close;
    PyShManagedFn<int32_t (*)(void* handle)> flush;
    PyShManagedFn<int32_t (*)(void* handle, void* buffer, int32_t count)> read;
    PyShManagedFn<int64_t (*)(void* handle, int64_t offset, int32_t origin)> seek;
    PyShManagedFn<int64_t (*)(void* handle, int32_t no_size, int64_t size)> set_length;
    PyShManagedFn<int32_t (*)(void* handle, const void* buffer, int32_t count)> write;
    PyShHandleCastSlots casts{};

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiStream";
    static constexpr const char* kMembers[] = {
        "CanRead", "CanSeek", "CanWrite", "Length", "Position", "Close", "Flush", "Read",
        "Seek", "SetLength", "Write", "btp_IsAssignable", VELMOR_HCAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&can_read, &can_seek, &can_write, &length, &position, &close, &flush, &read,
                &seek, &set_length, &write, &casts.is_assignable, VELMOR_HCAST_SLOTS(casts)};
    }
};

PyHost_ph_Stream& stream() {
    return fn_host_singleton<PyHost_ph_Stream>();
}

}  // namespace

VELMOR_VALIDITY_QUERY(wrpPye_bltp_stream_is_not_valid, PyHost_ph_Stream)

bool wrpPye_uafn_stream_invalidate() {
    return fn_host_gate<wrpPye_bltp_stream_is_not_valid>();
}

namespace {

const PyShHandleCastSlots& stream_casts() {
    return stream().casts;
}

const PyShHandleProtocolInfo kStream = {&wrpPye_tyds_stream, wrpPye_uafn_stream_invalidate,
                                        stream_casts};

constexpr Py_ssize_t kMaxChunk = INT32_MAX;  // one managed read or write

PyShStreamObject* as_stream(PyObject* self) {
    return reinterpret_cast<PyShStreamObject*>(self);
}

void* handle_of(PyObject* self) {
    return as_stream(self)->handle;
}

// True (ValueError pending) when the stream is closed.
bool closed(PyObject* self) {
    if (as_stream(self)->closed == 0)
        return false;
    PyErr_SetString(PyExc_ValueError, "I/O operation on closed stream");
    return true;
}

// The optional size argument of read, readline, readlines and truncate:
// true with `*given` and `*size`, false with the error pending.
bool size_arg(PyObject* args, const char* name, bool* given, Py_ssize_t* size) {
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (fn_check_args_count_out_of_range(count, name, 0, 1))
        return false;
    *given = false;
    if (count == 1 && PyTuple_GET_ITEM(args, 0) != Py_None) {
        if (!fn_conv_py_optional_to_ssize_t(args, size))
            return false;
        *given = true;
    }
    return true;
}

// One managed read into `buffer`; the count stored, or -1 with the error
// (a managed error, or a count the member must not answer).
Py_ssize_t read_chunk(PyObject* self, char* buffer, Py_ssize_t count) {
    const int32_t asked = static_cast<int32_t>(count < kMaxChunk ? count : kMaxChunk);
    const int32_t n = stream().read(handle_of(self), buffer, asked);
    if (PyErr_Occurred())
        return -1;
    if (n < 0 || n > asked) {
        PyErr_Format(PyExc_OSError, "the managed stream reported %d bytes read for a request of %d",
                     static_cast<int>(n), static_cast<int>(asked));
        return -1;
    }
    return n;
}

// The next size of a full read buffer of `size` bytes, capped at `cap`;
// false with OverflowError at the limit.
bool grow_size(Py_ssize_t size, Py_ssize_t cap, Py_ssize_t* next) {
    if (size == PY_SSIZE_T_MAX) {
        PyErr_SetString(PyExc_OverflowError,
                        "unbounded read returned more bytes than a Python bytes buffer can hold");
        return false;
    }
    Py_ssize_t growth = 4096;
    if (size > 65536)
        growth = size / 8 > 65536 ? size / 8 : 65536;
    else if (size > 8192)
        growth = 2 * size;
    Py_ssize_t grown = size > PY_SSIZE_T_MAX - growth ? PY_SSIZE_T_MAX : size + growth;
    *next = grown < cap ? grown : cap;
    return true;
}

// A read buffer with no room left: `*size` grown towards `cap` and the buffer
// resized; false with the buffer released and the error pending.
bool grow_buffer(PyObject** buffer, Py_ssize_t* size, Py_ssize_t cap) {
    Py_ssize_t next = 0;
    if (!grow_size(*size, cap, &next) || _PyBytes_Resize(buffer, next) < 0) {
        Py_XDECREF(*buffer);
        return false;
    }
    *size = next;
    return true;
}

// A new read buffer of the first size for a read of `limit` bytes (limit <
// 0: no limit), with the cap of that read.
PyObject* new_buffer(Py_ssize_t limit, Py_ssize_t* cap, Py_ssize_t* size) {
    *cap = limit < 0 ? PY_SSIZE_T_MAX : limit;
    *size = *cap < 1024 ? *cap : 1024;
    return PyBytes_FromStringAndSize(nullptr, *size);
}

// Reads up to `limit` bytes (limit < 0: to the end). With `stop_short` a
// short managed read ends the read, as a single read of a raw file does;
// otherwise only the end of the stream or the limit does. The buffer grows
// with what arrives, never to the limit at once.
PyObject* read_bytes(PyObject* self, Py_ssize_t limit, bool stop_short) {
    Py_ssize_t cap = 0, size = 0;
    PyObject* buffer = new_buffer(limit, &cap, &size);
    if (buffer == nullptr)
        return nullptr;
    Py_ssize_t filled = 0;
    for (;;) {
        const Py_ssize_t asked = size - filled;
        const Py_ssize_t n = read_chunk(self, PyBytes_AS_STRING(buffer) + filled, asked);
        if (n < 0) {
            Py_DECREF(buffer);
            return nullptr;
        }
        filled += n;
        if (n == 0 || filled == cap || (stop_short && n < (asked < kMaxChunk ? asked : kMaxChunk)))
            break;
        if (filled == size && !grow_buffer(&buffer, &size, cap))
            return nullptr;
    }
    if (filled < size && _PyBytes_Resize(&buffer, filled) < 0)
        return nullptr;
    return buffer;
}

// One line (up to `limit` bytes, limit < 0: no limit), with its "\n"; the
// bytes read beyond it are given back with one relative seek.
PyObject* read_line(PyObject* self, Py_ssize_t limit) {
    Py_ssize_t cap = 0, size = 0;
    PyObject* buffer = new_buffer(limit, &cap, &size);
    if (buffer == nullptr)
        return nullptr;
    Py_ssize_t filled = 0;
    Py_ssize_t line = -1;
    while (line < 0) {
        if (filled == cap) {
            line = filled;
            break;
        }
        if (filled == size && !grow_buffer(&buffer, &size, cap))
            return nullptr;
        char* data = PyBytes_AS_STRING(buffer);
        const Py_ssize_t n = read_chunk(self, data + filled, size - filled);
        if (n < 0) {
            Py_DECREF(buffer);
            return nullptr;
        }
        if (n == 0) {
            line = filled;
            break;
        }
        for (Py_ssize_t i = filled; i < filled + n; ++i) {
            if (data[i] == '\n') {
                line = i + 1;
                break;
            }
        }
        if (line >= 0 && filled + n > line) {
            stream().seek(handle_of(self), -static_cast<int64_t>(filled + n - line), 1);
            if (PyErr_Occurred()) {
                Py_DECREF(buffer);
                return nullptr;
            }
        }
        filled += n;
    }
    if (line < size && _PyBytes_Resize(&buffer, line) < 0)
        return nullptr;
    return buffer;
}

// False with TypeError when line reading cannot work on the stream (an
// interrupt met on the way passes as itself).
bool seekable_condition(PyObject* self) {
    const uint8_t seekable = stream().can_seek(handle_of(self));
    if (PyErr_Occurred()) {
        if (!fn_error_is_interrupt())
            PyShlErr_ChainFormat(PyExc_TypeError,
                                 "the operation supported only for seekable inner streams. an "
                                 "exception was thrown during 'CanSeek' check");
        return false;
    }
    if (seekable == 0) {
        PyErr_SetString(PyExc_TypeError,
                        "the operation supported only for seekable inner streams. the inner stream "
                        "is not seekable");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Methods

PyObject* stream_close(PyObject* self, PyObject*) {
    if (as_stream(self)->closed == 0) {
        stream().close(handle_of(self));
        as_stream(self)->closed = 1;
    }
    return fn_none_or_null();
}

PyObject* stream_flush(PyObject* self, PyObject*) {
    if (closed(self))
        return nullptr;
    stream().flush(handle_of(self));
    return fn_none_or_null();
}

template <PyShManagedFn<uint8_t (*)(void*)> PyHost_ph_Stream::*Member>
PyObject* capability(PyObject* self, PyObject*) {
    if (closed(self))
        return nullptr;
    const uint8_t answer = (stream().*Member)(handle_of(self));
    if (PyErr_Occurred())
        return nullptr;
    return PyBool_FromLong(answer != 0);
}

PyObject* stream_tell(PyObject* self, PyObject*) {
    if (closed(self))
        return nullptr;
    const int64_t position = stream().position(handle_of(self));
    return PyErr_Occurred() ? nullptr : PyLong_FromLongLong(position);
}

PyObject* stream_seek(PyObject* self, PyObject* args) {
    Py_ssize_t offset = 0;
    int whence = 0;
    if (!PyArg_ParseTuple(args, "n|i:seek", &offset, &whence))
        return nullptr;
    if (static_cast<unsigned>(whence) >= 3) {
        PyErr_Format(PyExc_ValueError, "invalid whence (%i, should be 0, 1 or 2)", whence);
        return nullptr;
    }
    if (whence == 0 && offset < 0) {
        PyErr_Format(PyExc_ValueError, "negative seek value %zd", offset);
        return nullptr;
    }
    if (closed(self))
        return nullptr;
    const int64_t position = stream().seek(handle_of(self), offset, whence);
    return PyErr_Occurred() ? nullptr : PyLong_FromLongLong(position);
}

PyObject* stream_truncate(PyObject* self, PyObject* args) {
    bool given = false;
    Py_ssize_t size = 0;
    if (!size_arg(args, "truncate", &given, &size) || closed(self))
        return nullptr;
    const int64_t result = stream().set_length(handle_of(self), given ? 0 : 1, given ? size : 0);
    return PyErr_Occurred() ? nullptr : PyLong_FromLongLong(result);
}

// A C-contiguous view of `object` (writable when `writable`); false with
// TypeError naming the object's type.
bool get_view(PyObject* object, Py_buffer* view, bool writable, const char* what) {
    const char* type_name = object == Py_None ? "None" : Py_TYPE(object)->tp_name;
    if (PyObject_GetBuffer(object, view, (writable ? PyBUF_WRITABLE : 0) | PyBUF_STRIDES) < 0) {
        PyErr_Clear();
        PyErr_Format(PyExc_TypeError, writable ? "%s argument must be read-write bytes-like object, not '%s'"
                                               : "%s argument must be bytes-like object, not '%s'",
                     what, type_name);
        return false;
    }
    if (!PyBuffer_IsContiguous(view, 'C')) {
        PyBuffer_Release(view);
        PyErr_Format(PyExc_TypeError, writable ? "%s argument must be read-write contiguous buffer, not '%s'"
                                               : "%s argument must be contiguous buffer, not '%s'",
                     what, type_name);
        return false;
    }
    return true;
}

// Writes `data` whole, in managed chunks (at least one call); 0 or -1.
int write_all(PyObject* self, const char* data, Py_ssize_t length) {
    Py_ssize_t written = 0;
    do {
        const Py_ssize_t rest = length - written;
        const int32_t count = static_cast<int32_t>(rest < kMaxChunk ? rest : kMaxChunk);
        stream().write(handle_of(self), data + written, count);
        if (PyErr_Occurred())
            return -1;
        written += count;
    } while (written < length);
    return 0;
}

PyObject* stream_write(PyObject* self, PyObject* data) {
    if (closed(self))
        return nullptr;
    Py_buffer view;
    if (!get_view(data, &view, false, "write"))
        return nullptr;
    const int done = write_all(self, static_cast<const char*>(view.buf), view.len);
    const Py_ssize_t length = view.len;
    PyBuffer_Release(&view);
    return done < 0 ? nullptr : PyLong_FromSsize_t(length);
}

PyObject* stream_writelines(PyObject* self, PyObject* lines) {
    if (closed(self))
        return nullptr;
    PyObject* iterator = PyObject_GetIter(lines);
    if (iterator == nullptr)
        return nullptr;
    PyObject* item;
    while ((item = PyIter_Next(iterator)) != nullptr) {
        PyObject* count = stream_write(self, item);
        Py_DECREF(item);
        if (count == nullptr)
            break;
        Py_DECREF(count);
    }
    Py_DECREF(iterator);
    return fn_none_or_null();
}

PyObject* stream_readline(PyObject* self, PyObject* args) {
    bool given = false;
    Py_ssize_t size = -1;
    if (!size_arg(args, "readline", &given, &size) || closed(self) || !seekable_condition(self))
        return nullptr;
    return read_line(self, given ? size : -1);
}

PyObject* stream_readlines(PyObject* self, PyObject* args) {
    bool given = false;
    Py_ssize_t hint = -1;
    if (!size_arg(args, "readlines", &given, &hint) || closed(self) || !seekable_condition(self))
        return nullptr;
    PyObject* lines = PyList_New(0);
    if (lines == nullptr)
        return nullptr;
    if (!given || hint <= 0) {
        PyObject* done = PyObject_CallMethodOneArg(lines, PyWrpIdList_Extend, self);
        if (done == nullptr) {
            Py_DECREF(lines);
            return nullptr;
        }
        Py_DECREF(done);
        return lines;
    }
    PyObject* iterator = PyObject_GetIter(self);
    if (iterator == nullptr) {
        Py_DECREF(lines);
        return nullptr;
    }
    Py_ssize_t total = 0;
    PyObject* line;
    while ((line = PyIter_Next(iterator)) != nullptr) {
        total += PyBytes_GET_SIZE(line);
        const int appended = PyList_Append(lines, line);
        Py_DECREF(line);
        if (appended < 0 || total >= hint)
            break;
    }
    Py_DECREF(iterator);
    if (PyErr_Occurred()) {
        Py_DECREF(lines);
        return nullptr;
    }
    return lines;
}

PyObject* stream_readinto(PyObject* self, PyObject* target) {
    if (closed(self))
        return nullptr;
    Py_buffer view;
    if (!get_view(target, &view, true, "readinto"))
        return nullptr;
    char* data = static_cast<char*>(view.buf);
    Py_ssize_t total = 0;
    for (;;) {
        const Py_ssize_t asked = view.len - total < kMaxChunk ? view.len - total : kMaxChunk;
        const Py_ssize_t n = read_chunk(self, data + total, asked);
        if (n < 0) {
            PyBuffer_Release(&view);
            return nullptr;
        }
        total += n;
        if (n != asked || total >= view.len)
            break;
    }
    PyBuffer_Release(&view);
    return PyLong_FromSsize_t(total);
}

PyObject* stream_read(PyObject* self, PyObject* args) {
    bool given = false;
    Py_ssize_t size = -1;
    if (!size_arg(args, "read", &given, &size) || closed(self))
        return nullptr;
    if (!given || size < 0)
        return read_bytes(self, -1, false);
    // Below 2**31 a sized read stands for one managed read and ends at its
    // first short answer; beyond it reads on until the size or the end.
    return read_bytes(self, size, size <= kMaxChunk);
}

PyObject* stream_readall(PyObject* self, PyObject*) {
    if (closed(self))
        return nullptr;
    return read_bytes(self, -1, false);
}

// No file descriptor, open or closed: io.UnsupportedOperation, which is both
// the ValueError of an unsupported operation and the OSError that the io
// layers (buffered readers, text wrappers) catch when they probe a raw stream.
PyObject* stream_fileno(PyObject*, PyObject*) {
    PyObject* unsupported = PyShImport_ImportTypeEx("io", PyWrpIdTypeName_UnsupportedOperation);
    if (unsupported == nullptr)
        return nullptr;
    PyErr_SetString(unsupported, "fileno method is not supported");
    Py_DECREF(unsupported);
    return nullptr;
}

PyObject* stream_isatty(PyObject* self, PyObject*) {
    if (closed(self))
        return nullptr;
    Py_RETURN_FALSE;
}

PyObject* stream_exit(PyObject* self, PyObject*) {
    fn_in_managed_call([&] { ObjectHost::get_instance().dispose(handle_of(self)); });
    as_stream(self)->closed = 1;
    return fn_none_or_null();
}

PyObject* stream_iter(PyObject* self) {
    if (closed(self) || !seekable_condition(self))
        return nullptr;
    Py_INCREF(self);
    return self;
}

PyObject* stream_iternext(PyObject* self) {
    PyObject* line = read_line(self, -1);
    if (line == nullptr || PyBytes_GET_SIZE(line) > 0)
        return line;
    Py_DECREF(line);
    return nullptr;
}

PyObject* stream_closed(PyObject* self, void*) {
    return PyBool_FromLong(as_stream(self)->closed != 0);
}

using Rows = PyShHandleProtocolRows<kStream>;

PyMethodDef stream_methods[] = {
    {"close", stream_close, METH_NOARGS, nullptr},
    {"flush", stream_flush, METH_NOARGS, nullptr},
    {"readable", capability<&PyHost_ph_Stream::can_read>, METH_NOARGS, nullptr},
    {"seekable", capability<&PyHost_ph_Stream::can_seek>, METH_NOARGS, nullptr},
    {"writable", capability<&PyHost_ph_Stream::can_write>, METH_NOARGS, nullptr},
    {"tell", stream_tell, METH_NOARGS, nullptr},
    {"seek", stream_seek, METH_VARARGS, nullptr},
    {"truncate", stream_truncate, METH_VARARGS, nullptr},
    {"write", stream_write, METH_O, nullptr},
    {"writelines", stream_writelines, METH_O, nullptr},
    {"readline", stream_readline, METH_VARARGS, nullptr},
    {"readlines", stream_readlines, METH_VARARGS, nullptr},
    {"readinto", stream_readinto, METH_O, nullptr},
    {"read", stream_read, METH_VARARGS, nullptr},
    {"readall", stream_readall, METH_NOARGS, nullptr},
    {"fileno", stream_fileno, METH_NOARGS, nullptr},
    {"isatty", stream_isatty, METH_NOARGS, nullptr},
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
    {"__exit__", stream_exit, METH_VARARGS, nullptr},
    {"_type_of", Rows::type_of, METH_NOARGS | METH_STATIC, nullptr},
    {"_cast_to", Rows::cast_to, METH_O | METH_STATIC, nullptr},
    {"_cast_from", Rows::cast_from, METH_O, nullptr},
    {"_is_assignable", Rows::is_assignable, METH_O | METH_STATIC, nullptr},
    {"_reinterpret_obj", Rows::reinterpret_obj, METH_O | METH_STATIC, nullptr},
    {"_cast_as", Rows::cast_as, METH_O | METH_STATIC, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyGetSetDef stream_getset[] = {
    {PySh_TEXT("closed"), stream_closed, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

PyObject* stream_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    if (wrpPye_uafn_stream_invalidate())
        return nullptr;
    PyObject* self = PyType_GenericNew(type, args, kwargs);
    if (self != nullptr)
        wrpPye_init_fields_stream(self);
    return self;
}

}  // namespace

extern "C" void wrpPye_init_fields_stream(PyObject* object) {
    as_stream(object)->closed = 0;
}

PyTypeObject wrpPye_tyds_stream =
    VELMOR_PROTOCOL_TYPE_EX("_StreamWrapper", sizeof(PyShStreamObject), stream_new, nullptr, nullptr,
                            stream_iter, stream_iternext, stream_methods, stream_getset);

// ---------------------------------------------------------------------------
// Argument converter

extern "C" int wrpPye_conv_py_to_clr_stream(PyObject* object, VariantArg* arg) {
    const int done = fn_hprotocol_convert_managed(object, arg, kStream);
    if (done >= 0)
        return done;
    VariantArg unused = {0, 0};
    if (!fn_protocol_wrapper_variant(object, &unused)) {
        struct Candidate {
            const char* module;
            PyObject* name;
        };
        const Candidate candidates[] = {
            {"io", PyWrpIdTypeName_RawIOBase},
            {"io", PyWrpIdTypeName_BufferedIOBase},
            {"velmor.nessel", PyWrpIdTypeName_BytesAsStream},
        };
        for (const Candidate& candidate : candidates) {
            PyObject* type = PyShImport_ImportType(candidate.module, candidate.name);
            if (type == nullptr)
                return 0;
            const int found = PyObject_IsInstance(object, type);
            Py_DECREF(type);
            if (found < 0)
                return 0;
            if (found == 1) {
                arg->kind = 2;
                arg->payload = reinterpret_cast<uintptr_t>(object);
                return 1;
            }
        }
    }
    PyErr_Format(PyExc_TypeError, "can't build Stream from '%s'", Py_TYPE(object)->tp_name);
    return 0;
}

// ---------------------------------------------------------------------------
// Raw I/O callbacks: a Python file object used as a managed stream. The
// file never sees managed memory: it writes from and reads into Python
// buffers of its own, and the callbacks copy.

#include "py_genesis_conv.h"

namespace {

// A count answered by the file for a request of `asked` bytes: -1 with
// the error when it is not an Int32 in 0..asked.
int32_t answered_count(PyObject* result, int32_t asked, const char* method) {
    int32_t count = 0;
    const int converted = fn_conv_py_long_to_clr_int32(result, &count);
    Py_DECREF(result);
    if (!converted)
        return -1;
    if (count < 0 || count > asked) {
        PyErr_Format(PyExc_OSError, "%s() returned %d for a buffer of %d bytes", method,
                     static_cast<int>(count), static_cast<int>(asked));
        return -1;
    }
    return count;
}

// Reads up to `length` bytes through the file's readinto into `data`;
// the count, -2 for a None answer, -1 on error.
int32_t read_into(PyObject* file, void* data, int32_t length) {
    PyObject* buffer = PyByteArray_FromStringAndSize(nullptr, length);
    if (buffer == nullptr)
        return -1;
    PyObject* result = PyObject_CallMethodOneArg(file, PyWrpIdRawIo_ReadInto, buffer);
    int32_t count = -1;
    if (result == Py_None) {
        Py_DECREF(result);
        count = -2;
    } else if (result != nullptr) {
        count = answered_count(result, length, "readinto");
        if (count > 0 && PyByteArray_GET_SIZE(buffer) >= count)
            std::memcpy(data, PyByteArray_AS_STRING(buffer), static_cast<size_t>(count));
        else if (count > 0) {
            PyErr_SetString(PyExc_OSError, "readinto() resized its buffer");
            count = -1;
        }
    }
    Py_DECREF(buffer);
    return count;
}

// A position answered by the file's `method` (the result is released):
// -1 with the error when it is not an Int64, or negative, as io refuses it
// (no answer may read as a status).
int64_t answered_position(PyObject* result, const char* method) {
    if (result == nullptr)
        return -1;
    int64_t value = 0;
    const int converted = fn_conv_py_long_to_clr_int64(result, &value);
    Py_DECREF(result);
    if (!converted)
        return -1;
    if (value < 0) {
        PyErr_Format(PyExc_OSError, "%s() returned invalid position %lld", method,
                     static_cast<long long>(value));
        return -1;
    }
    return value;
}

int64_t seek_to(PyObject* file, int64_t offset, int32_t origin) {
    PyObject* where = PyLong_FromLongLong(offset);
    PyObject* whence = PyLong_FromLong(origin);
    PyObject* result = nullptr;
    if (where != nullptr && whence != nullptr)
        result = PyObject_CallMethodObjArgs(file, PyWrpIdRawIo_Seek, where, whence, nullptr);
    Py_XDECREF(where);
    Py_XDECREF(whence);
    return answered_position(result, "seek");
}

// An exact bool: 1 or 0; -1 with TypeError (or the pending error).
int exact_bool(PyObject* value) {
    if (value == nullptr)
        return -1;
    int answer = -1;
    if (PyBool_Check(value))
        answer = value == Py_True ? 1 : 0;
    else
        PyErr_Format(PyExc_TypeError, "can't build bool from '%s'", Py_TYPE(value)->tp_name);
    Py_DECREF(value);
    return answer;
}

// 1 closed, 0 open, -1 with the chained TypeError (or an interrupt as
// itself).
int closed_check(PyObject* file) {
    const int closed = exact_bool(PyObject_GetAttr(file, PyWrpIdRawIo_Closed));
    if (closed < 0 && !fn_error_is_interrupt())
        PyShlErr_ChainFormat(PyExc_TypeError, "An error occurred while checking if the stream is closed");
    return closed;
}

int32_t capability(PyObject* file, PyObject* method) {
    const int closed = closed_check(file);
    if (closed != 0)
        return closed < 0 ? -1 : 0;
    return exact_bool(PyObject_CallMethodNoArgs(file, method));
}

}  // namespace

extern "C" int32_t fn_clbk_rawio_write(PyObject* file, const void* data, int32_t length) {
    PyObject* copy = PyBytes_FromStringAndSize(static_cast<const char*>(data), length);
    if (copy == nullptr)
        return -1;
    PyObject* result = PyObject_CallMethodOneArg(file, PyWrpIdRawIo_Write, copy);
    Py_DECREF(copy);
    if (result == nullptr)
        return -1;
    if (result == Py_None) {
        Py_DECREF(result);
        return 0;
    }
    return answered_count(result, length, "write");
}

extern "C" int32_t fn_clbk_rawio_write_byte(PyObject* file, int32_t value) {
    const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    return fn_clbk_rawio_write(file, &byte, 1);
}

extern "C" int32_t fn_clbk_rawio_read(PyObject* file, void* data, int32_t length) {
    const int32_t count = read_into(file, data, length);
    return count == -2 ? 0 : count;
}

extern "C" int32_t fn_clbk_rawio_readbyte(PyObject* file) {
    uint8_t byte = 0;
    const int32_t count = read_into(file, &byte, 1);
    if (count == -2) {
        PyErr_SetString(PyExc_OSError, "no bytes are available for reading");
        return -2;
    }
    if (count < 0)
        return -2;
    return count == 0 ? -1 : byte;
}

extern "C" int64_t fn_clbk_rawio_seek(PyObject* file, int64_t offset, int32_t origin) {
    return seek_to(file, offset, origin);
}

extern "C" int32_t fn_clbk_rawio_flush(PyObject* file) {
    PyObject* result = PyObject_CallMethodNoArgs(file, PyWrpIdRawIo_Flush);
    if (result == nullptr)
        return -1;
    Py_DECREF(result);
    return 0;
}

extern "C" void fn_clbk_rawio_close(PyObject* file) {
    PyObject *held_type, *held_value, *held_traceback;
    PyErr_Fetch(&held_type, &held_value, &held_traceback);
    PyObject* result = PyObject_CallMethodNoArgs(file, PyWrpIdRawIo_Close);
    if (result == nullptr) {
        // The managed side is told nothing: the failure waits in the managed
        // call and comes back when it returns, unless the call fails on its
        // own (it was failing already, or it fails later): an interrupt
        // comes back all the same, another error is reported as unraisable.
        const bool failing = held_type != nullptr && !fn_error_is_interrupt();
        if (failing || !PyShManagedCall::keep_error(file))
            PyErr_WriteUnraisable(file);
    }
    Py_XDECREF(result);
    PyErr_Restore(held_type, held_value, held_traceback);
}

extern "C" int32_t fn_clbk_rawio_readable(PyObject* file) {
    return capability(file, PyWrpIdRawIo_Readable);
}

extern "C" int32_t fn_clbk_rawio_writable(PyObject* file) {
    return capability(file, PyWrpIdRawIo_Writable);
}

extern "C" int32_t fn_clbk_rawio_seekable(PyObject* file) {
    return capability(file, PyWrpIdRawIo_Seekable);
}

extern "C" int64_t fn_clbk_rawio_tell(PyObject* file) {
    return answered_position(PyObject_CallMethodNoArgs(file, PyWrpIdRawIo_Tell), "tell");
}

extern "C" int64_t fn_clbk_rawio_length(PyObject* file) {
    const int closed = closed_check(file);
    if (closed < 0)
        return -1;
    if (closed == 1)
        return -3;
    const int seekable = exact_bool(PyObject_CallMethodNoArgs(file, PyWrpIdRawIo_Seekable));
    if (seekable == 0)
        return -2;
    int64_t end = -1;
    if (seekable == 1) {
        const int64_t position = seek_to(file, 0, 1);
        if (position >= 0) {
            end = seek_to(file, 0, 2);
            if (end >= 0) {
                PyObject* back = PyLong_FromLongLong(position);
                PyObject* result =
                    back != nullptr ? PyObject_CallMethodOneArg(file, PyWrpIdRawIo_Seek, back) : nullptr;
                Py_XDECREF(back);
                if (result == nullptr)
                    end = -1;
                Py_XDECREF(result);
            }
        }
    }
    if (PyErr_Occurred()) {
        if (!fn_error_is_interrupt())
            PyShlErr_ChainFormat(PyExc_TypeError, "While calculating the length of the stream, an error occurred.");
        return -1;
    }
    return end;
}
