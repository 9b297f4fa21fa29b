"""Regressions of the engine of the generated types (py_wrappers and the
object layer), each one a fault that was found and fixed."""
import pytest

import velmor_standin as kit

from startup import load_error, start

# An import that fails before the root builder runs: no enumeration type is
# made, yet the module's exported converters are reachable by address.
_CALL_ENUM_CONVERTER = """
import ctypes, glob, os
folders = [os.path.join(p, "velmor") for p in sys.path if p]
library = next(f for d in folders for f in glob.glob(os.path.join(d, "gravia.*.so")))
convert = getattr(ctypes.PyDLL(library), %(symbol)r)
convert.restype = ctypes.py_object
convert.argtypes = [ctypes.c_int32]
try:
    convert(2)
    result["converted"] = None
except Exception as error:
    result["converted"] = [type(error).__name__, str(error),
                           type(error.__cause__).__name__ if error.__cause__ else None]
"""


@pytest.mark.parametrize("symbol, qualified", [
    ("wrpPy_conv_clr_to_py_69165C0A_ContentAlignment", "velmor.gravia.ContentAlignment"),
    ("wrpPy_conv_clr_to_py_0C3D3D49_GraphicsUnit", "velmor.gravia.GraphicsUnit"),
])
def test_enum_result_converter_before_its_type_exists_raises(symbol, qualified):
    report = start(after=_CALL_ENUM_CONVERTER % {"symbol": symbol}, load_result=0)
    assert report["returncode"] == 0, report["stderr"]
    assert report["error"] == load_error(-1007)
    assert report["converted"] == [
        "ImportError", f"enum type '{qualified}' is not initialized", "TypeError"]


def test_a_failed_second_init_keeps_the_object_held_before(gravia, standin, live):
    brush = gravia.SolidBrush(gravia.Color.red)
    before = kit.live_handles()
    kit.set_throw("WrpInterop.Velmor.Gravia", "WrpNs_System.WrpNs_Drawing.WrpCs_SolidBru_43898902",
                  "ctor_000_SolidBrush", "System.OutOfMemoryException", "no brush")
    try:
        with pytest.raises(RuntimeError, match="no brush"):
            brush.__init__(gravia.Color.blue)
    finally:
        kit.clear_throw()
    assert brush.color == gravia.Color.red
    assert kit.live_handles() == before

