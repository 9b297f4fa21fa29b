// Velmor.WrpGen.Interop.SiApiDisposable: System.IDisposable (the btp members
// the product binds, and Dispose, which disposes as ObjectHost.Dispose does).
#include "protocol.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiDisposable", "System.IDisposable"};
const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);

void Dispose(void* handle) {
  if (enter(kProtocol.cls, "Dispose", ArgText().handle(handle))) return;
  mark_disposed(handle, where(kProtocol.cls, "Dispose"));
}

const MemberRow rows[] = {{kProtocol.cls, "Dispose", member_fn(&Dispose)}};
const MemberRegistrar registrar(rows);

}  // namespace
}  // namespace velmor_standin::managed
