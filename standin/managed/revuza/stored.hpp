// Collections whose items are the object's stored elements (slides,
// sections, shapes): the steps their hand-written members share. Length,
// indexing and iteration read the same elements, and a saved presentation
// carries them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "members.hpp"
#include "store.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {

inline constexpr int64_t kAtEnd = INT64_MAX;

// A new handle of a deep copy of the object behind `h` (presentation.cpp):
// its properties but the equality key, its kept values and its stored
// elements copied the same way, an object met twice copied once.
void* copy_of(void* h, std::string_view w);

// The 16 bytes of a new random (version 4) Guid, as the generated Guid
// getter reads them back (sections.cpp).
std::string new_guid_bytes();

// Gives a slide size object (views.cpp) the default size: ON_SCREEN,
// 720 x 540 points.
void keep_default_slide_size(void* size, std::string_view w);

// Gives a new table (tables.cpp) its rows, columns and cells from the
// Double[] arguments of add_table; false with an exception raised.
bool build_table(void* table, const VariantArg* widths, const VariantArg* heights, std::string_view w);

// The stored elements of a collection (made empty on first use); null with a
// fault when the object is dead or backed by something else. `what` names
// the collection in the fault ("slide collection").
inline std::vector<Value>* stored_in(void* collection, const char* what, std::string_view w) {
  Storage* s = collection ? storage_of(collection, w, true) : nullptr;
  if (!s) return nullptr;
  if (s->backing == Backing::kNone) s->backing = Backing::kStored;
  if (s->backing != Backing::kStored) {
    record_fault("no_items", w, std::string("the ") + what + " has no stored elements");
    return nullptr;
  }
  return &s->values;
}

// The position of the object behind `h` among the elements (by identity), -1 when absent.
inline int64_t index_in(const std::vector<Value>& items, void* h) {
  if (!h) return -1;
  const uint64_t id = handle_id(h);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].handle && handle_id(items[i].handle) == id) return static_cast<int64_t>(i);
  return -1;
}

// A string element, and the position of the string element `text` (-1 when
// absent): collections whose elements are names (tags, custom properties).
inline Value text_value(const std::string& text) {
  Value v;
  v.kind = Value::kString;
  v.text = utf8_to_utf16(text);
  return v;
}
inline int64_t index_of_text(const std::vector<Value>& items, const std::string& text) {
  const std::u16string wanted = utf8_to_utf16(text);
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].kind == Value::kString && items[i].text == wanted) return static_cast<int64_t>(i);
  return -1;
}

// Whether `index` (kAtEnd: after the last) may take a new element; raises
// ArgumentOutOfRangeException otherwise.
inline bool insertable(const std::vector<Value>& items, int64_t index, std::string_view w) {
  if (index == kAtEnd || (index >= 0 && index <= static_cast<int64_t>(items.size()))) return true;
  throw_managed("System.ArgumentOutOfRangeException", kInsertRange, w);
  return false;
}

// Puts `item` (a handle given up) at `index` (kAtEnd: after the last) and
// answers a new alias of it.
inline void place(std::vector<Value>& items, int64_t index, void* item, PyObjectOutArg* out, std::string_view w) {
  const size_t at = index == kAtEnd ? items.size() : static_cast<size_t>(index);
  items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), ref_value(item));
  give(new_alias(item, w), out, w);
}
// The same for the elements `items` of `collection`, which the item then
// belongs to (its slide, presentation, ... getters find their owners).
inline void place(void* collection, std::vector<Value>& items, int64_t index, void* item, PyObjectOutArg* out,
                  std::string_view w) {
  set_owner(item, collection);
  place(items, index, item, out, w);
}

// Removes element `index`; raises ArgumentOutOfRangeException when there is none.
inline void remove_at(std::vector<Value>& items, int64_t index, std::string_view w) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) {
    throw_managed("System.ArgumentOutOfRangeException", kIndexRange, w);
    return;
  }
  items.erase(items.begin() + index);
}

// A new array of generic array `array_id` holding `count` elements from
// `start` (all of them without a range); null with
// ArgumentOutOfRangeException raised for a range outside the elements.
inline void* array_of(const std::vector<Value>& items, const char* array_id,
                      std::optional<std::pair<int32_t, int32_t>> range, std::string_view w) {
  const int64_t n = static_cast<int64_t>(items.size());
  const int64_t start = range ? range->first : 0, count = range ? range->second : n;
  if (start < 0 || count < 0 || start + count > n) {
    throw_managed("System.ArgumentOutOfRangeException", "Specified argument was out of the range of valid values.", w);
    return nullptr;
  }
  Value list;
  list.kind = Value::kList;
  list.items.assign(items.begin() + start, items.begin() + start + count);
  const GenericArrays* arrays = registered_generic_arrays(w);
  return arrays ? arrays->make(array_id, list, w) : nullptr;
}

// The elements of an array argument of generic array `array_id` (a list or
// a sequence read back item by item, or an array) as a list value; false
// with an exception raised (null: `param` named in ArgumentNullException)
// or a fault recorded.
inline bool elements_of_array(const VariantArg* arg, const char* array_id, const char* param, Value& items,
                              std::string_view w) {
  const GenericArrays* arrays = registered_generic_arrays(w);
  if (!arrays) return false;
  if (!arrays->read(array_id, arg, items, w)) {
    raise_reader_error(w);
    return false;
  }
  if (items.kind == Value::kNone) {
    raise_null(param, w);
    return false;
  }
  return true;
}

// The handles of an array argument of generic array `array_id` (a list,
// a sequence or an array); false with an exception raised (null: `param`
// named in ArgumentNullException) or a fault recorded.
inline bool handles_of(const VariantArg* arg, const char* array_id, const char* param, std::vector<void*>& out,
                       std::string_view w) {
  Value items;
  if (!elements_of_array(arg, array_id, param, items, w)) return false;
  for (const Value& v : items.items) out.push_back(v.handle);
  return true;
}

// Moves the elements `moved` (handles of the collection's) to start at
// `index`, in the order given. `what` names an element in the exception
// raised for one that is not there ("slide").
inline void move_to(std::vector<Value>& items, int32_t index, const std::vector<void*>& moved, const char* what,
                    std::string_view w) {
  if (index < 0 || static_cast<size_t>(index) >= items.size()) {
    throw_managed("System.ArgumentOutOfRangeException", kIndexRange, w);
    return;
  }
  std::vector<Value> rest = items, block;
  for (void* h : moved) {
    const int64_t i = index_in(rest, h);
    if (i < 0) {
      throw_managed("System.ArgumentException", std::string("The ") + what + " is not in this collection.", w);
      return;
    }
    block.push_back(std::move(rest[static_cast<size_t>(i)]));
    rest.erase(rest.begin() + i);
  }
  const size_t at = std::min(static_cast<size_t>(index), rest.size());
  rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(at), block.begin(), block.end());
  items = std::move(rest);
}

}  // namespace velmor_standin::managed::revuza

namespace velmor_standin::managed::revuza {

// What a collection over stored elements names in its members: the
// collection and one element in faults and exceptions ("slide collection",
// "slide"), the generic array of its elements, and the parameters of the
// element and of the element array (ArgumentNullException).
struct StoredNames {
  const char* collection;
  const char* element;
  const char* array_id;
  const char* element_param;
  const char* array_param;
};

// The members such collections share, on interop class `C`: count,
// remove, remove_at, clear, index_of, to_array (both forms) and reorder (an
// element or an array of them).
template <const char* C, const StoredNames& N>
struct StoredMembers {
  static std::vector<Value>* items_of(void* self, std::string_view w) { return stored_in(self, N.collection, w); }

  // The number of elements, for the `count` getters.
  static int32_t Count(void* self) {
    if (!begin(C, "get_Count", self, ArgText().handle(self))) return 0;
    std::vector<Value>* items = items_of(self, where(C, "get_Count"));
    return items ? static_cast<int32_t>(items->size()) : 0;
  }

  static void Remove(void* self, VariantArg* item) {
    const char* member = call_name(0, "Remove");
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return;
    std::vector<Value>* items = items_of(self, where(C, member));
    if (!items) return;
    const int64_t i = index_in(*items, handle_arg(item));
    if (i >= 0) items->erase(items->begin() + i);
  }

  static void RemoveAt(void* self, int32_t index) {
    const char* member = call_name(0, "RemoveAt");
    if (!begin(C, member, self, ArgText().handle(self).integer(index))) return;
    auto w = where(C, member);
    if (std::vector<Value>* items = items_of(self, w)) remove_at(*items, index, w);
  }

  static void Clear(void* self) {
    const char* member = call_name(0, "Clear");
    if (!begin(C, member, self, ArgText().handle(self))) return;
    if (std::vector<Value>* items = items_of(self, where(C, member))) items->clear();
  }

  static int32_t IndexOf(void* self, VariantArg* item) {
    const char* member = call_name(0, "IndexOf");
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return -1;
    std::vector<Value>* items = items_of(self, where(C, member));
    return items ? static_cast<int32_t>(index_in(*items, handle_arg(item))) : -1;
  }

  static void* to_array(const char* member, void* self, std::optional<std::pair<int32_t, int32_t>> range,
                        const ArgText& args) {
    if (!begin(C, member, self, args)) return nullptr;
    auto w = where(C, member);
    std::vector<Value>* items = items_of(self, w);
    return items ? array_of(*items, N.array_id, range, w) : nullptr;
  }
  static void* ToArray0(void* self) {
    return to_array(call_name(0, "ToArray"), self, std::nullopt, ArgText().handle(self));
  }
  static void* ToArray1(void* self, int32_t start, int32_t count) {
    return to_array(call_name(1, "ToArray"), self, std::make_pair(start, count),
                    ArgText().handle(self).integer(start).integer(count));
  }

  static void move(void* self, int32_t index, const std::vector<void*>& moved, std::string_view w) {
    if (std::vector<Value>* items = items_of(self, w)) move_to(*items, index, moved, N.element, w);
  }
  static void Reorder0(void* self, int32_t index, VariantArg* item) {
    const char* member = call_name(0, "Reorder");
    if (!begin(C, member, self, ArgText().handle(self).integer(index).variant(item))) return;
    auto w = where(C, member);
    if (void* h = handle_arg(item))
      move(self, index, {h}, w);
    else
      raise_null(N.element_param, w);
  }
  static void Reorder1(void* self, int32_t index, VariantArg* list) {
    const char* member = call_name(1, "Reorder");
    if (!begin(C, member, self, ArgText().handle(self).integer(index).variant(list))) return;
    auto w = where(C, member);
    std::vector<void*> moved;
    if (handles_of(list, N.array_id, N.array_param, moved, w)) move(self, index, moved, w);
  }
};

// The rows of StoredMembers<C, N> but Clear (which not every such
// collection has).
#define VELMOR_STORED_ROWS(C, N)                                                                        \
  {C, call_name(0, "Remove"), member_fn(&StoredMembers<C, N>::Remove)},                                 \
      {C, call_name(0, "RemoveAt"), member_fn(&StoredMembers<C, N>::RemoveAt)},                         \
      {C, call_name(0, "IndexOf"), member_fn(&StoredMembers<C, N>::IndexOf)},                           \
      {C, call_name(0, "ToArray"), member_fn(&StoredMembers<C, N>::ToArray0)},                          \
      {C, call_name(1, "ToArray"), member_fn(&StoredMembers<C, N>::ToArray1)},                          \
      {C, call_name(0, "Reorder"), member_fn(&StoredMembers<C, N>::Reorder0)},                          \
      {C, call_name(1, "Reorder"), member_fn(&StoredMembers<C, N>::Reorder1)}

}  // namespace velmor_standin::managed::revuza
