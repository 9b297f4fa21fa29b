// The common wrapper sub-modules: "<module>._wrpgen" holding "_interop"
// (the protocol wrapper types) and "_generic" (the module's generic types).
#include "py_base.h"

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

}  // namespace

int wrpPye_mlit_FFFFFFFF_common_wrappers(PyObject* root) {
    PyObject* wrpgen = add_sub_module(root, VELMOR_QUALIFIED("_wrpgen"), "_wrpgen");
    if (wrpgen == nullptr)
        return -1;
    PyObject* interop = add_sub_module(wrpgen, VELMOR_QUALIFIED("_wrpgen._interop"), "_interop");
    if (interop == nullptr)
        return -1;
    PyObject* generic = add_sub_module(wrpgen, VELMOR_QUALIFIED("_wrpgen._generic"), "_generic");
    if (generic == nullptr)
        return -1;
    return 0;
}
