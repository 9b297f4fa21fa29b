"""The start-up of velmor.revuza: what a successful import gives, how the link
check of the drawing module and the siblings fails, and that a failed import
can be retried; one interpreter each."""
import os

import pytest

import velmor_standin as kit

from startup import calls, load_error, start

REVUZA = "velmor.revuza"
EXCHANGE = "Velmor.WrpGen.Interop.ExchangeHost"


def dependency(name, tail):
    return f"Unable to import module dependencies. Cannot import the {name} module. {tail}"


def revuza(**settings):
    return start(module=REVUZA, **settings)


def test_import_joins_the_domain_of_the_drawing_module():
    report = revuza(after="""
        import velmor.revuza as r
        result["version"] = [str(r.VERSION), r.VERSION.major, r.VERSION.minor, r.VERSION.patch, r.VERSION.sub]
        result["threshold"] = str(r._BACKWARD_COMPATIBILITY_THRESHOLD)
        result["version_type"] = type(r.VERSION) is r._ModuleVersionType
        result["in_sys"] = sorted(m for m in sys.modules if m.startswith("velmor.revuza"))
    """)
    assert report["ok"], report
    assert report["version"] == ["24.2.0.0", 24, 2, 0, 0]
    assert report["threshold"] == "22.6.0.0" and report["version_type"]
    # The drawing module loaded the runtime; the presentation module joined it.
    assert len(calls(report, "coreclr_wrap_load")) == 1
    assembly = {c.get("assembly") for c in calls(report, "coreclr_wrap_create_delegate")}
    assert {"WrpInterop.Velmor.Gravia", "WrpInterop.Velmor.Revuza"} <= assembly
    # Dotted names of every sub-module, nested ones included.
    assert {"velmor.revuza.dom.ole", "velmor.revuza.export.web", "velmor.revuza.export.xaml",
            "velmor.revuza._wrpgen._generic"} <= set(report["in_sys"])


# What changes between the two imports so that the presentation module's own
# lookup would choose another runtime folder than the drawing module's.
BETWEEN_THE_IMPORTS = {
    # A newer runtime folder holding a loader appears beside the first.
    "newer-folder": ("""
        kit.make_runtime_root(os.environ["NETCORE_WRAPPER_NETCORE_DIR_velmor"], {"netcore8.0": "full"})
    """, False),
    # The variable names another root.
    "variable-changed": ("""
        os.environ["NETCORE_WRAPPER_NETCORE_DIR_velmor"] = kit.make_runtime_root(
            os.path.join(sys.argv[1], "other"), {"netcore7.0": "full"})
    """, False),
    # Relative folders, and another current directory: the first module
    # took them from the directory it started in.
    "directory-changed": ("""
        os.chdir(sys.argv[1])
    """, True),
}


@pytest.mark.parametrize("change", BETWEEN_THE_IMPORTS.values(), ids=BETWEEN_THE_IMPORTS.keys())
def test_the_second_module_joins_the_runtime_in_the_process(tmp_path, change):
    """One runtime per process: the presentation module joins the loader
    library the drawing module loaded, wherever its own lookup would look,
    and the runtime is started and shut down once."""
    code, relative = change
    build = kit.paths()["build"]
    if relative:
        roots = {"cwd": build, "runtime_root": "standin/runtime", "assembly_root": "standin/assemblies"}
        first = os.path.join(build, "standin/runtime/netcore6.0")
    else:
        roots = {"runtime_root": kit.make_runtime_root(tmp_path / "runtime", {"netcore6.0": "full"})}
        first = roots["runtime_root"] + "/netcore6.0"
    report_file = tmp_path / "report.json"
    (tmp_path / "elsewhere").mkdir()
    report = revuza(before="""
        import os
        import velmor.gravia
    """ + code, args=[tmp_path / "elsewhere"], trace=True, report=str(report_file), **roots)
    assert report["ok"], report
    assert [len(calls(report, fn)) for fn in ("coreclr_wrap_load", "coreclr_wrap_initialize")] == [1, 1]
    lines = report["stdout"].split("\r\n")
    assert [line for line in lines if line.startswith("NETCORE_DIR:")] == [f"NETCORE_DIR: '{first}'"] * 2
    assert lines.count("Using existed module...") == 1 and lines.count("Creating default AppDomain...") == 1
    final = kit.read_report(report_file)
    assert [c["fn"] for c in final["loader_calls"]].count("coreclr_wrap_shutdown") == 1


def test_both_modules_share_one_runtime_and_exit_cleanly(tmp_path):
    # Each module binds its own hosts and registers its own callbacks; the
    # drawing module's start-up loads the runtime, and the process ends with
    # one shutdown and no handle left.
    report_file = tmp_path / "report.json"
    report = revuza(after="""
        import velmor.gravia as g, velmor.revuza as r
        shape = r.AutoShape._cast_as(kit.object_wrapper(kit.new_object("Velmor.Revuza.AutoShape")))
        brush = g.Brush._cast_as(kit.object_wrapper(kit.new_object("System.Drawing.SolidBrush",
                                                                    interfaces="System.Drawing.Brush")))
        result["types"] = [type(shape.value).__name__, type(brush.value).__name__]
        del shape, brush
    """, report=str(report_file))
    assert report["ok"], report
    assert report["types"] == ["AutoShape", "Brush"]
    assert report["returncode"] == 0 and report["stderr"] == ""
    assert [len(calls(report, fn)) for fn in ("coreclr_wrap_load", "coreclr_wrap_initialize")] == [1, 1]
    callbacks = [c for c in calls(report, "coreclr_wrap_create_delegate") if c.get("member") == "InitServices"]
    assert sorted(c["assembly"] for c in callbacks) == ["WrpInterop.Velmor.Gravia", "WrpInterop.Velmor.Revuza"]
    final = kit.read_report(report_file)
    assert final["phase"] == "exit" and final["live_handles"] == 0 and final["faults"] == []
    assert [c["fn"] for c in final["loader_calls"]].count("coreclr_wrap_shutdown") == 1


LINK_CASES = [
    pytest.param('sys.modules["velmor.gravia"] = None', {}, [
        ("ImportError", dependency("velmor.gravia", "The module not found or errors occurred "
                                   "while initializing it.")),
        ("ModuleNotFoundError", None)], id="no-gravia"),
    pytest.param("import velmor.gravia.drawing2d as d; del d._C_APIT_GraphicsPath", {}, [
        ("ImportError", "can't import capsule 'velmor.gravia.drawing2d._C_APIT_GraphicsPath'"),
        ("AttributeError", None)], id="gravia-sub-module-capsule"),
    pytest.param("import velmor.gravia, velmor.quenda; del velmor.quenda.VERSION", {}, [
        ("ImportError", dependency("velmor.quenda", "The velmor.quenda module found does not "
                                   "have 'VERSION' attribute to check version compatibility."))],
        id="quenda-without-version"),
    pytest.param("", {"VELMOR_STANDIN_VOSTRIN_DROP_CAPSULES": "_C_APIT_SeekOrigin"}, [
        ("ImportError", "can't import capsule 'velmor.vostrin._C_APIT_SeekOrigin'"),
        ("AttributeError", None)], id="vostrin-capsule"),
    pytest.param('sys.modules["velmor.vostrin"] = None', {}, [
        ("ImportError", dependency("velmor.vostrin", "The module not found or errors occurred "
                                   "while initializing it.")),
        ("ModuleNotFoundError", None)], id="no-vostrin"),
]


@pytest.mark.parametrize("before, environment, chain", LINK_CASES)
def test_link_check_failures(before, environment, chain):
    # The drawing module is imported first where a case changes it; the
    # presentation module's own failure must stop before tambrel and the host.
    report = revuza(before=before, extra=environment, after="""
        result["tambrel"] = "velmor.tambrel" in sys.modules and sys.modules["velmor.tambrel"] is not None
    """)
    assert not report["ok"]
    assert report["error"] == load_error(-1009, REVUZA)
    assert len(report["chain"]) == len(chain), report["chain"]
    for (kind, text), (want_kind, want_text) in zip(report["chain"], chain):
        assert kind == want_kind
        if want_text is not None:
            assert text == want_text
    assert not any(c.get("assembly") == "WrpInterop.Velmor.Revuza"
                   for c in calls(report, "coreclr_wrap_create_delegate"))


def test_tambrel_capsule_missing_gives_a_three_level_chain():
    # The drawing module starts with the capsule; it is gone when the
    # presentation module asks for it.
    report = revuza(before="""
        import velmor.gravia
        import velmor.tambrel
        del velmor.tambrel._C_APIF
    """)
    assert report["error"] == load_error(-1008, REVUZA)
    assert [kind for kind, _ in report["chain"]] == ["ImportError", "AttributeError"]
    assert report["chain"][0][1] == "can't import capsule 'velmor.tambrel._C_APIF'"


def test_missing_revuza_service_member_fails_the_host_step():
    report = revuza(extra={"VELMOR_STANDIN_MISSING": f"WrpInterop.Velmor.Revuza|{EXCHANGE}|InitServices"})
    assert report["error"] == load_error(-1007, REVUZA)
    assert report["chain"] == [["TypeError",
                                f"While initializing the host for the '{EXCHANGE} (Assembly=WrpInterop.Velmor.Revuza)' "
                                "type, an error occurred - Method 'InitServices' not found (error=-2146233069)"]]


def test_a_failed_import_is_retried_from_the_start():
    report = revuza(before="""
        import velmor.gravia
        import velmor.vostrin
        saved = velmor.vostrin._C_APIT_FileMode
        del velmor.vostrin._C_APIT_FileMode
    """, after="""
        velmor.vostrin._C_APIT_FileMode = saved
        second = attempt()
        result["second"] = second
        import velmor.revuza as r
        result["enums"] = len([n for n, v in vars(r).items() if isinstance(v, type) and issubclass(v, int)])
    """)
    assert report["error"] == load_error(-1009, REVUZA)
    assert report["second"] == {"ok": True}
    assert report["enums"] == 82


# A drawing module of the test's own making in place of the real one: module
# objects for velmor.gravia and the three sub-modules whose capsules the
# presentation module reads, each capsule over a table of null entries
# (nothing calls them before such an import has failed), and the version
# attributes of the velmor.nessel stand-in, steered with
# VELMOR_STANDIN_NESSEL_VERSION and VELMOR_STANDIN_NESSEL_THRESHOLD.
REPLACEMENT = """
import ctypes, types
import velmor, velmor.nessel
new_capsule = ctypes.pythonapi.PyCapsule_New
new_capsule.restype, new_capsule.argtypes = ctypes.py_object, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p]
kept = []
def module(name):
    made = types.ModuleType(name)
    sys.modules[name] = made
    parent, _, short = name.rpartition(".")
    setattr(sys.modules[parent], short, made)
    return made
gravia = module("velmor.gravia")
for sub in ("drawing2d", "imaging", "printing"):
    module("velmor.gravia." + sub)
gravia.VERSION = velmor.nessel.VERSION
gravia._BACKWARD_COMPATIBILITY_THRESHOLD = velmor.nessel._BACKWARD_COMPATIBILITY_THRESHOLD
for full in CAPSULES:
    if full in LEAVE_OUT:
        continue
    table, name = (ctypes.c_void_p * 2)(), full.encode()
    kept.append((table, name))
    owner, _, short = full.rpartition(".")
    setattr(sys.modules[owner], short, new_capsule(ctypes.addressof(table), name, None))
"""
GRAVIA_CAPSULES = [
    "velmor.gravia._C_APITV1_SizeF", "velmor.gravia._C_APIT_Image", "velmor.gravia._C_APIT_Bitmap",
    "velmor.gravia._C_APITV1_Color", "velmor.gravia._C_APITV1_PointF", "velmor.gravia._C_APITV1_Size",
    "velmor.gravia.drawing2d._C_APIT_GraphicsPath", "velmor.gravia._C_APIT_FontStyle",
    "velmor.gravia.imaging._C_APIT_ImageFormat", "velmor.gravia.printing._C_APIT_PrinterSettings",
    "velmor.gravia._C_APITV1_RectangleF", "velmor.gravia._C_APIT_Graphics",
]


def with_replacement(leave_out=(), before="", **settings):
    code = f"CAPSULES = {GRAVIA_CAPSULES!r}\nLEAVE_OUT = {list(leave_out)!r}\n" + REPLACEMENT + before
    return revuza(before=code, after="""
        result["quenda"] = "velmor.quenda" in sys.modules
        result["vostrin"] = "velmor.vostrin" in sys.modules
    """, **settings)


def lower(name, version):
    return dependency(name, f"The {name} module found has a version ('{version}') that is lower "
                            "than the referenced version of that module ('23.11.0.0').")


@pytest.mark.parametrize("steering, chain", [
    ({"VELMOR_STANDIN_NESSEL_VERSION": "23.10.9.9"}, [("ImportError", lower("velmor.gravia", "23.10.9.9"))]),
    ({"VELMOR_STANDIN_NESSEL_THRESHOLD": "23.11.0.1"}, [("ImportError", dependency(
        "velmor.gravia", "The installed version of the module ('23.11.0.0') is not compatible with the "
        "referenced vesion of the module ('23.11.0.0'). The installed version of the module is not "
        "compatible with the module versions < '23.11.0.1'. Update dendend module 'velmor.revuza' "
        "to a latest version."))]),
], ids=["too-old", "threshold-above"])
def test_a_drawing_module_of_another_version_fails_the_link_check(steering, chain):
    report = with_replacement(extra=steering)
    assert report["error"] == load_error(-1009, REVUZA)
    assert [tuple(c) for c in report["chain"]] == chain
    assert not report["quenda"] and not report["vostrin"]


@pytest.mark.parametrize("steering", [{}, {"VELMOR_STANDIN_NESSEL_THRESHOLD": "23.11.0.0"}],
                         ids=["same-version", "threshold-equal"])
def test_a_drawing_module_at_the_referenced_version_passes(steering):
    report = with_replacement(extra=steering)
    assert report["ok"], report
    assert report["quenda"] and report["vostrin"]


def test_without_the_graphics_capsule_quenda_is_never_reached():
    # The eleven capsules before it were read; the check stops there.
    report = with_replacement(leave_out=["velmor.gravia._C_APIT_Graphics"])
    assert report["error"] == load_error(-1009, REVUZA)
    assert report["chain"][0] == ["ImportError", "can't import capsule 'velmor.gravia._C_APIT_Graphics'"]
    assert [kind for kind, _ in report["chain"]] == ["ImportError", "AttributeError"]
    assert not report["quenda"] and not report["vostrin"]


def test_without_a_loader_library_the_host_step_fails(tmp_path):
    # Nothing has loaded the runtime: the presentation module looks for the
    # loader itself and finds none.
    root = kit.make_runtime_root(tmp_path, {"netcore6.0": None})
    report = with_replacement(runtime_root=root)
    assert report["error"] == load_error(-1007, REVUZA)
    assert report["chain"] == [["TypeError", "DynamicLibrary::load"]]
    assert report["returncode"] == 0


# The builders' failure paths, through a test build of the module whose
# builders fail one named step (VELMOR_BUILD_FAULT="<step>:<name>") as if the
# interpreter had failed it, with a RuntimeError.
def faulty(fault, after=""):
    faults = str(kit.build_dir() / "tests" / "faults")
    return revuza(before=f"sys.path.insert(0, {faults!r})", extra={"VELMOR_BUILD_FAULT": fault},
                  after=after)


def injected(step, name):
    return ["RuntimeError", f"injected failure: {step} {name}"]


def module_error(code, *names):
    return f"Module initialization internal error ({code}) <{','.join(names)}>"


def type_error(code, *names):
    return f"Type initialization internal error ({code}) <{','.join(names)}>"


BUILDER_FAULTS = [
    ("create:velmor.revuza", module_error(-1003, "velmor.revuza")),
    # A sub-module builder's own failure stands unchanged.
    ("create:velmor.revuza.charts", module_error(-1003, "velmor.revuza.charts")),
    ("create:velmor.revuza.export.web", module_error(-1003, "velmor.revuza.export.web")),
    ("add:velmor.revuza.charts", module_error(-1002, "velmor.revuza", "velmor.revuza.charts")),
    ("add:velmor.revuza.dom.ole", module_error(-1002, "velmor.revuza.dom", "velmor.revuza.dom.ole")),
    ("add:_FieldDescrType", type_error(-1014, "velmor.revuza", "velmor.revuza._FieldDescrType")),
    ("ready:velmor.revuza.ZoomObject", type_error(-1015, "velmor.revuza.ZoomObject")),
    # Readied first by its own module's builder.
    ("ready:velmor.revuza.charts.IChartTextBlockFormat",
     type_error(-1015, "velmor.revuza.charts.IChartTextBlockFormat")),
    ("enum:velmor.revuza.ShapeType", type_error(-1013, "velmor.revuza.ShapeType")),
    ("add:velmor.revuza.ZoomLayout", type_error(-1014, "velmor.revuza", "velmor.revuza.ZoomLayout")),
    ("additional:velmor.revuza.AdjustValue", type_error(-1017, "velmor.revuza.AdjustValue")),
    ("implicit:velmor.revuza.Shape", type_error(-1018, "velmor.revuza.Shape")),
    ("host:velmor.revuza.IShape", type_error(-1016, "velmor.revuza.IShape")),
    ("castable:velmor.revuza.ZoomObject", type_error(-1021, "velmor.revuza.ZoomObject")),
    ("add:velmor.revuza.AudioFrame", type_error(-1014, "velmor.revuza", "velmor.revuza.AudioFrame")),
    ("static:velmor.revuza.FieldType.footer", type_error(-1020, "velmor.revuza.FieldType", "footer")),
]


@pytest.mark.parametrize("fault, message", BUILDER_FAULTS, ids=[f for f, _ in BUILDER_FAULTS])
def test_a_failing_builder_step_ends_the_import_with_its_code(fault, message):
    step, name = fault.split(":", 1)
    report = faulty(fault, after="""
        result["left"] = sorted(m for m in sys.modules if m.startswith("velmor.revuza"))
    """)
    assert report["error"] == load_error(-1006, REVUZA)
    assert report["chain"] == [["ImportError", message], injected(step, name)]
    assert report["left"] == []
    assert report["returncode"] == 0


def test_a_failed_build_leaves_its_marks_and_a_retry_builds_anew():
    # The types are static: what a failed build wrote into them stays and is
    # written again by the next build; the failed build holds no reference.
    report = faulty("additional:velmor.revuza.AudioFrame", after="""
        def find(name, start=object):
            for t in type.__subclasses__(start):
                if t.__module__ == "velmor.revuza" and t.__name__ == name:
                    return t
                found = find(name, t)
                if found is not None:
                    return found
        adjust, audio, zoom = find("AdjustValue"), find("AudioFrame"), find("ZoomObject")
        result["marks"] = ["_velmor_clr_host" in vars(adjust), "_additional_interfaces" in vars(audio),
                           "_velmor_clr_host" in vars(zoom)]
        counts = [sys.getrefcount(adjust), sys.getrefcount(audio)]
        result["again"] = attempt()
        result["counts"] = [sys.getrefcount(adjust) - counts[0], sys.getrefcount(audio) - counts[1]]
        import os
        del os.environ["VELMOR_BUILD_FAULT"]
        result["retry"] = attempt()
        import velmor.revuza as r
        result["same"] = [r.AdjustValue is adjust, r.AudioFrame is audio]
        result["size"] = len([n for n in vars(r) if not n.startswith("__")])
    """)
    assert report["chain"][0] == ["ImportError", type_error(-1017, "velmor.revuza.AudioFrame")]
    assert report["marks"] == [True, False, False]
    assert report["again"]["chain"] == report["chain"]
    assert report["counts"] == [0, 0]
    assert report["retry"] == {"ok": True}
    assert report["same"] == [True, True]
    # 500 from the builder, the hook-folder function, _wrpgen and the three
    # version attributes.
    assert report["size"] == 505
