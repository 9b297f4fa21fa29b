// The array types of the generic template: the operations, tables and type
// object of a full array, and the input-only array converter.
#pragma once

#include "py_generic_hosts.h"

namespace velmor_generic {

// Full arrays

template <typename I>
struct ArrayOps : PyShListOps<ArrayHost<I>, typename I::Kind>, PyShSequenceCopies<ArrayOps<I>> {
    using Base = PyShListOps<ArrayHost<I>, typename I::Kind>;
    using Base::host;
    using Base::item_nocheck;
    using Base::sq_item;

    static bool invalidate() { return fn_raise_host_state(full_array_state<I>()); }

    static PyObject* tp_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
        if (invalidate())
            return nullptr;
        PyObject* self = PyType_GenericNew(type, args, kwargs);
        if (self != nullptr)
            clr_handle(self) = nullptr;
        return self;
    }

    static Py_ssize_t sq_length(PyObject* self) {
        return fn_length_result(host().sq_length(clr_handle(self)));
    }

    static PyObject* length(PyObject* self, void*) {
        const Py_ssize_t value = sq_length(self);
        return value < 0 ? nullptr : PyLong_FromSsize_t(value);
    }

    // The length is read before the key is looked at; the value of an item
    // assignment is converted before its index is; a slice deletion is
    // refused once the slice was unpacked.
    static PyObject* mp_subscript(PyObject* self, PyObject* key) {
        return Base::template subscript<sq_length, true>(self, key);
    }

    static int sq_ssitem(PyObject* self, Py_ssize_t index, PyObject* value) {
        return Base::set_array_item(self, index, value);
    }

    static int mp_ssubscript(PyObject* self, PyObject* key, PyObject* value) {
        return Base::template ass_subscript_with<sq_length, Base::set_array_item,
                                                 Base::template refuse_slice_removal<true>, true>(self, key, value);
    }

    using Copies = PyShSequenceCopies<ArrayOps>;
    using Copies::sq_concat;
    using Copies::sq_repeat;
    using Copies::copy;

    // Cast helpers
    static PyObject* type_of(PyObject*, PyObject*) {
        if (invalidate())
            return nullptr;
        void* type = nullptr;
        const int32_t status = host().casts.type_of(&type);
        return type_of_result(status, type);
    }

    static PyObject* cast_to(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        VariantArg source;
        if (!fn_cast_source(arg, true, &source))
            return PyShCastOpResult_New(0, nullptr);
        void* result = nullptr;
        const int32_t status = host().casts.cast_to(&source, &result);
        return cast_result(status, result, &I::array_type());
    }

    static PyObject* cast_as(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        void* handle = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
            return PyShCastOpResult_New(0, nullptr);
        void* result = nullptr;
        const int32_t status = host().casts.cast_as(handle, &result);
        return cast_result(status, result, &I::array_type());
    }

    static PyObject* cast_from(PyObject*, PyObject*) { return PyShCastOpResult_New(0, nullptr); }

    static PyObject* reinterpret_obj(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        void* handle = nullptr;
        if (!fn_reinterpret_source(arg, &handle))
            return nullptr;
        void* result = nullptr;
        const int32_t status = host().casts.reinterpret_obj(handle, &result);
        if (fn_call_failed([&] { free_result(result); }))
            return nullptr;
        (void)status;  // a null result is None, whatever the status
        return wrap_result(result, &I::array_type());
    }

    static PyObject* is_assignable(PyObject*, PyObject* arg) {
        if (invalidate())
            return nullptr;
        void* handle = nullptr;
        if (!fn_conv_py_obj_to_clr_refobj_not_null_handle(arg, &handle))
            Py_RETURN_FALSE;
        const int32_t assignable = host().casts.is_assignable(handle);
        if (PyErr_Occurred())
            return nullptr;
        return PyBool_FromLong(assignable != 0);
    }

    // The gate, then the managed side's answer (for the converter).
    static int32_t assignable_for_argument(void* handle) {
        if (invalidate())
            return 0;
        return host().casts.is_assignable(handle);
    }

    static int convert(PyObject* object, VariantArg* arg, bool refuse_str) {
        if (object == Py_None) {
            arg->kind = 0;
            arg->payload = 0;
            return 1;
        }
        if (PyObject_TypeCheck(object, &I::array_type())) {
            arg->kind = 0;
            arg->payload = reinterpret_cast<uintptr_t>(clr_handle(object));
            return 1;
        }
        return convert_array_rest<assignable_for_argument>(object, arg, refuse_str);
    }
};

template <typename I>
struct InputArrayOps {
    static int32_t assignable_for_argument(void* handle) {
        if (fn_raise_host_state(input_array_state<I>()))
            return 0;
        return fn_host_singleton<InputArrayHost<I>>().is_assignable(handle);
    }

    static int convert(PyObject* object, VariantArg* arg, bool refuse_str) {
        if (object == Py_None) {
            arg->kind = 0;
            arg->payload = 0;
            return 1;
        }
        return convert_array_rest<assignable_for_argument>(object, arg, refuse_str);
    }
};

template <typename F>
PyCFunction keywords_row(F* function) {
    return reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(function));
}

template <typename I>
struct ArrayTables {
    using A = ArrayOps<I>;
    static inline PySequenceMethods sequence = {
        A::sq_length, A::sq_concat, A::sq_repeat, A::sq_item, nullptr,
        A::sq_ssitem, nullptr, A::sq_contains, nullptr, nullptr,
    };
    static inline PyMappingMethods mapping = {A::sq_length, A::mp_subscript, A::mp_ssubscript};
    static inline PyGetSetDef getset[] = {
        {PySh_TEXT("length"), A::length, nullptr, nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    static inline PyMethodDef methods[] = {
        {"_type_of", A::type_of, METH_NOARGS | METH_STATIC, nullptr},
        {"_cast_to", A::cast_to, METH_O | METH_STATIC, nullptr},
        {"_cast_from", A::cast_from, METH_O, nullptr},
        {"_reinterpret_obj", A::reinterpret_obj, METH_O | METH_STATIC, nullptr},
        {"_cast_as", A::cast_as, METH_O | METH_STATIC, nullptr},
        {"_is_assignable", A::is_assignable, METH_O | METH_STATIC, nullptr},
        {"get_type", wrapClrObject_get_type, METH_NOARGS, nullptr},
        {"index", A::index, METH_VARARGS, nullptr},
        {"count", A::count, METH_O, nullptr},
        {"sort", keywords_row(A::sort), METH_VARARGS | METH_KEYWORDS, nullptr},
        {"reverse", A::reverse, METH_NOARGS, nullptr},
        {"copy", A::copy, METH_NOARGS, nullptr},
        {"contains", A::contains, METH_O, nullptr},
        {nullptr, nullptr, 0, nullptr},
    };
};

// A static wrapper type: the shared deallocator, hash and comparison, no
// representation of its own, no constructor, default flags.
inline PyTypeObject generic_type(const char* name) {
    PyTypeObject type{};
    type.ob_base.ob_base.ob_refcnt = 1;
    type.tp_name = name;
    type.tp_basicsize = sizeof(PyClrObject);
    type.tp_dealloc = wrapClrObject_tp_dealloc;
    type.tp_hash = wrapClrObject_hash;
    type.tp_richcompare = wrapClrObject_tp_richcompare;
    type.tp_flags = Py_TPFLAGS_DEFAULT;
    type.tp_init = wrapClrObject_tp_init_fault;
    type.tp_alloc = PyType_GenericAlloc;
    return type;
}

template <typename I>
PyTypeObject make_array_type() {
    using T = ArrayTables<I>;
    PyTypeObject type = generic_type(I::array_name);
    type.tp_as_sequence = &T::sequence;
    type.tp_as_mapping = &T::mapping;
    type.tp_iter = I::iterable_iter;
    type.tp_methods = T::methods;
    type.tp_getset = T::getset;
    type.tp_base = &wrpPye_tyds_array;
    type.tp_new = ArrayOps<I>::tp_new;
    return type;
}

}  // namespace velmor_generic
