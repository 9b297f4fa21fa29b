// Velmor.WrpGen.Interop.SiApiCntCollection: System.Collections.ICollection.
//
// For now only SqLength looks at the object (the length of its "items");
// containment and counting need the item's Python value and answer 0.
#include "protocol.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiCntCollection",
                                  "System.Collections.ICollection"};
constexpr const char* kClass = kProtocol.cls;

// The number of items, or -1.
int32_t SqLength(void* self) {
  if (enter(kClass, "SqLength", ArgText().handle(self))) return -1;
  auto w = where(kClass, "SqLength");
  auto o = object(self, w);
  if (!o) return -1;
  return static_cast<int32_t>(string_items(*o, w).size());
}

// 1 / 0, or -1.
int32_t SqContains(void* self, VariantArg* item) {
  if (enter(kClass, "SqContains", ArgText().handle(self).variant(item))) return -1;
  return object(self, where(kClass, "SqContains")) ? 0 : -1;
}

// The count, or -1.
int32_t CountOf(void* self, VariantArg* item) {
  if (enter(kClass, "CountOf", ArgText().handle(self).variant(item))) return -1;
  return object(self, where(kClass, "CountOf")) ? 0 : -1;
}

// Not used by the product yet: logged, and answer -1 without an exception.
int32_t CreateInstanceFromPyList(void* py_list, PyObjectOutArg* out) {
  enter(kClass, "CreateInstanceFromPyList", ArgText().pointer(py_list).pointer(out));
  return -1;
}

int32_t CreateInstanceFromPyIterable(void* py_object, PyObjectOutArg* out) {
  enter(kClass, "CreateInstanceFromPyIterable", ArgText().pointer(py_object).pointer(out));
  return -1;
}

const MemberRow rows[] = {
    {kClass, "SqLength", member_fn(&SqLength)},
    {kClass, "SqContains", member_fn(&SqContains)},
    {kClass, "CountOf", member_fn(&CountOf)},
    {kClass, "CreateInstanceFromPyList", member_fn(&CreateInstanceFromPyList)},
    {kClass, "CreateInstanceFromPyIterable", member_fn(&CreateInstanceFromPyIterable)},
};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
