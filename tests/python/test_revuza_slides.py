"""Slides in use: the slide collection of a presentation with five slides,
the base slide's groups, thumbnails, sections (kept through a save and a
load), backgrounds and the timeline, and a slide whose base class's host
failed to bind."""
import io
import uuid

import pytest

import velmor_standin as kit

from conftest import run

ASM = "WrpInterop.Velmor.Revuza"
SLIDES = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_SlideCol_EBE8AC59"
BASESLIDE = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_BaseSlid_08766290"


def deck(r, count=5):
    p = r.Presentation()
    for i in range(count):
        p.revuza.add_empty_slide(None).name = f"s{i}"
    return p


def names(items):
    return [item.name for item in items]


class TestSlideCollection:
    def test_items_and_slices(self, r):
        p = deck(r)
        slides = p.revuza
        assert type(slides[-1]) is r.Slide and slides[-1].name == "s4"
        assert names(slides[::2]) == ["s0", "s2", "s4"] and names(slides[1:]) == ["s1", "s2", "s3", "s4"]
        assert names(slides[::-1]) == ["s4", "s3", "s2", "s1", "s0"] and len(slides) == 5
        kit.clear_log()
        with pytest.raises(IndexError, match="^list index out of range$"):
            slides[2 ** 32]
        assert [c for c in kit.managed_calls() if c["member"].startswith("btp_Sq")] == []
        assert names(slides + []) == names(slides) and len(slides * 2) == 10
        assert [type(s) for s in slides] == [r.Slide] * 5
        assert type(slides.to_array()).__name__ == "_ArrayWrapper_5CF41E59"
        del p, slides

    def test_reorder_reads_the_list_back(self, r):
        p = deck(r, 3)
        slides = p.revuza
        s1, s2 = slides[1], slides[2]
        slides.reorder(0, [s2, s1])
        assert names(slides) == ["s2", "s1", "s0"]
        del p, slides, s1, s2


class TestBaseSlideGroups:
    def test_own_and_base_overloads(self, r):
        p = deck(r, 1)
        slide = p.revuza[0]
        kit.clear_log()
        slide.join_portions_with_same_formatting()
        slide.join_portions_with_same_formatting(slide.shapes)
        slide.join_portions_with_same_formatting(collection=None)
        members = [(c["class"], c["member"]) for c in kit.managed_calls()
                   if c["member"].endswith("JoinPortionsWithSameFormatting")]
        assert [m for _, m in members] == ["call_000_JoinPortionsWithSameFormatting",
                                           "call_001_JoinPortionsWithSameFormatting",
                                           "call_001_JoinPortionsWithSameFormatting"]
        assert [c for c, _ in members][1:] == [BASESLIDE, BASESLIDE]
        with pytest.raises(TypeError) as caught:
            slide.join_portions_with_same_formatting(1)
        assert len(caught.value.args[0]) == 2
        assert caught.value.args[0][1] == "can't build IShapeCollection value from 'int'"
        del p, slide

    def test_thumbnails(self, r, gravia):
        p = deck(r, 1)
        slide = p.revuza[0]
        kit.clear_log()
        assert isinstance(slide.get_thumbnail(), gravia.Bitmap)
        slide.get_thumbnail(2, 2)
        slide.get_thumbnail(gravia.Size(10, 20))
        logged = [c["member"] for c in kit.managed_calls() if c["member"].endswith("GetThumbnail")]
        assert logged == ["call_001_GetThumbnail", "call_000_GetThumbnail", "call_002_GetThumbnail"]
        del p, slide


class TestSections:
    def test_add_reorder_remove_and_keep(self, r):
        p = deck(r, 3)
        sections = p.sections
        intro = sections.add_section("Intro", p.revuza[0])
        end = sections.append_empty_section("End")
        mid = sections.add_empty_section("Mid", 1)
        assert type(intro) is r.Section and isinstance(intro.section_id, uuid.UUID)
        assert intro.section_id != end.section_id
        assert names(sections) == ["Intro", "Mid", "End"] and sections.index_of(mid) == 1
        sections.reorder_section_with_revuza(end, 0)
        assert names(sections) == ["End", "Intro", "Mid"]
        sections.remove_section(mid)
        assert names(sections) == ["End", "Intro"] and sections.index_of(mid) == -1
        buffer = io.BytesIO()
        p.save(buffer, r.export.SaveFormat.PPTX)
        loaded = r.Presentation(io.BytesIO(buffer.getvalue()))
        assert names(loaded.sections) == ["End", "Intro"]
        assert [s.section_id for s in loaded.sections] == [end.section_id, intro.section_id]
        sections.clear()
        assert len(sections) == 0
        del p, sections, intro, end, mid, loaded


class TestBackground:
    def test_values_and_effective_data(self, r):
        p = deck(r, 1)
        background = p.revuza[0].background
        assert type(background) is r.Background
        background.style_index = 65535
        assert background.style_index == 65535
        with pytest.raises(OverflowError):
            background.style_index = 65536
        assert type(background.get_effective()) is r.IBackgroundEffectiveData
        assert type(p.revuza[0].timeline) is not type(None)
        del p, background


def test_slides_refused_while_the_base_slide_host_is_broken():
    code = """
import velmor.revuza as r
p = r.Presentation()
try:
    p.revuza.add_empty_slide(None)
except TypeError as e:
    print(str(e)); print(str(e.__cause__))
"""
    out = run(code, missing=[(ASM, BASESLIDE, "get_Shapes")])
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert lines[0] == "one or more refereced type is not initialized"
    assert "Method 'get_Shapes' not found" in lines[1]
