"""The call-path benchmark of velmor.gravia and velmor.revuza (run by scripts/bench.sh).

Every benchmarked call is made through three modules in one process, over
the same trivial native functions (native.h): velmor.gravia or velmor.revuza
(their managed members answered by the benchmark's interop assemblies), the
limit (a minimal hand-written C-API extension, limit.c) and a pybind11 module
(pybind.cpp; the drawing calls only).
Before timing, one call of each kind through each module must reach the
same native functions the same number of times.

Each figure is the minimum over shuffled rounds of timeit loops, net of the
loop itself (an empty statement timed the same way); a statement that makes
several calls (an iteration) is divided by their number. Import time and RSS
growth are measured inside fresh interpreters, around the import alone: the
median and the least of the runs.
"""
import argparse
import enum
import json
import random
import statistics
import subprocess
import sys
import timeit
import types

LIMIT = "velmor_bench_limit"
PYBIND = "velmor_bench_pybind"

SETUP = "red = m.Color.from_argb(255, 255, 0, 0)\n"

# label, set-up (with `m` the module's namespace), statement, the native
# functions one statement calls and how often[, {"per": calls per statement,
# "only": the modules that have the call}].
PRESENTATION = {"only": ("velmor", "limit")}
CASES = [
    ("`SolidBrush.color` (property get)",
     "brush = m.SolidBrush(red)", "brush.color", {"solid_brush_color": 1}),
    ("`Point(1, 2).offset(3, 4)` (value-type method, two ints)",
     "point = m.Point(1, 2)", "point.offset(3, 4)", {"point_offset": 1}),
    ("`Color.from_argb(1, 2, 3, 4)` (second of four overloads)",
     "Color = m.Color", "Color.from_argb(1, 2, 3, 4)", {"color_from_argb": 1}),
    ("`HatchBrush(CROSS, red, red)` (constructor, second overload)",
     "HatchBrush = m.HatchBrush; cross = m.HatchStyle.CROSS", "HatchBrush(cross, red, red)",
     {"hatch_brush_new": 1, "free_instance": 1}),
    ("`Brushes.red` (static property)",
     "Brushes = m.Brushes", "Brushes.red", {"brushes_red": 1, "free_instance": 1}),
    ("`HatchBrush.hatch_style` (enumeration result)",
     "hatch = m.HatchBrush(m.HatchStyle.CROSS, red, red)", "hatch.hatch_style",
     {"hatch_brush_style": 1}),
    ("`PrinterUnitConvert.convert(1.5, DISPLAY, THOUSANDTHS_OF_AN_INCH)` "
     "(first of six overloads, enumeration arguments)",
     "Convert = m.PrinterUnitConvert; display = m.PrinterUnit.DISPLAY; "
     "thousandths = m.PrinterUnit.THOUSANDTHS_OF_AN_INCH",
     "Convert.convert(1.5, display, thousandths)", {"printer_unit_convert": 1}),
    ("`PrinterSettings.StringCollection(['a', 'b', 'c'])` (array argument)",
     "StringCollection = m.StringCollection; items = ['a', 'b', 'c']",
     "StringCollection(items)", {"string_collection_new": 1, "free_instance": 1}),
    ("`Slide.shapes` (interface result, runtime class known)",
     "slide = m.new_slide(); slide.shapes", "slide.shapes", {"slide_shapes": 1, "free_instance": 1},
     PRESENTATION),
    ("`Slide.layout_slide` (interface result, first read of its type key)",
     "slide = m.new_slide()", "slide.layout_slide",
     {"slide_layout_slide": 1, "type_name": 1, "free_instance": 1}, PRESENTATION),
    # velmor reads the length before the item (the limit only for a negative index).
    ("`shapes[0]` (item of a collection)",
     "shapes = m.new_slide().shapes; shapes[0]", "shapes[0]",
     {"velmor": {"shapes_count": 1, "shapes_item": 1, "free_instance": 1},
      "limit": {"shapes_item": 1, "free_instance": 1}}, PRESENTATION),
    ("`len(shapes)`", "shapes = m.new_slide().shapes", "len(shapes)", {"shapes_count": 1}, PRESENTATION),
    ("`for shape in shapes` (1,000 items, per item)",
     "shapes = m.new_slide().shapes\nfor shape in shapes: pass", "for shape in shapes: pass",
     {"shapes_enumerator": 1, "enumerator_move_next": 1001, "free_instance": 1001},
     {"per": 1000, **PRESENTATION}),
    ("`ParagraphFormat.alignment` (IntFlag result)",
     "paragraph = m.ParagraphFormat()", "paragraph.alignment", {"paragraph_alignment": 1}, PRESENTATION),
    ("`ParagraphFormat.alignment = CENTER` (IntFlag argument)",
     "paragraph = m.ParagraphFormat(); center = m.TextAlignment.CENTER", "paragraph.alignment = center",
     {"paragraph_set_alignment": 1}, PRESENTATION),
    ("`ParagraphFormat.right_to_left` (NullableBool result)",
     "paragraph = m.ParagraphFormat()", "paragraph.right_to_left", {"paragraph_right_to_left": 1},
     PRESENTATION),
    ("`DocumentProperties.get_custom_property_value('a', [True])` (by-reference holder)",
     "properties = m.DocumentProperties(); holder = [True]",
     "properties.get_custom_property_value('a', holder)", {"document_get_custom_bool": 1}, PRESENTATION),
    ("`DocumentProperties.created_time` (DateTime result)",
     "properties = m.DocumentProperties()", "properties.created_time", {"document_created_time": 1},
     PRESENTATION),
    ("`DocumentProperties.set_custom_property_value('a', 5)` (second of two tried overloads)",
     "properties = m.DocumentProperties()", "properties.set_custom_property_value('a', 5)",
     {"document_set_custom_int": 1}, PRESENTATION),
]


def case_options(case):
    return case[4] if len(case) > 4 else {}


def case_modules(case, found):
    only = case_options(case).get("only")
    return {name: m for name, m in found.items() if only is None or name in only}


def modules():
    """{name: namespace with the benchmarked types} for each module found."""
    import velmor.gravia as gravia
    import velmor.revuza as revuza
    from velmor.gravia import drawing2d, printing

    presentations = []

    def new_slide():
        # The slide stays valid while its presentation lives.
        presentations.append(revuza.Presentation())
        return presentations[-1].revuza.add_empty_slide(None)

    found = {"velmor": types.SimpleNamespace(
        Color=gravia.Color, Point=gravia.Point, SolidBrush=gravia.SolidBrush,
        Brushes=gravia.Brushes, HatchBrush=drawing2d.HatchBrush, HatchStyle=drawing2d.HatchStyle,
        PrinterUnitConvert=printing.PrinterUnitConvert, PrinterUnit=printing.PrinterUnit,
        StringCollection=printing.PrinterSettings.StringCollection,
        new_slide=new_slide, ParagraphFormat=revuza.ParagraphFormat, TextAlignment=revuza.TextAlignment,
        DocumentProperties=revuza.DocumentProperties)}
    limit = __import__(LIMIT)
    # The limit's enumerations are plain IntEnums (IntFlags for the
    # presentation's) with the values velmor has.
    limit.HatchStyle = enum.IntEnum("HatchStyle", {"HORIZONTAL": 0, "VERTICAL": 1, "CROSS": 4})
    limit.PrinterUnit = enum.IntEnum("PrinterUnit", {m.name: m.value for m in printing.PrinterUnit})
    limit.use_enums(limit.HatchStyle, limit.PrinterUnit)
    limit.TextAlignment = enum.IntFlag("TextAlignment", {m.name: m.value for m in revuza.TextAlignment})
    limit.NullableBool = enum.IntFlag("NullableBool", {m.name: m.value for m in revuza.NullableBool})
    limit.use_presentation_enums(limit.TextAlignment, limit.NullableBool)
    limit.new_slide = limit.Slide
    found["limit"] = limit
    try:
        found["pybind11"] = __import__(PYBIND)
    except ImportError:
        pass
    return found


def check_native_work(found, limit):
    """Each statement must reach the native functions named in its case, in
    every module alike; fails with what each module did otherwise."""
    problems = []
    for case in CASES:
        label, setup, statement, expected = case[:4]
        for name, m in case_modules(case, found).items():
            space = {"m": m}
            exec(SETUP + setup, space)
            limit.reset_native_counts()
            exec(statement, space)
            got = {f: n for f, n in limit.native_counts().items() if n}
            want = expected.get(name, expected)  # per module where they differ
            if got != want:
                problems.append(f"{name}: {statement} called {got or 'nothing'}, expected {want}")
    return problems


def standin_faults():
    """Faults the stand-in recorded (a benchmark handle that reached one of
    its members), or None without the stand-in's kit."""
    try:
        import velmor_standin
    except ImportError:
        return None
    return velmor_standin.faults()


def time_calls(found, rounds, target):
    """{(case index, module name): ns per call}, and the loop's own ns."""
    timers = {("loop", None): timeit.Timer("pass")}
    for i, case in enumerate(CASES):
        setup, statement = case[1:3]
        for name, m in case_modules(case, found).items():
            timers[(i, name)] = timeit.Timer(statement, SETUP + setup, globals={"m": m})
    loops = {}
    for key, timer in timers.items():
        number, seconds = timer.autorange()
        loops[key] = max(1, int(number * target / seconds))
    best = {}
    keys = list(timers)
    for _ in range(rounds):
        random.shuffle(keys)
        for key in keys:
            ns = timers[key].timeit(loops[key]) / loops[key] * 1e9
            best[key] = min(best.get(key, ns), ns)
    loop = best.pop(("loop", None))
    return {key: (ns - loop) / case_options(CASES[key[0]]).get("per", 1) for key, ns in best.items()}, loop


IMPORT_PROBE = """
import sys, time
def rss_kb():
    with open("/proc/self/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmRSS:"))
def peak_kb():
    with open("/proc/self/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
before, start = rss_kb(), time.perf_counter()
import {module}
print(time.perf_counter() - start, rss_kb() - before, peak_kb() - before)
"""


def measure_import(module, runs):
    """{"ms", "rss_mb", "peak_mb", "least_ms"}: the median import time, RSS
    growth and peak RSS growth over fresh interpreters, and the least time."""
    times, growths, peaks = [], [], []
    for _ in range(runs):
        out = subprocess.run([sys.executable, "-c", IMPORT_PROBE.format(module=module)],
                             capture_output=True, text=True, check=True).stdout.split()
        times.append(float(out[0]) * 1e3)
        growths.append(int(out[1]) / 1024)
        peaks.append(int(out[2]) / 1024)
    return {"ms": statistics.median(times), "rss_mb": statistics.median(growths),
            "peak_mb": statistics.median(peaks), "least_ms": min(times)}


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=15, help="shuffled rounds per call (15)")
    parser.add_argument("--target-ms", type=float, default=40.0,
                        help="length of one timed loop in milliseconds (40)")
    parser.add_argument("--import-runs", type=int, default=10, help="fresh interpreters per import (10)")
    parser.add_argument("--json", metavar="PATH", help="also write the figures as JSON")
    args = parser.parse_args()

    found = modules()
    limit = found["limit"]
    problems = check_native_work(found, limit)
    if problems:
        sys.exit("bench: the modules do not do the same native work (the managed members that "
                 "the benchmark answers are listed in bench/assembly.cpp):\n  " + "\n  ".join(problems))

    ns, loop = time_calls(found, args.rounds, args.target_ms / 1e3)
    faults = standin_faults()
    if faults:
        sys.exit(f"bench: the stand-in recorded faults during the run: {faults[:3]}")

    has_pybind = "pybind11" in found
    rows, figures = [], []
    for i, (label, *_) in enumerate(CASES):
        v, lim, pb = ns[(i, "velmor")], ns[(i, "limit")], ns.get((i, "pybind11"))
        rows.append([label, f"{v:.1f}", f"{lim:.1f}", f"{pb:.1f}" if pb is not None else "–",
                     f"{v / lim:.2f}", f"{pb / lim:.2f}" if pb is not None else "–"])
        figures.append({"call": label, "velmor_ns": v, "limit_ns": lim, "pybind11_ns": pb})
    print(f"Calls: ns per call, the least of {args.rounds} shuffled rounds, net of the "
          f"{loop:.1f} ns timing loop")
    print()
    print(table(["call", "velmor ns", "limit ns", "pybind11 ns", "velmor ÷ limit", "pybind11 ÷ limit"],
                rows))
    if not has_pybind:
        print(f"\n(no pybind11 column: {PYBIND} is not built, install Debian's pybind11-dev)")

    names = ["velmor.gravia", "velmor.revuza", LIMIT] + ([PYBIND] if has_pybind else [])
    imports = {name: measure_import(name, args.import_runs) for name in names}
    rows = [[f"`{name}`", f"{i['ms']:.1f}", f"{i['least_ms']:.1f}", f"{i['rss_mb']:.1f}", f"{i['peak_mb']:.1f}"]
            for name, i in imports.items()]
    gravia, revuza = imports["velmor.gravia"], imports["velmor.revuza"]
    rows.append(["`velmor.revuza` above `velmor.gravia`", f"{revuza['ms'] - gravia['ms']:.1f}",
                 f"{revuza['least_ms'] - gravia['least_ms']:.1f}", f"{revuza['rss_mb'] - gravia['rss_mb']:.1f}",
                 f"{revuza['peak_mb'] - gravia['peak_mb']:.1f}"])
    print()
    print(f"Import above a bare interpreter: the median (and the least time) of {args.import_runs} "
          f"fresh interpreters")
    print()
    print(table(["module", "import ms", "least ms", "RSS growth MB", "peak RSS growth MB"], rows))

    if args.json:
        with open(args.json, "w") as f:
            json.dump({"loop_ns": loop, "calls": figures, "imports": imports}, f, indent=1)


if __name__ == "__main__":
    main()
