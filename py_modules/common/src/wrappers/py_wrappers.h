// The engine behind the generated wrapper types: enumerations, classes,
// interfaces and structs, and the module builders. Generated code holds
// description tables and thin functions with the names the contract gives; the
// behaviour lives here.
#pragma once

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "py_genesis_conv.h"
#include "py_outcome.h"
#include "py_protocol_hosts.h"

// ---------------------------------------------------------------------------
// Enumerations

struct PyShEnumMember {
    const char* name;
    int32_t value;
};

// The host of one enumeration's interop class: the seven cast and type
// members, in binding order.
class PyShEnumHost : public PyHostBase {
public:
    explicit PyShEnumHost(const char* interop_class);

    PyShManagedFn<int32_t (*)(void** type)> type_of;
    PyShManagedFn<int32_t (*)(VariantArg* object, int32_t* value)> cast_to;
    PyShManagedFn<int32_t (*)(void* handle, int32_t* value)> reinterpret_obj;
    PyShManagedFn<int32_t (*)(int32_t value, void** boxed)> as_uni_enum;
    PyShManagedFn<int32_t (*)(void* handle, int32_t* value)> cast_as;
    PyShManagedFn<int32_t (*)(void* handle)> is_assignable;
    PyShManagedFn<int32_t (*)(int32_t value, void** type)> get_type;
};

// The underlying type of an enumeration: how its values cross to the
// managed side (by value in a register, through the address of a value of
// that width).
enum class PyShEnumWidth : uint8_t { Int32, SByte, Byte };

struct PyShEnumSpec {
    const char* name;        // bare name, the type's __name__
    const char* qualified;   // module name, ".", name (messages)
    const char* module;      // the type's __module__
    const char* interop_class;
    const PyShEnumMember* members;
    int32_t count;
    PyObject** slot;         // the module-wide type (no reference of its own)
    PyMethodDef* helpers;    // the eight helper rows, in installation order
    bool flag;               // built on IntFlag rather than IntEnum
    PyObject** by_value;     // the built type's value-to-member map (a reference of its own), or null
    PyShEnumWidth width = PyShEnumWidth::Int32;
};

// The enumeration's host and gate (one per desc, made on first use).
PyShEnumHost& fn_enum_host(const PyShEnumSpec& desc);
bool fn_enum_invalidate(const PyShEnumSpec& desc);

// Builds the enumeration type; new reference or NULL.
PyObject* fn_build_enum(const PyShEnumSpec& desc);
int fn_enum_py_to_clr(const PyShEnumSpec& desc, PyObject* object, int32_t* value);
PyObject* fn_enum_clr_to_py(const PyShEnumSpec& desc, int32_t value);

PyObject* fn_enum_type_of(const PyShEnumSpec& desc);
PyObject* fn_enum_cast(const PyShEnumSpec& desc, PyObject* arg, bool as);
PyObject* fn_enum_reinterpret_obj(const PyShEnumSpec& desc, PyObject* arg);
PyObject* fn_enum_as_uni_enum(const PyShEnumSpec& desc, PyObject* member);
PyObject* fn_enum_is_assignable(const PyShEnumSpec& desc, PyObject* arg);
PyObject* fn_enum_get_type(const PyShEnumSpec& desc, PyObject* member);

template <const PyShEnumSpec& S>
struct PyShEnumHelpers {
    static PyObject* type_of(PyObject*, PyObject*) { return fn_enum_type_of(S); }
    static PyObject* cast_to(PyObject*, PyObject* arg) { return fn_enum_cast(S, arg, false); }
    static PyObject* cast_from(PyObject*, PyObject*) { return fn_protocol_cast_from(); }
    static PyObject* reinterpret_obj(PyObject*, PyObject* arg) { return fn_enum_reinterpret_obj(S, arg); }
    static PyObject* as_uni_enum(PyObject* self, PyObject*) { return fn_enum_as_uni_enum(S, self); }
    static PyObject* cast_as(PyObject*, PyObject* arg) { return fn_enum_cast(S, arg, true); }
    static PyObject* is_assignable(PyObject*, PyObject* arg) { return fn_enum_is_assignable(S, arg); }
    static PyObject* get_type(PyObject* self, PyObject*) { return fn_enum_get_type(S, self); }
};

// The eight helper rows of an enumeration, in installation order.
#define VELMOR_ENUM_HELPER_ROWS(SPEC)                                                          \
    {"_type_of", PyShEnumHelpers<SPEC>::type_of, METH_NOARGS | METH_STATIC, nullptr},           \
    {"_cast_to", PyShEnumHelpers<SPEC>::cast_to, METH_O | METH_STATIC, nullptr},                \
    {"_cast_from", PyShEnumHelpers<SPEC>::cast_from, METH_O, nullptr},                          \
    {"_reinterpret_obj", PyShEnumHelpers<SPEC>::reinterpret_obj, METH_O | METH_STATIC, nullptr},\
    {"_as_uni_enum", PyShEnumHelpers<SPEC>::as_uni_enum, METH_NOARGS, nullptr},                 \
    {"_cast_as", PyShEnumHelpers<SPEC>::cast_as, METH_O | METH_STATIC, nullptr},                \
    {"_is_assignable", PyShEnumHelpers<SPEC>::is_assignable, METH_O | METH_STATIC, nullptr},    \
    {"get_type", PyShEnumHelpers<SPEC>::get_type, METH_NOARGS, nullptr}

// ---------------------------------------------------------------------------
// Classes, interfaces, structs

enum class PyShTypeKind { Class, StaticClass, Interface, Struct };

// The host of one class's interop class: its members in binding order, the
// cast helpers last.
class PyShClassHost : public PyHostBase {
public:
    PyShClassHost(const char* interop_class, const char* const* members, size_t count);
    void* slot(size_t index) const { return slots_[index]; }

private:
    std::vector<void*> slots_;
};

struct PyShOverload;

// What the engine finds once per type and keeps: the host and the validity
// state (one per generated type, written on first use).
struct PyShClassCache {
    PyShClassHost* host = nullptr;
    const PyHostState* state = nullptr;
};

struct PyShClassSpec {
    PyTypeObject* type;
    const char* name;             // the managed type name (messages)
    const char* interop_class;
    PyShTypeKind kind;
    const char* const* members;   // every bound member, the cast helpers last
    size_t member_count;
    const PyShValidityQuery* depends;  // referenced hosts, in order
    size_t depend_count;
    const PyShOverload* ctors;    // constructors in trial order, or null
    size_t ctor_count;
    PyShClassCache* cache;        // or null
};

PyShClassHost& fn_class_host(const PyShClassSpec& desc);
// The validity export and the gate of a type.
bool fn_class_is_not_valid(const PyShClassSpec& desc, std::string& message);
bool fn_class_invalidate_first(const PyShClassSpec& desc);
// The class's gate, from its cache once computed.
inline bool fn_class_invalidate(const PyShClassSpec& desc) {
    if (desc.cache != nullptr && desc.cache->state != nullptr)
        return fn_raise_host_state(*desc.cache->state);
    return fn_class_invalidate_first(desc);
}

// tp_new of a class: the gate, then a new object with no handle yet.
inline PyObject* fn_class_new(const PyShClassSpec& desc, PyTypeObject* type, PyObject*, PyObject*) {
    if (fn_class_invalidate(desc))
        return nullptr;
    return type->tp_alloc(type, 0);
}
int fn_class_py_to_clr(const PyShClassSpec& desc, PyObject* object, void** handle);
int fn_variant_py_to_clr(const PyShClassSpec& desc, PyObject* object, VariantArg* arg);

PyObject* fn_class_type_of(const PyShClassSpec& desc);
PyObject* fn_class_cast(const PyShClassSpec& desc, PyObject* arg, bool as);
PyObject* fn_class_reinterpret_obj(const PyShClassSpec& desc, PyObject* arg);
PyObject* fn_class_is_assignable(const PyShClassSpec& desc, PyObject* arg);

int fn_class_init(const PyShClassSpec& desc, PyObject* self, PyObject* args, PyObject* kwargs);

template <const PyShClassSpec& S>
struct PyShClassHelpers {
    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        return fn_class_new(S, type, args, kwargs);
    }
    static int tp_init(PyObject* self, PyObject* args, PyObject* kwargs) {
        return fn_class_init(S, self, args, kwargs);
    }
    static PyObject* type_of(PyObject*, PyObject*) { return fn_class_type_of(S); }
    static PyObject* cast_to(PyObject*, PyObject* arg) { return fn_class_cast(S, arg, false); }
    static PyObject* cast_from(PyObject*, PyObject*) { return fn_protocol_cast_from(); }
    static PyObject* reinterpret_obj(PyObject*, PyObject* arg) { return fn_class_reinterpret_obj(S, arg); }
    static PyObject* cast_as(PyObject*, PyObject* arg) { return fn_class_cast(S, arg, true); }
    static PyObject* is_assignable(PyObject*, PyObject* arg) { return fn_class_is_assignable(S, arg); }
};

extern "C" VELMOR_API PyObject* wrapClrStruct_get_type(PyObject* self, PyObject* unused);

// The last seven rows of every class, interface, struct and static class.
#define VELMOR_CLASS_HELPER_ROWS(SPEC, GET_TYPE)                                                 \
    {"get_type", GET_TYPE, METH_NOARGS, nullptr},                                              \
    {"_type_of", PyShClassHelpers<SPEC>::type_of, METH_NOARGS | METH_STATIC, nullptr},         \
    {"_cast_to", PyShClassHelpers<SPEC>::cast_to, METH_O | METH_STATIC, nullptr},              \
    {"_cast_from", PyShClassHelpers<SPEC>::cast_from, METH_O, nullptr},                        \
    {"_reinterpret_obj", PyShClassHelpers<SPEC>::reinterpret_obj, METH_O | METH_STATIC, nullptr},\
    {"_cast_as", PyShClassHelpers<SPEC>::cast_as, METH_O | METH_STATIC, nullptr},              \
    {"_is_assignable", PyShClassHelpers<SPEC>::is_assignable, METH_O | METH_STATIC, nullptr},  \
    {nullptr, nullptr, 0, nullptr}

// A generated class's type object: the wrapper record, the shared slots of
// a reference type (STRUCT_SLOTS false) or of a managed value type.
#define VELMOR_CLASS_TYPE(NAME, SPEC, METHODS, GETSET, BASE, IS_STRUCT, INIT)                                \
    VELMOR_CLASS_TYPE_SLOTS(NAME, SPEC, METHODS, GETSET, BASE, IS_STRUCT, INIT, nullptr, nullptr, nullptr)

// The same with sequence, mapping and iteration slots (collection classes).
#define VELMOR_CLASS_TYPE_SLOTS(NAME, SPEC, METHODS, GETSET, BASE, IS_STRUCT, INIT, SEQUENCE, MAPPING, ITER) \
    {                                                                                          \
        PyVarObject_HEAD_INIT(nullptr, 0) NAME,                        /* tp_name */           \
        sizeof(PyClrObject),                                           /* tp_basicsize */      \
        0,                                                             /* tp_itemsize */       \
        (IS_STRUCT) ? wrapClrStruct_tp_dealloc : wrapClrObject_tp_dealloc, /* tp_dealloc */    \
        0,                                                             /* tp_vectorcall_offset */\
        nullptr, nullptr, nullptr,                     /* tp_getattr, tp_setattr, tp_as_async */ \
        (IS_STRUCT) ? wrapClrStruct_str : wrapClrObject_str,           /* tp_repr */           \
        nullptr, SEQUENCE, MAPPING,                    /* tp_as_number, _sequence, _mapping */ \
        (IS_STRUCT) ? wrapClrStruct_hash : wrapClrObject_hash,         /* tp_hash */           \
        nullptr, nullptr,                                              /* tp_call, tp_str */   \
        nullptr, nullptr, nullptr,                 /* tp_getattro, tp_setattro, tp_as_buffer */\
        Py_TPFLAGS_DEFAULT,                                            /* tp_flags */          \
        nullptr,                                                       /* tp_doc */            \
        nullptr, nullptr,                                              /* tp_traverse, tp_clear */\
        (IS_STRUCT) ? wrapClrStruct_tp_richcompare : wrapClrObject_tp_richcompare, /* tp_richcompare */\
        0,                                                             /* tp_weaklistoffset */ \
        ITER, nullptr,                                                 /* tp_iter, tp_iternext */\
        METHODS,                                                       /* tp_methods */        \
        nullptr, GETSET,                                               /* tp_members, tp_getset */\
        BASE,                                                          /* tp_base */           \
        nullptr, nullptr, nullptr,                     /* tp_dict, tp_descr_get, tp_descr_set */\
        0,                                                             /* tp_dictoffset */     \
        INIT,                                                          /* tp_init */           \
        PyType_GenericAlloc,                                           /* tp_alloc */          \
        PyShClassHelpers<SPEC>::tp_new,                                /* tp_new */            \
    }

// ---------------------------------------------------------------------------
// Members: constructors, methods, properties and static getters
//
// Every callable member is a list of overload records walked by one trial
// loop (fn_trial). A record names its keywords, one "O&" converter per
// parameter and the host slot of its managed member; its invoker, made from
// the kinds of its parameters and result (PyShSig below), reads the
// converted carriers, calls the member through the slot and converts the
// result. The generated code only lists the records.

// Room for one converted argument (the largest is a byte array's buffer
// view with its record).
struct PyShCarrier {
    alignas(8) unsigned char bytes[128];
};
constexpr size_t kPyShMaxArity = 16;

using PyShConverter = int (*)(PyObject*, void*);
// Calls the member `fn`; `self` is the wrapper (instance members and
// constructors) or null. A new reference, or NULL with the error set.
using PyShInvoker = PyObject* (*)(void* fn, PyObject* self, PyShCarrier* carriers);

// Releases what converted arguments hold (buffer views) when no call follows.
using PyShCleanup = void (*)(PyShCarrier* carriers);

struct PyShOverload {
    const char* const* keywords;   // null-terminated, in parameter order
    const PyShConverter* converters;
    size_t arity;
    size_t slot;                   // index of the managed member in the host
    PyShInvoker invoke;            // releases what the arguments hold once called
    PyShCleanup cleanup;           // null when no argument holds anything
    const uint8_t* carrier_of;     // carrier of each Python argument, or null: the same index
    size_t carrier_count;          // carriers the invoker reads (hidden out slots included)
};

struct PyShMethodSpec {
    const PyShClassSpec* cls;
    const PyShOverload* overloads;  // in trial order
    size_t count;
    bool is_static;                 // the gate is consulted first, no handle
    const PyShMethodSpec* base_group;  // tried after these overloads, or null
};

struct PyShPropertySpec {
    const PyShClassSpec* cls;
    PyShOverload get;               // no parameters
    PyShOverload set;               // one parameter; arity 0 when read-only
};

// A static property: the getter record of its `getsa_` member.
struct PyShStaticSpec {
    const PyShClassSpec* cls;
    PyShOverload get;
};

// The failed attempts of an overload trial, in trial order. Each keep()
// takes the pending error of one attempt and holds its value; raise() sets
// the TypeError whose value is the list of their texts (str of each value,
// "" for an error without one). The destructor releases what is still held.
class PyShTrialFailures {
public:
    PyShTrialFailures() : gates_(fn_gate_failures()) {}
    ~PyShTrialFailures();
    PyShTrialFailures(const PyShTrialFailures&) = delete;
    PyShTrialFailures& operator=(const PyShTrialFailures&) = delete;
    void reserve(size_t count);
    // Fetches the pending error, keeps its type and value and drops its
    // traceback; no error is pending afterwards.
    void keep();
    // The same for a refusal only: the TypeError, ValueError or
    // OverflowError of a converter whose argument does not fit (or the
    // BufferError of a byte-array converter given a buffer it cannot read).
    // Anything else (an interrupt, MemoryError, a binding failure met by a
    // converter) ends the trial: false, the error left pending as it is.
    bool keep_refusal();
    // Keeps, without raising, the parser's text for an attempt of `arity`
    // parameters given `given` > arity positional arguments and no keywords.
    void keep_too_many(size_t arity, Py_ssize_t given);
    // Releases the kept values (a later attempt went through).
    void clear();
    // Releases the kept values and raises TypeError with the list of their
    // texts (or the error of building it); always NULL.
    PyObject* raise();

private:
    struct Failure {
        PyObject* type;        // the error's type, or null for a deferred text
        PyObject* value;       // its value as fetched (not normalised), or null
        size_t arity;          // with no value: a deferred "takes at most" text
        Py_ssize_t given;      // (given 0: the empty text of an error without value)
        PyShRefusal refusal;   // a converter's refusal whose text is not made yet
    };
    void push(const Failure& failure);
    const Failure& at(size_t index) const { return index < kInline ? inline_[index] : more_[index - kInline]; }

    // The first failures stay in the trial's frame: a trial that ends in a
    // later overload allocates nothing.
    static constexpr size_t kInline = 8;
    Failure inline_[kInline];
    size_t count_ = 0;
    std::vector<Failure> more_;
    uint32_t gates_;  // the thread's gate failures when the trial began
};

// The overload trial: the first record whose arguments all convert is
// called and its outcome stands; when none does, TypeError carries the list
// of every record's message in order. A single record raises its own error.
PyObject* fn_trial(const PyShClassSpec& desc, const PyShOverload* overloads, size_t count, PyObject* self,
                   PyObject* args, PyObject* kwargs);
PyObject* fn_call_method(const PyShMethodSpec& method, PyObject* self, PyObject* args, PyObject* kwargs);
// The same from a vectorcall (METH_FASTCALL | METH_KEYWORDS): positional
// arguments are converted without an argument tuple.
PyObject* fn_call_method_vector(const PyShMethodSpec& method, PyObject* self, PyObject* const* args,
                                size_t nargsf, PyObject* kwnames);
PyObject* fn_property_get(const PyShPropertySpec& property, PyObject* self);
int fn_property_set(const PyShPropertySpec& property, PyObject* self, PyObject* value);
PyObject* fn_static_get(const PyShStaticSpec& field);
// Installs one static-field descriptor per row into the type's dictionary;
// 0, or -1 with ImportError (-1020).
int fn_install_statics(PyTypeObject* type, PyGetSetDef* rows, size_t count);
// Installs one mixed (class and instance) method descriptor under `name`
// from the one-row tables of its two forms; 0, or -1 with ImportError (-1020).
int fn_install_mixed(PyTypeObject* type, const char* name, PyMethodDef* class_row, PyMethodDef* instance_row);
// Stores a constructor's handle, releasing the one held before.
void fn_store_handle(PyObject* self, void* handle);
// Releases `handle` the way `self`'s type releases its own.
void fn_discard_handle(PyObject* self, void* handle);
void fn_release_handle(void* handle);
void fn_release_struct(void* handle);

// Kinds of values: each says how a Python value converts into its carrier
// (`convert`, an "O&" converter), how the carrier is passed (`arg`, `pass`)
// and how a result comes back (`ret` by value and `result`, or, with `out`
// set, an `out_t` record passed last and `result_out`).
template <typename T>
T& fn_carried(PyShCarrier& carrier) {
    static_assert(sizeof(T) <= sizeof(PyShCarrier::bytes), "carrier too small");
    return *reinterpret_cast<T*>(carrier.bytes);
}

template <typename T, int (*Conv)(PyObject*, T*)>
struct PyShKScalar {
    using arg = T;
    using ret = T;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<T*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return fn_carried<T>(carrier); }
};

struct PyShKInt32 : PyShKScalar<int32_t, fn_conv_py_long_to_clr_int32> {
    static PyObject* result(int32_t value) { return PyLong_FromLong(value); }
};
struct PyShKInt16 : PyShKScalar<int16_t, fn_conv_py_long_to_clr_int16> {
    static PyObject* result(int16_t value) { return PyLong_FromLong(value); }
};
struct PyShKInt64 : PyShKScalar<int64_t, fn_conv_py_long_to_clr_int64> {
    static PyObject* result(int64_t value) { return PyLong_FromLongLong(value); }
};
struct PyShKByte : PyShKScalar<uint8_t, fn_conv_py_ulong_to_clr_uint8> {
    static PyObject* result(uint8_t value) { return PyLong_FromUnsignedLong(value); }
};
struct PyShKSingle : PyShKScalar<float, fn_conv_py_float_to_clr_float> {
    static PyObject* result(float value) { return PyFloat_FromDouble(static_cast<double>(value)); }
};
struct PyShKDouble : PyShKScalar<double, fn_conv_py_float_to_clr_double> {
    static PyObject* result(double value) { return PyFloat_FromDouble(value); }
};
struct PyShKBool : PyShKScalar<uint8_t, fn_conv_py_bool_to_clr_bool> {
    static PyObject* result(uint8_t value) { return PyBool_FromLong(value); }
};
struct PyShKSByte : PyShKScalar<int8_t, fn_conv_py_long_to_clr_int8> {
    static PyObject* result(int8_t value) { return PyLong_FromLong(value); }
};
struct PyShKUInt16 : PyShKScalar<uint16_t, fn_conv_py_ulong_to_clr_uint16> {
    static PyObject* result(uint16_t value) { return PyLong_FromUnsignedLong(value); }
};
struct PyShKUInt32 : PyShKScalar<uint32_t, fn_conv_py_ulong_to_clr_uint32> {
    static PyObject* result(uint32_t value) { return PyLong_FromUnsignedLong(value); }
};
struct PyShKUInt64 : PyShKScalar<uint64_t, fn_conv_py_ulong_to_clr_uint64> {
    static PyObject* result(uint64_t value) { return PyLong_FromUnsignedLongLong(value); }
};

// Any Python value as a variant (argument only).
struct PyShKVariant {
    using arg = VariantArg*;
    static int convert(PyObject* object, void* carrier) {
        return fn_conv_py_variant_to_clr_variant(object, static_cast<VariantArg*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
};

// A Guid: 16 bytes in the managed layout (uuid.UUID.bytes_le), passed by
// address; a result comes in a 16-byte out-record.
struct PyShGuidRecord {
    uint8_t bytes[16];
};
// A Char: one UTF-16 code unit by value; a result is a one-character str.
struct PyShKChar : PyShKScalar<char16_t, fn_conv_py_string_to_clr_char> {
    static PyObject* result(char16_t unit) { return fn_conv_clr_char_to_py_string(unit); }
};
// A TimeSpan: signed 64-bit ticks by value, both ways.
struct PyShKTimeSpan : PyShKScalar<int64_t, fn_conv_py_datetimedelta_to_clr_timespan> {
    static PyObject* result(int64_t ticks) { return fn_conv_clr_timespan_to_py_datetimedelta(ticks); }
};
// A DateTime: its ticks (with the kind) by value; a result is written as two
// 64-bit words, the value with its kind, then the offset.
struct PyShDateTimeRecord {
    int64_t value;
    int64_t offset;
};
struct PyShKDateTime {
    using arg = int64_t;
    using out_t = PyShDateTimeRecord;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) {
        return fn_conv_py_datetime_to_clr_datetime(object, static_cast<int64_t*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return fn_carried<int64_t>(carrier); }
    static PyObject* result_out(out_t& record) {
        return PyErr_Occurred() ? nullptr : fn_conv_clr_datetime_to_py_datetime(record.value, record.offset);
    }
};

struct PyShKGuid {
    using arg = const uint8_t*;
    using out_t = PyShGuidRecord;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) {
        return fn_conv_py_uuid_to_clr_guid(object, static_cast<uint8_t*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return fn_carried<PyShGuidRecord>(carrier).bytes; }
    static PyObject* result_out(out_t& record) {
        return PyErr_Occurred() ? nullptr : fn_conv_clr_guid_to_py_uuid(record.bytes);
    }
};

// A Python object that the managed side builds and returns (object and
// string results); as an argument a string travels as a PyStringArg.
struct PyShKObject {
    using ret = void*;
    static constexpr bool out = false;
    static PyObject* result(void* object);
    static void release(void* object) { Py_XDECREF(static_cast<PyObject*>(object)); }
};
struct PyShKString : PyShKObject {
    using arg = PyStringArg*;
    static int convert(PyObject* object, void* carrier) {
        return fn_conv_py_string_to_clr_string(object, static_cast<PyStringArg*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<PyStringArg>(carrier); }
};
struct PyShKVoid {
    using ret = void;
    static constexpr bool out = false;
};

// An enumeration: its value in the enumeration's underlying type T (32 bits,
// or a signed or unsigned byte) by value, both ways. The converters work on
// 32-bit values; an enumeration without one of them has a null there (the
// generator lets it stand only where it converts).
template <int (*Conv)(PyObject*, int32_t*), PyObject* (*Wrap)(int32_t), typename T = int32_t>
struct PyShKEnum {
    using arg = T;
    using ret = T;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) {
        int32_t value = 0;
        if (!Conv(object, &value))
            return 0;
        *static_cast<T*>(carrier) = static_cast<T>(value);
        return 1;
    }
    static arg pass(PyShCarrier& carrier) { return fn_carried<T>(carrier); }
    static PyObject* result(T value) { return Wrap(static_cast<int32_t>(value)); }
};

// A wrapped class: a bare handle, wrapped by the declared type's result
// wrapper.
template <int (*Conv)(PyObject*, void**), PyObject* (*Wrap)(void*)>
struct PyShKClass : PyShKScalar<void*, Conv> {
    static PyObject* result(void* handle) { return Wrap(handle); }
    static void release(void* handle) { fn_release_handle(handle); }
};

// A struct: a VariantArg as an argument, a bare handle as a result.
template <int (*Conv)(PyObject*, VariantArg*), PyObject* (*Wrap)(void*)>
struct PyShKStruct {
    using arg = VariantArg*;
    using ret = void*;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<VariantArg*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result(void* handle) { return Wrap(handle); }
    static void release(void* handle) { fn_release_struct(handle); }
};

// An interface: a VariantArg as an argument; a result comes in a
// PyObjectOutArg and is wrapped by its runtime type.
template <int (*Conv)(PyObject*, VariantArg*), PyObject* (*Wrap)(PyObjectOutArg*)>
struct PyShKInterface {
    using arg = VariantArg*;
    using out_t = PyObjectOutArg;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<VariantArg*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result_out(out_t& record) {
        if (fn_call_failed([&] { fn_release_handle(record.handle); }))
            return nullptr;
        return Wrap(&record);
    }
};

// A native value type: the address of its payload record; a result is an
// out-record the member fills.
template <typename Record, int (*Conv)(PyObject*, Record*), PyObject* (*Build)(const Record*)>
struct PyShKValue {
    using arg = const Record*;
    using out_t = Record;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<Record*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier); }
    static PyObject* result_out(out_t& record) { return PyErr_Occurred() ? nullptr : Build(&record); }
};

// A byte array (bytes, bytearray, a contiguous buffer; None): a view of the
// object's buffer and its record, held until the call returns. The parser
// calls the converter again with NULL to release it when a later argument
// fails.
struct PyShKBytes {
    struct Record {
        Py_buffer view;
        PyBytesArg info;
    };
    using arg = PyBytesArg*;
    static constexpr bool cleans_up = true;
    static int convert(PyObject* object, void* carrier) {
        Record* record = static_cast<Record*>(carrier);
        if (object == nullptr) {
            release(*record);
            return 1;
        }
        std::memset(record, 0, sizeof *record);
        if (!fn_conv_py_bytes_to_clr_bytes_value(object, &record->view, &record->info)) {
            // A view taken and then refused (not contiguous, too long) is
            // held: the parser never calls back a converter that failed.
            release(*record);
            return 0;
        }
        return Py_CLEANUP_SUPPORTED;
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier).info; }
    static void cleanup(PyShCarrier& carrier) { release(fn_carried<Record>(carrier)); }
    static void release(Record& record) {
        if (record.info.held == 1) {
            record.info.held = 0;
            PyBuffer_Release(&record.view);
        }
    }
};

// A byte buffer the managed side writes into (a stream's read buffer): as
// PyShKBytes, but only an object with a writable buffer passes; `bytes` and
// other read-only buffers are refused before the call.
struct PyShKWritableBytes : PyShKBytes {
    static int convert(PyObject* object, void* carrier) {
        if (object != nullptr && object != Py_None && PyObject_CheckBuffer(object)) {
            Py_buffer probe;
            if (PyObject_GetBuffer(object, &probe, PyBUF_WRITABLE) != 0) {
                PyErr_Clear();
                PyErr_Format(PyExc_TypeError, "can't build writable byte[] from '%s'", Py_TYPE(object)->tp_name);
                return 0;
            }
            PyBuffer_Release(&probe);
        }
        return PyShKBytes::convert(object, carrier);
    }
};

// A managed reflection Type: the sibling module's capsule converter fills a
// PyInterimArgBuilder (the handle, and a reference it may keep for the call,
// released after it); a result handle becomes the sibling's reflection
// object.
struct PyShKManagedType {
    using arg = void*;
    static constexpr bool cleans_up = true;
    static int convert(PyObject* object, void* carrier) {
        if (object == nullptr) {
            release(carrier);
            return 1;
        }
        auto* builder = new (carrier) PyInterimArgBuilder();
        if (wrpPyl_convcaps_py_to_clr_C08ECFAB_Type == nullptr ||
            !wrpPyl_convcaps_py_to_clr_C08ECFAB_Type(object, reinterpret_cast<void**>(builder))) {
            if (!PyErr_Occurred())
                PyErr_Format(PyExc_TypeError, "can't build Type value from '%s'", Py_TYPE(object)->tp_name);
            release(carrier);
            return 0;
        }
        return Py_CLEANUP_SUPPORTED;
    }
    static arg pass(PyShCarrier& carrier) { return fn_carried<PyInterimArgBuilder>(carrier).handle; }
    static void cleanup(PyShCarrier& carrier) { release(carrier.bytes); }
    static void release(void* carrier) { static_cast<PyInterimArgBuilder*>(carrier)->~PyInterimArgBuilder(); }
};
struct PyShKManagedTypeResult {
    using ret = void*;
    static constexpr bool out = false;
    static PyObject* result(void* handle) {
        if (handle == nullptr)
            Py_RETURN_NONE;
        return wrpPyl_convcaps_clr_to_py_C08ECFAB_Type(handle);
    }
    static void release(void* handle) { fn_release_handle(handle); }
};

// The presentation module's kinds of the drawing module's and the siblings'
// types: the capsule entries its link check keeps in these data slots (an
// argument converter `*Conv`, a result builder `*Build`).
using PyShCapsuleConverterSlot = int (*)(PyObject* object, void* out);
using PyShCapsuleBuilderSlot = PyObject* (*)(void* value);

// A drawing value type: the converter copies the payload into the record,
// whose address the member takes; a result is an out-record the member
// fills, built into a new drawing value.
template <typename Record, PyShCapsuleConverterSlot* Conv, PyShCapsuleBuilderSlot* Build>
struct PyShKCapsValue {
    using arg = const Record*;
    using out_t = Record;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) { return (*Conv)(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier); }
    static PyObject* result_out(out_t& record) { return PyErr_Occurred() ? nullptr : (*Build)(&record); }
};

// A drawing class: a bare handle lent by the converter for the call; a
// result handle becomes a new wrapper of exactly that class (None for
// null), released when none can be made.
template <PyShCapsuleConverterSlot* Conv, PyShCapsuleBuilderSlot* Build>
struct PyShKCapsClass {
    using arg = void*;
    using ret = void*;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) { return (*Conv)(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return fn_carried<void*>(carrier); }
    static PyObject* result(void* handle) {
        if (handle == nullptr)
            Py_RETURN_NONE;
        return (*Build)(handle);
    }
    static void release(void* handle) { fn_release_handle(handle); }
};

// An enumeration of the drawing module or of a sibling, taken as an
// argument only: its 32-bit value.
template <PyShCapsuleConverterSlot* Conv>
struct PyShKCapsEnum {
    using arg = int32_t;
    static int convert(PyObject* object, void* carrier) { return (*Conv)(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return fn_carried<int32_t>(carrier); }
};

// What a collection out-record holds, released when it is not converted: a
// handle. A Python object handed back (kind 2) is only lent by the managed
// side, which keeps its own reference: nothing to release.
inline void fn_release_collection_out(PyCollectionArg& record) {
    if (record.kind != 2)
        fn_release_handle(record.result.handle);
    record.result.handle = nullptr;
}

// A stream: the stream converter into a VariantArg; a result in a
// collection out-record, wrapped by its registered type or as a stream
// wrapper.
struct PyShKStream {
    using arg = VariantArg*;
    using out_t = PyCollectionArg;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) {
        return wrpPye_conv_py_to_clr_stream(object, static_cast<VariantArg*>(carrier));
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result_out(out_t& record) {
        if (fn_call_failed([&] { fn_release_collection_out(record); }))
            return nullptr;
        return fn_conv_clr_absobj_to_py_absobj(&record, &wrpPye_tyds_stream);
    }
};

// IEnumerable<T> (argument and result) and IList<T> (result): the
// instantiation's converter, and its wrapper type for results.
template <int (*Conv)(PyObject*, VariantArg*), PyTypeObject* Type>
struct PyShKEnumerable {
    using arg = VariantArg*;
    using out_t = PyCollectionArg;
    static constexpr bool out = true;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<VariantArg*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result_out(out_t& record) {
        if (fn_call_failed([&] { fn_release_collection_out(record); }))
            return nullptr;
        return fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(&record, Type);
    }
};

// Interface views onto the protocols: the disposable view in an object
// out-record, the collection and enumerable views in a collection
// out-record.
template <PyTypeObject* Type>
struct PyShKView {
    using out_t = PyObjectOutArg;
    static constexpr bool out = true;
    static PyObject* result_out(out_t& record) {
        if (fn_call_failed([&] { fn_release_handle(record.handle); }))
            return nullptr;
        return fn_conv_clr_ifcimpl_to_py_ifcimpl(&record, Type);
    }
};
template <PyTypeObject* Type>
struct PyShKCollectionView {
    using out_t = PyCollectionArg;
    static constexpr bool out = true;
    static PyObject* result_out(out_t& record) {
        if (fn_call_failed([&] { fn_release_collection_out(record); }))
            return nullptr;
        return fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(&record, Type);
    }
};

// A byte-array result: the bytes object the managed side builds.
struct PyShKBytesResult : PyShKObject {};

template <typename K, typename = void>
struct PyShCleansUp : std::false_type {};
template <typename K>
struct PyShCleansUp<K, std::void_t<decltype(K::cleans_up)>> : std::true_type {};

template <typename K>
void fn_cleanup_one(PyShCarrier& carrier) {
    if constexpr (PyShCleansUp<K>::value)
        K::cleanup(carrier);
}

// A managed array: an array argument converter of the element's generic
// instantiation fills a VariantArg; a result handle is wrapped as that
// instantiation's array type. (Streams cross the same way, with the stream
// protocol's converter and wrapper type.)
template <int (*Conv)(PyObject*, VariantArg*), PyTypeObject* Type>
struct PyShKArray {
    using arg = VariantArg*;
    using ret = void*;
    static constexpr bool out = false;
    static int convert(PyObject* object, void* carrier) { return Conv(object, static_cast<VariantArg*>(carrier)); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<VariantArg>(carrier); }
    static PyObject* result(void* handle) { return fn_conv_clr_clsobj_to_py_clsobj(handle, Type); }
    static void release(void* handle) { fn_release_handle(handle); }
};

// The holder of a by-reference parameter of scalar kind K and its input
// value, converted from the caller's list (see
// fn_conv_py_parbyref_to_clr_parbyref). Every holder record starts with its
// PyParamByRef, through which the output is written back.
template <typename K>
struct PyShHolder {
    PyParamByRef ref;
    typename K::arg value;

    static int convert(PyObject* object, void* carrier) {
        PyShHolder* holder = static_cast<PyShHolder*>(carrier);
        holder->ref.converter = &K::convert;
        holder->ref.target = &holder->value;
        holder->value = typename K::arg{};
        return fn_conv_py_parbyref_to_clr_parbyref(object, &holder->ref);
    }
};

// The list of the holder in `carrier`.
inline PyObject* fn_holder_list(PyShCarrier& carrier) {
    return fn_carried<PyParamByRef>(carrier).list;
}

// Kinds that write back into a holder take part in two steps after a
// successful call: `make` builds the output object (a new reference, or
// NULL with an error set), then it is pushed into `list`'s holder. Kinds
// that own an output until it is made (a handle, an object) let it go in
// `discard` when it will not be made.

// A by-reference parameter of scalar kind K: the managed member gets the
// value's address, and after a successful call the output value is written
// back into the holder.
template <typename K>
struct PyShKByRef {
    using Record = PyShHolder<K>;
    using arg = typename K::arg*;
    static constexpr bool writes_back = true;
    static int convert(PyObject* object, void* carrier) { return Record::convert(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier).value; }
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        return K::result(fn_carried<Record>(carriers[index]).value);
    }
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index]); }
};

// A by-reference parameter whose managed member takes the input value and,
// as the next managed argument, the address of the output (two managed
// arguments for one Python argument): PyShKByRefIn is the Python argument
// (the holder and its input value), PyShKOutOf the hidden next argument,
// whose carrier receives the output that is written back into the holder.
template <typename K>
struct PyShKByRefIn {
    using Record = PyShHolder<K>;
    using arg = typename K::arg;
    static int convert(PyObject* object, void* carrier) { return Record::convert(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return fn_carried<Record>(carrier).value; }
};
template <typename K>
struct PyShKOutOf {
    using arg = typename K::arg*;
    static constexpr bool hidden = true;
    static constexpr bool writes_back = true;
    static int convert(PyObject*, void*) { return 0; }  // never a Python argument
    static arg pass(PyShCarrier& carrier) { return &fn_carried<typename K::arg>(carrier); }
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        return K::result(fn_carried<typename K::arg>(carriers[index]));
    }
    // The holder is the preceding argument's.
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index - 1]); }
};

// The output of a by-reference value that comes back in a record (a
// DateTime: the value with its kind, then the offset), zeroed before the
// call and made by the kind's result conversion.
template <typename K>
struct PyShKOutRecordOf {
    using arg = typename K::out_t*;
    static constexpr bool hidden = true;
    static constexpr bool writes_back = true;
    static int convert(PyObject*, void*) { return 0; }  // never a Python argument
    static arg pass(PyShCarrier& carrier) {
        auto& record = fn_carried<typename K::out_t>(carrier);
        std::memset(&record, 0, sizeof record);
        return &record;
    }
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        return K::result_out(fn_carried<typename K::out_t>(carriers[index]));
    }
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index - 1]); }
};

// A by-reference string (inout:str): the holder's first item goes through
// the string converter (a null string when the holder is empty or holds
// None); the managed member takes the string and then the address of an
// object slot it may fill with the output (PyShKStringSlot). The string
// passed points into the item, which the holder may no longer hold by the
// time the member reads it: the carrier holds it until the call is over.
struct PyShStringHolder {
    PyParamByRef ref;
    PyStringArg value;
    PyObject* text;  // the string `value` points into, or null

    static int convert_value(PyObject* object, void* target) {
        PyShStringHolder* holder = static_cast<PyShStringHolder*>(target);
        if (!fn_conv_py_string_to_clr_string(object, &holder->value))
            return 0;
        holder->text = Py_NewRef(object);
        return 1;
    }
};
struct PyShKStringRefIn {
    using Record = PyShStringHolder;
    using arg = PyStringArg*;
    static constexpr bool cleans_up = true;
    static int convert(PyObject* object, void* carrier) {
        Record* holder = static_cast<Record*>(carrier);
        if (object == nullptr) {
            Py_CLEAR(holder->text);
            return 1;
        }
        std::memset(holder, 0, sizeof *holder);
        holder->value.length = -1;
        holder->ref.converter = &Record::convert_value;
        holder->ref.target = holder;
        if (!fn_conv_py_parbyref_to_clr_parbyref(object, &holder->ref)) {
            Py_CLEAR(holder->text);
            return 0;
        }
        return Py_CLEANUP_SUPPORTED;
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier).value; }
    static void cleanup(PyShCarrier& carrier) { Py_CLEAR(fn_carried<Record>(carrier).text); }
};

// A by-reference array (inout:<element>[]): the holder's first item goes
// through the element's array converter (a null array, kind 0, when the
// holder is empty or holds None); the managed member takes the array and
// then the address of the output handle, which becomes a new wrapper of the
// array type (None for a null handle).
template <int (*Conv)(PyObject*, VariantArg*)>
struct PyShArrayHolder {
    PyParamByRef ref;
    VariantArg value;

    static int convert_value(PyObject* object, void* target) { return Conv(object, static_cast<VariantArg*>(target)); }
    static int convert(PyObject* object, void* carrier) {
        PyShArrayHolder* holder = static_cast<PyShArrayHolder*>(carrier);
        holder->ref.converter = &convert_value;
        holder->ref.target = &holder->value;
        std::memset(&holder->value, 0, sizeof holder->value);
        return fn_conv_py_parbyref_to_clr_parbyref(object, &holder->ref);
    }
};
template <int (*Conv)(PyObject*, VariantArg*)>
struct PyShKArrayRefIn {
    using Record = PyShArrayHolder<Conv>;
    using arg = VariantArg*;
    static int convert(PyObject* object, void* carrier) { return Record::convert(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier).value; }
};
// A hidden output slot of pointer type T: null before the call, its address
// passed; `take` empties it.
template <typename T>
struct PyShHiddenSlot {
    using arg = T*;
    static constexpr bool hidden = true;
    static int convert(PyObject*, void*) { return 0; }  // never a Python argument
    static arg pass(PyShCarrier& carrier) {
        T& slot = fn_carried<T>(carrier);
        slot = nullptr;
        return &slot;
    }
    static T take(PyShCarrier& carrier) { return std::exchange(fn_carried<T>(carrier), nullptr); }
};
template <PyTypeObject* Type>
struct PyShKArrayOutOf : PyShHiddenSlot<void*> {
    static constexpr bool writes_back = true;
    // The wrapper owns the handle from here on (it is released when no
    // wrapper can be made).
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        return fn_conv_clr_clsobj_to_py_clsobj(take(carriers[index]), Type);
    }
    static void discard(PyShCarrier* carriers, size_t index) { fn_release_handle(take(carriers[index])); }
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index - 1]); }
};

// A by-reference byte array whose output is a Python object the managed
// member leaves in a slot (inslot:bytes): the holder's first item is read as
// a byte array (its buffer view held for the call; a null array, length -1,
// when the holder is empty or holds None). The slot's address and that of
// a pinned-handle slot come after the member's parameters (PyShKSlotOf and
// PyShKPinned).
struct PyShBytesHolder {
    PyParamByRef ref;
    PyShKBytes::Record bytes;

    static int convert_value(PyObject* object, void* target) {
        PyShKBytes::Record* record = static_cast<PyShKBytes::Record*>(target);
        return fn_conv_py_bytes_to_clr_bytes_value(object, &record->view, &record->info);
    }
};
struct PyShKBytesRefIn {
    using Record = PyShBytesHolder;
    using arg = PyBytesArg*;
    static constexpr bool cleans_up = true;
    static int convert(PyObject* object, void* carrier) {
        Record* holder = static_cast<Record*>(carrier);
        if (object == nullptr) {
            PyShKBytes::release(holder->bytes);
            return 1;
        }
        std::memset(holder, 0, sizeof *holder);
        holder->bytes.info.length = -1;
        holder->ref.converter = &Record::convert_value;
        holder->ref.target = &holder->bytes;
        if (!fn_conv_py_parbyref_to_clr_parbyref(object, &holder->ref)) {
            PyShKBytes::release(holder->bytes);
            return 0;
        }
        return Py_CLEANUP_SUPPORTED;
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier).bytes.info; }
    static void cleanup(PyShCarrier& carrier) { PyShKBytes::release(fn_carried<Record>(carrier).bytes); }
};
// The object slot of the holder `Back` carriers before it; an empty slot
// after the call gives None.
template <size_t Back>
struct PyShKSlotOf : PyShHiddenSlot<PyObject*> {
    static constexpr bool writes_back = true;
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        PyObject* object = take(carriers[index]);
        return object != nullptr ? object : Py_NewRef(Py_None);
    }
    static void discard(PyShCarrier* carriers, size_t index) { Py_XDECREF(take(carriers[index])); }
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index - Back]); }
};
// The object slot of a by-reference string (inout:str): an object left
// there is written back; a slot left empty writes nothing, so the holder
// keeps its items.
struct PyShKStringSlot : PyShKSlotOf<1> {
    static constexpr bool skips_empty = true;
    static bool empty(PyShCarrier* carriers, size_t index) { return fn_carried<PyObject*>(carriers[index]) == nullptr; }
};
// A pinned-handle slot: what the managed member leaves there is released
// when the method fails (the call, or making or writing back its outputs);
// once the method succeeds it is handed on.
struct PyShKPinned : PyShHiddenSlot<void*> {
    static void on_failure(PyShCarrier* carriers, size_t index) { fn_release_handle(take(carriers[index])); }
};

template <typename K, typename = void>
struct PyShHidden : std::false_type {};
template <typename K>
struct PyShHidden<K, std::void_t<decltype(K::hidden)>> : std::true_type {};

template <typename K, typename = void>
struct PyShWritesBack : std::false_type {};
template <typename K>
struct PyShWritesBack<K, std::void_t<decltype(K::writes_back)>> : std::true_type {};

template <typename K, typename = void>
struct PyShDiscards : std::false_type {};
template <typename K>
struct PyShDiscards<K, std::void_t<decltype(&K::discard)>> : std::true_type {};

template <typename K, typename = void>
struct PyShFailureRelease : std::false_type {};
template <typename K>
struct PyShFailureRelease<K, std::void_t<decltype(&K::on_failure)>> : std::true_type {};

// An output that will not be made: released.
template <typename K>
void fn_discard_one(PyShCarrier* carriers, size_t index) {
    if constexpr (PyShDiscards<K>::value)
        K::discard(carriers, index);
}
// The call failed: every output and pinned handle is released.
template <typename K>
void fn_release_on_failure(PyShCarrier* carriers, size_t index) {
    fn_discard_one<K>(carriers, index);
    if constexpr (PyShFailureRelease<K>::value)
        K::on_failure(carriers, index);
}
template <typename K, typename = void>
struct PyShSkipsEmpty : std::false_type {};
template <typename K>
struct PyShSkipsEmpty<K, std::void_t<decltype(K::skips_empty)>> : std::true_type {};

// Makes the output of one writing-back kind into `made`; false when it
// cannot be made (its error set). A kind that skips an empty output leaves
// `made` null and writes nothing back.
template <typename K>
bool fn_make_one(PyShCarrier* carriers, size_t index, PyObject*& made) {
    if constexpr (PyShSkipsEmpty<K>::value) {
        if (K::empty(carriers, index)) {
            made = nullptr;
            return true;
        }
    }
    if constexpr (PyShWritesBack<K>::value) {
        made = K::make(carriers, index);
        return made != nullptr;
    } else {
        return true;
    }
}
// Pushes one made output into its holder (the holder takes the reference,
// even when the push fails); 0, or -1 with an error set.
template <typename K>
int fn_push_one(PyShCarrier* carriers, size_t index, PyObject*& made) {
    if constexpr (PyShSkipsEmpty<K>::value) {
        if (made == nullptr)
            return 0;
    }
    if constexpr (PyShWritesBack<K>::value)
        return fn_push_parbyref_outvalue(K::list(carriers, index), std::exchange(made, nullptr));
    else
        return 0;
}

// Writes the by-reference outputs back after the call, in parameter order.
// Every output object is made before any holder changes: when one cannot be
// made no holder changes. When a push fails the holders written before it
// keep their new values and the later ones their old contents. On failure
// (of the call or of the write-back) `result` and everything not handed on
// are released.
template <typename... A, size_t... I>
PyObject* fn_write_back(PyObject* result, PyShCarrier* carriers, std::index_sequence<I...>) {
    if (result == nullptr) {
        (fn_release_on_failure<A>(carriers, I), ...);
        return nullptr;
    }
    PyObject* made[sizeof...(A)] = {};
    bool ok = true;
    ((ok = ok && fn_make_one<A>(carriers, I, made[I])), ...);
    if (ok)
        ((ok = ok && fn_push_one<A>(carriers, I, made[I]) == 0), ...);
    if (!ok) {
        (fn_release_on_failure<A>(carriers, I), ...);
        for (PyObject* object : made)
            Py_XDECREF(object);
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}

enum class PyShForm { Instance, Static, Ctor };

// Converts a by-value result: NULL when an error is pending (a returned
// handle or object is released), else the kind's value.
template <typename R>
PyObject* fn_member_result(typename R::ret value) {
    if (fn_call_failed([&] {
            if constexpr (std::is_same_v<typename R::ret, void*>)
                R::release(value);
        }))
        return nullptr;
    return R::result(value);
}

// One overload's signature: its converters and its invoker.
template <PyShForm F, typename R, typename... A>
struct PyShSig {
    // Python arguments: the kinds but the hidden out slots.
    static constexpr size_t arity = (0 + ... + (PyShHidden<A>::value ? 0 : 1));
    static constexpr size_t carrier_count = sizeof...(A);
    static_assert(carrier_count <= kPyShMaxArity, "too many parameters");
    static constexpr bool has_hidden = arity != carrier_count;

    struct Tables {
        PyShConverter converters[sizeof...(A) + 1] = {};
        uint8_t carrier_of[sizeof...(A) + 1] = {};
    };
    static constexpr Tables tables() {
        Tables t{};
        const PyShConverter all[] = {A::convert..., nullptr};
        const bool hidden[] = {PyShHidden<A>::value..., false};
        size_t n = 0;
        for (size_t i = 0; i < sizeof...(A); ++i) {
            if (hidden[i])
                continue;
            t.converters[n] = all[i];
            t.carrier_of[n] = static_cast<uint8_t>(i);
            ++n;
        }
        return t;
    }
    static constexpr Tables kTables = tables();
    static constexpr const PyShConverter* converters = kTables.converters;
    static constexpr const uint8_t* carrier_of = has_hidden ? kTables.carrier_of : nullptr;

    static constexpr bool cleans_up = (PyShCleansUp<A>::value || ...);

    static void cleanup(PyShCarrier* carriers) { cleanup_all(carriers, std::index_sequence_for<A...>{}); }

    static PyObject* invoke(void* fn, PyObject* self, PyShCarrier* carriers) {
        PyObject* result = call(fn, self, carriers, std::index_sequence_for<A...>{});
        if constexpr (cleans_up)
            cleanup(carriers);
        if constexpr ((PyShWritesBack<A>::value || ...) || (PyShFailureRelease<A>::value || ...))
            return fn_write_back<A...>(result, carriers, std::index_sequence_for<A...>{});
        else
            return result;
    }

private:
    template <size_t... I>
    static void cleanup_all(PyShCarrier* carriers, std::index_sequence<I...>) {
        (void)carriers;
        (fn_cleanup_one<A>(carriers[I]), ...);
    }

    // Runs the managed member inside a frame: what managed code is lent
    // during the call lives until it returns. The frame closes as soon as
    // the member returns, before its result is converted.
    template <typename Call>
    static auto framed(Call call) {
        PyShManagedCall frame;
        return call();
    }

    template <size_t... I>
    static PyObject* call(void* fn, PyObject* self, PyShCarrier* carriers, std::index_sequence<I...>) {
        (void)carriers;
        if constexpr (F == PyShForm::Ctor) {
            void* handle =
                framed([&] { return reinterpret_cast<void* (*)(typename A::arg...)>(fn)(A::pass(carriers[I])...); });
            // A failed construction keeps what the object held before.
            if (fn_call_failed([&] { fn_discard_handle(self, handle); }))
                return nullptr;
            fn_store_handle(self, handle);
            Py_RETURN_NONE;
        } else if constexpr (R::out) {
            typename R::out_t record{};
            framed([&] {
                if constexpr (F == PyShForm::Instance)
                    reinterpret_cast<void (*)(void*, typename A::arg..., typename R::out_t*)>(fn)(
                        clr_handle(self), A::pass(carriers[I])..., &record);
                else
                    reinterpret_cast<void (*)(typename A::arg..., typename R::out_t*)>(fn)(A::pass(carriers[I])...,
                                                                                           &record);
            });
            return R::result_out(record);
        } else if constexpr (std::is_void_v<typename R::ret>) {
            framed([&] {
                if constexpr (F == PyShForm::Instance)
                    reinterpret_cast<void (*)(void*, typename A::arg...)>(fn)(clr_handle(self),
                                                                              A::pass(carriers[I])...);
                else
                    reinterpret_cast<void (*)(typename A::arg...)>(fn)(A::pass(carriers[I])...);
            });
            if (PyErr_Occurred())
                return nullptr;
            Py_RETURN_NONE;
        } else {
            using Ret = typename R::ret;
            Ret value = framed([&] {
                if constexpr (F == PyShForm::Instance)
                    return reinterpret_cast<Ret (*)(void*, typename A::arg...)>(fn)(clr_handle(self),
                                                                                    A::pass(carriers[I])...);
                else
                    return reinterpret_cast<Ret (*)(typename A::arg...)>(fn)(A::pass(carriers[I])...);
            });
            return fn_member_result<R>(value);
        }
    }
};

// One overload record of signature S bound to host slot `slot`.
template <typename S>
constexpr PyShOverload fn_overload(const char* const* keywords, size_t slot) {
    return PyShOverload{keywords, S::converters, S::arity, slot, &S::invoke,
                        S::cleans_up ? &S::cleanup : nullptr, S::carrier_of, S::carrier_count};
}

// ---------------------------------------------------------------------------
// Item access of a generated collection class: the host's "btp_SqGetItem"
// (handle, index, out item) -> status (0 item, 2 out of range) and
// "btp_SqGetItemNoCheck" (handle, index) -> item; an item is an element
// handle, or a Python object when `objects` is set.

using PyShItemResult = PyObject* (*)(void* item);  // new reference, or NULL (item released)

struct PyShItemsSpec {
    const PyShClassSpec* cls;
    size_t get_slot;
    size_t nocheck_slot;
    PyShItemResult result;
    bool objects;
};

template <typename R>
PyObject* fn_item_result(void* item) {
    return fn_member_result<R>(item);
}

// The sequence item slot (an index the interpreter adjusted) and the
// subscript slot (an index, which gets the length added once when negative,
// or a slice, which gives a list).
PyObject* fn_items_sq_item(const PyShItemsSpec& items, PyObject* self, Py_ssize_t index);
PyObject* fn_items_mp_subscript(const PyShItemsSpec& items, PyObject* self, PyObject* key);

// ---------------------------------------------------------------------------
// Item access of presentation collections: the host's "btp_SqGetItem"
// (handle, index, out record) -> status (0 item, 2 out of range),
// "btp_SqGetItemNoCheck" (handle, index, out record), "btp_SqSetItem"
// (handle, index, value) -> status, "btp_SqSetItemNoChek" (handle, index,
// value) and "btp_MpSetItemsSizable" (handle, source, start, slice length,
// step, length) -> 1 when the managed side stored every item. Items are
// interface results (the element's result converter); items to store go
// through the element's argument converter. A slot of -1 is not bound.
struct PyShItemAccessSpec {
    const PyShClassSpec* cls;          // the host that serves the items
    int32_t get_slot;
    int32_t nocheck_slot;
    int32_t set_slot;
    int32_t set_nocheck_slot;
    int32_t bulk_slot;
    PyObject* (*element)(PyObjectOutArg* item);    // null: the out slot holds a Python object
    int (*store)(PyObject* value, VariantArg* arg);  // null: no item assignment
};

// What a subscript key asks of a collection of `length` items: one index
// (the length added once when it is negative), or a slice (start, step and
// the slice's length, adjusted to the collection). 0, or -1 with the error:
// IndexError for an index beyond Py_ssize_t, TypeError for other keys.
struct PyShSubscript {
    bool slice;
    Py_ssize_t index;
    Py_ssize_t start;
    Py_ssize_t step;
    Py_ssize_t count;
};
int fn_parse_subscript(PyObject* key, Py_ssize_t length, PyShSubscript* out);

PyObject* fn_item_get(const PyShItemAccessSpec& items, PyObject* self, Py_ssize_t index);
PyObject* fn_item_subscript(const PyShItemAccessSpec& items, PyObject* self, PyObject* key);
int fn_item_set(const PyShItemAccessSpec& items, PyObject* self, Py_ssize_t index, PyObject* value);
int fn_item_ass_subscript(const PyShItemAccessSpec& items, PyObject* self, PyObject* key, PyObject* value);

// The validity export of a presentation interface: its own host only.
bool fn_class_own_is_not_valid(const PyShClassSpec& desc, std::string& message);

// ---------------------------------------------------------------------------
// Module builders

// One capsule: its attribute name in the module and its static table.
struct PyShCapsuleSpec {
    const char* attribute;   // "_C_APIT_<Type>"
    const char* name;        // module name, ".", attribute
    void** table;            // two entries, stored before the capsule is made
    void* entry0;
    void* entry1;
};

struct PyShModuleType {
    const PyShClassSpec* desc;
    const char* attribute;        // attribute name (own name for a nested type)
    const char* map_key;          // managed full name for the type map
    PyTypeObject* outer;          // outer type of a nested type, or null
    PyTypeObject* const* interfaces;  // interface marks, in order
    size_t interface_count;
    int (*installer)();           // static-member installer, or null
    const PyShCapsuleSpec* capsule;   // null for a static class
};

struct PyShModuleEnum {
    const PyShEnumSpec* desc;
    PyObject* (*builder)();
    const PyShCapsuleSpec* capsule;
};

struct PyShSubModule {
    const char* attribute;
    PyObject* (*builder)();
};

// A slice of a module's registration order (one generated file's types).
struct PyShModulePart {
    const PyShModuleEnum* enums;
    size_t enum_count;
    const PyShModuleType* types;
    size_t type_count;
};

struct PyShModuleSpec {
    PyModuleDef* definition;
    bool root;                                  // adds the descriptor types
    const PyShSubModule* submodules;
    size_t submodule_count;
    PyTypeObject* const* ready_first;
    size_t ready_first_count;
    // The parts in order: every part's enumerations come before any
    // part's types, as in one list.
    const PyShModulePart* const* parts;
    size_t part_count;
    int (*ready_value_types)();                // root only: readies the value types
    int (*add_value_types)(PyObject* module);   // root only: marks, adds, capsules
};

// Builds a module from its desc; new reference or NULL with ImportError.
PyObject* fn_build_module(const PyShModuleSpec& desc);
// Publishes one capsule into `module`; false with ImportError (-1012).
bool fn_publish_capsule(PyObject* module, const PyShCapsuleSpec& capsule);
