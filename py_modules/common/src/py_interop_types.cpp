// The protocol types of "<module>._wrpgen._interop" for disposables,
// enumerators and enumerables, their hosts, gates and converters, and the
// builder of the module.
#include <array>

#include "exchange_host.h"
#include "object_host.h"
#include "py_protocol_hosts.h"

using velmor::host::ExchangeHost;
using velmor::host::ObjectHost;

namespace {

// ---------------------------------------------------------------------------
// Hosts

// The cast members end every protocol host's member list.
#define VELMOR_CAST_MEMBERS "btp_IsAssignable", "btp_TypeOf", "btp_CastTo", "btp_CastAs"
// Lists the field addresses in the order in which VELMOR_CAST_MEMBERS names them. The two are
// paired by index, so reordering one alone would put a managed function into the wrong pointer.
#define VELMOR_CAST_SLOTS(casts) &casts.is_assignable, &casts.type_of, &casts.cast_to, &casts.cast_as

// Builds the one host of its type on first use instead of during static initialisation. A failed
// binding stays with that host and is not retried.
template <typename Host>
Host& singleton() {
    static Host host;
    return host;
}

class PyHost_ph_Disposable : public PyHostBase {
public:
    // Field initialisers run before the constructor body, so the pointers get their defaults first
    // and are bound afterwards. Binding from the base constructor would have its results
    // overwritten by casts{}.
    PyHost_ph_Disposable() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    PyShCastSlots casts{};

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiDisposable";
    static constexpr const char* kMembers[] = {VELMOR_CAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    // The name list sets the array size: a surplus slot fails to compile, but a forgotten one
    // silently becomes a null address at the end.
    std::array<void*, kMembersCount> slots() { return {VELMOR_CAST_SLOTS(casts)}; }
};

class PyHost_ph_Iter : public PyHostBase {
public:
    PyHost_ph_Iter() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    // Status 0 comes with an item and 1 marks the end; iter_next treats other values as errors.
    // The item is a reference that iter_next passes on or drops.
    int32_t (*move_next)(void* handle, PyObject** item) = nullptr;
    PyShCastSlots casts{};

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiEnumerator";
    static constexpr const char* kMembers[] = {"MoveNext", VELMOR_CAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() { return {&move_next, VELMOR_CAST_SLOTS(casts)}; }
};

class PyHost_ph_Iterable : public PyHostBase {
public:
    PyHost_ph_Iterable() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    // A negative status means failure; a null handle without an error means there is nothing to
    // enumerate.
    int32_t (*get_enumerator)(void* handle, PyObjectOutArg* out) = nullptr;
    void* create_instance_from_py_iterable = nullptr;  // bound, never called
    PyShCastSlots casts{};

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiEnumerable";
    static constexpr const char* kMembers[] = {"GetEnumerator", "CreateInstanceFromPyIterable",
                                               VELMOR_CAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    std::array<void*, kMembersCount> slots() {
        return {&get_enumerator, &create_instance_from_py_iterable, VELMOR_CAST_SLOTS(casts)};
    }
};

}  // namespace

// Generates a query that returns true for an unusable host and writes message only then. The first
// call constructs the host and thereby does the binding.
#define VELMOR_VALIDITY_QUERY(NAME, HOST)                \
    bool NAME(std::string& message) {                    \
        const HOST& host = singleton<HOST>();            \
        if (!host.is_not_valid())                        \
            return false;                                \
        message = host.error_msg();                      \
        return true;                                     \
    }

VELMOR_VALIDITY_QUERY(wrpPye_bltp_idisposable_is_not_valid, PyHost_ph_Disposable)
VELMOR_VALIDITY_QUERY(wrpPye_bltp_iter_is_not_valid, PyHost_ph_Iter)
VELMOR_VALIDITY_QUERY(wrpPye_bltp_iterable_is_not_valid, PyHost_ph_Iterable)
#undef VELMOR_VALIDITY_QUERY

// Gates: the state is computed once and kept for the process.
bool wrpPye_uafn_idisposable_invalidate() {
    // No referenced types are passed, so this host's own binding alone decides. The static is
    // initialised once even if several threads arrive together.
    static const PyHostState state =
        fn_compute_host_state(wrpPye_bltp_idisposable_is_not_valid, nullptr, 0);
    return fn_raise_host_state(state);
}

bool wrpPye_uafn_iter_invalidate() {
    static const PyHostState state = fn_compute_host_state(wrpPye_bltp_iter_is_not_valid, nullptr, 0);
    return fn_raise_host_state(state);
}

bool wrpPye_uafn_iterable_invalidate() {
    static const PyHostState state =
        fn_compute_host_state(wrpPye_bltp_iterable_is_not_valid, nullptr, 0);
    return fn_raise_host_state(state);
}

namespace {

// The tables below store this function's address, so filling them constructs no host.
template <typename Host>
const PyShCastSlots& casts_of() {
    return singleton<Host>().casts;
}

// Ties a protocol's type object, gate and cast table together. The templates below take it by
// reference as a compile-time argument, which requires static storage.
const PyShProtocolInfo kDisposable = {&wrpPye_tyds_idisposable, wrpPye_uafn_idisposable_invalidate,
                                      casts_of<PyHost_ph_Disposable>};
const PyShProtocolInfo kIter = {&wrpPye_tyds_iter, wrpPye_uafn_iter_invalidate,
                                casts_of<PyHost_ph_Iter>};
const PyShProtocolInfo kIterable = {&wrpPye_tyds_iterable, wrpPye_uafn_iterable_invalidate,
                                    casts_of<PyHost_ph_Iterable>};

// ---------------------------------------------------------------------------
// Creation and the shared method rows

template <const PyShProtocolInfo& Info>
PyObject* protocol_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    // An unusable host blocks creation with its TypeError. Otherwise the allocation is zeroed, so
    // the managed handle is null until the creator stores one, as fn_protocol_cast does after
    // tp_new.
    if (Info.invalidate())
        return nullptr;
    return PyType_GenericNew(type, args, kwargs);
}

// A static method gets no self that could tell which protocol is meant. The descriptor is
// therefore a template argument, giving each protocol its own function with the plain C signature
// that PyMethodDef needs.
template <const PyShProtocolInfo& Info>
PyObject* type_of(PyObject*, PyObject*) {
    return fn_protocol_type_of(Info);
}

template <const PyShProtocolInfo& Info>
PyObject* cast_to(PyObject*, PyObject* arg) {
    return fn_protocol_cast(Info, arg, false);
}

template <const PyShProtocolInfo& Info>
PyObject* cast_as(PyObject*, PyObject* arg) {
    return fn_protocol_cast(Info, arg, true);
}

PyObject* cast_from(PyObject*, PyObject*) {
    return fn_protocol_cast_from();
}

template <const PyShProtocolInfo& Info>
PyObject* is_assignable(PyObject*, PyObject* arg) {
    return fn_protocol_is_assignable(Info, arg);
}

template <const PyShProtocolInfo& Info>
PyObject* reinterpret_obj(PyObject*, PyObject* arg) {
    return fn_protocol_reinterpret_obj(Info.type, arg);
}

// Rows with METH_STATIC need no instance, while get_type and _cast_from are bound to an object.
// The null row ends the table, so a protocol's own methods must precede this macro, as in
// disposable_methods.
#define VELMOR_PROTOCOL_ROWS(INFO)                                                           \
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},                               \
    {"_type_of", type_of<INFO>, METH_NOARGS | METH_STATIC, nullptr},                          \
    {"_cast_to", cast_to<INFO>, METH_O | METH_STATIC, nullptr},                               \
    {"_cast_from", cast_from, METH_O, nullptr},                                               \
    {"_is_assignable", is_assignable<INFO>, METH_O | METH_STATIC, nullptr},                   \
    {"_reinterpret_obj", reinterpret_obj<INFO>, METH_O | METH_STATIC, nullptr},               \
    {"_cast_as", cast_as<INFO>, METH_O | METH_STATIC, nullptr},                               \
    {nullptr, nullptr, 0, nullptr}

// ---------------------------------------------------------------------------
// Slots

PyObject* iter_self(PyObject* self) {
    Py_INCREF(self);
    return self;
}

// Takes one step of the managed enumerator. Status 0 with an item returns it and status 1 becomes
// StopIteration; status 0 without an item, or a value such as 2, raises the unexpected-status
// error.
PyObject* iter_next(PyObject* self) {
    PyObject* item = nullptr;
    const int32_t status = singleton<PyHost_ph_Iter>().move_next(clr_handle(self), &item);
    // A pending exception outranks the status, because a value must not be returned while an error
    // is set.
    if (PyErr_Occurred()) {
        Py_XDECREF(item);
        return nullptr;
    }
    if (status == 0 && item != nullptr)
        return item;
    Py_XDECREF(item);
    if (status == 1) {
        PyErr_SetNone(PyExc_StopIteration);
        return nullptr;
    }
    return fn_raise_unexpected_status("MoveNext", status);
}

PyMethodDef disposable_methods[] = {
    {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
    {"__exit__", wrpPye_bltp_idisposable_exit, METH_VARARGS, nullptr},
    VELMOR_PROTOCOL_ROWS(kDisposable),
};
PyMethodDef iter_methods[] = {VELMOR_PROTOCOL_ROWS(kIter)};
PyMethodDef iterable_methods[] = {VELMOR_PROTOCOL_ROWS(kIterable)};

}  // namespace

extern "C" PyObject* wrpPye_bltp_idisposable_enter(PyObject* self, PyObject*) {
    Py_INCREF(self);
    return self;
}

// Disposes the managed object whether or not the block raised, ignoring the exception arguments.
// None is false, so an exception from the block continues to propagate.
extern "C" PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject*) {
    ObjectHost::get_instance().dispose(clr_handle(self));
    if (PyErr_Occurred())
        return nullptr;
    Py_RETURN_NONE;
}

// Gets an enumerator from the managed collection and wraps it as a Python iterator; with
// _IterWrapper, iter_next then drives MoveNext.
extern "C" PyObject* wrpPye_bltp_iterable_iter(PyObject* self) {
    PyObjectOutArg enumerator = {nullptr, 0};
    const int32_t status = singleton<PyHost_ph_Iterable>().get_enumerator(clr_handle(self), &enumerator);
    // A handle can arrive together with a failure, so it is freed before leaving. An exception
    // already pending is kept; a bare status such as -1 gets its error here.
    if (PyErr_Occurred() || status < 0) {
        if (enumerator.handle != nullptr)
            ExchangeHost::get_instance().free_instance(enumerator.handle);
        return PyErr_Occurred() ? nullptr : fn_raise_unexpected_status("GetEnumerator", status);
    }
    if (enumerator.handle == nullptr) {
        // Nothing to enumerate: an empty iterator rather than a non-iterator.
        return PyObject_GetIter(PyShEmptyTuple());
    }
    // The specific class found for the enumerator is used only if it carries the iterator
    // protocol's mark; otherwise the general wrapper takes its place.
    PyTypeObject* type = get_py_type_weak_object_by_arg(enumerator);
    if (type == nullptr || !fn_contains_implicit_ifc_markattr(type, &wrpPye_tyds_iter))
        type = &wrpPye_tyds_iter;
    return fn_py_clr_type_generic_new(enumerator.handle, type);
}

// ---------------------------------------------------------------------------
// Type objects

#define VELMOR_PROTOCOL_TYPE(NAME, INFO, ITER, ITERNEXT, METHODS)                 \
    {                                                                            \
        PyVarObject_HEAD_INIT(nullptr, 0)                                        \
        VELMOR_QUALIFIED("_wrpgen._interop." NAME), /* tp_name */                \
        sizeof(PyClrObject),          /* tp_basicsize */                         \
        0,                            /* tp_itemsize */                          \
        wrapClrObject_tp_dealloc,     /* tp_dealloc */                           \
        0,                            /* tp_vectorcall_offset */                 \
        nullptr, nullptr, nullptr,    /* tp_getattr, tp_setattr, tp_as_async */  \
        nullptr,                      /* tp_repr */                              \
        nullptr, nullptr, nullptr,    /* tp_as_number, _sequence, _mapping */    \
        wrapClrObject_hash,           /* tp_hash */                              \
        nullptr, nullptr,             /* tp_call, tp_str */                      \
        nullptr, nullptr, nullptr,    /* tp_getattro, tp_setattro, tp_as_buffer */ \
        Py_TPFLAGS_DEFAULT,           /* tp_flags */                             \
        nullptr,                      /* tp_doc */                               \
        nullptr, nullptr,             /* tp_traverse, tp_clear */                \
        wrapClrObject_tp_richcompare, /* tp_richcompare */                       \
        0,                            /* tp_weaklistoffset */                    \
        ITER, ITERNEXT,               /* tp_iter, tp_iternext */                 \
        METHODS,                      /* tp_methods */                           \
        nullptr, nullptr,             /* tp_members, tp_getset */                \
        nullptr, nullptr,             /* tp_base, tp_dict */                     \
        nullptr, nullptr,             /* tp_descr_get, tp_descr_set */           \
        0,                            /* tp_dictoffset */                        \
        wrapClrObject_tp_init_fault,  /* tp_init */                              \
        PyType_GenericAlloc,          /* tp_alloc */                             \
        protocol_new<INFO>,           /* tp_new */                               \
    }

// Without Py_TPFLAGS_BASETYPE these types cannot be subclassed from Python, so the exact Py_TYPE
// comparison in convert_managed covers all their instances.
PyTypeObject wrpPye_tyds_idisposable =
    VELMOR_PROTOCOL_TYPE("_IDisposableWrapper", kDisposable, nullptr, nullptr, disposable_methods);
PyTypeObject wrpPye_tyds_iter =
    VELMOR_PROTOCOL_TYPE("_IterWrapper", kIter, iter_self, iter_next, iter_methods);
PyTypeObject wrpPye_tyds_iterable =
    VELMOR_PROTOCOL_TYPE("_IterableWrapper", kIterable, wrpPye_bltp_iterable_iter, nullptr,
                         iterable_methods);
#undef VELMOR_PROTOCOL_TYPE

// ---------------------------------------------------------------------------
// Argument converters

namespace {

// Steps 1 to 4 of every protocol converter: 1 accepted, 0 failed with an
// error pending, -1 not a managed object of the protocol (try Python objects).
int convert_managed(PyObject* object, VariantArg* arg, const PyShProtocolInfo& info) {
    // None becomes a managed null and is accepted for all three protocols.
    if (object == Py_None) {
        arg->kind = 0;
        arg->payload = 0;
        return 1;
    }
    // The exact wrapper type already stands for the protocol, so the managed side is not asked.
    // The handle is only borrowed: object must stay alive while arg is in use.
    if (Py_TYPE(object) == info.type) {
        arg->kind = 0;
        arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
        return 1;
    }
    // A wrapper of this module marked for the protocol also skips the managed check, and keeps the
    // kind reported for it.
    int32_t kind = 0;
    if (fn_is_this_module_clr_instance(object, &kind) &&
        fn_contains_additional_ifc_markattr(object, info.type)) {
        arg->kind = kind;
        arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
        return 1;
    }
    // Everything else needs a real assignability check. The handle goes into a local, so arg is
    // untouched on -1 and the caller can still fill it with a Python object.
    VariantArg candidate = {0, 0};
    if (!fn_conv_py_obj_to_clr_gen_not_null_handle(object, &candidate))
        return -1;
    // The gate must come before casts(), whose pointers may be unbound on an invalid host.
    if (info.invalidate())
        return 0;
    const int32_t assignable = info.casts().is_assignable(&candidate);
    // Checked before the answer: a zero left by a call that raised would otherwise pass for a
    // plain no.
    if (PyErr_Occurred())
        return 0;
    if (assignable == 0)
        return -1;
    *arg = candidate;
    return 1;
}

// Returns 0, the converters' failure value, so callers can return the result directly. A refused
// int gives "can't build IEnumerator value from 'int'".
int refuse(PyObject* object, const char* managed) {
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", managed, Py_TYPE(object)->tp_name);
    return 0;
}

// Wrappers that reach this test were already turned down by convert_managed; passing them on as
// plain Python objects would bypass that decision.
bool is_wrapper(PyObject* object) {
    int32_t kind = 0;
    return fn_is_instance_has_host_markattr(object, &kind) || fn_is_this_module_clr_instance(object, &kind);
}

// Kind 2 marks the payload as a PyObject pointer instead of a managed handle. No reference is
// taken, so the caller must keep the object alive.
int pass_python_object(PyObject* object, VariantArg* arg) {
    arg->kind = 2;
    arg->payload = reinterpret_cast<uintptr_t>(object);
    return 1;
}

}  // namespace

// There is no Python fallback: having __enter__ and __exit__ does not make an object acceptable.
extern "C" int wrpPye_conv_py_to_clr_idisposable(PyObject* object, VariantArg* arg) {
    const int done = convert_managed(object, arg, kDisposable);
    return done >= 0 ? done : refuse(object, "IDisposable");
}

extern "C" int wrpPye_conv_py_to_clr_iter(PyObject* object, VariantArg* arg) {
    const int done = convert_managed(object, arg, kIter);
    if (done >= 0)
        return done;
    // CPython puts the _PyObject_NextNotImplemented placeholder into some types that are not
    // iterators, so a non-null slot is not enough. A list has no tp_iternext and is refused here,
    // while iter([1, 2]) can be passed on.
    iternextfunc next = Py_TYPE(object)->tp_iternext;
    if (!is_wrapper(object) && next != nullptr && next != &_PyObject_NextNotImplemented)
        return pass_python_object(object, arg);
    return refuse(object, "IEnumerator");
}

extern "C" int wrpPye_conv_py_to_clr_iterable(PyObject* object, VariantArg* arg) {
    const int done = convert_managed(object, arg, kIterable);
    if (done >= 0)
        return done;
    // A wrapper is refused even if Python could iterate it.
    if (!is_wrapper(object) && PyShlObject_HasIter(object))
        return pass_python_object(object, arg);
    return refuse(object, "IEnumerable");
}

// ---------------------------------------------------------------------------
// The _interop module

namespace {

// Size -1 tells CPython that the module keeps global state, here its static type objects, and does
// not support sub-interpreters.
PyModuleDef interop_definition = {
    PyModuleDef_HEAD_INIT, VELMOR_QUALIFIED("_wrpgen._interop"), nullptr, -1, nullptr,
    nullptr, nullptr, nullptr, nullptr,
};

struct ProtocolRow {
    const char* name;
    PyTypeObject* type;
};

// Readies and marks `type` and adds it to `module`; false with ImportError.
bool add_protocol_type(PyObject* module, const char* name, PyTypeObject* type) {
    // Must come first: it fills in the type, base and dictionary that the static initialiser left
    // null.
    if (PyType_Ready(type) < 0) {
        PyShlErr_TypeInitializationInternalError(kErrReadyType, type->tp_name);
        return false;
    }
    if (!fn_set_obj_type_host_markattr(type)) {
        PyShlErr_TypeInitializationInternalError(kErrHostMark, type->tp_name);
        return false;
    }
    if (!fn_set_castable_type_markattr(type, Py_None)) {
        PyShlErr_TypeInitializationInternalError(kErrCastableMark, type->tp_name);
        return false;
    }
    // PyModule_AddObject takes over a reference only on success, so on failure this extra one must
    // be given back.
    Py_INCREF(type);
    if (PyModule_AddObject(module, name, reinterpret_cast<PyObject*>(type)) < 0) {
        Py_DECREF(type);
        PyShlErr_TypeInitializationInternalError(kErrAddObject, PyModule_GetName(module), type->tp_name);
        return false;
    }
    return true;
}

}  // namespace

// Returns a new reference, or null after reporting the failure. Each failure after creation drops
// the half-filled module.
PyObject* wrpPye_mlit_FFFFFFFF_interop_wrappers() {
    PyObject* module = PyModule_Create2(&interop_definition, 1013);
    if (module == nullptr) {
        PyShlErr_ModuleInitializationInternalError(kErrCreateModule, interop_definition.m_name);
        return nullptr;
    }
    const ProtocolRow rows[] = {
        {"_IDisposableWrapper", &wrpPye_tyds_idisposable},
        {"_IterWrapper", &wrpPye_tyds_iter},
        {"_IterableWrapper", &wrpPye_tyds_iterable},
    };
    for (const ProtocolRow& row : rows) {
        if (!add_protocol_type(module, row.name, row.type)) {
            Py_DECREF(module);
            return nullptr;
        }
    }
    // The buffer view type is readied and published but gets neither the host nor the castable
    // mark, so it cannot go through add_protocol_type.
    if (PyType_Ready(&PyShlBufferView_Type) < 0) {
        PyShlErr_TypeInitializationInternalError(kErrReadyType, PyShlBufferView_Type.tp_name);
        Py_DECREF(module);
        return nullptr;
    }
    Py_INCREF(&PyShlBufferView_Type);
    if (PyModule_AddObject(module, "_ShlBufferView", reinterpret_cast<PyObject*>(&PyShlBufferView_Type)) < 0) {
        Py_DECREF(&PyShlBufferView_Type);
        PyShlErr_TypeInitializationInternalError(kErrAddObject, PyModule_GetName(module),
                                                 PyShlBufferView_Type.tp_name);
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
