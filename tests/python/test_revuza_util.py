"""The shape and slide utilities: drawing graphics paths in and out, the
overload groups of SlideUtil with their lists of messages, shapes found by
their alternative text and aligned through indexes read back while the
call runs."""
import pytest

import velmor_standin as kit

from conftest import run

ASM = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Util."
SHAPE_UTIL = ASM + "WrpCs_ShapeUti_7369FECA"
SLIDE_UTIL = ASM + "WrpCs_SlideUti_5BB33A85"


def slide_with_shapes(r):
    p = r.Presentation()
    slide = p.revuza.add_empty_slide(None)
    a = slide.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 10, 20, 30, 40)
    b = slide.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 50, 60, 70, 80)
    b.alternative_text = "bee"
    return p, slide, a, b


class TestShapeUtil:
    def test_graphics_paths_cross_both_ways(self, r, d2, monkeypatch):
        path = d2.GraphicsPath()
        geometry = r.util.ShapeUtil.graphics_path_to_geometry_path(path)
        assert type(geometry) is r.GeometryPath and path.point_count == 0
        back = r.util.ShapeUtil.geometry_path_to_graphics_path(geometry)
        assert type(back) is d2.GraphicsPath
        before = kit.live_handles()
        del back
        assert kit.live_handles() == before - 1  # the drawing wrapper owned its handle
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{SHAPE_UTIL}|call_000_GeometryPathToGraphicsPath=<null>")
        assert r.util.ShapeUtil.geometry_path_to_graphics_path(geometry) is None
        del path, geometry

    @pytest.mark.parametrize("call, message", [
        ("graphics_path_to_geometry_path", "can't build GraphicsPath value from 'int'"),
        ("geometry_path_to_graphics_path", "can't build IGeometryPath value from 'int'"),
    ])
    def test_refusals(self, r, call, message):
        with pytest.raises(TypeError, match=f"^{message}$"):
            getattr(r.util.ShapeUtil, call)(1)


class TestSlideUtil:
    def test_find_shape_by_alternative_text(self, r):
        p, slide, a, b = slide_with_shapes(r)
        assert r.util.SlideUtil.find_shape(p, "bee") == b
        assert r.util.SlideUtil.find_shape(slide=slide, alt_text="bee") == b
        assert r.util.SlideUtil.find_shape(slide, "none") is None
        with pytest.raises(TypeError) as caught:
            r.util.SlideUtil.find_shape(1, "x")
        assert caught.value.args[0] == ["can't build IPresentation value from 'int'",
                                        "can't build IBaseSlide value from 'int'"]
        del p, slide, a, b, caught

    def test_align_shapes_routes_by_arity_and_kind(self, r):
        p, slide, a, b = slide_with_shapes(r)
        group = slide.shapes.add_group_shape()
        inner = group.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 5, 6, 7, 8)
        left = r.ShapesAlignmentType.ALIGN_LEFT
        kit.clear_log()
        kit.clear_generic_readback("velmor.revuza")
        r.util.SlideUtil.align_shapes(left, True, slide, [0, 1])
        assert [e["value"] for e in kit.generic_readback("velmor.revuza")] == [0, 1]
        assert (a.x, b.x) == (0.0, 0.0)
        r.util.SlideUtil.align_shapes(r.ShapesAlignmentType.ALIGN_BOTTOM, False, slide.shapes)
        assert a.y + a.height == b.y + b.height == 140.0
        r.util.SlideUtil.align_shapes(left, False, slide)
        r.util.SlideUtil.align_shapes(left, False, group)
        r.util.SlideUtil.align_shapes(left, True, group, (0,))
        assert inner.x == 0.0
        members = [c["member"] for c in kit.managed_calls() if c["member"].endswith("AlignShapes")]
        assert members == ["call_002_AlignShapes", "call_000_AlignShapes", "call_001_AlignShapes",
                           "call_003_AlignShapes", "call_004_AlignShapes"]
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            r.util.SlideUtil.align_shapes(left, False, slide, [5])
        del p, slide, a, b, group, inner

    @pytest.mark.parametrize("args", [
        ("ALIGN_LEFT", 1, "slide"),   # the flag takes a bool only
        (0, True, "slide"),           # the alignment takes a member only
    ])
    def test_align_shapes_refusals_fail_all_five(self, r, args):
        p, slide, a, b = slide_with_shapes(r)
        values = [getattr(r.ShapesAlignmentType, v) if v == "ALIGN_LEFT" else slide if v == "slide" else v
                  for v in args]
        with pytest.raises(TypeError) as caught:
            r.util.SlideUtil.align_shapes(*values)
        assert len(caught.value.args[0]) == 5
        del p, slide, a, b, caught, values

    def test_text_members(self, r):
        p, slide, a, b = slide_with_shapes(r)
        kit.clear_log()
        assert r.util.SlideUtil.find_and_replace_text(p, True, None, "x", None) is None
        frames = r.util.SlideUtil.get_all_text_frames(p, False)
        boxes = r.util.SlideUtil.get_all_text_boxes(slide)
        assert type(frames).__name__ == type(boxes).__name__ == "_ArrayWrapper_835FDF64"
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("call_")] == [
            "call_000_FindAndReplaceText", "call_000_GetAllTextFrames", "call_000_GetAllTextBoxes"]
        with pytest.raises(TypeError, match="^can't build PortionFormat value from 'int'$"):
            r.util.SlideUtil.find_and_replace_text(p, True, "a", "b", 1)
        del p, slide, a, b, frames, boxes


@pytest.mark.parametrize("name", ["ShapeUtil", "SlideUtil"])
def test_static_class_helpers(r, name):
    cls = getattr(r.util, name)
    with pytest.raises(TypeError, match="^type has no available constructor$"):
        cls()
    assert cls._cast_to(None).status == 0 and cls._cast_as(1).value is None and cls._is_assignable(1) is False
    with pytest.raises(TypeError, match=rf"^cannot convert from  'int' to 'velmor.revuza.util.{name}'$"):
        cls._reinterpret_obj(1)
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


def test_a_broken_host_answers_the_casts_still():
    code = """
import velmor.revuza as r
S = r.util.SlideUtil
try:
    S.find_shape(1, "x")
except TypeError as e:
    print("call_000_GetAllTextFrames" in str(e), isinstance(e.args[0], str))
print(S._cast_to(None).status, S._cast_as(None).status, S._is_assignable(None))
"""
    out = run(code, missing=[("WrpInterop.Velmor.Revuza", SLIDE_UTIL, "call_000_GetAllTextFrames")])
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["True", "True", "0", "0", "False"]
