// Start-up of velmor.revuza.
#include "PyM_revuza_148E3D00.h"


// Runs the import of velmor.revuza, from linking its sibling modules to handing over the finished
// module object. PyInit_revuza works in a fixed order: identifiers, link check, cast-result
// constructor, CLR host, module tree, then the version attributes. The link check walks kSiblings
// and fills the global function pointers below from the siblings' capsules; they are null until
// then, so no conversion through them may run earlier. Each failing step ends in fail or, once
// tree building has begun, in fail_built, which also clears the sub-modules already registered.
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_3C9568BB_SizeF = nullptr;
PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_3C9568BB_SizeF = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_38F75AAE_Image = nullptr;
PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_38F75AAE_Image = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_0C548EAB_Bitmap = nullptr;
PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_0C548EAB_Bitmap = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_52DA2AC5_Color = nullptr;
PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_52DA2AC5_Color = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_EDE1485C_PointF = nullptr;
PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_EDE1485C_PointF = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_9AEB81BC_Size = nullptr;
PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_9AEB81BC_Size = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_9FD5C346_GraphicsPath = nullptr;
PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_9FD5C346_GraphicsPath = nullptr;
// From here on one direction per type is kept: converters for types taken as arguments, and for
// RectangleF a builder alone. A use of the other direction needs a new pointer here, its extern in
// the header and a further entry in the capsule row.
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_9BAFC424_FontStyle = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_A73C31DF_ImageFormat = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings = nullptr;
PyShCapsuleBuilder wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_5A729016_Graphics = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_54938D61_FileMode = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_8B64AC59_FileAccess = nullptr;
PyShCapsuleConverter wrpPyl_convcaps_py_to_clr_D5FD382E_SeekOrigin = nullptr;

namespace {

constexpr char kModuleName[] = "velmor.revuza";
// Handed to fn_link_sibling as a bare pointer, so the length of four is a convention that these
// arrays have to keep.
const int32_t RefVer_gravia_09723943[4] = {23, 11, 0, 0};
const int32_t RefVer_quenda_C6067AD5[4] = {23, 11, 0, 0};
const int32_t RefVer_vostrin_37FB89B0[4] = {23, 11, 0, 0};

// The sibling and the capsules of it that are read, in order.
struct Sibling {
    const char* name;
    const int32_t* version;
    // Points to the first row of a static table; the pointer carries no length, which is why count
    // travels beside it.
    const PyShKeptCapsule* capsules;
    int count;
};

// A row holds the capsule's dotted name, pairs of entry index and destination pointer, and the
// number of pairs. SizeF, for example, stores entry 0 in its converter and entry 1 in its builder,
// so its last number is 2; RectangleF takes entry 1 alone and ends in 1. Swapping the indexes
// would put a function of the wrong signature behind a pointer.
const PyShKeptCapsule kGraviaCapsules[] = {
    {"velmor.gravia._C_APITV1_SizeF",
     {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_3C9568BB_SizeF)}, {1, fn_slot_of(wrpPyl_convcaps_clr_to_py_3C9568BB_SizeF)}}, 2},
    {"velmor.gravia._C_APIT_Image",
     {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_38F75AAE_Image)}, {1, fn_slot_of(wrpPyl_convcaps_clr_to_py_38F75AAE_Image)}}, 2},
    {"velmor.gravia._C_APIT_Bitmap",
     {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_0C548EAB_Bitmap)}, {1, fn_slot_of(wrpPyl_convcaps_clr_to_py_0C548EAB_Bitmap)}}, 2},
    {"velmor.gravia._C_APITV1_Color",
     {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_52DA2AC5_Color)}, {1, fn_slot_of(wrpPyl_convcaps_clr_to_py_52DA2AC5_Color)}}, 2},
    {"velmor.gravia._C_APITV1_PointF",
     {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_EDE1485C_PointF)}, {1, fn_slot_of(wrpPyl_convcaps_clr_to_py_EDE1485C_PointF)}}, 2},
    {"velmor.gravia._C_APITV1_Size",
     {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_9AEB81BC_Size)}, {1, fn_slot_of(wrpPyl_convcaps_clr_to_py_9AEB81BC_Size)}}, 2},
    {"velmor.gravia.drawing2d._C_APIT_GraphicsPath",
     {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_9FD5C346_GraphicsPath)},
      {1, fn_slot_of(wrpPyl_convcaps_clr_to_py_9FD5C346_GraphicsPath)}}, 2},
    {"velmor.gravia._C_APIT_FontStyle", {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_9BAFC424_FontStyle)}}, 1},
    {"velmor.gravia.imaging._C_APIT_ImageFormat", {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_A73C31DF_ImageFormat)}}, 1},
    {"velmor.gravia.printing._C_APIT_PrinterSettings",
     {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_AB15B619_PrinterSettings)}}, 1},
    {"velmor.gravia._C_APITV1_RectangleF", {{1, fn_slot_of(wrpPyl_convcaps_clr_to_py_9003D9E4_RectangleF)}}, 1},
    {"velmor.gravia._C_APIT_Graphics", {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_5A729016_Graphics)}}, 1},
};
const PyShKeptCapsule kVostrinCapsules[] = {
    {"velmor.vostrin._C_APIT_FileMode", {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_54938D61_FileMode)}}, 1},
    {"velmor.vostrin._C_APIT_FileAccess", {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_8B64AC59_FileAccess)}}, 1},
    {"velmor.vostrin._C_APIT_SeekOrigin", {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_D5FD382E_SeekOrigin)}}, 1},
};
// Linked from top to bottom. The counts are written by hand and must follow the tables:
// kGraviaCapsules has 12 rows and kVostrinCapsules 3. Too small a count would leave the last
// pointers null, too large a one would read past the table.
const Sibling kSiblings[] = {
    {"velmor.gravia", RefVer_gravia_09723943, kGraviaCapsules, 12},
    {"velmor.quenda", RefVer_quenda_C6067AD5, kPyShQuendaCapsules, 3},
    {"velmor.vostrin", RefVer_vostrin_37FB89B0, kVostrinCapsules, 3},
};

PyObject* wrpPy_bltp_FFFFFFFF_get_pyinstaller_hook_dirs(PyObject*, PyObject*) {
    // The 6 in the call below is the length of this list and changes with it.
    static const char* const names[] = {"revuza", "gravia", "quenda", "vostrin", "tambrel", "nessel"};
    return fn_get_pyinstaller_hook_dirs(&wrpPy_mlds_148E3D00_revuza, names, 6, "__pyinstaller");
}

}  // namespace

// Python reads this table up to the row with a null name, so new functions go above that row.
PyMethodDef wrpPy_mlmd_148E3D00_revuza[] = {
    {"get_pyinstaller_hook_dirs", wrpPy_bltp_FFFFFFFF_get_pyinstaller_hook_dirs, METH_NOARGS,
     "Function required by PyInstaller. Returns paths to module\nPyInstaller hooks. Not "
     "intended to be called explicitly.\n\n"},
    {nullptr, nullptr, 0, nullptr},
};

// Stops at the first sibling that fails and returns -1; pointers filled from earlier siblings stay
// as they are. If velmor.quenda fails, for example, the velmor.gravia pointers are already set and
// velmor.vostrin is never tried.
int wrpPyl_ciap_148E3D00_revuza() {
    for (const Sibling& sibling : kSiblings) {
        if (fn_link_sibling(kModuleName, sibling.name, sibling.version, sibling.capsules, sibling.count) < 0)
            return -1;
    }
    return 0;
}

namespace {

// Fails the import with `code`, chained onto the pending error.
PyObject* fail(int code, PyObject* release = nullptr) {
    PyShlErr_ModulePyInitError(kModuleName, code);
    // Accepts null, so callers that hold no module leave the argument out.
    Py_XDECREF(release);
    return nullptr;
}

// Fails the import once the module tree was built (or was being built): the
// sub-modules entered in sys.modules go with the root module.
PyObject* fail_built(int code, PyObject* root) {
    // The trailing dot confines the prefix to names below the root, such as velmor.revuza._wrpgen.
    // This runs while the root reference is still held; fail gives that up afterwards.
    fn_forget_submodules("velmor.revuza.");
    return fail(code, root);
}

}  // namespace

// The import system finds this function by the last part of the module name, so the two must
// agree. It returns a finished module, or null with an error set. Up to the host start-up there is
// no tree to undo and fail is enough; from the builder on, fail_built is needed.
PyMODINIT_FUNC VELMOR_STARTUP PyInit_revuza() {
    if (fn_intern_identifiers() < 0)
        return fail(kErrLinkCheck);  // nothing later may use a missing identifier
    // Has to come before the builders, since it gives the capsule pointers their values. It shares
    // its error code with the identifier step, so the chained error is what tells the two apart.
    if (wrpPyl_ciap_148E3D00_revuza() < 0)
        return fail(kErrLinkCheck);

    if (fn_take_cast_result_constructor(kModuleName) < 0)
        return fail(kErrSiblingTambrel);

    if (initialize_clr_host("", "WrpInterop.Velmor.Revuza", false, "velmor", "revuza") < 0)
        return fail(kErrHostStartup);

    PyObject* root = nullptr;
    // Starts as a failure so that a skipped attach step, when the builder gave no root, is not
    // mistaken for success.
    int attached = -1;
    {
        // The builders make many objects and no garbage. (Only they: the
        // sibling imports and the host's start-up before may run any code.)
        const PyShGcPause no_collection;
        // Pausing and giving back may meet an interrupt (an import hook
        // runs): it fails the start-up.
        root = PyErr_Occurred() ? nullptr : wrpPy_mlit_148E3D00_revuza();
        if (root != nullptr)
            attached = wrpPye_mlit_FFFFFFFF_common_wrappers(root);
    }
    // The pause has ended with the block above, and ending it can leave an error pending although
    // attaching returned 0. A module returned with an error set is itself an error to Python, so
    // this case is turned into a failed attach.
    if (attached == 0 && PyErr_Occurred())
        attached = -1;
    // Tested before attached, which is also -1 when there is no root; the other order would report
    // the wrong code and pass on a null root.
    if (root == nullptr)
        return fail_built(kErrRootBuilder, nullptr);  // the builder released what it made
    if (attached < 0)
        return fail_built(kErrAttachWrpgen, root);
    if (PyShModule_AddType(root, &PyShVersionAttr_Type, "_ModuleVersionType") < 0)
        return fail_built(kErrAddVersionType, root);

    // The four numbers and the text state the same version and have to be changed together.
    PyObject* version = PyShVersionAttr_Create(24, 2, 0, 0, "24.2.0.0");
    // PyModule_AddObject takes over the reference only when it succeeds. On failure the object
    // still belongs to this function and is released here; the null case from a failed creation
    // passes through the same release.
    if (version == nullptr || PyModule_AddObject(root, "VERSION", version) < 0) {
        Py_XDECREF(version);
        return fail_built(kErrAddVersion, root);
    }
    // Same ownership rule as for VERSION. The root already owns that object, so releasing the root
    // covers it.
    PyObject* threshold = PyShVersionAttr_Create(22, 6, 0, 0, "22.6.0.0");
    if (threshold == nullptr || PyModule_AddObject(root, "_BACKWARD_COMPATIBILITY_THRESHOLD", threshold) < 0) {
        Py_XDECREF(threshold);
        return fail_built(kErrAddThreshold, root);
    }
    return root;
}
