"""Regressions of the engine of the generated types (py_wrappers and the
object layer), each one a fault that was found and fixed."""
import ctypes

import pytest

import velmor_standin as kit

from startup import load_error, start

# An import that fails before the root builder runs: no enumeration type is
# made, yet the module's exported converters are reachable by address.
_CALL_ENUM_CONVERTER = """
import ctypes, glob, os
folders = [os.path.join(p, "velmor") for p in sys.path if p]
library = next(f for d in folders for f in glob.glob(os.path.join(d, "gravia.*.so")))
convert = getattr(ctypes.PyDLL(library), %(symbol)r)
convert.restype = ctypes.py_object
convert.argtypes = [ctypes.c_int32]
try:
    convert(2)
    result["converted"] = None
except Exception as error:
    result["converted"] = [type(error).__name__, str(error),
                           type(error.__cause__).__name__ if error.__cause__ else None]
"""


@pytest.mark.parametrize("symbol, qualified", [
    ("wrpPy_conv_clr_to_py_69165C0A_ContentAlignment", "velmor.gravia.ContentAlignment"),
    ("wrpPy_conv_clr_to_py_0C3D3D49_GraphicsUnit", "velmor.gravia.GraphicsUnit"),
])
def test_enum_result_converter_before_its_type_exists_raises(symbol, qualified):
    report = start(after=_CALL_ENUM_CONVERTER % {"symbol": symbol}, load_result=0)
    assert report["returncode"] == 0, report["stderr"]
    assert report["error"] == load_error(-1007)
    assert report["converted"] == [
        "ImportError", f"enum type '{qualified}' is not initialized", "TypeError"]


def test_a_failed_second_init_keeps_the_object_held_before(gravia, standin, live):
    brush = gravia.SolidBrush(gravia.Color.red)
    before = kit.live_handles()
    kit.set_throw("WrpInterop.Velmor.Gravia", "WrpNs_System.WrpNs_Drawing.WrpCs_SolidBru_43898902",
                  "ctor_000_SolidBrush", "System.OutOfMemoryException", "no brush")
    try:
        with pytest.raises(RuntimeError, match="no brush"):
            brush.__init__(gravia.Color.blue)
    finally:
        kit.clear_throw()
    assert brush.color == gravia.Color.red
    assert kit.live_handles() == before


# ---- result wrapping when the managed type-name lookup fails ---------------

GRAVIA = "WrpInterop.Velmor.Gravia"
EXCHANGE_HOST = "Velmor.WrpGen.Interop.ExchangeHost"
NO_NAME = r"^Proxy error\(System.InvalidOperationException\): no type name$"


class _OutArg(ctypes.Structure):
    _fields_ = [("handle", ctypes.c_void_p), ("type_key", ctypes.c_int64)]


class _CollectionArg(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_uint32), ("result", _OutArg)]


def _interop():
    import velmor.gravia._wrpgen._interop as interop

    return interop


def _product(name, restype, *argtypes):
    from managed_collections import product_function

    return product_function(name, restype, *argtypes)


def _iteration(name):
    source = kit.object_wrapper(kit.make_enumerable(["a"], enumerator_type=name))
    return iter(_interop()._IterableWrapper._cast_to(source).value)


def _interface(name):
    convert = _product("fn_conv_clr_ifcimpl_to_py_ifcimpl", ctypes.py_object,
                       ctypes.POINTER(_OutArg), ctypes.py_object)
    arg = _OutArg(kit.new_object(name), kit.type_key(name))
    return convert(ctypes.byref(arg), _interop()._IDisposableWrapper)


def _collection_result(function, declared, kind):
    def wrap_result(name):
        convert = _product(function, ctypes.py_object, ctypes.POINTER(_CollectionArg),
                           ctypes.py_object)
        arg = _CollectionArg(kind, _OutArg(kit.new_object(name), kit.type_key(name)))
        return convert(ctypes.byref(arg), getattr(_interop(), declared))

    return wrap_result


def _built(name):
    build = _product("fn_write_py_tpo", ctypes.py_object, ctypes.c_void_p, ctypes.c_int64)
    return build(kit.new_object(name), kit.type_key(name))


def _tried(name):
    build = _product("fn_try_write_py_tpo", ctypes.c_int32, ctypes.c_void_p, ctypes.c_int64,
                     ctypes.POINTER(ctypes.c_void_p))
    out = ctypes.c_void_p(0x1234)  # written only on success (1) and on failure (-1)
    try:
        assert build(kit.new_object(name), kit.type_key(name), ctypes.byref(out)) == 1
    except RuntimeError:
        assert out.value is None  # a failure, not an unknown type
        raise
    made = ctypes.cast(out, ctypes.py_object).value
    ctypes.pythonapi.Py_DecRef(ctypes.py_object(made))  # the out slot's own reference
    return made


# How a result is wrapped, and the Python type its runtime type is registered
# as, which the wrapper gets once the lookup works.
_LOOKUPS = {
    "iteration": (_iteration, "_IterWrapper"),
    "interface": (_interface, "_StreamWrapper"),
    "interface or Python object": (
        _collection_result("fn_conv_clr_ifcimpl_to_py_ifcimpl_wps", "_IDisposableWrapper", 0),
        "_StreamWrapper"),
    "interface or Python object, a value": (
        _collection_result("fn_conv_clr_ifcimpl_to_py_ifcimpl_wps", "_IDisposableWrapper", 1),
        "_StreamWrapper"),
    "abstract object": (
        _collection_result("fn_conv_clr_absobj_to_py_absobj", "_StreamWrapper", 0),
        "_IDisposableWrapper"),
    "abstract object, a value": (
        _collection_result("fn_conv_clr_absobj_to_py_absobj", "_StreamWrapper", 1),
        "_IDisposableWrapper"),
    "object builder": (_built, "_IDisposableWrapper"),
    "object builder that may decline": (_tried, "_IDisposableWrapper"),
}


@pytest.mark.first_use
@pytest.mark.parametrize("path", list(_LOOKUPS))
def test_a_failing_type_name_lookup_makes_no_wrapper_and_is_not_remembered(gravia, live, path):
    wrap_result, registered = _LOOKUPS[path]
    name = "Velmor.Test.LookupFails." + "".join(c for c in path.title() if c.isalpha())
    register = _product("fn_register_wrapper_type", None, ctypes.c_char_p, ctypes.py_object)
    register(name.encode(), getattr(_interop(), registered))
    kit.set_throw(GRAVIA, EXCHANGE_HOST, "GetTypeName", "System.InvalidOperationException",
                  "no type name")
    try:
        with pytest.raises(RuntimeError, match=NO_NAME):
            wrap_result(name)
    finally:
        kit.clear_throw()
    # The handle went with the failure (the fixture counts handles); the
    # next result of the same runtime type asks for the name again and
    # gets the registered type.
    kit.clear_log()
    made = wrap_result(name)
    assert type(made).__name__ == registered
    assert [c["member"] for c in kit.managed_calls() if c["member"] == "GetTypeName"] == ["GetTypeName"]
    del made


@pytest.mark.parametrize("call", [
    lambda g, data: g.drawing2d.GraphicsPath([g.Point(1, 2)], data),   # a constructor's trial
    lambda g, data: g.Graphics.from_image(None).add_metafile_comment(data),  # a method
], ids=["constructor", "method"])
def test_a_byte_array_view_that_is_refused_is_given_back(gravia, live, call):
    # A strided view cannot give the simple view asked for: nothing may keep
    # an export of it (the view could not be released otherwise).
    view = memoryview(bytearray(b"abcdef"))[::2]
    with pytest.raises((BufferError, TypeError)) as raised:
        call(gravia, view)
    assert "can't get internal buffer" in str(raised.value)
    view.release()


# ---- list searches, integer read-back, by-reference arrays, null objects ----

class _Refusing:
    """An item whose comparison raises an error of type `error`."""

    def __init__(self, error):
        self.error = error

    def __eq__(self, other):
        raise self.error("no comparing")


class _Emptying:
    """An item whose comparison empties the list it is in."""

    def __init__(self, backing):
        self.backing = backing

    def __eq__(self, other):
        self.backing.clear()
        return False


def _outcome(call):
    try:
        return call()
    except ValueError as error:
        return str(error)


# A search of a managed list over a Python list, and its answer for an
# absent value.
LIST_SEARCHES = {
    "in": (lambda w, x: x in w, False),
    "index": (lambda w, x: w.index(x), "value is not in list"),
}


@pytest.mark.parametrize("name", list(LIST_SEARCHES))
def test_a_search_of_a_python_list_propagates_what_a_comparison_raises(gravia, live, name):
    from managed_collections import wrap

    search, absent = LIST_SEARCHES[name]
    # As for a Python list: the item's own error, never "absent".
    for error in (ValueError, KeyboardInterrupt):
        managed = wrap("_IListWrapper", kit.list_over([1, _Refusing(error)]))
        with pytest.raises(error) as raised:
            search(managed, 2)
        assert type(raised.value) is error and raised.value.args == ("no comparing",)
        del raised, managed
    # A comparison that empties the list ends the walk there.
    backing = []
    backing.extend([_Emptying(backing), 2])
    managed = wrap("_IListWrapper", kit.list_over(backing))
    assert _outcome(lambda: search(managed, 2)) == absent
    assert backing == []


@pytest.mark.parametrize("value", [2**64, -2**63 - 1], ids=["above", "below"])
def test_an_int_beyond_64_bits_read_back_overflows(gravia, live, value):
    from managed_collections import ilist

    managed = ilist()
    with pytest.raises(OverflowError, match="^int too big to convert$"):
        managed.append(value)
    assert len(managed) == 0


class _Lending:
    """A sequence of three PointF values that takes itself out of `holder`
    when its first item is read, and logs its reads and its end."""

    def __init__(self, gravia, holder, events):
        self.gravia, self.holder, self.events = gravia, holder, events

    def __len__(self):
        return 3

    def __getitem__(self, index):
        if not 0 <= index < 3:
            raise IndexError(index)
        self.events.append(index)
        if index == 0:
            self.holder[0] = None
        return self.gravia.PointF(float(index), 1.0)

    def __del__(self):
        self.events.append("freed")


@pytest.mark.parametrize("method, extra", [("enumerate", ()), ("copy_data", (0, 1))])
def test_a_by_reference_array_outlives_its_holder_during_the_call(d2, gravia, live, method, extra):
    # The managed member reads the array given in; the holder's item is
    # replaced under that read, and the array must still be there for the
    # rest of it.
    path = d2.GraphicsPath()
    path.add_lines([gravia.Point(0, 0), gravia.Point(4, 0)])
    walker = d2.GraphicsPathIterator(path)
    events, holder, types = [], [None], []
    holder[0] = _Lending(gravia, holder, events)
    assert getattr(walker, method)(holder, types, *extra) == 2
    assert events == [0, 1, 2, "freed"]
    assert [(p.x, p.y) for p in holder[0]] == [(0.0, 0.0), (4.0, 0.0)]
    assert kit.faults() == []


NULL_REFERENCE = ("Proxy error(System.NullReferenceException): "
                  "Object reference not set to an instance of an object.")


def _null(gravia, name):
    from managed_collections import interop

    cls = getattr(gravia, name, None) or getattr(interop(), name)
    return cls.__new__(cls)


# What reaches the object host or the enumerable host with a null object.
NULL_OBJECT_CALLS = {
    "hash": lambda g: hash(_null(g, "Pen")),
    "equality": lambda g: _null(g, "Pen") == _null(g, "Pen"),
    "get_type": lambda g: _null(g, "Pen").get_type(),
    "exit": lambda g: _null(g, "Pen").__exit__(None, None, None),
    "iter": lambda g: iter(_null(g, "_IListWrapper")),
    "str": lambda g: str(_null(g, "Pen")),
    "next": lambda g: next(_null(g, "_IterWrapper")),
    "stream-seekable": lambda g: _null(g, "_StreamWrapper").seekable(),
    "stream-read": lambda g: _null(g, "_StreamWrapper").read(1),
}


@pytest.mark.parametrize("call", list(NULL_OBJECT_CALLS))
def test_a_wrapper_without_an_object_raises_the_managed_error_in_the_host_members(gravia, live, call):
    with pytest.raises(RuntimeError) as raised:
        NULL_OBJECT_CALLS[call](gravia)
    assert str(raised.value) == NULL_REFERENCE
    del raised
    assert kit.faults() == []
