// Videos, audios, images and stream wrappers: the members a Python user's
// round trip goes through compute here, in place of the generated rows of
// the same members (which only default), on the class and the interface
// interop classes alike.
//
//   add_video, add_audio   a new Video / Audio in the collection's stored
//                          elements: the bytes overload keeps its bytes as
//                          `binary_data`; the stream overloads keep the stream
//                          (a Python file object with a reference of its own)
//                          for `get_stream`; the video/audio overload makes a
//                          new element as well
//   add_image              a new PPImage in the image collection: the bytes
//                          overload keeps its bytes as `binary_data`, the
//                          stream overloads keep the stream, the SVG overload
//                          the SVG image (`svg_image`); the class tries the
//                          image source first, the interface the drawing
//                          image
//   get_stream()           the stream the element was added from (the very
//                          Python object), or a new empty memory stream
//   replace_image(bytes)   the image's `binary_data`
//   create_memory_stream_wrapper([buffer])   a StreamWrapper over a copy of
//                          the bytes (empty without them), positioned at 0
//   summary zoom sections  add_summary_zoom_section(section) appends a new
//                          SummaryZoomSection whose `target_section` is the
//                          section; get_summary_section and
//                          remove_summary_zoom_section find it by that
//                          section; index_of, clear
//   stream wrappers        read (into the caller's writable buffer; answers
//                          the count read), read_byte (-1 at the end), write,
//                          write_byte, seek (from the beginning, the current
//                          position or the end; answers the new position),
//                          length, position, can_read/can_seek/can_write
//                          true, flush and close
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "adding.hpp"
#include "members.hpp"
#include "revuza_kinds.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kVideosClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_VideoCol_EDD46548";
constexpr char kIVideos[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IVideoCo_442BF566";
constexpr char kAudiosClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_AudioCol_8202B05A";
constexpr char kIAudios[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IAudioCo_AB76C44E";
constexpr char kVideoClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Video_837EA191";
constexpr char kIVideo[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IVideo_BAA808A4";
constexpr char kAudioClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Audio_3CBE4A18";
constexpr char kIAudio[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IAudio_C52BE723";
constexpr char kImageClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_PPImage_45235614";
constexpr char kIImage[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPPImage_4CF9EFCC";
constexpr char kWrapperClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_StreamWr_75A773BB";
constexpr char kIWrapper[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IStreamW_5C110306";
constexpr char kFactoryClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_StreamWr_31C51C59";
constexpr char kIFactory[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IStreamW_3001EF74";

constexpr char kZoomsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_SummaryZ_0621D45D";
constexpr char kIZooms[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ISummary_D7B47D45";

constexpr char kImagesClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ImageCol_6B99ED88";
constexpr char kIImages[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IImageCo_A23C2B83";

using KBehavior = KEnum;
using KImage = KClass<kDrawingImage>;

constexpr const char* kStreamKey = "stream";

// ---- collections ----

const Adding kAddVideo0{"call_000_AddVideo", "Velmor.Revuza.IVideo", {""}};
const Adding kAddVideo1{"call_001_AddVideo", "Velmor.Revuza.IVideo", {kStreamKey}};
const Adding kAddVideo2{"call_002_AddVideo", "Velmor.Revuza.IVideo", {kStreamKey, "loading_stream_behavior"}};
const Adding kAddVideo3{"call_003_AddVideo", "Velmor.Revuza.IVideo", {"binary_data"}};
const Adding kAddAudio0{"call_000_AddAudio", "Velmor.Revuza.IAudio", {""}};
const Adding kAddAudio1{"call_001_AddAudio", "Velmor.Revuza.IAudio", {kStreamKey}};
const Adding kAddAudio2{"call_002_AddAudio", "Velmor.Revuza.IAudio", {kStreamKey, "loading_stream_behavior"}};
const Adding kAddAudio3{"call_003_AddAudio", "Velmor.Revuza.IAudio", {"binary_data"}};

#define VELMOR_VIDEO_ROWS(C)                                                                 \
  VELMOR_ADD_ROW(C, kAddVideo0, KObj), VELMOR_ADD_ROW(C, kAddVideo1, KStream),               \
      VELMOR_ADD_ROW(C, kAddVideo2, KStream, KBehavior), VELMOR_ADD_ROW(C, kAddVideo3, KBytes)
#define VELMOR_AUDIO_ROWS(C)                                                                 \
  VELMOR_ADD_ROW(C, kAddAudio0, KObj), VELMOR_ADD_ROW(C, kAddAudio1, KStream),               \
      VELMOR_ADD_ROW(C, kAddAudio2, KStream, KBehavior), VELMOR_ADD_ROW(C, kAddAudio3, KBytes)

// ---- images ----

constexpr const char* kImage = "Velmor.Revuza.IPPImage";
const Adding kClassImage0{"call_000_AddImage", kImage, {""}};
const Adding kClassImage1{"call_001_AddImage", kImage, {""}};
const Adding kClassImage2{"call_002_AddImage", kImage, {kStreamKey}};
const Adding kClassImage3{"call_003_AddImage", kImage, {kStreamKey, "loading_stream_behavior"}};
const Adding kClassImage4{"call_004_AddImage", kImage, {"binary_data"}};
const Adding kClassImage5{"call_005_AddImage", kImage, {"svg_image"}};
const Adding kInterfaceImage0{"call_000_AddImage", kImage, {""}};
const Adding kInterfaceImage1{"call_001_AddImage", kImage, {kStreamKey}};
const Adding kInterfaceImage2{"call_002_AddImage", kImage, {kStreamKey, "loading_stream_behavior"}};
const Adding kInterfaceImage3{"call_003_AddImage", kImage, {"binary_data"}};
const Adding kInterfaceImage4{"call_004_AddImage", kImage, {""}};
const Adding kInterfaceImage5{"call_005_AddImage", kImage, {"svg_image"}};

// ---- summary zoom sections ----

const Adding kAddZoomSection{"call_000_AddSummaryZoomSection", "Velmor.Revuza.ISummaryZoomSection",
                             {"target_section"}};
constexpr StoredNames kZoomNames{"summary zoom section collection", "section", nullptr, "summary_zoom_section",
                                 nullptr};

template <const char* C>
struct ZoomSections {
  // The position of the element whose target is the section behind `h`, -1 when none.
  static int64_t find(const std::vector<Value>& items, void* h, std::string_view w) {
    if (!h) return -1;
    for (size_t i = 0; i < items.size(); ++i) {
      Storage* s = items[i].handle ? storage_of(items[i].handle, w) : nullptr;
      if (!s) continue;
      auto it = s->held.find("handle:target_section");
      if (it != s->held.end() && it->second.handle && handle_id(it->second.handle) == handle_id(h))
        return static_cast<int64_t>(i);
    }
    return -1;
  }
  static void GetSummarySection(void* self, VariantArg* section, PyObjectOutArg* out) {
    const char* member = "call_000_GetSummarySection";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(section))) return;
    auto w = where(C, member);
    std::vector<Value>* items = stored_in(self, kZoomNames.collection, w);
    if (!items) return;
    const int64_t i = find(*items, handle_arg(section), w);
    give(i < 0 ? nullptr : new_alias((*items)[static_cast<size_t>(i)].handle, w), out, w);
  }
  static void RemoveSummaryZoomSection(void* self, VariantArg* section) {
    const char* member = "call_000_RemoveSummaryZoomSection";
    if (!begin(C, member, self, ArgText().handle(self).variant(section))) return;
    auto w = where(C, member);
    std::vector<Value>* items = stored_in(self, kZoomNames.collection, w);
    if (!items) return;
    const int64_t i = find(*items, handle_arg(section), w);
    if (i >= 0) items->erase(items->begin() + i);
  }
};

#define VELMOR_ZOOM_ROWS(C)                                                                              \
  VELMOR_ADD_ROW(C, kAddZoomSection, KObj),                                                              \
      {C, "call_000_GetSummarySection", member_fn(&ZoomSections<C>::GetSummarySection)},                 \
      {C, "call_000_RemoveSummaryZoomSection", member_fn(&ZoomSections<C>::RemoveSummaryZoomSection)},   \
      {C, "call_000_IndexOf", member_fn(&StoredMembers<C, kZoomNames>::IndexOf)},                        \
      {C, "call_000_Clear", member_fn(&StoredMembers<C, kZoomNames>::Clear)}

// ---- get_stream and replace_image ----

template <const char* C>
struct Media {
  static void GetStream(void* self, PyCollectionArg* out) {
    // Answers what is kept under "stream" as a getter would (a kept Python
    // object as kind 2), else a new empty memory stream.
    static const WrappedMember m{C, "call_000_GetStream", "System.Object", MemberForm::Get, kStreamKey, nullptr};
    if (out) *out = PyCollectionArg{};
    if (!begin(C, m.member, self, ArgText().handle(self))) return;
    if (!out) {
      record_fault("null_out", where(C, m.member), "no place for the result");
      return;
    }
    const MemberResult r = member_result(m, self, kStreamResultName, ResultShape::Collection);
    *out = PyCollectionArg{r.kind, PyObjectOutArg{r.handle, r.type_key}};
  }
  static void ReplaceImage(void* self, PyBytesArg* data) {
    const char* member = "call_000_ReplaceImage";
    ArgText args;
    args.handle(self);
    KBytes::log(args, data);
    if (!begin(C, member, self, args)) return;
    update(self, where(C, member), [&](Object& o) { KBytes::store(o, "binary_data", data); });
  }
};

// ---- stream wrappers ----

// The bytes of a stream wrapper (made empty on first use); null with a fault
// when the object is backed by something else.
Storage* bytes_of(void* self, std::string_view w) {
  Storage* s = self ? storage_of(self, w, true) : nullptr;
  if (!s) return nullptr;
  if (s->backing == Backing::kNone) s->backing = Backing::kBytes;
  if (s->backing != Backing::kBytes) {
    record_fault("no_bytes", w, "the stream wrapper has no bytes");
    return nullptr;
  }
  return s;
}

// Whether offset and count name a range of the buffer; raises otherwise.
bool in_buffer(const PyBytesArg* buffer, int32_t offset, int32_t count, std::string_view w) {
  if (!buffer || buffer->length < 0) {
    raise_null("buffer", w);
    return false;
  }
  if (offset < 0 || count < 0 || static_cast<int64_t>(offset) + count > buffer->length) {
    throw_managed("System.ArgumentException",
                  "Offset and length were out of bounds for the array or count is greater than the number of "
                  "elements from index to the end of the source collection.",
                  w);
    return false;
  }
  return true;
}

template <const char* C>
struct Wrapper {
  static ArgText buffer_text(void* self, PyBytesArg* b, int32_t offset, int32_t count) {
    ArgText t;
    t.handle(self);
    KBytes::log(t, b);
    t.integer(offset).integer(count);
    return t;
  }

  static int32_t Read(void* self, PyBytesArg* buffer, int32_t offset, int32_t count) {
    const char* member = "call_000_Read";
    if (!begin(C, member, self, buffer_text(self, buffer, offset, count))) return 0;
    auto w = where(C, member);
    Storage* s = bytes_of(self, w);
    if (!s || !in_buffer(buffer, offset, count, w)) return 0;
    const int64_t size = static_cast<int64_t>(s->bytes.size());
    const int64_t n = std::max<int64_t>(0, std::min<int64_t>(count, size - s->position));
    if (n > 0) std::memcpy(static_cast<uint8_t*>(buffer->data) + offset, s->bytes.data() + s->position, n);
    s->position += n;
    return static_cast<int32_t>(n);
  }
  static int32_t ReadByte(void* self) {
    const char* member = "call_000_ReadByte";
    if (!begin(C, member, self, ArgText().handle(self))) return -1;
    Storage* s = bytes_of(self, where(C, member));
    if (!s || s->position >= static_cast<int64_t>(s->bytes.size())) return -1;
    return s->bytes[static_cast<size_t>(s->position++)];
  }
  static void put(Storage* s, const uint8_t* data, size_t n) {
    const size_t at = static_cast<size_t>(s->position);
    if (s->bytes.size() < at + n) s->bytes.resize(at + n);
    std::memcpy(s->bytes.data() + at, data, n);
    s->position += static_cast<int64_t>(n);
  }
  static void Write(void* self, PyBytesArg* buffer, int32_t offset, int32_t count) {
    const char* member = "call_000_Write";
    if (!begin(C, member, self, buffer_text(self, buffer, offset, count))) return;
    auto w = where(C, member);
    Storage* s = bytes_of(self, w);
    if (s && in_buffer(buffer, offset, count, w))
      put(s, static_cast<const uint8_t*>(buffer->data) + offset, static_cast<size_t>(count));
  }
  static void WriteByte(void* self, uint8_t value) {
    const char* member = "call_000_WriteByte";
    if (!begin(C, member, self, ArgText().handle(self).integer(value))) return;
    if (Storage* s = bytes_of(self, where(C, member))) put(s, &value, 1);
  }
  static int64_t Seek(void* self, int64_t offset, int32_t origin) {
    const char* member = "call_000_Seek";
    if (!begin(C, member, self, ArgText().handle(self).integer(offset).integer(origin))) return 0;
    auto w = where(C, member);
    Storage* s = bytes_of(self, w);
    if (!s) return 0;
    const int64_t base = origin == 0 ? 0 : origin == 1 ? s->position : static_cast<int64_t>(s->bytes.size());
    if (origin < 0 || origin > 2 || (offset < 0 && base + offset < 0)) {
      throw_managed("System.IO.IOException", "An attempt was made to move the position before the beginning of the stream.", w);
      return s->position;
    }
    s->position = base + offset;
    return s->position;
  }
  static int64_t GetLength(void* self) {
    if (!begin(C, "get_Length", self, ArgText().handle(self))) return 0;
    Storage* s = bytes_of(self, where(C, "get_Length"));
    return s ? static_cast<int64_t>(s->bytes.size()) : 0;
  }
  static int64_t GetPosition(void* self) {
    if (!begin(C, "get_Position", self, ArgText().handle(self))) return 0;
    Storage* s = bytes_of(self, where(C, "get_Position"));
    return s ? s->position : 0;
  }
  static uint8_t Can(void* self, const char* member) { return begin(C, member, self, ArgText().handle(self)); }
  static uint8_t CanRead(void* self) { return Can(self, "get_CanRead"); }
  static uint8_t CanSeek(void* self) { return Can(self, "get_CanSeek"); }
  static uint8_t CanWrite(void* self) { return Can(self, "get_CanWrite"); }
};

#define VELMOR_WRAPPER_ROWS(C)                                                                           \
  {C, "call_000_Read", member_fn(&Wrapper<C>::Read)}, {C, "call_000_ReadByte", member_fn(&Wrapper<C>::ReadByte)}, \
      {C, "call_000_Write", member_fn(&Wrapper<C>::Write)},                                              \
      {C, "call_000_WriteByte", member_fn(&Wrapper<C>::WriteByte)},                                      \
      {C, "call_000_Seek", member_fn(&Wrapper<C>::Seek)}, {C, "get_Length", member_fn(&Wrapper<C>::GetLength)}, \
      {C, "get_Position", member_fn(&Wrapper<C>::GetPosition)},                                          \
      {C, "get_CanRead", member_fn(&Wrapper<C>::CanRead)}, {C, "get_CanSeek", member_fn(&Wrapper<C>::CanSeek)}, \
      {C, "get_CanWrite", member_fn(&Wrapper<C>::CanWrite)}

template <const char* C>
struct Factory {
  static void make(const char* member, void* self, const PyBytesArg* buffer, const ArgText& args,
                   PyObjectOutArg* out) {
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    const std::optional<std::string> type = result_type(C, member, "Velmor.Revuza.IStreamWrapper");
    if (!type) return;
    void* h = new_instance(*type);
    if (Storage* s = bytes_of(h, w)) {
      if (buffer && buffer->length > 0) {
        const auto* data = static_cast<const uint8_t*>(buffer->data);
        s->bytes.assign(data, data + buffer->length);
      }
      s->position = 0;
    }
    give(h, out, w);
  }
  static void Empty(void* self, PyObjectOutArg* out) {
    make("call_000_CreateMemoryStreamWrapper", self, nullptr, ArgText().handle(self), out);
  }
  static void OfBytes(void* self, PyBytesArg* buffer, PyObjectOutArg* out) {
    ArgText args;
    args.handle(self);
    KBytes::log(args, buffer);
    make("call_001_CreateMemoryStreamWrapper", self, buffer, args, out);
  }
};

const MemberRow rows[] = {
    VELMOR_VIDEO_ROWS(kVideosClass),
    VELMOR_VIDEO_ROWS(kIVideos),
    VELMOR_AUDIO_ROWS(kAudiosClass),
    VELMOR_AUDIO_ROWS(kIAudios),
    VELMOR_ADD_ROW(kImagesClass, kClassImage0, KObj),
    VELMOR_ADD_ROW(kImagesClass, kClassImage1, KImage),
    VELMOR_ADD_ROW(kImagesClass, kClassImage2, KStream),
    VELMOR_ADD_ROW(kImagesClass, kClassImage3, KStream, KBehavior),
    VELMOR_ADD_ROW(kImagesClass, kClassImage4, KBytes),
    VELMOR_ADD_ROW(kImagesClass, kClassImage5, KObj),
    VELMOR_ADD_ROW(kIImages, kInterfaceImage0, KImage),
    VELMOR_ADD_ROW(kIImages, kInterfaceImage1, KStream),
    VELMOR_ADD_ROW(kIImages, kInterfaceImage2, KStream, KBehavior),
    VELMOR_ADD_ROW(kIImages, kInterfaceImage3, KBytes),
    VELMOR_ADD_ROW(kIImages, kInterfaceImage4, KObj),
    VELMOR_ADD_ROW(kIImages, kInterfaceImage5, KObj),
    VELMOR_ZOOM_ROWS(kZoomsClass),
    VELMOR_ZOOM_ROWS(kIZooms),
    {kVideoClass, "call_000_GetStream", member_fn(&Media<kVideoClass>::GetStream)},
    {kIVideo, "call_000_GetStream", member_fn(&Media<kIVideo>::GetStream)},
    {kAudioClass, "call_000_GetStream", member_fn(&Media<kAudioClass>::GetStream)},
    {kIAudio, "call_000_GetStream", member_fn(&Media<kIAudio>::GetStream)},
    {kImageClass, "call_000_ReplaceImage", member_fn(&Media<kImageClass>::ReplaceImage)},
    {kIImage, "call_000_ReplaceImage", member_fn(&Media<kIImage>::ReplaceImage)},
    VELMOR_WRAPPER_ROWS(kWrapperClass),
    VELMOR_WRAPPER_ROWS(kIWrapper),
    {kFactoryClass, "call_000_CreateMemoryStreamWrapper", member_fn(&Factory<kFactoryClass>::Empty)},
    {kFactoryClass, "call_001_CreateMemoryStreamWrapper", member_fn(&Factory<kFactoryClass>::OfBytes)},
    {kIFactory, "call_000_CreateMemoryStreamWrapper", member_fn(&Factory<kIFactory>::Empty)},
    {kIFactory, "call_001_CreateMemoryStreamWrapper", member_fn(&Factory<kIFactory>::OfBytes)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
