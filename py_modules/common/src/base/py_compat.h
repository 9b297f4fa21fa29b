// The C API that later interpreter levels added, for the levels before them
// (3.6 to 3.10): the one place where the source meets the level it is built
// for. Every entry is defined only below the level whose interpreter has it
// (the note on each entry names that level), so on 3.11 this header adds
// nothing and the interpreter's own definitions are used as they stand.
// The engine's base header includes it after <Python.h>; files that include
// <datetime.h> include it again after that header for the datetime entries.
//
// The entries behave as the interpreter's own do on the level that has them;
// where a level lacks the mechanism itself, the note says what stands in.

#ifndef VELMOR_PY_COMPAT_H
#define VELMOR_PY_COMPAT_H

#include <Python.h>

// ---------------------------------------------------------------------------
// Module entry point

// PyMODINIT_FUNC exports the entry point (default visibility, whatever the
// build's visibility of other symbols): from 3.9.
#if PY_VERSION_HEX < 0x03090000
#undef PyMODINIT_FUNC
#define PyMODINIT_FUNC extern "C" __attribute__((visibility("default"))) PyObject*
#endif

// ---------------------------------------------------------------------------
// References and object header

// Py_NewRef, Py_XNewRef: from 3.10. Like the interpreter's macros they take
// any object pointer.
#if PY_VERSION_HEX < 0x030A0000
static inline PyObject* PyShCompat_NewRef(PyObject* object) {
    Py_INCREF(object);
    return object;
}
static inline PyObject* PyShCompat_XNewRef(PyObject* object) {
    Py_XINCREF(object);
    return object;
}
#define Py_NewRef(object) PyShCompat_NewRef((PyObject*)(object))
#define Py_XNewRef(object) PyShCompat_XNewRef((PyObject*)(object))
#endif

// Py_IS_TYPE, Py_SET_TYPE, Py_SET_REFCNT: from 3.9.
#if PY_VERSION_HEX < 0x03090000
#define Py_IS_TYPE(object, type) (Py_TYPE(object) == (type))
static inline void PyShCompat_SET_TYPE(PyObject* object, PyTypeObject* type) { object->ob_type = type; }
static inline void PyShCompat_SET_REFCNT(PyObject* object, Py_ssize_t count) { object->ob_refcnt = count; }
#define Py_SET_TYPE(object, type) PyShCompat_SET_TYPE((PyObject*)(object), type)
#define Py_SET_REFCNT(object, count) PyShCompat_SET_REFCNT((PyObject*)(object), count)
#endif

// ---------------------------------------------------------------------------
// Types and modules

// Py_TPFLAGS_DISALLOW_INSTANTIATION: from 3.10. Before, a static type on
// `object` that leaves tp_new unset inherits none and cannot be called
// ("cannot create 'X' instances"), the refusal the flag gives: the flag is
// then no bit, and the types that carry it are such types.
#if PY_VERSION_HEX < 0x030A0000
#define Py_TPFLAGS_DISALLOW_INSTANTIATION 0UL
#endif

// The names and docs of PyMemberDef and PyGetSetDef rows: `const char*`
// from 3.7; 3.6's tables hold `char*`, which a string literal is cast to
// (the interpreter never writes through them). PySh_TEXT("name") in a row.
#if PY_VERSION_HEX < 0x03070000
#define PySh_TEXT(text) const_cast<char*>(text)
#else
#define PySh_TEXT(text) text
#endif

// PyModule_AddObjectRef: from 3.10 (the object's reference stays the
// caller's, whatever the result).
#if PY_VERSION_HEX < 0x030A0000
static inline int PyModule_AddObjectRef(PyObject* module, const char* name, PyObject* value) {
    if (value == NULL) {
        if (!PyErr_Occurred())
            PyErr_SetString(PyExc_SystemError, "PyModule_AddObjectRef() must be called with an exception "
                                               "raised if value is NULL");
        return -1;
    }
    Py_INCREF(value);
    if (PyModule_AddObject(module, name, value) < 0) {
        Py_DECREF(value);
        return -1;
    }
    return 0;
}
#endif

// ---------------------------------------------------------------------------
// Garbage collector

// PyObject_GC_IsTracked: from 3.9.
#if PY_VERSION_HEX < 0x03090000
static inline int PyObject_GC_IsTracked(PyObject* object) {
    return PyObject_IS_GC(object) && _PyObject_GC_IS_TRACKED(object);
}
#endif

// PyGC_Enable, PyGC_Disable: from 3.10. Before, the gc module's own
// isenabled(), enable() and disable() do the same (the previous state, 1
// or 0); an error of theirs is reported as unraisable, as the interpreter's
// functions raise none. The module is asked for by name, so an import hook
// runs: an interrupt or exit raised there stays pending, in place of what
// was pending before.
#if PY_VERSION_HEX < 0x030A0000
static inline int PyShCompat_GcSwitch(const char* action) {
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    int was_enabled = 0;
    PyObject* gc = PyImport_ImportModule("gc");
    PyObject* state = gc != NULL ? PyObject_CallMethod(gc, "isenabled", NULL) : NULL;
    if (state != NULL) {
        was_enabled = PyObject_IsTrue(state) > 0;
        Py_DECREF(state);
        PyObject* done = PyObject_CallMethod(gc, action, NULL);
        Py_XDECREF(done);
    }
    Py_XDECREF(gc);
    if (PyErr_Occurred() && !PyErr_ExceptionMatches(PyExc_Exception)) {
        Py_XDECREF(type);
        Py_XDECREF(value);
        Py_XDECREF(traceback);
        return was_enabled;
    }
    if (PyErr_Occurred())
        PyErr_WriteUnraisable(NULL);
    PyErr_Restore(type, value, traceback);
    return was_enabled;
}
static inline int PyGC_Enable(void) { return PyShCompat_GcSwitch("enable"); }
static inline int PyGC_Disable(void) { return PyShCompat_GcSwitch("disable"); }
#endif

// ---------------------------------------------------------------------------
// Calls

// PyObject_CallNoArgs, PyObject_CallOneArg, PyObject_CallMethodNoArgs,
// PyObject_CallMethodOneArg: from 3.9.
#if PY_VERSION_HEX < 0x03090000
static inline PyObject* PyObject_CallNoArgs(PyObject* callable) {
    return PyObject_CallFunctionObjArgs(callable, NULL);
}
static inline PyObject* PyObject_CallOneArg(PyObject* callable, PyObject* arg) {
    return PyObject_CallFunctionObjArgs(callable, arg, NULL);
}
static inline PyObject* PyObject_CallMethodNoArgs(PyObject* self, PyObject* name) {
    return PyObject_CallMethodObjArgs(self, name, NULL);
}
static inline PyObject* PyObject_CallMethodOneArg(PyObject* self, PyObject* name, PyObject* arg) {
    return PyObject_CallMethodObjArgs(self, name, arg, NULL);
}
#endif

// PyVectorcall_NARGS: from 3.8. Before, the fast calling convention
// (METH_FASTCALL, which on 3.6 alone takes the keyword names and from 3.7
// with METH_KEYWORDS) passes the plain count, which has no offset flag: the
// count is unchanged.
#if PY_VERSION_HEX < 0x03080000
static inline Py_ssize_t PyVectorcall_NARGS(size_t nargsf) { return (Py_ssize_t)nargsf; }
#endif

// The method flags of the fast calling convention with keyword names:
// METH_FASTCALL | METH_KEYWORDS from 3.7; on 3.6, METH_FASTCALL alone takes
// them (and the pair is refused).
#if PY_VERSION_HEX < 0x03070000
#define PySh_METH_FASTCALL_KEYWORDS METH_FASTCALL
#else
#define PySh_METH_FASTCALL_KEYWORDS (METH_FASTCALL | METH_KEYWORDS)
#endif

// PyObject_Vectorcall, PyObject_VectorcallMethod: from 3.9. Before, the
// call goes through a tuple of the positional arguments and a dict of the
// keyword ones (`kwnames` the names of the last arguments), which the
// callable sees the same way.
#if PY_VERSION_HEX < 0x03090000
// The count of a vectorcall's positional arguments, less the flag that lets
// the callee use the slot before them.
static inline Py_ssize_t PyShCompat_VectorCount(size_t nargsf) {
    return (Py_ssize_t)(nargsf & ~((size_t)1 << (8 * sizeof(size_t) - 1)));
}
static inline PyObject* PyShCompat_CallVector(PyObject* callable, PyObject* const* args, size_t nargsf,
                                              PyObject* kwnames) {
    const Py_ssize_t nargs = PyShCompat_VectorCount(nargsf);
    const Py_ssize_t nkw = kwnames != NULL ? PyTuple_GET_SIZE(kwnames) : 0;
    PyObject* tuple = PyTuple_New(nargs);
    if (tuple == NULL)
        return NULL;
    for (Py_ssize_t i = 0; i < nargs; ++i) {
        Py_INCREF(args[i]);
        PyTuple_SET_ITEM(tuple, i, args[i]);
    }
    PyObject* kwargs = NULL;
    if (nkw != 0) {
        kwargs = PyDict_New();
        for (Py_ssize_t i = 0; kwargs != NULL && i < nkw; ++i) {
            if (PyDict_SetItem(kwargs, PyTuple_GET_ITEM(kwnames, i), args[nargs + i]) < 0)
                Py_CLEAR(kwargs);
        }
        if (kwargs == NULL) {
            Py_DECREF(tuple);
            return NULL;
        }
    }
    PyObject* result = PyObject_Call(callable, tuple, kwargs);
    Py_DECREF(tuple);
    Py_XDECREF(kwargs);
    return result;
}
static inline PyObject* PyObject_Vectorcall(PyObject* callable, PyObject* const* args, size_t nargsf,
                                            PyObject* kwnames) {
    return PyShCompat_CallVector(callable, args, nargsf, kwnames);
}
static inline PyObject* PyObject_VectorcallMethod(PyObject* name, PyObject* const* args, size_t nargsf,
                                                  PyObject* kwnames) {
    PyObject* method = PyObject_GetAttr(args[0], name);
    if (method == NULL)
        return NULL;
    PyObject* result = PyShCompat_CallVector(method, args + 1, (size_t)(PyShCompat_VectorCount(nargsf) - 1), kwnames);
    Py_DECREF(method);
    return result;
}
#endif

// _PyObject_LookupAttr: from 3.7 (1 with the attribute, 0 without it and no
// error, -1 with an error other than AttributeError).
#if PY_VERSION_HEX < 0x03070000
static inline int _PyObject_LookupAttr(PyObject* object, PyObject* name, PyObject** result) {
    *result = PyObject_GetAttr(object, name);
    if (*result != NULL)
        return 1;
    if (!PyErr_ExceptionMatches(PyExc_AttributeError))
        return -1;
    PyErr_Clear();
    return 0;
}
#endif

// Py_RETURN_RICHCOMPARE: from 3.7.
#if PY_VERSION_HEX < 0x03070000
#define Py_RETURN_RICHCOMPARE(val1, val2, op)                                  \
    do {                                                                        \
        switch (op) {                                                           \
        case Py_EQ: if ((val1) == (val2)) Py_RETURN_TRUE; Py_RETURN_FALSE;      \
        case Py_NE: if ((val1) != (val2)) Py_RETURN_TRUE; Py_RETURN_FALSE;      \
        case Py_LT: if ((val1) < (val2)) Py_RETURN_TRUE; Py_RETURN_FALSE;       \
        case Py_GT: if ((val1) > (val2)) Py_RETURN_TRUE; Py_RETURN_FALSE;       \
        case Py_LE: if ((val1) <= (val2)) Py_RETURN_TRUE; Py_RETURN_FALSE;      \
        case Py_GE: if ((val1) >= (val2)) Py_RETURN_TRUE; Py_RETURN_FALSE;      \
        default: Py_RETURN_NOTIMPLEMENTED;                                      \
        }                                                                       \
    } while (0)
#endif

// ---------------------------------------------------------------------------
// Numbers

// PyShNumber_Index: PyNumber_Index, whose result is an exact int from 3.10.
// Before, an int subclass (bool among them) comes back as itself: its value
// is copied into an exact int, as 3.10 does.
#if PY_VERSION_HEX >= 0x030A0000
#define PyShNumber_Index(object) PyNumber_Index(object)
#else
static inline PyObject* PyShNumber_Index(PyObject* object) {
    PyObject* number = PyNumber_Index(object);
    if (number == NULL || PyLong_CheckExact(number))
        return number;
    PyObject* exact = _PyLong_Copy((PyLongObject*)number);
    Py_DECREF(number);
    return exact;
}
#endif

// PyShFloat_AsDouble: PyFloat_AsDouble, which reads an object that has
// __index__ but no __float__ through its index from 3.8. Before, this reads
// such an object as 3.8 does.
#if PY_VERSION_HEX >= 0x03080000
#define PyShFloat_AsDouble(object) PyFloat_AsDouble(object)
#else
static inline double PyShFloat_AsDouble(PyObject* object) {
    PyNumberMethods* number_methods = Py_TYPE(object)->tp_as_number;
    if (!PyFloat_Check(object) && number_methods != NULL && number_methods->nb_float == NULL &&
        number_methods->nb_index != NULL) {
        PyObject* number = PyNumber_Index(object);
        if (number == NULL)
            return -1.0;
        const double value = PyLong_AsDouble(number);
        Py_DECREF(number);
        return value;
    }
    return PyFloat_AsDouble(object);
}
#endif

// ---------------------------------------------------------------------------
// Recursion limit

// PyShThread_InRecursionAllowance: true while the running thread is on the
// frames that 3.6 to 3.8 grant past the recursion limit once a
// RecursionError was raised, until its depth falls well back under the
// limit; a call that goes 50 frames past the limit meanwhile aborts the
// process ("Cannot recover from stack overflow"), whatever would catch the
// error. From 3.9 no such allowance outlives the raising of the error (a
// deeper call raises RecursionError again): never.
#if PY_VERSION_HEX < 0x03090000
static inline bool PyShThread_InRecursionAllowance(void) { return PyThreadState_Get()->overflowed != 0; }
#else
static inline bool PyShThread_InRecursionAllowance(void) { return false; }
#endif

// ---------------------------------------------------------------------------
// Dictionaries and interpreter state

// PyDict_GET_SIZE: from 3.7.
#if PY_VERSION_HEX < 0x03070000
#define PyDict_GET_SIZE(dict) (((PyDictObject*)(dict))->ma_used)
#endif

// PyInterpreterState_Get: from 3.9 (the running thread's interpreter).
#if PY_VERSION_HEX < 0x03090000
static inline PyInterpreterState* PyInterpreterState_Get(void) { return PyThreadState_Get()->interp; }
#endif

// PyInterpreterState_Main: from 3.7. Before, the main interpreter is the
// first one made, the last of the list of interpreters.
#if PY_VERSION_HEX < 0x03070000
static inline PyInterpreterState* PyInterpreterState_Main(void) {
    PyInterpreterState* interp = PyInterpreterState_Head();
    while (PyInterpreterState_Next(interp) != NULL)
        interp = PyInterpreterState_Next(interp);
    return interp;
}
#endif

// PyInterpreterState_GetDict: from 3.8. Before, an interpreter has no
// dictionary for the state of its modules: that interpreter's `sys` module
// dictionary stands in (it lives as long as the interpreter; the engine's
// keys there are no identifiers, so they meet no attribute of `sys`).
#if PY_VERSION_HEX < 0x03080000
static inline PyObject* PyInterpreterState_GetDict(PyInterpreterState* interp) {
    return interp->sysdict;
}
#endif

#endif  // VELMOR_PY_COMPAT_H

// ---------------------------------------------------------------------------
// The datetime C API (after <datetime.h>)

#if defined(DATETIME_H) && !defined(VELMOR_PY_COMPAT_DATETIME_H)
#define VELMOR_PY_COMPAT_DATETIME_H

// PyTimeZone_FromOffset, PyTimeZone_FromOffsetAndName and
// PyDateTime_TimeZone_UTC: from 3.7, whose datetime C-API table holds the
// timezone constructor and the UTC zone. 3.6's table has neither: the
// module's own `datetime.timezone` builds the zone, and its `utc` is the UTC
// zone (borrowed, kept by the module as long as the process).
#if PY_VERSION_HEX < 0x03070000
static inline PyObject* PyShCompat_TimeZoneType(void) {
    static PyObject* type = NULL;
    if (type == NULL) {
        PyObject* module = PyImport_ImportModule("datetime");
        if (module == NULL)
            return NULL;
        type = PyObject_GetAttrString(module, "timezone");
        Py_DECREF(module);
    }
    return type;
}
static inline PyObject* PyTimeZone_FromOffset(PyObject* offset) {
    PyObject* type = PyShCompat_TimeZoneType();
    return type != NULL ? PyObject_CallFunctionObjArgs(type, offset, NULL) : NULL;
}
static inline PyObject* PyTimeZone_FromOffsetAndName(PyObject* offset, PyObject* name) {
    PyObject* type = PyShCompat_TimeZoneType();
    return type != NULL ? PyObject_CallFunctionObjArgs(type, offset, name, NULL) : NULL;
}
static inline PyObject* PyShCompat_TimeZone_UTC(void) {
    static PyObject* utc = NULL;
    if (utc == NULL) {
        PyObject* type = PyShCompat_TimeZoneType();
        utc = type != NULL ? PyObject_GetAttrString(type, "utc") : NULL;
    }
    return utc;
}
#define PyDateTime_TimeZone_UTC PyShCompat_TimeZone_UTC()
#endif

#endif  // VELMOR_PY_COMPAT_DATETIME_H
