// Velmor.WrpGen.Interop.SiApiCollectionBase and
// SiApiReadOnlyCollectionBase: System.Collections.CollectionBase and
// System.Collections.ReadOnlyCollectionBase. Only creation and casts live
// here; the product runs the collection operations through the collection,
// list and enumerable classes.
#include "store.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kColBase{"Velmor.WrpGen.Interop.SiApiCollectionBase",
                                 "System.Collections.CollectionBase"};
constexpr ProtocolClass kRoColBase{"Velmor.WrpGen.Interop.SiApiReadOnlyCollectionBase",
                                   "System.Collections.ReadOnlyCollectionBase"};

template <const ProtocolClass& P>
int32_t CreateInstanceFromPyList(void* py_list, PyObjectOutArg* out) {
  enter(P.cls, "CreateInstanceFromPyList", ArgText().pointer(py_list).pointer(out));
  return -1;
}

template <const ProtocolClass& P>
int32_t CreateInstanceFromPySequence(void* py_sequence, PyObjectOutArg* out) {
  enter(P.cls, "CreateInstanceFromPySequence", ArgText().pointer(py_sequence).pointer(out));
  return -1;
}

const MemberRow rows[] = {
    {kColBase.cls, "CreateInstanceFromPyList", member_fn(&CreateInstanceFromPyList<kColBase>)},
    {kColBase.cls, "CreateInstanceFromPySequence", member_fn(&CreateInstanceFromPySequence<kColBase>)},
    {kRoColBase.cls, "CreateInstanceFromPyList", member_fn(&CreateInstanceFromPyList<kRoColBase>)},
    {kRoColBase.cls, "CreateInstanceFromPySequence",
     member_fn(&CreateInstanceFromPySequence<kRoColBase>)},
};
const MemberRegistrar registrar(rows);
const MemberRegistrar btp_colbase(hbtp_rows<kColBase>(), kHandleBtpMemberCount);
const MemberRegistrar btp_rocolbase(hbtp_rows<kRoColBase>(), kHandleBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
