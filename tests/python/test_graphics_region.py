"""Graphics and Region where the member sweep cannot reach: which overload
each argument form reaches (from the call log) and how many messages a
refused call lists, per member group; ints taken by Single parameters (the
first Single overload of a group takes them ahead of a later Int32 one);
the two holders of measure_string written back; results that are arrays
of Regions or of RectangleF values; the image a Graphics made from it
keeps; property assignment and deletion; disposal in `with`; and the
Region's rectangles through its constructors, combinations, bounds, scans
and region data."""
import gc
import struct

import pytest

import levels
import velmor_standin as kit
from managed_collections import GRAVIA, object_id, ref, stored

DRAWING = "WrpNs_System.WrpNs_Drawing."
GRAPHICS = DRAWING + "WrpCs_Graphics_8D427901"
REGION = DRAWING + "WrpCs_Region_90ED2467"
REGION_ARRAY = "_ArrayWrapper_90ED2467"
RECTANGLE_F_ARRAY = "_ArrayWrapper_37056592"


def wrap(python_type, managed_name, *interfaces):
    """A wrapper of `python_type` over a new stand-in object of `managed_name`."""
    cast = python_type._cast_to(kit.object_wrapper(kit.new_object(managed_name, interfaces=interfaces)))
    assert cast.status == 1
    return cast.value





def calls_of(cls):
    """(member, args) of the logged calls of one interop class, casts aside."""
    return [(c["member"], c["args"]) for c in kit.managed_calls()
            if c["class"] == cls and not c["member"].startswith("btp_")]


def refused(call):
    with pytest.raises(TypeError) as raised:
        call()
    return raised.value.args


def box(r):
    return (r.x, r.y, r.width, r.height)


class Surface:
    """A Graphics made from an image, and one argument of every kind its
    members and the Region's take."""

    def __init__(self, g):
        d2, imaging = g.drawing2d, g.imaging
        self.gravia, self.d2 = g, d2
        self.img = wrap(g.Image, "System.Drawing.Image", "System.IDisposable")
        self.g = g.Graphics.from_image(self.img)
        self.other = g.Graphics.from_image(self.img)
        self.pen = g.Pen(g.Color.red)
        self.brush = g.SolidBrush(g.Color.red)
        self.font = g.Font("Arial", 10.0)
        self.fmt = g.StringFormat()
        self.icon = wrap(g.Icon, "System.Drawing.Icon", "System.IDisposable")
        self.attrs = wrap(imaging.ImageAttributes, "System.Drawing.Imaging.ImageAttributes", "System.IDisposable")
        self.path = wrap(d2.GraphicsPath, "System.Drawing.Drawing2D.GraphicsPath", "System.IDisposable")
        self.matrix = wrap(d2.Matrix, "System.Drawing.Drawing2D.Matrix", "System.IDisposable")
        self.region = g.Region()
        self.pt, self.ptf = g.Point(1, 2), g.PointF(1.5, 2.5)
        self.rect, self.rectf = g.Rectangle(1, 2, 3, 4), g.RectangleF(1.5, 2.5, 3.5, 4.5)
        self.size, self.sizef = g.Size(3, 4), g.SizeF(35.0, 100.0)
        self.color = g.Color.red
        self.pts, self.ptfs, self.rectfs = [self.pt, self.pt], [self.ptf, self.ptf], [self.rectf]
        # Managed arrays of the second element type of an array pair: the
        # first array converter of the pair refuses them.
        self.point_array = kit.object_wrapper(kit.new_object("System.Drawing.Point[]", interfaces=("System.Array",)))
        self.rect_array = kit.object_wrapper(kit.new_object("System.Drawing.Rectangle[]", interfaces=("System.Array",)))
        self.pointf_array = kit.generic_array("2A1D6ECF", 2)
        self.pixel, self.append = g.GraphicsUnit.PIXEL, d2.MatrixOrder.APPEND
        self.replace, self.winding = d2.CombineMode.REPLACE, d2.FillMode.WINDING
        self.flush, self.sync = d2.FlushIntention.FLUSH, d2.FlushIntention.SYNC
        self.world, self.page = d2.CoordinateSpace.WORLD, d2.CoordinateSpace.PAGE
        self.src_copy = g.CopyPixelOperation.SOURCE_COPY

    def resolve(self, value):
        """"@name" is the surface's object of that name; lists are fresh."""
        if isinstance(value, str) and value.startswith("@"):
            got = getattr(self, value[1:])
            return list(got) if isinstance(got, list) else got
        if isinstance(value, list):
            return [self.resolve(v) for v in value]
        return value


@pytest.fixture
def s(gravia, live):
    return Surface(gravia)


def case(method, *args, **kwargs):
    return method, args, kwargs


def check_route(s, target, cls, method, args, kwargs, expected):
    """The call reaches `expected` (a member name) on `cls`, or, for an int,
    is refused with a list of that many messages, or, for a list, with
    exactly those messages; no member of `cls` is called then."""
    args = [s.resolve(a) for a in args]
    kwargs = {k: s.resolve(v) for k, v in kwargs.items()}
    kit.clear_log()
    if isinstance(expected, str):
        getattr(target, method)(*args, **kwargs)
        logged = calls_of(cls)
        assert [m for m, _ in logged] == [expected]
        assert logged[0][1].startswith(ref(target))
    else:
        (messages,) = refused(lambda: getattr(target, method)(*args, **kwargs))
        assert type(messages) is list and all(type(m) is str for m in messages)
        if isinstance(expected, int):
            assert len(messages) == expected, messages
        else:
            assert messages == expected
        assert calls_of(cls) == []


def table(cases):
    """parametrize arguments from (id, (method, args, kwargs), expected)."""
    return pytest.mark.parametrize("method, args, kwargs, expected", [(*c[1], c[2]) for c in cases],
                                   ids=[c[0] for c in cases])


AT_MOST_0 = "function takes at most 0 arguments (1 given)"

# ---- Graphics: state, clipping, transformation, coordinate queries ------------

STATE_AND_TRANSFORMS = [
    ("flush", case("flush"), "call_000_Flush"),
    ("flush-member", case("flush", "@flush"), "call_001_Flush"),
    ("flush-keyword", case("flush", intention="@sync"), "call_001_Flush"),
    ("flush-int", case("flush", 1), [AT_MOST_0, "can't build FlushIntention value from 'int'"]),
    ("begin-container", case("begin_container"), "call_000_BeginContainer"),
    ("begin-container-rects", case("begin_container", "@rect", "@rect", "@pixel"), "call_001_BeginContainer"),
    ("begin-container-rectfs", case("begin_container", "@rectf", "@rectf", "@pixel"), "call_002_BeginContainer"),
    ("begin-container-mixed", case("begin_container", "@rect", "@rectf", "@pixel"), 3),
    ("set-clip-graphics", case("set_clip", "@other"), "call_000_SetClip"),
    ("set-clip-none", case("set_clip", None), "call_000_SetClip"),
    ("set-clip-graphics-mode", case("set_clip", "@other", "@replace"), "call_001_SetClip"),
    ("set-clip-rect", case("set_clip", "@rect"), "call_002_SetClip"),
    ("set-clip-rect-mode", case("set_clip", "@rect", "@replace"), "call_003_SetClip"),
    ("set-clip-rectf", case("set_clip", "@rectf"), "call_004_SetClip"),
    ("set-clip-rectf-mode", case("set_clip", "@rectf", "@replace"), "call_005_SetClip"),
    ("set-clip-path", case("set_clip", "@path"), "call_006_SetClip"),
    ("set-clip-path-mode", case("set_clip", "@path", "@replace"), "call_007_SetClip"),
    ("set-clip-region-mode", case("set_clip", "@region", "@replace"), "call_008_SetClip"),
    ("set-clip-region-keyword", case("set_clip", region="@region", combine_mode="@replace"), "call_008_SetClip"),
    ("set-clip-region-alone", case("set_clip", "@region"), 9),
    ("set-clip-int-mode", case("set_clip", "@rect", 1), 9),
    ("intersect-clip-rect", case("intersect_clip", "@rect"), "call_000_IntersectClip"),
    ("intersect-clip-rectf", case("intersect_clip", "@rectf"), "call_001_IntersectClip"),
    ("intersect-clip-region", case("intersect_clip", "@region"), "call_002_IntersectClip"),
    ("exclude-clip-rect", case("exclude_clip", "@rect"), "call_000_ExcludeClip"),
    ("exclude-clip-region", case("exclude_clip", "@region"), "call_001_ExcludeClip"),
    ("exclude-clip-rectf", case("exclude_clip", "@rectf"), 2),
    # The Single form comes first and takes ints too: the Int32 form is
    # never reached.
    ("translate-clip-floats", case("translate_clip", 1.5, 2.5), "call_000_TranslateClip"),
    ("translate-clip-ints", case("translate_clip", 1, 2), "call_000_TranslateClip"),
    ("translate-clip-mixed", case("translate_clip", 1, 2.5), "call_000_TranslateClip"),
    ("translate-clip-str", case("translate_clip", "1", 2), 2),
    # Here the Int32 forms come first.
    ("is-visible-ints", case("is_visible", 1, 2), "call_000_IsVisible"),
    ("is-visible-int-keywords", case("is_visible", x=1, y=2), "call_000_IsVisible"),
    ("is-visible-point", case("is_visible", "@pt"), "call_001_IsVisible"),
    ("is-visible-floats", case("is_visible", 1.5, 2.5), "call_002_IsVisible"),
    ("is-visible-mixed", case("is_visible", 1, 2.5), "call_002_IsVisible"),
    ("is-visible-pointf", case("is_visible", "@ptf"), "call_003_IsVisible"),
    ("is-visible-four-ints", case("is_visible", 1, 2, 3, 4), "call_004_IsVisible"),
    ("is-visible-rect", case("is_visible", "@rect"), "call_005_IsVisible"),
    ("is-visible-four-floats", case("is_visible", 1.5, 2.5, 3.5, 4.5), "call_006_IsVisible"),
    ("is-visible-rectf", case("is_visible", "@rectf"), "call_007_IsVisible"),
    ("is-visible-strs", case("is_visible", "a", "b"), 8),
    ("multiply-transform", case("multiply_transform", "@matrix"), "call_000_MultiplyTransform"),
    ("multiply-transform-order", case("multiply_transform", "@matrix", "@append"), "call_001_MultiplyTransform"),
    ("multiply-transform-int-order", case("multiply_transform", "@matrix", 1), 2),
    ("translate-transform-ints", case("translate_transform", 1, 2), "call_000_TranslateTransform"),
    ("translate-transform-order", case("translate_transform", 1.0, 2.0, "@append"), "call_001_TranslateTransform"),
    ("scale-transform-ints", case("scale_transform", 2, 3), "call_000_ScaleTransform"),
    ("scale-transform-order", case("scale_transform", 2.0, 3.0, "@append"), "call_001_ScaleTransform"),
    ("rotate-transform-int", case("rotate_transform", 90), "call_000_RotateTransform"),
    ("rotate-transform-float", case("rotate_transform", 90.0), "call_000_RotateTransform"),
    ("rotate-transform-order", case("rotate_transform", 90, "@append"), "call_001_RotateTransform"),
    ("rotate-transform-str", case("rotate_transform", "90"), 2),
    ("rotate-transform-bool", case("rotate_transform", True), 2),
    ("copy-from-screen-points", case("copy_from_screen", "@pt", "@pt", "@size"), "call_000_CopyFromScreen"),
    ("copy-from-screen-ints", case("copy_from_screen", 1, 2, 3, 4, "@size"), "call_001_CopyFromScreen"),
    ("copy-from-screen-points-op", case("copy_from_screen", "@pt", "@pt", "@size", "@src_copy"),
     "call_002_CopyFromScreen"),
    ("copy-from-screen-ints-op", case("copy_from_screen", 1, 2, 3, 4, "@size", "@src_copy"),
     "call_003_CopyFromScreen"),
    ("copy-from-screen-floats", case("copy_from_screen", 1.0, 2, 3, 4, "@size"), 4),
    ("transform-points-pointfs", case("transform_points", "@world", "@page", "@ptfs"), "call_000_TransformPoints"),
    # A list is never looked into: Point items reach the PointF form too.
    ("transform-points-points", case("transform_points", "@world", "@page", "@pts"), "call_000_TransformPoints"),
    ("transform-points-none", case("transform_points", "@world", "@page", None), "call_000_TransformPoints"),
    ("transform-points-point-array", case("transform_points", "@world", "@page", "@point_array"),
     "call_001_TransformPoints"),
    ("transform-points-int-space", case("transform_points", 0, "@page", "@ptfs"), 2),
]


@table(STATE_AND_TRANSFORMS)
def test_state_clip_and_transform_forms(s, method, args, kwargs, expected):
    check_route(s, s.g, GRAPHICS, method, args, kwargs, expected)


def test_state_results(s, gravia):
    d2 = gravia.drawing2d
    container = s.g.begin_container(s.rect, s.rect, s.pixel)
    state = s.g.save()
    assert type(container) is d2.GraphicsContainer and type(state) is d2.GraphicsState
    kit.clear_log()
    assert s.g.end_container(container) is None and s.g.restore(state) is None
    assert calls_of(GRAPHICS) == [("call_000_EndContainer", f"{ref(s.g)}, {ref(container)}"),
                                  ("call_000_Restore", f"{ref(s.g)}, {ref(state)}")]
    assert refused(lambda: s.g.restore(container)) == \
        ("can't build GraphicsState value from 'velmor.gravia.drawing2d.GraphicsContainer'",)
    assert type(s.g.is_visible(1, 2)) is bool and type(s.g.is_visible(1.5, 2.5)) is bool
    nearest = s.g.get_nearest_color(s.color)
    assert type(nearest) is gravia.Color and nearest is not s.color


@pytest.mark.parametrize("call, message", [
    (lambda s: s.g.reset_clip(1), levels.call_refusal("Graphics.reset_clip", "takes no arguments (1 given)")),
    (lambda s: s.g.reset_transform(None), levels.call_refusal("Graphics.reset_transform", "takes no arguments (1 given)")),
    (lambda s: s.g.release_hdc(0), levels.call_refusal("Graphics.release_hdc", "takes no arguments (1 given)")),
    (lambda s: s.g.save(None), levels.call_refusal("Graphics.save", "takes no arguments (1 given)")),
    (lambda s: s.g.add_metafile_comment("text"), "can't build byte[] from 'str'"),
    (lambda s: s.g.end_container(s.rect), "can't build GraphicsContainer value from 'velmor.gravia.Rectangle'"),
    (lambda s: s.g.get_nearest_color(None), "argument should be Color, not 'NoneType'"),
], ids=["reset-clip-argument", "reset-transform-argument", "release-hdc-argument", "save-argument", "metafile-comment-str", "end-container-rect", "nearest-none"])
def test_single_signatures_raise_the_error_itself(s, call, message):
    kit.clear_log()
    assert refused(lambda: call(s)) == (message,)
    assert calls_of(GRAPHICS) == []


@pytest.mark.parametrize("data, logged", [(b"note", "bytes[4]"), (bytearray(b"ab"), "bytes[2]"),
                                          (memoryview(b"abc"), "bytes[3]"), (None, "None")])
def test_add_metafile_comment_takes_any_buffer(s, data, logged):
    kit.clear_log()
    s.g.add_metafile_comment(data)
    assert calls_of(GRAPHICS) == [("call_000_AddMetafileComment", f"{ref(s.g)}, {logged}")]


# ---- Graphics: lines, curves and outlines ---------------------------------------

LINES_AND_CURVES = [
    ("line-pointfs", case("draw_line", "@pen", "@ptf", "@ptf"), "call_000_DrawLine"),
    ("line-ints", case("draw_line", "@pen", 1, 2, 3, 4), "call_001_DrawLine"),
    ("line-points", case("draw_line", "@pen", "@pt", "@pt"), "call_002_DrawLine"),
    ("line-point-keywords", case("draw_line", pen="@pen", pt1="@pt", pt2="@pt"), "call_002_DrawLine"),
    ("line-floats", case("draw_line", "@pen", 1.5, 2.5, 3.5, 4.5), "call_003_DrawLine"),
    # A float fails the Int32 form, and the Single form takes the ints.
    ("line-mixed", case("draw_line", "@pen", 1, 2.5, 3, 4), "call_003_DrawLine"),
    ("line-point-and-pointf", case("draw_line", "@pen", "@pt", "@ptf"), 4),
    ("line-no-pen", case("draw_line", 5, "@pt", "@pt"), 4),
    ("lines-pointfs", case("draw_lines", "@pen", "@ptfs"), "call_000_DrawLines"),
    ("lines-points", case("draw_lines", "@pen", "@pts"), "call_000_DrawLines"),
    ("lines-tuple", case("draw_lines", "@pen", ()), "call_000_DrawLines"),
    ("lines-none", case("draw_lines", "@pen", None), "call_000_DrawLines"),
    ("lines-point-array", case("draw_lines", "@pen", "@point_array"), "call_001_DrawLines"),
    ("lines-int", case("draw_lines", "@pen", 5), 2),
    # Every int form of draw_arc follows a Single form of its arity.
    ("arc-ints", case("draw_arc", "@pen", 1, 2, 3, 4, 5, 6), "call_000_DrawArc"),
    ("arc-floats", case("draw_arc", "@pen", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5), "call_000_DrawArc"),
    ("arc-rectf", case("draw_arc", "@pen", "@rectf", 1.0, 2.0), "call_001_DrawArc"),
    ("arc-rect-int-angles", case("draw_arc", "@pen", "@rect", 1, 2), "call_003_DrawArc"),
    ("arc-rect-float-angles", case("draw_arc", "@pen", "@rect", 1.0, 2.0), "call_003_DrawArc"),
    ("arc-point", case("draw_arc", "@pen", "@pt", 1.0, 2.0), 4),
    ("bezier-ints", case("draw_bezier", "@pen", 1, 2, 3, 4, 5, 6, 7, 8), "call_000_DrawBezier"),
    ("bezier-pointfs", case("draw_bezier", "@pen", "@ptf", "@ptf", "@ptf", "@ptf"), "call_001_DrawBezier"),
    ("bezier-points", case("draw_bezier", "@pen", "@pt", "@pt", "@pt", "@pt"), "call_002_DrawBezier"),
    ("bezier-mixed-points", case("draw_bezier", "@pen", "@pt", "@ptf", "@pt", "@pt"), 3),
    # draw_beziers lists the Point[] form first.
    ("beziers-pointfs", case("draw_beziers", "@pen", "@ptfs"), "call_000_DrawBeziers"),
    ("beziers-pointf-array", case("draw_beziers", "@pen", "@pointf_array"), "call_001_DrawBeziers"),
    ("rectangle-rect", case("draw_rectangle", "@pen", "@rect"), "call_000_DrawRectangle"),
    ("rectangle-floats", case("draw_rectangle", "@pen", 1.5, 2.5, 3.5, 4.5), "call_001_DrawRectangle"),
    ("rectangle-ints", case("draw_rectangle", "@pen", 1, 2, 3, 4), "call_001_DrawRectangle"),
    ("rectangle-rectf", case("draw_rectangle", "@pen", "@rectf"), 3),
    ("rectangles-rectfs", case("draw_rectangles", "@pen", "@rectfs"), "call_000_DrawRectangles"),
    ("rectangles-empty", case("draw_rectangles", "@pen", []), "call_000_DrawRectangles"),
    ("rectangles-rect-array", case("draw_rectangles", "@pen", "@rect_array"), "call_001_DrawRectangles"),
    ("ellipse-rectf", case("draw_ellipse", "@pen", "@rectf"), "call_000_DrawEllipse"),
    ("ellipse-floats", case("draw_ellipse", "@pen", 1.5, 2.5, 3.5, 4.5), "call_001_DrawEllipse"),
    ("ellipse-rect", case("draw_ellipse", "@pen", "@rect"), "call_002_DrawEllipse"),
    ("ellipse-ints", case("draw_ellipse", "@pen", 1, 2, 3, 4), "call_001_DrawEllipse"),
    ("ellipse-str", case("draw_ellipse", "@pen", "r"), 4),
    ("pie-rectf", case("draw_pie", "@pen", "@rectf", 1.0, 2.0), "call_000_DrawPie"),
    ("pie-floats", case("draw_pie", "@pen", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5), "call_001_DrawPie"),
    ("pie-ints", case("draw_pie", "@pen", 1, 2, 3, 4, 5, 6), "call_001_DrawPie"),
    ("pie-rect", case("draw_pie", "@pen", "@rect", 1.0, 2.0), "call_002_DrawPie"),
    ("pie-rect-int-angles", case("draw_pie", "@pen", "@rect", 1, 2), "call_002_DrawPie"),
    ("polygon-pointfs", case("draw_polygon", "@pen", "@ptfs"), "call_000_DrawPolygon"),
    ("polygon-point-array", case("draw_polygon", "@pen", "@point_array"), "call_001_DrawPolygon"),
    ("curve", case("draw_curve", "@pen", "@ptfs"), "call_000_DrawCurve"),
    ("curve-tension", case("draw_curve", "@pen", "@ptfs", 0.5), "call_001_DrawCurve"),
    ("curve-int-tension", case("draw_curve", "@pen", "@ptfs", 1), "call_001_DrawCurve"),
    ("curve-segments", case("draw_curve", "@pen", "@ptfs", 0, 2), "call_002_DrawCurve"),
    ("curve-segments-tension", case("draw_curve", "@pen", "@ptfs", 0, 2, 0.5), "call_003_DrawCurve"),
    ("curve-point-array", case("draw_curve", "@pen", "@point_array"), "call_004_DrawCurve"),
    ("curve-point-array-tension", case("draw_curve", "@pen", "@point_array", 0.5), "call_005_DrawCurve"),
    ("curve-point-array-segments", case("draw_curve", "@pen", "@point_array", 0, 2, 0.5), "call_006_DrawCurve"),
    ("curve-float-offset", case("draw_curve", "@pen", "@ptfs", 0.0, 2), 7),
    ("closed-curve", case("draw_closed_curve", "@pen", "@ptfs"), "call_000_DrawClosedCurve"),
    ("closed-curve-mode", case("draw_closed_curve", "@pen", "@ptfs", 0.5, "@winding"), "call_001_DrawClosedCurve"),
    ("closed-curve-keywords", case("draw_closed_curve", pen="@pen", points="@ptfs", fillmode="@winding",
                                   tension=0.5), "call_001_DrawClosedCurve"),
    ("closed-curve-point-array", case("draw_closed_curve", "@pen", "@point_array"), "call_002_DrawClosedCurve"),
    ("closed-curve-point-array-mode", case("draw_closed_curve", "@pen", "@point_array", 0.5, "@winding"),
     "call_003_DrawClosedCurve"),
    ("closed-curve-int-mode", case("draw_closed_curve", "@pen", "@ptfs", 0.5, 1), 4),
    ("closed-curve-fill-mode-keyword", case("draw_closed_curve", pen="@pen", points="@ptfs", tension=0.5,
                                            fill_mode="@winding"), 4),
]


@table(LINES_AND_CURVES)
def test_line_and_curve_forms(s, method, args, kwargs, expected):
    check_route(s, s.g, GRAPHICS, method, args, kwargs, expected)


def test_draw_path_and_its_refusal(s):
    kit.clear_log()
    assert s.g.draw_path(s.pen, s.path) is None and s.g.draw_path(None, None) is None
    assert calls_of(GRAPHICS) == [("call_000_DrawPath", f"{ref(s.g)}, {ref(s.pen)}, {ref(s.path)}"),
                                  ("call_000_DrawPath", f"{ref(s.g)}, null, null")]
    kit.clear_log()
    assert refused(lambda: s.g.draw_path(s.pen, 1)) == ("can't build GraphicsPath value from 'int'",)
    assert calls_of(GRAPHICS) == []


def test_ints_reach_the_single_overload_with_their_values(s):
    kit.clear_log()
    s.g.draw_arc(s.pen, 1, 2, 3, 4, -5, 16777217)
    s.g.draw_line(s.pen, 1, 2.5, 3, 4)
    s.g.rotate_transform(90)
    head = f"{ref(s.g)}, {ref(s.pen)}"
    # 16777217 has no single-precision form: it arrives rounded.
    assert calls_of(GRAPHICS) == [("call_000_DrawArc", f"{head}, 1, 2, 3, 4, -5, 16777216"),
                                  ("call_003_DrawLine", f"{head}, 1, 2.5, 3, 4"),
                                  ("call_000_RotateTransform", f"{ref(s.g)}, 90")]


# ---- Graphics: filling --------------------------------------------------------------

FILLING = [
    ("rectangle-rectf", case("fill_rectangle", "@brush", "@rectf"), "call_000_FillRectangle"),
    ("rectangle-floats", case("fill_rectangle", "@brush", 1.5, 2.5, 3.5, 4.5), "call_001_FillRectangle"),
    ("rectangle-rect", case("fill_rectangle", "@brush", "@rect"), "call_002_FillRectangle"),
    ("rectangle-ints", case("fill_rectangle", "@brush", 1, 2, 3, 4), "call_001_FillRectangle"),
    ("rectangle-mixed", case("fill_rectangle", "@brush", 1, 2.5, 3, 4), "call_001_FillRectangle"),
    ("rectangle-str", case("fill_rectangle", "@brush", "1", 2, 3, 4), 4),
    ("rectangle-pen", case("fill_rectangle", "@pen", "@rectf"), 4),
    ("rectangles-rectfs", case("fill_rectangles", "@brush", "@rectfs"), "call_000_FillRectangles"),
    ("rectangles-empty", case("fill_rectangles", "@brush", []), "call_000_FillRectangles"),
    ("rectangles-none", case("fill_rectangles", "@brush", None), "call_000_FillRectangles"),
    ("rectangles-rect-array", case("fill_rectangles", "@brush", "@rect_array"), "call_001_FillRectangles"),
    ("polygon-points", case("fill_polygon", "@brush", "@pts"), "call_000_FillPolygon"),
    ("polygon-mode", case("fill_polygon", "@brush", "@ptfs", "@winding"), "call_001_FillPolygon"),
    ("polygon-mode-keyword", case("fill_polygon", brush="@brush", points="@ptfs", fill_mode="@winding"),
     "call_001_FillPolygon"),
    ("polygon-point-array", case("fill_polygon", "@brush", "@point_array"), "call_002_FillPolygon"),
    ("polygon-point-array-mode", case("fill_polygon", "@brush", "@point_array", "@winding"), "call_003_FillPolygon"),
    # fill_closed_curve spells the keyword fillmode, fill_polygon fill_mode.
    ("polygon-fillmode-keyword", case("fill_polygon", brush="@brush", points="@ptfs", fillmode="@winding"), 4),
    ("ellipse-rectf", case("fill_ellipse", "@brush", "@rectf"), "call_000_FillEllipse"),
    ("ellipse-floats", case("fill_ellipse", "@brush", 1.5, 2.5, 3.5, 4.5), "call_001_FillEllipse"),
    ("ellipse-rect", case("fill_ellipse", "@brush", "@rect"), "call_002_FillEllipse"),
    ("ellipse-ints", case("fill_ellipse", "@brush", 1, 2, 3, 4), "call_001_FillEllipse"),
    ("pie-rect", case("fill_pie", "@brush", "@rect", 1.0, 2.0), "call_000_FillPie"),
    ("pie-rect-int-angles", case("fill_pie", "@brush", "@rect", 1, 2), "call_000_FillPie"),
    ("pie-floats", case("fill_pie", "@brush", 1.5, 2.5, 3.5, 4.5, 5.5, 6.5), "call_001_FillPie"),
    ("pie-ints", case("fill_pie", "@brush", 1, 2, 3, 4, 5, 6), "call_001_FillPie"),
    ("pie-rectf", case("fill_pie", "@brush", "@rectf", 1.0, 2.0), 3),
    ("closed-curve", case("fill_closed_curve", "@brush", "@ptfs"), "call_000_FillClosedCurve"),
    ("closed-curve-mode", case("fill_closed_curve", "@brush", "@ptfs", "@winding"), "call_001_FillClosedCurve"),
    ("closed-curve-mode-keyword", case("fill_closed_curve", brush="@brush", points="@ptfs", fillmode="@winding"),
     "call_001_FillClosedCurve"),
    ("closed-curve-mode-tension", case("fill_closed_curve", "@brush", "@ptfs", "@winding", 0.5),
     "call_002_FillClosedCurve"),
    ("closed-curve-mode-int-tension", case("fill_closed_curve", "@brush", "@ptfs", "@winding", 1),
     "call_002_FillClosedCurve"),
    ("closed-curve-point-array", case("fill_closed_curve", "@brush", "@point_array"), "call_003_FillClosedCurve"),
    ("closed-curve-point-array-mode", case("fill_closed_curve", "@brush", "@point_array", "@winding"),
     "call_004_FillClosedCurve"),
    ("closed-curve-point-array-mode-tension",
     case("fill_closed_curve", "@brush", "@point_array", "@winding", 0.5), "call_005_FillClosedCurve"),
    ("closed-curve-tension-alone", case("fill_closed_curve", "@brush", "@ptfs", 0.5), 6),
    ("closed-curve-tension-then-mode", case("fill_closed_curve", "@brush", "@ptfs", 0.5, "@winding"), 6),
]


@table(FILLING)
def test_fill_forms(s, method, args, kwargs, expected):
    check_route(s, s.g, GRAPHICS, method, args, kwargs, expected)


@pytest.mark.parametrize("call, member, message", [
    (lambda s: s.g.fill_path(s.brush, s.path), "call_000_FillPath", None),
    (lambda s: s.g.fill_region(s.brush, s.region), "call_000_FillRegion", None),
    (lambda s: s.g.clear(s.color), "call_000_Clear", None),
    (lambda s: s.g.fill_path(s.brush, s.region), None, "can't build GraphicsPath value from 'velmor.gravia.Region'"),
    (lambda s: s.g.fill_region(s.brush, 1), None, "can't build Region value from 'int'"),
    (lambda s: s.g.clear(1), None, "argument should be Color, not 'int'"),
], ids=["fill-path", "fill-region", "clear", "fill-path-region", "fill-region-int", "clear-int"])
def test_single_fill_methods(s, call, member, message):
    kit.clear_log()
    if message is None:
        assert call(s) is None
        assert [m for m, _ in calls_of(GRAPHICS)] == [member]
    else:
        assert refused(lambda: call(s)) == (message,)
        assert calls_of(GRAPHICS) == []


def test_brush_and_image_subtypes_pass_without_asking_the_managed_side(s, gravia):
    d2 = gravia.drawing2d
    gradient = wrap(d2.LinearGradientBrush, "System.Drawing.Drawing2D.LinearGradientBrush", "System.IDisposable")
    bitmap = wrap(gravia.Bitmap, "System.Drawing.Bitmap", "System.Drawing.Image", "System.IDisposable")
    metafile = wrap(gravia.imaging.Metafile, "System.Drawing.Imaging.Metafile", "System.Drawing.Image",
                    "System.IDisposable")
    kit.clear_log()
    s.g.fill_rectangle(s.brush, s.rectf)
    s.g.fill_rectangle(gradient, s.rectf)
    s.g.draw_image(bitmap, s.ptf)
    s.g.draw_image(metafile, s.ptf)
    assert [(c["class"], c["member"]) for c in kit.managed_calls()] == \
        [(GRAPHICS, "call_000_FillRectangle")] * 2 + [(GRAPHICS, "call_000_DrawImage")] * 2
    assert [a.split(", ")[1] for _, a in calls_of(GRAPHICS)] == [ref(x) for x in (s.brush, gradient, bitmap, metafile)]


# ---- Graphics: strings, images and icons ------------------------------------------

STRINGS_AND_IMAGES = [
    ("string-floats", case("draw_string", "s", "@font", "@brush", 1.5, 2.5), "call_000_DrawString"),
    ("string-ints", case("draw_string", "s", "@font", "@brush", 1, 2), "call_000_DrawString"),
    ("string-pointf", case("draw_string", "s", "@font", "@brush", "@ptf"), "call_001_DrawString"),
    ("string-floats-format", case("draw_string", "s", "@font", "@brush", 1.5, 2.5, "@fmt"), "call_002_DrawString"),
    ("string-pointf-format", case("draw_string", "s", "@font", "@brush", "@ptf", "@fmt"), "call_003_DrawString"),
    ("string-rectf", case("draw_string", "s", "@font", "@brush", "@rectf"), "call_004_DrawString"),
    ("string-rectf-format", case("draw_string", "s", "@font", "@brush", "@rectf", "@fmt"), "call_005_DrawString"),
    ("string-none-text", case("draw_string", None, "@font", "@brush", "@ptf"), "call_001_DrawString"),
    ("string-point", case("draw_string", "s", "@font", "@brush", "@pt"), 6),
    ("string-str-coordinate", case("draw_string", "s", "@font", "@brush", "1", 2), 6),
    ("string-bytes-text", case("draw_string", b"s", "@font", "@brush", "@ptf"), 6),
    ("image-pointf", case("draw_image", "@img", "@ptf"), "call_000_DrawImage"),
    ("image-floats", case("draw_image", "@img", 1.5, 2.5), "call_001_DrawImage"),
    # The Single forms of two and four coordinates precede the Int32 ones.
    ("image-ints", case("draw_image", "@img", 1, 2), "call_001_DrawImage"),
    ("image-rectf", case("draw_image", "@img", "@rectf"), "call_002_DrawImage"),
    ("image-four-floats", case("draw_image", "@img", 1.5, 2.5, 3.5, 4.5), "call_003_DrawImage"),
    ("image-four-ints", case("draw_image", "@img", 1, 2, 3, 4), "call_003_DrawImage"),
    ("image-point", case("draw_image", "@img", "@pt"), "call_004_DrawImage"),
    ("image-rect", case("draw_image", "@img", "@rect"), "call_006_DrawImage"),
    ("image-pointfs", case("draw_image", "@img", "@ptfs"), "call_008_DrawImage"),
    ("image-points", case("draw_image", "@img", "@pts"), "call_008_DrawImage"),
    ("image-none", case("draw_image", "@img", None), "call_008_DrawImage"),
    ("image-point-array", case("draw_image", "@img", "@point_array"), "call_009_DrawImage"),
    ("image-floats-source", case("draw_image", "@img", 1.5, 2.5, "@rectf", "@pixel"), "call_010_DrawImage"),
    ("image-ints-source", case("draw_image", "@img", 1, 2, "@rect", "@pixel"), "call_011_DrawImage"),
    ("image-rectfs", case("draw_image", "@img", "@rectf", "@rectf", "@pixel"), "call_012_DrawImage"),
    ("image-rects", case("draw_image", "@img", "@rect", "@rect", "@pixel"), "call_013_DrawImage"),
    ("image-pointfs-source", case("draw_image", "@img", "@ptfs", "@rectf", "@pixel"), "call_014_DrawImage"),
    ("image-pointfs-attributes", case("draw_image", "@img", "@ptfs", "@rectf", "@pixel", "@attrs"),
     "call_015_DrawImage"),
    # With a source rectangle the rectangle's type decides, whatever the items.
    ("image-points-source", case("draw_image", "@img", "@pts", "@rect", "@pixel"), "call_016_DrawImage"),
    ("image-points-attributes", case("draw_image", "@img", "@ptfs", "@rect", "@pixel", None), "call_017_DrawImage"),
    ("image-source-floats", case("draw_image", "@img", "@rect", 1.5, 2.5, 3.5, 4.5, "@pixel"), "call_018_DrawImage"),
    ("image-source-ints", case("draw_image", "@img", "@rect", 1, 2, 3, 4, "@pixel"), "call_018_DrawImage"),
    ("image-source-floats-attributes", case("draw_image", "@img", "@rect", 1.5, 2.5, 3.5, 4.5, "@pixel", "@attrs"),
     "call_019_DrawImage"),
    ("image-source-ints-attributes", case("draw_image", "@img", "@rect", 1, 2, 3, 4, "@pixel", "@attrs"),
     "call_019_DrawImage"),
    ("image-attrs-keyword", case("draw_image", image="@img", dest_rect="@rect", src_x=1, src_y=2, src_width=3,
                                 src_height=4, src_unit="@pixel", image_attrs="@attrs"), "call_019_DrawImage"),
    # Only the Int32 eight-argument form calls it image_attr.
    ("image-attr-keyword", case("draw_image", image="@img", dest_rect="@rect", src_x=1, src_y=2, src_width=3,
                                src_height=4, src_unit="@pixel", image_attr="@attrs"), "call_021_DrawImage"),
    ("image-attr-keyword-floats", case("draw_image", image="@img", dest_rect="@rect", src_x=1.5, src_y=2.5,
                                       src_width=3.5, src_height=4.5, src_unit="@pixel", image_attr="@attrs"), 22),
    ("image-rectf-and-rect", case("draw_image", "@img", "@rectf", "@rect", "@pixel"), 22),
    ("image-int-unit", case("draw_image", "@img", 1.5, 2.5, "@rectf", 2), 22),
    ("image-nine-arguments", case("draw_image", "@img", "@rect", 1, 2, 3, 4, "@pixel", "@attrs", None), 22),
    ("unscaled-point", case("draw_image_unscaled", "@img", "@pt"), "call_000_DrawImageUnscaled"),
    ("unscaled-ints", case("draw_image_unscaled", "@img", 1, 2), "call_001_DrawImageUnscaled"),
    ("unscaled-rect", case("draw_image_unscaled", "@img", "@rect"), "call_002_DrawImageUnscaled"),
    ("unscaled-four-ints", case("draw_image_unscaled", "@img", 1, 2, 3, 4), "call_003_DrawImageUnscaled"),
    ("unscaled-floats", case("draw_image_unscaled", "@img", 1.5, 2.5), 4),
    ("unscaled-pointf", case("draw_image_unscaled", "@img", "@ptf"), 4),
    ("icon-rect", case("draw_icon", "@icon", "@rect"), "call_000_DrawIcon"),
    ("icon-ints", case("draw_icon", "@icon", 1, 2), "call_001_DrawIcon"),
    ("icon-floats", case("draw_icon", "@icon", 1.5, 2.5), 2),
    ("icon-image", case("draw_icon", "@img", "@rect"), 2),
]


@table(STRINGS_AND_IMAGES)
def test_string_image_and_icon_forms(s, method, args, kwargs, expected):
    check_route(s, s.g, GRAPHICS, method, args, kwargs, expected)


def test_draw_string_and_image_hand_over_null_values(s):
    kit.clear_log()
    s.g.draw_string("s", s.font, s.brush, s.rectf, None)
    s.g.draw_string(None, None, None, s.ptf)
    s.g.draw_image(None, s.ptf)
    assert calls_of(GRAPHICS) == [
        ("call_005_DrawString", f"{ref(s.g)}, 's', {ref(s.font)}, {ref(s.brush)}, {{1.5,2.5,3.5,4.5}}, null"),
        ("call_001_DrawString", f"{ref(s.g)}, None, null, null, {{1.5,2.5}}"),
        ("call_000_DrawImage", f"{ref(s.g)}, null, {{1.5,2.5}}"),
    ]


def test_draw_image_unit_message(s):
    (messages,) = refused(lambda: s.g.draw_image(s.img, 1.5, 2.5, s.rectf, 2))
    assert messages[10] == "can't build GraphicsUnit value from 'int'"


@pytest.mark.parametrize("call, message", [
    (lambda s: s.g.draw_icon_unstretched(s.icon, s.rectf),
     "argument should be Rectangle, not 'velmor.gravia.RectangleF'"),
    (lambda s: s.g.draw_image_unscaled_and_clipped(s.img, s.rectf),
     "argument should be Rectangle, not 'velmor.gravia.RectangleF'"),
    (lambda s: s.g.draw_image_unscaled_and_clipped(s.icon, s.rect), "can't build Image value from 'velmor.gravia.Icon'"),
], ids=["icon-unstretched-rectf", "unscaled-and-clipped-rectf", "unscaled-and-clipped-icon"])
def test_single_image_methods_raise_the_error_itself(s, call, message):
    kit.clear_log()
    assert refused(lambda: call(s)) == (message,)
    assert calls_of(GRAPHICS) == []
    s.g.draw_icon_unstretched(s.icon, s.rect)
    s.g.draw_image_unscaled_and_clipped(s.img, s.rect)
    assert [m for m, _ in calls_of(GRAPHICS)] == ["call_000_DrawIconUnstretched",
                                                  "call_000_DrawImageUnscaledAndClipped"]


# ---- measure_string and measure_character_ranges ------------------------------------------

MEASURE_FORMS = [
    ("area-format-holders", case("measure_string", "abc", "@font", "@sizef", "@fmt", [], []),
     "call_000_MeasureString"),
    ("holders-by-keyword", case("measure_string", text="abc", font="@font", layout_area="@sizef",
                                string_format="@fmt", characters_fitted=[], lines_filled=[]),
     "call_000_MeasureString"),
    ("origin-format", case("measure_string", "abc", "@font", "@ptf", "@fmt"), "call_001_MeasureString"),
    ("area", case("measure_string", "abc", "@font", "@sizef"), "call_002_MeasureString"),
    ("area-format", case("measure_string", "abc", "@font", "@sizef", "@fmt"), "call_003_MeasureString"),
    ("text-font", case("measure_string", "abc", "@font"), "call_004_MeasureString"),
    ("none-text", case("measure_string", None, None), "call_004_MeasureString"),
    ("width", case("measure_string", "abc", "@font", 100), "call_005_MeasureString"),
    ("width-format", case("measure_string", "abc", "@font", 100, "@fmt"), "call_006_MeasureString"),
    ("width-format-keyword", case("measure_string", text="abc", font="@font", width=100, format="@fmt"),
     "call_006_MeasureString"),
    # The width is Int32: a float is no width.
    ("float-width", case("measure_string", "abc", "@font", 100.0), 7),
    ("width-string-format-keyword", case("measure_string", "abc", "@font", 100, string_format="@fmt"), 7),
    ("area-format-keyword", case("measure_string", "abc", "@font", "@sizef", format="@fmt"), 7),
    ("origin-without-format", case("measure_string", "abc", "@font", "@ptf"), 7),
    ("tuple-area", case("measure_string", "abc", "@font", (1.0, 2.0)), 7),
    ("int-font", case("measure_string", "abc", 5), 7),
]


@table(MEASURE_FORMS)
def test_measure_string_forms(s, gravia, method, args, kwargs, expected):
    check_route(s, s.g, GRAPHICS, method, args, kwargs, expected)
    if isinstance(expected, str):
        kit.clear_log()
        args = [s.resolve(a) for a in args]
        kwargs = {k: s.resolve(v) for k, v in kwargs.items()}
        assert type(s.g.measure_string(*args, **kwargs)) is gravia.SizeF


# (holders before, the logged input values, holders after). The stand-in
# measures "abcdefg" in a 10-point font in a 35 x 100 area: three characters
# a line, all seven fitted on three lines, 30 x 30.
HOLDERS = [
    ("empty", [], [], (0, 0), [7], [3]),
    ("values", [5], [None], (5, 0), [7], [3]),
    ("further-items-kept", [5, "kept"], [2, None], (5, 2), [7, "kept"], [3, None]),
]


@pytest.mark.parametrize("fitted, lines, inputs, fitted_after, lines_after", [c[1:] for c in HOLDERS],
                         ids=[c[0] for c in HOLDERS])
def test_measure_string_writes_both_holders(s, fitted, lines, inputs, fitted_after, lines_after):
    fitted, lines = list(fitted), list(lines)
    kit.clear_log()
    size = s.g.measure_string("abcdefg", s.font, s.sizef, s.fmt, fitted, lines)
    assert (size.width, size.height) == (30.0, 30.0)
    assert fitted == fitted_after and lines == lines_after
    assert type(fitted[0]) is int and type(lines[0]) is int
    # text, font, area, format, each input followed by its output's value
    # (zeroed before the call)
    (member, logged), = calls_of(GRAPHICS)
    assert logged.split(", ")[5:] == [str(inputs[0]), "0", str(inputs[1]), "0"]


@pytest.mark.parametrize("fitted, lines, first", [
    (["3"], [], "can't build 'Int32' from 'str'"),
    ([], (), "argument should be empty list or list contains default value, not 'tuple'"),
    ([1.5], [], "can't build 'Int32' from 'float'"),
], ids=["str-item", "tuple-holder", "float-item"])
def test_measure_string_bad_holder_is_the_first_of_seven_messages(s, fitted, lines, first):
    before = (list(fitted), lines if isinstance(lines, tuple) else list(lines))
    kit.clear_log()
    (messages,) = refused(lambda: s.g.measure_string("abc", s.font, s.sizef, s.fmt, fitted, lines))
    assert len(messages) == 7 and messages[0] == first
    assert (fitted, lines) == before
    assert calls_of(GRAPHICS) == []


def test_measure_string_managed_error_leaves_the_holders(s):
    fitted, lines = [4], []
    kit.set_throw(GRAVIA, GRAPHICS, "call_000_MeasureString", "System.ArgumentException", "bad")
    try:
        with pytest.raises(RuntimeError, match=r"Proxy error\(System.ArgumentException\): bad"):
            s.g.measure_string("abc", s.font, s.sizef, s.fmt, fitted, lines)
    finally:
        kit.clear_throw()
    assert fitted == [4] and lines == []


def test_measure_character_ranges_gives_an_array_of_regions(s, gravia, monkeypatch):
    kit.clear_log()
    ranges = s.g.measure_character_ranges("abc", s.font, s.rectf, s.fmt)
    assert type(ranges).__name__ == REGION_ARRAY
    assert calls_of(GRAPHICS) == [("call_000_MeasureCharacterRanges",
                                   f"{ref(s.g)}, 'abc', {ref(s.font)}, {{1.5,2.5,3.5,4.5}}, {ref(s.fmt)}")]
    assert len(ranges) == 1
    first, again = ranges[0], ranges[0]
    assert type(first) is gravia.Region and first is not again and object_id(first) == object_id(again)
    assert box(first.get_bounds(s.g)) == (1.5, 2.5, 3.5, 4.5)
    assert [type(r) for r in ranges[:]] == [gravia.Region]
    assert refused(lambda: s.g.measure_character_ranges("abc", s.font, s.rect, s.fmt)) == \
        ("argument should be RectangleF, not 'velmor.gravia.Rectangle'",)
    monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{GRAPHICS}|call_000_MeasureCharacterRanges=<null>")
    assert s.g.measure_character_ranges("abc", s.font, s.rectf, None) is None


# ---- Graphics: type, creation, properties, disposal ----------------------------------

def test_from_image_keeps_its_image(gravia, live):
    def images():
        return kit.live_types().get("System.Drawing.Image", 0)

    before = images()
    img = wrap(gravia.Image, "System.Drawing.Image", "System.IDisposable")
    image_id = object_id(img)
    kit.clear_log()
    graphics = gravia.Graphics.from_image(img)
    on_instance = graphics.from_image(image=img)
    assert type(graphics) is type(on_instance) is gravia.Graphics and graphics is not on_instance
    assert calls_of(GRAPHICS) == [("call_000_FromImage", f"#{image_id}")] * 2
    assert stored(graphics)["image"] == {"handle": image_id}
    # Each Graphics holds a handle of the image of its own: the image
    # outlives its wrapper.
    assert images() == before + 3
    del img, on_instance
    gc.collect()
    assert images() == before + 1
    assert stored(gravia.Graphics.from_image(None))["image"] is None
    assert refused(lambda: gravia.Graphics.from_image(5)) == ("can't build Image value from 'int'",)


@pytest.mark.parametrize("args, kwargs", [((), {}), ((1,), {"x": 2})], ids=["no-arguments", "arguments"])
def test_graphics_has_no_constructor(gravia, live, args, kwargs):
    kit.clear_log()
    assert refused(lambda: gravia.Graphics(*args, **kwargs)) == ("type has no available constructor",)
    assert calls_of(GRAPHICS) == []


@pytest.mark.parametrize("name, value, expected", [
    ("page_scale", 2, 2.0),
    ("page_scale", 2.5, 2.5),
    ("page_scale", "2", "can't build 'Single' from 'str'"),
    ("page_scale", True, "can't build 'Single' from 'bool'"),
    ("page_unit", "@pixel", "@pixel"),
    ("page_unit", 2, "can't build GraphicsUnit value from 'int'"),
    ("text_contrast", 4, 4),
    ("text_contrast", 4.0, "can't build 'Int32' from 'float'"),
    ("rendering_origin", "@pt", "@pt"),
    ("rendering_origin", "@ptf", "argument should be Point, not 'velmor.gravia.PointF'"),
    ("clip", 5, "can't build Region value from 'int'"),
    ("transform", "@region", "can't build Matrix value from 'velmor.gravia.Region'"),
], ids=["page-scale-int", "page-scale-float", "page-scale-str", "page-scale-bool", "page-unit-member",
        "page-unit-int", "text-contrast-int", "text-contrast-float", "rendering-origin-point",
        "rendering-origin-pointf", "clip-int", "transform-region"])
def test_property_assignment(s, name, value, expected):
    value, expected = s.resolve(value), s.resolve(expected)
    kit.clear_log()
    if isinstance(expected, str):
        assert refused(lambda: setattr(s.g, name, value)) == (expected,)
        assert calls_of(GRAPHICS) == []
        return
    setattr(s.g, name, value)
    got = getattr(s.g, name)
    assert type(got) is type(expected) and got == expected
    if name == "rendering_origin":
        assert got is not value


def test_clip_and_transform_read_back_as_new_wrappers(s, gravia):
    kit.clear_log()
    s.g.clip = None
    assert calls_of(GRAPHICS) == [("set_Clip", f"{ref(s.g)}, null")]
    assert s.g.clip is None
    s.g.clip = s.region
    first, second = s.g.clip, s.g.clip
    assert type(first) is gravia.Region and first is not second
    assert object_id(first) == object_id(s.region)
    s.g.transform = s.matrix
    assert type(s.g.transform) is gravia.drawing2d.Matrix and s.g.transform is not s.g.transform


READ_WRITE = ["clip", "compositing_mode", "compositing_quality", "interpolation_mode", "page_scale", "page_unit",
              "pixel_offset_mode", "rendering_origin", "smoothing_mode", "text_contrast", "text_rendering_hint",
              "transform"]


@pytest.mark.parametrize("name", READ_WRITE)
def test_deleting_a_property_is_refused(s, name):
    kit.clear_log()
    assert refused(lambda: delattr(s.g, name)) == ("cannot delete attribute",)
    assert kit.managed_calls() == []


def test_with_disposes_and_keeps_the_handle(s):
    kit.clear_log()
    with pytest.raises(ZeroDivisionError):
        with s.g as entered:
            assert entered is s.g
            1 / 0
    assert [(c["member"], c["args"]) for c in kit.managed_calls()] == [("Dispose", ref(s.g))]
    assert stored(s.g)["dispose_count"] == 1
    kit.clear_log()
    s.g.flush()
    assert calls_of(GRAPHICS) == [("call_000_Flush", ref(s.g))]


# ---- Region -------------------------------------------------------------------------------

def region_data(gravia, *rects):
    """RegionData whose bytes hold the rectangles as the stand-in reads them
    (four native doubles each)."""
    data = wrap(gravia.drawing2d.RegionData, "System.Drawing.Drawing2D.RegionData")
    data.data = b"".join(struct.pack("=4d", *r) for r in rects)
    return data


@pytest.mark.parametrize("make, member, logged, bounds", [
    (lambda s: ((), {}), "ctor_000_Region", "", (0.0, 0.0, 0.0, 0.0)),
    (lambda s: ((s.rectf,), {}), "ctor_001_Region", "{1.5,2.5,3.5,4.5}", (1.5, 2.5, 3.5, 4.5)),
    (lambda s: ((), {"rect": s.rectf}), "ctor_001_Region", "{1.5,2.5,3.5,4.5}", (1.5, 2.5, 3.5, 4.5)),
    # The RectangleF trial refuses a Rectangle.
    (lambda s: ((s.rect,), {}), "ctor_002_Region", "{1,2,3,4}", (1.0, 2.0, 3.0, 4.0)),
    (lambda s: ((s.path,), {}), "ctor_003_Region", "{path}", (0.0, 0.0, 0.0, 0.0)),
    # None fails both rectangle trials and is a null path.
    (lambda s: ((None,), {}), "ctor_003_Region", "null", (0.0, 0.0, 0.0, 0.0)),
    (lambda s: ((region_data(s.gravia, (1, 2, 3, 4)),), {}), "ctor_004_Region", "{data}", (1.0, 2.0, 3.0, 4.0)),
    (lambda s: ((), {"rgn_data": region_data(s.gravia, (0, 0, 1, 1), (5, 5, 1, 2))}), "ctor_004_Region", "{data}",
     (0.0, 0.0, 6.0, 7.0)),
], ids=["none", "rectf", "rectf-keyword", "rect", "path", "null-path", "region-data", "region-data-keyword"])
def test_region_constructor_trial(s, gravia, make, member, logged, bounds):
    args, kwargs = make(s)
    data = kwargs.get("rgn_data", args[0] if args else None)
    kit.clear_log()
    region = gravia.Region(*args, **kwargs)
    assert type(region) is gravia.Region
    logged = logged.replace("{path}", ref(s.path)).replace("{data}", ref(data) if data is not None else "")
    assert calls_of(REGION) == [(member, logged)]
    assert stored(region)["ctor"] == member
    assert box(region.get_bounds(s.g)) == bounds


def test_region_keeps_its_rectangle(s, gravia):
    region = gravia.Region(s.rect)
    kept = {k: v for k, v in stored(region).items() if k.startswith("rect.")}
    assert kept == {"rect.x": 1, "rect.y": 2, "rect.width": 3, "rect.height": 4}


@pytest.mark.parametrize("make, messages", [
    (lambda s: (1,), ["function takes at most 0 arguments (1 given)", "argument should be RectangleF, not 'int'",
                      "argument should be Rectangle, not 'int'", "can't build GraphicsPath value from 'int'",
                      "can't build RegionData value from 'int'"]),
    (lambda s: (s.rect, s.rect), 5),
    (lambda s: (s.region,), 5),
], ids=["int", "two-rects", "region"])
def test_region_constructor_refusals(s, gravia, make, messages):
    args = make(s)
    kit.clear_log()
    (got,) = refused(lambda: gravia.Region(*args))
    assert got == messages if isinstance(messages, list) else len(got) == messages
    assert calls_of(REGION) == []


def test_region_from_null_data_is_the_managed_error(s, gravia):
    with pytest.raises(RuntimeError, match=r"Proxy error\(System.ArgumentNullException\)"):
        gravia.Region(rgn_data=None)


def test_region_data_round_trip(s, gravia):
    region = gravia.Region(s.rectf)
    region.union(s.rect)
    data = region.get_region_data()
    assert type(data) is gravia.drawing2d.RegionData
    raw = bytes(data.data)
    assert [struct.unpack_from("=4d", raw, k) for k in (0, 32)] == [(1.5, 2.5, 3.5, 4.5), (1, 2, 3, 4)]
    copy = gravia.Region(data)
    assert [box(r) for r in copy.get_region_scans(None)] == [(1.5, 2.5, 3.5, 4.5), (1.0, 2.0, 3.0, 4.0)]


COMBINATIONS = [(op, managed) for op, managed in [("intersect", "Intersect"), ("union", "Union"), ("xor", "Xor"),
                                                    ("exclude", "Exclude"), ("complement", "Complement")]]


@pytest.mark.parametrize("op, managed", COMBINATIONS, ids=[c[0] for c in COMBINATIONS])
@pytest.mark.parametrize("argument, number", [
    ("@rectf", 0), ("@rect", 1), ("@path", 2), (None, 2), ("@region", 3), (1, 4), ("@ptf", 4),
], ids=["rectf", "rect", "path", "none", "region", "int", "pointf"])
def test_region_combinations(s, gravia, op, managed, argument, number):
    target = gravia.Region(s.rectf)
    expected = f"call_{number:03d}_{managed}" if number < 4 else 4
    check_route(s, target, REGION, op, [argument], {}, expected)


@pytest.mark.parametrize("op, with_, scans", [
    ("union", "rect", [(0.0, 0.0, 4.0, 4.0), (1.0, 2.0, 3.0, 4.0)]),
    ("union", "region", [(0.0, 0.0, 4.0, 4.0), (1.0, 2.0, 3.0, 4.0), (10.0, 10.0, 1.0, 1.0)]),
    ("intersect", "rect", [(1.0, 2.0, 3.0, 2.0)]),
    ("intersect", "region", [(1.0, 2.0, 3.0, 2.0)]),
], ids=["union-rect", "union-region", "intersect-rect", "intersect-region"])
def test_region_union_and_intersect_change_its_rectangles(s, gravia, op, with_, scans):
    target = gravia.Region(gravia.RectangleF(0.0, 0.0, 4.0, 4.0))
    other = gravia.Region(s.rect)
    other.union(gravia.Rectangle(10, 10, 1, 1))
    getattr(target, op)(s.rect if with_ == "rect" else other)
    assert [box(r) for r in target.get_region_scans(None)] == scans


def test_region_combination_with_a_null_region_is_the_managed_error(s, gravia):
    target = gravia.Region(s.rect)
    with pytest.raises(RuntimeError, match=r"Proxy error\(System.ArgumentNullException\)"):
        target.union(region=None)


# Ints reach the Single forms of translate and is_visible: the Int32 forms
# of translate (trial 2) and the Int32 coordinates of is_visible with a
# graphics object or four values (trials 9, 12, 14) are never reached.
REGION_FORMS = [
    ("translate-floats", case("translate", 1.5, 2.5), "call_000_Translate"),
    ("translate-ints", case("translate", 1, 2), "call_000_Translate"),
    ("translate-mixed", case("translate", 1, 2.5), "call_000_Translate"),
    ("translate-str", case("translate", "a", 1), 2),
    ("visible-floats", case("is_visible", 1.5, 2.5), "call_000_IsVisible"),
    ("visible-ints", case("is_visible", 1, 2), "call_000_IsVisible"),
    ("visible-pointf", case("is_visible", "@ptf"), "call_001_IsVisible"),
    ("visible-floats-graphics", case("is_visible", 1.5, 2.5, "@g"), "call_002_IsVisible"),
    ("visible-ints-none", case("is_visible", 1, 2, None), "call_002_IsVisible"),
    ("visible-pointf-graphics", case("is_visible", "@ptf", "@g"), "call_003_IsVisible"),
    ("visible-four-floats", case("is_visible", 1.5, 2.5, 3.5, 4.5), "call_004_IsVisible"),
    ("visible-four-int-keywords", case("is_visible", x=1, y=2, width=3, height=4), "call_004_IsVisible"),
    ("visible-rectf", case("is_visible", "@rectf"), "call_005_IsVisible"),
    ("visible-four-floats-graphics", case("is_visible", 1.5, 2.5, 3.5, 4.5, "@g"), "call_006_IsVisible"),
    ("visible-four-ints-graphics", case("is_visible", 1, 2, 3, 4, "@g"), "call_006_IsVisible"),
    ("visible-rectf-graphics", case("is_visible", "@rectf", "@g"), "call_007_IsVisible"),
    ("visible-point", case("is_visible", "@pt"), "call_009_IsVisible"),
    ("visible-point-graphics", case("is_visible", "@pt", "@g"), "call_010_IsVisible"),
    ("visible-rect", case("is_visible", "@rect"), "call_012_IsVisible"),
    ("visible-rect-graphics", case("is_visible", "@rect", "@g"), "call_014_IsVisible"),
    ("visible-strs", case("is_visible", "a", "b"), [
        "can't build 'Single' from 'str'", "function takes at most 1 argument (2 given)",
        "can't build 'Single' from 'str'", "argument should be PointF, not 'str'",
        "can't build 'Single' from 'str'", "function takes at most 1 argument (2 given)",
        "can't build 'Single' from 'str'", "argument should be RectangleF, not 'str'",
        "can't build 'Int32' from 'str'", "function takes at most 1 argument (2 given)",
        "argument should be Point, not 'str'", "can't build 'Int32' from 'str'",
        "function takes at most 1 argument (2 given)", "can't build 'Int32' from 'str'",
        "argument should be Rectangle, not 'str'"]),
    ("visible-point-int-graphics", case("is_visible", "@pt", 5), 15),
]


@table(REGION_FORMS)
def test_region_translate_and_visibility_forms(s, gravia, method, args, kwargs, expected):
    target = gravia.Region(s.rect)
    check_route(s, target, REGION, method, args, kwargs, expected)


def test_region_visibility_and_translation_use_its_rectangles(s, gravia):
    region = gravia.Region(s.rect)
    assert region.is_visible(2, 3) is True and region.is_visible(0.5, 3.0) is False
    assert region.is_visible(gravia.PointF(3.5, 5.5)) is True
    region.translate(10, 20)
    assert box(region.get_bounds(s.g)) == (11.0, 22.0, 3.0, 4.0)
    region.translate(-0.5, 0.25)
    assert box(region.get_bounds(None)) == (10.5, 22.25, 3.0, 4.0)
    assert region.is_visible(2, 3) is False


def test_region_scans_are_a_list_like_array(s, gravia):
    region = gravia.Region(s.rectf)
    region.union(s.rect)
    kit.clear_log()
    scans = region.get_region_scans(s.matrix)
    assert calls_of(REGION) == [("call_000_GetRegionScans", f"{ref(region)}, {ref(s.matrix)}")]
    assert type(scans).__name__ == RECTANGLE_F_ARRAY and len(scans) == 2
    assert type(scans[0]) is gravia.RectangleF and box(scans[-1]) == (1.0, 2.0, 3.0, 4.0)
    items = scans[:]
    assert type(items) is list and [box(r) for r in items] == [box(r) for r in scans]
    assert [box(r) for r in scans + [s.rectf]][2] == box(s.rectf)
    with pytest.raises(IndexError):
        scans[2]
    kit.clear_log()
    assert len(region.get_region_scans(None)) == 2
    assert calls_of(REGION) == [("call_000_GetRegionScans", f"{ref(region)}, null")]


def test_region_transform_equals_and_clone(s, gravia):
    region = gravia.Region(s.rect)
    other = gravia.Region(s.rect)
    kit.clear_log()
    assert region.transform(s.matrix) is None and region.transform(None) is None
    assert type(region.equals(other, s.g)) is bool
    assert calls_of(REGION) == [("call_000_Transform", f"{ref(region)}, {ref(s.matrix)}"),
                                ("call_000_Transform", f"{ref(region)}, null"),
                                ("call_000_Equals", f"{ref(region)}, {ref(other)}, {ref(s.g)}")]
    assert refused(lambda: region.transform(1)) == ("can't build Matrix value from 'int'",)
    assert refused(lambda: region.equals(other, 1)) == ("can't build Graphics value from 'int'",)
    kit.clear_log()
    region == other  # the shared comparison, not the member
    assert [m for m, _ in calls_of(REGION)] == []
    clone = region.clone()
    assert type(clone) is gravia.Region and clone is not region
    assert object_id(clone) != object_id(region) and clone != region
    assert box(clone.get_bounds(s.g)) == box(region.get_bounds(s.g))
    clone.translate(1, 1)
    assert box(region.get_bounds(s.g)) == (1.0, 2.0, 3.0, 4.0)


def test_region_with_disposes(s, gravia):
    region = gravia.Region(s.rect)
    kit.clear_log()
    with region as entered:
        assert entered is region
    assert [(c["member"], c["args"]) for c in kit.managed_calls()] == [("Dispose", ref(region))]
    assert box(region.get_bounds(s.g)) == (1.0, 2.0, 3.0, 4.0)
