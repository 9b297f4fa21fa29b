"""Warning information and receivers: the enumerations with their exact
values, receivers that only managed objects can be, and the
specialisations that call the host of the interface they repeat."""
import pytest

import velmor_standin as kit

from conftest import run

ASM = "WrpInterop.Velmor.Revuza"
NS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Warnings."
IWARNING_INFO = NS + "WrpCs_IWarning_C87ECC6C"
SPECIALISATIONS = ["IKnownIssueWarningInfo", "INotImplementedWarningInfo",
                   "IObsoletePresLockingBehaviorWarningInfo", "IPresentationSignedWarningInfo"]


def test_enumerations(r):
    w = r.warnings
    assert (w.ReturnAction.CONTINUE, w.ReturnAction.ABORT) == (0, 1)
    assert w.WarningType.COMPATIBILITY_ISSUE == 4 and w.WarningType.UNEXPECTED_CONTENT == 99
    assert len(w.WarningType.__members__) == 6 and w.ReturnAction.__module__ == "velmor.revuza.warnings"


class TestReceivers:
    def test_warning_callback_takes_none_or_a_managed_receiver(self, r, revuza_object):
        options = r.LoadOptions()
        options.warning_callback = None
        assert options.warning_callback is None

        class Receiver:
            def warning(self, info):
                return r.warnings.ReturnAction.CONTINUE

        for value, name in ((object(), "object"), (Receiver(), "Receiver")):
            with pytest.raises(TypeError, match=f"^can't build IWarningCallback value from '{name}'$"):
                options.warning_callback = value
        receiver = revuza_object("Velmor.Revuza.Warnings.IWarningCallback")
        options.warning_callback = receiver
        other = r.LoadOptions()
        other.warning_callback = options.warning_callback
        assert type(other.warning_callback) is r.warnings.IWarningCallback
        assert other.warning_callback == receiver
        with pytest.raises(TypeError):
            type("Mine", (r.warnings.IWarningCallback,), {})
        del options, other, receiver

    def test_warning_converts_its_argument_and_result(self, r, revuza_object):
        receiver = revuza_object("Velmor.Revuza.Warnings.IWarningCallback")
        assert receiver.warning(None) is r.warnings.ReturnAction.CONTINUE
        with pytest.raises(TypeError, match="^can't build IWarningInfo value from 'int'$"):
            receiver.warning(1)
        del receiver


@pytest.mark.parametrize("name", SPECIALISATIONS)
def test_specialisations_use_the_hosts_of_warning_info(r, revuza_object, name):
    info = revuza_object(f"Velmor.Revuza.Warnings.{name}")
    assert type(info) is getattr(r.warnings, name)
    kit.clear_log()
    info.send_warning(None)
    assert info.warning_type is r.warnings.WarningType.SOURCE_FILE_CORRUPTION and isinstance(info.description, str)
    assert {c["class"] for c in kit.managed_calls()} == {IWARNING_INFO}
    view = info.as_i_warning_info  # the registered type lists IWarningInfo among its implicit interfaces
    assert type(view) is type(info) and view == info
    assert vars(type(info))["_implicit_interfaces"] == {r.warnings.IWarningInfo}
    del info, view


def test_a_broken_warning_info_host_closes_the_specialisations():
    code = """
import velmor.revuza as r
for t in (r.warnings.IKnownIssueWarningInfo, r.warnings.IWarningCallback):
    try:
        t._type_of(); print("ok")
    except TypeError as e:
        print(e); print("get_Description" in str(e.__cause__))
"""
    out = run(code, missing=[(ASM, IWARNING_INFO, "get_Description")])
    assert out.returncode == 0, out.stderr
    assert out.stdout.splitlines() == ["one or more refereced type is not initialized", "True", "ok"]
