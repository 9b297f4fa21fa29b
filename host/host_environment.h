// The module's runtime host: finds the runtime and the assembly folders,
// loads the loader library (or finds it already in the process), starts the
// runtime and its default domain when this module is the first, and creates
// managed delegates by name for every host class of the module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dynamic_library.h"

extern "C" {
// Name of the process's default domain, handed to the loader library.
__attribute__((visibility("default"))) extern const char* const VelmorDomainName;
}

namespace velmor {
namespace host {

using coreclr_wrap_load_fn = int32_t (*)(const char* libcoreclr_path);
using coreclr_wrap_initialize_fn = int32_t (*)(const char* exe_path, const char* domain_name,
                                               int32_t property_count, const char** keys,
                                               const char** values);
using coreclr_wrap_create_delegate_fn = int32_t (*)(const char* assembly, const char* type,
                                                    const char* method, void** slot);
using coreclr_wrap_shutdown_fn = int32_t (*)();
using coreclr_wrap_is_domain_initialized_fn = int32_t (*)();

class HostEnvironment {
public:
    static constexpr const char* kLoaderLibraryName = "libvelmor.embed.coreclrwrap.so";

    // The singleton, for callers that rely on a completed start-up.
    static HostEnvironment& instance();
    // Starts the host on the first call that finds no loader library held.
    // A start-up that failed is remembered: every later call throws the same
    // failure again instead of using a half-started runtime.
    static HostEnvironment& instance(const char* first_text, bool startup_flag,
                                     const char* package_word, const char* module_name,
                                     const char* runtime_folder, const char* assembly_folder);

    HostEnvironment(const HostEnvironment&) = delete;
    HostEnvironment& operator=(const HostEnvironment&) = delete;
    ~HostEnvironment();

    void initialize(const char* first_text, bool startup_flag, const char* package_word,
                    const char* module_name, const char* runtime_folder,
                    const char* assembly_folder);
    void create_default_app_domain();
    // 0 on success; the loader library's status otherwise (never interpreted).
    int32_t try_create_delegate(const char* assembly, const char* type, const char* method,
                                void** slot) const;
    int32_t try_shutdown_default_app_domain();
    const char* get_libcoreclr_wrap_name() const { return kLoaderLibraryName; }
    static void complete_app_folders(std::vector<std::string>& folders,
                                     const std::string& runtime_folder);
    // The runtime folder this module's own lookup chooses: the given folder,
    // else the highest runtime folder below NETCORE_WRAPPER_NETCORE_DIR_<package>
    // that holds the loader library, else the executable's folder (empty
    // when it cannot be known). Throws std::runtime_error when that leaves
    // no folder.
    static std::string locate_runtime_folder(const std::string& exe_folder,
                                             const std::string& package,
                                             const char* runtime_folder);
    // The assembly folders: the given folder, else the sub-folders of
    // NETCORE_WRAPPER_ASSEMBLY_DIR_<package>, else the executable's folder
    // (none when it cannot be known).
    static std::vector<std::string> locate_app_folders(const std::string& exe_folder,
                                                       const std::string& package,
                                                       const char* assembly_folder);

    const std::string& runtime_folder() const { return runtime_folder_; }
    const std::string& app_paths() const { return app_paths_; }
    bool is_domain_ready() const { return domain_ready_; }

private:
    HostEnvironment() = default;
    void start(const char* first_text, bool startup_flag, const char* package_word,
               const char* module_name, const char* runtime_folder,
               const char* assembly_folder);

    std::string exe_path_;
    std::string runtime_folder_;
    std::string app_paths_;
    DynamicLibrary library_;
    coreclr_wrap_initialize_fn initialize_ = nullptr;
    coreclr_wrap_create_delegate_fn create_delegate_ = nullptr;
    coreclr_wrap_shutdown_fn shutdown_ = nullptr;
    coreclr_wrap_is_domain_initialized_fn is_domain_initialized_ = nullptr;
    bool domain_ready_ = false;
    bool startup_flag_ = false;
    bool startup_failed_ = false;
    std::string startup_failure_;
};

// "While initializing the host for the '<class> (Assembly=<assembly>)' type,
// an error occurred - Method '<member>' not found (error=<status>)"
std::string missing_method_error_message(const char* assembly, const char* managed_class,
                                         const char* member, int32_t status);

// The binding rule of every host class: asks the runtime for the delegate
// and stores it at `slot_address` (the address of a function pointer); on
// failure stores the binding text in `error_msg`, sets `not_valid` and
// answers false, leaving the slot as it was.
bool bind_member(const HostEnvironment& env, const char* assembly, const char* managed_class,
                 const char* member, void* slot_address, bool& not_valid,
                 std::string& error_msg);

}  // namespace host
}  // namespace velmor
