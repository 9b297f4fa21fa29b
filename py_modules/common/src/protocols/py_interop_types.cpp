// The protocol types of "<module>._wrpgen._interop" for disposables,
// enumerators and enumerables, their hosts, gates and converters, and the
// builder of the module.
#include <array>

#include "exchange_host.h"
#include "object_host.h"
#include "py_outcome.h"
#include "py_protocol_hosts.h"

using velmor::host::ExchangeHost;
using velmor::host::ObjectHost;

namespace {

// ---------------------------------------------------------------------------
// Hosts

class PyHost_ph_Disposable : public PyHostBase {
public:
    // The base constructor runs before `casts` exists, so binding waits for this body, where the
    // cast pointers are already zeroed. `slots()` returns a temporary array that lives to the end
    // of this call, long enough for `bind` to write through the addresses it holds.
    PyHost_ph_Disposable() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    PyShCastSlots casts{};

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiDisposable";
    static constexpr const char* kMembers[] = {VELMOR_CAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    // Slots pair with `kMembers` by position only. Too many entries fail to compile, but too few
    // would leave null addresses at the end of the array.
    std::array<void*, kMembersCount> slots() { return {VELMOR_CAST_SLOTS(casts)}; }
};

class PyHost_ph_Iter : public PyHostBase {
public:
    PyHost_ph_Iter() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    // Answers 0 with an item reference that passes to the caller, or 1 at the end of the
    // enumeration; `iter_next` treats other answers as faults.
    PyShManagedFn<int32_t (*)(void* handle, PyObject** item)> move_next;
    PyShCastSlots casts{};

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiEnumerator";
    static constexpr const char* kMembers[] = {"MoveNext", VELMOR_CAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    // `move_next` stands first because "MoveNext" does. Reordering one list without the other
    // would bind a managed member to the wrong function pointer.
    std::array<void*, kMembersCount> slots() { return {&move_next, VELMOR_CAST_SLOTS(casts)}; }
};

class PyHost_ph_Iterable : public PyHostBase {
public:
    PyHost_ph_Iterable() : PyHostBase(kClass) { bind(kMembers, slots().data(), kMembersCount); }
    // Fills `out` with a handle that the caller must free if it does not wrap it.
    PyShManagedFn<int32_t (*)(void* handle, PyObjectOutArg* out)> get_enumerator;
    void* create_instance_from_py_iterable = nullptr;  // bound, never called
    PyShCastSlots casts{};

private:
    static constexpr const char* kClass = "Velmor.WrpGen.Interop.SiApiEnumerable";
    static constexpr const char* kMembers[] = {"GetEnumerator", "CreateInstanceFromPyIterable",
                                               VELMOR_CAST_MEMBERS};
    static constexpr size_t kMembersCount = sizeof kMembers / sizeof kMembers[0];
    // The unused creation member still takes part in the binding: if it fails, the cast slots
    // after it stay unbound and the whole host counts as unusable.
    std::array<void*, kMembersCount> slots() {
        return {&get_enumerator, &create_instance_from_py_iterable, VELMOR_CAST_SLOTS(casts)};
    }
};

}  // namespace

// A query builds its host on first use and only reports the failure text. Raising the Python error
// is left to the gates below, so another type's gate can ask the same question and word the error
// as an inherited one.
VELMOR_VALIDITY_QUERY(wrpPye_bltp_idisposable_is_not_valid, PyHost_ph_Disposable)
VELMOR_VALIDITY_QUERY(wrpPye_bltp_iter_is_not_valid, PyHost_ph_Iter)
VELMOR_VALIDITY_QUERY(wrpPye_bltp_iterable_is_not_valid, PyHost_ph_Iterable)

// Gates: the state is computed once and kept for the process.
bool wrpPye_uafn_idisposable_invalidate() {
    // No referenced queries are given, so a failure here is the host's own and is raised without a
    // chained message. The state is cached, but the TypeError is raised anew on every call.
    return fn_host_gate<wrpPye_bltp_idisposable_is_not_valid>();
}

bool wrpPye_uafn_iter_invalidate() {
    return fn_host_gate<wrpPye_bltp_iter_is_not_valid>();
}

bool wrpPye_uafn_iterable_invalidate() {
    return fn_host_gate<wrpPye_bltp_iterable_is_not_valid>();
}

namespace {

// The infos, method tables and type objects refer to one another in a circle, which works because
// only addresses are stored here. The casts are reached through a function, so static
// initialisation does not construct a host.
const PyShProtocolInfo kDisposable = {&wrpPye_tyds_idisposable, wrpPye_uafn_idisposable_invalidate,
                                      fn_casts_of<PyHost_ph_Disposable>};
const PyShProtocolInfo kIter = {&wrpPye_tyds_iter, wrpPye_uafn_iter_invalidate,
                                fn_casts_of<PyHost_ph_Iter>};
const PyShProtocolInfo kIterable = {&wrpPye_tyds_iterable, wrpPye_uafn_iterable_invalidate,
                                    fn_casts_of<PyHost_ph_Iterable>};

// ---------------------------------------------------------------------------
// Slots

PyObject* iter_self(PyObject* self) {
    // The caller of `tp_iter` receives a new reference, even when the iterator answers with
    // itself.
    Py_INCREF(self);
    return self;
}

// Moves the managed enumerator on by one. Status 0 with an item hands that reference to the
// caller, and status 1 ends the loop. Status 0 with a null item falls through to the
// unexpected-status error, since returning NULL without an error set would break the iterator
// protocol's meaning.
PyObject* iter_next(PyObject* self) {
    PyObject* item = nullptr;
    const int32_t status = fn_host_singleton<PyHost_ph_Iter>().move_next(clr_handle(self), &item);
    // A failed call is handled before the status is read, and a reference already written to
    // `item` is dropped.
    if (fn_call_failed([&] { Py_XDECREF(item); }))
        return nullptr;
    if (status == 0 && item != nullptr)
        return item;
    Py_XDECREF(item);
    if (status == 1) {
        PyErr_SetNone(PyExc_StopIteration);
        return nullptr;
    }
    return fn_raise_unexpected_status("MoveNext", status);
}

// The shared rows end with the null terminator, so a new row must go before them; one placed after
// would not be seen by the interpreter.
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

// The exception details passed by the `with` statement are ignored, and the None result lets an
// exception from its body carry on. An error raised while disposing is reported instead of None.
extern "C" PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject*) {
    fn_in_managed_call([&] { ObjectHost::get_instance().dispose(clr_handle(self)); });
    if (PyErr_Occurred())
        return nullptr;
    Py_RETURN_NONE;
}

extern "C" PyObject* wrpPye_bltp_iterable_iter(PyObject* self) {
    PyObjectOutArg enumerator = {nullptr, 0};
    const int32_t status = fn_host_singleton<PyHost_ph_Iterable>().get_enumerator(clr_handle(self), &enumerator);
    // On failure the callback frees an enumerator handle that was already written, as no Python
    // object owns it yet.
    if (fn_status_failed(status, "GetEnumerator", [&] {
            if (enumerator.handle != nullptr)
                ExchangeHost::get_instance().free_instance(enumerator.handle);
        }))
        return nullptr;
    if (enumerator.handle == nullptr) {
        // Nothing to enumerate: an empty iterator rather than a non-iterator.
        return PyObject_GetIter(PyShEmptyTuple());
    }
    PyTypeObject* type = get_py_type_weak_object_by_arg(enumerator);
    // The object's own wrapper type is used only if it is marked as an iterator. Otherwise
    // `_IterWrapper` stands in, so that the result has the `iter_next` slot.
    if (type == nullptr || !fn_contains_implicit_ifc_markattr(type, &wrpPye_tyds_iter))
        type = &wrpPye_tyds_iter;
    return fn_py_clr_type_generic_new(enumerator.handle, type);
}

// ---------------------------------------------------------------------------
// Type objects

#define VELMOR_PROTOCOL_TYPE(NAME, INFO, ITER, ITERNEXT, METHODS)                     \
    VELMOR_PROTOCOL_TYPE_EX(NAME, sizeof(PyClrObject), (fn_protocol_new<PyShProtocolInfo, INFO>), \
                            nullptr, nullptr, ITER, ITERNEXT, METHODS, nullptr)

// These static objects start without a metatype and must pass through `PyType_Ready` in the module
// builder before use. The default flags do not allow subclassing from Python, which suits the
// exact type test in `fn_protocol_convert_managed`.
PyTypeObject wrpPye_tyds_idisposable =
    VELMOR_PROTOCOL_TYPE("_IDisposableWrapper", kDisposable, nullptr, nullptr, disposable_methods);
PyTypeObject wrpPye_tyds_iter =
    VELMOR_PROTOCOL_TYPE("_IterWrapper", kIter, iter_self, iter_next, iter_methods);
// There is no `tp_iternext` here: each `iter()` call asks the managed object for an enumerator, so
// loop positions are not kept in this wrapper.
PyTypeObject wrpPye_tyds_iterable =
    VELMOR_PROTOCOL_TYPE("_IterableWrapper", kIterable, wrpPye_bltp_iterable_iter, nullptr,
                         iterable_methods);
#undef VELMOR_PROTOCOL_TYPE

// ---------------------------------------------------------------------------
// Argument converters

// Steps 1 to 4 of every variant-record protocol converter.
int fn_protocol_convert_managed(PyObject* object, VariantArg* arg, const PyShProtocolInfo& info) {
    // None crosses as a null payload, without touching the host.
    if (object == Py_None) {
        arg->kind = 0;
        arg->payload = 0;
        return 1;
    }
    // An exact match needs neither the gate nor a managed call.
    if (Py_TYPE(object) == info.type) {
        arg->kind = 0;
        arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
        return 1;
    }
    // `kind` is a local so that `arg` stays unwritten unless the answer is 1. The interface mark
    // is looked up only after the object is known to be a wrapper of this module.
    int32_t kind = 0;
    if (fn_is_this_module_clr_instance(object, &kind) &&
        fn_contains_additional_ifc_markattr(object, info.type)) {
        arg->kind = kind;
        arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
        return 1;
    }
    // The conversion goes into a candidate first, because the managed side may still find it
    // unassignable and the caller then tries the object as a plain Python one.
    VariantArg candidate = {0, 0};
    if (!fn_conv_py_obj_to_clr_gen_not_null_handle(object, &candidate))
        return -1;
    // The gate must precede `casts()`: on a host that failed to bind, the function pointer may be
    // null.
    if (info.invalidate())
        return 0;
    const int32_t assignable = info.casts().is_assignable(&candidate);
    if (PyErr_Occurred())
        return 0;
    if (assignable == 0)
        return -1;
    *arg = candidate;
    return 1;
}

// Returns 0 so that converters can return it directly. For an int and "IEnumerator" the text reads
// "can't build IEnumerator value from 'int'".
int fn_protocol_refuse(PyObject* object, const char* managed) {
    PyErr_Format(PyExc_TypeError, "can't build %s value from '%s'", managed, Py_TYPE(object)->tp_name);
    return 0;
}

bool fn_protocol_wrapper_variant(PyObject* object, VariantArg* arg) {
    int32_t kind = 0;
    if (!fn_is_this_module_clr_instance(object, &kind) &&
        !fn_is_instance_has_host_markattr(object, &kind))
        return false;
    arg->kind = kind;
    arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
    return true;
}

bool fn_is_wrapper(PyObject* object) {
    VariantArg unused = {0, 0};
    return fn_protocol_wrapper_variant(object, &unused);
}

// The payload is the object's bare address and no reference is taken, so the caller must keep the
// object alive while the managed side uses it.
int fn_pass_python_object(PyObject* object, VariantArg* arg, int32_t kind) {
    arg->kind = kind;
    arg->payload = reinterpret_cast<uintptr_t>(object);
    return 1;
}

// The internal -1 must not leave this function, since the "O&" convention of argument parsing
// counts any nonzero result as success. Disposables have no fallback for plain Python objects.
extern "C" int wrpPye_conv_py_to_clr_idisposable(PyObject* object, VariantArg* arg) {
    const int done = fn_protocol_convert_managed(object, arg, kDisposable);
    return done >= 0 ? done : fn_protocol_refuse(object, "IDisposable");
}

extern "C" int wrpPye_conv_py_to_clr_iter(PyObject* object, VariantArg* arg) {
    const int done = fn_protocol_convert_managed(object, arg, kIter);
    if (done >= 0)
        return done;
    // Types without a working `__next__` may carry the interpreter's placeholder instead of null,
    // so both are tested. A list has no `tp_iternext` and fails here. Wrappers are excluded
    // because they were already found not to match the protocol.
    iternextfunc next = Py_TYPE(object)->tp_iternext;
    if (!fn_is_wrapper(object) && next != nullptr && next != &_PyObject_NextNotImplemented)
        return fn_pass_python_object(object, arg, 2);
    return fn_protocol_refuse(object, "IEnumerator");
}

extern "C" int wrpPye_conv_py_to_clr_iterable(PyObject* object, VariantArg* arg) {
    const int done = fn_protocol_convert_managed(object, arg, kIterable);
    if (done >= 0)
        return done;
    // Being iterable is enough here, so a list, which the enumerator converter turns down as a
    // Python object, can be passed as itself.
    if (!fn_is_wrapper(object) && PyShlObject_HasIter(object))
        return fn_pass_python_object(object, arg, 2);
    return fn_protocol_refuse(object, "IEnumerable");
}

// ---------------------------------------------------------------------------
// The _interop module

namespace {

// The size of -1 declares that the module keeps global state, as its static type objects do. The
// method table is empty because the builder adds the contents.
PyModuleDef interop_definition = {
    PyModuleDef_HEAD_INIT, VELMOR_QUALIFIED("_wrpgen._interop"), nullptr, -1, nullptr,
    nullptr, nullptr, nullptr, nullptr,
};

struct ProtocolRow {
    const char* name;
    PyTypeObject* type;
    PyTypeObject* const* interfaces;  // both interface sets
    int count;                        // -1: readied and added only
};

bool ready_type(PyTypeObject* type) {
    if (PyType_Ready(type) < 0) {
        PyShlErr_TypeInitializationInternalError(kErrReadyType, type->tp_name);
        return false;
    }
    return true;
}

bool add_type_object(PyObject* module, const char* name, PyTypeObject* type) {
    // `PyModule_AddObject` takes over a reference only when it succeeds. The extra one is
    // therefore taken first and given back on failure.
    Py_INCREF(type);
    if (PyModule_AddObject(module, name, reinterpret_cast<PyObject*>(type)) < 0) {
        Py_DECREF(type);
        PyShlErr_TypeInitializationInternalError(kErrAddObject, PyModule_GetName(module), type->tp_name);
        return false;
    }
    return true;
}

bool add_plain_type(PyObject* module, const char* name, PyTypeObject* type) {
    return ready_type(type) && add_type_object(module, name, type);
}

// Readies and marks `type` and adds it to `module`; false with ImportError.
bool add_protocol_type(PyObject* module, const ProtocolRow& row) {
    const char* name = row.name;
    PyTypeObject* type = row.type;
    if (!ready_type(type))
        return false;
    // `count` must not be negative here: the cast would turn -1 into a huge length.
    if (!fn_mark_reference_wrapper_type(type, row.interfaces, static_cast<size_t>(row.count)))
        return false;
    return add_type_object(module, name, type);
}

}  // namespace

VELMOR_STARTUP
PyObject* wrpPye_mlit_FFFFFFFF_interop_wrappers() {
    PyObject* module = PyModule_Create2(&interop_definition, 1013);
    if (module == nullptr) {
        PyShlErr_ModuleInitializationInternalError(kErrCreateModule, interop_definition.m_name);
        return nullptr;
    }
    PyTypeObject* const iterable[] = {&wrpPye_tyds_iterable};
    PyTypeObject* const collection[] = {&wrpPye_tyds_iterable, &wrpPye_tyds_icol};
    PyTypeObject* const list[] = {&wrpPye_tyds_iterable, &wrpPye_tyds_icol, &wrpPye_tyds_ilist};
    PyTypeObject* const disposable[] = {&wrpPye_tyds_idisposable};
    // The arrays decay to pointers, so the compiler cannot check the counts: `collection` needs 2
    // and `list` 3. Each interface type has a row above those that name it, so it is already
    // readied by then.
    const ProtocolRow rows[] = {
        {"_IDisposableWrapper", &wrpPye_tyds_idisposable, nullptr, 0},
        {"_IterWrapper", &wrpPye_tyds_iter, nullptr, 0},
        {"_IterableWrapper", &wrpPye_tyds_iterable, nullptr, 0},
        {"_IColWrapper", &wrpPye_tyds_icol, iterable, 1},
        {"_IListWrapper", &wrpPye_tyds_ilist, collection, 2},
        {"_RoColBaseWrapper", &wrpPye_tyds_rocolbase, collection, 2},
        {"_ColBaseWrapper", &wrpPye_tyds_colbase, list, 3},
        {"_ArrayWrapper", &wrpPye_tyds_array, list, 3},
        {"_ArrListWrapper", &wrpPye_tyds_arrlist, list, 3},
        {"_ShlBufferView", &PyShlBufferView_Type, nullptr, -1},
        {"_StreamWrapper", &wrpPye_tyds_stream, disposable, 1},
    };
    for (const ProtocolRow& row : rows) {
        const bool added = row.count < 0 ? add_plain_type(module, row.name, row.type)
                                         : add_protocol_type(module, row);
        if (!added) {
            // Dropping the module also drops the references it took for the types added so far.
            Py_DECREF(module);
            return nullptr;
        }
    }
    return module;
}
