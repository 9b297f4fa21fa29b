// Images and the imaging types of WrpNs_System.WrpNs_Drawing: members that
// compute what the generated rows only default, in place of those rows.
//
// Pictures. A bitmap made with a size (Bitmap(width, height), with a
// Graphics or a PixelFormat) or read from saved data holds a picture: its
// size, pixel format (Format32bppArgb unless one is given) and resolution
// (96 dpi) in the property bag, where the generated getters of Image read
// them ("width", "height", "size.*", "physical_dimension.*", "pixel_format",
// "horizontal_resolution", "vertical_resolution"; "picture" marks it).
// Saving writes the picture in the stand-in's own format, a 32-byte record:
//
//   "VSIM", width, height, pixel format (signed 32-bit, little-endian),
//   the 16 bytes of the image format's Guid (the ImageFormat argument's,
//   the codec's format_id, or the image's raw format; zeros for none).
//
// Image.from_file / from_stream and the Bitmap file and stream constructors
// read it back: the new image has the saved size and pixel format, and its
// raw_format an ImageFormat of the saved Guid (when it is not zero). A
// stream argument is a Python file object (variant kind 2: read and written
// through the raw I/O callbacks) or a managed stream (kind 0: through the
// SiApiStream members); a failing Python file leaves its error pending. Data
// or a file in another format gives an image without a picture, as the
// generated members do, and saving an image without a
// picture (an object the kit made) writes nothing: the member sweep reads
// and saves arbitrary arguments. Null file names, streams, formats and
// codecs raise ArgumentNullException, a missing file FileNotFoundException
// ("Could not find file '<path>'."); a file that cannot be written raises
// ExternalException; a bitmap size that is not positive ArgumentException.
//
// Bitmaps lock their bits: lock_bits gives a BitmapData of the rectangle's
// size, the requested pixel format and the stride of that format (rows
// padded to 4 bytes), or fills the BitmapData given; a second lock before
// unlock_bits raises InvalidOperationException, a rectangle outside the
// picture ArgumentException. get_bounds gives (0, 0, width, height) in
// pixels.
//
// Arrays the members read (EncoderParameter's array forms, ColorMatrix
// rows, remap tables) are read through the product's read-back table, as
// the generated array properties read theirs; an element the reader refuses
// ends the call with a managed ArgumentException whose message is the
// reader's Python error, taken through the catch-and-clear callback.
//
// EncoderParameter keeps its number of values and value type (Type and
// ValueType) for each constructor form; EncoderParameters(count) holds
// `count` null parameters, EncoderParameters() one. ColorMatrix() is the
// identity; ColorMatrix(rows) takes up to five rows of exactly five values
// over it. ImageAttributes keeps its remap tables.
#include "store.hpp"
#include "value_types.hpp"
#include "wrapped_types.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <optional>

namespace velmor_standin::managed::gravia {
namespace {

constexpr const char* kImageClass = "WrpNs_System.WrpNs_Drawing.WrpCs_Image_E71BF8B3";
constexpr const char* kBitmapClass = "WrpNs_System.WrpNs_Drawing.WrpCs_Bitmap_DB30973A";
constexpr const char* kParameterClass = "WrpNs_System.WrpNs_Drawing.WrpNs_Imaging.WrpCs_EncoderP_91E140D8";
constexpr const char* kParametersClass = "WrpNs_System.WrpNs_Drawing.WrpNs_Imaging.WrpCs_EncoderP_B25906EE";
constexpr const char* kMatrixClass = "WrpNs_System.WrpNs_Drawing.WrpNs_Imaging.WrpCs_ColorMat_42325840";
constexpr const char* kAttributesClass = "WrpNs_System.WrpNs_Drawing.WrpNs_Imaging.WrpCs_ImageAtt_0C843815";
constexpr const char* kStreamClass = "Velmor.WrpGen.Interop.SiApiStream";

constexpr char kImageType[] = "System.Drawing.Image";
constexpr char kBitmapType[] = "System.Drawing.Bitmap";
constexpr char kGraphicsType[] = "System.Drawing.Graphics";
constexpr char kEncoderType[] = "System.Drawing.Imaging.Encoder";
constexpr char kParameterType[] = "System.Drawing.Imaging.EncoderParameter";
constexpr char kParametersType[] = "System.Drawing.Imaging.EncoderParameters";
constexpr char kMatrixType[] = "System.Drawing.Imaging.ColorMatrix";
constexpr char kAttributesType[] = "System.Drawing.Imaging.ImageAttributes";
constexpr char kFormatType[] = "System.Drawing.Imaging.ImageFormat";
constexpr char kBitmapDataType[] = "System.Drawing.Imaging.BitmapData";
constexpr char kInt16Array[] = "System.Int16[]";
constexpr char kInt32Array[] = "System.Int32[]";
constexpr char kInt64Array[] = "System.Int64[]";
constexpr char kMatrixRows[] = "System.Single[][]";

constexpr int32_t kFormat32bppArgb = 2498570;
constexpr int32_t kUnitPixel = 2;
constexpr double kDpi = 96.0;
constexpr char kMagic[4] = {'V', 'S', 'I', 'M'};
constexpr size_t kRecordSize = 32;

// ---- managed exceptions ----

void* null_argument(const char* parameter, std::string_view w) {
  raise_exception(std::string("System.ArgumentNullException"),
                  "Value cannot be null. (Parameter '" + std::string(parameter) + "')", w);
  return nullptr;
}

void* not_valid(std::string_view w) {
  raise_exception(std::string("System.ArgumentException"), std::string("Parameter is not valid."), w);
  return nullptr;
}

// Reads the elements of array argument `v` (generic array `id`) and keeps
// them in the object's storage under `key`: the value kept (kNone for a
// null array), or empty when an element was refused (exception raised).
std::optional<Value> read_array(const WrappedMember& m, void* self, const char* id, const char* key,
                                VariantArg* v) {
  const WrappedMember keyed{m.cls, m.member, m.type, m.form, key, m.keywords};
  auto w = where(m.cls, m.member);
  array_property_set(keyed, self, id, v);
  Storage* s = storage_of(self, w);
  if (!s) return std::nullopt;
  auto it = s->held.find(key);
  if (it == s->held.end()) return std::nullopt;  // an element was refused, or a fault was recorded
  return it->second;
}

size_t element_count(const Value& v) { return v.kind == Value::kList ? v.items.size() : 0; }

// ---- pictures ----

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t format = kFormat32bppArgb;
  std::array<uint8_t, 16> guid{};
};

void set_picture(void* h, const Picture& p, std::string_view w) {
  update(h, w, [&](Object& o) {
    o.properties["picture"] = true;
    o.properties["width"] = static_cast<int64_t>(p.width);
    o.properties["height"] = static_cast<int64_t>(p.height);
    o.properties["size.width"] = static_cast<double>(p.width);
    o.properties["size.height"] = static_cast<double>(p.height);
    o.properties["physical_dimension.width"] = static_cast<double>(p.width);
    o.properties["physical_dimension.height"] = static_cast<double>(p.height);
    o.properties["pixel_format"] = static_cast<int64_t>(p.format);
    o.properties["horizontal_resolution"] = kDpi;
    o.properties["vertical_resolution"] = kDpi;
  });
}

// The picture an image holds, or empty for an image without one.
std::optional<Picture> picture_of(void* h, std::string_view w) {
  auto o = object(h, w);
  if (!o || !o->flag_property("picture")) return std::nullopt;
  Picture p;
  p.width = static_cast<int32_t>(o->int_property("width"));
  p.height = static_cast<int32_t>(o->int_property("height"));
  p.format = static_cast<int32_t>(o->int_property("pixel_format"));
  return p;
}

// The 16 bytes an object keeps under a Guid property (zeros for none).
std::array<uint8_t, 16> guid_property(void* h, const char* key, std::string_view w) {
  std::array<uint8_t, 16> guid{};
  if (!h) return guid;
  if (auto o = object(h, w)) {
    std::string bytes = o->text_property(key);
    if (bytes.size() == 16) std::memcpy(guid.data(), bytes.data(), 16);
  }
  return guid;
}

// The Guid of the raw format an image keeps (zeros for none).
std::array<uint8_t, 16> raw_format_guid(void* image, std::string_view w) {
  Storage* s = storage_of(image, w);
  if (!s) return {};
  auto it = s->held.find("handle:raw_format");
  if (it == s->held.end() || !it->second.handle) return {};
  return guid_property(it->second.handle, "guid", w);
}

void put_int(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
}

int32_t get_int(const uint8_t* p) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(v);
}

std::string encode(const Picture& p) {
  std::string out(kMagic, sizeof kMagic);
  put_int(out, p.width);
  put_int(out, p.height);
  put_int(out, p.format);
  out.append(reinterpret_cast<const char*>(p.guid.data()), p.guid.size());
  return out;
}

std::optional<Picture> decode(const std::string& data) {
  if (data.size() < kRecordSize || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  Picture p;
  p.width = get_int(bytes + 4);
  p.height = get_int(bytes + 8);
  p.format = get_int(bytes + 12);
  std::memcpy(p.guid.data(), bytes + 16, 16);
  return p;
}

// A decoded picture into image `h`; a non-zero Guid becomes its raw format.
void apply_picture(const WrappedMember& m, void* h, const Picture& p) {
  auto w = where(m.cls, m.member);
  set_picture(h, p, w);
  if (p.guid == std::array<uint8_t, 16>{}) return;
  void* format = new_instance(kFormatType);
  update(format, w, [&](Object& o) {
    o.properties["guid"] = std::string(reinterpret_cast<const char*>(p.guid.data()), 16);
  });
  kept_handle_set(m, h, "raw_format", format);
  free_handle(format, w);
}

// ---- streams and files ----

using RawWrite = int32_t (*)(void*, const void*, int32_t);
using RawRead = int32_t (*)(void*, void*, int32_t);
using StreamWrite = int32_t (*)(void*, const void*, int32_t);
using StreamRead = int32_t (*)(void*, void*, int32_t);
constexpr int kRawGroup = 9, kRawWrite = 1, kRawRead = 3;

void* payload_of(const VariantArg* v) { return reinterpret_cast<void*>(static_cast<uintptr_t>(v->payload)); }

// False: a null stream (exception raised) or a kind no stream has (fault).
bool usable_stream(const VariantArg* v, std::string_view w) {
  if (v && v->kind == kVariantRef && v->payload == 0) {
    null_argument("stream", w);
    return false;
  }
  if (!v || (v->kind != kVariantRef && v->kind != kVariantPyObject)) {
    record_fault("bad_argument", w, "no stream");
    return false;
  }
  return true;
}

// Writes all of `data`; false with an exception raised or a Python error
// pending.
bool write_stream(const VariantArg* v, const std::string& data, std::string_view w) {
  const auto count = static_cast<int32_t>(data.size());
  if (v->kind == kVariantRef) {
    auto write = reinterpret_cast<StreamWrite>(find_member(kStreamClass, "Write"));
    return write && write(payload_of(v), data.data(), count) == 0;
  }
  auto write = callback_fn<RawWrite>(kRawGroup, kRawWrite, w);
  if (!write) return false;
  int32_t done = 0;
  while (done < count) {
    const int32_t n = write(payload_of(v), data.data() + done, count - done);
    if (n < 0) return false;
    if (n == 0) {
      fail("System.IO.IOException", "The file accepted no bytes.", w, -1);
      return false;
    }
    done += n;
  }
  return true;
}

// Reads up to one record; false with an exception raised or a Python error
// pending.
bool read_stream(const VariantArg* v, std::string& out, std::string_view w) {
  char buffer[kRecordSize];
  Callback<RawRead> raw;
  StreamRead managed = nullptr;
  if (v->kind == kVariantRef)
    managed = reinterpret_cast<StreamRead>(find_member(kStreamClass, "Read"));
  else
    raw = callback_fn<RawRead>(kRawGroup, kRawRead, w);
  if (!raw && !managed) return false;
  while (out.size() < kRecordSize) {
    const auto wanted = static_cast<int32_t>(kRecordSize - out.size());
    const int32_t n = raw ? raw(payload_of(v), buffer, wanted) : managed(payload_of(v), buffer, wanted);
    if (n < 0) return false;
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(std::min(n, wanted)));
  }
  return true;
}

std::string path_of(const PyStringArg* s) { return ucs_to_utf8(s->width, s->data, s->length); }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data(kRecordSize, '\0');
  if (!in.read(data.data(), static_cast<std::streamsize>(kRecordSize)))
    data.resize(static_cast<size_t>(in.gcount()));
  return data;
}

// False, with System.IO.FileNotFoundException raised, when no file is at
// the path: an image is read from a file that exists.
bool file_found(const std::string& path, std::string_view w) {
  std::ifstream in(path, std::ios::binary);
  if (in) return true;
  raise_exception(std::string("System.IO.FileNotFoundException"), "Could not find file '" + path + "'.", w);
  return false;
}

// ---- Image ----

const WrappedMember kFromFile0{kImageClass, "call_000_FromFile", kImageType, MemberForm::Static, "", nullptr};
const WrappedMember kFromFile1{kImageClass, "call_001_FromFile", kImageType, MemberForm::Static, "", nullptr};
const WrappedMember kFromStream0{kImageClass, "call_000_FromStream", kImageType, MemberForm::Static, "", nullptr};
const WrappedMember kFromStream1{kImageClass, "call_001_FromStream", kImageType, MemberForm::Static, "", nullptr};
const WrappedMember kFromStream2{kImageClass, "call_002_FromStream", kImageType, MemberForm::Static, "", nullptr};

// A new image (a managed bitmap, or the configured result type) read from
// the file; null with an exception raised.
void* image_from_file(const WrappedMember& m, PyStringArg* filename) {
  auto w = where(m.cls, m.member);
  if (!filename || filename->length < 0) return null_argument("filename", w);
  if (!file_found(path_of(filename), w)) return nullptr;
  auto type = result_type(m.cls, m.member, kBitmapType);
  if (!type) return nullptr;
  void* h = new_instance(*type);
  if (auto p = decode(read_file(path_of(filename)))) apply_picture(m, h, *p);
  return h;
}

void* image_from_stream(const WrappedMember& m, VariantArg* stream) {
  auto w = where(m.cls, m.member);
  std::string data;
  if (!usable_stream(stream, w) || !read_stream(stream, data, w)) return nullptr;
  auto type = result_type(m.cls, m.member, kBitmapType);
  if (!type) return nullptr;
  void* h = new_instance(*type);
  if (auto p = decode(data)) apply_picture(m, h, *p);
  return h;
}

void* FromFile0(PyStringArg* filename) {
  if (enter(kImageClass, kFromFile0.member, ArgText().pystr(filename))) return nullptr;
  return image_from_file(kFromFile0, filename);
}
void* FromFile1(PyStringArg* filename, uint8_t icm) {
  if (enter(kImageClass, kFromFile1.member, ArgText().pystr(filename).boolean(icm))) return nullptr;
  return image_from_file(kFromFile1, filename);
}
void* FromStream0(VariantArg* stream) {
  if (enter(kImageClass, kFromStream0.member, ArgText().variant(stream))) return nullptr;
  return image_from_stream(kFromStream0, stream);
}
void* FromStream1(VariantArg* stream, uint8_t icm) {
  if (enter(kImageClass, kFromStream1.member, ArgText().variant(stream).boolean(icm))) return nullptr;
  return image_from_stream(kFromStream1, stream);
}
void* FromStream2(VariantArg* stream, uint8_t icm, uint8_t validate) {
  if (enter(kImageClass, kFromStream2.member, ArgText().variant(stream).boolean(icm).boolean(validate)))
    return nullptr;
  return image_from_stream(kFromStream2, stream);
}

// Saving: the record of the image's picture, with the Guid of the format.
void save_to_file(void* self, PyStringArg* filename, const std::array<uint8_t, 16>& guid, std::string_view w) {
  auto p = picture_of(self, w);
  if (!p) return;
  p->guid = guid;
  std::ofstream out(path_of(filename), std::ios::binary | std::ios::trunc);
  const std::string data = encode(*p);
  if (!out || !out.write(data.data(), static_cast<std::streamsize>(data.size())))
    raise_exception(std::string("System.Runtime.InteropServices.ExternalException"),
                    std::string("A generic error occurred in GDI+."), w);
}

void save_to_stream(void* self, VariantArg* stream, const std::array<uint8_t, 16>& guid, std::string_view w) {
  auto p = picture_of(self, w);
  if (!p) return;
  p->guid = guid;
  write_stream(stream, encode(*p), w);
}

void Save0(void* self, PyStringArg* filename) {
  if (enter(kImageClass, "call_000_Save", ArgText().handle(self).pystr(filename))) return;
  auto w = where(kImageClass, "call_000_Save");
  if (!check_this(self, w)) return;
  if (!filename || filename->length < 0) return void(null_argument("filename", w));
  save_to_file(self, filename, raw_format_guid(self, w), w);
}

void Save1(void* self, PyStringArg* filename, void* format) {
  if (enter(kImageClass, "call_001_Save", ArgText().handle(self).pystr(filename).handle(format))) return;
  auto w = where(kImageClass, "call_001_Save");
  if (!check_this(self, w)) return;
  if (!filename || filename->length < 0) return void(null_argument("filename", w));
  if (!format) return void(null_argument("format", w));
  save_to_file(self, filename, guid_property(format, "guid", w), w);
}

void Save2(void* self, PyStringArg* filename, void* codec, void* params) {
  if (enter(kImageClass, "call_002_Save", ArgText().handle(self).pystr(filename).handle(codec).handle(params)))
    return;
  auto w = where(kImageClass, "call_002_Save");
  if (!check_this(self, w)) return;
  if (!filename || filename->length < 0) return void(null_argument("filename", w));
  if (!codec) return void(null_argument("encoder", w));
  save_to_file(self, filename, guid_property(codec, "format_id", w), w);
}

void Save3(void* self, VariantArg* stream, void* format) {
  if (enter(kImageClass, "call_003_Save", ArgText().handle(self).variant(stream).handle(format))) return;
  auto w = where(kImageClass, "call_003_Save");
  if (!check_this(self, w) || !usable_stream(stream, w)) return;
  if (!format) return void(null_argument("format", w));
  save_to_stream(self, stream, guid_property(format, "guid", w), w);
}

void Save4(void* self, VariantArg* stream, void* codec, void* params) {
  if (enter(kImageClass, "call_004_Save", ArgText().handle(self).variant(stream).handle(codec).handle(params)))
    return;
  auto w = where(kImageClass, "call_004_Save");
  if (!check_this(self, w) || !usable_stream(stream, w)) return;
  if (!codec) return void(null_argument("encoder", w));
  save_to_stream(self, stream, guid_property(codec, "format_id", w), w);
}

// The bounds of a picture, in pixels; an image without one answers as the
// generated member (an empty rectangle, the unit left as it came).
void GetBounds(void* self, int32_t unit, int32_t* unit_out, RectangleF* out) {
  ArgText t;
  t.handle(self).integer(unit);
  if (unit_out) t.integer(*unit_out); else t.pointer(nullptr);
  if (enter(kImageClass, "call_000_GetBounds", t)) return;
  auto w = where(kImageClass, "call_000_GetBounds");
  if (!check_this(self, w)) return;
  if (!out || !unit_out) return record_fault("null_out", w, "no place for the result");
  *out = RectangleF{};
  if (auto p = picture_of(self, w)) {
    *out = RectangleF{0, 0, static_cast<double>(p->width), static_cast<double>(p->height)};
    *unit_out = kUnitPixel;
  }
}

const MemberRow image_rows[] = {
    {kImageClass, "call_000_FromFile", member_fn(&FromFile0)},
    {kImageClass, "call_001_FromFile", member_fn(&FromFile1)},
    {kImageClass, "call_000_FromStream", member_fn(&FromStream0)},
    {kImageClass, "call_001_FromStream", member_fn(&FromStream1)},
    {kImageClass, "call_002_FromStream", member_fn(&FromStream2)},
    {kImageClass, "call_000_Save", member_fn(&Save0)},
    {kImageClass, "call_001_Save", member_fn(&Save1)},
    {kImageClass, "call_002_Save", member_fn(&Save2)},
    {kImageClass, "call_003_Save", member_fn(&Save3)},
    {kImageClass, "call_004_Save", member_fn(&Save4)},
    {kImageClass, "call_000_GetBounds", member_fn(&GetBounds)},
};
const MemberRegistrar image_registrar(image_rows, RowStanding::Replacement);

// ---- Bitmap ----

#define VELMOR_CTOR(NAME, CLS, TYPE, MEMBER, ...)                 \
  constexpr const char* NAME##_keywords[] = {__VA_ARGS__, nullptr}; \
  const WrappedMember NAME{CLS, MEMBER, TYPE, MemberForm::Ctor, "", NAME##_keywords};

VELMOR_CTOR(kBitmap0, kBitmapClass, kBitmapType, "ctor_000_Bitmap", "filename")
VELMOR_CTOR(kBitmap1, kBitmapClass, kBitmapType, "ctor_001_Bitmap", "filename", "use_icm")
VELMOR_CTOR(kBitmap2, kBitmapClass, kBitmapType, "ctor_002_Bitmap", "stream")
VELMOR_CTOR(kBitmap3, kBitmapClass, kBitmapType, "ctor_003_Bitmap", "width", "height")
VELMOR_CTOR(kBitmap4, kBitmapClass, kBitmapType, "ctor_004_Bitmap", "width", "height", "g")
VELMOR_CTOR(kBitmap5, kBitmapClass, kBitmapType, "ctor_005_Bitmap", "width", "height", "format")
VELMOR_CTOR(kBitmap9, kBitmapClass, kBitmapType, "ctor_009_Bitmap", "stream", "use_icm")

using KStream = KArray<kStreamName>;

// Ends a constructor that failed after the object was made.
void* drop(void* h, std::string_view w) {
  if (h) free_handle(h, w);
  return nullptr;
}

void* bitmap_from_file(const WrappedMember& m, void* h, PyStringArg* filename) {
  auto w = where(m.cls, m.member);
  if (!h) return nullptr;
  if (!filename || filename->length < 0) { drop(h, w); return null_argument("filename", w); }
  if (!file_found(path_of(filename), w)) return drop(h, w);
  if (auto p = decode(read_file(path_of(filename)))) apply_picture(m, h, *p);
  return h;
}

void* bitmap_from_stream(const WrappedMember& m, void* h, VariantArg* stream) {
  auto w = where(m.cls, m.member);
  if (!h) return nullptr;
  std::string data;
  if (!usable_stream(stream, w) || !read_stream(stream, data, w)) return drop(h, w);
  if (auto p = decode(data)) apply_picture(m, h, *p);
  return h;
}

void* bitmap_of_size(const WrappedMember& m, void* h, int32_t width, int32_t height, int32_t format) {
  auto w = where(m.cls, m.member);
  if (!h) return nullptr;
  if (width <= 0 || height <= 0) { drop(h, w); return not_valid(w); }
  Picture p;
  p.width = width;
  p.height = height;
  p.format = format;
  set_picture(h, p, w);
  return h;
}

void* Bitmap0(PyStringArg* filename) {
  return bitmap_from_file(kBitmap0, CtorBody<KString>::run(kBitmap0, filename), filename);
}
void* Bitmap1(PyStringArg* filename, uint8_t icm) {
  return bitmap_from_file(kBitmap1, CtorBody<KString, KBool>::run(kBitmap1, filename, icm), filename);
}
void* Bitmap2(VariantArg* stream) {
  return bitmap_from_stream(kBitmap2, CtorBody<KStream>::run(kBitmap2, stream), stream);
}
void* Bitmap3(int32_t width, int32_t height) {
  return bitmap_of_size(kBitmap3, CtorBody<KInt32, KInt32>::run(kBitmap3, width, height), width, height,
                        kFormat32bppArgb);
}
void* Bitmap4(int32_t width, int32_t height, void* g) {
  return bitmap_of_size(kBitmap4, CtorBody<KInt32, KInt32, KClass<kGraphicsType>>::run(kBitmap4, width, height, g),
                        width, height, kFormat32bppArgb);
}
void* Bitmap5(int32_t width, int32_t height, int32_t format) {
  return bitmap_of_size(kBitmap5, CtorBody<KInt32, KInt32, KEnum>::run(kBitmap5, width, height, format), width,
                        height, format);
}
void* Bitmap9(VariantArg* stream, uint8_t icm) {
  return bitmap_from_stream(kBitmap9, CtorBody<KStream, KBool>::run(kBitmap9, stream, icm), stream);
}

// Bytes per row of `width` pixels of `format` (its bits per pixel sit in
// bits 8..15), padded to 4 bytes.
int32_t stride_of(int32_t width, int32_t format) {
  const int64_t bits = static_cast<int64_t>(width) * ((format >> 8) & 0xFF);
  return static_cast<int32_t>(((bits + 31) / 32) * 4);
}

// Locks `rect` of the bitmap into `data` (a new BitmapData when null): the
// result is a new handle of it, or null with an exception raised.
void* lock(const char* member, void* self, const Rectangle* rect, int32_t mode, int32_t format, void* data,
           bool given) {
  auto w = where(kBitmapClass, member);
  if (!check_this(self, w)) return nullptr;
  if (!rect) {
    record_fault("null_argument", w, "no rectangle");
    return nullptr;
  }
  if (given && !data) return null_argument("bitmapData", w);
  auto o = object(self, w);
  if (!o) return nullptr;
  if (auto p = picture_of(self, w)) {
    if (rect->x < 0 || rect->y < 0 || rect->width <= 0 || rect->height <= 0 ||
        static_cast<int64_t>(rect->x) + rect->width > p->width ||
        static_cast<int64_t>(rect->y) + rect->height > p->height)
      return not_valid(w);
  }
  if (o->flag_property("locked")) {
    raise_exception(std::string("System.InvalidOperationException"),
                    std::string("Bitmap region is already locked."), w);
    return nullptr;
  }
  update(self, w, [&](Object& b) {
    b.properties["locked"] = true;
    b.properties["lock_mode"] = static_cast<int64_t>(mode);
  });
  void* result = given ? new_alias(data, w) : new_instance(kBitmapDataType);
  if (!result) return nullptr;
  update(result, w, [&](Object& d) {
    d.properties["width"] = static_cast<int64_t>(rect->width);
    d.properties["height"] = static_cast<int64_t>(rect->height);
    d.properties["stride"] = static_cast<int64_t>(stride_of(rect->width, format));
    d.properties["pixel_format"] = static_cast<int64_t>(format);
    d.properties["reserved"] = static_cast<int64_t>(0);
  });
  return result;
}

void* LockBits0(void* self, const Rectangle* rect, int32_t mode, int32_t format) {
  if (enter(kBitmapClass, "call_000_LockBits",
            ArgText().handle(self).text(record_text(rect)).integer(mode).integer(format)))
    return nullptr;
  return lock("call_000_LockBits", self, rect, mode, format, nullptr, false);
}

void* LockBits1(void* self, const Rectangle* rect, int32_t mode, int32_t format, void* data) {
  if (enter(kBitmapClass, "call_001_LockBits",
            ArgText().handle(self).text(record_text(rect)).integer(mode).integer(format).handle(data)))
    return nullptr;
  return lock("call_001_LockBits", self, rect, mode, format, data, true);
}

void UnlockBits(void* self, void* data) {
  if (enter(kBitmapClass, "call_000_UnlockBits", ArgText().handle(self).handle(data))) return;
  auto w = where(kBitmapClass, "call_000_UnlockBits");
  if (!check_this(self, w)) return;
  if (!data) return void(null_argument("bitmapdata", w));
  update(self, w, [](Object& b) { b.properties.erase("locked"); });
}

const MemberRow bitmap_rows[] = {
    {kBitmapClass, "ctor_000_Bitmap", member_fn(&Bitmap0)},
    {kBitmapClass, "ctor_001_Bitmap", member_fn(&Bitmap1)},
    {kBitmapClass, "ctor_002_Bitmap", member_fn(&Bitmap2)},
    {kBitmapClass, "ctor_003_Bitmap", member_fn(&Bitmap3)},
    {kBitmapClass, "ctor_004_Bitmap", member_fn(&Bitmap4)},
    {kBitmapClass, "ctor_005_Bitmap", member_fn(&Bitmap5)},
    {kBitmapClass, "ctor_009_Bitmap", member_fn(&Bitmap9)},
    {kBitmapClass, "call_000_LockBits", member_fn(&LockBits0)},
    {kBitmapClass, "call_001_LockBits", member_fn(&LockBits1)},
    {kBitmapClass, "call_000_UnlockBits", member_fn(&UnlockBits)},
};
const MemberRegistrar bitmap_registrar(bitmap_rows, RowStanding::Replacement);

// ---- EncoderParameter ----

enum ValueType : int32_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kLongRange = 6,
                           kUndefined = 7, kRationalRange = 8 };

VELMOR_CTOR(kParam0, kParameterClass, kParameterType, "ctor_000_EncoderParameter", "encoder", "value")
VELMOR_CTOR(kParam1, kParameterClass, kParameterType, "ctor_001_EncoderParameter", "encoder", "value", "undefined")
VELMOR_CTOR(kParam2, kParameterClass, kParameterType, "ctor_002_EncoderParameter", "encoder", "value")
VELMOR_CTOR(kParam3, kParameterClass, kParameterType, "ctor_003_EncoderParameter", "encoder", "value")
VELMOR_CTOR(kParam4, kParameterClass, kParameterType, "ctor_004_EncoderParameter", "encoder", "numerator",
            "denominator")
VELMOR_CTOR(kParam5, kParameterClass, kParameterType, "ctor_005_EncoderParameter", "encoder", "rangebegin",
            "rangeend")
VELMOR_CTOR(kParam6, kParameterClass, kParameterType, "ctor_006_EncoderParameter", "encoder", "numerator1",
            "demoninator1", "numerator2", "demoninator2")
VELMOR_CTOR(kParam7, kParameterClass, kParameterType, "ctor_007_EncoderParameter", "encoder", "value")
VELMOR_CTOR(kParam8, kParameterClass, kParameterType, "ctor_008_EncoderParameter", "encoder", "value")
VELMOR_CTOR(kParam9, kParameterClass, kParameterType, "ctor_009_EncoderParameter", "encoder", "value", "undefined")
VELMOR_CTOR(kParam10, kParameterClass, kParameterType, "ctor_010_EncoderParameter", "encoder", "value")
VELMOR_CTOR(kParam11, kParameterClass, kParameterType, "ctor_011_EncoderParameter", "encoder", "value")
VELMOR_CTOR(kParam12, kParameterClass, kParameterType, "ctor_012_EncoderParameter", "encoder", "numerator",
            "denominator")
VELMOR_CTOR(kParam13, kParameterClass, kParameterType, "ctor_013_EncoderParameter", "encoder", "rangebegin",
            "rangeend")
VELMOR_CTOR(kParam14, kParameterClass, kParameterType, "ctor_014_EncoderParameter", "encoder", "numerator1",
            "denominator1", "numerator2", "denominator2")
VELMOR_CTOR(kParam15, kParameterClass, kParameterType, "ctor_015_EncoderParameter", "encoder",
            "number_of_values", "type", "value")

using KEncoder = KClass<kEncoderType>;
using KInt16s = KArray<kInt16Array>;
using KInt32s = KArray<kInt32Array>;
using KInt64s = KArray<kInt64Array>;

// The parameter's number of values and value type (both Type and
// ValueType read it).
void* described(const WrappedMember& m, void* h, int64_t count, int32_t type) {
  if (!h) return nullptr;
  update(h, where(m.cls, m.member), [&](Object& o) {
    o.properties["number_of_values"] = count;
    o.properties["type"] = static_cast<int64_t>(type);
    o.properties["value_type"] = static_cast<int64_t>(type);
  });
  return h;
}

// The array forms: the values of each array are read (and kept under the
// parameter's keyword); all arrays must have the length of the first.
void* described_arrays(const WrappedMember& m, void* h, std::initializer_list<VariantArg*> arrays,
                       const char* const* ids, int32_t type) {
  if (!h) return nullptr;
  auto w = where(m.cls, m.member);
  std::optional<size_t> count;
  size_t k = 0;
  for (VariantArg* v : arrays) {
    auto values = read_array(m, h, ids[k], m.keywords[k + 1], v);
    ++k;
    if (!values) return drop(h, w);
    const size_t n = element_count(*values);
    if (count && *count != n) { drop(h, w); return not_valid(w); }
    count = n;
  }
  return described(m, h, static_cast<int64_t>(count.value_or(0)), type);
}

constexpr const char* kInt16Ids[] = {"A2718E40"};
constexpr const char* kInt64Ids[] = {"E7C32114", "E7C32114"};
constexpr const char* kInt32Ids[] = {"A4A29720", "A4A29720", "A4A29720", "A4A29720"};

void* Param0(void* e, uint8_t v) {
  return described(kParam0, CtorBody<KEncoder, KByte>::run(kParam0, e, v), 1, kByte);
}
void* Param1(void* e, uint8_t v, uint8_t undefined) {
  return described(kParam1, CtorBody<KEncoder, KByte, KBool>::run(kParam1, e, v, undefined), 1,
                   undefined ? kUndefined : kByte);
}
void* Param2(void* e, int16_t v) {
  return described(kParam2, CtorBody<KEncoder, KInt16>::run(kParam2, e, v), 1, kShort);
}
void* Param3(void* e, int64_t v) {
  return described(kParam3, CtorBody<KEncoder, KInt64>::run(kParam3, e, v), 1, kLong);
}
void* Param4(void* e, int32_t n, int32_t d) {
  return described(kParam4, CtorBody<KEncoder, KInt32, KInt32>::run(kParam4, e, n, d), 1, kRational);
}
void* Param5(void* e, int64_t b, int64_t end) {
  return described(kParam5, CtorBody<KEncoder, KInt64, KInt64>::run(kParam5, e, b, end), 1, kLongRange);
}
void* Param6(void* e, int32_t n1, int32_t d1, int32_t n2, int32_t d2) {
  return described(kParam6, CtorBody<KEncoder, KInt32, KInt32, KInt32, KInt32>::run(kParam6, e, n1, d1, n2, d2), 1,
                   kRationalRange);
}
void* Param7(void* e, PyStringArg* v) {
  const int64_t n = v && v->length >= 0 ? v->length : 0;
  return described(kParam7, CtorBody<KEncoder, KString>::run(kParam7, e, v), n, kAscii);
}
void* Param8(void* e, PyBytesArg* v) {
  const int64_t n = v && v->length >= 0 ? v->length : 0;
  return described(kParam8, CtorBody<KEncoder, KBytes>::run(kParam8, e, v), n, kByte);
}
void* Param9(void* e, PyBytesArg* v, uint8_t undefined) {
  const int64_t n = v && v->length >= 0 ? v->length : 0;
  return described(kParam9, CtorBody<KEncoder, KBytes, KBool>::run(kParam9, e, v, undefined), n,
                   undefined ? kUndefined : kByte);
}
void* Param10(void* e, VariantArg* v) {
  return described_arrays(kParam10, CtorBody<KEncoder, KInt16s>::run(kParam10, e, v), {v}, kInt16Ids, kShort);
}
void* Param11(void* e, VariantArg* v) {
  return described_arrays(kParam11, CtorBody<KEncoder, KInt64s>::run(kParam11, e, v), {v}, kInt64Ids, kLong);
}
void* Param12(void* e, VariantArg* n, VariantArg* d) {
  return described_arrays(kParam12, CtorBody<KEncoder, KInt32s, KInt32s>::run(kParam12, e, n, d), {n, d},
                          kInt32Ids, kRational);
}
void* Param13(void* e, VariantArg* b, VariantArg* end) {
  return described_arrays(kParam13, CtorBody<KEncoder, KInt64s, KInt64s>::run(kParam13, e, b, end), {b, end},
                          kInt64Ids, kLongRange);
}
void* Param14(void* e, VariantArg* n1, VariantArg* d1, VariantArg* n2, VariantArg* d2) {
  return described_arrays(kParam14,
                          CtorBody<KEncoder, KInt32s, KInt32s, KInt32s, KInt32s>::run(kParam14, e, n1, d1, n2, d2),
                          {n1, d1, n2, d2}, kInt32Ids, kRationalRange);
}
void* Param15(void* e, int32_t count, int32_t type, int32_t v) {
  return described(kParam15, CtorBody<KEncoder, KInt32, KInt32, KInt32>::run(kParam15, e, count, type, v), count,
                   type);
}

const MemberRow parameter_rows[] = {
    {kParameterClass, "ctor_000_EncoderParameter", member_fn(&Param0)},
    {kParameterClass, "ctor_001_EncoderParameter", member_fn(&Param1)},
    {kParameterClass, "ctor_002_EncoderParameter", member_fn(&Param2)},
    {kParameterClass, "ctor_003_EncoderParameter", member_fn(&Param3)},
    {kParameterClass, "ctor_004_EncoderParameter", member_fn(&Param4)},
    {kParameterClass, "ctor_005_EncoderParameter", member_fn(&Param5)},
    {kParameterClass, "ctor_006_EncoderParameter", member_fn(&Param6)},
    {kParameterClass, "ctor_007_EncoderParameter", member_fn(&Param7)},
    {kParameterClass, "ctor_008_EncoderParameter", member_fn(&Param8)},
    {kParameterClass, "ctor_009_EncoderParameter", member_fn(&Param9)},
    {kParameterClass, "ctor_010_EncoderParameter", member_fn(&Param10)},
    {kParameterClass, "ctor_011_EncoderParameter", member_fn(&Param11)},
    {kParameterClass, "ctor_012_EncoderParameter", member_fn(&Param12)},
    {kParameterClass, "ctor_013_EncoderParameter", member_fn(&Param13)},
    {kParameterClass, "ctor_014_EncoderParameter", member_fn(&Param14)},
    {kParameterClass, "ctor_015_EncoderParameter", member_fn(&Param15)},
};
const MemberRegistrar parameter_registrar(parameter_rows, RowStanding::Replacement);

// ---- EncoderParameters ----

VELMOR_CTOR(kParams0, kParametersClass, kParametersType, "ctor_000_EncoderParameters", "count")
constexpr const char* kParams1_keywords[] = {nullptr};
const WrappedMember kParams1{kParametersClass, "ctor_001_EncoderParameters", kParametersType, MemberForm::Ctor, "",
                             kParams1_keywords};
constexpr int32_t kMostParameters = 1 << 16;

// `count` null parameters in the param array.
void* with_params(const WrappedMember& m, void* h, int32_t count) {
  auto w = where(m.cls, m.member);
  if (!h) return nullptr;
  if (count < 0 || count > kMostParameters) {
    drop(h, w);
    if (count < 0)
      fail("System.OverflowException", "Arithmetic operation resulted in an overflow.", w, 0);
    else
      fail("System.OutOfMemoryException", "Insufficient memory to continue the execution of the program.", w, 0);
    return nullptr;
  }
  Storage* s = storage_of(h, w, true);
  if (!s) return drop(h, w);
  Value params;
  params.kind = Value::kList;
  params.items.resize(static_cast<size_t>(count));
  s->held["param"] = std::move(params);
  return h;
}

void* Params0(int32_t count) { return with_params(kParams0, CtorBody<KInt32>::run(kParams0, count), count); }
void* Params1() { return with_params(kParams1, CtorBody<>::run(kParams1), 1); }

const MemberRow parameters_rows[] = {
    {kParametersClass, "ctor_000_EncoderParameters", member_fn(&Params0)},
    {kParametersClass, "ctor_001_EncoderParameters", member_fn(&Params1)},
};
const MemberRegistrar parameters_registrar(parameters_rows, RowStanding::Replacement);

// ---- ColorMatrix ----

constexpr const char* kMatrix0_keywords[] = {nullptr};
const WrappedMember kMatrix0{kMatrixClass, "ctor_000_ColorMatrix", kMatrixType, MemberForm::Ctor, "",
                             kMatrix0_keywords};
VELMOR_CTOR(kMatrix1, kMatrixClass, kMatrixType, "ctor_001_ColorMatrix", "new_color_matrix")

using Cells = std::array<std::array<float, 5>, 5>;

void set_cells(void* h, const Cells& cells, std::string_view w) {
  update(h, w, [&](Object& o) {
    for (int r = 0; r < 5; ++r)
      for (int c = 0; c < 5; ++c)
        o.properties["matrix" + std::to_string(r) + std::to_string(c)] = static_cast<double>(cells[r][c]);
  });
}

Cells identity() {
  Cells cells{};
  for (int i = 0; i < 5; ++i) cells[i][i] = 1.0f;
  return cells;
}

void* Matrix0() {
  void* h = CtorBody<>::run(kMatrix0);
  if (h) set_cells(h, identity(), where(kMatrixClass, kMatrix0.member));
  return h;
}

void* Matrix1(VariantArg* rows) {
  void* h = CtorBody<KArray<kMatrixRows>>::run(kMatrix1, rows);
  if (!h) return nullptr;
  auto w = where(kMatrixClass, kMatrix1.member);
  auto given = read_array(kMatrix1, h, "F25B175D", "new_color_matrix", rows);
  if (!given) return drop(h, w);
  if (given->kind != Value::kList) { drop(h, w); return null_argument("newColorMatrix", w); }
  Cells cells = identity();
  bool fits = given->items.size() <= 5;
  for (size_t r = 0; fits && r < given->items.size(); ++r) {
    const Value& row = given->items[r];
    fits = row.kind == Value::kList && row.items.size() == 5;
    for (size_t c = 0; fits && c < 5; ++c) cells[r][c] = static_cast<float>(row.items[c].d);
  }
  if (!fits) {
    drop(h, w);
    raise_exception(std::string("System.ArgumentException"),
                    std::string("A colour matrix takes at most five rows of five values."), w);
    return nullptr;
  }
  set_cells(h, cells, w);
  return h;
}

const MemberRow matrix_rows[] = {
    {kMatrixClass, "ctor_000_ColorMatrix", member_fn(&Matrix0)},
    {kMatrixClass, "ctor_001_ColorMatrix", member_fn(&Matrix1)},
};
const MemberRegistrar matrix_registrar(matrix_rows, RowStanding::Replacement);

// ---- ImageAttributes: remap tables ----

const WrappedMember kRemap0{kAttributesClass, "call_000_SetRemapTable", kAttributesType, MemberForm::Instance, "",
                            nullptr};
const WrappedMember kRemap1{kAttributesClass, "call_001_SetRemapTable", kAttributesType, MemberForm::Instance, "",
                            nullptr};
const WrappedMember kBrushRemap{kAttributesClass, "call_000_SetBrushRemapTable", kAttributesType,
                                MemberForm::Instance, "", nullptr};

void remap(const WrappedMember& m, void* self, VariantArg* map, const std::string& key) {
  if (!check_this(self, where(m.cls, m.member))) return;
  read_array(m, self, "8D7E2A03", key.c_str(), map);
}

void SetRemapTable0(void* self, VariantArg* map) {
  if (enter(kAttributesClass, kRemap0.member, ArgText().handle(self).variant(map))) return;
  remap(kRemap0, self, map, "remap_table");
}
void SetRemapTable1(void* self, VariantArg* map, int32_t type) {
  if (enter(kAttributesClass, kRemap1.member, ArgText().handle(self).variant(map).integer(type))) return;
  remap(kRemap1, self, map, "remap_table." + std::to_string(type));
}
void SetBrushRemapTable(void* self, VariantArg* map) {
  if (enter(kAttributesClass, kBrushRemap.member, ArgText().handle(self).variant(map))) return;
  remap(kBrushRemap, self, map, "brush_remap_table");
}

const MemberRow attributes_rows[] = {
    {kAttributesClass, "call_000_SetRemapTable", member_fn(&SetRemapTable0)},
    {kAttributesClass, "call_001_SetRemapTable", member_fn(&SetRemapTable1)},
    {kAttributesClass, "call_000_SetBrushRemapTable", member_fn(&SetBrushRemapTable)},
};
const MemberRegistrar attributes_registrar(attributes_rows, RowStanding::Replacement);

#undef VELMOR_CTOR

}  // namespace
}  // namespace velmor_standin::managed::gravia
