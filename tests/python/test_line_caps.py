"""Custom line caps: the by-reference holders of get_stroke_caps, whose
managed member takes each cap's input value and then the address of its
output, and the caps a pen takes and gives."""
import pytest

import velmor_standin as kit

CAP = "WrpNs_System.WrpNs_Drawing.WrpNs_Drawing2D.WrpCs_CustomLi_D74B26F2"



def last(member):
    return [c for c in kit.managed_calls() if c["class"] == CAP and c["member"] == member][-1]


def test_get_stroke_caps_fills_both_holders(d2, live):
    cap = d2.CustomLineCap(None, None)
    start, end = [], [None]
    assert cap.get_stroke_caps(start, end) is None
    # Empty or None first: the input is the default; the output is appended
    # or replaces the first item (the stand-in answers the default, FLAT).
    assert start == [d2.LineCap.FLAT] and end == [d2.LineCap.FLAT]
    assert type(start[0]) is d2.LineCap
    start, end = [d2.LineCap.ROUND], [d2.LineCap.SQUARE, "kept"]
    cap.get_stroke_caps(start_cap=start, end_cap=end)
    # The inputs reach the managed member, each followed by its output's address.
    assert last("call_000_GetStrokeCaps")["args"].split(", ")[1::2] == ["2", "1"]
    assert start == [d2.LineCap.FLAT] and end == [d2.LineCap.FLAT, "kept"]


@pytest.mark.parametrize("start, end, message", [
    ((), [], "argument should be empty list or list contains default value, not 'tuple'"),
    ([], None, "argument should be empty list or list contains default value, not 'NoneType'"),
    ([1], [], "can't build LineCap value from 'int'"),
    ([None], [], None),  # None first: the default goes in
])
def test_holders_are_lists_of_caps(d2, live, start, end, message):
    cap = d2.CustomLineCap(None, None)
    if message is None:
        cap.get_stroke_caps(start, end)
        assert start == [d2.LineCap.FLAT]
        return
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        cap.get_stroke_caps(start, end)
    assert str(raised.value) == message
    assert [c for c in kit.managed_calls() if c["member"] == "call_000_GetStrokeCaps"] == []


def test_constructors_and_properties(d2, gravia, live):
    cap = d2.CustomLineCap(None, None, d2.LineCap.ROUND, 2)
    assert (cap.base_cap, cap.base_inset) == (d2.LineCap.ROUND, 2.0)
    cap.stroke_join = d2.LineJoin.BEVEL
    assert cap.stroke_join == d2.LineJoin.BEVEL
    with pytest.raises(TypeError) as raised:
        d2.CustomLineCap(1, 2)
    assert len(raised.value.args[0]) == 3
    pen = gravia.Pen(gravia.Color.red)
    pen.custom_start_cap = cap
    assert type(pen.custom_start_cap) is d2.CustomLineCap
