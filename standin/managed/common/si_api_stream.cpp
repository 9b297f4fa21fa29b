// Velmor.WrpGen.Interop.SiApiStream: System.IO.Stream.
//
// A memory stream keeps its bytes and position in managed storage; a stream
// over a Python file object reads, writes and seeks it through the raw I/O
// callbacks. Test hooks on the object: int "read_chunk" (at most that many
// bytes per Read), int "read_answer" (Read answers it instead of the count),
// flags "no_seek", "no_read", "no_write", "close_raises" (Close fails; a
// stream over a file closes the file first). After each call the memory
// stream mirrors "position" and "length" into its properties; Close sets
// "closed". A memory stream refuses to read under "no_read"
// (NotSupportedException) and, once closed, answers every capability false
// and refuses everything but Close and Flush (ObjectDisposedException).
#include "store.hpp"
#include "wrapped_types.hpp"

#include <algorithm>
#include <cstring>

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiStream", "System.IO.Stream"};
constexpr const char* kClass = kProtocol.cls;

using RawWrite = int32_t (*)(void*, const void*, int32_t);
using RawRead = int32_t (*)(void*, void*, int32_t);
using RawSeek = int64_t (*)(void*, int64_t, int32_t);
using RawNoArgs = int32_t (*)(void*);
using RawLong = int64_t (*)(void*);
using RawClose = void (*)(void*);

enum RawEntry { kWrite = 1, kWriteByte, kRead, kReadByte, kSeek, kFlush, kClose, kReadable,
                kWritable, kSeekable, kTell, kLength };

struct StreamCall {
  std::string w;
  Storage* s = nullptr;
  std::optional<Object> o;
  bool ok = false;
  StreamCall(const char* member, const ArgText& args, void* self) {
    if (enter(kClass, member, args)) return;
    w = where(kClass, member);
    if (!check_this(self, w)) return;
    o = object(self, w);
    if (!o) return;
    s = storage_of(self, w, true);
    if (s->backing == Backing::kNone) s->backing = Backing::kBytes;
    ok = true;
  }
  bool file() const { return s->backing == Backing::kPyFile; }
  // A closed memory stream refuses, as a managed one does; false with
  // ObjectDisposedException raised.
  bool open() const {
    if (file() || !o->flag_property("closed")) return true;
    fail("System.ObjectDisposedException", "Cannot access a closed Stream.", w, -1);
    return false;
  }
};

void mirror(void* self, const Storage& s, std::string_view w) {
  if (s.backing != Backing::kBytes) return;
  update(self, w, [&](Object& o) {
    o.properties["position"] = s.position;
    o.properties["length"] = static_cast<int64_t>(s.bytes.size());
  });
}

uint8_t capability(void* self, const char* member, const char* off_flag, RawEntry entry) {
  StreamCall c(member, ArgText().handle(self), self);
  if (!c.ok) return 0;
  if (c.file()) {
    auto ask = callback_fn<RawNoArgs>(9, entry, c.w);
    return ask && ask(c.s->py) == 1 ? 1 : 0;
  }
  return c.o->flag_property(off_flag) || c.o->flag_property("closed") ? 0 : 1;
}

uint8_t CanRead(void* self) { return capability(self, "CanRead", "no_read", kReadable); }
uint8_t CanSeek(void* self) { return capability(self, "CanSeek", "no_seek", kSeekable); }
uint8_t CanWrite(void* self) { return capability(self, "CanWrite", "no_write", kWritable); }

int64_t Length(void* self) {
  StreamCall c("Length", ArgText().handle(self), self);
  if (!c.ok || !c.open()) return -1;
  if (c.file()) {
    auto length = callback_fn<RawLong>(9, kLength, c.w);
    return length ? length(c.s->py) : -1;
  }
  return static_cast<int64_t>(c.s->bytes.size());
}

int64_t Position(void* self) {
  StreamCall c("Position", ArgText().handle(self), self);
  if (!c.ok || !c.open()) return -1;
  if (c.file()) {
    auto tell = callback_fn<RawLong>(9, kTell, c.w);
    return tell ? tell(c.s->py) : -1;
  }
  return c.s->position;
}

int32_t Close(void* self) {
  StreamCall c("Close", ArgText().handle(self), self);
  if (!c.ok) return -1;
  update(self, c.w, [](Object& o) { o.properties["closed"] = true; });
  // A stream over a file closes the file first; "close_raises" then fails
  // what is left of the close, as a stream that closes what it holds.
  if (c.file()) {
    if (auto close = callback_fn<RawClose>(9, kClose, c.w)) close(c.s->py);
  }
  if (c.o->flag_property("close_raises"))
    return fail("System.IO.IOException", "The stream could not be closed.", c.w, -1);
  return 0;
}

int32_t Flush(void* self) {
  StreamCall c("Flush", ArgText().handle(self), self);
  if (!c.ok) return -1;
  if (c.file()) {
    auto flush = callback_fn<RawNoArgs>(9, kFlush, c.w);
    return flush ? flush(c.s->py) : -1;
  }
  return 0;
}

int32_t Read(void* self, void* buffer, int32_t count) {
  StreamCall c("Read", ArgText().handle(self).pointer(buffer).integer(count), self);
  if (!c.ok || !c.open()) return -1;
  if (!c.file() && c.o->flag_property("no_read"))
    return fail("System.NotSupportedException", "Stream does not support reading.", c.w, -1);
  if (count < 0 || (!buffer && count > 0))
    return fail("System.ArgumentOutOfRangeException", "Non-negative number required.", c.w, -1);
  if (auto chunk = c.o->int_property_if("read_chunk"); chunk && *chunk > 0)
    count = static_cast<int32_t>(std::min<int64_t>(count, *chunk));
  int32_t n = 0;
  if (c.file()) {
    auto read = callback_fn<RawRead>(9, kRead, c.w);
    n = read ? read(c.s->py, buffer, count) : -1;
    if (n < 0) return -1;
  } else {
    const int64_t available = static_cast<int64_t>(c.s->bytes.size()) - c.s->position;
    n = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(available, count)));
    if (n > 0) std::memcpy(buffer, c.s->bytes.data() + c.s->position, static_cast<size_t>(n));
    c.s->position += n;
    mirror(self, *c.s, c.w);
  }
  if (auto answer = c.o->int_property_if("read_answer")) return static_cast<int32_t>(*answer);
  return n;
}

int64_t Seek(void* self, int64_t offset, int32_t origin) {
  StreamCall c("Seek", ArgText().handle(self).integer(offset).integer(origin), self);
  if (!c.ok || !c.open()) return -1;
  if (c.file()) {
    auto seek = callback_fn<RawSeek>(9, kSeek, c.w);
    return seek ? seek(c.s->py, offset, origin) : -1;
  }
  if (c.o->flag_property("no_seek"))
    return fail("System.NotSupportedException", "Stream does not support seeking.", c.w, -1);
  const int64_t base = origin == 0 ? 0 : origin == 1 ? c.s->position : static_cast<int64_t>(c.s->bytes.size());
  if (origin < 0 || origin > 2 || base + offset < 0)
    return fail("System.IO.IOException", "An attempt was made to move the position before the beginning of the stream.", c.w, -1);
  c.s->position = base + offset;
  mirror(self, *c.s, c.w);
  return c.s->position;
}

int64_t SetLength(void* self, int32_t no_size, int64_t size) {
  StreamCall c("SetLength", ArgText().handle(self).integer(no_size).integer(size), self);
  if (!c.ok || !c.open()) return -1;
  if (c.file()) return fail("System.NotSupportedException", "Stream does not support SetLength.", c.w, -1);
  const int64_t length = no_size ? c.s->position : size;
  if (length < 0)
    return fail("System.ArgumentOutOfRangeException", "Non-negative number required.", c.w, -1);
  c.s->bytes.resize(static_cast<size_t>(length));
  mirror(self, *c.s, c.w);
  return length;
}

int32_t Write(void* self, const void* buffer, int32_t count) {
  StreamCall c("Write", ArgText().handle(self).pointer(buffer).integer(count), self);
  if (!c.ok || !c.open()) return -1;
  if (count < 0 || (!buffer && count > 0))
    return fail("System.ArgumentOutOfRangeException", "Non-negative number required.", c.w, -1);
  if (c.file()) {
    auto write = callback_fn<RawWrite>(9, kWrite, c.w);
    if (!write) return -1;
    int32_t done = 0;
    while (done < count) {
      const int32_t n = write(c.s->py, static_cast<const char*>(buffer) + done, count - done);
      if (n < 0) return -1;
      if (n == 0) return fail("System.IO.IOException", "The file accepted no bytes.", c.w, -1);
      done += n;
    }
    return 0;
  }
  if (c.o->flag_property("no_write"))
    return fail("System.NotSupportedException", "Stream does not support writing.", c.w, -1);
  const size_t end = static_cast<size_t>(c.s->position) + static_cast<size_t>(count);
  if (c.s->bytes.size() < end) c.s->bytes.resize(end);
  if (count > 0) std::memcpy(c.s->bytes.data() + c.s->position, buffer, static_cast<size_t>(count));
  c.s->position = static_cast<int64_t>(end);
  mirror(self, *c.s, c.w);
  return 0;
}

const MemberRow rows[] = {
    {kClass, "CanRead", member_fn(&CanRead)},   {kClass, "CanSeek", member_fn(&CanSeek)},
    {kClass, "CanWrite", member_fn(&CanWrite)}, {kClass, "Length", member_fn(&Length)},
    {kClass, "Position", member_fn(&Position)}, {kClass, "Close", member_fn(&Close)},
    {kClass, "Flush", member_fn(&Flush)},       {kClass, "Read", member_fn(&Read)},
    {kClass, "Seek", member_fn(&Seek)},         {kClass, "SetLength", member_fn(&SetLength)},
    {kClass, "Write", member_fn(&Write)},
};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(hbtp_rows<kProtocol>(), kHandleBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
