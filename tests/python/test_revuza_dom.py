"""The OLE data class of dom.ole: its two constructors tried in turn, with
the list of both messages when neither takes the arguments, and the bytes
and extension it holds."""
import pytest

import velmor_standin as kit

NO_ARGUMENTS = "function takes at most 0 arguments ({} given)"


def test_constructors_and_values(r):
    ole = r.dom.ole
    kit.clear_log()
    empty = ole.OleEmbeddedDataInfo()
    infos = [ole.OleEmbeddedDataInfo(data, "xlsx") for data in (b"ab", bytearray(b"ab"), memoryview(b"ab"))]
    named = ole.OleEmbeddedDataInfo(embedded_file_extension="bin", embedded_file_data=b"\x00")
    nothing = ole.OleEmbeddedDataInfo(None, None)
    assert [c["member"] for c in kit.managed_calls() if c["member"].startswith("ctor_")] == \
        ["ctor_000_OleEmbeddedDataInfo"] + ["ctor_001_OleEmbeddedDataInfo"] * 5
    assert all(type(i.embedded_file_data) is bytearray and i.embedded_file_data == b"ab" for i in infos)
    assert named.embedded_file_extension == "bin" and nothing.embedded_file_extension is None
    assert nothing.embedded_file_data is None and empty.embedded_file_data == bytearray()
    with pytest.raises(AttributeError):
        named.embedded_file_data = b"x"
    assert {n for n in vars(ole) if not n.startswith("__")} == {"OleEmbeddedDataInfo"}
    del empty, infos, named, nothing


@pytest.mark.parametrize("args, second", [
    (("text", "x"), "can't build byte[] from 'str'"),
    ((b"ab", 1), "can't build String from 'int'"),
    ((b"ab",), "function missing required argument 'embedded_file_extension' (pos 2)"),
])
def test_two_messages_when_neither_constructor_fits(r, args, second):
    with pytest.raises(TypeError) as caught:
        r.dom.ole.OleEmbeddedDataInfo(*args)
    assert caught.value.args[0] == [NO_ARGUMENTS.format(len(args)), second]


# The byte-array converters replace the refusal of a simple buffer request
# with "can't get internal buffer".
def test_a_strided_view_refuses_the_simple_request(r):
    with pytest.raises(TypeError) as caught:
        r.dom.ole.OleEmbeddedDataInfo(memoryview(b"abcdef")[::2], "x")
    assert caught.value.args[0] == [NO_ARGUMENTS.format(2), "can't get internal buffer"]
