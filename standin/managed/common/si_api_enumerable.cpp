// Velmor.WrpGen.Interop.SiApiEnumerable: System.Collections.IEnumerable.
//
// GetEnumerator makes an enumerator object over a copy of the enumerable's
// "items" (and "fail_at"); its runtime type is the enumerable's
// "enumerator_type"; "null_enumerator" makes it answer a null enumerator.
#include "store.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiEnumerable",
                                  "System.Collections.IEnumerable"};
constexpr const char* kClass = kProtocol.cls;
constexpr const char* kDefaultEnumeratorType =
    "System.Collections.ArrayList+ArrayListEnumeratorSimple";

// 0: *out is the new enumerator (handle null for a null enumerator);
// -1: failed.
int32_t GetEnumerator(void* self, PyObjectOutArg* out) {
  if (enter(kClass, "GetEnumerator", ArgText().handle(self).pointer(out))) return -1;
  auto w = where(kClass, "GetEnumerator");
  if (!check_this(self, w)) return -1;
  auto o = object(self, w);
  if (!o) return -1;
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return -1;
  }
  if (o->flag_property("null_enumerator")) {
    out->handle = nullptr;
    out->type_key = 0;
    return 0;
  }
  std::string type = o->text_property("enumerator_type");
  if (type.empty()) type = kDefaultEnumeratorType;
  if (Storage* source = storage_of(self, w)) {
    // Managed elements: an enumerator over a snapshot of them, or over a
    // Python iterator for an object built over a Python iterable.
    std::vector<Value> values;
    void* iterator = nullptr;
    if (source->backing == Backing::kPyIterable) {
      using GetIterator = void* (*)(void*);
      auto get = callback_fn<GetIterator>(6, 7, w);
      iterator = get ? get(source->py) : nullptr;
      if (!iterator) return -1;
    } else if (!list_values(self, values, w)) {
      return -1;
    }
    void* e = new_object(type);
    update(e, w, [&](Object& en) {
      en.properties[kPosition] = int64_t{0};
      en.properties[kInterfaces] = std::string("System.Collections.IEnumerator");
    });
    Storage* target = storage_of(e, w, true);
    if (iterator) {
      target->backing = Backing::kPyIterator;
      target->py = iterator;  // the reference the callback handed over
    } else {
      target->backing = Backing::kSnapshot;
      target->values = std::move(values);
    }
    out->handle = e;
    out->type_key = type_key(type);
    return 0;
  }
  void* e = new_object(type);
  update(e, w, [&](Object& en) {
    for (const char* copied : {kItems, kFailAt}) {
      auto it = o->properties.find(copied);
      if (it != o->properties.end()) en.properties[copied] = it->second;
    }
    en.properties[kPosition] = int64_t{0};
    en.properties[kInterfaces] = std::string("System.Collections.IEnumerator");
  });
  out->handle = e;
  out->type_key = type_key(type);
  return 0;
}

// Not used by the product yet: logged, and answers -1 without an exception.
int32_t CreateInstanceFromPyIterable(void* py_object, PyObjectOutArg* out) {
  enter(kClass, "CreateInstanceFromPyIterable", ArgText().pointer(py_object).pointer(out));
  return -1;
}

const MemberRow rows[] = {
    {kClass, "GetEnumerator", member_fn(&GetEnumerator)},
    {kClass, "CreateInstanceFromPyIterable", member_fn(&CreateInstanceFromPyIterable)},
};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
