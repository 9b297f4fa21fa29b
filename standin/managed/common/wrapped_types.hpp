// Interop classes of the wrapped types, as the generator lists them: one
// enumeration class (seven cast and type members) or one class (its cast
// members) per type, answering for the type's managed full name.
//
//   constexpr WrappedEnum kFontStyle{"WrpNs_System.WrpNs_Drawing.WrpCs_FontStyl_B4F15DAA",
//                                    "System.Drawing.FontStyle"};
//   const MemberRegistrar r(enum_rows<kFontStyle>(), kEnumMemberCount);
#pragma once

#include "protocol.hpp"

namespace velmor_standin::managed {

struct WrappedEnum {
  const char* cls;
  const char* type;
};

enum class WrappedKind { Class, Interface, Struct };

struct WrappedClass {
  const char* cls;
  const char* type;
  WrappedKind kind;
};

// Boxed enumeration values are objects of the enumeration's type carrying
// the value in this property.
inline constexpr const char* kEnumValue = "enum_value";

int32_t enum_type_of(const WrappedEnum& e, void** type_out);
int32_t enum_cast(const WrappedEnum& e, const char* member, void* handle, int32_t* value);
int32_t enum_as_uni_enum(const WrappedEnum& e, int32_t value, void** boxed);
int32_t enum_is_assignable(const WrappedEnum& e, void* handle);
int32_t enum_get_type(const WrappedEnum& e, int32_t value, void** type_out);
int32_t class_reinterpret(const WrappedClass& c, void* handle, void** out);

inline constexpr size_t kEnumMemberCount = 7;

template <const WrappedEnum& E>
const MemberRow* enum_rows() {
  struct Members {
    static int32_t TypeOf(void** out) { return enum_type_of(E, out); }
    static int32_t CastTo(VariantArg* obj, int32_t* value) {
      return enum_cast(E, "btp_CastTo", obj ? variant_handle(obj) : nullptr, value);
    }
    static int32_t ReInterpretObj(void* h, int32_t* value) {
      return enum_cast(E, "btp_ReInterpretObj", h, value);
    }
    static int32_t AsUniEnum(int32_t value, void** boxed) { return enum_as_uni_enum(E, value, boxed); }
    static int32_t CastAs(void* h, int32_t* value) { return enum_cast(E, "btp_CastAs", h, value); }
    static int32_t IsAssignable(void* h) { return enum_is_assignable(E, h); }
    static int32_t GetType(int32_t value, void** out) { return enum_get_type(E, value, out); }
  };
  static const MemberRow rows[kEnumMemberCount] = {
      {E.cls, "btp_TypeOf", member_fn(&Members::TypeOf)},
      {E.cls, "btp_CastTo", member_fn(&Members::CastTo)},
      {E.cls, "btp_ReInterpretObj", member_fn(&Members::ReInterpretObj)},
      {E.cls, "btp_AsUniEnum", member_fn(&Members::AsUniEnum)},
      {E.cls, "btp_CastAs", member_fn(&Members::CastAs)},
      {E.cls, "btp_IsAssignable", member_fn(&Members::IsAssignable)},
      {E.cls, "btp_GetType", member_fn(&Members::GetType)},
  };
  return rows;
}

// The cast members of a class, interface or struct: btp_TypeOf, btp_CastTo,
// btp_ReInterpretObj (not interfaces), btp_CastAs, btp_IsAssignable.
template <const WrappedClass& C>
constexpr size_t class_member_count() {
  return C.kind == WrappedKind::Interface ? 4 : 5;
}

template <const WrappedClass& C>
const MemberRow* class_rows() {
  static const ProtocolClass p{C.cls, C.type};
  struct Members {
    static VariantArg ref(void* h) { return VariantArg{kVariantRef, reinterpret_cast<uintptr_t>(h)}; }
    static int32_t TypeOf(void** out) { return btp_type_of(p, out); }
    static int32_t CastTo(VariantArg* obj, void** out) { return btp_cast(p, "btp_CastTo", true, obj, out); }
    static int32_t ReInterpretObj(void* h, void** out) { return class_reinterpret(C, h, out); }
    static int32_t CastAsHandle(void* h, void** out) {
      VariantArg v = ref(h);
      return btp_cast(p, "btp_CastAs", false, &v, out);
    }
    static int32_t CastAsVariant(VariantArg* obj, void** out) { return btp_cast(p, "btp_CastAs", false, obj, out); }
    static int32_t IsAssignableHandle(void* h) {
      VariantArg v = ref(h);
      return btp_is_assignable(p, &v);
    }
    static int32_t IsAssignableVariant(VariantArg* obj) { return btp_is_assignable(p, obj); }
  };
  const bool variant = C.kind != WrappedKind::Class;
  static const MemberRow class_form[] = {
      {C.cls, "btp_TypeOf", member_fn(&Members::TypeOf)},
      {C.cls, "btp_CastTo", member_fn(&Members::CastTo)},
      {C.cls, "btp_ReInterpretObj", member_fn(&Members::ReInterpretObj)},
      {C.cls, "btp_CastAs", member_fn(&Members::CastAsHandle)},
      {C.cls, "btp_IsAssignable", member_fn(&Members::IsAssignableHandle)},
  };
  static const MemberRow struct_form[] = {
      {C.cls, "btp_TypeOf", member_fn(&Members::TypeOf)},
      {C.cls, "btp_CastTo", member_fn(&Members::CastTo)},
      {C.cls, "btp_ReInterpretObj", member_fn(&Members::ReInterpretObj)},
      {C.cls, "btp_CastAs", member_fn(&Members::CastAsVariant)},
      {C.cls, "btp_IsAssignable", member_fn(&Members::IsAssignableVariant)},
  };
  static const MemberRow interface_form[] = {
      {C.cls, "btp_TypeOf", member_fn(&Members::TypeOf)},
      {C.cls, "btp_CastTo", member_fn(&Members::CastTo)},
      {C.cls, "btp_CastAs", member_fn(&Members::CastAsVariant)},
      {C.cls, "btp_IsAssignable", member_fn(&Members::IsAssignableVariant)},
  };
  if (C.kind == WrappedKind::Interface) return interface_form;
  return variant ? struct_form : class_form;
}

}  // namespace velmor_standin::managed
