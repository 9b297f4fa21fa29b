// The C interface used by tests (through ctypes) and by the kit.
#include "state.hpp"

#include <algorithm>
#include <cstring>

using namespace velmor_standin;

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string str_or(const char* s, const char* fallback) { return s ? s : fallback; }

template <class Entry>
void replace_entry(std::vector<Entry>& list, Entry e) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->assembly == e.assembly && it->cls == e.cls && it->member == e.member) {
      list.erase(it);
      break;
    }
  }
  list.push_back(std::move(e));
}

std::string opt_json(const std::optional<std::string>& v) {
  return v ? json_quote(*v) : std::string("null");
}

void set_property(void* handle, const char* name, Value v, const char* where) {
  if (!name) return;
  update(handle, where, [&](Object& o) { o.properties[name] = std::move(v); });
}

}  // namespace

extern "C" {

// ---- configuration ----

void standin_set_missing(const char* assembly, const char* cls, const char* member,
                         int32_t status) {
  State& s = state();
  Lock lock(s.mu);
  replace_entry(s.cfg.missing,
                MissingEntry{str_or(assembly, "*"), str_or(cls, "*"), str_or(member, "*"), status});
}

void standin_clear_missing(void) {
  State& s = state();
  Lock lock(s.mu);
  s.cfg.missing.clear();
}

void standin_set_throw(const char* assembly, const char* cls, const char* member,
                       const char* name_or_null, const char* message_or_null) {
  State& s = state();
  Lock lock(s.mu);
  ThrowEntry t{str_or(assembly, "*"), str_or(cls, "*"), str_or(member, "*"), {}};
  if (name_or_null) t.rule.name = name_or_null;
  if (message_or_null) t.rule.message = message_or_null;
  replace_entry(s.cfg.throws, std::move(t));
}

void standin_clear_throw(void) {
  State& s = state();
  Lock lock(s.mu);
  s.cfg.throws.clear();
}

void standin_set_load_result(int32_t value) {
  State& s = state();
  Lock lock(s.mu);
  s.cfg.load_result = value;
}

void standin_set_init_status(int32_t value) {
  State& s = state();
  Lock lock(s.mu);
  s.cfg.init_status = value;
}

void standin_set_shutdown_status(int32_t value) {
  State& s = state();
  Lock lock(s.mu);
  s.cfg.shutdown_status = value;
}

void standin_set_report_path(const char* path_or_null) {
  State& s = state();
  Lock lock(s.mu);
  s.cfg.report_path = path_or_null ? path_or_null : "";
}

const char* standin_state_json(void) {
  State& s = state();
  Lock lock(s.mu);
  std::string out = "{\"load_result\":" + std::to_string(s.cfg.load_result) +
                    ",\"init_status\":" + std::to_string(s.cfg.init_status) +
                    ",\"shutdown_status\":" + std::to_string(s.cfg.shutdown_status) +
                    ",\"report\":" +
                    (s.cfg.report_path.empty() ? std::string("null") : json_quote(s.cfg.report_path)) +
                    ",\"log_limit\":" + std::to_string(s.cfg.log_limit) +
                    ",\"call_log\":" + (s.cfg.call_log ? "true" : "false") + ",\"missing\":[";
  for (size_t i = 0; i < s.cfg.missing.size(); ++i) {
    auto& m = s.cfg.missing[i];
    if (i) out += ",";
    out += "{\"assembly\":" + json_quote(m.assembly) + ",\"class\":" + json_quote(m.cls) +
           ",\"member\":" + json_quote(m.member) + ",\"status\":" + std::to_string(m.status) + "}";
  }
  out += "],\"throw\":[";
  for (size_t i = 0; i < s.cfg.throws.size(); ++i) {
    auto& t = s.cfg.throws[i];
    if (i) out += ",";
    out += "{\"assembly\":" + json_quote(t.assembly) + ",\"class\":" + json_quote(t.cls) +
           ",\"member\":" + json_quote(t.member) + ",\"name\":" + opt_json(t.rule.name) +
           ",\"message\":" + opt_json(t.rule.message) + "}";
  }
  out += "],\"loaded\":";
  out += s.loaded ? "true" : "false";
  out += ",\"domain\":";
  out += s.domain ? "true" : "false";
  out += ",\"app_paths\":[";
  for (size_t i = 0; i < s.app_paths.size(); ++i) {
    if (i) out += ",";
    out += json_quote(s.app_paths[i]);
  }
  out += "],\"assemblies\":[";
  for (size_t i = 0; i < s.assemblies.size(); ++i) {
    if (i) out += ",";
    out += "{\"name\":" + json_quote(s.assemblies[i].name) +
           ",\"path\":" + json_quote(s.assemblies[i].path) + "}";
  }
  out += "]}";
  return hand_out(std::move(out), kSlotState);
}

// ---- log ----

const char* standin_loader_calls_json(void) {
  State& s = state();
  Lock lock(s.mu);
  return hand_out(loader_calls_json(s), kSlotLoaderCalls);
}

const char* standin_managed_calls_json(void) {
  State& s = state();
  Lock lock(s.mu);
  std::string out = "[";
  bool first = true;
  for (auto& e : s.managed_calls) {
    if (!first) out += ",";
    first = false;
    out += e;
  }
  return hand_out(out + "]", kSlotManagedCalls);
}

int64_t standin_managed_call_count(void) {
  State& s = state();
  Lock lock(s.mu);
  return static_cast<int64_t>(s.managed_total);
}

void standin_clear_log(void) {
  State& s = state();
  Lock lock(s.mu);
  s.loader_calls.clear();
  s.managed_calls.clear();
  s.managed_total = 0;
}

// ---- registry ----

void* standin_new_object(const char* type_name) {
  return new_object(type_name ? type_name : "System.Object");
}

void* standin_new_alias(void* handle) { return new_alias(handle, "standin_new_alias"); }

void standin_free_handle(void* handle) { free_handle(handle, "standin_free_handle"); }

int32_t standin_live_handles(void) { return live_handles(); }

int32_t standin_handle_state(void* handle) { return handle_state(handle); }

int64_t standin_handle_id(void* handle) { return static_cast<int64_t>(handle_id(handle)); }

int64_t standin_type_key(const char* type_name) { return type_key(type_name ? type_name : ""); }

void standin_set_hash(void* handle, int32_t hash) {
  update(handle, "standin_set_hash", [&](Object& o) { o.hash = hash; });
}

void standin_set_string(void* handle, const char* utf8) {
  update(handle, "standin_set_string", [&](Object& o) {
    if (utf8)
      o.string_form = std::string(utf8);
    else
      o.string_form.reset();
  });
}

void standin_set_equals_key(void* handle, const char* key_or_null) {
  update(handle, "standin_set_equals_key", [&](Object& o) {
    if (key_or_null)
      o.properties[kEqualsKey] = std::string(key_or_null);
    else
      o.properties.erase(kEqualsKey);
  });
}

void standin_set_property_int(void* handle, const char* name, int64_t value) {
  set_property(handle, name, Value(value), "standin_set_property_int");
}

void standin_set_property_double(void* handle, const char* name, double value) {
  set_property(handle, name, Value(value), "standin_set_property_double");
}

void standin_set_property_str(void* handle, const char* name, const char* utf8) {
  set_property(handle, name, utf8 ? Value(std::string(utf8)) : Value(std::monostate{}),
               "standin_set_property_str");
}

void standin_set_property_bool(void* handle, const char* name, int32_t value) {
  set_property(handle, name, Value(value != 0), "standin_set_property_bool");
}

void standin_remove_property(void* handle, const char* name) {
  if (!name) return;
  update(handle, "standin_remove_property", [&](Object& o) { o.properties.erase(name); });
}

const char* standin_object_json(void* handle) {
  State& s = state();
  Lock lock(s.mu);
  return hand_out(object_json_locked(s, handle), kSlotObject);
}

const char* standin_live_types_json(void) {
  State& s = state();
  Lock lock(s.mu);
  return hand_out(live_types_json_locked(s), kSlotLiveTypes);
}

// ---- faults ----

const char* standin_faults_json(void) {
  State& s = state();
  Lock lock(s.mu);
  std::string out = "[";
  for (size_t i = 0; i < s.faults.size(); ++i) {
    if (i) out += ",";
    out += s.faults[i];
  }
  return hand_out(out + "]", kSlotFaults);
}

int32_t standin_fault_count(void) {
  State& s = state();
  Lock lock(s.mu);
  return static_cast<int32_t>(s.fault_total);
}

void standin_clear_faults(void) {
  State& s = state();
  Lock lock(s.mu);
  s.faults.clear();
  s.fault_total = 0;
}

// ---- assemblies ----

// The hooks run without the state lock: they call into the product.
int32_t standin_raise(const char* assembly, const char* name_or_null,
                      const char* message_or_null) {
  State& s = state();
  AssemblyRaiseFn fn = nullptr;
  {
    Lock lock(s.mu);
    const AssemblyRecord* a = find_assembly_locked(s, assembly ? assembly : "");
    if (!a || !a->raise) return STANDIN_NOT_LOADED;
    fn = a->raise;
  }
  return fn(name_or_null, message_or_null);
}

int32_t standin_catch_and_clear(const char* assembly, char* buf, int32_t buflen) {
  State& s = state();
  AssemblyCatchFn fn = nullptr;
  {
    Lock lock(s.mu);
    const AssemblyRecord* a = find_assembly_locked(s, assembly ? assembly : "");
    if (a) fn = a->catch_and_clear;
  }
  CatchResult r;
  if (!fn) {
    r.status = STANDIN_NOT_LOADED;
  } else {
    r.status = fn(&r);
  }
  if (buf && buflen > 0) {
    // Cut at a character boundary when the buffer is short.
    size_t n = std::min(r.text.size(), static_cast<size_t>(buflen - 1));
    while (n > 0 && n < r.text.size() && (static_cast<unsigned char>(r.text[n]) & 0xC0) == 0x80)
      --n;
    std::memcpy(buf, r.text.data(), n);
    buf[n] = '\0';
  }
  std::string info = "{\"status\":" + std::to_string(r.status) +
                     ",\"length\":" + std::to_string(r.length) +
                     ",\"width\":" + std::to_string(r.width) + ",\"text\":" +
                     (r.status == 0 && r.length >= 0 ? json_quote(r.text) : std::string("null")) +
                     ",\"utf8_bytes\":" + std::to_string(r.text.size()) +
                     ",\"released\":" + (r.released ? "true" : "false") + "}";
  hand_out(std::move(info), kSlotLastCatch);
  return r.status;
}

const char* standin_last_catch_json(void) {
  const char* current = hand_out_peek(kSlotLastCatch);
  return *current ? current : "null";
}

const char* standin_registered_callbacks_json(const char* assembly) {
  State& s = state();
  AssemblyCallbacksFn fn = nullptr;
  {
    Lock lock(s.mu);
    const AssemblyRecord* a = find_assembly_locked(s, assembly ? assembly : "");
    if (a) fn = a->callbacks_json;
  }
  return hand_out(fn ? std::string(fn()) : std::string("null"), kSlotCallbacks);
}

// ---- report ----

int32_t standin_write_report(const char* path_or_null) {
  State& s = state();
  Lock lock(s.mu);
  std::string path = path_or_null ? path_or_null : s.cfg.report_path;
  return write_report_locked(s, path) ? 0 : -1;
}

}  // extern "C"
