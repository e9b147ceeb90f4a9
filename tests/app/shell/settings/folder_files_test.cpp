// Emptying a folder of its files: files go, sub-folders and their content stay, a missing folder
// fails towards the caller.
#include "shell/settings/folder_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "settings_test_support.h"

using namespace quillmark;
using quillmark::testing::AppDataFolder;
using quillmark::testing::settle;
namespace fs = std::filesystem;

TEST(DeleteFilesInFolder, DeletesTheFilesAndKeepsSubFolders) {
    quillmark::testing::ensureCoreApp();
    AppDataFolder root;
    const fs::path folder = fs::path(root.path()) / "downloads";
    fs::create_directories(folder / "keep");
    root.write("/downloads/setup-1.bin", "x");
    root.write("/downloads/setup-2.bin", "y");
    root.write("/downloads/keep/inner.bin", "z");
    root.write("/outside.bin", "o");
    fs::create_symlink(root.file("/outside.bin"), folder / "link.bin");

    auto done = deleteFilesInFolder(folder.string());
    ASSERT_TRUE(settle(done));
    EXPECT_FALSE(done.hasError());
    EXPECT_FALSE(fs::exists(folder / "setup-1.bin"));
    EXPECT_FALSE(fs::exists(folder / "setup-2.bin"));
    EXPECT_TRUE(fs::is_directory(folder / "keep"));
    EXPECT_TRUE(fs::exists(folder / "keep" / "inner.bin"));
    // The link went, what it pointed at did not.
    EXPECT_FALSE(fs::is_symlink(folder / "link.bin"));
    EXPECT_TRUE(root.exists("/outside.bin"));
}

TEST(DeleteFilesInFolder, AFolderThatCannotBeListedFails) {
    quillmark::testing::ensureCoreApp();
    AppDataFolder root;
    auto done = deleteFilesInFolder(root.path() + "/missing");
    ASSERT_TRUE(settle(done));
    EXPECT_TRUE(done.hasError());
}
