"""Images, bitmaps and the imaging types where the member sweep cannot reach:
pictures that survive a save to a Python stream, a managed stream or a file
and a load back; which constructor or overload each argument form reaches
(the call log) and the full message lists of refused calls; the encoder
parameter routing table with the values each form keeps; Guids in their
managed byte order; fresh wrappers from static reads; range and buffer
errors of property items; colour matrices in single precision; arrays the
managed side reads item by item (None items, refused items); the image
attributes' overload groups; the two faces of get_metafile_header; bounds
through a by-reference list; locked bits; disposal in `with`."""
import array
import fnmatch
import gc
import io
import pathlib
import struct
import types
import uuid

import pytest

import levels
import velmor_standin as kit
from managed_collections import handle_of, wrap as wrap_protocol, object_id, ref

DRAWING = "WrpNs_System.WrpNs_Drawing."
IMAGING = DRAWING + "WrpNs_Imaging."
IMAGE = DRAWING + "WrpCs_Image_E71BF8B3"
BITMAP = DRAWING + "WrpCs_Bitmap_DB30973A"
IMAGE_FORMAT = IMAGING + "WrpCs_ImageFor_880E0B3C"
FRAME_DIMENSION = IMAGING + "WrpCs_FrameDim_21CBBE05"
ENCODER = IMAGING + "WrpCs_Encoder_204592F5"
PARAMETER = IMAGING + "WrpCs_EncoderP_91E140D8"
PROPERTY_ITEM = IMAGING + "WrpCs_Property_8606C0B8"
ATTRIBUTES = IMAGING + "WrpCs_ImageAtt_0C843815"
METAFILE = IMAGING + "WrpCs_Metafile_BFDACD80"
STREAM = "Velmor.WrpGen.Interop.SiApiStream"

RGB24 = 137224  # PixelFormat.FORMAT_24BPP_RGB
RECORD = struct.Struct("<4s3i16s")  # the stand-in's saved picture


@pytest.fixture(scope="module")
def imaging(gravia):
    import velmor.gravia.imaging as module

    return module


@pytest.fixture(autouse=True)
def clean_record(gravia):
    kit.clear_generic_readback()
    yield
    kit.clear_generic_readback()


def calls_of(*classes):
    """(member, args) of the logged calls of the interop classes, casts aside."""
    return [(c["member"], c["args"]) for c in kit.managed_calls()
            if c["class"] in classes and not c["member"].startswith("btp_")]


def members_of(*classes):
    return [member for member, _ in calls_of(*classes)]




def wrap(python_type, managed_name, *interfaces):
    """A wrapper of `python_type` over a new stand-in object of `managed_name`."""
    cast = python_type._cast_to(kit.object_wrapper(kit.new_object(managed_name, interfaces=interfaces)))
    assert cast.status == 1
    return cast.value


def read_back():
    return [(r["entry"], r["index"], r["status"]) for r in kit.generic_readback()]


def single(value: float) -> float:
    """The Single nearest to `value`, widened back to a double."""
    return struct.unpack("<f", struct.pack("<f", value))[0]


def picture(image):
    return image.width, image.height, image.pixel_format


# ---- static properties and Guids ---------------------------------------------

STATICS = {
    "ImageFormat": (IMAGE_FORMAT, [
        ("memory_bmp", "MemoryBmp"), ("bmp", "Bmp"), ("emf", "Emf"), ("wmf", "Wmf"), ("gif", "Gif"),
        ("jpeg", "Jpeg"), ("png", "Png"), ("tiff", "Tiff"), ("exif", "Exif"), ("icon", "Icon")]),
    "FrameDimension": (FRAME_DIMENSION, [("time", "Time"), ("resolution", "Resolution"), ("page", "Page")]),
    "Encoder": (ENCODER, [
        ("COMPRESSION", "Compression"), ("COLOR_DEPTH", "ColorDepth"), ("SCAN_METHOD", "ScanMethod"),
        ("VERSION", "Version"), ("RENDER_METHOD", "RenderMethod"), ("QUALITY", "Quality"),
        ("TRANSFORMATION", "Transformation"), ("LUMINANCE_TABLE", "LuminanceTable"),
        ("CHROMINANCE_TABLE", "ChrominanceTable"), ("SAVE_FLAG", "SaveFlag"), ("COLOR_SPACE", "ColorSpace"),
        ("IMAGE_ITEMS", "ImageItems"), ("SAVE_AS_CMYK", "SaveAsCmyk")]),
}


@pytest.mark.parametrize("type_name", STATICS)
def test_every_static_read_asks_again_and_gives_a_new_object(imaging, live, type_name):
    cls = getattr(imaging, type_name)
    interop, names = STATICS[type_name]
    instance = cls(uuid.UUID(int=7))
    kit.clear_log()
    for name, _ in names:
        first, second, through_instance = getattr(cls, name), getattr(cls, name), getattr(instance, name)
        for read in (first, second, through_instance):
            assert type(read) is cls
        assert len({object_id(first), object_id(second), object_id(through_instance)}) == 3
    assert calls_of(interop) == [(f"getsa_{getter}", "") for _, getter in names for _ in range(3)]


GUID_TYPES = [("ImageFormat", IMAGE_FORMAT), ("FrameDimension", FRAME_DIMENSION), ("Encoder", ENCODER)]


@pytest.mark.parametrize("by_keyword", [False, True], ids=["positional", "keyword"])
@pytest.mark.parametrize("type_name, interop", GUID_TYPES, ids=[t for t, _ in GUID_TYPES])
@pytest.mark.parametrize("guid, managed_bytes", [
    (uuid.UUID("00000001-0000-0000-0000-000000000000"), "01" + "00" * 15),
    (uuid.UUID("00112233-4455-6677-8899-aabbccddeeff"), "33221100" "5544" "7766" "8899aabbccddeeff"),
], ids=["first-field-1", "mixed"])
def test_a_guid_crosses_in_managed_byte_order_and_comes_back_equal(imaging, live, type_name, interop,
                                                                   guid, managed_bytes, by_keyword):
    cls = getattr(imaging, type_name)
    kit.clear_log()
    made = cls(guid=guid) if by_keyword else cls(guid)
    back = made.guid
    assert type(back) is uuid.UUID and back == guid
    assert calls_of(interop) == [(f"ctor_000_{type_name}", managed_bytes), ("get_Guid", ref(made))]


@pytest.mark.parametrize("value, name", [
    ("00000001-0000-0000-0000-000000000000", "str"), (uuid.UUID(int=1).bytes_le, "bytes"),
    (None, "NoneType"), (1, "int")])
def test_anything_but_a_uuid_is_refused_as_a_guid(imaging, live, value, name):
    message = f"can't build Guid from '{name}'"
    kit.clear_log()
    for make in (imaging.ImageFormat, imaging.FrameDimension, imaging.Encoder):
        with pytest.raises(TypeError) as raised:
            make(value)
        assert raised.value.args == (message,)
    codec = wrap(imaging.ImageCodecInfo, "System.Drawing.Imaging.ImageCodecInfo")
    with pytest.raises(TypeError, match=f"^{message}$"):
        codec.clsid = value
    assert calls_of(IMAGE_FORMAT, FRAME_DIMENSION, ENCODER) == []


def test_guid_constructor_argument_errors(imaging, live):
    guid = uuid.UUID(int=1)
    with pytest.raises(TypeError, match="^function takes at most 1 argument \\(2 given\\)$"):
        imaging.ImageFormat(guid, guid)
    with pytest.raises(TypeError, match="^function missing required argument 'guid' \\(pos 1\\)$"):
        imaging.ImageFormat(uid=guid)


# ---- property items and buffers -------------------------------------------------

@pytest.fixture
def item(gravia):
    return gravia.Bitmap(2, 2).get_property_item(1)


def test_property_items_come_only_from_images(gravia, imaging, live, item):
    assert type(item) is imaging.PropertyItem
    with pytest.raises(TypeError, match="^type has no available constructor$"):
        imaging.PropertyItem()


@pytest.mark.parametrize("prop, value, error", [
    ("id", 2**31, "value too big to convert to 'Int32'"),
    ("id", -2**31 - 1, "value too small to convert to 'Int32'"),
    ("len", 2**31, "value too big to convert to 'Int32'"),
    ("type", 40000, "value too big to convert to 'Int16'"),
    ("type", -32769, "value too small to convert to 'Int16'"),
])
def test_a_property_item_field_out_of_range_leaves_the_item_unchanged(live, item, prop, value, error):
    setattr(item, prop, 5)
    kit.clear_log()
    with pytest.raises(OverflowError) as raised:
        setattr(item, prop, value)
    assert raised.value.args == (error,)
    assert calls_of(PROPERTY_ITEM) == []
    assert getattr(item, prop) == 5


@pytest.mark.parametrize("prop, value", [("id", -2**31), ("id", 2**31 - 1), ("type", -1), ("type", 32767),
                                         ("len", 0)])
def test_property_item_fields_keep_their_sign(live, item, prop, value):
    setattr(item, prop, value)
    assert getattr(item, prop) == value


@pytest.mark.parametrize("value, logged, back", [
    (b"abc", "bytes[3]", b"abc"),
    (bytearray(b"\x00\xff"), "bytes[2]", b"\x00\xff"),
    (memoryview(b"abcdef")[1:4], "bytes[3]", b"bcd"),
    (array.array("h", [1, 2]), "bytes[4]", struct.pack("=2h", 1, 2)),
    (b"", "bytes[0]", b""),
    (None, "None", None),  # a null array reads null
], ids=["bytes", "bytearray", "memoryview", "array", "empty", "none"])
def test_property_item_value_takes_any_contiguous_buffer(live, item, value, logged, back):
    kit.clear_log()
    item.value = value
    assert calls_of(PROPERTY_ITEM) == [("set_Value", f"{ref(item)}, {logged}")]
    read = item.value
    assert read is None if back is None else (type(read) is bytearray and read == back)


def released_view():
    view = memoryview(b"abc")
    view.release()
    return view


@pytest.mark.parametrize("make, error, message", [
    # The product asks for a simple view, which a strided view refuses, as
    # a view that cannot be had at all does.
    (lambda: memoryview(b"abcdef")[::2], BufferError, "can't get internal buffer"),
    (released_view, BufferError, "can't get internal buffer"),
    (lambda: "abc", TypeError, "can't build byte[] from 'str'"),
], ids=["strided", "released", "str"])
def test_buffers_that_are_refused_as_byte_data(imaging, live, item, make, error, message):
    item.value = b"kept"
    metafile = imaging.Metafile("m.emf")
    kit.clear_log()
    with pytest.raises(error) as raised:
        item.value = make()
    assert raised.value.args == (message,)
    with pytest.raises(error) as raised:
        metafile.play_record(imaging.EmfPlusRecordType.WMF_RECORD_BASE, 0, 3, make())
    assert raised.value.args == (message,)
    assert calls_of(PROPERTY_ITEM, METAFILE) == []
    assert item.value == b"kept"


# ---- encoder parameters -----------------------------------------------------------

class Seq:
    """A sequence with a length that is neither a list nor a buffer."""

    def __init__(self, *items):
        self.items = items

    def __len__(self):
        return len(self.items)

    def __getitem__(self, index):
        return self.items[index]


# (id, values after the encoder, keywords, member, logged after the encoder,
# number of values, value type name)
ROUTES = [
    ("byte-50", (50,), {}, "ctor_000", "50", 1, "BYTE"),
    ("byte-0", (0,), {}, "ctor_000", "0", 1, "BYTE"),
    ("byte-255", (255,), {}, "ctor_000", "255", 1, "BYTE"),
    ("short-256", (256,), {}, "ctor_002", "256", 1, "SHORT"),
    ("short-300", (300,), {}, "ctor_002", "300", 1, "SHORT"),
    ("short-minus-1", (-1,), {}, "ctor_002", "-1", 1, "SHORT"),
    ("short-min", (-32768,), {}, "ctor_002", "-32768", 1, "SHORT"),
    ("long-32768", (32768,), {}, "ctor_003", "32768", 1, "LONG"),
    ("long-70000", (70000,), {}, "ctor_003", "70000", 1, "LONG"),
    ("long-min", (-2**63,), {}, "ctor_003", str(-2**63), 1, "LONG"),
    ("byte-undefined", (5, True), {}, "ctor_001", "5, true", 1, "UNDEFINED"),
    ("byte-defined", (5, False), {}, "ctor_001", "5, false", 1, "BYTE"),
    ("rational", (5, 1), {}, "ctor_004", "5, 1", 1, "RATIONAL"),
    ("rational-keywords", (), {"numerator": 1, "denominator": 2}, "ctor_004", "1, 2", 1, "RATIONAL"),
    ("long-range-wide", (2**31, 1), {}, "ctor_005", "2147483648, 1", 1, "LONG_RANGE"),
    ("long-range-wide-end", (1, -2**31 - 1), {}, "ctor_005", "1, -2147483649", 1, "LONG_RANGE"),
    ("long-range-keywords", (), {"rangebegin": 1, "rangeend": 2}, "ctor_005", "1, 2", 1, "LONG_RANGE"),
    ("rational-range", (1, 2, 3, 4), {}, "ctor_006", "1, 2, 3, 4", 1, "RATIONAL_RANGE"),
    ("rational-range-keywords", (),
     {"numerator1": 1, "demoninator1": 2, "numerator2": 3, "demoninator2": 4},
     "ctor_006", "1, 2, 3, 4", 1, "RATIONAL_RANGE"),
    ("string", ("quality",), {}, "ctor_007", "'quality'", 7, "ASCII"),
    ("none", (None,), {}, "ctor_007", "None", 0, "ASCII"),
    ("bytes", (b"abc",), {}, "ctor_008", "bytes[3]", 3, "BYTE"),
    ("bytearray", (bytearray(b"ab"),), {}, "ctor_008", "bytes[2]", 2, "BYTE"),
    ("memoryview", (memoryview(b"abcd"),), {}, "ctor_008", "bytes[4]", 4, "BYTE"),
    ("array-module", (array.array("i", [1, 2]),), {}, "ctor_008", "bytes[8]", 8, "BYTE"),
    ("bytes-undefined", (b"ab", True), {}, "ctor_009", "bytes[2], true", 2, "UNDEFINED"),
    ("list", ([1, 2, 3],), {}, "ctor_010", "py", 3, "SHORT"),
    ("tuple", ((1, 2),), {}, "ctor_010", "seq", 2, "SHORT"),
    ("sequence", (Seq(1),), {}, "ctor_010", "seq", 1, "SHORT"),
    # the buffer trials refuse a strided view; it is still a sequence
    ("strided-view", (memoryview(b"abcd")[::2],), {}, "ctor_010", "seq", 2, "SHORT"),
    ("two-lists", ([1, 2], [3, 4]), {}, "ctor_012", "py, py", 2, "RATIONAL"),
    ("two-lists-ranges", (), {"rangebegin": [1], "rangeend": (2,)}, "ctor_013", "py, seq", 1, "LONG_RANGE"),
    ("four-lists", ([1], [2], [3], [4]), {}, "ctor_014", "py, py, py, py", 1, "RATIONAL_RANGE"),
    ("four-lists-keywords", (), {"numerator1": [1], "denominator1": [2], "numerator2": [3], "denominator2": [4]},
     "ctor_014", "py, py, py, py", 1, "RATIONAL_RANGE"),
    ("three-ints", (3, 4, 9), {}, "ctor_015", "3, 4, 9", 3, "LONG"),
]


@pytest.mark.parametrize("case", ROUTES, ids=[c[0] for c in ROUTES])
def test_encoder_parameter_routing_and_what_each_form_keeps(imaging, live, case):
    _, values, keywords, member, logged, count, value_type = case
    encoder = imaging.Encoder.QUALITY
    kit.clear_log()
    parameter = imaging.EncoderParameter(encoder, *values, **keywords)
    assert calls_of(PARAMETER) == [(f"{member}_EncoderParameter", f"{ref(encoder)}, {logged}")]
    expected = getattr(imaging.EncoderParameterValueType, f"VALUE_TYPE_{value_type}")
    assert parameter.number_of_values == count
    for read in (parameter.type, parameter.value_type):
        assert type(read) is imaging.EncoderParameterValueType and read == expected
    kept = parameter.encoder
    assert type(kept) is imaging.Encoder and kept is not encoder and object_id(kept) == object_id(encoder)


def test_a_value_type_without_a_member_reads_as_the_plain_int(imaging, live):
    parameter = imaging.EncoderParameter(imaging.Encoder.QUALITY, 2, 99, 0)
    for read in (parameter.type, parameter.value_type):
        assert type(read) is int and read == 99
    assert parameter.number_of_values == 2
    codec = wrap(imaging.ImageCodecInfo, "System.Drawing.Imaging.ImageCodecInfo")
    flags = imaging.ImageCodecFlags
    combined = flags.ENCODER | flags.SUPPORT_BITMAP | flags.BUILTIN
    kit.set_property(handle_of(codec), "flags", int(combined))
    assert type(codec.flags) is int and codec.flags == combined
    codec.flags = flags.DECODER
    assert type(codec.flags) is flags and codec.flags is flags.DECODER
    with pytest.raises(TypeError, match="^can't build ImageCodecFlags value from 'int'$"):
        codec.flags = int(combined)


def test_a_null_encoder_takes_the_byte_form(imaging, live):
    kit.clear_log()
    parameter = imaging.EncoderParameter(None, 5)
    assert calls_of(PARAMETER) == [("ctor_000_EncoderParameter", "null, 5")]
    assert parameter.encoder is None


def expected_messages(value):
    """What the sixteen trials say of `value` given as the only value: the
    converter of each trial's second parameter refuses it."""
    name = type(value).__name__
    scalar = lambda kind: f"can't build '{kind}' from '{name}'"  # noqa: E731
    return ([scalar("Byte")] * 2 + [scalar("Int16"), scalar("Int64"), scalar("Int32"), scalar("Int64"),
                                    scalar("Int32"), f"can't build String from '{name}'"]
            + [f"can't build byte[] from '{name}'"] * 2 + [f"can't build Array value from '{name}'"] * 5
            + [scalar("Int32")])


@pytest.mark.parametrize("make", [lambda m: True, lambda m: 1.5, lambda m: {}, lambda m: m.PixelFormat.MAX],
                         ids=["bool", "float", "dict", "enumeration-member"])
def test_a_value_no_trial_takes_lists_all_sixteen_messages(imaging, live, make):
    """Integer parameters take exact ints only: not a bool, not a member of
    an integer enumeration."""
    value = make(imaging)
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        imaging.EncoderParameter(imaging.Encoder.QUALITY, value)
    assert raised.value.args == (expected_messages(value),)
    assert calls_of(PARAMETER) == []


WIDE = "Python int too large to convert to C long"


@pytest.mark.parametrize("values, keywords, checks", [
    ((2**63,), {}, {0: "value too big to convert to 'Byte'", 2: WIDE, 3: "int too big to convert"}),
    ((300, True), {}, {0: "function takes at most 2 arguments (3 given)", 1: "value too big to convert to 'Byte'",
                       4: "can't build 'Int32' from 'bool'", 15: "can't build 'Int32' from 'bool'"}),
    ((1, 2, 2**31), {}, {15: "value too big to convert to 'Int32'"}),
    ((1, 2, 3, 2**31), {}, {6: "value too big to convert to 'Int32'", 14: "can't build Array value from 'int'"}),
    ((), {"numerator1": 1, "denominator1": 2, "numerator2": 3, "denominator2": 4},
     {6: "function missing required argument 'demoninator1' (pos 3)", 14: "can't build Array value from 'int'"}),
    ((1, 2), {"rangebegin": 1}, {5: "function takes at most 3 arguments (4 given)"}),
], ids=["beyond-64-bits", "300-and-true", "three-one-wide", "four-one-wide", "denominator-spelling",
        "surplus"])
def test_failing_constructions_list_sixteen_messages(imaging, live, values, keywords, checks):
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        imaging.EncoderParameter(imaging.Encoder.QUALITY, *values, **keywords)
    (messages,) = raised.value.args
    assert type(messages) is list and len(messages) == 16
    assert {i: messages[i] for i in checks} == checks
    assert calls_of(PARAMETER) == []


@pytest.mark.parametrize("values, member, refusal, message", [
    (([1, "x"],), "ctor_010", (12, 1, -1), "TypeError: can't build 'Int16' from 'str'"),
    (((1, 2**15),), "ctor_010", (30, 1, -1), "OverflowError: value too big to convert to 'Int16'"),
    (([1], [2, None]), "ctor_012", (13, 1, -1), "TypeError: can't build 'Int32' from 'NoneType'"),
    (([1], [2], [3], [True]), "ctor_014", (13, 0, -1), "TypeError: can't build 'Int32' from 'bool'"),
], ids=["short-list", "short-tuple", "rational-lists", "rational-range-lists"])
def test_a_value_list_read_back_with_a_bad_item_ends_in_a_managed_error(imaging, live, values, member,
                                                                        refusal, message):
    """The lists pass every trial's converter; the managed constructor reads
    them item by item and turns the refused item's error into its own."""
    kit.clear_log()
    with pytest.raises(RuntimeError) as raised:
        imaging.EncoderParameter(imaging.Encoder.QUALITY, *values)
    assert str(raised.value) == f"Proxy error(System.ArgumentException): {message}"
    assert members_of(PARAMETER) == [f"{member}_EncoderParameter"]
    assert read_back()[-1] == refusal


def test_array_forms_need_arrays_of_one_length(imaging, live):
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System.ArgumentException\): Parameter is not valid.$"):
        imaging.EncoderParameter(imaging.Encoder.QUALITY, [1, 2], [3])


def test_encoder_parameters_keep_their_parameter_array(imaging, live):
    kit.clear_log()
    assert list(imaging.EncoderParameters().param) == [None]
    three = imaging.EncoderParameters(3)
    assert members_of(IMAGING + "WrpCs_EncoderP_B25906EE") == ["ctor_001_EncoderParameters",
                                                              "get_Param", "ctor_000_EncoderParameters"]
    assert list(three.param) == [None, None, None]
    first, second = imaging.EncoderParameter(None, 50), imaging.EncoderParameter(None, "lzw")
    three.param = [first, None, second]
    back = three.param
    assert type(back).__name__ == "_ArrayWrapper_91E140D8" and len(back) == 3 and back[1] is None
    assert [object_id(back[0]), object_id(back[2])] == [object_id(first), object_id(second)]
    assert (back[2].number_of_values, back[2].type) == (3, imaging.EncoderParameterValueType.VALUE_TYPE_ASCII)
    assert read_back() == [(4, 0, 0), (4, 1, 0), (4, 2, 0)]


def test_encoder_parameters_refusals(imaging, live):
    with pytest.raises(TypeError) as raised:
        imaging.EncoderParameters("3")
    assert raised.value.args == (["can't build 'Int32' from 'str'",
                                  "function takes at most 0 arguments (1 given)"],)
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System.OverflowException\)"):
        imaging.EncoderParameters(-1)


@pytest.mark.parametrize("make", [
    lambda m: m.EncoderParameter(m.Encoder.QUALITY, 50), lambda m: m.EncoderParameters(),
    lambda m: m.ImageAttributes()], ids=["parameter", "parameters", "attributes"])
def test_with_disposes_and_lets_the_body_error_through(imaging, live, make):
    with make(imaging) as entered:
        handle = handle_of(entered)
        assert kit.dispose_count(handle) == 0
    assert kit.dispose_count(handle) == 1
    with pytest.raises(KeyError, match="inside"):
        with make(imaging) as entered:
            handle = handle_of(entered)
            raise KeyError("inside")
    assert kit.dispose_count(handle) == 1


# ---- colour matrices, maps and palettes --------------------------------------------

def rows(kind=list, value=lambda r, c: r * 10.0 + c):
    return kind(kind(value(r, c) for c in range(5)) for r in range(5))


@pytest.mark.parametrize("form, row_entry, value_entry", [
    (lambda m: m.ColorMatrix(rows()), 16, 15),
    (lambda m: m.ColorMatrix(new_color_matrix=rows()), 16, 15),
    (lambda m: m.ColorMatrix(rows(tuple)), 34, 33),
], ids=["lists", "keyword", "tuples"])
def test_five_rows_reach_the_array_constructor(imaging, live, form, row_entry, value_entry):
    kit.clear_log()
    matrix = form(imaging)
    assert members_of(IMAGING + "WrpCs_ColorMat_42325840") == ["ctor_001_ColorMatrix"]
    entries = [entry for entry, _, status in read_back() if status == 0]
    assert entries.count(row_entry) == 5 and entries.count(value_entry) == 25
    assert matrix.matrix23 == 23.0 and type(matrix.matrix23) is float
    assert (matrix.matrix00, matrix.matrix44, matrix.matrix40) == (0.0, 44.0, 40.0)


def test_the_parameterless_matrix_is_the_identity(imaging, live):
    matrix = imaging.ColorMatrix()
    cells = [[getattr(matrix, f"matrix{r}{c}") for c in range(5)] for r in range(5)]
    assert cells == [[1.0 if r == c else 0.0 for c in range(5)] for r in range(5)]


def test_cells_are_singles(imaging, live):
    matrix = imaging.ColorMatrix(rows(value=lambda r, c: 0.1))
    assert matrix.matrix00 == single(0.1) == 0.10000000149011612 and matrix.matrix00 != 0.1
    matrix.matrix12 = 0.1
    assert matrix.matrix12 == single(0.1)
    matrix.matrix12 = 1e40
    assert matrix.matrix12 == float("inf")


def test_an_int_is_a_single_too(imaging, live):
    """An exact int converts wherever a Single is taken, in rows and cells."""
    matrix = imaging.ColorMatrix(rows(value=lambda r, c: r + c))
    assert matrix.matrix23 == 5.0 and type(matrix.matrix23) is float
    matrix.matrix00 = 3
    assert matrix.matrix00 == 3.0
    with pytest.raises(TypeError, match="^can't build 'Single' from 'bool'$"):
        matrix.matrix00 = True


SHAPE = "A colour matrix takes at most five rows of five values."


@pytest.mark.parametrize("value, name, message", [
    ([[1.0] * 5] * 4 + [[1.0] * 4], "ArgumentException", SHAPE),
    ([[1.0] * 5] * 6, "ArgumentException", SHAPE),
    ([[1.0] * 6], "ArgumentException", SHAPE),
    ([[1.0] * 5, None], "ArgumentException", SHAPE),
    (None, "ArgumentNullException", "Value cannot be null. (Parameter 'newColorMatrix')"),
    ([[1.0, "x", 1.0, 1.0, 1.0]], "ArgumentException", "TypeError: can't build 'Single' from 'str'"),
], ids=["short-row", "six-rows", "long-row", "none-row", "none", "str-value"])
def test_matrix_shapes_the_managed_constructor_refuses(imaging, live, value, name, message):
    with pytest.raises(RuntimeError) as raised:
        imaging.ColorMatrix(value)
    assert str(raised.value) == f"Proxy error(System.{name}): {message}"


def test_matrix_argument_errors(imaging, live):
    with pytest.raises(TypeError) as raised:
        imaging.ColorMatrix(rows(), rows())
    assert raised.value.args == (["function takes at most 0 arguments (2 given)",
                                  "function takes at most 1 argument (2 given)"],)
    with pytest.raises(TypeError) as raised:
        imaging.ColorMatrix(5)
    assert raised.value.args == (["function takes at most 0 arguments (1 given)",
                                  "can't build Array value from 'int'"],)
    with pytest.raises(TypeError, match="^'velmor.gravia.imaging.ColorMatrix' object is not subscriptable$"):
        imaging.ColorMatrix()[0]


@pytest.mark.parametrize("form, entry", [(list, 3), (tuple, 21)], ids=["list", "tuple"])
def test_a_remap_table_reaches_the_managed_side_with_its_null_entry(gravia, imaging, live, form, entry):
    attributes = imaging.ImageAttributes()
    first, last = imaging.ColorMap(), imaging.ColorMap()
    first.old_color = gravia.Color.red
    kit.clear_log()
    attributes.set_remap_table(form([first, None, last]))
    assert members_of(ATTRIBUTES) == ["call_000_SetRemapTable"]
    records = kit.generic_readback()
    assert [(r["entry"], r["index"], r["status"]) for r in records] == [(entry, i, 0) for i in range(3)]
    assert [r["value"] for r in records] == [{"id": object_id(first)}, None, {"id": object_id(last)}]
    attributes.set_remap_table([], imaging.ColorAdjustType.BITMAP)
    attributes.set_brush_remap_table(None)
    assert members_of(ATTRIBUTES)[1:] == ["call_001_SetRemapTable", "call_000_SetBrushRemapTable"]


def test_a_remap_table_item_that_is_no_colour_map(imaging, live):
    attributes = imaging.ImageAttributes()
    with pytest.raises(RuntimeError) as raised:
        attributes.set_remap_table([imaging.ColorMap(), "x"])
    assert str(raised.value) == ("Proxy error(System.ArgumentException): "
                                 "TypeError: can't build ColorMap value from 'str'")
    assert read_back() == [(3, 0, 0), (3, 1, -1)]


def test_palettes_null_and_refused(gravia, imaging, live):
    bitmap = gravia.Bitmap(2, 2)
    attributes = imaging.ImageAttributes()
    kit.clear_log()
    bitmap.palette = None
    attributes.get_adjusted_palette(None, imaging.ColorAdjustType.BITMAP)
    assert calls_of(IMAGE, ATTRIBUTES) == [("set_Palette", f"{ref(bitmap)}, null"),
                                           ("call_000_GetAdjustedPalette", f"{ref(attributes)}, null, 1")]
    with pytest.raises(TypeError, match="^can't build ColorPalette value from 'int'$"):
        bitmap.palette = 5
    with pytest.raises(TypeError, match="^can't build ColorPalette value from 'int'$"):
        attributes.get_adjusted_palette(5, imaging.ColorAdjustType.BITMAP)
    with pytest.raises(TypeError, match="^cannot delete attribute$"):
        del bitmap.palette
    with pytest.raises(TypeError, match="^type has no available constructor$"):
        imaging.ColorPalette()
    assert len(calls_of(IMAGE, ATTRIBUTES)) == 2


# ---- image attributes -------------------------------------------------------------

ADJUST_BITMAP = lambda m: m.ColorAdjustType.BITMAP  # noqa: E731

# (id, call, the member reached and a pattern of what it logged after the
# handle, or the messages of the refused group); `x.matrix` is a ColorMatrix
GROUPS = [
    ("clear-int", lambda g, m, a, x: a.clear_color_matrix(1), None,
     ["function takes at most 0 arguments (1 given)", "can't build ColorAdjustType value from 'int'"]),
    ("clear-member", lambda g, m, a, x: a.clear_color_matrix(ADJUST_BITMAP(m)),
     ("call_001_ClearColorMatrix", "1"), None),
    ("clear-gamma-keyword", lambda g, m, a, x: a.clear_gamma(type=ADJUST_BITMAP(m)),
     ("call_001_ClearGamma", "1"), None),
    ("matrix-adjust-type-second", lambda g, m, a, x: a.set_color_matrix(x.matrix, ADJUST_BITMAP(m)), None,
     ["function takes at most 1 argument (2 given)", "can't build ColorMatrixFlag value from 'ColorAdjustType'",
      "can't build ColorMatrixFlag value from 'ColorAdjustType'"]),
    ("matrix-mode-type-keywords", lambda g, m, a, x: a.set_color_matrix(
        new_color_matrix=x.matrix, mode=m.ColorMatrixFlag.SKIP_GRAYS, type=ADJUST_BITMAP(m)),
     ("call_002_SetColorMatrix", "{matrix}, 1, 1"), None),
    ("matrix-mode-keyword-only", lambda g, m, a, x: a.set_color_matrix(
        new_color_matrix=x.matrix, mode=m.ColorMatrixFlag.SKIP_GRAYS), None,
     ["function takes at most 1 keyword argument (2 given)",
      "function missing required argument 'flags' (pos 2)",
      "function missing required argument 'type' (pos 3)"]),
    ("matrices-flag", lambda g, m, a, x: a.set_color_matrices(x.matrix, None, m.ColorMatrixFlag.ALT_GRAYS),
     ("call_001_SetColorMatrices", "{matrix}, null, 2"), None),
    ("threshold-float", lambda g, m, a, x: a.set_threshold(0.5), ("call_000_SetThreshold", "0.5"), None),
    # An exact int is a Single argument too.
    ("threshold-int", lambda g, m, a, x: a.set_threshold(1), ("call_000_SetThreshold", "1"), None),
    ("threshold-bool", lambda g, m, a, x: a.set_threshold(True), None,
     ["can't build 'Single' from 'bool'", "can't build 'Single' from 'bool'"]),
    ("wrap-int-clamp", lambda g, m, a, x: a.set_wrap_mode(g.drawing2d.WrapMode.TILE, g.Color.red, 1), None,
     ["function takes at most 1 argument (3 given)", "function takes at most 2 arguments (3 given)",
      "can't build bool from 'int'"]),
    ("wrap-clamp", lambda g, m, a, x: a.set_wrap_mode(g.drawing2d.WrapMode.TILE_FLIP_X, g.Color.red, True),
     ("call_002_SetWrapMode", "1, {{*}}, true"), None),
    ("profile-none", lambda g, m, a, x: a.set_output_channel_color_profile(None),
     ("call_000_SetOutputChannelColorProfile", "None"), None),
    ("profile-path", lambda g, m, a, x: a.set_output_channel_color_profile(pathlib.Path("p.icc")), None,
     ["can't build String from 'PosixPath'", "can't build String from 'PosixPath'"]),
    ("remap-dict", lambda g, m, a, x: a.set_remap_table({}), None,
     ["can't build Array value from 'dict'", "can't build Array value from 'dict'"]),
    ("remap-int", lambda g, m, a, x: a.set_remap_table(5), None,
     ["can't build Array value from 'int'", "can't build Array value from 'int'"]),
    ("channel-int", lambda g, m, a, x: a.set_output_channel(1), None,
     ["can't build ColorChannelFlag value from 'int'", "can't build ColorChannelFlag value from 'int'"]),
]


@pytest.mark.parametrize("case", GROUPS, ids=[c[0] for c in GROUPS])
def test_image_attribute_groups(gravia, imaging, live, case):
    _, call, reached, messages = case
    attributes = imaging.ImageAttributes()
    x = types.SimpleNamespace(matrix=imaging.ColorMatrix())
    kit.clear_log()
    if messages is not None:
        with pytest.raises(TypeError) as raised:
            call(gravia, imaging, attributes, x)
        assert raised.value.args == (messages,)
        assert calls_of(ATTRIBUTES) == []
        return
    assert call(gravia, imaging, attributes, x) is None
    (member, args), = calls_of(ATTRIBUTES)
    assert member == reached[0]
    # The pattern stays the same from run to run (fnmatch keeps every pattern
    # it compiles): the handles are put in the arguments' place instead.
    prefix = f"{ref(attributes)}, "
    assert args.startswith(prefix), args
    rest = args[len(prefix):].replace(ref(x.matrix), "<matrix>")
    assert fnmatch.fnmatchcase(rest, reached[1].format(matrix="<matrix>")), args


@pytest.mark.parametrize("call, message", [
    (lambda a: a.clone(1), levels.call_refusal("ImageAttributes.clone", "takes no arguments (1 given)")),
    (lambda a: a.clear_brush_remap_table(1),
     levels.call_refusal("ImageAttributes.clear_brush_remap_table", "takes no arguments (1 given)")),
    (lambda a: a.set_brush_remap_table(5), "can't build Array value from 'int'"),
], ids=["clone", "clear-brush-remap", "brush-remap"])
def test_image_attribute_single_forms_raise_directly(imaging, live, call, message):
    with pytest.raises(TypeError) as raised:
        call(imaging.ImageAttributes())
    assert raised.value.args == (message,)


# ---- metafiles ----------------------------------------------------------------------

@pytest.mark.parametrize("args, kwargs, member, logged", [
    ((io.BytesIO(b"emf"),), {}, "call_001_GetMetafileHeader", "py"),
    ((), {"stream": io.BytesIO()}, "call_001_GetMetafileHeader", "py"),
    ((None,), {}, "call_001_GetMetafileHeader", "ref:None"),
    (("m.emf",), {}, "call_002_GetMetafileHeader", "'m.emf'"),
    ((), {"file_name": "m.emf"}, "call_002_GetMetafileHeader", "'m.emf'"),
], ids=["stream", "stream-keyword", "none", "path", "path-keyword"])
def test_the_class_reads_a_header_from_a_stream_or_a_file(imaging, live, args, kwargs, member, logged):
    kit.clear_log()
    header = imaging.Metafile.get_metafile_header(*args, **kwargs)
    assert type(header) is imaging.MetafileHeader
    assert calls_of(METAFILE) == [(member, logged)]


def test_an_object_reads_its_own_header(imaging, live):
    metafile = imaging.Metafile("m.emf")
    kit.clear_log()
    assert type(metafile.get_metafile_header()) is imaging.MetafileHeader
    assert calls_of(METAFILE) == [("call_000_GetMetafileHeader", ref(metafile))]
    with pytest.raises(TypeError, match=r"^get_metafile_header\(\) takes no arguments \(1 given\)$"):
        metafile.get_metafile_header("m.emf")
    with pytest.raises(TypeError, match=r"^get_metafile_header\(\) takes no keyword arguments$"):
        metafile.get_metafile_header(stream=None)
    # through the class the object is an argument of the static trials
    with pytest.raises(TypeError) as raised:
        imaging.Metafile.get_metafile_header(metafile)
    name = "velmor.gravia.imaging.Metafile"
    assert raised.value.args == ([f"can't build Stream from '{name}'", f"can't build String from '{name}'"],)
    assert members_of(METAFILE) == ["call_000_GetMetafileHeader"]


@pytest.mark.parametrize("call, messages", [
    (lambda m: m.Metafile(pathlib.Path("m.emf")),
     ["can't build String from 'PosixPath'", "can't build Stream from 'PosixPath'"]),
    (lambda m: m.Metafile.get_metafile_header(pathlib.Path("m.emf")),
     ["can't build Stream from 'PosixPath'", "can't build String from 'PosixPath'"]),
    (lambda m: m.Metafile.get_metafile_header(),
     ["function missing required argument 'stream' (pos 1)",
      "function missing required argument 'file_name' (pos 1)"]),
    (lambda m: m.Metafile(stream="m.emf"),
     ["function missing required argument 'filename' (pos 1)", "can't build Stream from 'str'"]),
], ids=["constructor-path", "header-path", "header-nothing", "stream-keyword-str"])
def test_metafile_trials_that_all_fail(imaging, live, call, messages):
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        call(imaging)
    assert raised.value.args == (messages,)
    assert calls_of(METAFILE) == []


def test_metafile_constructors_and_the_image_it_is(gravia, imaging, live):
    kit.clear_log()
    made = [imaging.Metafile("m.emf"), imaging.Metafile(io.BytesIO(b"emf")), imaging.Metafile(None)]
    assert calls_of(METAFILE) == [("ctor_000_Metafile", "'m.emf'"), ("ctor_001_Metafile", "py"),
                                  ("ctor_000_Metafile", "None")]
    assert all(isinstance(m, gravia.Image) for m in made)
    # the image converter takes the subtype
    assert type(gravia.TextureBrush(made[1])) is gravia.TextureBrush


# ---- images and bitmaps -------------------------------------------------------------

BITMAP_MISSING = ["filename", "filename", "stream", "width", "width", "width", "original", "original",
                  "original", "stream", "type"]


def test_bitmap_without_arguments_lists_eleven_messages(gravia, live):
    with pytest.raises(TypeError) as raised:
        gravia.Bitmap()
    assert raised.value.args == ([f"function missing required argument '{k}' (pos 1)" for k in BITMAP_MISSING],)


def test_a_path_object_is_no_file_name(gravia, live, tmp_path):
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        gravia.Image.from_file(tmp_path / "a.img")
    assert raised.value.args == (["can't build String from 'PosixPath'"] * 2,)
    with pytest.raises(TypeError) as raised:
        gravia.Bitmap(tmp_path / "a.img")
    messages = raised.value.args[0]
    assert len(messages) == 11 and messages[:3] == ["can't build String from 'PosixPath'"] * 2 + [
        "can't build Stream from 'PosixPath'"]
    assert calls_of(IMAGE, BITMAP) == []


@pytest.mark.parametrize("args, member, logged, size, pixel_format", [
    ((3, 4), "ctor_003_Bitmap", "3, 4", (3, 4), "FORMAT_32BPP_ARGB"),
    ((), "ctor_003_Bitmap", "5, 6", (5, 6), "FORMAT_32BPP_ARGB"),
    ((7, 2, "FORMAT_24BPP_RGB"), "ctor_005_Bitmap", "7, 2, 137224", (7, 2), "FORMAT_24BPP_RGB"),
    ((1, 1, "graphics"), "ctor_004_Bitmap", "1, 1, {graphics}", (1, 1), "FORMAT_32BPP_ARGB"),
], ids=["size", "keywords", "pixel-format", "graphics"])
def test_a_bitmap_of_a_size_keeps_size_and_format(gravia, imaging, live, args, member, logged, size,
                                                  pixel_format):
    graphics = wrap(gravia.Graphics, "System.Drawing.Graphics", "System.IDisposable")
    values = [getattr(imaging.PixelFormat, a) if isinstance(a, str) and a.startswith("FORMAT") else
              graphics if a == "graphics" else a for a in args]
    kit.clear_log()
    bitmap = gravia.Bitmap(*values) if values else gravia.Bitmap(height=6, width=5)
    assert calls_of(BITMAP) == [(member, logged.format(graphics=ref(graphics)))]
    assert (bitmap.width, bitmap.height) == size
    assert (bitmap.size.width, bitmap.size.height) == size
    assert (bitmap.physical_dimension.width, bitmap.physical_dimension.height) == size
    read = bitmap.pixel_format
    assert type(read) is imaging.PixelFormat and read == getattr(imaging.PixelFormat, pixel_format)
    assert type(bitmap.horizontal_resolution) is float and bitmap.vertical_resolution == 96.0
    assert type(bitmap.flags) is int


def test_a_bitmap_needs_a_positive_size(gravia, live):
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System.ArgumentException\): Parameter is not valid.$"):
        gravia.Bitmap(0, 4)


def test_image_has_no_constructor(gravia, live):
    with pytest.raises(TypeError, match="^type has no available constructor$"):
        gravia.Image()


def saved(image, fmt=None):
    stream = io.BytesIO()
    image.save(stream, fmt)
    return stream


@pytest.mark.parametrize("load, loaded_type", [
    (lambda g, s: g.Image.from_stream(s), "Image"),
    (lambda g, s: g.Bitmap.from_stream(s, True), "Image"),
    (lambda g, s: g.Image.from_stream(s, False, True), "Image"),
    (lambda g, s: g.Bitmap(s), "Bitmap"),
    (lambda g, s: g.Bitmap(stream=s, use_icm=False), "Bitmap"),
], ids=["from-stream", "through-bitmap", "validate", "bitmap", "bitmap-use-icm"])
def test_saved_to_a_python_stream_and_read_back(gravia, imaging, live, load, loaded_type):
    original = gravia.Bitmap(3, 4, imaging.PixelFormat.FORMAT_24BPP_RGB)
    stream = io.BytesIO()
    kit.clear_log()
    original.save(stream, imaging.ImageFormat.png)
    # the stream overload is the fourth: the file-name overloads failed first
    assert members_of(IMAGE) == ["call_003_Save"]
    magic, width, height, pixel_format, _ = RECORD.unpack(stream.getvalue())
    assert (magic, width, height, pixel_format) == (b"VSIM", 3, 4, RGB24)
    stream.seek(0)
    loaded = load(gravia, stream)
    assert type(loaded) is getattr(gravia, loaded_type)
    assert picture(loaded) == (3, 4, imaging.PixelFormat.FORMAT_24BPP_RGB)
    assert (loaded.size.width, loaded.size.height) == (3, 4)
    assert kit.object_info(handle_of(loaded))["type"] == "System.Drawing.Bitmap"


def test_the_saved_format_comes_back_as_the_raw_format(gravia, imaging, live, tmp_path):
    guid = uuid.UUID("b96b3caf-0728-11d3-9d7b-0000f81ef32e")
    stream = saved(gravia.Bitmap(2, 2), imaging.ImageFormat(guid))
    stream.seek(0)
    image = gravia.Image.from_stream(stream)
    assert type(image.raw_format) is imaging.ImageFormat and image.raw_format.guid == guid
    # saved to a file without a format, the image keeps its raw format
    path = str(tmp_path / "again.img")
    image.save(path)
    assert gravia.Image.from_file(path).raw_format.guid == guid
    # a bitmap made with a size has none
    gravia.Bitmap(1, 1).save(path)
    assert gravia.Image.from_file(path).raw_format.guid == uuid.UUID(int=0)


def test_the_codec_form_saves_with_the_codec_format(gravia, imaging, live):
    codec = wrap(imaging.ImageCodecInfo, "System.Drawing.Imaging.ImageCodecInfo")
    guid = uuid.UUID(int=0x1234)
    codec.format_id = guid
    parameters = imaging.EncoderParameters(1)
    parameters.param = [imaging.EncoderParameter(None, 90)]
    bitmap = gravia.Bitmap(5, 1)
    stream = io.BytesIO()
    kit.clear_log()
    bitmap.save(stream, codec, parameters)
    assert calls_of(IMAGE) == [("call_004_Save", f"{ref(bitmap)}, py, {ref(codec)}, {ref(parameters)}")]
    assert RECORD.unpack(stream.getvalue())[4] == guid.bytes_le
    stream.seek(0)
    assert gravia.Image.from_stream(stream).raw_format.guid == guid


def test_saved_to_a_managed_stream_and_read_back(gravia, live):
    handle = kit.make_stream()
    stream = wrap_protocol("_StreamWrapper", handle)
    kit.clear_log()
    gravia.Bitmap(6, 2).save(stream, gravia.imaging.ImageFormat.bmp)
    assert calls_of(IMAGE)[0][1].split(", ")[1] == f"ref:#{kit.handle_id(handle)}"
    assert "Write" in members_of(STREAM)
    assert kit.stream_bytes(handle)[:12] == b"VSIM" + struct.pack("<2i", 6, 2)
    stream.seek(0)
    assert picture(gravia.Image.from_stream(stream))[:2] == (6, 2)


@pytest.mark.parametrize("save, member", [
    (lambda g, m, b, p: b.save(p), "call_000_Save"),
    (lambda g, m, b, p: b.save(p, m.ImageFormat.tiff), "call_001_Save"),
    (lambda g, m, b, p: b.save(filename=p, format=m.ImageFormat.gif), "call_001_Save"),
    (lambda g, m, b, p: b.save(p, wrap(m.ImageCodecInfo, "System.Drawing.Imaging.ImageCodecInfo"), None),
     "call_002_Save"),
], ids=["name", "format", "keywords", "codec"])
def test_saved_to_a_file_and_read_back(gravia, imaging, live, tmp_path, save, member):
    path = str(tmp_path / "picture.img")
    bitmap = gravia.Bitmap(4, 3, imaging.PixelFormat.FORMAT_16BPP_RGB_565)
    kit.clear_log()
    save(gravia, imaging, bitmap, path)
    assert members_of(IMAGE) == [member]
    for loaded in (gravia.Image.from_file(path), gravia.Image.from_file(path, True), gravia.Bitmap(path),
                   gravia.Bitmap(path, False)):
        assert picture(loaded) == (4, 3, imaging.PixelFormat.FORMAT_16BPP_RGB_565)
    loads = [m for m in members_of(IMAGE, BITMAP) if "From" in m or m.startswith("ctor_")]
    assert loads == ["call_000_FromFile", "call_001_FromFile", "ctor_000_Bitmap", "ctor_001_Bitmap"]


def test_loaded_images_are_exactly_image(gravia, live, tmp_path):
    path = str(tmp_path / "p.img")
    gravia.Bitmap(1, 2).save(path)
    stream = saved(gravia.Bitmap(1, 2), gravia.imaging.ImageFormat.png)
    stream.seek(0)
    for loaded in (gravia.Image.from_file(path), gravia.Bitmap.from_file(path), gravia.Image.from_stream(stream),
                   gravia.Bitmap(1, 1).from_file(path)):
        assert type(loaded) is gravia.Image and not isinstance(loaded, gravia.Bitmap)


@pytest.mark.parametrize("call, error, message", [
    (lambda g, b, p: b.save(io.BytesIO(), None), RuntimeError,
     "Proxy error(System.ArgumentNullException): Value cannot be null. (Parameter 'format')"),
    (lambda g, b, p: g.Image.from_stream(None), RuntimeError,
     "Proxy error(System.ArgumentNullException): Value cannot be null. (Parameter 'stream')"),
    (lambda g, b, p: g.Image.from_file(None), RuntimeError,
     "Proxy error(System.ArgumentNullException): Value cannot be null. (Parameter 'filename')"),
    (lambda g, b, p: b.save(p + "/missing/p.img"), RuntimeError,
     "Proxy error(System.Runtime.InteropServices.ExternalException): A generic error occurred in GDI+."),
    (lambda g, b, p: g.Image.from_stream(closed()), ValueError, "I/O operation on closed file."),
    (lambda g, b, p: g.Bitmap(closed()), ValueError, "I/O operation on closed file."),
    (lambda g, b, p: b.save(Broken(), g.imaging.ImageFormat.png), OSError, "disk full"),
], ids=["null-format", "null-stream", "null-name", "unwritable", "closed-stream", "closed-stream-bitmap",
        "failing-write"])
def test_failing_saves_and_loads(gravia, live, tmp_path, call, error, message):
    bitmap = gravia.Bitmap(2, 2)
    with pytest.raises(error) as raised:
        call(gravia, bitmap, str(tmp_path))
    assert str(raised.value) == message


def closed():
    stream = io.BytesIO(b"VSIM")
    stream.close()
    return stream


class Broken(io.RawIOBase):
    def writable(self):
        return True

    def write(self, data):
        raise OSError("disk full")


def test_an_image_saves_and_loads_through_an_instance_too(gravia, live):
    bitmap = gravia.Bitmap(9, 9)
    stream = saved(bitmap, gravia.imaging.ImageFormat.png)
    stream.seek(0)
    assert picture(bitmap.from_stream(stream))[:2] == (9, 9)


# ---- bounds, locked bits, resolution --------------------------------------------------

@pytest.mark.parametrize("holder, unit_in, after", [
    ([], 0, ["PIXEL"]),
    (["POINT"], 3, ["PIXEL"]),
    ([None], 0, ["PIXEL"]),
    (["INCH", "rest", 7], 4, ["PIXEL", "rest", 7]),
], ids=["empty", "unit", "none", "several"])
def test_bounds_come_back_with_the_unit_through_the_list(gravia, live, holder, unit_in, after):
    unit = gravia.GraphicsUnit
    box = [getattr(unit, x) if x in unit.__members__ else x for x in holder]
    bitmap = gravia.Bitmap(3, 4)
    kit.clear_log()
    bounds = bitmap.get_bounds(box)
    assert type(bounds) is gravia.RectangleF
    assert (bounds.x, bounds.y, bounds.width, bounds.height) == (0.0, 0.0, 3.0, 4.0)
    assert calls_of(IMAGE) == [("call_000_GetBounds", f"{ref(bitmap)}, {unit_in}, 0")]
    assert box == [getattr(unit, x) if x in unit.__members__ else x for x in after]
    assert type(box[0]) is unit


class ListSubclass(list):
    pass


@pytest.mark.parametrize("call, message", [
    (lambda g, b: b.get_bounds([2]), "can't build GraphicsUnit value from 'int'"),
    (lambda g, b: b.get_bounds(g.GraphicsUnit.PIXEL),
     "argument should be empty list or list contains default value, not 'GraphicsUnit'"),
    (lambda g, b: b.get_bounds(()), "argument should be empty list or list contains default value, not 'tuple'"),
    (lambda g, b: b.get_bounds(ListSubclass()),
     "argument should be empty list or list contains default value, not 'ListSubclass'"),
    (lambda g, b: b.get_bounds(), "function missing required argument 'page_unit' (pos 1)"),
], ids=["int", "bare-member", "tuple", "list-subclass", "nothing"])
def test_bounds_holder_refusals(gravia, live, call, message):
    bitmap = gravia.Bitmap(3, 4)
    kit.clear_log()
    with pytest.raises(TypeError) as raised:
        call(gravia, bitmap)
    assert raised.value.args == (message,)
    assert calls_of(IMAGE) == []


def test_locked_bits_describe_the_rectangle_until_unlocked(gravia, imaging, live):
    bitmap = gravia.Bitmap(5, 4)
    mode, pixel = imaging.ImageLockMode, imaging.PixelFormat
    kit.clear_log()
    data = bitmap.lock_bits(gravia.Rectangle(1, 1, 3, 2), mode.READ_WRITE, pixel.FORMAT_24BPP_RGB)
    assert type(data) is imaging.BitmapData
    assert (data.width, data.height, data.stride, data.pixel_format) == (3, 2, 12, pixel.FORMAT_24BPP_RGB)
    assert type(data.pixel_format) is imaging.PixelFormat
    locked = r"^Proxy error\(System.InvalidOperationException\): Bitmap region is already locked.$"
    with pytest.raises(RuntimeError, match=locked):
        bitmap.lock_bits(gravia.Rectangle(0, 0, 1, 1), mode.READ_ONLY, pixel.FORMAT_32BPP_ARGB)
    bitmap.unlock_bits(bitmapdata=data)
    given = imaging.BitmapData()
    again = bitmap.lock_bits(gravia.Rectangle(0, 0, 5, 4), mode.READ_ONLY, pixel.FORMAT_1BPP_INDEXED,
                             bitmap_data=given)
    assert type(again) is imaging.BitmapData and again is not given and object_id(again) == object_id(given)
    assert (given.width, given.height, given.stride) == (5, 4, 4)
    assert members_of(BITMAP) == ["call_000_LockBits", "call_000_LockBits", "call_000_UnlockBits",
                                  "call_001_LockBits"]
    with pytest.raises(TypeError, match="^function missing required argument 'bitmapdata' \\(pos 1\\)$"):
        bitmap.unlock_bits(bitmap_data=again)


@pytest.mark.parametrize("rect", [(-1, 0, 2, 2), (0, 0, 6, 1), (4, 3, 2, 2), (0, 0, 0, 1)])
def test_bits_outside_the_bitmap_are_refused(gravia, imaging, live, rect):
    with pytest.raises(RuntimeError, match=r"^Proxy error\(System.ArgumentException\): Parameter is not valid.$"):
        gravia.Bitmap(5, 4).lock_bits(gravia.Rectangle(*rect), imaging.ImageLockMode.READ_ONLY,
                                      imaging.PixelFormat.FORMAT_32BPP_ARGB)


def test_resolution_takes_ints_and_floats(gravia, live):
    bitmap = gravia.Bitmap(1, 1)
    kit.clear_log()
    bitmap.set_resolution(300, 150.5)
    bitmap.set_resolution(y_dpi=2, x_dpi=1.0)
    assert calls_of(BITMAP) == [("call_000_SetResolution", f"{ref(bitmap)}, 300, 150.5"),
                                ("call_000_SetResolution", f"{ref(bitmap)}, 1, 2")]
    with pytest.raises(TypeError, match="^can't build 'Single' from 'str'$"):
        bitmap.set_resolution("300", 1)


def test_pixel_format_queries_take_members_only(gravia, imaging, live):
    kit.clear_log()
    gravia.Image.get_pixel_format_size(imaging.PixelFormat.FORMAT_24BPP_RGB)
    assert calls_of(IMAGE) == [("call_000_GetPixelFormatSize", str(RGB24))]
    with pytest.raises(TypeError, match="^can't build PixelFormat value from 'int'$"):
        gravia.Image.get_pixel_format_size(RGB24)


def test_a_parameter_list_kept_by_its_owner_goes_with_it(gravia, live):
    # The list keeps its parameter, the parameter its encoder: releasing the
    # owner releases the whole chain at once (the live check follows).
    imaging = gravia.imaging
    params = imaging.EncoderParameters()
    params.param = [imaging.EncoderParameter(imaging.Encoder.QUALITY, 50)]
    back = params.param
    del params, back
    gc.collect()


@pytest.mark.parametrize("read", [
    lambda g, p: g.Bitmap(p), lambda g, p: g.Bitmap(p, True),
    lambda g, p: g.Image.from_file(p), lambda g, p: g.Image.from_file(p, False),
])
def test_a_missing_file_is_refused(gravia, live, tmp_path, read):
    path = str(tmp_path / "nonexistent.png")
    with pytest.raises(RuntimeError, match=r"System\.IO\.FileNotFoundException\): Could not find file '.*nonexistent\.png'\."):
        read(gravia, path)
