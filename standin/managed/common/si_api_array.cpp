// Velmor.WrpGen.Interop.SiApiArray: System.Array (fixed length).
#include "store.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiArray", "System.Array"};
constexpr const char* kClass = kProtocol.cls;

const MemberRow rows[] = {
    VELMOR_LIST_ROW(kClass, SqLength),
    VELMOR_LIST_ROW(kClass, SqContains),
    VELMOR_LIST_ROW(kClass, SqGetItem),
    VELMOR_LIST_ROW(kClass, SqGetItemNoCheck),
    VELMOR_LIST_ROW(kClass, SqSetItem),
    VELMOR_LIST_ROW(kClass, SqSetItemNoChek),
    VELMOR_LIST_ROW(kClass, MpSetItems),
    VELMOR_LIST_ROW(kClass, Reverse),
    VELMOR_LIST_ROW(kClass, Sort),
    VELMOR_LIST_ROW(kClass, IndexBy),
    VELMOR_LIST_ROW(kClass, CountOf),
    VELMOR_LIST_ROW(kClass, CreateInstanceFromPyList),
    VELMOR_LIST_ROW(kClass, CreateInstanceFromPySequence),
};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(hbtp_rows<kProtocol>(), kHandleBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
