"""Calls into the product's exported functions through ctypes."""
import ctypes


def bind(native, name, argtypes, restype=ctypes.c_int):
    """The exported function `name` of `native`, with its argument and result types set."""
    function = getattr(native, name)
    function.argtypes = argtypes
    function.restype = restype
    return function
