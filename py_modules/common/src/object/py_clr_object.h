// The wrapper object of managed objects, its shared slots and type marks,
// the handle converters, the type map and result wrapping, the descriptor
// types, the protocol hosts with their validity gates and cast helpers.
#pragma once

#include <cxxabi.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <sys/types.h>

#include "py_base.h"

// ---------------------------------------------------------------------------
// Wrapper objects

// Every wrapper of a managed object: the object header and one handle,
// owned by the wrapper (null until a constructor or a result stores one).
struct PyClrObject {
    PyObject_HEAD
    void* handle;
};

// The stream wrapper adds a closed flag.
struct PyShStreamObject {
    PyObject_HEAD
    void* handle;
    int32_t closed;
};

inline void*& clr_handle(PyObject* object) {
    return reinterpret_cast<PyClrObject*>(object)->handle;
}

extern "C" {
VELMOR_API void wrapClrObject_tp_dealloc(PyObject* self);
VELMOR_API void wrapClrStruct_tp_dealloc(PyObject* self);
VELMOR_API Py_hash_t wrapClrObject_hash(PyObject* self);
VELMOR_API Py_hash_t wrapClrStruct_hash(PyObject* self);
VELMOR_API PyObject* wrapClrObject_tp_richcompare(PyObject* self, PyObject* other, int op);
VELMOR_API PyObject* wrapClrStruct_tp_richcompare(PyObject* self, PyObject* other, int op);
VELMOR_API PyObject* wrapClrObject_str(PyObject* self);
VELMOR_API PyObject* wrapClrStruct_str(PyObject* self);
VELMOR_API int wrapClrObject_tp_init_fault(PyObject* self, PyObject* args, PyObject* kwargs);
// The get_type row of every reference wrapper type (METH_NOARGS).
VELMOR_API PyObject* wrapClrObject_get_type(PyObject* self, PyObject* unused);
}

// Kind tests: 0 reference-type wrapper, 1 value-type wrapper.
bool fn_is_this_module_clr_instance(PyObject* object, int32_t* kind);
bool fn_is_this_module_clr_object(PyObject* object);
bool fn_is_refobj_has_host_markattr(PyObject* object);
bool fn_is_instance_has_host_markattr(PyObject* object, int32_t* kind);

// Mark setters: true, or false with the error pending.
bool fn_set_obj_type_host_markattr(PyTypeObject* type);
bool fn_set_stc_type_host_markattr(PyTypeObject* type);
bool fn_set_castable_type_markattr(PyTypeObject* type, PyObject* value);
bool fn_set_external_ancestor_markattr(PyTypeObject* type, PyTypeObject* ancestor);
bool fn_set_additional_ifcs_markattr(PyTypeObject* type, int32_t count, ...);
bool fn_set_implicit_ifcs_markattr(PyTypeObject* type, int32_t count, ...);
bool fn_set_any_ifcs_markattr(PyTypeObject* type, PyObject* mark, int32_t count, va_list types);
// The same from an array of interface types (the module builders' tables).
bool fn_set_ifcs_markattr_from(PyTypeObject* type, PyObject* mark, PyTypeObject* const* types,
                               size_t count);
// The marks of a wrapper of managed reference objects that no type map
// holds (the protocol and generic types): both interface sets (none when
// `count` is 0), the host mark, the castable mark None; false with
// ImportError naming the mark's code.
bool fn_mark_reference_wrapper_type(PyTypeObject* type, PyTypeObject* const* interfaces, size_t count);
// The same for a wrapper of a managed value type (`value_type`: the host
// mark Ellipsis) or of a reference type.
bool fn_mark_wrapper_type(PyTypeObject* type, PyTypeObject* const* interfaces, size_t count, bool value_type);

// Mark tests: never leave an error pending.
bool fn_contains_additional_ifc_markattr(PyObject* object, PyTypeObject* interface);
bool fn_contains_implicit_ifc_markattr(PyTypeObject* type, PyTypeObject* interface);
bool fn_contains_any_ifc_markattr(PyTypeObject* type, PyObject* mark, PyTypeObject* interface);
bool fn_has_external_ancestor_markattr(PyObject* object, PyTypeObject* type);

bool PyShlObject_HasIter(PyObject* object);
bool PyShlObject_HasLength(PyObject* object);

// Handle converters ("O&" form; they fail without setting an error).
extern "C" {
VELMOR_API int fn_conv_py_obj_to_clr_refobj_not_null_handle(PyObject* object, void** handle);
VELMOR_API int fn_conv_py_obj_to_clr_gen_not_null_handle(PyObject* object, VariantArg* arg);
VELMOR_API int fn_conv_py_obj_to_clr_gen_handle(PyObject* object, VariantArg* arg);
}

// The Python object for a handle that a managed member answered: NULL when
// an error is pending (the handle is released), the RuntimeError above when
// the member reported success without a handle or failure without an error,
// else `convert(handle)`.
PyObject* fn_handle_result(int32_t status, void* handle, const char* member,
                           PyObject* (*convert)(void* handle));

// The empty tuple, kept for the process (borrowed).
PyObject* PyShEmptyTuple();

// Raises RuntimeError for a status the managed member must not answer
// without a pending error; always NULL.
PyObject* fn_raise_unexpected_status(const char* member, int32_t status);

// ---------------------------------------------------------------------------
// Managed calls and the objects they keep alive
//
// Every call of the engine into managed code runs inside a frame on its
// thread (PyShManagedFn for the bound members of the hosts, the generated
// members' invoker, fn_managed for a slot called by address). Managed code
// may call back into Python while it runs; what such a callback lends it
// (the item of a list it reads back, a wrapper a sequence made for this read
// alone, a list it fills) is kept in the innermost frame, which releases it
// once its call has returned. An interrupt that managed code took the text
// of (fn_catch_and_clear_py_error) is kept there too, with that text, and
// raised again when the managed exception carrying the text comes back or,
// at the latest, when the call returns. A managed call that runs outside
// frames (the value types' members, the exchange host's) neither takes nor
// drops it: its own managed exception carries another text. The failure of
// Python code whose callback tells the managed side nothing (a file's close)
// is kept there as well and raised when the call returns; an error that is
// no interrupt gives way, as unraisable, when the call fails on its own.
//
// A handle that a re-entrant `__init__` replaced is released once no
// managed call runs in the process: Python code inside a call may give the
// interpreter lock to another thread, whose calls may be given the same
// object, and a module's calls may be given the objects of another module.
// The count of running calls and the handles that wait for it are one
// record for the process (PyShCallsRunning), which every module joins at
// start-up, from whichever interpreter imports it. Frames are made and ended
// with the interpreter lock held (the managed side calls back only on the
// thread that called it), which orders every access to the record. A child
// made by fork() has only the thread that forked: its record counts that
// thread's frames alone.

// The process-wide record: plain C data, the same in every module.
struct PyShWaitingHandle {
    void* handle;
    void (*release)(void*);
};
struct PyShCallsRunning {
    // The managed calls running, all modules and threads, and kWaiting
    // while handles wait: a frame's end finds both in one word.
    static constexpr uint32_t kWaiting = 1u << 31;
    uint32_t running;
    uint32_t size;             // sizeof the record, checked by a module that joins
    size_t waiting;            // handles in `handles`
    size_t capacity;
    PyShWaitingHandle* handles;  // PyMem_RawMalloc'd
    // The process whose frames `running` counts once a fork has been met:
    // 0 until then, else the child whose fork handlers counted it anew.
    pid_t counted_in;
};

class PyShManagedCall {
public:
    PyShManagedCall() noexcept : outer_(innermost_) {
        innermost_ = this;
        ++calls_->running;
    }
    [[gnu::always_inline]] ~PyShManagedCall() {
        innermost_ = outer_;
        if (kept_ != nullptr)
            release();
        if (--calls_->running == PyShCallsRunning::kWaiting)
            release_waiting();
    }
    PyShManagedCall(const PyShManagedCall&) = delete;
    PyShManagedCall& operator=(const PyShManagedCall&) = delete;

    // Keeps `object` (a new reference is taken) until the innermost managed
    // call returns; outside any managed call of the engine nothing is kept
    // (there is no call to outlive). False with MemoryError.
    static bool keep(PyObject* object);
    // Keeps `list`, which the managed side fills slot by slot, out of the
    // collector's reach until the innermost managed call returns (no Python
    // code can find it meanwhile); it is tracked again then. Outside any
    // managed call it stays tracked. False with MemoryError.
    static bool keep_untracked(PyObject* list);
    // Keeps `exception` (a normalised interrupt, the reference taken) in the
    // innermost managed call, with `text`, what the managed side was given
    // of it (borrowed; null when it was given none); false when no call runs
    // or there is no room (nothing taken). It comes back whatever else the
    // call raises: the errors kept by keep_error give way to it.
    static bool keep_interrupt(PyObject* exception, PyObject* text);
    // The interrupt whose text the managed exception `message` carries, kept
    // by the innermost managed call (new reference), or null; the call keeps
    // it no longer. A pending error stays as it is.
    static PyObject* take_interrupt(PyObject* message);
    // Keeps the pending error (taken out of the thread) in the innermost
    // managed call, raised again when it returns: the failure of Python code
    // that a callback answering nothing ran. An interrupt is kept as
    // keep_interrupt keeps one. Another error comes back only when the call
    // has no failure of its own: a failure kept before it, or a managed
    // exception that ends the call (drop_kept_errors), has it reported as
    // unraisable, naming `context` (borrowed; the frame holds a reference).
    // False, with the error still pending, when no call runs or there is no
    // room.
    static bool keep_error(PyObject* context);
    // The innermost managed call fails on its own: the errors keep_error
    // kept there that are no interrupt are reported as unraisable, each
    // with its context, and kept no longer. A pending error stays as it is.
    static void drop_kept_errors();
    // Releases `handle` with `release` once no managed call runs in the
    // process, or at once when none does. `handle` may be null.
    static void release_later(void* handle, void (*release)(void*));
    // True while a managed call of the engine runs on this thread.
    static bool active() { return innermost_ != nullptr; }
    // Makes this module count its calls in the process-wide record (the
    // first module to start makes it, in the main interpreter's dictionary
    // whichever interpreter starts it); at start-up, before any call of the
    // module runs. False with an error set.
    static bool join_process();

private:
    struct Kept {
        void* object;
        void (*release)(void*);
    };
    bool hold(void* object, void (*release)(void*));
    // Releases what the frame keeps. The frame has left the thread's chain
    // and is still counted: a fork meanwhile counts it in the child too.
    // A frame ends only once its managed call has returned (nothing unwinds
    // a managed call: fn_in_managed_call), on the thread that holds the
    // lock as it did when the frame began; its releases are marked then.
    [[gnu::cold]] void release();
    [[gnu::cold, gnu::noinline]] static void release_waiting();
    // The fork handler of the child (pthread_atfork): the calls of the
    // threads that did not survive the fork are dropped from the count, the
    // frames this module's chain holds on the forking thread are counted,
    // and so are those of its frames that are releasing.
    static void count_after_fork();

    // A plain thread-local word (constant-initialised, so no initialisation
    // check on access; the fast access model): every frame reads and writes
    // it, and the frames chain on the stack from there.
    static __thread PyShManagedCall* innermost_ __attribute__((tls_model("initial-exec")));
    // The frames of this module that release what they kept on this thread.
    static __thread uint32_t releasing_ __attribute__((tls_model("initial-exec")));
    // The process-wide record (the module's own until it joins the process).
    static PyShCallsRunning* calls_;
    PyShManagedCall* outer_;
    std::vector<Kept>* kept_ = nullptr;  // made by the first hold (most calls keep nothing)
};

// A bound managed member: called like the function it holds, inside a frame.
// Its address is the address of the function pointer, so the host binds it
// as it binds a plain slot.
template <typename Fn>
struct PyShManagedFn;

// Runs `call` (the managed member) inside a frame. Nothing unwinds a
// managed call: the end of a thread inside it stops in the entry that the
// managed side called (fn_entry).
template <typename Call>
[[gnu::always_inline]] inline decltype(auto) fn_in_managed_call(Call&& call) {
    PyShManagedCall frame;
    return call();
}

template <typename R, typename... A>
struct PyShManagedFn<R (*)(A...)> {
    R (*fn)(A...) = nullptr;
    explicit operator bool() const { return fn != nullptr; }
    [[gnu::always_inline]] R operator()(A... args) const {
        return fn_in_managed_call([&] { return fn(args...); });
    }
};

// The managed member bound at `slot` (a host's slot of signature Fn), to
// be called inside a frame like any bound member.
template <typename Fn>
PyShManagedFn<Fn> fn_managed(void* slot) {
    return PyShManagedFn<Fn>{reinterpret_cast<Fn>(slot)};
}

// Lending an item to managed code: the one rule of every read-back entry
// (lists, sequences, iterators, generic lists and byte arrays). Converting
// may run Python code (`__class__`, `__index__`, an import, a finalizer)
// that changes the collection the item came from, so the entry holds a
// strong reference to it (`item`, a new reference) before converting it into
// `out`. When what was written refers to the item itself (`keeps(out)`: a
// wrapper's handle, the object read later) the item is kept in the innermost
// frame. The entry's reference then goes to the managed side (`handed` not
// null; the managed side releases it) or is dropped. True, or false with the
// error set and the reference dropped; a null `item` (the read failed, its
// error pending) is false.
template <typename Out, typename Convert, typename Keeps>
bool fn_lend_item(PyObject* item, Out* out, Convert convert, Keeps keeps, PyObject** handed) {
    if (item == nullptr)
        return false;
    if (!convert(item, out) || (keeps(out) && !PyShManagedCall::keep(item))) {
        Py_DECREF(item);
        return false;
    }
    if (handed != nullptr)
        *handed = item;
    else
        Py_DECREF(item);
    return true;
}

// For tools that call the managed side directly as the engine would (the
// stand-in's test kit): a frame opened and closed by address, innermost
// first. Null with MemoryError.
extern "C" {
VELMOR_API PyShManagedCall* fn_enter_managed_call();
VELMOR_API void fn_leave_managed_call(PyShManagedCall* frame);
}

// ---------------------------------------------------------------------------
// Sibling capsule entries read at start-up (defined by each module).
using PyShCastOpResult_New_fn = PyObject* (*)(int32_t status, PyObject* value);
using wrpPyl_convcaps_py_to_clr_fn = int (*)(PyObject* object, void** handle);
using wrpPyl_convcaps_clr_to_py_fn = PyObject* (*)(void* handle);
using wrpPyl_trancaps_py_to_clr_fn = int (*)(PyObject* object, void** handle);

extern PyShCastOpResult_New_fn PyShCastOpResult_New;

// The answer of a cast member ("btp_CastTo", "btp_CastAs"), one rule for
// every cast helper: an error pending fails whatever the status; status 0 is
// no cast; any other status comes with the value `make()` gives (a new
// reference; NULL without an error pending gives the status alone). `drop()`
// releases what the member wrote when no value is made of it.
template <typename Make, typename Drop>
PyObject* fn_cast_outcome(int32_t status, Make make, Drop drop) {
    if (PyErr_Occurred() || status == 0) {
        drop();
        return PyErr_Occurred() ? nullptr : PyShCastOpResult_New(0, nullptr);
    }
    PyObject* value = make();
    if (value == nullptr)
        return PyErr_Occurred() ? nullptr : PyShCastOpResult_New(status, nullptr);
    PyObject* cast = PyShCastOpResult_New(status, value);
    Py_DECREF(value);
    return cast;
}
// The same for a member that answers a handle: a null handle is None, any
// other becomes `wrap(handle, type)`, which owns it (and releases it when no
// wrapper can be made); the handle is released when no cast is answered.
PyObject* fn_cast_handle_outcome(int32_t status, void* handle, PyTypeObject* type,
                                 PyObject* (*wrap)(void* handle, PyTypeObject* type));
// Takes a cast's argument as the variant record of its managed member: any
// wrapper as its handle, None as a null record where `none` allows it; false
// for anything else, which no cast takes.
bool fn_cast_source(PyObject* arg, bool none, VariantArg* source);
// Takes the argument of "_reinterpret_obj" as the handle of a managed Object;
// false with TypeError "_reinterpret_obj() expects a .Net Object argument, ..."
// for anything else.
bool fn_reinterpret_source(PyObject* arg, void** handle);
// A sibling's conversion capsule and the entries of its table that a module
// keeps: each entry's index and the pointer it is stored in.
struct PyShKeptEntry {
    int index;
    void** slot;
};
struct PyShKeptCapsule {
    const char* name;
    PyShKeptEntry entries[3];
    int count;
};
template <typename Fn>
void** fn_slot_of(Fn& pointer) {
    return reinterpret_cast<void**>(&pointer);
}
// Imports `sibling` through the version check (for `importer`) and keeps the
// listed entries of its capsules, in order; 0, or -1 with the version
// check's or the capsule's ImportError set (entries kept before stay set).
int fn_link_sibling(const char* importer, const char* sibling, const int32_t version[4],
                    const PyShKeptCapsule* capsules, int count);
// The reflection entries of velmor.quenda every module keeps: Type 0, 1, 2;
// Object 1, 2; Enum 1.
extern const PyShKeptCapsule kPyShQuendaCapsules[3];

// Imports velmor.tambrel through the version check (for `importer`) and keeps
// entry 0 of its capsule "velmor.tambrel._C_APIF" in PyShCastOpResult_New;
// 0, or -1 with the version check's or the capsule's ImportError set.
int fn_take_cast_result_constructor(const char* importer);
extern wrpPyl_convcaps_py_to_clr_fn wrpPyl_convcaps_py_to_clr_C08ECFAB_Type;
extern wrpPyl_convcaps_clr_to_py_fn wrpPyl_convcaps_clr_to_py_C08ECFAB_Type;
extern wrpPyl_trancaps_py_to_clr_fn wrpPyl_trancaps_py_to_clr_C08ECFAB_Type;
extern wrpPyl_convcaps_clr_to_py_fn wrpPyl_convcaps_clr_to_py_359C4ED8_Object;
extern wrpPyl_trancaps_py_to_clr_fn wrpPyl_trancaps_py_to_clr_359C4ED8_Object;
extern wrpPyl_convcaps_clr_to_py_fn wrpPyl_convcaps_clr_to_py_738AFABA_Enum;

// ---------------------------------------------------------------------------
// Type map and result wrapping

// Kinds of PyCollectionArg.
struct PyCollectionArg {
    uint32_t kind;  // 0 reference, 1 value type, 2 a Python object handed back
    PyObjectOutArg result;
};
static_assert(sizeof(PyCollectionArg) == 24, "PyCollectionArg layout");

// The type map: managed full names and runtime type keys to wrapper types.
// Like everything that makes wrappers it is touched only with the
// interpreter lock held (the managed side calls back only on the thread that
// called it), so it takes no lock of its own.
class PyWrpTypesMap {
public:
    static PyWrpTypesMap& get_instance();

    // Registers `type` under `name` (copied); a name registered again takes
    // the new type.
    void add(std::u16string_view name, PyTypeObject* type);
    bool find(std::u16string_view name, PyTypeObject*& type) const;
    // The types of runtime type keys whose name is registered.
    void add(int64_t key, PyTypeObject* type) { keys_.add(key, type); }
    bool find(int64_t key, PyTypeObject*& type) const { return keys_.find(key, type); }
    // Every type key whose name was looked up: null for a name that is not
    // registered.
    void add_weak(int64_t key, PyTypeObject* type) { weak_.add(key, type); }
    bool find_weak(int64_t key, PyTypeObject*& type) const { return weak_.find(key, type); }
    void reserve(size_t count);

private:
    PyWrpTypesMap() = default;

    // Type keys to types, in open addressing (linear probing; a power-of-two
    // table at most half full, doubled as it fills): a key is remembered
    // without an allocation of its own. What cannot be stored for want of
    // memory is left out, to be looked up again. A table holds at most
    // kMaxSlots / 2 keys (4,096: more runtime types than a process meets;
    // the table stays small enough to be read from cache): when it is full
    // it starts over, so that ever new runtime types do not grow it without
    // bound.
    class KeyTable {
    public:
        bool find(int64_t key, PyTypeObject*& type) const;
        void add(int64_t key, PyTypeObject* type);
        void reserve(size_t count);

    private:
        struct Slot {
            int64_t key;
            PyTypeObject* type;  // null: an empty slot; kUnknown: remembered as null
        };
        static PyTypeObject* const kUnknown;
        static constexpr size_t kMaxSlots = size_t{1} << 13;
        size_t index_of(int64_t key) const;
        bool grow(size_t capacity);
        std::vector<Slot> slots_;
        size_t count_ = 0;
        // Where the last lookup that found nothing ended: an empty slot,
        // the one its key is stored in when it is added next, unless the
        // table changed meanwhile (every change resets it).
        static constexpr size_t kNoSlot = ~size_t{0};
        struct Miss {
            int64_t key = 0;
            size_t slot = kNoSlot;
        };
        mutable Miss miss_;
    };

    // Names to types, the same way over the registered names' hashes; a
    // name is looked up in place, as the managed side wrote it.
    struct Name {
        std::u16string text;
        uint64_t hash;
        PyTypeObject* type;
    };
    const Name* find_name(std::u16string_view name, uint64_t hash) const;
    bool grow_names(size_t capacity);
    std::vector<Name> names_;
    std::vector<uint32_t> name_slots_;  // 1 + the index in names_, 0 for an empty slot
    KeyTable keys_;
    KeyTable weak_;
};

// Registers `type` under the managed full name `name` (ASCII).
extern "C" VELMOR_API void fn_register_wrapper_type(const char* name, PyTypeObject* type);

PyTypeObject* get_py_type_object_by_obj(void* handle, int64_t key);
PyTypeObject* get_py_type_weak_object_by_arg(const PyObjectOutArg& arg);

// What an interface result of a type key is wrapped as, once the key's
// runtime type is remembered (neither it nor the interface sets of the
// registered types change afterwards): a direct-mapped cache, touched only
// with the interpreter lock held, that spares the type map and the
// interface-set lookup on every later result.
struct PyShChosenType {
    int64_t key;
    PyTypeObject* interface;  // null: an empty entry
    PyTypeObject* chosen;
    // `chosen` once a wrapper of it has been made (its gate passed, and a
    // gate's state is kept for the process), else null: a wrapper of a
    // ready type is allocated directly as a bare wrapper record.
    PyTypeObject* ready;
};
constexpr size_t kPyShChosenTypes = 256;
extern PyShChosenType py_sh_chosen_types[kPyShChosenTypes] __attribute__((visibility("hidden")));

inline PyShChosenType& fn_chosen_entry(int64_t key, PyTypeObject* interface) {
    static_assert(kPyShChosenTypes == 256, "the entry is the product's top eight bits");
    const uint64_t mixed = (static_cast<uint64_t>(key) ^ (reinterpret_cast<uintptr_t>(interface) >> 4)) *
                           0x9E3779B97F4A7C15ull;
    return py_sh_chosen_types[mixed >> 56];
}

// An interface result of `type` whose choice is remembered and ready,
// wrapped inline; anything else (no object, a failed call, a choice not
// made yet, a failed allocation) is left to `wrap`, the type's converter,
// which answers all of it from the start. `last` (one per interface kind)
// is the ready choice of the kind's last result: a run of results of one
// type key finds it without the cache's hash.
[[gnu::always_inline]] inline PyObject* fn_interface_result(PyObjectOutArg* arg, PyTypeObject* type,
                                                            PyShChosenType& last,
                                                            PyObject* (*wrap)(PyObjectOutArg*)) {
    if (void* handle = arg->handle; handle != nullptr && !PyErr_Occurred()) {
        const int64_t key = arg->type_key;
        PyTypeObject* ready = last.key == key ? last.ready : nullptr;
        if (ready == nullptr) {
            const PyShChosenType& entry = fn_chosen_entry(key, type);
            if (entry.key == key && entry.interface == type && entry.ready != nullptr) {
                last = entry;
                ready = entry.ready;
            }
        }
        if (ready != nullptr) {
            if (PyObject* object = reinterpret_cast<PyObject*>(PyObject_New(PyClrObject, ready))) {
                clr_handle(object) = handle;
                return object;
            }
        }
    }
    return wrap(arg);
}

extern "C" {
VELMOR_API PyObject* fn_conv_clr_clsobj_to_py_clsobj(void* handle, PyTypeObject* type);
VELMOR_API PyObject* fn_py_clr_type_generic_new(void* handle, PyTypeObject* type);
// An interface result in `arg`, wrapped as its runtime class when that is
// registered and implements `type`, else as `type`; None for no object.
// With an error pending (the call that wrote `arg` failed) the handle is
// released and NULL returned.
VELMOR_API PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl(PyObjectOutArg* arg, PyTypeObject* type);
VELMOR_API PyObject* fn_conv_clr_ifcimpl_to_py_ifcimpl_wps(PyCollectionArg* arg, PyTypeObject* type);
VELMOR_API PyObject* fn_conv_clr_absobj_to_py_absobj(PyCollectionArg* arg, PyTypeObject* type);
VELMOR_API PyObject* fn_write_py_tpo(void* handle, int64_t key);
VELMOR_API int32_t fn_try_write_py_tpo(void* handle, int64_t key, PyObject** out);
}

// ---------------------------------------------------------------------------
// Descriptors, method objects and the buffer view

extern PyTypeObject PyShFieldDescr_Type;
extern PyTypeObject PyShMixMethodDescr_Type;
extern PyTypeObject PyShInstanceMethodDescr_Type;
extern PyTypeObject PyShStaticMethodDescr_Type;
extern PyTypeObject PyShCMethod_Type;
extern PyTypeObject PyShlBufferView_Type;

extern "C" {
VELMOR_API PyObject* PyShDescr_NewStaticField(PyTypeObject* owner, PyGetSetDef* row);
VELMOR_API PyObject* PyShDescr_NewInstanceMethod(PyTypeObject* owner, PyMethodDef* row);
VELMOR_API PyObject* PyShDescr_NewStaticMethod(PyTypeObject* owner, PyMethodDef* row);
VELMOR_API PyObject* PyShDescr_NewMixedMethod(PyTypeObject* owner, PyMethodDef* class_row,
                                              PyMethodDef* instance_row);
VELMOR_API PyObject* PyShCMethod_New(PyTypeObject* owner, PyMethodDef* row, PyObject* bound);
VELMOR_API PyObject* fn_create_shlbuffer_view(void* data, Py_ssize_t length, int32_t read_only);
}
