"""The presentation module's closed generic arrays: the types of its
`_generic` module, the array types over managed arrays with real elements of
every element kind (interface objects, numbers, drawing points and bitmaps
through the drawing module's capsules, strings, byte arrays), their
enumerators and casts, the argument converters, and the read-back table
through which the managed side reads a Python list, sequence or iterator."""
import ctypes
import gc
import pathlib
import sys

import pytest

import native_calls
import velmor_standin as kit
from levels import tomllib

REVUZA = "velmor.revuza"
DESCRIPTION = pathlib.Path(__file__).resolve().parents[2] / "description" / "revuza"

# The interface arrays: HASH -> element interface.
INTERFACE_ARRAYS = {
    "89C90871": "ISlideText", "F9556718": "ITabEffectiveData", "2652F50E": "IMathElement",
    "C0C7FC3A": "IFontData", "5568D16E": "IPathSegment", "0CD08794": "IEffect",
    "35C513C9": "ICommentAuthor", "5CF41E59": "ISlide", "6EFC3F25": "ICustomXmlPart",
    "81E9BF8B": "IRow", "835FDF64": "ITextFrame", "B84FC619": "IComment",
    "CCD332E7": "IGeometryPath", "E4915DEF": "IShape", "ED2ECF23": "IColumn",
    "F2EC58A8": "IShapeElement", "F4EF5B53": "IInkTrace",
}
FULL = ["89C90871", "F9556718", "FCB07591", "2652F50E", "2A1D6ECF", "CBE911FC", "8A028265", "C0C7FC3A",
        "5568D16E", "0CD08794", "35C513C9", "5CF41E59", "6EFC3F25", "81E9BF8B", "835FDF64", "B84FC619",
        "CCD332E7", "DB30973A", "E4915DEF", "ED2ECF23", "F2EC58A8", "F4EF5B53"]
# The module's order: arrays and enumerators interleaved as the module lists them.
CONVERTERS = ["FCB07591", "2652F50E", "2A1D6ECF", "CBE911FC", "8A028265", "5CF41E59", "CCD332E7", "E4915DEF"]
INPUT_ONLY = ["A6D8D2A5", "1BA766B5", "4D3484D7", "A4A29720", "CA80CAA3", "D72F2413"]
# The read-back table: list readers with the two iterator steps, then sequence readers.
LIST_PART = ["D72F2413", "CCD332E7", "4D3484D7", "CA80CAA3", "E4915DEF", "5CF41E59", None, None,
             "2652F50E", "8A028265", "A6D8D2A5", "1BA766B5", "2A1D6ECF", "A4A29720", "FCB07591", "CBE911FC"]
TABLE = [f"fn_clbk_pylist_{h}_get_item" if h else None for h in LIST_PART]
TABLE[6:8] = ["fn_clbk_pyiter_5CF41E59_iter_next", "fn_clbk_pyiter_2652F50E_iter_next"]
TABLE += [f"fn_clbk_pyseq_{h}_get_item" for h in LIST_PART if h]
LIST_ENTRY = {h: i for i, h in enumerate(LIST_PART) if h}
SEQ_ENTRY = {h: 16 + i for i, h in enumerate(h for h in LIST_PART if h)}


def _description():
    product = tomllib.loads((DESCRIPTION / "product.toml").read_text())["product"]
    rows = []
    for file in product["modules"]:
        table = tomllib.loads((DESCRIPTION / file).read_text())
        namespace = table["module"]["namespace"]
        types = list(table.get("type", []))
        for part in table["module"].get("parts", []):
            types += tomllib.loads((DESCRIPTION / part).read_text()).get("type", [])
        rows += [(table["module"]["name"], namespace, t) for t in types]
    return rows


ROWS = _description()


def implementer(interface):
    """(module, map key) of a class that implements `interface`."""
    for module, namespace, t in ROWS:
        if t["kind"] == "class" and interface in t.get("interfaces", []):
            return module, f"Velmor.Revuza.{namespace + '.' if namespace else ''}{t['name']}", t["name"]
    raise LookupError(interface)


@pytest.fixture(scope="module")
def generic(revuza):
    return revuza._wrpgen._generic


@pytest.fixture(scope="module")
def native(revuza):
    return ctypes.PyDLL(revuza.__file__)


@pytest.fixture(scope="module")
def make(native):
    """A wrapper of a new managed object of the registered class `key`."""
    build = native.fn_write_py_tpo
    build.restype, build.argtypes = ctypes.py_object, [ctypes.c_void_p, ctypes.c_int64]
    return lambda key: build(kit.new_object(key), kit.type_key(key))


def array(hash_, count):
    return kit.generic_array(hash_, count, module=REVUZA)


def floats(*values):
    a = array("FCB07591", len(values))
    for index, value in enumerate(values):
        a[index] = value
    return a


def settle():
    """The kit reads back outside any managed call of the engine; what a
    reader kept for the call is released when the next one returns."""
    kit.generic_array("FCB07591", 0, module=REVUZA).length
    gc.collect()


def element(make, gravia, hash_, revuza=None):
    """A value of the array's element type, and the type it reads back as."""
    if hash_ in INTERFACE_ARRAYS:
        interface = INTERFACE_ARRAYS[hash_]
        try:
            value = make(implementer(interface)[1])
        except LookupError:  # no class implements it: an object viewed as the interface
            module = next(m for m, _, t in ROWS if t["name"] == interface)
            key = next(f"Velmor.Revuza.{ns + '.' if ns else ''}{interface}" for _, ns, t in ROWS
                       if t["name"] == interface)
            holder = kit.object_wrapper(kit.new_object("Velmor.Revuza.Other", interfaces=key))
            value = getattr(sys.modules[module], interface)._cast_as(holder).value
        return value, type(value)
    return {"FCB07591": (1.5, float), "2A1D6ECF": (gravia.PointF(1.5, -2.0), gravia.PointF),
            "CBE911FC": ("é€x", str), "8A028265": (b"ab", bytearray),
            "DB30973A": (gravia.Bitmap(2, 3), gravia.Bitmap)}[hash_]


class TestModule:
    @pytest.mark.parametrize("hash_", FULL)
    def test_marks_and_names(self, generic, revuza, hash_):
        interop = revuza._wrpgen._interop
        a, it = getattr(generic, f"_ArrayWrapper_{hash_}"), getattr(generic, f"_IterWrapper_{hash_}")
        assert a.__mro__ == (a, interop._ArrayWrapper, object)
        assert f"{a.__module__}.{a.__qualname__}" == f"velmor.revuza._wrpgen._generic._ArrayWrapper_{hash_}"
        for cls, interfaces in {a: {interop._IListWrapper, interop._IColWrapper, interop._IterableWrapper},
                                it: {interop._IterWrapper, interop._IDisposableWrapper}}.items():
            assert cls.__dict__["_additional_interfaces"] == cls.__dict__["_implicit_interfaces"] == interfaces
            assert cls.__dict__["_velmor_clr_host"] is None and cls.__dict__["_velmor_clr_castable_obj"] is None
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            a()

    def test_no_input_only_array_has_a_type(self, generic):
        assert not any(f"_ArrayWrapper_{h}" in vars(generic) for h in INPUT_ONLY)


class TestElementKinds:
    @pytest.mark.parametrize("hash_", FULL)
    def test_an_element_round_trips(self, revuza, gravia, make, live, hash_):
        value, kind = element(make, gravia, hash_)
        a = array(hash_, 2)
        a[1] = value
        got = a[1]
        assert type(got) is kind and got == value
        assert a[0] in (None, 0.0, gravia.PointF()) and len(a) == a.length == 2
        assert value in a and a.index(value) == 1 and a.count(value) == 1 and a.contains(value) is True
        assert [type(x) for x in a][1] is kind  # through the array's enumerator
        if hash_ in ("2A1D6ECF", "DB30973A") or hash_ in INTERFACE_ARRAYS:
            assert a[1] is not got  # every read makes a new object
        del a, got, value

    @pytest.mark.parametrize("hash_, value, message", [
        ("5CF41E59", 5, "^can't build ISlide value from 'int'$"),
        ("FCB07591", "1", "^can't build 'Single' from 'str'$"),
        ("2A1D6ECF", (1, 2), "^argument should be PointF, not 'tuple'$"),
        ("CBE911FC", 5, "^can't build String from 'int'$"),
        ("8A028265", "ab", "^can't build byte\\[\\] from 'str'$"),
        ("DB30973A", 5, "^can't build Bitmap value from 'int'$"),
    ])
    def test_a_value_that_does_not_convert_is_refused_before_the_call(self, revuza, live, hash_, value, message):
        a = array(hash_, 1)
        kit.clear_log()
        for operation in (lambda: a.__setitem__(0, value), lambda: value in a, lambda: a.index(value)):
            with pytest.raises(TypeError, match=message):
                operation()
        # Only the length, which every subscript reads first.
        assert {c["member"] for c in kit.managed_calls() if "SiApiArray" in c["class"]} <= {"SqLength"}

    def test_none_elements(self, revuza, make, live):
        slides, names = array("5CF41E59", 2), array("CBE911FC", 2)
        slides[0] = make("Velmor.Revuza.Slide")
        slides[0] = None
        names[1] = "x"
        names[1] = None
        assert slides[:] == [None, None] and names[:] == [None, None]
        assert None in slides and names.count(None) == 2

    def test_a_runtime_class_without_the_interface_reads_as_the_interface(self, revuza, live):
        slides = array("5CF41E59", 1)
        handle = kit.new_object("Velmor.Revuza.Other", interfaces="Velmor.Revuza.ISlide")
        slides[0] = revuza.ISlide._cast_as(kit.object_wrapper(handle)).value
        assert type(slides[0]) is revuza.ISlide


class TestProtocol:
    """The array protocol against a Python list with the same items."""

    @pytest.fixture
    def a(self, revuza, live):
        return floats(1.5, 2.5, 3.5, 2.5)

    EXPECTED = [1.5, 2.5, 3.5, 2.5]

    @pytest.mark.parametrize("key", [0, 3, -1, -4, slice(None), slice(None, None, -1), slice(3, 1),
                                     slice(1, None, 2), slice(-100, 100), slice(None, None, -2)], ids=str)
    def test_reads_agree_with_a_list(self, a, key):
        assert a[key] == self.EXPECTED[key]

    @pytest.mark.parametrize("index", [4, -5, 2**32, -2**32])
    def test_out_of_range(self, a, index):
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            a[index]
        members = [c["member"] for c in kit.managed_calls() if "SiApiArray" in c["class"]]
        assert "SqGetItem" not in members if abs(index) >= 2**31 else members[-1] == "SqGetItem"

    def test_step_zero_and_bad_keys(self, a):
        with pytest.raises(ValueError, match="^slice step cannot be zero$"):
            a[::0]
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not float$"):
            a[1.0]

    def test_assignment(self, a):
        a[-1] = 9
        a[0:2] = [7, 8]
        assert list(a) == [7, 8, 3.5, 9]
        with pytest.raises(ValueError, match="^attempt to assign sequence of size 1 to extended slice of size 2$"):
            a[0:2] = [1]
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            del a[0]
        with pytest.raises(ValueError, match="^elements removing not supported$"):
            del a[0:2]

    def test_concatenation_repetition_and_in_place(self, revuza, make, live):
        a = floats(1.5, 2.5)
        assert a + [4] == [1.5, 2.5, 4] and a * 2 == [1.5, 2.5, 1.5, 2.5]
        b = a
        b += (5,)
        assert b == [1.5, 2.5, 5] and type(b) is list and list(a) == [1.5, 2.5]
        slides = array("5CF41E59", 1)
        slides[0] = make("Velmor.Revuza.Slide")
        twice = slides * 2
        assert twice[0] is twice[1]
        kit.clear_log()
        assert slides * 0 == [] and slides * -3 == []
        assert [c["member"] for c in kit.managed_calls() if "SiApiArray" in c["class"]] == ["SqLength"] * 2
        del twice, slides

    def test_search_flags_sort_and_reverse(self, a):
        kit.clear_log()
        assert a.index(2.5) == 1 and a.index(2.5, 2) == 3 and a.index(2.5, 0, 2) == 1
        calls = [c["args"] for c in kit.managed_calls() if c["member"] == "IndexBy"]
        assert [args.split(", ")[1:5] for args in calls] == [["0", "0", "0", "0"], ["1", "2", "0", "0"],
                                                             ["1", "0", "1", "2"]]
        with pytest.raises(ValueError, match="^value is not in list$"):
            a.index(99)
        with pytest.raises(ValueError, match="^custom sorting key is not supported$"):
            a.sort(key=len)
        a.sort(reverse=True)
        assert list(a) == [3.5, 2.5, 2.5, 1.5]
        a.reverse()
        assert list(a) == [1.5, 2.5, 2.5, 3.5] and a.copy() == [1.5, 2.5, 2.5, 3.5]

    def test_casts(self, generic, revuza, live):
        a = floats(1)
        t = type(a)
        assert t._is_assignable(a) is True and t._is_assignable(array("CBE911FC", 0)) is False
        cast = t._cast_to(a)
        assert cast.status == 1 and type(cast.value) is t and len(cast.value) == 1
        assert (a._cast_from(a).status, a._cast_from(a).value) == (0, None)
        assert t._cast_as(None).value is None
        with pytest.raises(TypeError, match="^_reinterpret_obj\\(\\) expects a .Net Object argument, got a int object$"):
            t._reinterpret_obj(1)
        assert type(t._type_of()).__name__ == "Type"


class TestArgumentConverters:
    @pytest.mark.parametrize("hash_", CONVERTERS + INPUT_ONLY)
    @pytest.mark.parametrize("value, kind", [(None, 0), ([], 2), ((1,), 3), (range(2), 3), (b"ab", 3)],
                             ids=["None", "list", "tuple", "range", "bytes"])
    def test_shapes(self, revuza, hash_, value, kind):
        got = kit.generic_argument(hash_, value, module=REVUZA)
        assert got[0] == kind and (kind == 0 or got[1] == id(value))

    @pytest.mark.parametrize("hash_", ["CBE911FC", "5CF41E59", "A6D8D2A5"])
    @pytest.mark.parametrize("value", [5, {}, {1}, (x for x in "a")], ids=["int", "dict", "set", "generator"])
    def test_refused(self, revuza, hash_, value):
        with pytest.raises(TypeError, match=f"^can't build Array value from '{type(value).__name__}'$"):
            kit.generic_argument(hash_, value, module=REVUZA)

    def test_a_str_is_no_array_of_strings_but_an_array_of_characters(self, revuza):
        with pytest.raises(TypeError, match="^can't build Array value from 'str'$"):
            kit.generic_argument("CBE911FC", "abc", module=REVUZA)
        assert kit.generic_argument("A6D8D2A5", "abc", module=REVUZA)[0] == 3

    def test_wrappers(self, revuza, live):
        slides = array("5CF41E59", 1)
        assert kit.generic_argument("5CF41E59", slides, module=REVUZA)[0] == 0
        with pytest.raises(TypeError, match="^can't build Array value from "
                                            "'velmor.revuza._wrpgen._generic._ArrayWrapper_5CF41E59'$"):
            kit.generic_argument("E4915DEF", slides, module=REVUZA)


def cells(native, revuza):
    address = kit.registered_callback_address("WrpInterop.Velmor.Revuza", "SetPyGenericCallbacks")
    table = (ctypes.c_void_p * 30).from_address(address)
    return [ctypes.c_void_p.from_address(cell).value for cell in table]


class TestReadBack:
    @pytest.fixture(autouse=True)
    def clean(self, revuza):
        kit.clear_generic_readback(REVUZA)
        yield
        kit.clear_generic_readback(REVUZA)

    def entries(self):
        return [(r["entry"], r["index"], r["status"]) for r in kit.generic_readback(REVUZA)]

    def test_table_positions(self, native, revuza):
        assert cells(native, revuza) == [native_calls.entries(native)[name] for name in TABLE]

    @pytest.mark.parametrize("hash_, items, values", [
        ("FCB07591", [1.5, 2], [1.5, 2]),
        ("1BA766B5", [1, 2.25], [1, 2.25]),
        ("A4A29720", [-3, 7], [-3, 7]),
        ("A6D8D2A5", ["a", "é"], ["a", "é"]),
        ("CBE911FC", ["ab", None], ["ab", None]),
        ("8A028265", [b"ab", None], ["6162", None]),
    ], ids=lambda v: v if isinstance(v, str) else None)
    @pytest.mark.parametrize("form", [list, tuple])
    def test_values_through_the_list_and_sequence_readers(self, revuza, live, hash_, items, values, form):
        handle = kit.generic_array_from(hash_, form(items), module=REVUZA)
        try:
            assert kit.generic_array_values(handle, module=REVUZA) == values
            entry = LIST_ENTRY[hash_] if form is list else SEQ_ENTRY[hash_]
            assert self.entries() == [(entry, i, 0) for i in range(len(items))]
        finally:
            kit.free_handle(handle)
        settle()

    def test_a_str_is_read_one_character_at_a_time(self, revuza, live):
        handle = kit.generic_array_from("A6D8D2A5", "ab", module=REVUZA)
        kit.free_handle(handle)
        assert self.entries() == [(SEQ_ENTRY["A6D8D2A5"], 0, 0), (SEQ_ENTRY["A6D8D2A5"], 1, 0)]

    @pytest.mark.parametrize("hash_", ["D72F2413", "CCD332E7", "4D3484D7", "CA80CAA3", "E4915DEF", "5CF41E59",
                                       "2652F50E"])
    def test_interface_items_lend_their_handles(self, revuza, make, live, hash_):
        interface = {"D72F2413": "IBehavior", "4D3484D7": "IParagraph", "CA80CAA3": "IPortion"}.get(
            hash_, INTERFACE_ARRAYS.get(hash_))
        value = make(implementer(interface)[1])
        for form in (list, tuple):
            handle = kit.generic_array_from(hash_, form([value, None]), module=REVUZA)
            got = kit.generic_array_values(handle, module=REVUZA)
            kit.free_handle(handle)
            assert got[1] is None and got[0]["id"] == kit.handle_id(ctypes.c_void_p.from_address(id(value) + 16).value)
        with pytest.raises(TypeError, match=f"^can't build {interface} value from 'int'$"):
            kit.generic_array_from(hash_, [1], module=REVUZA)
        del value
        settle()

    def test_points_come_through_the_drawing_capsule(self, revuza, gravia, live):
        handle = kit.generic_array_from("2A1D6ECF", [gravia.PointF(1.0, 2.0)], module=REVUZA)
        kit.free_handle(handle)
        with pytest.raises(TypeError, match="^argument should be PointF, not 'int'$"):
            kit.generic_array_from("2A1D6ECF", (1,), module=REVUZA)

    @pytest.mark.parametrize("hash_, item, message", [
        ("A4A29720", None, "^can't build 'Int32' from 'NoneType'$"),
        ("1BA766B5", None, "^can't build 'Double' from 'NoneType'$"),
        ("FCB07591", None, "^can't build 'Single' from 'NoneType'$"),
        ("A6D8D2A5", None, "^can't build Char from 'NoneType'$"),
        ("A6D8D2A5", "xy", "^string must contain one UTF-16 code unit$"),
        ("8A028265", 1, "^can't build byte\\[\\] from 'int'$"),
    ])
    def test_refused_items(self, revuza, live, hash_, item, message):
        with pytest.raises(TypeError, match=message):
            kit.generic_array_from(hash_, [item], module=REVUZA)
        assert self.entries()[-1][2] == -1

    def test_list_and_sequence_statuses(self, revuza):
        entry, seq = LIST_ENTRY["A4A29720"], SEQ_ENTRY["A4A29720"]
        with pytest.raises(IndexError):
            kit.generic_read_entry(entry, [1, 2, 3], -1, module=REVUZA)
        with pytest.raises(IndexError):
            kit.generic_read_entry(entry, [1, 2, 3], 3, module=REVUZA)
        assert kit.generic_read_entry(seq, (1, 2, 3), -1, module=REVUZA) == 0
        with pytest.raises(IndexError):
            kit.generic_read_entry(seq, (1, 2, 3), 3, module=REVUZA)

        class Keyed:
            def __len__(self):
                return 1

            def __getitem__(self, index):
                raise KeyError(index)

        with pytest.raises(KeyError):
            kit.generic_read_entry(seq, Keyed(), 0, module=REVUZA)
        assert [s for _, _, s in self.entries()] == [-2, -2, 0, -2, -1]

    @pytest.mark.parametrize("entry, hash_", [(6, "5CF41E59"), (7, "2652F50E")])
    def test_iterator_steps(self, revuza, make, live, entry, hash_):
        value = make(implementer(INTERFACE_ARRAYS[hash_])[1])
        before = sys.getrefcount(value)
        iterator = iter([value])
        assert kit.generic_read_entry(entry, iterator, 0, module=REVUZA) == 0
        assert kit.generic_read_entry(entry, iterator, 0, module=REVUZA) == 1

        def failing():
            yield from ()
            raise ValueError("no more")

        with pytest.raises(ValueError, match="^no more$"):
            kit.generic_read_entry(entry, failing(), 0, module=REVUZA)
        with pytest.raises(TypeError):
            kit.generic_read_entry(entry, iter([1]), 0, module=REVUZA)
        assert [s for _, _, s in self.entries()] == [0, 1, 2, 2]
        del iterator
        settle()
        assert sys.getrefcount(value) == before
        del value


def test_a_missing_array_member_closes_the_type(revuza):
    # Each array type's gate: its own host first; a missing member of the
    # protocol enumerable host is inherited.
    code = """
import velmor.revuza, velmor_standin as kit
out = {}
for name in ("own", "inherited"):
    try:
        kit.generic_array({"own": "5CF41E59", "inherited": "FCB07591"}[name], 1, module="velmor.revuza")
        out[name] = None
    except TypeError as error:
        out[name] = [str(error), str(error.__cause__) if error.__cause__ else None]
print("RESULT:" + repr(out))
"""
    missing = ["WrpInterop.Velmor.Revuza|Velmor.WrpGen.Generic.SiApiArray_5CF41E59|SqSetItemNoChek",
               "WrpInterop.Velmor.Revuza|Velmor.WrpGen.Interop.SiApiEnumerable|*"]
    done = kit.run_python(code, missing=missing)
    line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
    result = eval(line[len("RESULT:"):])
    assert result["own"][0] == ("While initializing the host for the 'Velmor.WrpGen.Generic.SiApiArray_5CF41E59 "
                                "(Assembly=WrpInterop.Velmor.Revuza)' type, an error occurred - Method "
                                "'SqSetItemNoChek' not found (error=-2146233069)")
    assert result["own"][1] is None
    assert result["inherited"][0] == "one or more refereced type is not initialized"
    assert "Velmor.WrpGen.Interop.SiApiEnumerable (Assembly=WrpInterop.Velmor.Revuza)" in result["inherited"][1]
