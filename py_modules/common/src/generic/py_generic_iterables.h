// Enumerators and enumerables of the generic template: the enumerator type,
// the cast helpers of the variant-record types, and a closed IEnumerable<T>
// with a Python type of its own.
#pragma once

#include "py_generic_arrays.h"

namespace velmor_generic {

// Enumerables and enumerators

template <typename I>
struct IterOps {
    using K = typename I::Kind;
    static IterHost<I>& host() { return fn_host_singleton<IterHost<I>>(); }

    static bool invalidate() { return fn_raise_host_state(iter_state<I>()); }

    // iter() of an array object: no gate, the array's covers the enumerable host.
    static PyObject* iterable_iter(PyObject* self) {
        PyObjectOutArg enumerator = {nullptr, 0};
        const int32_t status =
            fn_host_singleton<IterableHost<I>>().get_enumerator(clr_handle(self), &enumerator);
        if (fn_status_failed(status, "GetEnumerator", [&] { free_result(enumerator.handle); }))
            return nullptr;
        return fn_conv_clr_ifcimpl_to_py_ifcimpl(&enumerator, &I::iter_type());
    }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        if (invalidate())
            return nullptr;
        PyObject* self = PyType_GenericNew(type, args, kwargs);
        if (self != nullptr)
            clr_handle(self) = nullptr;
        return self;
    }

    static PyObject* iter(PyObject* self) {
        Py_INCREF(self);
        return self;
    }

    static PyObject* iternext(PyObject* self) {
        typename K::Out element{};
        const int32_t status = host().move_next(clr_handle(self), &element);
        if (fn_call_failed([&] { K::drop(element); }))
            return nullptr;
        if (status == 1) {
            K::drop(element);
            PyErr_SetNone(PyExc_StopIteration);
            return nullptr;
        }
        if (status != 0) {
            K::drop(element);
            return fn_raise_unexpected_status("MoveNext", status);
        }
        return K::read(element, "MoveNext");
    }

};

// The cast helpers of the generic types whose casts take variant records
// (enumerators, lists): each after the type's gate, over the host's cast
// members, with `Type` the type of every cast object.
template <typename Host, bool (*Invalidate)(), PyTypeObject& (*Type)()>
struct VariantCasts {
    static Host& host() { return fn_host_singleton<Host>(); }
    static bool invalidate() { return Invalidate(); }

    static PyObject* type_of(PyObject*, PyObject*) {
        if (invalidate())
            return nullptr;
        void* type = nullptr;
        const int32_t status = host().type_of(&type);
        return type_of_result(status, type);
    }

    static PyObject* cast_to(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        VariantArg source;
        if (!fn_cast_source(arg, true, &source))
            return PyShCastOpResult_New(0, nullptr);
        void* result = nullptr;
        const int32_t status = host().cast_to(&source, &result);
        return cast_result(status, result, &Type());
    }

    static PyObject* cast_as(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        VariantArg source;
        if (!fn_cast_source(arg, false, &source))
            return PyShCastOpResult_New(0, nullptr);
        void* result = nullptr;
        const int32_t status = host().cast_as(&source, &result);
        return cast_result(status, result, &Type());
    }

    static PyObject* cast_from(PyObject*, PyObject*) { return PyShCastOpResult_New(0, nullptr); }

    static PyObject* reinterpret_obj(PyObject*, PyObject* arg) {
        PyErr_Format(PyExc_TypeError, "cannot convert from  '%.100s' to '%.100s'", Py_TYPE(arg)->tp_name,
                     Type().tp_name);
        return nullptr;
    }

    static PyObject* is_assignable(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        VariantArg source = {0, 0};
        if (!fn_conv_py_obj_to_clr_gen_not_null_handle(arg, &source))
            Py_RETURN_FALSE;
        const int32_t assignable = host().is_assignable(&source);
        if (PyErr_Occurred())
            return nullptr;
        return PyBool_FromLong(assignable != 0);
    }
};

// The first rows of a generic type's method table: the six cast helpers of
// `C` and get_type.
#define VELMOR_GN_CAST_ROWS(C)                                                         \
    {"_type_of", C::type_of, METH_NOARGS | METH_STATIC, nullptr},                      \
        {"_cast_to", C::cast_to, METH_O | METH_STATIC, nullptr},                       \
        {"_cast_from", C::cast_from, METH_O, nullptr},                                 \
        {"_reinterpret_obj", C::reinterpret_obj, METH_O | METH_STATIC, nullptr},       \
        {"_cast_as", C::cast_as, METH_O | METH_STATIC, nullptr},                       \
        {"_is_assignable", C::is_assignable, METH_O | METH_STATIC, nullptr},           \
        {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},

template <typename I>
struct IterTables {
    using O = VariantCasts<IterHost<I>, IterOps<I>::invalidate, I::iter_type>;
    static inline PyMethodDef methods[] = {
        VELMOR_GN_CAST_ROWS(O)
        {"__enter__", wrpPye_bltp_idisposable_enter, METH_NOARGS, nullptr},
        {"__exit__", wrpPye_bltp_idisposable_exit, METH_VARARGS, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
};

template <typename I>
PyTypeObject make_iter_type() {
    PyTypeObject type = generic_type(I::iter_name);
    type.tp_iter = IterOps<I>::iter;
    type.tp_iternext = IterOps<I>::iternext;
    type.tp_methods = IterTables<I>::methods;
    type.tp_new = IterOps<I>::tp_new;
    return type;
}

// ---------------------------------------------------------------------------
// Enumerables: a closed IEnumerable<T> with a Python type of its own, and the
// enumerable argument converters

// The gate of an enumerable type or converter: its enumerable host alone.
template <typename I>
const PyHostState& iterable_state() {
    static const PyShValidityQuery referenced[] = {nullptr};
    static const PyHostState state = fn_compute_host_state(iterable_query<I>, referenced, 0);
    return state;
}

template <typename I>
struct IterableOps {
    static IterableHost<I>& host() { return fn_host_singleton<IterableHost<I>>(); }
    static bool invalidate() { return fn_raise_host_state(iterable_state<I>()); }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        if (invalidate())
            return nullptr;
        PyObject* self = PyType_GenericNew(type, args, kwargs);
        if (self != nullptr)
            clr_handle(self) = nullptr;
        return self;
    }

    // "O&": None; a managed object the enumerable host takes (kind 0 or 1,
    // after the gate); any other Python iterable or sequence, as it is, for
    // the managed side to read through the table (kind 2).
    static int convert(PyObject* object, VariantArg* arg) {
        if (object == Py_None) {
            *arg = VariantArg{0, 0};
            return 1;
        }
        if (fn_conv_py_obj_to_clr_gen_not_null_handle(object, arg)) {
            if (invalidate())
                return 0;
            const int32_t assignable = host().is_assignable(arg);
            if (PyErr_Occurred())
                return 0;
            if (assignable != 0)
                return 1;
        } else if (PyShlObject_HasIter(object)) {
            arg->kind = 2;
            arg->payload = reinterpret_cast<uintptr_t>(object);
            return 1;
        }
        PyErr_Format(PyExc_TypeError, "can't build IEnumerable value from '%s'", Py_TYPE(object)->tp_name);
        return 0;
    }
};

template <typename I>
struct IterableTables {
    using C = VariantCasts<IterableHost<I>, IterableOps<I>::invalidate, I::iterable_type>;
    static inline PyMethodDef methods[] = {
        VELMOR_GN_CAST_ROWS(C)
        {nullptr, nullptr, 0, nullptr},
    };
};

template <typename I>
PyTypeObject make_iterable_type() {
    PyTypeObject type = generic_type(I::iterable_name);
    type.tp_iter = IterOps<I>::iterable_iter;
    type.tp_methods = IterableTables<I>::methods;
    type.tp_new = IterableOps<I>::tp_new;
    return type;
}

}  // namespace velmor_generic
