// Shared parts of the value-type interop classes of the gravia assembly
// (WrpNs_System.WrpNs_Drawing.WrpCs_<Type>_<id>). Each member receives the
// value's payload records by address ("in": a read-only copy; "out": filled
// by the member; a receiver that the managed method changes is written in
// place) and computes everything from them. Boxed values are registry objects
// of the managed type ("System.Drawing.Point", ...) whose properties are the
// record's fields.
#pragma once

#include "assembly.hpp"
#include "wrapped_types.hpp"

#include <cmath>
#include <cstdint>
#include <string>

namespace velmor_standin::managed::gravia {

struct Point { int32_t x, y; };
struct Size { int32_t width, height; };
struct Rectangle { int32_t x, y, width, height; };
struct PointF { double x, y; };
struct SizeF { double width, height; };
struct RectangleF { double x, y, width, height; };
struct Color { uint8_t a, r, g, b; int32_t state; };

// The fields of each record, by name, for boxing and unboxing.
template <class R> struct Fields;
// The point, size and rectangle layouts, whatever their scalar type.
struct PointFields {
  template <class V, class F> static void each(V& v, F f) { f("x", v.x); f("y", v.y); }
};
struct SizeFields {
  template <class V, class F> static void each(V& v, F f) { f("width", v.width); f("height", v.height); }
};
struct RectangleFields {
  template <class V, class F> static void each(V& v, F f) {
    f("x", v.x); f("y", v.y); f("width", v.width); f("height", v.height);
  }
};
template <> struct Fields<Point> : PointFields {};
template <> struct Fields<Size> : SizeFields {};
template <> struct Fields<Rectangle> : RectangleFields {};
template <> struct Fields<PointF> : PointFields {};
template <> struct Fields<SizeF> : SizeFields {};
template <> struct Fields<RectangleF> : RectangleFields {};
template <> struct Fields<Color> {
  template <class F> static void each(Color& v, F f) {
    f("a", v.a); f("r", v.r); f("g", v.g); f("b", v.b); f("state", v.state);
  }
};

// One value-type interop class and the managed type it answers for.
struct ValueClass {
  const char* cls;
  const char* type;
};

// Log text of a record.
template <class R>
std::string record_text(const R* v) {
  if (!v) return "null";
  std::string out = "{";
  R copy = *v;
  Fields<R>::each(copy, [&](const char*, auto field) {
    if (out.size() > 1) out += ",";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(field));
    out += buf;
  });
  return out + "}";
}

// A new boxed value of `type_name` holding the record's fields.
template <class R>
void* box(const R& value, std::string_view type_name, std::string_view w) {
  void* h = new_object(type_name);
  R copy = value;
  update(h, w, [&](Object& o) {
    Fields<R>::each(copy, [&](const char* name, auto field) {
      if constexpr (std::is_floating_point_v<decltype(field)>)
        o.properties[name] = static_cast<double>(field);
      else
        o.properties[name] = static_cast<int64_t>(field);
    });
  });
  return h;
}

// The record held by a boxed value (missing fields read as 0).
template <class R>
R unbox(const Object& o) {
  R value{};
  Fields<R>::each(value, [&](const char* name, auto& field) {
    using T = std::remove_reference_t<decltype(field)>;
    auto it = o.properties.find(name);
    if (it == o.properties.end()) return;
    if (auto i = std::get_if<int64_t>(&it->second)) field = static_cast<T>(*i);
    if (auto d = std::get_if<double>(&it->second)) field = static_cast<T>(*d);
  });
  return value;
}

// get_IsEmpty of the point and size classes: every field is zero.
template <class R, const ValueClass& C>
int32_t all_fields_zero(const R* self) {
  if (enter(C.cls, "get_IsEmpty", ArgText().text(record_text(self)))) return 0;
  R copy = *self;
  bool zero = true;
  Fields<R>::each(copy, [&](const char*, auto field) {
    if (field != 0) zero = false;
  });
  return zero;
}

inline int32_t raise_cast(const std::string& from, const char* to, std::string_view w) {
  return raise_invalid_cast(from, to, w, -1);
}

// A cast of object `h` to the value type: the scripted answer of the
// `cast_status` hook, else 1 with the record for a boxed value of the type,
// else `mismatch` (raising the cast exception when it is -1).
template <class R>
int32_t cast_object(const ValueClass& c, const char* member, void* h, R* out, int32_t mismatch) {
  auto w = where(c.cls, member);
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    return -1;
  }
  auto o = object(h, w);
  if (!o) return -1;
  if (auto status = o->int_property_if("cast_status")) {
    *out = unbox<R>(*o);
    bool quiet = o->properties.count("cast_raise") && !o->flag_property("cast_raise");
    if (*status == -1 && !quiet) raise_cast(o->type_name, c.type, w);
    return static_cast<int32_t>(*status);
  }
  if (o->type_name == c.type) {
    *out = unbox<R>(*o);
    return 1;
  }
  if (mismatch == -1) return raise_cast(o->type_name, c.type, w);
  return mismatch;
}

inline constexpr size_t kBtpCount = 8;  // with btp_CastFrom

// The btp members of a value-type class; rows[0..7], btp_CastFrom last so a
// class without it registers the first seven only.
template <class R, const ValueClass& C>
const MemberRow* btp_rows() {
  struct M {
    static int32_t TypeOf(void** type_out) {
      if (enter(C.cls, "btp_TypeOf", ArgText().pointer(type_out))) return 0;
      if (!type_out) return 0;
      *type_out = new_runtime_type(C.type, where(C.cls, "btp_TypeOf"));
      return 1;
    }
    static int32_t CastTo(VariantArg* v, R* out) {
      if (enter(C.cls, "btp_CastTo", ArgText().variant(v).pointer(out))) return -1;
      if (!v) return -1;
      if (v->kind == kVariantRef && v->payload == 0) return 0;  // None: no cast
      if (v->kind != kVariantRef && v->kind != kVariantValue)
        return raise_cast("System.Object", C.type, where(C.cls, "btp_CastTo"));
      return cast_object<R>(C, "btp_CastTo", reinterpret_cast<void*>(v->payload), out, -1);
    }
    static int32_t ReInterpretObj(void* h, R* out) {
      if (enter(C.cls, "btp_ReInterpretObj", ArgText().handle(h).pointer(out))) return 0;
      if (!check_this(h, where(C.cls, "btp_ReInterpretObj"))) return 0;  // null unboxes to nothing
      return cast_object<R>(C, "btp_ReInterpretObj", h, out, -1) == 1 ? 1 : 0;
    }
    static int32_t AsUniObj(const R* self, void** out) {
      if (enter(C.cls, "btp_AsUniObj", ArgText().text(record_text(self)).pointer(out))) return 0;
      if (!self || !out) return 0;
      *out = box(*self, C.type, where(C.cls, "btp_AsUniObj"));
      return 1;
    }
    static int32_t CastAs(void* h, R* out) {
      if (enter(C.cls, "btp_CastAs", ArgText().handle(h).pointer(out))) return -1;
      return cast_object<R>(C, "btp_CastAs", h, out, 0);
    }
    static int32_t IsAssignable(void* h) {
      if (enter(C.cls, "btp_IsAssignable", ArgText().handle(h))) return 0;
      auto o = object(h, where(C.cls, "btp_IsAssignable"));
      return o && o->type_name == C.type ? 1 : 0;
    }
    static int32_t GetType(const R* self, void** out) {
      if (enter(C.cls, "btp_GetType", ArgText().text(record_text(self)).pointer(out))) return 0;
      if (!out) return 0;
      *out = new_runtime_type(C.type, where(C.cls, "btp_GetType"));
      return 1;
    }
    // Boxes the value as the given type (its "name"); "System.String" has
    // no conversion and answers 0.
    static int32_t CastFrom(const R* self, void* type, void** out) {
      if (enter(C.cls, "btp_CastFrom", ArgText().text(record_text(self)).handle(type).pointer(out)))
        return -1;
      auto w = where(C.cls, "btp_CastFrom");
      auto t = object(type, w);
      if (!t || !self || !out) return -1;
      std::string name = t->text_property("name");
      if (name == "System.String") return 0;
      *out = box(*self, name, w);
      return 1;
    }
  };
  static const MemberRow rows[kBtpCount] = {
      {C.cls, "btp_TypeOf", member_fn(&M::TypeOf)},
      {C.cls, "btp_CastTo", member_fn(&M::CastTo)},
      {C.cls, "btp_ReInterpretObj", member_fn(&M::ReInterpretObj)},
      {C.cls, "btp_AsUniObj", member_fn(&M::AsUniObj)},
      {C.cls, "btp_CastAs", member_fn(&M::CastAs)},
      {C.cls, "btp_IsAssignable", member_fn(&M::IsAssignable)},
      {C.cls, "btp_GetType", member_fn(&M::GetType)},
      {C.cls, "btp_CastFrom", member_fn(&M::CastFrom)},
  };
  return rows;
}

// Rounding as the managed Math does it (to even) and truncation.
inline int32_t round_even(double v) { return static_cast<int32_t>(std::nearbyint(v)); }
inline int32_t ceiling(double v) { return static_cast<int32_t>(std::ceil(v)); }
inline int32_t truncate(double v) { return static_cast<int32_t>(v); }

}  // namespace velmor_standin::managed::gravia
