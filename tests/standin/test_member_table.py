"""The member table of an interop assembly: hand-written rows registered as
replacements take the place of the generated rows of the same members,
silently, and the class's other generated rows stay. Driven through ctypes
without the product, in a fresh process (the table is filled when the
assembly is loaded)."""

import json
import textwrap
from pathlib import Path

import pytest

import velmor_standin as kit

HERE = Path(__file__).resolve().parent
G = kit.ASSEMBLIES["gravia"]
UNIT_CONVERT = "WrpNs_System.WrpNs_Drawing.WrpNs_Printing.WrpCs_PrinterU_A0C2CDC5"

pytestmark = pytest.mark.skipif(not Path(kit.paths()["core_lib"]).is_file(),
                                reason="stand-in not built")


def test_replacement_rows_take_the_place_of_generated_ones():
    code = f"""
        import ctypes, json, sys
        sys.path.insert(0, {str(HERE)!r})
        import velmor_standin as kit
        from fake_product import FakeProduct
        lib = kit.preload_and_start_runtime()
        p = FakeProduct(lib)
        cls = {UNIT_CONVERT!r}
        double = p.member(cls, "call_000_Convert", ctypes.c_double, ctypes.c_double,
                          ctypes.c_int32, ctypes.c_int32)
        integer = p.member(cls, "call_001_Convert", ctypes.c_int32, ctypes.c_int32,
                           ctypes.c_int32, ctypes.c_int32)
        unbound = [m for m in ("call_002_Convert", "call_003_Convert", "call_004_Convert",
                               "call_005_Convert", "btp_TypeOf", "btp_CastTo",
                               "btp_ReInterpretObj", "btp_CastAs", "btp_IsAssignable")
                   if kit.create_delegate(lib, {G!r}, cls, m)[0] != 0]
        print("RESULT " + json.dumps({{
            "double": double(1.0, 0, 2), "integer": integer(15, 1, 0),
            "overflow": integer(2**31 - 1, 0, 2), "raised": p.raised, "unbound": unbound}}))
    """
    proc = kit.run_python(textwrap.dedent(code))
    assert proc.returncode == 0, proc.stderr
    assert "registered twice" not in proc.stderr
    got = json.loads(next(line for line in proc.stdout.splitlines()
                          if line.startswith("RESULT "))[len("RESULT "):])
    # The generated rows answer the kinds' defaults (0); the replacements compute.
    assert got["double"] == pytest.approx(25.4)
    assert got["integer"] == 2  # 1.5 rounds to even
    assert got["overflow"] == 0
    assert got["raised"] == [["System.OverflowException",
                              "Arithmetic operation resulted in an overflow."]]
    assert got["unbound"] == []
