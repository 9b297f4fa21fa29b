#include "state.hpp"

#include <cstdio>
#include <cstdlib>

namespace velmor_standin {

namespace {

void at_exit_handler() { report_at_exit(); }

// Refreshes the report when this library's static objects are destroyed, in
// addition to the atexit handler: whichever runs last wins, and the shutdown
// call refreshes it again if it comes later still.
struct ExitReporter {
  ~ExitReporter() { report_at_exit(); }
} g_exit_reporter;

}  // namespace

State& state() {
  static State* s = [] {
    auto* p = new State();
    read_environment(*p);
    std::atexit(at_exit_handler);
    return p;
  }();
  return *s;
}

uint64_t next_seq(State& s) { return ++s.seq; }

void record_fault_locked(State& s, std::string_view kind, std::string_view where,
                         std::string_view detail, std::optional<uint64_t> id,
                         std::optional<uintptr_t> raw) {
  ++s.fault_total;
  if (s.faults.size() < kFaultLimit) {
    std::string f = "{\"seq\":" + std::to_string(next_seq(s)) + ",\"kind\":" + json_quote(kind) +
                    ",\"where\":" + json_quote(where);
    f += ",\"handle\":";
    f += id ? std::to_string(*id) : "null";
    if (id && *id < s.type_of_id.size() && *id > 0) {
      f += ",\"type\":" + json_quote(s.type_names[s.type_of_id[*id]]);
    }
    if (raw) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(*raw));
      f += ",\"raw\":" + json_quote(buf);
    }
    f += ",\"detail\":" + json_quote(detail) + "}";
    s.faults.push_back(std::move(f));
  }
  if (s.fault_total <= kFaultsRefreshingReport) refresh_report(s);
}

void record_fault(std::string_view kind, std::string_view where, std::string_view detail) {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mu);
  record_fault_locked(s, kind, where, detail);
}

// Handles carry the id above a 4-bit tag so that a stray pointer (aligned,
// low bits zero) is never mistaken for a handle.
constexpr uintptr_t kHandleTag = 0xA;

void* encode_handle(uint64_t id) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>((id << 4) | kHandleTag));
}

bool decode_handle(const void* handle, uint64_t& id) {
  auto v = reinterpret_cast<uintptr_t>(handle);
  if ((v & 0xF) != kHandleTag) return false;
  id = static_cast<uint64_t>(v >> 4);
  return id != 0;
}

namespace {
std::string* buffers() {
  thread_local std::string slots[kSlotCount];
  return slots;
}
}  // namespace

const char* hand_out(std::string text, int slot) {
  buffers()[slot] = std::move(text);
  return buffers()[slot].c_str();
}

const char* hand_out_peek(int slot) { return buffers()[slot].c_str(); }

void report_at_exit() {
  State& s = state();
  std::lock_guard<std::recursive_mutex> lock(s.mu);
  s.exiting = true;
  refresh_report(s);
}

}  // namespace velmor_standin
