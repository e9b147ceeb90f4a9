// The local bundle's write through ".pending": the new bytes replace the old in one step, and a
// write that fails leaves the old bundle as it was.
#include "storage/primer_store/pending_file_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

using quillmark::primer_store::writeThroughPendingNow;

std::string readPendingFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::uint8_t> pendingBytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(PendingFileWrite, ReplacesTheBundleAndLeavesNoPendingFile) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    writeThroughPendingNow(folder, "measure-autosave", pendingBytesOf("first"));
    writeThroughPendingNow(folder, "measure-autosave", pendingBytesOf("second, longer"));
    EXPECT_EQ(readPendingFile(folder + "/measure-autosave.qmk"), "second, longer");
    EXPECT_FALSE(std::filesystem::exists(folder + "/measure-autosave.pending"));
}

TEST(PendingFileWrite, FailedWriteKeepsTheOldBundle) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    writeThroughPendingNow(folder, "measure-autosave-tab2", pendingBytesOf("old bundle"));

    // The pending name taken by a folder: the new bytes cannot be written.
    std::filesystem::create_directory(folder + "/measure-autosave-tab2.pending");
    EXPECT_THROW(writeThroughPendingNow(folder, "measure-autosave-tab2", pendingBytesOf("new")),
                 std::system_error);
    EXPECT_EQ(readPendingFile(folder + "/measure-autosave-tab2.qmk"), "old bundle");
    std::filesystem::remove(folder + "/measure-autosave-tab2.pending");

    // A folder the program may not write into: nothing changes either.
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    if (::geteuid() != 0) {  // the superuser writes anyway
        EXPECT_THROW(writeThroughPendingNow(folder, "measure-autosave-tab2", pendingBytesOf("new")),
                     std::system_error);
        EXPECT_EQ(readPendingFile(folder + "/measure-autosave-tab2.qmk"), "old bundle");
    }
    ::chmod(folder.c_str(), 0700);
}

}  // namespace
