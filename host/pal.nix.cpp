// Linux implementation of the platform layer.
#include "pal.h"

#include <dirent.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "netcore_version.h"

namespace pal {

VELMOR_STARTUP
bool getenv(const char* name, string_t& out) {
    const char* value = ::getenv(name);
    if (value == nullptr) {
        out.clear();
        return false;
    }
    out = value;
    return !out.empty();
}

int32_t to_int(const string_t& text) {
    return static_cast<int32_t>(::strtol(text.c_str(), nullptr, 10));
}

string_t to_error_string(int err) {
    return ::strerror(err);
}

string_t to_error_string_with_status_code(const string_t& prefix, int32_t status,
                                          const string_t& suffix) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<uint32_t>(status));
    return prefix + "0x" + hex + suffix;
}

bool is_file_exists(const string_t& path) {
    // Only a readable file (or a link to one) counts. What it is is asked
    // first and nothing else is opened: a directory opens for reading too,
    // and opening a FIFO waits for a writer.
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), R_OK) == 0;
}

VELMOR_STARTUP
void path_append(string_t& path, const string_t& part) {
    if (path.empty()) {
        path = part;
    } else {
        path += '/';
        path += part;
    }
}

VELMOR_STARTUP
string_t path_get_directory(const string_t& path) {
    const size_t slash = path.rfind('/');
    if (slash == string_t::npos || slash == 0)
        return string_t();
    return path.substr(0, slash);
}

bool path_is_relative(const string_t& path) {
    return path.empty() || path[0] != '/';
}

VELMOR_STARTUP
string_t path_absolute(const string_t& path) {
    if (path.empty() || !path_is_relative(path))
        return path;
    char* current = ::getcwd(nullptr, 0);
    if (current == nullptr)
        return path;
    string_t result = build_path(string_t(current), path);
    ::free(current);
    return result;
}

VELMOR_STARTUP
string_t get_entry_point_exe() {
    // A link that fills the whole buffer may have been cut: its target is
    // longer than 4,095 bytes and counts as unknown.
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer)
        return string_t();
    return string_t(buffer, static_cast<size_t>(length));
}

VELMOR_STARTUP
dll_t load_library(const string_t& path) {
    return ::dlopen(path.c_str(), RTLD_GLOBAL | RTLD_NOW);
}

VELMOR_STARTUP
bool get_module(const string_t& path, dll_t& out) {
    out = ::dlopen(path.c_str(), RTLD_NOLOAD | RTLD_NOW);
    return out != nullptr;
}

VELMOR_STARTUP
bool find_loaded_library(const string_t& file_name, string_t& path) {
    struct Search {
        const string_t& file_name;
        string_t& path;
    } search{file_name, path};
    return ::dl_iterate_phdr(
               [](struct dl_phdr_info* info, size_t, void* data) {
                   auto& s = *static_cast<Search*>(data);
                   const char* name = info->dlpi_name;
                   const char* slash = name != nullptr ? std::strrchr(name, '/') : nullptr;
                   if (slash == nullptr || s.file_name != slash + 1)
                       return 0;
                   s.path = name;
                   return 1;
               },
               &search) != 0;
}

VELMOR_STARTUP
proc_t get_symbol(dll_t handle, const char* name) {
    return ::dlsym(handle, name);
}

void free_library(dll_t handle) {
    ::dlclose(handle);
}

VELMOR_STARTUP
string_t join(const std::vector<string_t>& items, char separator, bool unique) {
    string_t result;
    bool first = true;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto begin = items.begin();
        const auto here = begin + static_cast<std::ptrdiff_t>(i);
        if (unique && std::find(begin, here, items[i]) != here)
            continue;  // left out together with its separator
        if (!first)
            result += separator;
        result += items[i];
        first = false;
    }
    return result;
}

string_t join_to_full_path(const string_t& base, const std::vector<string_t>& items,
                           char separator) {
    string_t result;
    for (const string_t& item : items) {
        result += path_is_relative(item) ? build_path(base, item) : item;
        result += separator;
    }
    const size_t last = result.find_last_not_of(separator);
    if (last != string_t::npos)
        result.erase(last + 1);
    return result;
}

namespace {

// Calls `visit(name)` for every real directory below `root` other than "."
// and "..": only the listing's own entry type counts, so symbolic links and
// entries of unreported type are skipped. False when the root can't be opened.
template <typename Visit>
bool for_each_subdirectory(const string_t& root, Visit visit) {
    DIR* dir = ::opendir(root.c_str());
    if (dir == nullptr)
        return false;
    while (struct dirent* entry = ::readdir(dir)) {
        if (entry->d_type != DT_DIR)
            continue;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        try {
            visit(string_t(entry->d_name));
        } catch (...) {
            ::closedir(dir);
            throw;
        }
    }
    ::closedir(dir);
    return true;
}

VELMOR_STARTUP
string_t child_path(const string_t& root, const string_t& name) {
    string_t path(root);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

}  // namespace

VELMOR_STARTUP
void get_app_folders(const string_t& root, std::vector<string_t>& out) {
    for_each_subdirectory(root, [&](const string_t& name) {
        string_t path = child_path(root, name);
        if (name == "gravia")
            out.push_back(std::move(path));
        else
            out.insert(out.begin(), std::move(path));
    });
}

VELMOR_STARTUP
bool get_major_netcore_path(const string_t& root, const string_t& library_name,
                            string_t& out) {
    std::vector<velmor::host::NetcoreFolder> folders;
    const bool opened = for_each_subdirectory(root, [&](const string_t& name) {
        velmor::host::NetcoreVersion version;
        if (velmor::host::try_parse(name, version))
            folders.push_back({version, name});
    });
    if (!opened)
        return false;
    std::sort(folders.begin(), folders.end(),
              [](const velmor::host::NetcoreFolder& a, const velmor::host::NetcoreFolder& b) {
                  return a.version < b.version;
              });
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        const string_t candidate = child_path(root, it->name);
        if (is_file_exists(candidate + "/" + library_name)) {
            out = candidate;
            return true;
        }
    }
    return false;
}

// Each line is flushed as it is written: when stdout is a file or a pipe, the
// C stream's buffer would otherwise hold the start-up lines back until exit,
// behind everything the interpreter's own stdout buffer writes in between.
void out_vprintf(const char* format, va_list args) {
    std::vfprintf(stdout, format, args);
    std::fputs("\r\n", stdout);
    std::fflush(stdout);
}

void err_vprintf(const char* format, va_list args) {
    std::vfprintf(stderr, format, args);
    std::fputs("\r\n", stderr);
    std::fflush(stderr);
}

}  // namespace pal
