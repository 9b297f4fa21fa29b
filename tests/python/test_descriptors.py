"""Descriptors for static members, their method objects and the buffer view."""
import ctypes
import weakref

import pytest

import velmor_testprobe as probe


class Sub(probe.Owner):
    pass


@pytest.fixture(scope="module")
def make(gravia):
    library = ctypes.PyDLL(gravia.__file__)
    rows = probe.rows()

    def bind(name, *argtypes):
        function = getattr(library, name)
        function.argtypes = list(argtypes)
        function.restype = ctypes.py_object
        return function

    field = bind("PyShDescr_NewStaticField", ctypes.py_object, ctypes.c_void_p)
    instance = bind("PyShDescr_NewInstanceMethod", ctypes.py_object, ctypes.c_void_p)
    static = bind("PyShDescr_NewStaticMethod", ctypes.py_object, ctypes.c_void_p)
    mixed = bind("PyShDescr_NewMixedMethod", ctypes.py_object, ctypes.c_void_p, ctypes.c_void_p)
    view = bind("fn_create_shlbuffer_view", ctypes.c_void_p, ctypes.c_ssize_t, ctypes.c_int32)
    owner = probe.Owner

    class Make:
        def field(self):
            return field(owner, rows["field"])

        def instance(self, row):
            return instance(owner, rows[row])

        def static(self, row):
            return static(owner, rows[row])

        def mixed(self, class_row, instance_row):
            return mixed(owner, rows[class_row], rows[instance_row])

        def view(self, data, length, read_only):
            return view(data, length, read_only)

    return Make()


def test_descriptor_types_are_in_the_root_module(gravia):
    assert gravia._FieldDescrType.__name__ == "_FieldDescrType"
    assert gravia._MixMethodDescrType.__module__ == "velmor.gravia"
    with pytest.raises(TypeError):
        gravia._FieldDescrType()


def test_static_field_reads_the_same_through_class_and_instance(make):
    descr = make.field()
    owner = probe.Owner
    assert descr.__get__(None, owner) == ("field", None, 42)
    assert descr.__get__(owner(), owner) == ("field", None, 42)
    assert descr.__get__(owner()) == ("field", None, 42)  # no owner: the instance's type
    assert repr(descr) == "<attribute 'field' of 'velmor_testprobe.Owner' objects>"
    assert descr.__doc__ == "a static field"
    with pytest.raises(TypeError, match=r"^descriptor 'field' needs a type, not 'int', as arg 2$"):
        descr.__get__(None, 5)


def test_static_method_object_is_made_once(make):
    descr = make.static("static_noargs")
    first = descr.__get__(None, probe.Owner)
    assert first is descr.__get__(None, probe.Owner)
    assert first is descr.__get__(probe.Owner(), probe.Owner)
    assert first() == ("noargs", None, None)
    assert repr(first) == "<extension method static_noargs of velmor_testprobe.Owner objects>"
    assert repr(descr) == "<method 'static_noargs' of 'velmor_testprobe.Owner' objects>"
    with pytest.raises(TypeError, match=r"^static_noargs\(\) takes no arguments \(1 given\)$"):
        first(1)
    one = make.static("static_onearg").__get__(None, probe.Owner)
    assert one(7) == ("onearg", None, 7)
    with pytest.raises(TypeError, match=r"^static_onearg\(\) takes no keyword arguments$"):
        one(7, key=1)
    with pytest.raises(TypeError, match=r"^static_onearg\(\) takes exactly one argument \(2 given\)$"):
        one(7, 8)
    many = make.static("static_varargs").__get__(None, probe.Owner)
    assert many(1, 2, k=3) == ("varargs", None, (1, 2), {"k": 3})


UNBOUND_CASES = [
    ("noargs", (), "unbound method noargs() needs a 'self' argument"),
    ("noargs", (5,), "descriptor 'noargs' for 'velmor_testprobe.Owner' objects doesn't apply to a 'int' object"),
    ("noargs", (probe.Owner(), 1), "noargs() takes no arguments (1 given)"),
    ("onearg", (probe.Owner(),), "onearg() takes exactly one argument (0 given)"),
    ("onearg", (probe.Owner(), 1, 2), "onearg() takes exactly one argument (2 given)"),
    ("varargs", (), "unbound method varargs() needs a 'self' argument"),
]


@pytest.mark.parametrize("row, args, text", UNBOUND_CASES)
def test_unbound_method_checks(make, row, args, text):
    method = make.instance(row).__get__(None, probe.Owner)
    with pytest.raises(TypeError) as raised:
        method(*args)
    assert str(raised.value) == text


def test_unbound_and_bound_calls(make):
    owner = probe.Owner()
    unbound = make.instance("varargs").__get__(None, probe.Owner)
    assert unbound(owner, "a", "b") == ("varargs", owner, ("a", "b"), None)
    assert repr(unbound) == "<extension method varargs of velmor_testprobe.Owner objects>"
    sub = Sub()
    assert make.instance("onearg").__get__(None, probe.Owner)(sub, 3) == ("onearg", sub, 3)
    bound = make.instance("onearg").__get__(owner, probe.Owner)
    assert bound(9) == ("onearg", owner, 9)
    assert repr(bound).startswith("<extension method onearg of velmor_testprobe.Owner object at 0x")
    with pytest.raises(TypeError, match=r"^onearg\(\) takes no keyword arguments$"):
        bound(9, x=1)
    with pytest.raises(TypeError, match="doesn't apply to a 'str' object"):
        make.instance("onearg").__get__("text", probe.Owner)


def test_method_objects_compare_by_bound_object_and_function(make):
    descr = make.instance("noargs")
    a, b = probe.Owner(), probe.Owner()
    first, second = descr.__get__(a, probe.Owner), descr.__get__(a, probe.Owner)
    assert first is not second
    assert first == second and hash(first) == hash(second)
    assert first != descr.__get__(b, probe.Owner)
    assert (first == 5) is False
    with pytest.raises(TypeError):
        first < second
    assert weakref.ref(first)() is first
    assert first.__doc__ == "no arguments"
    assert make.instance("varargs").__get__(a, probe.Owner).__doc__ is None


@pytest.mark.parametrize("made", [
    lambda make: make.instance("fastcall"),
    lambda make: make.static("static_tuple"),
    lambda make: make.mixed("static_varargs", "fastcall"),
    lambda make: make.mixed("static_tuple", "onearg"),
], ids=["instance-fastcall", "static-tuple-without-keywords", "mixed-fastcall-instance-row",
        "mixed-tuple-class-row"])
def test_rows_of_another_calling_convention_are_refused(make, made):
    # Such a row would be called with the wrong arguments: no descriptor is made.
    with pytest.raises(SystemError, match=r"^\w+\(\) has a calling convention \(flags 0x[0-9a-f]+\) "
                                          r"its method object cannot call$"):
        made(make)


def test_mixed_descriptor_static_on_class_bound_on_instance(make):
    descr = make.mixed("static_varargs", "onearg")
    on_class = descr.__get__(None, probe.Owner)
    assert on_class is descr.__get__(None, probe.Owner)
    assert on_class(1, 2) == ("varargs", None, (1, 2), None)
    owner = probe.Owner()
    assert descr.__get__(owner, probe.Owner)(5) == ("onearg", owner, 5)
    assert repr(descr) == "<method 'onearg' of 'velmor_testprobe.Owner' objects>"


def test_buffer_view(make):
    data = ctypes.create_string_buffer(b"abcdef", 6)
    writable = memoryview(make.view(ctypes.addressof(data), 6, 0))
    assert writable.tobytes() == b"abcdef" and not writable.readonly
    writable[0] = ord("X")
    assert data.raw[:1] == b"X"
    read_only = make.view(ctypes.addressof(data), 6, 1)
    assert memoryview(read_only).readonly
    get_buffer = ctypes.pythonapi.PyObject_GetBuffer
    get_buffer.argtypes = [ctypes.py_object, ctypes.c_void_p, ctypes.c_int]
    view_record = ctypes.create_string_buffer(80)
    with pytest.raises(BufferError):
        get_buffer(read_only, view_record, 1)  # PyBUF_WRITABLE
    assert memoryview(make.view(ctypes.addressof(data), 0, 0)).tobytes() == b""
    assert type(read_only).__name__ == "_ShlBufferView"
