// The common wrapper sub-modules: "<module>._wrpgen" holding "_interop"
// (the protocol wrapper types) and "_generic" (the module's generic types).
#include <cstring>

#include "py_generic_decls.h"
#include "py_protocol_hosts.h"

// Builds "<module>._wrpgen._generic" (each module has its own); new
// reference, or NULL with ImportError set.
PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers();

namespace {

// Creates the module `qualified` and adds it to `parent` as `short_name`;
// sub-modules are entered in sys.modules too, so dotted imports work.
// Borrowed reference (owned by the parent), or NULL with an error set.
PyObject* add_sub_module(PyObject* parent, const char* qualified, const char* short_name) {
    PyObject* module = PyModule_New(qualified);
    if (module == nullptr)
        return nullptr;
    if (PyDict_SetItemString(PyImport_GetModuleDict(), qualified, module) < 0 ||
        PyModule_AddObject(parent, short_name, module) < 0) {
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}

// Adds the built module `child` (a new reference, or NULL after a failed
// build) to `parent`; it is entered in sys.modules too.
VELMOR_STARTUP
bool attach_built(PyObject* parent, PyObject* child, const char* short_name) {
    if (child == nullptr)
        return false;
    const char* qualified = PyModule_GetName(child);
    if (qualified == nullptr ||
        PyDict_SetItemString(PyImport_GetModuleDict(), qualified, child) < 0 ||
        PyModule_AddObject(parent, short_name, child) < 0) {
        PyShlErr_ModuleInitializationInternalError(kErrAddSubModule, PyModule_GetName(parent),
                                                   qualified != nullptr ? qualified : short_name);
        Py_DECREF(child);
        return false;
    }
    return true;
}

}  // namespace

VELMOR_STARTUP
int wrpPye_mlit_FFFFFFFF_common_wrappers(PyObject* root) {
    PyObject* wrpgen = add_sub_module(root, VELMOR_QUALIFIED("_wrpgen"), "_wrpgen");
    if (wrpgen == nullptr)
        return -1;
    if (!attach_built(wrpgen, wrpPye_mlit_FFFFFFFF_interop_wrappers(), "_interop"))
        return -1;
    if (!attach_built(wrpgen, wrpPygn_mlit_FFFFFFFF_generic_wrappers(), "_generic"))
        return -1;
    return 0;
}

namespace {

// The short name: what follows the last dot of the full name.
const char* short_name(const PyTypeObject* type) {
    const char* dot = std::strrchr(type->tp_name, '.');
    return dot != nullptr ? dot + 1 : type->tp_name;
}

// Marks one generic type and adds it to the module; false with ImportError set.
bool mark_and_add(PyObject* module, const PyShGenericRow& row) {
    PyTypeObject* const array_ifcs[] = {&wrpPye_tyds_ilist, &wrpPye_tyds_icol, &wrpPye_tyds_iterable};
    PyTypeObject* const iterable_ifcs[] = {&wrpPye_tyds_iterable};
    PyTypeObject* const iter_ifcs[] = {&wrpPye_tyds_iter, &wrpPye_tyds_idisposable};
    PyTypeObject* const* ifcs = row.shape == PyShGenericShape::Array      ? array_ifcs
                                : row.shape == PyShGenericShape::Iterable ? iterable_ifcs
                                                                          : iter_ifcs;
    const size_t count = row.shape == PyShGenericShape::Array ? 3 : row.shape == PyShGenericShape::Iterable ? 1 : 2;
    PyTypeObject* type = row.type;
    if (!fn_mark_reference_wrapper_type(type, ifcs, count))
        return false;
    Py_INCREF(type);
    if (fn_build_fault("add", type->tp_name) ||
        PyModule_AddObject(module, short_name(type), reinterpret_cast<PyObject*>(type)) < 0) {
        Py_DECREF(type);
        PyShlErr_TypeInitializationInternalError(kErrAddObject, PyModule_GetName(module), type->tp_name);
        return false;
    }
    return true;
}

}  // namespace

namespace {

PyMethodDef wrpPygn_mlmd_FFFFFF_generic_wrappers[] = {{nullptr, nullptr, 0, nullptr}};

PyModuleDef wrpPygn_mlds_FFFFFF_generic_wrappers = {
    PyModuleDef_HEAD_INIT, VELMOR_QUALIFIED("_wrpgen._generic"), nullptr, -1,
    wrpPygn_mlmd_FFFFFF_generic_wrappers, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

VELMOR_STARTUP
PyObject* fn_build_generic_module(const PyShGenericRow* rows, size_t count) {
    PyModuleDef* definition = &wrpPygn_mlds_FFFFFF_generic_wrappers;
    PyObject* module = fn_build_fault("create", definition->m_name) ? nullptr : PyModule_Create2(definition, 1013);
    if (module == nullptr) {
        PyShlErr_ModuleInitializationInternalError(kErrCreateModule, definition->m_name);
        return nullptr;
    }
    for (size_t i = 0; i < count; ++i) {
        if (fn_build_fault("ready", rows[i].type->tp_name) || PyType_Ready(rows[i].type) < 0) {
            PyShlErr_TypeInitializationInternalError(kErrReadyType, rows[i].type->tp_name);
            Py_DECREF(module);
            return nullptr;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if (!mark_and_add(module, rows[i])) {
            Py_DECREF(module);
            return nullptr;
        }
    }
    return module;
}
