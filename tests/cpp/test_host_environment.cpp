#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "dynamic_library.h"
#include "exceptions.h"
#include "host_environment.h"

namespace {

using velmor::host::BaseException;
using velmor::host::DynamicLibrary;
using velmor::host::HostEnvironment;
using velmor::host::HostException;

TEST(HostExceptions, WhatTexts) {
    EXPECT_STREQ(BaseException(5u, "given").what(), "given");
    EXPECT_STREQ(BaseException("plain").what(), "plain");
    EXPECT_EQ(BaseException("plain").error_code(), 0u);
    const std::string composed = BaseException("opening", 2u).what();
    EXPECT_EQ(composed, std::string("opening: ") + std::strerror(2));
    EXPECT_STREQ(BaseException("opening", 0u).what(), "opening");
    const HostException host(static_cast<uint32_t>(-5), "coreclr_initialize failed - status:0xfffffffb");
    EXPECT_EQ(static_cast<int32_t>(host.error_code()), -5);
}

TEST(HostEnvironmentPieces, BindingTextAndFolderCompletion) {
    EXPECT_EQ(velmor::host::missing_method_error_message(
                  "WrpInterop.Velmor.Revuza", "Velmor.WrpGen.Interop.ExchangeHost", "InitServices", -7),
              "While initializing the host for the 'Velmor.WrpGen.Interop.ExchangeHost "
              "(Assembly=WrpInterop.Velmor.Revuza)' type, an error occurred - Method "
              "'InitServices' not found (error=-7)");
    std::vector<std::string> folders = {"/a", "/rt"};
    HostEnvironment::complete_app_folders(folders, "/rt");
    EXPECT_EQ(folders.size(), 2u);
    HostEnvironment::complete_app_folders(folders, "/other");
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders.back(), "/other");
}

// The executable's folder cannot be known (its link unreadable, a path beyond
// 4,095 bytes, an executable directly under "/"): the loader library comes
// only from a configured folder, never by bare name from the dynamic
// loader's search path, and the assembly list gets no empty entry.
TEST(HostEnvironmentLocation, UnknownExecutableFolder) {
    constexpr char kVariable[] = "NETCORE_WRAPPER_NETCORE_DIR_velmortest";
    constexpr char kAssemblies[] = "NETCORE_WRAPPER_ASSEMBLY_DIR_velmortest";
    char pattern[] = "/tmp/velmor-host-XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    ::mkdir((root + "/netcore6.0").c_str(), 0755);
    const auto expect_refused = [] {
        try {
            HostEnvironment::locate_runtime_folder("", "velmortest", nullptr);
            ADD_FAILURE() << "no folder, and nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(),
                         "The folder of the Python executable is unknown and no runtime folder "
                         "holds libvelmor.embed.coreclrwrap.so: set "
                         "NETCORE_WRAPPER_NETCORE_DIR_velmortest to a folder whose "
                         "netcore<major>.<minor> sub-folder holds it");
        }
    };
    ::unsetenv(kVariable);
    expect_refused();
    ::setenv(kVariable, root.c_str(), 1);  // no folder of it holds the loader
    expect_refused();
    std::ofstream(root + "/netcore6.0/" + HostEnvironment::kLoaderLibraryName) << "x";
    EXPECT_EQ(HostEnvironment::locate_runtime_folder("", "velmortest", nullptr), root + "/netcore6.0");
    // A known executable folder is the fallback, as before.
    ::unsetenv(kVariable);
    EXPECT_EQ(HostEnvironment::locate_runtime_folder("/usr/bin", "velmortest", nullptr), "/usr/bin");

    ::unsetenv(kAssemblies);
    EXPECT_TRUE(HostEnvironment::locate_app_folders("", "velmortest", nullptr).empty());
    EXPECT_EQ(HostEnvironment::locate_app_folders("/usr/bin", "velmortest", nullptr),
              std::vector<std::string>{"/usr/bin"});
    ASSERT_EQ(std::system(("rm -rf '" + root + "'").c_str()), 0);
}

TEST(DynamicLibraryOwner, LoadFindAndMove) {
    EXPECT_THROW(DynamicLibrary::load("/nonexistent/libnothing.so", "x"), std::runtime_error);
    try {
        DynamicLibrary::load("/nonexistent/libnothing.so", "x");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "DynamicLibrary::load");
    }
    // libdl/libc is already in the process: found, not loaded.
    DynamicLibrary found = DynamicLibrary::load("libc.so.6", "c");
    EXPECT_TRUE(found.is_loaded());
    EXPECT_FALSE(found.is_first_load());
    DynamicLibrary moved;
    moved = std::move(found);
    EXPECT_TRUE(moved.is_loaded());
    EXPECT_FALSE(found.is_loaded());
    EXPECT_NE(moved.get_symbol("strlen"), nullptr);
    EXPECT_TRUE(moved.free());
    EXPECT_FALSE(moved.is_loaded());
    EXPECT_FALSE(moved.free());
}

}  // namespace
