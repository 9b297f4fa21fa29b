#include "host_environment.h"

#include <cstring>
#include <stdexcept>

#include "exceptions.h"
#include "host_trace.h"
#include "pal.h"

extern "C" {
const char* const VelmorDomainName = "VelmorCLRHostDomain";
}

namespace velmor {
namespace host {

namespace {

template <typename Fn>
void bind_loader_function(const DynamicLibrary& library, const char* name, Fn& out) {
    pal::proc_t symbol = library.get_symbol(name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("No such symbol: ") + name);
    out = reinterpret_cast<Fn>(symbol);
}

}  // namespace

HostEnvironment& HostEnvironment::instance() {
    static HostEnvironment environment;
    return environment;
}

VELMOR_STARTUP
HostEnvironment& HostEnvironment::instance(const char* first_text, bool startup_flag,
                                           const char* package_word, const char* module_name,
                                           const char* runtime_folder,
                                           const char* assembly_folder) {
    HostEnvironment& environment = instance();
    if (environment.startup_failed_)
        throw std::runtime_error(environment.startup_failure_);
    if (environment.library_.is_loaded())
        return environment;
    try {
        environment.start(first_text, startup_flag, package_word, module_name, runtime_folder,
                          assembly_folder);
    } catch (const std::exception& e) {
        environment.startup_failed_ = true;
        environment.startup_failure_ = e.what();
        throw;
    }
    return environment;
}

void HostEnvironment::start(const char* first_text, bool startup_flag,
                            const char* package_word, const char* module_name,
                            const char* runtime_folder, const char* assembly_folder) {
    trace::initialize();
    initialize(first_text, startup_flag, package_word, module_name, runtime_folder,
               assembly_folder);
    if (library_.is_first_load())
        create_default_app_domain();
    else
        domain_ready_ = is_domain_initialized_() != 0;
}

VELMOR_STARTUP
std::string HostEnvironment::locate_runtime_folder(const std::string& exe_folder,
                                                   const std::string& package,
                                                   const char* runtime_folder) {
    std::string folder;
    if (runtime_folder != nullptr) {
        folder = runtime_folder;
    } else {
        std::string root;
        // A relative root is taken from the current directory now: what the
        // first module finds is what every later module joins, whatever
        // directory the process has changed to since.
        if (!pal::getenv(("NETCORE_WRAPPER_NETCORE_DIR_" + package).c_str(), root) ||
            !pal::get_major_netcore_path(pal::path_absolute(root), kLoaderLibraryName, folder))
            folder = exe_folder;
    }
    // The loader library is only ever taken from a folder: a bare file name
    // would let the dynamic loader's search path (the current directory
    // among it) choose a library nobody configured.
    if (folder.empty()) {
        throw std::runtime_error(
            std::string("The folder of the Python executable is unknown and no runtime folder "
                        "holds ") +
            kLoaderLibraryName + ": set NETCORE_WRAPPER_NETCORE_DIR_" + package +
            " to a folder whose netcore<major>.<minor> sub-folder holds it");
    }
    return folder;
}

VELMOR_STARTUP
std::vector<std::string> HostEnvironment::locate_app_folders(const std::string& exe_folder,
                                                             const std::string& package,
                                                             const char* assembly_folder) {
    std::vector<std::string> folders;
    if (assembly_folder != nullptr) {
        folders.push_back(assembly_folder);
    } else {
        std::string root;
        if (pal::getenv(("NETCORE_WRAPPER_ASSEMBLY_DIR_" + package).c_str(), root))
            pal::get_app_folders(pal::path_absolute(root), folders);
        else if (!exe_folder.empty())
            folders.push_back(exe_folder);
    }
    return folders;
}

VELMOR_STARTUP
void HostEnvironment::initialize(const char* /*first_text*/, bool startup_flag,
                                 const char* package_word, const char* /*module_name*/,
                                 const char* runtime_folder, const char* assembly_folder) {
    trace::info("Initializing .NET Core host...");
    exe_path_ = pal::get_entry_point_exe();
    const std::string exe_folder = pal::path_get_directory(exe_path_);
    startup_flag_ = startup_flag;
    const std::string package = package_word != nullptr ? package_word : "";

    // One runtime per process: a loader library already in the process
    // (another module started the runtime) is joined from where it was
    // loaded, whatever folder this module's own lookup would choose.
    std::string loader_path;
    if (pal::find_loaded_library(kLoaderLibraryName, loader_path)) {
        runtime_folder_ = pal::path_get_directory(loader_path);
    } else {
        runtime_folder_ = locate_runtime_folder(exe_folder, package, runtime_folder);
        loader_path = pal::build_path(runtime_folder_, kLoaderLibraryName);
    }
    trace::info("NETCORE_DIR: '%s'", runtime_folder_.c_str());

    std::vector<std::string> folders = locate_app_folders(exe_folder, package, assembly_folder);
    if (!runtime_folder_.empty())
        complete_app_folders(folders, runtime_folder_);
    app_paths_ = pal::join(folders, ':', false);
    trace::info("PRODUCT_ASSEMBLY_DIR: '%s'", app_paths_.c_str());

    trace::verbose("Loading: '%s'", loader_path.c_str());
    library_ = DynamicLibrary::load(loader_path, kLoaderLibraryName);
    trace::info("wrap dll loaded");
    library_.set_can_free(false);

    bind_loader_function(library_, "coreclr_wrap_initialize", initialize_);
    bind_loader_function(library_, "coreclr_wrap_create_delegate", create_delegate_);
    bind_loader_function(library_, "coreclr_wrap_shutdown", shutdown_);
    bind_loader_function(library_, "coreclr_wrap_is_domain_initialized", is_domain_initialized_);

    if (library_.is_first_load()) {
        coreclr_wrap_load_fn load = nullptr;
        bind_loader_function(library_, "coreclr_wrap_load", load);
        const std::string runtime_path = pal::build_path(runtime_folder_, "libcoreclr.so");
        trace::verbose("Loading2: '%s'", runtime_path.c_str());
        if (load(runtime_path.c_str()) == 0)
            throw std::runtime_error("init coreclr wap");
    }
    trace::info(".NET Core host ready.");
}

VELMOR_STARTUP
void HostEnvironment::create_default_app_domain() {
    if (domain_ready_)
        return;
    trace::info("Creating default AppDomain...");
    trace::verbose("APP_PATH: '%s'", app_paths_.c_str());
    trace::verbose("APP_NI_PATHS: '%s'", app_paths_.c_str());
    trace::verbose("NATIVE_DLL_SEARCH_DIRECTORIES: '%s'", app_paths_.c_str());
    const char* keys[] = {"TRUSTED_PLATFORM_ASSEMBLIES", "APP_PATHS", "APP_NI_PATHS",
                          "NATIVE_DLL_SEARCH_DIRECTORIES", "AppDomainCompatSwitch"};
    const char* values[] = {"", app_paths_.c_str(), app_paths_.c_str(), app_paths_.c_str(),
                            "UseLatestBehaviorWhenTFMNotSpecified"};
    const int32_t status = initialize_(exe_path_.c_str(), VelmorDomainName, 5, keys, values);
    if (status != 0) {
        throw HostException(
            static_cast<uint32_t>(status),
            pal::to_error_string_with_status_code("coreclr_initialize failed - status:", status,
                                                  ""));
    }
    domain_ready_ = true;
    trace::info("Default AppDomain ready.");
}

int32_t HostEnvironment::try_create_delegate(const char* assembly, const char* type,
                                             const char* method, void** slot) const {
    // A runtime that never started answers a failure instead of being called.
    if (create_delegate_ == nullptr || startup_failed_)
        return -1;
    return create_delegate_(assembly, type, method, slot);
}

int32_t HostEnvironment::try_shutdown_default_app_domain() {
    if (shutdown_ == nullptr || !domain_ready_)
        return -1;
    if (library_.is_loaded() && library_.is_first_load()) {
        trace::info("Shutdowning .NET Core host...");
        const int32_t status = shutdown_();
        trace::info(".NET Core host is down: %d", status);
        domain_ready_ = false;
        return 0;
    }
    domain_ready_ = false;
    return -1;
}

VELMOR_STARTUP
void HostEnvironment::complete_app_folders(std::vector<std::string>& folders,
                                           const std::string& runtime_folder) {
    for (const std::string& folder : folders) {
        if (folder == runtime_folder)
            return;
    }
    folders.push_back(runtime_folder);
}

HostEnvironment::~HostEnvironment() {
    try_shutdown_default_app_domain();
}

VELMOR_STARTUP
bool bind_member(const HostEnvironment& env, const char* assembly, const char* managed_class,
                 const char* member, void* slot_address, bool& not_valid,
                 std::string& error_msg) {
    void* target = nullptr;
    const int32_t status = env.try_create_delegate(assembly, managed_class, member, &target);
    if (status != 0) {
        error_msg = missing_method_error_message(assembly, managed_class, member, status);
        not_valid = true;
        return false;
    }
    static_assert(sizeof(void (*)()) == sizeof(void*), "function pointers are data-sized");
    std::memcpy(slot_address, &target, sizeof target);
    return true;
}

std::string missing_method_error_message(const char* assembly, const char* managed_class,
                                         const char* member, int32_t status) {
    std::string text = "While initializing the host for the '";
    text += managed_class;
    text += " (Assembly=";
    text += assembly != nullptr ? assembly : "";
    text += ")' type, an error occurred - Method '";
    text += member;
    text += "' not found (error=";
    text += std::to_string(status);
    text += ")";
    return text;
}

}  // namespace host
}  // namespace velmor
