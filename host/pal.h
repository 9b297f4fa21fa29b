// Platform layer: the few C library and dynamic loader services the host
// needs. All paths are byte strings in the file-system encoding, "/" is the
// only separator.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// Code that runs while a module is imported (finding and starting the
// runtime, building the module's types and sub-modules) and seldom after:
// laid out together with the static initialisers (the linker keeps
// ".text.startup.*" in one place), so that an import reads a few pages of a
// module's code rather than pages all over it.
#define VELMOR_STARTUP __attribute__((section(".text.startup.velmor")))

namespace pal {

using string_t = std::string;
using dll_t = void*;
using proc_t = void*;

// Unset: `out` is emptied and the result is false. Set: `out` receives the
// value; true only when it is not empty.
bool getenv(const char* name, string_t& out);
// strtol-style decimal reading, truncated to 32 bits.
int32_t to_int(const string_t& text);
string_t to_error_string(int err);
string_t to_error_string_with_status_code(const string_t& prefix, int32_t status,
                                          const string_t& suffix);

// True when `path` is a file (or a link to one) that can be opened for reading.
bool is_file_exists(const string_t& path);
void path_append(string_t& path, const string_t& part);

inline void build_path_parts(string_t&) {}
template <typename Part, typename... Rest>
void build_path_parts(string_t& path, const Part& part, const Rest&... rest) {
    path_append(path, string_t(part));
    build_path_parts(path, rest...);
}
// A copy of `base` with each part appended in order.
template <typename... Parts>
string_t build_path(const string_t& base, const Parts&... parts) {
    string_t path(base);
    build_path_parts(path, parts...);
    return path;
}

string_t path_get_directory(const string_t& path);
bool path_is_relative(const string_t& path);
// `path` against the current directory when it is relative (unchanged when
// it is empty, absolute, or the current directory cannot be known).
string_t path_absolute(const string_t& path);
// The running executable's path; empty when it cannot be known.
string_t get_entry_point_exe();

dll_t load_library(const string_t& path);
bool get_module(const string_t& path, dll_t& out);
// The path (as it was loaded) of a library of this file name that is in the
// process already, whatever folder it came from; false when none is.
bool find_loaded_library(const string_t& file_name, string_t& path);
proc_t get_symbol(dll_t handle, const char* name);
void free_library(dll_t handle);

string_t join(const std::vector<string_t>& items, char separator, bool unique);
inline string_t join_unique(const std::vector<string_t>& items, char separator) {
    return join(items, separator, true);
}
string_t join_to_full_path(const string_t& base, const std::vector<string_t>& items,
                           char separator);

void get_app_folders(const string_t& root, std::vector<string_t>& out);
bool get_major_netcore_path(const string_t& root, const string_t& library_name,
                            string_t& out);

void out_vprintf(const char* format, va_list args);
void err_vprintf(const char* format, va_list args);

}  // namespace pal
