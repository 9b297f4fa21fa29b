"""The export options: the save-options base and the classes on it
(rendering, PDF, TIFF, GIF, SWF, XPS, PPT, PPTX, Markdown, XAML), the layout
and ink options, the save-options factory, frame export and animation
playback; their kinds, their interface views, how a presentation's save
takes them and what it logs of them, and their gates."""
import io
import uuid

import pytest

import velmor_standin as kit

from conftest import revuza_handle, run

ASM = "WrpInterop.Velmor.Revuza"
SAVE_OPTIONS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_SaveOpti_79788831"
ISAVE_OPTIONS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_ISaveOpt_F01A5463"
IPDF_OPTIONS = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_IPdfOpti_135EF27C"
GENERATOR = "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Export.WrpCs_Presenta_78AC74B3"
DISPOSABLE = "Velmor.WrpGen.Interop.SiApiDisposable"
SECRET = "pdf-s3cret-never-logged"
MESSAGE = ("While initializing the host for the '{cls} (Assembly=WrpInterop.Velmor.Revuza)' type, an error "
           "occurred - Method '{member}' not found (error=-2146233069)")


def calls(member, cls=None):
    """The argument texts of the logged calls of `member` (of `cls`)."""
    return [c["args"] for c in kit.managed_calls() if c["member"] == member and cls in (None, c["class"])]


def last_value(member):
    """The argument after `this` of the last logged call of `member`."""
    return calls(member)[-1].split(", ", 1)[1]


def option_records():
    """The options records a save logged: [(managed type, {key: text})]."""
    out = []
    for c in kit.managed_calls():
        if c["member"] == "options":
            pairs = [item.split("=", 1) for item in c["args"].split(", ")] if c["args"] else []
            out.append((c["class"], dict(pairs)))
    return out


# ---- creation ---------------------------------------------------------------------------------

CONSTRUCTIBLE = ["RenderingOptions", "NotesCommentsLayoutingOptions", "HandoutLayoutingOptions", "PdfOptions",
                 "TiffOptions", "GifOptions", "SwfOptions", "XpsOptions", "PptOptions", "PptxOptions",
                 "MarkdownSaveOptions", "SaveOptionsFactory"]
NO_CONSTRUCTOR = ["SaveOptions", "ISaveOptions", "InkOptions", "IInkOptions", "IRenderingOptions",
                  "INotesCommentsLayoutingOptions", "IRevuzaLayoutOptions", "IPdfOptions", "ITiffOptions",
                  "IGifOptions", "ISwfOptions", "IXpsOptions", "IPptOptions", "IPptxOptions", "ISaveOptionsFactory",
                  "FrameTickEventArgs", "IPresentationAnimationPlayer", "xaml.IXamlOptions",
                  "xaml.IXamlOutputSaver"]


def export_type(r, name):
    module = r.export
    for word in name.split("."):
        module = getattr(module, word)
    return module


class TestCreation:
    @pytest.mark.parametrize("name", CONSTRUCTIBLE + ["xaml.XamlOptions"])
    def test_constructors_take_no_argument(self, r, name):
        cls = export_type(r, name)
        made = cls()
        assert type(made) is cls
        for args, kwargs in (((None,), {}), ((), {"dpi_x": 1})):
            with pytest.raises(TypeError, match="takes (no|at most 0) arguments|keyword argument"):
                cls(*args, **kwargs)
        del made

    @pytest.mark.parametrize("name", NO_CONSTRUCTOR)
    def test_no_constructor(self, r, name):
        with pytest.raises(TypeError, match="^type has no available constructor$"):
            export_type(r, name)()

    def test_calling_the_constructor_again_releases_the_object_held(self, r):
        pdf = r.export.PdfOptions()
        first = revuza_handle(pdf)
        handles = kit.live_handles()
        pdf.__init__()
        assert revuza_handle(pdf) != first and kit.handle_state(first) == 0 and kit.live_handles() == handles
        del pdf

    def test_options_are_save_options_but_not_their_interfaces(self, r):
        e = r.export
        for made, interface in ((e.PdfOptions(), e.IPdfOptions), (e.xaml.XamlOptions(), e.xaml.IXamlOptions),
                                (e.RenderingOptions(), e.IRenderingOptions), (e.TiffOptions(), e.ITiffOptions)):
            assert isinstance(made, e.SaveOptions)
            assert not isinstance(made, (e.ISaveOptions, interface))
            assert e.ISaveOptions in type(made)._additional_interfaces
        del made


# ---- layout, rendering and ink options ----------------------------------------------------------

class TestLayoutOptions:
    def test_enumerations_take_only_their_members(self, r):
        e = r.export
        notes = e.NotesCommentsLayoutingOptions()
        with pytest.raises(TypeError, match="^can't build NotesPositions value from 'int'$"):
            notes.notes_position = 1
        kit.clear_log()
        notes.notes_position = e.NotesPositions.BOTTOM_FULL
        assert last_value("set_NotesPosition") == "1"
        assert notes.notes_position is e.NotesPositions.BOTTOM_FULL
        handout = e.HandoutLayoutingOptions()
        handout.handout = e.HandoutType.HANDOUTS_9_VERTICAL
        assert handout.handout is e.HandoutType.HANDOUTS_9_VERTICAL
        with pytest.raises(TypeError, match="^can't build CommentsPositions value from 'NotesPositions'$"):
            notes.comments_position = e.NotesPositions.NONE
        del notes, handout

    def test_scalars_are_exact(self, r, gravia):
        e = r.export
        notes = e.NotesCommentsLayoutingOptions()
        with pytest.raises(TypeError, match="^can't build 'Int32' from 'bool'$"):
            notes.comments_area_width = True
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            e.HandoutLayoutingOptions().print_comments = 1
        notes.comments_area_color = gravia.Color.from_argb(1, 2, 3, 4)
        colour = notes.comments_area_color
        assert type(colour) is gravia.Color and (colour.a, colour.r, colour.g, colour.b) == (1, 2, 3, 4)
        with pytest.raises(TypeError, match=r"^argument should be Color, not 'tuple'$"):
            notes.comments_area_color = (1, 2, 3, 4)
        with pytest.raises(TypeError, match="^cannot delete attribute$"):
            del notes.comments_area_width
        del notes, colour

    @pytest.mark.parametrize("owner", ["RenderingOptions", "PdfOptions", "TiffOptions"])
    def test_layout_options_are_kept_as_given(self, r, owner):
        e = r.export
        options = getattr(e, owner)()
        handout = e.HandoutLayoutingOptions()
        handout.print_frame_slide = True
        options.revuza_layout_options = handout
        back = options.revuza_layout_options
        assert type(back) is e.HandoutLayoutingOptions and back == handout and back.print_frame_slide is True
        options.revuza_layout_options = e.NotesCommentsLayoutingOptions()
        assert type(options.revuza_layout_options) is e.NotesCommentsLayoutingOptions
        options.revuza_layout_options = None
        assert options.revuza_layout_options is None
        with pytest.raises(TypeError, match="^can't build IRevuzaLayoutOptions value from 'int'$"):
            options.revuza_layout_options = 5
        del options, handout, back

    @pytest.mark.parametrize("owner", ["RenderingOptions", "PdfOptions", "TiffOptions", "SwfOptions"])
    def test_interface_results_arrive_as_their_classes(self, r, owner):
        e = r.export
        options = getattr(e, owner)()
        notes = options.notes_comments_layouting
        assert type(notes) is e.NotesCommentsLayoutingOptions and notes == options.notes_comments_layouting
        notes.comments_area_width = 12
        assert options.notes_comments_layouting.comments_area_width == 12
        if hasattr(options, "ink_options"):
            ink = options.ink_options
            assert type(ink) is e.InkOptions
            ink.hide_ink = True
            assert options.ink_options.hide_ink is True
            with pytest.raises(AttributeError):
                options.ink_options = ink
        with pytest.raises(AttributeError):
            options.notes_comments_layouting = notes
        del options, notes

    def test_interfaces_keep_their_own_table_order(self, r):
        e = r.export
        names = [n for n in e.INotesCommentsLayoutingOptions.__dict__ if not n.startswith("_")]
        assert names[-5:] == ["notes_position", "comments_position", "comments_area_color", "comments_area_width",
                              "show_comments_by_no_author"]
        assert not hasattr(e.INotesCommentsLayoutingOptions, "as_i_revuza_layout_options")
        rendering = e.RenderingOptions()
        cast = e.IRenderingOptions._cast_to(rendering).value
        assert type(cast) is e.IRenderingOptions
        view = cast.as_i_save_options
        assert type(view) is e.RenderingOptions and view == rendering
        del rendering, cast, view


# ---- PDF ----------------------------------------------------------------------------------------

class TestPdf:
    def test_jpeg_quality_is_a_byte(self, r):
        pdf = r.export.PdfOptions()
        for value in (0, 255):
            pdf.jpeg_quality = value
            assert pdf.jpeg_quality == value and type(pdf.jpeg_quality) is int
        with pytest.raises(OverflowError, match="^value too big to convert to 'Byte'$"):
            pdf.jpeg_quality = 256
        with pytest.raises(OverflowError):
            pdf.jpeg_quality = -1
        with pytest.raises(TypeError, match="^can't build 'Byte' from 'bool'$"):
            pdf.jpeg_quality = True
        assert pdf.jpeg_quality == 255
        del pdf

    def test_sufficient_resolution_is_single(self, r):
        pdf = r.export.PdfOptions()
        pdf.sufficient_resolution = 0.1
        assert pdf.sufficient_resolution == 0.10000000149011612
        pdf.sufficient_resolution = 3
        assert pdf.sufficient_resolution == 3.0
        with pytest.raises(TypeError, match="^can't build 'Single' from 'str'$"):
            pdf.sufficient_resolution = "1"
        del pdf

    def test_font_families_take_sequences_of_strings(self, r):
        pdf = r.export.PdfOptions()
        pdf.additional_common_font_families = ["Arial", "Calibri"]
        back = pdf.additional_common_font_families
        assert type(back).__name__ == "_ArrayWrapper_CBE911FC" and list(back) == ["Arial", "Calibri"]
        pdf.additional_common_font_families = ("Noto",)
        assert list(pdf.additional_common_font_families) == ["Noto"]
        pdf.additional_common_font_families = back
        assert list(pdf.additional_common_font_families) == ["Arial", "Calibri"]
        for wrong in (5, "ab"):
            with pytest.raises(TypeError, match=f"^can't build Array value from '{type(wrong).__name__}'$"):
                pdf.additional_common_font_families = wrong
        with pytest.raises(RuntimeError, match="can't build String from 'int'"):
            pdf.additional_common_font_families = ["ok", 1]
        assert list(pdf.additional_common_font_families) == ["Arial", "Calibri"]
        pdf.additional_common_font_families = None
        assert pdf.additional_common_font_families is None
        del pdf, back

    def test_enumerations_refuse_plain_ints_and_flags_combine(self, r):
        e = r.export
        pdf = e.PdfOptions()
        for name, enum in (("compliance", "PdfCompliance"), ("text_compression", "PdfTextCompression"),
                           ("access_permissions", "PdfAccessPermissions")):
            with pytest.raises(TypeError, match=f"^can't build {enum} value from 'int'$"):
                setattr(pdf, name, 1)
        both = e.PdfAccessPermissions.PRINT_DOCUMENT | e.PdfAccessPermissions.HIGH_QUALITY_PRINT
        pdf.access_permissions = both
        assert pdf.access_permissions == 2052 and type(pdf.access_permissions) is e.PdfAccessPermissions
        pdf.compliance = e.PdfCompliance.PDF_A2U
        assert pdf.compliance is e.PdfCompliance.PDF_A2U
        del pdf

    def test_the_view_is_the_options_themselves(self, r):
        e = r.export
        pdf = e.PdfOptions()
        view = pdf.as_i_save_options
        assert type(view) is e.PdfOptions and view == pdf
        with pytest.raises(AttributeError):
            pdf.as_i_save_options = view
        kit.clear_log()
        pdf.default_regular_font = "Arial"
        assert [c["class"] for c in kit.managed_calls()] == [SAVE_OPTIONS]
        assert e.IPdfOptions._cast_to(pdf).value.default_regular_font == "Arial"
        assert calls("get_DefaultRegularFont", ISAVE_OPTIONS)
        del pdf, view

    def test_the_password_stays_out_of_the_log_and_the_file(self, r):
        e = r.export
        p = r.Presentation()
        pdf = e.PdfOptions()
        kit.clear_log()
        pdf.password = SECRET
        assert pdf.password == SECRET
        pdf.jpeg_quality = 90
        buffer = io.BytesIO()
        p.save(buffer, e.SaveFormat.PDF, pdf)
        assert SECRET.encode() not in buffer.getvalue()
        assert not any(SECRET in c["args"] for c in kit.managed_calls())
        [(kind, values)] = option_records()
        assert kind == "Velmor.Revuza.Export.PdfOptions"
        assert values["password"] == "'***'" and values["jpeg_quality"] == "90"
        pdf.password = None
        assert pdf.password is None
        del p, pdf


# ---- TIFF, GIF, SWF, XPS ------------------------------------------------------------------------

class TestRasterFormats:
    def test_resolution_is_unsigned(self, r):
        tiff = r.export.TiffOptions()
        with pytest.raises(OverflowError):
            tiff.dpi_x = -1
        with pytest.raises(OverflowError, match="^value too big to convert to 'UInt32'$"):
            tiff.dpi_y = 2 ** 32
        with pytest.raises(TypeError, match="^can't build 'UInt32' from 'bool'$"):
            tiff.dpi_x = True
        tiff.dpi_x = 4294967295
        assert tiff.dpi_x == 4294967295
        del tiff

    def test_integers_refuse_enumeration_members(self, r):
        e = r.export
        tiff, gif = e.TiffOptions(), e.GifOptions()
        with pytest.raises(TypeError, match="^can't build 'UInt32' from 'NotesPositions'$"):
            tiff.dpi_x = e.NotesPositions.BOTTOM_FULL
        with pytest.raises(TypeError, match="^can't build 'Int32' from 'Flavor'$"):
            gif.transition_fps = e.Flavor.PANDOC
        del tiff, gif

    def test_sizes_are_drawing_sizes(self, r, gravia):
        e = r.export
        tiff, gif = e.TiffOptions(), e.GifOptions()
        for options, name in ((tiff, "image_size"), (gif, "frame_size")):
            with pytest.raises(TypeError, match=r"^argument should be Size, not 'tuple'$"):
                setattr(options, name, (1, 2))
            setattr(options, name, gravia.Size(640, 480))
            first, second = getattr(options, name), getattr(options, name)
            assert type(first) is gravia.Size and (first.width, first.height) == (640, 480)
            assert first is not second
        del tiff, gif, first, second

    def test_tiff_enumerations(self, r):
        e = r.export
        tiff = e.TiffOptions()
        with pytest.raises(TypeError, match="^can't build TiffCompressionTypes value from 'int'$"):
            tiff.compression_type = 4
        tiff.compression_type = e.TiffCompressionTypes.LZW
        assert tiff.compression_type is e.TiffCompressionTypes.LZW
        with pytest.raises(TypeError, match="^can't build ImagePixelFormat value from 'BlackWhiteConversionMode'$"):
            tiff.pixel_format = e.BlackWhiteConversionMode.AUTO
        tiff.bw_conversion_mode = e.BlackWhiteConversionMode.THRESHOLD75
        assert tiff.bw_conversion_mode is e.BlackWhiteConversionMode.THRESHOLD75
        del tiff

    def test_logo_bytes_from_any_contiguous_buffer(self, r):
        swf = r.export.SwfOptions()
        with pytest.raises(TypeError, match="^can't build byte\\[\\] from 'str'$"):
            swf.logo_image_bytes = "x"
        for data in (b"\x89PNG", bytearray(b"\x89PNG"), memoryview(b"--\x89PNG")[2:]):
            swf.logo_image_bytes = data
            back = swf.logo_image_bytes
            assert type(back) is bytearray and back == b"\x89PNG"
        with pytest.raises(BufferError):
            swf.logo_image_bytes = memoryview(b"abcdef")[::2]
        swf.logo_image_bytes = None
        assert swf.logo_image_bytes is None
        swf.logo_link = None
        assert swf.logo_link is None
        with pytest.raises(TypeError, match="^can't build 'Int32' from 'float'$"):
            swf.jpeg_quality = 1.0
        swf.jpeg_quality = 300
        assert swf.jpeg_quality == 300
        del swf

    def test_gif_exports_hidden_slides_where_the_others_show_them(self, r):
        e = r.export
        assert hasattr(e.GifOptions, "export_hidden_revuza") and not hasattr(e.GifOptions, "show_hidden_revuza")
        for name in ("TiffOptions", "SwfOptions", "XpsOptions", "PdfOptions", "MarkdownSaveOptions"):
            assert hasattr(getattr(e, name), "show_hidden_revuza"), name
        gif = e.GifOptions()
        kit.clear_log()
        gif.export_hidden_revuza = True
        assert calls("set_ExportHiddenRevuza") and gif.export_hidden_revuza is True
        del gif

    @pytest.mark.parametrize("name", ["TiffOptions", "GifOptions", "SwfOptions", "XpsOptions", "PptOptions",
                                      "PptxOptions", "RenderingOptions"])
    def test_views_bind_on_the_interface(self, r, name):
        e = r.export
        options = getattr(e, name)()
        kit.clear_log()
        view = options.as_i_save_options
        assert type(view) is type(options)
        [call] = [c for c in kit.managed_calls() if c["member"] == "get_AsISaveOptions"]
        assert call["class"].rsplit(".", 1)[1].startswith("WrpCs_I")  # the interface's interop class
        del options, view


# ---- PPT, PPTX, Markdown, the factory ------------------------------------------------------------

class TestPresentationFormats:
    def test_the_class_identifier_is_a_uuid(self, r):
        ppt = r.export.PptOptions()
        clsid = uuid.UUID("12345678-1234-5678-9abc-def012345678")
        ppt.root_directory_clsid = clsid
        first, second = ppt.root_directory_clsid, ppt.root_directory_clsid
        assert first == clsid and type(first) is uuid.UUID and first is not second and first is not clsid
        for wrong in (None, str(clsid), clsid.bytes_le):
            with pytest.raises(TypeError, match=f"^can't build Guid from '{type(wrong).__name__}'$"):
                ppt.root_directory_clsid = wrong
        del ppt

    def test_conformance(self, r):
        e = r.export
        pptx = e.PptxOptions()
        kit.clear_log()
        pptx.conformance = e.Conformance.ISO_29500_2008_STRICT
        assert last_value("set_Conformance") == "2"
        assert pptx.conformance is e.Conformance.ISO_29500_2008_STRICT
        with pytest.raises(TypeError, match="^can't build Conformance value from 'int'$"):
            pptx.conformance = 2
        del pptx

    def test_markdown_has_no_view(self, r):
        e = r.export
        md = e.MarkdownSaveOptions()
        with pytest.raises(AttributeError):
            md.as_i_save_options
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            md.show_comments = 1
        with pytest.raises(TypeError, match="^can't build Flavor value from 'int'$"):
            md.flavor = e.Flavor.GITHUB | e.Flavor.PANDOC
        md.flavor = e.Flavor.GIT_LAB
        md.new_line_type = e.NewLineType.UNIX
        md.base_path = None
        assert (md.flavor, md.new_line_type, md.base_path) == (e.Flavor.GIT_LAB, e.NewLineType.UNIX, None)
        md.warning_callback = None
        assert md.warning_callback is None
        with pytest.raises(TypeError, match="^can't build IProgressCallback value from 'object'$"):
            md.progress_callback = object()
        del md

    def test_values_that_are_no_members_come_back_as_they_are(self, r):
        e = r.export
        md, tiff = e.MarkdownSaveOptions(), e.TiffOptions()
        kit.set_property(revuza_handle(md), "flavor", 99)
        assert md.flavor == 99 and type(md.flavor) is int  # an IntEnum: no member of that value
        assert tiff.pixel_format == 0 and type(tiff.pixel_format) is e.ImagePixelFormat  # an IntFlag
        del md, tiff

    def test_the_factory_makes_pptx_options(self, r):
        e = r.export
        made = e.SaveOptionsFactory().create_pptx_options()
        assert type(made) is e.PptxOptions
        made.conformance = e.Conformance.ECMA_376_2006
        made.default_regular_font = "Cambria"
        assert made.default_regular_font == "Cambria"
        with pytest.raises(TypeError, match="takes no arguments"):
            e.SaveOptionsFactory().create_pptx_options(1)
        del made


# ---- saving -------------------------------------------------------------------------------------

class TestSaving:
    def test_save_takes_every_options_class_and_logs_its_values(self, r, gravia):
        e = r.export
        p = r.Presentation()
        p.revuza.add_empty_slide(None)
        tiff = e.TiffOptions()
        tiff.dpi_x = 300
        tiff.image_size = gravia.Size(10, 20)
        tiff.compression_type = e.TiffCompressionTypes.RLE
        kit.clear_log()
        buffer = io.BytesIO()
        p.save(buffer, e.SaveFormat.PPTX, tiff)
        [(kind, values)] = option_records()
        assert kind == "Velmor.Revuza.Export.TiffOptions"
        assert values["dpi_x"] == "300" and values["compression_type"] == "5"
        assert (values["image_size.width"], values["image_size.height"]) == ("10", "20")
        assert r.Presentation(io.BytesIO(buffer.getvalue())).revuza.length == 1
        for options in (e.PdfOptions(), e.GifOptions(), e.SwfOptions(), e.XpsOptions(), e.PptOptions(),
                        e.PptxOptions(), e.MarkdownSaveOptions(), e.RenderingOptions(), e.xaml.XamlOptions()):
            kit.clear_log()
            p.save(io.BytesIO(), e.SaveFormat.PPTX, options)
            assert [kind for kind, _ in option_records()] == ["Velmor.Revuza.Export." + (
                "Xaml." if type(options).__name__ == "XamlOptions" else "") + type(options).__name__]
        with pytest.raises(TypeError, match="can't build ISaveOptions value from 'velmor.revuza.export.NotesCommentsLayoutingOptions'"):
            p.save(io.BytesIO(), e.SaveFormat.PPTX, e.NotesCommentsLayoutingOptions())
        del p, tiff, options

    def test_the_xaml_save_only_logs(self, r):
        e = r.export
        p = r.Presentation()
        xaml = e.xaml.XamlOptions()
        xaml.export_hidden_revuza = True
        kit.clear_log()
        assert p.save(xaml) is None
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("call_")] == ["call_004_Save"]
        assert option_records() == [("Velmor.Revuza.Export.Xaml.XamlOptions", {"export_hidden_revuza": "1"})]
        kit.clear_log()
        interface = r.IPresentation._cast_to(p).value
        assert interface.save(xaml) is None
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("call_")] == ["call_008_Save"]
        assert [kind for kind, _ in option_records()] == ["Velmor.Revuza.Export.Xaml.XamlOptions"]
        with pytest.raises(TypeError):
            p.save(e.PdfOptions())
        del p, xaml, interface


    def test_options_route_a_thumbnail_by_their_interfaces(self, r, gravia):
        e = r.export
        p = r.Presentation()
        slide = p.revuza.add_empty_slide(None)
        for options, member in ((e.TiffOptions(), "call_003_GetThumbnail"),
                                (e.NotesCommentsLayoutingOptions(), "call_004_GetThumbnail"),
                                (e.RenderingOptions(), "call_007_GetThumbnail")):
            kit.clear_log()
            assert type(slide.get_thumbnail(options)) is gravia.Bitmap
            assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("call_")] == [member]
            # The first options class is taken through its interface set, without asking the managed side.
            asked = [c for c in kit.managed_calls() if c["member"] == "btp_IsAssignable"]
            assert bool(asked) is (member != "call_003_GetThumbnail")
        del p, slide, options


class TestXaml:
    def test_options(self, r):
        x = r.export.xaml
        xo = x.XamlOptions()
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            xo.export_hidden_revuza = 1
        xo.output_saver = None
        assert xo.output_saver is None
        with pytest.raises(TypeError, match=r"^can't build IXamlOutputSaver value from 'velmor\.revuza\.export\.xaml\.XamlOptions'$"):
            xo.output_saver = xo
        assert type(xo.as_i_save_options) is x.XamlOptions
        with pytest.raises(AttributeError):
            xo.as_i_save_options = None
        del xo

    def test_the_output_saver(self, r, revuza_object):
        x = r.export.xaml
        saver = revuza_object("Velmor.Revuza.Export.Xaml.IXamlOutputSaver")
        assert type(saver) is x.IXamlOutputSaver
        kit.clear_log()
        assert saver.save(None, None) is None
        assert calls("call_000_Save")[-1].endswith(", None, None")
        saver.save(path="a.xaml", data=memoryview(b"<x/>"))
        with pytest.raises(TypeError):
            saver.save("a.xaml")
        with pytest.raises(BufferError):
            saver.save("a.xaml", memoryview(b"abcdef")[::2])
        with pytest.raises(TypeError, match=r"^cannot convert from  'int' to 'velmor\.revuza\.export\.xaml"
                                            r"\.IXamlOutputSaver'$"):
            x.IXamlOutputSaver._reinterpret_obj(1)
        xo = x.XamlOptions()
        xo.output_saver = saver
        assert xo.output_saver == saver
        del saver, xo


# ---- frame export and playback ------------------------------------------------------------------

class TestFrames:
    def test_the_generator_tries_a_presentation_then_a_frame_size(self, r, gravia):
        e = r.export
        kit.clear_log()
        g = e.PresentationAnimationsGenerator(None)
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("ctor_")] == [
            "ctor_000_PresentationAnimationsGenerator"]
        p = r.Presentation()
        assert type(e.PresentationAnimationsGenerator(presentation=p)) is e.PresentationAnimationsGenerator
        kit.clear_log()
        sized = e.PresentationAnimationsGenerator(frame_size=gravia.Size(320, 200))
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("ctor_")] == [
            "ctor_001_PresentationAnimationsGenerator"]
        frame = sized.FRAME_SIZE
        assert type(frame) is gravia.Size and (frame.width, frame.height) == (320, 200)
        with pytest.raises(AttributeError):
            sized.FRAME_SIZE = frame
        for args in ((), (5,)):
            with pytest.raises(TypeError) as raised:
                e.PresentationAnimationsGenerator(*args)
            messages = raised.value.args[0]
            assert type(messages) is list and len(messages) == 2, messages
        assert "can't build Presentation value from 'int'" in raised.value.args[0][0]
        assert "argument should be Size, not 'int'" in raised.value.args[0][1]
        del g, p, sized

    def test_run_iterates_what_it_is_given(self, r):
        e = r.export
        p = r.Presentation()
        s1, s2 = p.revuza.add_empty_slide(None), p.revuza.add_empty_slide(None)
        g = e.PresentationAnimationsGenerator(p)
        assert g.exported_revuza == 0
        slides = [s1, s2]
        kit.clear_log()
        kit.clear_generic_readback("velmor.revuza")
        g.run(slides)
        assert calls("call_000_Run")[-1].endswith(", py")
        assert [x["status"] for x in kit.generic_readback("velmor.revuza")] == [0, 0, 1]
        assert g.exported_revuza == 2
        g.run(s for s in (s1, s2, s1))
        assert g.exported_revuza == 3
        g.run(p.revuza.to_array())
        assert g.exported_revuza == 2
        g.run(p.revuza)  # the slide collection is an enumerable of slides
        assert g.exported_revuza == 2
        assert calls("call_000_Run")[-1].endswith(f", ref:#{kit.handle_id(revuza_handle(p.revuza))}")
        with pytest.raises(TypeError, match="^can't build IEnumerable value from 'int'$"):
            g.run(5)
        with pytest.raises(RuntimeError, match="can't build ISlide value from 'int'"):
            g.run([s1, 1])
        with pytest.raises(RuntimeError, match="ArgumentNullException"):
            g.run(None)

        class Unreadable:
            def __iter__(self):
                raise ValueError("no slides here")

        def failing():
            yield s1
            raise KeyError("half way")

        for source, text in ((Unreadable(), "no slides here"), (failing(), "half way")):
            with pytest.raises(RuntimeError, match=f"(?s)ArgumentException.*{text}"):
                g.run(source)
        assert g.exported_revuza == 2
        with pytest.raises(AttributeError):
            g.exported_revuza = 1
        del p, s1, s2, g, slides

    def test_generator_properties(self, r):
        g = r.export.PresentationAnimationsGenerator(None)
        with pytest.raises(TypeError, match="^can't build 'Int32' from 'float'$"):
            g.default_delay = 1.5
        with pytest.raises(TypeError, match="^can't build bool from 'int'$"):
            g.include_hidden_revuza = 1
        g.default_delay, g.include_hidden_revuza = 40, True
        assert (g.default_delay, g.include_hidden_revuza) == (40, True)
        del g

    def test_generator_and_player_are_context_managers(self, r):
        e = r.export
        g = e.PresentationAnimationsGenerator(None)
        with g as entered:
            assert entered is g
            with e.PresentationPlayer(g, 30) as player:
                assert type(player) is e.PresentationPlayer and player.frame_index == 0
                with pytest.raises(AttributeError):
                    player.frame_index = 1
            assert kit.dispose_count(revuza_handle(player)) == 1
        assert kit.dispose_count(revuza_handle(g)) == 1
        assert e.PresentationAnimationsGenerator.__exit__(g, None, None, None) is None
        with pytest.raises(ValueError, match="inside"):
            with e.PresentationAnimationsGenerator(None):
                raise ValueError("inside")
        assert not isinstance(g, r._wrpgen._interop._IDisposableWrapper)
        del g, entered, player

    def test_the_player_takes_a_generator_and_a_rate(self, r):
        e = r.export
        g = e.PresentationAnimationsGenerator(None)
        kit.clear_log()
        player = e.PresentationPlayer(generator=g, fps=25)
        assert calls("ctor_000_PresentationPlayer")[-1].endswith(", 25")
        with pytest.raises(TypeError, match="^can't build 'Double' from 'bool'$"):
            e.PresentationPlayer(g, True)
        with pytest.raises(TypeError):
            e.PresentationPlayer(g)
        with pytest.raises(TypeError, match="^can't build PresentationAnimationsGenerator value from 'object'$"):
            e.PresentationPlayer(object(), 1.0)
        del g, player

    def test_frames_and_ticks(self, r, gravia, revuza_object):
        e = r.export
        tick = revuza_object("Velmor.Revuza.Export.FrameTickEventArgs")
        assert type(tick.player) is e.PresentationPlayer
        frame = tick.get_frame()
        assert type(frame) is gravia.Bitmap
        animation = revuza_object("Velmor.Revuza.Export.IPresentationAnimationPlayer")
        kit.clear_log()
        animation.set_time_position(time=2)
        assert calls("call_000_SetTimePosition")[-1].endswith(", 2")
        assert type(animation.duration) is float
        with pytest.raises(AttributeError):
            animation.duration = 1.0
        with pytest.raises(TypeError, match=r"^cannot convert from  'int' to 'velmor\.revuza\.export"
                                            r"\.IPresentationAnimationPlayer'$"):
            e.IPresentationAnimationPlayer._reinterpret_obj(1)
        del tick, frame, animation


# ---- gates --------------------------------------------------------------------------------------

GATES = """
import io
import velmor.revuza as r
e = r.export
for make in (lambda: e.PdfOptions(), lambda: e.PresentationAnimationsGenerator(None),
             lambda: e.IPdfOptions._cast_to(None), lambda: r.Presentation().save(io.BytesIO(), e.SaveFormat.PDF,
                                                                                 e.PdfOptions())):
    try:
        make()
        print("ok")
    except TypeError as error:
        print(repr(str(error)), repr(str(error.__cause__)))
"""


TRIAL_GATE = """
import velmor.revuza as r
e = r.export
try:
    e.PresentationAnimationsGenerator(e.PdfOptions())
except TypeError as error:
    print(type(error.args[0]).__name__, repr(str(error)))
"""
PRESENTATION = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_041D11ED"


class TestGates:
    def test_a_binding_failure_ends_the_constructor_trial(self):
        # The presentation converter asks the presentation's gate about
        # another wrapper: its failure is the error, not one of the trials'.
        out = run(TRIAL_GATE, missing=[(ASM, PRESENTATION, "get_FirstSlideNumber")])
        text = MESSAGE.format(cls=PRESENTATION, member="get_FirstSlideNumber")
        assert out.stdout.splitlines() == [f"str {text!r}"], out.stderr

    def test_the_base_class_unbound_fails_the_options(self):
        out = run(GATES, missing=[(ASM, SAVE_OPTIONS, "set_DefaultRegularFont")])
        text = MESSAGE.format(cls=SAVE_OPTIONS, member="set_DefaultRegularFont")
        chained = f"'one or more refereced type is not initialized' {text!r}"
        assert out.stdout.splitlines() == [chained, "ok", "ok", chained], out.stderr

    def test_the_base_interface_reaches_only_the_interfaces(self):
        # A class's gate asks its interface's own host, not that interface's base.
        out = run(GATES, missing=[(ASM, ISAVE_OPTIONS, "get_WarningCallback")])
        text = MESSAGE.format(cls=ISAVE_OPTIONS, member="get_WarningCallback")
        assert out.stdout.splitlines() == ["ok", "ok", f"'one or more refereced type is not initialized' {text!r}",
                                           "ok"], out.stderr

    def test_the_interface_and_the_disposable_protocol(self):
        out = run(GATES, missing=[(ASM, IPDF_OPTIONS, "get_AsISaveOptions"), (ASM, DISPOSABLE, "btp_CastAs")])
        pdf = MESSAGE.format(cls=IPDF_OPTIONS, member="get_AsISaveOptions")
        disposable = MESSAGE.format(cls=DISPOSABLE, member="btp_CastAs")
        chained = "'one or more refereced type is not initialized'"
        # The presentation is disposable too.
        assert out.stdout.splitlines() == [f"{chained} {pdf!r}", f"{chained} {disposable!r}", f"{pdf!r} 'None'",
                                           f"{chained} {disposable!r}"], out.stderr
