// Emptying a folder of its files, as the update installer clears its download folder: the files
// directly in it go (links to files without their targets), sub-folders and what they hold stay,
// and a folder that cannot be listed fails the call.
#include "shell/settings/folder_files.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <stdexcept>

#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path) {
    QFile file(QString::fromStdString(path.string()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
}

// Waits for the call to end; true when it succeeded.
bool cleared(const framework::Future<void>& done) {
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return done.isCompleted(); }));
    return done.isCompleted() && !done.hasError();
}

}  // namespace

TEST(DeleteFilesInFolder, DeletesTheFilesAndKeepsSubFolders) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const fs::path base(root.path().toStdString());
    const fs::path folder = base / "downloads";
    fs::create_directories(folder / "keep");
    writeFile(folder / "setup-1.bin");
    writeFile(folder / ".setup-2.bin");
    writeFile(folder / "keep" / "inner.bin");
    writeFile(base / "outside.bin");
    fs::create_symlink(base / "outside.bin", folder / "link.bin");

    EXPECT_TRUE(cleared(deleteFilesInFolder(folder.string())));
    EXPECT_FALSE(fs::exists(folder / "setup-1.bin"));
    EXPECT_FALSE(fs::exists(folder / ".setup-2.bin"));
    EXPECT_TRUE(fs::is_directory(folder / "keep"));
    EXPECT_TRUE(fs::exists(folder / "keep" / "inner.bin"));
    EXPECT_FALSE(fs::is_symlink(folder / "link.bin"));
    EXPECT_TRUE(fs::exists(base / "outside.bin"));
}

TEST(DeleteFilesInFolder, AFolderThatCannotBeListedFailsTheCall) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const framework::Future<void> missing =
        deleteFilesInFolder(root.path().toStdString() + "/missing");
    EXPECT_FALSE(cleared(missing));
    ASSERT_TRUE(missing.hasError());
    EXPECT_THROW(std::rethrow_exception(missing.error()), std::runtime_error);

    // A file in the folder's place cannot be listed either, and is left as it is.
    const fs::path file = fs::path(root.path().toStdString()) / "file.bin";
    writeFile(file);
    const framework::Future<void> notAFolder = deleteFilesInFolder(file.string());
    EXPECT_FALSE(cleared(notAFolder));
    EXPECT_TRUE(notAFolder.hasError());
    EXPECT_TRUE(fs::exists(file));
}
