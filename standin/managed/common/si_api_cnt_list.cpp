// Velmor.WrpGen.Interop.SiApiCntList: System.Collections.IList.
//
// The list members over the object's managed elements (store.hpp). Items
// are delivered as new Python objects built through the write callbacks;
// values are read through the read callbacks. Indexes are taken as given:
// out of range answers 2 (SqGetItem, SqSetItem, RemoveAt, Pop), negative
// indexes of Insert and Pop count from the end as in Python.
#include "store.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiCntList",
                                  "System.Collections.IList"};
constexpr const char* kClass = kProtocol.cls;
using M = ListMembers<kClass>;

const MemberRow rows[] = {
    VELMOR_LIST_ROW(kClass, SqGetItem),
    VELMOR_LIST_ROW(kClass, SqGetItemNoCheck),
    VELMOR_LIST_ROW(kClass, SqSetItem),
    VELMOR_LIST_ROW(kClass, SqSetItemNoCheck),
    VELMOR_LIST_ROW(kClass, Add),
    VELMOR_LIST_ROW(kClass, Insert),
    VELMOR_LIST_ROW(kClass, Remove),
    VELMOR_LIST_ROW(kClass, RemoveAt),
    VELMOR_LIST_ROW(kClass, Pop),
    VELMOR_LIST_ROW(kClass, Clear),
    VELMOR_LIST_ROW(kClass, SqInplaceConcat),
    VELMOR_LIST_ROW(kClass, SqInplaceRepeat),
    VELMOR_LIST_ROW(kClass, MpSetItems),
    VELMOR_LIST_ROW(kClass, MpRemoveItems),
    VELMOR_LIST_ROW(kClass, Reverse),
    VELMOR_LIST_ROW(kClass, Sort),
    VELMOR_LIST_ROW(kClass, IndexBy),
    VELMOR_LIST_ROW(kClass, SqContains),
    VELMOR_LIST_ROW(kClass, CountOf),
    VELMOR_LIST_ROW(kClass, CreateInstanceFromPyList),
    VELMOR_LIST_ROW(kClass, CreateInstanceFromPySequence),
};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
