"""Imports the drawing module, shows what it started and uses a few of its types.

With COREHOST_TRACE=1 the runtime host prints its start-up (where it found
the loader library and the assemblies) and, at exit, its shutdown.
"""
import velmor.gravia as gravia
from velmor.gravia import Brushes, Color, Point, Rectangle, Size, SolidBrush


def show(label, value):
    print(f"{label:<28} {value}", flush=True)


show("velmor.gravia", f"{gravia.VERSION} (compatible back to "
                      f"{gravia._BACKWARD_COMPATIBILITY_THRESHOLD})")
show("sub-modules", ", ".join(m for m in ("text", "drawing2d", "design", "printing", "imaging")
                              if hasattr(gravia, m)))

moved = Point.add(Point(1, 2), Size(3, 4))
show("Point(1, 2) + Size(3, 4)", (moved.x, moved.y))
box = Rectangle(0, 0, 10, 5)
box.inflate(2, 1)
show("Rectangle(0, 0, 10, 5) grown", (box.x, box.y, box.width, box.height))
show("Color.red as ARGB", hex(Color.red.to_argb() & 0xFFFFFFFF))

brush = SolidBrush(Color.red)
show("SolidBrush(Color.red).color", "red" if brush.color == Color.red else brush.color)
with brush:
    pass
show("type(Brushes.blue)", type(Brushes.blue).__name__)
show("FontStyle.BOLD | ITALIC", int(gravia.FontStyle.BOLD) | int(gravia.FontStyle.ITALIC))
