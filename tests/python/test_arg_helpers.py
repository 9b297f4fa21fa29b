"""The argument helpers of the hand-written protocol methods."""
import ctypes

import pytest


@pytest.fixture(scope="module")
def native(gravia):
    library = ctypes.PyDLL(gravia.__file__)
    check = library.fn_check_args_count_out_of_range
    check.argtypes = [ctypes.c_ssize_t, ctypes.c_char_p, ctypes.c_ssize_t, ctypes.c_ssize_t]
    check.restype = ctypes.c_int
    optional = library.fn_conv_py_optional_to_ssize_t
    optional.argtypes = [ctypes.py_object, ctypes.POINTER(ctypes.c_ssize_t)]
    optional.restype = ctypes.c_int
    return library


@pytest.mark.parametrize("given, name, low, high, text", [
    (2, b"pop", 0, 1, "pop() takes at most 1 argument (2 given)"),
    (0, None, 1, 1, "function takes exactly 1 argument (0 given)"),
    (0, b"f", 2, 3, "f() takes at least 2 arguments (0 given)"),
    (5, b"g", 1, 3, "g() takes at most 3 arguments (5 given)"),
])
def test_count_errors(native, given, name, low, high, text):
    with pytest.raises(TypeError) as raised:
        native.fn_check_args_count_out_of_range(given, name, low, high)
    assert str(raised.value) == text


def test_count_in_range(native):
    assert native.fn_check_args_count_out_of_range(1, b"pop", 0, 1) == 0


def _optional(native, value):
    out = ctypes.c_ssize_t(-99)
    status = native.fn_conv_py_optional_to_ssize_t((value,), ctypes.byref(out))
    return status, out.value


def test_optional_index(native):
    assert _optional(native, None) == (1, -99)
    assert _optional(native, 7) == (1, 7)
    assert _optional(native, -1) == (1, -1)
    assert _optional(native, True) == (1, 1)


@pytest.mark.parametrize("value, error, text", [
    (1.5, TypeError, "argument should be integer or None, not 'float'"),
    ("3", TypeError, "argument should be integer or None, not 'str'"),
    (2 ** 70, OverflowError, None),
])
def test_optional_index_errors(native, value, error, text):
    with pytest.raises(error) as raised:
        _optional(native, value)
    if text is not None:
        assert str(raised.value) == text
