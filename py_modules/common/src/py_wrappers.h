// The engine behind the generated wrapper types: enumerations, classes,
// interfaces and structs, and the module builders. Generated code holds
// tables (specs) and thin functions with the names the contract gives; the
// behaviour lives here.
#pragma once

#include <vector>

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

    int32_t (*type_of)(void** type) = nullptr;
    int32_t (*cast_to)(VariantArg* object, int32_t* value) = nullptr;
    int32_t (*reinterpret_obj)(void* handle, int32_t* value) = nullptr;
    int32_t (*as_uni_enum)(int32_t value, void** boxed) = nullptr;
    int32_t (*cast_as)(void* handle, int32_t* value) = nullptr;
    int32_t (*is_assignable)(void* handle) = nullptr;
    int32_t (*get_type)(int32_t value, void** type) = nullptr;
};

struct PyShEnumSpec {
    const char* name;        // bare name, the type's __name__
    const char* qualified;   // module name, ".", name (messages)
    const char* module;      // the type's __module__
    const char* interop_class;
    const PyShEnumMember* members;
    int32_t count;
    PyObject** slot;         // the module-wide type (no reference of its own)
    PyMethodDef* helpers;    // the eight helper rows, in installation order
};

// The enumeration's host and gate (one per spec, made on first use).
PyShEnumHost& fn_enum_host(const PyShEnumSpec& spec);
bool fn_enum_invalidate(const PyShEnumSpec& spec);

// Builds the enumeration type; new reference or NULL.
PyObject* fn_build_enum(const PyShEnumSpec& spec);
int fn_enum_py_to_clr(const PyShEnumSpec& spec, PyObject* object, int32_t* value);
PyObject* fn_enum_clr_to_py(const PyShEnumSpec& spec, int32_t value);

PyObject* fn_enum_type_of(const PyShEnumSpec& spec);
PyObject* fn_enum_cast(const PyShEnumSpec& spec, PyObject* arg, bool as);
PyObject* fn_enum_reinterpret_obj(const PyShEnumSpec& spec, PyObject* arg);
PyObject* fn_enum_as_uni_enum(const PyShEnumSpec& spec, PyObject* member);
PyObject* fn_enum_is_assignable(const PyShEnumSpec& spec, PyObject* arg);
PyObject* fn_enum_get_type(const PyShEnumSpec& spec, PyObject* member);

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

struct PyShClassSpec {
    PyTypeObject* type;
    const char* name;             // the managed type name (messages)
    const char* interop_class;
    PyShTypeKind kind;
    const char* const* members;   // every bound member, the cast helpers last
    size_t member_count;
    const PyShValidityQuery* depends;  // referenced hosts, in order
    size_t depend_count;
};

PyShClassHost& fn_class_host(const PyShClassSpec& spec);
// The validity export and the gate of a type.
bool fn_class_is_not_valid(const PyShClassSpec& spec, std::string& message);
bool fn_class_invalidate(const PyShClassSpec& spec);

PyObject* fn_class_new(const PyShClassSpec& spec, PyTypeObject* type, PyObject* args, PyObject* kwargs);
int fn_class_py_to_clr(const PyShClassSpec& spec, PyObject* object, void** handle);
int fn_variant_py_to_clr(const PyShClassSpec& spec, PyObject* object, VariantArg* arg);

PyObject* fn_class_type_of(const PyShClassSpec& spec);
PyObject* fn_class_cast(const PyShClassSpec& spec, PyObject* arg, bool as);
PyObject* fn_class_reinterpret_obj(const PyShClassSpec& spec, PyObject* arg);
PyObject* fn_class_is_assignable(const PyShClassSpec& spec, PyObject* arg);

template <const PyShClassSpec& S>
struct PyShClassHelpers {
    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        return fn_class_new(S, type, args, kwargs);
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
#define VELMOR_CLASS_TYPE(NAME, SPEC, METHODS, BASE, IS_STRUCT)                                \
    {                                                                                          \
        PyVarObject_HEAD_INIT(nullptr, 0) NAME,                        /* tp_name */           \
        sizeof(PyClrObject),                                           /* tp_basicsize */      \
        0,                                                             /* tp_itemsize */       \
        (IS_STRUCT) ? wrapClrStruct_tp_dealloc : wrapClrObject_tp_dealloc, /* tp_dealloc */    \
        0,                                                             /* tp_vectorcall_offset */\
        nullptr, nullptr, nullptr,                     /* tp_getattr, tp_setattr, tp_as_async */ \
        (IS_STRUCT) ? wrapClrStruct_str : wrapClrObject_str,           /* tp_repr */           \
        nullptr, nullptr, nullptr,                     /* tp_as_number, _sequence, _mapping */ \
        (IS_STRUCT) ? wrapClrStruct_hash : wrapClrObject_hash,         /* tp_hash */           \
        nullptr, nullptr,                                              /* tp_call, tp_str */   \
        nullptr, nullptr, nullptr,                 /* tp_getattro, tp_setattro, tp_as_buffer */\
        Py_TPFLAGS_DEFAULT,                                            /* tp_flags */          \
        nullptr,                                                       /* tp_doc */            \
        nullptr, nullptr,                                              /* tp_traverse, tp_clear */\
        (IS_STRUCT) ? wrapClrStruct_tp_richcompare : wrapClrObject_tp_richcompare, /* tp_richcompare */\
        0,                                                             /* tp_weaklistoffset */ \
        nullptr, nullptr,                                              /* tp_iter, tp_iternext */\
        METHODS,                                                       /* tp_methods */        \
        nullptr, nullptr,                                              /* tp_members, tp_getset */\
        BASE,                                                          /* tp_base */           \
        nullptr, nullptr, nullptr,                     /* tp_dict, tp_descr_get, tp_descr_set */\
        0,                                                             /* tp_dictoffset */     \
        wrapClrObject_tp_init_fault,                                   /* tp_init */           \
        PyType_GenericAlloc,                                           /* tp_alloc */          \
        PyShClassHelpers<SPEC>::tp_new,                                /* tp_new */            \
    }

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
    const PyShClassSpec* spec;
    const char* attribute;        // attribute name (own name for a nested type)
    const char* map_key;          // managed full name for the type map
    PyTypeObject* outer;          // outer type of a nested type, or null
    PyTypeObject* const* interfaces;  // interface marks, in order
    size_t interface_count;
    int (*installer)();           // static-member installer, or null
    const PyShCapsuleSpec* capsule;   // null for a static class
};

struct PyShModuleEnum {
    const PyShEnumSpec* spec;
    PyObject* (*builder)();
    const PyShCapsuleSpec* capsule;
};

struct PyShSubModule {
    const char* attribute;
    PyObject* (*builder)();
};

struct PyShModuleSpec {
    PyModuleDef* definition;
    bool root;                                  // adds the descriptor types
    const PyShSubModule* submodules;
    size_t submodule_count;
    PyTypeObject* const* ready_first;
    size_t ready_first_count;
    const PyShModuleEnum* enums;
    size_t enum_count;
    const PyShModuleType* types;
    size_t type_count;
    int (*ready_value_types)();                // root only: readies the value types
    int (*add_value_types)(PyObject* module);   // root only: marks, adds, capsules
};

// Builds a module from its spec; new reference or NULL with ImportError.
PyObject* fn_build_module(const PyShModuleSpec& spec);
// Publishes one capsule into `module`; false with ImportError (-1012).
bool fn_publish_capsule(PyObject* module, const PyShCapsuleSpec& capsule);
