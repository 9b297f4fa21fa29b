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

const MemberRow rows[] = {
    VELMOR_LIST_ROW(kClass, SqLength),
    VELMOR_LIST_ROW(kClass, SqContains),
    VELMOR_LIST_ROW(kClass, CountOf),
    VELMOR_LIST_ROW(kClass, CreateInstanceFromPyList),
    VELMOR_LIST_ROW(kClass, CreateInstanceFromPyIterable),
};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
