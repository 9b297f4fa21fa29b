// C++ interface of the stand-in core for the interop assemblies.
//
// The registry, the call log, the fault list and the configuration live in
// libvelmor_standin_core.so once per process; every assembly reaches them
// through these functions. None of them calls back into Python.
#pragma once

#include "velmor_standin/standin.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmor_standin {

// ---- handle registry ----

// A reference from a property to another registry object.
struct HandleRef {
  void* handle = nullptr;
  bool operator==(const HandleRef& o) const { return handle == o.handle; }
};

using Value = std::variant<std::monostate, bool, int64_t, double, std::string, HandleRef>;

// A managed object. Several handles may refer to one object (see new_alias);
// `id` is the object's, the same through each of them.
struct Object {
  uint64_t id = 0;
  std::string type_name;  // runtime type full name, UTF-8
  int64_t type_key = 0;
  std::optional<std::string> string_form;  // unset: the type name
  std::optional<int32_t> hash;             // unset: derived from the id
  std::map<std::string, Value> properties;

  VELMOR_STANDIN_API std::string to_string() const;
  VELMOR_STANDIN_API int32_t hash_code() const;
  // String property or empty.
  VELMOR_STANDIN_API std::string text_property(const std::string& name) const;
  VELMOR_STANDIN_API int64_t int_property(const std::string& name, int64_t fallback = 0) const;
  // The int property, or empty when it is absent or not an int.
  VELMOR_STANDIN_API std::optional<int64_t> int_property_if(const std::string& name) const;
  // True for a true bool or a non-zero int property; false otherwise.
  VELMOR_STANDIN_API bool flag_property(const std::string& name) const;
  // The object's type is `type_name`, or implements it (kInterfaces).
  VELMOR_STANDIN_API bool assignable_to(std::string_view type_name) const;
};

// Property holding the key that makes two distinct objects equal.
inline constexpr const char* kEqualsKey = "equals_key";
// Property listing, comma-separated, the managed type full names the
// object's type implements besides its own.
inline constexpr const char* kInterfaces = "interfaces";

VELMOR_STANDIN_API void* new_object(std::string_view type_name);
// Creates a copy of a live object (new id, same type, string, hash and
// properties). Null, with a fault recorded, when `handle` is not live.
VELMOR_STANDIN_API void* clone_object(void* handle, std::string_view where);
// A further handle to the same object (same id, same properties). Every
// handle is freed on its own; the object lives while one of them does. Null,
// with a fault recorded, when `handle` is not live.
VELMOR_STANDIN_API void* new_alias(void* handle, std::string_view where);
// False (fault recorded under `where`) when the handle is not live.
VELMOR_STANDIN_API bool free_handle(void* handle, std::string_view where);
// A copy of the object; empty (fault recorded) when the handle is not live.
VELMOR_STANDIN_API std::optional<Object> object(void* handle, std::string_view where);
// Runs `fn` on the object under the registry lock. `fn` must not call back
// into Python. False (fault recorded) when the handle is not live.
VELMOR_STANDIN_API bool update(void* handle, std::string_view where,
                               const std::function<void(Object&)>& fn);
// Live handles (an object with aliases counts once per handle).
VELMOR_STANDIN_API int live_handles();
// 1 live, 0 freed, -1 never issued; per handle.
VELMOR_STANDIN_API int handle_state(void* handle);
// The id of the object a handle refers to (also after it was freed), 0 for
// a value that is not a handle.
VELMOR_STANDIN_API uint64_t handle_id(void* handle);
// True while the object with this id has a live handle.
VELMOR_STANDIN_API bool object_alive(uint64_t id);
VELMOR_STANDIN_API int64_t type_key(std::string_view type_name);
// A further handle to the live object with this id, or null (no fault) when
// the object is gone: what a weak reference held as an id answers.
VELMOR_STANDIN_API void* alias_of_id(uint64_t id);
// Runs `fn` on the live object with this id under the registry lock (no
// call back into Python); false, without a fault, when it is gone.
VELMOR_STANDIN_API bool peek_object(uint64_t id, const std::function<void(const Object&)>& fn);

// Death queues: a holder of per-object state (an assembly's storage) asks
// for a queue once, watches the objects it keeps state for, and takes the
// ids of those that died since it last asked, so it never sweeps all it holds.
VELMOR_STANDIN_API int death_queue();
VELMOR_STANDIN_API void watch_death(int queue, uint64_t id);
VELMOR_STANDIN_API std::vector<uint64_t> take_deaths(int queue);

// ---- faults ----

// kind: short word ("double_free", "use_after_free", "bad_handle", ...).
VELMOR_STANDIN_API void record_fault(std::string_view kind, std::string_view where,
                                     std::string_view detail = {});

// ---- call log and configuration ----

VELMOR_STANDIN_API void log_managed_call(std::string_view assembly, std::string_view cls,
                                         std::string_view member, std::string_view args);

struct ThrowRule {
  std::optional<std::string> name;     // empty: null name
  std::optional<std::string> message;  // empty: null message
};
VELMOR_STANDIN_API std::optional<ThrowRule> throw_for(std::string_view assembly,
                                                      std::string_view cls,
                                                      std::string_view member);
VELMOR_STANDIN_API bool domain_initialized();
// The VELMOR_STANDIN_RESULT_TYPE entry (`cls|member=Type`; `*` in either
// field matches anything, the latest matching entry wins, a backslash
// escapes) for a member, read from the environment now: empty when none
// matches, else the type, empty for `<null>`.
VELMOR_STANDIN_API std::optional<std::optional<std::string>> result_type_entry(std::string_view cls,
                                                                                std::string_view member);

// ---- assembly hooks ----

// What an assembly's catch-and-clear hook reports back to the core.
struct CatchResult {
  int32_t status = 0;        // the callback's answer (0 text, -1 none)
  int32_t length = -1;       // code points, -1 for None
  int32_t width = 0;         // bytes per code point
  std::string text;          // UTF-8
  bool released = false;     // the text object went through xdec_ref
};

// Exported by every interop assembly; the core finds them with dlsym.
using AssemblyResolveFn = void* (*)(const char* cls, const char* member);
using AssemblyRaiseFn = int32_t (*)(const char* name_or_null, const char* message_or_null);
using AssemblyCatchFn = int32_t (*)(CatchResult* out);
using AssemblyCallbacksFn = const char* (*)();
inline constexpr const char* kAssemblyResolveSymbol = "standin_assembly_resolve";
inline constexpr const char* kAssemblyRaiseSymbol = "standin_assembly_raise";
inline constexpr const char* kAssemblyCatchSymbol = "standin_assembly_catch_and_clear";
inline constexpr const char* kAssemblyCallbacksSymbol = "standin_assembly_callbacks_json";

// ---- text ----

VELMOR_STANDIN_API std::u16string utf8_to_utf16(std::string_view utf8);
// Lone surrogates come out as their 3-byte forms (Python: "surrogatepass").
VELMOR_STANDIN_API std::string utf16_to_utf8(std::u16string_view units);
// `width` bytes per code point (1 Latin-1, 2 UCS-2, 4 UCS-4), `length` code points.
VELMOR_STANDIN_API std::string ucs_to_utf8(int width, const void* data, int64_t length);
// A JSON string literal, quotes included; output is plain ASCII.
VELMOR_STANDIN_API std::string json_quote(std::string_view utf8);
VELMOR_STANDIN_API std::string json_quote_or_null(const char* utf8_or_null);
// Reads a JSON array of strings (`["a", "\u00e9"]`) into UTF-16 strings; lone
// surrogates written as \u escapes are kept. Empty on any other input.
VELMOR_STANDIN_API std::optional<std::vector<std::u16string>> parse_json_string_array(
    std::string_view json);

}  // namespace velmor_standin
