// Math text: blocks, paragraphs and the elements built from them. The
// members a Python user's math object model goes through compute here, in
// place of the generated rows of the same members (which only default), on
// the class and the interface interop classes alike.
//
//   element collections   add, insert, clear, contains, remove, remove_at,
//   (IMathElementCollection, index_of and count over the collection's stored
//   MathBlock; block          elements (what item access and iteration read;
//   collections, paragraphs)  a saved presentation carries them)
//   MathBlock(...)        empty, of one element, or of the items of an
//                         enumerable (a Python iterable read item by item, or
//                         a managed enumerable's stored elements)
//   MathParagraph(block)  a paragraph holding the block
//   MathematicalText(symbol)
//                         a text whose `value` is the one character
//   join                  a new block holding the element (a block: its
//                         elements) and the argument (a text: a new
//                         MathematicalText); join_block: both blocks' elements
//   divide, radical       a new fraction (`numerator` the element,
//                         `denominator` the argument, `fraction_type`), a new
//                         radical (`base` the element, `degree` the argument)
//   factories             create_math_block, create_math_paragraph,
//                         create_math_fraction, create_math_radical,
//                         create_mathematical_text, create_math_nary_operator:
//                         the element, holding its parts where the getters
//                         read them
//   math_paragraph        a portion's paragraph, made empty on first read and
//                         kept (later reads and a saved presentation see it)
//   matrices              row_count, column_count and one alignment per
//                         column, changed by inserting and deleting rows and
//                         columns
//   MathArray, MathDelimiter
//                         `arguments`: a collection of the element (or of the
//                         enumerable's items)
//   script elements       `base` with their scripts; MathFunction(text, base)
//                         a MathematicalText `name`
//   family factories      the element, holding its arguments
//   set_subscript ... to_math_array
//                         the fluent members of the families: the element
//                         made of this one (`base`, a function's `name`, an
//                         array's `arguments`) and the arguments
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "adding.hpp"
#include "generic_arrays.hpp"
#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

// Builds and edits a tree of math elements held as handles to stored objects. Collections keep
// their children as an ordered list of values, while other elements keep parts such as base or
// denominator as handles under named keys and settings as integer properties. A member first
// clears its result slot if it has one, then passes begin (constructors pass enter), takes the
// handles out of its arguments, and goes through new_collection, make_element, new_element or
// keep_arguments to build the result. Stored children are new aliases, so the caller's handles
// stay its own. Static tables at the end bind these functions to the class and interface names.
#define VELMOR_MATH_CLASS(name) "WrpNs_Velmor.WrpNs_Revuza.WrpNs_MathText.WrpCs_" name
constexpr char kIElement[] = VELMOR_MATH_CLASS("IMathEle_2652F50E");
constexpr char kElementBase[] = VELMOR_MATH_CLASS("MathElem_22BE9F3F");
constexpr char kIElements[] = VELMOR_MATH_CLASS("IMathEle_280A24BB");
constexpr char kIBlock[] = VELMOR_MATH_CLASS("IMathBlo_6910A274");
constexpr char kBlock[] = VELMOR_MATH_CLASS("MathBloc_28D70D14");
constexpr char kIBlocks[] = VELMOR_MATH_CLASS("IMathBlo_F76192BC");
constexpr char kParagraph[] = VELMOR_MATH_CLASS("MathPara_4FA1B9E5");
constexpr char kText[] = VELMOR_MATH_CLASS("Mathemat_B6251509");
constexpr char kIBlockFactory[] = VELMOR_MATH_CLASS("IMathBlo_AD5D9FBB");
constexpr char kBlockFactory[] = VELMOR_MATH_CLASS("MathBloc_C40380C5");
constexpr char kIParagraphFactory[] = VELMOR_MATH_CLASS("IMathPar_C2D877DB");
constexpr char kParagraphFactory[] = VELMOR_MATH_CLASS("MathPara_3B0E20EF");
constexpr char kIFractionFactory[] = VELMOR_MATH_CLASS("IMathFra_36ADCC48");
constexpr char kFractionFactory[] = VELMOR_MATH_CLASS("MathFrac_8709C9D4");
constexpr char kIRadicalFactory[] = VELMOR_MATH_CLASS("IMathRad_A43385EA");
constexpr char kRadicalFactory[] = VELMOR_MATH_CLASS("MathRadi_9D9891A7");
constexpr char kITextFactory[] = VELMOR_MATH_CLASS("IMathema_7B55BCC5");
constexpr char kTextFactory[] = VELMOR_MATH_CLASS("Mathemat_5AC2C5A5");
constexpr char kINaryFactory[] = VELMOR_MATH_CLASS("IMathNar_98A70921");
constexpr char kNaryFactory[] = VELMOR_MATH_CLASS("MathNary_89A33FC5");
constexpr char kIPortion[] = VELMOR_MATH_CLASS("IMathPor_89069F29");
constexpr char kPortion[] = VELMOR_MATH_CLASS("MathPort_A8EEB671");
#undef VELMOR_MATH_CLASS

// These are interface names. They go to result_type as the declared result, and the object is
// created with the type name that comes back, not with these.
constexpr const char* kIBlockType = "Velmor.Revuza.MathText.IMathBlock";
constexpr const char* kIParagraphType = "Velmor.Revuza.MathText.IMathParagraph";
constexpr const char* kTextType = "Velmor.Revuza.MathText.MathematicalText";
// The same constant goes with each stored_in call here and into kItemNames, so the members written
// here and the shared StoredMembers ones name the collection alike.
constexpr const char* kCollection = "math collection";

// ---- stored elements ------------------------------------------------------

// A new object of `type` whose stored elements are `items` (aliases taken).
void* new_collection(const std::string& type, const std::vector<void*>& items, std::string_view w) {
  void* h = new_instance(type);
  std::vector<Value>* stored = stored_in(h, kCollection, w);
  // Without a place for the elements the new object is of no use, so it is freed here and the
  // caller gets null instead of an empty collection.
  if (!stored) {
    free_handle(h, w);
    return nullptr;
  }
  // A null item is stored as a null entry and not skipped, so positions and the count match the
  // input: {a, null, b} gives three entries.
  for (void* item : items) stored->push_back(ref_value(item ? new_alias(item, w) : nullptr));
  return h;
}

// A new collection of the runtime type `cls|member` answers for `declared`
// holding `items`, answered through `out` (nothing for a null result).
void give_collection(const char* cls, const char* member, const char* declared, const std::vector<void*>& items,
                     PyObjectOutArg* out, std::string_view w) {
  // An empty answer from result_type means a null result was asked for; nothing is built then, and
  // the result slot stays as the caller cleared it.
  if (const std::optional<std::string> type = result_type(cls, member, declared))
    give(new_collection(*type, items, w), out, w);
}

// The handles a collection holds (borrowed), in order.
std::vector<void*> handles_in(void* collection, std::string_view w) {
  // Null entries are passed on as null handles. The vector is a copy of the handles but does not
  // own them, so they can be used while the collection still holds its values. A null collection
  // gives an empty vector.
  std::vector<void*> out;
  if (std::vector<Value>* items = collection ? stored_in(collection, kCollection, w) : nullptr)
    for (const Value& v : *items) out.push_back(v.handle);
  return out;
}

// The collection members on interop class `C`, over the stored elements
// (element and block collections alike: their arguments are both variants).
template <const char* C>
struct Items {
  // The pointer is into the live list of the object, so a change through it is the change to the
  // collection; there is no write-back step.
  static std::vector<Value>* items(void* self, std::string_view w) { return stored_in(self, kCollection, w); }

  static void Add(void* self, VariantArg* item) {
    const char* member = "call_000_Add";
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return;
    auto w = where(C, member);
    void* h = handle_arg(item);
    // The list gets an alias of its own, so the caller may release its handle afterwards. A null
    // argument is still appended, as a null entry, and raises the count by one.
    if (std::vector<Value>* list = items(self, w)) list->push_back(ref_value(h ? new_alias(h, w) : nullptr));
  }
  static void Insert(void* self, int32_t index, VariantArg* item) {
    const char* member = "call_000_Insert";
    if (!begin(C, member, self, ArgText().handle(self).integer(index).variant(item))) return;
    auto w = where(C, member);
    std::vector<Value>* list = items(self, w);
    // The range check comes before new_alias below, so a refused index leaves no alias behind that
    // nobody would free.
    if (!list || !insertable(*list, index, w)) return;
    void* h = handle_arg(item);
    // In a list [a, b], index 1 gives [a, new, b], and index 2 appends.
    list->insert(list->begin() + index, ref_value(h ? new_alias(h, w) : nullptr));
  }
  static uint8_t Contains(void* self, VariantArg* item) {
    const char* member = "call_000_Contains";
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return 0;
    std::vector<Value>* list = items(self, where(C, member));
    // index_in answers a negative number when nothing matches. A missing list also gives 0, so the
    // result alone does not tell an absent item from a failed call.
    return list && index_in(*list, handle_arg(item)) >= 0;
  }
  static uint8_t Remove(void* self, VariantArg* item) {
    const char* member = "call_000_Remove";
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return 0;
    std::vector<Value>* list = items(self, where(C, member));
    // The -1 for a missing list joins the not-found case, so the single test below covers both
    // before erase is given an iterator.
    const int64_t i = list ? index_in(*list, handle_arg(item)) : -1;
    if (i < 0) return 0;
    // One entry goes per call. If the same element was added twice, the other entry stays and
    // Contains still finds it.
    list->erase(list->begin() + i);
    return 1;
  }
  static int32_t Count(void* self) {
    const char* member = "get_Count";
    if (!begin(C, member, self, ArgText().handle(self))) return 0;
    std::vector<Value>* list = items(self, where(C, member));
    // The count includes null entries, since Add and Insert store them like other items.
    return list ? static_cast<int32_t>(list->size()) : 0;
  }
};

// This object is a template argument of StoredMembers, which supplies RemoveAt, Clear and IndexOf,
// so it has to be a constexpr object at namespace scope.
constexpr StoredNames kItemNames{kCollection, "element", nullptr, "item", nullptr};

// Eight rows for one interop class: five functions from Items and three from StoredMembers. Both
// work on the same stored list, so they may be mixed freely in a sequence of calls.
#define VELMOR_MATH_ITEM_ROWS(C)                                                                   \
  {C, "call_000_Add", member_fn(&Items<C>::Add)}, {C, "call_000_Insert", member_fn(&Items<C>::Insert)}, \
      {C, "call_000_Contains", member_fn(&Items<C>::Contains)},                                    \
      {C, "call_000_Remove", member_fn(&Items<C>::Remove)}, {C, "get_Count", member_fn(&Items<C>::Count)}, \
      {C, "call_000_RemoveAt", member_fn(&StoredMembers<C, kItemNames>::RemoveAt)},                \
      {C, "call_000_Clear", member_fn(&StoredMembers<C, kItemNames>::Clear)},                      \
      {C, "call_000_IndexOf", member_fn(&StoredMembers<C, kItemNames>::IndexOf)}

// ---- elements and their parts ---------------------------------------------

// One element or text argument: the element (null for None), or a new
// MathematicalText holding the text, which the caller frees.
struct Part {
  // The handle is borrowed for an element argument and owned for a text argument, and owned
  // records which, so that the destructor frees only what was made here. The functions below can
  // then treat both argument kinds alike.
  void* handle = nullptr;
  bool owned = false;
  Part(const VariantArg* element, std::string_view) : handle(handle_arg(element)) {}
  // KString::store takes a non-const pointer, hence the const_cast. The new text object exists
  // before the result does, so it is a temporary that the result has to take its own hold of.
  Part(const PyStringArg* text, std::string_view w) : handle(new_instance(kTextType)), owned(true) {
    update(handle, w, [&](Object& o) { KString::store(o, "value", const_cast<PyStringArg*>(text)); });
  }
  // Copying is barred because two copies of an owning Part would both free the same handle.
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
  // This runs when the calling function returns, which is after the result has been built, so a
  // Part must be a named local there and not a temporary that ends earlier.
  ~Part() {
    if (owned) free_handle(handle, "math|part");
  }
};

// A new element of the runtime type `cls|member` answers for `declared`,
// holding `parts` (handles) and `numbers` (integer properties) under their
// keys, answered through `out`; nothing when a null result was asked for.
using Parts = std::initializer_list<std::pair<const char*, void*>>;
using Numbers = std::vector<std::pair<const char*, int64_t>>;
// The common last step of the members that return an element with fixed parts. Callers have
// already cleared the result slot and passed begin, so nothing is checked here except whether a
// result is wanted.
void make_element(const char* cls, const char* member, const char* declared, Parts parts, const Numbers& numbers,
                  PyObjectOutArg* out, std::string_view w) {
  const std::optional<std::string> type = result_type(cls, member, declared);
  // Leaving before new_instance means there is no object to free when the answer is null.
  if (!type) return;
  void* h = new_instance(*type);
  // kept_handle_set wants a member description, as a generated setter would have; this one is put
  // together from the names of the running call.
  const WrappedMember m{cls, member, declared, MemberForm::Instance, "", nullptr};
  // An entry with an empty key is skipped, so a caller with a fixed number of slots, such as
  // Fluent::made, can leave some unused. A null handle under a real key is still passed on.
  for (const auto& [key, part] : parts)
    if (*key) kept_handle_set(m, h, key, part);
  // The numbers go in with one update after the parts, and before the object is handed out, so the
  // receiver sees it complete.
  update(h, w, [&](Object& o) {
    for (const auto& [key, number] : numbers) o.properties[key] = number;
  });
  // The result is handed over last. The handle is not freed here afterwards, as it belongs to the
  // receiver from this point.
  give(h, out, w);
}

// Declared result types for both the fluent members and the factories, so that divide and
// create_math_fraction ask result_type the same question.
constexpr const char* kIFractionType = "Velmor.Revuza.MathText.IMathFraction";
constexpr const char* kIRadicalType = "Velmor.Revuza.MathText.IMathRadical";

// A fraction's fraction type, where the member names one.
Numbers fraction_type(const int32_t* type) { return type ? Numbers{{"fraction_type", *type}} : Numbers{}; }

// The call's text: `this`, then the argument in its kind's form.
template <class A>
ArgText with(void* self, typename A::arg a) {
  // The argument kind supplies its own log function, so one template serves elements and texts
  // while the call text still shows the right form.
  ArgText t;
  t.handle(self);
  A::log(t, a);
  return t;
}

// join: a block of the element (a block gives its elements) and the part.
template <const char* C, class A, int N, bool OfBlock = false>
struct Join {
  // For a block [a, b], joining c gives a new block [a, b, c]; for a plain element a it gives [a,
  // c]. The receiver's own list is not changed. An argument that is itself a block goes in as one
  // nested entry and is not opened up.
  static void fn(void* self, typename A::arg arg, PyObjectOutArg* out) {
    const char* member = call_name(N, "Join");
    // The result slot is cleared before begin, so a call that begin turns away still leaves a
    // defined, empty result.
    clear(out);
    if (!begin(C, member, self, with<A>(self, arg))) return;
    auto w = where(C, member);
    // For a text this owns a temporary object until the function ends. give_collection takes its
    // alias before that, so the text lives on in the new block.
    const Part part(arg, w);
    std::vector<void*> items;
    // OfBlock is fixed at compile time. It is set in the rows for the block class, which have
    // their own Join entries instead of the general fluent ones.
    if (OfBlock)
      items = handles_in(self, w);
    else
      items.push_back(self);
    items.push_back(part.handle);
    give_collection(C, member, kIBlockType, items, out, w);
  }
};

template <const char* C>
struct JoinBlock {
  // Unlike Join, this opens up both sides: [a, b] with [c] gives [a, b, c] in a new block, and
  // both sources keep their lists.
  static void fn(void* self, VariantArg* other, PyObjectOutArg* out) {
    const char* member = "call_000_JoinBlock";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(other))) return;
    auto w = where(C, member);
    // The handles are copied out first, so joining a block to itself works: [a, b] becomes [a, b,
    // a, b] without a list being read while it grows.
    std::vector<void*> items = handles_in(self, w);
    // A null argument adds nothing, and the result is then a new block with this block's elements.
    if (void* h = handle_arg(other))
      for (void* item : handles_in(h, w)) items.push_back(item);
    give_collection(C, member, kIBlockType, items, out, w);
  }
};

// divide: a fraction of the element over the part.
template <const char* C, class A, int N>
struct Divide {
  // Without a fraction type the pointer is null, and the fraction_type property is left unset
  // instead of being given a default number.
  static void fn(void* self, typename A::arg arg, PyObjectOutArg* out) { run(self, arg, nullptr, out); }
  // The address of a parameter is passed on; that is sound because run uses it before this
  // function returns and stores the value, not the pointer.
  static void typed(void* self, typename A::arg arg, int32_t type, PyObjectOutArg* out) { run(self, arg, &type, out); }
  static void run(void* self, typename A::arg arg, const int32_t* type, PyObjectOutArg* out) {
    // The overload number becomes part of the member name, so it has to match the number in the
    // row. Rows 0 and 1 use fn, and rows 2 and 3 use typed.
    const char* member = call_name(N, "Divide");
    clear(out);
    ArgText args = with<A>(self, arg);
    // The type is added to the call text after the operand, in the order of the arguments, and
    // only for the overloads that have one.
    if (type) args.integer(*type);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    const Part part(arg, w);
    // The receiver goes in as the numerator itself, not as a copy of its contents: dividing a by b
    // links the fraction to a and b.
    make_element(C, member, kIFractionType, {{"numerator", self}, {"denominator", part.handle}}, fraction_type(type),
                 out, w);
  }
};

// radical: a radical of the element with the part as its degree.
template <const char* C, class A, int N>
struct Radical {
  // The receiver is the value under the root and the argument is the degree, so x.radical("3")
  // stands for the cube root of x, with "3" held as a new text element.
  static void fn(void* self, typename A::arg arg, PyObjectOutArg* out) {
    const char* member = call_name(N, "Radical");
    clear(out);
    if (!begin(C, member, self, with<A>(self, arg))) return;
    auto w = where(C, member);
    const Part part(arg, w);
    make_element(C, member, kIRadicalType, {{"base", self}, {"degree", part.handle}}, {}, out, w);
  }
};

// KObj marks the overloads that take an element and KString those that take a text. The numbers in
// the names and in the template arguments go together and must be changed together.
#define VELMOR_MATH_FLUENT_ROWS(C)                                                                 \
  {C, "call_000_Join", member_fn(&Join<C, KObj, 0>::fn)},                                          \
      {C, "call_001_Join", member_fn(&Join<C, KString, 1>::fn)},                                   \
      {C, "call_000_Divide", member_fn(&Divide<C, KObj, 0>::fn)},                                  \
      {C, "call_001_Divide", member_fn(&Divide<C, KString, 1>::fn)},                               \
      {C, "call_002_Divide", member_fn(&Divide<C, KObj, 2>::typed)},                               \
      {C, "call_003_Divide", member_fn(&Divide<C, KString, 3>::typed)},                            \
      {C, "call_000_Radical", member_fn(&Radical<C, KObj, 0>::fn)},                                \
      {C, "call_001_Radical", member_fn(&Radical<C, KString, 1>::fn)}

// ---- constructors ---------------------------------------------------------

void* BlockOfElement(VariantArg* element) {
  const char* member = "ctor_001_MathBlock";
  // enter is tested the other way round from begin: a true answer means that the constructor stops
  // here and returns null.
  if (enter(kBlock, member, ArgText().variant(element))) return nullptr;
  // A null element still gives a block with one entry, the null one; the empty block is made by
  // the constructor without arguments.
  return new_collection("Velmor.Revuza.MathText.MathBlock", {handle_arg(element)}, where(kBlock, member));
}

// The items of an enumerable argument: a Python iterable read through the
// product's iterator step, or a managed enumerable's stored elements; false
// with an exception raised.
bool enumerable_items(const VariantArg* arg, std::vector<Value>& out, std::string_view w) {
  // Anything that is not a Python object is treated as a managed collection handle. Its stored
  // elements are copied with an alias each, so the output owns what it holds.
  if (!arg || arg->kind != kVariantPyObject) {
    if (void* h = handle_arg(arg))
      for (void* item : handles_in(h, w)) out.push_back(ref_value(item ? new_alias(item, w) : nullptr));
    else
      raise_null("collection", w);
    // Success depends on there being a handle, not on there being items: an empty collection
    // returns true with an empty output, and a null one returns false after raise_null.
    return arg && handle_arg(arg);
  }
  using GetIterator = void* (*)(void*);
  auto get = callback_fn<GetIterator>(6, 7, w);
  // The payload is an integer field that carries the Python object's pointer, so it goes through
  // uintptr_t to become a pointer again.
  void* iterator = get ? get(reinterpret_cast<void*>(static_cast<uintptr_t>(arg->payload))) : nullptr;
  const GenericArrays* arrays = registered_generic_arrays(w);
  if (!iterator || !arrays) {
    raise_reader_error(w);
    return false;
  }
  constexpr int32_t kElementStep = 7;  // the iterator step over IMathElement
  // read_entry fills this in. It is what separates a normal end of the items from an error, since
  // the loop stops in the same way for both.
  int32_t status = 0;
  for (;;) {
    // A fresh value for each pass, because the previous one has been moved into the output.
    Value v;
    if (!arrays->read_entry(kElementStep, iterator, 0, v, &status)) break;
    out.push_back(std::move(v));
  }
  // The iterator reference is dropped as soon as the loop is over and before the status is judged,
  // so the error return below does not have to do it.
  if (auto dec = callbacks().xdec_ref.load()) dec(iterator);
  // 1 is the status accepted as a normal end. Items read before a failure are still in the output,
  // so a caller must ignore it when the answer is false, as both constructors using this do.
  if (status != 1) {
    // raise_reader_error says whether it had an error to pass on. If it had none, a general
    // exception is thrown, so that a false answer does not reach the caller without one.
    if (!raise_reader_error(w)) throw_managed("System.InvalidOperationException", "The enumeration failed.", w);
    return false;
  }
  return true;
}

// Builds a block from an iterable in two stages: read the items, then create the object. Reading
// can run Python code and fail, and in that order a failure leaves no half-filled block.
void* BlockOfElements(VariantArg* elements) {
  const char* member = "ctor_002_MathBlock";
  if (enter(kBlock, member, ArgText().variant(elements))) return nullptr;
  auto w = where(kBlock, member);
  std::vector<Value> items;
  if (!enumerable_items(elements, items, w)) return nullptr;
  void* h = new_instance("Velmor.Revuza.MathText.MathBlock");
  // The values already own their handles, so the list is moved in whole. Going through
  // new_collection would take a second alias of each item.
  if (std::vector<Value>* stored = stored_in(h, kCollection, w)) *stored = std::move(items);
  return h;
}

// The same helper as for filled blocks, with no items; the stored list therefore exists from the
// start and Add can append to it.
void* EmptyBlock() {
  const char* member = "ctor_000_MathBlock";
  if (enter(kBlock, member, ArgText())) return nullptr;
  return new_collection("Velmor.Revuza.MathText.MathBlock", {}, where(kBlock, member));
}

// A paragraph is stored in the same way as a block, as a list of children, which is why the same
// helper and the same collection rows serve both.
void* EmptyParagraph() {
  const char* member = "ctor_000_MathParagraph";
  if (enter(kParagraph, member, ArgText())) return nullptr;
  return new_collection("Velmor.Revuza.MathText.MathParagraph", {}, where(kParagraph, member));
}

// The paragraph links to the given block through an alias, so later changes to the block's list
// show in the paragraph as well.
void* ParagraphOfBlock(VariantArg* block) {
  const char* member = "ctor_001_MathParagraph";
  if (enter(kParagraph, member, ArgText().variant(block))) return nullptr;
  return new_collection("Velmor.Revuza.MathText.MathParagraph", {handle_arg(block)}, where(kParagraph, member));
}

// The argument is one UTF-16 code unit, so a character outside the Basic Multilingual Plane, which
// needs two, does not fit this constructor.
void* TextOfSymbol(char16_t symbol) {
  const char* member = "ctor_001_MathematicalText";
  if (enter(kText, member, ArgText().integer(symbol))) return nullptr;
  void* h = new_instance(kTextType);
  // Text properties are kept as UTF-8: the symbol U+03C0 is stored as the two bytes CF 80. The
  // call text shows the same symbol as the number 960.
  update(h, where(kText, member), [&](Object& o) { o.properties["value"] = utf16_to_utf8(std::u16string(1, symbol)); });
  return h;
}

// ---- factories ------------------------------------------------------------

template <const char* C>
struct Factories {
  // The number names the overload. The call text is built here because its arguments differ
  // between overloads, while the steps that follow are shared in block().
  static void Block0(void* self, PyObjectOutArg* out) { block(0, self, ArgText().handle(self), {}, out); }
  // One item is passed even if the element is null, so this overload gives a block with one entry
  // and overload 0 an empty one.
  static void Block1(void* self, VariantArg* element, PyObjectOutArg* out) {
    block(1, self, ArgText().handle(self).variant(element), {handle_arg(element)}, out);
  }
  // This overload does not use block(), because it has to refuse a null argument, and that may
  // happen only after the call has passed begin.
  static void Block2(void* self, VariantArg* elements, PyObjectOutArg* out) {
    const char* member = call_name(2, "CreateMathBlock");
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(elements))) return;
    auto w = where(C, member);
    void* h = handle_arg(elements);
    if (!h) {
      // The exception names the parameter mathElements. The result slot was cleared above, so the
      // caller sees the exception and an empty result.
      raise_null("mathElements", w);
      return;
    }
    std::vector<void*> items = handles_in(h, w);
    give_collection(C, member, kIBlockType, items, out, w);
  }
  // items holds borrowed handles that were taken from the arguments before begin ran. That does no
  // harm if begin stops the call, as aliases are first taken in give_collection.
  static void block(int n, void* self, const ArgText& args, std::vector<void*> items, PyObjectOutArg* out) {
    const char* member = call_name(n, "CreateMathBlock");
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    give_collection(C, member, kIBlockType, items, out, w);
  }
  static void Paragraph0(void* self, PyObjectOutArg* out) { paragraph(0, self, ArgText().handle(self), {}, out); }
  static void Paragraph1(void* self, VariantArg* block, PyObjectOutArg* out) {
    paragraph(1, self, ArgText().handle(self).variant(block), {handle_arg(block)}, out);
  }
  // Follows block() step by step; the member name and the declared type are what differ, and the
  // declared type decides which kind of collection is built.
  static void paragraph(int n, void* self, const ArgText& args, std::vector<void*> items, PyObjectOutArg* out) {
    const char* member = call_name(n, "CreateMathParagraph");
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    give_collection(C, member, kIParagraphType, items, out, w);
  }
  // Here the overload with a fraction type is number 0 and the one without is number 1, the
  // reverse of the order that the Divide members use.
  static void Fraction0(void* self, VariantArg* numerator, VariantArg* denominator, int32_t type,
                        PyObjectOutArg* out) {
    fraction(0, self, numerator, denominator, &type, out);
  }
  static void Fraction1(void* self, VariantArg* numerator, VariantArg* denominator, PyObjectOutArg* out) {
    fraction(1, self, numerator, denominator, nullptr, out);
  }
  // The pointer to the type does two jobs: if it is null, the type is missing from the call text
  // and the fraction_type property stays unset.
  static void fraction(int n, void* self, VariantArg* numerator, VariantArg* denominator, const int32_t* type,
                       PyObjectOutArg* out) {
    const char* member = call_name(n, "CreateMathFraction");
    clear(out);
    ArgText args = ArgText().handle(self).variant(numerator).variant(denominator);
    if (type) args.integer(*type);
    if (!begin(C, member, self, args)) return;
    make_element(C, member, kIFractionType, {{"numerator", handle_arg(numerator)}, {"denominator", handle_arg(denominator)}},
                 fraction_type(type), out, where(C, member));
  }
  // The arguments come in the order base, degree, and are kept under the same keys that the fluent
  // Radical uses, so a reader need not know which way the radical was made.
  static void Radical0(void* self, VariantArg* base, VariantArg* degree, PyObjectOutArg* out) {
    const char* member = "call_000_CreateMathRadical";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(base).variant(degree))) return;
    make_element(C, member, kIRadicalType, {{"base", handle_arg(base)}, {"degree", handle_arg(degree)}}, {}, out,
                 where(C, member));
  }
  // The four overloads meet here. An absent value and an absent format are told apart from given
  // ones by nullopt and a null pointer, and leave the property or part unset.
  static void text(int n, void* self, const ArgText& args, PyObjectOutArg* out,
                   const std::optional<std::string>& value, VariantArg* format) {
    const char* member = call_name(n, "CreateMathematicalText");
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    // The type is settled before the object is made, as in make_element. That helper is not used
    // here because its numbers cannot carry a string value.
    const std::optional<std::string> kind = result_type(C, member, "Velmor.Revuza.MathText.IMathematicalText");
    if (!kind) return;
    void* h = new_instance(*kind);
    // A missing value leaves the property out altogether, so a text made from a null string has no
    // value property at this point, rather than an empty one.
    if (value) update(h, w, [&](Object& o) { o.properties["value"] = *value; });
    if (format) {
      const WrappedMember m{C, member, "", MemberForm::Instance, "", nullptr};
      // The format is an object and not a number or a string, so it is kept as a handle, in the
      // same way as the parts of other elements.
      kept_handle_set(m, h, "format", handle_arg(format));
    }
    give(h, out, w);
  }
  static std::optional<std::string> text_value(const PyStringArg* s) {
    // A null pointer and a negative length both mean that there is no string. Length 0 passes this
    // test and goes on to text_of as a real, empty text.
    if (!s || s->length < 0) return std::nullopt;
    return text_of(s);
  }
  static void Text0(void* self, PyObjectOutArg* out) { text(0, self, ArgText().handle(self), out, std::nullopt, nullptr); }
  // The symbol is logged as a number but stored as UTF-8 text, just as in the constructor that
  // takes a symbol.
  static void Text1(void* self, char16_t symbol, PyObjectOutArg* out) {
    text(1, self, ArgText().handle(self).integer(symbol), out, utf16_to_utf8(std::u16string(1, symbol)), nullptr);
  }
  static void Text2(void* self, PyStringArg* value, PyObjectOutArg* out) {
    text(2, self, ArgText().handle(self).pystr(value), out, text_value(value), nullptr);
  }
  static void Text3(void* self, PyStringArg* value, VariantArg* format, PyObjectOutArg* out) {
    text(3, self, ArgText().handle(self).pystr(value).variant(format), out, text_value(value), format);
  }
  // All three overloads come here, with null pointers for the limits they lack, which relies on
  // handle_arg accepting a null argument. The overload number decides what is logged: number 0
  // logs both limits, 1 the lower one and 2 neither.
  static void nary(int n, void* self, char16_t symbol, VariantArg* base, VariantArg* lower, VariantArg* upper,
                   PyObjectOutArg* out) {
    const char* member = call_name(n, "CreateMathNaryOperator");
    clear(out);
    ArgText args = ArgText().handle(self).integer(symbol).variant(base);
    if (n < 2) args.variant(lower);
    if (n < 1) args.variant(upper);
    if (!begin(C, member, self, args)) return;
    // The operator is kept as the number of its code unit, not as text: the summation sign U+2211
    // becomes 8721. The limits go under subscript and superscript, the keys that the script
    // elements use too.
    make_element(C, member, "Velmor.Revuza.MathText.IMathNaryOperator",
                 {{"base", handle_arg(base)}, {"subscript", handle_arg(lower)}, {"superscript", handle_arg(upper)}},
                 {{"operator", symbol}}, out, where(C, member));
  }
  static void Nary0(void* self, char16_t symbol, VariantArg* base, VariantArg* lower, VariantArg* upper,
                    PyObjectOutArg* out) {
    nary(0, self, symbol, base, lower, upper, out);
  }
  static void Nary1(void* self, char16_t symbol, VariantArg* base, VariantArg* lower, PyObjectOutArg* out) {
    nary(1, self, symbol, base, lower, nullptr, out);
  }
  static void Nary2(void* self, char16_t symbol, VariantArg* base, PyObjectOutArg* out) {
    nary(2, self, symbol, base, nullptr, nullptr, out);
  }
};

// Each parameter is the interop class of one factory, so a use with the interface names and one
// with the class names cover both sides. The compiler generates just the members of Factories that
// a row refers to.
#define VELMOR_MATH_FACTORY_ROWS(BLOCKS, PARAGRAPHS, FRACTIONS, RADICALS, TEXTS, NARIES)                \
  {BLOCKS, "call_000_CreateMathBlock", member_fn(&Factories<BLOCKS>::Block0)},                          \
      {BLOCKS, "call_001_CreateMathBlock", member_fn(&Factories<BLOCKS>::Block1)},                      \
      {BLOCKS, "call_002_CreateMathBlock", member_fn(&Factories<BLOCKS>::Block2)},                      \
      {PARAGRAPHS, "call_000_CreateMathParagraph", member_fn(&Factories<PARAGRAPHS>::Paragraph0)},      \
      {PARAGRAPHS, "call_001_CreateMathParagraph", member_fn(&Factories<PARAGRAPHS>::Paragraph1)},      \
      {FRACTIONS, "call_000_CreateMathFraction", member_fn(&Factories<FRACTIONS>::Fraction0)},          \
      {FRACTIONS, "call_001_CreateMathFraction", member_fn(&Factories<FRACTIONS>::Fraction1)},          \
      {RADICALS, "call_000_CreateMathRadical", member_fn(&Factories<RADICALS>::Radical0)},              \
      {TEXTS, "call_000_CreateMathematicalText", member_fn(&Factories<TEXTS>::Text0)},                  \
      {TEXTS, "call_001_CreateMathematicalText", member_fn(&Factories<TEXTS>::Text1)},                  \
      {TEXTS, "call_002_CreateMathematicalText", member_fn(&Factories<TEXTS>::Text2)},                  \
      {TEXTS, "call_003_CreateMathematicalText", member_fn(&Factories<TEXTS>::Text3)},                  \
      {NARIES, "call_000_CreateMathNaryOperator", member_fn(&Factories<NARIES>::Nary0)},                \
      {NARIES, "call_001_CreateMathNaryOperator", member_fn(&Factories<NARIES>::Nary1)},                \
      {NARIES, "call_002_CreateMathNaryOperator", member_fn(&Factories<NARIES>::Nary2)}

// ---- matrices -------------------------------------------------------------

// A matrix keeps `row_count` and `column_count` where its getters read them,
// and one alignment per column; inserting or deleting a row or a column
// changes them, and a column's alignment moves with it.
template <const char* C>
struct Matrix {
  // A missing key and a value of another type both read as 0. A matrix without counts thus has no
  // rows or columns, and a column without an alignment has alignment 0.
  static int64_t number(const Object& o, const std::string& key) {
    auto it = o.properties.find(key);
    const int64_t* v = it == o.properties.end() ? nullptr : std::get_if<int64_t>(&it->second);
    return v ? *v : 0;
  }
  // Column 2 has the key column_alignment:2. The position is part of the key, which is why
  // inserting or deleting a column has to rename the keys after it.
  static std::string alignment_key(int64_t column) { return "column_alignment:" + std::to_string(column); }
  // The count is an exclusive limit, so with a count of 3 the indices 0 to 2 pass, and with a
  // count of 0 none does. The comparison is in 64 bits, which leaves room for sums made from
  // 32-bit arguments.
  static bool in_range(int64_t index, int64_t count, const char* param, std::string_view w) {
    if (index >= 0 && index < count) return true;
    throw_managed("System.ArgumentOutOfRangeException",
                  "Specified argument was out of the range of valid values. (Parameter '" + std::string(param) + "')", w);
    return false;
  }
  // Inserts (delta 1, before `at`) or removes (delta -1, at `at`) a row or,
  // with `columns`, a column whose index `index` the caller checks.
  static void reshape(const char* name, void* self, int32_t index, bool columns, int delta, int after) {
    // None of the six members has a second overload, so the number is 0 throughout.
    const char* member = call_name(0, name);
    if (!begin(C, member, self, ArgText().handle(self).integer(index))) return;
    auto w = where(C, member);
    const char* count_key = columns ? "column_count" : "row_count";
    auto o = object(self, w);
    // The index must name an existing row or column even when inserting, so the new one is placed
    // next to it: with 3 columns, 3 is refused and a column at the end comes from
    // InsertColumnAfter with 2.
    if (!o || !in_range(index, number(*o, count_key), columns ? "columnIndex" : "rowIndex", w)) return;
    update(self, w, [&](Object& m) {
      // The old count is needed for the loops below, so it is read before the property is
      // overwritten on the next line.
      const int64_t count = number(m, count_key);
      m.properties[count_key] = count + delta;
      // Rows have no settings of their own here, so a changed count completes the work for them.
      if (!columns) return;
      std::vector<int64_t> alignments;
      // The alignments are lifted out into a plain list, where a shift is one insert or erase.
      // With 1, 2, 3 and an insert after column 1, position 1 + 1 gets a 0 and the list becomes 1,
      // 2, 0, 3.
      for (int64_t i = 0; i < count; ++i) alignments.push_back(number(m, alignment_key(i)));
      if (delta > 0)
        alignments.insert(alignments.begin() + index + after, 0);
      else
        alignments.erase(alignments.begin() + index);
      // The old keys go first. After a delete from 3 columns to 2, column_alignment:2 would
      // otherwise stay on the object although that column is gone.
      for (int64_t i = 0; i < count; ++i) m.properties.erase(alignment_key(i));
      // Each remaining column is written back, also those that had no key before, which now carry
      // an explicit 0. Reading gives the same answer as it did before.
      for (size_t i = 0; i < alignments.size(); ++i) m.properties[alignment_key(static_cast<int64_t>(i))] = alignments[i];
    });
  }
  // For rows the last argument has no effect, since reshape returns before using it: inserting
  // before and after both raise the count by one and differ in the logged name.
  static void InsertRowBefore(void* self, int32_t i) { reshape("InsertRowBefore", self, i, false, 1, 0); }
  static void InsertRowAfter(void* self, int32_t i) { reshape("InsertRowAfter", self, i, false, 1, 1); }
  static void DeleteRow(void* self, int32_t i) { reshape("DeleteRow", self, i, false, -1, 0); }
  static void InsertColumnBefore(void* self, int32_t i) { reshape("InsertColumnBefore", self, i, true, 1, 0); }
  // The trailing 1 moves the insert position one past the named column. As the index is below the
  // count, that position is at most the count, which is a valid place to insert.
  static void InsertColumnAfter(void* self, int32_t i) { reshape("InsertColumnAfter", self, i, true, 1, 1); }
  // The 0 is unused when removing; erase takes the index itself. Columns with alignments 1, 2, 3
  // become 2, 3 when column 0 is deleted.
  static void DeleteColumn(void* self, int32_t i) { reshape("DeleteColumn", self, i, true, -1, 0); }

  static int32_t GetColumnAlignment(void* self, int32_t column) {
    const char* member = "call_000_GetColumnAlignment";
    if (!begin(C, member, self, ArgText().handle(self).integer(column))) return 0;
    auto w = where(C, member);
    auto o = object(self, w);
    // The column is checked first because number() would answer 0 for a column that does not
    // exist, just as for one whose alignment was not set.
    if (!o || !in_range(column, number(*o, "column_count"), "columnIndex", w)) return 0;
    return static_cast<int32_t>(number(*o, alignment_key(column)));
  }
  // Sets one alignment on a run of columns. Both setters come here, the single one with a count of
  // 1, and the member name is passed in so that errors name the right call.
  static void align(const char* member, void* self, const ArgText& args, int32_t column, int64_t count,
                    int32_t value) {
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    auto o = object(self, w);
    if (!o) return;
    const int64_t columns = number(*o, "column_count");
    // The first and the last column of the run are both checked before anything is written, so a
    // refused call changes nothing. With 4 columns, column 2 and a count of 3, the last would be 2
    // + 3 - 1 = 4, which is refused under the name columnsCount.
    if (!in_range(column, columns, "columnIndex", w) || !in_range(column + count - 1, columns, "columnsCount", w))
      return;
    update(self, w, [&](Object& m) {
      // The loop needs no further check, as both ends have been tested. count is 64 bits wide, so
      // the sum with a 32-bit column does not overflow.
      for (int64_t i = column; i < column + count; ++i) m.properties[alignment_key(i)] = int64_t{value};
    });
  }
  static void SetColumnAlignment(void* self, int32_t column, int32_t value) {
    align("call_000_SetColumnAlignment", self, ArgText().handle(self).integer(column).integer(value), column, 1,
          value);
  }
  // The count is unsigned and widens to int64_t, so a very large one fails the range check instead
  // of turning into a negative number.
  static void SetColumnsAlignment(void* self, int32_t column, uint32_t count, int32_t value) {
    align("call_000_SetColumnsAlignment", self, ArgText().handle(self).integer(column).integer(count).integer(value),
          column, count, value);
  }
};

// Nine rows for one interop class, used for both the interface and the class of the matrix, so
// either route changes the same properties.
#define VELMOR_MATH_MATRIX_ROWS(C)                                                                  \
  {C, "call_000_GetColumnAlignment", member_fn(&Matrix<C>::GetColumnAlignment)},                    \
      {C, "call_000_SetColumnAlignment", member_fn(&Matrix<C>::SetColumnAlignment)},                \
      {C, "call_000_SetColumnsAlignment", member_fn(&Matrix<C>::SetColumnsAlignment)},              \
      {C, "call_000_InsertRowBefore", member_fn(&Matrix<C>::InsertRowBefore)},                      \
      {C, "call_000_InsertRowAfter", member_fn(&Matrix<C>::InsertRowAfter)},                        \
      {C, "call_000_DeleteRow", member_fn(&Matrix<C>::DeleteRow)},                                  \
      {C, "call_000_InsertColumnBefore", member_fn(&Matrix<C>::InsertColumnBefore)},                \
      {C, "call_000_InsertColumnAfter", member_fn(&Matrix<C>::InsertColumnAfter)},                  \
      {C, "call_000_DeleteColumn", member_fn(&Matrix<C>::DeleteColumn)}

// ---- element families: constructors and factories -------------------------

constexpr const char* kIElementsType = "Velmor.Revuza.MathText.IMathElementCollection";

// Keeps a new collection of `items` as the element's `arguments`.
void keep_arguments(const char* cls, const char* member, void* h, std::vector<Value> items, std::string_view w) {
  const std::optional<std::string> type = result_type(cls, member, kIElementsType);
  // When a null result was asked for, the element is left without an arguments collection; the
  // caller still has its element and goes on.
  if (!type) return;
  // The collection is made empty and filled by a move, because the values passed in already own
  // their aliases and new_collection would take more.
  void* arguments = new_collection(*type, {}, w);
  if (std::vector<Value>* stored = arguments ? stored_in(arguments, kCollection, w) : nullptr)
    *stored = std::move(items);
  const WrappedMember m{cls, member, "", MemberForm::Instance, "", nullptr};
  kept_handle_set(m, h, "arguments", arguments);
  // The local handle is freed once the element has the collection, which relies on kept_handle_set
  // taking its own hold. The same line ends the collection if it could not be filled.
  free_handle(arguments, w);
}

// The stored values of `handles` (aliases taken).
std::vector<Value> values_of(const std::vector<void*>& handles, std::string_view w) {
  // The result owns its aliases, so it is meant to be moved into a collection once, as
  // keep_arguments does. Null handles stay in place as null entries.
  std::vector<Value> out;
  for (void* h : handles) out.push_back(ref_value(h ? new_alias(h, w) : nullptr));
  return out;
}

// An element made by a constructor: `type`, holding `parts` and `numbers`.
void* new_element(const char* cls, const char* member, const char* type, Parts parts, const Numbers& numbers) {
  // This is the constructor's counterpart of make_element: the type is fixed by the caller,
  // result_type is not asked, and the handle is returned instead of being given through a result
  // slot.
  auto w = where(cls, member);
  void* h = new_instance(type);
  const WrappedMember m{cls, member, "", MemberForm::Instance, "", nullptr};
  for (const auto& [key, part] : parts)
    if (*key) kept_handle_set(m, h, key, part);
  update(h, w, [&](Object& o) {
    for (const auto& [key, number] : numbers) o.properties[key] = number;
  });
  return h;
}

// The same macro as near the top, defined again because it was undefined after its first group of
// names. It is undefined again below, so that it does not reach further.
#define VELMOR_MATH_CLASS(name) "WrpNs_Velmor.WrpNs_Revuza.WrpNs_MathText.WrpCs_" name
constexpr char kIMatrix[] = VELMOR_MATH_CLASS("IMathMat_E3313255");
constexpr char kMatrix[] = VELMOR_MATH_CLASS("MathMatr_DA9D9E8D");
constexpr char kArray[] = VELMOR_MATH_CLASS("MathArra_B8A0BB08");
constexpr char kDelimiter[] = VELMOR_MATH_CLASS("MathDeli_7A811DBF");
constexpr char kFunction[] = VELMOR_MATH_CLASS("MathFunc_C3C2A227");
constexpr char kSubscript[] = VELMOR_MATH_CLASS("MathSubs_74A50C8E");
constexpr char kSuperscript[] = VELMOR_MATH_CLASS("MathSupe_897F1816");
constexpr char kLeftScripts[] = VELMOR_MATH_CLASS("MathLeft_C680FA14");
constexpr char kRightScripts[] = VELMOR_MATH_CLASS("MathRigh_CDAA555F");
constexpr char kIMatrixFactory[] = VELMOR_MATH_CLASS("IMathMat_77E2E6FC");
constexpr char kMatrixFactory[] = VELMOR_MATH_CLASS("MathMatr_26043D1E");
constexpr char kIArrayFactory[] = VELMOR_MATH_CLASS("IMathArr_2D0B0857");
constexpr char kArrayFactory[] = VELMOR_MATH_CLASS("MathArra_F4FAE8D6");
constexpr char kIDelimiterFactory[] = VELMOR_MATH_CLASS("IMathDel_DF399EB2");
constexpr char kDelimiterFactory[] = VELMOR_MATH_CLASS("MathDeli_C6F26D2B");
constexpr char kIFunctionFactory[] = VELMOR_MATH_CLASS("IMathFun_4687C251");
constexpr char kFunctionFactory[] = VELMOR_MATH_CLASS("MathFunc_57A62E82");
constexpr char kILimitFactory[] = VELMOR_MATH_CLASS("IMathLim_B994356A");
constexpr char kLimitFactory[] = VELMOR_MATH_CLASS("MathLimi_206985ED");
constexpr char kIBorderBoxFactory[] = VELMOR_MATH_CLASS("IMathBor_95293CD4");
constexpr char kBorderBoxFactory[] = VELMOR_MATH_CLASS("MathBord_4CC59C0E");
constexpr char kIBoxFactory[] = VELMOR_MATH_CLASS("IMathBox_31A29320");
constexpr char kBoxFactory[] = VELMOR_MATH_CLASS("MathBoxF_A88AF43F");
constexpr char kIAccentFactory[] = VELMOR_MATH_CLASS("IMathAcc_52EA8CE3");
constexpr char kAccentFactory[] = VELMOR_MATH_CLASS("MathAcce_9321BD4B");
constexpr char kIBarFactory[] = VELMOR_MATH_CLASS("IMathBar_951101C2");
constexpr char kBarFactory[] = VELMOR_MATH_CLASS("MathBarF_DCEB3BDC");
constexpr char kIGroupFactory[] = VELMOR_MATH_CLASS("IMathGro_42D61FBF");
constexpr char kGroupFactory[] = VELMOR_MATH_CLASS("MathGrou_3B5BCB26");
constexpr char kISubscriptFactory[] = VELMOR_MATH_CLASS("IMathSub_49EA8527");
constexpr char kSubscriptFactory[] = VELMOR_MATH_CLASS("MathSubs_08D8BAE8");
constexpr char kISuperscriptFactory[] = VELMOR_MATH_CLASS("IMathSup_3CF6C35B");
constexpr char kSuperscriptFactory[] = VELMOR_MATH_CLASS("MathSupe_4D3E366D");
constexpr char kIRightScriptsFactory[] = VELMOR_MATH_CLASS("IMathRig_987F4613");
constexpr char kRightScriptsFactory[] = VELMOR_MATH_CLASS("MathRigh_29119B84");
#undef VELMOR_MATH_CLASS

// This yields a string literal, which can be passed as an ordinary argument. A template argument
// cannot be a string literal, so names needed there are constexpr arrays instead.
#define VELMOR_MATH_TYPE(name) "Velmor.Revuza.MathText." name

// The constructor of an element whose `arguments` hold its one element.
template <const char* C, const char* Member, const char* Type>
void* OfElement(VariantArg* element) {
  if (enter(C, Member, ArgText().variant(element))) return nullptr;
  auto w = where(C, Member);
  void* h = new_instance(Type);
  // The single element is wrapped in a list, so an array made of one element and one made of an
  // iterable look the same to whoever reads arguments.
  keep_arguments(C, Member, h, values_of({handle_arg(element)}, w), w);
  return h;
}
// Used both as the row's name and as a template argument of OfElement, so the two cannot drift
// apart.
constexpr char kArrayOfElement[] = "ctor_000_MathArray";
constexpr char kArrayType[] = VELMOR_MATH_TYPE("MathArray");
constexpr char kDelimiterOfElement[] = "ctor_000_MathDelimiter";
constexpr char kDelimiterType[] = VELMOR_MATH_TYPE("MathDelimiter");

// The counterpart of OfElement for many items. It is a plain function, not a template, because the
// array is the one class here that has this constructor.
void* ArrayOfElements(VariantArg* elements) {
  const char* member = "ctor_001_MathArray";
  if (enter(kArray, member, ArgText().variant(elements))) return nullptr;
  auto w = where(kArray, member);
  std::vector<Value> items;
  // As for the block, the items are read in full before the array exists, so a failed iteration
  // returns null without leaving an object behind.
  if (!enumerable_items(elements, items, w)) return nullptr;
  void* h = new_instance(kArrayType);
  keep_arguments(kArray, member, h, std::move(items), w);
  return h;
}

void* FunctionOfText(PyStringArg* name, VariantArg* base) {
  const char* member = "ctor_001_MathFunction";
  if (enter(kFunction, member, ArgText().pystr(name).variant(base))) return nullptr;
  // The text object is a temporary owned by this function. new_element attaches it as the name
  // before the function returns and the Part frees its own handle.
  const Part part(name, where(kFunction, member));
  return new_element(kFunction, member, VELMOR_MATH_TYPE("MathFunction"), {{"name", part.handle}, {"base", handle_arg(base)}},
                     {});
}

// The script classes' constructors: the base, then the scripts the class has.
template <const char* C, const char* Name, bool Sub, bool Super>
struct Scripts {
  // A null pointer for a script means that the class has no such script, which is different from a
  // script argument that carries a null element: that one is logged.
  static void* make(VariantArg* base, VariantArg* sub, VariantArg* super) {
    // The name is built at run time and passed on as a pointer into this string, so the string has
    // to outlive the calls below; being a local, it does.
    std::string member = std::string("ctor_000_") + Name;
    ArgText args = ArgText().variant(base);
    if (sub) args.variant(sub);
    if (super) args.variant(super);
    if (enter(C, member.c_str(), args)) return nullptr;
    const std::string type = std::string("Velmor.Revuza.MathText.") + Name;
    // The same three keys are offered for each class. For a class without one of the scripts the
    // handle comes from a null argument, which relies on handle_arg accepting null.
    return new_element(C, member.c_str(), type.c_str(),
                       {{"base", handle_arg(base)}, {"subscript", handle_arg(sub)}, {"superscript", handle_arg(super)}}, {});
  }
  // For the classes with a single script, Sub and Super direct the one argument to its place: with
  // Sub set it becomes the subscript and the superscript pointer is null.
  static void* One(VariantArg* base, VariantArg* script) { return make(base, Sub ? script : nullptr, Super ? script : nullptr); }
  static void* Both(VariantArg* base, VariantArg* sub, VariantArg* super) { return make(base, sub, super); }
};
// Each of these names serves twice, after ctor_000_ as the member and after the namespace as the
// type, so it must be the exact class name.
constexpr char kSubscriptName[] = "MathSubscriptElement";
constexpr char kSuperscriptName[] = "MathSuperscriptElement";
constexpr char kLeftName[] = "MathLeftSubSuperscriptElement";
constexpr char kRightName[] = "MathRightSubSuperscriptElement";

// The factories of the element families: each makes its element holding its
// arguments where the element's getters read them.
template <const char* C>
struct Makers {
  // Clears the slot, passes begin and leaves the rest to make_element. The overloads below only
  // say which key each argument goes under, so a wrong key there would not be caught here.
  static void make(const char* name, int n, void* self, const ArgText& args, const char* declared, Parts parts,
                   const Numbers& numbers, PyObjectOutArg* out) {
    const char* member = call_name(n, name);
    clear(out);
    if (!begin(C, member, self, args)) return;
    make_element(C, member, declared, parts, numbers, out, where(C, member));
  }
  // Starts the call text with the receiver, to which the overloads append their arguments in
  // signature order.
  static ArgText of(void* self) { return ArgText().handle(self); }

  // No alignments are written. Matrix::number reads a missing one as 0, so a new matrix answers 0
  // for its columns until one is set.
  static void Matrix0(void* self, int32_t rows, int32_t columns, PyObjectOutArg* out) {
    make("CreateMathMatrix", 0, self, of(self).integer(rows).integer(columns), VELMOR_MATH_TYPE("IMathMatrix"), {},
         {{"row_count", rows}, {"column_count", columns}}, out);
  }
  // Separate from make() because the argument must end up inside a collection under arguments, not
  // directly under a key. The collection flag chooses between the argument's stored elements and
  // the argument itself.
  static void listed(const char* name, int n, void* self, VariantArg* arg, const char* declared, bool collection,
                     PyObjectOutArg* out) {
    const char* member = call_name(n, name);
    clear(out);
    if (!begin(C, member, self, of(self).variant(arg))) return;
    auto w = where(C, member);
    const std::optional<std::string> type = result_type(C, member, declared);
    if (!type) return;
    void* h = new_instance(*type);
    // If the argument is a block [a, b], the flag set gives the arguments a and b; the flag clear
    // gives one argument, the block.
    keep_arguments(C, member, h, values_of(collection ? handles_in(handle_arg(arg), w) : std::vector<void*>{handle_arg(arg)}, w),
                   w);
    give(h, out, w);
  }
  static void Array0(void* self, VariantArg* e, PyObjectOutArg* out) {
    listed("CreateMathArray", 0, self, e, VELMOR_MATH_TYPE("IMathArray"), false, out);
  }
  // The pairs of overloads differ in the number and in the flag, and both have to change together,
  // since the number also selects the name that errors are reported under.
  static void Array1(void* self, VariantArg* e, PyObjectOutArg* out) {
    listed("CreateMathArray", 1, self, e, VELMOR_MATH_TYPE("IMathArray"), true, out);
  }
  static void Delimiter0(void* self, VariantArg* e, PyObjectOutArg* out) {
    listed("CreateMathDelimiter", 0, self, e, VELMOR_MATH_TYPE("IMathDelimiter"), false, out);
  }
  static void Delimiter1(void* self, VariantArg* e, PyObjectOutArg* out) {
    listed("CreateMathDelimiter", 1, self, e, VELMOR_MATH_TYPE("IMathDelimiter"), true, out);
  }
  // The name is an element here, so it may be something built up, such as a function name with a
  // script, and is linked and not copied.
  static void Function0(void* self, VariantArg* name, VariantArg* base, PyObjectOutArg* out) {
    make("CreateMathFunction", 0, self, of(self).variant(name).variant(base), VELMOR_MATH_TYPE("IMathFunction"),
         {{"name", handle_arg(name)}, {"base", handle_arg(base)}}, {}, out);
  }
  static void Function1(void* self, PyStringArg* name, VariantArg* base, PyObjectOutArg* out) {
    // The text object is made before make() calls begin. If the call is turned away, the Part
    // still frees it when this function returns.
    const Part part(name, where(C, "call_001_CreateMathFunction"));
    make("CreateMathFunction", 1, self, of(self).pystr(name).variant(base), VELMOR_MATH_TYPE("IMathFunction"),
         {{"name", part.handle}, {"base", handle_arg(base)}}, {}, out);
  }
  // The byte is reduced to 0 or 1 both for the call text and for the property, so a value such as
  // 255 is stored as 1.
  static void Limit0(void* self, VariantArg* base, VariantArg* limit, uint8_t upper, PyObjectOutArg* out) {
    make("CreateMathLimit", 0, self, of(self).variant(base).variant(limit).boolean(upper != 0),
         VELMOR_MATH_TYPE("IMathLimit"), {{"base", handle_arg(base)}, {"limit", handle_arg(limit)}},
         {{"upper_limit", upper != 0}}, out);
  }
  // The overload without the flag leaves upper_limit unset, so it does not itself state on which
  // side the limit stands.
  static void Limit1(void* self, VariantArg* base, VariantArg* limit, PyObjectOutArg* out) {
    make("CreateMathLimit", 1, self, of(self).variant(base).variant(limit), VELMOR_MATH_TYPE("IMathLimit"),
         {{"base", handle_arg(base)}, {"limit", handle_arg(limit)}}, {}, out);
  }
  static void BorderBox0(void* self, VariantArg* e, PyObjectOutArg* out) {
    make("CreateMathBorderBox", 0, self, of(self).variant(e), VELMOR_MATH_TYPE("IMathBorderBox"),
         {{"base", handle_arg(e)}}, {}, out);
  }
  static void BorderBox1(void* self, VariantArg* e, uint8_t top, uint8_t bottom, uint8_t left, uint8_t right,
                         uint8_t horizontal, uint8_t vertical, uint8_t rising, uint8_t falling, PyObjectOutArg* out) {
    // The flags and the keys below are matched by position, so the two lists must keep the same
    // order and length.
    const uint8_t flags[] = {top, bottom, left, right, horizontal, vertical, rising, falling};
    static const char* const keys[] = {"hide_top", "hide_bottom", "hide_left", "hide_right",
                                       "strikethrough_horizontal", "strikethrough_vertical",
                                       "strikethrough_bottom_left_to_top_right",
                                       "strikethrough_top_left_to_bottom_right"};
    ArgText args = of(self).variant(e);
    Numbers numbers;
    // One loop writes both the call text and the properties. Flags that are off are stored as 0,
    // so all eight keys are present afterwards, unlike with overload 0, which sets none of them.
    for (size_t i = 0; i < 8; ++i) {
      args.boolean(flags[i] != 0);
      numbers.emplace_back(keys[i], flags[i] != 0);
    }
    make("CreateMathBorderBox", 1, self, args, VELMOR_MATH_TYPE("IMathBorderBox"), {{"base", handle_arg(e)}}, numbers,
         out);
  }
  static void Box0(void* self, VariantArg* e, PyObjectOutArg* out) {
    make("CreateMathBox", 0, self, of(self).variant(e), VELMOR_MATH_TYPE("IMathBox"), {{"base", handle_arg(e)}}, {},
         out);
  }
  static void Accent0(void* self, VariantArg* e, PyObjectOutArg* out) {
    make("CreateMathAccent", 0, self, of(self).variant(e), VELMOR_MATH_TYPE("IMathAccent"), {{"base", handle_arg(e)}},
         {}, out);
  }
  // The accent is stored as the number of its code unit: the combining circumflex U+0302 becomes
  // 770. Fluent::character stores it in the same way.
  static void Accent1(void* self, VariantArg* e, char16_t c, PyObjectOutArg* out) {
    make("CreateMathAccent", 1, self, of(self).variant(e).integer(c), VELMOR_MATH_TYPE("IMathAccent"),
         {{"base", handle_arg(e)}}, {{"character", c}}, out);
  }
  static void Bar0(void* self, VariantArg* e, PyObjectOutArg* out) {
    make("CreateMathBar", 0, self, of(self).variant(e), VELMOR_MATH_TYPE("IMathBar"), {{"base", handle_arg(e)}}, {},
         out);
  }
  // The position is stored as given, under the key that the Overbar and Underbar members use as
  // well.
  static void Bar1(void* self, VariantArg* e, int32_t position, PyObjectOutArg* out) {
    make("CreateMathBar", 1, self, of(self).variant(e).integer(position), VELMOR_MATH_TYPE("IMathBar"),
         {{"base", handle_arg(e)}}, {{"position", position}}, out);
  }
  // Character, position and justification are all integer properties, and only base is a handle.
  // The short overload sets the base and leaves the other three unset.
  static void Group0(void* self, VariantArg* e, char16_t c, int32_t position, int32_t justification,
                     PyObjectOutArg* out) {
    make("CreateMathGroupingCharacter", 0, self, of(self).variant(e).integer(c).integer(position).integer(justification),
         VELMOR_MATH_TYPE("IMathGroupingCharacter"), {{"base", handle_arg(e)}},
         {{"character", c}, {"position", position}, {"vertical_justification", justification}}, out);
  }
  static void Group1(void* self, VariantArg* e, PyObjectOutArg* out) {
    make("CreateMathGroupingCharacter", 1, self, of(self).variant(e), VELMOR_MATH_TYPE("IMathGroupingCharacter"),
         {{"base", handle_arg(e)}}, {}, out);
  }
  static void Subscript0(void* self, VariantArg* base, VariantArg* sub, PyObjectOutArg* out) {
    make("CreateMathSubscriptElement", 0, self, of(self).variant(base).variant(sub),
         VELMOR_MATH_TYPE("IMathSubscriptElement"), {{"base", handle_arg(base)}, {"subscript", handle_arg(sub)}}, {},
         out);
  }
  static void Superscript0(void* self, VariantArg* base, VariantArg* super, PyObjectOutArg* out) {
    make("CreateMathSuperscriptElement", 0, self, of(self).variant(base).variant(super),
         VELMOR_MATH_TYPE("IMathSuperscriptElement"), {{"base", handle_arg(base)}, {"superscript", handle_arg(super)}},
         {}, out);
  }
  // The order base, subscript, superscript is the same as in the constructor, and the keys agree
  // with the two-argument fluent members, so the three ways give elements of the same shape.
  static void Right0(void* self, VariantArg* base, VariantArg* sub, VariantArg* super, PyObjectOutArg* out) {
    make("CreateMathRightSubSuperscriptElement", 0, self, of(self).variant(base).variant(sub).variant(super),
         VELMOR_MATH_TYPE("IMathRightSubSuperscriptElement"),
         {{"base", handle_arg(base)}, {"subscript", handle_arg(sub)}, {"superscript", handle_arg(super)}}, {}, out);
  }
};
#undef VELMOR_MATH_TYPE

// ---- fluent members of the element families -------------------------------

constexpr char kNoKey[] = "";
// These are arrays and not plain pointers because they serve as template arguments of Fluent.
// Their text must match the keys used by the factories and constructors above.
constexpr char kBaseKey[] = "base";
// Function keeps the receiver under name and the argument under base; AsArgumentOfFunction swaps
// the two. With f.function(x) and x.as_argument_of_function(f) the resulting parts are the same.
constexpr char kNameKey[] = "name";
constexpr char kLimitKey[] = "limit";
constexpr char kSubscriptKey[] = "subscript";
constexpr char kSuperscriptKey[] = "superscript";
// SetUpperLimit stores 1 under this key and SetLowerLimit stores 0, and that flag is what tells
// the two results apart.
constexpr char kUpperKey[] = "upper_limit";
// Overbar stores 1 here and Underbar stores 2.
constexpr char kPositionKey[] = "position";

// A fluent member `Name` (overload N) making a `Declared` element that holds
// the element under `SelfKey`, its arguments under `ArgKey` and `Arg2Key`
// (a text: a new MathematicalText) and, where `FlagKey` names one, `Flag`.
template <const char* C, const char* Name, int N, const char* Declared, const char* SelfKey,
          const char* ArgKey = kNoKey, const char* Arg2Key = kNoKey, const char* FlagKey = kNoKey, int Flag = 0>
struct Fluent {
  // The shared body of the forms below. numbers is taken by value so that the fixed flag can be
  // added to it without touching the caller's list.
  static void made(void* self, const ArgText& args, void* arg, void* arg2, Numbers numbers, PyObjectOutArg* out) {
    const char* member = call_name(N, Name);
    clear(out);
    if (!begin(C, member, self, args)) return;
    // The flag is added when the template names a key for it. It comes after numbers given by the
    // call, and would win over one with the same key, since later writes replace earlier ones.
    if (*FlagKey) numbers.emplace_back(FlagKey, Flag);
    // All three slots are passed each time. Those whose key is empty are skipped in make_element,
    // so a member without arguments stores just the receiver.
    make_element(C, member, Declared, {{SelfKey, self}, {ArgKey, arg}, {Arg2Key, arg2}}, numbers, out,
                 where(C, member));
  }
  // Needed by the text forms, which make their Part before made() runs and must be able to name
  // the call already at that point.
  static std::string w() { return where(C, call_name(N, Name)); }
  static void none(void* self, PyObjectOutArg* out) { made(self, ArgText().handle(self), nullptr, nullptr, {}, out); }
  static void one(void* self, VariantArg* a, PyObjectOutArg* out) {
    made(self, ArgText().handle(self).variant(a), handle_arg(a), nullptr, {}, out);
  }
  static void one_text(void* self, PyStringArg* a, PyObjectOutArg* out) {
    // The Part is a named local so that it lasts through made(); the new element has its own hold
    // on the text by the time this one is released.
    const Part part(a, w());
    made(self, ArgText().handle(self).pystr(a), part.handle, nullptr, {}, out);
  }
  // The first argument goes under ArgKey and the second under Arg2Key. For the members with two
  // scripts that means the subscript comes first.
  static void two(void* self, VariantArg* a, VariantArg* b, PyObjectOutArg* out) {
    made(self, ArgText().handle(self).variant(a).variant(b), handle_arg(a), handle_arg(b), {}, out);
  }
  static void two_text(void* self, PyStringArg* a, PyStringArg* b, PyObjectOutArg* out) {
    // Both texts are made before the call is admitted, and both are freed at the end on either
    // outcome.
    const Part first(a, w()), second(b, w());
    made(self, ArgText().handle(self).pystr(a).pystr(b), first.handle, second.handle, {}, out);
  }
  // The character is a number and not a part, so both argument slots stay null and the value
  // travels in numbers.
  static void character(void* self, char16_t c, PyObjectOutArg* out) {
    made(self, ArgText().handle(self).integer(c), nullptr, nullptr, {{"character", c}}, out);
  }
};

// to_math_array: an array whose arguments are the element (a block: its elements).
template <const char* C, bool OfBlock = false>
struct ToArray {
  // As with Join, a block gives its elements and any other element gives itself: the block [a, b]
  // becomes an array of two arguments, and a alone becomes an array of one.
  static void fn(void* self, PyObjectOutArg* out) {
    const char* member = "call_000_ToMathArray";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    const std::optional<std::string> type = result_type(C, member, "Velmor.Revuza.MathText.IMathArray");
    if (!type) return;
    void* h = new_instance(*type);
    // values_of takes the aliases, so the receiver keeps its own elements and the array shares
    // them.
    keep_arguments(C, member, h, values_of(OfBlock ? handles_in(self, w) : std::vector<void*>{self}, w), w);
    give(h, out, w);
  }
};

// MathLimit, for example, defines kMathLimitDeclared as Velmor.Revuza.MathText.IMathLimit. The
// text has to be in a named array because Fluent takes it as a template argument.
#define VELMOR_MATH_DECLARED(name) constexpr char k##name##Declared[] = "Velmor.Revuza.MathText.I" #name;
VELMOR_MATH_DECLARED(MathSubscriptElement)
VELMOR_MATH_DECLARED(MathSuperscriptElement)
VELMOR_MATH_DECLARED(MathRightSubSuperscriptElement)
VELMOR_MATH_DECLARED(MathLeftSubSuperscriptElement)
VELMOR_MATH_DECLARED(MathLimit)
VELMOR_MATH_DECLARED(MathFunction)
VELMOR_MATH_DECLARED(MathAccent)
VELMOR_MATH_DECLARED(MathBar)
VELMOR_MATH_DECLARED(MathBox)
VELMOR_MATH_DECLARED(MathBorderBox)
VELMOR_MATH_DECLARED(MathGroupingCharacter)
#undef VELMOR_MATH_DECLARED
#define VELMOR_MATH_NAME(name) constexpr char k##name##Name[] = #name;
VELMOR_MATH_NAME(SetSubscript)
VELMOR_MATH_NAME(SetSuperscript)
VELMOR_MATH_NAME(SetSubSuperscriptOnTheRight)
VELMOR_MATH_NAME(SetSubSuperscriptOnTheLeft)
VELMOR_MATH_NAME(SetUpperLimit)
VELMOR_MATH_NAME(SetLowerLimit)
VELMOR_MATH_NAME(Function)
VELMOR_MATH_NAME(AsArgumentOfFunction)
VELMOR_MATH_NAME(Accent)
VELMOR_MATH_NAME(Overbar)
VELMOR_MATH_NAME(Underbar)
VELMOR_MATH_NAME(ToBox)
VELMOR_MATH_NAME(ToBorderBox)
VELMOR_MATH_NAME(Group)
#undef VELMOR_MATH_NAME

// One row: member `M` overload N of interop class C, made by Fluent<...>::F.
#define VELMOR_MATH_FLUENT(C, M, N, F, ...) \
  { C, call_name(N, k##M##Name), member_fn(&Fluent<C, k##M##Name, N, __VA_ARGS__>::F) }
#define VELMOR_MATH_FAMILY_FLUENT_ROWS(C)                                                                        \
  VELMOR_MATH_FLUENT(C, SetSubscript, 0, one, kMathSubscriptElementDeclared, kBaseKey, kSubscriptKey),           \
      VELMOR_MATH_FLUENT(C, SetSubscript, 1, one_text, kMathSubscriptElementDeclared, kBaseKey, kSubscriptKey),  \
      VELMOR_MATH_FLUENT(C, SetSuperscript, 0, one, kMathSuperscriptElementDeclared, kBaseKey, kSuperscriptKey), \
      VELMOR_MATH_FLUENT(C, SetSuperscript, 1, one_text, kMathSuperscriptElementDeclared, kBaseKey,              \
                         kSuperscriptKey),                                                                       \
      VELMOR_MATH_FLUENT(C, SetSubSuperscriptOnTheRight, 0, two, kMathRightSubSuperscriptElementDeclared,        \
                         kBaseKey, kSubscriptKey, kSuperscriptKey),                                              \
      VELMOR_MATH_FLUENT(C, SetSubSuperscriptOnTheRight, 1, two_text, kMathRightSubSuperscriptElementDeclared,   \
                         kBaseKey, kSubscriptKey, kSuperscriptKey),                                              \
      VELMOR_MATH_FLUENT(C, SetSubSuperscriptOnTheLeft, 0, two, kMathLeftSubSuperscriptElementDeclared,          \
                         kBaseKey, kSubscriptKey, kSuperscriptKey),                                              \
      VELMOR_MATH_FLUENT(C, SetSubSuperscriptOnTheLeft, 1, two_text, kMathLeftSubSuperscriptElementDeclared,     \
                         kBaseKey, kSubscriptKey, kSuperscriptKey),                                              \
      VELMOR_MATH_FLUENT(C, SetUpperLimit, 0, one, kMathLimitDeclared, kBaseKey, kLimitKey, kNoKey, kUpperKey, 1), \
      VELMOR_MATH_FLUENT(C, SetUpperLimit, 1, one_text, kMathLimitDeclared, kBaseKey, kLimitKey, kNoKey,         \
                         kUpperKey, 1),                                                                          \
      VELMOR_MATH_FLUENT(C, SetLowerLimit, 0, one, kMathLimitDeclared, kBaseKey, kLimitKey, kNoKey, kUpperKey, 0), \
      VELMOR_MATH_FLUENT(C, SetLowerLimit, 1, one_text, kMathLimitDeclared, kBaseKey, kLimitKey, kNoKey,         \
                         kUpperKey, 0),                                                                          \
      VELMOR_MATH_FLUENT(C, Function, 0, one, kMathFunctionDeclared, kNameKey, kBaseKey),                        \
      VELMOR_MATH_FLUENT(C, Function, 1, one_text, kMathFunctionDeclared, kNameKey, kBaseKey),                   \
      VELMOR_MATH_FLUENT(C, AsArgumentOfFunction, 0, one, kMathFunctionDeclared, kBaseKey, kNameKey),            \
      VELMOR_MATH_FLUENT(C, AsArgumentOfFunction, 1, one_text, kMathFunctionDeclared, kBaseKey, kNameKey),       \
      VELMOR_MATH_FLUENT(C, Accent, 0, character, kMathAccentDeclared, kBaseKey),                                \
      VELMOR_MATH_FLUENT(C, Overbar, 0, none, kMathBarDeclared, kBaseKey, kNoKey, kNoKey, kPositionKey, 1),      \
      VELMOR_MATH_FLUENT(C, Underbar, 0, none, kMathBarDeclared, kBaseKey, kNoKey, kNoKey, kPositionKey, 2),     \
      VELMOR_MATH_FLUENT(C, ToBox, 0, none, kMathBoxDeclared, kBaseKey),                                         \
      VELMOR_MATH_FLUENT(C, ToBorderBox, 0, none, kMathBorderBoxDeclared, kBaseKey),                             \
      VELMOR_MATH_FLUENT(C, Group, 0, none, kMathGroupingCharacterDeclared, kBaseKey),                           \
      {C, "call_000_ToMathArray", member_fn(&ToArray<C>::fn)}

#define VELMOR_MATH_MAKER_ROWS(F, M, N)                                                            \
  {F, "call_000_" M, member_fn(&Makers<F>::N##0)}, { F, "call_001_" M, member_fn(&Makers<F>::N##1) }
#define VELMOR_MATH_MAKER_ROW(F, M, N) \
  { F, "call_000_" M, member_fn(&Makers<F>::N##0) }
#define VELMOR_MATH_FAMILY_FACTORY_ROWS(MATRIX, ARRAY, DELIMITER, FUNCTION, LIMIT, BORDER, BOX, ACCENT, BAR, GROUP, \
                                        SUB, SUPER, RIGHT)                                                        \
  VELMOR_MATH_MAKER_ROW(MATRIX, "CreateMathMatrix", Matrix), VELMOR_MATH_MAKER_ROWS(ARRAY, "CreateMathArray", Array), \
      VELMOR_MATH_MAKER_ROWS(DELIMITER, "CreateMathDelimiter", Delimiter),                                        \
      VELMOR_MATH_MAKER_ROWS(FUNCTION, "CreateMathFunction", Function),                                           \
      VELMOR_MATH_MAKER_ROWS(LIMIT, "CreateMathLimit", Limit),                                                    \
      VELMOR_MATH_MAKER_ROWS(BORDER, "CreateMathBorderBox", BorderBox),                                           \
      VELMOR_MATH_MAKER_ROW(BOX, "CreateMathBox", Box), VELMOR_MATH_MAKER_ROWS(ACCENT, "CreateMathAccent", Accent), \
      VELMOR_MATH_MAKER_ROWS(BAR, "CreateMathBar", Bar),                                                          \
      VELMOR_MATH_MAKER_ROWS(GROUP, "CreateMathGroupingCharacter", Group),                                        \
      VELMOR_MATH_MAKER_ROW(SUB, "CreateMathSubscriptElement", Subscript),                                        \
      VELMOR_MATH_MAKER_ROW(SUPER, "CreateMathSuperscriptElement", Superscript),                                  \
      VELMOR_MATH_MAKER_ROW(RIGHT, "CreateMathRightSubSuperscriptElement", Right)

// ---- math portions --------------------------------------------------------

constexpr const char* kParagraphKey = "handle:math_paragraph";  // as the generated getter keeps it

// Keeps one paragraph per portion. Reading the property twice has to give the same paragraph, or
// elements added through the first read would be lost to the second.
template <const char* C>
struct Portions {
  static void Paragraph(void* self, PyObjectOutArg* out) {
    const char* member = "get_MathParagraph";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    Storage* s = storage_of(self, w, true);
    if (!s) return;
    // A kept paragraph is found here on later reads, and the creation below is passed over.
    auto it = s->held.find(kParagraphKey);
    if (it == s->held.end()) {
      const std::optional<std::string> type = result_type(C, member, kIParagraphType);
      if (!type) return;  // a null result was asked for
      void* paragraph = new_collection(*type, {}, w);
      // Making the paragraph adds another object with stored elements, so the storage is looked up
      // afresh instead of trusting the earlier pointer. If the portion no longer has any, the new
      // paragraph is freed.
      if ((s = storage_of(self, w, true)) == nullptr) {
        free_handle(paragraph, w);
        return;
      }
      // The portion takes over this handle, so it is not freed here. The iterator from the first
      // lookup was the end of the map and has to be fetched again.
      s->held[kParagraphKey] = ref_value(paragraph);
      it = s->held.find(kParagraphKey);
    }
    // The caller gets an alias and not the kept handle, so releasing the result does not take the
    // paragraph away from the portion.
    if (it->second.handle) give(new_alias(it->second.handle, w), out, w);
  }
};

// The block class has its own Join and ToMathArray rows, with the template flag that opens up its
// elements; the rows of the element interface and base class treat the receiver as one item. A new
// member needs a row for the interface and one for the class if both are to reach it.
const MemberRow rows[] = {
    VELMOR_MATH_ITEM_ROWS(kIElements),
    VELMOR_MATH_ITEM_ROWS(kBlock),
    VELMOR_MATH_ITEM_ROWS(kIBlocks),
    VELMOR_MATH_ITEM_ROWS(kParagraph),
    VELMOR_MATH_FLUENT_ROWS(kIElement),
    VELMOR_MATH_FLUENT_ROWS(kElementBase),
    {kBlock, "call_000_Join", member_fn(&Join<kBlock, KObj, 0, true>::fn)},
    {kBlock, "call_001_Join", member_fn(&Join<kBlock, KString, 1, true>::fn)},
    {kBlock, "call_000_JoinBlock", member_fn(&JoinBlock<kBlock>::fn)},
    {kIBlock, "call_000_JoinBlock", member_fn(&JoinBlock<kIBlock>::fn)},
    {kBlock, "ctor_000_MathBlock", member_fn(&EmptyBlock)},
    {kBlock, "ctor_001_MathBlock", member_fn(&BlockOfElement)},
    {kBlock, "ctor_002_MathBlock", member_fn(&BlockOfElements)},
    {kParagraph, "ctor_000_MathParagraph", member_fn(&EmptyParagraph)},
    {kParagraph, "ctor_001_MathParagraph", member_fn(&ParagraphOfBlock)},
    {kText, "ctor_001_MathematicalText", member_fn(&TextOfSymbol)},
    VELMOR_MATH_FACTORY_ROWS(kIBlockFactory, kIParagraphFactory, kIFractionFactory, kIRadicalFactory, kITextFactory,
                             kINaryFactory),
    VELMOR_MATH_FACTORY_ROWS(kBlockFactory, kParagraphFactory, kFractionFactory, kRadicalFactory, kTextFactory,
                             kNaryFactory),
    VELMOR_MATH_FAMILY_FLUENT_ROWS(kIElement),
    VELMOR_MATH_FAMILY_FLUENT_ROWS(kElementBase),
    {kBlock, "call_000_ToMathArray", member_fn(&ToArray<kBlock, true>::fn)},
    VELMOR_MATH_MATRIX_ROWS(kIMatrix),
    VELMOR_MATH_MATRIX_ROWS(kMatrix),
    {kArray, kArrayOfElement, member_fn(&OfElement<kArray, kArrayOfElement, kArrayType>)},
    {kArray, "ctor_001_MathArray", member_fn(&ArrayOfElements)},
    {kDelimiter, kDelimiterOfElement, member_fn(&OfElement<kDelimiter, kDelimiterOfElement, kDelimiterType>)},
    {kFunction, "ctor_001_MathFunction", member_fn(&FunctionOfText)},
    {kSubscript, "ctor_000_MathSubscriptElement", member_fn(&Scripts<kSubscript, kSubscriptName, true, false>::One)},
    {kSuperscript, "ctor_000_MathSuperscriptElement", member_fn(&Scripts<kSuperscript, kSuperscriptName, false, true>::One)},
    {kLeftScripts, "ctor_000_MathLeftSubSuperscriptElement", member_fn(&Scripts<kLeftScripts, kLeftName, true, true>::Both)},
    {kRightScripts, "ctor_000_MathRightSubSuperscriptElement", member_fn(&Scripts<kRightScripts, kRightName, true, true>::Both)},
    VELMOR_MATH_FAMILY_FACTORY_ROWS(kIMatrixFactory, kIArrayFactory, kIDelimiterFactory, kIFunctionFactory, kILimitFactory,
                                    kIBorderBoxFactory, kIBoxFactory, kIAccentFactory, kIBarFactory, kIGroupFactory,
                                    kISubscriptFactory, kISuperscriptFactory, kIRightScriptsFactory),
    VELMOR_MATH_FAMILY_FACTORY_ROWS(kMatrixFactory, kArrayFactory, kDelimiterFactory, kFunctionFactory, kLimitFactory,
                                    kBorderBoxFactory, kBoxFactory, kAccentFactory, kBarFactory, kGroupFactory,
                                    kSubscriptFactory, kSuperscriptFactory, kRightScriptsFactory),
    {kIPortion, "get_MathParagraph", member_fn(&Portions<kIPortion>::Paragraph)},
    {kPortion, "get_MathParagraph", member_fn(&Portions<kPortion>::Paragraph)},
};
// Has to stay below the table, as objects at namespace scope are initialised in order of
// definition within a source file. Replacement is the standing given to the whole table, so a row
// added above needs no marking of its own.
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
