"""Calls into the product's exported functions through ctypes."""
import ctypes


def bind(native, name, argtypes, restype=ctypes.c_int):
    """The exported function `name` of `native`, with its argument and result types set."""
    function = getattr(native, name)
    function.argtypes = argtypes
    function.restype = restype
    return function


def capsule_name(capsule):
    """The name a capsule was made with."""
    get_name = ctypes.pythonapi.PyCapsule_GetName
    get_name.argtypes = [ctypes.py_object]
    get_name.restype = ctypes.c_char_p
    return get_name(capsule).decode()


def capsule_table(capsule, size=2):
    """The function table a conversion capsule points at."""
    get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
    get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]
    get_pointer.restype = ctypes.c_void_p
    address = get_pointer(capsule, capsule_name(capsule).encode())
    return (ctypes.c_void_p * size).from_address(address)
