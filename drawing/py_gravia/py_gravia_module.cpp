// Adds the native value types to velmor.gravia and publishes their
// conversion capsules.
#include "py_gravia.h"

namespace {

// Readies the native value types, adds them to the module and publishes two capsules for each. One
// table row per type drives the work, and its order is the order of publication. All types are
// filled and readied first; then each row is marked castable, added, given its extra descriptors
// and its capsules. The first failure stops the run with -1 and leaves the earlier rows in place.
constexpr char kModuleName[] = "velmor.gravia";

struct ValueTypeRow {
    PyTypeObject* type;
    const char* name;
    // Null for a type that needs no static descriptors.
    int (*installer)();
    void* copying;    // entry 0 of "_C_APITV1_<name>"
    void* pointing;   // entry 0 of "_C_APIT_<name>"
    void* builder;    // entry 1 of both
    // PyCapsule_New keeps the name pointer without copying the text, so it must be a string that
    // lasts, such as these literals.
    const char* v1_capsule;
    const char* v0_capsule;
    // The capsules point at these arrays, so they live in the static row and not on the stack of
    // publish.
    void* v1_table[2];
    void* v0_table[2];
};

#define VELMOR_VALUE_ROW(NAME, WORD, INSTALLER)                                          \
    {&wrpPye_tyds_FFFFFFFF_##NAME,                                                       \
     #NAME,                                                                              \
     INSTALLER,                                                                          \
     reinterpret_cast<void*>(fn_conv_py_##WORD##_to_clr_##WORD##_v1),                    \
     reinterpret_cast<void*>(fn_conv_py_##WORD##_to_clr_##WORD##_v0),                    \
     reinterpret_cast<void*>(fn_conv_clr_##WORD##_to_py_##WORD),                         \
     "velmor.gravia._C_APITV1_" #NAME,                                                   \
     "velmor.gravia._C_APIT_" #NAME,                                                     \
     {nullptr, nullptr},                                                                 \
     {nullptr, nullptr}}

// The module's order of the value types.
ValueTypeRow kValueTypes[] = {
    VELMOR_VALUE_ROW(Point, point, nullptr),
    VELMOR_VALUE_ROW(PointF, point_f, nullptr),
    VELMOR_VALUE_ROW(Rectangle, rectangle, wrpPy_eypi_56D518C3_Rectangle),
    VELMOR_VALUE_ROW(RectangleF, rectangle_f, wrpPy_eypi_9003D9E4_RectangleF),
    VELMOR_VALUE_ROW(Size, size, nullptr),
    VELMOR_VALUE_ROW(SizeF, size_f, nullptr),
    VELMOR_VALUE_ROW(Color, color, wrpPy_eypi_52DA2AC5_Color),
};
#undef VELMOR_VALUE_ROW

// Publishes one capsule; its attribute is the part after the module name.
VELMOR_STARTUP
int publish(PyObject* root, const char* capsule_name, void** table, void* first, void* second) {
    // Filled before the capsule exists, so no reader can find empty entries.
    table[0] = first;
    table[1] = second;
    PyObject* capsule = PyCapsule_New(table, capsule_name, nullptr);
    // sizeof counts the closing null, 14 for "velmor.gravia", which also skips the dot: the
    // attribute for Color is "_C_APITV1_Color".
    if (capsule == nullptr ||
        PyModule_AddObject(root, capsule_name + sizeof kModuleName, capsule) < 0) {
        // PyModule_AddObject takes over the reference only on success, so on failure it is still
        // ours.
        Py_XDECREF(capsule);
        PyShlErr_ModuleInitializationInternalError(kErrAddCapsule, kModuleName, capsule_name);
        return -1;
    }
    return 0;
}

}  // namespace

VELMOR_STARTUP
int wrpPy_ready_native_value_types() {
    // Filling must come first: PyType_Ready reads the names, sizes and tables set here.
    wrpPy_fill_point_types();
    wrpPy_fill_size_types();
    wrpPy_fill_rectangle_types();
    wrpPy_fill_color_type();
    // The module's readiness order of the value types.
    PyTypeObject* const ready_order[] = {
        &wrpPye_tyds_FFFFFFFF_Point,     &wrpPye_tyds_FFFFFFFF_PointF,
        &wrpPye_tyds_FFFFFFFF_Rectangle, &wrpPye_tyds_FFFFFFFF_RectangleF,
        &wrpPye_tyds_FFFFFFFF_Size,      &wrpPye_tyds_FFFFFFFF_SizeF,
        &wrpPye_tyds_FFFFFFFF_Color};
    for (PyTypeObject* type : ready_order) {
        // Returns at once for a type that is already readied, so a repeated call is harmless.
        if (PyType_Ready(type) < 0) {
            PyShlErr_TypeInitializationInternalError(kErrReadyType, type->tp_name);
            return -1;
        }
    }
    return 0;
}

VELMOR_STARTUP
int wrpPy_add_native_value_types(PyObject* root) {
    if (wrpPy_ready_native_value_types() < 0)  // nothing to do when readied already
        return -1;
    for (ValueTypeRow& row : kValueTypes) {
        if (!fn_set_castable_type_markattr(row.type, Py_True)) {
            PyShlErr_TypeInitializationInternalError(kErrCastableMark, row.type->tp_name);
            return -1;
        }
        // The module takes over one reference, so the static type needs an extra one; it is given
        // back if adding fails.
        Py_INCREF(row.type);
        if (PyModule_AddObject(root, row.name, reinterpret_cast<PyObject*>(row.type)) < 0) {
            Py_DECREF(row.type);
            PyShlErr_TypeInitializationInternalError(kErrAddObject, kModuleName, row.name);
            return -1;
        }
        // Writes into the type's dictionary, so it relies on the readying above.
        if (row.installer != nullptr && row.installer() < 0)
            return -1;
        if (publish(root, row.v1_capsule, row.v1_table, row.copying, row.builder) < 0 ||
            publish(root, row.v0_capsule, row.v0_table, row.pointing, row.builder) < 0)
            return -1;
    }
    return 0;
}
