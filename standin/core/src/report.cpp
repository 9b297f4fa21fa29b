// The report file: a JSON summary written for tests that run the product in
// a subprocess. It is refreshed on domain set-up and tear-down, on the first
// faults, and on the exit paths, so the last write reflects the process end
// whatever order the libraries' exit-time code runs in.
#include "state.hpp"

#include <unistd.h>

#include <cstdio>

namespace velmor_standin {

bool write_report_locked(State& s, const std::string& path) {
  if (path.empty()) return false;
  std::string faults = "[";
  for (size_t i = 0; i < s.faults.size(); ++i) {
    if (i) faults += ",";
    faults += s.faults[i];
  }
  faults += "]";
  std::string body = "{\"pid\":" + std::to_string(::getpid()) +
                     ",\"phase\":" + json_quote(s.exiting ? "exit" : "running") +
                     ",\"domain\":" + (s.domain ? "true" : "false") +
                     ",\"live_handles\":" + std::to_string(count_live(s)) +
                     ",\"live_types\":" + live_types_json_locked(s) +
                     ",\"fault_count\":" + std::to_string(s.fault_total) + ",\"faults\":" + faults +
                     ",\"managed_call_count\":" + std::to_string(s.managed_total) +
                     ",\"loader_calls\":" + loader_calls_json(s) + "}\n";
  // Write beside the target and rename, so a reader never sees half a file.
  std::string tmp = path + ".tmp." + std::to_string(::getpid());
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(body.data(), 1, body.size(), f) == body.size();
  ok = (std::fclose(f) == 0) && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

void refresh_report(State& s) {
  if (!s.cfg.report_path.empty()) write_report_locked(s, s.cfg.report_path);
}

}  // namespace velmor_standin
