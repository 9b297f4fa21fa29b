// Velmor.WrpGen.Interop.SiApiArrayList: System.Collections.ArrayList.
//
// MpRemoveItems takes a contiguous range as (lowest, count, -1) and an
// extended slice from its highest position with a negative step;
// EnsureCapacity is only logged.
#include "store.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiArrayList",
                                  "System.Collections.ArrayList"};
constexpr const char* kClass = kProtocol.cls;

const MemberRow rows[] = {
    VELMOR_LIST_ROW(kClass, SqLength),
    VELMOR_LIST_ROW(kClass, Add),
    VELMOR_LIST_ROW(kClass, Remove),
    VELMOR_LIST_ROW(kClass, Clear),
    VELMOR_LIST_ROW(kClass, SqContains),
    VELMOR_LIST_ROW(kClass, SqGetItem),
    VELMOR_LIST_ROW(kClass, SqGetItemNoCheck),
    VELMOR_LIST_ROW(kClass, SqSetItem),
    VELMOR_LIST_ROW(kClass, SqSetItemNoChek),
    VELMOR_LIST_ROW(kClass, Insert),
    VELMOR_LIST_ROW(kClass, RemoveAt),
    VELMOR_LIST_ROW(kClass, Pop),
    VELMOR_LIST_ROW(kClass, SqInplaceConcat),
    VELMOR_LIST_ROW(kClass, SqInplaceRepeat),
    VELMOR_LIST_ROW(kClass, MpSetItems),
    VELMOR_LIST_ROW(kClass, MpRemoveItems),
    VELMOR_LIST_ROW(kClass, Reverse),
    VELMOR_LIST_ROW(kClass, Sort),
    VELMOR_LIST_ROW(kClass, IndexBy),
    VELMOR_LIST_ROW(kClass, CountOf),
    VELMOR_LIST_ROW(kClass, EnsureCapacity),
    VELMOR_LIST_ROW(kClass, CreateInstanceFromPyList),
    VELMOR_LIST_ROW(kClass, CreateInstanceFromPySequence),
};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(hbtp_rows<kProtocol>(), kHandleBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
