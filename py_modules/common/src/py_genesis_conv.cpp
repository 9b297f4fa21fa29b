// Strings and byte arrays between Python and the managed side.
#include <climits>
#include <string>

#include "py_base.h"
#include "py_genesis_conv.h"

// Fills the record with the length, the bytes per code point and a pointer into the string's own
// storage. Nothing is copied and no reference is taken, so text must outlive the record's use. For
// "aé" the length is 2 and the width 1.
extern "C" int fn_conv_py_string_to_clr_string_value(PyObject* text, PyStringArg* record) {
    if (PyUnicode_READY(text) < 0) {
        PyErr_Clear();
        PyErr_SetString(PyExc_TypeError, "unicode object is not ready");
        return 0;
    }
    const int kind = PyUnicode_KIND(text);
    if (kind != PyUnicode_1BYTE_KIND && kind != PyUnicode_2BYTE_KIND && kind != PyUnicode_4BYTE_KIND) {
        PyErr_Format(PyExc_TypeError, "unknown unicode encoding '%i'", kind);
        return 0;
    }
    const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
    if (length > INT32_MAX) {
        // The managed side counts code points in 32 bits.
        PyErr_SetString(PyExc_OverflowError, "string is too long to convert to 'String'");
        return 0;
    }
    record->length = static_cast<int32_t>(length);
    record->width = kind;
    record->data = PyUnicode_DATA(text);
    return 1;
}

extern "C" PyObject* fn_conv_clr_string_to_py_string_value(const char16_t* units, int64_t count) {
    if (count <= 0)
        return PyUnicode_New(0, 0);
    // Little-endian with a fixed byte order, so a leading U+FEFF stays; the
    // empty handler name makes a malformed text fail with LookupError.
    int byteorder = -1;
    // The decoder counts bytes, so 3 units become 6; a surrogate pair spends two units on one code
    // point.
    return PyUnicode_DecodeUTF16(reinterpret_cast<const char*>(units),
                                 static_cast<Py_ssize_t>(count) * 2, "", &byteorder);
}

extern "C" PyObject* fn_conv_clr_string_to_py_string(const char16_t* units, int32_t count) {
    return fn_conv_clr_string_to_py_string_value(units, count);
}

extern "C" PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* units, int32_t count) {
    PyObject* text = fn_conv_clr_string_to_py_string_value(units, count);
    // Reporting clears the error, so the caller gets null with no exception pending.
    if (text == nullptr)
        PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
    return text;
}

// Copies the units, so the buffer does not depend on the caller's memory. A zero or negative count
// gives an empty string, and a failed allocation becomes null because no C++ exception may cross
// the C boundary.
extern "C" void* fn_create_u16_buffer(const char16_t* units, int32_t count) {
    try {
        return count > 0 ? new std::u16string(units, static_cast<size_t>(count))
                         : new std::u16string();
    } catch (...) {
        return nullptr;
    }
}

void fn_destroy_u16_buffer(void* buffer) {
    delete static_cast<std::u16string*>(buffer);
}

const std::u16string* fn_u16_buffer_text(const void* buffer) {
    return static_cast<const std::u16string*>(buffer);
}

// The result is a mutable bytearray, not bytes; a negative length gives an empty one.
extern "C" PyObject* fn_conv_clr_bytes_to_py_bytes(const uint8_t* data, int32_t length) {
    return PyByteArray_FromStringAndSize(reinterpret_cast<const char*>(data),
                                         length > 0 ? length : 0);
}
