// Animation: the members that change a slide's sequences, an effect's
// behaviours and a motion behaviour's path compute here, in place of the
// generated rows of the same members (which only default), on the class
// and the interface interop classes alike.
//
//   sequence: add_effect (4 overloads)   a new Effect appended: `type` and
//                                        `subtype` as given, the shape (or the
//                                        chart) as its `target_shape`, the
//                                        paragraph kept as `target_paragraph`,
//                                        and a new Timing (its `trigger_type`
//                                        as given) as its `timing`
//             remove, remove_at, clear   by object identity / position
//             remove_by_shape, get_count, get_effects_by_shape,
//             get_effects_by_paragraph   the effects whose target is the
//                                        argument (an IEffect[] for the last two)
//             count                      the number of effects
//   sequence collection: add(shape_trigger)
//                                        a new Sequence appended (the shape as
//                                        its `trigger_shape`); remove,
//                                        remove_at, clear; count
//   behaviour collection: add, insert, index_of, remove (whether it was
//                                        there), remove_at, clear, contains,
//                                        count; None is refused
//   motion path: add, insert             a new MotionCmdPath (`command_type`,
//                                        `points`, `points_type`,
//                                        `is_relative`); remove, remove_at,
//                                        clear; count
//   point collection: count
//   text animation collection: add()     a new TextAnimation appended
//   behaviour property collection: add(property_value), index_of(property_value)
//                                        a new BehaviorProperty of that value
//                                        appended / the position of the first
//                                        one of that value (-1: none)
//   behaviour: properties               the collection, holding its elements
//                                        from the start
//   BehaviorProperty.get_or_create_by_value(value), the 119 predefined ones
//                                        a property of that value, equal to any
//                                        other of the same value; custom unless
//                                        the value is a predefined one's (the
//                                        Python name: `ppt_x`)
//   point: value, Point(time, value, formula); set behaviour: to
//                                        any value, kept as it came and built
//                                        back on reading
//
// The elements are the collection objects' stored elements, so item access,
// iteration and a saved presentation see them; the collections are the
// children the generated getters keep (`main_sequence`, `behaviors`,
// `path`, ...).
#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "members.hpp"
#include "store.hpp"
#include "stored.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {
namespace {

// Gives slide-animation collections and value objects their working behaviour behind a table of
// class and member names. A collection call first reports itself through begin, then fetches the
// list stored in the object, and reads or changes that list; calls that need a new object build
// it, fill its properties, and only then put it in the list. The struct templates take the class
// name as a template argument, so one body serves both the class and its interface, and both reach
// the same state because the storage keys do not depend on that name. Two registrars at namespace
// scope hand the finished rows over.
#define VELMOR_ANIMATION_CLASS(word, suffix) "WrpNs_Velmor.WrpNs_Revuza.WrpNs_Animation.WrpCs_" word "_" suffix

// These are named arrays and not plain literals because they are passed as template arguments,
// which a string literal cannot be. Several classes share the same shortened word, such as the two
// built from "Sequence", so the suffix is what tells them apart and must stay with its constant.
// The macro joins adjacent literals, so both of its arguments have to be literals too.
constexpr char kSequence[] = VELMOR_ANIMATION_CLASS("Sequence", "E50B5FDB");
constexpr char kISequence[] = VELMOR_ANIMATION_CLASS("ISequenc", "C47C3DE4");
constexpr char kSequences[] = VELMOR_ANIMATION_CLASS("Sequence", "8B80B25A");
constexpr char kISequences[] = VELMOR_ANIMATION_CLASS("ISequenc", "8A12B00B");
constexpr char kBehaviors[] = VELMOR_ANIMATION_CLASS("Behavior", "F8A0D9F9");
constexpr char kIBehaviors[] = VELMOR_ANIMATION_CLASS("IBehavio", "595C8511");
constexpr char kPath[] = VELMOR_ANIMATION_CLASS("MotionPa", "99DDD8CA");
constexpr char kIPath[] = VELMOR_ANIMATION_CLASS("IMotionP", "78E93A93");
constexpr char kPoints[] = VELMOR_ANIMATION_CLASS("PointCol", "28217EC5");
constexpr char kIPoints[] = VELMOR_ANIMATION_CLASS("IPointCo", "A16B1E52");
constexpr char kTextAnimations[] = VELMOR_ANIMATION_CLASS("TextAnim", "97E5D16E");
constexpr char kProperties[] = VELMOR_ANIMATION_CLASS("Behavior", "5793B873");
constexpr char kIProperties[] = VELMOR_ANIMATION_CLASS("IBehavio", "961EA158");
constexpr char kBehavior[] = VELMOR_ANIMATION_CLASS("Behavior", "16EDDEB2");
constexpr char kIBehavior[] = VELMOR_ANIMATION_CLASS("IBehavio", "D72F2413");
constexpr char kProperty[] = VELMOR_ANIMATION_CLASS("Behavior", "89E1D321");
constexpr char kPoint[] = VELMOR_ANIMATION_CLASS("Point", "2639C412");
constexpr char kIPoint[] = VELMOR_ANIMATION_CLASS("IPoint", "FF549F02");
constexpr char kSetEffect[] = VELMOR_ANIMATION_CLASS("SetEffec", "97F2B25C");
constexpr char kISetEffect[] = VELMOR_ANIMATION_CLASS("ISetEffe", "FEA85006");

// Type names are used in two ways: some are handed to result_type, which settles the type to
// create, and others go straight to new_instance. The property type name also becomes part of the
// equality key built in new_property.
constexpr const char* kEffectType = "Velmor.Revuza.Animation.IEffect";
constexpr const char* kTimingType = "Velmor.Revuza.Animation.Timing";
constexpr const char* kPropertyType = "Velmor.Revuza.Animation.BehaviorProperty";
constexpr const char* kEffectsArray = "0CD08794";
constexpr const char* kPointsArray = "2A1D6ECF";
constexpr const char* kTargetShape = "target_shape";          // as the getter of `target_shape` keeps it
constexpr const char* kTargetParagraph = "target_paragraph";  // no getter: kept for finding the effects

// The first field is the name that stored_in is called with, here and in the templates below, so
// it has to stay the same for all code that works on one kind of collection. The effects are the
// one kind here that also names an array type.
constexpr StoredNames kEffectNames{"sequence", "effect", kEffectsArray, "item", nullptr};
constexpr StoredNames kSequenceNames{"sequence collection", "sequence", nullptr, "item", nullptr};
constexpr StoredNames kCommandNames{"motion path", "path command", nullptr, "item", nullptr};

// Builds the descriptor that kept_handle_set wants when the running member is a method and not the
// property being filled. The key field stays empty because the property's key is passed to
// kept_handle_set separately.
WrappedMember member_of(const char* cls, const char* member, const char* declared) {
  return WrappedMember{cls, member, declared, MemberForm::Instance, "", nullptr};
}

// The object kept under `key` (its handle is the object's own), or null.
void* kept(void* self, const char* key, std::string_view w) {
  // A read only needs existing storage, so this leaves out the `true` that the writing calls pass,
  // and an object with no storage simply has nothing kept.
  Storage* s = storage_of(self, w);
  if (!s) return nullptr;
  // Kept objects sit under a prefixed key, for example "handle:target_shape", which separates them
  // from entries such as "points" or "value:to" in the same map.
  auto it = s->held.find(std::string("handle:") + key);
  return it != s->held.end() ? it->second.handle : nullptr;
}

// Whether the element `h` keeps, under `key`, the object behind `target`.
bool targets(void* h, const char* key, void* target, std::string_view w) {
  // A null element or a null target never matches. Asking for None therefore finds no effects, not
  // those that were added without a target.
  void* t = h && target ? kept(h, key, w) : nullptr;
  // Handles are compared by the identity behind them, because one object can be reached through
  // several handles, as new_alias shows, and comparing the pointers would miss such matches.
  return t && handle_id(t) == handle_id(target);
}

// ---- sequences ----

template <const char* C>
struct Effects {
  // A new effect on `target` (kept under `key`), appended and answered.
  static void add(const char* member, void* self, const ArgText& args, const char* key, VariantArg* target,
                  int32_t type, int32_t subtype, int32_t trigger, PyObjectOutArg* out) {
    // The output is cleared before anything can fail, so every early return below leaves it
    // cleared.
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    // The list is fetched before any object is created, so a collection that has none ends the
    // call with nothing to release.
    std::vector<Value>* items = stored_in(self, kEffectNames.collection, w);
    if (!items) return;
    const std::optional<std::string> effect_type = result_type(C, member, kEffectType);
    if (!effect_type) return;  // a null result was asked for
    void* effect = new_instance(*effect_type);
    // The enum values are written while the effect is still private to this call, so nobody can
    // find it in the sequence half filled.
    update(effect, w, [&](Object& o) {
      KEnumOf<int32_t>::store(o, "type", type);
      KEnumOf<int32_t>::store(o, "subtype", subtype);
    });
    // One descriptor serves both kept objects, the target and the timing; the key passed beside it
    // tells them apart.
    const WrappedMember m = member_of(C, member, kEffectType);
    kept_handle_set(m, effect, key, handle_arg(target));
    // The trigger belongs to the timing and not to the effect, so a second object is made for it.
    // Its local handle is released as soon as the effect keeps the timing, because nothing else in
    // this call needs it.
    void* timing = new_instance(kTimingType);
    update(timing, w, [&](Object& o) { KEnumOf<int32_t>::store(o, "trigger_type", trigger); });
    kept_handle_set(m, effect, "timing", timing);
    free_handle(timing, w);
    // The list is looked up again, so that no pointer taken before the objects were created is
    // used after it. If the lookup fails, the effect has no owner yet and must be released here;
    // otherwise place puts it last and answers it.
    if ((items = stored_in(self, kEffectNames.collection, w)) != nullptr)
      place(*items, kAtEnd, effect, out, w);
    else
      free_handle(effect, w);
  }
  // The four overloads differ in their argument text, in the overload number in call_name and in
  // the key that the target is kept under; all the work is in add. The argument text lists the
  // values in the order of the signature.
  static void Add0(void* self, VariantArg* shape, int32_t type, int32_t subtype, int32_t trigger,
                   PyObjectOutArg* out) {
    add(call_name(0, "AddEffect"), self,
        ArgText().handle(self).variant(shape).integer(type).integer(subtype).integer(trigger), kTargetShape, shape,
        type, subtype, trigger, out);
  }
  // The paragraph goes under its own key, so effects added this way are found by ByParagraph,
  // while ByShape, CountOf and RemoveByShape pass over them.
  static void Add1(void* self, VariantArg* paragraph, int32_t type, int32_t subtype, int32_t trigger,
                   PyObjectOutArg* out) {
    add(call_name(1, "AddEffect"), self,
        ArgText().handle(self).variant(paragraph).integer(type).integer(subtype).integer(trigger), kTargetParagraph,
        paragraph, type, subtype, trigger, out);
  }
  // A chart is kept under the same key as a shape. Passing that chart to ByShape, CountOf or
  // RemoveByShape therefore matches the effects that this overload and the next one add.
  static void Add2(void* self, VariantArg* chart, int32_t grouping, int32_t index, int32_t type, int32_t subtype,
                   int32_t trigger, PyObjectOutArg* out) {
    add(call_name(2, "AddEffect"), self,
        ArgText().handle(self).variant(chart).integer(grouping).integer(index).integer(type).integer(subtype).integer(
            trigger),
        kTargetShape, chart, type, subtype, trigger, out);
  }
  static void Add3(void* self, VariantArg* chart, int32_t grouping, int32_t series, int32_t categories, int32_t type,
                   int32_t subtype, int32_t trigger, PyObjectOutArg* out) {
    add(call_name(3, "AddEffect"), self,
        ArgText()
            .handle(self)
            .variant(chart)
            .integer(grouping)
            .integer(series)
            .integer(categories)
            .integer(type)
            .integer(subtype)
            .integer(trigger),
        kTargetShape, chart, type, subtype, trigger, out);
  }

  // The effects whose target (kept under `key`) is `target`.
  static std::vector<Value> of(void* self, const char* key, VariantArg* target, std::string_view w) {
    // Matching elements are copied in sequence order and the sequence itself is left as it was.
    // Without a stored list the answer is an empty vector, so callers need no separate check.
    std::vector<Value> found;
    if (std::vector<Value>* items = stored_in(self, kEffectNames.collection, w))
      for (const Value& v : *items)
        if (targets(v.handle, key, handle_arg(target), w)) found.push_back(v);
    return found;
  }
  // Shared by the two lookups that answer an array. When nothing matches, array_of still receives
  // an empty vector, so finding nothing is kept apart from a call that begin stopped, which
  // answers null.
  static void* by(const char* member, void* self, const char* key, VariantArg* target) {
    if (!begin(C, member, self, ArgText().handle(self).variant(target))) return nullptr;
    auto w = where(C, member);
    return array_of(of(self, key, target, w), kEffectsArray, std::nullopt, w);
  }
  static void* ByShape(void* self, VariantArg* shape) {
    return by(call_name(0, "GetEffectsByShape"), self, kTargetShape, shape);
  }
  static void* ByParagraph(void* self, VariantArg* paragraph) {
    return by(call_name(0, "GetEffectsByParagraph"), self, kTargetParagraph, paragraph);
  }
  // Counts the effects on one shape, unlike the get_Count row, which counts the whole sequence.
  // With effects on shapes A, B and A, asking for A gives 2 here while get_Count gives 3.
  static int32_t CountOf(void* self, VariantArg* shape) {
    const char* member = call_name(0, "GetCount");
    if (!begin(C, member, self, ArgText().handle(self).variant(shape))) return 0;
    return static_cast<int32_t>(of(self, kTargetShape, shape, where(C, member)).size());
  }
  // Removes all effects on the shape in one pass, and does nothing when none match. Effects kept
  // under a paragraph have no entry under the shape key, so they stay.
  static void RemoveByShape(void* self, VariantArg* shape) {
    const char* member = call_name(0, "RemoveByShape");
    if (!begin(C, member, self, ArgText().handle(self).variant(shape))) return;
    auto w = where(C, member);
    std::vector<Value>* items = stored_in(self, kEffectNames.collection, w);
    if (!items) return;
    // Survivors are moved into a second vector in their old order, which avoids erasing from the
    // list while walking it. For effects on A, B and A, removing A leaves only the one on B. The
    // match is tested before an element is moved from, since a moved element could no longer be
    // asked for its target.
    std::vector<Value> rest;
    for (Value& v : *items)
      if (!targets(v.handle, kTargetShape, handle_arg(shape), w)) rest.push_back(std::move(v));
    *items = std::move(rest);
  }
};

// The overload number in each row must be the one the function itself passes to begin, because the
// name is written in both places. The expansion ends without a comma, so the table that uses it
// supplies one.
#define VELMOR_SEQUENCE_ROWS(C)                                                                     \
  {C, call_name(0, "AddEffect"), member_fn(&Effects<C>::Add0)},                                     \
      {C, call_name(1, "AddEffect"), member_fn(&Effects<C>::Add1)},                                 \
      {C, call_name(2, "AddEffect"), member_fn(&Effects<C>::Add2)},                                 \
      {C, call_name(3, "AddEffect"), member_fn(&Effects<C>::Add3)},                                 \
      {C, call_name(0, "Remove"), member_fn(&StoredMembers<C, kEffectNames>::Remove)},              \
      {C, call_name(0, "RemoveAt"), member_fn(&StoredMembers<C, kEffectNames>::RemoveAt)},          \
      {C, call_name(0, "Clear"), member_fn(&StoredMembers<C, kEffectNames>::Clear)},                \
      {C, call_name(0, "RemoveByShape"), member_fn(&Effects<C>::RemoveByShape)},                    \
      {C, call_name(0, "GetEffectsByShape"), member_fn(&Effects<C>::ByShape)},                      \
      {C, call_name(0, "GetEffectsByParagraph"), member_fn(&Effects<C>::ByParagraph)},              \
      {C, call_name(0, "GetCount"), member_fn(&Effects<C>::CountOf)},                               \
  {                                                                                                 \
    C, "get_Count", member_fn(&StoredMembers<C, kEffectNames>::Count)                               \
  }

// Creates sequences for the collection of triggered sequences. Only adding needs code of its own,
// since the remaining members work on any stored list and come from StoredMembers.
template <const char* C>
struct Sequences {
  static void Add(void* self, VariantArg* trigger, PyObjectOutArg* out) {
    const char* member = call_name(0, "Add");
    clear(out);
    if (!begin(C, member, self, ArgText().handle(self).variant(trigger))) return;
    auto w = where(C, member);
    // The type is settled before anything is created, so a request for a null result ends with the
    // collection unchanged and the output cleared.
    const std::optional<std::string> type = result_type(C, member, "Velmor.Revuza.Animation.ISequence");
    if (!type) return;  // a null result was asked for
    void* sequence = new_instance(*type);
    // The descriptor borrows the characters of `type`, which is fine because it is used only
    // within this statement while `type` is still alive. The trigger shape is kept before the
    // sequence is placed, so the stored sequence already has it.
    kept_handle_set(member_of(C, member, type->c_str()), sequence, "trigger_shape", handle_arg(trigger));
    // The list is fetched only now, after the last call that creates or changes an object, so one
    // lookup is enough. Without a list the new sequence is released, as nothing has taken it over.
    if (std::vector<Value>* items = stored_in(self, kSequenceNames.collection, w))
      place(*items, kAtEnd, sequence, out, w);
    else
      free_handle(sequence, w);
  }
};

// Remove, RemoveAt, Clear and get_Count must be built on the same StoredNames as the list that Add
// fills, or they would work under another collection name.
#define VELMOR_SEQUENCES_ROWS(C)                                                                    \
  {C, call_name(0, "Add"), member_fn(&Sequences<C>::Add)},                                          \
      {C, call_name(0, "Remove"), member_fn(&StoredMembers<C, kSequenceNames>::Remove)},            \
      {C, call_name(0, "RemoveAt"), member_fn(&StoredMembers<C, kSequenceNames>::RemoveAt)},        \
      {C, call_name(0, "Clear"), member_fn(&StoredMembers<C, kSequenceNames>::Clear)},              \
  {                                                                                                 \
    C, "get_Count", member_fn(&StoredMembers<C, kSequenceNames>::Count)                             \
  }

// ---- behaviours ----

constexpr StoredNames kBehaviorNames{"behavior collection", "behavior", nullptr, "item", nullptr};

// Holds behaviours that the caller has already made, unlike the sequence and path collections,
// whose add members create their elements. Adding therefore stores a further handle to an existing
// object and not a copy of it.
template <const char* C>
struct Behaviors {
  static std::vector<Value>* items_of(void* self, std::string_view w) {
    return stored_in(self, kBehaviorNames.collection, w);
  }
  // The behaviour of `item` as an element (a handle of the collection's
  // own); null with ArgumentNullException raised for None.
  static void* element(VariantArg* item, std::string_view w) {
    // None arrives as a null handle and is turned into an exception here, before any alias exists.
    void* h = handle_arg(item);
    if (!h) {
      raise_null("item", w);
      return nullptr;
    }
    // The list needs a handle it can release by itself; storing the caller's own would leave two
    // owners for one handle.
    return new_alias(h, w);
  }
  // Add and Insert both end up here, with kAtEnd standing for the position behind the last
  // element. The member name is passed in so that begin sees the member that was really called.
  static void insert_at(const char* member, void* self, int64_t index, VariantArg* item, const ArgText& args) {
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    std::vector<Value>* items = items_of(self, w);
    // The position is checked before the item. An index the list will not take therefore ends the
    // call before an alias is made, and no handle is left over without an owner.
    if (!items || !insertable(*items, index, w)) return;
    // kAtEnd is a marker and not an offset, so it must be mapped to end() before any iterator
    // arithmetic. Inserting at 1 into a list of a and b gives a, item, b. ref_value passes the
    // alias on to the list, so it is not released here.
    if (void* h = element(item, w))
      items->insert(index == kAtEnd ? items->end() : items->begin() + index, ref_value(h));
  }
  static void Add(void* self, VariantArg* item) {
    insert_at(call_name(0, "Add"), self, kAtEnd, item, ArgText().handle(self).variant(item));
  }
  static void Insert(void* self, int32_t index, VariantArg* item) {
    insert_at(call_name(0, "Insert"), self, index, item, ArgText().handle(self).integer(index).variant(item));
  }
  // Runs begin for its caller, so IndexOf, Contains and Remove must not call it again. The answer
  // is -1 when the call is stopped, when there is no list and when the item is not found, and
  // callers cannot tell these cases apart.
  static int64_t find(const char* member, void* self, VariantArg* item) {
    if (!begin(C, member, self, ArgText().handle(self).variant(item))) return -1;
    std::vector<Value>* items = items_of(self, where(C, member));
    return items ? index_in(*items, handle_arg(item)) : -1;
  }
  static int32_t IndexOf(void* self, VariantArg* item) {
    return static_cast<int32_t>(find(call_name(0, "IndexOf"), self, item));
  }
  // Position 0 is a hit, so the test has to be for zero or more and not for a nonzero result.
  static uint8_t Contains(void* self, VariantArg* item) { return find(call_name(0, "Contains"), self, item) >= 0; }
  static uint8_t Remove(void* self, VariantArg* item) {
    const char* member = call_name(0, "Remove");
    // The search already reports the call to begin. The list is fetched again only after a hit,
    // and nothing changes it in between, so the position still fits.
    const int64_t i = find(member, self, item);
    std::vector<Value>* items = i >= 0 ? items_of(self, where(C, member)) : nullptr;
    if (!items) return 0;
    // One entry is erased, so a second entry for the same behaviour would stay. Removing b from a,
    // b, c finds position 1, leaves a, c and answers 1.
    items->erase(items->begin() + i);
    return 1;
  }
};

// Remove comes from Behaviors and not from StoredMembers, because here it has to answer whether
// the item was present. RemoveAt, Clear and get_Count need nothing special and use the shared
// versions.
#define VELMOR_BEHAVIORS_ROWS(C)                                                                    \
  {C, call_name(0, "Add"), member_fn(&Behaviors<C>::Add)},                                          \
      {C, call_name(0, "Insert"), member_fn(&Behaviors<C>::Insert)},                                \
      {C, call_name(0, "IndexOf"), member_fn(&Behaviors<C>::IndexOf)},                              \
      {C, call_name(0, "Contains"), member_fn(&Behaviors<C>::Contains)},                            \
      {C, call_name(0, "Remove"), member_fn(&Behaviors<C>::Remove)},                                \
      {C, call_name(0, "RemoveAt"), member_fn(&StoredMembers<C, kBehaviorNames>::RemoveAt)},        \
      {C, call_name(0, "Clear"), member_fn(&StoredMembers<C, kBehaviorNames>::Clear)},              \
  {                                                                                                 \
    C, "get_Count", member_fn(&StoredMembers<C, kBehaviorNames>::Count)                             \
  }

// ---- motion paths ----

template <const char* C>
struct Commands {
  // A new path command holding the arguments; null with an exception
  // raised when the points cannot be read.
  static void* command(const char* member, int32_t type, VariantArg* points, int32_t points_type, uint8_t relative,
                       std::string_view w) {
    // The readers for generic arrays are looked up at run time and may not be there, in which case
    // no command is made.
    const GenericArrays* arrays = registered_generic_arrays(w);
    Value elements;
    if (!arrays) return nullptr;
    // The points are read before the command is created, so a failed read leaves nothing to
    // release. It also comes before the null-result check, so unreadable points raise an exception
    // even when a null result was asked for.
    if (!arrays->read(kPointsArray, points, elements, w)) {
      raise_reader_error(w);
      return nullptr;
    }
    // A null answer from here has no exception behind it, unlike the one for unreadable points;
    // the caller treats both alike and stores nothing.
    const std::optional<std::string> kind = result_type(C, member, "Velmor.Revuza.Animation.IMotionCmdPath");
    if (!kind) return nullptr;  // a null result was asked for
    void* h = new_instance(*kind);
    // The scalar arguments become ordinary properties of the object, while the points, being a
    // whole array, go into the held storage below.
    update(h, w, [&](Object& o) {
      KEnumOf<int32_t>::store(o, "command_type", type);
      KEnumOf<int32_t>::store(o, "points_type", points_type);
      KBool::store(o, "is_relative", relative);
    });
    // Passing `true` asks for storage on an object that was only just created. The elements are
    // moved, so `elements` must not be used after this line.
    if (Storage* s = storage_of(h, w, true)) s->held["points"] = std::move(elements);  // as `points` reads them
    return h;
  }
  // Common body of Add and Insert. A null `out` means that the command is stored without being
  // answered, which is how Insert calls it.
  static void at(const char* member, void* self, int64_t index, int32_t type, VariantArg* points,
                 int32_t points_type, uint8_t relative, PyObjectOutArg* out, const ArgText& args) {
    clear(out);
    if (!begin(C, member, self, args)) return;
    auto w = where(C, member);
    std::vector<Value>* items = stored_in(self, kCommandNames.collection, w);
    // The index is checked before the command is built, so a refused position costs no object and
    // the points are never read.
    if (!items || !insertable(*items, index, w)) return;
    void* h = command(member, type, points, points_type, relative, w);
    if (!h) return;
    // Building the command runs a good deal of other code, so the list is fetched afresh and the
    // earlier pointer is dropped. If there is no list now, the command has no owner and is
    // released here.
    if ((items = stored_in(self, kCommandNames.collection, w)) == nullptr) {
      free_handle(h, w);
      return;
    }
    // With an output to fill, place does both jobs: it stores the command at the index and answers
    // it.
    if (out) {
      place(*items, index, h, out, w);
      return;
    }
    // Nobody else holds this handle, so it goes to the list as it is, with no alias needed. As in
    // Behaviors, kAtEnd has to become end() before it could be added to begin().
    items->insert(index == kAtEnd ? items->end() : items->begin() + index, ref_value(h));
  }
  // `relative` arrives as a byte, and any nonzero value counts as true in the argument text.
  static void Add(void* self, int32_t type, VariantArg* points, int32_t points_type, uint8_t relative,
                  PyObjectOutArg* out) {
    at(call_name(0, "Add"), self, kAtEnd, type, points, points_type, relative, out,
       ArgText().handle(self).integer(type).variant(points).integer(points_type).boolean(relative != 0));
  }
  // This member answers nothing, so it passes a null `out` and the command ends up in the list
  // alone.
  static void Insert(void* self, int32_t index, int32_t type, VariantArg* points, int32_t points_type,
                     uint8_t relative) {
    at(call_name(0, "Insert"), self, index, type, points, points_type, relative, nullptr,
       ArgText().handle(self).integer(index).integer(type).variant(points).integer(points_type).boolean(relative != 0));
  }
};

// Add and Insert come from Commands because they must build a command from their arguments; the
// removing and counting members need only the stored list.
#define VELMOR_PATH_ROWS(C)                                                                         \
  {C, call_name(0, "Add"), member_fn(&Commands<C>::Add)},                                           \
      {C, call_name(0, "Insert"), member_fn(&Commands<C>::Insert)},                                 \
      {C, call_name(0, "Remove"), member_fn(&StoredMembers<C, kCommandNames>::Remove)},             \
      {C, call_name(0, "RemoveAt"), member_fn(&StoredMembers<C, kCommandNames>::RemoveAt)},         \
      {C, call_name(0, "Clear"), member_fn(&StoredMembers<C, kCommandNames>::Clear)},               \
  {                                                                                                 \
    C, "get_Count", member_fn(&StoredMembers<C, kCommandNames>::Count)                              \
  }

// Used only for the get_Count rows of the point collection, on the class and on its interface.
constexpr StoredNames kPointNames{"point collection", "point", nullptr, "item", nullptr};

// ---- text animations ----

void* AddTextAnimation(void* self) {
  // This class is registered under a single name, so the function is no template and uses
  // kTextAnimations directly. It answers through its return value and not through an output
  // argument.
  const char* member = call_name(0, "Add");
  if (!begin(kTextAnimations, member, self, ArgText().handle(self))) return nullptr;
  auto w = where(kTextAnimations, member);
  const std::optional<std::string> type = result_type(kTextAnimations, member, "Velmor.Revuza.Animation.TextAnimation");
  // Both conditions are settled before the object is created: a null result asked for, or a
  // missing list, ends the call with nothing to clean up.
  std::vector<Value>* items = type ? stored_in(self, "text animation collection", w) : nullptr;
  if (!items) return nullptr;
  void* h = new_instance(*type);
  // The list takes the handle from new_instance and the caller receives an alias of the same
  // object. Each can then be released without affecting the other, and changes made through the
  // returned handle show up in the stored element.
  items->push_back(ref_value(h));
  return new_alias(h, w);
}

// ---- behaviour properties ----

// A behaviour's properties: the child the generated getter would keep,
// holding stored elements from the start (the generic list's members read
// only those).
template <const char* C>
void GetProperties(void* self, PyObjectOutArg* out) {
  // Being a static inside a template, there is one descriptor for each class name. Its key
  // "properties" is the one the child is kept under, so the class and the interface name the same
  // child.
  static const WrappedMember m{C, "get_Properties", kPropertyType, MemberForm::Get, "properties", nullptr};
  clear(out);
  if (!begin(C, m.member, self, ArgText().handle(self).pointer(out))) return;
  auto w = where(C, m.member);
  // The child comes from the usual getter path; what this function adds is the check on its stored
  // list below.
  MemberResult r = member_result(m, self, "Velmor.Revuza.Animation.IBehaviorPropertyCollection", ResultShape::Object);
  // Asking for the list is the point of this call, although its result is only tested for null. If
  // there is none, the handle is released and the output stays cleared. A null child skips the
  // test and is passed on as null.
  if (r.handle && !stored_in(r.handle, "behavior property collection", w)) {
    free_handle(r.handle, w);
    return;
  }
  give(r.handle, out, w);
}

// Each row is used twice: its getter name becomes a registered static member, and its value takes
// part in the test for custom properties. Adding a row therefore adds a getter and also makes that
// value stop being custom, wherever it is created from.
struct Predefined {
  const char* member;  // getsa_<Name>
  const char* value;
};
// The predefined behaviour properties: the static getter and the value of each.
constexpr Predefined kPredefined[] = {
    {"getsa_PptX", "ppt_x"}, {"getsa_PptY", "ppt_y"}, {"getsa_PptW", "ppt_w"}, {"getsa_PptH", "ppt_h"},
    {"getsa_PptC", "ppt_c"}, {"getsa_PptR", "ppt_r"}, {"getsa_XShear", "x_shear"}, {"getsa_YShear", "y_shear"},
    {"getsa_Image", "image"}, {"getsa_ScaleX", "scale_x"}, {"getsa_ScaleY", "scale_y"}, {"getsa_R", "r"},
    {"getsa_StyleOpacity", "style_opacity"}, {"getsa_StyleRotation", "style_rotation"},
    {"getsa_StyleVisibility", "style_visibility"}, {"getsa_StyleColor", "style_color"},
    {"getsa_StyleFontSize", "style_font_size"}, {"getsa_StyleFontWeight", "style_font_weight"},
    {"getsa_StyleFontStyle", "style_font_style"}, {"getsa_StyleFontFamily", "style_font_family"},
    {"getsa_StyleTextEffectEmboss", "style_text_effect_emboss"}, {"getsa_StyleTextShadow", "style_text_shadow"},
    {"getsa_StyleTextTransform", "style_text_transform"},
    {"getsa_StyleTextDecorationUnderline", "style_text_decoration_underline"},
    {"getsa_StyleTextEffectOutline", "style_text_effect_outline"},
    {"getsa_StyleTextDecorationLineThrough", "style_text_decoration_line_through"},
    {"getsa_StyleSRotation", "style_s_rotation"}, {"getsa_ImageDataCropTop", "image_data_crop_top"},
    {"getsa_ImageDataCropBottom", "image_data_crop_bottom"}, {"getsa_ImageDataCropLeft", "image_data_crop_left"},
    {"getsa_ImageDataCropRight", "image_data_crop_right"}, {"getsa_ImageDataGain", "image_data_gain"},
    {"getsa_ImageDataBlacklevel", "image_data_blacklevel"}, {"getsa_ImageDataGamma", "image_data_gamma"},
    {"getsa_ImageDataGrayscale", "image_data_grayscale"}, {"getsa_ImageDataChromakey", "image_data_chromakey"},
    {"getsa_FillOn", "fill_on"}, {"getsa_FillType", "fill_type"}, {"getsa_FillOpacity", "fill_opacity"},
    {"getsa_FillColor2", "fill_color2"}, {"getsa_FillMethod", "fill_method"},
    {"getsa_FillOpacity2", "fill_opacity2"}, {"getsa_FillAngle", "fill_angle"}, {"getsa_FillFocus", "fill_focus"},
    {"getsa_FillFocusPositionX", "fill_focus_position_x"}, {"getsa_FillFocusPositionY", "fill_focus_position_y"},
    {"getsa_FillFocusSizeX", "fill_focus_size_x"}, {"getsa_FillFocusSizeY", "fill_focus_size_y"},
    {"getsa_StrokeOn", "stroke_on"}, {"getsa_StrokeColor", "stroke_color"}, {"getsa_StrokeWeight", "stroke_weight"},
    {"getsa_StrokeOpacity", "stroke_opacity"}, {"getsa_StrokeLineStyle", "stroke_line_style"},
    {"getsa_StrokeDashStyle", "stroke_dash_style"}, {"getsa_StrokeFillType", "stroke_fill_type"},
    {"getsa_StrokeSrc", "stroke_src"}, {"getsa_StrokeColor2", "stroke_color2"},
    {"getsa_StrokeImageSizeX", "stroke_image_size_x"}, {"getsa_StrokeImageSizeY", "stroke_image_size_y"},
    {"getsa_StrokeStartArrow", "stroke_start_arrow"}, {"getsa_StrokeEndArrow", "stroke_end_arrow"},
    {"getsa_StrokeStartArrowWidth", "stroke_start_arrow_width"},
    {"getsa_StrokeStartArrowLength", "stroke_start_arrow_length"},
    {"getsa_StrokeEndArrowWidth", "stroke_end_arrow_width"},
    {"getsa_StrokeEndArrowLength", "stroke_end_arrow_length"}, {"getsa_ShadowOn", "shadow_on"},
    {"getsa_ShadowType", "shadow_type"}, {"getsa_ShadowColor", "shadow_color"},
    {"getsa_ShadowColor2", "shadow_color2"}, {"getsa_ShadowOpacity", "shadow_opacity"},
    {"getsa_ShadowOffsetX", "shadow_offset_x"}, {"getsa_ShadowOffsetY", "shadow_offset_y"},
    {"getsa_ShadowOffset2X", "shadow_offset_2x"}, {"getsa_ShadowOffset2Y", "shadow_offset_2y"},
    {"getsa_ShadowOriginX", "shadow_origin_x"}, {"getsa_ShadowOriginY", "shadow_origin_y"},
    {"getsa_ShadowMatrixXtoX", "shadow_matrix_xto_x"}, {"getsa_ShadowMatrixXtoY", "shadow_matrix_xto_y"},
    {"getsa_ShadowMatrixYtoX", "shadow_matrix_yto_x"}, {"getsa_ShadowMatrixYtoY", "shadow_matrix_yto_y"},
    {"getsa_ShadowMatrixPerspectiveX", "shadow_matrix_perspective_x"},
    {"getsa_ShadowMatrixPerspectiveY", "shadow_matrix_perspective_y"}, {"getsa_SkewOn", "skew_on"},
    {"getsa_SkewOffsetX", "skew_offset_x"}, {"getsa_SkewOffsetY", "skew_offset_y"},
    {"getsa_SkewOriginX", "skew_origin_x"}, {"getsa_SkewOriginY", "skew_origin_y"},
    {"getsa_SkewMatrixXtoX", "skew_matrix_xto_x"}, {"getsa_SkewMatrixXtoY", "skew_matrix_xto_y"},
    {"getsa_SkewMatrixYtoX", "skew_matrix_yto_x"}, {"getsa_SkewMatrixYtoY", "skew_matrix_yto_y"},
    {"getsa_SkewMatrixPerspectiveX", "skew_matrix_perspective_x"},
    {"getsa_SkewMatrixPerspectiveY", "skew_matrix_perspective_y"}, {"getsa_ExtrusionOn", "extrusion_on"},
    {"getsa_ExtrusionType", "extrusion_type"}, {"getsa_ExtrusionRender", "extrusion_render"},
    {"getsa_ExtrusionViewPointOriginX", "extrusion_view_point_origin_x"},
    {"getsa_ExtrusionViewPointOriginY", "extrusion_view_point_origin_y"},
    {"getsa_ExtrusionViewPointX", "extrusion_view_point_x"},
    {"getsa_ExtrusionViewPointY", "extrusion_view_point_y"},
    {"getsa_ExtrusionViewPointZ", "extrusion_view_point_z"}, {"getsa_ExtrusionPlane", "extrusion_plane"},
    {"getsa_ExtrusionSkewAngle", "extrusion_skew_angle"}, {"getsa_ExtrusionSkewAmt", "extrusion_skew_amt"},
    {"getsa_ExtrusionBackDepth", "extrusion_back_depth"}, {"getsa_ExtrusionForeDepth", "extrusion_fore_depth"},
    {"getsa_ExtrusionOrientationX", "extrusion_orientation_x"},
    {"getsa_ExtrusionOrientationY", "extrusion_orientation_y"},
    {"getsa_ExtrusionOrientationZ", "extrusion_orientation_z"},
    {"getsa_ExtrusionOrientationAngle", "extrusion_orientation_angle"}, {"getsa_ExtrusionColor", "extrusion_color"},
    {"getsa_ExtrusionRotationAngleX", "extrusion_rotation_angle_x"},
    {"getsa_ExtrusionRotationAngleY", "extrusion_rotation_angle_y"},
    {"getsa_ExtrusionLockRotationCenter", "extrusion_lock_rotation_center"},
    {"getsa_ExtrusionAutoRotationCenter", "extrusion_auto_rotation_center"},
    {"getsa_ExtrusionRotationCenterX", "extrusion_rotation_center_x"},
    {"getsa_ExtrusionRotationCenterY", "extrusion_rotation_center_y"},
    {"getsa_ExtrusionRotationCenterZ", "extrusion_rotation_center_z"},
    {"getsa_ExtrusionColorMode", "extrusion_color_mode"},
};

// Declared ahead of its body because PredefinedProperty calls it with arguments that do not depend
// on the template parameter, so the name must be known where the template is written.
void* new_property(const std::string& text, std::string_view w);

// A predefined property: a new object each read, equal to every other of
// its value.
template <size_t I>
void* PredefinedProperty() {
  // The row is picked at compile time. A registered function receives no hint about which getter
  // was called, so each row needs a function of its own, and the index is what makes them
  // different.
  const Predefined& row = kPredefined[I];
  // The static members use enter, which has no object to take and whose true answer means stop,
  // the reverse of begin.
  if (enter(kProperty, row.member, ArgText())) return nullptr;
  return new_property(row.value, where(kProperty, row.member));
}

// Expands to one table row for each index. Index 0, for example, pairs the name getsa_PptX with
// PredefinedProperty<0>, which answers a property of value "ppt_x".
template <size_t... I>
std::array<MemberRow, sizeof...(I)> predefined_rows(std::index_sequence<I...>) {
  return {MemberRow{kProperty, kPredefined[I].member, member_fn(&PredefinedProperty<I>)}...};
}
// The size follows from kPredefined, so a new row there is picked up here without another edit.
const std::array<MemberRow, std::size(kPredefined)> predefined =
    predefined_rows(std::make_index_sequence<std::size(kPredefined)>());
// Must stay below the array it points into: objects at namespace scope in one source file are
// initialised in the order they are written, and the registrar is given the array's address and
// length.
const MemberRegistrar predefined_registrar(predefined.data(), predefined.size(), RowStanding::Replacement);

// A new behaviour property of value `text`, equal to every other of that
// value; custom unless the value is a predefined one's.
void* new_property(const std::string& text, std::string_view w) {
  // The comparison is of the text itself and is exact, including case. "ppt_x" matches a row and
  // is not custom, whereas "PPT_X" matches none and is.
  const bool custom = std::none_of(std::begin(kPredefined), std::end(kPredefined),
                                   [&](const Predefined& row) { return text == row.value; });
  void* h = new_instance(kPropertyType);
  // All three entries are derived from the one text, so they agree from the start. The flag is
  // stored as an integer, 0 or 1.
  update(h, w, [&](Object& o) {
    o.properties["value"] = text;
    o.properties["is_custom"] = int64_t{custom};
    // For "ppt_x" the key reads "Velmor.Revuza.Animation.BehaviorProperty(ppt_x)". Two separate
    // objects of the same value get the same key, and that is what makes them equal; the type name
    // keeps the key from matching that of another type with the same text.
    o.properties[kEqualsKey] = std::string(kPropertyType) + "(" + text + ")";
  });
  return h;
}

// Nothing is looked up among earlier properties. Each call makes a new object, and the equality
// key makes it interchangeable in comparisons with others of that value, the predefined ones
// included.
void* GetOrCreateByValue(PyStringArg* value) {
  const char* member = call_name(0, "GetOrCreateByValue");
  if (enter(kProperty, member, ArgText().pystr(value))) return nullptr;
  return new_property(text_of(value), where(kProperty, member));
}

// These members take the value as text and not a property object, so adding creates the property
// and searching compares texts, never identities.
template <const char* C>
struct Properties {
  static std::vector<Value>* items_of(void* self, std::string_view w) {
    return stored_in(self, "behavior property collection", w);
  }
  // There is no check for duplicates, so adding the same value twice stores two equal properties,
  // and IndexOf then reports the first. The new property's handle goes straight to the list, which
  // takes it over.
  static void Add(void* self, PyStringArg* value) {
    const char* member = call_name(0, "Add");
    if (!begin(C, member, self, ArgText().handle(self).pystr(value))) return;
    auto w = where(C, member);
    if (std::vector<Value>* items = items_of(self, w)) items->push_back(ref_value(new_property(text_of(value), w)));
  }
  static int32_t IndexOf(void* self, PyStringArg* value) {
    const char* member = call_name(0, "IndexOf");
    if (!begin(C, member, self, ArgText().handle(self).pystr(value))) return -1;
    auto w = where(C, member);
    std::vector<Value>* items = items_of(self, w);
    if (!items) return -1;
    // The argument is converted once, ahead of the loop, and not for each element.
    const std::string wanted = text_of(value);
    for (size_t i = 0; i < items->size(); ++i) {
      // An element without a handle, or one whose object cannot be read, is passed over but still
      // counts as a position, so the answer is always an index into the real list.
      auto o = (*items)[i].handle ? object((*items)[i].handle, w) : std::nullopt;
      // With the values "ppt_x", "ppt_y", "ppt_x", searching for "ppt_x" gives 0 and searching for
      // "r" gives -1.
      if (o && o->text_property("value") == wanted) return static_cast<int32_t>(i);
    }
    return -1;
  }
};

// ---- values of any kind ----

// A value property (`Key`, members `Get` and `Set`): the variant as it
// came, built back on reading (None before it was set).
template <const char* C, const char* Key, const char* Get_, const char* Set_>
struct AnyValue {
  // The prefix gives entries such as "value:to", so a value and an object kept under the same
  // property name cannot overwrite each other. The class name is not part of the key, which is why
  // a value set through the class reads back through the interface.
  static std::string held_key() { return std::string("value:") + Key; }
  // Kept apart from Set so that the Point constructor can store a value without reporting a call
  // to the setter.
  static void keep(void* self, VariantArg* v, std::string_view w) {
    Value value;
    // The variant is read into a local first, so when it cannot be read the value stored earlier
    // stays as it is.
    if (!read_value(v, value, w)) return;
    if (Storage* s = storage_of(self, w, true)) s->held[held_key()] = std::move(value);
  }
  static void Set(void* self, VariantArg* v) {
    if (begin(C, Set_, self, ArgText().handle(self).variant(v))) keep(self, v, where(C, Set_));
  }
  static void* Get(void* self) {
    if (!begin(C, Get_, self, ArgText().handle(self))) return nullptr;
    auto w = where(C, Get_);
    // Reading does not ask for storage to be made, so an object whose value was never set may have
    // none, and both lines below allow for that.
    Storage* s = storage_of(self, w);
    // The default iterator only gives `it` its type when there is no storage. It must not be
    // compared or followed, which is why the next line tests `s` first.
    auto it = s ? s->held.find(held_key()) : decltype(s->held.end()){};
    // Mixing a stored element with a temporary in the conditional makes the result a copy, so
    // build_value works on that copy and not on the entry in the map.
    return build_value(s && it != s->held.end() ? it->second : Value(), w);
  }
};

// Used both as template arguments and as the names in the rows, so the name a member is registered
// under is the one it passes to begin.
constexpr char kValueKey[] = "value", kGetValue[] = "get_Value", kSetValue[] = "set_Value";
constexpr char kToKey[] = "to", kGetTo[] = "get_To", kSetTo[] = "set_To";
using PointValue = AnyValue<kPoint, kValueKey, kGetValue, kSetValue>;

// A constructor has no object yet, so it goes through enter and answers the handle of the point it
// makes.
void* NewPoint(float time, VariantArg* value, PyStringArg* formula) {
  const char* member = "ctor_001_Point";
  if (enter(kPoint, member, ArgText().real(time).variant(value).pystr(formula))) return nullptr;
  auto w = where(kPoint, member);
  void* h = new_instance("Velmor.Revuza.Animation.Point");
  update(h, w, [&](Object& o) {
    KSingle::store(o, "time", time);
    KString::store(o, "formula", formula);
  });
  // Stores the value exactly as the setter would, under the same key, so get_Value finds it.
  // Calling Set here would report a second member in the middle of the constructor.
  PointValue::keep(h, value, w);
  return h;
}

// Get and Set are taken from the same instantiation, so both use one key and the reader finds what
// the writer kept.
#define VELMOR_VALUE_ROWS(C, K, GET, SET)                                                           \
  {C, GET, member_fn(&AnyValue<C, K, GET, SET>::Get)}, {                                            \
    C, SET, member_fn(&AnyValue<C, K, GET, SET>::Set)                                               \
  }

// Most types appear twice, once for the class name and once for the interface name, each with its
// own instantiation so that begin and where receive the name that was called. The constructor and
// GetOrCreateByValue have only a class row, since they take no object. The predefined getters are
// not listed, as their own table above is generated.
const MemberRow rows[] = {
    VELMOR_SEQUENCE_ROWS(kSequence),
    VELMOR_SEQUENCE_ROWS(kISequence),
    VELMOR_SEQUENCES_ROWS(kSequences),
    VELMOR_SEQUENCES_ROWS(kISequences),
    VELMOR_BEHAVIORS_ROWS(kBehaviors),
    VELMOR_BEHAVIORS_ROWS(kIBehaviors),
    VELMOR_PATH_ROWS(kPath),
    VELMOR_PATH_ROWS(kIPath),
    {kPoints, "get_Count", member_fn(&StoredMembers<kPoints, kPointNames>::Count)},
    {kIPoints, "get_Count", member_fn(&StoredMembers<kIPoints, kPointNames>::Count)},
    {kTextAnimations, call_name(0, "Add"), member_fn(&AddTextAnimation)},
    {kProperty, call_name(0, "GetOrCreateByValue"), member_fn(&GetOrCreateByValue)},
    {kBehavior, "get_Properties", member_fn(&GetProperties<kBehavior>)},
    {kIBehavior, "get_Properties", member_fn(&GetProperties<kIBehavior>)},
    {kProperties, call_name(0, "Add"), member_fn(&Properties<kProperties>::Add)},
    {kProperties, call_name(0, "IndexOf"), member_fn(&Properties<kProperties>::IndexOf)},
    {kIProperties, call_name(0, "Add"), member_fn(&Properties<kIProperties>::Add)},
    {kIProperties, call_name(0, "IndexOf"), member_fn(&Properties<kIProperties>::IndexOf)},
    {kPoint, "ctor_001_Point", member_fn(&NewPoint)},
    VELMOR_VALUE_ROWS(kPoint, kValueKey, kGetValue, kSetValue),
    VELMOR_VALUE_ROWS(kIPoint, kValueKey, kGetValue, kSetValue),
    VELMOR_VALUE_ROWS(kSetEffect, kToKey, kGetTo, kSetTo),
    VELMOR_VALUE_ROWS(kISetEffect, kToKey, kGetTo, kSetTo),
};
// Has to follow `rows`, for the same reason of initialisation order as the registrar of the
// predefined properties. Both tables live as long as the program, so pointers into them stay
// valid.
const MemberRegistrar registrar(rows, RowStanding::Replacement);

}  // namespace
}  // namespace velmor_standin::managed::revuza
