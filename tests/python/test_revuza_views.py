"""One stored value behind every view of it: a shape's geometry and its
frame, slide numbers over the slides' order, a new presentation's master
with its layouts and its slide size, constructor arguments read back as
the properties they initialise."""
import pytest


def slides_of(r, n):
    p = r.Presentation()
    return p, [p.revuza.add_empty_slide(None) for _ in range(n)]


class TestGeometry:
    def test_shape_and_frame_read_one_geometry(self, r):
        p, (slide,) = slides_of(r, 1)
        shape = slide.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 10, 20, 30, 40)
        frame = shape.frame
        assert (frame.x, frame.y, frame.width, frame.height) == (10.0, 20.0, 30.0, 40.0)
        assert (frame.center_x, frame.center_y) == (25.0, 40.0)
        assert shape.frame == frame and hash(shape.frame) == hash(frame)
        shape.x = 15
        assert shape.frame.x == 15.0 and shape.frame != frame
        shape.frame = r.ShapeFrame(1, 2, 3, 4, r.NullableBool.TRUE, r.NullableBool.FALSE, 90)
        assert (shape.x, shape.y, shape.width, shape.height, shape.rotation) == (1.0, 2.0, 3.0, 4.0, 90.0)
        assert shape.frame.flip_h == r.NullableBool.TRUE and shape.frame.rotation == 90.0
        del p, slide, shape, frame


class TestSlideNumbers:
    def test_numbers_follow_inserts_removes_and_reorders(self, r):
        p, slides = slides_of(r, 3)
        assert [s.slide_number for s in slides] == [1, 2, 3]
        inserted = p.revuza.insert_empty_slide(0, None)
        assert [s.slide_number for s in p.revuza] == [1, 2, 3, 4] and slides[0].slide_number == 2
        p.revuza.remove(inserted)
        p.revuza.reorder(0, slides[2])
        assert [s.slide_number for s in slides] == [2, 3, 1]
        slides[2].slide_number = 3
        assert list(p.revuza) == [slides[0], slides[1], slides[2]]
        p.first_slide_number = 10
        assert [s.slide_number for s in slides] == [10, 11, 12]
        del p, slides, inserted


class TestNewPresentation:
    def test_a_master_with_layouts_and_a_slide_size(self, r):
        p = r.Presentation()
        assert len(p.masters) == 1
        master = p.masters[0]
        layouts = master.layout_revuza
        assert len(layouts) == 11 and layouts[0].name == "Title Slide"
        assert layouts[6].layout_type == r.SlideLayoutType.BLANK
        assert layouts[1].master_slide == master and layouts[1].presentation == p
        slide = p.revuza.add_empty_slide(layouts[1])
        assert slide.layout_slide == layouts[1] and slide.layout_slide.master_slide == master
        size = p.slide_size
        assert (size.size.width, size.size.height, size.type) == (720.0, 540.0, r.RevuzAizeType.ON_SCREEN)
        size.set_size(960, 540, r.RevuzAizeScaleType.DO_NOT_SCALE)
        assert (p.slide_size.size.width, p.slide_size.type) == (960.0, r.RevuzAizeType.CUSTOM)
        size.set_size(r.RevuzAizeType.A4_PAPER, r.RevuzAizeScaleType.ENSURE_FIT)
        assert (p.slide_size.size.width, p.slide_size.type) == (780.0, r.RevuzAizeType.A4_PAPER)
        del p, master, layouts, slide, size


class TestConstructorArguments:
    @pytest.mark.parametrize("make, read, expected", [
        (lambda r: r.ColorOperation(r.ColorTransformOperation.TINT), lambda o: o.operation_type, "TINT"),
        (lambda r: r.ColorOperation(r.ColorTransformOperation.SHADE, 0.5), lambda o: (o.operation_type, o.parameter),
         ("SHADE", 0.5)),
        (lambda r: r.Tab(12.5, r.TabAlignment.CENTER), lambda o: (o.position, o.alignment), (12.5, "CENTER")),
        (lambda r: r.Portion("text"), lambda o: o.text, "text"),
        (lambda r: r.SvgImage("<svg/>"), lambda o: o.svg_content, "<svg/>"),
    ])
    def test_arguments_initialise_the_properties_they_name(self, r, make, read, expected):
        def named(value):
            return value.name if hasattr(value, "name") else value
        got = read(make(r))
        got = tuple(named(v) for v in got) if isinstance(got, tuple) else named(got)
        assert got == expected

    def test_an_svg_image_answers_its_resolver_itself(self, r, revuza_object):
        resolver = revuza_object("Velmor.Revuza.Import.ExternalResourceResolver")
        image = r.SvgImage("<svg/>", resolver, "file:///")
        assert image.external_resource_resolver == resolver and image.base_uri == "file:///"
        del image, resolver


class TestEffectiveData:
    def test_effective_data_reads_what_the_format_was_given(self, r):
        p, (slide,) = slides_of(r, 1)
        shape = slide.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
        shape.fill_format.fill_type = r.FillType.SOLID
        assert shape.fill_format.get_effective().fill_type == r.FillType.SOLID
        shape.text_frame.text = "one"
        paragraph_format = shape.text_frame.paragraphs[0].paragraph_format
        paragraph_format.indent = 12.5
        paragraph_format.alignment = r.TextAlignment.CENTER
        effective = paragraph_format.get_effective()
        assert (effective.indent, effective.alignment) == (12.5, r.TextAlignment.CENTER)
        paragraph_format.indent = 3
        assert effective.indent == 12.5 and paragraph_format.get_effective().indent == 3.0
        del p, slide, shape, paragraph_format, effective
