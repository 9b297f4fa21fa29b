// Member records and the overload trial: the carriers of converted
// arguments, the overload, method, property and static records, and the
// trial that picks the first overload whose arguments convert.
#pragma once

#include "py_wrapper_types.h"

// Members: constructors, methods, properties and static getters
//
// Every callable member is a list of overload records walked by one trial
// loop (fn_trial). A record names its keywords, one "O&" converter per
// parameter and the host slot of its managed member; its invoker, made from
// the kinds of its parameters and result (PyShSig below), reads the
// converted carriers, calls the member through the slot and converts the
// result. The generated code only lists the records.

// Room for one converted argument (the largest is a byte array's buffer
// view with its record).
struct PyShCarrier {
    alignas(8) unsigned char bytes[128];
};
constexpr size_t kPyShMaxArity = 16;

using PyShConverter = int (*)(PyObject*, void*);
// Calls the member `fn`; `self` is the wrapper (instance members and
// constructors) or null. A new reference, or NULL with the error set.
using PyShInvoker = PyObject* (*)(void* fn, PyObject* self, PyShCarrier* carriers);

// Releases what converted arguments hold (buffer views) when no call follows.
using PyShCleanup = void (*)(PyShCarrier* carriers);

// A record's conversion of all its positional arguments at once, for the
// trial: its signature's function, kept in its converter table right after
// the converters of its parameters (a PyShConverter whose second argument
// is this record; see fn_convert_positional).
struct PyShPositional {
    PyObject* const* args;   // exactly the record's arity of them
    PyShCarrier* carriers;
    bool trial;              // a trial of several records: refusals are kept for it
};

struct PyShOverload {
    const char* const* keywords;   // null-terminated, in parameter order
    const PyShConverter* converters;  // one per parameter, then the positional conversion
    size_t arity;
    size_t slot;                   // index of the managed member in the host
    PyShInvoker invoke;            // releases what the arguments hold once called
    PyShCleanup cleanup;           // null when no argument holds anything
    const uint8_t* carrier_of;     // carrier of each Python argument, or null: the same index
    size_t carrier_count;          // carriers the invoker reads (hidden out slots included)
    size_t zeroed;                 // bytes of each carrier its kind uses, zeroed before converting
};

// Converts exactly `o.arity` positional arguments into the carriers, each
// zeroed as far as its kind uses it first (the hidden out slots too), in
// parameter order, as the parser would with no keywords; true, or false
// with the failing converter's error set (or, in a trial, its refusal kept
// without one) and what the earlier ones hold released.
inline bool fn_convert_positional(const PyShOverload& o, PyObject* const* args, PyShCarrier* carriers,
                                  bool trial) {
    PyShPositional positional{args, carriers, trial};
    return o.converters[o.arity](nullptr, &positional) != 0;
}

struct PyShMethodSpec {
    const PyShClassSpec* cls;
    const PyShOverload* overloads;  // in trial order
    size_t count;
    bool is_static;                 // the gate is consulted first, no handle
    const PyShMethodSpec* base_group;  // tried after these overloads, or null
};

struct PyShPropertySpec {
    const PyShClassSpec* cls;
    PyShOverload get;               // no parameters
    PyShOverload set;               // one parameter; arity 0 when read-only
};

// A static property: the getter record of its `getsa_` member.
struct PyShStaticSpec {
    const PyShClassSpec* cls;
    PyShOverload get;
};

// The failed attempts of an overload trial, in trial order. Each keep()
// takes the pending error of one attempt and holds its value; raise() sets
// the TypeError whose value is the list of their texts (str of each value,
// "" for an error without one). The destructor releases what is still held.
// Making one costs a few stores, and so does recording a deferred refusal
// or a passed-over overload: a trial that goes through after them releases
// no more than what they hold.
class PyShTrialFailures {
public:
    // `gates`: the thread's gate failures when the trial began.
    explicit PyShTrialFailures(uint32_t gates = fn_gate_failures()) : gates_(gates) {}
    ~PyShTrialFailures() {
        if (holds_)
            release_propagating();
    }
    PyShTrialFailures(const PyShTrialFailures&) = delete;
    PyShTrialFailures& operator=(const PyShTrialFailures&) = delete;
    void reserve(size_t count);
    // Fetches the pending error, keeps its type and value and drops its
    // traceback; no error is pending afterwards.
    void keep();
    // The same for a refusal only: the TypeError, ValueError or
    // OverflowError of a converter whose argument does not fit (or the
    // BufferError of a byte-array converter given a buffer it cannot read).
    // Anything else (an interrupt, MemoryError, a binding failure met by a
    // converter) ends the trial: false, the error left pending as it is.
    bool keep_refusal();
    // The common refusal: the thread's kept refusal (fn_refuse) whose bare
    // TypeError is still the pending error, with no gate failure since the
    // trial began. Takes it (no error is pending afterwards) and answers
    // true; false, nothing changed, for anything else (keep_refusal decides).
    bool keep_deferred() {
        PyShRefusalSlot& slot = pysh_refusal;
        if (slot.kept.type == nullptr || fn_gate_failures() != gates_ || !fn_take_bare_type_error())
            return false;
        keep_refused(slot.kept);
        return true;
    }
    // The same for a quiet refusal (no error pending): taken, true. After a
    // gate failure the trial ends: its text becomes the pending TypeError,
    // false (and so when there is none).
    bool keep_quiet() {
        PyShRefusalSlot& slot = pysh_refusal;
        if (slot.quiet_kept.type == nullptr)
            return false;
        if (fn_gate_failures() != gates_) {
            raise_quiet();
            return false;
        }
        keep_refused(slot.quiet_kept);
        return true;
    }
    // Keeps, without raising, the parser's text for an attempt of `arity`
    // parameters given `given` > arity positional arguments and no keywords.
    void keep_too_many(size_t arity, Py_ssize_t given) { push(Failure{nullptr, nullptr, arity, given, {}}); }
    // Releases the kept values (a later attempt went through).
    void clear() {
        if (holds_ || count_ > kInline)
            release();
        count_ = 0;
    }
    // Releases the kept values and raises TypeError with the list of their
    // texts (or the error of building it); always NULL.
    PyObject* raise();

private:
    struct Failure {
        PyObject* type;        // the error's type, or null for a deferred text
        PyObject* value;       // its value as fetched (not normalised), or null
        size_t arity;          // with no value: a deferred "takes at most" text
        Py_ssize_t given;      // (given 0: the empty text of an error without value)
        PyShRefusal refusal;   // a converter's refusal whose text is not made yet
    };
    void push(const Failure& failure) {
        if (count_ < kInline)
            inline_[count_] = failure;
        else
            push_more(failure);
        ++count_;
    }
    void push_more(const Failure& failure);
    // Moves a kept refusal in (a failure with a refusal is read by it alone).
    void keep_refused(PyShRefusal& refusal) {
        Failure& failure = count_ < kInline ? inline_[count_] : next_more();
        failure.type = nullptr;
        failure.value = nullptr;
        failure.refusal = refusal;
        ++count_;
        if (PyType_HasFeature(refusal.type, Py_TPFLAGS_HEAPTYPE))
            hold();
        refusal.type = nullptr;
    }
    Failure& next_more();
    // A kept failure holds references from now on.
    void hold() {
        if (!holds_)
            mark_.renew();
        holds_ = true;
    }
    static void raise_quiet();
    void release();
    void release_propagating();
    const Failure& at(size_t index) const { return index < kInline ? inline_[index] : more_[index - kInline]; }

    // The first failures stay in the trial's frame, each set when it is
    // kept: a trial that ends in a later overload allocates nothing and
    // sets up no more than the counts.
    static constexpr size_t kInline = 8;
    union {
        Failure inline_[kInline];
    };
    size_t count_ = 0;
    bool holds_ = false;  // a kept failure holds references
    PyShLockMark mark_{nullptr};  // made when the first one is kept
    std::vector<Failure> more_;
    uint32_t gates_;      // the thread's gate failures when the trial began
};

// The overload trial: the first record whose arguments all convert is
// called and its outcome stands; when none does, TypeError carries the list
// of every record's message in order. A single record raises its own error.
PyObject* fn_trial(const PyShClassSpec& desc, const PyShOverload* overloads, size_t count, PyObject* self,
                   PyObject* args, PyObject* kwargs);
PyObject* fn_call_method(const PyShMethodSpec& method, PyObject* self, PyObject* args, PyObject* kwargs);
// The same from a vectorcall (METH_FASTCALL | METH_KEYWORDS): positional
// arguments are converted without an argument tuple.
PyObject* fn_call_method_vector(const PyShMethodSpec& method, PyObject* self, PyObject* const* args,
                                size_t nargsf, PyObject* kwnames);
PyObject* fn_property_get(const PyShPropertySpec& property, PyObject* self);
int fn_property_set(const PyShPropertySpec& property, PyObject* self, PyObject* value);
PyObject* fn_static_get(const PyShStaticSpec& field);
// Installs one static-field descriptor per row into the type's dictionary;
// 0, or -1 with ImportError (-1020).
int fn_install_statics(PyTypeObject* type, PyGetSetDef* rows, size_t count);
// Installs one mixed (class and instance) method descriptor under `name`
// from the one-row tables of its two forms; 0, or -1 with ImportError (-1020).
int fn_install_mixed(PyTypeObject* type, const char* name, PyMethodDef* class_row, PyMethodDef* instance_row);
// Stores a constructor's handle, releasing the one held before.
void fn_store_handle(PyObject* self, void* handle);
// Releases `handle` the way `self`'s type releases its own.
void fn_discard_handle(PyObject* self, void* handle);
void fn_release_handle(void* handle);
void fn_release_struct(void* handle);
