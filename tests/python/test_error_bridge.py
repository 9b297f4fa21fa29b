"""Managed exceptions as Python errors, and Python errors as text for managed code."""
import sys
import traceback

import pytest

import velmor_standin as kit
import velmor_testprobe
from unraisable import recorder
from levels import needs_unraisable_hook

GRAVIA = "WrpInterop.Velmor.Gravia"


@pytest.mark.parametrize("name, message, text", [
    ("System.InvalidOperationException", "bad state",
     "Proxy error(System.InvalidOperationException): bad state"),
    ("System.ArgumentException", None, "Proxy error(System.ArgumentException): <unknown>"),
    (None, "no name", "Proxy error(<unknown>): no name"),
    (None, None, "Proxy error(<unknown>): <unknown>"),
    ("System.Exception", "caf\u00e9 \u4e2d \U0001F600", "Proxy error(System.Exception): caf\u00e9 \u4e2d \U0001F600"),
])
def test_managed_exception_arrives_as_runtime_error(standin, name, message, text):
    with pytest.raises(RuntimeError) as raised:
        kit.raise_managed(GRAVIA, name, message)
    assert str(raised.value) == text
    assert type(raised.value) is RuntimeError


@pytest.fixture
def catch_and_clear(standin):
    address = kit.registered_callback_address(GRAVIA, "SetCatchAndClearErrorCallback")
    return lambda source: velmor_testprobe.catch_and_clear(address, source)


def _raiser():
    def inner():
        raise ValueError("boom")
    inner()


def test_error_with_traceback_gives_the_whole_formatted_text(catch_and_clear):
    status, text, pending = catch_and_clear(_raiser)
    assert status == 0 and pending is False
    assert text.startswith("Traceback (most recent call last):\n")
    assert "in inner\n" in text
    assert text.endswith("ValueError: boom\n")


def test_error_without_traceback_gives_the_exception_lines(catch_and_clear):
    status, text, pending = catch_and_clear(KeyError("k"))
    assert (status, text, pending) == (0, "KeyError: 'k'\n", False)


def test_nothing_pending_answers_minus_one_and_touches_nothing(catch_and_clear):
    assert catch_and_clear(None) == (-1, None, False)


@needs_unraisable_hook
def test_unimportable_traceback_falls_back_and_reports_unraisable(catch_and_clear, monkeypatch):
    seen = []
    monkeypatch.setattr(sys, "unraisablehook", recorder(seen))
    monkeypatch.setitem(sys.modules, "traceback", None)
    status, text, pending = catch_and_clear(_raiser)
    assert (status, text, pending) == (0, "ValueError: boom", False)
    assert len(seen) == 1
    assert seen[0].object == "FormatCallbackException"
    assert isinstance(seen[0].exc_value, ImportError)


@needs_unraisable_hook
def test_failing_formatter_falls_back_to_the_qualified_name(catch_and_clear, monkeypatch):
    class Odd(Exception):
        pass

    seen = []
    monkeypatch.setattr(sys, "unraisablehook", recorder(seen))

    def broken(*args):
        raise OSError("formatter broke")

    monkeypatch.setattr(traceback, "format_exception_only", broken)
    status, text, pending = catch_and_clear(Odd("odd message"))
    assert (status, text, pending) == (
        0, "test_failing_formatter_falls_back_to_the_qualified_name.<locals>.Odd: odd message",
        False)
    assert [type(s.exc_value) for s in seen] == [OSError]
