// Shared parts of the protocol interop classes (Velmor.WrpGen.Interop.SiApi*):
// each of them answers for one managed interface type and has the same four
// "btp" members (is-assignable, type-of, cast-to, cast-as) over it.
//
//   constexpr ProtocolClass kProtocol{"Velmor.WrpGen.Interop.SiApiDisposable",
//                                     "System.IDisposable"};
//   const MemberRegistrar btp(btp_rows<kProtocol>(), kBtpMemberCount);
#pragma once

#include "assembly.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor_standin::managed {

struct ProtocolClass {
  const char* cls;   // the interop class
  const char* type;  // the managed type it answers for
};

// Object properties the protocol members read.
inline constexpr const char* kItems = "items";          // JSON array of str
inline constexpr const char* kPosition = "position";    // int, enumerators
inline constexpr const char* kFailAt = "fail_at";       // int, enumerators
inline constexpr const char* kCastStatus = "cast_status";
inline constexpr const char* kCastValue = "cast_value";
inline constexpr const char* kCastRaise = "cast_raise";

// The handle in an object argument.
inline void* variant_handle(const VariantArg* v) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(v->payload));
}

// The object's "items" (absent: none). A property that is not a JSON array
// of strings is recorded as a "bad_property" fault and reads as no items.
std::vector<std::u16string> string_items(const Object& o, std::string_view where);

// Answers of the btp members (-1: failed; when a managed exception was
// raised the product finds it pending).
int32_t btp_is_assignable(const ProtocolClass& p, VariantArg* obj);
int32_t btp_type_of(const ProtocolClass& p, void** type_out);
int32_t btp_cast(const ProtocolClass& p, const char* member, bool raise_on_mismatch,
                 VariantArg* obj, void** out);
// Raises System.InvalidCastException for a cast of an object of type `from`
// to `to`; answers `status`, the failure value of the member raising it.
int32_t raise_invalid_cast(const std::string& from, const char* to, std::string_view where, int32_t status);

inline constexpr size_t kBtpMemberCount = 4;

// The btp rows of one protocol class; the array lives for the process.
template <const ProtocolClass& P>
const MemberRow* btp_rows() {
  struct Members {
    static int32_t IsAssignable(VariantArg* obj) { return btp_is_assignable(P, obj); }
    static int32_t TypeOf(void** type_out) { return btp_type_of(P, type_out); }
    static int32_t CastTo(VariantArg* obj, void** out) {
      return btp_cast(P, "btp_CastTo", true, obj, out);
    }
    static int32_t CastAs(VariantArg* obj, void** out) {
      return btp_cast(P, "btp_CastAs", false, obj, out);
    }
  };
  static const MemberRow rows[kBtpMemberCount] = {
      {P.cls, "btp_IsAssignable", member_fn(&Members::IsAssignable)},
      {P.cls, "btp_TypeOf", member_fn(&Members::TypeOf)},
      {P.cls, "btp_CastTo", member_fn(&Members::CastTo)},
      {P.cls, "btp_CastAs", member_fn(&Members::CastAs)},
  };
  return rows;
}

}  // namespace velmor_standin::managed
