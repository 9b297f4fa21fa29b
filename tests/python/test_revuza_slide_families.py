"""Slide families and drawing parts in use: layout, master and notes
slides reached from a slide, a master's layout collection read through the
shared item functions, line formats' dash arrays, picture frames' pictures
and OLE frames' data kept through a save and a load."""

import pytest

import velmor_standin as kit

from conftest import reloaded


class TestFamilies:
    def test_layout_master_and_notes_slides(self, r):
        p = r.Presentation()
        slide = p.revuza.add_empty_slide(None)
        layout = slide.layout_slide
        assert type(layout) is r.LayoutSlide and isinstance(layout, r.BaseSlide)
        master = layout.master_slide
        assert type(master) is r.MasterSlide
        manager = slide.notes_slide_manager
        assert manager.notes_slide is None
        notes = manager.add_notes_slide()
        assert type(notes) is r.NotesSlide and manager.notes_slide == notes and manager.add_notes_slide() == notes
        back = reloaded(r, p).revuza[0].notes_slide_manager.notes_slide
        assert type(back) is r.NotesSlide
        manager.remove_notes_slide()
        assert manager.notes_slide is None
        del p, slide, layout, master, manager, notes, back

    def test_a_masters_layouts_read_through_the_shared_item_functions(self, r):
        p = r.Presentation()
        master = p.revuza.add_empty_slide(None).layout_slide.master_slide
        layouts = master.layout_revuza
        assert type(layouts) is r.MasterLayoutSlideCollection
        made = [layouts.add(r.SlideLayoutType.TITLE, "title"), layouts.add(r.SlideLayoutType.BLANK, "blank")]
        layouts.insert(0, r.SlideLayoutType.TITLE, "first")
        kit.clear_log()
        assert [x.name for x in layouts[::1]] == ["first", "title", "blank"] and layouts[-1] == made[1]
        hosts = {c["class"] for c in kit.managed_calls() if c["member"].startswith("btp_Sq")}
        assert hosts and all("LayoutSl" in h for h in hosts)
        assert layouts[1].layout_type is r.SlideLayoutType.TITLE
        del p, master, layouts, made


class TestDrawingParts:
    def test_dash_patterns_take_floats(self, r):
        p = r.Presentation()
        line = p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4).line_format
        line.custom_dash_pattern = [1.0, 2.5]
        assert list(line.custom_dash_pattern) == [1.0, 2.5]
        with pytest.raises(TypeError, match="^can't build Array value from 'int'$"):
            line.custom_dash_pattern = 1
        del p, line

    def test_picture_and_ole_data_survive_a_save(self, r):
        p = r.Presentation()
        shapes = p.revuza.add_empty_slide(None).shapes
        frame = shapes.add_picture_frame(r.ShapeType.RECTANGLE, 1, 2, 3, 4, None)
        assert type(frame) is r.PictureFrame
        image = p.images.add_image(b"\x89PNG-picture")
        frame.picture_format.picture.image = image
        info = r.dom.ole.OleEmbeddedDataInfo(b"\x00\x01ole", "xlsx")
        ole = shapes.add_ole_object_frame(1, 2, 3, 4, info)
        assert type(ole) is r.OleObjectFrame
        back = reloaded(r, p).revuza[0].shapes
        assert back[0].picture_format.picture.image.binary_data == b"\x89PNG-picture"
        assert bytes(back[1].embedded_data.embedded_file_data) == b"\x00\x01ole"
        assert back[1].embedded_data.embedded_file_extension == "xlsx"
        del p, shapes, frame, image, info, ole, back
