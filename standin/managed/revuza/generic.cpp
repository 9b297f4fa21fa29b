// The generic interop classes of the presentation assembly (the templates of
// generic_arrays.hpp over its element kinds) and the kit's way to them: new
// arrays, the managed side's reading of a Python list, sequence or iterator
// through the read-back table the product handed over (SetPyGenericCallbacks),
// with a record of every entry used. The hooks are called with the
// interpreter lock held (ctypes.PyDLL).
#include <cstring>

#include "generic_arrays.hpp"
#include "wrapped_types.hpp"

#define STANDIN_HOOK extern "C" __attribute__((visibility("default")))

// The hooks are C functions; the namespace only scopes the names they use.
namespace velmor_standin::managed::revuza {
namespace {

#define VELMOR_SI_LIST_TYPE "System.Collections.Generic.List`1[Velmor.Revuza.IHyperlinkContainer]"

struct HashType {
  const char* hash;
  const char* type;
};

constexpr HashType kTypes[] = {
    {"89C90871", "Velmor.Revuza.ISlideText[]"},
    {"F9556718", "Velmor.Revuza.ITabEffectiveData[]"},
    {"FCB07591", "System.Single[]"},
    {"2652F50E", "Velmor.Revuza.MathText.IMathElement[]"},
    {"2A1D6ECF", "System.Drawing.PointF[]"},
    {"CBE911FC", "System.String[]"},
    {"8A028265", "System.Byte[][]"},
    {"C0C7FC3A", "Velmor.Revuza.IFontData[]"},
    {"5568D16E", "Velmor.Revuza.IPathSegment[]"},
    {"0CD08794", "Velmor.Revuza.Animation.IEffect[]"},
    {"35C513C9", "Velmor.Revuza.ICommentAuthor[]"},
    {"5CF41E59", "Velmor.Revuza.ISlide[]"},
    {"6EFC3F25", "Velmor.Revuza.ICustomXmlPart[]"},
    {"81E9BF8B", "Velmor.Revuza.IRow[]"},
    {"835FDF64", "Velmor.Revuza.ITextFrame[]"},
    {"B84FC619", "Velmor.Revuza.IComment[]"},
    {"CCD332E7", "Velmor.Revuza.IGeometryPath[]"},
    {"DB30973A", "System.Drawing.Bitmap[]"},
    {"E4915DEF", "Velmor.Revuza.IShape[]"},
    {"ED2ECF23", "Velmor.Revuza.IColumn[]"},
    {"F2EC58A8", "Velmor.Revuza.IShapeElement[]"},
    {"F4EF5B53", "Velmor.Revuza.Ink.IInkTrace[]"},
    {"A6D8D2A5", "System.Char[]"},
    {"1BA766B5", "System.Double[]"},
    {"4D3484D7", "Velmor.Revuza.IParagraph[]"},
    {"A4A29720", "System.Int32[]"},
    {"CA80CAA3", "Velmor.Revuza.IPortion[]"},
    {"D72F2413", "Velmor.Revuza.Animation.IBehavior[]"},
    {"0A61B97E", VELMOR_SI_LIST_TYPE},
    {"686AC273", "Velmor.Revuza.Animation.BehaviorPropertyCollection"},
    {"8A02FF04", "Velmor.Revuza.Charts.PieSplitCustomPointCollection"},
    {"E74219A4", "Velmor.Revuza.Effects.ImageTransformOperationCollection"},
};

// The list over IHyperlinkContainer: list, collection, enumerable and
// enumerator classes over one storage.
VELMOR_SI_LIST(0A61B97E, VELMOR_SI_LIST_TYPE, VariantElem, true)
constexpr ProtocolClass kEnumerable_0A61B97E{"Velmor.WrpGen.Generic.SiApiEnumerable_0A61B97E",
                                             VELMOR_SI_ENUMERABLE_OF("Velmor.Revuza.IHyperlinkContainer")};
constexpr ProtocolClass kEnumerator_0A61B97E{
    "Velmor.WrpGen.Generic.SiApiEnumerator_0A61B97E",
    "System.Collections.Generic.IEnumerator`1[Velmor.Revuza.IHyperlinkContainer]"};
const MemberRow enumerable_rows_0A61B97E[] = {
    {kEnumerable_0A61B97E.cls, "GetEnumerator", member_fn(&EnumerableClass<kEnumerable_0A61B97E>::GetEnumerator)}};
const MemberRegistrar enumerable_0A61B97E(enumerable_rows_0A61B97E);
const MemberRow enumerator_rows_0A61B97E[] = {
    {kEnumerator_0A61B97E.cls, "MoveNext", member_fn(&EnumeratorClass<VariantElem, kEnumerator_0A61B97E>::MoveNext)}};
const MemberRegistrar enumerator_0A61B97E(enumerator_rows_0A61B97E);
const MemberRegistrar enumerator_btp_0A61B97E(btp_rows<kEnumerator_0A61B97E>(), kBtpMemberCount);

// The generic arrays (generic_arrays_a.cpp, generic_arrays_b.cpp) and the
// enumerables without an array or list of their element type
// (generic_enumerables.cpp) are compile units of their own.

// The lists and collections whose functions generated collection types use.
VELMOR_SI_LIST(686AC273, "Velmor.Revuza.Animation.BehaviorPropertyCollection", VariantElem, false)
VELMOR_SI_COLLECTION(8A02FF04, "Velmor.Revuza.Charts.PieSplitCustomPointCollection", VariantElem)
VELMOR_SI_COLLECTION(E74219A4, "Velmor.Revuza.Effects.ImageTransformOperationCollection", VariantElem)

VELMOR_SI_INPUT(A6D8D2A5, "System.Char[]")
VELMOR_SI_INPUT(1BA766B5, "System.Double[]")
VELMOR_SI_INPUT(4D3484D7, "Velmor.Revuza.IParagraph[]")
VELMOR_SI_INPUT(A4A29720, "System.Int32[]")
VELMOR_SI_INPUT(CA80CAA3, "Velmor.Revuza.IPortion[]")
VELMOR_SI_INPUT(D72F2413, "Velmor.Revuza.Animation.IBehavior[]")

const char* array_type(std::string_view hash) {
  for (const HashType& row : kTypes)
    if (hash == row.hash) return row.type;
  return nullptr;
}

constexpr const char* kWhere = "kit|readback";

// The table: list readers (with the two iterator steps at 6 and 7), then
// the sequence readers of the same element types in the same order.
constexpr int kEntries = 30;
constexpr const char* kListElements[16] = {
    "D72F2413", "CCD332E7", "4D3484D7", "CA80CAA3", "E4915DEF", "5CF41E59", "5CF41E59", "2652F50E",
    "2652F50E", "8A028265", "A6D8D2A5", "1BA766B5", "2A1D6ECF", "A4A29720", "FCB07591", "CBE911FC"};

bool is_iter(int32_t entry) { return entry == 6 || entry == 7; }
bool is_seq(int32_t entry) { return entry >= 16; }

// The element type an entry reads.
const char* element_of_entry(int32_t entry) {
  if (entry < 16) return kListElements[entry];
  const int32_t k = entry - 16;  // sequence readers skip the iterator steps
  return kListElements[k < 6 ? k : k + 2];
}

// The list (or sequence) entry of an element type, or -1.
int32_t entry_of(std::string_view hash, bool sequence) {
  for (int32_t e = sequence ? 16 : 0; e < (sequence ? kEntries : 16); ++e)
    if (!is_iter(e) && hash == element_of_entry(e)) return e;
  return -1;
}

bool read_element(int32_t entry, void* py, int32_t index, Value& v, int32_t* status);

// Every item of the list (kind 2) or sequence (kind 3) `py`; false with the
// reader's Python error pending.
bool read_all(std::string_view hash, int32_t kind, void* py, std::vector<Value>& out) {
  const int32_t entry = entry_of(hash, kind != kVariantPyObject);
  if (entry < 0) {
    record_fault("bad_argument", kWhere, "no read-back entries for this element type");
    return false;
  }
  return read_generic_items(entry, kind, py, out, &read_element);
}

struct Rec16 { uint8_t b[16]; };

// Calls entry `entry` for item `index` of `py` (an iterator for the
// iterator steps, whose index is ignored) and turns what it wrote into a
// managed value. The item a sequence reader or iterator step hands over is
// released right after the element was taken from it.
bool read_element(int32_t entry, void* py, int32_t index, Value& v, int32_t* status) {
  void** table = callbacks().generic_table.load();
  if (!table || entry < 0 || entry >= kEntries) {
    record_fault("no_callback", kWhere, "no generic table or bad entry");
    *status = -1;
    return false;
  }
  void* fn = static_cast<void**>(table[entry])[0];
  void* item = nullptr;
  // A managed frame: no unwind passes it (see Callback).
  auto call = [&](auto* out) noexcept -> int32_t {
    using Out = std::remove_pointer_t<decltype(out)>;
    if (is_iter(entry)) return reinterpret_cast<int32_t (*)(void*, void**, Out*)>(fn)(py, &item, out);
    if (!is_seq(entry)) return reinterpret_cast<int32_t (*)(void*, int32_t, Out*)>(fn)(py, index, out);
    return reinterpret_cast<int32_t (*)(void*, int32_t, void**, Out*)>(fn)(py, index, &item, out);
  };
  v = Value();
  int32_t s = -1;
  const std::string_view hash = element_of_entry(entry);
  if (hash == "8A028265") {  // byte array: a buffer view record of the product's size
    s = read_bytes_entry(fn, is_seq(entry), py, index, &item, v);
  } else if (hash == "A6D8D2A5") {
    char16_t out = 0;
    s = call(&out);
    if (s == 0) {
      v.kind = Value::kString;
      v.text = std::u16string(1, out);
    }
  } else if (hash == "1BA766B5") {
    double out = 0;
    s = call(&out);
    v.kind = Value::kDouble;
    v.d = out;
  } else if (hash == "2A1D6ECF") {
    Rec16 out{};
    s = call(&out);
    if (s == 0) {
      v.kind = Value::kBytes;
      v.bytes.assign(out.b, out.b + sizeof out.b);
    }
  } else if (hash == "A4A29720") {
    int32_t out = 0;
    s = call(&out);
    v.kind = Value::kDouble;
    v.d = out;
  } else if (hash == "FCB07591") {
    float out = 0;
    s = call(&out);
    v.kind = Value::kDouble;
    v.d = out;
  } else if (hash == "CBE911FC") {
    PyStringArg out{-1, 0, nullptr};
    s = call(&out);
    if (s == 0 && out.length >= 0) {
      v.kind = Value::kString;
      v.text = pystr_text(out);
    }
  } else {  // interface elements: the wrapper's handle, lent
    VariantArg out{0, 0};
    s = call(&out);
    if (s == 0 && out.payload) {
      v.kind = out.kind == kVariantValue ? Value::kStruct : Value::kRef;
      v.handle = new_alias(variant_handle(&out), kWhere);
    }
  }
  if (item) release_object(item, kWhere);
  *status = s;
  generic_read_records().push_back({entry, index, s, s == 0 ? value_json(v) : "null"});
  return s == 0;
}

bool read_items(const char* hash, int32_t kind, void* py, std::vector<Value>& out) {
  return read_all(hash, kind, py, out);
}

bool read_argument(const char* hash, const VariantArg* arg, Value& out, std::string_view w) {
  return read_generic_argument(hash, arg, out, w, &read_items);
}

void* make_array(const char* hash, const Value& elements, std::string_view) {
  return new_generic_array_of(array_type(hash ? hash : ""), std::vector<Value>(elements.items));
}

constexpr GenericArrays kGenericArrays{&read_argument, &make_array, &read_element};
const bool registered = (register_generic_arrays(kGenericArrays), true);

}  // namespace

// A new generic array of `hash` with `count` default elements (null
// objects, strings and byte arrays; zero numbers and points).
STANDIN_HOOK void* standin_assembly_new_generic_array(const char* hash, int32_t count) {
  std::vector<Value> values(count > 0 ? static_cast<size_t>(count) : 0);
  const std::string_view h = hash ? hash : "";
  for (Value& v : values) {
    if (h == "FCB07591") {
      v.kind = Value::kDouble;
    } else if (h == "2A1D6ECF") {
      v.kind = Value::kBytes;
      v.bytes.assign(16, 0);
    }
  }
  void* handle = new_generic_array_of(array_type(h), std::move(values));
  if (handle && h == "0A61B97E")
    update(handle, "kit|generic", [](Object& o) {
      o.properties[kInterfaces] = std::string(
          "System.Collections.Generic.IList`1[Velmor.Revuza.IHyperlinkContainer],"
          "System.Collections.Generic.ICollection`1[Velmor.Revuza.IHyperlinkContainer],"
          "System.Collections.Generic.IEnumerable`1[Velmor.Revuza.IHyperlinkContainer]");
    });
  return handle;
}

}  // namespace velmor_standin::managed::revuza
