"""Calls into the product's exported functions through ctypes."""
import ctypes
import functools
import re
import subprocess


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


_ENTRY = re.compile(r"PyShEntryIXadL_Z(\d+)")


def entries(native):
    """{function name: address} of the entries that managed code is given
    for the module's functions (the engine's entry of each, which stops a
    thread ended inside it before it reaches the managed frame), read off
    the module's own symbol table: the entries are local symbols."""
    return _entries(native._name, native)


@functools.lru_cache(maxsize=None)
def _entries(path, native):
    listing = subprocess.run(["nm", "--defined-only", path], capture_output=True, text=True, check=True).stdout
    values, found = {}, {}
    for line in listing.splitlines():
        parts = line.split()
        if len(parts) != 3:
            continue
        value, symbol = int(parts[0], 16), parts[2]
        values[symbol] = value
        match = _ENTRY.search(symbol)
        if match:
            found[symbol[match.end():match.end() + int(match.group(1))]] = value
    init = next(symbol for symbol in values if symbol.startswith("PyInit_"))
    base = ctypes.cast(getattr(native, init), ctypes.c_void_p).value - values[init]
    return {name: base + value for name, value in found.items()}
