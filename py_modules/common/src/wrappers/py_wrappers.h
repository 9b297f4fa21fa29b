// The engine behind the generated wrapper types: enumerations, classes,
// interfaces and structs, and the module builders. Generated code holds
// description tables and thin functions with the names the contract gives; the
// behaviour lives here.
//
// The engine is split by concern; this header gathers it for the generated
// code and adds item access and the module builders.
#pragma once

#include <vector>

#include "py_wrapper_types.h"
#include "py_trial.h"
#include "py_kinds.h"
#include "py_byref.h"
#include "py_signature.h"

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
