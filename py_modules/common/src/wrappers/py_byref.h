// By-reference parameters: the holders of the caller's lists, hidden output
// slots and pinned handles, and the write-back after the call.
#pragma once

#include "py_kinds.h"

// The holder of a by-reference parameter of scalar kind K and its input
// value, converted from the caller's list (see fn_conv_parbyref). Every
// holder record starts with its PyParamByRef, whose list the output is
// written back into.
template <typename K>
struct PyShHolder {
    PyParamByRef ref;
    typename K::arg value;

    static int convert(PyObject* object, void* carrier) {
        PyShHolder* holder = static_cast<PyShHolder*>(carrier);
        holder->value = typename K::arg{};
        return fn_conv_parbyref(object, &holder->ref,
                                [holder](PyObject* initial) { return K::convert(initial, &holder->value); });
    }
};

// The list of the holder in `carrier`.
inline PyObject* fn_holder_list(PyShCarrier& carrier) {
    return fn_carried<PyParamByRef>(carrier).list;
}

// Kinds that write back into a holder take part in two steps after a
// successful call: `make` builds the output object (a new reference, or
// NULL with an error set), then it is pushed into `list`'s holder. Kinds
// that own an output until it is made (a handle, an object) let it go in
// `discard` when it will not be made.

// A by-reference parameter of scalar kind K: the managed member gets the
// value's address, and after a successful call the output value is written
// back into the holder.
template <typename K>
struct PyShKByRef {
    using Record = PyShHolder<K>;
    using carried = Record;
    using arg = typename K::arg*;
    static constexpr bool writes_back = true;
    static int convert(PyObject* object, void* carrier) { return Record::convert(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier).value; }
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        return K::result(fn_carried<Record>(carriers[index]).value);
    }
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index]); }
};

// A by-reference parameter whose managed member takes the input value and,
// as the next managed argument, the address of the output (two managed
// arguments for one Python argument): PyShKByRefIn is the Python argument
// (the holder and its input value), PyShKOutOf the hidden next argument,
// whose carrier receives the output that is written back into the holder.
template <typename K>
struct PyShKByRefIn {
    using Record = PyShHolder<K>;
    using carried = Record;
    using arg = typename K::arg;
    static int convert(PyObject* object, void* carrier) { return Record::convert(object, carrier); }
    static arg pass(PyShCarrier& carrier) { return fn_carried<Record>(carrier).value; }
};
template <typename K>
struct PyShKOutOf {
    using carried = typename K::arg;
    using arg = typename K::arg*;
    static constexpr bool hidden = true;
    static constexpr bool writes_back = true;
    static int convert(PyObject*, void*) { return 0; }  // never a Python argument
    static arg pass(PyShCarrier& carrier) { return &fn_carried<typename K::arg>(carrier); }
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        return K::result(fn_carried<typename K::arg>(carriers[index]));
    }
    // The holder is the preceding argument's.
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index - 1]); }
};

// The output of a by-reference value that comes back in a record (a
// DateTime: the value with its kind, then the offset), zeroed before the
// call and made by the kind's result conversion.
template <typename K>
struct PyShKOutRecordOf {
    using arg = typename K::out_t*;
    static constexpr bool hidden = true;
    static constexpr bool writes_back = true;
    static int convert(PyObject*, void*) { return 0; }  // never a Python argument
    static arg pass(PyShCarrier& carrier) {
        auto& record = fn_carried<typename K::out_t>(carrier);
        std::memset(&record, 0, sizeof record);
        return &record;
    }
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        return K::result_out(fn_carried<typename K::out_t>(carriers[index]));
    }
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index - 1]); }
};

// A by-reference holder whose managed member reads what its first item
// converted into during the call: the item goes through `Conv` into a value
// of type V (the value `Empty` leaves in a zeroed V when the holder is
// empty or holds None), and the managed member takes the value's address.
// The value refers to the item, which the holder may no longer hold by the
// time the member reads it: the carrier holds the item until the call is
// over.
template <typename V, int (*Conv)(PyObject*, V*), void (*Empty)(V&)>
struct PyShKKeptRefIn {
    struct Record {
        PyParamByRef ref;
        V value;
        PyObject* kept;  // the item `value` refers to, or null
    };
    using arg = V*;
    static constexpr bool cleans_up = true;
    static int convert(PyObject* object, void* carrier) {
        Record* holder = static_cast<Record*>(carrier);
        if (object == nullptr) {
            Py_CLEAR(holder->kept);
            return 1;
        }
        std::memset(holder, 0, sizeof *holder);
        Empty(holder->value);
        if (!fn_conv_parbyref(object, &holder->ref, [holder](PyObject* initial) {
                if (!Conv(initial, &holder->value))
                    return 0;
                holder->kept = Py_NewRef(initial);
                return 1;
            })) {
            Py_CLEAR(holder->kept);
            return 0;
        }
        return Py_CLEANUP_SUPPORTED;
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier).value; }
    static void cleanup(PyShCarrier& carrier) { Py_CLEAR(fn_carried<Record>(carrier).kept); }
};

inline void fn_null_string(PyStringArg& value) { value.length = -1; }
inline void fn_null_array(VariantArg&) {}  // kind 0 with a null handle

// A by-reference string (inout:str): the holder's first item goes through
// the string converter (a null string when the holder is empty or holds
// None), and the string passed points into it; the managed member takes the
// string and then the address of an object slot it may fill with the output
// (PyShKStringSlot).
using PyShKStringRefIn = PyShKKeptRefIn<PyStringArg, fn_conv_py_string_to_clr_string, fn_null_string>;

// A by-reference array (inout:<element>[]): the holder's first item goes
// through the element's array converter (a null array, kind 0, when the
// holder is empty or holds None), and the array passed refers to it (a list
// or sequence the member reads back, or a wrapper's handle); the managed
// member takes the array and then the address of the output handle, which
// becomes a new wrapper of the array type (None for a null handle).
template <int (*Conv)(PyObject*, VariantArg*)>
using PyShKArrayRefIn = PyShKKeptRefIn<VariantArg, Conv, fn_null_array>;

// A hidden output slot of pointer type T: null before the call, its address
// passed; `take` empties it.
template <typename T>
struct PyShHiddenSlot {
    using arg = T*;
    static constexpr bool hidden = true;
    static int convert(PyObject*, void*) { return 0; }  // never a Python argument
    static arg pass(PyShCarrier& carrier) {
        T& slot = fn_carried<T>(carrier);
        slot = nullptr;
        return &slot;
    }
    static T take(PyShCarrier& carrier) { return std::exchange(fn_carried<T>(carrier), nullptr); }
};
template <PyTypeObject* Type>
struct PyShKArrayOutOf : PyShHiddenSlot<void*> {
    static constexpr bool writes_back = true;
    // The wrapper owns the handle from here on (it is released when no
    // wrapper can be made).
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        return fn_conv_clr_clsobj_to_py_clsobj(take(carriers[index]), Type);
    }
    static void discard(PyShCarrier* carriers, size_t index) { fn_release_handle(take(carriers[index])); }
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index - 1]); }
};

// A by-reference byte array whose output is a Python object the managed
// member leaves in a slot (inslot:bytes): the holder's first item is read as
// a byte array (its buffer view held for the call; a null array, length -1,
// when the holder is empty or holds None). The slot's address and that of
// a pinned-handle slot come after the member's parameters (PyShKSlotOf and
// PyShKPinned).
struct PyShBytesHolder {
    PyParamByRef ref;
    PyShKBytes::Record bytes;

    static int convert_value(PyObject* object, void* target) {
        PyShKBytes::Record* record = static_cast<PyShKBytes::Record*>(target);
        return fn_conv_py_bytes_to_clr_bytes_value(object, &record->view, &record->info);
    }
};
struct PyShKBytesRefIn {
    using Record = PyShBytesHolder;
    using arg = PyBytesArg*;
    static constexpr bool cleans_up = true;
    static int convert(PyObject* object, void* carrier) {
        Record* holder = static_cast<Record*>(carrier);
        if (object == nullptr) {
            PyShKBytes::release(holder->bytes);
            return 1;
        }
        std::memset(holder, 0, sizeof *holder);
        holder->bytes.info.length = -1;
        if (!fn_conv_parbyref(object, &holder->ref,
                              [holder](PyObject* initial) { return Record::convert_value(initial, &holder->bytes); })) {
            PyShKBytes::release(holder->bytes);
            return 0;
        }
        return Py_CLEANUP_SUPPORTED;
    }
    static arg pass(PyShCarrier& carrier) { return &fn_carried<Record>(carrier).bytes.info; }
    static void cleanup(PyShCarrier& carrier) { PyShKBytes::release(fn_carried<Record>(carrier).bytes); }
};
// The object slot of the holder `Back` carriers before it; an empty slot
// after the call gives None.
template <size_t Back>
struct PyShKSlotOf : PyShHiddenSlot<PyObject*> {
    static constexpr bool writes_back = true;
    static PyObject* make(PyShCarrier* carriers, size_t index) {
        PyObject* object = take(carriers[index]);
        return object != nullptr ? object : Py_NewRef(Py_None);
    }
    static void discard(PyShCarrier* carriers, size_t index) { Py_XDECREF(take(carriers[index])); }
    static PyObject* list(PyShCarrier* carriers, size_t index) { return fn_holder_list(carriers[index - Back]); }
};
// The object slot of a by-reference string (inout:str): an object left
// there is written back; a slot left empty writes nothing, so the holder
// keeps its items.
struct PyShKStringSlot : PyShKSlotOf<1> {
    static constexpr bool skips_empty = true;
    static bool empty(PyShCarrier* carriers, size_t index) { return fn_carried<PyObject*>(carriers[index]) == nullptr; }
};
// A pinned-handle slot: what the managed member leaves there is released
// when the method fails (the call, or making or writing back its outputs);
// once the method succeeds it is handed on.
struct PyShKPinned : PyShHiddenSlot<void*> {
    static void on_failure(PyShCarrier* carriers, size_t index) { fn_release_handle(take(carriers[index])); }
};

template <typename K, typename = void>
struct PyShHidden : std::false_type {};
template <typename K>
struct PyShHidden<K, std::void_t<decltype(K::hidden)>> : std::true_type {};

template <typename K, typename = void>
struct PyShWritesBack : std::false_type {};
template <typename K>
struct PyShWritesBack<K, std::void_t<decltype(K::writes_back)>> : std::true_type {};

template <typename K, typename = void>
struct PyShDiscards : std::false_type {};
template <typename K>
struct PyShDiscards<K, std::void_t<decltype(&K::discard)>> : std::true_type {};

template <typename K, typename = void>
struct PyShFailureRelease : std::false_type {};
template <typename K>
struct PyShFailureRelease<K, std::void_t<decltype(&K::on_failure)>> : std::true_type {};

// An output that will not be made: released.
template <typename K>
void fn_discard_one(PyShCarrier* carriers, size_t index) {
    if constexpr (PyShDiscards<K>::value)
        K::discard(carriers, index);
}
// The call failed: every output and pinned handle is released.
template <typename K>
void fn_release_on_failure(PyShCarrier* carriers, size_t index) {
    fn_discard_one<K>(carriers, index);
    if constexpr (PyShFailureRelease<K>::value)
        K::on_failure(carriers, index);
}
template <typename K, typename = void>
struct PyShSkipsEmpty : std::false_type {};
template <typename K>
struct PyShSkipsEmpty<K, std::void_t<decltype(K::skips_empty)>> : std::true_type {};

// Makes the output of one writing-back kind into `made`; false when it
// cannot be made (its error set). A kind that skips an empty output leaves
// `made` null and writes nothing back.
template <typename K>
bool fn_make_one(PyShCarrier* carriers, size_t index, PyObject*& made) {
    if constexpr (PyShSkipsEmpty<K>::value) {
        if (K::empty(carriers, index)) {
            made = nullptr;
            return true;
        }
    }
    if constexpr (PyShWritesBack<K>::value) {
        made = K::make(carriers, index);
        return made != nullptr;
    } else {
        return true;
    }
}
// Pushes one made output into its holder (the holder takes the reference,
// even when the push fails); 0, or -1 with an error set.
template <typename K>
int fn_push_one(PyShCarrier* carriers, size_t index, PyObject*& made) {
    if constexpr (PyShSkipsEmpty<K>::value) {
        if (made == nullptr)
            return 0;
    }
    if constexpr (PyShWritesBack<K>::value)
        return fn_push_parbyref(K::list(carriers, index), std::exchange(made, nullptr));
    else
        return 0;
}

// Writes the by-reference outputs back after the call, in parameter order.
// Every output object is made before any holder changes: when one cannot be
// made no holder changes. When a push fails the holders written before it
// keep their new values and the later ones their old contents. On failure
// (of the call or of the write-back) `result` and everything not handed on
// are released.
template <typename... A, size_t... I>
PyObject* fn_write_back(PyObject* result, PyShCarrier* carriers, std::index_sequence<I...>) {
    if (result == nullptr) {
        (fn_release_on_failure<A>(carriers, I), ...);
        return nullptr;
    }
    PyObject* made[sizeof...(A)] = {};
    bool ok = true;
    ((ok = ok && fn_make_one<A>(carriers, I, made[I])), ...);
    if (ok)
        ((ok = ok && fn_push_one<A>(carriers, I, made[I]) == 0), ...);
    if (!ok) {
        (fn_release_on_failure<A>(carriers, I), ...);
        for (PyObject* object : made)
            Py_XDECREF(object);
        Py_DECREF(result);
        return nullptr;
    }
    return result;
}

// Kinds that take some values by their type alone: PyShQuick<K>::accepts
// tells, from the value's type (and a holder's first item), that its
// conversion cannot fail and runs no Python code; `take` then fills the
// kind's record from it as its converter would. Any other value is left to
// the converter to judge. Hidden kinds take no Python value and are always
// quick.
template <typename K, typename = void>
struct PyShQuick : std::false_type {};
template <typename K>
struct PyShQuick<K, std::enable_if_t<PyShHidden<K>::value>> : std::true_type {};

// A bool.
template <>
struct PyShQuick<PyShKBool> : std::true_type {
    static bool accepts(PyObject* object) { return PyBool_Check(object); }
    static void take(PyObject* object, void* carrier) {
        *static_cast<uint8_t*>(carrier) = object == Py_True ? 1 : 0;
    }
};

// None (a null string), or a ready str the managed side can count: the
// string converter's record, read in place.
template <>
struct PyShQuick<PyShKString> : std::true_type {
    static bool accepts(PyObject* object) {
        return object == Py_None || (PyUnicode_Check(object) && PyUnicode_IS_READY(object) &&
                                     PyUnicode_GET_LENGTH(object) <= INT32_MAX);
    }
    static void take(PyObject* object, void* carrier) {
        PyStringArg* record = static_cast<PyStringArg*>(carrier);
        if (object == Py_None) {
            record->length = -1;
            return;
        }
        record->length = static_cast<int32_t>(PyUnicode_GET_LENGTH(object));
        record->width = static_cast<int32_t>(PyUnicode_KIND(object));
        record->data = PyUnicode_DATA(object);
    }
};

// A by-reference holder of a quick kind: an exact list that is empty, holds
// None first or a first item its kind takes (nothing runs between the
// check and the take: the list keeps the item).
template <typename K>
struct PyShQuickHolder : std::true_type {
    static bool accepts(PyObject* object) {
        if (!PyList_CheckExact(object))
            return false;
        if (PyList_GET_SIZE(object) == 0)
            return true;
        PyObject* initial = PyList_GET_ITEM(object, 0);
        return initial == Py_None || PyShQuick<K>::accepts(initial);
    }
    static void take(PyObject* object, void* carrier) {
        PyShHolder<K>* holder = static_cast<PyShHolder<K>*>(carrier);
        holder->ref.list = object;
        holder->value = typename K::arg{};
        if (PyList_GET_SIZE(object) == 0)
            return;
        PyObject* initial = PyList_GET_ITEM(object, 0);
        if (initial != Py_None)
            PyShQuick<K>::take(initial, &holder->value);
    }
};
template <typename K>
struct PyShQuick<PyShKByRefIn<K>, std::enable_if_t<PyShQuick<K>::value>> : PyShQuickHolder<K> {};
template <typename K>
struct PyShQuick<PyShKByRef<K>, std::enable_if_t<PyShQuick<K>::value>> : PyShQuickHolder<K> {};
