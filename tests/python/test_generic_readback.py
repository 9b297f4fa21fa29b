"""The drawing module's read-back table: how the managed side reads the items
of a Python list or sequence passed as an array argument, which entry it
uses, what each reader answers and what stays alive; and the validity gates
of the generic arrays when a host cannot bind (one interpreter each)."""
import ctypes
import gc
import sys
import textwrap

import pytest

import native_calls
import velmor_standin as kit
from managed_collections import handle_of
from startup import start

GRAVIA = "WrpInterop.Velmor.Gravia"
ELEMENTS = ["8A028265", "C678D6A4", "ADFCB9C9", "8D7E2A03", "91E140D8", "DC6A195F", "2A1D6ECF",
            "64F1E5C1", "AC7C9D35", "7758351C", "D94E3781", "37056592", "A2718E40", "A4A29720",
            "E7C32114", "FCB07591", "F25B175D", "CBE911FC"]


@pytest.fixture(autouse=True)
def clean_record(gravia):
    kit.clear_generic_readback()
    yield
    kit.clear_generic_readback()


def settle(gravia):
    """Another managed call, and the collector, after a read."""
    kit.generic_array("A4A29720", 0).length
    gc.collect()


def entries():
    return [(r["entry"], r["index"], r["status"]) for r in kit.generic_readback()]


def test_table_order(gravia, native):
    """The table handed to SetPyGenericCallbacks: 36 one-entry cells, the
    list readers then the sequence readers, in the element order."""
    address = kit.registered_callback_address(GRAVIA, "SetPyGenericCallbacks")
    cells = (ctypes.c_void_p * 36).from_address(address)
    expected = [f"fn_clbk_pylist_{h}_get_item" for h in ELEMENTS] + \
               [f"fn_clbk_pyseq_{h}_get_item" for h in ELEMENTS]
    for cell, name in zip(cells, expected):
        reader = ctypes.c_void_p.from_address(cell).value
        assert reader == native_calls.entries(native)[name], name


class Numbers:
    """A sequence with a length that is neither a list nor a tuple."""

    def __init__(self, *values):
        self.values = values

    def __len__(self):
        return len(self.values)

    def __getitem__(self, index):
        return self.values[index]


CASES = [
    # hash, argument, entry used, values the managed side got
    ("A4A29720", [1, -2, 3], 13, [1, -2, 3]),
    ("A4A29720", (4, 5), 31, [4, 5]),
    ("A4A29720", range(3), 31, [0, 1, 2]),
    ("A4A29720", Numbers(7), 31, [7]),
    ("FCB07591", [1.5, 2], 15, [1.5, 2]),
    ("FCB07591", (0.5,), 33, [0.5]),
    ("A2718E40", [-32768, 32767], 12, [-32768, 32767]),
    ("E7C32114", (2**62,), 32, [2**62]),
    ("CBE911FC", ["ab", None, "é€"], 17, ["ab", None, "é€"]),
    ("CBE911FC", ("x",), 35, ["x"]),
    ("8A028265", [b"ab", bytearray(b"c"), None], 0, ["6162", "63", None]),
    ("8A028265", (memoryview(b"\x01\x02"),), 18, ["0102"]),
    ("A4A29720", [], None, []),
]


@pytest.mark.parametrize("hash_,argument,entry,values", CASES,
                         ids=[f"{c[0]}-{type(c[1]).__name__}-{i}" for i, c in enumerate(CASES)])
def test_items_read_back(gravia, live, hash_, argument, entry, values):
    # Small numbers are shared by the whole interpreter: their counts move.
    items = list(argument) if not isinstance(argument, range) else []
    held = [argument] + [item for item in items if not isinstance(item, (int, type(None)))]
    counts = [sys.getrefcount(item) for item in held]
    handle = kit.generic_array_from(hash_, argument)
    try:
        assert kit.generic_array_values(handle) == values
        assert entries() == [(entry, i, 0) for i in range(len(values))]
    finally:
        kit.free_handle(handle)
    settle(gravia)
    assert [sys.getrefcount(item) for item in held] == counts


def test_value_elements(gravia, live):
    points = kit.generic_array_from("DC6A195F", [gravia.Point(1, 2)])
    rects = kit.generic_array_from("37056592", (gravia.RectangleF(1.0, 2.0, 3.0, 4.0),))
    colors = kit.generic_array_from("ADFCB9C9", [gravia.Color.red])
    try:
        assert kit.generic_array_values(points) == ["0100000002000000"]
        assert len(kit.generic_array_values(rects)[0]) == 64
        assert entries() == [(5, 0, 0), (29, 0, 0), (2, 0, 0)]
        assert len(kit.generic_array_values(colors)) == 1
    finally:
        for handle in (points, rects, colors):
            kit.free_handle(handle)


def test_float_matrix_rows(gravia, live):
    """Rows are array arguments themselves: a list row through entry 15, a
    tuple row through entry 33, the rows through entry 16 (34 for a tuple)."""
    handle = kit.generic_array_from("F25B175D", [[1.0, 2.0], (3.0,)])
    try:
        assert kit.generic_array_values(handle) == [[1, 2], [3]]
        assert entries() == [(15, 0, 0), (15, 1, 0), (16, 0, 0), (33, 0, 0), (16, 1, 0)]
    finally:
        kit.free_handle(handle)
    kit.clear_generic_readback()
    handle = kit.generic_array_from("F25B175D", ([1.0],))
    kit.free_handle(handle)
    assert entries() == [(15, 0, 0), (34, 0, 0)]
    settle(gravia)


@pytest.mark.parametrize("hash_,argument,error,message,entry", [
    ("A4A29720", [1, "x"], TypeError, "^can't build 'Int32' from 'str'$", 13),
    ("FCB07591", ("x",), TypeError, "^can't build 'Single' from 'str'$", 33),
    ("A2718E40", [40000], OverflowError, "too big to convert to 'Int16'", 12),
    ("ADFCB9C9", [None], TypeError, "^argument should be Color, not 'NoneType'$", 2),
    ("DC6A195F", "ab", TypeError, "^argument should be Point, not 'str'$", 23),
    ("CBE911FC", [1], TypeError, "^can't build String from 'int'$", 17),
], ids=str)
def test_refused_item(gravia, live, hash_, argument, error, message, entry):
    with pytest.raises(error, match=message):
        kit.generic_array_from(hash_, argument)
    assert entries()[-1][0] == entry and entries()[-1][2] == -1


class ShortSequence:
    def __init__(self, error):
        self.error = error

    def __len__(self):
        return 3

    def __getitem__(self, index):
        if index == 1:
            # A new error each time, so that the one given collects no
            # tracebacks of earlier reads.
            raise type(self.error)(*self.error.args)
        return index


@pytest.mark.parametrize("error,status", [(IndexError("gone"), -2), (KeyError("other"), -1)], ids=str)
def test_sequence_item_access_fails(gravia, live, error, status):
    with pytest.raises(type(error)):
        kit.generic_array_from("A4A29720", ShortSequence(error))
    assert entries() == [(31, 0, 0), (31, 1, status)]


@pytest.mark.parametrize("entry", [13, 31])
def test_index_out_of_range(gravia, entry):
    with pytest.raises(IndexError):
        kit.generic_read_entry(entry, [1] if entry == 13 else (1,), 5)
    assert entries() == [(entry, 5, -2)]


def test_fresh_wrapper_items_live_through_the_call(gravia, live):
    """A sequence that makes a new wrapper for every read: the wrapper (and
    its handle) outlives the reader, until the managed call is over."""
    source = kit.new_object("System.Drawing.Imaging.ColorMap")
    made = []

    class Fresh:
        def __len__(self):
            return 2

        def __getitem__(self, index):
            if index >= 2:
                raise IndexError(index)
            # the object wrapper owns `source` and frees it when it goes away
            item = gravia.imaging.ColorMap._cast_to(kit.object_wrapper(source)).value
            made.append(handle_of(item))
            return item

    with kit.managed_call():
        assert kit.generic_read_entry(21, Fresh(), 0) == 0
        # the stand-in let its reference go at once; the engine still holds
        # one, through a call made meanwhile too
        assert kit.handle_state(made[0]) == 1
        settle(gravia)
        assert kit.handle_state(made[0]) == 1
    assert kit.handle_state(made[0]) == 0


BINDING = ("While initializing the host for the '{cls} (Assembly=WrpInterop.Velmor.Gravia)' type, "
           "an error occurred - Method '{member}' not found (error=-2146233069)")

PROBE = """
    import velmor.gravia as g
    generic = g._wrpgen._generic
    def outcome(call):
        try:
            value = call()
            return ["ok", value if isinstance(value, (int, str, bool, list)) else type(value).__name__]
        except Exception as e:
            cause = e.__cause__
            return [type(e).__name__, str(e), None if cause is None else str(cause)]
    for key, call in CALLS.items():
        result[key] = outcome(call)
"""


def probe(calls, missing):
    report = start(after="CALLS = {%s}\n" % textwrap.dedent(calls) + textwrap.dedent(PROBE),
                   missing=missing)
    assert report["ok"], report
    return report


def test_missing_array_host():
    cls = "Velmor.WrpGen.Generic.SiApiArray_A4A29720"
    report = probe("""
        "new": lambda: kit.generic_array("A4A29720", 1),
        "type_of": lambda: generic._ArrayWrapper_A4A29720._type_of(),
        "is_assignable": lambda: generic._ArrayWrapper_A4A29720._is_assignable(None),
        "wrapper_argument": lambda: kit.generic_argument("A4A29720", kit.generic_array("ADFCB9C9", 1)),
        "list_argument": lambda: list(kit.generic_argument("A4A29720", [1])[:1]),
        "other_array": lambda: len(kit.generic_array("FCB07591", 2)),
    """, [(GRAVIA, cls, "SqLength")])
    text = BINDING.format(cls=cls, member="SqLength")
    for key in ("new", "type_of", "is_assignable", "wrapper_argument"):
        assert report[key] == ["TypeError", text, None], key
    assert report["list_argument"] == ["ok", [2]]
    assert report["other_array"] == ["ok", 2]


def test_missing_input_only_host():
    cls = "Velmor.WrpGen.Generic.SiApiArray_DC6A195F"
    report = probe("""
        "wrapper_argument": lambda: kit.generic_argument("DC6A195F", kit.generic_array("ADFCB9C9", 1)),
        "list_argument": lambda: list(kit.generic_argument("DC6A195F", [])[:1]),
        "none_argument": lambda: list(kit.generic_argument("DC6A195F", None)),
    """, [(GRAVIA, cls, "btp_IsAssignable")])
    assert report["wrapper_argument"] == ["TypeError", BINDING.format(cls=cls, member="btp_IsAssignable"), None]
    assert report["list_argument"] == ["ok", [2]]
    assert report["none_argument"] == ["ok", [0, 0]]


@pytest.mark.parametrize("cls,member", [("Velmor.WrpGen.Interop.SiApiArray", "SqLength"),
                                        ("Velmor.WrpGen.Generic.SiApiEnumerable_ADFCB9C9", "GetEnumerator")])
def test_missing_protocol_or_enumerable_host(cls, member):
    report = probe("""
        "new": lambda: kit.generic_array("ADFCB9C9", 1),
        "cast_as": lambda: generic._ArrayWrapper_ADFCB9C9._cast_as(None),
        "input_only": lambda: list(kit.generic_argument("DC6A195F", None)),
    """, [(GRAVIA, cls, member)])
    chained = ["TypeError", "one or more refereced type is not initialized", BINDING.format(cls=cls, member=member)]
    assert report["new"] == chained
    assert report["cast_as"] == chained
    assert report["input_only"] == ["ok", [0, 0]]


def test_missing_enumerator_host():
    cls = "Velmor.WrpGen.Generic.SiApiEnumerator_A4A29720"
    report = probe("""
        "iter": lambda: iter(kit.generic_array("A4A29720", 1)),
        "type_of": lambda: generic._IterWrapper_A4A29720._type_of(),
        "reinterpret": lambda: generic._IterWrapper_A4A29720._reinterpret_obj(5),
        "array": lambda: len(kit.generic_array("A4A29720", 1)),
    """, [(GRAVIA, cls, "MoveNext")])
    text = BINDING.format(cls=cls, member="MoveNext")
    assert report["iter"] == ["TypeError", text, None]
    assert report["type_of"] == ["TypeError", text, None]
    assert report["reinterpret"][0] == "TypeError"
    assert report["array"] == ["ok", 1]
