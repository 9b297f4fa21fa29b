// The handle registry: managed objects behind opaque, never-reused ids.
#include "state.hpp"

#include <cstdio>

namespace velmor_standin {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

uint32_t intern_type(State& s, std::string_view type_name) {
  std::string key(type_name);
  auto it = s.type_index.find(key);
  if (it != s.type_index.end()) return it->second;
  auto index = static_cast<uint32_t>(s.type_names.size());
  s.type_names.push_back(key);
  s.type_index.emplace(std::move(key), index);
  return index;
}

int64_t type_key_locked(State& s, std::string_view type_name) {
  std::string key(type_name);
  auto it = s.type_keys.find(key);
  if (it != s.type_keys.end()) return it->second;
  // FNV-1a of the name; a collision moves on to the next free value.
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : key) {
    h ^= c;
    h *= 1099511628211ull;
  }
  auto k = static_cast<int64_t>(h);
  while (k == 0 || s.key_owner.count(k)) k = static_cast<int64_t>(static_cast<uint64_t>(k) + 1);
  s.key_owner.emplace(k, key);
  s.type_keys.emplace(std::move(key), k);
  return k;
}

void* new_object_locked(State& s, std::string_view type_name) {
  uint64_t id = s.next_id++;
  Object o;
  o.id = id;
  o.type_name = std::string(type_name);
  o.type_key = type_key_locked(s, type_name);
  if (s.type_of_id.size() <= id) s.type_of_id.resize(id + 1, 0);
  s.type_of_id[id] = intern_type(s, type_name);
  s.live.emplace(id, std::move(o));
  return encode_handle(id);
}

// Finds the live object behind `handle` or records why there is none.
Object* find_locked(State& s, void* handle, std::string_view where, bool freeing) {
  uint64_t id = 0;
  if (!handle) {
    record_fault_locked(s, "null_handle", where, {});
    return nullptr;
  }
  auto raw = reinterpret_cast<uintptr_t>(handle);
  if (!decode_handle(handle, id) || id >= s.next_id) {
    record_fault_locked(s, "bad_handle", where, "not a handle issued by the registry",
                        std::nullopt, raw);
    return nullptr;
  }
  auto it = s.live.find(id);
  if (it == s.live.end()) {
    record_fault_locked(s, freeing ? "double_free" : "use_after_free", where, {}, id, raw);
    return nullptr;
  }
  return &it->second;
}

}  // namespace

std::string Object::to_string() const { return string_form ? *string_form : type_name; }

int32_t Object::hash_code() const {
  if (hash) return *hash;
  return static_cast<int32_t>(static_cast<uint32_t>(id * 2654435761u));
}

std::string Object::text_property(const std::string& name) const {
  auto it = properties.find(name);
  if (it == properties.end()) return {};
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return {};
}

int64_t Object::int_property(const std::string& name, int64_t fallback) const {
  auto it = properties.find(name);
  if (it == properties.end()) return fallback;
  if (auto* v = std::get_if<int64_t>(&it->second)) return *v;
  return fallback;
}

void* new_object(std::string_view type_name) {
  State& s = state();
  Lock lock(s.mu);
  return new_object_locked(s, type_name);
}

void* clone_object(void* handle, std::string_view where) {
  State& s = state();
  Lock lock(s.mu);
  Object* o = find_locked(s, handle, where, false);
  if (!o) return nullptr;
  Object copy = *o;  // `o` may move when the map grows
  void* h = new_object_locked(s, copy.type_name);
  uint64_t id = handle_id(h);
  Object& fresh = s.live.at(id);
  fresh.string_form = copy.string_form;
  fresh.hash = copy.hash;
  fresh.properties = copy.properties;
  return h;
}

bool free_handle(void* handle, std::string_view where) {
  State& s = state();
  Lock lock(s.mu);
  Object* o = find_locked(s, handle, where, true);
  if (!o) return false;
  s.live.erase(o->id);
  return true;
}

std::optional<Object> object(void* handle, std::string_view where) {
  State& s = state();
  Lock lock(s.mu);
  Object* o = find_locked(s, handle, where, false);
  if (!o) return std::nullopt;
  return *o;
}

bool update(void* handle, std::string_view where, const std::function<void(Object&)>& fn) {
  State& s = state();
  Lock lock(s.mu);
  Object* o = find_locked(s, handle, where, false);
  if (!o) return false;
  fn(*o);
  return true;
}

int live_handles() {
  State& s = state();
  Lock lock(s.mu);
  return count_live(s);
}

int32_t count_live(State& s) { return static_cast<int32_t>(s.live.size()); }

int handle_state(void* handle) {
  State& s = state();
  Lock lock(s.mu);
  uint64_t id = 0;
  if (!decode_handle(handle, id) || id >= s.next_id) return -1;
  return s.live.count(id) ? 1 : 0;
}

uint64_t handle_id(void* handle) {
  uint64_t id = 0;
  return decode_handle(handle, id) ? id : 0;
}

int64_t type_key(std::string_view type_name) {
  State& s = state();
  Lock lock(s.mu);
  return type_key_locked(s, type_name);
}

std::string live_types_json_locked(State& s) {
  std::map<std::string, int> counts;
  for (auto& [id, o] : s.live) ++counts[o.type_name];
  std::string out = "{";
  for (auto& [name, n] : counts) {
    if (out.size() > 1) out += ",";
    out += json_quote(name) + ":" + std::to_string(n);
  }
  return out + "}";
}

// Serializes a live object (used by standin_object_json).
std::string object_json_locked(State& s, void* handle) {
  uint64_t id = 0;
  if (!decode_handle(handle, id)) return "null";
  auto it = s.live.find(id);
  if (it == s.live.end()) return "null";
  const Object& o = it->second;
  std::string out = "{\"id\":" + std::to_string(o.id) + ",\"type\":" + json_quote(o.type_name) +
                    ",\"type_key\":" + std::to_string(o.type_key) +
                    ",\"string\":" + json_quote(o.to_string()) +
                    ",\"hash\":" + std::to_string(o.hash_code()) + ",\"properties\":{";
  bool first = true;
  for (auto& [name, value] : o.properties) {
    if (!first) out += ",";
    first = false;
    out += json_quote(name) + ":";
    std::visit(
        [&](auto&& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            out += "null";
          } else if constexpr (std::is_same_v<T, bool>) {
            out += v ? "true" : "false";
          } else if constexpr (std::is_same_v<T, int64_t>) {
            out += std::to_string(v);
          } else if constexpr (std::is_same_v<T, double>) {
            char buf[40];
            std::snprintf(buf, sizeof buf, "%.17g", v);
            std::string text = buf;
            // JSON has no inf/nan.
            if (text.find_first_of("ni") != std::string::npos) text = json_quote(text);
            out += text;
          } else if constexpr (std::is_same_v<T, std::string>) {
            out += json_quote(v);
          } else {
            out += "{\"handle\":" + std::to_string(handle_id(v.handle)) + "}";
          }
        },
        value);
  }
  return out + "}}";
}

}  // namespace velmor_standin
