"""The read, write and buffer groups of the static callback table handed to managed code."""
import ctypes

import pytest

import native_calls
import velmor_standin as kit

GRAVIA = "WrpInterop.Velmor.Gravia"

READ = [
    "fn_read_py_string", "fn_read_py_bool", "fn_read_py_vers_long", "fn_read_py_double",
    "fn_read_py_decimal", "fn_read_py_decimal_tuple", "fn_read_py_vers_datetime", "fn_read_py_vers_date",
    "fn_read_py_vers_time", "fn_read_py_datetimedelta", "fn_read_py_guid",
]
WRITE = [
    "fn_write_py_tpo",
    "fn_write_py_bool", "fn_write_py_long", "fn_write_py_ulong", "fn_write_py_longlong",
    "fn_write_py_ulonglong", "fn_write_py_double", "fn_write_py_decimal", "fn_write_py_date_time",
    "fn_write_py_date_time_offset", "fn_write_py_datetimedelta", "fn_write_py_timezone", "fn_write_py_guid",
    "fn_write_py_char",
]
BUFFER = ["fn_get_sizeof_py_byffer", "fn_create_py_byffer", "fn_read_py_buffer_view", "fn_release_py_buffer"]
WRAPPER = ["fn_try_write_py_tpo"]


@pytest.fixture(scope="module")
def groups(gravia, standin):
    address = kit.registered_callback_address(GRAVIA, "SetPyStaticCallbacks")
    assert address
    return (ctypes.c_void_p * 9).from_address(address), ctypes.PyDLL(gravia.__file__)


@pytest.mark.parametrize("position, names", [(0, READ), (1, WRITE), (2, BUFFER), (3, WRAPPER)],
                         ids=["read", "write", "buffer", "wrapper"])
def test_group_entries_in_contract_order(groups, position, names):
    table, native = groups
    entries = (ctypes.c_void_p * len(names)).from_address(table[position])
    expected = [None if name is None else native_calls.entries(native)[name] for name in names]
    assert list(entries) == expected
