// velmor.nessel stand-in: BytesAsStream, a raw io stream over an in-memory byte
// buffer. The class is plain Python, run from the module init. No capsule.
#include "sibling_common.h"

namespace {

using namespace velmor::standin;

// Runs with __name__ = "velmor.nessel", so the class's __module__ is right.
constexpr const char kSource[] = R"PY(
import io as _io


class BytesAsStream(_io.RawIOBase):
    """Readable, writable and seekable raw stream over an in-memory byte buffer.

    BytesAsStream(initial_bytes=None): initial_bytes is any bytes-like object; it
    is copied. The position starts at 0.
    """

    _data = None

    def __init__(self, initial_bytes=None):
        super().__init__()
        self._data = _io.BytesIO() if initial_bytes is None else _io.BytesIO(initial_bytes)

    def _check_open(self):
        if self.closed:
            raise ValueError("I/O operation on closed stream.")

    def readable(self):
        self._check_open()
        return True

    def writable(self):
        self._check_open()
        return True

    def seekable(self):
        self._check_open()
        return True

    def readinto(self, buffer):
        self._check_open()
        return self._data.readinto(buffer)

    def write(self, data):
        self._check_open()
        return self._data.write(data)

    def seek(self, offset, whence=_io.SEEK_SET):
        self._check_open()
        return self._data.seek(offset, whence)

    def tell(self):
        self._check_open()
        return self._data.tell()

    def truncate(self, size=None):
        self._check_open()
        return self._data.truncate(size)

    def getvalue(self):
        """The whole buffer, as bytes."""
        self._check_open()
        return self._data.getvalue()

    def close(self):
        try:
            super().close()
        finally:
            if self._data is not None:
                self._data.close()
)PY";

int populate(PyObject* module) {
    PyObject* globals = Py_BuildValue("{sssO}", "__name__", "velmor.nessel", "__builtins__", PyEval_GetBuiltins());
    if (globals == nullptr) {
        return -1;
    }
    PyObject* result = PyRun_String(kSource, Py_file_input, globals, globals);
    Py_XDECREF(result);
    int status = -1;
    if (result != nullptr) {
        PyObject* cls = PyDict_GetItemString(globals, "BytesAsStream");  // borrowed
        status = cls != nullptr ? PyModule_AddObjectRef(module, "BytesAsStream", cls) : -1;
        if (cls == nullptr) {
            PyErr_SetString(PyExc_RuntimeError, "velmor.nessel: BytesAsStream was not defined");
        }
    }
    Py_DECREF(globals);
    return status;
}

PyModuleDef module_def = {
    PyModuleDef_HEAD_INIT, "velmor.nessel", "Stand-in for velmor.nessel.", -1, nullptr, nullptr, nullptr,
    nullptr, nullptr,
};

}  // namespace

PyMODINIT_FUNC PyInit_nessel() {
    return create_sibling({&module_def, populate, nullptr, 0});
}
