"""Builds a presentation with a few slides, saves it to a file and to an
in-memory stream, loads both back and prints what it finds."""
import io
import os
import tempfile

import velmor.revuza as revuza


def describe(label, presentation):
    slides = presentation.revuza
    names = [slide.name for slide in slides]
    print(f"{label}: {len(slides)} slides {names}, source format {presentation.source_format!r}")


def main():
    with revuza.Presentation() as presentation:
        slides = presentation.revuza
        for name in ("Title", "Agenda", "Summary"):
            slide = slides.add_empty_slide(None)
            slide.name = name
        describe("built", presentation)

        buffer = io.BytesIO()
        presentation.save(buffer, revuza.export.SaveFormat.PPTX)
        folder = tempfile.mkdtemp()
        path = os.path.join(folder, "hello.pptx")
        presentation.save(path, revuza.export.SaveFormat.PPTX)
        print(f"saved {len(buffer.getvalue())} bytes to memory and {os.path.getsize(path)} bytes to {path}")

    with revuza.Presentation(io.BytesIO(buffer.getvalue())) as loaded:
        describe("loaded from memory", loaded)
    with revuza.Presentation(path) as loaded:
        describe("loaded from the file", loaded)

    factory = revuza.PresentationFactory.instance
    info = factory.get_presentation_info(path)
    print(f"the file's format: {info.load_format!r}")
    again = factory.read_presentation(bytearray(buffer.getvalue()))
    print(f"read from bytes: {type(again).__name__} with {len(again.revuza)} slides")
    os.remove(path)
    os.rmdir(folder)


if __name__ == "__main__":
    main()
