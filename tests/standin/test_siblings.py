"""Tests of the stand-in sibling modules velmor.tambrel, velmor.quenda,
velmor.vostrin and velmor.nessel.

The modules read their VELMOR_STANDIN_* steering once, when they are imported,
so every scenario runs in a fresh interpreter. A scenario is a script that ends
with report(value); value must be a Python literal (bytes, tuples and sets are
fine) and comes back through ast.literal_eval.
"""

import ast
import os
import subprocess
import sys
import textwrap
from pathlib import Path

import pytest

BUILD_DIR = Path(os.environ.get("VELMOR_BUILD_DIR", "/work/main/build"))
STANDIN_PYTHON = BUILD_DIR / "standin" / "python"
FREE_PROBE = BUILD_DIR / "standin" / "test-support" / "libvelmor_free_probe.so"

SIBLINGS = ("tambrel", "quenda", "vostrin", "nessel")
CAPSULES = {
    "tambrel": ("_C_APIF",),
    "quenda": ("_C_APIT_Type", "_C_APIT_Object", "_C_APIT_Enum"),
    "vostrin": ("_C_APIT_FileMode", "_C_APIT_FileAccess", "_C_APIT_SeekOrigin"),
    "nessel": (),
}
DEFAULTS = {"VERSION": (23, 11, 0, 0), "_BACKWARD_COMPATIBILITY_THRESHOLD": (22, 6, 0, 0)}

PRELUDE = r'''
import ctypes
import importlib
import sys

def outcome(fn, *args):
    try:
        return ("ok", fn(*args))
    except Exception as exc:
        return (type(exc).__name__, str(exc))

_get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
_get_pointer.restype = ctypes.c_void_p
_get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]

def capsule_entry(module, short_name, index, prototype):
    """Entry `index` of the function table behind module.<short_name>."""
    qualified = (module.__name__ + "." + short_name).encode()
    table = _get_pointer(getattr(module, short_name), qualified)
    slot = ctypes.c_void_p.from_address(table + index * ctypes.sizeof(ctypes.c_void_p))
    return prototype(slot.value)

def describe(module, attribute):
    """What a version attribute is, read both through Python and through raw memory."""
    if not hasattr(module, attribute):
        return "absent"
    value = getattr(module, attribute)
    if value is None:
        return None
    if type(value) is str:
        return ("str", value)
    assert type(value) is module._ModuleVersionType, type(value)
    base = id(value)
    return {
        "fields": (value.major, value.minor, value.patch, value.sub),
        "raw": tuple(ctypes.c_int32.from_address(base + offset).value for offset in (16, 20, 24, 28)),
        "view": value.view,
        "view_at_32": ctypes.c_void_p.from_address(base + 32).value == id(value.view),
        "str": str(value),
        "repr": repr(value),
    }

def report(value):
    print(repr(value))
'''


def run_script(*parts, **steering):
    """Runs the prelude and the (separately dedented) parts in a fresh interpreter."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("VELMOR_STANDIN_")}
    env["PYTHONPATH"] = str(STANDIN_PYTHON)
    env.update(steering)
    proc = subprocess.run(
        [sys.executable, "-c", "\n".join([PRELUDE, *(textwrap.dedent(part) for part in parts)])],
        env=env,
        capture_output=True,
        text=True,
        timeout=120,
    )
    assert proc.returncode == 0, f"scenario failed:\n{proc.stderr}"
    return ast.literal_eval(proc.stdout.strip().splitlines()[-1])


def version(module, *parts):
    view = ".".join(str(part) for part in parts)
    return {
        "fields": parts,
        "raw": parts,
        "view": view,
        "view_at_32": True,
        "str": view,
        "repr": f"<velmor.{module}._ModuleVersionType: {view}>",
    }


@pytest.fixture(scope="module", autouse=True)
def built_siblings():
    folder = STANDIN_PYTHON / "velmor"
    missing = [name for name in SIBLINGS if not list(folder.glob(f"{name}.*.so"))]
    if missing:
        pytest.fail(f"stand-in siblings {missing} are not built in {folder} (set VELMOR_BUILD_DIR)")


# ---------------------------------------------------------------------------
# Version attributes


@pytest.mark.parametrize("sibling", SIBLINGS)
def test_default_version_objects_and_their_layout(sibling):
    got = run_script(
        f"""
        module = importlib.import_module("velmor.{sibling}")
        VersionType = module._ModuleVersionType
        version = module.VERSION
        read_only = {{}}
        for name in ("major", "minor", "patch", "sub", "view"):
            read_only[name] = outcome(setattr, version, name, 1)[0]
        report({{
            "VERSION": describe(module, "VERSION"),
            "_BACKWARD_COMPATIBILITY_THRESHOLD": describe(module, "_BACKWARD_COMPATIBILITY_THRESHOLD"),
            "type": (VersionType.__module__, VersionType.__name__, VersionType.__basicsize__),
            "read_only": read_only,
            "construct": outcome(VersionType)[0],
            "capsules": tuple(sorted(name for name in dir(module) if name.startswith("_C_API"))),
        }})
        """
    )
    for attribute, parts in DEFAULTS.items():
        assert got[attribute] == version(sibling, *parts)
    assert got["type"] == (f"velmor.{sibling}", "_ModuleVersionType", 40)
    assert set(got["read_only"].values()) == {"AttributeError"}
    assert got["construct"] == "TypeError"
    assert got["capsules"] == tuple(sorted(CAPSULES[sibling]))


DEFAULT = "default"
VERSION_FORMS = [
    ("1.2.3.4", version("vostrin", 1, 2, 3, 4)),
    ("7", version("vostrin", 7, 0, 0, 0)),
    ("24.1", version("vostrin", 24, 1, 0, 0)),
    ("3.0.5", version("vostrin", 3, 0, 5, 0)),
    ("0", version("vostrin", 0, 0, 0, 0)),
    ("2147483647.0.0.2147483647", version("vostrin", 2147483647, 0, 0, 2147483647)),
    ("absent", "absent"),
    ("none", None),
    ("str:23.11", ("str", "23.11")),
    ("str:", ("str", "")),
    ("str:none", ("str", "none")),
    ("", DEFAULT),
]


@pytest.mark.parametrize("value, expected", VERSION_FORMS, ids=[value or "empty" for value, _ in VERSION_FORMS])
def test_version_steering_forms(value, expected):
    got = run_script(
        """
        import velmor.vostrin as module
        report({name: describe(module, name) for name in ("VERSION", "_BACKWARD_COMPATIBILITY_THRESHOLD")})
        """,
        VELMOR_STANDIN_VOSTRIN_VERSION=value,
        VELMOR_STANDIN_VOSTRIN_THRESHOLD=value,
    )
    for attribute, default in DEFAULTS.items():
        assert got[attribute] == (version("vostrin", *default) if expected == DEFAULT else expected), attribute


def test_each_module_reads_its_own_steering():
    steering = {}
    for index, sibling in enumerate(SIBLINGS, start=1):
        steering[f"VELMOR_STANDIN_{sibling.upper()}_VERSION"] = f"{index}.1"
        steering[f"VELMOR_STANDIN_{sibling.upper()}_THRESHOLD"] = f"{index}.2"
    got = run_script(
        f"""
        modules = [importlib.import_module("velmor." + name) for name in {SIBLINGS!r}]
        report({{
            "versions": [describe(m, "VERSION")["view"] for m in modules],
            "thresholds": [describe(m, "_BACKWARD_COMPATIBILITY_THRESHOLD")["view"] for m in modules],
            "distinct_types": len({{id(type(m.VERSION)) for m in modules}}),
        }})
        """,
        **steering,
    )
    assert got == {
        "versions": ["1.1.0.0", "2.1.0.0", "3.1.0.0", "4.1.0.0"],
        "thresholds": ["1.2.0.0", "2.2.0.0", "3.2.0.0", "4.2.0.0"],
        "distinct_types": 4,
    }


MALFORMED_STEERING = [
    ("VERSION", "1.2.3.4.5"),
    ("VERSION", "1..2"),
    ("VERSION", ".1"),
    ("VERSION", "1."),
    ("VERSION", "a.b"),
    ("VERSION", "-1"),
    ("VERSION", "2147483648"),
    ("VERSION", " 1.2"),
    ("VERSION", "1.2 "),
    ("VERSION", "1,2"),
    ("THRESHOLD", "Absent"),
    ("THRESHOLD", "None"),
    ("THRESHOLD", "STR:x"),
    ("THRESHOLD", "0x10"),
]


def test_malformed_steering_fails_the_import_and_a_retry_can_succeed():
    # A failed import leaves nothing behind, so one interpreter can try each value.
    got = run_script(
        f"""
        import os
        results = []
        for suffix, value in {MALFORMED_STEERING!r}:
            variable = "VELMOR_STANDIN_TAMBREL_" + suffix
            os.environ[variable] = value
            results.append(outcome(importlib.import_module, "velmor.tambrel"))
            del os.environ[variable]
        os.environ["VELMOR_STANDIN_TAMBREL_VERSION"] = "5.6"
        module = importlib.import_module("velmor.tambrel")
        report((results, describe(module, "VERSION")))
        """
    )
    results, after_retry = got
    assert len(results) == len(MALFORMED_STEERING)
    for (suffix, value), (kind, message) in zip(MALFORMED_STEERING, results):
        assert kind == "ValueError", (value, message)
        assert message.startswith(f"VELMOR_STANDIN_TAMBREL_{suffix}={value}:"), message
    assert after_retry == version("tambrel", 5, 6, 0, 0)


# ---------------------------------------------------------------------------
# Capsules and import failures

DROP_CASES = [
    ("tambrel", "_C_APIF", set()),
    ("quenda", "_C_APIT_Enum", {"_C_APIT_Type", "_C_APIT_Object"}),
    ("quenda", " _C_APIT_Type , _C_APIT_Enum ,", {"_C_APIT_Object"}),
    ("vostrin", "_C_APIT_SeekOrigin,_C_APIT_FileMode", {"_C_APIT_FileAccess"}),
    ("vostrin", ",", {"_C_APIT_FileMode", "_C_APIT_FileAccess", "_C_APIT_SeekOrigin"}),
]


@pytest.mark.parametrize("sibling, dropped, published", DROP_CASES)
def test_dropped_capsules_are_not_published(sibling, dropped, published):
    got = run_script(
        f"""
        capsule_import = ctypes.pythonapi.PyCapsule_Import
        capsule_import.restype = ctypes.c_void_p
        capsule_import.argtypes = [ctypes.c_char_p, ctypes.c_int]
        module = importlib.import_module("velmor.{sibling}")
        report({{
            "attributes": sorted(name for name in dir(module) if name.startswith("_C_API")),
            "importable": sorted(name for name in {CAPSULES[sibling]!r}
                                 if outcome(capsule_import, ("velmor.{sibling}." + name).encode(), 0)[0] == "ok"),
            "version": describe(module, "VERSION")["view"],
        }})
        """,
        **{f"VELMOR_STANDIN_{sibling.upper()}_DROP_CAPSULES": dropped},
    )
    assert got == {"attributes": sorted(published), "importable": sorted(published), "version": "23.11.0.0"}


@pytest.mark.parametrize(
    "sibling, dropped, fragment",
    [
        ("quenda", "_C_APIT_Typo", "'_C_APIT_Typo' is not a capsule of velmor.quenda"),
        ("tambrel", "_C_APIF,_C_APIT_Type", "'_C_APIT_Type' is not a capsule of velmor.tambrel"),
        ("nessel", "_C_APIF", "(it publishes: none)"),
    ],
)
def test_dropping_an_unknown_capsule_is_refused(sibling, dropped, fragment):
    kind, message = run_script(
        f'report(outcome(importlib.import_module, "velmor.{sibling}"))',
        **{f"VELMOR_STANDIN_{sibling.upper()}_DROP_CAPSULES": dropped},
    )
    assert kind == "ValueError"
    assert fragment in message


@pytest.mark.parametrize("sibling", SIBLINGS)
def test_failing_import_affects_only_that_module(sibling):
    text = f"velmor.{sibling} is broken on purpose"
    got = run_script(
        f"""
        def attempt(name):
            try:
                importlib.import_module("velmor." + name)
                return "imported"
            except ImportError as exc:
                return (str(exc), exc.name)
        report({{name: attempt(name) for name in {SIBLINGS!r}}})
        """,
        **{
            f"VELMOR_STANDIN_{sibling.upper()}_FAIL_IMPORT": text,
            # The requested failure wins over any other steering.
            f"VELMOR_STANDIN_{sibling.upper()}_VERSION": "not-a-version",
        },
    )
    expected = {name: "imported" for name in SIBLINGS}
    expected[sibling] = (text, f"velmor.{sibling}")
    assert got == expected


def test_empty_fail_import_does_not_fail():
    got = run_script('import velmor.nessel; report("imported")', VELMOR_STANDIN_NESSEL_FAIL_IMPORT="")
    assert got == "imported"


# ---------------------------------------------------------------------------
# velmor.tambrel

CAST_CASES = [
    (1, "42"),
    (0, "'text'"),
    (-3, "None"),
    (7, None),  # null value
    (2**31 - 1, "[1, 2]"),
    (-(2**31), "(1,)"),
]


def test_cast_result_constructor_through_the_capsule():
    got = run_script(
        f"""
        import gc
        import weakref
        import velmor.tambrel as tambrel
        make = capsule_entry(tambrel, "_C_APIF", 0,
                             ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_int32, ctypes.c_void_p))
        cases = []
        for status, expression in {CAST_CASES!r}:
            value = None if expression is None else eval(expression)
            result = make(status, None if expression is None else id(value))
            cases.append((type(result) is tambrel.CastResult, result.status, result.value == value,
                          bool(result), repr(result)))

        # The value is borrowed: the result holds one reference, released with it.
        value = object()
        before = sys.getrefcount(value)
        result = make(1, id(value))
        during = sys.getrefcount(value) - before
        del result
        after = sys.getrefcount(value) - before

        # A result that is part of a reference cycle is collected.
        class Holder:
            pass
        holder = Holder()
        holder.result = make(1, id(holder))
        alive = weakref.ref(holder)
        del holder
        gc.collect()

        sample = make(1, id(value))
        report({{
            "cases": cases,
            "references": (during, after),
            "cycle_collected": alive() is None,
            "read_only": (outcome(setattr, sample, "status", 0)[0], outcome(setattr, sample, "value", 0)[0]),
            "construct": outcome(tambrel.CastResult)[0],
            "type_name": (tambrel.CastResult.__module__, tambrel.CastResult.__name__),
        }})
        """
    )
    expected_cases = []
    for status, expression in CAST_CASES:
        value = None if expression is None else ast.literal_eval(expression)
        expected_cases.append((True, status, True, status != 0, f"<CastResult status={status} value={value!r}>"))
    assert got["cases"] == expected_cases
    assert got["references"] == (1, 0)
    assert got["cycle_collected"]
    assert got["read_only"] == ("AttributeError", "AttributeError")
    assert got["construct"] == "TypeError"
    assert got["type_name"] == ("velmor.tambrel", "CastResult")


# ---------------------------------------------------------------------------
# velmor.quenda

REFLECTION_HANDLES = {"type": 0x1000, "object": 0x2000, "enum": 0x3000}
REFLECTION_INPUT_TYPES = {
    "type": "velmor.quenda.Type",
    "object": "velmor.quenda.Object",
    "enum": "velmor.quenda.Enum",
    "int": "int",
    "str": "str",
    "class": "type",
}
ACCEPTED_BY = {"Type": {"type"}, "Object": {"type", "object", "enum"}, "Enum": {"enum"}}

QUENDA_SETUP = """
import velmor.quenda as quenda
Converter = ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object, ctypes.POINTER(ctypes.c_void_p))
Builder = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p)
def api(kind):
    name = "_C_APIT_" + kind
    return (capsule_entry(quenda, name, 0, Converter), capsule_entry(quenda, name, 1, Builder),
            capsule_entry(quenda, name, 2, Converter))
def converted(converter, obj):
    handle = ctypes.c_void_p(0xDEAD)
    status = converter(obj, ctypes.byref(handle))
    return (status, handle.value) if status else (0, None)
"""


def test_reflection_converters_and_builders():
    got = run_script(
        QUENDA_SETUP,
        """
        inputs = {
            "type": quenda._make_type(0x1000), "object": quenda._make_object(0x2000),
            "enum": quenda._make_enum(0x3000), "none": None, "int": 5, "str": "x", "class": quenda.Type,
        }
        results = {}
        for kind in ("Type", "Object", "Enum"):
            convert, build, transient = api(kind)
            built = build(0x4000)
            results[kind] = {
                "convert": {name: outcome(converted, convert, obj) for name, obj in inputs.items()},
                "transient": {name: outcome(converted, transient, obj) for name, obj in inputs.items()},
                "build": (type(built).__name__, built.handle, build(None)),
            }
        results["objects"] = {name: (repr(obj), obj.handle, outcome(setattr, obj, "handle", 1)[0])
                              for name, obj in inputs.items() if isinstance(obj, (quenda.Type, quenda.Object, quenda.Enum))}
        results["wide"] = repr(quenda._make_enum(2**64 - 1))
        results["make"] = [outcome(quenda._make_type, value)[0] for value in (0, -1, 2**64, "1", 1.0)]
        results["construct"] = [outcome(cls)[0] for cls in (quenda.Type, quenda.Object, quenda.Enum)]
        results["marker"] = {name: (getattr(obj, "_velmor_clr_host", "unmarked"),
                                    "_velmor_clr_host" in type(obj).__dict__)
                             for name, obj in inputs.items() if name in ("type", "object", "enum")}
        results["subclass"] = outcome(type, "Derived", (quenda.Object,), {})[0]
        report(results)
        """
    )
    for kind, accepted in ACCEPTED_BY.items():
        expected_convert, expected_transient = {}, {}
        for name, type_name in REFLECTION_INPUT_TYPES.items():
            if name in accepted:
                expected_convert[name] = ("ok", (1, REFLECTION_HANDLES[name]))
                expected_transient[name] = ("ok", (1, REFLECTION_HANDLES[name]))
            else:
                expected_convert[name] = ("TypeError", f"can't build {kind} value from '{type_name}'")
                expected_transient[name] = ("ok", (0, None))
        expected_convert["none"] = ("ok", (1, None))
        expected_transient["none"] = ("ok", (0, None))
        assert got[kind]["convert"] == expected_convert, kind
        assert got[kind]["transient"] == expected_transient, kind
        assert got[kind]["build"] == (kind, 0x4000, None)
    assert got["objects"] == {
        "type": ("<velmor.quenda.Type handle=0x1000>", 0x1000, "AttributeError"),
        "object": ("<velmor.quenda.Object handle=0x2000>", 0x2000, "AttributeError"),
        "enum": ("<velmor.quenda.Enum handle=0x3000>", 0x3000, "AttributeError"),
    }
    assert got["wide"] == "<velmor.quenda.Enum handle=0xffffffffffffffff>"
    assert got["make"] == ["ValueError", "OverflowError", "OverflowError", "TypeError", "TypeError"]
    assert got["construct"] == ["TypeError"] * 3
    # Only Object is taken for a wrapper of a managed reference object.
    assert got["marker"] == {"type": ("unmarked", False), "object": (None, True),
                             "enum": ("unmarked", False)}
    assert got["subclass"] == "TypeError"


def test_reflection_objects_free_their_handle_once_through_the_runtime():
    got = run_script(
        QUENDA_SETUP,
        f"""
        probe = ctypes.CDLL({str(FREE_PROBE)!r}, mode=ctypes.RTLD_GLOBAL)
        probe.free_probe_count.restype = ctypes.c_size_t
        probe.free_probe_handle.restype = ctypes.c_size_t
        probe.free_probe_handle.argtypes = [ctypes.c_size_t]
        def freed():
            return [probe.free_probe_handle(i) for i in range(probe.free_probe_count())]

        steps = []
        convert_type, build_type, transient_type = api("Type")
        convert_object, build_object, transient_object = api("Object")
        t = quenda._make_type(0x11)
        o = build_object(0x22)
        e = quenda._make_enum(0x33)
        for obj in (t, o, e):
            converted(convert_object, obj)
            converted(transient_object, obj)
        del obj
        converted(convert_type, t)
        build_type(None)
        for value in (0, -1, "x"):
            outcome(quenda._make_object, value)
        steps.append(freed())
        del t
        steps.append(freed())
        del o
        steps.append(freed())
        del e
        steps.append(freed())
        report(steps)
        """
    )
    assert got == [[], [0x11], [0x11, 0x22], [0x11, 0x22, 0x33]]


# ---------------------------------------------------------------------------
# velmor.vostrin

ENUMERATIONS = {
    "FileMode": [("CREATE_NEW", 1), ("CREATE", 2), ("OPEN", 3), ("OPEN_OR_CREATE", 4), ("TRUNCATE", 5), ("APPEND", 6)],
    "FileAccess": [("READ", 1), ("WRITE", 2), ("READ_WRITE", 3)],
    "SeekOrigin": [("BEGIN", 0), ("CURRENT", 1), ("END", 2)],
}
FOREIGN_INPUTS = {"3": "int", "'OPEN'": "str", "None": "NoneType", "3.0": "float"}


def test_stream_enumerations_and_their_converters():
    got = run_script(
        f"""
        import enum
        import velmor.vostrin as vostrin
        Converter = ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object, ctypes.POINTER(ctypes.c_int32))
        Builder = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_int32)
        def converted(converter, obj):
            out = ctypes.c_int32(-99)
            status = converter(obj, ctypes.byref(out))
            return (status, out.value)
        names = {list(ENUMERATIONS)!r}
        classes = {{name: getattr(vostrin, name) for name in names}}
        inputs = {{(owner, member.name): member for owner, cls in classes.items() for member in cls}}
        inputs.update({{("foreign", expression): eval(expression) for expression in {list(FOREIGN_INPUTS)!r}}})
        results = {{}}
        for name, cls in classes.items():
            convert = capsule_entry(vostrin, "_C_APIT_" + name, 0, Converter)
            build = capsule_entry(vostrin, "_C_APIT_" + name, 1, Builder)
            built = {{}}
            for value in range(-1, 8):
                kind, member = outcome(build, value)
                built[value] = member.name if kind == "ok" and member is cls(value) else (kind, member)
            results[name] = {{
                "members": [(member.name, member.value) for member in cls],
                "class": (cls.__module__, cls.__qualname__, issubclass(cls, enum.IntEnum)),
                "convert": {{key: outcome(converted, convert, obj) for key, obj in inputs.items()}},
                "build": built,
            }}
        report(results)
        """
    )
    assert set(got) == set(ENUMERATIONS)
    for name, members in ENUMERATIONS.items():
        result = got[name]
        assert result["members"] == members
        assert result["class"] == ("velmor.vostrin", name, True)

        expected_convert = {}
        for owner, owner_members in ENUMERATIONS.items():
            for member, value in owner_members:
                # Members of another enumeration may have the same value: only the type counts.
                expected_convert[(owner, member)] = (
                    ("ok", (1, value)) if owner == name else ("TypeError", f"can't build {name} value from '{owner}'")
                )
        for expression, type_name in FOREIGN_INPUTS.items():
            expected_convert[("foreign", expression)] = ("TypeError", f"can't build {name} value from '{type_name}'")
        assert result["convert"] == expected_convert

        valid = {value: member for member, value in members}
        for value, built in result["build"].items():
            if value in valid:
                assert built == valid[value]
            else:
                assert built == ("ValueError", f"{value} is not a valid {name}")


# ---------------------------------------------------------------------------
# velmor.nessel

def MEMORYVIEW(data):
    """Marks data that the scenario hands to the stream as a memoryview."""
    return ("memoryview", data)


# (title, initial content, operations, outcome of each operation: its result or the exception's name)
STREAM_SCRIPTS = [
    ("read in chunks", b"hello world",
     [("read", 5), ("read", 1), ("read", -1), ("read", 3), ("tell",)],
     [b"hello", b" ", b"world", b"", 11]),
    ("write then read back", None,
     [("write", b"abc"), ("tell",), ("seek", 0), ("read",), ("getvalue",)],
     [3, 3, 0, b"abc", b"abc"]),
    ("overwrite in the middle", b"0123456789",
     [("seek", 3), ("write", bytearray(b"XY")), ("tell",), ("getvalue",)],
     [3, 2, 5, b"012XY56789"]),
    ("seek from the end and from the position", b"0123456789",
     [("seek", -3, 2), ("read", 2), ("seek", -4, 1), ("read", 1), ("seek", 0, 2), ("read", 1), ("seek", -50, 1)],
     [7, b"78", 5, b"5", 10, b"", 0]),
    ("writing past the end fills with zeros", b"ab",
     [("seek", 5), ("write", b"Z"), ("getvalue",)],
     [5, 1, b"ab\0\0\0Z"]),
    ("truncate keeps the position", b"0123456789",
     [("seek", 8), ("truncate", 4), ("tell",), ("read",), ("getvalue",)],
     [8, 4, 8, b"", b"0123"]),
    ("truncate at the position", b"0123456789",
     [("seek", 6), ("truncate",), ("getvalue",)],
     [6, 6, b"012345"]),
    ("readinto", b"abcdef",
     [("readinto", 4), ("readinto", 4), ("readinto", 4)],
     [(4, b"abcd"), (2, b"ef"), (0, b"")]),
    ("memoryview content", MEMORYVIEW(b"xyz"),
     [("read",), ("write", MEMORYVIEW(b"!")), ("getvalue",)],
     [b"xyz", 1, b"xyz!"]),
    ("refused arguments", b"abc",
     [("seek", -1), ("seek", 0, 3), ("truncate", -1), ("write", "text"), ("tell",)],
     ["ValueError", "ValueError", "ValueError", "TypeError", 0]),
    ("closed stream", b"abc",
     [("close",), ("read",), ("write", b"x"), ("seek", 0), ("tell",), ("readable",), ("writable",), ("seekable",)],
     [None] + ["ValueError"] * 7),
]


def test_bytes_as_stream_operations():
    cases = [(initial, ops) for _, initial, ops, _ in STREAM_SCRIPTS]
    got = run_script(
        f"""
        import velmor.nessel as nessel
        def unmarked(value):
            return memoryview(value[1]) if isinstance(value, tuple) else value
        def perform(stream, name, *args):
            if name == "readinto":
                buffer = bytearray(args[0])
                count = stream.readinto(buffer)
                return (count, bytes(buffer[:count]))
            return getattr(stream, name)(*map(unmarked, args))
        results = []
        for initial, ops in {cases!r}:
            stream = nessel.BytesAsStream() if initial is None else nessel.BytesAsStream(unmarked(initial))
            steps = []
            for op in ops:
                kind, value = outcome(perform, stream, *op)
                steps.append(value if kind == "ok" else kind)
            results.append(steps)
        report(results)
        """
    )
    assert len(got) == len(STREAM_SCRIPTS)
    for (title, _, _, expected), steps in zip(STREAM_SCRIPTS, got):
        assert steps == expected, title


def test_bytes_as_stream_is_a_raw_io_stream():
    got = run_script(
        """
        import io
        import velmor.nessel as nessel
        content = bytearray(b"abc")
        stream = nessel.BytesAsStream(content)
        content[0] = ord("z")  # the stream took a copy
        text = io.TextIOWrapper(io.BufferedRandom(nessel.BytesAsStream()), encoding="utf-8")
        text.write("h\\u00e9llo\\nworld\\n")
        text.flush()
        text.seek(0)
        report({
            "class": (nessel.BytesAsStream.__module__, nessel.BytesAsStream.__qualname__),
            "raw": isinstance(stream, io.RawIOBase),
            "modes": (stream.readable(), stream.writable(), stream.seekable()),
            "copied": stream.read(),
            "text": text.readlines(),
            "bad_initial": [outcome(nessel.BytesAsStream, value)[0] for value in (5, "abc")],
        })
        """
    )
    assert got == {
        "class": ("velmor.nessel", "BytesAsStream"),
        "raw": True,
        "modes": (True, True, True),
        "copied": b"abc",
        "text": ["h\u00e9llo\n", "world\n"],
        "bad_initial": ["TypeError", "TypeError"],
    }
