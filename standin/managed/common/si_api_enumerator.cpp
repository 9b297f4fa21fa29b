// Velmor.WrpGen.Interop.SiApiEnumerator: System.Collections.IEnumerator.
//
// An enumerator object walks its "items" (JSON array of str) from its int
// "position"; "fail_at" = position makes that step fail as a collection
// modified during the enumeration.
#include "store.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiEnumerator",
                                  "System.Collections.IEnumerator"};
constexpr const char* kClass = kProtocol.cls;

enum MoveNextResult : int32_t { kItem = 0, kEnd = 1, kFailed = 2 };

// 0: *item is a new str (the next item); 1: no more items; 2: failed (a
// managed exception is pending, unless a fault was recorded). *item is
// written only for 0; the position advances only then.
int32_t MoveNext(void* self, void** item) {
  if (enter(kClass, "MoveNext", ArgText().handle(self).pointer(item))) return kFailed;
  auto w = where(kClass, "MoveNext");
  if (!check_this(self, w)) return kFailed;
  auto o = object(self, w);
  if (!o) return kFailed;
  if (!item) {
    record_fault("null_out", w, "no place for the item");
    return kFailed;
  }
  int64_t position = o->int_property(kPosition, 0);
  if (Storage* s = storage_of(self, w)) {
    if (s->backing == Backing::kPyIterator) {
      using IterNext = int32_t (*)(void*, void**, VariantArg*);
      auto next = callback_fn<IterNext>(5, 1, w);
      void* out = nullptr;
      VariantArg record{0, 0};
      const int32_t step = next ? next(s->py, &out, &record) : kFailed;
      if (step == 0) *item = out;
      return step == 0 ? kItem : step == 1 ? kEnd : kFailed;
    }
    if (position >= static_cast<int64_t>(s->values.size())) return kEnd;
    void* built = build_value(s->values[static_cast<size_t>(position)], w);
    if (!built) return kFailed;
    update(self, w, [&](Object& e) { e.properties[kPosition] = position + 1; });
    *item = built;
    return kItem;
  }
  if (auto fail_at = o->int_property_if(kFailAt); fail_at && *fail_at == position) {
    raise_exception(std::string("System.InvalidOperationException"),
                    std::string("Collection was modified; enumeration operation may not execute."),
                    w);
    return kFailed;
  }
  auto items = string_items(*o, w);
  if (position < 0 || position >= static_cast<int64_t>(items.size())) return kEnd;
  void* text = build_py_str(items[static_cast<size_t>(position)], w);
  if (!text) return kFailed;
  update(self, w, [&](Object& e) { e.properties[kPosition] = position + 1; });
  *item = text;
  return kItem;
}

const MemberRow rows[] = {{kClass, "MoveNext", member_fn(&MoveNext)}};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
