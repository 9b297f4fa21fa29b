// The runtime behind the loader's five entry points: load, domain set-up and
// tear-down, and delegate resolution against the interop assemblies.
#include "state.hpp"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace velmor_standin {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

std::string entry_head(State& s, const char* fn, const char* via) {
  return "{\"seq\":" + std::to_string(next_seq(s)) + ",\"fn\":" + json_quote(fn) +
         ",\"loader\":" + json_quote_or_null(via);
}

std::vector<std::string> split_paths(const std::string& value) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= value.size()) {
    size_t end = value.find(':', start);
    if (end == std::string::npos) end = value.size();
    if (end > start) out.push_back(value.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool has_elf_magic(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  unsigned char magic[4] = {};
  size_t n = std::fread(magic, 1, 4, f);
  std::fclose(f);
  return n == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

std::string canonical(const std::string& path) {
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf)) return buf;
  return path;
}

struct Resolution {
  int32_t status = 0;
  std::string path;
  std::string error;
  void* fn = nullptr;
};

// Opens (once) the assembly file at `path`. Called without the state lock:
// dlopen runs the assembly's static constructors.
const AssemblyRecord* open_assembly(State& s, const std::string& name, const std::string& path,
                                    std::string& error) {
  std::string real = canonical(path);
  {
    Lock lock(s.mu);
    for (auto& a : s.assemblies)
      if (a.path == real) return &a;
  }
  if (!has_elf_magic(real)) {
    error = "not an ELF shared object";
    return nullptr;
  }
  void* dl = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    const char* e = ::dlerror();
    error = e ? e : "dlopen failed";
    return nullptr;
  }
  AssemblyRecord rec;
  rec.name = name;
  rec.path = real;
  rec.dl = dl;
  rec.resolve = reinterpret_cast<AssemblyResolveFn>(::dlsym(dl, kAssemblyResolveSymbol));
  rec.raise = reinterpret_cast<AssemblyRaiseFn>(::dlsym(dl, kAssemblyRaiseSymbol));
  rec.catch_and_clear = reinterpret_cast<AssemblyCatchFn>(::dlsym(dl, kAssemblyCatchSymbol));
  rec.callbacks_json = reinterpret_cast<AssemblyCallbacksFn>(::dlsym(dl, kAssemblyCallbacksSymbol));
  if (!rec.resolve) {
    error = std::string("no ") + kAssemblyResolveSymbol + " in the assembly";
    return nullptr;  // stays open: dlclose could run destructors of a foreign file
  }
  Lock lock(s.mu);
  for (auto& a : s.assemblies)
    if (a.path == real) return &a;  // another thread got here first
  s.assemblies.push_back(std::move(rec));
  return &s.assemblies.back();
}

Resolution resolve_delegate(State& s, const char* assembly, const char* cls, const char* member) {
  Resolution r;
  std::vector<std::string> dirs;
  {
    Lock lock(s.mu);
    if (!s.domain) {
      r.status = STANDIN_STATUS_NO_DOMAIN;
      r.error = "no domain";
      return r;
    }
    if (auto m = missing_status_locked(s, assembly, cls, member)) {
      r.status = *m;
      r.error = "configured missing";
      return r;
    }
    dirs = s.app_paths;
  }
  std::string file = std::string(assembly) + ".dll";
  for (auto& d : dirs) {
    std::string candidate = d;
    if (candidate.back() != '/') candidate += '/';
    candidate += file;
    if (is_regular_file(candidate)) {
      r.path = candidate;
      break;
    }
  }
  if (r.path.empty()) {
    r.status = STANDIN_STATUS_ASSEMBLY_NOT_FOUND;
    r.error = "assembly file not found in APP_PATHS";
    return r;
  }
  const AssemblyRecord* rec = open_assembly(s, assembly, r.path, r.error);
  if (!rec) {
    r.status = STANDIN_STATUS_BAD_IMAGE;
    return r;
  }
  r.fn = rec->resolve(cls, member);
  if (!r.fn) {
    r.status = STANDIN_STATUS_MISSING_MEMBER;
    r.error = "class or member not found";
    return r;
  }
  r.status = STANDIN_STATUS_OK;
  return r;
}

}  // namespace

const AssemblyRecord* find_assembly_locked(State& s, std::string_view name) {
  for (auto& a : s.assemblies)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace velmor_standin

using namespace velmor_standin;

extern "C" {

int32_t standin_loader_load(const char* via, const char* libcoreclr_path) {
  State& s = state();
  Lock lock(s.mu);
  int32_t result = s.cfg.load_result;
  if (result != 0) s.loaded = true;
  s.loader_calls.push_back(entry_head(s, "coreclr_wrap_load", via) +
                           ",\"path\":" + json_quote_or_null(libcoreclr_path) +
                           ",\"result\":" + std::to_string(result) + "}");
  return result;
}

int32_t standin_loader_initialize(const char* via, const char* exe_path, const char* domain_name,
                                  int32_t count, const char** keys, const char** values) {
  State& s = state();
  Lock lock(s.mu);
  int32_t result = s.cfg.init_status;
  std::string props = "[";
  std::optional<std::string> app_paths;
  for (int32_t i = 0; i < count && keys && values; ++i) {
    if (i) props += ",";
    props += "[" + json_quote_or_null(keys[i]) + "," + json_quote_or_null(values[i]) + "]";
    if (!app_paths && keys[i] && values[i] && std::string_view(keys[i]) == "APP_PATHS")
      app_paths = values[i];
  }
  props += "]";
  if (result == 0) {
    s.domain = true;
    s.app_paths = split_paths(app_paths.value_or(""));
  }
  s.loader_calls.push_back(entry_head(s, "coreclr_wrap_initialize", via) +
                           ",\"exe_path\":" + json_quote_or_null(exe_path) +
                           ",\"domain_name\":" + json_quote_or_null(domain_name) +
                           ",\"property_count\":" + std::to_string(count) +
                           ",\"properties\":" + props + ",\"result\":" + std::to_string(result) +
                           "}");
  refresh_report(s);
  return result;
}

int32_t standin_loader_create_delegate(const char* via, const char* assembly, const char* cls,
                                       const char* member, void** slot) {
  State& s = state();
  Resolution r;
  if (!assembly || !cls || !member) {
    r.status = STANDIN_STATUS_INVALID_ARG;
    r.error = "null name";
  } else if (!slot) {
    r.status = STANDIN_STATUS_POINTER;
    r.error = "null slot";
  } else {
    r = resolve_delegate(s, assembly, cls, member);
  }
  if (r.status == STANDIN_STATUS_OK) *slot = r.fn;
  Lock lock(s.mu);
  s.loader_calls.push_back(
      entry_head(s, "coreclr_wrap_create_delegate", via) + ",\"assembly\":" +
      json_quote_or_null(assembly) + ",\"class\":" + json_quote_or_null(cls) +
      ",\"member\":" + json_quote_or_null(member) + ",\"result\":" + std::to_string(r.status) +
      ",\"path\":" + (r.path.empty() ? std::string("null") : json_quote(r.path)) +
      ",\"error\":" + (r.error.empty() ? std::string("null") : json_quote(r.error)) + "}");
  return r.status;
}

int32_t standin_loader_is_domain_initialized(const char* via) {
  State& s = state();
  Lock lock(s.mu);
  int32_t result = s.domain ? 1 : 0;
  s.loader_calls.push_back(entry_head(s, "coreclr_wrap_is_domain_initialized", via) +
                           ",\"result\":" + std::to_string(result) + "}");
  return result;
}

int32_t standin_loader_shutdown(const char* via) {
  State& s = state();
  Lock lock(s.mu);
  int32_t result = s.cfg.shutdown_status;
  bool had_domain = s.domain;
  s.domain = false;
  s.loader_calls.push_back(entry_head(s, "coreclr_wrap_shutdown", via) +
                           ",\"had_domain\":" + (had_domain ? "true" : "false") +
                           ",\"result\":" + std::to_string(result) + "}");
  refresh_report(s);
  return result;
}

}  // extern "C"
