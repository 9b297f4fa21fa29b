// Collections whose members change their stored elements, in place of the
// generated rows of the same members (which only default), on the class
// and the interface interop classes alike:
//
//   controls:        add_control(control_type, x, y, width, height) a new
//                    Control holding them; remove, remove_at, clear
//   signatures:      add(signature) the signature given; remove_at, clear
//   font rules:      add(rule) the rule given; remove(rule)
//   gradient stops:  add(position, color | preset_color | scheme_color) and
//                    insert(index, ...) a new GradientStop holding them;
//                    remove_at, clear
//   paragraphs, portions: add(item), insert(index, item), remove(item),
//                    remove_at, clear, index_of, contains (by identity)
//   control properties: add(name, value) keeps the name as an element and
//                    the value as the string property `property:<name>`;
//                    remove(name), clear
//
// Length, indexing, iteration and `count` read the same elements.
#include "adding.hpp"
#include "members.hpp"
#include "revuza_kinds.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

// Each collection appears under two interop names, a class and an interface, and both get rows
// built from the same templates, so the two names reach the same implementation. A row macro pairs
// an interop name with a member name and a function. The rows then gather in one table, which the
// registrar at the end hands over. Controls and gradient stops are built from their arguments
// through an Adding, signatures, rules, paragraphs and portions take an item the caller already
// has, and control properties keep text names.
constexpr char kControlsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ControlC_7BD7FA27";
constexpr char kIControls[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IControl_B2E3E106";
constexpr char kSignaturesClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_DigitalS_4AE0626A";
constexpr char kISignatures[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IDigital_9BB2C41D";
constexpr char kRulesClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_FontFall_C62FA05F";
constexpr char kIRules[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IFontFal_EF4234D1";
constexpr char kStopsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Gradient_92333B83";
constexpr char kIStops[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IGradien_53A63455";

constexpr char kParagraphsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_Paragrap_BA0FDD64";
constexpr char kIParagraphs[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IParagra_537B3320";
constexpr char kPortionsClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_PortionC_1D251D94";
constexpr char kIPortions[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IPortion_7498A33E";
constexpr char kPropertiesClass[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_ControlP_AA592F7D";
constexpr char kIProperties[] = "WrpNs_Velmor.WrpNs_Revuza.WrpCs_IControl_63193629";

// A named array and not a literal, because AppendItem takes it as a template argument and C++ does
// not accept a string literal there.
constexpr char kAdd[] = "call_000_Add";
using KEnum32 = KEnumOf<int32_t>;
using KColor = KRecord<drawing::Color>;

// The names pair by position with the kinds given in VELMOR_CONTROL_ROWS: control_type with
// KEnum32, then x, y, width and height with the four KSingle. Change both lists together.
const Adding kAddControl{"call_000_AddControl", "Velmor.Revuza.IControl",
                         {"control_type", "x", "y", "width", "height"}};
constexpr StoredNames kControlNames{"control collection", "control", nullptr, "item", nullptr};
constexpr StoredNames kSignatureNames{"digital signature collection", "signature", nullptr, "signature", nullptr};
constexpr StoredNames kRuleNames{"font fall-back rule collection", "rule", nullptr, "target_rule", nullptr};
constexpr StoredNames kStopNames{"gradient stop collection", "gradient stop", nullptr, "item", nullptr};

constexpr const char* kStop = "Velmor.Revuza.IGradientStop";
// The overload number chooses the colour form: 000 takes a colour record, 001 a preset and 002 a
// scheme colour. The last two both arrive as a 32-bit enum, so only the name given here tells them
// apart; swapping the names would still compile but file the value under the wrong one.
const Adding kAddStop0{"call_000_Add", kStop, {"position", "color"}};
const Adding kAddStop1{"call_001_Add", kStop, {"position", "preset_color"}};
const Adding kAddStop2{"call_002_Add", kStop, {"position", "scheme_color"}};
// Same numbering as the Add forms, with the index in front, so the kinds in the rows must start
// with KInt32.
const Adding kInsertStop0{"call_000_Insert", kStop, {"index", "position", "color"}};
const Adding kInsertStop1{"call_001_Insert", kStop, {"index", "position", "preset_color"}};
const Adding kInsertStop2{"call_002_Insert", kStop, {"index", "position", "scheme_color"}};

constexpr StoredNames kParagraphNames{"paragraph collection", "paragraph", nullptr, "value", nullptr};
constexpr StoredNames kPortionNames{"portion collection", "portion", nullptr, "value", nullptr};
// Add and Remove below pass this collection text to stored_in, and the Clear row uses the same
// object, so the three stay on one list of names.
constexpr StoredNames kPropertyNames{"control property collection", "property", nullptr, "name", nullptr};

// A property lives in two places: its name in the stored list, which gives order and count, and
// its value in the object's properties under "property:" plus the name. The prefix keeps a
// caller's name such as "x" from colliding with a property of the collection itself. C only labels
// the call, while the state hangs on self.
template <const char* C>
struct Properties {
  static void Add(void* self, PyStringArg* name, PyStringArg* value) {
    if (!begin(C, kAdd, self, ArgText().handle(self).pystr(name).pystr(value))) return;
    auto w = where(C, kAdd);
    // A negative length counts as a null name and raises before anything is written. An empty name
    // has length 0 and is accepted, with its value under the bare prefix.
    if (!name || name->length < 0) return raise_null("name", w);
    const std::string key = text_of(name);
    // The value is written on every call, the name only when it is new. Adding "Caption" with "A"
    // and then with "B" leaves one "Caption" in the list, at its first position, and "B" as its
    // value.
    update(self, w, [&](Object& o) { KString::store(o, "property:" + key, value); });
    std::vector<Value>* names = stored_in(self, kPropertyNames.collection, w);
    if (names && index_of_text(*names, key) < 0) names->push_back(text_value(key));
  }
  static void Remove(void* self, PyStringArg* name) {
    const char* member = call_name(0, "Remove");
    if (!begin(C, member, self, ArgText().handle(self).pystr(name))) return;
    auto w = where(C, member);
    const std::string key = text_of(name);
    std::vector<Value>* names = stored_in(self, kPropertyNames.collection, w);
    const int64_t i = names ? index_of_text(*names, key) : -1;
    // An absent name is not an error: the call returns with the list and the values untouched.
    if (i < 0) return;
    names->erase(names->begin() + i);
    // Erases the value along with the name, so no value outlives its entry. The key must be built
    // exactly as in Add.
    update(self, w, [&](Object& o) { o.properties.erase("property:" + key); });
  }
};

// These helpers, like the group macros below, expand to rows without a trailing comma, so the
// place of use supplies the separators.
#define VELMOR_REMOVE_AT_ROW(C, N) {C, call_name(0, "RemoveAt"), member_fn(&StoredMembers<C, N>::RemoveAt)}
#define VELMOR_CLEAR_ROW(C, N) {C, call_name(0, "Clear"), member_fn(&StoredMembers<C, N>::Clear)}
#define VELMOR_REMOVE_ROW(C, N) {C, call_name(0, "Remove"), member_fn(&StoredMembers<C, N>::Remove)}

#define VELMOR_CONTROL_ROWS(C)                                                         \
  VELMOR_ADD_ROW(C, kAddControl, KEnum32, KSingle, KSingle, KSingle, KSingle),         \
      VELMOR_REMOVE_ROW(C, kControlNames), VELMOR_REMOVE_AT_ROW(C, kControlNames),     \
      VELMOR_CLEAR_ROW(C, kControlNames)

#define VELMOR_SIGNATURE_ROWS(C)                                                       \
  {C, kAdd, member_fn(&AppendItem<C, kAdd>::fn)}, VELMOR_REMOVE_AT_ROW(C, kSignatureNames), \
      VELMOR_CLEAR_ROW(C, kSignatureNames)

#define VELMOR_RULE_ROWS(C) {C, kAdd, member_fn(&AppendItem<C, kAdd>::fn)}, VELMOR_REMOVE_ROW(C, kRuleNames)

// The kinds follow the order of the names in each Adding: kInsertStop0 lists index, position and
// color, hence KInt32, KSingle and KColor.
#define VELMOR_STOP_ROWS(C)                                                                     \
  VELMOR_ADD_ROW(C, kAddStop0, KSingle, KColor), VELMOR_ADD_ROW(C, kAddStop1, KSingle, KEnum32), \
      VELMOR_ADD_ROW(C, kAddStop2, KSingle, KEnum32),                                           \
      VELMOR_INSERT_ROW(C, kInsertStop0, KInt32, KSingle, KColor),                               \
      VELMOR_INSERT_ROW(C, kInsertStop1, KInt32, KSingle, KEnum32),                              \
      VELMOR_INSERT_ROW(C, kInsertStop2, KInt32, KSingle, KEnum32),                              \
      VELMOR_REMOVE_AT_ROW(C, kStopNames), VELMOR_CLEAR_ROW(C, kStopNames)

// Add, Insert and Remove come from ItemMembers, RemoveAt and Clear from StoredMembers. Both get
// the same N, so that they work on the same collection.
#define VELMOR_ITEM_ROWS(C, N)                                                                  \
  {C, kAdd, member_fn(&ItemMembers<C, N>::Add)},                                                \
      {C, call_name(0, "Insert"), member_fn(&ItemMembers<C, N>::Insert)},                       \
      {C, call_name(0, "Remove"), member_fn(&ItemMembers<C, N>::Remove)},                       \
      VELMOR_REMOVE_AT_ROW(C, N), VELMOR_CLEAR_ROW(C, N)
// Kept apart from the item rows because the paragraph interface takes those without the lookups.
#define VELMOR_LOOKUP_ROWS(C, N)                                                                \
  {C, call_name(0, "Contains"), member_fn(&ItemMembers<C, N>::Contains)},                       \
      {C, call_name(0, "IndexOf"), member_fn(&StoredMembers<C, N>::IndexOf)}

#define VELMOR_PROPERTY_ROWS(C)                                                        \
  {C, kAdd, member_fn(&Properties<C>::Add)}, {C, call_name(0, "Remove"), member_fn(&Properties<C>::Remove)}, \
      VELMOR_CLEAR_ROW(C, kPropertyNames)

const MemberRow rows[] = {
    VELMOR_ITEM_ROWS(kParagraphsClass, kParagraphNames), VELMOR_LOOKUP_ROWS(kParagraphsClass, kParagraphNames),
    VELMOR_ITEM_ROWS(kIParagraphs, kParagraphNames),  // the interface has no lookups
    VELMOR_ITEM_ROWS(kPortionsClass, kPortionNames), VELMOR_LOOKUP_ROWS(kPortionsClass, kPortionNames),
    VELMOR_ITEM_ROWS(kIPortions, kPortionNames), VELMOR_LOOKUP_ROWS(kIPortions, kPortionNames),
    VELMOR_PROPERTY_ROWS(kPropertiesClass), VELMOR_PROPERTY_ROWS(kIProperties),
    VELMOR_CONTROL_ROWS(kControlsClass), VELMOR_CONTROL_ROWS(kIControls),
    VELMOR_SIGNATURE_ROWS(kSignaturesClass), VELMOR_SIGNATURE_ROWS(kISignatures),
    VELMOR_RULE_ROWS(kRulesClass), VELMOR_RULE_ROWS(kIRules),
    VELMOR_STOP_ROWS(kStopsClass), VELMOR_STOP_ROWS(kIStops),
};
// Must stay below rows: objects in one source file are initialized in order of definition, and the
// table has to be filled before the registrar reads it.
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
