// Process state of the stand-in platform. One State lives for the whole
// process: it is created on first use and deliberately never destroyed, so
// that calls made from other libraries' exit-time destructors (the product's
// shutdown call) still find it intact.
#pragma once

#include "velmor_standin/core.hpp"

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmor_standin {

inline constexpr int32_t kDefaultMissingStatus = STANDIN_STATUS_MISSING_MEMBER;
inline constexpr size_t kDefaultLogLimit = 200000;
inline constexpr size_t kFaultLimit = 10000;
// Faults that refresh the report file as they happen (later ones wait for
// the next refresh, so a fault storm does not rewrite the file each time).
inline constexpr size_t kFaultsRefreshingReport = 100;

struct MissingEntry {
  std::string assembly, cls, member;  // "*" matches anything
  int32_t status = kDefaultMissingStatus;
};

struct ThrowEntry {
  std::string assembly, cls, member;  // "*" matches anything
  ThrowRule rule;
};

struct Config {
  int32_t load_result = 1;
  int32_t init_status = 0;
  int32_t shutdown_status = 0;
  std::vector<MissingEntry> missing;  // the latest matching entry wins
  std::vector<ThrowEntry> throws;     // the latest matching entry wins
  std::string report_path;
  size_t log_limit = kDefaultLogLimit;
  // Off: managed calls are counted but not logged, so that a benchmark
  // measures the product rather than the log's JSON text.
  bool call_log = true;
};

// An assembly file that was opened for delegate resolution.
struct AssemblyRecord {
  std::string name;  // as asked for by create_delegate
  std::string path;  // canonical path of the file
  void* dl = nullptr;
  AssemblyResolveFn resolve = nullptr;
  AssemblyRaiseFn raise = nullptr;
  AssemblyCatchFn catch_and_clear = nullptr;
  AssemblyCallbacksFn callbacks_json = nullptr;
};

struct State {
  std::recursive_mutex mu;
  Config cfg;

  // Runtime.
  bool loaded = false;  // a load call answered non-zero
  bool domain = false;
  std::vector<std::string> app_paths;
  std::deque<AssemblyRecord> assemblies;  // by first load; never unloaded, never moved

  // Log; entries are serialized JSON objects.
  uint64_t seq = 0;
  std::vector<std::string> loader_calls;
  std::deque<std::string> managed_calls;
  uint64_t managed_total = 0;

  // Faults; serialized JSON objects.
  std::vector<std::string> faults;
  uint64_t fault_total = 0;

  // Registry. Handle numbers are issued in order and never reused, so any
  // number below next_id that is not live was freed. An object's id is the
  // number of the handle that created it; an alias handle gets a number of
  // its own and refers to the object's id.
  uint64_t next_id = 1;
  std::unordered_map<uint64_t, Object> live;        // by object id
  std::unordered_map<uint64_t, uint64_t> handles;   // live handle number -> object id
  std::unordered_map<uint64_t, uint32_t> handle_count;  // by object id (live objects)
  std::unordered_map<uint64_t, uint64_t> alias_of;  // every alias number ever issued -> object id
  std::vector<uint32_t> type_of_id;  // index into type_names, by handle number
  std::vector<std::string> type_names;
  std::unordered_map<std::string, uint32_t> type_index;
  std::unordered_map<std::string, int64_t> type_keys;
  std::unordered_map<int64_t, std::string> key_owner;
  // Death queues (watch_deaths): the queues each watched object's death is
  // reported to (a bit per queue), and the deaths not yet taken.
  std::unordered_map<uint64_t, uint32_t> watched;
  std::vector<std::vector<uint64_t>> deaths;

  bool exiting = false;
};

// The process state; reads the environment the first time.
State& state();

// Fills `cfg` from the environment; problems are recorded as faults.
void read_environment(State& s);
bool parse_missing_list(std::string_view text, std::vector<MissingEntry>& out, std::string& error);
bool parse_throw_list(std::string_view text, std::vector<ThrowEntry>& out, std::string& error);

// Records a fault while `s.mu` is held.
void record_fault_locked(State& s, std::string_view kind, std::string_view where,
                         std::string_view detail, std::optional<uint64_t> id = {},
                         std::optional<uintptr_t> raw = {});

// Writes the report (if a path is configured); `s.mu` may be held.
bool write_report_locked(State& s, const std::string& path);
void refresh_report(State& s);
// Called from the exit paths.
void report_at_exit();

uint64_t next_seq(State& s);
std::optional<int32_t> missing_status_locked(State& s, std::string_view assembly,
                                             std::string_view cls, std::string_view member);
std::string loader_calls_json(State& s);
int32_t count_live(State& s);
std::string live_types_json_locked(State& s);
std::string object_json_locked(State& s, void* handle);
const AssemblyRecord* find_assembly_locked(State& s, std::string_view name);

// Handle encoding.
void* encode_handle(uint64_t id);
bool decode_handle(const void* handle, uint64_t& id);

// A per-thread buffer for `const char*` answers.
const char* hand_out(std::string text, int slot);
const char* hand_out_peek(int slot);
enum HandOutSlot {
  kSlotLoaderCalls,
  kSlotManagedCalls,
  kSlotFaults,
  kSlotState,
  kSlotObject,
  kSlotLiveTypes,
  kSlotCallbacks,
  kSlotLastCatch,
  kSlotCount
};

}  // namespace velmor_standin
