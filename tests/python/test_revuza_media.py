"""Media in use: section and summary zoom frames, videos and audios added
from bytes, Python streams and managed objects (a Python stream handed
over is kept alive and given back as the very object), images, and the
stream wrappers a factory makes."""
import gc
import sys

import pytest

import velmor_standin as kit

from conftest import reloaded, revuza_handle

WRAPPER = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_StreamWr_75A773BB"
VIDEOS = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_VideoCol_EDD46548"


class TestZoomFrames:
    def test_section_zoom_frames(self, r):
        p = r.Presentation()
        slide = p.revuza.add_empty_slide(None)
        section = p.sections.add_section("first", slide)
        frame = slide.shapes.add_section_zoom_frame(1, 2, 3, 4, section)
        assert type(frame) is r.SectionZoomFrame and isinstance(frame, r.Shape)
        assert isinstance(frame, r.ZoomObject) and isinstance(frame, r.GraphicalObject)
        assert frame.target_section == section and frame.target_section.name == "first"
        other = p.sections.append_empty_section("second")
        frame.target_section = other
        assert frame.target_section == other
        del p, slide, section, frame, other

    def test_summary_zoom_sections(self, r):
        p = r.Presentation()
        slide = p.revuza.add_empty_slide(None)
        # Sections without a first slide: the stand-in's kept handles would
        # otherwise hold each other (slide, shapes, frame, section, slide).
        sections = [p.sections.append_empty_section(f"s{i}") for i in range(3)]
        frame = slide.shapes.add_summary_zoom_frame(1, 2, 3, 4)
        assert type(frame) is r.SummaryZoomFrame
        zooms = frame.summary_zoom_collection
        made = [zooms.add_summary_zoom_section(s) for s in sections]
        first = made[0]
        assert type(first) is r.SummaryZoomSection
        for base in (r.SectionZoomFrame, r.ZoomObject, r.GraphicalObject, r.Shape):
            assert isinstance(first, base)
        for other in (r.SummaryZoomFrame, r.ZoomFrame, r.GeometryShape):
            assert not isinstance(first, other)
        assert len(zooms) == 3 and zooms[-1] == made[2] and [z.target_section.name for z in zooms[::2]] == ["s0", "s2"]
        assert zooms.index_of(made[1]) == 1 and zooms.get_summary_section(sections[2]) == made[2]
        zooms.remove_summary_zoom_section(sections[0])
        assert [z.target_section.name for z in zooms] == ["s1", "s2"]
        del p, slide, sections, frame, zooms, made, first


class TestVideosAndAudios:
    def test_the_four_overloads(self, r, tmp_path):
        p = r.Presentation()
        videos = p.videos
        path = tmp_path / "movie.bin"
        path.write_bytes(b"moving pictures")
        kit.clear_log()
        videos.add_video(None)
        videos.add_video(b"\x00\x01raw")
        with open(path, "rb") as f:
            videos.add_video(f)
            videos.add_video(f, r.LoadingStreamBehavior.KEEP_LOCKED)
            with pytest.raises(TypeError) as caught:
                videos.add_video(f, 1)
        assert [c["member"] for c in kit.managed_calls() if c["class"] == VIDEOS] == [
            "call_000_AddVideo", "call_003_AddVideo", "call_001_AddVideo", "call_002_AddVideo"]
        assert len(caught.value.args[0]) == 4
        assert caught.value.args[0][2] == "can't build LoadingStreamBehavior value from 'int'"
        assert len(videos) == 4 and type(videos[1]) is r.Video and videos[1].binary_data == b"\x00\x01raw"
        del p, videos

    def test_a_python_stream_is_given_back_alive(self, r, tmp_path):
        p = r.Presentation()
        path = tmp_path / "sound.bin"
        path.write_bytes(b"noise")
        f = open(path, "rb")
        before = sys.getrefcount(f)
        audio = p.audios.add_audio(f)
        assert sys.getrefcount(f) == before + 1  # the managed side's own reference
        ident = id(f)
        del f
        gc.collect()
        back = audio.get_stream()
        assert id(back) == ident and back.read() == b"noise"
        back.close()
        del p, audio, back

    def test_bytes_survive_a_save_and_a_load(self, r):
        p = r.Presentation()
        data = bytes(range(256))
        p.videos.add_video(data)
        q = reloaded(r, p)
        assert q.videos[0].binary_data == data
        del p, q


class TestImages:
    def test_replace_image(self, r, revuza_object):
        image = revuza_object("Velmor.Revuza.PPImage")
        image.replace_image(b"\x89PNG....")
        assert image.binary_data == b"\x89PNG...."
        assert image.binary_data is not image.binary_data
        with pytest.raises(TypeError) as caught:
            image.replace_image("s")
        assert len(caught.value.args[0]) == 3
        del image


class TestStreamWrappers:
    def test_a_memory_stream_wrapper(self, r):
        import velmor.vostrin as vostrin
        factory = r.StreamWrapperFactory()
        with factory.create_memory_stream_wrapper(b"abcdef") as wrapper:
            assert type(wrapper) is r.StreamWrapper and wrapper.length == 6 and wrapper.position == 0
            buffer = bytearray(4)
            assert wrapper.read(buffer, 1, 3) == 3 and buffer == bytearray(b"\x00abc")
            with pytest.raises(TypeError, match="^can't build writable byte\\[\\] from 'bytes'$"):
                wrapper.read(b"xyz", 0, 1)
            with pytest.raises(OverflowError):
                wrapper.write_byte(256)
            wrapper.write_byte(255)
            assert wrapper.read_byte() == ord("e")
            kit.clear_log()
            assert wrapper.seek(2 ** 40, vostrin.SeekOrigin.BEGIN) == 2 ** 40
            assert [c["args"] for c in kit.managed_calls() if c["member"] == "call_000_Seek"][0].endswith(
                f", {2 ** 40}, 0")
        del factory, wrapper

    def test_with_disposes_once(self, r):
        factory = r.StreamWrapperFactory()
        wrapper = factory.create_memory_stream_wrapper()
        handle = revuza_handle(wrapper)
        with wrapper:
            wrapper.write_byte(1)
        assert kit.dispose_count(handle) == 1
        with pytest.raises(RuntimeError, match="ObjectDisposedException"):
            wrapper.write_byte(2)
        del factory, wrapper
