// "velmor.gravia._wrpgen._generic": the thirteen array types, then the
// thirteen enumerator types, readied, marked and added in this order. The
// module has no functions and enters nothing in the type map.
#include "wrpPygn_09723943_generic.h"

#include <cstring>

#include "py_protocol_hosts.h"

namespace {

PyMethodDef wrpPygn_mlmd_FFFFFF_generic_wrappers[] = {{nullptr, nullptr, 0, nullptr}};

PyModuleDef wrpPygn_mlds_FFFFFF_generic_wrappers = {
    PyModuleDef_HEAD_INIT, VELMOR_QUALIFIED("_wrpgen._generic"), nullptr, -1,
    wrpPygn_mlmd_FFFFFF_generic_wrappers, nullptr, nullptr, nullptr, nullptr,
};

struct GenericRow {
    PyTypeObject* type;
    bool array;  // else an enumerator
};

#define VELMOR_GN_ARRAY_ROW(H) {&wrpPygn_tyds_##H##_ArrayWrapper, true},
#define VELMOR_GN_ITER_ROW(H) {&wrpPygn_tyds_##H##_IterWrapper, false},
const GenericRow kRows[] = {VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_ARRAY_ROW)
                                VELMOR_GRAVIA_FULL_ARRAYS(VELMOR_GN_ITER_ROW)};
#undef VELMOR_GN_ARRAY_ROW
#undef VELMOR_GN_ITER_ROW

// The short name: what follows the last dot of the full name.
const char* short_name(const PyTypeObject* type) {
    const char* dot = std::strrchr(type->tp_name, '.');
    return dot != nullptr ? dot + 1 : type->tp_name;
}

// Marks one type and adds it to the module; false with ImportError set.
bool mark_and_add(PyObject* module, const GenericRow& row) {
    PyTypeObject* const array_ifcs[] = {&wrpPye_tyds_ilist, &wrpPye_tyds_icol, &wrpPye_tyds_iterable};
    PyTypeObject* const iter_ifcs[] = {&wrpPye_tyds_idisposable, &wrpPye_tyds_iter};
    PyTypeObject* const* ifcs = row.array ? array_ifcs : iter_ifcs;
    const size_t count = row.array ? 3 : 2;
    PyTypeObject* type = row.type;
    if (!fn_mark_reference_wrapper_type(type, ifcs, count))
        return false;
    Py_INCREF(type);
    if (PyModule_AddObject(module, short_name(type), reinterpret_cast<PyObject*>(type)) < 0) {
        Py_DECREF(type);
        PyShlErr_TypeInitializationInternalError(kErrAddObject, PyModule_GetName(module), type->tp_name);
        return false;
    }
    return true;
}

}  // namespace

PyObject* wrpPygn_mlit_FFFFFFFF_generic_wrappers() {
    PyObject* module = PyModule_Create2(&wrpPygn_mlds_FFFFFF_generic_wrappers, 1013);
    if (module == nullptr) {
        PyShlErr_ModuleInitializationInternalError(kErrCreateModule,
                                                   wrpPygn_mlds_FFFFFF_generic_wrappers.m_name);
        return nullptr;
    }
    for (const GenericRow& row : kRows) {
        if (PyType_Ready(row.type) < 0) {
            PyShlErr_TypeInitializationInternalError(kErrReadyType, row.type->tp_name);
            Py_DECREF(module);
            return nullptr;
        }
    }
    for (const GenericRow& row : kRows) {
        if (!mark_and_add(module, row)) {
            Py_DECREF(module);
            return nullptr;
        }
    }
    return module;
}
