// The wrapper types the generated code declares: enumerations (their host,
// underlying type and helper rows) and classes, interfaces and structs (their
// host, cache, gate, tp_new and type-object macros).
#pragma once

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "py_genesis_conv.h"
#include "py_outcome.h"
#include "py_protocol_hosts.h"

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

// Drops the enumeration's value-to-member map, and what was found in it.
void fn_enum_forget_members(const PyShEnumSpec& desc);

// The enumeration's host and gate (one per desc, made on first use).
PyShEnumHost& fn_enum_host(const PyShEnumSpec& desc);
bool fn_enum_invalidate(const PyShEnumSpec& desc);

// Builds the enumeration type; new reference or NULL.
PyObject* fn_build_enum(const PyShEnumSpec& desc);
// What `simple` (the `_simple_enum` of `enum_module`) makes of a plain class
// of `members` (name and value pairs, distinct names) for `base`, its
// documentation then left empty, built natively where `simple` is the
// interpreter's own builder whose steps the engine follows: 1 with the type
// in *type, 0 where it is not (nothing done), -1 with the error set.
int fn_build_simple_enum_natively(PyObject* simple, PyObject* enum_module, const PyShEnumSpec& desc, PyObject* base,
                                  PyObject* members, PyObject** type);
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
    void* const* slots() const { return slots_.data(); }

private:
    std::vector<void*> slots_;
};

struct PyShOverload;

// What the engine finds once per type and keeps: the host, its slot table
// (a read finds its member in one step) and the validity state (one per
// generated type, written on first use).
struct PyShClassCache {
    PyShClassHost* host = nullptr;
    const PyHostState* state = nullptr;
    void* const* slots = nullptr;  // the host's slots, once the host is cached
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

PyShClassHost& fn_class_host_first(const PyShClassSpec& desc);
// The type's host, from its cache once found (every call of a member).
inline PyShClassHost& fn_class_host(const PyShClassSpec& desc) {
    if (desc.cache != nullptr && desc.cache->host != nullptr)
        return *desc.cache->host;
    return fn_class_host_first(desc);
}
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
