// Slides, presentations and their files: the members a Python user's round
// trip goes through compute here, in place of the generated rows of the
// same members (which only default), on the class and the interface interop
// classes alike.
//
//   slide collections   add_empty_slide, insert_empty_slide, add_clone and
//                       insert_clone (every overload; a deep copy of the
//                       slide), remove, remove_at, index_of, to_array and
//                       reorder, over the collection's stored elements
//   presentations       the constructors (empty, or read from a stream or a
//                       file), save (every overload but the XAML one, which
//                       names no destination; the options of an overload
//                       that takes them are logged, export.cpp),
//                       get_slide_by_id, and the
//                       `presentation` of a presentation (itself)
//   the factory         create_presentation, read_presentation,
//                       get_presentation_info, get_presentation_text
//   information         write_binded_presentation, check_password
//
// A presentation keeps its slide collection where the generated getter of
// `revuza` keeps it (a child under "handle:revuza"); slides are objects of
// "Velmor.Revuza.Slide" numbered by their collection (`slide_id` 256, 257,
// ...; the next one in its int property "next_slide_id").
//
// The file (ASCII text, one record a line):
//
//   VELMOR-STANDIN-PRESENTATION 1         the magic line
//   format 3                              the SaveFormat value it was saved as
//   object 0 "Velmor.Revuza.Presentation" one block per object reachable from
//   prop "first_slide_number" i:1         the presentation (object 0), numbered
//   held "handle:revuza" ref:1            as first met: its scalar properties,
//   end                                   what its storage keeps under a key
//   object 1 "Velmor.Revuza.SlideCollection"  (kept children, array
//   element ref:2                         properties) and its stored elements
//   end
//   ...
//   done                                  the last line
//
// Values: null, ref:N / val:N (object N of the file, a reference or a value
// type), b:0|1, i:<int64> (a property's integer), n:<width status>:<bits> (a
// managed integer), d:<double>, s:"<JSON string>", x:<hex bytes> and lists
// [v v ...]. Left out: the stand-in's bookkeeping properties (equality key,
// disposal, the constructor that made the object), properties whose key
// names a password, handle properties,
// Python objects and the other managed values (a list or the elements keep
// null in their place). Reading makes new objects of the same types holding
// the same values; text that is no such file, or whose format is no
// presentation format, throws Velmor.Revuza.PptxReadException.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "export_options.hpp"
#include "store.hpp"
#include "members.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

// The presentation assembly's generated members refuse disposed objects
// (ObjectDisposedException), and its static getters answer one object while
// it lives: both set once, while the assembly is loaded (here, in one file,
// so the generated files keep no initialization code of their own).
[[maybe_unused]] const bool kRefusesDisposed = (set_refuse_disposed(true), true);
[[maybe_unused]] const bool kSharesStatics = (set_static_results_shared(true), true);

using Property = velmor_standin::Value;

constexpr char kPresentationClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_041D11ED";
constexpr char kIPresentation[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_15EC3F5D";
constexpr char kSlideCollectionClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_SlideCol_EBE8AC59";
constexpr char kISlideCollection[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ISlideCo_E2D8C223";
constexpr char kFactoryClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_7812BF55";
constexpr char kIFactory[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_518F0BAB";
constexpr char kInfoClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Presenta_C2A315B5";
constexpr char kIInfo[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_03BD36D7";
constexpr char kIPresentationComponent[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPresent_E2607843";

constexpr const char* kPresentationType = "Velmor.Revuza.Presentation";
constexpr const char* kSlidesType = "Velmor.Revuza.SlideCollection";
constexpr const char* kSlideType = "Velmor.Revuza.Slide";
constexpr const char* kInfoType = "Velmor.Revuza.PresentationInfo";
constexpr const char* kTextType = "Velmor.Revuza.PresentationText";
constexpr const char* kSlideTextType = "Velmor.Revuza.SlideText";

constexpr const char* kSlidesKey = "handle:revuza";       // as the getter of `revuza` keeps it
constexpr const char* kLayoutKey = "handle:layout_slide";  // as the getter of `layout_slide` keeps it
constexpr const char* kSlideId = "slide_id";
constexpr const char* kNextSlideId = "next_slide_id";
constexpr int64_t kFirstSlideId = 256;
constexpr const char* kBoundKey = "bound_presentation";   // PresentationInfo: the bytes it was read from

constexpr const char* kSlideArrayId = "5CF41E59";   // ISlide[]
constexpr StoredNames kSlideNames{"slide collection", "slide", kSlideArrayId, "slide", "revuza"};
constexpr const char* kInt32ArrayId = "A4A29720";   // Int32[]

constexpr const char* kMagic = "VELMOR-STANDIN-PRESENTATION 1";
constexpr const char* kReadError = "Velmor.Revuza.PptxReadException";
constexpr const char* kReadMessage = "The file is damaged or is not a presentation.";

// ---- calls ----

// ---- streams and files ----

using RawWrite = int32_t (*)(void*, const void*, int32_t);
using RawRead = int32_t (*)(void*, void*, int32_t);
constexpr int kRawIo = 9, kRawWrite = 1, kRawRead = 3;

// The bytes behind a stream argument: a Python file object (kind 2, or a
// managed stream over one), used through the raw I/O callbacks, or a memory
// stream's storage.
struct StreamTarget {
  void* file = nullptr;
  void* handle = nullptr;
  Storage* memory = nullptr;
};

bool stream_of(const VariantArg* v, const char* param, bool reading, StreamTarget& out, std::string_view w) {
  if (!v || ((v->kind == kVariantRef || v->kind == kVariantValue) && !v->payload)) {
    raise_null(param, w);
    return false;
  }
  if (v->kind == kVariantPyObject) {
    out.file = variant_handle(v);
    return true;
  }
  if (v->kind != kVariantRef && v->kind != kVariantValue) {
    record_fault("null_argument", w, "no stream in the argument");
    return false;
  }
  void* h = variant_handle(v);
  auto o = object(h, w);
  Storage* s = o ? storage_of(h, w, true) : nullptr;
  if (!s) return false;
  if (s->backing == Backing::kNone) s->backing = Backing::kBytes;
  if (s->backing == Backing::kPyFile) {
    out.file = s->py;
    return true;
  }
  if (s->backing != Backing::kBytes || o->flag_property(reading ? "no_read" : "no_write")) {
    throw_managed("System.NotSupportedException", std::string("Stream does not support ") + (reading ? "reading." : "writing."),
          w);
    return false;
  }
  out.handle = h;
  out.memory = s;
  return true;
}

// A memory stream shows its position and length in its properties.
void mirror(const StreamTarget& s, std::string_view w) {
  update(s.handle, w, [&](Object& o) {
    o.properties["position"] = s.memory->position;
    o.properties["length"] = static_cast<int64_t>(s.memory->bytes.size());
  });
}

// The stream's bytes from its position to its end; false with an exception
// raised or the file's Python error pending.
bool read_stream(const VariantArg* v, const char* param, std::string& out, std::string_view w) {
  StreamTarget s;
  if (!stream_of(v, param, true, s, w)) return false;
  out.clear();
  if (s.memory) {
    const std::vector<uint8_t>& bytes = s.memory->bytes;
    const size_t from = static_cast<size_t>(std::clamp<int64_t>(s.memory->position, 0, static_cast<int64_t>(bytes.size())));
    out.assign(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end());
    s.memory->position = static_cast<int64_t>(bytes.size());
    mirror(s, w);
    return true;
  }
  auto read = callback_fn<RawRead>(kRawIo, kRawRead, w);
  if (!read) return false;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const int32_t n = read(s.file, buffer.data(), static_cast<int32_t>(buffer.size()));
    if (n < 0) return false;
    if (n == 0) return true;
    out.append(buffer.data(), static_cast<size_t>(n));
  }
}

}  // namespace

bool write_stream(const VariantArg* v, const char* param, const std::string& data, std::string_view w) {
  StreamTarget s;
  if (!stream_of(v, param, false, s, w)) return false;
  if (s.memory) {
    std::vector<uint8_t>& bytes = s.memory->bytes;
    const size_t at = static_cast<size_t>(std::max<int64_t>(0, s.memory->position));
    if (bytes.size() < at + data.size()) bytes.resize(at + data.size());
    if (!data.empty()) std::memcpy(bytes.data() + at, data.data(), data.size());
    s.memory->position = static_cast<int64_t>(at + data.size());
    mirror(s, w);
    return true;
  }
  auto write = callback_fn<RawWrite>(kRawIo, kRawWrite, w);
  if (!write) return false;
  for (size_t done = 0; done < data.size();) {
    const auto chunk = static_cast<int32_t>(std::min<size_t>(data.size() - done, 1 << 20));
    const int32_t n = write(s.file, data.data() + done, chunk);
    if (n < 0) return false;
    if (n == 0) {
      throw_managed("System.IO.IOException", "The file accepted no bytes.", w);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

namespace {

std::optional<std::string> path_of(const PyStringArg* path, const char* param, std::string_view w) {
  if (!path || path->length < 0) {
    raise_null(param, w);
    return std::nullopt;
  }
  return ucs_to_utf8(path->width, path->data, path->length);
}

void raise_file_error(const std::string& path, int error, bool reading, std::string_view w) {
  if (error == ENOENT && reading)
    throw_managed("System.IO.FileNotFoundException", "Could not find file '" + path + "'.", w);
  else if (error == ENOENT)
    throw_managed("System.IO.DirectoryNotFoundException", "Could not find a part of the path '" + path + "'.", w);
  else if (error == EACCES || error == EISDIR || error == EPERM)
    throw_managed("System.UnauthorizedAccessException", "Access to the path '" + path + "' is denied.", w);
  else
    throw_managed("System.IO.IOException", std::strerror(error) + std::string(" : '") + path + "'", w);
}

bool read_file(const PyStringArg* path, const char* param, std::string& out, std::string_view w) {
  auto name = path_of(path, param, w);
  if (!name) return false;
  FILE* f = std::fopen(name->c_str(), "rb");
  if (!f) {
    raise_file_error(*name, errno, true, w);
    return false;
  }
  std::vector<char> buffer(1 << 16);
  out.clear();
  for (size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), f)) > 0;) out.append(buffer.data(), n);
  const int error = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (error) raise_file_error(*name, error, true, w);
  return error == 0;
}

bool write_file(const PyStringArg* path, const char* param, const std::string& data, std::string_view w) {
  auto name = path_of(path, param, w);
  if (!name) return false;
  FILE* f = std::fopen(name->c_str(), "wb");
  if (!f) {
    raise_file_error(*name, errno, false, w);
    return false;
  }
  const bool written = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  const int error = written ? 0 : errno;
  if (std::fclose(f) != 0 && written) {
    raise_file_error(*name, errno, false, w);
    return false;
  }
  if (!written) raise_file_error(*name, error ? error : EIO, false, w);
  return written;
}

// ---- slides ----

// The stored elements of a slide collection (made empty on first use).
std::vector<Value>* slides_in(void* collection, std::string_view w) {
  return stored_in(collection, "slide collection", w);
}

// A new alias of the presentation's slide collection (null when None was
// kept), made empty and kept on first use as the getter of `revuza` would.
void* slides_of(void* presentation, std::string_view w) {
  Storage* s = storage_of(presentation, w, true);
  if (!s) return nullptr;
  auto it = s->held.find(kSlidesKey);
  if (it != s->held.end()) return it->second.handle ? new_alias(it->second.handle, w) : nullptr;
  void* made = new_instance(kSlidesType);
  s->held[kSlidesKey] = ref_value(made);
  return new_alias(made, w);
}

// Gives `slide` the collection's next slide id.
void number_slide(void* collection, void* slide, std::string_view w) {
  int64_t id = kFirstSlideId;
  update(collection, w, [&](Object& o) {
    id = std::max(kFirstSlideId, o.int_property(kNextSlideId, kFirstSlideId));
    o.properties[kNextSlideId] = id + 1;
  });
  update(slide, w, [&](Object& o) { o.properties[kSlideId] = id; });
}

// Keeps a layout argument as the slide's `layout_slide`.
void keep_layout(void* slide, const VariantArg* layout, std::string_view w) {
  void* h = handle_arg(layout);
  if (!h) return;
  if (Storage* s = storage_of(slide, w, true)) s->held[kLayoutKey] = ref_value(new_alias(h, w));
}

// Deep copies: source object id -> its copy (a handle of the table's).
using Copies = std::map<uint64_t, void*>;

void* deep_copy(void* h, Copies& done, std::string_view w);

Value copy_value(const Value& v, Copies& done, std::string_view w) {
  if ((v.kind == Value::kRef || v.kind == Value::kStruct) && v.handle) {
    Value out;
    out.kind = v.kind;
    out.handle = deep_copy(v.handle, done, w);
    if (!out.handle) out.kind = Value::kNone;
    return out;
  }
  if (v.kind == Value::kList) {
    Value out;
    out.kind = Value::kList;
    for (const Value& item : v.items) out.items.push_back(copy_value(item, done, w));
    return out;
  }
  return v;
}

// A new handle of a copy of the object behind `h`: its properties (but the
// equality key: the copy is an object of its own), and its kept values and
// stored elements copied the same way; an object met twice is copied once.
void* deep_copy(void* h, Copies& done, std::string_view w) {
  const uint64_t id = handle_id(h);
  if (auto it = done.find(id); it != done.end()) return new_alias(it->second, w);
  void* copy = clone_object(h, w);
  if (!copy) return nullptr;
  done[id] = copy;
  update(copy, w, [](Object& o) { o.properties.erase(kEqualsKey); });
  if (Storage* from = storage_of(h, w)) {
    // Copies first: copying the children makes storages of their own.
    const Backing backing = from->backing;
    const std::map<std::string, Value> held = from->held;
    const std::vector<Value> values = from->values;
    const std::vector<uint8_t> bytes = from->bytes;
    const int64_t position = from->position;
    const uint64_t owner = from->owner;
    std::map<std::string, Value> held_copy;
    for (const auto& [key, v] : held) held_copy[key] = copy_value(v, done, w);
    std::vector<Value> values_copy;
    for (const Value& v : values) values_copy.push_back(copy_value(v, done, w));
    if (Storage* to = storage_of(copy, w, true)) {
      // A copied owner is the copy's owner; the copy of the root is placed
      // by its caller.
      if (auto it = done.find(owner); it != done.end()) set_owner(copy, it->second);
      to->held = std::move(held_copy);
      if (backing == Backing::kStored || backing == Backing::kSnapshot) {
        to->backing = Backing::kStored;
        to->values = std::move(values_copy);
      } else if (backing == Backing::kBytes) {
        to->backing = Backing::kBytes;
        to->bytes = bytes;
        to->position = position;
      }
    }
  }
  return new_alias(copy, w);
}

}  // namespace

void* copy_of(void* h, std::string_view w) {
  Copies done;
  void* copy = deep_copy(h, done, w);
  for (auto& [id, made] : done) free_handle(made, w);
  return copy;
}

namespace {

// ---- the file ----

std::string hex_of(const void* data, size_t n) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<const uint8_t*>(data)[i];
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

std::string real_text(double d) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.17g", d);
  return buffer;
}

bool valid_utf8(const std::string& text) { return utf16_to_utf8(utf8_to_utf16(text)) == text; }

class GraphWriter {
 public:
  // `slides`: the elements the collection whose object id is `collection`
  // is saved with instead of its own (null: its own).
  GraphWriter(std::string_view w, uint64_t collection, const std::vector<Value>* slides)
      : w_(w), collection_(collection), slides_(slides) {}
  GraphWriter(const GraphWriter&) = delete;
  GraphWriter& operator=(const GraphWriter&) = delete;
  ~GraphWriter() {
    for (void* h : order_) free_handle(h, w_);
  }

  std::string write(void* root, int32_t format) {
    std::string out = std::string(kMagic) + "\nformat " + std::to_string(format) + "\n";
    number(root);
    for (size_t n = 0; n < order_.size(); ++n) block(n, out);  // blocks number what they meet
    return out + "done\n";
  }

 private:
  size_t number(void* h) {
    const uint64_t id = handle_id(h);
    auto it = numbers_.find(id);
    if (it != numbers_.end()) return it->second;
    numbers_[id] = order_.size();
    order_.push_back(new_alias(h, w_));
    return order_.size() - 1;
  }

  static bool property(const Property& p, std::string& out) {
    if (std::holds_alternative<std::monostate>(p)) out = "null";
    else if (auto b = std::get_if<bool>(&p)) out = *b ? "b:1" : "b:0";
    else if (auto i = std::get_if<int64_t>(&p)) out = "i:" + std::to_string(*i);
    else if (auto d = std::get_if<double>(&p)) out = "d:" + real_text(*d);
    else if (auto s = std::get_if<std::string>(&p)) out = valid_utf8(*s) ? "s:" + json_quote(*s) : "x:" + hex_of(s->data(), s->size());
    else return false;  // a handle
    return true;
  }

  bool value(const Value& v, std::string& out) {
    switch (v.kind) {
      case Value::kNone: out = "null"; return true;
      case Value::kRef:
      case Value::kStruct:
        if (!v.handle || handle_state(v.handle) != 1) return false;
        out = (v.kind == Value::kRef ? "ref:" : "val:") + std::to_string(number(v.handle));
        return true;
      case Value::kString: out = "s:" + json_quote(utf16_to_utf8(v.text)); return true;
      case Value::kBool: out = v.u ? "b:1" : "b:0"; return true;
      case Value::kInt: out = "n:" + std::to_string(v.status) + ":" + std::to_string(v.u); return true;
      case Value::kDouble: out = "d:" + real_text(v.d); return true;
      case Value::kBytes: out = "x:" + hex_of(v.bytes.data(), v.bytes.size()); return true;
      case Value::kList: {
        out = "[";
        for (const Value& item : v.items) {
          std::string text;
          out += (out.size() > 1 ? " " : "") + (value(item, text) ? text : "null");
        }
        out += "]";
        return true;
      }
      default: return false;
    }
  }

  void block(size_t n, std::string& out) {
    void* h = order_[n];
    auto o = object(h, w_);
    if (!o) return;
    out += "object " + std::to_string(n) + " " + json_quote(o->type_name) + "\n";
    std::string text;
    for (const auto& [key, p] : o->properties) {
      if (key == kEqualsKey || key == kDisposed || key == "dispose_count" || key == "ctor") continue;  // bookkeeping
      if (names_password(key)) continue;  // never a password in the file
      if (property(p, text)) out += "prop " + json_quote(key) + " " + text + "\n";
    }
    if (Storage* s = storage_of(h, w_)) {
      const std::map<std::string, Value> held = s->held;
      const bool stored = s->backing == Backing::kStored || s->backing == Backing::kSnapshot;
      const std::vector<Value> values = slides_ && o->id == collection_ ? *slides_
                                        : stored                      ? s->values
                                                                      : std::vector<Value>();
      for (const auto& [key, v] : held)
        if (value(v, text)) out += "held " + json_quote(key) + " " + text + "\n";
      for (const Value& v : values) out += "element " + (value(v, text) ? text : std::string("null")) + "\n";
    }
    out += "end\n";
  }

  std::string w_;
  uint64_t collection_;
  const std::vector<Value>* slides_;
  std::map<uint64_t, size_t> numbers_;
  std::vector<void*> order_;  // an alias of each object, in number order
};

// One line of the file, read token by token.
struct Cursor {
  std::string_view s;
  size_t i = 0;

  void skip() {
    while (i < s.size() && s[i] == ' ') ++i;
  }
  bool end() {
    skip();
    return i >= s.size();
  }
  bool at(std::string_view prefix) {
    skip();
    return s.substr(i, prefix.size()) == prefix;
  }
  // Up to the next space or closing bracket.
  std::string_view word() {
    skip();
    const size_t from = i;
    while (i < s.size() && s[i] != ' ' && s[i] != ']') ++i;
    return s.substr(from, i - from);
  }
  bool quoted(std::u16string& out) {
    skip();
    if (i >= s.size() || s[i] != '"') return false;
    const size_t from = i++;
    while (i < s.size() && s[i] != '"') i += s[i] == '\\' ? 2 : 1;
    if (i >= s.size()) return false;
    ++i;
    auto items = parse_json_string_array("[" + std::string(s.substr(from, i - from)) + "]");
    if (!items || items->size() != 1) return false;
    out = (*items)[0];
    return true;
  }
};

bool to_int(std::string_view text, int64_t& out) {
  const std::string t(text);
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(t.c_str(), &end, 10);
  return !t.empty() && errno == 0 && *end == '\0';
}

bool to_uint(std::string_view text, uint64_t& out) {
  const std::string t(text);
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(t.c_str(), &end, 10);
  return !t.empty() && t[0] != '-' && errno == 0 && *end == '\0';
}

bool to_real(std::string_view text, double& out) {
  const std::string t(text);
  char* end = nullptr;
  out = std::strtod(t.c_str(), &end);
  return !t.empty() && *end == '\0';
}

bool from_hex(std::string_view text, std::string& out) {
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1; };
  if (text.size() % 2) return false;
  out.clear();
  for (size_t k = 0; k < text.size(); k += 2) {
    const int hi = digit(text[k]), lo = digit(text[k + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

bool read_property(Cursor& c, Property& out) {
  std::u16string text;
  if (c.at("s:")) {
    c.i += 2;
    if (!c.quoted(text)) return false;
    out = utf16_to_utf8(text);
    return true;
  }
  const std::string_view t = c.word();
  const std::string_view rest = t.substr(std::min<size_t>(2, t.size()));
  if (t == "null") out = std::monostate{};
  else if (t == "b:0" || t == "b:1") out = t == "b:1";
  else if (t.substr(0, 2) == "i:") {
    int64_t i = 0;
    if (!to_int(rest, i)) return false;
    out = i;
  } else if (t.substr(0, 2) == "d:") {
    double d = 0;
    if (!to_real(rest, d)) return false;
    out = d;
  } else if (t.substr(0, 2) == "x:") {
    std::string bytes;
    if (!from_hex(rest, bytes)) return false;
    out = bytes;
  } else {
    return false;
  }
  return true;
}

bool read_value(Cursor& c, Value& out, const std::vector<void*>& made, std::string_view w) {
  out = Value();
  if (c.at("[")) {
    ++c.i;
    out.kind = Value::kList;
    for (;;) {
      if (c.end()) return false;
      if (c.s[c.i] == ']') {
        ++c.i;
        return true;
      }
      Value item;
      if (!read_value(c, item, made, w)) return false;
      out.items.push_back(std::move(item));
    }
  }
  if (c.at("s:")) {
    c.i += 2;
    out.kind = Value::kString;
    return c.quoted(out.text);
  }
  const std::string_view t = c.word();
  const size_t colon = t.find(':');
  const std::string_view tag = t.substr(0, colon), rest = colon == std::string_view::npos ? "" : t.substr(colon + 1);
  if (t == "null") return true;
  if (tag == "ref" || tag == "val") {
    uint64_t n = 0;
    if (!to_uint(rest, n) || n >= made.size()) return false;
    out.kind = tag == "ref" ? Value::kRef : Value::kStruct;
    out.handle = new_alias(made[n], w);
    return out.handle != nullptr;
  }
  if (tag == "b" && (rest == "0" || rest == "1")) {
    out.kind = Value::kBool;
    out.u = rest == "1";
    return true;
  }
  if (tag == "n") {
    const size_t split = rest.find(':');
    int64_t status = 0;
    if (split == std::string_view::npos || !to_int(rest.substr(0, split), status) ||
        !to_uint(rest.substr(split + 1), out.u))
      return false;
    out.kind = Value::kInt;
    out.status = static_cast<int32_t>(status);
    return true;
  }
  if (tag == "d") {
    out.kind = Value::kDouble;
    return to_real(rest, out.d);
  }
  if (tag == "x") {
    std::string bytes;
    if (!from_hex(rest, bytes)) return false;
    out.kind = Value::kBytes;
    out.bytes.assign(bytes.begin(), bytes.end());
    return true;
  }
  return false;
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// The objects of a file, new handles of the caller's (made[0] the
// presentation), and its format; false when the text is no such file.
bool read_objects(std::string_view data, int32_t& format, std::vector<void*>& made, std::string_view w) {
  const std::vector<std::string_view> lines = lines_of(data);
  if (lines.size() < 3 || lines[0] != kMagic) return false;
  Cursor head{lines[1]};
  int64_t f = 0;
  if (head.word() != "format" || !to_int(head.word(), f) || !head.end() || f < INT32_MIN || f > INT32_MAX)
    return false;
  format = static_cast<int32_t>(f);
  for (size_t k = 2; k < lines.size(); ++k) {  // the objects first: values refer to any of them
    Cursor c{lines[k]};
    if (c.word() != "object") continue;
    uint64_t n = 0;
    std::u16string type;
    if (!to_uint(c.word(), n) || n != made.size() || !c.quoted(type) || !c.end()) return false;
    made.push_back(new_instance(utf16_to_utf8(type)));
  }
  if (made.empty()) return false;
  size_t next = 0;
  constexpr size_t kNone = SIZE_MAX;  // between blocks
  size_t current = kNone;
  bool done = false;
  for (size_t k = 2; k < lines.size(); ++k) {
    Cursor c{lines[k]};
    const std::string_view tag = c.word();
    if (done) return false;  // nothing after the last line
    if (tag == "done" && current == kNone && c.end()) {
      done = true;
    } else if (tag == "object" && current == kNone) {
      current = next++;
    } else if (current == kNone) {
      return false;
    } else if (tag == "end" && c.end()) {
      current = kNone;
    } else if (tag == "prop") {
      std::u16string key;
      Property p;
      if (!c.quoted(key) || !read_property(c, p) || !c.end()) return false;
      update(made[current], w, [&](Object& o) { o.properties[utf16_to_utf8(key)] = p; });
    } else if (tag == "held" || tag == "element") {
      std::u16string key;
      Value v;
      if ((tag == "held" && !c.quoted(key)) || !read_value(c, v, made, w) || !c.end()) return false;
      Storage* s = storage_of(made[current], w, true);
      if (!s) return false;
      // An element belongs to its collection, a kept child to the object
      // that keeps it when nothing else owns it (a slide's layout belongs to
      // its master's collection).
      if (tag == "held") {
        adopt(v.handle, made[current]);
        if ((s = storage_of(made[current], w, true)) == nullptr) return false;
        s->held[utf16_to_utf8(key)] = std::move(v);
      } else {
        set_owner(v.handle, made[current]);
        if ((s = storage_of(made[current], w, true)) == nullptr) return false;
        s->backing = Backing::kStored;
        s->values.push_back(std::move(v));
      }
    } else {
      return false;
    }
  }
  return done;
}

// The presentation object of a file (a new handle), or null when the text
// is no such file.
void* read_graph(const std::string& data, int32_t& format, std::string_view w) {
  std::vector<void*> made;
  const bool ok = read_objects(data, format, made, w);
  void* root = ok ? made[0] : nullptr;
  if (root) {
    auto o = object(root, w);
    if (!o || o->type_name != kPresentationType) root = nullptr;
  }
  for (void* h : made)
    if (h != root) free_handle(h, w);
  sweep_storage();  // what the objects left out kept goes with them
  return root;
}

// The LoadFormat value of a file saved as SaveFormat `save`; UNKNOWN (255)
// for the formats that are no presentations (PDF, XPS, TIFF, HTML, ...).
int32_t load_format_of(int32_t save) {
  switch (save) {
    case 0: return 1;    // PPT
    case 3: return 3;    // PPTX
    case 4: return 4;    // PPSX
    case 6: return 5;    // ODP
    case 7: return 7;    // PPTM
    case 9: return 8;    // PPSM
    case 10: return 6;   // POTX
    case 11: return 9;   // POTM
    case 17: return 10;  // OTP
    case 19: return 2;   // PPS
    case 20: return 12;  // POT
    case 21: return 13;  // FODP
    default: return 255;
  }
}

// The SourceFormat value of a presentation read from a file of LoadFormat
// `load`: PPT (0) for the binary formats, PPTX (1) for the Open XML ones,
// ODP (2) for the OpenDocument ones; -1 for no presentation format.
int32_t source_format_of(int32_t load) {
  switch (load) {
    case 1: case 2: case 11: case 12: return 0;
    case 3: case 4: case 6: case 7: case 8: case 9: return 1;
    case 5: case 10: case 13: return 2;
    default: return -1;
  }
}

// ---- presentations ----

// A new object of `type` kept by `owner` under `key` (where the generated
// getter of that key finds it) and belonging to it; borrowed.
void* keep_new(void* owner, const char* key, const char* type, std::string_view w) {
  void* made = new_instance(type);
  set_owner(made, owner);
  Storage* s = storage_of(owner, w, true);
  if (!s) {
    free_handle(made, w);
    return nullptr;
  }
  s->held[key] = ref_value(made);
  return made;
}

// A new object of `type` appended to the stored elements of `collection`,
// belonging to it; borrowed.
void* append_new(void* collection, const char* type, std::string_view w) {
  void* made = new_instance(type);
  set_owner(made, collection);
  std::vector<Value>* items = stored_in(collection, "collection", w);
  if (!items) {
    free_handle(made, w);
    return nullptr;
  }
  items->push_back(ref_value(made));
  return made;
}

// The layouts of the default master, as a new presentation of the
// presentation library has them: name and SlideLayoutType.
struct DefaultLayout {
  const char* name;
  int64_t type;
};
constexpr DefaultLayout kDefaultLayouts[] = {
    {"Title Slide", 0},        {"Title and Content", 15},    {"Section Header", 31},
    {"Two Content", 28},       {"Comparison", 32},           {"Title Only", 10},
    {"Blank", 11},             {"Content with Caption", 33}, {"Picture with Caption", 34},
    {"Title and Vertical Text", 24}, {"Vertical Title and Text", 26},
};

// A new presentation's master slide with its layout slides, and its slide size.
void give_defaults(void* presentation, std::string_view w) {
  void* masters = keep_new(presentation, "handle:masters", "Velmor.Revuza.MasterSlideCollection", w);
  void* master = masters ? append_new(masters, "Velmor.Revuza.MasterSlide", w) : nullptr;
  if (!master) return;
  update(master, w, [](Object& o) { o.properties["name"] = std::string("Office Theme"); });
  void* layouts = keep_new(master, "handle:layout_revuza", "Velmor.Revuza.MasterLayoutSlideCollection", w);
  for (const DefaultLayout& d : kDefaultLayouts) {
    void* layout = layouts ? append_new(layouts, "Velmor.Revuza.LayoutSlide", w) : nullptr;
    if (!layout) return;
    update(layout, w, [&](Object& o) {
      o.properties["name"] = std::string(d.name);
      o.properties["layout_type"] = d.type;
    });
  }
  if (void* size = keep_new(presentation, "handle:slide_size", "Velmor.Revuza.RevuzAize", w))
    keep_default_slide_size(size, w);
}

void* new_presentation(std::string_view w) {
  void* h = new_instance(kPresentationType);
  update(h, w, [](Object& o) {
    o.properties["source_format"] = int64_t{1};  // PPTX
    o.properties["first_slide_number"] = int64_t{1};
  });
  if (void* slides = slides_of(h, w)) free_handle(slides, w);
  give_defaults(h, w);
  return h;
}

// The presentation a file holds (a new handle), or null with
// PptxReadException raised.
void* load_presentation(const std::string& data, std::string_view w) {
  int32_t format = 0;
  void* root = read_graph(data, format, w);
  const int32_t source = source_format_of(load_format_of(format));
  if (!root || source < 0) {
    if (root) free_handle(root, w);
    throw_managed(kReadError, kReadMessage, w);
    return nullptr;
  }
  update(root, w, [&](Object& o) { o.properties["source_format"] = static_cast<int64_t>(source); });
  return root;
}

// The slides numbered (from 1) in an Int32[] argument, read as the generic
// arrays read it; false with an exception raised (or a fault recorded).
bool numbered_slides(const VariantArg* numbers, const std::vector<Value>& all, std::vector<Value>& out,
                     std::string_view w) {
  const GenericArrays* arrays = registered_generic_arrays(w);
  if (!arrays) return false;
  Value list;
  if (!arrays->read(kInt32ArrayId, numbers, list, w)) {
    raise_reader_error(w);
    return false;
  }
  if (list.kind == Value::kNone) {
    raise_null("revuza", w);
    return false;
  }
  for (const Value& item : list.items) {
    const double number = item.kind == Value::kDouble ? item.d
                          : item.kind == Value::kInt  ? static_cast<double>(static_cast<int64_t>(item.u))
                                                      : 0;
    if (number < 1 || number > static_cast<double>(all.size())) {
      throw_managed("System.ArgumentOutOfRangeException",
            "Slide number " + real_text(number) + " is out of range. (Parameter 'revuza')", w);
      return false;
    }
    out.push_back(all[static_cast<size_t>(number) - 1]);
  }
  return true;
}

// Where a save goes: a stream argument or a file path.
struct Destination {
  const VariantArg* stream;
  const PyStringArg* file;
};

// Writes the presentation (all its slides, or those `numbers` names) as
// `format` to the destination.
void save(void* self, Destination to, const VariantArg* numbers, int32_t format, std::string_view w) {
  void* slides = slides_of(self, w);
  std::vector<Value> chosen;
  bool ok = true;
  if (numbers) {
    std::vector<Value>* all = slides ? slides_in(slides, w) : nullptr;
    ok = numbered_slides(numbers, all ? *all : std::vector<Value>(), chosen, w);
  }
  std::string data;
  if (ok) {
    GraphWriter writer(w, slides ? handle_id(slides) : 0, numbers ? &chosen : nullptr);
    data = writer.write(self, format);
  }
  if (slides) free_handle(slides, w);
  if (!ok) return;
  if (to.file)
    write_file(to.file, "fname", data, w);
  else
    write_stream(to.stream, "stream", data, w);
}

void* constructed(void* h, const char* member, std::string_view w) {
  if (h) update(h, w, [&](Object& o) { o.properties["ctor"] = std::string(member); });
  return h;
}

// `file` as the constructor's argument, kept under its keyword.
void* with_file(void* h, const PyStringArg* file, std::string_view w) {
  if (h && file && file->length >= 0)
    update(h, w, [&](Object& o) { o.properties["file"] = ucs_to_utf8(file->width, file->data, file->length); });
  return h;
}

constexpr char kCtor[6][22] = {"ctor_000_Presentation", "ctor_001_Presentation", "ctor_002_Presentation",
                               "ctor_003_Presentation", "ctor_004_Presentation", "ctor_005_Presentation"};

void* Ctor0() {
  if (enter(kPresentationClass, kCtor[0], ArgText())) return nullptr;
  auto w = where(kPresentationClass, kCtor[0]);
  return constructed(new_presentation(w), kCtor[0], w);
}

void* Ctor1(void* load_options) {
  if (enter(kPresentationClass, kCtor[1], ArgText().handle(load_options))) return nullptr;
  auto w = where(kPresentationClass, kCtor[1]);
  return constructed(new_presentation(w), kCtor[1], w);
}

void* read_from_stream(int n, const VariantArg* stream, const ArgText& args) {
  if (enter(kPresentationClass, kCtor[n], args)) return nullptr;
  auto w = where(kPresentationClass, kCtor[n]);
  std::string data;
  if (!read_stream(stream, "stream", data, w)) return nullptr;
  return constructed(load_presentation(data, w), kCtor[n], w);
}

void* read_from_file(int n, const PyStringArg* file, const ArgText& args) {
  if (enter(kPresentationClass, kCtor[n], args)) return nullptr;
  auto w = where(kPresentationClass, kCtor[n]);
  std::string data;
  if (!read_file(file, "file", data, w)) return nullptr;
  return with_file(constructed(load_presentation(data, w), kCtor[n], w), file, w);
}

void* Ctor2(VariantArg* stream) { return read_from_stream(2, stream, ArgText().variant(stream)); }
void* Ctor3(VariantArg* stream, void* options) {
  return read_from_stream(3, stream, ArgText().variant(stream).handle(options));
}
void* Ctor4(PyStringArg* file) { return read_from_file(4, file, ArgText().pystr(file)); }
void* Ctor5(PyStringArg* file, void* options) { return read_from_file(5, file, ArgText().pystr(file).handle(options)); }

template <const char* C, int N>
struct Save {
  static const char* name() { return call_name(N, "Save"); }
  static void run(void* self, Destination to, const VariantArg* numbers, int32_t format, const ArgText& args,
                  const VariantArg* options = nullptr) {
    if (!begin(C, name(), self, args)) return;
    log_save_options(options, where(C, name()));
    save(self, to, numbers, format, where(C, name()));
  }
  static void File(void* self, PyStringArg* fname, int32_t format) {
    run(self, {nullptr, fname}, nullptr, format, ArgText().handle(self).pystr(fname).integer(format));
  }
  static void Stream(void* self, VariantArg* stream, int32_t format) {
    run(self, {stream, nullptr}, nullptr, format, ArgText().handle(self).variant(stream).integer(format));
  }
  static void FileOptions(void* self, PyStringArg* fname, int32_t format, VariantArg* options) {
    run(self, {nullptr, fname}, nullptr, format,
        ArgText().handle(self).pystr(fname).integer(format).variant(options), options);
  }
  static void StreamOptions(void* self, VariantArg* stream, int32_t format, VariantArg* options) {
    run(self, {stream, nullptr}, nullptr, format,
        ArgText().handle(self).variant(stream).integer(format).variant(options), options);
  }
  static void FileSlides(void* self, PyStringArg* fname, VariantArg* numbers, int32_t format) {
    run(self, {nullptr, fname}, numbers, format,
        ArgText().handle(self).pystr(fname).variant(numbers).integer(format));
  }
  static void FileSlidesOptions(void* self, PyStringArg* fname, VariantArg* numbers, int32_t format,
                                VariantArg* options) {
    run(self, {nullptr, fname}, numbers, format,
        ArgText().handle(self).pystr(fname).variant(numbers).integer(format).variant(options), options);
  }
  static void StreamSlides(void* self, VariantArg* stream, VariantArg* numbers, int32_t format) {
    run(self, {stream, nullptr}, numbers, format,
        ArgText().handle(self).variant(stream).variant(numbers).integer(format));
  }
  static void StreamSlidesOptions(void* self, VariantArg* stream, VariantArg* numbers, int32_t format,
                                  VariantArg* options) {
    run(self, {stream, nullptr}, numbers, format,
        ArgText().handle(self).variant(stream).variant(numbers).integer(format).variant(options), options);
  }
};

template <const char* C>
void GetSlideById(void* self, uint32_t id, PyObjectOutArg* out) {
  clear(out);
  const char* member = call_name(0, "GetSlideById");
  if (!begin(C, member, self, ArgText().handle(self).integer(id))) return;
  auto w = where(C, member);
  void* slides = slides_of(self, w);
  void* found = nullptr;
  if (std::vector<Value>* all = slides ? slides_in(slides, w) : nullptr) {
    for (const Value& v : *all) {
      auto o = v.handle ? object(v.handle, w) : std::nullopt;
      if (o && o->int_property_if(kSlideId) == static_cast<int64_t>(id)) {
        found = new_alias(v.handle, w);
        break;
      }
    }
  }
  if (slides) free_handle(slides, w);
  give(found, out, w);
}

// A presentation is its own `presentation`; any other component answers
// as the generated getter does (the child it keeps).
constexpr WrappedMember kComponentPresentation{kIPresentationComponent, "get_Presentation",
                                               "Velmor.Revuza.IPresentationComponent", MemberForm::Get,
                                               "presentation", nullptr};

void ComponentPresentation(void* self, PyObjectOutArg* out) {
  const WrappedMember& m = kComponentPresentation;
  clear(out);
  if (!begin(m.cls, m.member, self, ArgText().handle(self))) return;
  auto w = where(m.cls, m.member);
  auto o = object(self, w);
  if (!o) return;
  if (o->type_name == kPresentationType) return give(new_alias(self, w), out, w);
  const MemberResult r = member_result(m, self, "Velmor.Revuza.IPresentation", ResultShape::Object);
  if (r.kind != kCollectionPython) give(r.handle, out, w);
}

// ---- slide collections ----

template <const char* C>
struct Slides {
  // Puts `slide` (a handle given up) at `index` and answers it.
  static void place_slide(void* self, int64_t index, void* slide, PyObjectOutArg* out, std::string_view w) {
    if (std::vector<Value>* slides = slides_in(self, w))
      place(self, *slides, index, slide, out, w);
    else
      free_handle(slide, w);
  }

  // Whether `index` may take a new slide; raises otherwise.
  static bool insertable_at(void* self, int64_t index, std::string_view w) {
    std::vector<Value>* slides = slides_in(self, w);
    return slides && insertable(*slides, index, w);
  }

  static void clone(const char* member, void* self, int64_t index, const VariantArg* source,
                    const VariantArg* layout, const ArgText& args, PyObjectOutArg* out) {
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    if (!insertable_at(self, index, w)) return;
    void* from = handle_arg(source);
    if (!from) {
      raise_null("source_slide", w);
      return;
    }
    void* copy = copy_of(from, w);
    if (!copy) return;
    number_slide(self, copy, w);
    keep_layout(copy, layout, w);
    place_slide(self, index, copy, out, w);
  }

  static void AddClone0(void* self, VariantArg* source, PyObjectOutArg* out) {
    clone(call_name(0, "AddClone"), self, kAtEnd, source, nullptr, ArgText().handle(self).variant(source), out);
  }
  static void AddClone1(void* self, VariantArg* source, VariantArg* section, PyObjectOutArg* out) {
    clone(call_name(1, "AddClone"), self, kAtEnd, source, nullptr,
          ArgText().handle(self).variant(source).variant(section), out);
  }
  static void AddClone2(void* self, VariantArg* source, VariantArg* layout, PyObjectOutArg* out) {
    clone(call_name(2, "AddClone"), self, kAtEnd, source, layout,
          ArgText().handle(self).variant(source).variant(layout), out);
  }
  static void AddClone3(void* self, VariantArg* source, VariantArg* master, uint8_t allow, PyObjectOutArg* out) {
    clone(call_name(3, "AddClone"), self, kAtEnd, source, nullptr,
          ArgText().handle(self).variant(source).variant(master).boolean(allow != 0), out);
  }
  static void InsertClone0(void* self, int32_t index, VariantArg* source, PyObjectOutArg* out) {
    clone(call_name(0, "InsertClone"), self, index, source, nullptr,
          ArgText().handle(self).integer(index).variant(source), out);
  }
  static void InsertClone1(void* self, int32_t index, VariantArg* source, VariantArg* layout, PyObjectOutArg* out) {
    clone(call_name(1, "InsertClone"), self, index, source, layout,
          ArgText().handle(self).integer(index).variant(source).variant(layout), out);
  }
  static void InsertClone2(void* self, int32_t index, VariantArg* source, VariantArg* master, uint8_t allow,
                           PyObjectOutArg* out) {
    clone(call_name(2, "InsertClone"), self, index, source, nullptr,
          ArgText().handle(self).integer(index).variant(source).variant(master).boolean(allow != 0), out);
  }

  static void empty(const char* member, void* self, int64_t index, const VariantArg* layout, const ArgText& args,
                    PyObjectOutArg* out) {
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    if (!insertable_at(self, index, w)) return;
    void* slide = new_instance(kSlideType);
    number_slide(self, slide, w);
    keep_layout(slide, layout, w);
    place_slide(self, index, slide, out, w);
  }

  static void AddEmptySlide(void* self, VariantArg* layout, PyObjectOutArg* out) {
    empty(call_name(0, "AddEmptySlide"), self, kAtEnd, layout, ArgText().handle(self).variant(layout), out);
  }
  static void InsertEmptySlide(void* self, int32_t index, VariantArg* layout, PyObjectOutArg* out) {
    empty(call_name(0, "InsertEmptySlide"), self, index, layout,
          ArgText().handle(self).integer(index).variant(layout), out);
  }
};

// ---- the factory, information and text ----

// The information on a file's presentation (a new handle), or null with
// PptxReadException raised.
void* new_info(const std::string& data, std::string_view w) {
  int32_t format = 0;
  void* root = read_graph(data, format, w);
  if (!root) {
    throw_managed(kReadError, kReadMessage, w);
    return nullptr;
  }
  free_handle(root, w);
  void* info = new_instance(kInfoType);
  update(info, w, [&](Object& o) {
    o.properties["load_format"] = static_cast<int64_t>(load_format_of(format));
    o.properties["is_encrypted"] = int64_t{0};
    o.properties["is_password_protected"] = int64_t{0};
    o.properties["is_write_protected"] = int64_t{0};  // NullableBool FALSE
  });
  Value bound;
  bound.kind = Value::kBytes;
  bound.bytes.assign(data.begin(), data.end());
  if (Storage* s = storage_of(info, w, true)) s->held[kBoundKey] = std::move(bound);
  return info;
}

// The texts of a file's presentation (a new handle): one SlideText per
// slide, whose `text` is the slide's "text" property, else its name.
void* new_text(const std::string& data, std::string_view w) {
  void* presentation = load_presentation(data, w);
  if (!presentation) return nullptr;
  Value texts;
  texts.kind = Value::kList;
  void* slides = slides_of(presentation, w);
  std::vector<Value> all;
  if (std::vector<Value>* stored = slides ? slides_in(slides, w) : nullptr) all = *stored;
  for (const Value& slide : all) {
    auto o = slide.handle ? object(slide.handle, w) : std::nullopt;
    if (!o) continue;
    auto text = o->properties.find("text");
    const std::string shown = text != o->properties.end() && std::holds_alternative<std::string>(text->second)
                                  ? std::get<std::string>(text->second)
                                  : o->text_property("name");
    void* h = new_instance(kSlideTextType);
    update(h, w, [&](Object& t) {
      t.properties[kInterfaces] = std::string("Velmor.Revuza.ISlideText");
      t.properties["text"] = shown;
      for (const char* other : {"master_text", "layout_text", "notes_text"}) t.properties[other] = std::string();
    });
    texts.items.push_back(ref_value(h));
  }
  if (slides) free_handle(slides, w);
  free_handle(presentation, w);
  void* result = new_instance(kTextType);
  if (Storage* s = storage_of(result, w, true)) s->held["revuza_text"] = std::move(texts);
  return result;
}

template <const char* C>
struct Factory {
  // Logs the call; the result of `make` (given the member's `where`) in `out`.
  template <class Make>
  static void answer(const char* member, void* self, const ArgText& args, PyObjectOutArg* out, Make make) {
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    if (void* h = make(w)) give(h, out, w);
  }
  static auto from_stream(const VariantArg* stream, void* (*make)(const std::string&, std::string_view)) {
    return [=](std::string_view w) -> void* {
      std::string data;
      return read_stream(stream, "stream", data, w) ? make(data, w) : nullptr;
    };
  }
  static auto from_file(const PyStringArg* file, void* (*make)(const std::string&, std::string_view)) {
    return [=](std::string_view w) -> void* {
      std::string data;
      return read_file(file, "file", data, w) ? make(data, w) : nullptr;
    };
  }
  static auto from_bytes(const PyBytesArg* bytes) {
    return [=](std::string_view w) -> void* {
      if (!bytes || bytes->length < 0) {
        raise_null("data", w);
        return nullptr;
      }
      return load_presentation(std::string(static_cast<const char*>(bytes->data), static_cast<size_t>(bytes->length)),
                               w);
    };
  }
  static ArgText bytes_args(void* self, const PyBytesArg* data) {
    ArgText t;
    t.handle(self);
    KBytes::log(t, const_cast<PyBytesArg*>(data));
    return t;
  }

  static void Create0(void* self, PyObjectOutArg* out) {
    answer(call_name(0, "CreatePresentation"), self, ArgText().handle(self), out, new_presentation);
  }
  static void Create1(void* self, VariantArg* options, PyObjectOutArg* out) {
    answer(call_name(1, "CreatePresentation"), self, ArgText().handle(self).variant(options), out, new_presentation);
  }
  static void Info0(void* self, PyStringArg* file, PyObjectOutArg* out) {
    answer(call_name(0, "GetPresentationInfo"), self, ArgText().handle(self).pystr(file), out,
           from_file(file, new_info));
  }
  static void Info1(void* self, VariantArg* stream, PyObjectOutArg* out) {
    answer(call_name(1, "GetPresentationInfo"), self, ArgText().handle(self).variant(stream), out,
           from_stream(stream, new_info));
  }
  static void Read0(void* self, PyBytesArg* data, PyObjectOutArg* out) {
    answer(call_name(0, "ReadPresentation"), self, bytes_args(self, data), out, from_bytes(data));
  }
  static void Read1(void* self, PyBytesArg* data, VariantArg* options, PyObjectOutArg* out) {
    answer(call_name(1, "ReadPresentation"), self, bytes_args(self, data).variant(options), out, from_bytes(data));
  }
  static void Read2(void* self, VariantArg* stream, PyObjectOutArg* out) {
    answer(call_name(2, "ReadPresentation"), self, ArgText().handle(self).variant(stream), out,
           from_stream(stream, load_presentation));
  }
  static void Read3(void* self, VariantArg* stream, VariantArg* options, PyObjectOutArg* out) {
    answer(call_name(3, "ReadPresentation"), self, ArgText().handle(self).variant(stream).variant(options), out,
           from_stream(stream, load_presentation));
  }
  static void Read4(void* self, PyStringArg* file, PyObjectOutArg* out) {
    answer(call_name(4, "ReadPresentation"), self, ArgText().handle(self).pystr(file), out,
           from_file(file, load_presentation));
  }
  static void Read5(void* self, PyStringArg* file, VariantArg* options, PyObjectOutArg* out) {
    answer(call_name(5, "ReadPresentation"), self, ArgText().handle(self).pystr(file).variant(options), out,
           from_file(file, load_presentation));
  }
  static void Text0(void* self, PyStringArg* file, int32_t mode, PyObjectOutArg* out) {
    answer(call_name(0, "GetPresentationText"), self, ArgText().handle(self).pystr(file).integer(mode), out,
           from_file(file, new_text));
  }
  static void Text1(void* self, VariantArg* stream, int32_t mode, PyObjectOutArg* out) {
    answer(call_name(1, "GetPresentationText"), self, ArgText().handle(self).variant(stream).integer(mode), out,
           from_stream(stream, new_text));
  }
  static void Text2(void* self, VariantArg* stream, int32_t mode, VariantArg* options, PyObjectOutArg* out) {
    answer(call_name(2, "GetPresentationText"), self,
           ArgText().handle(self).variant(stream).integer(mode).variant(options), out, from_stream(stream, new_text));
  }
};

template <const char* C>
struct Info {
  // The bytes the information was read from; false (exception raised) for
  // information that was never read from a file.
  static bool bound(void* self, std::string& out, std::string_view w) {
    const Value* v = nullptr;
    if (Storage* s = storage_of(self, w)) {
      auto it = s->held.find(kBoundKey);
      if (it != s->held.end() && it->second.kind == Value::kBytes) v = &it->second;
    }
    if (!v) {
      throw_managed("System.InvalidOperationException", "The information is bound to no presentation.", w);
      return false;
    }
    out.assign(v->bytes.begin(), v->bytes.end());
    return true;
  }
  static void WriteStream(void* self, VariantArg* stream) {
    const char* member = call_name(0, "WriteBindedPresentation");
    if (!begin(C, member, self, ArgText().handle(self).variant(stream))) return;
    auto w = where(C, member);
    std::string data;
    if (bound(self, data, w)) write_stream(stream, "stream", data, w);
  }
  static void WriteFile(void* self, PyStringArg* file) {
    const char* member = call_name(1, "WriteBindedPresentation");
    if (!begin(C, member, self, ArgText().handle(self).pystr(file))) return;
    auto w = where(C, member);
    std::string data;
    if (bound(self, data, w)) write_file(file, "file", data, w);
  }
  // True only for an empty password (the files carry no protection).
  static uint8_t CheckPassword(void* self, PyStringArg* password) {
    if (!begin(C, call_name(0, "CheckPassword"), self, ArgText().handle(self).text(kSecretText))) return 0;
    return password && password->length == 0 ? 1 : 0;
  }
};

#define VELMOR_SLIDE_ROWS(C)                                                             \
  {C, call_name(0, "AddClone"), member_fn(&Slides<C>::AddClone0)},                       \
      {C, call_name(1, "AddClone"), member_fn(&Slides<C>::AddClone1)},                   \
      {C, call_name(2, "AddClone"), member_fn(&Slides<C>::AddClone2)},                   \
      {C, call_name(3, "AddClone"), member_fn(&Slides<C>::AddClone3)},                   \
      {C, call_name(0, "InsertClone"), member_fn(&Slides<C>::InsertClone0)},             \
      {C, call_name(1, "InsertClone"), member_fn(&Slides<C>::InsertClone1)},             \
      {C, call_name(2, "InsertClone"), member_fn(&Slides<C>::InsertClone2)},             \
      {C, call_name(0, "AddEmptySlide"), member_fn(&Slides<C>::AddEmptySlide)},          \
      {C, call_name(0, "InsertEmptySlide"), member_fn(&Slides<C>::InsertEmptySlide)},    \
      VELMOR_STORED_ROWS(C, kSlideNames)

#define VELMOR_FACTORY_ROWS(C)                                                              \
  {C, call_name(0, "CreatePresentation"), member_fn(&Factory<C>::Create0)},                 \
      {C, call_name(1, "CreatePresentation"), member_fn(&Factory<C>::Create1)},             \
      {C, call_name(0, "GetPresentationInfo"), member_fn(&Factory<C>::Info0)},              \
      {C, call_name(1, "GetPresentationInfo"), member_fn(&Factory<C>::Info1)},              \
      {C, call_name(0, "ReadPresentation"), member_fn(&Factory<C>::Read0)},                 \
      {C, call_name(1, "ReadPresentation"), member_fn(&Factory<C>::Read1)},                 \
      {C, call_name(2, "ReadPresentation"), member_fn(&Factory<C>::Read2)},                 \
      {C, call_name(3, "ReadPresentation"), member_fn(&Factory<C>::Read3)},                 \
      {C, call_name(4, "ReadPresentation"), member_fn(&Factory<C>::Read4)},                 \
      {C, call_name(5, "ReadPresentation"), member_fn(&Factory<C>::Read5)},                 \
      {C, call_name(0, "GetPresentationText"), member_fn(&Factory<C>::Text0)},              \
      {C, call_name(1, "GetPresentationText"), member_fn(&Factory<C>::Text1)},              \
      {C, call_name(2, "GetPresentationText"), member_fn(&Factory<C>::Text2)}

#define VELMOR_INFO_ROWS(C)                                                                 \
  {C, call_name(0, "WriteBindedPresentation"), member_fn(&Info<C>::WriteStream)},           \
      {C, call_name(1, "WriteBindedPresentation"), member_fn(&Info<C>::WriteFile)},         \
      {C, call_name(0, "CheckPassword"), member_fn(&Info<C>::CheckPassword)}

using PSave0 = Save<kPresentationClass, 0>;
using PSave1 = Save<kPresentationClass, 1>;
using PSave2 = Save<kPresentationClass, 2>;
using PSave3 = Save<kPresentationClass, 3>;
using PSave5 = Save<kPresentationClass, 5>;
using PSave6 = Save<kPresentationClass, 6>;
using PSave7 = Save<kPresentationClass, 7>;
using PSave8 = Save<kPresentationClass, 8>;
using ISave0 = Save<kIPresentation, 0>;
using ISave1 = Save<kIPresentation, 1>;
using ISave2 = Save<kIPresentation, 2>;
using ISave3 = Save<kIPresentation, 3>;
using ISave4 = Save<kIPresentation, 4>;
using ISave5 = Save<kIPresentation, 5>;
using ISave6 = Save<kIPresentation, 6>;
using ISave7 = Save<kIPresentation, 7>;

const MemberRow rows[] = {
    VELMOR_SLIDE_ROWS(kSlideCollectionClass),
    VELMOR_SLIDE_ROWS(kISlideCollection),
    {kPresentationClass, kCtor[0], member_fn(&Ctor0)},
    {kPresentationClass, kCtor[1], member_fn(&Ctor1)},
    {kPresentationClass, kCtor[2], member_fn(&Ctor2)},
    {kPresentationClass, kCtor[3], member_fn(&Ctor3)},
    {kPresentationClass, kCtor[4], member_fn(&Ctor4)},
    {kPresentationClass, kCtor[5], member_fn(&Ctor5)},
    // The class's save overloads: 004 is the XAML one (no destination).
    {kPresentationClass, PSave0::name(), member_fn(&PSave0::File)},
    {kPresentationClass, PSave1::name(), member_fn(&PSave1::Stream)},
    {kPresentationClass, PSave2::name(), member_fn(&PSave2::FileOptions)},
    {kPresentationClass, PSave3::name(), member_fn(&PSave3::StreamOptions)},
    {kPresentationClass, PSave5::name(), member_fn(&PSave5::FileSlides)},
    {kPresentationClass, PSave6::name(), member_fn(&PSave6::FileSlidesOptions)},
    {kPresentationClass, PSave7::name(), member_fn(&PSave7::StreamSlides)},
    {kPresentationClass, PSave8::name(), member_fn(&PSave8::StreamSlidesOptions)},
    {kPresentationClass, call_name(0, "GetSlideById"), member_fn(&GetSlideById<kPresentationClass>)},
    // The interface's: the slide-number overloads come before the XAML one (008).
    {kIPresentation, ISave0::name(), member_fn(&ISave0::File)},
    {kIPresentation, ISave1::name(), member_fn(&ISave1::Stream)},
    {kIPresentation, ISave2::name(), member_fn(&ISave2::FileOptions)},
    {kIPresentation, ISave3::name(), member_fn(&ISave3::StreamOptions)},
    {kIPresentation, ISave4::name(), member_fn(&ISave4::FileSlides)},
    {kIPresentation, ISave5::name(), member_fn(&ISave5::FileSlidesOptions)},
    {kIPresentation, ISave6::name(), member_fn(&ISave6::StreamSlides)},
    {kIPresentation, ISave7::name(), member_fn(&ISave7::StreamSlidesOptions)},
    {kIPresentation, call_name(0, "GetSlideById"), member_fn(&GetSlideById<kIPresentation>)},
    {kIPresentationComponent, "get_Presentation", member_fn(&ComponentPresentation)},
    VELMOR_FACTORY_ROWS(kFactoryClass),
    VELMOR_FACTORY_ROWS(kIFactory),
    VELMOR_INFO_ROWS(kInfoClass),
    VELMOR_INFO_ROWS(kIInfo),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

// check_write_protection(password) stays the generated member; its
// argument is a secret all the same.
const SecretMember secrets[] = {
    {kInfoClass, "call_000_CheckWriteProtection"},
    {kIInfo, "call_000_CheckWriteProtection"},
};
const SecretRegistrar secret_registrar(secrets);

}  // namespace
}  // namespace velmor_standin::managed::revuza
