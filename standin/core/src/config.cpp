// Configuration from the environment. Lists use ';' between entries and '|'
// between fields; a backslash escapes the next character (so '\;', '\|',
// '\=' and '\\' can appear inside names and messages).
#include "state.hpp"

#include <cerrno>
#include <cstdlib>

namespace velmor_standin {

namespace {

constexpr std::string_view kNullWord = "<null>";

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

// Splits at unescaped `sep` into at most `max_parts` parts; escapes stay in
// the parts (the last part keeps any further separators).
std::vector<std::string_view> split(std::string_view s, char sep, size_t max_parts = SIZE_MAX) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\') {
      ++i;
      continue;
    }
    if (s[i] == sep && parts.size() + 1 < max_parts) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(s.substr(start));
  return parts;
}

std::string unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) ++i;
    out.push_back(s[i]);
  }
  return out;
}

bool parse_int32(std::string_view text, int32_t& out) {
  std::string t(trim(text));
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(t.c_str(), &end, 0);
  if (errno != 0 || *end != '\0') return false;
  // Accept both -2146233069 and 0x80131513.
  if (v < INT32_MIN || v > static_cast<long long>(UINT32_MAX)) return false;
  out = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

bool parse_target(std::string_view text, std::string& assembly, std::string& cls,
                  std::string& member) {
  auto f = split(text, '|');
  if (f.size() != 3) return false;
  assembly = unescape(trim(f[0]));
  cls = unescape(trim(f[1]));
  member = unescape(trim(f[2]));
  return !assembly.empty() && !cls.empty() && !member.empty();
}

std::optional<std::string> nullable(std::string_view raw) {
  if (raw == kNullWord) return std::nullopt;
  return unescape(raw);
}

}  // namespace

bool parse_missing_list(std::string_view text, std::vector<MissingEntry>& out, std::string& error) {
  bool ok = true;
  for (auto entry : split(text, ';')) {
    entry = trim(entry);
    if (entry.empty()) continue;
    auto eq = split(entry, '=', 2);
    MissingEntry m;
    bool good = parse_target(eq[0], m.assembly, m.cls, m.member);
    if (good && eq.size() == 2) good = parse_int32(eq[1], m.status);
    if (!good) {
      ok = false;
      if (!error.empty()) error += "; ";
      error += std::string(entry);
      continue;
    }
    out.push_back(std::move(m));
  }
  return ok;
}

bool parse_throw_list(std::string_view text, std::vector<ThrowEntry>& out, std::string& error) {
  bool ok = true;
  for (auto entry : split(text, ';')) {
    entry = trim(entry);
    if (entry.empty()) continue;
    auto eq = split(entry, '=', 2);
    ThrowEntry t;
    bool good = eq.size() == 2 && parse_target(eq[0], t.assembly, t.cls, t.member);
    if (!good) {
      ok = false;
      if (!error.empty()) error += "; ";
      error += std::string(entry);
      continue;
    }
    auto parts = split(eq[1], '|', 2);
    t.rule.name = nullable(parts[0]);
    if (parts.size() == 2) t.rule.message = nullable(parts[1]);
    out.push_back(std::move(t));
  }
  return ok;
}

void read_environment(State& s) {
  // The report path first, so that configuration faults reach the report.
  if (const char* v = std::getenv("VELMOR_STANDIN_REPORT"); v && *v) s.cfg.report_path = v;
  auto int_var = [&](const char* name, int32_t& target) {
    const char* v = std::getenv(name);
    if (!v || !*v) return;
    if (!parse_int32(v, target)) record_fault_locked(s, "bad_config", name, v);
  };
  int_var("VELMOR_STANDIN_LOAD_RESULT", s.cfg.load_result);
  int_var("VELMOR_STANDIN_INIT_STATUS", s.cfg.init_status);
  int_var("VELMOR_STANDIN_SHUTDOWN_STATUS", s.cfg.shutdown_status);

  if (const char* v = std::getenv("VELMOR_STANDIN_LOG_LIMIT"); v && *v) {
    char* end = nullptr;
    unsigned long long n = std::strtoull(v, &end, 10);
    if (*end == '\0')
      s.cfg.log_limit = static_cast<size_t>(n);
    else
      record_fault_locked(s, "bad_config", "VELMOR_STANDIN_LOG_LIMIT", v);
  }
  if (const char* v = std::getenv("VELMOR_STANDIN_CALL_LOG"); v && *v) {
    std::string_view flag(v);
    if (flag == "0" || flag == "1")
      s.cfg.call_log = flag == "1";
    else
      record_fault_locked(s, "bad_config", "VELMOR_STANDIN_CALL_LOG", v);
  }

  std::string error;
  if (const char* v = std::getenv("VELMOR_STANDIN_MISSING"); v && *v) {
    if (!parse_missing_list(v, s.cfg.missing, error))
      record_fault_locked(s, "bad_config", "VELMOR_STANDIN_MISSING", error);
  }
  error.clear();
  if (const char* v = std::getenv("VELMOR_STANDIN_THROW"); v && *v) {
    if (!parse_throw_list(v, s.cfg.throws, error))
      record_fault_locked(s, "bad_config", "VELMOR_STANDIN_THROW", error);
  }
}

}  // namespace velmor_standin

namespace velmor_standin {

std::optional<std::optional<std::string>> result_type_entry(std::string_view cls, std::string_view member) {
  const char* config = std::getenv("VELMOR_STANDIN_RESULT_TYPE");
  if (config == nullptr) return std::nullopt;
  auto matches = [](const std::string& pattern, std::string_view value) { return pattern == "*" || pattern == value; };
  std::optional<std::optional<std::string>> found;
  for (auto entry : split(config, ';')) {
    entry = trim(entry);
    auto eq = split(entry, '=', 2);
    if (entry.empty() || eq.size() != 2) continue;
    auto target = split(eq[0], '|');
    if (target.size() != 2) continue;
    if (matches(unescape(trim(target[0])), cls) && matches(unescape(trim(target[1])), member))
      found = nullable(trim(eq[1]));  // the latest matching entry wins
  }
  return found;
}

}  // namespace velmor_standin
