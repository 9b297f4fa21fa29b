"""Calls that must not keep references: repeated after a warm-up, each one
leaves the interpreter's total reference count and the stand-in's live
handles where they were (a debug interpreter and a build for it; run by
./scripts/test.sh --refleaks)."""
import gc
import sys

import pytest

import velmor_standin as kit
from reference_counting import require_counted


def _from_argb_second_overload(g):
    return lambda: g.Color.from_argb(1, 2, 3, 4), g.Color


def _from_argb_with_a_colour(g):
    return lambda: g.Color.from_argb(1, g.Color.red), g.Color


def _from_argb_without_a_match(g):
    return lambda: g.Color.from_argb(1, 2), TypeError


def _hatch_brush_without_a_match(g):
    return lambda: g.drawing2d.HatchBrush(1, 2, 3), TypeError


def _enumeration_result(g):
    brush = g.drawing2d.HatchBrush(g.drawing2d.HatchStyle.CROSS, g.Color.red, g.Color.blue)
    return lambda: brush.hatch_style, g.drawing2d.HatchStyle


def _hatch_brush(g):
    return lambda: g.drawing2d.HatchBrush(g.drawing2d.HatchStyle.CROSS, g.Color.red), \
        g.drawing2d.HatchBrush


# name: the call (made by a set-up) and the type of its result or error
CALLS = {
    "Color.from_argb(1, 2, 3, 4): the trial reaches the second overload": _from_argb_second_overload,
    "Color.from_argb(1, Color.red)": _from_argb_with_a_colour,
    "Color.from_argb(1, 2): no overload matches": _from_argb_without_a_match,
    "HatchBrush(1, 2, 3): no constructor matches": _hatch_brush_without_a_match,
    "HatchBrush(...).hatch_style: an enumeration result": _enumeration_result,
    "HatchBrush(style, colour): a new wrapper": _hatch_brush,
}


def _outcome(call):
    try:
        return type(call())
    except Exception as error:
        return type(error)


def _growth(call, times):
    gc.collect()
    references, handles = sys.gettotalrefcount(), kit.live_handles()
    for _ in range(times):
        _outcome(call)
    gc.collect()
    return sys.gettotalrefcount() - references, kit.live_handles() - handles


@pytest.mark.parametrize("name", CALLS)
def test_a_repeated_call_gains_no_reference(gravia, live, request, name):
    require_counted(request, gravia)
    call, expected = CALLS[name](gravia)
    outcome = _outcome(call)
    assert outcome is expected or issubclass(outcome, expected)
    _growth(call, 20)  # the warm-up: what the first calls (and counts) add once
    # What the measuring itself holds is the same for both counts: their
    # difference is what 100 more calls kept.
    fewer, more = _growth(call, 100), _growth(call, 200)
    assert (more[0] - fewer[0], more[1] - fewer[1]) == (0, 0)
