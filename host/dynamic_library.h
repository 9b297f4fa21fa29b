// Owner of one loaded shared library.
#pragma once

#include <string>

#include "pal.h"

namespace velmor {
namespace host {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    // Releases the own library first; the own may-free flag stays as it was.
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    ~DynamicLibrary();

    // Finds the library already in the process or loads it; throws
    // std::runtime_error("DynamicLibrary::load") when neither works.
    static DynamicLibrary load(const std::string& path, const std::string& name);
    static bool try_load(const std::string& path, const std::string& name,
                         DynamicLibrary& target);

    // Closes the library when one is held and it may be freed; reports
    // whether a handle was held.
    bool free();
    void set_can_free(bool can_free) { may_free_ = can_free; }
    bool is_first_load() const { return first_load_; }
    bool is_loaded() const { return handle_ != nullptr; }
    pal::proc_t get_symbol(const char* name) const;

private:
    bool may_free_ = true;
    pal::dll_t handle_ = nullptr;
    bool first_load_ = false;
};

}  // namespace host
}  // namespace velmor
