"""Tests of the stand-in runtime platform itself, driven through ctypes
without the product. Every case runs in a fresh process: the stand-in keeps
process-wide state and reads its environment once."""

from pathlib import Path

import pytest

import velmor_standin as kit
from fake_product import run_result

HERE = Path(__file__).resolve().parent
G = kit.ASSEMBLIES["gravia"]
EH, OH = kit.EXCHANGE_HOST, kit.OBJECT_HOST

pytestmark = pytest.mark.skipif(not Path(kit.paths()["core_lib"]).is_file(),
                                reason="stand-in not built")

PRELUDE = f"""
import ctypes, json, sys
sys.path.insert(0, {str(HERE)!r})
import velmor_standin as kit
from fake_product import FakeProduct, VariantArg
G, EH, OH = {G!r}, {EH!r}, {OH!r}
def out(value):
    print("RESULT " + json.dumps(value))
"""


def run(code, **env_kwargs):
    """Runs PRELUDE + code in a subprocess; returns what it passed to out()."""
    return run_result(PRELUDE, code, **env_kwargs)


# ---- registry -----------------------------------------------------------------

REGISTRY_CASES = {
    # name: (python statements using h = a fresh handle, expected fault kinds, live)
    "double free": ("kit.free_handle(h); kit.free_handle(h)", ["double_free"], 0),
    "use after free": ("kit.free_handle(h); kit.set_hash(h, 5)", ["use_after_free"], 0),
    "never issued id": ("kit.set_string(h + (1000 << 4), 'x')", ["bad_handle"], 1),
    "aligned pointer": ("kit.free_handle(0x7f0000001000)", ["bad_handle"], 1),
    "null handle": ("kit.free_handle(None)", ["null_handle"], 1),
    "clean use": ("kit.set_hash(h, 5); kit.set_string(h, 's')", [], 1),
}


@pytest.mark.parametrize("name", REGISTRY_CASES)
def test_registry_records_misuse_as_faults(name):
    action, kinds, live = REGISTRY_CASES[name]
    got = run(f"""
        h = kit.new_object("System.Drawing.Pen")
        {action}
        out({{"faults": kit.faults(), "live": kit.live_handles(), "state": kit.handle_state(h)}})
    """)
    assert [f["kind"] for f in got["faults"]] == kinds
    assert got["live"] == live
    for f in got["faults"]:
        if f["kind"] in ("double_free", "use_after_free"):
            assert f["type"] == "System.Drawing.Pen"


def test_registry_object_defaults_and_type_keys():
    got = run("""
        a, b = kit.new_object("System.Drawing.Pen"), kit.new_object("System.Drawing.Pen")
        c = kit.new_object("System.Drawing.Brush")
        kit.set_hash(c, -7); kit.set_string(c, "brush \u00e9")
        out({"info": [kit.object_info(x) for x in (a, b, c)],
             "key": kit.type_key("System.Drawing.Pen"),
             "ids": [kit.handle_id(x) for x in (a, b, c)]})
    """)
    a, b, c = got["info"]
    assert a["string"] == "System.Drawing.Pen"
    assert a["type_key"] == b["type_key"] == got["key"] != 0
    assert c["type_key"] not in (0, a["type_key"])
    assert a["hash"] != b["hash"]
    assert (c["hash"], c["string"]) == (-7, "brush \u00e9")
    assert len(set(got["ids"])) == 3 and 0 not in got["ids"]


# ---- configuration ------------------------------------------------------------

CONFIG_CASES = {
    # name: (env kwargs, expected missing, expected throw, expected bad_config fault wheres)
    "missing, default status": (
        {"missing": ["A|C|M"]},
        [("A", "C", "M", kit.STATUS_MISSING_MEMBER)], [], []),
    "missing, wildcard and hex status": (
        {"missing": ["*|C|M=-5; A|C|N=0x80131509"]},
        [("*", "C", "M", -5), ("A", "C", "N", -2146233079)], [], []),
    "missing, malformed entries dropped": (
        {"missing": ["A|C", "A|C|M=x", "B|C|M"]},
        [("B", "C", "M", kit.STATUS_MISSING_MEMBER)], [], ["VELMOR_STANDIN_MISSING"]),
    "throw, name and message": (
        {"throw": ["A|C|M=System.IO.IOException|disk full"]},
        [], [("A", "C", "M", "System.IO.IOException", "disk full")], []),
    "throw, null parts and no message": (
        {"throw": ["A|C|M=<null>|<null>", "A|C|N=Name"]},
        [], [("A", "C", "M", None, None), ("A", "C", "N", "Name", None)], []),
    "throw, message keeps separators": (
        {"throw": ["A|C|M=N|pipes | and = stay", r"A|C|N=N|semi\;colon"]},
        [], [("A", "C", "M", "N", "pipes | and = stay"), ("A", "C", "N", "N", "semi;colon")], []),
    "throw, kit escapes tuples": (
        {"throw": [("A", "C", "M", None, "m;|=\\x")]},
        [], [("A", "C", "M", None, "m;|=\\x")], []),
    "throw, no exception given": (
        {"throw": ["A|C|M"]}, [], [], ["VELMOR_STANDIN_THROW"]),
    "int variables, one unreadable": (
        {"load_result": 0, "init_status": -3, "extra": {"VELMOR_STANDIN_SHUTDOWN_STATUS": "x"}},
        [], [], ["VELMOR_STANDIN_SHUTDOWN_STATUS"]),
}


@pytest.mark.parametrize("case", CONFIG_CASES)
def test_configuration_from_environment(case):
    env_kwargs, missing, throw, bad = CONFIG_CASES[case]
    got = run("out({'state': kit.state(), 'faults': kit.faults()})", **env_kwargs)
    st = got["state"]
    assert [(m["assembly"], m["class"], m["member"], m["status"]) for m in st["missing"]] == missing
    assert [(t["assembly"], t["class"], t["member"], t["name"], t["message"])
            for t in st["throw"]] == throw
    assert [f["where"] for f in got["faults"] if f["kind"] == "bad_config"] == bad
    assert st["load_result"] == env_kwargs.get("load_result", 1)
    assert st["init_status"] == env_kwargs.get("init_status", 0)


CALL_LOG_CASES = {
    # name: (VELMOR_STANDIN_CALL_LOG, calls logged, bad_config fault)
    "default": (None, True, False),
    "on": ("1", True, False),
    "off": ("0", False, False),
    "unreadable, stays on": ("no", True, True),
}


@pytest.mark.parametrize("case", CALL_LOG_CASES)
def test_call_log_switch_keeps_counting_and_answering(case):
    value, logged, bad = CALL_LOG_CASES[case]
    got = run("""
        lib = kit.preload_and_start_runtime()
        p = FakeProduct(lib)
        h = kit.new_object("System.Drawing.Pen")
        kit.set_hash(h, 42)
        hash_of = p.object_host("GetHashOfObj", ctypes.c_int32, ctypes.c_void_p)
        kit.set_throw(G, OH, "IsTypeOf", "System.Exception", "thrown")
        is_type_of = p.object_host("IsTypeOf", ctypes.c_uint8, ctypes.c_void_p, ctypes.c_void_p)
        kit.clear_log()
        res = {"answers": [hash_of(h), hash_of(h)]}
        is_type_of(h, None)
        out(dict(res, calls=[c["member"] for c in kit.managed_calls()],
                 count=kit.managed_call_count(), raised=p.raised, state=kit.state()["call_log"],
                 bad=[f["where"] for f in kit.faults() if f["kind"] == "bad_config"]))
    """, extra={"VELMOR_STANDIN_CALL_LOG": value})
    assert got["answers"] == [42, 42]
    assert got["calls"] == (["GetHashOfObj", "GetHashOfObj", "IsTypeOf"] if logged else [])
    assert got["count"] == 3
    assert got["raised"] == [["System.Exception", "thrown"]]
    assert got["state"] is logged
    assert got["bad"] == (["VELMOR_STANDIN_CALL_LOG"] if bad else [])


# ---- loader and delegate resolution -------------------------------------------

def test_loader_variants_lack_exactly_one_entry_point():
    names = ["coreclr_wrap_load", "coreclr_wrap_initialize", "coreclr_wrap_create_delegate",
             "coreclr_wrap_shutdown", "coreclr_wrap_is_domain_initialized"]
    got = run(f"""
        names = {names!r}
        res = {{}}
        for v in kit.VARIANTS:
            lib = ctypes.CDLL(str(kit.variant_path(v)), mode=ctypes.RTLD_LOCAL)
            res[v] = [n for n in names if not hasattr(lib, n)]
        out(res)
    """)
    assert got.pop("full") == []
    assert got == {f"no_{n[len('coreclr_wrap_'):]}": [n] for n in names}


def test_delegate_resolution_statuses(tmp_path):
    first, second, bogus = tmp_path / "first", tmp_path / "second", tmp_path / "bogus"
    for d in (first, second, bogus):
        d.mkdir()
    gravia = Path(kit.paths()["assemblies"]["gravia"])
    (first / f"{G}.dll").write_bytes(gravia.read_bytes())
    (second / f"{G}.dll").write_bytes(gravia.read_bytes())
    (bogus / "Fake.Assembly.dll").write_text("not a shared object")
    got = run(f"""
        lib = kit.load_loader()
        res = {{}}
        def ask(tag, asm, cls, member):
            slot = ctypes.c_void_p(0x5150)
            st = lib.coreclr_wrap_create_delegate(asm.encode(), cls.encode(), member.encode(),
                                                  ctypes.byref(slot))
            res[tag] = [st, slot.value == 0x5150]
        ask("before init", G, EH, "InitServices")
        kit.preload_and_start_runtime(app_paths=[{str(bogus)!r}, {str(first)!r}, {str(second)!r}])
        ask("found", G, EH, "InitServices")
        ask("unknown member", G, EH, "NoSuchMember")
        ask("unknown class", G, "Velmor.WrpGen.Interop.Nothing", "InitServices")
        ask("no assembly", "WrpInterop.Velmor.Absent", EH, "InitServices")
        ask("not elf", "Fake.Assembly", EH, "InitServices")
        ask("missing exact", G, OH, "Dispose")
        ask("missing wildcard", G, EH, "BoxStcTarget")
        kit.set_missing(G, EH, "FreeInstance", -1)
        ask("missing at run time", G, EH, "FreeInstance")
        res["domain"] = lib.coreclr_wrap_is_domain_initialized()
        lib.coreclr_wrap_shutdown()
        res["domain after"] = lib.coreclr_wrap_is_domain_initialized()
        ask("after shutdown", G, EH, "InitServices")
        calls = [c for c in kit.loader_calls() if c["fn"] == "coreclr_wrap_create_delegate"]
        res["logged"] = [c["result"] for c in calls]
        res["path"] = [c["path"] for c in calls if c["result"] == 0]
        out(res)
    """, missing=[(G, OH, "Dispose", -77), ("*", EH, "BoxStcTarget")])
    expect = {
        "before init": [kit.STATUS_NO_DOMAIN, True],
        "found": [0, False],
        "unknown member": [kit.STATUS_MISSING_MEMBER, True],
        "unknown class": [kit.STATUS_MISSING_MEMBER, True],
        "no assembly": [kit.STATUS_ASSEMBLY_NOT_FOUND, True],
        "not elf": [kit.STATUS_BAD_IMAGE, True],
        "missing exact": [-77, True],
        "missing wildcard": [kit.STATUS_MISSING_MEMBER, True],
        "missing at run time": [-1, True],
        "after shutdown": [kit.STATUS_NO_DOMAIN, True],
    }
    assert {k: got[k] for k in expect} == expect
    assert (got["domain"], got["domain after"]) == (1, 0)
    assert got["logged"] == [v[0] for v in expect.values()]
    assert got["path"] == [str(first / f"{G}.dll")]


# ---- exceptions and callbacks -------------------------------------------------

def test_configured_throw_raises_through_callbacks_and_returns_default():
    got = run("""
        lib = kit.preload_and_start_runtime()
        p = FakeProduct(lib)
        h = kit.new_object("System.Drawing.Pen")
        kit.set_hash(h, 42)
        hash_of = p.object_host("GetHashOfObj", ctypes.c_int32, ctypes.c_void_p)
        res = {"plain": hash_of(h)}
        kit.set_throw(G, OH, "GetHashOfObj", "System.ObjectDisposedException", "gone \u00e9\U0001F600")
        res["thrown"] = hash_of(h)
        kit.set_throw(G, OH, "GetHashOfObj", None, None)
        res["null parts"] = hash_of(h)
        res["raised"] = p.raised
        res["py builds"] = [t for tag, t in p.built if tag == "py"]
        res["calls"] = [c["args"] for c in kit.managed_calls() if c["member"] == "GetHashOfObj"]
        res["order"] = [r["member"] for r in kit.registered_callbacks(G)]
        res["catch address"] = [kit.registered_callback_address(G, "SetCatchAndClearErrorCallback"),
                                ctypes.cast(p.callbacks["SetCatchAndClearErrorCallback"], ctypes.c_void_p).value]
        res["never registered"] = kit.registered_callback_address(G, "SetPyGenericCallbacks")
        out(res)
    """)
    assert (got["plain"], got["thrown"], got["null parts"]) == (42, 0, 0)
    assert got["raised"] == [["System.ObjectDisposedException", "gone \u00e9\U0001F600"],
                             [None, None]]
    assert got["py builds"] == ["System.ObjectDisposedException", "gone \u00e9\U0001F600"]
    assert len(set(got["calls"])) == 1 and len(got["calls"]) == 3
    assert got["catch address"][0] == got["catch address"][1] is not None
    assert got["never registered"] is None
    assert got["order"] == ["SetPyObjApiCallbacks", "SetExceptionCallback",
                            "SetCatchAndClearErrorCallback", "SetU16StrBuilderCallback",
                            "SetPyStrBuilderCallback", "SetPyUnraisableStrBuilderCallback"]


@pytest.mark.parametrize("text,width", [
    ("plain latin-1 \u00ff", 1),
    ("ucs-2 \u20ac\u4e2d", 2),
    ("ucs-4 \U0001F600", 4),
    ("", 1),
])
def test_catch_and_clear_decodes_and_releases(text, width):
    got = run(f"""
        lib = kit.preload_and_start_runtime()
        p = FakeProduct(lib)
        first = kit.catch_and_clear(G)
        p.pending_text = ({text!r}, {width})
        second = kit.catch_and_clear(G)
        out({{"first": first, "second": second, "released": len(p.released),
             "info": kit.last_catch()}})
    """)
    assert got["first"] == [-1, None]
    assert got["second"] == [0, text]
    assert got["released"] == 1 and got["info"]["released"]


def test_raise_and_catch_need_a_loaded_assembly():
    got = run("""
        out([kit.raise_managed(G, "E", "m"), kit.catch_and_clear(G)[0],
             kit.registered_callbacks(G)])
    """)
    assert got == [kit.NOT_LOADED, kit.NOT_LOADED, None]


# ---- object members -----------------------------------------------------------

def test_object_host_equality_type_and_dispose():
    got = run("""
        lib = kit.preload_and_start_runtime()
        p = FakeProduct(lib)
        eq = p.object_host("IsEqualsOfObj", ctypes.c_uint8, ctypes.c_void_p, ctypes.c_void_p)
        a, b, c = (kit.new_object("System.Drawing.Color") for _ in range(3))
        kit.set_equals_key(a, "red"); kit.set_equals_key(b, "red")
        def equal(x, kind, payload):
            return eq(x, ctypes.byref(VariantArg(kind, payload or 0)))
        res = {"same": equal(a, 0, a), "key": equal(a, 1, b), "other": equal(a, 0, c),
               "none": equal(a, 0, 0), "python": equal(a, 2, a)}
        get_type = p.object_host("GetObjType", ctypes.c_int32, ctypes.c_void_p,
                                 ctypes.POINTER(ctypes.c_void_p))
        t = ctypes.c_void_p()
        res["type ok"] = get_type(a, ctypes.byref(t))
        res["type"] = kit.object_info(t.value)
        dispose = p.object_host("Dispose", None, ctypes.c_void_p)
        dispose(c); dispose(c)
        res["disposed"] = kit.object_info(c)["properties"]["dispose_count"]
        box = p.exchange("BoxStcTarget", ctypes.c_void_p, ctypes.c_void_p)(a)
        res["box"] = [kit.object_info(box)["type"], equal(box, 1, a)]
        res["faults"] = kit.faults()
        out(res)
    """)
    assert {k: got[k] for k in ("same", "key", "other", "none", "python")} == \
        {"same": 1, "key": 1, "other": 0, "none": 0, "python": 0}
    assert got["type ok"] == 1
    assert (got["type"]["type"], got["type"]["properties"]["name"]) == \
        ("System.RuntimeType", "System.Drawing.Color")
    assert got["disposed"] == 2
    assert got["box"] == ["System.Drawing.Color", 1]
    assert got["faults"] == []


# ---- report -------------------------------------------------------------------

def test_report_written_at_exit_includes_shutdown_and_faults(tmp_path):
    report = tmp_path / "report.json"
    run("""
        lib = kit.preload_and_start_runtime()
        h = kit.new_object("System.Drawing.Graphics")
        leak = kit.new_object("System.Drawing.Font")
        kit.free_handle(h); kit.free_handle(h)
        # Shutdown from C exit handlers, after the interpreter is gone.
        libc = ctypes.CDLL(None)
        libc.__cxa_atexit(ctypes.cast(lib.coreclr_wrap_shutdown, ctypes.c_void_p), None, None)
        out(None)
    """, report=report)
    got = kit.read_report(report)
    assert got["phase"] == "exit"
    assert (got["live_handles"], got["live_types"]) == (1, {"System.Drawing.Font": 1})
    assert [f["kind"] for f in got["faults"]] == ["double_free"]
    assert [c["fn"] for c in got["loader_calls"]] == [
        "coreclr_wrap_load", "coreclr_wrap_initialize", "coreclr_wrap_shutdown"]
    assert got["domain"] is False


# ---- aliases ------------------------------------------------------------------

def test_alias_handles_share_one_object_and_are_freed_one_by_one():
    got = run("""
        lib = kit.preload_and_start_runtime()
        p = FakeProduct(lib)
        eq = p.object_host("IsEqualsOfObj", ctypes.c_uint8, ctypes.c_void_p, ctypes.c_void_p)
        a = kit.new_object("System.Drawing.Pen", interfaces=("System.IDisposable",), width=2)
        b = kit.new_alias(a)
        kit.set_property(b, "width", 3)
        res = {"distinct": a != b, "ids": kit.handle_id(a) == kit.handle_id(b),
               "width via a": kit.object_info(a)["properties"]["width"],
               "equal": [eq(a, ctypes.byref(VariantArg(0, b))), eq(b, ctypes.byref(VariantArg(1, a)))],
               "live": [kit.live_handles(), kit.object_info(a)["handles"], kit.live_types()]}
        kit.free_handle(a)
        res["after first free"] = [kit.handle_state(a), kit.handle_state(b), kit.live_handles(),
                                   kit.object_info(b)["properties"]["interfaces"], kit.faults()]
        kit.free_handle(a)
        kit.free_handle(b)
        kit.set_hash(b, 1)
        res["alias of freed"] = kit.new_alias(b)
        res["faults"] = [(f["kind"], f["where"], f["handle"] == kit.handle_id(a), f["type"])
                         for f in kit.faults()]
        res["end"] = [kit.live_handles(), kit.live_types(), kit.handle_id(b) == kit.handle_id(a)]
        out(res)
    """)
    assert got["distinct"] and got["ids"]
    assert got["width via a"] == 3
    assert got["equal"] == [1, 1]
    assert got["live"] == [2, 2, {"System.Drawing.Pen": 2}]
    assert got["after first free"] == [0, 1, 1, "System.IDisposable", []]
    assert got["alias of freed"] is None
    pen = "System.Drawing.Pen"
    assert got["faults"] == [["double_free", "standin_free_handle", True, pen],
                             ["use_after_free", "standin_set_hash", True, pen],
                             ["use_after_free", "standin_new_alias", True, pen]]
    assert got["end"] == [0, {}, True]


# ---- protocol classes -----------------------------------------------------------

CAST_CASES = {
    # name: (statements making `arg` = (kind, payload), expected
    #        [IsAssignable, (CastTo status, alias?), (CastAs status, alias?)], CastTo raises)
    "implements": ("arg = (0, kit.new_object('My.Thing', interfaces=('A.B', T, 'C')))",
                   [1, (1, True), (1, True)], False),
    "is the type": ("arg = (1, kit.new_object(T))", [1, (1, True), (1, True)], False),
    "unrelated": ("arg = (0, kit.new_object('My.Thing', interfaces='A.B'))",
                  [0, (-1, False), (1, False)], True),
    "none": ("arg = (0, 0)", [0, (1, False), (1, False)], False),
    "python object": ("arg = (2, 0x1234)", [0, (-1, False), (1, False)], True),
    "hook: status 0, value": ("arg = (0, kit.new_object('My.Thing', cast_status=0, cast_value=True))",
                              [0, (0, True), (0, True)], False),
    "hook: quiet failure": ("arg = (0, kit.new_object(T, cast_status=-1, cast_raise=0))",
                            [1, (-1, False), (-1, False)], False),
    "hook: raising failure": ("arg = (0, kit.new_object(T, cast_status=-1))",
                              [1, (-1, False), (-1, False)], True),
}


@pytest.mark.parametrize("cls", [kit.SI_API_DISPOSABLE, kit.SI_API_CNT_LIST])
@pytest.mark.parametrize("case", CAST_CASES)
def test_btp_members_answer_for_their_protocol_type(cls, case):
    setup, expected, raises = CAST_CASES[case]
    got = run(f"""
        lib = kit.preload_and_start_runtime()
        p = FakeProduct(lib)
        CLS = {cls!r}
        T = kit.PROTOCOL_TYPES[CLS]
        {setup}
        P = ctypes.POINTER(ctypes.c_void_p)
        assignable = p.member(CLS, "btp_IsAssignable", ctypes.c_int32, ctypes.c_void_p)
        casts = [p.member(CLS, m, ctypes.c_int32, ctypes.c_void_p, P) for m in ("btp_CastTo", "btp_CastAs")]
        type_of = p.member(CLS, "btp_TypeOf", ctypes.c_int32, P)
        v = VariantArg(*arg)
        res = {{"results": [assignable(ctypes.addressof(v))]}}
        raised = []
        for cast in casts:
            slot = ctypes.c_void_p(0xBAD0)
            status = cast(ctypes.addressof(v), ctypes.byref(slot))
            alias = slot.value is not None and kit.handle_id(slot.value) == kit.handle_id(arg[1])
            res["results"].append([status, alias])
            assert slot.value is None or alias, slot.value
            if slot.value: kit.free_handle(slot.value)
            raised.append(p.raised[:]); p.raised.clear()
        res["raised"] = raised
        t = ctypes.c_void_p()
        res["type"] = [type_of(ctypes.byref(t)), kit.object_info(t.value)["type"],
                       kit.object_info(t.value)["properties"]["name"]]
        res["T"] = T
        res["type name"] = kit.object_info(arg[1])["type"] if arg[0] in (0, 1) and arg[1] else "System.Object"
        res["faults"] = kit.faults()
        out(res)
    """)
    assert got["results"] == [expected[0], list(expected[1]), list(expected[2])]
    message = f"Unable to cast object of type '{got['type name']}' to type '{got['T']}'."
    assert got["raised"][0] == ([["System.InvalidCastException", message]] if raises else [])
    # CastAs raises only through the test hook.
    hook_raises = raises and case.startswith("hook")
    assert got["raised"][1] == ([["System.InvalidCastException", message]] if hook_raises else [])
    assert got["type"] == [1, "System.RuntimeType", got["T"]]
    assert got["faults"] == []


ENUMERATION_CASES = {
    # name: (make_enumerable arguments, expected MoveNext answers with items, raised)
    "items": ("['a', '\\u00e9', '\\U0001F600', '']", [[0, "a"], [0, "\u00e9"], [0, "\U0001F600"],
                                                    [0, ""], [1, None], [1, None]], []),
    "empty": ("[]", [[1, None]], []),
    "fails at 1": ("['a', 'b'], fail_at=1", [[0, "a"], [2, None], [2, None]],
                   [["System.InvalidOperationException",
                     "Collection was modified; enumeration operation may not execute."]] * 2),
    "fails at the end": ("['a'], fail_at=1", [[0, "a"], [2, None]],
                         [["System.InvalidOperationException",
                           "Collection was modified; enumeration operation may not execute."]]),
}


@pytest.mark.parametrize("case", ENUMERATION_CASES)
def test_enumerable_gets_an_enumerator_that_walks_its_items(case):
    args, expected, raised = ENUMERATION_CASES[case]
    steps = len(expected)
    got = run(f"""
        lib = kit.preload_and_start_runtime()
        p = FakeProduct(lib)
        class Out(ctypes.Structure):
            _fields_ = [("handle", ctypes.c_void_p), ("type_key", ctypes.c_int64)]
        get = p.member(kit.SI_API_ENUMERABLE, "GetEnumerator", ctypes.c_int32, ctypes.c_void_p,
                       ctypes.POINTER(Out))
        move = p.member(kit.SI_API_ENUMERATOR, "MoveNext", ctypes.c_int32, ctypes.c_void_p,
                        ctypes.POINTER(ctypes.c_void_p))
        e = kit.make_enumerable({args})
        o = Out()
        res = {{"get": get(e, ctypes.byref(o))}}
        info = kit.object_info(o.handle)
        res["enumerator"] = [info["type"], o.type_key == kit.type_key(info["type"]),
                             info["properties"]["interfaces"], info["properties"]["position"]]
        steps = []
        for _ in range({steps}):
            item = ctypes.c_void_p(None)
            status = move(o.handle, ctypes.byref(item))
            steps.append([status, p.objects[item.value] if item.value else None])
        res["steps"] = steps
        res["raised"] = p.raised
        other = Out()
        get(e, ctypes.byref(other))
        res["fresh"] = kit.object_info(other.handle)["properties"]["position"]
        custom = kit.make_enumerable([], enumerator_type="My.Enumerator")
        get(custom, ctypes.byref(other))
        res["custom"] = kit.object_info(other.handle)["type"]
        none = kit.make_enumerable(["x"], null_enumerator=True)
        other.handle, other.type_key = 0xBAD0, 7
        res["null"] = [get(none, ctypes.byref(other)), other.handle, other.type_key]
        res["faults"] = kit.faults()
        out(res)
    """)
    assert got["get"] == 0
    assert got["enumerator"] == [kit.DEFAULT_ENUMERATOR_TYPE, True,
                                 "System.Collections.IEnumerator", 0]
    assert got["steps"] == expected
    assert got["raised"] == raised
    assert got["fresh"] == 0
    assert got["custom"] == "My.Enumerator"
    assert got["null"] == [0, None, 0]
    assert got["faults"] == []


BTP = ["btp_IsAssignable", "btp_TypeOf", "btp_CastTo", "btp_CastAs"]
PROTOCOL_MEMBERS = {
    kit.SI_API_DISPOSABLE: BTP,
    kit.SI_API_ENUMERATOR: ["MoveNext"] + BTP,
    kit.SI_API_ENUMERABLE: ["GetEnumerator", "CreateInstanceFromPyIterable"] + BTP,
    kit.SI_API_CNT_COLLECTION: ["SqLength", "SqContains", "CountOf", "CreateInstanceFromPyList",
                                "CreateInstanceFromPyIterable"] + BTP,
    kit.SI_API_CNT_LIST: ["SqGetItem", "SqGetItemNoCheck", "SqSetItem", "SqSetItemNoCheck", "Add",
                          "Insert", "Remove", "RemoveAt", "Pop", "Clear", "SqInplaceConcat",
                          "SqInplaceRepeat", "MpSetItems", "MpRemoveItems", "Reverse", "Sort",
                          "IndexBy", "SqContains", "CountOf", "CreateInstanceFromPyList",
                          "CreateInstanceFromPySequence"] + BTP,
}


def test_every_protocol_member_binds_and_collections_report_their_length():
    got = run(f"""
        lib = kit.preload_and_start_runtime()
        p = FakeProduct(lib)
        members = {PROTOCOL_MEMBERS!r}
        res = {{"unbound": [(c, m) for c, ms in members.items() for m in ms
                           if kit.create_delegate(lib, G, c, m)[0] != 0]}}
        length = p.member(kit.SI_API_CNT_COLLECTION, "SqLength", ctypes.c_int32, ctypes.c_void_p)
        e = kit.make_enumerable(["a", "b", "c"])
        bad = kit.new_object("X", items="not json")
        res["lengths"] = [length(e), length(kit.make_enumerable([])), length(bad)]
        kit.set_throw(G, kit.SI_API_CNT_LIST, "Sort", "System.NotSupportedException")
        sort = p.member(kit.SI_API_CNT_LIST, "Sort", ctypes.c_int32, ctypes.c_void_p, ctypes.c_int32)
        add = p.member(kit.SI_API_CNT_LIST, "Add", ctypes.c_int32, ctypes.c_void_p, ctypes.c_void_p)
        none = (ctypes.c_int32 * 4)(0, 0, 0, 0)  # a VariantArg of kind 0: None
        res["list_members"] = [add(e, ctypes.addressof(none)), sort(e, 0), p.raised,
                               length(e)]
        res["log"] = [(c["class"].rsplit(".", 1)[1], c["member"], c["args"])
                      for c in kit.managed_calls() if c["class"].startswith("Velmor.WrpGen.Interop.SiApi")]
        res["faults"] = [f["kind"] for f in kit.faults()]
        out(res)
    """)
    assert got["unbound"] == []
    assert got["lengths"] == [3, 0, 0]
    # The string items become managed elements on first use: None is appended
    # at index 3 and counts for the length.
    assert got["list_members"] == [3, -1, [["System.NotSupportedException", None]], 4]
    assert [entry[:2] for entry in got["log"]] == [
        ["SiApiCntCollection", "SqLength"]] * 3 + [["SiApiCntList", "Add"], ["SiApiCntList", "Sort"],
                                                   ["SiApiCntCollection", "SqLength"]]
    assert got["log"][0][2].startswith("#")
    assert got["faults"] == ["bad_property"]
