// Custom document properties: the members that read and change them compute
// here, in place of the generated rows of the same members (which only
// default), on the class and the interface interop classes alike.
//
//   set_custom_property_value(name, value)   keeps the value (a new name is
//                                            appended to the names)
//   get_custom_property_value(name, holder)  writes the kept value, in the
//                                            overload's kind, to the output
//                                            (left as it came for an
//                                            unknown name)
//   get_custom_property_name(index)          the name (a Python str), or
//                                            ArgumentOutOfRangeException
//   remove_custom_property(name)             whether it was there
//   contains_custom_property(name), clear_custom_properties(),
//   count_of_custom_properties
//
// The names are the object's stored elements; each value is the property
// "custom:<name>" (an integer for bool, Int32 and DateTime ticks, a real
// for Single and Double, the text for String), so a saved presentation
// carries them.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

// Keeps a document's custom properties in two places that have to agree: an ordered list of names
// on the object and one entry in its property map for each name. Setting, removing and clearing
// change both, while counting, indexing and the containment test read only the list, and reading a
// value goes straight to the map. The state belongs to the object and not to the interop class, so
// a name set through the class is also found through the interface.
constexpr char kPropertiesClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Document_DCB978DD";
constexpr char kIProperties[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IDocumen_6D159D8C";

// The prefix keeps custom names apart from the object's other properties: a custom property called
// "name" is kept as "custom:name" and can't overwrite a plain "name" entry. Every read, write and
// erase of a value has to build its key here.
std::string value_key(const std::string& name) { return "custom:" + name; }

// Lets a value be read as another kind than it was set: an integer 3 reads as 3.0, while text,
// like any other kind, gives 0 and is not parsed.
double real_of(const velmor_standin::Value& v) {
  if (auto d = std::get_if<double>(&v)) return *d;
  if (auto i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
  return 0;
}
// A real loses its fraction toward zero, so 2.9 gives 2 and -2.9 gives -2. Text gives 0, even
// "12".
int64_t integer_of(const velmor_standin::Value& v) {
  if (auto i = std::get_if<int64_t>(&v)) return *i;
  if (auto d = std::get_if<double>(&v)) return static_cast<int64_t>(*d);
  return 0;
}

// C is the interop class name used to report calls. It plays no part in where the names or values
// are kept.
template <const char* C>
struct Custom {
  // The names come back as UTF-16 text elements in the order they were first set. Callers check
  // for null before using the list.
  static std::vector<Value>* names_in(void* self, std::string_view w) {
    return stored_in(self, "custom property names", w);
  }

  // Keeps `value` under the name.
  template <class V>
  static void set(int n, void* self, const PyStringArg* name, const ArgText& args, V value) {
    // The overload number n has to match the number in the member's row below, or the call is
    // reported under another overload's name.
    const char* member = call_name(n, "SetCustomPropertyValue");
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    // A negative length counts as a null name. The check comes before the list is fetched, so a
    // refused call changes nothing.
    if (!name || name->length < 0) {
      raise_null("name", w);
      return;
    }
    std::vector<Value>* names = names_in(self, w);
    if (!names) return;
    const std::string key = text_of(name);
    // Setting a known name again keeps its position and adds no second entry: after "A", "B", "A"
    // the list is still "A", "B".
    if (index_of_text(*names, key) < 0) names->push_back(text_value(key));
    // The new value replaces the old one together with its kind, so a name first set as an integer
    // can later hold text.
    update(self, w, [&](Object& o) { o.properties[value_key(key)] = value; });
  }
  static void SetBool(void* self, PyStringArg* name, uint8_t v) {
    set(0, self, name, ArgText().handle(self).pystr(name).boolean(v != 0), int64_t{v != 0});
  }
  static void SetInt(void* self, PyStringArg* name, int32_t v) {
    set(1, self, name, ArgText().handle(self).pystr(name).integer(v), int64_t{v});
  }
  static void SetDate(void* self, PyStringArg* name, int64_t ticks) {
    set(2, self, name, ArgText().handle(self).pystr(name).integer(ticks), ticks);
  }
  static void SetText(void* self, PyStringArg* name, PyStringArg* v) {
    set(3, self, name, ArgText().handle(self).pystr(name).pystr(v), text_of(v));
  }
  // Widening to double is exact, so the single overload reads back the same float, but the double
  // overload reads 0.1f as about 0.10000000149.
  static void SetSingle(void* self, PyStringArg* name, float v) {
    set(4, self, name, ArgText().handle(self).pystr(name).real(v), static_cast<double>(v));
  }
  static void SetDouble(void* self, PyStringArg* name, double v) {
    set(5, self, name, ArgText().handle(self).pystr(name).real(v), v);
  }

  // The kept value of the name, handed to `write`; nothing for an unknown name.
  template <class Write>
  static void get(int n, void* self, const PyStringArg* name, const ArgText& args, Write write) {
    // The incoming value of each overload serves only the call's argument text. The output is
    // written just when the key is found.
    const char* member = call_name(n, "GetCustomPropertyValue");
    if (!begin(C, member, self, args)) return;
    auto o = object(self, where(C, member));
    if (!o) return;
    auto it = o->properties.find(value_key(text_of(name)));
    if (it != o->properties.end()) write(it->second);
  }
  // A real goes through the integer conversion first, so a kept 0.5 becomes 0 and reads as false.
  static void GetBool(void* self, PyStringArg* name, uint8_t in, uint8_t* out) {
    get(0, self, name, ArgText().handle(self).pystr(name).boolean(in != 0),
        [&](const auto& v) { if (out) *out = integer_of(v) != 0; });
  }
  // Only the low 32 bits of a wider value remain: a kept 4294967297 reads as 1.
  static void GetInt(void* self, PyStringArg* name, int32_t in, int32_t* out) {
    get(1, self, name, ArgText().handle(self).pystr(name).integer(in),
        [&](const auto& v) { if (out) *out = static_cast<int32_t>(integer_of(v)); });
  }
  // Only ticks are kept by the setter, so the record's second field is always 0 here.
  static void GetDate(void* self, PyStringArg* name, int64_t in, DateTimeRecord* out) {
    get(2, self, name, ArgText().handle(self).pystr(name).integer(in),
        [&](const auto& v) { if (out) *out = DateTimeRecord{integer_of(v), 0}; });
  }
  static void GetText(void* self, PyStringArg* name, PyStringArg* in, void** slot) {
    get(3, self, name, ArgText().handle(self).pystr(name).pystr(in), [&](const auto& v) {
      // Checked first, so no string is built when there is nowhere to put it.
      if (!slot) return;
      // A value of another kind is not formatted: a kept 5 reads as an empty string.
      const std::string* text = std::get_if<std::string>(&v);
      *slot = build_py_str(utf8_to_utf16(text ? *text : std::string()), where(C, "call_003_GetCustomPropertyValue"));
    });
  }
  static void GetSingle(void* self, PyStringArg* name, float in, float* out) {
    get(4, self, name, ArgText().handle(self).pystr(name).real(in),
        [&](const auto& v) { if (out) *out = static_cast<float>(real_of(v)); });
  }
  static void GetDouble(void* self, PyStringArg* name, double in, double* out) {
    get(5, self, name, ArgText().handle(self).pystr(name).real(in),
        [&](const auto& v) { if (out) *out = real_of(v); });
  }

  static void* GetName(void* self, int32_t index) {
    const char* member = "call_000_GetCustomPropertyName";
    if (!begin(C, member, self, ArgText().handle(self).integer(index))) return nullptr;
    auto w = where(C, member);
    std::vector<Value>* names = names_in(self, w);
    if (!names) return nullptr;
    // With three names, 0 to 2 are valid and 3 raises. The sign is tested before the cast, which
    // would turn a negative index into a huge one.
    if (index < 0 || static_cast<size_t>(index) >= names->size()) {
      throw_managed("System.ArgumentOutOfRangeException", kIndexRange, w);
      return nullptr;
    }
    // The stored name is already UTF-16, so it needs no conversion.
    return build_py_str((*names)[static_cast<size_t>(index)].text, w);
  }
  static uint8_t Remove(void* self, PyStringArg* name) {
    const char* member = "call_000_RemoveCustomProperty";
    if (!begin(C, member, self, ArgText().handle(self).pystr(name))) return 0;
    auto w = where(C, member);
    std::vector<Value>* names = names_in(self, w);
    const std::string key = text_of(name);
    // A missing list and an unknown name both give -1, so both answer 0 and change nothing.
    const int64_t i = names ? index_of_text(*names, key) : -1;
    if (i < 0) return 0;
    // Later names move down one: after removing index 1 of "A", "B", "C", "C" is at index 1.
    names->erase(names->begin() + i);
    update(self, w, [&](Object& o) { o.properties.erase(value_key(key)); });
    return 1;
  }
  static uint8_t Contains(void* self, PyStringArg* name) {
    const char* member = "call_000_ContainsCustomProperty";
    if (!begin(C, member, self, ArgText().handle(self).pystr(name))) return 0;
    std::vector<Value>* names = names_in(self, where(C, member));
    return names && index_of_text(*names, text_of(name)) >= 0;
  }
  static void Clear(void* self) {
    const char* member = "call_000_ClearCustomProperties";
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    std::vector<Value>* names = names_in(self, w);
    if (!names) return;
    // The keys are copied before the list is emptied, since the names are the only record of which
    // map entries are custom. The object's other properties stay.
    std::vector<std::string> keys;
    for (const Value& v : *names) keys.push_back(value_key(utf16_to_utf8(v.text)));
    names->clear();
    update(self, w, [&](Object& o) {
      for (const std::string& key : keys) o.properties.erase(key);
    });
  }
  static int32_t Count(void* self) {
    const char* member = "get_CountOfCustomProperties";
    if (!begin(C, member, self, ArgText().handle(self))) return 0;
    std::vector<Value>* names = names_in(self, where(C, member));
    return names ? static_cast<int32_t>(names->size()) : 0;
  }
};

// The number in each row selects the value kind and has to agree with the one its method passes to
// set or get. The last row has no comma, so the user of the macro adds it.
#define VELMOR_CUSTOM_ROWS(C)                                                                           \
  {C, call_name(0, "SetCustomPropertyValue"), member_fn(&Custom<C>::SetBool)},                          \
      {C, call_name(1, "SetCustomPropertyValue"), member_fn(&Custom<C>::SetInt)},                       \
      {C, call_name(2, "SetCustomPropertyValue"), member_fn(&Custom<C>::SetDate)},                      \
      {C, call_name(3, "SetCustomPropertyValue"), member_fn(&Custom<C>::SetText)},                      \
      {C, call_name(4, "SetCustomPropertyValue"), member_fn(&Custom<C>::SetSingle)},                    \
      {C, call_name(5, "SetCustomPropertyValue"), member_fn(&Custom<C>::SetDouble)},                    \
      {C, call_name(0, "GetCustomPropertyValue"), member_fn(&Custom<C>::GetBool)},                      \
      {C, call_name(1, "GetCustomPropertyValue"), member_fn(&Custom<C>::GetInt)},                       \
      {C, call_name(2, "GetCustomPropertyValue"), member_fn(&Custom<C>::GetDate)},                      \
      {C, call_name(3, "GetCustomPropertyValue"), member_fn(&Custom<C>::GetText)},                      \
      {C, call_name(4, "GetCustomPropertyValue"), member_fn(&Custom<C>::GetSingle)},                    \
      {C, call_name(5, "GetCustomPropertyValue"), member_fn(&Custom<C>::GetDouble)},                    \
      {C, "call_000_GetCustomPropertyName", member_fn(&Custom<C>::GetName)},                            \
      {C, "call_000_RemoveCustomProperty", member_fn(&Custom<C>::Remove)},                              \
      {C, "call_000_ContainsCustomProperty", member_fn(&Custom<C>::Contains)},                          \
      {C, "call_000_ClearCustomProperties", member_fn(&Custom<C>::Clear)},                              \
      {C, "get_CountOfCustomProperties", member_fn(&Custom<C>::Count)}

const MemberRow rows[] = {
    VELMOR_CUSTOM_ROWS(kPropertiesClass),
    VELMOR_CUSTOM_ROWS(kIProperties),
};
// Declared after the rows because objects in one source file are initialised in order, and the
// constructor takes the table.
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
