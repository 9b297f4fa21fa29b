// Shared declarations of the Python object layer: error helpers, interned
// identifiers, argument helpers, import helpers, the module version type and
// the runtime host start-up with its error bridge.
//
// Reference conventions: "new" means the caller owns the returned
// reference, "borrowed" that it does not. Functions returning int answer 0
// (or 1 for "O&" converters) on success and -1 (0) with an exception set.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

// The C API of later interpreter levels for the earlier ones.
#include "py_compat.h"

#include <cstddef>
#include <cstdint>

#include "clr_records.h"
#include "pal.h"

// Entry points that tests and the managed side reach by symbol name.
#define VELMOR_API __attribute__((visibility("default")))

#ifndef VELMOR_MODULE_NAME
#error "VELMOR_MODULE_NAME must name the extension module being built"
#endif
#define VELMOR_QUALIFIED(name) "velmor." VELMOR_MODULE_NAME "." name

// ---------------------------------------------------------------------------
// Interned identifiers: one global per text, created by fn_intern_identifiers.
#define VELMOR_IDENTIFIERS(X)                                                   \
    X(PyWrpIdStr_Empty, "")                                                     \
    X(PyWrpIdRawIo_Write, "write")                                              \
    X(PyWrpIdRawIo_ReadInto, "readinto")                                        \
    X(PyWrpIdRawIo_Seek, "seek")                                                \
    X(PyWrpIdRawIo_Flush, "flush")                                              \
    X(PyWrpIdRawIo_Close, "close")                                              \
    X(PyWrpIdRawIo_Closed, "closed")                                            \
    X(PyWrpIdRawIo_Readable, "readable")                                        \
    X(PyWrpIdRawIo_Writable, "writable")                                        \
    X(PyWrpIdRawIo_Seekable, "seekable")                                        \
    X(PyWrpIdRawIo_Tell, "tell")                                                \
    X(PyWrpIdMarkattr_VelmorClrHost, "_velmor_clr_host")                        \
    X(PyWrpIdMarkattr_VelmorClrCastableObj, "_velmor_clr_castable_obj")         \
    X(PyWrpIdMarkattr_ExternalAncestor, "_external_ancestor")                   \
    X(PyWrpIdMarkattr_AdditionalInterfaces, "_additional_interfaces")           \
    X(PyWrpIdMarkattr_ImplicitInterfaces, "_implicit_interfaces")               \
    X(PyWrpIdTypeName_EnumType, "EnumType")                                     \
    X(PyWrpIdTypeName_IntEnum, "IntEnum")                                       \
    X(PyWrpIdTypeName_IntFlag, "IntFlag")                                       \
    X(PyWrpIdTypeName_Uuid, "UUID")                                             \
    X(PyWrpIdTypeName_Decimal, "Decimal")                                       \
    X(PyWrpIdTypeName_DecimalTuple, "DecimalTuple")                             \
    X(PyWrpIdTypeName_RawIOBase, "RawIOBase")                                   \
    X(PyWrpIdTypeName_BufferedIOBase, "BufferedIOBase")                         \
    X(PyWrpIdTypeName_UnsupportedOperation, "UnsupportedOperation")             \
    X(PyWrpIdTypeName_BytesAsStream, "BytesAsStream")                           \
    X(PyWrpIdTypeName_DateTime, "datetime")                                     \
    X(PyWrpIdTypeName_TimeZone, "timezone")                                     \
    X(PyWrpIdUuid_BytesLe, "bytes_le")                                          \
    X(PyWrpIdDecimal_Exponent, "exponent")                                      \
    X(PyWrpIdDecimal_Sign, "sign")                                              \
    X(PyWrpIdDecimal_Digits, "digits")                                          \
    X(PyWrpIdDecimal_AsTuple, "as_tuple")                                       \
    X(PyWrpIdDateTime_Tzinfo, "tzinfo")                                         \
    X(PyWrpIdDateTime_UtcOffset, "utcoffset")                                   \
    X(PyWrpIdDateTime_Utc, "utc")                                               \
    X(PyWrpIdList_Extend, "extend")                                             \
    X(PyWrpIdList_Pop, "pop")                                                   \
    X(PyWrpIdList_Clear, "clear")                                               \
    X(PyWrpIdList_Remove, "remove")                                             \
    X(PyWrpIdList_Index, "index")                                               \
    X(PyWrpIdTraceBack_FormatException, "format_exception")                     \
    X(PyWrpIdTraceBack_FormatExceptionOnly, "format_exception_only")            \
    X(PyWrpIdTraceBack_FormatExceptionWarning, "FormatCallbackException")       \
    X(PyWrpIdTraceBack_Unknown, "<unknown>")                                    \
    X(PyWrpIdType_Qualname, "__qualname__")                                     \
    X(PyWrpIdWeakref_Finalize, "finalize")                                      \
    X(PyWrpIdOwn_Version, "VERSION")                                            \
    X(PyWrpIdOwn_BackwardCompatibilityThreshold, "_BACKWARD_COMPATIBILITY_THRESHOLD") \
    X(PyWrpIdCastMeth_TypeOf, "_type_of")                                       \
    X(PyWrpIdCastMeth_AsUniEnum, "_as_uni_enum")                                \
    X(PyWrpIdTypeName_PurePath, "PurePath")                                     \
    X(PyWrpIdOsPath_DirName, "dirname")                                         \
    X(PyWrpIdOsPath_Join, "join")

#define VELMOR_DECLARE_IDENTIFIER(global, text) extern PyObject* global;
VELMOR_IDENTIFIERS(VELMOR_DECLARE_IDENTIFIER)
#undef VELMOR_DECLARE_IDENTIFIER

// Sets every identifier global (new references kept for the process).
// -1 with MemoryError set when one could not be created; the import fails then.
int fn_intern_identifiers();

// ---------------------------------------------------------------------------
// Internal error codes of the module builders.
enum PyShlErrCode : int {
    kErrAddVersion = -1001,
    kErrAddSubModule = -1002,
    kErrCreateModule = -1003,
    kErrAddVersionType = -1004,
    kErrAttachWrpgen = -1005,
    kErrRootBuilder = -1006,
    kErrHostStartup = -1007,
    kErrSiblingTambrel = -1008,
    kErrLinkCheck = -1009,
    kErrAddCapsule = -1012,
    kErrBuildEnum = -1013,
    kErrAddObject = -1014,
    kErrReadyType = -1015,
    kErrHostMark = -1016,
    kErrAdditionalInterfaces = -1017,
    kErrImplicitInterfaces = -1018,
    kErrAddThreshold = -1019,
    kErrExtraDescriptors = -1020,
    kErrCastableMark = -1021,
};

// Error helpers: each raises its exception chained onto the pending error
// (cause and context) when one is pending, plainly otherwise.
void PyShlErr_ChainFormat(PyObject* type, const char* format, ...);
void PyShlErr_ChainOrFormat(PyObject* type, const char* text);
void PyShlErr_UnableToImportModule(const char* module_name);
void PyShlErr_UnableToImportType(PyObject* attribute_name, const char* module_name);
void PyShlErr_UnableToImportNestedType(const char* outer_name, PyObject* nested_name);
void PyShlErr_DependencyImportError(const char* module_name);
void PyShlErr_ModuleInitializationInternalError(int code);
void PyShlErr_ModuleInitializationInternalError(int code, const char* name);
void PyShlErr_ModuleInitializationInternalError(int code, const char* first, const char* second);
void PyShlErr_TypeInitializationInternalError(int code, const char* name);
void PyShlErr_TypeInitializationInternalError(int code, const char* first, const char* second);
void PyShlErr_ModulePyInitError(const char* module_name, int code);
void PyShlErr_CapsuleImportError(const char* capsule_name);
void PyShlErr_EnumTypeInitialization(const char* message, const char* enum_name);

// What a pending error is to the paths that take a refusal (the overload
// trials, the result of an enumeration value, the error bridge): a refusal is the TypeError, ValueError or OverflowError of a
// converter or of the machinery whose value does not fit (and the
// BufferError of a byte-array converter); an interrupt or exit (any
// BaseException that is not an Exception: KeyboardInterrupt, SystemExit)
// always reaches the caller as itself. Both answer false with no error
// pending.
bool fn_error_is_refusal();
bool fn_error_is_interrupt();

// A converter's refusal of an argument of the wrong type: TypeError with
// `format` over the argument's type name, after `name` when not null
// ("can't build %s value from '%s'"); always 0. While an overload trial
// converts exactly this argument with a converter that runs no Python code
// (fn_defer_refusal; so no other call of the engine can meet the argument
// named), the text is not made:
// the TypeError is set without a value and the refusal kept for the thread,
// which the trial takes (fn_take_refusal) and formats only if a text is
// needed; otherwise it is made at once (fn_make_refusal_text).
//
// A converter that runs no Python code and converts nothing nested (bool,
// str, the integers and floats), whose refusal is the last thing it does,
// is given its argument as `quiet` while a trial converts it: its refusal
// is kept in `quiet_kept` and sets no error at all, since nothing runs
// before the trial takes it.
struct PyShRefusal {
    const char* format = nullptr;
    const char* name = nullptr;
    PyTypeObject* type = nullptr;  // held while kept (fn_hold_refused_type)
};
int fn_refuse(const char* format, const char* name, PyObject* object);
// The thread's refusal slot: the argument a trial converts and the refusal
// kept for it (a plain thread-local record, constant-initialised, read on
// every converted argument of a trial).
struct PyShRefusalSlot {
    PyObject* deferred = nullptr;
    PyShRefusal kept;
    PyObject* quiet = nullptr;  // cleared by the refusal it keeps
    PyShRefusal quiet_kept;
};
// A kept refusal holds its argument's type: a heap type by a new
// reference, a static type (which lives as long as the process) as it is.
// True when a reference was taken.
inline bool fn_hold_refused_type(PyTypeObject* type) {
    if (!PyType_HasFeature(type, Py_TPFLAGS_HEAPTYPE))
        return false;
    Py_INCREF(type);
    return true;
}
inline void fn_release_refused_type(PyTypeObject* type) {
    if (type != nullptr && PyType_HasFeature(type, Py_TPFLAGS_HEAPTYPE))
        Py_DECREF(type);
}
extern __thread PyShRefusalSlot pysh_refusal __attribute__((tls_model("initial-exec")));
// The argument whose refusal may be deferred (null: none); the previous one.
inline PyObject* fn_defer_refusal(PyObject* object) {
    PyObject* previous = pysh_refusal.deferred;
    pysh_refusal.deferred = object;
    return previous;
}
// Moves the thread's kept refusal into `out` (false when none is kept).
inline bool fn_take_refusal(PyShRefusal* out) {
    PyShRefusalSlot& slot = pysh_refusal;
    if (slot.kept.type == nullptr)
        return false;
    *out = slot.kept;
    slot.kept = PyShRefusal{};
    return true;
}
// The bare TypeError that stands for a kept refusal: no value and no
// traceback, set as it is (PyErr_Restore's way, never normalised).
// fn_take_bare_type_error clears it when it is the pending error as it was
// set (false, and nothing changed, for any other error). On CPython 3.11
// both read and write the thread state's error fields directly; the other
// levels, whose thread state keeps the error otherwise, go through
// PyErr_Fetch and PyErr_Restore, with the same result.
inline void fn_set_bare_type_error() {
#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
    PyThreadState* tstate = PyThreadState_Get();
    if (tstate->curexc_type == nullptr && tstate->curexc_value == nullptr && tstate->curexc_traceback == nullptr) {
        tstate->curexc_type = Py_NewRef(PyExc_TypeError);
        return;
    }
#endif
    PyErr_Restore(Py_NewRef(PyExc_TypeError), nullptr, nullptr);
}
inline bool fn_take_bare_type_error() {
#if PY_VERSION_HEX >= 0x030B0000 && PY_VERSION_HEX < 0x030C0000
    PyThreadState* tstate = PyThreadState_Get();
    if (tstate->curexc_type != PyExc_TypeError || tstate->curexc_value != nullptr ||
        tstate->curexc_traceback != nullptr)
        return false;
    tstate->curexc_type = nullptr;
    Py_DECREF(PyExc_TypeError);
    return true;
#else
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    if (type == PyExc_TypeError && value == nullptr && traceback == nullptr) {
        Py_DECREF(type);
        return true;
    }
    PyErr_Restore(type, value, traceback);
    return false;
#endif
}
// The kept refusal, if any, becomes the text of the bare TypeError that
// stands for it; when another error replaced that one, the refusal is
// dropped and the error pending stands.
void fn_make_refusal_text();
// The text of a refusal (new reference, or NULL with an error).
PyObject* fn_refusal_text(const PyShRefusal& refusal);

// Argument helpers.
extern "C" {
// 0 when minimum <= given <= maximum; otherwise TypeError and 1.
VELMOR_API int fn_check_args_count_out_of_range(Py_ssize_t given, const char* name,
                                                Py_ssize_t minimum, Py_ssize_t maximum);
// "O&" converter to Py_ssize_t.
VELMOR_API int fn_conv_py_obj_to_ssize_t(PyObject* object, Py_ssize_t* out);
// Reads the first item of `args`: None leaves `out` unchanged.
VELMOR_API int fn_conv_py_optional_to_ssize_t(PyObject* args, Py_ssize_t* out);
}

// ---------------------------------------------------------------------------
// The lists the engine fills while Python code may run (an item read through
// a managed call, an iterator or `__getitem__`, a text made by `__str__`):
// Python code may find such a list (through the collector) and read or even
// resize it, so it is a valid list at every moment. It is made with every
// slot holding None (a new reference, or NULL with MemoryError), and each
// slot is then replaced through PyList_SetItem, which checks the index
// against the list as it is (-1 with IndexError when Python code shrank it).
PyObject* fn_new_list_of_none(Py_ssize_t count);
// A list or tuple of the engine's own, which it reads by index (without a
// check against its current length) while Python code runs between the
// reads (conversions, managed calls): kept out of the collector's reach, so
// no Python code can find it and change it under the reader; the engine
// hands it to no Python code. `container` is a new one, untracked at once
// (before anything can run), or NULL, passed through.
PyObject* fn_untracked(PyObject* container);
// The items of `iterable` as `list(iterable)` reads them, in a list of the
// engine's own (untracked from the start, so Python code that runs while
// the items are read cannot find it either); new reference or NULL.
PyObject* fn_untracked_list_of(PyObject* iterable);

// ---------------------------------------------------------------------------
// Import helpers and the dependency version check.
PyObject* PyShImport_ImportType(const char* module_name, PyObject* attribute_name);    // new
PyObject* PyShImport_ImportTypeEx(const char* module_name, PyObject* attribute_name);  // new
PyObject* PyShImport_ImportTypeExV(const char* module_name, int count, ...);            // new
// A sibling module whose VERSION is at least `version` and whose threshold is
// at most `version`; new reference, or NULL with ImportError set.
PyObject* PyShImport_ImportRefModule(const char* importer, const char* sibling,
                                     const int32_t version[4]);
// -1 when the object's version is higher, 1 when lower, 0 when equal.
int PyShVersionAttr_Compare(const int32_t version[4], PyObject* version_object);
PyObject* PyShVersionAttr_GetView(PyObject* version_object);  // borrowed
int PyShModule_AddType(PyObject* module, PyTypeObject* type, const char* name);

// A test build (VELMOR_BUILD_FAULTS) of a module can be told to fail one step
// of its builders: VELMOR_BUILD_FAULT="<step>:<name>" makes the step named
// <step> fail for the object named <name> as if the interpreter had failed it
// (true, with a RuntimeError pending). Steps: create (a module, by its
// definition's name), ready (a type), enum (the creation of an enumeration,
// by its qualified name), add (a sub-module, enumeration or type added to its
// module), additional, implicit, host, castable (the marks of a type) and
// static (a static member, "<type name>.<member>"). The product is built
// without the hook. The test build compiles again only the files that call
// the hook (presentation/CMakeLists.txt names them) and takes the product's
// objects for the others; the hook that never fails is therefore each file's
// own (internal), never the same function as the test build's.
#ifdef VELMOR_BUILD_FAULTS
bool fn_build_fault(const char* step, const char* name);
#else
static constexpr bool fn_build_fault(const char*, const char*) { return false; }
#endif

// ---------------------------------------------------------------------------
// A thread the interpreter ends at exit
//
// At exit the interpreter ends a daemon thread as it takes the interpreter
// lock back (pthread_exit, from any Python code that gave the lock up: a
// finalizer, a sleep, a switch of threads). The exit unwinds the thread's
// stack without the lock while the main thread finalises. Neither engine
// code nor a managed frame may be unwound so: a holder would release on a
// thread that does not hold the lock, and managed frames cannot be unwound
// by a native unwind at all. The thread stops where its end meets the
// engine, and waits there for the process to end; what it holds leaks, as
// the interpreter's own objects on its stack do:
// - every entry that managed code calls (fn_entry) stops it;
// - every release that runs Python code while a holder ends (a
//   destructor's) stops it (fn_release_stopping);
// - a holder that is to release on a thread that does not hold the lock
//   (an end that unwound the holder's caller) stops it first, before it
//   touches anything of the interpreter (fn_check_release, which
//   fn_release_stopping makes first).

// What tells a thread that holds the interpreter lock from one the
// interpreter is ending: the thread state the interpreter runs. A mark is
// made while the thread holds the lock and keeps the state running then;
// the thread holds the lock again whenever that state runs. Which thread
// made the state does not matter (a sub-interpreter's first state, or one
// an embedder made on one thread and handed to another, is run by a thread
// that did not make it), nor whether the interpreter finalises: the thread
// that finalises runs the state its holders were marked under, whichever
// thread made it, while a thread that is being ended finds another thread's
// state running, or none (the interpreter ends a thread only as it takes
// the lock back, before the thread's own state runs again). A holder that
// starts empty makes its mark when it first holds something.
class PyShLockMark {
public:
    PyShLockMark() noexcept : state_(_PyThreadState_UncheckedGet()) {}
    // No mark yet (a holder that holds nothing); renew() makes it.
    explicit PyShLockMark(std::nullptr_t) noexcept : state_(nullptr) {}
    void renew() noexcept { state_ = _PyThreadState_UncheckedGet(); }
    // True while the thread holds the lock it held when marked.
    bool held() const noexcept { return state_ != nullptr && _PyThreadState_UncheckedGet() == state_; }

private:
    const PyThreadState* state_;
};

// Waits for the process to end: the thread is being ended at exit.
[[noreturn, gnu::cold]] void fn_stop_ending_thread() noexcept;

// The handler of an unwind out of Python code that a thread marked by
// `mark` ran: the end of the thread (which then no longer holds the lock)
// stops the thread; anything else ends the process, as an exception out of
// noexcept code does. It never returns. (The unwind of a thread's end
// carries no exception object to bind a handler's reference to: it is
// caught by `catch (...)`. The function is not declared noreturn: under
// AddressSanitizer a call to one first clears the stack's marks through
// code that the stale marks of the unwound frames trip up; this one clears
// them itself.)
[[gnu::cold]] void fn_stop_unwind(const PyShLockMark& mark) noexcept;

// Stops the thread here when it no longer holds the lock it held when
// `mark` was made: a holder asks before it releases (only when it holds
// something).
inline void fn_check_release(const PyShLockMark& mark) {
    if (!mark.held())
        fn_stop_ending_thread();
}

// Runs `release` (which may run Python code that gives the lock up) once
// the thread is found to hold the lock it held when `mark` was made
// (fn_check_release), then returns; an end of the thread met meanwhile
// stops the thread inside it. Nothing of the interpreter (not even the
// pending error) may be touched before: the release does it.
template <typename Release>
[[gnu::always_inline]] inline void fn_release_stopping(const PyShLockMark& mark, Release&& release) noexcept {
    fn_check_release(mark);
    try {
        release();
    } catch (...) {
        fn_stop_unwind(mark);
        __builtin_unreachable();
    }
}

// Drops a reference that a holder marked by `mark` keeps (null: nothing).
[[gnu::noinline]] void fn_drop_held(PyObject* object, const PyShLockMark& mark) noexcept;
inline void fn_release_held(PyObject* object, const PyShLockMark& mark) noexcept {
    if (object != nullptr)
        fn_drop_held(object, mark);
}

// The address managed code is given for the engine's entry `Entry` (a
// callback into Python code): an end of the thread met inside it stops the
// thread there, before it reaches the managed frame that called it. Managed
// code calls it with the lock held, which marks it. The entry's own (local)
// symbol names the function, so that a table of them can be read back by
// name from the module's symbol table.
template <auto Entry, typename = decltype(Entry)>
struct PyShEntry;
template <auto Entry, typename R, typename... A>
struct PyShEntry<Entry, R (*)(A...)> {
    static R call(A... args) noexcept {
        const PyShLockMark mark;
        try {
            return Entry(args...);
        } catch (...) {
            fn_stop_unwind(mark);
            __builtin_unreachable();
        }
    }
};
template <auto Entry>
void* fn_entry() {
    return reinterpret_cast<void*>(&PyShEntry<Entry>::call);
}

// Makes `context` (a normalised exception, with its `traceback` when not
// null) the context of `exception`, unless it has one, as raising
// `exception` while `context` is handled would.
void fn_set_context_if_none(PyObject* exception, PyObject* context, PyObject* traceback);

// After code that ran with the error (type, value, traceback) taken aside
// (a clean-up, a helper that must keep a pending error as it is): an
// interrupt or exit that the code left pending wins and stays pending, with
// what was taken aside as its context (dropped otherwise); any other error
// it left is cleared, and what was taken aside is restored. Consumes the
// three references.
void fn_restore_unless_interrupted(PyObject* type, PyObject* value, PyObject* traceback);

// ---------------------------------------------------------------------------
// Moves every object the collector tracks in its young generations to the
// oldest one, as gc.freeze() followed by gc.unfreeze() does, without
// collecting; nothing where objects are frozen already (gc.unfreeze() would
// thaw them too) or the module gc is not the interpreter's own. Keeps a
// pending error as it is, unless an interrupt met on the way (the module gc
// is asked for by name) takes its place.
void fn_gc_promote_young();

// Holds the cyclic garbage collector off for a scope (a module's start-up,
// which makes many objects and no cycles worth collecting meanwhile) and
// gives it back as it was. What the scope made is long-lived: unless it
// failed (an error is pending), it goes to the oldest generation at once
// rather than through young collections that would find nothing to free.
// Pausing (before 3.10) and giving back may run Python code, the module gc
// being asked for by name: an interrupt met there stays pending, and the
// scope must look for it once the pause is made and once it has ended.
class PyShGcPause {
public:
    PyShGcPause() : was_enabled_(PyGC_Disable()) {}
    ~PyShGcPause() {
        if (!was_enabled_)
            return;
        fn_release_stopping(mark_, [] {
            if (!PyErr_Occurred())
                fn_gc_promote_young();
            PyGC_Enable();
        });
    }
    PyShGcPause(const PyShGcPause&) = delete;
    PyShGcPause& operator=(const PyShGcPause&) = delete;

private:
    PyShLockMark mark_;  // made first: pausing may run Python code
    int was_enabled_;
};

// ---------------------------------------------------------------------------
// The module version type "velmor.<module>._ModuleVersionType".
struct PyShVersionObject {
    PyObject_HEAD
    int32_t major;
    int32_t minor;
    int32_t patch;
    int32_t sub;
    PyObject* view;
};
extern PyTypeObject PyShVersionAttr_Type;
PyObject* PyShVersionAttr_Create(int32_t major, int32_t minor, int32_t patch, int32_t sub,
                                 const char* view);  // new
// True for a version object of this module or of a sibling's own version
// type (same name and layout); siblings are never trusted blindly.
bool PyShVersionAttr_Check(PyObject* object);

// The function table of the capsule `name` (its pointer), or NULL with
// ImportError "can't import capsule '%s'" chained onto the import's error.
void** fn_import_capsule_table(const char* name);

// Removes the modules whose names start with `prefix` (a failed start-up's
// sub-modules) from sys.modules; the pending error is kept.
void fn_forget_submodules(const char* prefix);

// The list of PyInstaller hook folders of a module: its folder joined with
// `last`, then its folder joined with each name and `last`. New reference.
PyObject* fn_get_pyinstaller_hook_dirs(PyModuleDef* definition, const char* const* names,
                                       int count, const char* last);

// ---------------------------------------------------------------------------
// Runtime host start-up and the error bridge.

// Starts or joins the runtime host, binds the exchange host, hands every
// callback table to the managed side, starts the managed services and binds
// the object host. 0, or -1 with TypeError set.
int32_t initialize_clr_host(const char* first_text, const char* assembly_name, bool startup_flag,
                            const char* package_word, const char* module_name);

extern "C" {
// Raises RuntimeError "Proxy error(<name>): <message>"; consumes both.
VELMOR_API void on_clr_exception(PyObject* name, PyObject* message);
// Hands the text of the pending Python error to managed code and clears it.
VELMOR_API int32_t fn_catch_and_clear_py_error(PyObject** text, PyStringArg* record);
VELMOR_API PyObject* fn_get_py_none();
VELMOR_API void fn_xinc_ref(PyObject* object);
VELMOR_API void fn_xdec_ref(PyObject* object);
}

// Attaches "_wrpgen" with "_interop" and "_generic" to the root module.
// 0, or -1 with an error set.
int wrpPye_mlit_FFFFFFFF_common_wrappers(PyObject* root);

// The callback tables handed over at start-up (static, never freed).
void*** get_all_py_wrapper_callbacks();
void** get_all_pygn_generic_callbacks();  // defined by each module

// ---------------------------------------------------------------------------
// String and byte builders handed to the managed side.
extern "C" {
VELMOR_API int fn_conv_py_string_to_clr_string_value(PyObject* text, PyStringArg* record);
VELMOR_API PyObject* fn_conv_clr_string_to_py_string(const char16_t* units, int32_t count);
VELMOR_API PyObject* fn_conv_clr_string_to_py_string_value(const char16_t* units, int64_t count);
VELMOR_API PyObject* fn_conv_clr_string_to_py_unraisable(const char16_t* units, int32_t count);
VELMOR_API void* fn_create_u16_buffer(const char16_t* units, int32_t count);
VELMOR_API PyObject* fn_conv_clr_bytes_to_py_bytes(const uint8_t* data, int32_t length);
}
