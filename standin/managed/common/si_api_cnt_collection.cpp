// Velmor.WrpGen.Interop.SiApiCntCollection: System.Collections.ICollection.
//
// Length, membership and counting over the object's managed elements (see
// store.hpp: stored values, the strings of its "items", or a Python list or
// sequence behind it).
#include "store.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiCntCollection",
                                  "System.Collections.ICollection"};
constexpr const char* kClass = kProtocol.cls;
using M = ListMembers<kClass>;

// Not used by the product: logged, and answer -1 without an exception.
int32_t CreateInstanceFromPyList(void* py_list, PyObjectOutArg* out) {
  enter(kClass, "CreateInstanceFromPyList", ArgText().pointer(py_list).pointer(out));
  return -1;
}

int32_t CreateInstanceFromPyIterable(void* py_object, PyObjectOutArg* out) {
  enter(kClass, "CreateInstanceFromPyIterable", ArgText().pointer(py_object).pointer(out));
  return -1;
}

const MemberRow rows[] = {
    VELMOR_LIST_ROW(kClass, SqLength),
    VELMOR_LIST_ROW(kClass, SqContains),
    VELMOR_LIST_ROW(kClass, CountOf),
    {kClass, "CreateInstanceFromPyList", member_fn(&CreateInstanceFromPyList)},
    {kClass, "CreateInstanceFromPyIterable", member_fn(&CreateInstanceFromPyIterable)},
};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
