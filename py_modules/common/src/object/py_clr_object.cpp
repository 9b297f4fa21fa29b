// Wrapper objects: the frames of managed calls, shared slots, kind tests,
// type marks, handle converters.
#include <cstdarg>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <pthread.h>
#include <unistd.h>

#include "exchange_host.h"
#include "object_host.h"
#include "py_clr_object.h"
#include "py_outcome.h"

using velmor::host::ExchangeHost;
using velmor::host::ObjectHost;

// ---------------------------------------------------------------------------
// Sibling capsule entries every module reads at start-up: the cast-result
// constructor of velmor.tambrel and the reflection entries of velmor.quenda.

PyShCastOpResult_New_fn PyShCastOpResult_New = nullptr;
wrpPyl_convcaps_py_to_clr_fn wrpPyl_convcaps_py_to_clr_C08ECFAB_Type = nullptr;
wrpPyl_convcaps_clr_to_py_fn wrpPyl_convcaps_clr_to_py_C08ECFAB_Type = nullptr;
wrpPyl_trancaps_py_to_clr_fn wrpPyl_trancaps_py_to_clr_C08ECFAB_Type = nullptr;
wrpPyl_convcaps_clr_to_py_fn wrpPyl_convcaps_clr_to_py_359C4ED8_Object = nullptr;
wrpPyl_trancaps_py_to_clr_fn wrpPyl_trancaps_py_to_clr_359C4ED8_Object = nullptr;
wrpPyl_convcaps_clr_to_py_fn wrpPyl_convcaps_clr_to_py_738AFABA_Enum = nullptr;

namespace {
const int32_t RefVer_tambrel_15FC0AB4[4] = {23, 11, 0, 0};
}  // namespace

const PyShKeptCapsule kPyShQuendaCapsules[3] = {
    {"velmor.quenda._C_APIT_Type",
     {{0, fn_slot_of(wrpPyl_convcaps_py_to_clr_C08ECFAB_Type)}, {1, fn_slot_of(wrpPyl_convcaps_clr_to_py_C08ECFAB_Type)},
      {2, fn_slot_of(wrpPyl_trancaps_py_to_clr_C08ECFAB_Type)}}, 3},
    {"velmor.quenda._C_APIT_Object",
     {{1, fn_slot_of(wrpPyl_convcaps_clr_to_py_359C4ED8_Object)},
      {2, fn_slot_of(wrpPyl_trancaps_py_to_clr_359C4ED8_Object)}}, 2},
    {"velmor.quenda._C_APIT_Enum", {{1, fn_slot_of(wrpPyl_convcaps_clr_to_py_738AFABA_Enum)}}, 1},
};

VELMOR_STARTUP
int fn_link_sibling(const char* importer, const char* sibling, const int32_t version[4],
                    const PyShKeptCapsule* capsules, int count) {
    PyObject* module = PyShImport_ImportRefModule(importer, sibling, version);
    if (module == nullptr)
        return -1;
    for (int c = 0; c < count; ++c) {
        void** table = fn_import_capsule_table(capsules[c].name);
        if (table == nullptr) {
            Py_DECREF(module);
            return -1;
        }
        for (int e = 0; e < capsules[c].count; ++e)
            *capsules[c].entries[e].slot = table[capsules[c].entries[e].index];
    }
    Py_DECREF(module);
    return 0;
}

VELMOR_STARTUP
int fn_take_cast_result_constructor(const char* importer) {
    PyObject* tambrel = PyShImport_ImportRefModule(importer, "velmor.tambrel", RefVer_tambrel_15FC0AB4);
    if (tambrel == nullptr)
        return -1;
    void** table = fn_import_capsule_table("velmor.tambrel._C_APIF");
    if (table != nullptr)
        PyShCastOpResult_New = reinterpret_cast<PyShCastOpResult_New_fn>(table[0]);
    Py_DECREF(tambrel);
    return table != nullptr ? 0 : -1;
}

PyObject* fn_cast_handle_outcome(int32_t status, void* handle, PyTypeObject* type,
                                 PyObject* (*wrap)(void* handle, PyTypeObject* type)) {
    return fn_cast_outcome(
        status, [&] { return handle == nullptr ? Py_NewRef(Py_None) : wrap(handle, type); },
        [&] {
            if (handle != nullptr)
                ExchangeHost::get_instance().free_instance(handle);
        });
}

bool fn_cast_source(PyObject* arg, bool none, VariantArg* source) {
    *source = {0, 0};
    return none ? fn_conv_py_obj_to_clr_gen_handle(arg, source) != 0
                : fn_conv_py_obj_to_clr_gen_not_null_handle(arg, source) != 0;
}

bool fn_reinterpret_source(PyObject* arg, void** handle) {
    *handle = nullptr;
    if (wrpPyl_trancaps_py_to_clr_359C4ED8_Object(arg, handle) != 0)
        return true;
    PyErr_Format(PyExc_TypeError, "_reinterpret_obj() expects a .Net Object argument, got a %.100s object",
                 Py_TYPE(arg)->tp_name);
    return false;
}

// ---------------------------------------------------------------------------
// Managed calls

__thread PyShManagedCall* PyShManagedCall::innermost_ = nullptr;
__thread uint32_t PyShManagedCall::releasing_ = 0;

namespace {

// The module's own record, until it joins the process's.
PyShCallsRunning own_calls{0, sizeof(PyShCallsRunning), 0, 0, nullptr, 0};

// The name of the process's record in the main interpreter's dictionary.
constexpr const char* kCallsRunningName = "velmor.managed_calls_running";

void release_object(void* object) {
    Py_DECREF(static_cast<PyObject*>(object));
}

// A list kept out of the collector's reach: tracked again, then released.
void track_and_release(void* object) {
    PyObject* list = static_cast<PyObject*>(object);
    if (!PyObject_GC_IsTracked(list))
        PyObject_GC_Track(list);
    Py_DECREF(list);
}

// The entry of a kept interrupt (a KeptInterrupt): never called; release()
// raises it again.
void interrupt_entry(void*) {}

// A kept interrupt and the text the managed side was given of it, less its
// closing line breaks (null: none was given); or a kept error (no
// interrupt, no text) with the object an unraisable report of it names.
struct KeptInterrupt {
    PyObject* exception;
    PyObject* text;
    PyObject* context;
};

// Takes the interrupt out of its entry (a new reference).
PyObject* take_exception(void* entry) {
    KeptInterrupt* kept = static_cast<KeptInterrupt*>(entry);
    PyObject* exception = kept->exception;
    Py_XDECREF(kept->text);
    Py_XDECREF(kept->context);
    delete kept;
    return exception;
}

// True for a kept error that is no interrupt.
bool is_kept_error(const KeptInterrupt& kept) {
    return PyErr_GivenExceptionMatches(reinterpret_cast<PyObject*>(Py_TYPE(kept.exception)), PyExc_Exception);
}

// Reports `exception` (the reference is taken) as unraisable, naming
// `context` (borrowed; may be null); a pending error stays as it is.
void report_unraisable(PyObject* exception, PyObject* context) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_Restore(Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(exception))), exception,
                  PyException_GetTraceback(exception));
    PyErr_WriteUnraisable(context);
    PyErr_Restore(type, value, traceback);
}

// True when the managed exception's message carries the interrupt's whole
// text: the text ends where the message or one of its lines ends (so the
// text "stop" is not carried by "stop now").
bool carries(PyObject* message, const KeptInterrupt& kept) {
    if (kept.text == nullptr)
        return false;
    const Py_ssize_t length = PyUnicode_GET_LENGTH(message);
    const Py_ssize_t text_length = PyUnicode_GET_LENGTH(kept.text);
    for (Py_ssize_t start = 0; start + text_length <= length;) {
        const Py_ssize_t found = PyUnicode_Find(message, kept.text, start, length, 1);
        if (found < 0) {
            if (found == -2)
                PyErr_Clear();  // not found, then
            return false;
        }
        const Py_ssize_t end = found + text_length;
        if (end == length)
            return true;
        const Py_UCS4 next = PyUnicode_READ_CHAR(message, end);
        if (next == '\n' || next == '\r')
            return true;
        start = found + 1;
    }
    return false;
}

}  // namespace

PyShCallsRunning* PyShManagedCall::calls_ = &own_calls;

bool PyShManagedCall::join_process() {
    if (calls_ != &own_calls)
        return true;
    // The record is met in the main interpreter's dictionary, which every
    // module reaches from whichever interpreter imports it (a sub-interpreter
    // may start one module, the main interpreter the other); a sub-interpreter
    // shares the interpreter lock on these levels, which orders the access.
    // Nothing of it belongs to the interpreter that makes it: the record is
    // raw memory, never freed, and the capsule that names it (no destructor,
    // no reference to any other object, a static type) lives as long as the
    // main interpreter's dictionary holds it, whichever interpreter made it.
    PyObject* dict = PyInterpreterState_GetDict(PyInterpreterState_Main());
    if (dict == nullptr) {
        PyErr_SetString(PyExc_RuntimeError, "the interpreter has no dictionary for module state");
        return false;
    }
    PyObject* found = PyDict_GetItemString(dict, kCallsRunningName);  // borrowed
    PyShCallsRunning* shared = nullptr;
    if (found != nullptr) {
        shared = static_cast<PyShCallsRunning*>(PyCapsule_GetPointer(found, kCallsRunningName));
        if (shared == nullptr)
            return false;
        if (shared->size != sizeof(PyShCallsRunning)) {
            PyErr_SetString(PyExc_RuntimeError, "the process's record of managed calls has another layout");
            return false;
        }
    } else {
        // Never freed: modules stay loaded for the process.
        shared = static_cast<PyShCallsRunning*>(PyMem_RawCalloc(1, sizeof(PyShCallsRunning)));
        if (shared == nullptr) {
            PyErr_NoMemory();
            return false;
        }
        shared->size = sizeof(PyShCallsRunning);
        PyObject* capsule = PyCapsule_New(shared, kCallsRunningName, nullptr);
        if (capsule == nullptr || PyDict_SetItemString(dict, kCallsRunningName, capsule) < 0) {
            Py_XDECREF(capsule);
            PyMem_RawFree(shared);
            return false;
        }
        Py_DECREF(capsule);
    }
    // Nothing of the module runs or waits yet: its start-up joins first.
    if (own_calls.running != 0 || own_calls.waiting != 0) {
        PyErr_SetString(PyExc_RuntimeError, "managed calls ran before the module joined the process's record");
        return false;
    }
    // Every fork from now on, by os.fork() or by any other caller of fork()
    // (the C library runs the handler in the child, on every level).
    if (pthread_atfork(nullptr, nullptr, &count_after_fork) != 0) {
        PyErr_NoMemory();
        return false;
    }
    calls_ = shared;
    return true;
}

void PyShManagedCall::count_after_fork() {
    // In the child, before it runs anything else: plain stores only. The
    // first module's handler finds the record still counting the parent's
    // calls and keeps only its waiting mark; each adds its own frames of
    // the one thread left. Handles the parent's calls left waiting wait on
    // for this thread's frames, or are released when its next call ends.
    PyShCallsRunning& calls = *calls_;
    const pid_t child = getpid();
    if (calls.counted_in != child) {
        calls.counted_in = child;
        calls.running &= PyShCallsRunning::kWaiting;
    }
    for (const PyShManagedCall* frame = innermost_; frame != nullptr; frame = frame->outer_)
        ++calls.running;
    calls.running += releasing_;
}

bool PyShManagedCall::hold(void* object, void (*release)(void*)) {
    try {
        if (kept_ == nullptr)
            kept_ = new std::vector<Kept>();
        kept_->push_back(Kept{object, release});
    } catch (const std::bad_alloc&) {
        PyErr_NoMemory();
        return false;
    }
    return true;
}

bool PyShManagedCall::keep(PyObject* object) {
    if (innermost_ == nullptr)
        return true;
    if (!innermost_->hold(object, release_object))
        return false;
    Py_INCREF(object);
    return true;
}

bool PyShManagedCall::keep_untracked(PyObject* list) {
    if (innermost_ == nullptr || !PyObject_GC_IsTracked(list))
        return true;
    if (!innermost_->hold(list, track_and_release))
        return false;
    Py_INCREF(list);
    PyObject_GC_UnTrack(list);
    return true;
}

bool PyShManagedCall::keep_interrupt(PyObject* exception, PyObject* text) {
    if (innermost_ == nullptr)
        return false;
    drop_kept_errors();  // they could no longer come back
    KeptInterrupt* kept = new (std::nothrow) KeptInterrupt{exception, nullptr, nullptr};
    if (kept == nullptr)
        return false;
    if (text != nullptr && PyUnicode_Check(text)) {
        // The managed side may leave the closing line breaks out.
        Py_ssize_t end = PyUnicode_GET_LENGTH(text);
        while (end > 0 && (PyUnicode_READ_CHAR(text, end - 1) == '\n' || PyUnicode_READ_CHAR(text, end - 1) == '\r'))
            --end;
        kept->text = end > 0 ? PyUnicode_Substring(text, 0, end) : nullptr;
        if (kept->text == nullptr)
            PyErr_Clear();  // it comes back when the call ends
    }
    if (!innermost_->hold(kept, interrupt_entry)) {
        PyErr_Clear();  // no room: the caller keeps it
        Py_XDECREF(kept->text);
        delete kept;
        return false;
    }
    return true;
}

PyObject* PyShManagedCall::take_interrupt(PyObject* message) {
    if (innermost_ == nullptr || innermost_->kept_ == nullptr || message == nullptr || !PyUnicode_Check(message))
        return nullptr;
    // Of the interrupts whose text the message carries, the one with the
    // longest text: another's text may be a part of it.
    std::vector<Kept>& kept = *innermost_->kept_;
    auto best = kept.end();
    Py_ssize_t best_length = -1;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    for (auto entry = kept.begin(); entry != kept.end(); ++entry) {
        if (entry->release != interrupt_entry)
            continue;
        const KeptInterrupt& interrupt = *static_cast<KeptInterrupt*>(entry->object);
        if (carries(message, interrupt) && PyUnicode_GET_LENGTH(interrupt.text) > best_length) {
            best = entry;
            best_length = PyUnicode_GET_LENGTH(interrupt.text);
        }
    }
    PyErr_Restore(type, value, traceback);
    if (best == kept.end())
        return nullptr;
    PyObject* exception = take_exception(best->object);
    kept.erase(best);
    return exception;
}

bool PyShManagedCall::keep_error(PyObject* context) {
    if (innermost_ == nullptr || !PyErr_Occurred())
        return false;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    if (value == nullptr) {
        PyErr_Restore(type, value, traceback);
        return false;
    }
    if (traceback != nullptr)
        PyException_SetTraceback(value, traceback);
    if (!PyErr_GivenExceptionMatches(type, PyExc_Exception)) {
        if (keep_interrupt(value, nullptr)) {
            Py_DECREF(type);
            Py_XDECREF(traceback);
            return true;
        }
        PyErr_Restore(type, value, traceback);
        return false;
    }
    // One failure comes back with the call: an error met after one that is
    // kept already (an interrupt or an error) is reported at once.
    bool waiting = false;
    if (innermost_->kept_ != nullptr) {
        for (const Kept& entry : *innermost_->kept_)
            waiting = waiting || entry.release == interrupt_entry;
    }
    Py_DECREF(type);
    Py_XDECREF(traceback);
    if (waiting) {
        report_unraisable(value, context);
        return true;
    }
    KeptInterrupt* kept = new (std::nothrow) KeptInterrupt{value, nullptr, context};
    if (kept != nullptr && innermost_->hold(kept, interrupt_entry)) {
        Py_XINCREF(context);
        return true;
    }
    PyErr_Clear();  // no room: the caller reports it
    delete kept;
    PyErr_Restore(Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(value))), value, PyException_GetTraceback(value));
    return false;
}

void PyShManagedCall::drop_kept_errors() {
    if (innermost_ == nullptr || innermost_->kept_ == nullptr)
        return;
    // A frame keeps one such error at most (keep_error). Reporting runs
    // Python code (the unraisable hook): the entry leaves the frame first.
    std::vector<Kept>& kept = *innermost_->kept_;
    for (auto entry = kept.begin(); entry != kept.end(); ++entry) {
        KeptInterrupt* waiting = static_cast<KeptInterrupt*>(entry->object);
        if (entry->release != interrupt_entry || !is_kept_error(*waiting))
            continue;
        kept.erase(entry);
        PyObject* context = Py_XNewRef(waiting->context);
        report_unraisable(take_exception(waiting), context);
        Py_XDECREF(context);
        return;
    }
}

void PyShManagedCall::release_later(void* handle, void (*release)(void*)) {
    if (handle == nullptr)
        return;
    PyShCallsRunning& calls = *calls_;
    if ((calls.running & ~PyShCallsRunning::kWaiting) != 0) {
        if (calls.waiting == calls.capacity) {
            const size_t capacity = calls.capacity == 0 ? 8 : 2 * calls.capacity;
            void* grown = PyMem_RawRealloc(calls.handles, capacity * sizeof(PyShWaitingHandle));
            if (grown != nullptr) {
                calls.handles = static_cast<PyShWaitingHandle*>(grown);
                calls.capacity = capacity;
            }
        }
        if (calls.waiting < calls.capacity) {
            calls.handles[calls.waiting++] = PyShWaitingHandle{handle, release};
            calls.running |= PyShCallsRunning::kWaiting;
            return;
        }
        // No room to wait for the calls: released now.
    }
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    release(handle);
    if (PyErr_Occurred())
        PyErr_WriteUnraisable(nullptr);
    PyErr_Restore(type, value, traceback);
}

void PyShManagedCall::release_waiting() {
    // Releasing may run any code, managed calls that replace more handles
    // included: what waits is taken out first. A pending error is kept
    // across; a release that fails is reported as unraisable.
    const PyShLockMark mark;  // a frame ends as it began, holding the lock
    PyShCallsRunning& calls = *calls_;
    PyShWaitingHandle* const handles = std::exchange(calls.handles, nullptr);
    const size_t count = std::exchange(calls.waiting, 0);
    calls.capacity = 0;
    calls.running &= ~PyShCallsRunning::kWaiting;
    fn_release_stopping(mark, [handles, count] {
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        for (size_t i = 0; i < count; ++i) {
            handles[i].release(handles[i].handle);
            if (PyErr_Occurred())
                PyErr_WriteUnraisable(nullptr);
        }
        PyErr_Restore(type, value, traceback);
    });
    PyMem_RawFree(handles);
}

void PyShManagedCall::release() {
    // Releasing may run any code, managed calls and their frames included:
    // this frame is no longer the innermost one, and what it kept is taken
    // out first. A pending error is kept across, unless an interrupt was
    // kept: it is raised again in its place. A release that fails is
    // reported as unraisable.
    std::unique_ptr<std::vector<Kept>> kept(std::exchange(kept_, nullptr));
    const PyShLockMark mark;  // a frame ends as it began, holding the lock
    ++releasing_;
    fn_release_stopping(mark, [&kept] {
        PyObject *type, *value, *traceback;
        PyErr_Fetch(&type, &value, &traceback);
        PyObject* interrupt = nullptr;
        for (const Kept& entry : *kept) {
            if (entry.release == interrupt_entry) {
                Py_XSETREF(interrupt, take_exception(entry.object));
                continue;
            }
            entry.release(entry.object);
            if (PyErr_Occurred())
                PyErr_WriteUnraisable(nullptr);
        }
        if (interrupt != nullptr) {
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(traceback);
            type = Py_NewRef(reinterpret_cast<PyObject*>(Py_TYPE(interrupt)));
            traceback = PyException_GetTraceback(interrupt);
            value = interrupt;
        }
        PyErr_Restore(type, value, traceback);
    });
    --releasing_;
}

extern "C" PyShManagedCall* fn_enter_managed_call() {
    PyShManagedCall* frame = new (std::nothrow) PyShManagedCall();
    if (frame == nullptr)
        PyErr_NoMemory();
    return frame;
}

extern "C" void fn_leave_managed_call(PyShManagedCall* frame) {
    delete frame;
}

// ---------------------------------------------------------------------------
// Shared slots

namespace {

// The exchange host every deallocation releases through (the one instance
// of the module, reached without its accessor's guard).
const ExchangeHost& exchange = ExchangeHost::get_instance();

// Releases a wrapper's handle while an exception propagates: the exception
// is kept across the release.
template <bool ValueType>
[[gnu::noinline]] void release_propagating(void* handle, PyTypeObject* type) {
    PyObject *held_type, *held_value, *held_traceback;
    PyErr_Fetch(&held_type, &held_value, &held_traceback);
    if constexpr (ValueType)
        exchange.free_struct(handle);
    else
        exchange.free_instance(handle);
    if (PyErr_Occurred())
        PyErr_WriteUnraisable(reinterpret_cast<PyObject*>(type));
    PyErr_Restore(held_type, held_value, held_traceback);
}

// The thread's pending error, looked at twice by a deallocator: CPython
// 3.11 keeps it in the thread state (curexc_type), which is found once and
// stays the thread's across the managed call; other versions ask for it.
#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
class PendingError {
public:
    PendingError() : state_(_PyThreadState_UncheckedGet()) {}
    bool operator()() const { return state_->curexc_type != nullptr; }

private:
    PyThreadState* state_;
};
#else
class PendingError {
public:
    bool operator()() const { return PyErr_Occurred() != nullptr; }
};
#endif

// A deallocator never lets an error out: a propagating exception is kept
// across the release, and a failure of the release is reported as
// unraisable (named by the type: the object itself can no longer be
// referenced).
template <bool ValueType>
void release_in_dealloc(PyObject* self) {
    void* handle = std::exchange(clr_handle(self), nullptr);
    if (handle != nullptr) {
        const PendingError pending;
        if (pending()) {
            release_propagating<ValueType>(handle, Py_TYPE(self));
        } else {
            if constexpr (ValueType)
                exchange.free_struct(handle);
            else
                exchange.free_instance(handle);
            if (pending())
                PyErr_WriteUnraisable(reinterpret_cast<PyObject*>(Py_TYPE(self)));
        }
    }
    Py_TYPE(self)->tp_free(self);
}

}  // namespace

extern "C" void wrapClrObject_tp_dealloc(PyObject* self) {
    release_in_dealloc<false>(self);
}

extern "C" void wrapClrStruct_tp_dealloc(PyObject* self) {
    release_in_dealloc<true>(self);
}

namespace {

// The answer of an ObjectHost member, called inside a frame like every
// managed call of the engine.
template <typename R, typename... P, typename... A>
R object_host(R (ObjectHost::*member)(P...) const, A... args) {
    return fn_in_managed_call([&] { return (ObjectHost::get_instance().*member)(args...); });
}

Py_hash_t managed_hash(int32_t code) {
    if (PyErr_Occurred())
        return -1;
    return code == -1 ? -2 : static_cast<Py_hash_t>(code);
}

PyObject* managed_richcompare(PyObject* self, PyObject* other, int op, bool value_type) {
    if (op != Py_EQ && op != Py_NE)
        Py_RETURN_NOTIMPLEMENTED;
    if (other == self)
        return PyBool_FromLong(op == Py_EQ);
    VariantArg arg = {0, 0};
    if (!fn_conv_py_obj_to_clr_gen_handle(other, &arg))
        Py_RETURN_NOTIMPLEMENTED;
    const bool equal = object_host(value_type ? &ObjectHost::equals_of_stc : &ObjectHost::equals_of_obj,
                                   clr_handle(self), &arg);
    if (PyErr_Occurred())
        return nullptr;
    return PyBool_FromLong(equal == (op == Py_EQ));
}

PyObject* managed_string(PyObject* self, bool value_type) {
    PyObject *held_type, *held_value, *held_traceback;
    PyErr_Fetch(&held_type, &held_value, &held_traceback);
    PyObject* text = nullptr;
    const int32_t status = object_host(value_type ? &ObjectHost::to_string_of_stc : &ObjectHost::to_string_of_obj,
                                      clr_handle(self), &text);
    PyObject* result = nullptr;
    if (status == 1 && text != nullptr) {
        result = text;
    } else {
        Py_XDECREF(text);
        if (!PyErr_Occurred())
            result = PyUnicode_FromFormat("<%s object at %p>", Py_TYPE(self)->tp_name, self);
    }
    if (held_type != nullptr) {
        if (PyErr_Occurred())
            PyErr_WriteUnraisable(PyWrpIdTraceBack_FormatExceptionWarning);
        PyErr_Restore(held_type, held_value, held_traceback);
    }
    return result;
}

}  // namespace

extern "C" Py_hash_t wrapClrObject_hash(PyObject* self) {
    return managed_hash(object_host(&ObjectHost::get_hash_code_of_obj, clr_handle(self)));
}

extern "C" Py_hash_t wrapClrStruct_hash(PyObject* self) {
    return managed_hash(object_host(&ObjectHost::get_hash_code_of_stc, clr_handle(self)));
}

extern "C" PyObject* wrapClrObject_tp_richcompare(PyObject* self, PyObject* other, int op) {
    return managed_richcompare(self, other, op, false);
}

extern "C" PyObject* wrapClrStruct_tp_richcompare(PyObject* self, PyObject* other, int op) {
    return managed_richcompare(self, other, op, true);
}

extern "C" PyObject* wrapClrObject_str(PyObject* self) {
    return managed_string(self, false);
}

extern "C" PyObject* wrapClrStruct_str(PyObject* self) {
    return managed_string(self, true);
}

extern "C" int wrapClrObject_tp_init_fault(PyObject*, PyObject*, PyObject*) {
    PyErr_SetString(PyExc_TypeError, "type has no available constructor");
    return -1;
}

PyObject* fn_raise_unexpected_status(const char* member, int32_t status) {
    PyErr_Format(PyExc_RuntimeError,
                 "the managed member '%s' answered the status %d without an error", member,
                 static_cast<int>(status));
    return nullptr;
}

PyObject* fn_handle_result(int32_t status, void* handle, const char* member,
                           PyObject* (*convert)(void* handle)) {
    if (fn_call_failed([&] {
            if (handle != nullptr)
                ExchangeHost::get_instance().free_instance(handle);
        }))
        return nullptr;
    if (status == 0 || handle == nullptr) {
        if (handle != nullptr)
            ExchangeHost::get_instance().free_instance(handle);
        return fn_raise_unexpected_status(member, status);
    }
    return convert(handle);
}

extern "C" PyObject* wrapClrObject_get_type(PyObject* self, PyObject*) {
    void* type = nullptr;
    const int32_t status = object_host(&ObjectHost::get_obj_type, clr_handle(self), &type);
    return fn_handle_result(status, type, "GetObjType", wrpPyl_convcaps_clr_to_py_C08ECFAB_Type);
}

// ---------------------------------------------------------------------------
// Kind tests

bool fn_is_this_module_clr_instance(PyObject* object, int32_t* kind) {
    const destructor dealloc = Py_TYPE(object)->tp_dealloc;
    if (dealloc == wrapClrObject_tp_dealloc) {
        *kind = 0;
        return true;
    }
    if (dealloc == wrapClrStruct_tp_dealloc) {
        *kind = 1;
        return true;
    }
    return false;
}

bool fn_is_this_module_clr_object(PyObject* object) {
    return Py_TYPE(object)->tp_dealloc == wrapClrObject_tp_dealloc;
}

namespace {

// The mark `name` of the type's own dictionary (no inheritance); borrowed.
PyObject* own_mark(PyTypeObject* type, PyObject* name) {
    PyObject* dict = type->tp_dict;
    if (dict == nullptr)
        return nullptr;
    // A plain lookup that neither raises nor disturbs an error already
    // pending (which is set aside only when there is one).
    if (!PyErr_Occurred()) {
        PyObject* value = PyDict_GetItemWithError(dict, name);
        if (value == nullptr)
            PyErr_Clear();
        return value;
    }
    PyObject *pending_type, *pending, *pending_traceback;
    PyErr_Fetch(&pending_type, &pending, &pending_traceback);
    PyObject* value = PyDict_GetItemWithError(dict, name);
    if (value == nullptr)
        PyErr_Clear();
    PyErr_Restore(pending_type, pending, pending_traceback);
    return value;
}

// A wrapper of this system: a static type (never a class written in Python)
// laid out as a wrapper record. Objects that merely carry the mark
// attribute are not wrappers.
bool has_wrapper_layout(PyTypeObject* type) {
    if (type->tp_flags & Py_TPFLAGS_HEAPTYPE)
        return false;
    return type->tp_itemsize == 0 &&
           (type->tp_basicsize == static_cast<Py_ssize_t>(sizeof(PyClrObject)) ||
            type->tp_basicsize == static_cast<Py_ssize_t>(sizeof(PyShStreamObject)));
}

}  // namespace

bool fn_is_refobj_has_host_markattr(PyObject* object) {
    int32_t kind = -1;
    return fn_is_instance_has_host_markattr(object, &kind) && kind == 0;
}

bool fn_is_instance_has_host_markattr(PyObject* object, int32_t* kind) {
    PyTypeObject* type = Py_TYPE(object);
    if (!has_wrapper_layout(type))
        return false;
    PyObject* mark = own_mark(type, PyWrpIdMarkattr_VelmorClrHost);
    if (mark == Py_None) {
        *kind = 0;
        return true;
    }
    if (mark == Py_Ellipsis) {
        *kind = 1;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Marks

namespace {

bool set_mark(PyTypeObject* type, PyObject* name, PyObject* value) {
    return PyDict_SetItem(type->tp_dict, name, value) == 0;
}

}  // namespace

bool fn_set_obj_type_host_markattr(PyTypeObject* type) {
    return set_mark(type, PyWrpIdMarkattr_VelmorClrHost, Py_None);
}

bool fn_set_stc_type_host_markattr(PyTypeObject* type) {
    return set_mark(type, PyWrpIdMarkattr_VelmorClrHost, Py_Ellipsis);
}

VELMOR_STARTUP
bool fn_set_castable_type_markattr(PyTypeObject* type, PyObject* value) {
    return set_mark(type, PyWrpIdMarkattr_VelmorClrCastableObj, value);
}

bool fn_set_external_ancestor_markattr(PyTypeObject* type, PyTypeObject* ancestor) {
    return set_mark(type, PyWrpIdMarkattr_ExternalAncestor, reinterpret_cast<PyObject*>(ancestor));
}

VELMOR_STARTUP
bool fn_set_ifcs_markattr_from(PyTypeObject* type, PyObject* mark, PyTypeObject* const* types,
                               size_t count) {
    PyObject* set = PySet_New(nullptr);
    if (set == nullptr)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (PySet_Add(set, reinterpret_cast<PyObject*>(types[i])) < 0) {
            Py_DECREF(set);
            return false;
        }
    }
    const bool stored = set_mark(type, mark, set);
    Py_DECREF(set);  // the dictionary holds the only reference
    return stored;
}

VELMOR_STARTUP
bool fn_mark_wrapper_type(PyTypeObject* type, PyTypeObject* const* interfaces, size_t count, bool value_type) {
    if (count > 0) {
        if (fn_build_fault("additional", type->tp_name) ||
            !fn_set_ifcs_markattr_from(type, PyWrpIdMarkattr_AdditionalInterfaces, interfaces, count)) {
            PyShlErr_TypeInitializationInternalError(kErrAdditionalInterfaces, type->tp_name);
            return false;
        }
        if (fn_build_fault("implicit", type->tp_name) ||
            !fn_set_ifcs_markattr_from(type, PyWrpIdMarkattr_ImplicitInterfaces, interfaces, count)) {
            PyShlErr_TypeInitializationInternalError(kErrImplicitInterfaces, type->tp_name);
            return false;
        }
    }
    if (fn_build_fault("host", type->tp_name) ||
        !(value_type ? fn_set_stc_type_host_markattr(type) : fn_set_obj_type_host_markattr(type))) {
        PyShlErr_TypeInitializationInternalError(kErrHostMark, type->tp_name);
        return false;
    }
    if (fn_build_fault("castable", type->tp_name) || !fn_set_castable_type_markattr(type, Py_None)) {
        PyShlErr_TypeInitializationInternalError(kErrCastableMark, type->tp_name);
        return false;
    }
    return true;
}

VELMOR_STARTUP
bool fn_mark_reference_wrapper_type(PyTypeObject* type, PyTypeObject* const* interfaces, size_t count) {
    return fn_mark_wrapper_type(type, interfaces, count, false);
}

bool fn_set_any_ifcs_markattr(PyTypeObject* type, PyObject* mark, int32_t count, va_list types) {
    std::vector<PyTypeObject*> interfaces;
    for (int32_t i = 0; i < count; ++i)
        interfaces.push_back(va_arg(types, PyTypeObject*));
    return fn_set_ifcs_markattr_from(type, mark, interfaces.data(), interfaces.size());
}

bool fn_set_additional_ifcs_markattr(PyTypeObject* type, int32_t count, ...) {
    va_list types;
    va_start(types, count);
    const bool done = fn_set_any_ifcs_markattr(type, PyWrpIdMarkattr_AdditionalInterfaces, count, types);
    va_end(types);
    return done;
}

bool fn_set_implicit_ifcs_markattr(PyTypeObject* type, int32_t count, ...) {
    va_list types;
    va_start(types, count);
    const bool done = fn_set_any_ifcs_markattr(type, PyWrpIdMarkattr_ImplicitInterfaces, count, types);
    va_end(types);
    return done;
}

bool fn_contains_any_ifc_markattr(PyTypeObject* type, PyObject* mark, PyTypeObject* interface) {
    PyObject* set = own_mark(type, mark);
    if (set == nullptr || !PyAnySet_Check(set))
        return false;
    const int found = PySet_Contains(set, reinterpret_cast<PyObject*>(interface));
    if (found < 0) {
        PyErr_Clear();
        return false;
    }
    return found == 1;
}

bool fn_contains_additional_ifc_markattr(PyObject* object, PyTypeObject* interface) {
    return fn_contains_any_ifc_markattr(Py_TYPE(object), PyWrpIdMarkattr_AdditionalInterfaces, interface);
}

bool fn_contains_implicit_ifc_markattr(PyTypeObject* type, PyTypeObject* interface) {
    return fn_contains_any_ifc_markattr(type, PyWrpIdMarkattr_ImplicitInterfaces, interface);
}

bool fn_has_external_ancestor_markattr(PyObject* object, PyTypeObject* type) {
    return own_mark(Py_TYPE(object), PyWrpIdMarkattr_ExternalAncestor) ==
           reinterpret_cast<PyObject*>(type);
}

bool PyShlObject_HasIter(PyObject* object) {
    return Py_TYPE(object)->tp_iter != nullptr || PySequence_Check(object);
}

bool PyShlObject_HasLength(PyObject* object) {
    PyTypeObject* type = Py_TYPE(object);
    return (type->tp_as_sequence != nullptr && type->tp_as_sequence->sq_length != nullptr) ||
           (type->tp_as_mapping != nullptr && type->tp_as_mapping->mp_length != nullptr);
}

// ---------------------------------------------------------------------------
// Handle converters

extern "C" int fn_conv_py_obj_to_clr_refobj_not_null_handle(PyObject* object, void** handle) {
    if (!fn_is_refobj_has_host_markattr(object))
        return 0;
    *handle = clr_handle(object);
    return 1;
}

extern "C" int fn_conv_py_obj_to_clr_gen_not_null_handle(PyObject* object, VariantArg* arg) {
    int32_t kind = 0;
    if (!fn_is_instance_has_host_markattr(object, &kind))
        return 0;
    arg->kind = kind;
    arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
    return 1;
}

extern "C" int fn_conv_py_obj_to_clr_gen_handle(PyObject* object, VariantArg* arg) {
    if (object == Py_None) {
        arg->payload = 0;
        return 1;
    }
    return fn_conv_py_obj_to_clr_gen_not_null_handle(object, arg);
}
