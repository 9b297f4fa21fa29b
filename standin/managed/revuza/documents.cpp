// Comments and their authors, custom XML parts and tags: the members that
// change these collections compute here, in place of the generated rows of
// the same members (which only default), on the class and the interface
// interop classes alike.
//
//   comment authors   add_author(name, initials) appends a CommentAuthor;
//                     remove, remove_at, clear
//   comments          add_comment / insert_comment(text, slide, position,
//                     creation_time): a Comment holding `text`,
//                     `created_time` (the ticks with their kind, as given),
//                     `position` (the PointF) and its slide; remove,
//                     remove_at, clear
//   XML parts         add(xml_string | xml_data | input_stream): a
//                     CustomXmlPart holding the XML as `xml_as_string` and
//                     `xml_data` (a stream is kept, its bytes not read) and a
//                     new `item_id`; remove (answers whether it was there),
//                     remove_at, clear
//   tags              add(name, value) (an existing name takes the new
//                     value) answers the tag's index; remove(name),
//                     remove_at, clear, index_of_name (-1 when absent),
//                     get_name_by_index, get_value_by_index
//                     (ArgumentOutOfRangeException outside 0..n-1),
//                     get_names_of_tags (a new String[])
//
// Elements are the collections' stored elements (a tag is its name, its
// value the collection's string property "tag:<name>"), so length,
// iteration and a saved presentation see them.
#include <cstdint>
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

constexpr char kAuthorsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_CommentA_C2D8647F";
constexpr char kIAuthors[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IComment_7BB0FCC9";
constexpr char kCommentsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_CommentC_9F9E3F3E";
constexpr char kIComments[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IComment_C67EDFFE";
constexpr char kPartsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_CustomXm_59489706";
constexpr char kIParts[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ICustomX_1077937C";
constexpr char kTagsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_TagColle_EE153EC9";
constexpr char kITags[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ITagColl_C769A3EE";

using KPointF = KRecord<drawing::PointF>;

constexpr const char* kStringArrayId = "CBE911FC";  // String[]

// ---- comments and authors ----

const Adding kAddAuthor{"call_000_AddAuthor", "Velmor.Revuza.ICommentAuthor", {"name", "initials"}};
const Adding kAddComment{"call_000_AddComment", "Velmor.Revuza.IComment",
                         {"text", "slide", "position", "created_time"}};
const Adding kInsertComment{"call_000_InsertComment", "Velmor.Revuza.IComment",
                            {"index", "text", "slide", "position", "created_time"}};

constexpr StoredNames kAuthorNames{"comment author collection", "author", nullptr, "author", nullptr};
constexpr StoredNames kCommentNames{"comment collection", "comment", nullptr, "comment", nullptr};

#define VELMOR_AUTHOR_ROWS(C)                                                          \
  VELMOR_ADD_ROW(C, kAddAuthor, KString, KString),                                     \
      {C, "call_000_Remove", member_fn(&StoredMembers<C, kAuthorNames>::Remove)},      \
      {C, "call_000_RemoveAt", member_fn(&StoredMembers<C, kAuthorNames>::RemoveAt)},  \
      {C, "call_000_Clear", member_fn(&StoredMembers<C, kAuthorNames>::Clear)}
#define VELMOR_COMMENT_ROWS(C)                                                                       \
  VELMOR_ADD_ROW(C, kAddComment, KString, KObj, KPointF, KDateTime),                                  \
      VELMOR_ADD_ROW(C, kInsertComment, KInt32, KString, KObj, KPointF, KDateTime),                   \
      {C, "call_000_Remove", member_fn(&StoredMembers<C, kCommentNames>::Remove)},                    \
      {C, "call_000_RemoveAt", member_fn(&StoredMembers<C, kCommentNames>::RemoveAt)},                \
      {C, "call_000_Clear", member_fn(&StoredMembers<C, kCommentNames>::Clear)}

// ---- XML parts ----

// A new part's item id, and its XML in both forms from the one it was given.
void finish_part(void*, void* part, std::string_view w) {
  update(part, w, [&](Object& o) {
    o.properties["item_id"] = new_guid_bytes();
    const bool has_text = o.properties.count("xml_as_string") != 0, has_data = o.properties.count("xml_data") != 0;
    if (has_text && !has_data) o.properties["xml_data"] = o.properties["xml_as_string"];
    if (has_data && !has_text) o.properties["xml_as_string"] = o.properties["xml_data"];
  });
}

// The class tries the string first, the interface the bytes.
const Adding kClassAdd0{"call_000_Add", "Velmor.Revuza.ICustomXmlPart", {"xml_as_string"}, finish_part};
const Adding kClassAdd1{"call_001_Add", "Velmor.Revuza.ICustomXmlPart", {"xml_data"}, finish_part};
const Adding kInterfaceAdd0{"call_000_Add", "Velmor.Revuza.ICustomXmlPart", {"xml_data"}, finish_part};
const Adding kInterfaceAdd1{"call_001_Add", "Velmor.Revuza.ICustomXmlPart", {"xml_as_string"}, finish_part};
const Adding kAddStream{"call_002_Add", "Velmor.Revuza.ICustomXmlPart", {"input_stream"}, finish_part};

constexpr StoredNames kPartNames{"custom XML part collection", "part", nullptr, "item", nullptr};

template <const char* C>
struct Parts {
  static uint8_t Remove(void* self, VariantArg* item) {
    const char* member = "call_000_Remove";
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return 0;
    std::vector<Value>* parts = stored_in(self, kPartNames.collection, where(C, member));
    if (!parts) return 0;
    const int64_t i = index_in(*parts, handle_arg(item));
    if (i < 0) return 0;
    parts->erase(parts->begin() + i);
    return 1;
  }
};

#define VELMOR_PART_ROWS(C)                                                                   \
  VELMOR_ADD_ROW(C, kAddStream, KStream), {C, "call_000_Remove", member_fn(&Parts<C>::Remove)}, \
      {C, "call_000_RemoveAt", member_fn(&StoredMembers<C, kPartNames>::RemoveAt)},            \
      {C, "call_000_Clear", member_fn(&StoredMembers<C, kPartNames>::Clear)}

// ---- tags ----

std::string tag_key(const std::string& name) { return "tag:" + name; }


template <const char* C>
struct Tags {
  static std::vector<Value>* tags_in(void* self, std::string_view w) { return stored_in(self, "tag collection", w); }

  static int32_t Add(void* self, PyStringArg* name, PyStringArg* value) {
    const char* member = "call_000_Add";
    if (!begin(C, member, self, ArgText().handle(self).pystr(name).pystr(value))) return -1;
    auto w = where(C, member);
    if (!name || name->length < 0) {
      raise_null("name", w);
      return -1;
    }
    std::vector<Value>* tags = tags_in(self, w);
    if (!tags) return -1;
    const std::string key = text_of(name);
    int64_t i = index_of_text(*tags, key);
    if (i < 0) {
      tags->push_back(text_value(key));
      i = static_cast<int64_t>(tags->size() - 1);
    }
    update(self, w, [&](Object& o) { KString::store(o, tag_key(key), value); });  // None stays None
    return static_cast<int32_t>(i);
  }

  static void forget(void* self, std::vector<Value>& tags, size_t i, std::string_view w) {
    const std::string name = utf16_to_utf8(tags[i].text);
    tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(i));
    update(self, w, [&](Object& o) { o.properties.erase(tag_key(name)); });
  }
  static void Remove(void* self, PyStringArg* name) {
    const char* member = "call_000_Remove";
    if (!begin(C, member, self, ArgText().handle(self).pystr(name))) return;
    auto w = where(C, member);
    std::vector<Value>* tags = tags_in(self, w);
    if (!tags) return;
    const int64_t i = index_of_text(*tags, text_of(name));
    if (i >= 0) forget(self, *tags, static_cast<size_t>(i), w);
  }
  static void RemoveAt(void* self, int32_t index) {
    const char* member = "call_000_RemoveAt";
    if (!begin(C, member, self, ArgText().handle(self).integer(index))) return;
    auto w = where(C, member);
    std::vector<Value>* tags = tags_in(self, w);
    if (tags && checked(*tags, index, w)) forget(self, *tags, static_cast<size_t>(index), w);
  }
  static void Clear(void* self) {
    const char* member = "call_000_Clear";
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    std::vector<Value>* tags = tags_in(self, w);
    while (tags && !tags->empty()) forget(self, *tags, tags->size() - 1, w);
  }
  static int32_t IndexOfName(void* self, PyStringArg* name) {
    const char* member = "call_000_IndexOfName";
    if (!begin(C, member, self, ArgText().handle(self).pystr(name))) return -1;
    std::vector<Value>* tags = tags_in(self, where(C, member));
    return tags ? static_cast<int32_t>(index_of_text(*tags, text_of(name))) : -1;
  }

  static bool checked(const std::vector<Value>& tags, int32_t index, std::string_view w) {
    if (index >= 0 && static_cast<size_t>(index) < tags.size()) return true;
    throw_managed("System.ArgumentOutOfRangeException", kIndexRange, w);
    return false;
  }
  // Name (`value` false) or value of tag `index` as a new Python str; null
  // with an exception raised.
  static void* at(const char* member, void* self, int32_t index, bool value) {
    if (!begin(C, member, self, ArgText().handle(self).integer(index))) return nullptr;
    auto w = where(C, member);
    std::vector<Value>* tags = tags_in(self, w);
    if (!tags || !checked(*tags, index, w)) return nullptr;
    std::u16string text = (*tags)[static_cast<size_t>(index)].text;
    if (value) {
      auto o = object(self, w);
      const std::string key = tag_key(utf16_to_utf8(text));
      const bool none_kept = o && o->properties.count(key) &&
                             std::holds_alternative<std::monostate>(o->properties.at(key));
      if (none_kept) {
        auto none = callbacks().get_none.load();  // a value of None reads None
        if (!none) record_fault("callback_missing", w, "get_none not registered");
        return none ? none() : nullptr;
      }
      text = utf8_to_utf16(o ? o->text_property(key) : std::string());
    }
    return build_py_str(text, w);
  }
  static void* GetNameByIndex(void* self, int32_t index) { return at("call_000_GetNameByIndex", self, index, false); }
  static void* GetValueByIndex(void* self, int32_t index) { return at("call_000_GetValueByIndex", self, index, true); }

  static void* GetNamesOfTags(void* self) {
    const char* member = "call_000_GetNamesOfTags";
    if (!begin(C, member, self, ArgText().handle(self))) return nullptr;
    auto w = where(C, member);
    std::vector<Value>* tags = tags_in(self, w);
    return tags ? array_of(*tags, kStringArrayId, std::nullopt, w) : nullptr;
  }
};

#define VELMOR_TAG_ROWS(C)                                                                                   \
  {C, "call_000_Add", member_fn(&Tags<C>::Add)}, {C, "call_000_Remove", member_fn(&Tags<C>::Remove)},        \
      {C, "call_000_RemoveAt", member_fn(&Tags<C>::RemoveAt)}, {C, "call_000_Clear", member_fn(&Tags<C>::Clear)}, \
      {C, "call_000_IndexOfName", member_fn(&Tags<C>::IndexOfName)},                                         \
      {C, "call_000_GetNameByIndex", member_fn(&Tags<C>::GetNameByIndex)},                                   \
      {C, "call_000_GetValueByIndex", member_fn(&Tags<C>::GetValueByIndex)},                                 \
      {C, "call_000_GetNamesOfTags", member_fn(&Tags<C>::GetNamesOfTags)}

const MemberRow rows[] = {
    VELMOR_AUTHOR_ROWS(kAuthorsClass),
    VELMOR_AUTHOR_ROWS(kIAuthors),
    VELMOR_COMMENT_ROWS(kCommentsClass),
    VELMOR_COMMENT_ROWS(kIComments),
    VELMOR_ADD_ROW(kPartsClass, kClassAdd0, KString),
    VELMOR_ADD_ROW(kPartsClass, kClassAdd1, KBytes),
    VELMOR_ADD_ROW(kIParts, kInterfaceAdd0, KBytes),
    VELMOR_ADD_ROW(kIParts, kInterfaceAdd1, KString),
    VELMOR_PART_ROWS(kPartsClass),
    VELMOR_PART_ROWS(kIParts),
    VELMOR_TAG_ROWS(kTagsClass),
    VELMOR_TAG_ROWS(kITags),
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
