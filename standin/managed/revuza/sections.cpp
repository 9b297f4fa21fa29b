// The sections of a presentation: the members that change a section
// collection compute here, in place of the generated rows of the same
// members (which only default), on the class and the interface interop
// classes alike.
//
//   add_section(name, started_from_slide)   a new section appended
//   add_empty_section(name, index)          a new section inserted at index
//                                           (0..n; else ArgumentOutOfRangeException)
//   append_empty_section(name)              a new section appended
//   remove_section(section),                the section removed (by object
//   remove_section_with_revuza(section)     identity; one not there: nothing)
//   reorder_section_with_revuza(section,    the section moved to index (0..n-1;
//                               index)      else ArgumentOutOfRangeException)
//   index_of(section)                       its position, -1 when absent
//   clear()                                 no sections left
//
// The sections are the collection object's stored elements, so length,
// indexing and iteration read them, and a saved presentation carries them
// (its file walks the kept children and the stored elements). A section is
// an object of "Velmor.Revuza.Section" holding what the generated getters
// read: `name` (string property "name"), `section_id` (the 16 bytes of a
// new random Guid in property "section_id") and `started_from_slide` (a
// kept handle of the slide under "handle:started_from_slide"; none for the
// empty sections).
#include <algorithm>
#include <cstdio>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "store.hpp"
#include "members.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

constexpr char kSectionCollectionClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_SectionC_75BA8AA2";
constexpr char kISectionCollection[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ISection_5C71B3D8";

constexpr const char* kSectionType = "Velmor.Revuza.Section";
constexpr const char* kNameKey = "name";                             // as the getter of `name` reads it
constexpr const char* kSectionIdKey = "section_id";                  // as the getter of `section_id` reads it
constexpr StoredNames kSectionNames{"section collection", "section", nullptr, "section", nullptr};
constexpr const char* kStartedKey = "handle:started_from_slide";     // as the getter of `started_from_slide` keeps it

// The stored elements of a section collection (made empty on first use).
std::vector<Value>* sections_in(void* collection, std::string_view w) {
  return stored_in(collection, "section collection", w);
}

// The 16 bytes of a new random Guid (version 4), as the generated Guid
// getter reads them back.
}  // namespace

std::string new_guid_bytes() {
  static std::mt19937_64 engine{std::random_device{}()};
  static std::mutex mu;
  std::lock_guard<std::mutex> lock(mu);
  std::string bytes(16, '\0');
  for (size_t i = 0; i < 16; i += 8) {
    const uint64_t r = engine();
    for (size_t k = 0; k < 8; ++k) bytes[i + k] = static_cast<char>((r >> (8 * k)) & 0xff);
  }
  bytes[7] = static_cast<char>((static_cast<uint8_t>(bytes[7]) & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<char>((static_cast<uint8_t>(bytes[8]) & 0x3f) | 0x80);  // the variant
  return bytes;
}

namespace {

// A new section (a handle the caller owns) named `name`, starting from the
// slide of `started` when there is one.
void* new_section(const PyStringArg* name, const VariantArg* started, std::string_view w) {
  void* h = new_instance(kSectionType);
  update(h, w, [&](Object& o) {
    KString::store(o, kNameKey, const_cast<PyStringArg*>(name));
    o.properties[kSectionIdKey] = new_guid_bytes();
  });
  if (void* slide = handle_arg(started))
    if (Storage* s = storage_of(h, w, true)) s->held[kStartedKey] = ref_value(new_alias(slide, w));
  return h;
}

template <const char* C>
struct Sections {
  // Makes a section and puts it at `index` (kAtEnd: after the last); answers it.
  static void add(const char* member, void* self, const PyStringArg* name, const VariantArg* started, int64_t index,
                  const ArgText& args, PyObjectOutArg* out) {
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    std::vector<Value>* sections = sections_in(self, w);
    if (!sections) return;
    if (insertable(*sections, index, w)) place(self, *sections, index, new_section(name, started, w), out, w);
  }

  static void AddSection(void* self, PyStringArg* name, VariantArg* started, PyObjectOutArg* out) {
    add(call_name(0, "AddSection"), self, name, started, kAtEnd,
        ArgText().handle(self).pystr(name).variant(started), out);
  }
  static void AddEmptySection(void* self, PyStringArg* name, int32_t index, PyObjectOutArg* out) {
    add(call_name(0, "AddEmptySection"), self, name, nullptr, index,
        ArgText().handle(self).pystr(name).integer(index), out);
  }
  static void AppendEmptySection(void* self, PyStringArg* name, PyObjectOutArg* out) {
    add(call_name(0, "AppendEmptySection"), self, name, nullptr, kAtEnd, ArgText().handle(self).pystr(name), out);
  }

  // The collection's sections and the section argument's handle; null (a
  // managed exception raised or a fault recorded) when there is none.
  static std::vector<Value>* with_section(void* self, VariantArg* section, std::string_view w, void** h) {
    *h = handle_arg(section);
    if (!*h) {
      raise_null("section", w);
      return nullptr;
    }
    return sections_in(self, w);
  }

  static void remove(const char* member, void* self, VariantArg* section) {
    if (!begin(C, member, self, ArgText().handle(self).variant(section))) return;
    auto w = where(C, member);
    void* h = nullptr;
    std::vector<Value>* sections = with_section(self, section, w, &h);
    if (!sections) return;
    const int64_t i = index_in(*sections, h);
    if (i >= 0) sections->erase(sections->begin() + i);
  }
  static void RemoveSection(void* self, VariantArg* section) {
    remove(call_name(0, "RemoveSection"), self, section);
  }
  // The slides stay with the presentation's slide collection: the section
  // collection does not reach it.
  static void RemoveSectionWithRevuza(void* self, VariantArg* section) {
    remove(call_name(0, "RemoveSectionWithRevuza"), self, section);
  }

  static void ReorderSectionWithRevuza(void* self, VariantArg* section, int32_t index) {
    const char* member = call_name(0, "ReorderSectionWithRevuza");
    if (!begin(C, member, self, ArgText().handle(self).variant(section).integer(index))) return;
    auto w = where(C, member);
    void* h = nullptr;
    std::vector<Value>* sections = with_section(self, section, w, &h);
    if (!sections) return;
    if (index < 0 || static_cast<size_t>(index) >= sections->size()) {
      throw_managed("System.ArgumentOutOfRangeException", kIndexRange, w);
      return;
    }
    const int64_t i = index_in(*sections, h);
    if (i < 0) {
      throw_managed("System.ArgumentException", "The section is not in this collection.", w);
      return;
    }
    Value moved = std::move((*sections)[static_cast<size_t>(i)]);
    sections->erase(sections->begin() + i);
    sections->insert(sections->begin() + index, std::move(moved));
  }
};

#define VELMOR_SECTION_ROWS(C)                                                                            \
  {C, call_name(0, "AddSection"), member_fn(&Sections<C>::AddSection)},                                   \
      {C, call_name(0, "AddEmptySection"), member_fn(&Sections<C>::AddEmptySection)},                     \
      {C, call_name(0, "AppendEmptySection"), member_fn(&Sections<C>::AppendEmptySection)},               \
      {C, call_name(0, "IndexOf"), member_fn(&StoredMembers<C, kSectionNames>::IndexOf)},                 \
      {C, call_name(0, "RemoveSection"), member_fn(&Sections<C>::RemoveSection)},                         \
      {C, call_name(0, "RemoveSectionWithRevuza"), member_fn(&Sections<C>::RemoveSectionWithRevuza)},     \
      {C, call_name(0, "ReorderSectionWithRevuza"), member_fn(&Sections<C>::ReorderSectionWithRevuza)},   \
      {C, call_name(0, "Clear"), member_fn(&StoredMembers<C, kSectionNames>::Clear)}

const MemberRow rows[] = {
    VELMOR_SECTION_ROWS(kSectionCollectionClass),
    VELMOR_SECTION_ROWS(kISectionCollection),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
