// Velmor.WrpGen.Interop.SiApiCntList: System.Collections.IList.
//
// The members exist so the product can bind them. Apart from the btp members,
// SqContains and CountOf, they are placeholders: `int32_t (void* self, ...)`,
// only the list handle is read (for the log), they change nothing and
// answer 0 (-1 on a configured throw).
#include "protocol.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiCntList",
                                  "System.Collections.IList"};
constexpr const char* kClass = kProtocol.cls;

// One placeholder function per member, so each logs its own name.
template <const char* Name>
int32_t placeholder(void* self) {
  return enter(kClass, Name, ArgText().handle(self)) ? -1 : 0;
}

// 1 / 0, or -1; no item is ever found yet.
int32_t SqContains(void* self, VariantArg* item) {
  if (enter(kClass, "SqContains", ArgText().handle(self).variant(item))) return -1;
  return object(self, where(kClass, "SqContains")) ? 0 : -1;
}

// The count, or -1; always 0 yet.
int32_t CountOf(void* self, VariantArg* item) {
  if (enter(kClass, "CountOf", ArgText().handle(self).variant(item))) return -1;
  return object(self, where(kClass, "CountOf")) ? 0 : -1;
}

// Not used by the product yet: logged, and answer -1 without an exception.
int32_t CreateInstanceFromPyList(void* py_list, PyObjectOutArg* out) {
  enter(kClass, "CreateInstanceFromPyList", ArgText().pointer(py_list).pointer(out));
  return -1;
}

int32_t CreateInstanceFromPySequence(void* py_sequence, PyObjectOutArg* out) {
  enter(kClass, "CreateInstanceFromPySequence", ArgText().pointer(py_sequence).pointer(out));
  return -1;
}

// The placeholder members' names (template arguments need objects).
constexpr char kSqGetItem[] = "SqGetItem";
constexpr char kSqGetItemNoCheck[] = "SqGetItemNoCheck";
constexpr char kSqSetItem[] = "SqSetItem";
constexpr char kSqSetItemNoCheck[] = "SqSetItemNoCheck";
constexpr char kAdd[] = "Add";
constexpr char kInsert[] = "Insert";
constexpr char kRemove[] = "Remove";
constexpr char kRemoveAt[] = "RemoveAt";
constexpr char kPop[] = "Pop";
constexpr char kClear[] = "Clear";
constexpr char kSqInplaceConcat[] = "SqInplaceConcat";
constexpr char kSqInplaceRepeat[] = "SqInplaceRepeat";
constexpr char kMpSetItems[] = "MpSetItems";
constexpr char kMpRemoveItems[] = "MpRemoveItems";
constexpr char kReverse[] = "Reverse";
constexpr char kSort[] = "Sort";
constexpr char kIndexBy[] = "IndexBy";

#define VELMOR_PLACEHOLDER_ROW(name) {kClass, #name, member_fn(&placeholder<k##name>)}
const MemberRow rows[] = {
    VELMOR_PLACEHOLDER_ROW(SqGetItem),
    VELMOR_PLACEHOLDER_ROW(SqGetItemNoCheck),
    VELMOR_PLACEHOLDER_ROW(SqSetItem),
    VELMOR_PLACEHOLDER_ROW(SqSetItemNoCheck),
    VELMOR_PLACEHOLDER_ROW(Add),
    VELMOR_PLACEHOLDER_ROW(Insert),
    VELMOR_PLACEHOLDER_ROW(Remove),
    VELMOR_PLACEHOLDER_ROW(RemoveAt),
    VELMOR_PLACEHOLDER_ROW(Pop),
    VELMOR_PLACEHOLDER_ROW(Clear),
    VELMOR_PLACEHOLDER_ROW(SqInplaceConcat),
    VELMOR_PLACEHOLDER_ROW(SqInplaceRepeat),
    VELMOR_PLACEHOLDER_ROW(MpSetItems),
    VELMOR_PLACEHOLDER_ROW(MpRemoveItems),
    VELMOR_PLACEHOLDER_ROW(Reverse),
    VELMOR_PLACEHOLDER_ROW(Sort),
    VELMOR_PLACEHOLDER_ROW(IndexBy),
    {kClass, "SqContains", member_fn(&SqContains)},
    {kClass, "CountOf", member_fn(&CountOf)},
    {kClass, "CreateInstanceFromPyList", member_fn(&CreateInstanceFromPyList)},
    {kClass, "CreateInstanceFromPySequence", member_fn(&CreateInstanceFromPySequence)},
};
#undef VELMOR_PLACEHOLDER_ROW
const MemberRegistrar registrar(rows);
const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
