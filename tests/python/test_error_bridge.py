"""Managed exceptions as Python errors, and Python errors as text for managed code."""
import pathlib
import sys
import traceback

import pytest

import velmor_standin as kit
import velmor_testprobe
from unraisable import recorder
from levels import needs_unraisable_hook

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "levels"))
from _stack import at_depth, depth  # noqa: E402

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


class _Unprintable(type):
    """Classes whose qualified name and representation cannot be taken."""

    def __getattribute__(cls, name):
        if name == "__qualname__":
            raise RuntimeError("no qualified name")
        return type.__getattribute__(cls, name)

    def __repr__(cls):
        raise RuntimeError("no representation")


def _unprintable(base):
    """An error of a subclass of `base` of which nothing can be printed by
    Python code: its type's qualified name and representation and its own
    string form raise."""
    class Unprintable(base, metaclass=_Unprintable):
        def __str__(self):
            raise RuntimeError("no string form")

    return Unprintable()


def _raise(error):
    raise error


# What failed to print each error is reported as unraisable.
quiet_reports = pytest.mark.filterwarnings("ignore::pytest.PytestUnraisableExceptionWarning")


@quiet_reports
@pytest.mark.parametrize("with_traceback", [False, True], ids=["no traceback", "traceback"])
def test_error_that_cannot_be_printed_gives_its_type_name(catch_and_clear, with_traceback):
    error = _unprintable(Exception)
    assert catch_and_clear((lambda: _raise(error)) if with_traceback else error) == (0, "Unprintable", False)


@quiet_reports
def test_interrupt_that_cannot_be_printed_comes_back_with_its_type_name(catch_and_clear):
    error = _unprintable(KeyboardInterrupt)
    taken = []
    with pytest.raises(KeyboardInterrupt) as raised:
        with kit.managed_call():
            taken.append(catch_and_clear(error))
            kit.raise_managed(GRAVIA, "System.ArgumentException", taken[0][1])
    assert taken == [(0, "Unprintable", False)]
    assert raised.value is error


class _Items:
    """Two items, read one by one (a sequence, not a list); `error`, when
    given, is raised by each read."""

    def __init__(self, error=None):
        self.error = error

    def __len__(self):
        return 2

    def __getitem__(self, index):
        if self.error is not None:
            raise self.error
        if index >= 2:
            raise IndexError(index)
        return "ab"[index]


def _string_collection(g, items):
    import velmor.gravia.printing as printing

    return printing.PrinterSettings.StringCollection(items)


def _set_dash_pattern(g, items):
    """Sets a pen's dash pattern to `items`; whatever that raises, the pen
    keeps the pattern it had."""
    pen = g.Pen(g.Color.red, 1.0)
    pen.dash_pattern = [1.0, 2.0]
    try:
        pen.dash_pattern = items
    finally:
        assert list(pen.dash_pattern) == [1.0, 2.0]


@quiet_reports
@pytest.mark.parametrize("call", [_string_collection, _set_dash_pattern], ids=["StringCollection", "dash_pattern"])
@pytest.mark.parametrize("base", [Exception, KeyboardInterrupt], ids=lambda base: base.__name__)
def test_item_error_that_cannot_be_printed_fails_the_call(gravia, live, call, base):
    """A refusal comes back as the managed exception carrying the type's
    name, an interrupt as itself."""
    error = _unprintable(base)
    with pytest.raises(BaseException) as raised:
        call(gravia, _Items(error))
    if base is KeyboardInterrupt:
        assert raised.value is error
    else:
        assert type(raised.value) is RuntimeError
        assert str(raised.value) == "Proxy error(System.ArgumentException): Unprintable"


@quiet_reports
def test_call_near_the_recursion_limit_does_its_work_or_raises(gravia, live):
    """Up to the limit, where nothing more can be formatted in Python, the
    read-back's error still reaches the managed side, which raises: a call
    never gives a wrapper without a managed object."""
    import velmor.gravia.printing as printing

    make = printing.PrinterSettings.StringCollection
    limit = 200
    assert depth() < limit - 40
    items = _Items()  # made here: its __init__ would run as deep as its reads
    made = {}
    saved = sys.getrecursionlimit()
    sys.setrecursionlimit(limit)
    try:
        for wanted in range(limit - 40, limit + 1):
            try:
                made[wanted] = at_depth(wanted, lambda: make(items))
            except Exception:  # the limit's RecursionError, or the managed exception carrying it
                pass
    finally:
        sys.setrecursionlimit(saved)
    read = {}
    for wanted, wrapper in made.items():
        try:
            read[wanted] = list(wrapper)
        except RuntimeError as error:
            read[wanted] = str(error)
    assert read == {wanted: ["a", "b"] for wanted in made}
    assert limit - 40 in made


class _InterruptingLoader:
    """A module loader whose get_source, which the traceback module asks for
    the lines of a frame, is interrupted."""

    def get_source(self, name):
        raise KeyboardInterrupt("while formatting")


def _items_of_an_interrupted_module():
    """Two items whose second read raises ValueError in code whose source
    lines cannot be read without an interrupt."""
    source = ("class Items:\n"
              "    def __len__(self):\n"
              "        return 2\n"
              "    def __getitem__(self, index):\n"
              "        if index == 1:\n"
              "            raise ValueError('second')\n"
              "        return 'a'\n")
    namespace = {"__name__": "interrupted_module", "__loader__": _InterruptingLoader()}
    exec(compile(source, "/nonexistent/interrupted_module.py", "exec"), namespace)
    return namespace["Items"]()


def _interrupted_read():
    _items_of_an_interrupted_module()[1]


@pytest.mark.parametrize("within_a_call", [True, False], ids=["in a managed call", "outside managed calls"])
def test_an_interrupt_met_while_the_text_is_made_comes_back_as_itself(catch_and_clear, monkeypatch, within_a_call):
    """The managed side gets the fallback text; the interrupt takes the
    error's place, kept in the managed call or, with no call to keep it in,
    left pending. Nothing is reported as unraisable."""
    seen = []
    if hasattr(sys, "unraisablehook"):
        monkeypatch.setattr(sys, "unraisablehook", recorder(seen))
    if within_a_call:
        taken = []
        with pytest.raises(KeyboardInterrupt, match="^while formatting$"):
            with kit.managed_call():
                taken.append(catch_and_clear(_interrupted_read))
                kit.raise_managed(GRAVIA, "System.ArgumentException", taken[0][1])
        assert taken == [(0, "ValueError: second", False)]
    else:
        assert catch_and_clear(_interrupted_read) == (0, "ValueError: second", True)
    assert seen == []


def test_an_interrupt_met_while_an_items_text_is_made_ends_the_call(gravia, live, monkeypatch):
    seen = []
    if hasattr(sys, "unraisablehook"):
        monkeypatch.setattr(sys, "unraisablehook", recorder(seen))
    with pytest.raises(KeyboardInterrupt, match="^while formatting$"):
        _string_collection(gravia, _items_of_an_interrupted_module())
    assert seen == []

