// Velmor.WrpGen.Interop.SiApiDisposable: System.IDisposable (the btp members;
// Dispose itself is ObjectHost.Dispose).
#include "protocol.hpp"

namespace velmor_standin::managed {
namespace {

constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiDisposable", "System.IDisposable"};
const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);

}  // namespace
}  // namespace velmor_standin::managed
