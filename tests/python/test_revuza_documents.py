"""Document parts in use: three-D formats and their effective data,
cameras and backdrops, view properties, comments and their authors,
controls, custom data with XML parts and tags, all kept through a save
and a load where the stand-in stores them."""
import datetime
import uuid

import pytest

import velmor_standin as kit

from conftest import reloaded

PARTS = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_CustomXm_59489706"


def shape_of(r):
    p = r.Presentation()
    slide = p.revuza.add_empty_slide(None)
    return p, slide, slide.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)


class TestThreeD:
    def test_effective_data_camera_and_colours(self, r, gravia):
        p, slide, shape = shape_of(r)
        fmt = shape.three_d_format
        assert type(fmt) is r.ThreeDFormat and type(fmt.camera) is r.Camera
        effective = fmt.get_effective()
        assert type(effective) is r.IThreeDFormatEffectiveData
        colour = effective.contour_color
        assert type(colour) is gravia.Color and colour is not effective.contour_color
        assert type(effective.camera) is r.ICameraEffectiveData
        del p, slide, shape, fmt, effective, colour

    def test_rotation_keywords_and_float_arrays(self, r):
        p, slide, shape = shape_of(r)
        camera = shape.three_d_format.camera
        kit.clear_log()
        camera.set_rotation(revolution=3, latitude=1, longitude=2)
        assert [c["args"].split(", ", 1)[1] for c in kit.managed_calls()
                if c["member"] == "call_000_SetRotation"] == ["1, 2, 3"]
        del p, slide, shape, camera

    def test_normal_vector_takes_lists_and_sequences(self, r, revuza_object):
        scene = revuza_object("Velmor.Revuza.Backdrop3DScene")
        scene.normal_vector = [0.0, 0.0, 1.0]
        assert list(scene.normal_vector) == [0.0, 0.0, 1.0]
        scene.normal_vector = (1.0, 0.0, 0.0)
        assert list(scene.normal_vector) == [1.0, 0.0, 0.0]
        with pytest.raises(TypeError, match="^can't build Array value from 'int'$"):
            scene.normal_vector = 1
        del scene


class TestViewProperties:
    def test_kinds_are_refused_where_another_is_taken(self, r):
        p = r.Presentation()
        view = p.view_properties
        with pytest.raises(TypeError, match="^can't build NullableBool value from 'bool'$"):
            view.show_comments = True
        view.show_comments = r.NullableBool.TRUE
        assert view.show_comments is r.NullableBool.TRUE
        slide_view = view.slide_view_properties
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            slide_view.variable_scale = 1
        slide_view.variable_scale = True
        assert reloaded(r, p).view_properties.show_comments is r.NullableBool.TRUE
        del p, view, slide_view


class TestComments:
    @pytest.mark.parametrize("when", [datetime.datetime(2024, 5, 6, 7, 8, 9),
                                      datetime.datetime(2024, 5, 6, 7, 8, 9, tzinfo=datetime.timezone.utc)])
    def test_a_comment_keeps_its_time_and_position(self, r, gravia, when):
        p = r.Presentation()
        slide = p.revuza.add_empty_slide(None)
        author = p.comment_authors.add_author("Ann", "A")
        comment = author.comments.add_comment("hello", slide, gravia.PointF(1, 2), when)
        assert type(comment) is r.Comment and comment.text == "hello" and comment.created_time == when
        position = comment.position
        assert type(position) is gravia.PointF and (position.x, position.y) == (1.0, 2.0)
        assert comment.position is not position
        with pytest.raises(TypeError) as caught:
            author.comments.to_array(1)
        assert len(caught.value.args[0]) == 2
        back = reloaded(r, p).comment_authors[0]
        assert (back.name, back.initials) == ("Ann", "A")
        assert back.comments[0].text == "hello" and back.comments[0].created_time == when
        del p, slide, author, comment, position, caught, back

    def test_insertion_and_removal(self, r, gravia):
        p = r.Presentation()
        slide = p.revuza.add_empty_slide(None)
        comments = p.comment_authors.add_author("Bo", "B").comments
        when = datetime.datetime(2020, 1, 1)
        first = comments.add_comment("a", slide, gravia.PointF(0, 0), when)
        comments.insert_comment(0, "b", slide, gravia.PointF(0, 0), when)
        assert [c.text for c in comments] == ["b", "a"]
        comments.remove(first)
        comments.remove_at(0)
        assert len(comments) == 0
        del p, slide, comments, first


class TestCustomData:
    def test_xml_parts_route_by_kind(self, r, tmp_path):
        p, slide, shape = shape_of(r)
        parts = shape.custom_data.custom_xml_parts
        path = tmp_path / "part.xml"
        path.write_bytes(b"<c/>")
        kit.clear_log()
        a = parts.add("<a/>")
        b = parts.add(b"<b/>")
        with open(path, "rb") as f:
            parts.add(f)
        assert [c["member"] for c in kit.managed_calls() if c["class"] == PARTS] == [
            "call_000_Add", "call_001_Add", "call_002_Add"]
        with pytest.raises(TypeError) as caught:
            parts.add(1)
        assert len(caught.value.args[0]) == 3
        assert (a.xml_as_string, bytes(b.xml_data)) == ("<a/>", b"<b/>")
        assert isinstance(a.item_id, uuid.UUID)
        with pytest.raises(TypeError):
            a.item_id = None
        assert parts.remove(a) is True and parts.remove(a) is False and len(parts) == 2
        back = reloaded(r, p).revuza[0].shapes[0].custom_data.custom_xml_parts
        assert len(back) == 2 and back[0].xml_as_string == "<b/>"
        del p, slide, shape, parts, a, b, caught, back

    def test_tags(self, r):
        p, slide, shape = shape_of(r)
        tags = shape.custom_data.tags
        assert (tags.add("k", "v"), tags.add("k2", "v2"), tags.add("k", "v3")) == (0, 1, 0)
        assert len(tags) == 2 and list(tags) == ["k", "k2"] and tags.get_value_by_index(0) == "v3"
        names = tags.get_names_of_tags()
        assert type(names).__name__ == "_ArrayWrapper_CBE911FC" and list(names) == ["k", "k2"]
        with pytest.raises(TypeError, match="is not subscriptable"):
            tags[0]
        with pytest.raises(RuntimeError, match="ArgumentOutOfRangeException"):
            tags.get_name_by_index(5)
        back = reloaded(r, p).revuza[0].shapes[0].custom_data.tags
        assert list(back) == ["k", "k2"] and back.get_value_by_index(1) == "v2"
        tags.remove("k")
        assert tags.index_of_name("k") == -1 and tags.index_of_name("k2") == 0
        del p, slide, shape, tags, names, back

    def test_control_ids_are_uuids(self, r, revuza_object):
        control = revuza_object("Velmor.Revuza.Control")
        ident = uuid.uuid4()
        control.class_id = ident
        assert control.class_id == ident
        with pytest.raises(TypeError):
            control.class_id = None
        properties = control.properties
        assert not hasattr(type(properties), "__len__") and iter(properties) is not None
        del control, properties
