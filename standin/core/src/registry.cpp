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
  s.handles.emplace(id, id);
  s.handle_count[id] = 1;
  return encode_handle(id);
}

// The object id a handle number refers to (live or not).
uint64_t object_id_locked(const State& s, uint64_t number) {
  auto it = s.alias_of.find(number);
  return it == s.alias_of.end() ? number : it->second;
}

// Finds the live object behind `handle` or records why there is none.
// `number_out` receives the handle's own number.
Object* find_locked(State& s, void* handle, std::string_view where, bool freeing,
                    uint64_t* number_out = nullptr) {
  uint64_t number = 0;
  if (!handle) {
    record_fault_locked(s, "null_handle", where, {});
    return nullptr;
  }
  auto raw = reinterpret_cast<uintptr_t>(handle);
  if (!decode_handle(handle, number) || number >= s.next_id) {
    record_fault_locked(s, "bad_handle", where, "not a handle issued by the registry",
                        std::nullopt, raw);
    return nullptr;
  }
  auto it = s.handles.find(number);
  if (it == s.handles.end()) {
    record_fault_locked(s, freeing ? "double_free" : "use_after_free", where, {},
                        object_id_locked(s, number), raw);
    return nullptr;
  }
  if (number_out) *number_out = number;
  return &s.live.at(it->second);
}

// The live object behind a handle number, or null (no fault).
const Object* peek_locked(const State& s, void* handle) {
  uint64_t number = 0;
  if (!decode_handle(handle, number)) return nullptr;
  auto it = s.handles.find(number);
  return it == s.handles.end() ? nullptr : &s.live.at(it->second);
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

bool Object::flag_property(const std::string& name) const {
  auto it = properties.find(name);
  if (it == properties.end()) return false;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  if (auto* v = std::get_if<int64_t>(&it->second)) return *v != 0;
  return false;
}

std::optional<int64_t> Object::int_property_if(const std::string& name) const {
  auto it = properties.find(name);
  if (it == properties.end()) return std::nullopt;
  if (auto* v = std::get_if<int64_t>(&it->second)) return *v;
  return std::nullopt;
}

bool Object::assignable_to(std::string_view target) const {
  if (type_name == target) return true;
  std::string list = text_property(kInterfaces);
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    std::string_view entry(list.data() + start, end - start);
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    while (!entry.empty() && entry.back() == ' ') entry.remove_suffix(1);
    if (!entry.empty() && entry == target) return true;
    start = end + 1;
  }
  return false;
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

namespace {

void* new_alias_locked(State& s, uint64_t id) {
  uint64_t number = s.next_id++;
  s.alias_of.emplace(number, id);
  s.handles.emplace(number, id);
  ++s.handle_count[id];
  if (s.type_of_id.size() <= number) s.type_of_id.resize(number + 1, 0);
  s.type_of_id[number] = s.type_of_id[id];
  return encode_handle(number);
}

}  // namespace

void* new_alias(void* handle, std::string_view where) {
  State& s = state();
  Lock lock(s.mu);
  Object* o = find_locked(s, handle, where, false);
  return o ? new_alias_locked(s, o->id) : nullptr;
}

void* alias_of_id(uint64_t id) {
  State& s = state();
  Lock lock(s.mu);
  return s.live.count(id) ? new_alias_locked(s, id) : nullptr;
}

bool peek_object(uint64_t id, const std::function<void(const Object&)>& fn) {
  State& s = state();
  Lock lock(s.mu);
  auto it = s.live.find(id);
  if (it == s.live.end()) return false;
  fn(it->second);
  return true;
}

int death_queue() {
  State& s = state();
  Lock lock(s.mu);
  s.deaths.emplace_back();
  return static_cast<int>(s.deaths.size() - 1);
}

void watch_death(int queue, uint64_t id) {
  State& s = state();
  Lock lock(s.mu);
  if (queue >= 0 && queue < 32 && s.live.count(id)) s.watched[id] |= 1u << queue;
}

std::vector<uint64_t> take_deaths(int queue) {
  State& s = state();
  Lock lock(s.mu);
  std::vector<uint64_t> taken;
  if (queue >= 0 && static_cast<size_t>(queue) < s.deaths.size()) taken.swap(s.deaths[static_cast<size_t>(queue)]);
  return taken;
}

bool free_handle(void* handle, std::string_view where) {
  State& s = state();
  Lock lock(s.mu);
  uint64_t number = 0;
  Object* o = find_locked(s, handle, where, true, &number);
  if (!o) return false;
  uint64_t id = o->id;
  s.handles.erase(number);
  if (--s.handle_count[id] == 0) {
    s.handle_count.erase(id);
    s.live.erase(id);
    auto watched = s.watched.find(id);
    if (watched != s.watched.end()) {
      for (size_t q = 0; q < s.deaths.size(); ++q)
        if (watched->second & (1u << q)) s.deaths[q].push_back(id);
      s.watched.erase(watched);
    }
  }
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

int32_t count_live(State& s) { return static_cast<int32_t>(s.handles.size()); }

int handle_state(void* handle) {
  State& s = state();
  Lock lock(s.mu);
  uint64_t number = 0;
  if (!decode_handle(handle, number) || number >= s.next_id) return -1;
  return s.handles.count(number) ? 1 : 0;
}

uint64_t handle_id(void* handle) {
  uint64_t number = 0;
  if (!decode_handle(handle, number)) return 0;
  State& s = state();
  Lock lock(s.mu);
  return object_id_locked(s, number);
}

bool object_alive(uint64_t id) {
  State& s = state();
  Lock lock(s.mu);
  return s.live.count(id) != 0;
}

int64_t type_key(std::string_view type_name) {
  State& s = state();
  Lock lock(s.mu);
  return type_key_locked(s, type_name);
}

std::string live_types_json_locked(State& s) {
  std::map<std::string, int> counts;
  for (auto& [number, id] : s.handles) ++counts[s.live.at(id).type_name];
  std::string out = "{";
  for (auto& [name, n] : counts) {
    if (out.size() > 1) out += ",";
    out += json_quote(name) + ":" + std::to_string(n);
  }
  return out + "}";
}

// Serializes a live object (used by standin_object_json).
std::string object_json_locked(State& s, void* handle) {
  const Object* found = peek_locked(s, handle);
  if (!found) return "null";
  const Object& o = *found;
  std::string out = "{\"id\":" + std::to_string(o.id) +
                    ",\"handles\":" + std::to_string(s.handle_count.at(o.id)) +
                    ",\"type\":" + json_quote(o.type_name) +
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
