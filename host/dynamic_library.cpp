#include "dynamic_library.h"

#include <stdexcept>

#include "host_trace.h"

namespace velmor {
namespace host {

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : may_free_(other.may_free_), handle_(other.handle_), first_load_(other.first_load_) {
    other.handle_ = nullptr;
    other.first_load_ = false;
}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        free();
        handle_ = other.handle_;
        first_load_ = other.first_load_;
        other.handle_ = nullptr;
        other.first_load_ = false;
    }
    return *this;
}

DynamicLibrary::~DynamicLibrary() {
    free();
}

VELMOR_STARTUP
DynamicLibrary DynamicLibrary::load(const std::string& path, const std::string& name) {
    DynamicLibrary library;
    if (!try_load(path, name, library))
        throw std::runtime_error("DynamicLibrary::load");
    return library;
}

VELMOR_STARTUP
bool DynamicLibrary::try_load(const std::string& path, const std::string& /*name*/,
                              DynamicLibrary& target) {
    target.free();
    trace::info("Try get module...");
    pal::dll_t handle = nullptr;
    if (pal::get_module(path, handle)) {
        target.handle_ = handle;
        target.first_load_ = false;
        trace::info("Using existed module...");
        return true;
    }
    trace::info("No existed module...");
    handle = pal::load_library(path);
    if (handle == nullptr) {
        trace::info("No module...");
        trace::verbose("No: '%s'", path.c_str());
        return false;
    }
    target.handle_ = handle;
    target.first_load_ = true;
    return true;
}

bool DynamicLibrary::free() {
    if (handle_ == nullptr)
        return false;
    if (may_free_) {
        pal::free_library(handle_);
        handle_ = nullptr;
    }
    return true;
}

VELMOR_STARTUP
pal::proc_t DynamicLibrary::get_symbol(const char* name) const {
    return handle_ == nullptr ? nullptr : pal::get_symbol(handle_, name);
}

}  // namespace host
}  // namespace velmor
