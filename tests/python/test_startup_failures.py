"""Every way the start-up of velmor.gravia can fail, one interpreter each."""
import pytest

import velmor_standin as kit
from startup import calls, load_error, start

GRAVIA = "WrpInterop.Velmor.Gravia"
EXCHANGE = "Velmor.WrpGen.Interop.ExchangeHost"
OBJECTS = "Velmor.WrpGen.Interop.ObjectHost"
NOT_FOUND = -2146233069


def binding_text(cls, member, status=NOT_FOUND):
    return (f"While initializing the host for the '{cls} (Assembly={GRAVIA})' type, an error "
            f"occurred - Method '{member}' not found (error={status})")


def missing(*members, status=None):
    rows = [f"{GRAVIA}|{cls}|{member}" + ("" if status is None else f"={status}")
            for cls, member in members]
    return {"VELMOR_STANDIN_MISSING": ";".join(rows)}


def variant_root(tmp_path, variant):
    return kit.make_runtime_root(tmp_path, {"netcore6.0": variant})


def dependency(name, tail):
    return f"Unable to import module dependencies. Cannot import the {name} module. {tail}"


def assert_host_failure(report, text):
    assert not report["ok"]
    assert report["error"] == load_error(-1007)
    assert report["chain"] == [["TypeError", text]]
    assert report["context_is_cause"]
    assert report["returncode"] == 0


@pytest.mark.parametrize("variant, symbol", [
    ("no_initialize", "coreclr_wrap_initialize"),
    ("no_create_delegate", "coreclr_wrap_create_delegate"),
    ("no_shutdown", "coreclr_wrap_shutdown"),
    ("no_is_domain_initialized", "coreclr_wrap_is_domain_initialized"),
    ("no_load", "coreclr_wrap_load"),
])
def test_missing_loader_function(tmp_path, variant, symbol):
    report = start(runtime_root=variant_root(tmp_path, variant))
    assert_host_failure(report, "No such symbol: " + symbol)
    assert calls(report, "coreclr_wrap_initialize") == []


@pytest.mark.parametrize("settings, text", [
    ({"load_result": 0}, "init coreclr wap"),
    ({"init_status": -5}, "coreclr_initialize failed - status:0xfffffffb"),
    ({"init_status": 0x1F}, "coreclr_initialize failed - status:0x1f"),
])
def test_runtime_or_domain_failure(settings, text):
    assert_host_failure(start(**settings), text)


def test_no_loader_library_in_any_runtime_folder(tmp_path):
    # No netcore folder holds the loader: the interpreter's folder is used.
    root = kit.make_runtime_root(tmp_path, {"netcore6.0": None})
    assert_host_failure(start(runtime_root=root), "DynamicLibrary::load")


@pytest.mark.parametrize("members, reported", [
    ([(EXCHANGE, "InitServices")], (EXCHANGE, "InitServices")),
    ([(EXCHANGE, "GetTypeName")], (EXCHANGE, "GetTypeName")),
    # Bound first although it has the later slot.
    ([(EXCHANGE, "SetPyStrBuilderCallback"), (EXCHANGE, "SetPyUnraisableStrBuilderCallback")],
     (EXCHANGE, "SetPyUnraisableStrBuilderCallback")),
    # free_instance and free_struct reach the same member.
    ([(EXCHANGE, "FreeInstance")], (EXCHANGE, "FreeInstance")),
    ([(OBJECTS, "Dispose")], (OBJECTS, "Dispose")),
    ([(OBJECTS, "ToStringOfObj"), (OBJECTS, "Dispose")], (OBJECTS, "ToStringOfObj")),
])
def test_missing_service_member(members, reported):
    report = start(extra=missing(*members))
    assert_host_failure(report, binding_text(*reported))


def test_binding_text_carries_the_runtime_status():
    report = start(extra=missing((EXCHANGE, "BoxStcTarget"), status=-42))
    assert_host_failure(report, binding_text(EXCHANGE, "BoxStcTarget", -42))


def test_object_host_binds_every_member_up_to_the_missing_one():
    report = start(extra=missing((OBJECTS, "Dispose")))
    bound = [c["member"] for c in calls(report, "coreclr_wrap_create_delegate")
             if c["class"] == OBJECTS]
    assert bound[-1] == "Dispose" and len(bound) == 11


@pytest.mark.parametrize("settings", [
    {"init_status": -5},
    {"load_result": 0},
    {"extra": missing((OBJECTS, "GetStcType"))},
])
def test_a_retried_import_fails_the_same_way(settings):
    report = start(after="""
        second = attempt()
        result["second"] = [second["error"], second["chain"]]
    """, **settings)
    assert not report["ok"]
    assert report["second"] == [report["error"], report["chain"]]
    # The runtime was not started a second time.
    assert len(calls(report, "coreclr_wrap_load")) == 1


def test_retry_after_missing_loader_function_calls_nothing_unbound(tmp_path):
    report = start(after="""
        second = attempt()
        result["second"] = second["chain"]
    """, runtime_root=variant_root(tmp_path, "no_is_domain_initialized"))
    assert report["second"] == [["TypeError", "No such symbol: coreclr_wrap_is_domain_initialized"]]
    assert calls(report, "coreclr_wrap_create_delegate") == []


SIBLING_CASES = [
    # (environment, code, chain of (type, text))
    pytest.param({"VELMOR_STANDIN_QUENDA_FAIL_IMPORT": "broken quenda"}, -1009, [
        ("ImportError", dependency("velmor.quenda", "The module not found or errors occurred "
                                   "while initializing it.")),
        ("ImportError", "broken quenda")], id="quenda-fails"),
    pytest.param({"VELMOR_STANDIN_QUENDA_VERSION": "23.10.5.0"}, -1009, [
        ("ImportError", dependency("velmor.quenda", "The velmor.quenda module found has a "
                                   "version ('23.10.5.0') that is lower than the referenced "
                                   "version of that module ('23.11.0.0')."))], id="quenda-old"),
    pytest.param({"VELMOR_STANDIN_QUENDA_VERSION": "23.9.0.0"}, -1009, [
        ("ImportError", dependency("velmor.quenda", "The velmor.quenda module found has a "
                                   "version ('23.9.0.0') that is lower than the referenced "
                                   "version of that module ('23.11.0.0')."))],
        id="numeric-not-text"),
    pytest.param({"VELMOR_STANDIN_QUENDA_DROP_CAPSULES": "_C_APIT_Enum"}, -1009, [
        ("ImportError", "can't import capsule 'velmor.quenda._C_APIT_Enum'"),
        ("AttributeError", None)], id="quenda-no-enum-capsule"),
    pytest.param({"VELMOR_STANDIN_QUENDA_DROP_CAPSULES": "_C_APIT_Type"}, -1009, [
        ("ImportError", "can't import capsule 'velmor.quenda._C_APIT_Type'"),
        ("AttributeError", None)], id="quenda-no-type-capsule"),
    pytest.param({"VELMOR_STANDIN_TAMBREL_VERSION": "23.10.0.0"}, -1008, [
        ("ImportError", dependency("velmor.tambrel", "The velmor.tambrel module found has a "
                                   "version ('23.10.0.0') that is lower than the referenced "
                                   "version of that module ('23.11.0.0')."))], id="tambrel-old"),
    pytest.param({"VELMOR_STANDIN_TAMBREL_VERSION": "24.2.0.0",
                  "VELMOR_STANDIN_TAMBREL_THRESHOLD": "24.0.0.0"}, -1008, [
        ("ImportError", dependency("velmor.tambrel", "The installed version of the module "
                                   "('24.2.0.0') is not compatible with the referenced vesion of "
                                   "the module ('23.11.0.0'). The installed version of the module "
                                   "is not compatible with the module versions < '24.0.0.0'. "
                                   "Update dendend module 'velmor.gravia' to a latest version."))],
        id="tambrel-threshold"),
    pytest.param({"VELMOR_STANDIN_TAMBREL_THRESHOLD": "23.12.0.0"}, -1008, None,
                 id="tambrel-threshold-above"),
    pytest.param({"VELMOR_STANDIN_TAMBREL_VERSION": "absent"}, -1008, [
        ("ImportError", dependency("velmor.tambrel", "The velmor.tambrel module found does not "
                                   "have 'VERSION' attribute to check version compatibility."))],
        id="tambrel-no-version"),
    pytest.param({"VELMOR_STANDIN_TAMBREL_THRESHOLD": "absent"}, -1008, [
        ("ImportError", dependency("velmor.tambrel", "The velmor.tambrel module found does not "
                                   "have 'BACKWARD_COMPATIBILITY_THRESHOLD' attribute to check "
                                   "version compatibility."))], id="tambrel-no-threshold"),
    pytest.param({"VELMOR_STANDIN_TAMBREL_VERSION": "str:23.11.0.0"}, -1008, [
        ("ImportError", dependency("velmor.tambrel", "The velmor.tambrel module found does not "
                                   "have 'VERSION' attribute to check version compatibility."))],
        id="tambrel-version-not-a-version-object"),
    pytest.param({"VELMOR_STANDIN_TAMBREL_THRESHOLD": "none"}, -1008, [
        ("ImportError", dependency("velmor.tambrel", "The velmor.tambrel module found does not "
                                   "have 'BACKWARD_COMPATIBILITY_THRESHOLD' attribute to check "
                                   "version compatibility."))], id="tambrel-threshold-none"),
    pytest.param({"VELMOR_STANDIN_TAMBREL_DROP_CAPSULES": "_C_APIF"}, -1008, [
        ("ImportError", "can't import capsule 'velmor.tambrel._C_APIF'"),
        ("AttributeError", None)], id="tambrel-no-capsule"),
]


@pytest.mark.parametrize("environment, code, chain", SIBLING_CASES)
def test_sibling_failures(environment, code, chain):
    report = start(extra=environment)
    assert not report["ok"]
    assert report["error"] == load_error(code)
    if chain is not None:
        assert len(report["chain"]) == len(chain), report["chain"]
        for (kind, text), (want_kind, want_text) in zip(report["chain"], chain):
            assert kind == want_kind
            if want_text is not None:
                assert text == want_text
    # A sibling failure never reaches the runtime.
    assert report["loader"] == []


def test_missing_quenda_stops_before_tambrel():
    report = start(before="""
        sys.modules["velmor.quenda"] = None
    """)
    assert report["error"] == load_error(-1009)
    assert report["chain"][0] == ["ImportError", dependency(
        "velmor.quenda", "The module not found or errors occurred while initializing it.")]
    assert report["chain"][1][0] == "ModuleNotFoundError"
    assert "velmor.tambrel" not in report["modules"]


def test_siblings_stay_imported_after_a_host_failure():
    report = start(load_result=0)
    assert report["error"] == load_error(-1007)
    assert {"velmor.quenda", "velmor.tambrel"} <= set(report["modules"])
    assert "velmor.gravia" not in report["modules"]


@pytest.mark.parametrize("member", ["InitServices", "SetPyStaticCallbacks"])
def test_managed_exception_during_start_up_fails_the_import(member):
    report = start(throw=[(GRAVIA, EXCHANGE, member, "System.TypeLoadException", "no services")])
    assert not report["ok"]
    assert report["error"] == load_error(-1007)
    assert report["chain"] == [
        ["RuntimeError", "Proxy error(System.TypeLoadException): no services"]]
    assert "SystemError" not in report["stderr"]


def test_runtime_folder_number_beyond_32_bits_fails_the_start_up(tmp_path):
    root = kit.make_runtime_root(tmp_path, {"netcore6.0": "full", "netcore99999999999.0": None})
    assert_host_failure(start(runtime_root=root), "stoi")


# An interrupt raised in Python code that an import helper or the start-up
# runs (an import hook a profiler or a lazy importer installs, a wrapping
# module's attribute, a key's hash) reaches the caller as itself: no
# ImportError is chained over it, nothing clears it, and an interrupt met
# while a failed start-up cleans up wins over the start-up's error.
_INTERRUPTED = """
import builtins, gc, sys, types

def interrupt_import_of(module, message):
    real = builtins.__import__

    def hook(name, *args, **kwargs):
        if name == module:
            raise KeyboardInterrupt(message)
        return real(name, *args, **kwargs)

    builtins.__import__ = hook

%(before)s
try:
%(action)s
except BaseException as error:
    context = error.__context__
    print(repr((type(error).__name__, str(error), type(context).__name__ if context else None)))
else:
    print("done")
print("collector", gc.isenabled())
"""

INTERRUPTED_IMPORTS = [
    pytest.param("""
import uuid
import velmor.gravia as g
interrupt_import_of("uuid", "hooked uuid")
""", "g.imaging.Encoder(uuid.UUID(int=7)).guid", ("hooked uuid", None), id="a conversion's import"),
    pytest.param("""
interrupt_import_of("velmor.quenda", "hooked sibling")
""", "import velmor.gravia", ("hooked sibling", None), id="a sibling's import"),
    pytest.param("""
import velmor.quenda as quenda

class Wrapping(types.ModuleType):
    @property
    def VERSION(self):
        raise KeyboardInterrupt("sibling version")

    def __getattr__(self, name):
        return getattr(quenda, name)

sys.modules["velmor.quenda"] = Wrapping("velmor.quenda")
""", "import velmor.gravia", ("sibling version", None), id="a sibling's version"),
    pytest.param("""
import enum

class Wrapping(types.ModuleType):
    def __getattr__(self, name):
        if name == "_simple_enum":
            raise KeyboardInterrupt("enumeration builder")
        return getattr(enum, name)

sys.modules["enum"] = Wrapping("enum")
""", "import velmor.gravia", ("enumeration builder", None), id="the enumeration builder's look-up"),
    pytest.param("""
import velmor.quenda, velmor.tambrel
interrupt_import_of("gc", "hooked collector")
""", "import velmor.gravia", ("hooked collector", None), id="the collector's pause"),
    # The start-up's error is the context of the interrupt.
    pytest.param("""
import velmor.gravia
sys.path.insert(0, %(faults)r)

class Key(str):
    armed = False

    def __hash__(self):
        if Key.armed:
            raise KeyboardInterrupt("clean-up")
        return str.__hash__(self)

sys.modules[Key("velmor.revuza.left_behind")] = None
Key.armed = True
""", "import velmor.revuza", ("clean-up", "ImportError"), id="the clean-up of a failed start-up"),
]


@pytest.mark.parametrize("before, action, raised", INTERRUPTED_IMPORTS)
def test_an_interrupt_in_an_import_helper_or_the_start_up_reaches_the_caller(before, action, raised):
    """`raised`: the interrupt's text and the name of its context's type."""
    if "%(faults)r" in before:
        # A test build of velmor.revuza whose builder fails a step.
        extra = {"VELMOR_BUILD_FAULT": "add:velmor.revuza.AudioFrame"}
        before = before % {"faults": str(kit.build_dir() / "tests" / "faults")}
    else:
        extra = None
    done = kit.run_python(_INTERRUPTED % {"before": before, "action": "    " + action}, extra=extra)
    assert done.returncode == 0, done.stderr
    # Nothing was reported as unraisable, and the collector runs again.
    assert done.stdout.splitlines() == [repr(("KeyboardInterrupt",) + raised), "collector True"], done.stdout
    assert done.stderr == ""
