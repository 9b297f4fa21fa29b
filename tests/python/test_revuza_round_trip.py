"""A presentation built as a user would, saved to a file and to memory and
read back: every value read before the save reads the same after the load,
and the loaded objects keep their identities (a shape's slide is the slide
that holds it)."""
import io

import pytest


def build(r):
    p = r.Presentation()
    layout = p.masters[0].layout_revuza[1]
    slides = [p.revuza.add_empty_slide(layout) for _ in range(3)]
    for k, slide in enumerate(slides):
        shape = slide.shapes.add_auto_shape(r.ShapeType.RECTANGLE, 10 + k, 20, 300, 40)
        shape.text_frame.text = f"title {k}\nline two"
        shape.name = f"Title {k}"
    table = slides[1].shapes.add_table(50, 100, [100.0, 200.0], [30.0, 40.0, 50.0])
    p.sections.add_section("Intro", slides[0])
    p.sections.add_section("Body", slides[1])
    return p, table


def read(r, p):
    """Everything the test compares, read through the public members."""
    seen = {"size": (p.slide_size.size.width, p.slide_size.size.height),
            "masters": [(m.name, [(l.name, l.layout_type) for l in m.layout_revuza]) for m in p.masters],
            "sections": [(s.name, s.started_from_slide.slide_number if s.started_from_slide else None)
                         for s in p.sections],
            "slides": []}
    for slide in p.revuza:
        shapes = []
        for shape in slide.shapes:
            entry = [type(shape).__name__, shape.name, shape.x, shape.y, shape.width, shape.height,
                     shape.frame.x, shape.unique_id]
            if isinstance(shape, r.AutoShape):
                entry.append([pa.text for pa in shape.text_frame.paragraphs])
            if isinstance(shape, r.Table):
                entry.append([row.height for row in shape.rows])
                entry.append([col.width for col in shape.columns])
            shapes.append(entry)
        seen["slides"].append((slide.slide_number, slide.slide_id, slide.layout_slide.name, shapes))
    return seen


def identities(p):
    slide = p.revuza[0]
    layout = slide.layout_slide
    assert slide.shapes[0].slide == slide and slide.presentation == p
    assert p.revuza[1].shapes[1].rows[0][1].table == p.revuza[1].shapes[1]
    assert layout.master_slide == p.masters[0] and layout in list(p.masters[0].layout_revuza)
    assert p.sections[1].started_from_slide == p.revuza[1]


@pytest.mark.parametrize("target", ["file", "memory"])
def test_a_built_presentation_reads_the_same_after_a_save_and_a_load(r, tmp_path, target):
    p, _ = build(r)
    identities(p)
    before = read(r, p)
    if target == "file":
        path = str(tmp_path / "deck.pptx")
        p.save(path, r.export.SaveFormat.PPTX)
        loaded = r.Presentation(path)
    else:
        buffer = io.BytesIO()
        p.save(buffer, r.export.SaveFormat.PPTX)
        buffer.seek(0)
        loaded = r.Presentation(buffer)
    assert read(r, loaded) == before
    identities(loaded)
    assert loaded.revuza[0].shapes[0].slide == loaded.revuza[0]
    assert before["slides"][1][3][1][-2:] == [[30.0, 40.0, 50.0], [100.0, 200.0]]
    del p, loaded
