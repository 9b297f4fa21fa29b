// Hosts of the managed protocol classes, their validity gates and the cast
// helpers that every protocol type shares.
#pragma once

#include <atomic>
#include <string>

#include "host_environment.h"
#include "py_clr_object.h"
#include "py_genesis_conv.h"
#include "py_outcome.h"

// A host class: one slot per managed member of one managed class, bound by
// name in a fixed order on first use; the first member that cannot be bound
// stops the binding and makes the host unusable for the process.
class PyHostBase {
public:
    bool is_not_valid() const { return not_valid_; }
    const std::string& error_msg() const { return error_msg_; }
    const char* managed_class() const { return managed_class_; }

protected:
    explicit PyHostBase(const char* managed_class);
    // Binds `members[i]` into `slots[i]` in order, stopping at the first
    // failure. Derived hosts call it from their constructor's body, once
    // their own slot members exist.
    void bind(const char* const* members, void* const* slots, size_t count);
    bool set_method_ptr(const velmor::host::HostEnvironment& env, const char* member, void* slot);

private:
    const char* managed_class_;
    const char* assembly_name_;
    bool not_valid_ = false;
    std::string error_msg_;
};

// Validity state of a wrapper type: its own host or one it refers to failed.
struct PyHostState {
    bool not_valid = false;
    bool chained = false;  // the failure is a referenced host's
    std::string message;
};

// A validity query: true with the message when the host is unusable.
using PyShValidityQuery = bool (*)(std::string& message);

// Computes the state from the own query and the referenced ones, in order.
PyHostState fn_compute_host_state(PyShValidityQuery own, const PyShValidityQuery* referenced,
                                  size_t count);
// Raises the state's TypeError (chained "one or more refereced type is not
// initialized" for an inherited failure); returns the not-valid flag.
bool fn_raise_host_failure(const PyHostState& state);
// How many gate failures were raised on this thread so far: a trial tells
// a binding failure met by a converter from the converter's refusal by it.
extern __thread uint32_t pysh_gate_failures __attribute__((tls_model("initial-exec")));
inline uint32_t fn_gate_failures() {
    return pysh_gate_failures;
}
inline bool fn_raise_host_state(const PyHostState& state) {
    return state.not_valid && fn_raise_host_failure(state);
}

// A gate over the own validity query and the referenced ones, in order: the
// state is computed on first use and kept for the process.
template <PyShValidityQuery Own, PyShValidityQuery... Referenced>
bool fn_host_gate() {
    static const PyShValidityQuery referenced[] = {Referenced..., nullptr};
    static const PyHostState state = fn_compute_host_state(Own, referenced, sizeof...(Referenced));
    return fn_raise_host_state(state);
}

// The four cast members every protocol host binds.
struct PyShCastSlots {
    int32_t (*is_assignable)(VariantArg*);
    int32_t (*type_of)(void**);
    int32_t (*cast_to)(VariantArg*, void**);
    int32_t (*cast_as)(VariantArg*, void**);
};

// What the shared cast helpers need of one protocol type.
struct PyShProtocolInfo {
    PyTypeObject* type;
    bool (*invalidate)();
    const PyShCastSlots& (*casts)();
};

PyObject* fn_protocol_type_of(const PyShProtocolInfo& info);
PyObject* fn_protocol_cast(const PyShProtocolInfo& info, PyObject* arg, bool as);
PyObject* fn_protocol_cast_from();
PyObject* fn_protocol_is_assignable(const PyShProtocolInfo& info, PyObject* arg);
PyObject* fn_protocol_reinterpret_obj(PyTypeObject* type, PyObject* arg);

// Managed-handle flavour of the cast members (arrays, array lists, collection
// bases, streams): the assignability test takes the object's handle and a
// reinterpreting member exists.
struct PyShHandleCastSlots {
    int32_t (*is_assignable)(void*);
    int32_t (*type_of)(void**);
    int32_t (*cast_to)(VariantArg*, void**);
    int32_t (*reinterpret_obj)(void*, void**);
    int32_t (*cast_as)(VariantArg*, void**);
};

struct PyShHandleProtocolInfo {
    PyTypeObject* type;
    bool (*invalidate)();
    const PyShHandleCastSlots& (*casts)();
};

PyObject* fn_hprotocol_type_of(const PyShHandleProtocolInfo& info);
PyObject* fn_hprotocol_cast(const PyShHandleProtocolInfo& info, PyObject* arg, bool as);
PyObject* fn_hprotocol_is_assignable(const PyShHandleProtocolInfo& info, PyObject* arg);
PyObject* fn_hprotocol_reinterpret_obj(const PyShHandleProtocolInfo& info, PyObject* arg);

// Steps 1 to 4 of the variant-record protocol converters: 1 accepted, 0
// failed with an error pending, -1 not a managed object of the protocol.
int fn_protocol_convert_managed(PyObject* object, VariantArg* arg, const PyShProtocolInfo& info);
// Steps 1 to 3 of the handle protocol converters (`exact`: only the own type
// and its subtypes count in step 2), same answers.
int fn_hprotocol_convert_managed(PyObject* object, VariantArg* arg,
                                 const PyShHandleProtocolInfo& info);
// TypeError "can't build <managed> value from '<type>'"; 0.
int fn_protocol_refuse(PyObject* object, const char* managed);
// A wrapper of a managed object: kind 0 or 1 and its handle (shared
// deallocators first, then the host mark).
bool fn_protocol_wrapper_variant(PyObject* object, VariantArg* arg);
// Whether `object` is a wrapper of a managed object (the same tests).
bool fn_is_wrapper(PyObject* object);
// A Python object handed over as itself, with the record kind that tells the
// managed side what it is (2 a list or collection, 3 a sized sequence); 1.
int fn_pass_python_object(PyObject* object, VariantArg* arg, int32_t kind);

// Host singletons, constructed on first use (a throwing construction is
// retried on the next use). Every managed call of a protocol or generic
// type reads its host: after the first use that is one load, the
// construction staying out of line.
template <typename Host>
struct PyShHostSingleton {
    __attribute__((noinline)) static Host& construct() {
        static Host host;
        instance.store(&host, std::memory_order_release);
        return host;
    }
    static inline std::atomic<Host*> instance{nullptr};
};

template <typename Host>
inline Host& fn_host_singleton() {
    Host* host = PyShHostSingleton<Host>::instance.load(std::memory_order_acquire);
    return host != nullptr ? *host : PyShHostSingleton<Host>::construct();
}

// The cast slots of a host singleton, for the protocol infos.
template <typename Host>
const decltype(Host::casts)& fn_casts_of() {
    return fn_host_singleton<Host>().casts;
}

// The cast members end every variant-record protocol host's member list.
#define VELMOR_CAST_MEMBERS "btp_IsAssignable", "btp_TypeOf", "btp_CastTo", "btp_CastAs"
#define VELMOR_CAST_SLOTS(casts) &casts.is_assignable, &casts.type_of, &casts.cast_to, &casts.cast_as
// The handle protocols bind these five, in this order.
#define VELMOR_HCAST_MEMBERS "btp_TypeOf", "btp_CastTo", "btp_ReInterpretObj", "btp_CastAs"
#define VELMOR_HCAST_SLOTS(casts) &casts.type_of, &casts.cast_to, &casts.reinterpret_obj, &casts.cast_as

#define VELMOR_VALIDITY_QUERY(NAME, HOST)                \
    bool NAME(std::string& message) {                    \
        const HOST& host = fn_host_singleton<HOST>();    \
        if (!host.is_not_valid())                        \
            return false;                                \
        message = host.error_msg();                      \
        return true;                                     \
    }

// Creation and the shared method rows of the protocol types.
template <typename Info, const Info& I>
PyObject* fn_protocol_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    if (I.invalidate())
        return nullptr;
    return PyType_GenericNew(type, args, kwargs);
}

template <const PyShProtocolInfo& I>
struct PyShProtocolRows {
    static PyObject* type_of(PyObject*, PyObject*) { return fn_protocol_type_of(I); }
    static PyObject* cast_to(PyObject*, PyObject* arg) { return fn_protocol_cast(I, arg, false); }
    static PyObject* cast_as(PyObject*, PyObject* arg) { return fn_protocol_cast(I, arg, true); }
    static PyObject* cast_from(PyObject*, PyObject*) { return fn_protocol_cast_from(); }
    static PyObject* is_assignable(PyObject*, PyObject* arg) { return fn_protocol_is_assignable(I, arg); }
    static PyObject* reinterpret_obj(PyObject*, PyObject* arg) {
        return fn_protocol_reinterpret_obj(I.type, arg);
    }
};

template <const PyShHandleProtocolInfo& I>
struct PyShHandleProtocolRows {
    static PyObject* type_of(PyObject*, PyObject*) { return fn_hprotocol_type_of(I); }
    static PyObject* cast_to(PyObject*, PyObject* arg) { return fn_hprotocol_cast(I, arg, false); }
    static PyObject* cast_as(PyObject*, PyObject* arg) { return fn_hprotocol_cast(I, arg, true); }
    static PyObject* cast_from(PyObject*, PyObject*) { return fn_protocol_cast_from(); }
    static PyObject* is_assignable(PyObject*, PyObject* arg) { return fn_hprotocol_is_assignable(I, arg); }
    static PyObject* reinterpret_obj(PyObject*, PyObject* arg) { return fn_hprotocol_reinterpret_obj(I, arg); }
};

// The seven rows that end every protocol type's method table.
#define VELMOR_PROTOCOL_ROWS_OF(ROWS)                                                         \
    {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},                               \
    {"_type_of", ROWS::type_of, METH_NOARGS | METH_STATIC, nullptr},                          \
    {"_cast_to", ROWS::cast_to, METH_O | METH_STATIC, nullptr},                               \
    {"_cast_from", ROWS::cast_from, METH_O, nullptr},                                         \
    {"_is_assignable", ROWS::is_assignable, METH_O | METH_STATIC, nullptr},                   \
    {"_reinterpret_obj", ROWS::reinterpret_obj, METH_O | METH_STATIC, nullptr},               \
    {"_cast_as", ROWS::cast_as, METH_O | METH_STATIC, nullptr},                               \
    {nullptr, nullptr, 0, nullptr}
#define VELMOR_PROTOCOL_ROWS(INFO) VELMOR_PROTOCOL_ROWS_OF(PyShProtocolRows<INFO>)
#define VELMOR_HPROTOCOL_ROWS(INFO) VELMOR_PROTOCOL_ROWS_OF(PyShHandleProtocolRows<INFO>)

// A protocol type object: shared deallocator, hash and comparison, no
// constructor, default flags.
#define VELMOR_PROTOCOL_TYPE_EX(NAME, BASICSIZE, NEW, SEQ, MAP, ITER, ITERNEXT, METHODS, GETSET) \
    {                                                                            \
        PyVarObject_HEAD_INIT(nullptr, 0)                                        \
        VELMOR_QUALIFIED("_wrpgen._interop." NAME), /* tp_name */                \
        BASICSIZE,                    /* tp_basicsize */                         \
        0,                            /* tp_itemsize */                          \
        wrapClrObject_tp_dealloc,     /* tp_dealloc */                           \
        0,                            /* tp_vectorcall_offset */                 \
        nullptr, nullptr, nullptr,    /* tp_getattr, tp_setattr, tp_as_async */  \
        nullptr,                      /* tp_repr */                              \
        nullptr, SEQ, MAP,            /* tp_as_number, _sequence, _mapping */    \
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
        nullptr, GETSET,              /* tp_members, tp_getset */                \
        nullptr, nullptr,             /* tp_base, tp_dict */                     \
        nullptr, nullptr,             /* tp_descr_get, tp_descr_set */           \
        0,                            /* tp_dictoffset */                        \
        wrapClrObject_tp_init_fault,  /* tp_init */                              \
        PyType_GenericAlloc,          /* tp_alloc */                             \
        NEW,                          /* tp_new */                               \
    }

// Validity queries of the protocol hosts (other types' gates call them).
bool wrpPye_bltp_idisposable_is_not_valid(std::string& message);
bool wrpPye_bltp_iter_is_not_valid(std::string& message);
bool wrpPye_bltp_iterable_is_not_valid(std::string& message);
bool wrpPye_bltp_icollection_is_not_valid(std::string& message);
bool wrpPye_bltp_ilist_is_not_valid(std::string& message);
bool wrpPye_bltp_array_is_not_valid(std::string& message);
bool wrpPye_bltp_arrlist_is_not_valid(std::string& message);
bool wrpPye_bltp_colbase_is_not_valid(std::string& message);
bool wrpPye_bltp_rocolbase_is_not_valid(std::string& message);
bool wrpPye_bltp_stream_is_not_valid(std::string& message);

// Gates: true when the type is unusable, with TypeError pending.
bool wrpPye_uafn_idisposable_invalidate();
bool wrpPye_uafn_iter_invalidate();
bool wrpPye_uafn_iterable_invalidate();
bool wrpPye_uafn_icol_invalidate();
bool wrpPye_uafn_ilist_invalidate();
bool wrpPye_aufn_array_invalidate();
bool wrpPye_uafn_arrlist_invalidate();
bool wrpPye_uafn_colbase_invalidate();
bool wrpPye_uafn_rocolbase_invalidate();
bool wrpPye_uafn_stream_invalidate();

// The protocol types of _interop.
extern PyTypeObject wrpPye_tyds_idisposable;
extern PyTypeObject wrpPye_tyds_iter;
extern PyTypeObject wrpPye_tyds_iterable;
extern PyTypeObject wrpPye_tyds_icol;
extern PyTypeObject wrpPye_tyds_ilist;
extern PyTypeObject wrpPye_tyds_rocolbase;
extern PyTypeObject wrpPye_tyds_colbase;
extern PyTypeObject wrpPye_tyds_array;
extern PyTypeObject wrpPye_tyds_arrlist;
extern PyTypeObject wrpPye_tyds_stream;

// Indexes and counts cross to the managed side as 32-bit values: out of
// range raises IndexError (indexes) or OverflowError (counts); false then.
bool fn_index_out_of_int32();  // raises the IndexError; false
inline bool fn_index_to_int32(Py_ssize_t value, int32_t* out) {
    if (value < INT32_MIN || value > INT32_MAX)
        return fn_index_out_of_int32();
    *out = static_cast<int32_t>(value);
    return true;
}
bool fn_count_to_int32(Py_ssize_t value, int32_t* out);

extern "C" {
VELMOR_API int wrpPye_conv_py_to_clr_idisposable(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_iter(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_iterable(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_icollection(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_ilist(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_array(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_arrlist(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_colbase(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_rocolbase(PyObject* object, VariantArg* arg);
VELMOR_API int wrpPye_conv_py_to_clr_stream(PyObject* object, VariantArg* arg);
VELMOR_API void wrpPye_init_fields_stream(PyObject* object);
VELMOR_API PyObject* wrpPye_bltp_idisposable_enter(PyObject* self, PyObject* unused);
VELMOR_API PyObject* wrpPye_bltp_idisposable_exit(PyObject* self, PyObject* args);
VELMOR_API PyObject* wrpPye_bltp_iterable_iter(PyObject* self);

// Collection slots and methods (shared with generated collection classes).
VELMOR_API Py_ssize_t wrpPye_bltp_icol_sq_length(PyObject* self);
VELMOR_API PyObject* wrpPye_bltp_icol_length(PyObject* self, void* closure);
VELMOR_API int wrpPye_bltp_icol_sq_contains(PyObject* self, PyObject* value);
VELMOR_API PyObject* wrpPye_bltp_icol_count(PyObject* self, PyObject* value);
VELMOR_API PyObject* wrpPye_bltp_icol_contains(PyObject* self, PyObject* value);
VELMOR_API PyObject* wrpPye_bltp_icol_copy(PyObject* self, PyObject* unused);
VELMOR_API PyObject* wrpPye_bltp_icol_sq_repeat(PyObject* self, Py_ssize_t count);
VELMOR_API PyObject* wrpPye_bltp_icol_sq_concat(PyObject* self, PyObject* other);

// List slots and methods (shared with _ColBaseWrapper).
VELMOR_API PyObject* wrpPye_bltp_ilist_sq_item(PyObject* self, Py_ssize_t index);
VELMOR_API PyObject* wrpPye_bltp_ilist_sq_item_nocheck(PyObject* self, Py_ssize_t index);
VELMOR_API int wrpPye_bltp_ilist_sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* value);
VELMOR_API int wrpPye_bltp_ilist_sq_contains(PyObject* self, PyObject* value);
VELMOR_API PyObject* wrpPye_bltp_ilist_sq_concat(PyObject* self, PyObject* other);
VELMOR_API PyObject* wrpPye_bltp_ilist_sq_repeat(PyObject* self, Py_ssize_t count);
VELMOR_API PyObject* wrpPye_bltp_ilist_sq_inplace_concat(PyObject* self, PyObject* other);
VELMOR_API PyObject* wrpPye_bltp_ilist_sq_inplace_repeat(PyObject* self, Py_ssize_t count);
VELMOR_API PyObject* wrpPye_bltp_ilist_mp_subscript(PyObject* self, PyObject* key);
VELMOR_API int wrpPye_bltp_ilist_mp_ssubscript(PyObject* self, PyObject* key, PyObject* value);
}

// The slot tables of _IColWrapper and _IListWrapper, shared with the
// collection base types.
extern PySequenceMethods wrpPye_sqms_icol;
extern PySequenceMethods wrpPye_sqms_ilist;
extern PyMappingMethods wrpPye_mpms_ilist;
extern PyGetSetDef wrpPye_gsds_icol[];

// The list methods (rows of _IListWrapper and _ColBaseWrapper).
extern "C" {
VELMOR_API PyObject* wrpPye_bltp_ilist_append(PyObject* self, PyObject* value);
VELMOR_API PyObject* wrpPye_bltp_ilist_insert(PyObject* self, PyObject* args);
VELMOR_API PyObject* wrpPye_bltp_ilist_extend(PyObject* self, PyObject* other);
VELMOR_API PyObject* wrpPye_bltp_ilist_remove(PyObject* self, PyObject* value);
VELMOR_API PyObject* wrpPye_bltp_ilist_pop(PyObject* self, PyObject* args);
VELMOR_API PyObject* wrpPye_bltp_ilist_clear(PyObject* self, PyObject* unused);
VELMOR_API PyObject* wrpPye_bltp_ilist_index_by(PyObject* self, PyObject* args);
VELMOR_API PyObject* wrpPye_bltp_ilist_count(PyObject* self, PyObject* value);
VELMOR_API PyObject* wrpPye_bltp_ilist_contains(PyObject* self, PyObject* value);
VELMOR_API PyObject* wrpPye_bltp_ilist_sort(PyObject* self, PyObject* args, PyObject* kwargs);
VELMOR_API PyObject* wrpPye_bltp_ilist_reverse(PyObject* self, PyObject* unused);
VELMOR_API PyObject* wrpPye_bltp_ilist_copy(PyObject* self, PyObject* unused);
}

// The method rows of the list functions, in this order (_IListWrapper and
// _ColBaseWrapper).
#define VELMOR_ILIST_METHOD_ROWS                                                               \
    {"append", wrpPye_bltp_ilist_append, METH_O, nullptr},                                     \
    {"insert", wrpPye_bltp_ilist_insert, METH_VARARGS, nullptr},                               \
    {"extend", wrpPye_bltp_ilist_extend, METH_O, nullptr},                                     \
    {"remove", wrpPye_bltp_ilist_remove, METH_O, nullptr},                                     \
    {"pop", wrpPye_bltp_ilist_pop, METH_VARARGS, nullptr},                                     \
    {"clear", wrpPye_bltp_ilist_clear, METH_NOARGS, nullptr},                                  \
    {"index", wrpPye_bltp_ilist_index_by, METH_VARARGS, nullptr},                              \
    {"count", wrpPye_bltp_ilist_count, METH_O, nullptr},                                       \
    {"contains", wrpPye_bltp_ilist_contains, METH_O, nullptr},                                 \
    {"sort", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(wrpPye_bltp_ilist_sort)), \
     METH_VARARGS | METH_KEYWORDS, nullptr},                                                   \
    {"reverse", wrpPye_bltp_ilist_reverse, METH_NOARGS, nullptr},                              \
    {"copy", wrpPye_bltp_ilist_copy, METH_NOARGS, nullptr}

// Shared pieces of the list-like operations, parameterised by how one item
// is read: `read(self, index)` gives a new reference or NULL.
using PyShItemReader = PyObject* (*)(PyObject* self, Py_ssize_t index);
// The answer of a managed "SqLength": the count, or -1 with the pending
// error (or the unexpected-status error for a negative count).
Py_ssize_t fn_length_unexpected(int32_t length);  // raises the unexpected-status error; -1
inline Py_ssize_t fn_length_result(int32_t length) {
    if (PyErr_Occurred())
        return -1;
    return length < 0 ? fn_length_unexpected(length) : length;
}
PyObject* fn_seq_repeat(PyObject* self, Py_ssize_t length, Py_ssize_t count, PyShItemReader read);
PyObject* fn_seq_concat(PyObject* self, Py_ssize_t length, PyObject* other, PyShItemReader read);
// Index of an integer subscript with the length added once to a negative
// one; false with the error pending.
bool fn_seq_subscript_index(PyObject* key, Py_ssize_t length, Py_ssize_t* index);
int fn_seq_list_indices_error(PyObject* key);
// The number of items a slice assignment must supply, and its fast
// sequence (new reference) for exact lists and tuples; -1 with the error.
// The value `self` itself is snapshotted first.
struct PyShSliceSource {
    PyObject* fast = nullptr;   // exact list or tuple (or snapshot)
    PyObject* seq = nullptr;    // other sized sequence (borrowed)
    VariantArg wrapper{0, 0};   // kind and handle when `seq` wraps a managed object
    bool is_wrapper = false;
    PyShLockMark mark;
    ~PyShSliceSource() { fn_release_held(fast, mark); }
};
int fn_seq_slice_source(PyObject* self, PyObject* value, Py_ssize_t n, PyShSliceSource* source);
// ValueError: a slice of `n` items given `size` items; -1.
int fn_seq_slice_size_error(Py_ssize_t size, Py_ssize_t n);
// Item k of a slice source (new reference) or NULL.
PyObject* fn_seq_slice_item(const PyShSliceSource& source, Py_ssize_t k);
// Reads the n items of a wrapper source before any is stored: the wrapper
// may be another view of the very object being assigned to. 0, or -1 with
// the error pending.
int fn_seq_slice_snapshot(PyShSliceSource* source, Py_ssize_t n);
// The items of an exact list (a copy) or tuple as a fast sequence; new
// reference or NULL.
PyObject* fn_fast_snapshot(PyObject* sequence, const char* message);
// Converts one Python value for a managed call; false with the error.
bool fn_variant_of(PyObject* value, VariantArg* variant);
// The common status check of item members: 0 done, 2 IndexError `message`,
// else the pending error or a RuntimeError naming the member. 0 or -1.
int fn_item_status(int32_t status, const char* member, const char* message);

// The raw I/O callbacks: a Python file object used as a managed stream.
extern "C" {
VELMOR_API int32_t fn_clbk_rawio_write(PyObject* file, const void* data, int32_t length);
VELMOR_API int32_t fn_clbk_rawio_write_byte(PyObject* file, int32_t value);
VELMOR_API int32_t fn_clbk_rawio_read(PyObject* file, void* data, int32_t length);
VELMOR_API int32_t fn_clbk_rawio_readbyte(PyObject* file);
VELMOR_API int64_t fn_clbk_rawio_seek(PyObject* file, int64_t offset, int32_t origin);
VELMOR_API int32_t fn_clbk_rawio_flush(PyObject* file);
VELMOR_API void fn_clbk_rawio_close(PyObject* file);
VELMOR_API int32_t fn_clbk_rawio_readable(PyObject* file);
VELMOR_API int32_t fn_clbk_rawio_writable(PyObject* file);
VELMOR_API int32_t fn_clbk_rawio_seekable(PyObject* file);
VELMOR_API int64_t fn_clbk_rawio_tell(PyObject* file);
VELMOR_API int64_t fn_clbk_rawio_length(PyObject* file);
}

// Argument helpers of the list-like methods, shared by lists and arrays.
// The argument of pop: none, None (no index) or an index; 1 or 0.
int fn_optional_index_arg(PyObject* args, const char* name, bool* given, Py_ssize_t* index);
bool fn_pop_index(bool given, Py_ssize_t index, int32_t* managed);
// The answer of a "Pop" member (0 item, 1 empty, 2 bad index).
PyObject* fn_pop_result(int32_t status, PyObject* item);
// The value's converter fills the element policy's holder ("O&").
using PyShHolderConverter = int (*)(PyObject* object, void* holder);
bool fn_index_args(PyObject* args, PyShHolderConverter convert, void* holder, int32_t* has_start,
                   int32_t* start, int32_t* has_stop, int32_t* stop);
PyObject* fn_index_result(int32_t index);
bool fn_sort_args(PyObject* args, PyObject* kwargs, int* reverse);

// A slice start, count and step as the managed 32-bit values; the step of a
// slice of at most one item only gives the direction. False with the error.
bool fn_slice_to_int32(Py_ssize_t start, Py_ssize_t n, Py_ssize_t step, int32_t* m_start,
                       int32_t* m_count, int32_t* m_step);
// None, or NULL when a managed call left an error pending.
PyObject* fn_none_or_null();
// The items of a collection of `length` items as a new list, read through
// its own iteration slot: ValueError when the iteration gives more or fewer
// items; NULL with the error.
PyObject* fn_collection_items(PyObject* self, Py_ssize_t length);
// Unpacks and clamps a slice against `length`, as PySlice_Unpack and
// PySlice_AdjustIndices do: the slice length (start and step set), or -1
// with the error. The one entry point of slice unpacking.
Py_ssize_t fn_slice_span(PyObject* slice, Py_ssize_t length, Py_ssize_t* start, Py_ssize_t* step);
// The module's own forms of PySlice_Unpack (0, or -1 with the error) and
// PySlice_AdjustIndices (the slice length), with their contracts.
int PyShlSlice_Unpack35(PyObject* slice, Py_ssize_t* start, Py_ssize_t* stop, Py_ssize_t* step);
Py_ssize_t PyShlSlice_AdjustIndices35(Py_ssize_t length, Py_ssize_t* start, Py_ssize_t* stop, Py_ssize_t step);
// A sequence with a length slot (the sized sources of extend, concatenation
// and slice assignment).
bool fn_is_sized_sequence(PyObject* object);
// Parses (index, value) of `insert` with the index in 32 bits; false with
// the error pending.
bool fn_insert_args(PyObject* args, int32_t* index, PyShHolderConverter convert, void* holder);
// ValueError "elements removing not supported" (fixed-length arrays, item
// collections); -1.
int fn_refuse_removal();

// Concatenation, repetition and copy of a managed sequence, over the
// operations type's length and unchecked item reader (each gives a new list).
template <typename Ops>
struct PyShSequenceCopies {
    static PyObject* sq_concat(PyObject* self, PyObject* other) {
        const Py_ssize_t size = Ops::sq_length(self);
        return size < 0 ? nullptr : fn_seq_concat(self, size, other, Ops::item_nocheck);
    }
    static PyObject* sq_repeat(PyObject* self, Py_ssize_t count) {
        const Py_ssize_t size = Ops::sq_length(self);
        return size < 0 ? nullptr : fn_seq_repeat(self, size, count, Ops::item_nocheck);
    }
    static PyObject* copy(PyObject* self, PyObject*) { return sq_repeat(self, 1); }
};

// How the items of a list-like type cross (the element policy of the list
// operations): `Holder` is what a Python value is converted into (`given`,
// an "O&" converter), `In` what the element-taking members receive (`in`),
// `Out` what the reading members fill; `read` turns a filled `Out` into a
// new Python object (taking over what it owns), `drop` releases an `Out`
// that is not read, `nocheck` reads one item through "SqGetItemNoCheck",
// whose form differs between carriers. The protocol types pass any object
// as a variant record and get Python objects back from the getters
// ("SqGetItem" writes one, "SqGetItemNoCheck" returns it); a null item is a
// fault of the managed side. The generic template's element kinds are
// policies of the same shape.
struct PyShVariantElem {
    using Holder = VariantArg;
    using In = VariantArg*;
    using Out = PyObject*;
    static int given(PyObject* value, void* holder) {
        return fn_variant_of(value, static_cast<VariantArg*>(holder)) ? 1 : 0;
    }
    static In in(Holder& holder) { return &holder; }
    static PyObject* read(Out& out, const char* member) {
        PyObject* item = out;
        out = nullptr;
        return item != nullptr ? item : fn_raise_unexpected_status(member, 0);
    }
    static void drop(Out& out) { Py_CLEAR(out); }
    template <typename Fn>
    static void nocheck(const Fn& fn, void* handle, int32_t index, Out& out) {
        out = fn(handle, index);
    }
};

// The n items of a slice (from `start` by `step`) as a new list, each read
// by `read(index)` (a new reference, or NULL with the error). Reading an
// item may run Python code: the list is one of fn_new_list_of_none.
template <typename Read>
PyObject* fn_seq_slice_items(Py_ssize_t start, Py_ssize_t n, Py_ssize_t step, const Read& read) {
    PyObject* list = fn_new_list_of_none(n);
    if (list == nullptr)
        return nullptr;
    for (Py_ssize_t k = 0; k < n; ++k) {
        PyObject* item = read(start + k * step);
        if (item == nullptr || PyList_SetItem(list, k, item) < 0) {
            Py_DECREF(list);
            return nullptr;
        }
    }
    return list;
}

// The item, search, order and editing operations of the list-like types
// (the protocol lists, arrays, array lists; the generic arrays, lists and
// collections), over a host whose members carry the same names and an
// element policy (`Elem`, above). Each operation is used only where its
// host has the members.
template <typename Host, typename Elem = PyShVariantElem>
struct PyShListOps {
    using Holder = typename Elem::Holder;
    using Out = typename Elem::Out;

    static Host& host() { return fn_host_singleton<Host>(); }

    static PyObject* sq_item(PyObject* self, Py_ssize_t index) {
        int32_t managed = 0;
        if (!fn_index_to_int32(index, &managed))
            return nullptr;
        Out item{};
        const int32_t status = host().sq_getitem(clr_handle(self), managed, &item);
        if (fn_item_status(status, "SqGetItem", "list index out of range") < 0) {
            Elem::drop(item);
            return nullptr;
        }
        return Elem::read(item, "SqGetItem");
    }

    static PyObject* item_nocheck(PyObject* self, Py_ssize_t index) {
        Out item{};
        Elem::nocheck(host().sq_getitem_nocheck, clr_handle(self), static_cast<int32_t>(index), item);
        if (fn_call_failed([&] { Elem::drop(item); }))
            return nullptr;
        return Elem::read(item, "SqGetItemNoCheck");
    }

    // Stores a converted value at an index already in 32 bits ("SqSetItem").
    static int put_item(PyObject* self, int32_t managed, Holder& holder) {
        const int32_t status = host().sq_setitem(clr_handle(self), managed, Elem::in(holder));
        return fn_item_status(status, "SqSetItem", "list index out of range");
    }

    static int store_item(PyObject* self, int32_t managed, PyObject* value) {
        Holder holder{};
        if (!Elem::given(value, &holder))
            return -1;
        return put_item(self, managed, holder);
    }

    static int set_item(PyObject* self, Py_ssize_t index, PyObject* value) {
        int32_t managed = 0;
        if (!fn_index_to_int32(index, &managed))
            return -1;
        return store_item(self, managed, value);
    }

    // Item assignment of a fixed-length array of the generic template: the
    // value is converted before the index is looked at; removal is refused.
    static int set_array_item(PyObject* self, Py_ssize_t index, PyObject* value) {
        if (value == nullptr)
            return fn_refuse_removal();
        Holder holder{};
        if (!Elem::given(value, &holder))
            return -1;
        int32_t managed = 0;
        if (!fn_index_to_int32(index, &managed))
            return -1;
        return put_item(self, managed, holder);
    }

    // Item assignment, or removal ("RemoveAt") when `value` is NULL.
    static int ass_item(PyObject* self, Py_ssize_t index, PyObject* value) {
        int32_t managed = 0;
        if (!fn_index_to_int32(index, &managed))
            return -1;
        if (value != nullptr)
            return store_item(self, managed, value);
        return fn_item_status(host().remove_at(clr_handle(self), managed), "RemoveAt",
                              "list index out of range");
    }

    // A slice source that wraps a managed object, handed over whole
    // ("MpSetItems"): 1 stored, 0 to be stored item by item, -1 error.
    static int set_items_whole(PyObject* self, PyShSliceSource& source, int32_t m_start,
                               int32_t m_count, int32_t m_step) {
        const int32_t done = host().mp_set_items(clr_handle(self), &source.wrapper, m_start, m_count, m_step);
        if (PyErr_Occurred())
            return -1;
        return done == 1 ? 1 : 0;
    }

    // Stores the source's items one by one ("SqSetItemNoCheck"); the item
    // stays referenced until its store returned (a holder may borrow from
    // it). 0 or -1.
    static int set_items_each(PyObject* self, PyShSliceSource& source, Py_ssize_t start,
                              Py_ssize_t n, Py_ssize_t step) {
        if (n == 0)
            return 0;
        if (source.is_wrapper && fn_seq_slice_snapshot(&source, n) < 0)
            return -1;
        for (Py_ssize_t k = 0; k < n; ++k) {
            PyObject* item = fn_seq_slice_item(source, k);
            if (item == nullptr)
                return -1;
            bool failed = false;
            {
                Holder holder{};
                if (!Elem::given(item, &holder)) {
                    failed = true;
                } else {
                    host().sq_setitem_nocheck(clr_handle(self), static_cast<int32_t>(start + k * step),
                                              Elem::in(holder));
                    failed = PyErr_Occurred() != nullptr;
                }
            }
            Py_DECREF(item);
            if (failed)
                return -1;
        }
        return 0;
    }

    // Slice assignment with a value: the same number of items, offered whole
    // when the source wraps a managed object, else stored item by item.
    static int assign_slice_items(PyObject* self, Py_ssize_t start, Py_ssize_t n, Py_ssize_t step,
                                  PyObject* value) {
        PyShSliceSource source;
        if (fn_seq_slice_source(self, value, n, &source) < 0)
            return -1;
        int32_t m_start = 0, m_count = 0, m_step = 0;
        if (!fn_slice_to_int32(start, n, step, &m_start, &m_count, &m_step))
            return -1;
        if (source.is_wrapper) {
            const int whole = set_items_whole(self, source, m_start, m_count, m_step);
            if (whole != 0)
                return whole > 0 ? 0 : -1;
        }
        return set_items_each(self, source, start, n, step);
    }

    // Slice deletion ("MpRemoveItems"), described from the top end down: an
    // extended slice from its highest position with a negative step; with
    // `LowestContiguous` a contiguous range as (lowest, count, -1).
    template <bool LowestContiguous>
    static int remove_slice(PyObject* self, PyObject* slice, Py_ssize_t length) {
        Py_ssize_t start = 0, step = 0;
        const Py_ssize_t n = fn_slice_span(slice, length, &start, &step);
        if (n < 0)
            return -1;
        if (step > 0) {
            start = start + (n - 1) * step;
            step = -step;
        }
        if (LowestContiguous && step == -1)
            start = start - n + 1;
        if (start < 0)
            start = 0;
        int32_t m_start = 0, m_count = 0, m_step = 0;
        if (!fn_slice_to_int32(start, n, step, &m_start, &m_count, &m_step))
            return -1;
        host().mp_remove_items(clr_handle(self), m_start, m_count, m_step);
        return PyErr_Occurred() ? -1 : 0;
    }

    // A fixed length refuses slice deletion: at once, or (`Unpacked`) once
    // the slice was unpacked.
    template <bool Unpacked>
    static int refuse_slice_removal(PyObject*, PyObject* slice, Py_ssize_t length) {
        Py_ssize_t start = 0, step = 0;
        if (Unpacked && fn_slice_span(slice, length, &start, &step) < 0)
            return -1;
        return fn_refuse_removal();
    }

    static int sq_contains(PyObject* self, PyObject* value) {
        Holder holder{};
        if (!Elem::given(value, &holder))
            return -1;
        const int32_t found = host().sq_contains(clr_handle(self), Elem::in(holder));
        return PyErr_Occurred() ? -1 : found != 0;
    }

    static PyObject* contains(PyObject* self, PyObject* value) {
        const int found = sq_contains(self, value);
        return found < 0 ? nullptr : PyBool_FromLong(found);
    }

    static PyObject* count(PyObject* self, PyObject* value) {
        Holder holder{};
        if (!Elem::given(value, &holder))
            return nullptr;
        const int32_t found = host().count_of(clr_handle(self), Elem::in(holder));
        return PyErr_Occurred() ? nullptr : PyLong_FromLong(found);
    }

    static PyObject* index(PyObject* self, PyObject* args) {
        Holder holder{};
        int32_t has_start = 0, start = 0, has_stop = 0, stop = 0;
        if (!fn_index_args(args, Elem::given, &holder, &has_start, &start, &has_stop, &stop))
            return nullptr;
        return fn_index_result(
            host().index_by(clr_handle(self), has_start, start, has_stop, stop, Elem::in(holder)));
    }

    static PyObject* sort(PyObject* self, PyObject* args, PyObject* kwargs) {
        int reverse_flag = 0;
        if (!fn_sort_args(args, kwargs, &reverse_flag))
            return nullptr;
        host().sort(clr_handle(self), reverse_flag ? 1 : 0);
        return fn_none_or_null();
    }

    static PyObject* reverse(PyObject* self, PyObject*) {
        host().reverse(clr_handle(self));
        return fn_none_or_null();
    }

    // Appends one value ("Add"); 0 or -1.
    static int append_one(PyObject* self, PyObject* value) {
        Holder holder{};
        if (!Elem::given(value, &holder))
            return -1;
        host().add(clr_handle(self), Elem::in(holder));
        return PyErr_Occurred() ? -1 : 0;
    }

    static PyObject* append(PyObject* self, PyObject* value) {
        if (append_one(self, value) < 0)
            return nullptr;
        Py_RETURN_NONE;
    }

    static PyObject* inplace_repeat(PyObject* self, Py_ssize_t count) {
        int32_t managed = 0;
        if (!fn_count_to_int32(count, &managed))
            return nullptr;
        host().sq_inplace_repeat(clr_handle(self), managed);
        if (PyErr_Occurred())
            return nullptr;
        Py_INCREF(self);
        return self;
    }

    // `extend`: a protocol wrapper whole ("SqInplaceConcat"), else item by
    // item. Array lists give `reserve` ("EnsureCapacity" before a sized
    // source); without it a failed length or append answers through the
    // pending error.
    static PyObject* extend(PyObject* self, PyObject* other, bool (*reserve)(PyObject*, Py_ssize_t)) {
        VariantArg wrapper = {0, 0};
        if (fn_protocol_wrapper_variant(other, &wrapper)) {
            const int32_t done = host().sq_inplace_concat(clr_handle(self), &wrapper);
            if (PyErr_Occurred())
                return nullptr;
            if (done == 1)
                Py_RETURN_NONE;
        }
        if (PyList_CheckExact(other) || PyTuple_CheckExact(other)) {
            PyObject* fast = fn_fast_snapshot(other, "argument must be iterable");
            if (fast == nullptr)
                return nullptr;
            // The items are held: appending may run code that changes `other`.
            const Py_ssize_t size = PySequence_Fast_GET_SIZE(fast);
            bool failed = reserve != nullptr && !reserve(self, size);
            for (Py_ssize_t k = 0; k < size && !failed; ++k)
                failed = append_one(self, PySequence_Fast_ITEMS(fast)[k]) < 0;
            Py_DECREF(fast);
            if (failed)
                return nullptr;
            Py_RETURN_NONE;
        }
        if (fn_is_sized_sequence(other)) {
            const Py_ssize_t size = PySequence_Size(other);
            if (size < 0)
                return reserve != nullptr ? nullptr : fn_none_or_null();
            if (reserve != nullptr && !reserve(self, size))
                return nullptr;
            for (Py_ssize_t k = 0; k < size; ++k) {
                PyObject* item = PySequence_GetItem(other, k);
                if (item == nullptr)
                    return nullptr;
                const int appended = append_one(self, item);
                Py_DECREF(item);
                if (appended < 0)
                    return nullptr;
            }
            Py_RETURN_NONE;
        }
        if (Py_TYPE(other)->tp_iter == nullptr && !PySequence_Check(other)) {
            PyErr_SetString(PyExc_ValueError, "argument must be iterable or sequence");
            return nullptr;
        }
        PyObject* iterator = PyObject_GetIter(other);
        if (iterator == nullptr) {
            if (!PyErr_Occurred())
                PyErr_SetString(PyExc_ValueError, "argument must be iterable");
            return nullptr;
        }
        bool failed = false;
        PyObject* item;
        while (!failed && (item = PyIter_Next(iterator)) != nullptr) {
            failed = append_one(self, item) < 0;
            Py_DECREF(item);
        }
        Py_DECREF(iterator);
        if (failed && reserve == nullptr)
            return nullptr;
        return fn_none_or_null();
    }

    static PyObject* insert(PyObject* self, PyObject* args) {
        int32_t managed = 0;
        Holder holder{};
        if (!fn_insert_args(args, &managed, Elem::given, &holder))
            return nullptr;
        host().insert(clr_handle(self), managed, Elem::in(holder));
        return fn_none_or_null();
    }

    static PyObject* remove(PyObject* self, PyObject* value) {
        Holder holder{};
        if (!Elem::given(value, &holder))
            return nullptr;
        const int32_t removed = host().remove(clr_handle(self), Elem::in(holder));
        if (PyErr_Occurred())
            return nullptr;
        if (removed == 0) {
            PyErr_SetString(PyExc_ValueError, "list.remove(x): x not in list");
            return nullptr;
        }
        Py_RETURN_NONE;
    }

    static PyObject* pop(PyObject* self, PyObject* args) {
        bool given = false;
        Py_ssize_t index = 0;
        int32_t managed = 0;
        if (!fn_optional_index_arg(args, "pop", &given, &index) || !fn_pop_index(given, index, &managed))
            return nullptr;
        Out item{};
        const int32_t status = host().pop(clr_handle(self), given ? 1 : 0, managed, &item);
        if (PyErr_Occurred() || status != 0) {
            Elem::drop(item);
            return fn_pop_result(status, nullptr);
        }
        return Elem::read(item, "Pop");
    }

    static PyObject* clear(PyObject* self, PyObject*) {
        host().clear(clr_handle(self));
        return fn_none_or_null();
    }

    // The subscript slots, over the length. An integer key gets the length
    // added once when it is negative; a slice reads its items unchecked into
    // a new list. With `LengthFirst` the length is read before the key is
    // looked at (the arrays), else only for a key of the right type.
    template <Py_ssize_t (*Length)(PyObject*), bool LengthFirst = false>
    static PyObject* subscript(PyObject* self, PyObject* key) {
        Py_ssize_t length = 0;
        if (LengthFirst && (length = Length(self)) < 0)
            return nullptr;
        const bool integer = PyIndex_Check(key);
        if (!integer && !PySlice_Check(key)) {
            fn_seq_list_indices_error(key);
            return nullptr;
        }
        if (!LengthFirst && (length = Length(self)) < 0)
            return nullptr;
        if (integer) {
            Py_ssize_t index = 0;
            if (!fn_seq_subscript_index(key, length, &index))
                return nullptr;
            return sq_item(self, index);
        }
        Py_ssize_t start = 0, step = 0;
        const Py_ssize_t n = fn_slice_span(key, length, &start, &step);
        if (n < 0)
            return nullptr;
        return fn_seq_slice_items(start, n, step, [self](Py_ssize_t i) { return item_nocheck(self, i); });
    }

    // Item or slice assignment: an item through `AssItem` (which also answers
    // a deletion), a slice deletion through `RemoveSlice` (given the slice and
    // the length), a slice with a value through `assign_slice_items`. The
    // length is read as `subscript` reads it.
    template <Py_ssize_t (*Length)(PyObject*), int (*AssItem)(PyObject*, Py_ssize_t, PyObject*),
              int (*RemoveSlice)(PyObject*, PyObject*, Py_ssize_t), bool LengthFirst = false>
    static int ass_subscript_with(PyObject* self, PyObject* key, PyObject* value) {
        Py_ssize_t length = 0;
        if (LengthFirst && (length = Length(self)) < 0)
            return -1;
        const bool integer = PyIndex_Check(key);
        if (!integer && !PySlice_Check(key))
            return fn_seq_list_indices_error(key);
        if (!LengthFirst && (length = Length(self)) < 0)
            return -1;
        if (integer) {
            Py_ssize_t index = 0;
            if (!fn_seq_subscript_index(key, length, &index))
                return -1;
            return AssItem(self, index, value);
        }
        if (value == nullptr)
            return RemoveSlice(self, key, length);
        Py_ssize_t start = 0, step = 0;
        const Py_ssize_t n = fn_slice_span(key, length, &start, &step);
        if (n < 0)
            return -1;
        return assign_slice_items(self, start, n, step, value);
    }

    // A list's: items removed by "RemoveAt", slices from the highest index down.
    template <Py_ssize_t (*Length)(PyObject*)>
    static int ass_subscript(PyObject* self, PyObject* key, PyObject* value) {
        return ass_subscript_with<Length, ass_item, remove_slice<false>>(self, key, value);
    }

    template <Py_ssize_t (*Length)(PyObject*)>
    static PyObject* concat(PyObject* self, PyObject* other) {
        const Py_ssize_t length = Length(self);
        return length < 0 ? nullptr : fn_seq_concat(self, length, other, item_nocheck);
    }

    template <Py_ssize_t (*Length)(PyObject*)>
    static PyObject* repeat(PyObject* self, Py_ssize_t count) {
        const Py_ssize_t length = Length(self);
        return length < 0 ? nullptr : fn_seq_repeat(self, length, count, item_nocheck);
    }

    // In-place concatenation: `extend`, then the list itself.
    static PyObject* inplace_concat(PyObject* self, PyObject* other) {
        PyObject* done = extend(self, other, nullptr);
        if (done == nullptr)
            return nullptr;
        Py_DECREF(done);
        Py_INCREF(self);
        return self;
    }
};

// Builds "<module>._wrpgen._interop" with every protocol type. New reference.
PyObject* wrpPye_mlit_FFFFFFFF_interop_wrappers();
