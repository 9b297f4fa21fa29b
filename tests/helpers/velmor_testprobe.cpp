// A test-only extension module: leaves a Python error pending and then calls
// a native callback the product handed to the managed side, as managed code
// would after one of its callbacks into Python failed.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>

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

PyMethodDef methods[] = {
    {"catch_and_clear", catch_and_clear, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyModuleDef definition = {PyModuleDef_HEAD_INIT, "velmor_testprobe", nullptr, -1, methods,
                          nullptr, nullptr, nullptr, nullptr};

}  // namespace

PyMODINIT_FUNC PyInit_velmor_testprobe() {
    return PyModule_Create(&definition);
}
