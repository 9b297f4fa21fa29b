"""A pure-ctypes stand-in for the product side of the assembly callbacks.

Python "objects" are fake addresses into a dict, so the tests can see what
the assembly built, raised and released without a real extension module.
"""

import ctypes

import velmor_standin as kit

BUILDER = ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int32)
BYTES_BUILDER = ctypes.CFUNCTYPE(ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int32)
EXCEPTION = ctypes.CFUNCTYPE(None, ctypes.c_void_p, ctypes.c_void_p)
GET_NONE = ctypes.CFUNCTYPE(ctypes.c_void_p)
REF = ctypes.CFUNCTYPE(None, ctypes.c_void_p)


class PyStringArg(ctypes.Structure):
    _fields_ = [("length", ctypes.c_int32), ("width", ctypes.c_int32),
                ("data", ctypes.c_void_p)]


class VariantArg(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("payload", ctypes.c_uint64)]


CATCH = ctypes.CFUNCTYPE(ctypes.c_int32, ctypes.POINTER(ctypes.c_void_p),
                         ctypes.POINTER(PyStringArg))


class FakeProduct:
    def __init__(self, lib, assembly=kit.ASSEMBLIES["gravia"], register=True):
        self.lib = lib
        self.assembly = assembly
        self.objects = {}      # fake address -> value
        self.built = []        # (builder, text)
        self.raised = []       # (name, message) as values (None for null)
        self.released = []
        self.pending_text = None  # (text, width) handed out by catch-and-clear
        self.fail_builds = False
        self._keep = []
        self.callbacks = {}    # Set...Callback member -> the ctypes callback passed
        if register:
            self.register_all()

    def _new(self, value):
        addr = 0x10000 + 16 * (len(self.objects) + 1)
        self.objects[addr] = value
        return addr

    def _builder(self, tag):
        def build(units, count):
            text = ctypes.string_at(units, 2 * count).decode("utf-16-le", "surrogatepass")
            self.built.append((tag, text))
            return None if self.fail_builds else self._new(text)
        return BUILDER(build)

    def member(self, cls, member, restype, *argtypes):
        status, addr = kit.create_delegate(self.lib, self.assembly, cls, member)
        assert status == 0, (cls, member, status)
        return ctypes.CFUNCTYPE(restype, *argtypes)(addr)

    def exchange(self, member, restype, *argtypes):
        return self.member(kit.EXCHANGE_HOST, member, restype, *argtypes)

    def object_host(self, member, restype, *argtypes):
        return self.member(kit.OBJECT_HOST, member, restype, *argtypes)

    def register_all(self):
        def on_exception(name, message):
            self.raised.append((self.objects.get(name), self.objects.get(message)))

        def on_catch(text_out, out):
            if self.pending_text is None:
                return -1
            text, width = self.pending_text
            self.pending_text = None
            codec = {1: "latin-1", 2: "utf-16-le", 4: "utf-32-le"}[width]
            buf = ctypes.create_string_buffer(text.encode(codec, "surrogatepass"))
            addr = self._new(buf)  # keeps the buffer alive like a str would
            out[0].length, out[0].width, out[0].data = len(text), width, ctypes.addressof(buf)
            text_out[0] = addr
            return 0

        cbs = {
            "SetPyObjApiCallbacks": None,
            "SetExceptionCallback": EXCEPTION(on_exception),
            "SetCatchAndClearErrorCallback": CATCH(on_catch),
            "SetU16StrBuilderCallback": self._builder("u16"),
            "SetPyStrBuilderCallback": self._builder("py"),
            "SetPyUnraisableStrBuilderCallback": self._builder("unraisable"),
        }
        self._obj_api = (ctypes.c_void_p * 3)(
            ctypes.cast(GET_NONE(lambda: self._new(None)), ctypes.c_void_p),
            ctypes.cast(REF(lambda o: None), ctypes.c_void_p),
            ctypes.cast(REF(self.released.append), ctypes.c_void_p))
        self._keep.append(self._obj_api)
        for name, cb in cbs.items():
            if cb is None:
                self.exchange(name, None, ctypes.c_void_p)(self._obj_api)
                continue
            self.callbacks[name] = cb
            self.exchange(name, None, type(cb))(cb)


def run_result(prelude: str, code: str, **env_kwargs):
    """Runs `prelude` and the dedented `code` in a subprocess (through the
    kit); returns the last value the code passed to its out() (a RESULT line
    of JSON)."""
    import json
    import textwrap

    proc = kit.run_python(prelude + textwrap.dedent(code), **env_kwargs)
    assert proc.returncode == 0, proc.stderr
    lines = [line for line in proc.stdout.splitlines() if line.startswith("RESULT ")]
    assert lines, proc.stdout + proc.stderr
    return json.loads(lines[-1][len("RESULT "):])
