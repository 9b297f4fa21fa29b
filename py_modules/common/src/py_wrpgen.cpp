// The common wrapper sub-modules: "<module>._wrpgen" holding "_interop"
// (the protocol wrapper types) and "_generic" (the module's generic types).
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
