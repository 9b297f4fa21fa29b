"""The generated members of the wrapped types as the stand-in answers them,
driven through ctypes without the product (the drawing assembly's generated
rows of Pen and PaperSourceCollection, and the kit's element and disposal
helpers). Every case runs in a fresh process."""

from pathlib import Path

import pytest

import velmor_standin as kit
from fake_product import run_result

HERE = Path(__file__).resolve().parent

pytestmark = pytest.mark.skipif(not Path(kit.paths()["core_lib"]).is_file(),
                                reason="stand-in not built")

PRELUDE = f"""
import ctypes, json, os, sys
sys.path.insert(0, {str(HERE)!r})
import velmor_standin as kit
from fake_product import FakeProduct, VariantArg
PEN = "WrpNs_System.WrpNs_Drawing.WrpCs_Pen_337548DB"
PAPER_SOURCES = "WrpNs_System.WrpNs_Drawing.WrpNs_Printing.WrpCs_PaperSou_C2539E82"
V = ctypes.c_void_p
lib = kit.preload_and_start_runtime()
p = FakeProduct(lib)
def out(value):
    print("RESULT " + json.dumps(value))
def raised_since(n):
    return [list(r) for r in p.raised[n:]]
"""

DISPOSED = ["System.ObjectDisposedException", "Cannot access a disposed object."]
NULL_THIS = ["System.NullReferenceException", "Object reference not set to an instance of an object."]


def run(code, **env_kwargs):
    """Runs PRELUDE + code in a subprocess; returns what it passed to out()."""
    return run_result(PRELUDE, code, **env_kwargs)


@pytest.mark.parametrize("cls", [kit.OBJECT_HOST, kit.SI_API_DISPOSABLE])
def test_dispose_marks_the_object_and_object_members_keep_answering(cls):
    got = run(f"""
        h = kit.make_disposable()
        hash_of = p.object_host("GetHashOfObj", ctypes.c_int32, V)
        before = [kit.is_disposed(h), hash_of(h)]
        dispose = p.member({cls!r}, "Dispose", None, V)
        dispose(h); dispose(h)
        text = ctypes.c_void_p()
        to_string = p.object_host("ToStringOfObj", ctypes.c_int32, V, ctypes.POINTER(ctypes.c_void_p))
        equal = p.object_host("IsEqualsOfObj", ctypes.c_uint8, V, ctypes.POINTER(VariantArg))
        after = [kit.is_disposed(h), hash_of(h), to_string(h, ctypes.byref(text)),
                 equal(h, ctypes.byref(VariantArg(0, h)))]
        out({{"before": before, "after": after, "count": kit.dispose_count(h),
              "text": p.objects.get(text.value), "raised": p.raised, "faults": kit.faults()}})
    """)
    assert got["before"][0] is False
    assert got["after"] == [True, got["before"][1], 1, 1]
    assert got["count"] == 2
    assert got["text"] == "Velmor.Test.Resource"
    assert got["raised"] == [] and got["faults"] == []


# member: (ctypes result type, extra argument types, arguments after this, default answer)
PEN_MEMBERS = {
    "get_Width": ("ctypes.c_float", "", "", 0.0),
    "get_Brush": ("V", "", "", None),
    "set_Width": ("None", ", ctypes.c_float", ", 7.5", None),
    "call_000_ResetTransform": ("None", "", "", None),
}


@pytest.mark.parametrize("member", PEN_MEMBERS)
def test_generated_members_refuse_a_disposed_or_null_this(member):
    restype, argtypes, args, default = PEN_MEMBERS[member]
    got = run(f"""
        fn = p.member(PEN, {member!r}, {restype}, V{argtypes})
        pen = kit.new_object("System.Drawing.Pen", width=2.5)
        p.member(kit.OBJECT_HOST, "Dispose", None, V)(pen)
        kit.clear_log()
        fn(pen{args})
        tolerated_raised = raised_since(0)
        previous = kit.refuse_disposed(True, "gravia")
        n = len(p.raised)
        refused = fn(pen{args})
        refused_raised = raised_since(n)
        n = len(p.raised)
        null = fn(None{args})
        out({{"previous": previous, "tolerated": tolerated_raised,
              "refused": [refused, refused_raised], "null": [null, raised_since(n)],
              "width": kit.object_info(pen)["properties"]["width"],
              "logged": [c["member"] for c in kit.managed_calls()], "faults": kit.faults()}})
    """)
    assert got["previous"] is False  # the drawing assembly tolerates disposed objects by default
    assert got["tolerated"] == []
    assert got["refused"] == [default, [DISPOSED]]
    assert got["null"] == [default, [NULL_THIS]]
    # The setter ran once (tolerated), the refused call stored nothing.
    assert got["width"] == (7.5 if member == "set_Width" else 2.5)
    assert got["logged"] == [member] * 3
    assert got["faults"] == []


def test_presentation_assembly_refuses_disposed_objects_from_the_start():
    got = run("""
        out([kit.refuse_disposed(False, "revuza"), kit.refuse_disposed(True, "revuza")])
    """)
    assert got == [True, False]


def test_class_getter_answers_aliases_of_one_kept_child():
    got = run("""
        get = p.member(PEN, "get_Brush", V, V)
        put = p.member(PEN, "set_Brush", None, V, V)
        free = p.exchange("FreeInstance", None, V)
        base = kit.live_handles()
        pen = kit.new_object("System.Drawing.Pen")
        first, second = get(pen), get(pen)
        reads = {"distinct handles": first != second,
                 "one object": kit.handle_id(first) == kit.handle_id(second),
                 "type": kit.object_info(first)["type"]}
        os.environ["VELMOR_STANDIN_RESULT_TYPE"] = PEN + "|get_Brush=System.Drawing.SolidBrush"
        configured = get(pen)
        reads["configured"] = [kit.object_info(configured)["type"],
                               kit.handle_id(configured) != kit.handle_id(first)]
        os.environ["VELMOR_STANDIN_RESULT_TYPE"] = PEN + "|get_Brush=<null>"
        reads["null"] = get(pen)
        del os.environ["VELMOR_STANDIN_RESULT_TYPE"]
        again = get(pen)
        reads["cached again"] = kit.handle_id(again) == kit.handle_id(first)
        brush = kit.new_object("System.Drawing.TextureBrush")
        put(pen, brush)
        kept = get(pen)
        reads["kept"] = kit.handle_id(kept) == kit.handle_id(brush)
        reads["child still held by the reader"] = kit.handle_state(first)
        put(pen, None)
        reads["cleared"] = get(pen)
        for h in (first, second, configured, again, kept, brush):
            free(h)
        free(pen)
        reads["left"] = [kit.live_handles() - base, kit.storage_count()]
        reads["faults"] = kit.faults()
        out(reads)
    """)
    assert got == {
        "distinct handles": True, "one object": True, "type": "System.Drawing.Brush",
        "configured": ["System.Drawing.SolidBrush", True], "null": None,
        "cached again": True, "kept": True, "child still held by the reader": 1, "cleared": None,
        "left": [0, 0], "faults": [],
    }


def test_child_made_by_a_getter_dies_with_its_parent():
    got = run("""
        get = p.member(PEN, "get_Brush", V, V)
        free = p.exchange("FreeInstance", None, V)
        base = kit.live_handles()
        pen = kit.new_object("System.Drawing.Pen")
        free(get(pen))
        with_parent = [kit.live_handles() - base, kit.live_types()]
        free(pen)
        out([with_parent, kit.live_handles() - base, kit.live_types()])
    """)
    # While the pen lives it holds its brush; freeing the pen frees both.
    assert got == [[2, {"System.Drawing.Pen": 1, "System.Drawing.Brush": 1}], 0, {}]


def test_set_elements_are_what_item_and_collection_members_read():
    got = run("""
        class Out(ctypes.Structure):
            _fields_ = [("handle", V), ("type_key", ctypes.c_int64)]
        item = p.member(PAPER_SOURCES, "btp_SqGetItem", ctypes.c_int32, V, ctypes.c_int32,
                        ctypes.POINTER(V))
        length = p.member(kit.SI_API_CNT_COLLECTION, "SqLength", ctypes.c_int32, V)
        free = p.exchange("FreeInstance", None, V)
        base = kit.live_handles()
        sources = [kit.new_object("System.Drawing.Printing.PaperSource") for _ in range(2)]
        coll = kit.new_object("System.Drawing.Printing.PrinterSettings+PaperSourceCollection")
        res = {"empty": kit.elements(coll, "gravia")}
        kit.set_elements(coll, [sources[0], None, sources[1]], "gravia")
        ids = [kit.handle_id(s) for s in sources]
        res["elements"] = kit.elements(coll, "gravia") == [ids[0], None, ids[1]]
        res["length"] = length(coll)
        got = []
        for i in (0, 1, 2, 3, -1):
            slot = V()
            status = item(coll, i, ctypes.byref(slot))
            got.append([status, kit.handle_id(slot.value) if slot.value else None])
            if slot.value:
                free(slot.value)
        res["items"] = got == [[0, ids[0]], [0, None], [0, ids[1]], [2, None], [2, None]]
        kit.set_elements(coll, [sources[1]], "gravia")
        res["replaced"] = [kit.elements(coll, "gravia") == [ids[1]], length(coll)]
        for s in sources:
            free(s)
        res["held by the collection"] = kit.live_handles() - base
        dead = kit.new_object("System.Drawing.Printing.PaperSource")
        kit.free_handle(dead)
        kit.clear_faults()
        try:
            kit.set_elements(coll, [dead], "gravia")
            res["dead element"] = "accepted"
        except ValueError:
            res["dead element"] = [f["kind"] for f in kit.faults()]
        res["unchanged"] = kit.elements(coll, "gravia") == [ids[1]]
        free(coll)
        res["after free"] = [kit.elements(coll, "gravia"), kit.live_handles() - base, kit.storage_count()]
        out(res)
    """)
    assert got == {
        "empty": [], "elements": True, "length": 3, "items": True, "replaced": [True, 1],
        "held by the collection": 2, "dead element": ["use_after_free"], "unchanged": True,
        "after free": [None, 0, 0],
    }


def test_item_members_refuse_a_disposed_collection():
    got = run("""
        item = p.member(PAPER_SOURCES, "btp_SqGetItem", ctypes.c_int32, V, ctypes.c_int32,
                        ctypes.POINTER(V))
        coll = kit.new_object("System.Drawing.Printing.PrinterSettings+PaperSourceCollection")
        kit.set_elements(coll, [kit.new_object("System.Drawing.Printing.PaperSource")], "gravia")
        p.member(kit.SI_API_DISPOSABLE, "Dispose", None, V)(coll)
        kit.refuse_disposed(True, "gravia")
        slot = V()
        out([item(coll, 0, ctypes.byref(slot)), slot.value, [list(r) for r in p.raised]])
    """)
    assert got == [-1, None, [DISPOSED]]
