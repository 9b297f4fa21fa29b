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
//   remove_section_with_revuza(section)     identity; one not there: nothing),
//                                           the second with its slides
//   reorder_section_with_revuza(section,    the section moved to index (0..n-1;
//                               index)      else ArgumentOutOfRangeException)
//   index_of(section)                       its position, -1 when absent
//   clear()                                 no sections left
//   section.get_revuza_list_of_section()    the section's slides: from the
//                                           slide it starts from up to where
//                                           the next section starts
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

// The object kept under `key` by `owner` (borrowed), or null.
void* held_by(void* owner, const char* key, std::string_view w) {
  Storage* s = owner ? storage_of(owner, w) : nullptr;
  if (!s) return nullptr;
  auto it = s->held.find(key);
  return it == s->held.end() ? nullptr : it->second.handle;
}

// The ids of the slides of `section` (in the presentation's order) into
// `ids`; answers a new handle of the presentation's slide collection, or
// null when the section belongs to no presentation.
void* slides_of_section(void* section, std::vector<uint64_t>& ids, std::string_view w) {
  const uint64_t pid = owner_where(section, [](const Object& o) { return o.assignable_to("Velmor.Revuza.IPresentation"); });
  const uint64_t cid = owner_where(section, [](const Object& o) { return o.assignable_to("Velmor.Revuza.ISectionCollection"); });
  void* presentation = pid ? alias_of_id(pid) : nullptr;
  void* sections = cid ? alias_of_id(cid) : nullptr;
  void* slides = presentation ? held_by(presentation, "handle:revuza", w) : nullptr;
  slides = slides ? new_alias(slides, w) : nullptr;
  std::vector<Value>* all = slides ? stored_in(slides, "slide collection", w) : nullptr;
  std::vector<Value>* list = sections ? stored_in(sections, "section collection", w) : nullptr;
  if (all && list) {
    // Where each section starts (its start slide's position; -1 for none).
    auto start_of = [&](void* s) { return index_in(*all, held_by(s, kStartedKey, w)); };
    const int64_t first = start_of(section);
    int64_t end = static_cast<int64_t>(all->size());
    bool after = false;
    for (const Value& v : *list) {
      if (after && v.handle) {
        const int64_t next = start_of(v.handle);
        if (next > first) {
          end = next;
          break;
        }
      }
      if (v.handle && handle_id(v.handle) == handle_id(section)) after = true;
    }
    for (int64_t i = first; first >= 0 && i < end; ++i) ids.push_back(handle_id((*all)[static_cast<size_t>(i)].handle));
  }
  if (presentation) free_handle(presentation, w);
  if (sections) free_handle(sections, w);
  return slides;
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
  // The section's slides leave the presentation with it.
  static void RemoveSectionWithRevuza(void* self, VariantArg* section) {
    const char* member = call_name(0, "RemoveSectionWithRevuza");
    std::vector<uint64_t> gone;
    void* slides = nullptr;
    if (void* h = handle_arg(section)) slides = slides_of_section(h, gone, where(C, member));
    remove(member, self, section);
    if (slides && handle_state(self) == 1) {
      if (std::vector<Value>* items = stored_in(slides, "slide collection", where(C, member)))
        items->erase(std::remove_if(items->begin(), items->end(),
                                    [&](const Value& v) {
                                      return std::find(gone.begin(), gone.end(), handle_id(v.handle)) != gone.end();
                                    }),
                     items->end());
    }
    if (slides) free_handle(slides, where(C, member));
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

// get_revuza_list_of_section(): a new SectionSlideCollection of the
// section's slides, in the presentation's order: from the slide it starts
// from up to the slide the next section (in the collection's order) starts
// from; empty for a section that starts from no slide of the presentation.
template <const char* C>
struct SectionSlides {
  static void Get(void* self, PyObjectOutArg* out) {
    const char* member = call_name(0, "GetRevuzaListOfSection");
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    std::vector<uint64_t> ids;
    if (void* slides = slides_of_section(self, ids, w)) free_handle(slides, w);
    void* list = new_instance("Velmor.Revuza.SectionSlideCollection");
    set_owner(list, self);
    if (std::vector<Value>* items = stored_in(list, "section slide collection", w))
      for (uint64_t id : ids)
        if (void* h = alias_of_id(id)) items->push_back(ref_value(h));
    give(list, out, w);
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

constexpr char kSectionClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Section_AB04E02C";
constexpr char kISection[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ISection_F2898727";

const MemberRow rows[] = {
    VELMOR_SECTION_ROWS(kSectionCollectionClass),
    VELMOR_SECTION_ROWS(kISectionCollection),
    {kSectionClass, call_name(0, "GetRevuzaListOfSection"), member_fn(&SectionSlides<kSectionClass>::Get)},
    {kISection, call_name(0, "GetRevuzaListOfSection"), member_fn(&SectionSlides<kISection>::Get)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
