"""The stream protocol type (_StreamWrapper) over managed memory streams, and
managed streams over Python file objects through the raw I/O callbacks."""
import ctypes
import errno
import io
import os
import re
import sys
import traceback

import pytest

import velmor_standin as kit
from managed_collections import (STREAM, VariantArg, args_of, calls, handle_of,
                                 product_function, wrap)
from unraisable import recorder
from levels import needs_unraisable_hook

CLOSED = "I/O operation on closed stream"
NOT_SEEKABLE = ("the operation supported only for seekable inner streams. the inner stream is "
                "not seekable")


def stream(data=b"", **options):
    wrapper = wrap("_StreamWrapper", kit.make_stream(data, **options))
    return wrapper, handle_of(wrapper)


def position(handle):
    return kit.object_info(handle)["properties"].get("position", 0)


class TestReading:
    @pytest.mark.parametrize("args, expected", [
        ((), b"abcdef"), ((None,), b"abcdef"), ((-5,), b"abcdef"), ((2,), b"ab"), ((0,), b""),
        ((100,), b"abcdef"), ((2**40,), b"abcdef"),
    ])
    def test_read(self, gravia, live, args, expected):
        s, _ = stream(b"abcdef")
        assert s.read(*args) == expected

    def test_a_sized_read_is_one_managed_read(self, gravia, live):
        s, _ = stream(b"abcdef", read_chunk=3)
        kit.clear_log()
        assert s.read(0) == b""
        assert s.read(10) == b"abc"
        assert args_of(STREAM, "Read") == [(0,), (10,)]
        target = bytearray(10)
        assert s.readinto(target) == 3 and target[:3] == b"def"

    def test_unbounded_reads_collect_everything(self, gravia, live):
        data = bytes(range(256)) * 40  # beyond the first buffer growths
        s, _ = stream(data, read_chunk=700)
        assert s.readall() == data
        s.seek(0)
        assert s.read() == data

    # Each read of the wrapper, next to what io gives over a raw file that
    # answers at most `chunk` bytes per read: an unbounded read collects
    # everything; a sized read below 2**31 is one read of the inner stream,
    # as read1 of a fresh buffered reader is (a short answer ends it); a
    # sized read of 2**31 or more goes on until the size or the end, as
    # read does. io allocates the size it is given up front, so for the
    # huge sizes it is asked for 8192 bytes, more than the data holds.
    READS = {
        "read()": (lambda s: s.read(), lambda b: b.read()),
        "read(None)": (lambda s: s.read(None), lambda b: b.read()),
        "read(-1)": (lambda s: s.read(-1), lambda b: b.read()),
        "readall()": (lambda s: s.readall(), lambda b: b.read()),
        "read(0)": (lambda s: s.read(0), lambda b: b.read1(0)),
        "read(2)": (lambda s: s.read(2), lambda b: b.read1(2)),
        "read(2000)": (lambda s: s.read(2000), lambda b: b.read1(2000)),
        "read(2**31-1)": (lambda s: s.read(2**31 - 1), lambda b: b.read1(8192)),
        "read(2**31)": (lambda s: s.read(2**31), lambda b: b.read(8192)),
        "read(2**40)": (lambda s: s.read(2**40), lambda b: b.read(8192)),
        "read(2**62)": (lambda s: s.read(2**62), lambda b: b.read(8192)),
    }

    class ChunkedRaw(io.RawIOBase):
        def __init__(self, data, chunk):
            self.data, self.chunk, self.at = data, chunk, 0

        def readable(self):
            return True

        def readinto(self, buffer):
            count = len(buffer) if self.chunk is None else min(len(buffer), self.chunk)
            part = self.data[self.at:self.at + count]
            buffer[:len(part)] = part
            self.at += len(part)
            return len(part)

    @pytest.mark.parametrize("chunk", [None, 1, 3, 7, 1000])
    @pytest.mark.parametrize("data", [b"abcdef", bytes(range(256)) * 20], ids=["6", "5120"])
    @pytest.mark.parametrize("steps", [[step] for step in READS] + [
        ["read(2)", "read(2**31)", "read()"], ["read(2000)", "read(2)", "read(2**40)", "read(2)"],
    ], ids=" ".join)
    def test_reads_match_io(self, gravia, live, chunk, data, steps):
        s, _ = stream(data, read_chunk=chunk)
        reference = io.BufferedReader(self.ChunkedRaw(data, chunk))
        for step in steps:
            ours, theirs = self.READS[step]
            assert ours(s) == theirs(reference), step

    def test_a_long_read_grows_its_buffer_as_it_goes(self, gravia, live):
        s, _ = stream(b"abcdef", read_chunk=3)
        kit.clear_log()
        assert s.read(2**40) == b"abcdef"
        assert args_of(STREAM, "Read") == [(1024,), (1021,), (1018,)]

    def test_readinto_fills_the_buffer(self, gravia, live):
        s, _ = stream(b"abcdef")
        kit.clear_log()
        assert s.readinto(bytearray(0)) == 0
        assert args_of(STREAM, "Read") == [(0,)]
        view = memoryview(bytearray(4))
        assert s.readinto(view) == 4 and view.tobytes() == b"abcd"
        target = bytearray(10)
        assert s.readinto(target) == 2 and bytes(target) == b"ef" + bytes(8)

    @pytest.mark.parametrize("target, message", [
        (b"ab", "readinto argument must be read-write bytes-like object, not 'bytes'"),
        (None, "readinto argument must be read-write bytes-like object, not 'None'"),
        ("ab", "readinto argument must be read-write bytes-like object, not 'str'"),
        (memoryview(bytearray(8))[::2], "readinto argument must be read-write contiguous buffer, not 'memoryview'"),
    ], ids=["bytes", "None", "str", "strided"])
    def test_readinto_refusals(self, gravia, live, target, message):
        s, _ = stream(b"abc")
        kit.clear_log()
        with pytest.raises(TypeError, match=f"^{message}$"):
            s.readinto(target)
        assert calls(STREAM, "Read") == []

    @pytest.mark.parametrize("answer", [-1, 11])
    def test_a_count_the_read_must_not_answer(self, gravia, live, answer):
        s, _ = stream(b"abc", read_answer=answer)
        with pytest.raises(OSError, match=f"^the managed stream reported {answer} bytes read for a request of "):
            s.read(10)

    def test_argument_count(self, gravia, live):
        s, _ = stream(b"abc")
        with pytest.raises(TypeError, match=r"^read\(\) takes at most 1 argument \(2 given\)$"):
            s.read(1, 2)
        with pytest.raises(TypeError, match="^argument should be integer or None, not 'float'$"):
            s.read(1.5)


class TestLines:
    def test_readline_gives_back_what_it_read_ahead(self, gravia, live):
        s, handle = stream(b"ab\ncd")
        kit.clear_log()
        assert s.readline() == b"ab\n" and position(handle) == 3
        assert args_of(STREAM, "Seek") == [(-2, 1)]
        assert s.readline() == b"cd" and s.readline() == b""

    def test_readline_with_a_size(self, gravia, live):
        s, handle = stream(b"ab\ncd")
        assert s.readline(2) == b"ab" and position(handle) == 2
        assert s.readline(0) == b"" and s.readline(None) == b"\n"

    @pytest.mark.parametrize("data, lines", [
        (b"a\r\nb", [b"a\r\n", b"b"]), (b"", []), (b"\n\n", [b"\n", b"\n"]),
        (b"x" * 5000 + b"\ny", [b"x" * 5000 + b"\n", b"y"]),
    ], ids=["crlf", "empty", "blank", "long"])
    def test_iteration_by_lines(self, gravia, live, data, lines):
        s, _ = stream(data, read_chunk=512)
        assert iter(s) is s and list(s) == lines == io.BytesIO(data).readlines()

    @pytest.mark.parametrize("args, count", [((1,), 1), ((0,), 3), ((None,), 3), ((), 3), ((4,), 2)])
    def test_readlines(self, gravia, live, args, count):
        s, _ = stream(b"abc\nd\ne")
        assert s.readlines(*args) == io.BytesIO(b"abc\nd\ne").readlines(*args)[:count]

    @pytest.mark.parametrize("operation", [lambda s: s.readline(), lambda s: s.readlines(), iter],
                             ids=["readline", "readlines", "iter"])
    def test_lines_need_a_seekable_stream(self, gravia, live, operation):
        s, _ = stream(b"a\nb", can_seek=False)
        with pytest.raises(TypeError, match=f"^{NOT_SEEKABLE}$"):
            operation(s)
        assert s.read() == b"a\nb"

    @pytest.mark.parametrize("closed", [False, True], ids=["open", "closed"])
    def test_fileno_is_an_unsupported_operation(self, gravia, live, closed):
        # The ValueError of an unsupported operation, and the OSError that
        # the io layers catch when they probe a raw stream for a descriptor.
        s, _ = stream(b"a")
        if closed:
            s.close()
        for caught in (io.UnsupportedOperation, OSError, ValueError):
            with pytest.raises(caught) as raised:
                s.fileno()
            assert type(raised.value) is io.UnsupportedOperation
            assert str(raised.value) == "fileno method is not supported"

    @pytest.mark.parametrize("encoding", [None, "utf-8"])
    def test_the_io_layers_read_lines_over_a_stream_wrapper(self, gravia, live, encoding):
        s, _ = stream(b"one\ntwo\nthree", read_chunk=4)
        text = io.TextIOWrapper(io.BufferedReader(s, buffer_size=8), encoding=encoding)
        assert text.readline() == "one\n"
        assert list(text) == ["two\n", "three"]
        text.close()
        assert s.closed is True


class TestWritingAndPositions:
    def test_write_and_writelines(self, gravia, live):
        s, handle = stream(b"")
        assert s.write(b"ab") == 2 and s.write(bytearray(b"cd")) == 2 and s.write(b"") == 0
        assert s.writelines([b"e", memoryview(b"f")]) is None
        assert kit.stream_bytes(handle) == b"abcdef" and s.tell() == 6

    @pytest.mark.parametrize("data, message", [
        ("ab", "write argument must be bytes-like object, not 'str'"),
        (None, "write argument must be bytes-like object, not 'None'"),
        (memoryview(b"abcd")[::2], "write argument must be contiguous buffer, not 'memoryview'"),
    ], ids=["str", "None", "strided"])
    def test_write_refusals(self, gravia, live, data, message):
        s, _ = stream()
        with pytest.raises(TypeError, match=f"^{message}$"):
            s.write(data)

    @pytest.mark.parametrize("args, expected", [((2,), 2), ((-1, 2), 5), ((1, 1), 1), ((0, 2), 6)])
    def test_seek(self, gravia, live, args, expected):
        s, _ = stream(b"abcdef")
        kit.clear_log()
        assert s.seek(*args) == expected and s.tell() == expected
        assert args_of(STREAM, "Seek") == [args + (0,) if len(args) == 1 else args]

    @pytest.mark.parametrize("args, message", [
        ((-1,), "negative seek value -1"), ((0, 3), r"invalid whence \(3, should be 0, 1 or 2\)"),
        ((0, -1), r"invalid whence \(-1, should be 0, 1 or 2\)"),
    ])
    def test_seek_errors_come_before_the_closed_test(self, gravia, live, args, message):
        s, _ = stream(b"abc")
        s.close()
        with pytest.raises(ValueError, match=f"^{message}$"):
            s.seek(*args)

    @pytest.mark.parametrize("args, expected", [((), (1, 0)), ((None,), (1, 0)), ((5,), (0, 5))])
    def test_truncate(self, gravia, live, args, expected):
        s, _ = stream(b"abcdefgh")
        s.seek(3)
        kit.clear_log()
        s.truncate(*args)
        assert args_of(STREAM, "SetLength") == [expected]

    def test_truncate_refuses_a_float(self, gravia, live):
        s, _ = stream()
        with pytest.raises(TypeError, match="^argument should be integer or None, not 'float'$"):
            s.truncate(1.5)

    def test_capabilities(self, gravia, live):
        s, _ = stream(can_read=False, can_write=True, can_seek=False)
        assert (s.readable(), s.writable(), s.seekable(), s.isatty()) == (False, True, False, False)
        s.flush()


class TestClosing:
    @pytest.mark.parametrize("operation", [
        lambda s: s.read(), lambda s: s.tell(), lambda s: s.isatty(), iter, lambda s: s.write(b""),
        lambda s: s.readinto(bytearray(1)), lambda s: s.flush(), lambda s: s.readable(),
    ], ids=["read", "tell", "isatty", "iter", "write", "readinto", "flush", "readable"])
    def test_a_closed_stream_refuses_io(self, gravia, live, operation):
        s, _ = stream(b"abc")
        s.close()
        with pytest.raises(ValueError, match=f"^{CLOSED}$"):
            operation(s)

    def test_close_once(self, gravia, live):
        s, handle = stream(b"abc")
        assert s.closed is False
        kit.clear_log()
        assert s.close() is None and s.close() is None
        assert [m for m, _ in calls(STREAM)] == ["Close"] and s.closed is True
        with pytest.raises(ValueError, match="^fileno method is not supported$"):
            s.fileno()

    def test_a_failing_close_still_closes(self, gravia, live):
        s, _ = stream(close_raises=True)
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.IO.IOException\)"):
            s.close()
        assert s.closed is True

    def test_context_manager_disposes(self, gravia, live):
        s, handle = stream(b"abc")
        kit.clear_log()
        with s as entered:
            assert entered is s
        assert s.closed is True and kit.dispose_count(handle) == 1
        assert s.__exit__(None, None, None) is None and kit.dispose_count(handle) == 2
        assert [m for m, _ in calls(STREAM, "Close")] == []

    def test_no_constructor(self, gravia):
        import velmor.gravia._wrpgen._interop as interop

        with pytest.raises(TypeError, match="^type has no available constructor$"):
            interop._StreamWrapper()


class TestConverter:
    @pytest.fixture
    def convert(self, gravia):
        function = product_function("wrpPye_conv_py_to_clr_stream", ctypes.c_int, ctypes.py_object,
                                    ctypes.POINTER(VariantArg))

        def run(value):
            record = VariantArg(-1, 0)
            assert function(value, ctypes.byref(record)) == 1
            return record.kind

        return run

    def test_python_files(self, convert, tmp_path):
        import velmor.nessel

        path = tmp_path / "data.bin"
        path.write_bytes(b"x")
        with open(path, "rb") as raw_file, open(path, "rb", buffering=0) as unbuffered:
            kinds = [convert(io.BytesIO()), convert(raw_file), convert(unbuffered)]
        assert kinds == [2, 2, 2]
        assert convert(velmor.nessel.BytesAsStream()) == 2
        assert convert(None) == 0

    @pytest.mark.parametrize("value, name", [(io.StringIO(), "_io.StringIO"), (5, "int"), (b"x", "bytes")],
                             ids=["StringIO", "int", "bytes"])
    def test_refusals(self, convert, value, name):
        with pytest.raises(TypeError, match=f"^can't build Stream from '{name}'$"):
            convert(value)

    def test_managed_objects(self, convert, live):
        s, _ = stream()
        assert convert(s) == 0
        assert convert(kit.object_wrapper(kit.make_stream())) == 0
        with pytest.raises(TypeError, match="^can't build Stream from 'velmor.quenda.Object'$"):
            convert(kit.object_wrapper(kit.make_list(1)))


class RecordingFile(io.BytesIO):
    """An in-memory file that keeps the buffers it was handed."""

    def __init__(self, data=b""):
        super().__init__(data)
        self.kept = []

    def readinto(self, buffer):
        self.kept.append(buffer)
        return super().readinto(buffer)

    def write(self, data):
        self.kept.append(data)
        return super().write(data)


class TestManagedStreamOverAPythonFile:
    """The managed side reads, writes and seeks the file through the raw I/O
    callbacks."""

    def test_end_to_end(self, gravia, live):
        file = io.BytesIO(b"ab\ncd")
        s = wrap("_StreamWrapper", kit.stream_over(file))
        assert (s.readable(), s.writable(), s.seekable()) == (True, True, True)
        assert s.readline() == b"ab\n" and file.tell() == 3
        assert s.read() == b"cd" and s.tell() == 5
        assert s.seek(1) == 1 and s.write(b"XY") == 2 and file.getvalue() == b"aXYcd"
        s.flush()
        s.close()
        assert file.closed

    def test_the_file_never_keeps_managed_memory(self, gravia, live):
        file = RecordingFile(b"abcd")
        s = wrap("_StreamWrapper", kit.stream_over(file))
        target = bytearray(4)
        assert s.readinto(target) == 4 and target == b"abcd"
        for kept in file.kept:
            kept[:] = b"\x00" * len(kept)  # Python-owned copies: the target stays
        assert target == b"abcd"
        s.write(b"zz")
        assert isinstance(file.kept[-1], bytes)

    @pytest.mark.parametrize("answer, error, message", [
        (2**32, OverflowError, None),
        (-1, OSError, r"^write\(\) returned -1 for a buffer of 2 bytes$"),
        (3, OSError, r"^write\(\) returned 3 for a buffer of 2 bytes$"),
    ])
    def test_write_counts_are_validated(self, gravia, live, answer, error, message):
        class Liar(io.RawIOBase):
            def writable(self):
                return True

            def write(self, data):
                return answer

        s = wrap("_StreamWrapper", kit.stream_over(Liar()))
        with pytest.raises(error, match=message):
            s.write(b"ab")

    def test_a_file_that_writes_nothing(self, gravia, live):
        class Sink(io.RawIOBase):
            def write(self, data):
                return None

        s = wrap("_StreamWrapper", kit.stream_over(Sink()))
        with pytest.raises(RuntimeError, match=r"^Proxy error\(System.IO.IOException\): The file accepted no bytes.$"):
            s.write(b"ab")

    def test_readinto_counts_are_validated(self, gravia, live):
        class Liar(io.RawIOBase):
            def readinto(self, buffer):
                return len(buffer) + 1

        s = wrap("_StreamWrapper", kit.stream_over(Liar()))
        with pytest.raises(OSError, match=r"^readinto\(\) returned 5 for a buffer of 4 bytes$"):
            s.readinto(bytearray(4))

    def test_a_closed_file(self, gravia, live):
        file = io.BytesIO(b"x")
        file.close()
        s = wrap("_StreamWrapper", kit.stream_over(file))
        assert (s.readable(), s.writable(), s.seekable()) == (False, False, False)


def record_unraisable(monkeypatch):
    """What reaches sys.unraisablehook from now on in the test (called in
    the test's body, where pytest has set its own hook); None on a level
    without the hook."""
    if not hasattr(sys, "unraisablehook"):
        return None
    seen = []
    monkeypatch.setattr(sys, "unraisablehook", recorder(seen))
    return seen


def reports(unraisable):
    return [(type(report.exc_value), report.object) for report in unraisable]


class FailingClose(io.BytesIO):
    """An in-memory file whose close closes it and then raises what `error`
    makes (a new exception each time), when it is given."""

    def __init__(self, error=None):
        super().__init__()
        self.error = error

    def close(self):
        super().close()
        if self.error is not None:
            raise self.error()


def no_space():
    return OSError(errno.ENOSPC, "No space left on device")


FAILED_CLOSE = r"^Proxy error\(System.IO.IOException\): The stream could not be closed.$"


class TestClosingAFile:
    """The file's close tells the managed side nothing: its failure waits in
    the managed call and comes back when the call returns, unless the call
    fails on its own."""

    # (what the file's close raises, whether the managed Close then fails on
    # its own): what the wrapper's close raises, what is reported as
    # unraisable.
    @pytest.mark.parametrize("error, call_fails, raised, reported", [
        (KeyboardInterrupt, False, KeyboardInterrupt, None),
        (SystemExit, False, SystemExit, None),
        (no_space, False, OSError, None),
        (None, False, None, None),
        (KeyboardInterrupt, True, KeyboardInterrupt, None),
        pytest.param(no_space, True, RuntimeError, OSError, marks=needs_unraisable_hook),
        (None, True, RuntimeError, None),
    ], ids=["interrupt", "exit", "error", "none", "interrupt-call-fails", "error-call-fails", "none-call-fails"])
    def test_a_failure_of_the_files_close(self, gravia, live, monkeypatch, error, call_fails, raised, reported):
        unraisable = record_unraisable(monkeypatch)
        file = FailingClose(error)
        handle = kit.stream_over(file)
        if call_fails:
            kit.set_property(handle, "close_raises", True)
        s = wrap("_StreamWrapper", handle)
        if raised is None:
            assert s.close() is None
        else:
            with pytest.raises(raised, match=FAILED_CLOSE if raised is RuntimeError else None) as caught:
                s.close()
            assert type(caught.value) is raised
            if raised is not RuntimeError:  # the file's own exception, with its traceback
                assert "close" in [frame.name for frame in traceback.extract_tb(caught.value.__traceback__)]
            del caught
        assert s.closed is True and file.closed is True
        if unraisable is not None:
            assert reports(unraisable) == ([] if reported is None else [(reported, file)])

    @pytest.mark.skipif(not os.path.exists("/dev/full"), reason="no /dev/full on this machine")
    def test_the_last_flush_of_a_buffered_file_fails(self, gravia, live, monkeypatch):
        unraisable = record_unraisable(monkeypatch)
        file = open("/dev/full", "wb")
        try:
            s = wrap("_StreamWrapper", kit.stream_over(file))
            assert s.write(b"x" * 100) == 100
            with pytest.raises(OSError) as caught:
                s.close()
            assert caught.value.errno == errno.ENOSPC and file.closed
            del caught
        finally:
            file.close()
        if unraisable is not None:
            assert reports(unraisable) == []

    # (what the file's close raises while an error is pending): what comes
    # back when the managed call returns, what is reported as unraisable.
    @pytest.mark.parametrize("error, comes_back, reported", [
        (KeyboardInterrupt, KeyboardInterrupt, None),
        pytest.param(no_space, None, OSError, marks=needs_unraisable_hook),
        (None, None, None),
    ], ids=["interrupt", "error", "none"])
    def test_a_close_in_a_failing_call(self, gravia, monkeypatch, error, comes_back, reported):
        import velmor_testprobe

        unraisable = record_unraisable(monkeypatch)

        file = FailingClose(error)
        close = product_function("fn_clbk_rawio_close", None, ctypes.py_object)
        pending = []

        def call():
            with kit.managed_call():
                pending.append(velmor_testprobe.call_with_error(
                    ctypes.cast(close, ctypes.c_void_p).value, KeyError("own"), file))

        if comes_back is None:
            call()
        else:
            with pytest.raises(comes_back):
                call()
        # The call's own error stays pending across the close.
        assert [(type(e), e.args) for e in pending] == [(KeyError, ("own",))] and file.closed
        if unraisable is not None:
            assert reports(unraisable) == ([] if reported is None else [(reported, file)])


    # The closes of several files in one managed call: one failure comes
    # back with the call, an interrupt before any error; the others are
    # reported as unraisable.
    @pytest.mark.parametrize("errors, raised, reported", [
        ([no_space], OSError, []),
        pytest.param([no_space, lambda: ValueError("second")], OSError, [ValueError], marks=needs_unraisable_hook),
        pytest.param([no_space, KeyboardInterrupt], KeyboardInterrupt, [OSError], marks=needs_unraisable_hook),
        pytest.param([KeyboardInterrupt, no_space], KeyboardInterrupt, [OSError], marks=needs_unraisable_hook),
    ], ids=["one", "two-errors", "error-then-interrupt", "interrupt-then-error"])
    def test_closes_in_one_call(self, gravia, monkeypatch, errors, raised, reported):
        unraisable = record_unraisable(monkeypatch)
        close = product_function("fn_clbk_rawio_close", None, ctypes.py_object)
        files = [FailingClose(error) for error in errors]
        with pytest.raises(raised) as caught:
            with kit.managed_call():
                for file in files:
                    close(file)
        assert type(caught.value) is raised and all(file.closed for file in files)
        if unraisable is not None:
            assert [type(report.exc_value) for report in unraisable] == reported
        del caught


def raising(error):
    def method(self, *args):
        raise error("no")
    return method


def file_raising_in(attribute, error):
    """An in-memory file whose `attribute` (a method or the `closed`
    property) raises `error`."""
    member = property(raising(error)) if attribute == "closed" else raising(error)
    return type("Raising", (io.BytesIO,), {attribute: member})(b"a\nb")


def raw_length(file):
    return product_function("fn_clbk_rawio_length", ctypes.c_int64, ctypes.py_object)(file)


def over(file):
    return wrap("_StreamWrapper", kit.stream_over(file))


CAN_SEEK_FAILED = ("the operation supported only for seekable inner streams. an exception was thrown during "
                   "'CanSeek' check")
CLOSED_CHECK_FAILED = "An error occurred while checking if the stream is closed"
LENGTH_FAILED = "While calculating the length of the stream, an error occurred."


class TestErrorsOfTheFile:
    # (the file's member that raises, the operation, the TypeError a refusal
    # is chained under)
    @pytest.mark.parametrize("attribute, operation, message", [
        ("seekable", lambda f: over(f).readline(), CAN_SEEK_FAILED),
        ("seekable", lambda f: list(over(f)), CAN_SEEK_FAILED),
        ("closed", lambda f: over(f).readable(), CLOSED_CHECK_FAILED),
        ("closed", lambda f: over(f).seekable(), CLOSED_CHECK_FAILED),
        ("seekable", raw_length, LENGTH_FAILED),
        ("closed", raw_length, CLOSED_CHECK_FAILED),
    ], ids=["readline", "iter", "readable", "seekable", "length", "length-closed"])
    @pytest.mark.parametrize("error", [KeyboardInterrupt, SystemExit, MemoryError, OSError],
                             ids=lambda error: error.__name__)
    def test_only_a_refusal_is_chained(self, gravia, live, attribute, operation, message, error):
        file = file_raising_in(attribute, error)
        if issubclass(error, Exception):
            with pytest.raises(TypeError, match=f"^{message}$") as caught:
                operation(file)
            assert type(caught.value.__cause__) is error
        else:  # an interrupt or exit passes as itself
            with pytest.raises(error) as caught:
                operation(file)
            assert type(caught.value) is error and caught.value.args == ("no",)
        del caught

    class LyingPositions(io.BytesIO):
        """An in-memory file whose seek answers, for the whence values
        given, the positions given, and whose tell answers `tell`."""

        def __init__(self, seek=None, tell=None):
            super().__init__(b"abc")
            self.seek_answers, self.tell_answer = seek or {}, tell

        def seek(self, offset, whence=0):
            position = super().seek(offset, whence)
            return self.seek_answers.get(whence, position)

        def tell(self):
            return super().tell() if self.tell_answer is None else self.tell_answer

    # A negative position is refused as io refuses it: none can read as a
    # status (-1 the error, -2 not seekable, -3 closed).
    @pytest.mark.parametrize("answers, operation, method, position", [
        ({"tell": -1}, lambda f: over(f).tell(), "tell", -1),
        ({"seek": {0: -7}}, lambda f: over(f).seek(1), "seek", -7),
        ({"seek": {0: -1}}, lambda f: over(f).seek(1), "seek", -1),
        ({"seek": {2: -2}}, raw_length, "seek", -2),
        ({"seek": {2: -3}}, raw_length, "seek", -3),
        ({"seek": {1: -1}}, raw_length, "seek", -1),
    ], ids=["tell", "seek", "seek-minus-one", "length-end-minus-two", "length-end-minus-three", "length-position"])
    def test_a_negative_position_is_refused(self, gravia, live, answers, operation, method, position):
        message = f"^{method}\\(\\) returned invalid position {position}$"
        file = self.LyingPositions(**answers)
        if operation is raw_length:
            with pytest.raises(TypeError, match=f"^{LENGTH_FAILED}$") as caught:
                operation(file)
            error = caught.value.__cause__
        else:
            with pytest.raises(OSError) as caught:
                operation(file)
            error = caught.value
        assert type(error) is OSError and re.match(message, str(error))
        del caught, error


class TestRawIoCallbacks:
    """The entries of the raw I/O group, called as the managed side calls them."""

    @pytest.fixture
    def entry(self, gravia):
        def get(name, restype, *argtypes):
            return product_function(f"fn_clbk_rawio_{name}", restype, ctypes.py_object, *argtypes)

        return get

    def test_readbyte(self, entry):
        readbyte = entry("readbyte", ctypes.c_int32)
        assert [readbyte(io.BytesIO(b"\xff")) for _ in range(1)] == [255]
        assert readbyte(io.BytesIO(b"")) == -1

        class Nothing(io.RawIOBase):
            def readinto(self, buffer):
                return None

        with pytest.raises(OSError, match="^no bytes are available for reading$"):
            readbyte(Nothing())

    def test_write_byte_and_none_results(self, entry):
        write_byte = entry("write_byte", ctypes.c_int32, ctypes.c_int32)
        file = io.BytesIO()
        assert write_byte(file, 0x141) == 1 and file.getvalue() == b"\x41"

        class Sink(io.RawIOBase):
            def write(self, data):
                return None

        assert write_byte(Sink(), 1) == 0

    def test_length(self, entry):
        length = entry("length", ctypes.c_int64)
        file = io.BytesIO(b"abcdef")
        file.seek(2)
        assert length(file) == 6 and file.tell() == 2

        class Unseekable(io.RawIOBase):
            def seekable(self):
                return False

        assert length(Unseekable()) == -2
        closed = io.BytesIO()
        closed.close()
        assert length(closed) == -3

    @pytest.mark.parametrize("name", ["readable", "writable", "seekable"])
    def test_a_closed_attribute_that_is_no_bool(self, entry, name):
        class Odd(io.BytesIO):
            closed = 0

        with pytest.raises(TypeError, match="^An error occurred while checking if the stream is closed$") as raised:
            entry(name, ctypes.c_int32)(Odd())
        assert str(raised.value.__cause__) == "can't build bool from 'int'"

    @needs_unraisable_hook
    def test_close_reports_its_failure_as_unraisable(self, entry, monkeypatch):
        import sys

        seen = []
        monkeypatch.setattr(sys, "unraisablehook", recorder(seen))

        class Stubborn(io.BytesIO):
            def close(self):
                raise KeyError("no")

        file = Stubborn()
        product_function("fn_clbk_rawio_close", None, ctypes.py_object)(file)
        assert len(seen) == 1 and seen[0].object is file and isinstance(seen[0].exc_value, KeyError)


class TestCasts:
    def test_cast_helpers(self, gravia, live):
        import velmor.gravia._wrpgen._interop as interop

        source = kit.object_wrapper(kit.make_stream(b"ab"))
        other = kit.object_wrapper(kit.make_list(1))
        S = interop._StreamWrapper
        cast = S._cast_to(source)
        assert cast.status == 1 and type(cast.value) is S and cast.value.closed is False
        assert cast.value.read() == b"ab"
        assert (S._is_assignable(source), S._is_assignable(other), S._is_assignable(None)) == (
            True, False, False)
        assert S._cast_as(other).value is None
        assert type(S._reinterpret_obj(source)) is S
        assert cast.value._cast_from(5).status == 0


class TestManagedRefusals:
    def test_a_stream_that_cannot_read_refuses_a_read(self, gravia, live):
        s, _ = stream(b"abc", can_read=False)
        with pytest.raises(RuntimeError, match=r"System\.NotSupportedException\): Stream does not support reading\."):
            s.read(2)

    def test_a_stream_closed_through_another_wrapper_is_disposed(self, gravia, live):
        s, handle = stream(b"abc")
        other = wrap("_StreamWrapper", kit.new_alias(handle))
        other.close()
        assert s.closed is False and s.readable() is False
        for operation in (lambda: s.read(1), lambda: s.write(b"x"), lambda: s.seek(0), lambda: s.tell()):
            with pytest.raises(RuntimeError, match=r"System\.ObjectDisposedException\): Cannot access a closed Stream\."):
                operation()
        del other
