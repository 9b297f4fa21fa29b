// Descriptor types for static members, the method object they hand out and
// the buffer view that lends native memory to Python code.
#include "py_clr_object.h"

namespace {

// ---------------------------------------------------------------------------
// Records

struct PyShFieldDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;
    PyGetSetDef* row;
};

struct PyShInstanceMethodDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;
    PyMethodDef* row;
};

struct PyShStaticMethodDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;
    PyMethodDef* row;
    PyObject* method;
};

struct PyShMixMethodDescrObject {
    PyObject_HEAD
    PyTypeObject* owner;
    PyObject* class_method;
    PyMethodDef* instance_row;
};

struct PyShCMethodObject;
using call_variant = PyObject* (*)(PyShCMethodObject*, PyObject*, PyObject*);

struct PyShCMethodObject {
    PyObject_HEAD
    PyMethodDef* row;
    PyObject* bound;
    PyObject* weakrefs;
    PyTypeObject* owner;
    call_variant call;
};

// ---------------------------------------------------------------------------
// Call variants

bool has_keywords(PyObject* kwargs) {
    return kwargs != nullptr && PyDict_Check(kwargs) && PyDict_GET_SIZE(kwargs) != 0;
}

PyObject* no_keywords_error(PyShCMethodObject* self) {
    PyErr_Format(PyExc_TypeError, "%.200s() takes no keyword arguments", self->row->ml_name);
    return nullptr;
}

PyObject* call_bound_noargs(PyShCMethodObject* self, PyObject* args, PyObject* kwargs) {
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (count != 0) {
        PyErr_Format(PyExc_TypeError, "%.200s() takes no arguments (%zd given)", self->row->ml_name, count);
        return nullptr;
    }
    if (has_keywords(kwargs))
        return no_keywords_error(self);
    return self->row->ml_meth(self->bound, nullptr);
}

PyObject* call_bound_onearg(PyShCMethodObject* self, PyObject* args, PyObject* kwargs) {
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (count != 1) {
        PyErr_Format(PyExc_TypeError, "%.200s() takes exactly one argument (%zd given)",
                     self->row->ml_name, count);
        return nullptr;
    }
    if (has_keywords(kwargs))
        return no_keywords_error(self);
    return self->row->ml_meth(self->bound, PyTuple_GET_ITEM(args, 0));
}

PyObject* call_bound_varargs(PyShCMethodObject* self, PyObject* args, PyObject* kwargs) {
    auto function = reinterpret_cast<PyCFunctionWithKeywords>(reinterpret_cast<void (*)()>(self->row->ml_meth));
    return function(self->bound, args, kwargs);
}

// The first two checks of every unbound variant; the self argument, or NULL.
PyObject* unbound_self(PyShCMethodObject* self, PyObject* args) {
    if (PyTuple_GET_SIZE(args) == 0) {
        PyErr_Format(PyExc_TypeError, "unbound method %.200s() needs a 'self' argument",
                     self->row->ml_name);
        return nullptr;
    }
    PyObject* first = PyTuple_GET_ITEM(args, 0);
    if (!PyObject_TypeCheck(first, self->owner)) {
        PyErr_Format(PyExc_TypeError,
                     "descriptor '%s' for '%.100s' objects doesn't apply to a '%.100s' object",
                     self->row->ml_name, self->owner->tp_name, Py_TYPE(first)->tp_name);
        return nullptr;
    }
    return first;
}

PyObject* call_unbound_noargs(PyShCMethodObject* self, PyObject* args, PyObject* kwargs) {
    PyObject* first = unbound_self(self, args);
    if (first == nullptr)
        return nullptr;
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (count > 1) {
        PyErr_Format(PyExc_TypeError, "%.200s() takes no arguments (%zd given)", self->row->ml_name, count - 1);
        return nullptr;
    }
    if (has_keywords(kwargs))
        return no_keywords_error(self);
    return self->row->ml_meth(first, nullptr);
}

PyObject* call_unbound_onearg(PyShCMethodObject* self, PyObject* args, PyObject* kwargs) {
    PyObject* first = unbound_self(self, args);
    if (first == nullptr)
        return nullptr;
    const Py_ssize_t count = PyTuple_GET_SIZE(args);
    if (count != 2) {
        PyErr_Format(PyExc_TypeError, "%.200s() takes exactly one argument (%zd given)",
                     self->row->ml_name, count - 1);
        return nullptr;
    }
    if (has_keywords(kwargs))
        return no_keywords_error(self);
    return self->row->ml_meth(first, PyTuple_GET_ITEM(args, 1));
}

PyObject* call_unbound_varargs(PyShCMethodObject* self, PyObject* args, PyObject* kwargs) {
    PyObject* first = unbound_self(self, args);
    if (first == nullptr)
        return nullptr;
    PyObject* rest = PyTuple_GetSlice(args, 1, PyTuple_GET_SIZE(args));
    if (rest == nullptr)
        return nullptr;
    auto function = reinterpret_cast<PyCFunctionWithKeywords>(reinterpret_cast<void (*)()>(self->row->ml_meth));
    PyObject* result = function(first, rest, kwargs);
    Py_DECREF(rest);
    return result;
}

// The call variant of a row's calling convention (its flags less the binding
// ones): no arguments, one argument, or a tuple with keywords; null with
// SystemError for any other convention, which these method objects cannot
// call.
call_variant choose_variant(PyMethodDef* row, bool bound) {
    switch (row->ml_flags & ~(METH_STATIC | METH_CLASS | METH_COEXIST)) {
    case METH_NOARGS:
        return bound ? call_bound_noargs : call_unbound_noargs;
    case METH_O:
        return bound ? call_bound_onearg : call_unbound_onearg;
    case METH_VARARGS | METH_KEYWORDS:
        return bound ? call_bound_varargs : call_unbound_varargs;
    default:
        PyErr_Format(PyExc_SystemError, "%.200s() has a calling convention (flags 0x%x) its method object cannot call",
                     row->ml_name, row->ml_flags);
        return nullptr;
    }
}

// New method object; `use_bound_variants` picks the bound call variants even
// without a bound object (static rows).
VELMOR_STARTUP
PyObject* new_method(PyTypeObject* owner, PyMethodDef* row, PyObject* bound, bool use_bound_variants) {
    if (PyType_Ready(&PyShCMethod_Type) < 0)
        return nullptr;
    const call_variant call = choose_variant(row, use_bound_variants || bound != nullptr);
    if (call == nullptr)
        return nullptr;
    auto* method = PyObject_GC_New(PyShCMethodObject, &PyShCMethod_Type);
    if (method == nullptr)
        return nullptr;
    method->row = row;
    Py_XINCREF(bound);
    method->bound = bound;
    method->weakrefs = nullptr;
    Py_INCREF(owner);
    method->owner = owner;
    method->call = call;
    PyObject_GC_Track(method);
    return reinterpret_cast<PyObject*>(method);
}

PyObject* doc_of(const char* doc) {
    if (doc == nullptr || doc[0] == '\0')
        Py_RETURN_NONE;
    return PyUnicode_FromString(doc);
}

// ---------------------------------------------------------------------------
// Method object slots

void method_dealloc(PyObject* object) {
    auto* self = reinterpret_cast<PyShCMethodObject*>(object);
    PyObject_GC_UnTrack(object);
    if (self->weakrefs != nullptr)
        PyObject_ClearWeakRefs(object);
    Py_XDECREF(self->owner);
    Py_XDECREF(self->bound);
    PyObject_GC_Del(object);
}

int method_traverse(PyObject* object, visitproc visit, void* arg) {
    auto* self = reinterpret_cast<PyShCMethodObject*>(object);
    Py_VISIT(reinterpret_cast<PyObject*>(self->owner));
    Py_VISIT(self->bound);
    return 0;
}

PyObject* method_call(PyObject* object, PyObject* args, PyObject* kwargs) {
    auto* self = reinterpret_cast<PyShCMethodObject*>(object);
    return self->call(self, args, kwargs);
}

PyObject* method_repr(PyObject* object) {
    auto* self = reinterpret_cast<PyShCMethodObject*>(object);
    if (self->bound != nullptr)
        return PyUnicode_FromFormat("<extension method %s of %s object at %p>", self->row->ml_name,
                                    Py_TYPE(self->bound)->tp_name, self->bound);
    return PyUnicode_FromFormat("<extension method %s of %s objects>", self->row->ml_name,
                                self->owner->tp_name);
}

Py_hash_t pointer_hash(const void* pointer) {
    const size_t value = reinterpret_cast<size_t>(pointer);
    const size_t rotated = (value >> 4) | (value << (8 * sizeof(value) - 4));
    const Py_hash_t hash = static_cast<Py_hash_t>(rotated);
    return hash == -1 ? -2 : hash;
}

Py_hash_t method_hash(PyObject* object) {
    auto* self = reinterpret_cast<PyShCMethodObject*>(object);
    const Py_hash_t bound = self->bound != nullptr ? pointer_hash(self->bound) : 0;
    const Py_hash_t hash = bound ^ pointer_hash(reinterpret_cast<const void*>(self->row->ml_meth));
    return hash == -1 ? -2 : hash;
}

PyObject* method_richcompare(PyObject* a, PyObject* b, int op) {
    if ((op != Py_EQ && op != Py_NE) || Py_TYPE(a) != &PyShCMethod_Type || Py_TYPE(b) != &PyShCMethod_Type)
        Py_RETURN_NOTIMPLEMENTED;
    auto* x = reinterpret_cast<PyShCMethodObject*>(a);
    auto* y = reinterpret_cast<PyShCMethodObject*>(b);
    const bool equal = x->bound == y->bound && x->row->ml_meth == y->row->ml_meth;
    return PyBool_FromLong(equal == (op == Py_EQ));
}

PyObject* method_doc(PyObject* object, void*) {
    return doc_of(reinterpret_cast<PyShCMethodObject*>(object)->row->ml_doc);
}

PyGetSetDef method_getset[] = {
    {PySh_TEXT("__doc__"), method_doc, nullptr, nullptr, nullptr},
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

// ---------------------------------------------------------------------------
// Descriptor slots

bool owner_is_type(PyObject* owner, const char* name) {
    if (owner != nullptr && PyType_Check(owner))
        return true;
    PyErr_Format(PyExc_TypeError, "descriptor '%s' needs a type, not '%s', as arg 2", name,
                 owner != nullptr ? Py_TYPE(owner)->tp_name : "NoneType");
    return false;
}

bool instance_applies(PyObject* instance, PyTypeObject* owner, const char* name) {
    if (PyObject_TypeCheck(instance, owner))
        return true;
    PyErr_Format(PyExc_TypeError,
                 "descriptor '%s' for '%.100s' objects doesn't apply to a '%.100s' object", name,
                 owner->tp_name, Py_TYPE(instance)->tp_name);
    return false;
}

// The owner argument, or the instance's type when none was given.
PyObject* owner_or_type_of(PyObject* instance, PyObject* owner) {
    if ((owner == nullptr || owner == Py_None) && instance != nullptr && instance != Py_None)
        return reinterpret_cast<PyObject*>(Py_TYPE(instance));
    return owner;
}

PyObject* field_get(PyObject* object, PyObject* instance, PyObject* owner) {
    auto* self = reinterpret_cast<PyShFieldDescrObject*>(object);
    if (!owner_is_type(owner_or_type_of(instance, owner), self->row->name))
        return nullptr;
    return self->row->get(nullptr, self->row->closure);
}

PyObject* static_method_get(PyObject* object, PyObject* instance, PyObject* owner) {
    auto* self = reinterpret_cast<PyShStaticMethodDescrObject*>(object);
    if (!owner_is_type(owner_or_type_of(instance, owner), self->row->ml_name))
        return nullptr;
    Py_INCREF(self->method);
    return self->method;
}

PyObject* instance_method_get(PyObject* object, PyObject* instance, PyObject* owner) {
    auto* self = reinterpret_cast<PyShInstanceMethodDescrObject*>(object);
    if (instance == nullptr || instance == Py_None) {
        if (!owner_is_type(owner, self->row->ml_name))
            return nullptr;
        const bool is_static = (self->row->ml_flags & METH_STATIC) != 0;
        return new_method(self->owner, self->row, nullptr, is_static);
    }
    if (!instance_applies(instance, self->owner, self->row->ml_name))
        return nullptr;
    return new_method(self->owner, self->row, instance, true);
}

PyObject* mixed_method_get(PyObject* object, PyObject* instance, PyObject* owner) {
    auto* self = reinterpret_cast<PyShMixMethodDescrObject*>(object);
    if (instance == nullptr || instance == Py_None) {
        if (!owner_is_type(owner, self->instance_row->ml_name))
            return nullptr;
        Py_INCREF(self->class_method);
        return self->class_method;
    }
    if (!instance_applies(instance, self->owner, self->instance_row->ml_name))
        return nullptr;
    return new_method(self->owner, self->instance_row, instance, true);
}

template <typename Descr>
void descr_dealloc(PyObject* object) {
    PyObject_GC_UnTrack(object);
    Py_XDECREF(reinterpret_cast<Descr*>(object)->owner);
    PyObject_GC_Del(object);
}

void static_method_dealloc(PyObject* object) {
    PyObject_GC_UnTrack(object);
    auto* self = reinterpret_cast<PyShStaticMethodDescrObject*>(object);
    Py_XDECREF(self->owner);
    Py_XDECREF(self->method);
    PyObject_GC_Del(object);
}

void mixed_method_dealloc(PyObject* object) {
    PyObject_GC_UnTrack(object);
    auto* self = reinterpret_cast<PyShMixMethodDescrObject*>(object);
    Py_XDECREF(self->owner);
    Py_XDECREF(self->class_method);
    PyObject_GC_Del(object);
}

template <typename Descr>
int descr_traverse(PyObject* object, visitproc visit, void* arg) {
    Py_VISIT(reinterpret_cast<PyObject*>(reinterpret_cast<Descr*>(object)->owner));
    return 0;
}

int static_method_traverse(PyObject* object, visitproc visit, void* arg) {
    auto* self = reinterpret_cast<PyShStaticMethodDescrObject*>(object);
    Py_VISIT(reinterpret_cast<PyObject*>(self->owner));
    Py_VISIT(self->method);
    return 0;
}

int mixed_method_traverse(PyObject* object, visitproc visit, void* arg) {
    auto* self = reinterpret_cast<PyShMixMethodDescrObject*>(object);
    Py_VISIT(reinterpret_cast<PyObject*>(self->owner));
    Py_VISIT(self->class_method);
    return 0;
}

PyObject* field_repr(PyObject* object) {
    auto* self = reinterpret_cast<PyShFieldDescrObject*>(object);
    return PyUnicode_FromFormat("<attribute '%s' of '%s' objects>", self->row->name, self->owner->tp_name);
}

PyObject* method_descr_repr(const char* name, PyTypeObject* owner) {
    return PyUnicode_FromFormat("<method '%s' of '%s' objects>", name, owner->tp_name);
}

PyObject* instance_method_repr(PyObject* object) {
    auto* self = reinterpret_cast<PyShInstanceMethodDescrObject*>(object);
    return method_descr_repr(self->row->ml_name, self->owner);
}

PyObject* static_method_repr(PyObject* object) {
    auto* self = reinterpret_cast<PyShStaticMethodDescrObject*>(object);
    return method_descr_repr(self->row->ml_name, self->owner);
}

PyObject* mixed_method_repr(PyObject* object) {
    auto* self = reinterpret_cast<PyShMixMethodDescrObject*>(object);
    return method_descr_repr(self->instance_row->ml_name, self->owner);
}

PyObject* field_doc(PyObject* object, void*) {
    return doc_of(reinterpret_cast<PyShFieldDescrObject*>(object)->row->doc);
}
PyObject* instance_method_doc(PyObject* object, void*) {
    return doc_of(reinterpret_cast<PyShInstanceMethodDescrObject*>(object)->row->ml_doc);
}
PyObject* static_method_doc(PyObject* object, void*) {
    return doc_of(reinterpret_cast<PyShStaticMethodDescrObject*>(object)->row->ml_doc);
}
PyObject* mixed_method_doc(PyObject* object, void*) {
    return doc_of(reinterpret_cast<PyShMixMethodDescrObject*>(object)->instance_row->ml_doc);
}

PyGetSetDef field_getset[] = {{PySh_TEXT("__doc__"), field_doc, nullptr, nullptr, nullptr}, {}};
PyGetSetDef instance_method_getset[] = {{PySh_TEXT("__doc__"), instance_method_doc, nullptr, nullptr, nullptr}, {}};
PyGetSetDef static_method_getset[] = {{PySh_TEXT("__doc__"), static_method_doc, nullptr, nullptr, nullptr}, {}};
PyGetSetDef mixed_method_getset[] = {{PySh_TEXT("__doc__"), mixed_method_doc, nullptr, nullptr, nullptr}, {}};

// ---------------------------------------------------------------------------
// Buffer view

struct PyShlBufferViewObject {
    PyObject_HEAD
    void* data;
    Py_ssize_t length;
    int32_t read_only;
};

int buffer_view_getbuffer(PyObject* object, Py_buffer* view, int flags) {
    auto* self = reinterpret_cast<PyShlBufferViewObject*>(object);
    return PyBuffer_FillInfo(view, object, self->data, self->length, self->read_only, flags);
}

PyBufferProcs buffer_view_procs = {buffer_view_getbuffer, nullptr};

constexpr unsigned long kGcFlags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_HAVE_GC;

}  // namespace

#define VELMOR_DESCR_TYPE(NAME, RECORD, DEALLOC, TRAVERSE, REPR, GET, GETSET)  \
    {                                                                         \
        PyVarObject_HEAD_INIT(nullptr, 0) VELMOR_QUALIFIED(NAME), /* tp_name */ \
        sizeof(RECORD), /* tp_basicsize */                                    \
        0,              /* tp_itemsize */                                     \
        DEALLOC,        /* tp_dealloc */                                      \
        0,              /* tp_vectorcall_offset */                            \
        nullptr, nullptr, nullptr, /* tp_getattr, tp_setattr, tp_as_async */  \
        REPR,           /* tp_repr */                                         \
        nullptr, nullptr, nullptr, /* number, sequence, mapping */            \
        nullptr,        /* tp_hash */                                         \
        nullptr,        /* tp_call */                                         \
        nullptr,        /* tp_str */                                          \
        PyObject_GenericGetAttr, /* tp_getattro */                            \
        nullptr, nullptr, /* tp_setattro, tp_as_buffer */                     \
        kGcFlags,       /* tp_flags */                                        \
        nullptr,        /* tp_doc */                                          \
        TRAVERSE,       /* tp_traverse */                                     \
        nullptr,        /* tp_clear */                                        \
        nullptr,        /* tp_richcompare */                                  \
        0,              /* tp_weaklistoffset */                               \
        nullptr, nullptr, /* tp_iter, tp_iternext */                          \
        nullptr, nullptr, /* tp_methods, tp_members */                        \
        GETSET,         /* tp_getset */                                       \
        nullptr, nullptr, /* tp_base, tp_dict */                              \
        GET,            /* tp_descr_get */                                    \
    }

PyTypeObject PyShFieldDescr_Type = VELMOR_DESCR_TYPE(
    "_FieldDescrType", PyShFieldDescrObject, descr_dealloc<PyShFieldDescrObject>,
    descr_traverse<PyShFieldDescrObject>, field_repr, field_get, field_getset);
PyTypeObject PyShInstanceMethodDescr_Type = VELMOR_DESCR_TYPE(
    "_InstanceMethodDescrType", PyShInstanceMethodDescrObject,
    descr_dealloc<PyShInstanceMethodDescrObject>, descr_traverse<PyShInstanceMethodDescrObject>,
    instance_method_repr, instance_method_get, instance_method_getset);
PyTypeObject PyShStaticMethodDescr_Type = VELMOR_DESCR_TYPE(
    "_StaticMethodDescrType", PyShStaticMethodDescrObject, static_method_dealloc,
    static_method_traverse, static_method_repr, static_method_get, static_method_getset);
PyTypeObject PyShMixMethodDescr_Type = VELMOR_DESCR_TYPE(
    "_MixMethodDescrType", PyShMixMethodDescrObject, mixed_method_dealloc, mixed_method_traverse,
    mixed_method_repr, mixed_method_get, mixed_method_getset);
#undef VELMOR_DESCR_TYPE

PyTypeObject PyShCMethod_Type = {
    PyVarObject_HEAD_INIT(nullptr, 0)
    VELMOR_QUALIFIED("_MethodObjectType"),   // tp_name
    sizeof(PyShCMethodObject),               // tp_basicsize
    0,                                       // tp_itemsize
    method_dealloc,                          // tp_dealloc
    0,                                       // tp_vectorcall_offset
    nullptr,                                 // tp_getattr
    nullptr,                                 // tp_setattr
    nullptr,                                 // tp_as_async
    method_repr,                             // tp_repr
    nullptr,                                 // tp_as_number
    nullptr,                                 // tp_as_sequence
    nullptr,                                 // tp_as_mapping
    method_hash,                             // tp_hash
    method_call,                             // tp_call
    nullptr,                                 // tp_str
    PyObject_GenericGetAttr,                 // tp_getattro
    nullptr,                                 // tp_setattro
    nullptr,                                 // tp_as_buffer
    kGcFlags,                                // tp_flags
    nullptr,                                 // tp_doc
    method_traverse,                         // tp_traverse
    nullptr,                                 // tp_clear
    method_richcompare,                      // tp_richcompare
    offsetof(PyShCMethodObject, weakrefs),   // tp_weaklistoffset
    nullptr,                                 // tp_iter
    nullptr,                                 // tp_iternext
    nullptr,                                 // tp_methods
    nullptr,                                 // tp_members
    method_getset,                           // tp_getset
};

PyTypeObject PyShlBufferView_Type = {
    PyVarObject_HEAD_INIT(nullptr, 0)
    VELMOR_QUALIFIED("_wrpgen._interop._ShlBufferView"),  // tp_name
    sizeof(PyShlBufferViewObject),           // tp_basicsize
    0,                                       // tp_itemsize
    nullptr,                                 // tp_dealloc (the default frees)
    0,                                       // tp_vectorcall_offset
    nullptr,                                 // tp_getattr
    nullptr,                                 // tp_setattr
    nullptr,                                 // tp_as_async
    nullptr,                                 // tp_repr
    nullptr,                                 // tp_as_number
    nullptr,                                 // tp_as_sequence
    nullptr,                                 // tp_as_mapping
    nullptr,                                 // tp_hash
    nullptr,                                 // tp_call
    nullptr,                                 // tp_str
    nullptr,                                 // tp_getattro
    nullptr,                                 // tp_setattro
    &buffer_view_procs,                      // tp_as_buffer
    Py_TPFLAGS_DEFAULT,                      // tp_flags
};

namespace {

template <typename Descr>
Descr* new_descr(PyTypeObject* descr_type, PyTypeObject* owner) {
    if (PyType_Ready(descr_type) < 0)
        return nullptr;
    Descr* descr = PyObject_GC_New(Descr, descr_type);
    if (descr == nullptr)
        return nullptr;
    Py_INCREF(owner);
    descr->owner = owner;
    return descr;
}

}  // namespace

extern "C" VELMOR_STARTUP PyObject* PyShDescr_NewStaticField(PyTypeObject* owner, PyGetSetDef* row) {
    auto* descr = new_descr<PyShFieldDescrObject>(&PyShFieldDescr_Type, owner);
    if (descr == nullptr)
        return nullptr;
    descr->row = row;
    PyObject_GC_Track(descr);
    return reinterpret_cast<PyObject*>(descr);
}

extern "C" VELMOR_STARTUP PyObject* PyShDescr_NewInstanceMethod(PyTypeObject* owner, PyMethodDef* row) {
    if (choose_variant(row, true) == nullptr)
        return nullptr;
    auto* descr = new_descr<PyShInstanceMethodDescrObject>(&PyShInstanceMethodDescr_Type, owner);
    if (descr == nullptr)
        return nullptr;
    descr->row = row;
    PyObject_GC_Track(descr);
    return reinterpret_cast<PyObject*>(descr);
}

extern "C" VELMOR_STARTUP PyObject* PyShDescr_NewStaticMethod(PyTypeObject* owner, PyMethodDef* row) {
    PyObject* method = new_method(owner, row, nullptr, true);
    if (method == nullptr)
        return nullptr;
    auto* descr = new_descr<PyShStaticMethodDescrObject>(&PyShStaticMethodDescr_Type, owner);
    if (descr == nullptr) {
        Py_DECREF(method);
        return nullptr;
    }
    descr->row = row;
    descr->method = method;
    PyObject_GC_Track(descr);
    return reinterpret_cast<PyObject*>(descr);
}

extern "C" VELMOR_STARTUP PyObject* PyShDescr_NewMixedMethod(PyTypeObject* owner, PyMethodDef* class_row,
                                                  PyMethodDef* instance_row) {
    if (choose_variant(instance_row, true) == nullptr)
        return nullptr;
    PyObject* method = new_method(owner, class_row, nullptr, true);
    if (method == nullptr)
        return nullptr;
    auto* descr = new_descr<PyShMixMethodDescrObject>(&PyShMixMethodDescr_Type, owner);
    if (descr == nullptr) {
        Py_DECREF(method);
        return nullptr;
    }
    descr->class_method = method;
    descr->instance_row = instance_row;
    PyObject_GC_Track(descr);
    return reinterpret_cast<PyObject*>(descr);
}

extern "C" PyObject* PyShCMethod_New(PyTypeObject* owner, PyMethodDef* row, PyObject* bound) {
    return new_method(owner, row, bound, (row->ml_flags & METH_STATIC) != 0);
}

extern "C" PyObject* fn_create_shlbuffer_view(void* data, Py_ssize_t length, int32_t read_only) {
    if (PyType_Ready(&PyShlBufferView_Type) < 0)
        return nullptr;
    auto* view = PyObject_New(PyShlBufferViewObject, &PyShlBufferView_Type);
    if (view == nullptr)
        return nullptr;
    view->data = data;
    view->length = length;
    view->read_only = read_only;
    return reinterpret_cast<PyObject*>(view);
}
