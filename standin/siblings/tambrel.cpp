// velmor.tambrel stand-in: the cast-result type behind the product's _cast_to,
// _cast_as and _cast_from helpers, published through the _C_APIF capsule.
#include "sibling_common.h"

#include <structmember.h>

#include <iterator>

namespace {

using namespace velmor::standin;

struct CastResult {
    PyObject_HEAD
    int32_t status;
    PyObject* value;  // never null while alive: None stands for "no value"
};

PyTypeObject cast_result_type;
PyNumberMethods cast_result_as_number;

PyMemberDef cast_result_members[] = {
    {PySh_TEXT("status"), T_INT, offsetof(CastResult, status), READONLY, PySh_TEXT("status of the cast; non-zero on success")},
    {PySh_TEXT("value"), T_OBJECT, offsetof(CastResult, value), READONLY, PySh_TEXT("the cast value, or None")},
    {nullptr, 0, 0, 0, nullptr},
};

// _C_APIF[0]: `value` is borrowed and may be null.
PyObject* make_cast_result(int32_t status, PyObject* value) {
    auto* self = PyObject_GC_New(CastResult, &cast_result_type);
    if (self == nullptr) {
        return nullptr;
    }
    self->status = status;
    self->value = Py_NewRef(value != nullptr ? value : Py_None);
    PyObject_GC_Track(self);
    return reinterpret_cast<PyObject*>(self);
}

int cast_result_traverse(PyObject* self, visitproc visit, void* arg) {
    Py_VISIT(reinterpret_cast<CastResult*>(self)->value);
    return 0;
}

int cast_result_clear(PyObject* self) {
    Py_CLEAR(reinterpret_cast<CastResult*>(self)->value);
    return 0;
}

void cast_result_dealloc(PyObject* self) {
    PyObject_GC_UnTrack(self);
    cast_result_clear(self);
    Py_TYPE(self)->tp_free(self);
}

PyObject* cast_result_repr(PyObject* self) {
    auto* result = reinterpret_cast<CastResult*>(self);
    PyObject* value = result->value != nullptr ? result->value : Py_None;
    return PyUnicode_FromFormat("<CastResult status=%d value=%R>", static_cast<int>(result->status), value);
}

int cast_result_bool(PyObject* self) {
    return reinterpret_cast<CastResult*>(self)->status != 0;
}

int populate(PyObject* module) {
    if (prepare_static_type(&cast_result_type, "velmor.tambrel.CastResult", sizeof(CastResult),
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC | Py_TPFLAGS_DISALLOW_INSTANTIATION,
                            "Outcome of a cast: a status and the value it produced.")) {
        cast_result_as_number.nb_bool = cast_result_bool;
        cast_result_type.tp_dealloc = cast_result_dealloc;
        cast_result_type.tp_traverse = cast_result_traverse;
        cast_result_type.tp_clear = cast_result_clear;
        cast_result_type.tp_repr = cast_result_repr;
        cast_result_type.tp_as_number = &cast_result_as_number;
        cast_result_type.tp_members = cast_result_members;
    }
    return add_type(module, "CastResult", &cast_result_type);
}

struct FunctionApi {
    PyObject* (*make_cast_result)(int32_t status, PyObject* value_or_null);
};
static_assert(sizeof(FunctionApi) == 1 * sizeof(void*), "_C_APIF is a plain table of pointers");

FunctionApi function_api = {&make_cast_result};

const CapsuleEntry capsules[] = {
    {VELMOR_SIBLING_QUALIFIED("_C_APIF"), &function_api},
};

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "velmor.tambrel", "Stand-in for velmor.tambrel.", -1, nullptr, nullptr, nullptr,
    nullptr, nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit_tambrel() {
    return create_sibling({&module_def, populate, capsules, std::size(capsules)});
}
