"""The presentation module's generic enumerables and enumerators: the whole
`_generic` module in its order, the iteration slot of every element type over
a stand-in enumerable with real items, the enumerator type (end, `with`,
casts, managed exceptions), the two enumerable types, the enumerable
argument converters and their gates."""
import ctypes
import gc
import sys

import pytest

import velmor_standin as kit

REVUZA = "velmor.revuza"
ASSEMBLY = "WrpInterop.Velmor.Revuza"
MODULE_ORDER = [
    "A89C90871", "AF9556718", "AFCB07591", "A2652F50E", "A2A1D6ECF", "ACBE911FC", "A8A028265", "AC0C7FC3A",
    "E58A30D0C", "A5568D16E", "L0A61B97E", "A835FDF64", "EAD806D64", "ADB30973A", "A6EFC3F25", "A0CD08794",
    "ACCD332E7", "AF2EC58A8", "ICA80CAA3", "ID72F2413", "IC2EBD71C", "AB84FC619", "I0CD08794", "IFF549F02",
    "IC47C3DE4", "I4D3484D7", "A81E9BF8B", "I4D237AEE", "A5CF41E59", "IC090B159", "AE4915DEF", "A35C513C9",
    "AED2ECF23", "IBC17E3CD", "IBEC351F5", "I968026F7", "IC6DFF84E", "I8A02FF04", "IE4FD3744", "IBAA808A4",
    "I4CF9EFCC", "IBEDF813C", "I4DEF136D", "ID47499A4", "I6A982ACC", "I482BE3D4", "I4822CA5F", "I95D6E395",
    "I9BC33311", "I7F690FD2", "IE74219A4", "AF4EF5B53", "I9DADA0C8", "I275C4254", "I168ABCE3", "I098BA409",
    "IE5308196", "IC52BE723", "I0C134CC2", "IB365804E", "I5CF41E59", "IED2ECF23", "IE4915DEF", "I81E9BF8B",
    "I152EE9E6", "I6EFC3F25", "I8885314B", "I35C513C9", "IB84FC619", "IBA584A3C", "I2567C2BF", "IF2898727",
    "IE03D0B90", "I686AC273", "I0A5049F0", "I2652F50E", "I6910A274", "I718968CC", "I4AAD4358", "IBBD4848E",
    "I58A30D0C", "IAD806D64", "I89C90871", "IF9556718", "IFCB07591", "I2A1D6ECF", "ICBE911FC", "I8A028265",
    "IC0C7FC3A", "I5568D16E", "I0A61B97E", "I835FDF64", "IDB30973A", "ICCD332E7", "IF2EC58A8", "IF4EF5B53",
]
ENUMERATORS = [w[1:] for w in MODULE_ORDER if w[0] == "I"]
KINDS = {"A": "_ArrayWrapper_", "I": "_IterWrapper_", "E": "_IterableWrapper_", "L": "_IListWrapper_"}


@pytest.fixture(scope="module")
def generic(revuza):
    return revuza._wrpgen._generic


@pytest.fixture(scope="module")
def native(revuza_native):
    return revuza_native


def holder(native, generic, hash_, count=0):
    """A wrapper owning a new stand-in enumerable of `hash_` with `count` null items."""
    return native.fn_conv_clr_clsobj_to_py_clsobj(kit.new_generic_array(hash_, count, module=REVUZA),
                                                  generic._IListWrapper_0A61B97E)


def iterate(native, hash_, obj):
    """iter() of `obj` through the iteration slot of `hash_`."""
    slot = getattr(native, f"wrpPygn_bltp_{hash_}_iterable_iter")
    slot.restype, slot.argtypes = ctypes.py_object, [ctypes.py_object]
    return slot(obj)


def members(name):
    return [c for c in kit.managed_calls() if c["member"] == name and "Generic.SiApi" in c["class"]]


class TestModule:
    def test_the_96_types_in_order(self, generic):
        names = [n for n in vars(generic) if not n.startswith("__")]
        assert names == [KINDS[w[0]] + w[1:] for w in MODULE_ORDER]
        assert len(ENUMERATORS) == 71

    @pytest.mark.parametrize("word", MODULE_ORDER)
    def test_marks(self, revuza, generic, word):
        interop = revuza._wrpgen._interop
        t = getattr(generic, KINDS[word[0]] + word[1:])
        wanted = {"A": {interop._IListWrapper, interop._IColWrapper, interop._IterableWrapper},
                  "L": {interop._IterableWrapper}, "E": {interop._IterableWrapper},
                  "I": {interop._IterWrapper, interop._IDisposableWrapper}}[word[0]]
        assert t.__dict__["_additional_interfaces"] == t.__dict__["_implicit_interfaces"] == wanted
        assert t.__dict__["_velmor_clr_host"] is None and t.__dict__["_velmor_clr_castable_obj"] is None
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            t()


class TestIteration:
    @pytest.mark.parametrize("hash_", ENUMERATORS)
    def test_every_enumerator_ends_and_stays_ended(self, native, generic, live, hash_):
        items = holder(native, generic, hash_, 2)
        it = iterate(native, hash_, items)
        assert type(it) is getattr(generic, f"_IterWrapper_{hash_}") and iter(it) is it
        first = next(it)
        assert first in (None, 0.0) or type(first).__name__ == "PointF"
        next(it)
        kit.clear_log()
        for _ in range(2):
            with pytest.raises(StopIteration):
                next(it)
        assert len(members("MoveNext")) == 2  # each step asks; an ended enumerator answers 1
        del it, items, first

    def test_items_arrive_converted_by_kind(self, revuza, gravia, native, generic, live):
        floats = kit.generic_array("FCB07591", 1, module=REVUZA)
        floats[0] = 0.1
        names = kit.generic_array("CBE911FC", 2, module=REVUZA)
        names[0] = "é€"
        blobs = kit.generic_array("8A028265", 1, module=REVUZA)
        blobs[0] = b"ab"
        points = kit.generic_array("2A1D6ECF", 1, module=REVUZA)
        points[0] = gravia.PointF(1.5, 2.0)
        assert list(floats) == [0.10000000149011612]
        assert list(names) == ["é€", None]
        assert list(blobs) == [bytearray(b"ab")] and type(next(iter(blobs))) is bytearray
        assert list(points) == [gravia.PointF(1.5, 2.0)]
        del floats, names, blobs, points

    def test_class_and_interface_elements(self, native, generic, live):
        shape_key, slide_key = "Velmor.Revuza.Shape", "Velmor.Revuza.Slide"
        shape = native.fn_write_py_tpo(kit.new_object(shape_key), kit.type_key(shape_key))
        slide = native.fn_write_py_tpo(kit.new_object(slide_key), kit.type_key(slide_key))
        shapes = native.fn_conv_clr_clsobj_to_py_clsobj(kit.new_generic_array("AD806D64", 0, module=REVUZA),
                                                        generic._IterableWrapper_AD806D64)
        slides = kit.generic_array("5CF41E59", 1, module=REVUZA)
        slides[0] = slide
        assert [type(x).__name__ for x in slides] == ["Slide"]
        assert list(shapes) == [] and type(iter(shapes)).__name__ == "_IterWrapper_AD806D64"
        del shape, slide, shapes, slides

    def test_with_disposes_once(self, native, generic, live):
        items = holder(native, generic, "C52BE723", 1)
        kit.clear_log()
        with iterate(native, "C52BE723", items) as it:
            assert next(it) is None
        assert len([c for c in kit.managed_calls() if c["member"] == "Dispose"]) == 1
        del it, items

    def test_a_managed_exception_during_iteration(self, native, generic, live):
        items = holder(native, generic, "E5308196", 1)
        it = iterate(native, "E5308196", items)
        kit.set_throw(ASSEMBLY, "Velmor.WrpGen.Generic.SiApiEnumerator_E5308196", "MoveNext",
                      "System.InvalidOperationException", "Collection was modified")
        try:
            with pytest.raises(RuntimeError, match="^Proxy error\\(System.InvalidOperationException\\): "
                                                   "Collection was modified$"):
                next(it)
        finally:
            kit.clear_throw()
        del it, items

    def test_enumerator_casts(self, native, generic, live):
        items = holder(native, generic, "C52BE723", 1)
        it = iterate(native, "C52BE723", items)
        t = type(it)
        other = holder(native, generic, "E5308196", 0)
        assert (it._cast_from(it).status, it._cast_from(it).value) == (0, None)
        assert t._is_assignable(other) is False and t._cast_as(None).value is None
        with pytest.raises(RuntimeError, match="InvalidCastException"):
            t._cast_to(other)
        with pytest.raises(TypeError, match=f"^cannot convert from  'int' to '{t.__module__}.{t.__name__}'$"):
            t._reinterpret_obj(1)
        assert type(t._type_of()).__name__ == "Type"
        del it, items, other


class TestEnumerableTypes:
    @pytest.mark.parametrize("hash_", ["58A30D0C", "AD806D64"])
    def test_an_enumerable_type(self, native, generic, live, hash_):
        t = getattr(generic, f"_IterableWrapper_{hash_}")
        assert [n for n in vars(t) if not n.startswith("_velmor") and not n.startswith("__")
                and n not in ("_additional_interfaces", "_implicit_interfaces")] == [
            "_type_of", "_cast_to", "_cast_from", "_reinterpret_obj", "_cast_as", "_is_assignable", "get_type"]
        obj = native.fn_conv_clr_clsobj_to_py_clsobj(kit.new_generic_array(hash_, 2, module=REVUZA), t)
        assert [x for x in obj] == [None, None]
        with pytest.raises(TypeError):
            len(obj)
        with pytest.raises(TypeError):
            obj[0]
        other = holder(native, generic, "E5308196", 0)
        assert t._is_assignable(other) is False and t._cast_as(other).value is None
        assert (obj._cast_from(obj).status, obj._cast_from(obj).value) == (0, None)
        del obj, other


class TestEnumerableConverters:
    @pytest.fixture
    def convert(self, native):
        def run(hash_, value):
            f = getattr(native, f"wrpPygn_conv_py_to_clr_iterable_{hash_}")
            f.restype, f.argtypes = ctypes.c_int, [ctypes.py_object, ctypes.c_void_p]
            record = (ctypes.c_int32 * 4)()
            f(value, ctypes.addressof(record))
            return record[0], ctypes.c_uint64.from_buffer(record, 8).value
        return run

    @pytest.mark.parametrize("hash_", ["5CF41E59", "2652F50E"])
    def test_kinds(self, convert, native, generic, live, hash_):
        gen = (x for x in ())
        items = {}
        for value in (None, [1], gen, "ab", items, range(2)):
            kind, payload = convert(hash_, value)
            assert (kind, payload) == ((0, 0) if value is None else (2, id(value)))
        with pytest.raises(TypeError, match="^can't build IEnumerable value from 'int'$"):
            convert(hash_, 5)

    def test_managed_objects(self, convert, revuza, native, generic, live):
        slides = kit.generic_array("5CF41E59", 0, module=REVUZA)
        kind, payload = convert("5CF41E59", slides)
        assert kind == 0 and payload != 0
        shapes = kit.generic_array("E4915DEF", 0, module=REVUZA)
        with pytest.raises(TypeError, match="^can't build IEnumerable value from "
                                            "'velmor.revuza._wrpgen._generic._ArrayWrapper_E4915DEF'$"):
            convert("5CF41E59", shapes)
        del slides, shapes

    def test_a_generator_is_read_through_the_iterator_step(self, revuza, native, live):
        key = "Velmor.Revuza.Slide"
        slide = native.fn_write_py_tpo(kit.new_object(key), kit.type_key(key))
        kit.clear_generic_readback(REVUZA)
        steps = (s for s in [slide, None])
        assert [kit.generic_read_entry(6, steps, 0, module=REVUZA) for _ in range(3)] == [0, 0, 1]
        values = [r["value"] for r in kit.generic_readback(REVUZA)]
        assert values[1] is None and values[0]["id"] > 0
        del slide, steps
        kit.generic_array("FCB07591", 0, module=REVUZA).length  # what the reads kept goes with the next call
        gc.collect()


def test_gates_in_a_subprocess():
    code = """
import velmor.revuza as r, velmor_standin as kit
out = {}
g = r._wrpgen._generic
for name, call in (("cast", lambda: g._IterWrapper_C52BE723._cast_to(None)),
                   ("disposable", lambda: g._IterWrapper_E5308196._type_of()),
                   ("enumerable", lambda: g._IterableWrapper_58A30D0C._type_of()),
                   ("iterable type", lambda: r.AudioCollection._type_of())):
    try:
        call()
        out[name] = None
    except TypeError as error:
        out[name] = [str(error), str(error.__cause__) if error.__cause__ else None]
print("RESULT:" + repr(out))
"""
    missing = [f"{ASSEMBLY}|Velmor.WrpGen.Generic.SiApiEnumerator_C52BE723|btp_CastTo",
               f"{ASSEMBLY}|Velmor.WrpGen.Interop.SiApiDisposable|btp_TypeOf",
               f"{ASSEMBLY}|Velmor.WrpGen.Generic.SiApiEnumerable_58A30D0C|btp_CastAs",
               f"{ASSEMBLY}|Velmor.WrpGen.Generic.SiApiEnumerable_C52BE723|GetEnumerator"]
    done = kit.run_python(code, missing=missing)
    line = next(l for l in done.stdout.splitlines() if l.startswith("RESULT:"))
    result = eval(line[len("RESULT:"):])

    def text(cls, member):
        return (f"While initializing the host for the '{cls} (Assembly={ASSEMBLY})' type, an error occurred - "
                f"Method '{member}' not found (error=-2146233069)")

    assert result["cast"] == [text("Velmor.WrpGen.Generic.SiApiEnumerator_C52BE723", "btp_CastTo"), None]
    assert result["disposable"] == ["one or more refereced type is not initialized",
                                    text("Velmor.WrpGen.Interop.SiApiDisposable", "btp_TypeOf")]
    assert result["enumerable"] == [text("Velmor.WrpGen.Generic.SiApiEnumerable_58A30D0C", "btp_CastAs"), None]
    # A collection type's gate takes its enumerable host's failure as inherited.
    assert result["iterable type"] == ["one or more refereced type is not initialized",
                                       text("Velmor.WrpGen.Generic.SiApiEnumerable_C52BE723", "GetEnumerator")]


def _type_rows(wanted):
    """(module, map key, row) of the described types of the presentation
    product whose row `wanted` takes, module by module."""
    import pathlib
    from levels import tomllib
    root = pathlib.Path(__file__).resolve().parents[2] / "description" / "revuza"
    product = tomllib.loads((root / "product.toml").read_text())["product"]
    rows = []
    for file in product["modules"]:
        table = tomllib.loads((root / file).read_text())
        head = table["module"]
        types = list(table.get("type", []))
        for part in head.get("parts", []):
            types += tomllib.loads((root / part).read_text()).get("type", [])
        namespace = head["namespace"]
        rows += [(head["name"], f"Velmor.Revuza.{namespace + '.' if namespace else ''}{t['name']}", t)
                 for t in types if wanted(t)]
    return rows


ITERABLE_ROWS = _type_rows(lambda t: "iterable" in t)


@pytest.mark.parametrize("module, key, entry", ITERABLE_ROWS, ids=[r[1] for r in ITERABLE_ROWS])
def test_an_iterable_type_iterates_through_its_generic_enumerable(native, generic, live, module, key, entry):
    t = getattr(sys.modules[module], entry["name"])
    assert "__iter__" in t.__dict__
    handle = kit.new_generic_array(entry["iterable"], 1, module=REVUZA)  # a stand-in object with one item
    kit.set_property(handle, "interfaces", key)
    obj = t._cast_as(kit.object_wrapper(handle)).value
    it = iter(obj)
    assert type(it) is getattr(generic, f"_IterWrapper_{entry['iterable']}")
    assert len(list(it)) == 1
    del obj, it


def test_iterable_types_are_those_the_enumerables_serve():
    assert len(ITERABLE_ROWS) == 121


# The collection classes: a managed object of each is assignable to the
# protocols its interface set names (a collection is an enumerable too) and
# no other, and an enumerable argument of its element type takes it.
COLLECTION_MARKS = {"_IterableWrapper", "_IColWrapper", "_RoColBaseWrapper"}
COLLECTION_ROWS = _type_rows(lambda t: t["kind"] == "class" and COLLECTION_MARKS & set(t.get("interfaces", ())))
FACTORY = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_7812BF55"


@pytest.mark.parametrize("module, key, entry", COLLECTION_ROWS, ids=[r[1] for r in COLLECTION_ROWS])
def test_a_collection_is_the_enumerable_and_collection_its_interfaces_name(revuza, native, monkeypatch, live,
                                                                           module, key, entry):
    interop = revuza._wrpgen._interop
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{FACTORY}|getsa_Instance={key}")
    obj = revuza.PresentationFactory.instance  # a new managed object of the collection's type
    monkeypatch.delenv("VELMOR_STANDIN_RESULT_TYPE")
    marks = set(entry["interfaces"])
    assert [interop._IterableWrapper._is_assignable(obj), interop._IColWrapper._is_assignable(obj),
            interop._RoColBaseWrapper._is_assignable(obj)] == [
        True, bool(marks & {"_IColWrapper", "_RoColBaseWrapper"}), "_RoColBaseWrapper" in marks]
    for hash_ in ("5CF41E59", "2652F50E"):
        convert = getattr(native, f"wrpPygn_conv_py_to_clr_iterable_{hash_}")
        convert.restype, convert.argtypes = ctypes.c_int, [ctypes.py_object, ctypes.c_void_p]
        record = (ctypes.c_int32 * 4)()
        if entry.get("iterable") == hash_:
            assert convert(obj, ctypes.addressof(record)) == 1 and record[0] == 0
        else:
            with pytest.raises(TypeError, match="^can't build IEnumerable value from "):
                convert(obj, ctypes.addressof(record))
    del obj


def test_sixty_collection_classes_in_eight_modules():
    assert len(COLLECTION_ROWS) == 60 and len({module for module, _, _ in COLLECTION_ROWS}) == 8
