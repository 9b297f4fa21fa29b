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

constexpr const char* kIBlockType = "Velmor.Revuza.MathText.IMathBlock";
constexpr const char* kIParagraphType = "Velmor.Revuza.MathText.IMathParagraph";
constexpr const char* kTextType = "Velmor.Revuza.MathText.MathematicalText";
constexpr const char* kCollection = "math collection";

// ---- stored elements ------------------------------------------------------

// A new object of `type` whose stored elements are `items` (aliases taken).
void* new_collection(const std::string& type, const std::vector<void*>& items, std::string_view w) {
  void* h = new_instance(type);
  std::vector<Value>* stored = stored_in(h, kCollection, w);
  if (!stored) {
    free_handle(h, w);
    return nullptr;
  }
  for (void* item : items) stored->push_back(ref_value(item ? new_alias(item, w) : nullptr));
  return h;
}

// A new collection of the runtime type `cls|member` answers for `declared`
// holding `items`, answered through `out` (nothing for a null result).
void give_collection(const char* cls, const char* member, const char* declared, const std::vector<void*>& items,
                     PyObjectOutArg* out, std::string_view w) {
  if (const std::optional<std::string> type = result_type(cls, member, declared))
    give(new_collection(*type, items, w), out, w);
}

// The handles a collection holds (borrowed), in order.
std::vector<void*> handles_in(void* collection, std::string_view w) {
  std::vector<void*> out;
  if (std::vector<Value>* items = collection ? stored_in(collection, kCollection, w) : nullptr)
    for (const Value& v : *items) out.push_back(v.handle);
  return out;
}

// The collection members on interop class `C`, over the stored elements
// (element and block collections alike: their arguments are both variants).
template <const char* C>
struct Items {
  static std::vector<Value>* items(void* self, std::string_view w) { return stored_in(self, kCollection, w); }

  static void Add(void* self, VariantArg* item) {
    const char* member = "call_000_Add";
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return;
    auto w = where(C, member);
    void* h = handle_arg(item);
    if (std::vector<Value>* list = items(self, w)) list->push_back(ref_value(h ? new_alias(h, w) : nullptr));
  }
  static void Insert(void* self, int32_t index, VariantArg* item) {
    const char* member = "call_000_Insert";
    if (!begin(C, member, self, ArgText().handle(self).integer(index).variant(item))) return;
    auto w = where(C, member);
    std::vector<Value>* list = items(self, w);
    if (!list || !insertable(*list, index, w)) return;
    void* h = handle_arg(item);
    list->insert(list->begin() + index, ref_value(h ? new_alias(h, w) : nullptr));
  }
  static uint8_t Contains(void* self, VariantArg* item) {
    const char* member = "call_000_Contains";
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return 0;
    std::vector<Value>* list = items(self, where(C, member));
    return list && index_in(*list, handle_arg(item)) >= 0;
  }
  static uint8_t Remove(void* self, VariantArg* item) {
    const char* member = "call_000_Remove";
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return 0;
    std::vector<Value>* list = items(self, where(C, member));
    const int64_t i = list ? index_in(*list, handle_arg(item)) : -1;
    if (i < 0) return 0;
    list->erase(list->begin() + i);
    return 1;
  }
  static int32_t Count(void* self) {
    const char* member = "get_Count";
    if (!begin(C, member, self, ArgText().handle(self))) return 0;
    std::vector<Value>* list = items(self, where(C, member));
    return list ? static_cast<int32_t>(list->size()) : 0;
  }
};

constexpr StoredNames kItemNames{kCollection, "element", nullptr, "item", nullptr};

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
  void* handle = nullptr;
  bool owned = false;
  Part(const VariantArg* element, std::string_view) : handle(handle_arg(element)) {}
  Part(const PyStringArg* text, std::string_view w) : handle(new_instance(kTextType)), owned(true) {
    update(handle, w, [&](Object& o) { KString::store(o, "value", const_cast<PyStringArg*>(text)); });
  }
  Part(const Part&) = delete;
  Part& operator=(const Part&) = delete;
  ~Part() {
    if (owned) free_handle(handle, "math|part");
  }
};

// A new element of the runtime type `cls|member` answers for `declared`,
// holding `parts` (handles) and `numbers` (integer properties) under their
// keys, answered through `out`; nothing when a null result was asked for.
using Parts = std::initializer_list<std::pair<const char*, void*>>;
using Numbers = std::vector<std::pair<const char*, int64_t>>;
void make_element(const char* cls, const char* member, const char* declared, Parts parts, const Numbers& numbers,
                  PyObjectOutArg* out, std::string_view w) {
  const std::optional<std::string> type = result_type(cls, member, declared);
  if (!type) return;
  void* h = new_instance(*type);
  const WrappedMember m{cls, member, declared, MemberForm::Instance, "", nullptr};
  for (const auto& [key, part] : parts) kept_handle_set(m, h, key, part);
  update(h, w, [&](Object& o) {
    for (const auto& [key, number] : numbers) o.properties[key] = number;
  });
  give(h, out, w);
}

constexpr const char* kIFractionType = "Velmor.Revuza.MathText.IMathFraction";
constexpr const char* kIRadicalType = "Velmor.Revuza.MathText.IMathRadical";

// A fraction's fraction type, where the member names one.
Numbers fraction_type(const int32_t* type) { return type ? Numbers{{"fraction_type", *type}} : Numbers{}; }

// The call's text: `this`, then the argument in its kind's form.
template <class A>
ArgText with(void* self, typename A::arg a) {
  ArgText t;
  t.handle(self);
  A::log(t, a);
  return t;
}

// join: a block of the element (a block gives its elements) and the part.
template <const char* C, class A, int N, bool OfBlock = false>
struct Join {
  static void fn(void* self, typename A::arg arg, PyObjectOutArg* out) {
    const char* member = call_name(N, "Join");
    clear(out);
    if (!begin(C, member, self, with<A>(self, arg))) return;
    auto w = where(C, member);
    const Part part(arg, w);
    std::vector<void*> items;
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
  static void fn(void* self, VariantArg* other, PyObjectOutArg* out) {
    const char* member = "call_000_JoinBlock";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(other))) return;
    auto w = where(C, member);
    std::vector<void*> items = handles_in(self, w);
    if (void* h = handle_arg(other))
      for (void* item : handles_in(h, w)) items.push_back(item);
    give_collection(C, member, kIBlockType, items, out, w);
  }
};

// divide: a fraction of the element over the part.
template <const char* C, class A, int N>
struct Divide {
  static void fn(void* self, typename A::arg arg, PyObjectOutArg* out) { run(self, arg, nullptr, out); }
  static void typed(void* self, typename A::arg arg, int32_t type, PyObjectOutArg* out) { run(self, arg, &type, out); }
  static void run(void* self, typename A::arg arg, const int32_t* type, PyObjectOutArg* out) {
    const char* member = call_name(N, "Divide");
    clear(out);
    ArgText args = with<A>(self, arg);
    if (type) args.integer(*type);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    const Part part(arg, w);
    make_element(C, member, kIFractionType, {{"numerator", self}, {"denominator", part.handle}}, fraction_type(type),
                 out, w);
  }
};

// radical: a radical of the element with the part as its degree.
template <const char* C, class A, int N>
struct Radical {
  static void fn(void* self, typename A::arg arg, PyObjectOutArg* out) {
    const char* member = call_name(N, "Radical");
    clear(out);
    if (!begin(C, member, self, with<A>(self, arg))) return;
    auto w = where(C, member);
    const Part part(arg, w);
    make_element(C, member, kIRadicalType, {{"base", self}, {"degree", part.handle}}, {}, out, w);
  }
};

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
  if (enter(kBlock, member, ArgText().variant(element))) return nullptr;
  return new_collection("Velmor.Revuza.MathText.MathBlock", {handle_arg(element)}, where(kBlock, member));
}

// The items of an enumerable argument: a Python iterable read through the
// product's iterator step, or a managed enumerable's stored elements; false
// with an exception raised.
bool enumerable_items(const VariantArg* arg, std::vector<Value>& out, std::string_view w) {
  if (!arg || arg->kind != kVariantPyObject) {
    if (void* h = handle_arg(arg))
      for (void* item : handles_in(h, w)) out.push_back(ref_value(item ? new_alias(item, w) : nullptr));
    else
      raise_null("collection", w);
    return arg && handle_arg(arg);
  }
  using GetIterator = void* (*)(void*);
  auto get = callback_fn<GetIterator>(6, 7, w);
  void* iterator = get ? get(reinterpret_cast<void*>(static_cast<uintptr_t>(arg->payload))) : nullptr;
  const GenericArrays* arrays = registered_generic_arrays(w);
  if (!iterator || !arrays) {
    raise_reader_error(w);
    return false;
  }
  constexpr int32_t kElementStep = 7;  // the iterator step over IMathElement
  int32_t status = 0;
  for (;;) {
    Value v;
    if (!arrays->read_entry(kElementStep, iterator, 0, v, &status)) break;
    out.push_back(std::move(v));
  }
  if (RefFn dec = callbacks().xdec_ref.load()) dec(iterator);
  if (status != 1) {
    if (!raise_reader_error(w)) throw_managed("System.InvalidOperationException", "The enumeration failed.", w);
    return false;
  }
  return true;
}

void* BlockOfElements(VariantArg* elements) {
  const char* member = "ctor_002_MathBlock";
  if (enter(kBlock, member, ArgText().variant(elements))) return nullptr;
  auto w = where(kBlock, member);
  std::vector<Value> items;
  if (!enumerable_items(elements, items, w)) return nullptr;
  void* h = new_instance("Velmor.Revuza.MathText.MathBlock");
  if (std::vector<Value>* stored = stored_in(h, kCollection, w)) *stored = std::move(items);
  return h;
}

void* EmptyBlock() {
  const char* member = "ctor_000_MathBlock";
  if (enter(kBlock, member, ArgText())) return nullptr;
  return new_collection("Velmor.Revuza.MathText.MathBlock", {}, where(kBlock, member));
}

void* EmptyParagraph() {
  const char* member = "ctor_000_MathParagraph";
  if (enter(kParagraph, member, ArgText())) return nullptr;
  return new_collection("Velmor.Revuza.MathText.MathParagraph", {}, where(kParagraph, member));
}

void* ParagraphOfBlock(VariantArg* block) {
  const char* member = "ctor_001_MathParagraph";
  if (enter(kParagraph, member, ArgText().variant(block))) return nullptr;
  return new_collection("Velmor.Revuza.MathText.MathParagraph", {handle_arg(block)}, where(kParagraph, member));
}

void* TextOfSymbol(char16_t symbol) {
  const char* member = "ctor_001_MathematicalText";
  if (enter(kText, member, ArgText().integer(symbol))) return nullptr;
  void* h = new_instance(kTextType);
  update(h, where(kText, member), [&](Object& o) { o.properties["value"] = utf16_to_utf8(std::u16string(1, symbol)); });
  return h;
}

// ---- factories ------------------------------------------------------------

template <const char* C>
struct Factories {
  static void Block0(void* self, PyObjectOutArg* out) { block(0, self, ArgText().handle(self), {}, out); }
  static void Block1(void* self, VariantArg* element, PyObjectOutArg* out) {
    block(1, self, ArgText().handle(self).variant(element), {handle_arg(element)}, out);
  }
  static void Block2(void* self, VariantArg* elements, PyObjectOutArg* out) {
    const char* member = call_name(2, "CreateMathBlock");
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(elements))) return;
    auto w = where(C, member);
    void* h = handle_arg(elements);
    if (!h) {
      raise_null("mathElements", w);
      return;
    }
    std::vector<void*> items = handles_in(h, w);
    give_collection(C, member, kIBlockType, items, out, w);
  }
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
  static void paragraph(int n, void* self, const ArgText& args, std::vector<void*> items, PyObjectOutArg* out) {
    const char* member = call_name(n, "CreateMathParagraph");
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    give_collection(C, member, kIParagraphType, items, out, w);
  }
  static void Fraction0(void* self, VariantArg* numerator, VariantArg* denominator, int32_t type,
                        PyObjectOutArg* out) {
    fraction(0, self, numerator, denominator, &type, out);
  }
  static void Fraction1(void* self, VariantArg* numerator, VariantArg* denominator, PyObjectOutArg* out) {
    fraction(1, self, numerator, denominator, nullptr, out);
  }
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
  static void Radical0(void* self, VariantArg* base, VariantArg* degree, PyObjectOutArg* out) {
    const char* member = "call_000_CreateMathRadical";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(base).variant(degree))) return;
    make_element(C, member, kIRadicalType, {{"base", handle_arg(base)}, {"degree", handle_arg(degree)}}, {}, out,
                 where(C, member));
  }
  static void text(int n, void* self, const ArgText& args, PyObjectOutArg* out,
                   const std::optional<std::string>& value, VariantArg* format) {
    const char* member = call_name(n, "CreateMathematicalText");
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    const std::optional<std::string> kind = result_type(C, member, "Velmor.Revuza.MathText.IMathematicalText");
    if (!kind) return;
    void* h = new_instance(*kind);
    if (value) update(h, w, [&](Object& o) { o.properties["value"] = *value; });
    if (format) {
      const WrappedMember m{C, member, "", MemberForm::Instance, "", nullptr};
      kept_handle_set(m, h, "format", handle_arg(format));
    }
    give(h, out, w);
  }
  static std::optional<std::string> text_value(const PyStringArg* s) {
    if (!s || s->length < 0) return std::nullopt;
    return text_of(s);
  }
  static void Text0(void* self, PyObjectOutArg* out) { text(0, self, ArgText().handle(self), out, std::nullopt, nullptr); }
  static void Text1(void* self, char16_t symbol, PyObjectOutArg* out) {
    text(1, self, ArgText().handle(self).integer(symbol), out, utf16_to_utf8(std::u16string(1, symbol)), nullptr);
  }
  static void Text2(void* self, PyStringArg* value, PyObjectOutArg* out) {
    text(2, self, ArgText().handle(self).pystr(value), out, text_value(value), nullptr);
  }
  static void Text3(void* self, PyStringArg* value, VariantArg* format, PyObjectOutArg* out) {
    text(3, self, ArgText().handle(self).pystr(value).variant(format), out, text_value(value), format);
  }
  static void nary(int n, void* self, char16_t symbol, VariantArg* base, VariantArg* lower, VariantArg* upper,
                   PyObjectOutArg* out) {
    const char* member = call_name(n, "CreateMathNaryOperator");
    clear(out);
    ArgText args = ArgText().handle(self).integer(symbol).variant(base);
    if (n < 2) args.variant(lower);
    if (n < 1) args.variant(upper);
    if (!begin(C, member, self, args)) return;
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

// ---- enumerables of elements ---------------------------------------------

// What the enumerable of elements takes as an argument: an array of them, or
// an object that iterates as one (a block).
constexpr char kElementEnumerable[] = "Velmor.WrpGen.Generic.SiApiEnumerable_2652F50E";

int32_t ElementsAssignable(VariantArg* obj) {
  if (enter(kElementEnumerable, "btp_IsAssignable", ArgText().variant(obj))) return -1;
  void* h = handle_arg(obj);
  if (!h) return 0;
  auto o = object(h, where(kElementEnumerable, "btp_IsAssignable"));
  return o && (o->assignable_to("Velmor.Revuza.MathText.IMathElement[]") ||
               o->assignable_to("System.Collections.Generic.IEnumerable`1[Velmor.Revuza.MathText.IMathElement]"));
}

// ---- math portions --------------------------------------------------------

constexpr const char* kParagraphKey = "handle:math_paragraph";  // as the generated getter keeps it

template <const char* C>
struct Portions {
  static void Paragraph(void* self, PyObjectOutArg* out) {
    const char* member = "get_MathParagraph";
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self))) return;
    auto w = where(C, member);
    Storage* s = storage_of(self, w, true);
    if (!s) return;
    auto it = s->held.find(kParagraphKey);
    if (it == s->held.end()) {
      const std::optional<std::string> type = result_type(C, member, kIParagraphType);
      if (!type) return;  // a null result was asked for
      void* paragraph = new_collection(*type, {}, w);
      if ((s = storage_of(self, w, true)) == nullptr) {
        free_handle(paragraph, w);
        return;
      }
      s->held[kParagraphKey] = ref_value(paragraph);
      it = s->held.find(kParagraphKey);
    }
    if (it->second.handle) give(new_alias(it->second.handle, w), out, w);
  }
};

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
    {kElementEnumerable, "btp_IsAssignable", member_fn(&ElementsAssignable)},
    {kIPortion, "get_MathParagraph", member_fn(&Portions<kIPortion>::Paragraph)},
    {kPortion, "get_MathParagraph", member_fn(&Portions<kPortion>::Paragraph)},
};
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
