// "velmor.revuza._wrpgen._generic" and the read-back table the start-up
// hands to the managed side. The generic instantiations of this module
// (arrays, lists, collections, enumerables) are not built yet: the module is
// created without types, and the table's entries stay empty.
#include "PyM_revuza_148E3D00.h"

namespace {

PyMethodDef wrpPygn_mlmd_FFFFFF_generic_wrappers[] = {{nullptr, nullptr, 0, nullptr}};

PyModuleDef wrpPygn_mlds_FFFFFF_generic_wrappers = {
    PyModuleDef_HEAD_INIT, VELMOR_QUALIFIED("_wrpgen._generic"), nullptr, -1,
    wrpPygn_mlmd_FFFFFF_generic_wrappers, nullptr, nullptr, nullptr, nullptr,
};

// Two readers (list, sequence) per element type, handed over by position.
void* m_all_py_generic_callbacks[30] = {};

}  // namespace

PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers() {
    PyObject* module = PyModule_Create2(&wrpPygn_mlds_FFFFFF_generic_wrappers, 1013);
    if (module == nullptr)
        PyShlErr_ModuleInitializationInternalError(kErrCreateModule, wrpPygn_mlds_FFFFFF_generic_wrappers.m_name);
    return module;
}

void** get_all_pygn_generic_callbacks() {
    return m_all_py_generic_callbacks;
}
