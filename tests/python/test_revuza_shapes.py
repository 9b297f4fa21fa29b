"""Shapes in use: a slide's shape collection making shapes of every kind,
its overload trials, the shape kinds' own members (auto shapes,
connectors, their locks, adjust values), frames and elements, and shapes
kept through a save and a load."""
import io

import pytest

import velmor_standin as kit

from conftest import revuza_handle

ASM = "WrpInterop.Velmor.Revuza"
SHAPES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ShapeCol_7370CA72"
ISHAPES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IShapeCo_6AED9CCC"
AUTOSHAPE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_AutoShap_FA06C462"
BASELOCK = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_BaseShap_DBD9866F"
ISHAPE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IShape_E4915DEF"
SHAPE_ELEMENT = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ShapeEle_63A75AFF"


def shapes_of(r):
    p = r.Presentation()
    return p, p.revuza.add_empty_slide(None).shapes


def calls(cls=None, prefix=""):
    return [c["member"] for c in kit.managed_calls()
            if (cls is None or c["class"] == cls) and c["member"].startswith(prefix)]


class TestMaking:
    @pytest.mark.parametrize("make, kind", [
        (lambda r, c: c.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4), "AutoShape"),
        (lambda r, c: c.insert_auto_shape(0, r.ShapeType.ELLIPSE, 1, 2, 3, 4, True), "AutoShape"),
        (lambda r, c: c.add_math_shape(1, 2, 3, 4), "AutoShape"),
        (lambda r, c: c.add_connector(r.ShapeType.LINE, 1, 2, 3, 4), "Connector"),
        (lambda r, c: c.add_group_shape(), "GroupShape"),
        (lambda r, c: c.insert_group_shape(0), "GroupShape"),
        (lambda r, c: c.add_table(1, 2, [10, 20], [5, 5, 5]), "Table"),
        (lambda r, c: c.add_picture_frame(r.ShapeType.RECTANGLE, 1, 2, 3, 4, None), "PictureFrame"),
        (lambda r, c: c.add_video_frame(1, 2, 3, 4, "movie.mp4"), "VideoFrame"),
        (lambda r, c: c.add_audio_frame_cd(1, 2, 3, 4), "AudioFrame"),
        (lambda r, c: c.add_ole_object_frame(1, 2, 3, 4, "Excel.Sheet", "book.xlsx"), "OleObjectFrame"),
        (lambda r, c: c.add_summary_zoom_frame(1, 2, 3, 4), "SummaryZoomFrame"),
        (lambda r, c: c.add_chart(r.charts.ChartType.PIE, 1, 2, 3, 4), "charts.Chart"),
        (lambda r, c: c.add_smart_art(1, 2, 3, 4, r.smartart.SmartArtLayoutType.BASIC_BLOCK_LIST),
         "smartart.SmartArt"),
    ])
    def test_each_kind_arrives_as_its_class(self, r, make, kind):
        p, shapes = shapes_of(r)
        shape = make(r, shapes)
        cls = r
        for part in kind.split("."):
            cls = getattr(cls, part)
        assert type(shape) is cls and isinstance(shape, r.Shape)
        assert len(shapes) == 1 and type(shapes[0]) is cls and shapes.index_of(shape) == 0
        assert shape.name == f"{cls.__name__} 1" and shape.unique_id == 1
        del p, shapes, shape

    def test_an_auto_shape_is_a_geometry_shape_with_single_precision_geometry(self, r):
        p, shapes = shapes_of(r)
        a = shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        assert isinstance(a, r.GeometryShape) and isinstance(a, r.Shape)
        assert (a.x, a.y, a.width, a.height) == (1.0, 2.0, 3.0, 4.0)
        assert a.shape_type is r.ShapeType.RECTANGLE
        a.x = 0.1
        assert a.x == 0.10000000149011612
        del p, shapes, a

    def test_an_unlisted_runtime_type_arrives_as_the_interface(self, r, monkeypatch):
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{SHAPES}|call_000_AddAutoShape=Velmor.Revuza.Unlisted")
        p, shapes = shapes_of(r)
        a = shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        assert type(a) is r.IAutoShape
        # The interface's rows: its own, IGeometryShape's, IShape's and
        # IHyperlinkContainer's.
        assert a.x == 1.0 and a.shape_type is r.ShapeType.RECTANGLE and type(a.hyperlink_click) is r.Hyperlink
        assert type(a.adjustments) is r.AdjustValueCollection
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{SHAPES}|call_000_AddAutoShape=<null>")
        assert shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4) is None and len(shapes) == 1
        del p, shapes, a

    def test_inserting_places_the_shape_and_checks_the_index(self, r):
        p, shapes = shapes_of(r)
        first = shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        second = shapes.insert_connector(0, r.ShapeType.LINE, 1, 2, 3, 4)
        assert [type(s) for s in shapes] == [r.Connector, r.AutoShape]
        assert second.name == "Connector 2"
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            shapes.insert_auto_shape(5, r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        # insert_chart takes the index after the geometry.
        chart = shapes.insert_chart(r.charts.ChartType.PIE, 1, 2, 3, 4, 1)
        assert shapes[1] == chart and len(shapes) == 3
        with pytest.raises(TypeError) as caught:
            shapes.insert_chart(0, r.charts.ChartType.PIE, 1, 2, 3, 4)
        assert len(caught.value.args[0]) == 2
        del p, shapes, first, second, chart

    def test_removing_reordering_and_arrays(self, r):
        p, shapes = shapes_of(r)
        made = [shapes.add_auto_shape(r.ShapeType.RECTANGLE, i, 0, 1, 1) for i in range(4)]
        shapes.reorder(0, [made[3], made[2]])
        assert [s.x for s in shapes] == [3.0, 2.0, 0.0, 1.0]
        shapes.reorder(3, made[3])
        assert [s.x for s in shapes] == [2.0, 0.0, 1.0, 3.0]
        array = shapes.to_array(1, 2)
        assert type(array).__name__ == "_ArrayWrapper_E4915DEF" and [s.x for s in array] == [0.0, 1.0]
        shapes.remove(made[0])
        shapes.remove_at(0)
        assert [s.x for s in shapes] == [1.0, 3.0]
        assert made[2] not in shapes and made[1] in shapes and shapes.count(made[1]) == 1
        shapes.clear()
        assert len(shapes) == 0
        del p, shapes, made, array


class TestTrials:
    def test_clones_route_by_arity(self, r):
        p, shapes = shapes_of(r)
        a = shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        a.name = "source"
        kit.clear_log()
        five = shapes.add_clone(a, 10, 20, 30, 40)
        three = shapes.add_clone(a, 7, 8)
        one = shapes.add_clone(a)
        assert calls(SHAPES, "call_00") == ["call_000_AddClone", "call_001_AddClone", "call_002_AddClone"]
        assert [type(s) for s in (five, three, one)] == [r.AutoShape] * 3
        assert (five.x, five.width, three.x, three.width, one.x) == (10.0, 30.0, 7.0, 3.0, 1.0)
        assert {s.name for s in (five, three, one)} == {"source"} and len({s.unique_id for s in shapes}) == 4
        with pytest.raises(TypeError) as caught:
            shapes.add_clone(a, 1)
        assert len(caught.value.args[0]) == 3
        del p, shapes, a, five, three, one

    def test_a_chart_flag_must_be_a_bool(self, r):
        p, shapes = shapes_of(r)
        with pytest.raises(TypeError) as caught:
            shapes.add_chart(r.charts.ChartType.PIE, 1, 2, 3, 4, 1)
        assert caught.value.args[0] == ["function takes at most 5 arguments (6 given)",
                                        "can't build bool from 'int'"]
        with pytest.raises(TypeError) as caught:
            shapes.add_auto_shape(3, 1, 2, 3, 4)
        assert len(caught.value.args[0]) == 2
        del p, shapes

    def test_video_frames_route_by_keyword_and_none(self, r):
        p, shapes = shapes_of(r)
        kit.clear_log()
        shapes.add_video_frame(1, 2, 3, 4, None)
        shapes.add_video_frame(x=1, y=2, width=3, height=4, video=None)
        assert calls(SHAPES, "call_00") == ["call_000_AddVideoFrame", "call_001_AddVideoFrame"]
        with pytest.raises(TypeError, match="takes no arguments"):
            shapes.clear(1)
        del p, shapes


class TestCollection:
    def test_items_slices_and_refusals(self, r):
        p, shapes = shapes_of(r)
        made = [shapes.add_auto_shape(r.ShapeType.RECTANGLE, i, 0, 1, 1) for i in range(3)]
        assert shapes[-1].x == 2.0 and [s.x for s in shapes[::2]] == [0.0, 2.0]
        assert type(shapes[1:]) is list and len(shapes + []) == 3 and len(shapes * 2) == 6
        with pytest.raises(TypeError, match="^list indices must be integers or slices, not str$"):
            shapes["a"]
        with pytest.raises(IndexError, match="^list index out of range$"):
            shapes[3]
        with pytest.raises(TypeError):
            shapes[0] = made[0]
        with pytest.raises(TypeError):
            del shapes[0]
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            r.ShapeCollection()
        kit.clear_log()
        shapes.as_i_collection, shapes.as_i_enumerable
        assert calls(ISHAPES) == ["get_AsICollection", "get_AsIEnumerable"]
        del p, shapes, made


class TestKinds:
    def test_locks_are_their_own_classes(self, r):
        p, shapes = shapes_of(r)
        a = shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        c = shapes.add_connector(r.ShapeType.LINE, 1, 2, 3, 4)
        kit.clear_log()
        lock = a.shape_lock
        assert type(lock) is r.AutoShapeLock and calls(AUTOSHAPE) == ["get_ShapeLock"]
        kit.clear_log()
        assert lock.no_locks is False
        assert calls(BASELOCK) == ["get_NoLocks"]
        clock = c.connector_lock
        assert type(clock) is r.ConnectorLock and type(c.shape_lock) is r.ConnectorLock
        clock.position_move = True
        assert clock.position_move is True and not hasattr(clock, "position_locked")
        assert c.shape_type is r.ShapeType.LINE
        with pytest.raises(TypeError, match="^can't build ShapeType value from 'int'$"):
            c.shape_type = 5
        c.shape_type = r.ShapeType.BENT_CONNECTOR2
        c.start_shape_connected_to = a
        assert c.start_shape_connected_to == a
        c.start_shape_connected_to = None
        assert c.start_shape_connected_to is None
        del p, shapes, a, c, lock, clock

    def test_adjust_values_and_their_iteration(self, r, revuza_object):
        values = revuza_object("Velmor.Revuza.AdjustValueCollection")
        items = [kit.new_object("Velmor.Revuza.AdjustValue") for _ in range(2)]
        kit.set_elements(revuza_handle(values), items)
        for h in items:
            kit.free_handle(h)
        assert len(values) == 2 and [type(v) for v in values] == [r.AdjustValue] * 2
        v = values[0]
        for raw in (2 ** 63 - 1, -2 ** 63):
            v.raw_value = raw
            assert v.raw_value == raw
        for raw in (2 ** 63, -2 ** 63 - 1):
            with pytest.raises(OverflowError):
                v.raw_value = raw
        v.angle_value = 0.1
        assert v.angle_value == 0.10000000149011612
        del values, v


class TestFramesAndElements:
    def test_a_frame_is_built_whole(self, r, gravia):
        f = r.ShapeFrame(10, 20, 100, 50, r.NullableBool.FALSE, r.NullableBool.TRUE, 0)
        assert (f.x, f.y, f.width, f.height) == (10.0, 20.0, 100.0, 50.0)
        assert f.flip_h is r.NullableBool.FALSE and f.flip_v is r.NullableBool.TRUE
        assert type(f.rectangle) is gravia.RectangleF and f.rectangle is not f.rectangle
        assert type(f.clone_t()) is r.ShapeFrame and f.equals(None) is False
        for bad in (True, 1):
            with pytest.raises(TypeError, match=f"^can't build NullableBool value from '{type(bad).__name__}'$"):
                r.ShapeFrame(10, 20, 100, 50, bad, r.NullableBool.TRUE, 0)
        with pytest.raises(TypeError) as caught:
            r.ShapeFrame(10, 20, 100, 50, r.NullableBool.FALSE, r.NullableBool.TRUE)
        assert isinstance(caught.value.args[0], str)
        with pytest.raises(AttributeError):
            f.x = 1
        with pytest.raises(TypeError, match="^can't build ShapeFrame value from 'int'$"):
            f.equals(1)
        del f

    def test_a_parent_shape_is_a_plain_shape(self, r, revuza_object, monkeypatch):
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"{SHAPE_ELEMENT}|get_ParentShape=Velmor.Revuza.AutoShape")
        element = revuza_object("Velmor.Revuza.ShapeElement")
        assert type(element) is r.ShapeElement
        parent = element.parent_shape
        assert type(parent) is r.Shape
        cast = r.AutoShape._cast_as(parent)
        assert type(cast.value) is r.AutoShape
        assert element.fill_source is r.ShapeElementFillSource.NO_FILL
        del element, parent, cast

    def test_style_indexes_keep_their_ranges(self, r, revuza_object):
        style = revuza_object("Velmor.Revuza.ShapeStyle")
        with pytest.raises(OverflowError):
            style.line_style_index = -1
        style.fill_style_index = -1
        style.effect_style_index = 4294967295
        assert (style.fill_style_index, style.effect_style_index) == (-1, 4294967295)
        with pytest.raises(TypeError, match="^can't build FontCollectionIndex value from 'int'$"):
            style.font_collection_index = 1
        del style


def test_shapes_survive_a_save_and_a_load(r):
    p, shapes = shapes_of(r)
    a = shapes.add_auto_shape(r.ShapeType.ELLIPSE, 1.5, 2, 3, 4)
    a.name = "oval"
    shapes.add_connector(r.ShapeType.LINE, 0, 0, 5, 5)
    shapes.add_table(1, 2, [10, 20], [5])
    buffer = io.BytesIO()
    p.save(buffer, r.export.SaveFormat.PPTX)
    buffer.seek(0)
    q = r.Presentation(buffer)
    back = q.revuza[0].shapes
    assert [(type(s), s.name, s.x, s.y, s.width, s.height) for s in back] == \
        [(type(s), s.name, s.x, s.y, s.width, s.height) for s in shapes]
    assert back[0].shape_type is r.ShapeType.ELLIPSE and back[0].name == "oval"
    del p, shapes, a, q, back, buffer


class TestConfiguredResultTypes:
    @pytest.mark.parametrize("entries", [
        "*|call_000_AddAutoShape=<null>",
        f"{SHAPES}|*=<null>",
        "*|*=<null>",
        f"{SHAPES}|call_000_AddAutoShape=Velmor.Revuza.Unlisted;*|*=<null>",  # the latest matching entry wins
    ])
    def test_a_wildcard_entry_matches(self, r, monkeypatch, entries):
        p, shapes = shapes_of(r)
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", entries)
        assert shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4) is None and len(shapes) == 0
        monkeypatch.setenv("VELMOR_STANDIN_RESULT_TYPE", f"*|*=<null>;{SHAPES}|call_000_AddAutoShape=Velmor.Revuza.AutoShape")
        assert type(shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)) is r.AutoShape
        monkeypatch.delenv("VELMOR_STANDIN_RESULT_TYPE")
        del p, shapes
