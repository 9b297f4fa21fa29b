#include <gtest/gtest.h>

#include <cstring>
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
