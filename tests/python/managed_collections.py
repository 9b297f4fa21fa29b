"""Helpers of the collection and stream tests: protocol wrappers over
stand-in managed objects with real storage, and the managed call log."""
import ctypes
import gc

import velmor_standin as kit

GRAVIA = "WrpInterop.Velmor.Gravia"
LIST = "Velmor.WrpGen.Interop.SiApiCntList"
COLLECTION = "Velmor.WrpGen.Interop.SiApiCntCollection"
ARRAY = "Velmor.WrpGen.Interop.SiApiArray"
ARRAY_LIST = "Velmor.WrpGen.Interop.SiApiArrayList"
STREAM = "Velmor.WrpGen.Interop.SiApiStream"


def interop():
    import velmor.gravia._wrpgen._interop as module

    return module


def wrap(type_name, handle):
    """A protocol wrapper of `type_name` over the managed object `handle`,
    made by the product's own cast."""
    source = kit.object_wrapper(handle)
    result = getattr(interop(), type_name)._cast_to(source)
    assert result.status == 1, result
    return result.value


def handle_of(wrapper):
    """The managed handle a wrapper owns (the field after the object header)."""
    return ctypes.c_void_p.from_address(id(wrapper) + 16).value


def object_id(wrapper) -> int:
    """The stand-in's id of the object a wrapper owns."""
    return kit.handle_id(handle_of(wrapper))


def ref(wrapper) -> str:
    """A wrapper's handle as the call log writes it."""
    return f"#{object_id(wrapper)}"


def stored(wrapper) -> dict:
    """The properties the stand-in keeps for a wrapper's object."""
    return kit.object_info(handle_of(wrapper))["properties"]


def ilist(*items):
    return wrap("_IListWrapper", kit.make_list(*items))


def icol(*items):
    return wrap("_IColWrapper", kit.make_list(*items))


def calls(cls=None, member=None):
    """(member, args) of the logged managed calls of the protocol classes."""
    return [(c["member"], c["args"]) for c in kit.managed_calls()
            if c["class"].startswith("Velmor.WrpGen.Interop.SiApi")
            and (cls is None or c["class"] == cls) and (member is None or c["member"] == member)]


def args_of(cls, member):
    """The integer arguments of each logged call of `member` (handles and
    records dropped)."""
    result = []
    for _, text in calls(cls, member):
        numbers = []
        for part in text.split(", "):
            try:
                numbers.append(int(part))
            except ValueError:
                pass
        result.append(tuple(numbers))
    return result


def product_function(name, restype, *argtypes):
    import velmor.gravia

    function = getattr(ctypes.PyDLL(velmor.gravia.__file__), name)
    function.restype = restype
    function.argtypes = list(argtypes)
    return function


class VariantArg(ctypes.Structure):
    _fields_ = [("kind", ctypes.c_int32), ("payload", ctypes.c_uint64)]


def check_nothing_left(before_handles, before_storage):
    gc.collect()
    assert kit.live_handles() == before_handles
    assert kit.storage_count() == before_storage
    assert kit.faults() == []


# Buffer exporters read back as a variant, by name, with what comes back:
# every kind of contiguous view the byte-array converter takes, and the
# strided views that refuse a simple request.
BUFFER_VALUES = {
    "bytes": (b"abcd", bytearray(b"abcd")),
    "bytearray": (bytearray(b"\x00\xff"), bytearray(b"\x00\xff")),
    "memoryview": (memoryview(b"view"), bytearray(b"view")),
    "slice": (memoryview(b"abcdef")[1:4], bytearray(b"bcd")),
    "slice step 1": (memoryview(b"abcdef")[::1], bytearray(b"abcdef")),
    "cast": (memoryview(bytearray(b"abcd")).cast("I"), bytearray(b"abcd")),
    "cast 2-D": (memoryview(b"abcd").cast("B", (2, 2)), bytearray(b"abcd")),
    "read-only": (memoryview(b"read-only"), bytearray(b"read-only")),
    "empty": (memoryview(b""), bytearray()),
}
STRIDED_VIEWS = {
    "step 2": memoryview(b"abcd")[::2],
    "empty step 2": memoryview(b"")[::2],
    "step -1": memoryview(b"abcdef")[::-1],
}
