// What the native value types share: argument helpers, the overload trial,
// field setters and the type-object form.
#include <cstdarg>
#include <cstring>

#include "exchange_host.h"
#include "py_genesis_conv.h"
#include "py_gravia.h"

// Turns Python arguments into native values and matches them against overloads. Converters follow
// the "O&" protocol, 1 for success and 0 with an error set, and PyShArgs runs them directly for
// plain positional calls or builds a tuple and dict for CPython's parser. An overload trial
// repeats this for each signature and stores failures until none is left. The result helpers
// expect to run right after a managed call, because a pending Python error overrides the value.
int fn_int32_arg(PyObject* object, void* out) {
    return fn_conv_py_long_to_clr_int32(object, static_cast<int32_t*>(out));
}

int fn_single_arg(PyObject* object, void* out) {
    return fn_conv_py_float_to_clr_float(object, static_cast<float*>(out));
}

namespace {

// The value of an integer field as a C long, read as PyLong_AsLong reads it
// from 3.10 on (the earlier levels fall back to __int__). True, or false with
// the error set.
bool field_long(PyObject* object, long* value) {
    if (PyLong_CheckExact(object)) {
        *value = PyLong_AsLong(object);
        // -1 is both a legal value and the error return, so only the error indicator settles which
        // it is.
        return !(*value == -1 && PyErr_Occurred());
    }
    // An int subclass is read as it is; anything else through __index__
    // (new reference), which refuses an object without it.
    PyObject* number = PyLong_Check(object) ? Py_NewRef(object) : PyNumber_Index(object);
    if (number == nullptr)
        return false;
    *value = PyLong_AsLong(number);
    Py_DECREF(number);
    return !(*value == -1 && PyErr_Occurred());
}

}  // namespace

// Accepts the Int32 range and writes to out only on success.
int fn_int_field_arg(PyObject* object, void* out) {
    long value = 0;
    if (!field_long(object, &value))
        return 0;
    // These tests matter where long has 64 bits. Where it has 32, PyLong_AsLong has already raised
    // the overflow.
    if (value > INT32_MAX) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is greater than maximum");
        return 0;
    }
    if (value < INT32_MIN) {
        PyErr_SetString(PyExc_OverflowError, "signed integer is less than minimum");
        return 0;
    }
    *static_cast<int32_t*>(out) = static_cast<int32_t>(value);
    return 1;
}

// 0 and 255 pass, -1 and 256 raise OverflowError, and out stays untouched on failure.
int fn_byte_field_arg(PyObject* object, void* out) {
    long value = 0;
    if (!field_long(object, &value))
        return 0;
    if (value < 0) {
        PyErr_SetString(PyExc_OverflowError, "unsigned byte integer is less than minimum");
        return 0;
    }
    if (value > UINT8_MAX) {
        PyErr_SetString(PyExc_OverflowError, "unsigned byte integer is greater than maximum");
        return 0;
    }
    *static_cast<uint8_t*>(out) = static_cast<uint8_t>(value);
    return 1;
}

int fn_double_field_arg(PyObject* object, void* out) {
    const double value = PyShFloat_AsDouble(object);
    // -1.0 may be a real value, hence the second test.
    if (value == -1.0 && PyErr_Occurred())
        return 0;
    *static_cast<double*>(out) = value;
    return 1;
}

PyObject* fn_none_result() {
    if (PyErr_Occurred())
        return nullptr;
    Py_RETURN_NONE;
}

PyObject* fn_bool_result(uint8_t value) {
    if (PyErr_Occurred())
        return nullptr;
    return PyBool_FromLong(value != 0);
}

// The gate returns true when it has failed with its own error, which must not be overwritten. The
// return is null either way, so callers can return it directly.
PyObject* fn_unbound_member(bool (*gate)()) {
    if (!gate())
        PyErr_SetString(PyExc_TypeError, "the managed member is not bound");
    return nullptr;
}

void fn_free_out_handle(void* handle) {
    if (handle != nullptr)
        velmor::host::ExchangeHost::get_instance().free_instance(handle);
}

// ---------------------------------------------------------------------------
// Overload trial

PyShArgs::~PyShArgs() {
    // Only a tuple and dict made by materialize are owned; otherwise they are borrowed and left
    // alone.
    if (own_) {
        fn_release_stopping(mark_, [this] {
            Py_XDECREF(tuple_);
            Py_XDECREF(dict_);
        });
    }
}

// Keywords arrive either as a tuple of names or as a dict, depending on how the call was made.
bool PyShArgs::has_keywords() const {
    if (kwnames_ != nullptr)
        return PyTuple_GET_SIZE(kwnames_) > 0;
    return dict_ != nullptr && PyDict_GET_SIZE(dict_) > 0;
}

bool PyShArgs::materialize() {
    // Later attempts on the same arguments reuse the first build.
    if (tuple_ != nullptr)
        return true;
    PyObject* tuple = PyTuple_New(count_);
    if (tuple == nullptr)
        return false;
    for (Py_ssize_t i = 0; i < count_; ++i) {
        // PyTuple_SET_ITEM steals a reference and the items are borrowed, so each needs one more.
        Py_INCREF(items_[i]);
        PyTuple_SET_ITEM(tuple, i, items_[i]);
    }
    PyObject* dict = nullptr;
    if (kwnames_ != nullptr && PyTuple_GET_SIZE(kwnames_) > 0) {
        dict = PyDict_New();
        // Keyword values follow the positional ones: for f(1, b=2), count_ is 1 and "b" takes
        // items_[1]. A null dict, from a failed creation or insertion, ends the loop.
        for (Py_ssize_t i = 0; dict != nullptr && i < PyTuple_GET_SIZE(kwnames_); ++i) {
            if (PyDict_SetItem(dict, PyTuple_GET_ITEM(kwnames_, i), items_[count_ + i]) < 0)
                Py_CLEAR(dict);
        }
        if (dict == nullptr) {
            Py_DECREF(tuple);
            return false;
        }
    }
    // Stored only once both are complete, so a failed build leaves the object unchanged.
    tuple_ = tuple;
    dict_ = dict;
    own_ = true;
    mark_.renew();
    return true;
}

// Returns 1 when parsed, 0 with an error set, and -1, only when defer is set, for too many
// arguments with no error raised.
int PyShArgs::vparse(const char* format, const char* const* keywords, va_list vargs, bool defer, size_t* arity) {
    // Positional arguments and a format of "O&" pairs only: the parser's
    // work without the parser.
    const size_t length = std::strlen(format);
    // Sixteen pairs is the size of the table below. "O&O&O&" has length 6 and gives n = 3; a
    // format with other characters goes to the general parser.
    bool pairs = length % 2 == 0 && length / 2 <= 16;
    for (size_t i = 0; pairs && i < length; i += 2)
        pairs = format[i] == 'O' && format[i + 1] == '&';
    if (pairs && !has_keywords()) {
        const size_t n = length / 2;
        // Four arguments against a lone "O&" report arity 1. Too few arguments fall through, so
        // that CPython words the error.
        if (defer && count_ > static_cast<Py_ssize_t>(n)) {
            *arity = n;
            return -1;
        }
        if (count_ == static_cast<Py_ssize_t>(n)) {
            PyShConvPair table[16];
            va_list copy;
            va_copy(copy, vargs);
            for (size_t i = 0; i < n; ++i) {
                table[i].converter = va_arg(copy, int (*)(PyObject*, void*));
                table[i].target = va_arg(copy, void*);
            }
            va_end(copy);
            return convert(table, n);
        }
    }
    if (!materialize())
        return 0;
    return PyArg_VaParseTupleAndKeywords(tuple_, dict_, format, const_cast<char**>(keywords), vargs) ? 1 : 0;
}

int PyShArgs::convert(const PyShConvPair* table, size_t n) const {
    // Bit i marks a converter that asked for cleanup; n is at most 16, so an unsigned int has
    // room.
    unsigned held = 0;
    for (size_t i = 0; i < n; ++i) {
        const int converted = table[i].converter(items_[i], table[i].target);
        if (converted == 0) {
            // The error is put aside while cleanup converters run, so they cannot replace it. If
            // converter 2 fails and only converter 0 asked for cleanup, only 0 is called again,
            // with a null object.
            PyObject *type, *value, *traceback;
            PyErr_Fetch(&type, &value, &traceback);
            for (size_t j = 0; j < i; ++j)
                if (held & (1u << j))
                    table[j].converter(nullptr, table[j].target);
            PyErr_Restore(type, value, traceback);
            return 0;
        }
        if (converted == Py_CLEANUP_SUPPORTED)
            held |= 1u << i;
    }
    return 1;
}

int PyShArgs::parse_v(const char* format, const char* const* keywords, ...) {
    va_list vargs;
    va_start(vargs, keywords);
    size_t arity = 0;
    const int parsed = vparse(format, keywords, vargs, false, &arity);
    va_end(vargs);
    return parsed;
}

bool PyShOverloadTrial::attempt_v(PyShArgs& args, const char* format, const char* const* keywords, ...) {
    // Once the trial has ended, no further converters run.
    if (ended_)
        return false;
    va_list vargs;
    va_start(vargs, keywords);
    size_t arity = 0;
    const int parsed = args.vparse(format, keywords, vargs, true, &arity);
    va_end(vargs);
    if (parsed == 1)
        return true;
    if (parsed < 0)
        failures_.keep_too_many(arity, args.size());  // the parser's text, made only if every attempt fails
    else
        keep_or_end();
    return false;
}

// ---------------------------------------------------------------------------
// Constructors and setters

bool fn_refuse_keywords(PyObject* kwargs, PyTypeObject* type) {
    if (kwargs == nullptr || PyDict_GET_SIZE(kwargs) == 0)
        return false;
    const char* name = type->tp_name;
    // Keeps the part after the last dot: "velmor.gravia.Color" is reported as "Color() takes no
    // keyword arguments".
    const char* dot = std::strrchr(name, '.');
    PyErr_Format(PyExc_TypeError, "%s() takes no keyword arguments",
                 dot != nullptr ? dot + 1 : name);
    return true;
}

int fn_set_int32_field(PyObject* value, int32_t* field) {
    // CPython passes a null value for del.
    if (value == nullptr) {
        PyErr_SetString(PyExc_TypeError, "cannot delete attribute");
        return -1;
    }
    // Refuses floats, and also objects that merely offer __index__. The field is written only
    // after the conversion succeeds.
    if (!PyLong_Check(value)) {
        PyErr_Format(PyExc_TypeError, "integer is required (got type '%s')",
                     Py_TYPE(value)->tp_name);
        return -1;
    }
    // int subclasses (bool among them) count by their integer value; the
    // range is the managed Int32's.
    PyObject* number = PyShNumber_Index(value);
    if (number == nullptr)
        return -1;
    int32_t result = 0;
    const int converted = fn_conv_py_long_to_clr_int32(number, &result);
    Py_DECREF(number);
    if (!converted)
        return -1;
    *field = result;
    return 0;
}

int fn_set_double_field(PyObject* value, double* field) {
    if (value == nullptr) {
        PyErr_SetString(PyExc_TypeError, "cannot delete attribute");
        return -1;
    }
    if (!PyLong_Check(value) && !PyFloat_Check(value)) {
        PyErr_Format(PyExc_TypeError, "real is required (got type '%s')", Py_TYPE(value)->tp_name);
        return -1;
    }
    // An int too large for a double raises OverflowError here, which the next test picks up.
    const double result = PyFloat_AsDouble(value);
    if (result == -1.0 && PyErr_Occurred())
        return -1;
    *field = result;
    return 0;
}

VELMOR_STARTUP
void fn_init_value_type(PyTypeObject& type, const char* name, Py_ssize_t basic_size,
                        newfunc tp_new, initproc tp_init, richcmpfunc compare,
                        PyMethodDef* methods, PyGetSetDef* properties) {
    // Filling a readied type again would wipe the slots and dictionary that PyType_Ready set up.
    if (type.tp_name != nullptr)
        return;  // filled by an earlier import attempt
    type = PyTypeObject{PyVarObject_HEAD_INIT(nullptr, 0)};
    type.tp_name = name;
    type.tp_basicsize = basic_size;
    type.tp_itemsize = 0;
    // Without the base-type flag, Python code cannot subclass these types.
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_richcompare = compare;
    type.tp_methods = methods;
    type.tp_getset = properties;
    type.tp_init = tp_init;
    type.tp_alloc = PyType_GenericAlloc;
    type.tp_new = tp_new;
}
