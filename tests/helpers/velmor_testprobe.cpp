// A test-only extension module: leaves a Python error pending and then calls
// a native callback the product handed to the managed side, as managed code
// would after one of its callbacks into Python failed; runs Python code on
// a native thread under a thread state another thread made, as an embedder
// that hands a state on does.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

// The C API of later interpreter levels for the earlier ones (the engine's).
#include "py_compat.h"

#include <cstdint>
#include <cstring>
#include <thread>

namespace {

struct StringRecord {
    int32_t length;
    int32_t width;
    const void* data;
};

using catch_and_clear_fn = int32_t (*)(PyObject**, StringRecord*);

// catch_and_clear(address, raiser_or_exception)
// A callable is called (its exception stays pending, with its traceback);
// an exception instance is set without a traceback; None sets nothing.
// Returns (status, text or None, pending error after the call or None).
PyObject* catch_and_clear(PyObject*, PyObject* args) {
    unsigned long long address = 0;
    PyObject* source = nullptr;
    if (!PyArg_ParseTuple(args, "KO", &address, &source))
        return nullptr;
    if (PyExceptionInstance_Check(source)) {
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(source)), source);
    } else if (source != Py_None) {
        PyObject* result = PyObject_CallNoArgs(source);
        if (result != nullptr) {
            Py_DECREF(result);
            PyErr_SetString(PyExc_AssertionError, "the raiser did not raise");
            return nullptr;
        }
    }
    PyObject* text = reinterpret_cast<PyObject*>(0x1);  // must stay untouched without an error
    StringRecord record = {-7, -7, nullptr};
    const int32_t status = reinterpret_cast<catch_and_clear_fn>(address)(&text, &record);
    PyObject* pending = PyErr_Occurred() ? Py_True : Py_False;
    PyErr_Clear();
    PyObject* decoded = Py_None;
    Py_INCREF(decoded);
    if (status == 0) {
        Py_DECREF(decoded);
        decoded = PyUnicode_FromKindAndData(record.width, record.data, record.length);
        Py_DECREF(text);
        if (decoded == nullptr)
            return nullptr;
    } else if (text != reinterpret_cast<PyObject*>(0x1) || record.length != -7) {
        Py_DECREF(decoded);
        PyErr_SetString(PyExc_AssertionError, "outputs were touched");
        return nullptr;
    }
    return Py_BuildValue("iNO", status, decoded, pending);
}

using object_entry_fn = void (*)(PyObject*);

// call_with_error(address, exception, argument)
// Sets `exception` (without a traceback) and calls the entry at `address`,
// which takes one object and answers nothing, with `argument`. Returns the
// error pending after the call (the exception, taken out) or None.
PyObject* call_with_error(PyObject*, PyObject* args) {
    unsigned long long address = 0;
    PyObject* exception = nullptr;
    PyObject* argument = nullptr;
    if (!PyArg_ParseTuple(args, "KOO", &address, &exception, &argument))
        return nullptr;
    if (!PyExceptionInstance_Check(exception)) {
        PyErr_SetString(PyExc_TypeError, "an exception instance is needed");
        return nullptr;
    }
    PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exception)), exception);
    reinterpret_cast<object_entry_fn>(address)(argument);
    if (!PyErr_Occurred())
        Py_RETURN_NONE;
    PyObject *type, *value, *traceback;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    Py_XDECREF(type);
    Py_XDECREF(traceback);
    return value != nullptr ? value : Py_NewRef(Py_None);
}

// ---------------------------------------------------------------------------
// Rows and an owner type for the descriptor tests: each function answers
// ("<row>", self, argument) so the tests see what the call variant passed.

PyObject* echo(const char* row, PyObject* self, PyObject* arg) {
    return Py_BuildValue("(sOO)", row, self != nullptr ? self : Py_None,
                         arg != nullptr ? arg : Py_None);
}
PyObject* row_noargs(PyObject* self, PyObject* arg) { return echo("noargs", self, arg); }
PyObject* row_onearg(PyObject* self, PyObject* arg) { return echo("onearg", self, arg); }
PyObject* row_varargs(PyObject* self, PyObject* args, PyObject* kwargs) {
    return Py_BuildValue("(sOOO)", "varargs", self != nullptr ? self : Py_None, args,
                         kwargs != nullptr ? kwargs : Py_None);
}
PyObject* field_getter(PyObject* self, void* closure) {
    return Py_BuildValue("(sOn)", "field", self != nullptr ? self : Py_None,
                         reinterpret_cast<Py_ssize_t>(closure));
}

PyMethodDef test_rows[] = {
    {"noargs", row_noargs, METH_NOARGS, "no arguments"},
    {"onearg", row_onearg, METH_O, nullptr},
    {"varargs", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(row_varargs)),
     METH_VARARGS | METH_KEYWORDS, ""},
    {"static_noargs", row_noargs, METH_NOARGS | METH_STATIC, nullptr},
    {"static_onearg", row_onearg, METH_O | METH_STATIC, nullptr},
    {"static_varargs", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(row_varargs)),
     METH_VARARGS | METH_KEYWORDS | METH_STATIC, nullptr},
    // Conventions the method objects cannot call: refused when made.
    {"fastcall", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(row_varargs)),
     PySh_METH_FASTCALL_KEYWORDS, nullptr},
    {"static_tuple", row_onearg, METH_VARARGS | METH_STATIC, nullptr},
};
PyGetSetDef test_fields[] = {
    {PySh_TEXT("field"), field_getter, nullptr, PySh_TEXT("a static field"), reinterpret_cast<void*>(42)},
};

struct OwnerObject {
    PyObject_HEAD
};

PyTypeObject OwnerType = {
    PyVarObject_HEAD_INIT(nullptr, 0) "velmor_testprobe.Owner", sizeof(OwnerObject), 0,
};

PyObject* rows(PyObject*, PyObject*) {
    PyObject* result = PyDict_New();
    for (PyMethodDef& row : test_rows) {
        PyObject* address = PyLong_FromVoidPtr(&row);
        PyDict_SetItemString(result, row.ml_name, address);
        Py_DECREF(address);
    }
    PyObject* address = PyLong_FromVoidPtr(&test_fields[0]);
    PyDict_SetItemString(result, "field", address);
    Py_DECREF(address);
    return result;
}

// leak_one(object): keeps one more reference to `object` for good, on
// purpose: a leak of one reference per call for the leak hunt to find.
PyObject* leak_one(PyObject*, PyObject* object) {
    Py_INCREF(object);
    Py_RETURN_NONE;
}

// run_in_handed_state(callable, how)
// Makes a thread state of this interpreter here (PyThreadState_New, so its
// thread id is this thread's), then runs `callable` under it on a new native
// thread while this thread waits without the lock. how="swap": the worker
// takes the lock under a state of its own (PyGILState_Ensure) and swaps the
// made one in around the call (PyThreadState_Swap); how="restore": the
// worker takes the lock with the made state itself (PyEval_RestoreThread).
// Returns what the callable returned, or raises what it raised.
PyObject* run_in_handed_state(PyObject*, PyObject* args) {
    PyObject* callable = nullptr;
    const char* how = nullptr;
    if (!PyArg_ParseTuple(args, "Os", &callable, &how))
        return nullptr;
    const bool swap = std::strcmp(how, "swap") == 0;
    if (!swap && std::strcmp(how, "restore") != 0) {
        PyErr_SetString(PyExc_ValueError, "how is 'swap' or 'restore'");
        return nullptr;
    }
    PyThreadState* handed = PyThreadState_New(PyThreadState_Get()->interp);
    if (handed == nullptr)
        return PyErr_NoMemory();
    PyObject* result = nullptr;
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    const auto run = [&] {
        result = PyObject_CallNoArgs(callable);
        if (result == nullptr)
            PyErr_Fetch(&type, &value, &traceback);
    };
    Py_BEGIN_ALLOW_THREADS
    std::thread worker([&] {
        if (swap) {
            const PyGILState_STATE own = PyGILState_Ensure();
            PyThreadState* before = PyThreadState_Swap(handed);
            run();
            PyThreadState_Swap(before);
            PyGILState_Release(own);
        } else {
            PyEval_RestoreThread(handed);
            run();
            PyEval_SaveThread();
        }
    });
    worker.join();
    Py_END_ALLOW_THREADS
    PyThreadState_Clear(handed);
    PyThreadState_Delete(handed);
    if (result == nullptr)
        PyErr_Restore(type, value, traceback);
    return result;
}

PyMethodDef methods[] = {
    {"catch_and_clear", catch_and_clear, METH_VARARGS, nullptr},
    {"run_in_handed_state", run_in_handed_state, METH_VARARGS, nullptr},
    {"call_with_error", call_with_error, METH_VARARGS, nullptr},
    {"rows", rows, METH_NOARGS, nullptr},
    {"leak_one", leak_one, METH_O, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef definition = {PyModuleDef_HEAD_INIT, "velmor_testprobe", nullptr, -1, methods,
                          nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit_velmor_testprobe() {
    OwnerType.tp_flags = Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE;
    OwnerType.tp_new = PyType_GenericNew;
    if (PyType_Ready(&OwnerType) < 0)
        return nullptr;
    PyObject* module = PyModule_Create(&definition);
    if (module == nullptr)
        return nullptr;
    Py_INCREF(&OwnerType);
    if (PyModule_AddObject(module, "Owner", reinterpret_cast<PyObject*>(&OwnerType)) < 0) {
        Py_DECREF(&OwnerType);
        Py_DECREF(module);
        return nullptr;
    }
    return module;
}
