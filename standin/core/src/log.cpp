// Managed call log and the per-member configuration lookups.
#include "state.hpp"

namespace velmor_standin {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

bool field_matches(const std::string& pattern, std::string_view value) {
  return pattern == "*" || pattern == value;
}

template <class Entry>
const Entry* latest_match(const std::vector<Entry>& entries, std::string_view assembly,
                          std::string_view cls, std::string_view member) {
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (field_matches(it->assembly, assembly) && field_matches(it->cls, cls) &&
        field_matches(it->member, member))
      return &*it;
  }
  return nullptr;
}

}  // namespace

void log_managed_call(std::string_view assembly, std::string_view cls, std::string_view member,
                      std::string_view args) {
  State& s = state();
  Lock lock(s.mu);
  ++s.managed_total;
  if (s.cfg.call_log) {
    std::string e = "{\"seq\":" + std::to_string(next_seq(s)) + ",\"assembly\":" +
                    json_quote(assembly) + ",\"class\":" + json_quote(cls) +
                    ",\"member\":" + json_quote(member) + ",\"args\":" + json_quote(args) + "}";
    if (s.cfg.log_limit > 0) {
      while (s.managed_calls.size() >= s.cfg.log_limit) s.managed_calls.pop_front();
      s.managed_calls.push_back(std::move(e));
    }
  }
  if (!s.domain) {
    std::string where(assembly);
    where += "|";
    where += cls;
    where += "|";
    where += member;
    record_fault_locked(s, "call_without_domain", where, "managed member called while no domain exists");
  }
}

std::optional<ThrowRule> throw_for(std::string_view assembly, std::string_view cls,
                                   std::string_view member) {
  State& s = state();
  Lock lock(s.mu);
  if (auto* t = latest_match(s.cfg.throws, assembly, cls, member)) return t->rule;
  return std::nullopt;
}

std::optional<int32_t> missing_status_locked(State& s, std::string_view assembly,
                                             std::string_view cls, std::string_view member) {
  if (auto* m = latest_match(s.cfg.missing, assembly, cls, member)) return m->status;
  return std::nullopt;
}

bool domain_initialized() {
  State& s = state();
  Lock lock(s.mu);
  return s.domain;
}

std::string loader_calls_json(State& s) {
  std::string out = "[";
  for (size_t i = 0; i < s.loader_calls.size(); ++i) {
    if (i) out += ",";
    out += s.loader_calls[i];
  }
  return out + "]";
}

}  // namespace velmor_standin
