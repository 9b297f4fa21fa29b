"""The HTML and SVG export types and the web document model: the HTML
formatter's factories, the generator's overload groups, the link-embedding
contract, the HTML and HTML5 options, the ready-made HTML controllers, the
SVG options with their static option sets, the SVG shape contracts, and the
web document, its output and its files."""
import io

import pytest

import velmor_standin as kit

from conftest import run

ASM = "WrpInterop.Velmor.Revuza"
IHTML_FORMATTING = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_IHtmlFor_3F1079FB"
ILINK_EMBED = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_ILinkEmb_2ED1680A"
ISVG_SHAPE_FORMATTING = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_ISvgShap_970F2EE2"
MESSAGE = ("While initializing the host for the '{cls} (Assembly=WrpInterop.Velmor.Revuza)' type, an error "
           "occurred - Method '{member}' not found (error=-2146233069)")
CHAINED = "'one or more refereced type is not initialized'"


def members(prefix, cls=None):
    """The logged calls whose member starts with `prefix`: [(member, args)]."""
    return [(c["member"], c["args"]) for c in kit.managed_calls()
            if c["member"].startswith(prefix) and cls in (None, c["class"])]


def takes_only_members(owner, name, member):
    """The enumeration property `name` refuses the member's plain value and
    reads back the member it is given."""
    with pytest.raises(TypeError, match=f"^can't build {type(member).__name__} value from 'int'$"):
        setattr(owner, name, int(member))
    setattr(owner, name, member)
    assert getattr(owner, name) is member


def trial_messages(call):
    """The list of trial messages of the TypeError `call` raises."""
    with pytest.raises(TypeError) as raised:
        call()
    messages = raised.value.args[0]
    assert type(messages) is list, messages
    return messages


# ---- HTML formatting, generator and link embedding --------------------------------------------

class TestHtmlFormatting:
    def test_factories_answer_formatters_the_options_accept(self, r):
        e = r.export
        made = [e.HtmlFormatter.create_document_formatter("body {}", True),
                e.HtmlFormatter.create_slide_show_formatter(css=None, show_slide_title=False),
                e.HtmlFormatter.create_custom_formatter(e.EmbedAllFontsHtmlController()),
                e.HtmlFormatter.create_custom_formatter(None)]
        options = e.HtmlOptions()
        for formatter in made:
            assert type(formatter) is e.HtmlFormatter
            options.html_formatter = formatter
            assert type(options.html_formatter) is e.HtmlFormatter
        assert e.IHtmlFormatter in e.HtmlFormatter._additional_interfaces
        del made, formatter, options

    @pytest.mark.parametrize("call, message", [
        (lambda f: f.create_custom_formatter(object()),
         "^can't build IHtmlFormattingController value from 'object'$"),
        (lambda f: f.create_document_formatter("css", 1), "can't build bool from 'int'"),
        (lambda f: f.create_slide_show_formatter("css"), "show_slide_title"),
    ])
    def test_factory_arguments(self, r, call, message):
        with pytest.raises(TypeError, match=message):
            call(r.export.HtmlFormatter)

    def test_no_constructors(self, r):
        e = r.export
        for cls in (e.HtmlFormatter, e.IHtmlFormatter, e.HtmlGenerator, e.IHtmlGenerator,
                    e.IHtmlFormattingController, e.ILinkEmbedController):
            with pytest.raises(TypeError, match="^type has no available constructor$"):
                cls()

    @pytest.mark.parametrize("key", ["Velmor.Revuza.Export.HtmlGenerator", "Velmor.Revuza.Export.IHtmlGenerator"])
    @pytest.mark.parametrize("group, word", [("add_html", "AddHtml"), ("add_text", "AddText"),
                                             ("add_attribute_value", "AddAttributeValue")])
    def test_the_generator_groups_try_string_then_characters(self, r, revuza_object, key, group, word):
        generator = revuza_object(key)
        method = getattr(generator, group)
        kit.clear_log()
        method("abc")
        method(None)
        method(["a", "b"])
        method("abc", 0, 2)
        assert [m for m, _ in members("call_")] == [f"call_000_{word}", f"call_000_{word}", f"call_001_{word}",
                                                   f"call_002_{word}"]
        assert members("call_")[1][1].endswith("None") and members("call_")[3][1].endswith("0, 2")
        assert trial_messages(lambda: method(1)) == [
            "can't build String from 'int'", "can't build Array value from 'int'",
            "can't build Array value from 'int'"]
        del generator, method

    def test_generator_properties_are_read_only(self, r, revuza_object, gravia):
        generator = revuza_object("Velmor.Revuza.Export.HtmlGenerator")
        size = generator.slide_image_size
        assert type(size) is gravia.SizeF
        assert generator.slide_image_size_unit is r.export.SvgCoordinateUnit.INCH
        assert (generator.previous_slide_index, generator.slide_index, generator.next_slide_index) == (0, 0, 0)
        for name in ("slide_image_size", "slide_image_size_unit", "slide_image_size_unit_code", "slide_index"):
            with pytest.raises(AttributeError):
                setattr(generator, name, None)
        del generator, size

    def test_link_embedding_keywords(self, r, revuza_object):
        e = r.export
        controller = revuza_object("Velmor.Revuza.Export.ILinkEmbedController")
        kit.clear_log()
        decision = controller.get_object_storing_location(1, b"data", "name", "type", recomended_extension=".png")
        assert decision is e.LinkEmbedDecision.LINK
        assert members("call_000_GetObjectStoringLocation")
        # The keyword is spelt as the managed library spells it.
        with pytest.raises(TypeError, match="'recomended_extension'"):
            controller.get_object_storing_location(1, b"data", "name", "type", recommended_extension=".png")
        controller.save_external(id=3, entity_data=memoryview(b"xyz"))
        assert controller.get_url(1, 2) == ""
        with pytest.raises(TypeError, match="can't build bytes|can't build byte"):
            controller.save_external(3, 5)
        del controller, decision

    def test_controller_methods_of_an_interface_run_on_its_host(self, r, revuza_object):
        e = r.export
        responsive = e.ResponsiveHtmlController()
        generator = revuza_object("Velmor.Revuza.Export.HtmlGenerator")
        p = r.Presentation()
        slide = revuza_object("Velmor.Revuza.Slide")
        kit.clear_log()
        responsive.write_slide_start(generator=generator, slide=slide)
        responsive.write_document_end(generator, p)
        assert [m for m, _ in members("call_", IHTML_FORMATTING)] == ["call_000_WriteRevuzAtart",
                                                                     "call_000_WriteDocumentEnd"]
        with pytest.raises(TypeError, match="can't build ISlide value from 'velmor.revuza.Presentation'"):
            responsive.write_slide_start(generator, p)
        del responsive, generator, p, slide


# ---- HTML options -----------------------------------------------------------------------------

class TestHtmlOptions:
    def test_constructors_try_a_controller_then_nothing(self, r):
        e = r.export
        kit.clear_log()
        made = [e.HtmlOptions(), e.HtmlOptions(None), e.HtmlOptions(link_embed_controller=e.VideoPlayerHtmlController("p", "f", "u"))]
        assert [(m, a) for m, a in members("ctor_") if "HtmlOptions" in m][:2] == [
            ("ctor_001_HtmlOptions", ""), ("ctor_000_HtmlOptions", "ref:None")]
        assert [m for m, _ in members("ctor_") if "HtmlOptions" in m][2:] == ["ctor_000_HtmlOptions"]
        messages = trial_messages(lambda: e.HtmlOptions(other=1))
        assert len(messages) == 2
        assert trial_messages(lambda: e.HtmlOptions(5))[0] == "can't build ILinkEmbedController value from 'int'"
        for cls in (e.Html5Options, e.TextToHtmlConversionOptions, e.SlideImageFormat):
            with pytest.raises(TypeError, match="takes at most 0 arguments"):
                cls(1)
        del made

    def test_notes_layout_is_read_only_on_html_options(self, r):
        e = r.export
        html, html5 = e.HtmlOptions(), e.Html5Options()
        for name in ("notes_comments_layouting", "ink_options"):
            with pytest.raises(AttributeError):
                setattr(html, name, None)
        layout = e.NotesCommentsLayoutingOptions()
        html5.notes_comments_layouting = layout
        assert type(html5.notes_comments_layouting) is e.NotesCommentsLayoutingOptions
        assert isinstance(html, e.SaveOptions) and isinstance(html5, e.SaveOptions)
        assert type(html.as_i_save_options) is e.HtmlOptions
        del html, html5, layout

    def test_scalars_and_enumerations(self, r):
        e = r.export
        html = e.HtmlOptions()
        html.jpeg_quality = 255
        assert html.jpeg_quality == 255
        for value, error, message in ((256, OverflowError, "too big to convert to 'Byte'"),
                                      (True, TypeError, "can't build 'Byte' from 'bool'"),
                                      (-1, OverflowError, "")):
            with pytest.raises(error, match=message):
                html.jpeg_quality = value
        assert html.jpeg_quality == 255
        takes_only_members(html, "pictures_compression", e.PicturesCompression.DPI96)
        html5 = e.Html5Options()
        with pytest.raises(TypeError, match="can't build String from 'PosixPath'"):
            import pathlib
            html5.output_path = pathlib.Path("out")
        html5.output_path = None
        assert html5.output_path is None
        text = e.TextToHtmlConversionOptions()
        takes_only_members(text, "text_inheritance_limit", e.TextInheritanceLimit.TEXT_BOX)
        with pytest.raises(TypeError, match="cannot delete attribute"):
            del html.svg_responsive_layout
        del html, html5, text

    def test_slide_image_formats(self, r, gravia):
        e = r.export
        import velmor.gravia.imaging as imaging
        fmt = imaging.ImageFormat.png
        kit.clear_log()
        made = [e.SlideImageFormat.bitmap(2, fmt), e.SlideImageFormat.bitmap(scale=0.5, img_format=fmt),
                e.SlideImageFormat.svg(None), e.SlideImageFormat.svg(e.SVGOptions())]
        scales = [a.split(", ")[0] for m, a in members("call_000_Bitmap")]
        assert scales == ["2", "0.5"]
        with pytest.raises(TypeError, match="can't build 'Single' from 'bool'"):
            e.SlideImageFormat.bitmap(True, fmt)
        with pytest.raises(TypeError, match="can't build SVGOptions value from 'velmor.revuza.export.HtmlOptions'"):
            e.SlideImageFormat.svg(e.HtmlOptions())
        html = e.HtmlOptions()
        for slide_format in made:
            assert type(slide_format) is e.SlideImageFormat
            html.slide_image_format = slide_format
            assert type(html.slide_image_format) is e.SlideImageFormat
        del made, html, slide_format, fmt


# ---- the ready-made HTML controllers ----------------------------------------------------------

class TestControllers:
    def test_embedding_all_fonts_takes_a_list_of_names(self, r):
        e = r.export
        kit.clear_log()
        made = [e.EmbedAllFontsHtmlController(), e.EmbedAllFontsHtmlController(["Arial", "Courier"]),
                e.EmbedAllFontsHtmlController(None), e.EmbedAllFontsHtmlController(font_name_exclude_list=("A",))]
        assert [m for m, _ in members("ctor_")] == ["ctor_000_EmbedAllFontsHtmlController"] + [
            "ctor_001_EmbedAllFontsHtmlController"] * 3
        messages = trial_messages(lambda: e.EmbedAllFontsHtmlController(5))
        assert len(messages) == 2 and messages[1] == "can't build Array value from 'int'"
        assert trial_messages(lambda: e.EmbedAllFontsHtmlController("Arial"))[1] == \
            "can't build Array value from 'str'"
        assert not hasattr(made[0], "as_i_html_formatting_controller")
        del made

    def test_embedding_all_fonts_binds_its_own_writers(self, r, revuza_object):
        e = r.export
        controller = e.EmbedAllFontsHtmlController()
        generator = revuza_object("Velmor.Revuza.Export.HtmlGenerator")
        font = revuza_object("Velmor.Revuza.FontData")
        kit.clear_log()
        controller.write_font(generator, font, None, "italic", "bold", bytearray(b"ttf"))
        controller.write_all_fonts(generator=generator, presentation=None)
        assert [(c["class"], c["member"]) for c in kit.managed_calls() if c["member"].startswith("call_")] == [
            ("WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_EmbedAll_53B5AD3F", "call_000_WriteFont"),
            ("WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_EmbedAll_53B5AD3F", "call_000_WriteAllFonts")]
        with pytest.raises(TypeError):
            controller.write_font(generator, font, None, "italic", "bold")
        del controller, generator, font

    @pytest.mark.parametrize("name", ["EmbeddedEotFontsHtmlController", "EmbeddedWoffFontsHtmlController",
                                      "ResponsiveHtmlController"])
    def test_wrapping_controllers_take_another_controller(self, r, name):
        e = r.export
        cls = getattr(e, name)
        kit.clear_log()
        made = [cls(), cls(e.EmbedAllFontsHtmlController()), cls(controller=None)]
        assert [m for m, _ in members("ctor_") if name in m] == [f"ctor_000_{name}", f"ctor_001_{name}",
                                                                f"ctor_001_{name}"]
        messages = trial_messages(lambda: cls(5))
        assert len(messages) == 2 and messages[1] == "can't build IHtmlFormattingController value from 'int'"
        view = made[0].as_i_html_formatting_controller
        assert type(view) is cls
        with pytest.raises(AttributeError):
            made[0].as_i_html_formatting_controller = view
        del made, view

    def test_the_video_player_controller(self, r, revuza_object):
        e = r.export
        kit.clear_log()
        player = e.VideoPlayerHtmlController(None, None, None)
        assert members("ctor_000_VideoPlayerHtmlController") == [("ctor_000_VideoPlayerHtmlController",
                                                                  "None, None, None")]
        with pytest.raises(TypeError):
            e.VideoPlayerHtmlController("path", "file")
        made = e.VideoPlayerHtmlControllerFactory().create_video_player_html_controller("p", "f", "u")
        assert type(made) is e.VideoPlayerHtmlController
        kit.clear_log()
        made.get_url(1, 2)
        made.save_external(1, None)
        made.format_shape(None, None)
        assert [(c["class"], c["member"]) for c in kit.managed_calls() if c["member"].startswith("call_")] == [
            (ILINK_EMBED, "call_000_GetUrl"), (ILINK_EMBED, "call_000_SaveExternal"),
            (ISVG_SHAPE_FORMATTING, "call_000_FormatShape")]
        for view in ("as_i_html_formatting_controller", "as_i_svg_shape_formatting_controller",
                     "as_i_link_embed_controller"):
            assert type(getattr(player, view)) is e.VideoPlayerHtmlController
        # It stands wherever each of its interfaces is taken.
        svg = e.SVGOptions(player)
        svg.shape_formatting_controller = player
        assert type(e.HtmlFormatter.create_custom_formatter(player)) is e.HtmlFormatter
        del player, made, svg


# ---- SVG options and shape formatting ---------------------------------------------------------

class TestSvg:
    def test_constructors_try_nothing_then_a_controller(self, r):
        e = r.export
        kit.clear_log()
        made = [e.SVGOptions(), e.SVGOptions(None), e.SVGOptions(link_embed_controller=None)]
        assert members("ctor_") == [("ctor_000_SVGOptions", ""), ("ctor_001_SVGOptions", "ref:None"),
                                    ("ctor_001_SVGOptions", "ref:None")]
        messages = trial_messages(lambda: e.SVGOptions(5))
        assert len(messages) == 2 and messages[1] == "can't build ILinkEmbedController value from 'int'"
        assert isinstance(made[0], e.SaveOptions) and type(made[0].as_i_save_options) is e.SVGOptions
        del made

    def test_static_option_sets(self, r):
        cls = r.export.SVGOptions
        first, second = cls.default, cls.default
        assert type(first) is cls and type(second) is cls and first is not second
        instance = cls()
        assert type(instance.wysiwyg) is cls and type(cls.simple) is cls
        with pytest.raises((TypeError, AttributeError)):
            cls.simple = instance
        with pytest.raises(AttributeError):
            instance.simple = instance
        del first, second, instance

    def test_scalars_and_enumerations(self, r):
        e = r.export
        svg = e.SVGOptions()
        for name, value, error, message in (
                ("jpeg_quality", True, TypeError, "can't build 'Int32' from 'bool'"),
                ("metafile_rasterization_dpi", 2147483648, OverflowError, "too big to convert to 'Int32'"),
                ("metafile_rasterization_dpi", -2147483649, OverflowError, "too small to convert to 'Int32'"),
                ("vectorize_text", 1, TypeError, "can't build bool from 'int'"),
                ("shape_formatting_controller", e.HtmlOptions(), TypeError,
                 "can't build ISvgShapeFormattingController value from 'velmor.revuza.export.HtmlOptions'")):
            with pytest.raises(error, match=message):
                setattr(svg, name, value)
        svg.jpeg_quality = 300  # a signed 32-bit value here, not a byte
        svg.metafile_rasterization_dpi = -2147483648
        assert (svg.jpeg_quality, svg.metafile_rasterization_dpi) == (300, -2147483648)
        takes_only_members(svg, "external_fonts_handling", e.SvgExternalFontsHandling.VECTORIZE)
        takes_only_members(svg, "pictures_compression", e.PicturesCompression.DOCUMENT_RESOLUTION)
        svg.shape_formatting_controller = None
        assert svg.shape_formatting_controller is None
        del svg

    def test_event_handlers(self, r, revuza_object):
        e = r.export
        shape = revuza_object("Velmor.Revuza.Export.SvgShape")
        kit.clear_log()
        shape.set_event_handler(e.SvgEvent.ON_LOAD, None)
        shape.set_event_handler(event_type=e.SvgEvent.ON_REPEAT, handler="go()")
        assert [a.split(", ", 1)[1] for _, a in members("call_000_SetEventHandler")] == ["9, None", "18, 'go()'"]
        with pytest.raises(TypeError, match="can't build SvgEvent value from 'int'"):
            shape.set_event_handler(3, "x")
        shape.id = "s1"
        assert shape.id == "s1"
        for cls in (e.SvgShape, e.ISvgShape, e.SvgTSpan, e.ISvgTSpan, e.ISVGOptions,
                    e.ISvgShapeFormattingController, e.ISvgShapeAndTextFormattingController):
            with pytest.raises(TypeError, match="^type has no available constructor$"):
                cls()
        del shape

    def test_shape_formatting_runs_on_the_base_interface(self, r, revuza_object):
        controller = revuza_object("Velmor.Revuza.Export.ISvgShapeAndTextFormattingController")
        shape = revuza_object("Velmor.Revuza.Export.SvgShape")
        kit.clear_log()
        controller.format_shape(svg_shape=shape, shape=None)
        controller.format_text(None, None, None)
        assert [(c["class"], c["member"]) for c in kit.managed_calls() if c["member"].startswith("call_")] == [
            (ISVG_SHAPE_FORMATTING, "call_000_FormatShape"),
            ("WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_ISvgShap_51CA8D65", "call_000_FormatText")]
        with pytest.raises(TypeError, match="can't build ISvgShape value from 'int'"):
            controller.format_shape(1, None)
        del controller, shape


# ---- the web document model -------------------------------------------------------------------

class TestWeb:
    def test_the_module_holds_its_nine_types(self, r):
        web = r.export.web
        assert sorted(n for n in vars(web) if not n.startswith("__")) == [
            "IOutputFile", "IOutputSaver", "ITemplateEngine", "Input", "Output", "OutputFile", "Storage",
            "WebDocument", "WebDocumentOptions"]
        for name in ("Input", "Output", "OutputFile", "IOutputFile", "IOutputSaver", "ITemplateEngine"):
            with pytest.raises(TypeError, match="^type has no available constructor$"):
                getattr(web, name)()
        for cls in (web.Storage, web.WebDocumentOptions):
            with pytest.raises(TypeError, match="takes at most 0 arguments"):
                cls(1)

    def test_documents_take_their_options(self, r):
        web = r.export.web
        kit.clear_log()
        documents = [web.WebDocument(None), web.WebDocument(options=web.WebDocumentOptions())]
        made = [a for m, a in members("ctor_000_WebDocument") if m == "ctor_000_WebDocument"]
        assert made[0] == "null" and made[1].startswith("#")
        with pytest.raises(TypeError, match="^can't build WebDocumentOptions value from "
                                            "'velmor.revuza.export.web.Storage'$"):
            web.WebDocument(web.Storage())
        document = documents[1]
        assert type(document.input) is web.Input and type(document.output) is web.Output
        for name in ("input", "output"):
            with pytest.raises(AttributeError):
                setattr(document, name, None)
        document.save()
        del documents, document

    def test_options_take_managed_engines_and_savers(self, r, revuza_object):
        web = r.export.web
        options = web.WebDocumentOptions()
        engine = revuza_object("Velmor.Revuza.Export.Web.ITemplateEngine")
        options.template_engine = engine
        assert type(options.template_engine) is web.ITemplateEngine
        options.output_saver = None
        assert options.output_saver is None
        for name, message in (("template_engine", "ITemplateEngine"), ("output_saver", "IOutputSaver")):
            with pytest.raises(TypeError, match=f"can't build {message} value from "
                                                "'velmor.revuza.export.web.WebDocument'"):
                setattr(options, name, web.WebDocument(None))
        for name in ("embed_images", "animate_transitions", "animate_shapes"):
            with pytest.raises(TypeError, match="can't build bool from 'int'"):
                setattr(options, name, 1)
            setattr(options, name, True)
            assert getattr(options, name) is True
        del options, engine

    def test_templates_take_a_reflection_type(self, r, revuza_object, gravia):
        engine = revuza_object("Velmor.Revuza.Export.Web.ITemplateEngine")
        kit.clear_log()
        engine.add_template("k", "<p/>", gravia.Brush._type_of())
        assert members("call_000_AddTemplate")
        with pytest.raises(TypeError):
            engine.add_template("k", "<p/>", 5)
        with pytest.raises(TypeError):
            engine.add_template(key="k", template="<p/>")
        del engine

    def test_output_add_tries_five_forms(self, r, revuza_object, gravia):
        web = r.export.web
        output = revuza_object("Velmor.Revuza.Export.Web.Output")
        font = revuza_object("Velmor.Revuza.FontData")
        kit.clear_log()
        made = [output.add("a", "t"), output.add("a", None), output.add("a", font, gravia.FontStyle.BOLD),
                output.add(path="a", video=revuza_object("Velmor.Revuza.Video"))]
        assert [m for m, _ in members("call_")] == ["call_004_Add", "call_000_Add", "call_003_Add", "call_002_Add"]
        for made_file in made:
            assert type(made_file) is web.OutputFile
        messages = trial_messages(lambda: output.add("a", font, 1))
        assert len(messages) == 5
        # An output file passes where an IOutputFile is taken.
        output.bind_resource(made[0], None)
        saver = revuza_object("Velmor.Revuza.Export.Web.IOutputSaver")
        saver.save("a.html", made[0])
        del output, font, made, made_file, saver

    def test_a_text_file_writes_its_text_into_a_python_stream(self, r, revuza_object):
        web = r.export.web
        output = revuza_object("Velmor.Revuza.Export.Web.Output")
        text = output.add("page.html", "t")
        other = output.add(path="style.css", text_content="body {}\u00e9")
        stream = io.BytesIO()
        text.write(stream)
        assert stream.getvalue() == b"t"
        other.write(stream=stream)
        assert stream.getvalue() == "tbody {}\u00e9".encode()
        # Through the interface's host the same.
        raw = io.BytesIO()
        view = web.IOutputFile._cast_to(text).value
        assert type(view) is web.IOutputFile
        kit.clear_log()
        view.write(raw)
        assert raw.getvalue() == b"t"
        assert [c["class"] for c in kit.managed_calls() if c["member"] == "call_000_Write"] == [
            "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpNs_Web.WrpCs_IOutputF_9E77C8E4"]
        with pytest.raises(TypeError, match="can't build Stream from 'str'"):
            text.write("file.txt")
        del output, text, other, stream, raw, view


# ---- gates ------------------------------------------------------------------------------------

GATES = """
import velmor.revuza as r
e = r.export
for make in (lambda: e.EmbedAllFontsHtmlController(), lambda: e.ResponsiveHtmlController(),
             lambda: e.VideoPlayerHtmlController("p", "f", "u"), lambda: e.SVGOptions.default,
             lambda: e.ISvgShapeAndTextFormattingController._cast_to(None),
             lambda: e.HtmlFormatter.create_custom_formatter(None), lambda: e.SVGOptions()):
    try:
        make()
        print("ok")
    except TypeError as error:
        print(repr(str(error)), repr(str(error.__cause__)))
"""


class TestGates:
    @pytest.mark.parametrize("cls, member, expected", [
        # The formatting interface's functions stand in the tables of the
        # wrapping and video controllers; the all-fonts controller's are its own.
        (IHTML_FORMATTING, "call_000_WriteShapeEnd", ["ok", "chained", "chained", "ok", "ok", "ok", "ok"]),
        # The shape formatting interface's function stands in the video
        # controller's and in the shape-and-text interface's tables.
        (ISVG_SHAPE_FORMATTING, "call_000_FormatShape", ["ok", "ok", "chained", "ok", "chained", "ok", "ok"]),
        # The SVG options' own host: its static fields and its creation.
        ("WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_SVGOptio_02C2E064", "getsa_WYSIWYG",
         ["ok", "ok", "ok", "own", "ok", "ok", "own"]),
    ])
    def test_a_type_fails_with_the_hosts_it_reuses(self, cls, member, expected):
        out = run(GATES, missing=[(ASM, cls, member)])
        text = repr(MESSAGE.format(cls=cls, member=member))
        lines = {"ok": "ok", "chained": f"{CHAINED} {text}", "own": f"{text} 'None'"}
        assert out.stdout.splitlines() == [lines[word] for word in expected], out.stderr
