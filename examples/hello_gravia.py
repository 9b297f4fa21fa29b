"""Imports the drawing module, shows what it started and uses a few of its types.

Every value printed after the version comes back from the managed side.
With COREHOST_TRACE=1 the runtime host prints its start-up (where it found
the loader library and the assemblies) and, at exit, its shutdown.
"""
import velmor.gravia as gravia
from velmor.gravia import Brushes, Color, Point, Rectangle, Size, SolidBrush
from velmor.gravia.drawing2d import HatchBrush, HatchStyle


def show(label, value):
    print(f"{label:<44} {value}", flush=True)


show("velmor.gravia", f"{gravia.VERSION} (compatible back to "
                      f"{gravia._BACKWARD_COMPATIBILITY_THRESHOLD})")
show("sub-modules", ", ".join(m for m in ("text", "drawing2d", "design", "printing", "imaging")
                              if hasattr(gravia, m)))

moved = Point.add(Point(1, 2), Size(3, 4))
show("Point.add(Point(1, 2), Size(3, 4))", (moved.x, moved.y))
box = Rectangle(0, 0, 10, 5)
box.inflate(2, 1)
show("Rectangle(0, 0, 10, 5).inflate(2, 1)", (box.x, box.y, box.width, box.height))
show("Color.red.to_argb()", hex(Color.red.to_argb() & 0xFFFFFFFF))

with SolidBrush(Color.blue) as brush:
    show("SolidBrush(Color.blue).color.name", brush.color.name)
hatch = HatchBrush(HatchStyle.CROSS, Color.red)
show("HatchBrush(HatchStyle.CROSS, Color.red)", f"{hatch.hatch_style.name}, "
                                                f"{hatch.foreground_color.name}")
show("type(Brushes.blue)", type(Brushes.blue).__name__)
