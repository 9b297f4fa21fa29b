// Helpers of the presentation assembly's hand-written members (slides,
// presentations, sections): call names, the call's entry and this-check,
// managed exceptions, object results and object arguments.
#pragma once

#include <cstdio>
#include <set>
#include <string>

#include "store.hpp"
#include "wrapped_types.hpp"

namespace velmor_standin::managed::revuza {

inline constexpr const char* kIndexRange =
    "Index was out of range. Must be non-negative and less than the size of the collection. (Parameter 'index')";
inline constexpr const char* kInsertRange = "Index must be within the bounds of the List. (Parameter 'index')";

// The properties in which the header and footer managers keep what their
// set_* members set (periphery.cpp, headers_footers.cpp).
inline constexpr char kFooterVisible[] = "is_footer_visible";
inline constexpr char kSlideNumberVisible[] = "is_slide_number_visible";
inline constexpr char kDateTimeVisible[] = "is_date_time_visible";
inline constexpr char kHeaderVisible[] = "is_header_visible";
inline constexpr char kFooterText[] = "footer_text";
inline constexpr char kDateTimeText[] = "date_time_text";
inline constexpr char kHeaderText[] = "header_text";

// "call_NNN_<method>", kept for the process.
inline const char* call_name(int n, const char* method) {
  static std::set<std::string> names;
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "call_%03d_", n);
  return names.insert(prefix + std::string(method)).first->c_str();
}

// Logs an instance member's call and checks `this`; false: it answers its default.
inline bool begin(const char* cls, const char* member, void* self, const ArgText& args) {
  return !enter(cls, member, args) && check_self(self, where(cls, member));
}

inline void throw_managed(const char* name, const std::string& message, std::string_view w) {
  raise_exception(std::string(name), message, w);
}

inline void raise_null(const char* param, std::string_view w) {
  throw_managed("System.ArgumentNullException", "Value cannot be null. (Parameter '" + std::string(param) + "')", w);
}

// `h`, a handle the caller gives up (null: None), as an object result.
inline void give(void* h, PyObjectOutArg* out, std::string_view w) {
  if (!out) {
    record_fault("null_out", w, "no place for the result");
    if (h) free_handle(h, w);
    return;
  }
  int64_t type_key = 0;
  if (h) {
    if (const auto o = object(h, w)) type_key = o->type_key;
  }
  *out = PyObjectOutArg{h, type_key};
}

inline void clear(PyObjectOutArg* out) {
  if (out) *out = PyObjectOutArg{nullptr, 0};
}

// The handle of a reference or value argument (null for None and Python objects).
inline void* handle_arg(const VariantArg* v) {
  return v && (v->kind == kVariantRef || v->kind == kVariantValue) ? variant_handle(v) : nullptr;
}

// The text of a string argument as UTF-8 ("" for None).
inline std::string text_of(const PyStringArg* s) {
  return s && s->length >= 0 ? ucs_to_utf8(s->width, s->data, s->length) : std::string();
}

inline Value ref_value(void* own_handle) {
  Value v;
  v.kind = own_handle ? Value::kRef : Value::kNone;
  v.handle = own_handle;
  return v;
}

}  // namespace velmor_standin::managed::revuza
