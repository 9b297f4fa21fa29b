// Shared part of the four stand-in sibling modules (velmor.tambrel, velmor.quenda,
// velmor.vostrin, velmor.nessel).
//
// This source is compiled into each module on its own, with VELMOR_SIBLING_NAME set
// to the module's short name, so every module owns its statics: its own
// _ModuleVersionType, its own steering, its own capsules.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

// The C API of later interpreter levels for the earlier ones (the engine's).
#include "py_compat.h"

#include <cstddef>
#include <cstdint>

#ifndef VELMOR_SIBLING_NAME
#error "VELMOR_SIBLING_NAME must be the short name of the module being built, e.g. \"tambrel\""
#endif

// "velmor.<module>.<short>", as a string literal.
#define VELMOR_SIBLING_QUALIFIED(short_name) "velmor." VELMOR_SIBLING_NAME "." short_name

namespace velmor::standin {

// The product reads these fields directly once it has checked the object's type,
// so the layout is fixed: on x86-64 major sits at offset 16 and view at offset 32.
struct ModuleVersion {
    PyObject_HEAD
    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t sub;
    PyObject* view;  // str "major.minor.patch.sub"
};

static_assert(sizeof(int) == sizeof(int32_t), "T_INT members are used for int32_t fields");

struct CapsuleEntry {
    const char* qualified_name;  // "velmor.quenda._C_APIT_Type"; a literal, it outlives the capsule
    void* table;                 // static table of function pointers
};

struct SiblingDefinition {
    PyModuleDef* def;
    // Adds the module's own content; returns -1 with an exception set on failure.
    // May be null.
    int (*populate)(PyObject* module);
    const CapsuleEntry* capsules;
    std::size_t capsule_count;
};

// Builds the module: honours the VELMOR_STANDIN_<NAME>_* steering, adds
// _ModuleVersionType, VERSION and _BACKWARD_COMPATIBILITY_THRESHOLD, runs
// populate and publishes the capsules that are not dropped.
// Returns a new module, or null with an exception set.
PyObject* create_sibling(const SiblingDefinition& sibling);

// Fills a zero-initialised static type object the way PyVarObject_HEAD_INIT
// and a field-by-field initialiser would. Does nothing once the type is ready,
// so a module whose init is retried after a failure can call it again.
// Returns true when the caller should fill in the remaining slots.
bool prepare_static_type(PyTypeObject* type, const char* name, Py_ssize_t basicsize,
                         unsigned long flags, const char* doc);

// PyType_Ready, then adds the type to the module under `name`.
int add_type(PyObject* module, const char* name, PyTypeObject* type);

// Adds `value` to the module and releases the caller's reference whatever the
// outcome. A null value (a failed constructor call) makes it return -1 at once.
int add_owned(PyObject* module, const char* name, PyObject* value);

}  // namespace velmor::standin
