// Removing files and folder trees without ever following a symbolic link.
#include "plugin/desktop/tree_removal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace quillmark {
namespace {

// Builds small trees in a temporary folder, removes them through removeFolderTree or
// removePathWithRetry, and then looks at what is left. Every test starts with an "outside" folder
// holding two files; links lead to it, and its files must outlive the removal. The exists() helper
// asks about the directory entry itself, while QFileInfo::exists asks about the file a path leads
// to.
void writeFile(const QString& path, const QByteArray& bytes = "data") {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

bool exists(const QString& path) {
    // lstat looks at the link and not at its target, so a dangling link still counts as existing
    // and a leftover one would be noticed.
    struct stat info {};
    return ::lstat(path.toUtf8().constData(), &info) == 0;
}

class TreeRemoval : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath("outside/inner"));
        writeFile(path("outside/keep.txt"));
        writeFile(path("outside/inner/keep.txt"));
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // The removal functions take UTF-16 paths, while the system calls in these tests take UTF-8.
    static std::u16string wide(const QString& path) { return path.toStdU16String(); }

    QTemporaryDir dir_;
};

TEST_F(TreeRemoval, RemovesEveryLevelAndOnlyTheLinksThatPointOutside) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("tree/a/b/c"));
    writeFile(path("tree/top.qmk"));
    writeFile(path("tree/a/b/c/deep.bin"));
    writeFile(path("tree/.hidden"));
    ASSERT_EQ(::symlink(path("outside").toUtf8().constData(),
                        path("tree/a/folder-link").toUtf8().constData()),
              0);
    ASSERT_EQ(::symlink(path("outside/keep.txt").toUtf8().constData(),
                        path("tree/file-link").toUtf8().constData()),
              0);
    // The target does not exist, so a removal that first asked whether the target exists would
    // leave this entry behind and then fail on the non-empty parent.
    ASSERT_EQ(::symlink("missing-target", path("tree/dangling").toUtf8().constData()), 0);

    EXPECT_TRUE(removeFolderTree(wide(path("tree"))));

    EXPECT_FALSE(exists(path("tree")));
    // Following folder-link or file-link would have deleted these, so both a file at the top and
    // one in a sub-folder are checked.
    EXPECT_TRUE(QFileInfo::exists(path("outside/keep.txt")));
    EXPECT_TRUE(QFileInfo::exists(path("outside/inner/keep.txt")));
}

TEST_F(TreeRemoval, ALinkInPlaceOfTheFolderIsRemovedWithoutEnteringIt) {
    ASSERT_EQ(::symlink(path("outside").toUtf8().constData(), path("linked").toUtf8().constData()),
              0);
    EXPECT_TRUE(removeFolderTree(wide(path("linked"))));
    EXPECT_FALSE(exists(path("linked")));
    EXPECT_TRUE(QFileInfo::exists(path("outside/keep.txt")));
}

TEST_F(TreeRemoval, AMissingPathCountsAsDone) {
    EXPECT_TRUE(removeFolderTree(wide(path("never-made"))));
    EXPECT_TRUE(removePathWithRetry(wide(path("never-made")), false));
    // Here the parent is missing as well, and that also counts as removed.
    EXPECT_TRUE(removePathWithRetry(wide(path("never-made/below")), true));
}

TEST_F(TreeRemoval, AFolderWithoutPermissionsOfItsOwnIsStillRemoved) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("locked/inside"));
    writeFile(path("locked/inside/file"));
    // Mode 0 keeps the inner folder from being listed, and 0500 on the outer one forbids deleting
    // its entries. The removal therefore has to give the owner access at both levels before it can
    // empty them. A run as root would pass without that step, since root is not held back by these
    // bits.
    ASSERT_EQ(::chmod(path("locked/inside").toUtf8().constData(), 0), 0);
    ASSERT_EQ(::chmod(path("locked").toUtf8().constData(), 0500), 0);
    EXPECT_TRUE(removeFolderTree(wide(path("locked"))));
    EXPECT_FALSE(exists(path("locked")));
}

TEST_F(TreeRemoval, AFolderThatIsNotEmptyIsNotRemovedAsAPath) {
    // The second argument says whether the path is removed as a folder. This call takes away a
    // single entry and does not empty it first, so a filled folder gives false and keeps its
    // files.
    EXPECT_FALSE(removePathWithRetry(wide(path("outside")), true));
    EXPECT_TRUE(QFileInfo::exists(path("outside/keep.txt")));
    // A link is removed as a file, never as the folder it points to.
    ASSERT_EQ(::symlink(path("outside").toUtf8().constData(), path("link").toUtf8().constData()),
              0);
    EXPECT_TRUE(removePathWithRetry(wide(path("link")), false));
    EXPECT_FALSE(exists(path("link")));
    EXPECT_TRUE(QFileInfo::exists(path("outside/keep.txt")));
}

}  // namespace
}  // namespace quillmark
