"""The presentation itself, its factory and the information and text read
from a saved presentation: creation, identity, saving to files and Python
streams in every form, loading back, the overload trials' messages, the
`with` protocol and secrets kept out of the call log."""
import io
import os

import pytest

import velmor_standin as kit

from conftest import run

ASM = "WrpInterop.Velmor.Revuza"
PRESENTATION = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_041D11ED"


@pytest.fixture
def pptx(r):
    return r.export.SaveFormat.PPTX


def build(r, names=("Title", "Agenda", "Summary")):
    p = r.Presentation()
    for name in names:
        p.revuza.add_empty_slide(None).name = name
    return p


def names_of(p):
    return [slide.name for slide in p.revuza]


class TestIdentity:
    def test_equality_hash_and_string_form(self, r):
        p, other = r.Presentation(), r.Presentation()
        assert p == p and p != other and hash(p) == hash(p)
        assert repr(p) == str(p) and "Presentation" in repr(p)
        assert type(p.revuza) is r.SlideCollection and p.revuza == p.revuza
        assert p.presentation == p and type(p.presentation) is r.Presentation
        del p, other

    def test_init_again_releases_the_first_object(self, r):
        p = r.Presentation()
        before = kit.live_handles()
        p.__init__()
        assert kit.live_handles() == before and len(p.revuza) == 0
        del p

    def test_constructor_trial(self, r):
        with pytest.raises(TypeError) as caught:
            r.Presentation(1)
        messages = caught.value.args[0]
        assert len(messages) == 6
        assert "can't build LoadOptions value from 'int'" in messages[1]
        assert "can't build Stream from 'int'" in messages[2]
        assert "can't build String from 'int'" in messages[4]


class TestRoundTrip:
    def test_python_stream(self, r, pptx):
        p = build(r)
        buffer = io.BytesIO()
        p.save(buffer, pptx)
        loaded = r.Presentation(io.BytesIO(buffer.getvalue()))
        assert len(loaded.revuza) == 3 and names_of(loaded) == ["Title", "Agenda", "Summary"]
        factory = r.PresentationFactory.instance
        again = factory.read_presentation(bytearray(buffer.getvalue()))
        assert type(again) is r.Presentation and names_of(again) == names_of(p)
        del p, loaded, again, factory

    def test_path(self, r, pptx, tmp_path):
        p = build(r, ("One", "Two"))
        path = str(tmp_path / "deck.pptx")
        p.save(fname=path, format=pptx)
        loaded = r.Presentation(path)
        assert names_of(loaded) == ["One", "Two"]
        assert names_of(r.Presentation(file=path, load_options=None)) == ["One", "Two"]
        assert names_of(r.PresentationFactory.instance.read_presentation(path)) == ["One", "Two"]
        del p, loaded

    def test_chosen_slides(self, r, pptx):
        p = build(r)
        buffer = io.BytesIO()
        kit.clear_log()
        p.save(buffer, [1, 3], pptx)
        assert [c["member"] for c in kit.managed_calls() if c["class"] == PRESENTATION] == ["call_007_Save"]
        assert names_of(r.Presentation(io.BytesIO(buffer.getvalue()))) == ["Title", "Summary"]
        del p

    def test_info_and_text(self, r, pptx, tmp_path):
        p = build(r)
        path = str(tmp_path / "deck.pptx")
        p.save(path, pptx)
        factory = r.PresentationFactory.instance
        info = factory.get_presentation_info(path)
        assert type(info) is r.PresentationInfo
        assert info.load_format is r.LoadFormat.PPTX and info.is_encrypted is False
        assert info.is_write_protected is r.NullableBool.FALSE
        text = factory.get_presentation_text(path, r.TextExtractionArrangingMode.UNARRANGED)
        slides = text.revuza_text
        assert type(slides).__name__ == "_ArrayWrapper_89C90871" and len(slides) == 3
        assert [s.text for s in slides] == ["Title", "Agenda", "Summary"]
        copy = io.BytesIO()
        info.write_binded_presentation(copy)
        assert names_of(r.Presentation(io.BytesIO(copy.getvalue()))) == names_of(p)
        del p, info, text, slides, factory

    @pytest.mark.parametrize("data", [b"", b"not a presentation", b"\x00" * 64])
    def test_damaged_data(self, r, data):
        with pytest.raises(RuntimeError, match=r"^Proxy error\(Velmor.Revuza.PptxReadException\): "):
            r.Presentation(io.BytesIO(data))
        with pytest.raises(RuntimeError, match=r"^Proxy error\(Velmor.Revuza.PptxReadException\): "):
            r.PresentationFactory.instance.read_presentation(data)


class TestTrial:
    def test_save_with_an_int_format(self, r):
        p = r.Presentation()
        kit.clear_log()
        with pytest.raises(TypeError) as caught:
            p.save("x", 1)
        messages = caught.value.args[0]
        assert len(messages) == 9 and messages[0] == "can't build SaveFormat value from 'int'"
        assert [c for c in kit.managed_calls() if c["class"] == PRESENTATION] == []
        del p

    def test_read_presentation_forms(self, r):
        with pytest.raises(TypeError) as caught:
            r.PresentationFactory.instance.read_presentation(1)
        assert len(caught.value.args[0]) == 6
        assert caught.value.args[0][0] == "can't build byte[] from 'int'"


class TestDisposal:
    def test_with_disposes_once(self, r, revuza_native):
        with r.Presentation() as p:
            assert p.revuza is not None
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.ObjectDisposedException\): "):
            p.revuza
        import ctypes
        handle = ctypes.c_void_p.from_address(id(p) + object.__basicsize__).value
        assert kit.dispose_count(handle) == 1
        del p


SECRET = "pa55-word-never-logged"


class TestSecrets:
    def test_password_not_in_the_call_log(self, r, pptx, tmp_path):
        p = build(r, ("Only",))
        path = str(tmp_path / "deck.pptx")
        p.save(path, pptx)
        info = r.PresentationFactory.instance.get_presentation_info(path)
        kit.clear_log()
        assert info.check_password(SECRET) is False and info.check_password("") is True
        logged = kit.managed_calls()
        assert logged and not any(SECRET in c["args"] for c in logged)
        del p, info

    def test_password_not_in_the_trace(self, tmp_path):
        code = f"""
import io, velmor.revuza as r
p = r.Presentation()
buffer = io.BytesIO()
p.save(buffer, r.export.SaveFormat.PPTX)
path = {str(tmp_path / 'd.pptx')!r}
open(path, "wb").write(buffer.getvalue())
print(r.PresentationFactory.instance.get_presentation_info(path).check_password({SECRET!r}))
"""
        out = run(code, trace=True)
        assert out.returncode == 0, out.stderr
        assert "False" in out.stdout and SECRET not in out.stdout and SECRET not in out.stderr


class TestSlides:
    def test_collection_mutators(self, r):
        p = build(r)
        slides = p.revuza
        first, second, third = list(slides)
        assert slides.index_of(second) == 1 and slides.index_of(None) == -1
        clone = slides.add_clone(first)
        assert type(clone) is r.Slide and clone != first and clone.name == "Title" and len(slides) == 4
        inserted = slides.insert_empty_slide(0, None)
        inserted.name = "Cover"
        assert names_of(p) == ["Cover", "Title", "Agenda", "Summary", "Title"]
        slides.remove(clone)
        slides.remove_at(0)
        assert names_of(p) == ["Title", "Agenda", "Summary"]
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.ArgumentOutOfRangeException\)"):
            slides.remove_at(7)
        array = slides.to_array()
        assert type(array).__name__ == "_ArrayWrapper_5CF41E59" and list(array) == [first, second, third]
        assert list(slides.to_array(1, 2)) == [second, third]
        slides.reorder(0, third)
        assert names_of(p) == ["Summary", "Title", "Agenda"]
        assert p.get_slide_by_id(third.slide_id) == third and p.get_slide_by_id(1) is None
        del p, slides, first, second, third, clone, inserted, array
