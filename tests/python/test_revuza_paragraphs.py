"""Paragraphs and portions in use: the text frame's real content through
the item-only collections (old-style iteration, no length), portion item
assignment, the paragraph and portion formats with their effective views,
load options and the format exceptions."""

import pytest

import velmor_standin as kit

from conftest import reloaded, run

SECRET = "l0ad-never-logged"


def frame(r, text):
    p = r.Presentation()
    shape = p.revuza.add_empty_slide(None).shapes.add_auto_shape(r.ShapeType.RECTANGLE, 1, 2, 3, 4)
    shape.text_frame.text = text
    return p, shape.text_frame


class TestItemOnlyCollections:
    def test_reads_without_a_length(self, r):
        p, tf = frame(r, "one\ntwo\nthree")
        paragraphs = tf.paragraphs
        assert type(paragraphs[0]) is r.Paragraph and paragraphs[2].text == "three"
        with pytest.raises(TypeError):
            len(paragraphs)
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            paragraphs[-1]  # no length: the managed getter answers the status
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("btp_Sq")] == ["btp_SqGetItem"]
        kit.clear_log()
        with pytest.raises(IndexError):
            paragraphs[2 ** 32]
        assert [c for c in kit.managed_calls() if c["member"].startswith("btp_Sq")] == []
        assert [x.text for x in paragraphs] == ["one", "two", "three"]  # iteration stops at the end
        del p, tf, paragraphs

    def test_portion_item_assignment(self, r):
        p, tf = frame(r, "words")
        portions = tf.paragraphs[0].portions
        assert type(portions[0]) is r.Portion and portions[0].text == "words"
        other = r.Portion("other")
        portions[0] = other
        assert portions[0] == other
        with pytest.raises(TypeError, match="^can't build IPortion value from 'int'$"):
            portions[0] = 1
        back = reloaded(r, p).revuza[0].shapes[0].text_frame.paragraphs[0]
        assert back.text == "words" and type(back.portions[0]) is r.Portion
        del p, tf, portions, other, back


class TestFormats:
    def test_paragraph_and_portion_formats(self, r):
        p, tf = frame(r, "a")
        paragraph = tf.paragraphs[0]
        fmt = paragraph.paragraph_format
        assert type(fmt) is r.ParagraphFormat
        assert type(fmt.get_effective()) is r.IParagraphFormatEffectiveData
        portion_format = paragraph.portions[0].portion_format
        assert type(portion_format) is r.PortionFormat and isinstance(portion_format, r.BasePortionFormat)
        with pytest.raises(TypeError, match="^can't build NullableBool value from 'bool'$"):
            portion_format.font_bold = True
        portion_format.font_bold = r.NullableBool.TRUE
        assert portion_format.font_bold is r.NullableBool.TRUE
        assert type(portion_format.get_effective()) is r.IPortionFormatEffectiveData
        del p, tf, paragraph, fmt, portion_format


class TestLoadOptions:
    def test_constructors_route_and_passwords_stay_secret(self, r):
        kit.clear_log()
        r.LoadOptions()
        options = r.LoadOptions(r.LoadFormat.PPTX)
        assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("ctor_")] == [
            "ctor_000_LoadOptions", "ctor_001_LoadOptions"]
        with pytest.raises(TypeError) as caught:
            r.LoadOptions(1)
        assert caught.value.args[0][1] == "can't build LoadFormat value from 'int'"
        kit.clear_log()
        options.password = SECRET
        assert options.password == SECRET
        assert not any(SECRET in c["args"] for c in kit.managed_calls())
        del options

    def test_password_not_in_the_trace(self):
        out = run(f"import velmor.revuza as r\no = r.LoadOptions()\no.password = {SECRET!r}\nprint(o.password)\n",
                  trace=True)
        assert out.returncode == 0, out.stderr
        assert out.stdout.count(SECRET) == 1 and SECRET not in out.stderr


def test_format_exceptions_are_wrapper_types(r):
    e = r.OOXMLCorruptFileException("broken")
    assert isinstance(e, r.OOXMLException) and not isinstance(e, BaseException)
    assert isinstance(r.OdpReadException(), r.OdpException)
