"""The conversion capsules and cast helpers of the native value types."""
import ctypes

import pytest

import velmor_standin as kit

CONVERTER = ctypes.PYFUNCTYPE(ctypes.c_int, ctypes.py_object, ctypes.c_void_p)
BUILDER = ctypes.PYFUNCTYPE(ctypes.py_object, ctypes.c_void_p)
_get_pointer = ctypes.pythonapi.PyCapsule_GetPointer
_get_pointer.restype = ctypes.c_void_p
_get_pointer.argtypes = [ctypes.py_object, ctypes.c_char_p]


class PointRecord(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int32), ("y", ctypes.c_int32)]


class ColorRecord(ctypes.Structure):
    _fields_ = [("a", ctypes.c_uint8), ("r", ctypes.c_uint8), ("g", ctypes.c_uint8),
                ("b", ctypes.c_uint8), ("state", ctypes.c_int32)]


@pytest.fixture(scope="module")
def g(gravia):
    return gravia


def table(g, attribute):
    capsule = getattr(g, attribute)
    address = _get_pointer(capsule, f"velmor.gravia.{attribute}".encode())
    return (ctypes.c_void_p * 2).from_address(address)


NAMES = ("Point", "PointF", "Rectangle", "RectangleF", "Size", "SizeF", "Color")


def test_two_capsules_per_type_in_module_order(g):
    capsules = [k for k in vars(g) if k.startswith(("_C_APIT_", "_C_APITV1_"))
                and k.split("_")[-1] in NAMES]
    assert capsules == [f"{p}{n}" for n in NAMES for p in ("_C_APITV1_", "_C_APIT_")]
    for name in NAMES:
        v1, v0 = table(g, f"_C_APITV1_{name}"), table(g, f"_C_APIT_{name}")
        assert v1[0] != v0[0] and v1[1] == v0[1]


def test_version_1_entry_copies(g):
    convert = CONVERTER(table(g, "_C_APITV1_Point")[0])
    p = g.Point(3, 4)
    record = PointRecord()
    assert convert(p, ctypes.addressof(record)) == 1
    p.x = 99
    assert (record.x, record.y) == (3, 4)


def test_version_0_entry_points_at_the_payload(g):
    convert = CONVERTER(table(g, "_C_APIT_Color")[0])
    c = g.Color(1, 2, 3)
    slot = ctypes.c_void_p()
    assert convert(c, ctypes.addressof(slot)) == 1
    record = ColorRecord.from_address(slot.value)
    assert (record.a, record.r, record.state) == (255, 1, 0)
    record.r = 200  # the object's own payload
    assert c.r == 200


@pytest.mark.parametrize("attribute", ["_C_APIT_Point", "_C_APITV1_Point"])
def test_entry_0_refuses_other_objects(g, attribute):
    convert = CONVERTER(table(g, attribute)[0])
    record = PointRecord(7, 7)
    with pytest.raises(TypeError, match=r"^argument should be Point, not 'velmor.gravia.PointF'$"):
        convert(g.PointF(), ctypes.addressof(record))
    assert (record.x, record.y) == (7, 7)


def test_entry_1_builds_a_new_object(g):
    build = BUILDER(table(g, "_C_APIT_Color")[1])
    record = ColorRecord(10, 20, 30, 40, 0x1B06)
    c = build(ctypes.addressof(record))
    assert type(c) is g.Color and (c.a, c.r, c.g, c.b) == (10, 20, 30, 40)
    assert c.is_named_color and c.name == "Transparent"  # the state came along
    assert build(ctypes.addressof(record)) is not c


def test_cast_helpers(g):
    boxed = g.Point(1, 2)._as_uni_obj()
    info = kit.object_info(boxed.handle)
    assert info["type"] == "System.Drawing.Point" and info["properties"] == {"x": 1, "y": 2}
    types = g.Point._type_of(), g.SizeF().get_type()
    assert [kit.object_info(t.handle)["properties"]["name"] for t in types] == [
        "System.Drawing.Point", "System.Drawing.SizeF"]
    assert g.Point._is_assignable(boxed) is True and g.Size._is_assignable(boxed) is False
    assert g.Point._is_assignable(5) is False
    back = g.Point._reinterpret_obj(boxed)
    assert type(back) is g.Point and back == g.Point(1, 2)
    cast = g.Point._cast_to(boxed)
    assert (cast.status, cast.value) == (1, g.Point(1, 2))
    assert g.Point._cast_to(None).status == 0 and g.Point._cast_to(5).status == 0
    assert g.Size._cast_as(boxed).status == 0
    with pytest.raises(RuntimeError, match="Unable to cast object of type 'System.Drawing.Point' "
                                           "to type 'System.Drawing.Size'"):
        g.Size._cast_to(boxed)
    with pytest.raises(TypeError, match=r"^_reinterpret_obj\(\) expects a .Net Object argument, "
                                        r"got a int object$"):
        g.Point._reinterpret_obj(1)


def test_cast_from(g):
    object_type = g.Point._type_of()
    kit.set_property(object_type.handle, "name", "System.Object")
    cast = g.Point(5, 6)._cast_from(object_type)
    assert cast.status == 1
    assert kit.object_info(cast.value.handle)["properties"] == {"x": 5, "y": 6}
    with pytest.raises(TypeError, match=r"^_cast_from\(\) expects a .Net Type argument, "
                                        r"got a int object$"):
        g.Size()._cast_from(1)
    # Types without a managed btp_CastFrom answer the empty cast result at once.
    for value in (g.PointF(), g.Rectangle(), g.RectangleF(), g.Color()):
        empty = value._cast_from("anything")
        assert (empty.status, empty.value) == (0, None)
