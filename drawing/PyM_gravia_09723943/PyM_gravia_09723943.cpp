// Start-up of velmor.gravia.
#include "PyM_gravia_09723943.h"

namespace {

constexpr char kModuleName[] = "velmor.gravia";
const int32_t RefVer_quenda_C6067AD5[4] = {23, 11, 0, 0};

PyObject* wrpPy_bltp_FFFFFFFF_get_pyinstaller_hook_dirs(PyObject*, PyObject*) {
    static const char* const names[] = {"gravia", "quenda", "tambrel"};
    return fn_get_pyinstaller_hook_dirs(&wrpPy_mlds_09723943_gravia, names, 3, "__pyinstaller");
}

}  // namespace

PyMethodDef wrpPy_mlmd_09723943_gravia[] = {
    {"get_pyinstaller_hook_dirs", wrpPy_bltp_FFFFFFFF_get_pyinstaller_hook_dirs, METH_NOARGS,
     "Function required by PyInstaller. Returns paths to module\nPyInstaller hooks. Not "
     "intended to be called explicitly.\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

namespace {

// Fails the import with `code`, chained onto the pending error.
PyObject* fail(int code, PyObject* release = nullptr) {
    PyShlErr_ModulePyInitError(kModuleName, code);
    Py_XDECREF(release);
    return nullptr;
}

// Fails the import after the module tree was built: the sub-modules that
// were entered in sys.modules go with the root module.
PyObject* fail_built(int code, PyObject* root, PyObject* release = nullptr) {
    fn_forget_submodules("velmor.gravia.");
    Py_XDECREF(release);
    return fail(code, root);
}

}  // namespace

int wrpPyl_ciap_09723943_gravia() {
    return fn_link_sibling(kModuleName, "velmor.quenda", RefVer_quenda_C6067AD5, kPyShQuendaCapsules, 3);
}

PyMODINIT_FUNC VELMOR_STARTUP PyInit_gravia() {
    if (fn_intern_identifiers() < 0)
        return fail(kErrLinkCheck);  // nothing later may use a missing identifier
    if (wrpPyl_ciap_09723943_gravia() < 0)
        return fail(kErrLinkCheck);

    if (fn_take_cast_result_constructor(kModuleName) < 0)
        return fail(kErrSiblingTambrel);

    if (initialize_clr_host("", "WrpInterop.Velmor.Gravia", false, "velmor", "gravia") < 0)
        return fail(kErrHostStartup);

    PyObject* root = nullptr;
    int attached = -1;
    {
        // The builders make many objects and no garbage. (Only they: the
        // sibling imports and the host's start-up before may run any code.)
        const PyShGcPause no_collection;
        // Pausing and giving back may meet an interrupt (an import hook
        // runs): it fails the start-up.
        root = PyErr_Occurred() ? nullptr : wrpPy_mlit_09723943_gravia();
        if (root != nullptr)
            attached = wrpPye_mlit_FFFFFFFF_common_wrappers(root);
    }
    if (attached == 0 && PyErr_Occurred())
        attached = -1;
    if (root == nullptr)
        return fail_built(kErrRootBuilder, nullptr);  // sub-modules may be in sys.modules
    if (attached < 0)
        return fail_built(kErrAttachWrpgen, root);
    if (PyShModule_AddType(root, &PyShVersionAttr_Type, "_ModuleVersionType") < 0)
        return fail_built(kErrAddVersionType, root);

    PyObject* version = PyShVersionAttr_Create(23, 11, 0, 0, "23.11.0.0");
    if (version == nullptr || PyModule_AddObject(root, "VERSION", version) < 0)
        return fail_built(kErrAddVersion, root, version);
    PyObject* threshold = PyShVersionAttr_Create(22, 6, 0, 0, "22.6.0.0");
    if (threshold == nullptr ||
        PyModule_AddObject(root, "_BACKWARD_COMPATIBILITY_THRESHOLD", threshold) < 0)
        return fail_built(kErrAddThreshold, root, threshold);
    return root;
}
