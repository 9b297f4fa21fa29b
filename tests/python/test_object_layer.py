"""Wrapper objects, shared slots, result wrapping and the disposable,
enumerator and enumerable protocol types, against the stand-in."""
import ctypes
import itertools
import sys
import threading

import pytest

import velmor_standin as kit
from startup import start

GRAVIA = "WrpInterop.Velmor.Gravia"
DISPOSABLE = "System.IDisposable"


@pytest.fixture(scope="module")
def interop(gravia):
    import velmor.gravia._wrpgen._interop as interop

    return interop




def disposable(standin, type_name="Velmor.Test.Resource"):
    return kit.object_wrapper(kit.make_disposable(type_name))


def managed_str(wrapper):
    import velmor.gravia

    function = ctypes.PyDLL(velmor.gravia.__file__).wrapClrObject_str
    function.argtypes = [ctypes.py_object]
    function.restype = ctypes.py_object
    return function(wrapper)


def cast_value(result):
    assert result.status == 1, result
    return result.value


class TestInteropModule:
    NAMES = ["_IDisposableWrapper", "_IterWrapper", "_IterableWrapper"]

    def test_types_and_marks(self, interop):
        assert sys.modules["velmor.gravia._wrpgen._interop"] is interop
        for name in self.NAMES:
            t = getattr(interop, name)
            assert t.__module__ == "velmor.gravia._wrpgen._interop" and t.__name__ == name
            assert t.__dict__["_velmor_clr_host"] is None
            assert t.__dict__["_velmor_clr_castable_obj"] is None
            assert "_additional_interfaces" not in t.__dict__
            with pytest.raises(TypeError):
                class Sub(t):
                    pass
        assert interop._ShlBufferView.__name__ == "_ShlBufferView"

    @pytest.mark.parametrize("name", NAMES)
    def test_no_constructor(self, interop, name):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            getattr(interop, name)()

    @pytest.mark.parametrize("name", NAMES)
    def test_cast_helpers_that_need_no_managed_call(self, interop, standin, name):
        t = getattr(interop, name)
        calls = kit.managed_call_count()
        with pytest.raises(TypeError) as raised:
            t._reinterpret_obj(5)
        assert str(raised.value) == (
            f"cannot convert from  'int' to 'velmor.gravia._wrpgen._interop.{name}'")
        for argument in (5, "text", [1]):
            result = t._cast_to(argument)
            assert (result.status, result.value) == (0, None)
        assert t._is_assignable(None) is False and t._is_assignable("x") is False
        assert kit.managed_call_count() == calls

    def test_objects_that_merely_carry_the_mark_are_no_wrappers(self, interop, standin):
        class Fake:
            _velmor_clr_host = None

        calls = kit.managed_call_count()
        assert interop._IDisposableWrapper._cast_to(Fake()).status == 0
        assert interop._IDisposableWrapper._is_assignable(Fake()) is False
        assert kit.managed_call_count() == calls


class TestDisposable:
    def test_cast_and_with_block(self, interop, standin, live):
        source = disposable(standin)
        assert interop._IDisposableWrapper._is_assignable(source) is True
        wrapper = cast_value(interop._IDisposableWrapper._cast_to(source))
        assert type(wrapper) is interop._IDisposableWrapper
        with wrapper as target:
            assert target is wrapper
        assert kit.dispose_count(source.handle) == 1
        with pytest.raises(KeyError):
            with wrapper:
                raise KeyError("inside")
        assert kit.dispose_count(source.handle) == 2
        assert wrapper.__exit__() is None and wrapper.__exit__(None, None, None) is None
        assert kit.dispose_count(source.handle) == 4
        # The wrapper keeps its handle after disposal.
        assert wrapper == source

    def test_cast_results(self, interop, standin, live):
        result = interop._IDisposableWrapper._cast_to(None)
        assert (result.status, result.value) == (1, None)
        plain = kit.object_wrapper(kit.new_object("Velmor.Test.Plain"))
        assert interop._IDisposableWrapper._is_assignable(plain) is False
        with pytest.raises(RuntimeError) as raised:
            interop._IDisposableWrapper._cast_to(plain)
        assert str(raised.value).startswith("Proxy error(System.InvalidCastException): ")
        result = interop._IDisposableWrapper._cast_as(plain)
        assert (result.status, result.value) == (1, None)

    @pytest.mark.parametrize("status, with_value, raises, expected", [
        (7, True, True, (7, "wrapper")),
        (7, False, True, (7, None)),
        (-1, False, False, (-1, None)),
        (-1, True, False, (-1, "wrapper")),
    ])
    def test_statuses_are_passed_on(self, interop, standin, live, status, with_value, raises,
                                    expected):
        source = disposable(standin)
        kit.set_property(source.handle, "cast_status", status)
        kit.set_property(source.handle, "cast_value", with_value)
        kit.set_property(source.handle, "cast_raise", raises)
        result = interop._IDisposableWrapper._cast_to(source)
        value = result.value
        assert result.status == expected[0]
        if expected[1] is None:
            assert value is None
        else:
            assert type(value) is interop._IDisposableWrapper and value == source

    def test_minus_one_with_an_error_raises(self, interop, standin, live):
        source = disposable(standin)
        kit.set_property(source.handle, "cast_status", -1)
        kit.set_property(source.handle, "cast_raise", True)
        with pytest.raises(RuntimeError):
            interop._IDisposableWrapper._cast_as(source)


class TestSharedSlots:
    def test_hash_equality_and_string_form(self, interop, standin, live):
        source = disposable(standin)
        first = cast_value(interop._IDisposableWrapper._cast_to(source))
        second = cast_value(interop._IDisposableWrapper._cast_to(source))
        assert first is not second and first == second and not first != second
        kit.set_hash(source.handle, -1)  # the wrappers hold aliases of this object
        assert hash(first) == -2 and hash(second) == -2
        kit.set_hash(source.handle, 12345)
        assert hash(first) == 12345
        assert (first == 5) is False and (first != 5) is True
        with pytest.raises(TypeError):
            first < second
        # The protocol types keep the interpreter's repr; the shared string
        # slot of generated types gives the managed string form.
        assert repr(first).startswith("<velmor.gravia._wrpgen._interop._IDisposableWrapper object at 0x")
        kit.set_string(source.handle, "a resource \u00e9")
        assert managed_str(first) == "a resource \u00e9"

    def test_string_form_falls_back_to_the_type_and_address(self, interop, standin, live):
        source = disposable(standin)
        wrapper = cast_value(interop._IDisposableWrapper._cast_to(source))
        kit.set_property(source.handle, "string_status", 0)
        assert managed_str(wrapper) == (
            f"<velmor.gravia._wrpgen._interop._IDisposableWrapper object at 0x{id(wrapper):x}>")

    def test_reference_counts_stay_put(self, gravia, interop, standin, live):
        source = disposable(standin)
        before = sys.getrefcount(source)
        for _ in range(20):
            interop._IDisposableWrapper._cast_to(source)
            interop._IDisposableWrapper._is_assignable(source)
            interop._IDisposableWrapper._cast_as(source)
        assert sys.getrefcount(source) == before
        items = ["x" * 40, "y" * 40]
        iterable = cast_value(interop._IterableWrapper._cast_to(
            kit.object_wrapper(kit.make_enumerable(items))))
        counts = [sys.getrefcount(item) for item in list(iterable)]
        assert counts == [3, 3]  # the list, the loop variable and the call: nothing held elsewhere
        generator = (i for i in range(3))
        native = ctypes.PyDLL(gravia.__file__).wrpPye_conv_py_to_clr_iter
        native.argtypes = [ctypes.py_object, ctypes.c_void_p]
        record = ctypes.create_string_buffer(16)
        before = sys.getrefcount(generator)
        assert native(generator, record) == 1
        assert sys.getrefcount(generator) == before

    def test_comparing_with_none_asks_the_managed_side(self, interop, standin, live):
        wrapper = cast_value(interop._IDisposableWrapper._cast_to(disposable(standin)))
        kit.clear_log()
        assert (wrapper == None) is False  # noqa: E711
        (call,) = [c for c in kit.managed_calls() if c["member"] == "IsEqualsOfObj"]

    def test_a_managed_failure_in_hash_and_repr(self, interop, standin, live):
        wrapper = cast_value(interop._IDisposableWrapper._cast_to(disposable(standin)))
        kit.set_throw(GRAVIA, "Velmor.WrpGen.Interop.ObjectHost", "GetHashOfObj", "System.Exception", "no hash")
        kit.set_throw(GRAVIA, "Velmor.WrpGen.Interop.ObjectHost", "ToStringOfObj", "System.Exception", "no text")
        try:
            with pytest.raises(RuntimeError, match=r"^Proxy error\(System.Exception\): no hash$"):
                hash(wrapper)
            with pytest.raises(RuntimeError, match=r"^Proxy error\(System.Exception\): no text$"):
                managed_str(wrapper)
        finally:
            kit.clear_throw()

    def test_get_type_and_type_of(self, interop, standin, live):
        import velmor.quenda as quenda

        wrapper = cast_value(interop._IDisposableWrapper._cast_to(disposable(standin, "Velmor.Test.Thing")))
        managed_type = wrapper.get_type()
        assert type(managed_type) is quenda.Type
        assert kit.object_info(managed_type.handle)["properties"]["name"] == "Velmor.Test.Thing"
        protocol_type = interop._IDisposableWrapper._type_of()
        assert kit.object_info(protocol_type.handle)["properties"]["name"] == DISPOSABLE
        result = wrapper._cast_from(12)
        assert (result.status, result.value) == (0, None)


class TestIteration:
    def iterable(self, interop, items, **options):
        source = kit.object_wrapper(kit.make_enumerable(items, **options))
        return cast_value(interop._IterableWrapper._cast_to(source))

    def test_items_in_order_then_stop(self, interop, standin, live):
        iterable = self.iterable(interop, ["a", "b", "\U0001F600"])
        assert list(iterable) == ["a", "b", "\U0001F600"]
        iterator = iter(iterable)
        assert type(iterator) is interop._IterWrapper and iter(iterator) is iterator
        assert [next(iterator), next(iterator), next(iterator)] == ["a", "b", "\U0001F600"]
        with pytest.raises(StopIteration):
            next(iterator)

    def test_empty_and_null_enumerators(self, interop, standin, live):
        assert list(self.iterable(interop, [])) == []
        assert list(self.iterable(interop, ["x"], null_enumerator=True)) == []

    def test_managed_failure_midway(self, interop, standin, live):
        iterator = iter(self.iterable(interop, ["a", "b", "c"], fail_at=1))
        assert next(iterator) == "a"
        with pytest.raises(RuntimeError) as raised:
            next(iterator)
        assert str(raised.value).startswith("Proxy error(System.InvalidOperationException): ")

    @pytest.mark.first_use
    def test_enumerator_type_lookup_is_remembered(self, gravia, interop, standin, live):
        register = ctypes.PyDLL(gravia.__file__).fn_register_wrapper_type
        register.argtypes = [ctypes.c_char_p, ctypes.py_object]
        register.restype = None
        # Registered, but without _IterWrapper among its implicit interfaces.
        register(b"Velmor.Test.RegisteredEnumerator", interop._IterableWrapper)
        kit.clear_log()
        for _ in range(3):
            iterator = iter(self.iterable(interop, ["a"], enumerator_type="Velmor.Test.RegisteredEnumerator"))
            assert type(iterator) is interop._IterWrapper
        names = [c for c in kit.managed_calls() if c["member"] == "GetTypeName"]
        assert len(names) == 1


class TestResultWrapping:
    @pytest.fixture(scope="class")
    def native(self, gravia):
        library = ctypes.PyDLL(gravia.__file__)
        for name, restype, argtypes in [
            ("fn_write_py_tpo", ctypes.py_object, [ctypes.c_void_p, ctypes.c_int64]),
            ("fn_try_write_py_tpo", ctypes.c_int32,
             [ctypes.c_void_p, ctypes.c_int64, ctypes.POINTER(ctypes.c_void_p)]),
            ("fn_conv_clr_clsobj_to_py_clsobj", ctypes.py_object, [ctypes.c_void_p, ctypes.py_object]),
            ("fn_register_wrapper_type", None, [ctypes.c_char_p, ctypes.py_object]),
        ]:
            getattr(library, name).restype = restype
            getattr(library, name).argtypes = argtypes
        return library

    def test_unknown_runtime_type_frees_the_handle(self, native, standin, live):
        handle = kit.new_object("Velmor.Test.Unregistered")
        with pytest.raises(TypeError, match="^unknown wrapper type$"):
            native.fn_write_py_tpo(handle, kit.type_key("Velmor.Test.Unregistered"))
        handle = kit.new_object("Velmor.Test.Unregistered")
        out = ctypes.c_void_p(0x1234)
        assert native.fn_try_write_py_tpo(handle, kit.type_key("Velmor.Test.Unregistered"),
                                          ctypes.byref(out)) == 0
        assert out.value == 0x1234

    @pytest.mark.first_use
    def test_registered_runtime_type_and_the_key_cache(self, native, interop, standin, live):
        native.fn_register_wrapper_type(b"Velmor.Test.Registered", interop._IDisposableWrapper)
        key = kit.type_key("Velmor.Test.Registered")
        kit.clear_log()
        made = [native.fn_write_py_tpo(kit.new_object("Velmor.Test.Registered"), key) for _ in range(3)]
        assert all(type(m) is interop._IDisposableWrapper for m in made)
        assert len([c for c in kit.managed_calls() if c["member"] == "GetTypeName"]) == 1
        out = ctypes.c_void_p()
        assert native.fn_try_write_py_tpo(kit.new_object("Velmor.Test.Registered"), key,
                                          ctypes.byref(out)) == 1
        made.append(ctypes.cast(out, ctypes.py_object).value)
        ctypes.pythonapi.Py_DecRef(ctypes.py_object(made[-1]))
        del made

    def test_class_results(self, native, interop, standin, live):
        assert native.fn_conv_clr_clsobj_to_py_clsobj(None, interop._IDisposableWrapper) is None
        wrapper = native.fn_conv_clr_clsobj_to_py_clsobj(kit.new_object("Velmor.Test.X"),
                                                         interop._IDisposableWrapper)
        assert type(wrapper) is interop._IDisposableWrapper
        del wrapper

    @pytest.mark.first_use
    def test_names_told_apart_by_their_beginning(self, native, interop, standin, live):
        # Equal lengths and equal last twenty characters; one name registered
        # twice takes its second type.
        names = {"Velmor.Test.Alpha.ResultOfALongTypeName": interop._IDisposableWrapper,
                 "Velmor.Test.Bravo.ResultOfALongTypeName": interop._IterableWrapper,
                 "Velmor.Test.Bravo.ResultOfALongTypeNamf": interop._IterWrapper}
        native.fn_register_wrapper_type(b"Velmor.Test.Alpha.ResultOfALongTypeName", interop._IterWrapper)
        for name, type_ in names.items():
            native.fn_register_wrapper_type(name.encode(), type_)
        for name, type_ in names.items():
            made = native.fn_write_py_tpo(kit.new_object(name), kit.type_key(name))
            assert type(made) is type_, name
            del made

    @pytest.mark.first_use
    def test_names_of_every_length_on_every_thread(self, native, interop, standin, live):
        # The names arrive in blocks that a thread reuses up to a size: names
        # on both sides of it, in turns (a long one after a short one reads
        # its whole text), each under a new key so that it is asked for, on
        # the main thread and on threads that end.
        kinds = [interop._IDisposableWrapper, interop._IterableWrapper, interop._IterWrapper]
        names = {}
        for i, length in enumerate([20, 119, 120, 121, 300, 120]):
            prefix = f"Velmor.Test.Length{i}."
            name = prefix + "N" * (length - len(prefix))
            assert len(name) == length
            names[name] = kinds[i % 3]
            native.fn_register_wrapper_type(name.encode(), names[name])
        keys = itertools.count(0x7E5800000000)
        got = []

        def wrap_all():
            for name in list(names) + list(names)[::-1]:
                made = native.fn_write_py_tpo(kit.new_object(name), next(keys))
                got.append(type(made) is names[name])
                del made

        kit.clear_log()
        wrap_all()
        threads = [threading.Thread(target=wrap_all) for _ in range(3)]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        assert got == [True] * 48
        assert len([c for c in kit.managed_calls() if c["member"] == "GetTypeName"]) == 48


# A fresh interpreter wraps results of two runtime types under ever new
# keys, alternating, and reports the types it got (in order, once per type)
# and how many names each pass asked for.
_MANY_KEYS = """
import ctypes, sys, velmor.gravia
from velmor.gravia._wrpgen import _interop as interop
native = ctypes.PyDLL(velmor.gravia.__file__)
class OutArg(ctypes.Structure):
    _fields_ = [("handle", ctypes.c_void_p), ("type_key", ctypes.c_int64)]
native.fn_register_wrapper_type.argtypes = [ctypes.c_char_p, ctypes.py_object]
native.fn_register_wrapper_type.restype = None
native.fn_write_py_tpo.argtypes = [ctypes.c_void_p, ctypes.c_int64]
native.fn_write_py_tpo.restype = ctypes.py_object
native.fn_conv_clr_ifcimpl_to_py_ifcimpl.argtypes = [ctypes.POINTER(OutArg), ctypes.py_object]
native.fn_conv_clr_ifcimpl_to_py_ifcimpl.restype = ctypes.py_object
names = %(names)r
for name, registered in names:
    if registered:
        native.fn_register_wrapper_type(name.encode(), getattr(interop, registered))
def wrap(handle, key):
    if %(builder)r:
        return native.fn_write_py_tpo(handle, key)
    return native.fn_conv_clr_ifcimpl_to_py_ifcimpl(ctypes.byref(OutArg(handle, key)),
                                                    interop._IDisposableWrapper)
first = 0x7E5700000000
before = kit.live_handles()
result["types"], result["asked"] = [], []
for start, stop in %(passes)r:
    kit.clear_log()
    for key in range(start, stop):
        made = wrap(kit.new_object(names[key %% 2][0]), first + key)
        got = [type(made).__name__, sys.getrefcount(made)]
        if got not in result["types"]:
            result["types"].append(got)
        del made
    result["asked"].append(len([c for c in kit.managed_calls() if c["member"] == "GetTypeName"]))
result["handles"] = kit.live_handles() - before
"""


@pytest.mark.parametrize("builder, names, types", [
    (True, [("Velmor.Test.KeyedEven", "_IDisposableWrapper"), ("Velmor.Test.KeyedOdd", "_IterableWrapper")],
     ["_IDisposableWrapper", "_IterableWrapper"]),
    # An interface result remembers a name that is not registered too: its
    # wrapper is the declared interface.
    (False, [("Velmor.Test.KeyedStream", "_StreamWrapper"), ("Velmor.Test.KeyedUnregistered", None)],
     ["_StreamWrapper", "_IDisposableWrapper"]),
])
def test_more_type_keys_than_the_map_holds(builder, names, types):
    # Grown from 16 slots, the map holds every key from before its growths;
    # full after 4,096 keys, it starts over and holds the keys since. A new
    # key asks for its name once.
    passes = [(0, 3000), (0, 3000), (3000, 10_000), (9000, 10_000)]
    report = start(after=_MANY_KEYS % {"names": names, "builder": builder, "passes": passes})
    assert report["ok"], report
    assert report["types"] == [[t, 2] for t in types]
    assert report["asked"] == [3000, 0, 7000, 0]
    assert report["handles"] == 0


def test_a_closed_gate_refuses_every_result_of_its_type():
    # The first refusal does not open a way around the gate for later
    # results; each handle goes with its refusal.
    report = start(after="""
        import ctypes, velmor.gravia
        from velmor.gravia._wrpgen._interop import _IDisposableWrapper as D
        native = ctypes.PyDLL(velmor.gravia.__file__)
        native.fn_conv_clr_clsobj_to_py_clsobj.restype = ctypes.py_object
        native.fn_conv_clr_clsobj_to_py_clsobj.argtypes = [ctypes.c_void_p, ctypes.py_object]
        before = kit.live_handles()
        result["errors"] = []
        for _ in range(3):
            try:
                native.fn_conv_clr_clsobj_to_py_clsobj(kit.new_object("Velmor.Test.X"), D)
                result["errors"].append(None)
            except TypeError as e:
                result["errors"].append(str(e))
        result["handles"] = kit.live_handles() - before
    """, missing=[(GRAVIA, "Velmor.WrpGen.Interop.SiApiDisposable", "btp_CastTo")])
    assert report["ok"], report
    assert len(set(report["errors"])) == 1 and report["errors"][0].startswith(
        "While initializing the host for the 'Velmor.WrpGen.Interop.SiApiDisposable"), report["errors"]
    assert report["handles"] == 0


class TestConverters:
    @pytest.fixture(scope="class")
    def convert(self, gravia):
        library = ctypes.PyDLL(gravia.__file__)

        class Arg(ctypes.Structure):
            _fields_ = [("kind", ctypes.c_int32), ("payload", ctypes.c_uint64)]

        def run(protocol, value):
            function = getattr(library, f"wrpPye_conv_py_to_clr_{protocol}")
            function.argtypes = [ctypes.py_object, ctypes.POINTER(Arg)]
            function.restype = ctypes.c_int
            arg = Arg(-9, 0)
            assert function(value, ctypes.byref(arg)) == 1
            return arg.kind, arg.payload

        return run

    def test_python_objects(self, convert):
        generator = (i for i in range(2))
        items = [1, 2]
        assert convert("iter", generator) == (2, id(generator))
        assert convert("iterable", items) == (2, id(items))
        assert convert("iterable", "text")[0] == 2
        assert convert("idisposable", None) == (0, 0)

    @pytest.mark.parametrize("protocol, value, text", [
        ("idisposable", [1], "can't build IDisposable value from 'list'"),
        ("iter", [1], "can't build IEnumerator value from 'list'"),
        ("iterable", 5, "can't build IEnumerable value from 'int'"),
    ])
    def test_refusals(self, convert, protocol, value, text):
        with pytest.raises(TypeError) as raised:
            convert(protocol, value)
        assert str(raised.value) == text

    def test_managed_objects(self, convert, interop, standin, live):
        source = disposable(standin)
        assert convert("idisposable", source) == (0, source.handle)
        with pytest.raises(TypeError, match="^can't build IEnumerable value from 'velmor.quenda.Object'$"):
            convert("iterable", source)


def test_a_host_that_cannot_bind_blocks_only_the_gated_operations():
    report = start(after="""
        from velmor.gravia._wrpgen._interop import _IDisposableWrapper as D
        def error(call):
            try:
                call()
                return None
            except TypeError as e:
                return [str(e), e.__cause__ is not None]
        result["cast"] = error(lambda: D._cast_to(None))
        result["type_of"] = error(lambda: D._type_of())
        result["again"] = error(lambda: D._is_assignable(None))
        result["cast_from"] = error(lambda: D._reinterpret_obj(1))
    """, missing=[(GRAVIA, "Velmor.WrpGen.Interop.SiApiDisposable", "btp_CastTo")])
    assert report["ok"], report
    text = ("While initializing the host for the 'Velmor.WrpGen.Interop.SiApiDisposable "
            "(Assembly=WrpInterop.Velmor.Gravia)' type, an error occurred - Method 'btp_CastTo' "
            "not found (error=-2146233069)")
    assert report["cast"] == report["type_of"] == report["again"] == [text, False]
    assert report["cast_from"][0].startswith("cannot convert from  'int'")
