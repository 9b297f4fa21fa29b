"""A value-type host that cannot bind: gated operations fail with its binding
text, the native ones keep working. One interpreter each."""
import textwrap

from startup import start

GRAVIA = "WrpInterop.Velmor.Gravia"
POINT = "WrpNs_System.WrpNs_Drawing.WrpCs_Point_DC6A195F"
COLOR = "WrpNs_System.WrpNs_Drawing.WrpCs_Color_ADFCB9C9"

PROBE = """
    import velmor.gravia as g
    def outcome(call):
        try:
            value = call()
            return ["ok", repr(value) if not isinstance(value, (int, str, bool)) else value]
        except Exception as e:
            return [type(e).__name__, str(e)]
    for key, call in CALLS.items():
        result[key] = outcome(call)
"""


def binding_text(cls, member):
    return (f"While initializing the host for the '{cls} (Assembly={GRAVIA})' type, an error "
            f"occurred - Method '{member}' not found (error=-2146233069)")


def run(calls, cls, member):
    report = start(after="CALLS = {%s}\n" % textwrap.dedent(calls) + textwrap.dedent(PROBE),
                   missing=[(GRAVIA, cls, member)])
    assert report["ok"], report
    return report


def test_point_host_failure():
    report = run("""
        "new": lambda: g.Point(1, 2),
        "static": lambda: g.Point.add(g.Point(), g.Size()),
        "type_of": lambda: g.Point._type_of(),
        "is_assignable": lambda: g.Point._is_assignable(None),
        "empty": lambda: (g.Point.empty().x, g.Point.empty().y),
        "equal": lambda: g.Point.empty() == g.Point.empty(),
        "setter": lambda: setattr(g.Point.empty(), "x", 5),
        "rect": lambda: g.Rectangle(g.Point.empty(), g.Size(3, 4)).right,
        "bound_before": lambda: g.Point.empty().offset(1, 2),
        "is_empty": lambda: g.Point.empty().is_empty,
        "cast_from": lambda: g.Point.empty()._cast_from(g.Size._type_of()),
        "other_type": lambda: g.Size(1, 2).is_empty,
    """, POINT, "get_IsEmpty")
    failed = ["TypeError", binding_text(POINT, "get_IsEmpty")]
    for key in ("new", "static", "type_of", "is_assignable", "is_empty", "cast_from"):
        assert report[key] == failed, key
    assert report["empty"] == ["ok", "(0, 0)"]
    assert report["equal"] == ["ok", True]
    assert report["setter"] == ["ok", "None"]
    assert report["rect"] == ["ok", 3]
    assert report["bound_before"] == ["ok", "None"]  # members bound before the failure work
    assert report["other_type"] == ["ok", False]


def test_color_host_failure():
    report = run("""
        "new": lambda: g.Color(1, 2, 3),
        "named": lambda: g.Color.red,
        "factory": lambda: g.Color.from_argb(1),
        "is_empty": lambda: g.Color.empty().is_empty,
        "name": lambda: g.Color.empty().name,
        "empty": lambda: g.Color.empty() == g.Color.empty(),
        "component": lambda: g.Color.empty().a,
        "cast_from": lambda: g.Color.empty()._cast_from(None).status,
        "as_uni_obj": lambda: g.Color.empty()._as_uni_obj(),
    """, COLOR, "call_000_FromArgb")
    failed = ["TypeError", binding_text(COLOR, "call_000_FromArgb")]
    for key in ("new", "named", "factory", "is_empty", "name", "as_uni_obj"):
        assert report[key] == failed, key
    assert report["empty"] == ["ok", True]
    assert report["component"] == ["ok", 0]
    assert report["cast_from"] == ["ok", 0]
