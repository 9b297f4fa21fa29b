#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "netcore_version.h"
#include "pal.h"

namespace {

using Strings = std::vector<std::string>;

TEST(PalJoin, KeepsOrSkipsRepeatedItems) {
    EXPECT_EQ(pal::join({"a", "b", "a"}, ':', false), "a:b:a");
    EXPECT_EQ(pal::join({"a", "b", "a"}, ':', true), "a:b");
    EXPECT_EQ(pal::join_unique({"a", "a", "a"}, ':'), "a");
    EXPECT_EQ(pal::join({}, ':', false), "");
    EXPECT_EQ(pal::join({"only"}, ':', false), "only");
}

TEST(PalJoin, ToFullPathMakesRelativeItemsAbsolute) {
    EXPECT_EQ(pal::join_to_full_path("/base", {"x", "/y"}, ':'), "/base/x:/y");
    EXPECT_EQ(pal::join_to_full_path("/base", {}, ':'), "");
    // A text made of separators only stays whole.
    EXPECT_EQ(pal::join_to_full_path("", {":"}, ':'), "::");
    EXPECT_EQ(pal::join_to_full_path("/base", {"x", "y/"}, '/'), "/base/x//base/y");
}

TEST(PalPaths, DirectoryAndAppend) {
    struct Case { const char* path; const char* directory; };
    const Case cases[] = {
        {"/usr/bin/python3", "/usr/bin"}, {"/python3", ""}, {"python3", ""}, {"a/b", "a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pal::path_get_directory(c.path), c.directory) << c.path;
    EXPECT_EQ(pal::build_path(std::string(), "x", "y"), "x/y");
    EXPECT_EQ(pal::build_path(std::string("/r/"), "x"), "/r//x");
    EXPECT_TRUE(pal::path_is_relative(""));
    EXPECT_FALSE(pal::path_is_relative("/a"));
}

TEST(PalNumbers, ToIntAndStatusText) {
    EXPECT_EQ(pal::to_int("1"), 1);
    EXPECT_EQ(pal::to_int(" 7"), 7);
    EXPECT_EQ(pal::to_int("-1"), -1);
    EXPECT_EQ(pal::to_int("word"), 0);
    EXPECT_EQ(pal::to_int("12abc"), 12);
    EXPECT_EQ(pal::to_error_string_with_status_code("status:", -5, "!"), "status:0xfffffffb!");
    EXPECT_EQ(pal::to_error_string_with_status_code("s", 0x1F, ""), "s0x1f");
}

TEST(PalEnv, EmptyCountsAsUnset) {
    std::string out = "stale";
    ::unsetenv("VELMOR_PAL_TEST");
    EXPECT_FALSE(pal::getenv("VELMOR_PAL_TEST", out));
    EXPECT_EQ(out, "");
    ::setenv("VELMOR_PAL_TEST", "", 1);
    EXPECT_FALSE(pal::getenv("VELMOR_PAL_TEST", out));
    ::setenv("VELMOR_PAL_TEST", "v", 1);
    EXPECT_TRUE(pal::getenv("VELMOR_PAL_TEST", out));
    EXPECT_EQ(out, "v");
}

TEST(NetcoreVersion, FolderNames) {
    struct Case { const char* name; bool ok; int major; int minor; };
    const Case cases[] = {
        {"netcore3.1", true, 3, 1},     {"netcore03.01", true, 3, 1},
        {"netcore10.0", true, 10, 0},   {"netcore3.1.2", false, 0, 0},
        {"netcore3", false, 0, 0},      {"netcore.1", false, 0, 0},
        {"netcore3.", false, 0, 0},     {"netcore-3.1", false, 0, 0},
        {"netcore 3.1", false, 0, 0},   {"netcore3.1a", false, 0, 0},
        {"NetCore3.1", false, 0, 0},    {"net3.1", false, 0, 0},
        {"netcore+3.1", false, 0, 0},
    };
    for (const Case& c : cases) {
        velmor::host::NetcoreVersion v;
        EXPECT_EQ(velmor::host::try_parse(c.name, v), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(v.major, c.major) << c.name;
            EXPECT_EQ(v.minor, c.minor) << c.name;
        }
    }
    velmor::host::NetcoreVersion v;
    EXPECT_THROW(velmor::host::try_parse("netcore99999999999.0", v), std::out_of_range);
    EXPECT_TRUE(velmor::host::NetcoreVersion({9, 9}) < velmor::host::NetcoreVersion({10, 0}));
}

// A temporary folder tree, removed at the end of the test.
class FolderTree : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/velmor-pal-XXXXXX";
        root_ = ::mkdtemp(pattern);
    }
    void TearDown() override {
        std::string command = "rm -rf '" + root_ + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    std::string make_dir(const std::string& name) {
        const std::string path = root_ + "/" + name;
        ::mkdir(path.c_str(), 0755);
        return path;
    }
    void make_file(const std::string& name) { std::ofstream(root_ + "/" + name) << "x"; }
    std::string root_;
};

constexpr char kLoader[] = "libvelmor.embed.coreclrwrap.so";

TEST_F(FolderTree, HighestRuntimeFolderWithTheLoaderWins) {
    make_dir("netcore3.1");
    make_dir("netcore6.0");
    make_file(std::string("netcore3.1/") + kLoader);
    std::string out;
    ASSERT_TRUE(pal::get_major_netcore_path(root_, kLoader, out));
    EXPECT_EQ(out, root_ + "/netcore3.1");  // netcore6.0 has no loader

    make_file(std::string("netcore6.0/") + kLoader);
    ASSERT_TRUE(pal::get_major_netcore_path(root_, kLoader, out));
    EXPECT_EQ(out, root_ + "/netcore6.0");
    // A trailing "/" on the root gives the same path.
    ASSERT_TRUE(pal::get_major_netcore_path(root_ + "/", kLoader, out));
    EXPECT_EQ(out, root_ + "/netcore6.0");
}

TEST_F(FolderTree, NumericOrderLinksAndMalformedNames) {
    make_dir("netcore9.9");
    make_dir("netcore10.0");
    make_dir("netcore99.0x");
    make_dir("real");
    make_file(std::string("netcore9.9/") + kLoader);
    make_file(std::string("netcore10.0/") + kLoader);
    make_file(std::string("netcore99.0x/") + kLoader);
    make_file(std::string("real/") + kLoader);
    ASSERT_EQ(::symlink((root_ + "/real").c_str(), (root_ + "/netcore50.0").c_str()), 0);
    std::string out;
    ASSERT_TRUE(pal::get_major_netcore_path(root_, kLoader, out));
    EXPECT_EQ(out, root_ + "/netcore10.0");
}

TEST_F(FolderTree, OnlyAFileOrALinkToOneIsTheLoader) {
    make_dir("netcore9.0");
    make_dir("netcore10.0");
    make_dir("netcore11.0");
    make_file(std::string("netcore9.0/") + kLoader);
    make_dir(std::string("netcore10.0/") + kLoader);
    std::string out;
    ASSERT_TRUE(pal::get_major_netcore_path(root_, kLoader, out));
    EXPECT_EQ(out, root_ + "/netcore9.0");
    EXPECT_FALSE(pal::is_file_exists(root_ + "/netcore10.0/" + kLoader));
    // A FIFO is never opened (that would wait for a writer).
    ASSERT_EQ(::mkfifo((root_ + "/netcore10.0/fifo").c_str(), 0644), 0);
    EXPECT_FALSE(pal::is_file_exists(root_ + "/netcore10.0/fifo"));
    ASSERT_EQ(::symlink((root_ + "/netcore9.0/" + kLoader).c_str(),
                        (root_ + "/netcore11.0/" + kLoader).c_str()),
              0);
    ASSERT_TRUE(pal::get_major_netcore_path(root_, kLoader, out));
    EXPECT_EQ(out, root_ + "/netcore11.0");
}

TEST_F(FolderTree, NoCandidateLeavesTheOutputAlone) {
    make_dir("netcore6.0");
    std::string out = "unchanged";
    EXPECT_FALSE(pal::get_major_netcore_path(root_, kLoader, out));
    EXPECT_EQ(out, "unchanged");
    EXPECT_FALSE(pal::get_major_netcore_path(root_ + "/missing", kLoader, out));
}

TEST_F(FolderTree, AssemblyFoldersReverseListingWithGraviaLast) {
    make_dir("a");
    make_dir("gravia");
    make_dir("b");
    make_file("file");
    ASSERT_EQ(::symlink((root_ + "/a").c_str(), (root_ + "/link").c_str()), 0);
    Strings folders;
    pal::get_app_folders(root_, folders);
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders.back(), root_ + "/gravia");
    // The others stand in the reverse of the directory listing's order.
    Strings listing;
    DIR* dir = ::opendir(root_.c_str());
    while (struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (entry->d_type == DT_DIR && name != "." && name != ".." && name != "gravia")
            listing.insert(listing.begin(), root_ + "/" + name);
    }
    ::closedir(dir);
    EXPECT_EQ(Strings(folders.begin(), folders.end() - 1), listing);
    Strings missing;
    pal::get_app_folders(root_ + "/missing", missing);
    EXPECT_TRUE(missing.empty());
}

}  // namespace
