"""The start-up of velmor.revuza: what a successful import gives, how the link
check of the drawing module and the siblings fails, and that a failed import
can be retried; one interpreter each."""
import pytest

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
