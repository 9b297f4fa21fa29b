// velmor.quenda stand-in: reflection objects (Type, Object, Enum) that own a
// managed handle, and the _C_APIT_* capsules that convert them to and from
// handles for the product.
#include "sibling_common.h"

#include <dlfcn.h>

#include <iterator>

namespace {

using namespace velmor::standin;

struct Reflection {
    PyObject_HEAD
    void* handle;  // owned; never null
};

enum Kind : int { kType, kObject, kEnum, kKindCount };

struct KindInfo {
    const char* type_name;
    const char* short_name;
    const char* doc;
};

constexpr KindInfo kinds[kKindCount] = {
    {"velmor.quenda.Type", "Type", "A reflected managed type; owns its handle."},
    {"velmor.quenda.Object", "Object", "A reflected managed object; owns its handle."},
    {"velmor.quenda.Enum", "Enum", "A reflected managed enumeration; owns its handle."},
};

PyTypeObject kind_types[kKindCount];

// The stand-in runtime is loaded globally by the loader library; it is looked up
// when needed so the module also works (without freeing anything) when it is not.
void free_handle(void* handle) {
    using FreeHandle = void (*)(void*);
    if (void* symbol = dlsym(RTLD_DEFAULT, "standin_free_handle")) {
        reinterpret_cast<FreeHandle>(symbol)(handle);
    }
}

bool is_kind(PyObject* obj, Kind kind) {
    return PyObject_TypeCheck(obj, &kind_types[kind]);
}

// Every reflection object is an object of reflection: Object accepts all three.
bool accepts(Kind kind, PyObject* obj) {
    if (kind != kObject) {
        return is_kind(obj, kind);
    }
    return is_kind(obj, kType) || is_kind(obj, kObject) || is_kind(obj, kEnum);
}

// Takes ownership of `handle`, also when it fails.
PyObject* wrap(Kind kind, void* handle) {
    auto* self = PyObject_New(Reflection, &kind_types[kind]);
    if (self == nullptr) {
        free_handle(handle);
        return nullptr;
    }
    self->handle = handle;
    return reinterpret_cast<PyObject*>(self);
}

void reflection_dealloc(PyObject* self) {
    free_handle(reinterpret_cast<Reflection*>(self)->handle);
    Py_TYPE(self)->tp_free(self);
}

PyObject* reflection_repr(PyObject* self) {
    return PyUnicode_FromFormat("<%s handle=%p>", Py_TYPE(self)->tp_name, reinterpret_cast<Reflection*>(self)->handle);
}

PyObject* reflection_handle(PyObject* self, void*) {
    return PyLong_FromVoidPtr(reinterpret_cast<Reflection*>(self)->handle);
}

PyGetSetDef reflection_getset[] = {
    {PySh_TEXT("handle"), reflection_handle, nullptr, PySh_TEXT("the managed handle, as an int"), nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// ---------------------------------------------------------------------------
// Capsule entries

// [0] "O&" converter: a matching reflection object gives its handle (still owned
// by the object), None gives null.
template <Kind K>
int convert(PyObject* obj, void** handle_out) {
    if (accepts(K, obj)) {
        *handle_out = reinterpret_cast<Reflection*>(obj)->handle;
        return 1;
    }
    if (obj == Py_None) {
        *handle_out = nullptr;
        return 1;
    }
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", kinds[K].short_name, Py_TYPE(obj)->tp_name);
    return 0;
}

// [1] builder: the new object owns the handle; a null handle gives None.
template <Kind K>
PyObject* build(void* handle) {
    if (handle == nullptr) {
        Py_RETURN_NONE;
    }
    return wrap(K, handle);
}

// A wrapper of a managed object made by any module of the package: its type,
// or the first static type it derives from, carries the host mark (None for
// reference types, Ellipsis for value types) in its own dictionary and has
// the wrapper's layout (the object header, then the handle). A class that
// merely carries an attribute of that name is no wrapper.
bool is_package_wrapper(PyObject* obj) {
    PyTypeObject* type = Py_TYPE(obj);
    while (type != nullptr && (type->tp_flags & Py_TPFLAGS_HEAPTYPE) != 0) {
        type = type->tp_base;
    }
    if (type == nullptr || type->tp_dict == nullptr || type->tp_itemsize != 0 ||
        type->tp_basicsize < static_cast<Py_ssize_t>(sizeof(Reflection))) {
        return false;
    }
    PyObject* mark = PyDict_GetItemString(type->tp_dict, "_velmor_clr_host");  // borrowed, never raises
    return mark == Py_None || mark == Py_Ellipsis;
}

// [2] transient converter: a probe, it never sets an error. The Object entry
// also takes the wrapper of any module of the package (the handle stays the
// wrapper's).
template <Kind K>
int convert_transient(PyObject* obj, void** handle_out) {
    if (!accepts(K, obj) && !(K == kObject && is_package_wrapper(obj))) {
        return 0;
    }
    *handle_out = reinterpret_cast<Reflection*>(obj)->handle;
    return 1;
}

struct ReflectionApi {
    int (*convert)(PyObject* obj, void** handle_out);
    PyObject* (*build)(void* handle);
    int (*convert_transient)(PyObject* obj, void** handle_out);
};
static_assert(sizeof(ReflectionApi) == 3 * sizeof(void*), "_C_APIT_* are plain tables of pointers");

ReflectionApi apis[kKindCount] = {
    {&convert<kType>, &build<kType>, &convert_transient<kType>},
    {&convert<kObject>, &build<kObject>, &convert_transient<kObject>},
    {&convert<kEnum>, &build<kEnum>, &convert_transient<kEnum>},
};

const CapsuleEntry capsules[] = {
    {VELMOR_SIBLING_QUALIFIED("_C_APIT_Type"), &apis[kType]},
    {VELMOR_SIBLING_QUALIFIED("_C_APIT_Object"), &apis[kObject]},
    {VELMOR_SIBLING_QUALIFIED("_C_APIT_Enum"), &apis[kEnum]},
};

// ---------------------------------------------------------------------------
// Module functions, for tests that need reflection objects without a runtime

template <Kind K>
PyObject* make_from_python(PyObject*, PyObject* arg) {
    if (!PyLong_Check(arg)) {
        PyErr_Format(PyExc_TypeError, "a handle is an int, not '%s'", Py_TYPE(arg)->tp_name);
        return nullptr;
    }
    static_assert(sizeof(unsigned long long) >= sizeof(void*), "a handle fits an unsigned long long");
    // Refuses negative values (OverflowError) and values wider than a pointer.
    const unsigned long long value = PyLong_AsUnsignedLongLong(arg);
    if (PyErr_Occurred()) {
        return nullptr;
    }
    if constexpr (sizeof(unsigned long long) > sizeof(void*)) {
        if (value > UINTPTR_MAX) {
            PyErr_SetString(PyExc_OverflowError, "handle does not fit a pointer");
            return nullptr;
        }
    }
    if (value == 0) {
        PyErr_SetString(PyExc_ValueError, "a managed handle is never 0");
        return nullptr;
    }
    return wrap(K, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
}

PyMethodDef module_methods[] = {
    {"_make_type", make_from_python<kType>, METH_O, "_make_type(handle) -> Type owning the handle"},
    {"_make_object", make_from_python<kObject>, METH_O, "_make_object(handle) -> Object owning the handle"},
    {"_make_enum", make_from_python<kEnum>, METH_O, "_make_enum(handle) -> Enum owning the handle"},
    {nullptr, nullptr, 0, nullptr},
};

int populate(PyObject* module) {
    for (int kind = 0; kind < kKindCount; ++kind) {
        PyTypeObject* type = &kind_types[kind];
        if (prepare_static_type(type, kinds[kind].type_name, sizeof(Reflection),
                                Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, kinds[kind].doc)) {
            type->tp_dealloc = reflection_dealloc;
            type->tp_repr = reflection_repr;
            type->tp_getset = reflection_getset;
        }
        if (add_type(module, kinds[kind].short_name, type) < 0) {
            return -1;
        }
    }
    // The product's handle converters take any instance whose type carries
    // this marker as a wrapper of a managed reference object: an Object's
    // layout is theirs ({PyObject_HEAD; void* handle}).
    PyTypeObject* object_type = &kind_types[kObject];
    if (PyDict_SetItemString(object_type->tp_dict, "_velmor_clr_host", Py_None) < 0) {
        return -1;
    }
    PyType_Modified(object_type);
    return 0;
}

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "velmor.quenda", "Stand-in for velmor.quenda.", -1, module_methods, nullptr, nullptr,
    nullptr, nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit_quenda() {
    return create_sibling({&module_def, populate, capsules, std::size(capsules)});
}
