"""The presentation assembly's computing members (revuza/presentation.cpp),
driven through ctypes without the product: slide collections over their
stored elements, presentations saved to and read from memory streams,
Python file objects and files, the factory, information and text objects
over the same format, and the call log's secrecy about passwords. The
product's callbacks for Python objects (raw I/O of file objects, list
lengths, the read-back of list items) are played by the test over Python
objects it keeps under fake addresses. Every case runs in a fresh process."""

from pathlib import Path

import pytest

import velmor_standin as kit
from fake_product import run_result

HERE = Path(__file__).resolve().parent

pytestmark = pytest.mark.skipif(not Path(kit.paths()["core_lib"]).is_file(),
                                reason="stand-in not built")

PRELUDE = f"""
import ctypes, io, json, os, sys
sys.path.insert(0, {str(HERE)!r})
import velmor_standin as kit
from fake_product import FakeProduct, PyStringArg, VariantArg
V, I32 = ctypes.c_void_p, ctypes.c_int32
REVUZA = kit.ASSEMBLIES["revuza"]
PRESENTATION = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_041D11ED"
IPRESENTATION = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_15EC3F5D"
SLIDES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_SlideCol_EBE8AC59"
ISLIDES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ISlideCo_E2D8C223"
SLIDE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Slide_052B1853"
BASESLIDE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_BaseSlid_08766290"
FACTORY = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_7812BF55"
IFACTORY = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_518F0BAB"
INFO = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_C2A315B5"
IINFO = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_03BD36D7"
TEXT = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_61B88400"
STREAM = "Velmor.WrpGen.Interop.SiApiStream"
READ_ERROR = ["Velmor.Revuza.PptxReadException", "The file is damaged or is not a presentation."]
lib = kit.preload_and_start_runtime()
p = FakeProduct(lib, assembly=REVUZA)

class Out(ctypes.Structure):
    _fields_ = [("handle", V), ("type_key", ctypes.c_int64)]

class Bytes(ctypes.Structure):
    _fields_ = [("held", I32), ("length", I32), ("data", V)]

# The product's callbacks over Python objects, played over p.objects:
# raw I/O of file objects (group 9), list lengths (group 6) and the
# read-back of Int32 and ISlide list items (generic table entries 13 and 5).
def raw_write(f, data, n):
    p.objects[f].write(ctypes.string_at(data, n))
    return n
def raw_read(f, buffer, n):
    chunk = p.objects[f].read(n)
    ctypes.memmove(buffer, chunk, len(chunk))
    return len(chunk)
def int_item(py, index, out):
    out[0] = p.objects[py][index]
    return 0
def handle_item(py, index, out):
    out[0] = VariantArg(0, p.objects[py][index] or 0)
    return 0
keep = [ctypes.CFUNCTYPE(I32, V, V, I32)(raw_write), ctypes.CFUNCTYPE(I32, V, V, I32)(raw_read),
        ctypes.CFUNCTYPE(ctypes.c_int64, V)(lambda py: len(p.objects[py])),
        ctypes.CFUNCTYPE(I32, V, I32, ctypes.POINTER(I32))(int_item),
        ctypes.CFUNCTYPE(I32, V, I32, ctypes.POINTER(VariantArg))(handle_item)]
tables = [(V * 16)() for _ in range(9)]
tables[8][0], tables[8][2], tables[5][0] = (ctypes.cast(f, V) for f in keep[:3])
groups = (V * 9)(*[ctypes.addressof(t) for t in tables])
cells = {{13: (V * 1)(ctypes.cast(keep[3], V)), 5: (V * 1)(ctypes.cast(keep[4], V))}}
generic = (V * 30)(*[ctypes.addressof(cells[e]) if e in cells else None for e in range(30)])
p.exchange("SetPyStaticCallbacks", None, V)(groups)
p.exchange("SetPyGenericCallbacks", None, V)(generic)

def py(value):
    "A Python object as the product passes it (kind 2): a fake address."
    return VariantArg(2, p._new(value))
def ref(handle):
    return VariantArg(0, handle or 0)
texts = []
def pystr(text):
    if text is None:
        return PyStringArg(-1, 0, None)
    texts.append(ctypes.create_string_buffer(text.encode("utf-32-le")))
    return PyStringArg(len(text), 4, ctypes.addressof(texts[-1]))
def call(cls, member, restype, argtypes, *args):
    "Calls a member with `args`; a trailing Out() for object results."
    return p.member(cls, member, restype, *argtypes)(*args)
def out(value):
    print("RESULT " + json.dumps(value))
def raised_since(n):
    return [list(r) for r in p.raised[n:]]
def new_slide(slides, name, cls=SLIDES):
    o = Out()
    call(cls, "call_000_AddEmptySlide", None, [V, ctypes.POINTER(VariantArg), ctypes.POINTER(Out)],
         slides, VariantArg(0, 0), o)
    kit.set_property(o.handle, "name", name)
    return o.handle
def props(h):
    return kit.object_info(h)["properties"]
def slides_of(presentation, cls=PRESENTATION):
    o = Out()
    call(cls, "get_Revuza", None, [V, ctypes.POINTER(Out)], presentation, o)
    return o.handle
def names(presentation):
    return [props(h)["name"] for h in element_handles(slides_of(presentation))]
def element_handles(collection, cls=SLIDES):
    got = []
    for i in range(len(kit.elements(collection))):
        o = Out()
        call(cls, "btp_SqGetItem", I32, [V, I32, ctypes.POINTER(Out)], collection, i, o)
        got.append(o.handle)
    return got
def presentation(*slide_names):
    h = call(PRESENTATION, "ctor_000_Presentation", V, [])
    slides = slides_of(h)
    for name in slide_names:
        new_slide(slides, name)
    return h
def memory_bytes(stream):
    "A memory stream's bytes, read through its own members."
    call(STREAM, "Seek", ctypes.c_int64, [V, ctypes.c_int64, I32], stream, 0, 0)
    buffer = ctypes.create_string_buffer(1 << 20)
    n = call(STREAM, "Read", I32, [V, V, I32], stream, buffer, len(buffer))
    return buffer.raw[:n]
"""


def run(code, **env_kwargs):
    """Runs PRELUDE + code in a subprocess; returns what it passed to out()."""
    return run_result(PRELUDE, code, **env_kwargs)


INDEX_RANGE = ["System.ArgumentOutOfRangeException",
               "Index was out of range. Must be non-negative and less than the size of the collection. "
               "(Parameter 'index')"]
INSERT_RANGE = ["System.ArgumentOutOfRangeException",
                "Index must be within the bounds of the List. (Parameter 'index')"]


@pytest.mark.parametrize("cls", ["SLIDES", "ISLIDES"])
def test_slide_collection_edits_its_stored_elements(cls):
    got = run(f"""
        C = {cls}
        slides = kit.new_object("Velmor.Revuza.SlideCollection")
        layout = kit.new_object("Velmor.Revuza.LayoutSlide")
        o = Out()
        call(C, "call_000_AddEmptySlide", None, [V, ctypes.POINTER(VariantArg), ctypes.POINTER(Out)],
             slides, ref(layout), o)
        a = o.handle
        b = new_slide(slides, "b", C)
        call(C, "call_000_InsertEmptySlide", None, [V, I32, ctypes.POINTER(VariantArg), ctypes.POINTER(Out)],
             slides, 0, ref(None), o)
        c = o.handle
        ids = lambda: [kit.handle_id(h) for h in (c, a, b)]
        res = {{"ids": [props(h)["slide_id"] for h in (a, b, c)], "order": kit.elements(slides) == ids()}}
        kept = Out()
        call(SLIDE, "get_LayoutSlide", None, [V, ctypes.POINTER(Out)], a, kept)
        res["layout"] = kit.handle_id(kept.handle) == kit.handle_id(layout)
        index_of = lambda h: call(C, "call_000_IndexOf", I32, [V, ctypes.POINTER(VariantArg)], slides, ref(h))
        stranger = kit.new_object("Velmor.Revuza.Slide")
        res["index_of"] = [index_of(h) for h in (c, a, b, stranger, None)]
        array = call(C, "call_001_ToArray", V, [V, I32, I32], slides, 1, 2)
        res["to_array"] = kit.generic_array_values(array, "velmor.revuza") == [{{"id": i}} for i in ids()[1:]]
        res["array_type"] = kit.object_info(array)["type"]
        n = len(p.raised)
        call(C, "call_000_Reorder", None, [V, I32, ctypes.POINTER(VariantArg)], slides, 2, ref(c))
        res["reordered"] = [index_of(h) for h in (a, b, c)]
        call(C, "call_000_Remove", None, [V, ctypes.POINTER(VariantArg)], slides, ref(stranger))
        call(C, "call_000_Remove", None, [V, ctypes.POINTER(VariantArg)], slides, ref(a))
        call(C, "call_000_RemoveAt", None, [V, I32], slides, 0)
        res["left"] = kit.elements(slides) == [kit.handle_id(c)]
        res["quiet"] = raised_since(n)
        call(C, "call_000_RemoveAt", None, [V, I32], slides, 1)
        call(C, "call_000_RemoveAt", None, [V, I32], slides, -1)
        call(C, "call_000_InsertEmptySlide", None, [V, I32, ctypes.POINTER(VariantArg), ctypes.POINTER(Out)],
             slides, 2, ref(None), o)
        res["refused"] = [raised_since(n), o.handle, len(kit.elements(slides))]
        res["faults"] = kit.faults()
        out(res)
    """)
    assert got["ids"] == [256, 257, 258]
    assert got["order"] and got["layout"] and got["to_array"] and got["left"]
    assert got["array_type"] == "Velmor.Revuza.ISlide[]"
    assert got["index_of"] == [0, 1, 2, -1, -1]
    assert got["reordered"] == [0, 1, 2]
    assert got["quiet"] == []
    assert got["refused"] == [[INDEX_RANGE, INDEX_RANGE, INSERT_RANGE], None, 1]
    assert got["faults"] == []


# overload, argument types after this, arguments after this (source: src), position of the copy
CLONES = [
    ("call_000_AddClone", "[P]", "[ref(src)]", 2),
    ("call_001_AddClone", "[P, P]", "[ref(src), ref(None)]", 2),
    ("call_002_AddClone", "[P, P]", "[ref(src), ref(layout)]", 2),
    ("call_003_AddClone", "[P, P, ctypes.c_uint8]", "[ref(src), ref(None), 1]", 2),
    ("call_000_InsertClone", "[I32, P]", "[0, ref(src)]", 0),
    ("call_001_InsertClone", "[I32, P, P]", "[1, ref(src), ref(layout)]", 1),
    ("call_002_InsertClone", "[I32, P, P, ctypes.c_uint8]", "[2, ref(src), ref(None), 0]", 2),
]


@pytest.mark.parametrize("cls", ["SLIDES", "ISLIDES"])
def test_every_clone_overload_copies_the_slide_deeply(cls):
    got = run(f"""
        C, P = {cls}, ctypes.POINTER(VariantArg)
        slides = kit.new_object("Velmor.Revuza.SlideCollection")
        first, src = new_slide(slides, "first", C), new_slide(slides, "source", C)
        kit.set_property(src, "hidden", True)
        kit.set_property(src, "scale", 1.5)
        kit.set_equals_key(src, "one")
        shapes = Out()
        call(BASESLIDE, "get_Shapes", None, [V, ctypes.POINTER(Out)], src, shapes)
        shape = kit.new_object("Velmor.Revuza.Shape", alt_text="logo")
        kit.set_elements(shapes.handle, [shape, shape])
        layout = kit.new_object("Velmor.Revuza.LayoutSlide")
        res = []
        for member, argtypes, args, at in {CLONES!r}:
            o = Out()
            call(C, member, None, [V, *eval(argtypes), ctypes.POINTER(Out)], slides, *eval(args), o)
            copy = o.handle
            q = props(copy)
            copied = Out()
            call(BASESLIDE, "get_Shapes", None, [V, ctypes.POINTER(Out)], copy, copied)
            inner = kit.elements(copied.handle)
            inner_props = [props(h) for h in element_handles(copied.handle)] if inner else []
            kept = Out()
            call(SLIDE, "get_LayoutSlide", None, [V, ctypes.POINTER(Out)], copy, kept)
            res.append({{
                "at": kit.elements(slides).index(kit.handle_id(copy)),
                "props": [q["name"], q["hidden"], q["scale"], "equals_key" in q, q["slide_id"]],
                "own": kit.handle_id(copy) != kit.handle_id(src)
                       and kit.handle_id(copied.handle) != kit.handle_id(shapes.handle)
                       and kit.handle_id(shape) not in inner and inner[0] == inner[1],
                "shapes": [d["alt_text"] for d in inner_props],
                "layout": kept.handle is not None and kit.handle_id(kept.handle) == kit.handle_id(layout),
            }})
            call(C, "call_000_Remove", None, [V, P], slides, ref(copy))
        res.append(kit.elements(shapes.handle) == [kit.handle_id(shape)] * 2)
        res.append([raised_since(0), kit.faults()])
        out(res)
    """)
    *clones, source_intact, quiet = got
    assert source_intact and quiet == [[], []]
    for (member, _, args, at), clone, slide_id in zip(CLONES, clones, range(258, 265)):
        assert clone["at"] == at, member
        assert clone["props"] == ["source", True, 1.5, False, slide_id], member
        assert clone["own"] and clone["shapes"] == ["logo", "logo"], member
        assert clone["layout"] == ("ref(layout)" in args), member


def test_reorder_moves_a_list_of_slides_to_the_index():
    got = run("""
        slides = kit.new_object("Velmor.Revuza.SlideCollection")
        a, b, c, d = (new_slide(slides, n) for n in "abcd")
        name_order = lambda: [props(h)["name"] for h in element_handles(slides)]
        reorder = lambda index, items: call(SLIDES, "call_001_Reorder", None, [V, I32, ctypes.POINTER(VariantArg)],
                                            slides, index, py(items))
        reorder(1, [d, a])
        res = [name_order()]
        n = len(p.raised)
        reorder(0, [kit.new_object("Velmor.Revuza.Slide")])
        reorder(4, [a])
        res += [name_order(), raised_since(n)]
        out(res)
    """)
    assert got[0] == ["b", "d", "a", "c"]
    assert got[1] == ["b", "d", "a", "c"]
    assert got[2] == [["System.ArgumentException", "The slide is not in this collection."], INDEX_RANGE]


# How the presentation is saved and read back: (save overload, its arguments, the constructor reading it)
DESTINATIONS = {
    "memory stream": ("call_001_Save", "[ctypes.POINTER(VariantArg), I32]",
                      "dest = kit.make_stream(assembly='revuza'); args = [ref(dest), 3]",
                      "data = memory_bytes(dest)",
                      "ctor_002_Presentation", "[ctypes.POINTER(VariantArg)]",
                      "[ref(kit.make_stream(data, assembly='revuza'))]"),
    "Python file object": ("call_001_Save", "[ctypes.POINTER(VariantArg), I32]",
                           "dest = io.BytesIO(); args = [py(dest), 3]",
                           "data = dest.getvalue()",
                           "ctor_003_Presentation", "[ctypes.POINTER(VariantArg), V]",
                           "[py(io.BytesIO(data)), None]"),
    "file": ("call_002_Save", "[ctypes.POINTER(PyStringArg), I32, ctypes.POINTER(VariantArg)]",
             "path = os.path.join(os.environ['WORK'], 'deck.pptx'); args = [pystr(path), 3, ref(None)]",
             "data = open(path, 'rb').read()",
             "ctor_005_Presentation", "[ctypes.POINTER(PyStringArg), V]", "[pystr(path), None]"),
}


@pytest.mark.parametrize("destination", DESTINATIONS)
def test_a_saved_presentation_reads_back_as_new_objects(destination, tmp_path):
    save, save_types, prepare, take, ctor, ctor_types, ctor_args = DESTINATIONS[destination]
    got = run(f"""
        h = presentation("intro", "caf\\u00e9 \\"quoted\\"")
        kit.set_property(h, "first_slide_number", 4)
        second = element_handles(slides_of(h))[1]
        kit.set_property(second, "hidden", True)
        kit.set_property(second, "scale", 0.25)
        kit.set_property(second, "note", None)
        {prepare}
        call(PRESENTATION, {save!r}, None, [V, *{save_types}], h, *args)
        {take}
        made = call(PRESENTATION, {ctor!r}, V, {ctor_types}, *{ctor_args})
        res = {{"head": data.decode().splitlines()[:2], "raised": raised_since(0)}}
        loaded = [props(s) for s in element_handles(slides_of(made))]
        res["type"] = kit.object_info(made)["type"]
        res["props"] = {{k: props(made)[k] for k in ("first_slide_number", "source_format", "ctor")}}
        res["slides"] = [[q["name"], q["slide_id"], q.get("hidden"), q.get("scale"), q.get("note", 0)] for q in loaded]
        res["new"] = kit.handle_id(made) != kit.handle_id(h)
        res["next_id"] = props(new_slide(slides_of(made), "new"))["slide_id"]
        res["faults"] = kit.faults()
        out(res)
    """, extra={"WORK": str(tmp_path)})
    assert got["raised"] == [] and got["faults"] == []
    assert got["head"] == ["VELMOR-STANDIN-PRESENTATION 1", "format 3"]
    assert got["type"] == "Velmor.Revuza.Presentation" and got["new"]
    assert got["props"] == {"first_slide_number": 4, "source_format": 1, "ctor": ctor}
    assert got["slides"] == [["intro", 256, None, None, 0], ['caf\u00e9 "quoted"', 257, True, 0.25, None]]
    assert got["next_id"] == 258


def test_saving_and_reading_leave_no_handle_or_storage_behind():
    got = run("""
        base = kit.live_handles(), kit.storage_count("revuza")
        h = call(PRESENTATION, "ctor_000_Presentation", V, [])
        slides = slides_of(h)
        made = [slides] + [new_slide(slides, n) for n in "ab"]
        stream = kit.make_stream(assembly="revuza")
        call(IPRESENTATION, "call_001_Save", None, [V, ctypes.POINTER(VariantArg), I32], h, ref(stream), 3)
        call(STREAM, "Seek", ctypes.c_int64, [V, ctypes.c_int64, I32], stream, 0, 0)
        loaded = call(PRESENTATION, "ctor_002_Presentation", V, [ctypes.POINTER(VariantArg)], ref(stream))
        damaged = call(PRESENTATION, "ctor_002_Presentation", V, [ctypes.POINTER(VariantArg)],
                       py(io.BytesIO(memory_bytes(stream)[:-5])))
        during = kit.live_handles() - base[0]
        for handle in (h, stream, loaded, *made):
            kit.free_handle(handle)
        storage = kit.storage_count("revuza") - base[1]
        out([during > 0, damaged, kit.live_handles() - base[0], storage, raised_since(0) == [READ_ERROR], kit.faults()])
    """)
    assert got == [True, None, 0, 0, True, []]


# save overload with slide numbers, argument types, arguments (numbers: a Python list)
SELECTED = [
    ("PRESENTATION", "call_007_Save", "[P, P, I32]", "[py(dest), py(numbers), 6]"),
    ("PRESENTATION", "call_008_Save", "[P, P, I32, P]", "[py(dest), py(numbers), 6, ref(None)]"),
    ("IPRESENTATION", "call_006_Save", "[P, P, I32]", "[py(dest), py(numbers), 6]"),
    ("IPRESENTATION", "call_007_Save", "[P, P, I32, P]", "[py(dest), py(numbers), 6, ref(None)]"),
]


@pytest.mark.parametrize("cls, member, argtypes, args", SELECTED, ids=[f"{c}.{m}" for c, m, _, _ in SELECTED])
def test_slide_numbers_save_only_those_slides(cls, member, argtypes, args):
    got = run(f"""
        P = ctypes.POINTER(VariantArg)
        h = presentation("one", "two", "three")
        res = []
        for numbers in ([3, 1], [4], [0]):
            dest = io.BytesIO()
            n = len(p.raised)
            call({cls}, {member!r}, None, [V, *{argtypes}], h, *{args})
            if dest.getvalue():
                made = call(PRESENTATION, "ctor_002_Presentation", V, [P], py(io.BytesIO(dest.getvalue())))
                res.append([names(made), props(made)["source_format"]])
            else:
                res.append(raised_since(n))
        res.append(names(h))
        out(res)
    """)
    assert got[0] == [["three", "one"], 2]  # saved as ODP: an OpenDocument source
    for refused, number in zip(got[1:3], (4, 0)):
        assert refused == [["System.ArgumentOutOfRangeException",
                            f"Slide number {number} is out of range. (Parameter 'revuza')"]]
    assert got[3] == ["one", "two", "three"]


DAMAGED = {
    "empty": "b''",
    "foreign": "b'PK\\x03\\x04 not ours'",
    "truncated": "good[:-5]",
    "after the last line": "good + b'prop \"x\" i:1\\n'",
    "reference out of range": "good.replace(b'ref:1', b'ref:99')",
    "bad value": "good.replace(b'i:', b'i:x', 1)",
    "not a presentation": "good.replace(b'object 0 \"Velmor.Revuza.Presentation\"', b'object 0 \"Velmor.Revuza.Slide\"')",
}


@pytest.mark.parametrize("damage", DAMAGED)
def test_damaged_or_foreign_data_throws_the_read_exception(damage):
    got = run(f"""
        P = ctypes.POINTER(VariantArg)
        h = presentation("x")
        dest = io.BytesIO()
        call(PRESENTATION, "call_001_Save", None, [V, P, I32], h, py(dest), 3)
        good = dest.getvalue()
        data = {DAMAGED[damage]}
        factory = kit.new_object("Velmor.Revuza.PresentationFactory")
        base = kit.live_handles()
        made = call(PRESENTATION, "ctor_002_Presentation", V, [P], py(io.BytesIO(data)))
        info, read = Out(), Out()
        call(FACTORY, "call_001_GetPresentationInfo", None, [V, P, ctypes.POINTER(Out)], factory,
             py(io.BytesIO(data)), info)
        record = Bytes(0, len(data), ctypes.cast(ctypes.c_char_p(data), V))
        call(IFACTORY, "call_000_ReadPresentation", None, [V, ctypes.POINTER(Bytes), ctypes.POINTER(Out)],
             factory, record, read)
        out([made, info.handle, read.handle, raised_since(0), kit.live_handles() - base])
    """)
    error = ["Velmor.Revuza.PptxReadException", "The file is damaged or is not a presentation."]
    assert got == [None, None, None, [error] * 3, 0]


# SaveFormat saved as -> (LoadFormat the information reports, SourceFormat after reading, None: unreadable)
FORMATS = {"PPT": (0, 1, 0), "PPTX": (3, 3, 1), "ODP": (6, 5, 2), "POTM": (11, 9, 1), "PPS": (19, 2, 0),
           "FODP": (21, 13, 2), "PDF": (1, 255, None), "HTML5": (23, 255, None)}


@pytest.mark.parametrize("name", FORMATS)
def test_the_format_tag_gives_load_and_source_formats(name):
    save_format, load_format, source_format = FORMATS[name]
    got = run(f"""
        P = ctypes.POINTER(VariantArg)
        factory = call(FACTORY, "ctor_000_PresentationFactory", V, [])
        h = presentation("x")
        dest = io.BytesIO()
        call(PRESENTATION, "call_001_Save", None, [V, P, I32], h, py(dest), {save_format})
        info = Out()
        call(FACTORY, "call_001_GetPresentationInfo", None, [V, P, ctypes.POINTER(Out)], factory,
             py(io.BytesIO(dest.getvalue())), info)
        read = Out()
        call(IFACTORY, "call_002_ReadPresentation", None, [V, P, ctypes.POINTER(Out)], factory,
             py(io.BytesIO(dest.getvalue())), read)
        out([props(info.handle)["load_format"], read.handle and props(read.handle)["source_format"],
             raised_since(0)])
    """)
    assert got[0] == load_format
    if source_format is None:
        assert got[1:] == [None, [["Velmor.Revuza.PptxReadException",
                                   "The file is damaged or is not a presentation."]]]
    else:
        assert got[1:] == [source_format, []]


@pytest.mark.parametrize("factory, info_cls", [("FACTORY", "INFO"), ("IFACTORY", "IINFO")])
def test_factory_information_and_text_read_the_same_file(factory, info_cls, tmp_path):
    got = run(f"""
        P, O = ctypes.POINTER(VariantArg), ctypes.POINTER(Out)
        F, I = {factory}, {info_cls}
        fac = kit.new_object("Velmor.Revuza.PresentationFactory")
        h = presentation("title", "body")
        kit.set_property(element_handles(slides_of(h))[1], "text", "Hello")
        path = os.path.join(os.environ["WORK"], "deck.odp")
        call(PRESENTATION, "call_000_Save", None, [V, ctypes.POINTER(PyStringArg), I32], h, pystr(path), 6)
        data = open(path, "rb").read()
        res = {{}}
        o = Out()
        call(F, "call_000_CreatePresentation", None, [V, O], fac, o)
        res["created"] = [kit.object_info(o.handle)["type"], kit.elements(slides_of(o.handle))]
        record = Bytes(0, len(data), ctypes.cast(ctypes.c_char_p(data), V))
        call(F, "call_001_ReadPresentation", None, [V, ctypes.POINTER(Bytes), P, O], fac, record, ref(None), o)
        res["from bytes"] = names(o.handle)
        call(F, "call_005_ReadPresentation", None, [V, ctypes.POINTER(PyStringArg), P, O], fac, pystr(path), ref(None), o)
        res["from file"] = names(o.handle)
        info = Out()
        call(F, "call_000_GetPresentationInfo", None, [V, ctypes.POINTER(PyStringArg), O], fac, pystr(path), info)
        q = props(info.handle)
        res["info"] = [kit.object_info(info.handle)["type"], q["load_format"], q["is_encrypted"],
                       q["is_password_protected"], q["is_write_protected"]]
        check = lambda text: call(I, "call_000_CheckPassword", ctypes.c_uint8, [V, ctypes.POINTER(PyStringArg)],
                                  info.handle, pystr(text))
        res["passwords"] = [check(""), check("x"), check(None)]
        sink = io.BytesIO()
        call(I, "call_000_WriteBindedPresentation", None, [V, P], info.handle, py(sink))
        copy = os.path.join(os.environ["WORK"], "copy.odp")
        call(I, "call_001_WriteBindedPresentation", None, [V, ctypes.POINTER(PyStringArg)], info.handle, pystr(copy))
        res["bound"] = [sink.getvalue() == data, open(copy, "rb").read() == data]
        text = Out()
        call(F, "call_002_GetPresentationText", None, [V, P, I32, P, O], fac, py(io.BytesIO(data)), 0, ref(None), text)
        array = call(TEXT, "get_RevuzaText", V, [V], text.handle)
        items = []
        for i in range(len(kit.generic_array_values(array, "velmor.revuza"))):
            item = Out()
            call("Velmor.WrpGen.Generic.SiApiArray_89C90871", "SqGetItem", I32, [V, I32, O], array, i, item)
            q = props(item.handle)
            items.append([kit.object_info(item.handle)["type"], q["text"], q["master_text"], q["layout_text"],
                          q["notes_text"]])
        res["text"] = items
        res["raised"] = raised_since(0)
        out(res)
    """, extra={"WORK": str(tmp_path)})
    assert got["created"] == ["Velmor.Revuza.Presentation", []]
    assert got["from bytes"] == got["from file"] == ["title", "body"]
    assert got["info"] == ["Velmor.Revuza.PresentationInfo", 5, 0, 0, 0]  # ODP; NullableBool FALSE
    assert got["passwords"] == [1, 0, 0]
    assert got["bound"] == [True, True]
    assert got["text"] == [["Velmor.Revuza.SlideText", "title", "", "", ""],
                           ["Velmor.Revuza.SlideText", "Hello", "", "", ""]]
    assert got["raised"] == []


def test_slides_are_found_by_their_id():
    got = run("""
        h = presentation("a", "b")
        def find(cls, slide_id):
            o = Out()
            call(cls, "call_000_GetSlideById", None, [V, ctypes.c_uint32, ctypes.POINTER(Out)], h, slide_id, o)
            return o.handle and props(o.handle)["name"]
        out([find(PRESENTATION, 257), find(IPRESENTATION, 256), find(PRESENTATION, 258), raised_since(0)])
    """)
    assert got == ["b", "a", None, []]


def test_missing_files_and_null_arguments_throw():
    got = run("""
        P, S = ctypes.POINTER(VariantArg), ctypes.POINTER(PyStringArg)
        missing = os.path.join(os.environ["WORK"], "none.pptx")
        made = call(PRESENTATION, "ctor_004_Presentation", V, [S], pystr(missing))
        h = presentation("a")
        call(PRESENTATION, "call_000_Save", None, [V, S, I32], h, pystr(os.path.join(missing, "x")), 3)
        call(PRESENTATION, "call_000_Save", None, [V, S, I32], h, pystr(None), 3)
        call(PRESENTATION, "call_001_Save", None, [V, P, I32], h, ref(None), 3)
        out([made, [r[0] for r in raised_since(0)], raised_since(0)[0][1] == f"Could not find file '{missing}'."])
    """, extra={"WORK": "/nonexistent-velmor-dir"})
    assert got == [None, ["System.IO.FileNotFoundException", "System.IO.DirectoryNotFoundException",
                          "System.ArgumentNullException", "System.ArgumentNullException"], True]


def test_passwords_are_logged_as_stars(tmp_path):
    got = run("""
        factory = call(FACTORY, "ctor_000_PresentationFactory", V, [])
        h = presentation("a")
        dest = io.BytesIO()
        call(PRESENTATION, "call_001_Save", None, [V, ctypes.POINTER(VariantArg), I32], h, py(dest), 3)
        info = Out()
        call(FACTORY, "call_001_GetPresentationInfo", None, [V, ctypes.POINTER(VariantArg), ctypes.POINTER(Out)],
             factory, py(io.BytesIO(dest.getvalue())), info)
        kit.clear_log()
        for cls in (INFO, IINFO):
            for member in ("call_000_CheckPassword", "call_000_CheckWriteProtection"):
                call(cls, member, ctypes.c_uint8, [V, ctypes.POINTER(PyStringArg)], info.handle, pystr("hunter2"))
        call(PRESENTATION, "call_000_Save", None, [V, ctypes.POINTER(PyStringArg), I32], h,
             pystr(os.path.join(os.environ["WORK"], "plain.pptx")), 3)
        calls = kit.managed_calls()
        out([[[c["member"], c["args"].split(", ")[1]] for c in calls], "hunter2" in json.dumps(calls)])
    """, extra={"WORK": str(tmp_path)})
    assert got[0][:4] == [["call_000_CheckPassword", "'***'"], ["call_000_CheckWriteProtection", "'***'"]] * 2
    assert got[0][4][0] == "call_000_Save" and got[0][4][1].startswith(f"'{str(tmp_path)[:40]}")  # other texts show
    assert got[1] is False
