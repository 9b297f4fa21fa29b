// Test support: a library that defines standin_free_handle and records every
// handle it is given, so tests can check that reflection objects free their
// handles exactly once. Tests load it with ctypes (RTLD_GLOBAL) in place of the
// stand-in runtime.
#include <cstddef>
#include <cstdint>

namespace {
constexpr std::size_t kCapacity = 1024;
uintptr_t freed[kCapacity];
std::size_t freed_count = 0;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void standin_free_handle(void* handle) {
    if (freed_count < kCapacity) {
        freed[freed_count] = reinterpret_cast<uintptr_t>(handle);
    }
    ++freed_count;
}

__attribute__((visibility("default"))) std::size_t free_probe_count() {
    return freed_count;
}

// The i-th freed handle, or 0 past the recorded ones.
__attribute__((visibility("default"))) uintptr_t free_probe_handle(std::size_t i) {
    return i < freed_count && i < kCapacity ? freed[i] : 0;
}

}  // extern "C"
