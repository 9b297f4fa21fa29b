// Collection members that make an element (add_comment, add_author, add of
// an XML part, add_video, ...), and factory members that make one without a
// collection (MakeElement): one template over the stand-in kinds of the
// member's parameters. The element is a new object of the class its
// declared result is answered as (VELMOR_STANDIN_RESULT_TYPE switches it,
// `<null>` adds nothing and answers null), each argument kept where a getter
// of the element reads it: scalars and strings in its property bag, objects
// (interfaces, classes, streams, Python file objects with a reference of
// their own) as its kept values, each under the key the overload names. The
// element joins the collection's stored elements, at the argument named
// "index" or at the end, and is answered.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <vector>

#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {

// Parameter kinds of the overloads: any object handle (an interface or class
// argument, logged as its variant) and a stream (a Python file object too).
inline constexpr char kAnyObject[] = "object";
using KObj = KInterface<kAnyObject>;
using KStream = KArray<kStreamName>;

// One overload: its member, the declared type of the element, the key each
// argument is kept under ("" not kept; "index" the element's position), and
// what the element holds besides (null: nothing), given the collection.
struct Adding {
  const char* member;
  const char* declared;
  std::initializer_list<const char*> keys;
  void (*finish)(void* collection, void* element, std::string_view w) = nullptr;
};

namespace adding {

template <class K>
struct IsStream : std::false_type {};
template <>
struct IsStream<KStream> : std::true_type {};

template <class K>
void keep(const WrappedMember& m, void* element, const char* key, typename K::arg v, int64_t& index) {
  if (*key == '\0') return;
  if constexpr (std::is_same_v<typename K::arg, int32_t>) {
    if (std::string_view(key) == "index") {
      index = v;
      return;
    }
  }
  if constexpr (IsStream<K>::value) {
    kept_variant_set(m, element, key, v, true);  // a Python file object too, with its own reference
  } else if constexpr (std::is_same_v<typename K::arg, VariantArg*>) {
    kept_handle_set(m, element, key, handle_arg(v));
  } else {
    update(element, where(m.cls, m.member), [&](Object& o) { K::store(o, key, v); });
  }
}

}  // namespace adding

// A new element holding the arguments (null: a null result was asked
// for); `index` receives the argument named "index".
template <const char* C, const Adding& M, class... A>
void* make_element(int64_t& index, typename A::arg... a) {
  [[maybe_unused]] const WrappedMember m{C, M.member, M.declared, MemberForm::Instance, "", nullptr};
  const std::optional<std::string> type = result_type(C, M.member, M.declared);
  if (!type) return nullptr;
  void* element = new_instance(*type);
  [[maybe_unused]] auto key = M.keys.begin();
  (adding::keep<A>(m, element, *key++, a, index), ...);
  return element;
}

// Clears the result, logs the call and checks `this`; false: the member
// answers null.
template <const char* C, const Adding& M, class... A>
bool entered(void* self, PyObjectOutArg* out, typename A::arg... a) {
  const WrappedMember m{C, M.member, M.declared, MemberForm::Instance, "", nullptr};
  clear(out);
  return !enter(C, M.member, members::args_text<A...>(m, self, a...)) && check_self(self, where(C, M.member));
}

template <const char* C, const Adding& M, class... A>
struct AddElement {
  static void fn(void* self, typename A::arg... a, PyObjectOutArg* out) {
    if (!entered<C, M, A...>(self, out, a...)) return;
    auto w = where(C, M.member);
    std::vector<Value>* items = stored_in(self, "collection", w);
    if (!items) return;
    int64_t index = kAtEnd;
    void* element = make_element<C, M, A...>(index, a...);
    if (!element) return;
    if ((items = stored_in(self, "collection", w)) == nullptr || !insertable(*items, index, w)) {
      free_handle(element, w);
      return;
    }
    if (M.finish) M.finish(self, element, w);
    if ((items = stored_in(self, "collection", w)) != nullptr)
      place(self, *items, index, element, out, w);
    else
      free_handle(element, w);
  }
};

// A member that makes a new, unattached element (a factory's create
// methods): as AddElement, without a collection.
template <const char* C, const Adding& M, class... A>
struct MakeElement {
  static void fn(void* self, typename A::arg... a, PyObjectOutArg* out) {
    if (!entered<C, M, A...>(self, out, a...)) return;
    int64_t index = kAtEnd;
    if (void* element = make_element<C, M, A...>(index, a...)) give(element, out, where(C, M.member));
  }
};

// The same for a member that answers nothing (an insert without a result).
template <const char* C, const Adding& M, class... A>
struct InsertElement {
  static void fn(void* self, typename A::arg... a) {
    PyObjectOutArg made{nullptr, 0};
    AddElement<C, M, A...>::fn(self, a..., &made);
    if (made.handle) free_handle(made.handle, where(C, M.member));
  }
};

// Adds the item given (an existing object: a signature, a font rule) at the
// end of the collection's stored elements; answers its index, -1 failed.
template <const char* C, const char* Member>
int32_t append_item(void* self, VariantArg* item) {
  if (!begin(C, Member, self, ArgText().handle(self).variant(item))) return -1;
  auto w = where(C, Member);
  void* h = handle_arg(item);
  if (!h) {
    raise_null("item", w);
    return -1;
  }
  std::vector<Value>* items = stored_in(self, "collection", w);
  if (!items) return -1;
  void* own = new_alias(h, w);
  if (!own) return -1;
  adopt(own, self);
  items->push_back(ref_value(own));
  return static_cast<int32_t>(items->size() - 1);
}
template <const char* C, const char* Member>
struct AppendItem {
  static void fn(void* self, VariantArg* item) { append_item<C, Member>(self, item); }
  static int32_t indexed(void* self, VariantArg* item) { return append_item<C, Member>(self, item); }
};

// The members of a collection of items the caller makes (paragraphs,
// portions): add and insert the item given (by identity; None refused with
// ArgumentNullException naming N.element_param), remove it (whether it was
// there) and ask whether it is there.
template <const char* C, const StoredNames& N>
struct ItemMembers {
  static std::vector<Value>* items_of(void* self, std::string_view w) { return stored_in(self, N.collection, w); }

  static void put(const char* member, void* self, int64_t index, VariantArg* item, const ArgText& args) {
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    void* h = handle_arg(item);
    if (!h) return raise_null(N.element_param, w);
    std::vector<Value>* items = items_of(self, w);
    if (!items || !insertable(*items, index, w)) return;
    void* own = new_alias(h, w);
    if (!own) return;
    adopt(own, self);
    if ((items = items_of(self, w)) == nullptr) return;  // adopting may have made storage anew
    const size_t at = index == kAtEnd ? items->size() : static_cast<size_t>(index);
    items->insert(items->begin() + static_cast<std::ptrdiff_t>(at), ref_value(own));
  }
  static void Add(void* self, VariantArg* item) {
    put(call_name(0, "Add"), self, kAtEnd, item, ArgText().handle(self).variant(item));
  }
  static void Insert(void* self, int32_t index, VariantArg* item) {
    put(call_name(0, "Insert"), self, index, item, ArgText().handle(self).integer(index).variant(item));
  }
  static uint8_t Remove(void* self, VariantArg* item) {
    const char* member = call_name(0, "Remove");
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return 0;
    std::vector<Value>* items = items_of(self, where(C, member));
    const int64_t i = items ? index_in(*items, handle_arg(item)) : -1;
    if (i < 0) return 0;
    items->erase(items->begin() + i);
    return 1;
  }
  static uint8_t Contains(void* self, VariantArg* item) {
    const char* member = call_name(0, "Contains");
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return 0;
    std::vector<Value>* items = items_of(self, where(C, member));
    return items && index_in(*items, handle_arg(item)) >= 0 ? 1 : 0;
  }
};

#define VELMOR_ADD_ROW(C, M, ...) {C, M.member, member_fn(&AddElement<C, M, __VA_ARGS__>::fn)}
#define VELMOR_INSERT_ROW(C, M, ...) {C, M.member, member_fn(&InsertElement<C, M, __VA_ARGS__>::fn)}

}  // namespace velmor_standin::managed::revuza
