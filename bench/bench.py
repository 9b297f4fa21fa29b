"""The call-path benchmark of velmor.gravia (run by scripts/bench.sh).

Every benchmarked call is made through three modules in one process, over
the same trivial native functions (native.h): velmor.gravia (its managed
members answered by the benchmark's interop assembly), the limit (a minimal
hand-written C-API extension, limit.c) and a pybind11 module (pybind.cpp).
Before timing, one call of each kind through each module must reach the
same native functions the same number of times.

Each figure is the minimum over shuffled rounds of timeit loops, net of the
loop itself (an empty statement timed the same way). Import time and RSS
growth are measured inside fresh interpreters, around the import alone.
"""
import argparse
import enum
import json
import random
import subprocess
import sys
import timeit
import types

LIMIT = "velmor_bench_limit"
PYBIND = "velmor_bench_pybind"

SETUP = "red = m.Color.from_argb(255, 255, 0, 0)\n"

# label, set-up (with `m` the module's namespace), statement, the native
# functions one statement calls and how often.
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
]


def modules():
    """{name: namespace with the benchmarked types} for each module found."""
    import velmor.gravia as gravia
    from velmor.gravia import drawing2d, printing

    found = {"velmor": types.SimpleNamespace(
        Color=gravia.Color, Point=gravia.Point, SolidBrush=gravia.SolidBrush,
        Brushes=gravia.Brushes, HatchBrush=drawing2d.HatchBrush, HatchStyle=drawing2d.HatchStyle,
        PrinterUnitConvert=printing.PrinterUnitConvert, PrinterUnit=printing.PrinterUnit,
        StringCollection=printing.PrinterSettings.StringCollection)}
    limit = __import__(LIMIT)
    # The limit's enumerations are plain IntEnums with the values velmor has.
    limit.HatchStyle = enum.IntEnum("HatchStyle", {"HORIZONTAL": 0, "VERTICAL": 1, "CROSS": 4})
    limit.PrinterUnit = enum.IntEnum("PrinterUnit", {m.name: m.value for m in printing.PrinterUnit})
    limit.use_enums(limit.HatchStyle, limit.PrinterUnit)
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
    for label, setup, statement, expected in CASES:
        for name, m in found.items():
            space = {"m": m}
            exec(SETUP + setup, space)
            limit.reset_native_counts()
            exec(statement, space)
            got = {f: n for f, n in limit.native_counts().items() if n}
            if got != expected:
                problems.append(f"{name}: {statement} called {got or 'nothing'}, expected {expected}")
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
    for i, (_, setup, statement, _) in enumerate(CASES):
        for name, m in found.items():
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
    return {key: ns - loop for key, ns in best.items()}, loop


IMPORT_PROBE = """
import sys, time
def rss_kb():
    with open("/proc/self/status") as f:
        return next(int(l.split()[1]) for l in f if l.startswith("VmRSS:"))
before, start = rss_kb(), time.perf_counter()
import {module}
print(time.perf_counter() - start, rss_kb() - before)
"""


def measure_import(module, runs):
    """(ms, MB): the least import time and RSS growth over fresh interpreters."""
    times, growths = [], []
    for _ in range(runs):
        out = subprocess.run([sys.executable, "-c", IMPORT_PROBE.format(module=module)],
                             capture_output=True, text=True, check=True).stdout.split()
        times.append(float(out[0]) * 1e3)
        growths.append(int(out[1]) / 1024)
    return min(times), min(growths)


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(row) + " |" for row in rows]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rounds", type=int, default=15, help="shuffled rounds per call (15)")
    parser.add_argument("--target-ms", type=float, default=40.0,
                        help="length of one timed loop in milliseconds (40)")
    parser.add_argument("--import-runs", type=int, default=7, help="fresh interpreters per import (7)")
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
        rows.append([label, f"{v:.1f}", f"{lim:.1f}", f"{pb:.1f}" if has_pybind else "–",
                     f"{v / lim:.2f}", f"{pb / lim:.2f}" if has_pybind else "–"])
        figures.append({"call": label, "velmor_ns": v, "limit_ns": lim, "pybind11_ns": pb})
    print(f"Calls: ns per call, the least of {args.rounds} shuffled rounds, net of the "
          f"{loop:.1f} ns timing loop")
    print()
    print(table(["call", "velmor ns", "limit ns", "pybind11 ns", "velmor ÷ limit", "pybind11 ÷ limit"],
                rows))
    if not has_pybind:
        print(f"\n(no pybind11 column: {PYBIND} is not built, install Debian's pybind11-dev)")

    imports = {"velmor.gravia": measure_import("velmor.gravia", args.import_runs),
               LIMIT: measure_import(LIMIT, args.import_runs)}
    if has_pybind:
        imports[PYBIND] = measure_import(PYBIND, args.import_runs)
    print()
    print(f"Import above a bare interpreter: the least of {args.import_runs} fresh interpreters")
    print()
    print(table(["module", "import ms", "RSS growth MB"],
                [[f"`{name}`", f"{ms:.1f}", f"{mb:.1f}"] for name, (ms, mb) in imports.items()]))

    if args.json:
        with open(args.json, "w") as f:
            json.dump({"loop_ns": loop, "calls": figures,
                       "imports": {name: {"ms": ms, "rss_mb": mb} for name, (ms, mb) in imports.items()}},
                      f, indent=1)


if __name__ == "__main__":
    main()
