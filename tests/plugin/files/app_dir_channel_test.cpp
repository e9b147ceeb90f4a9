// "quillmark/app_dir" through the registered plug-in.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableValue;
using test::Answer;

constexpr const char* kAppDir = "quillmark/app_dir";

QString dataRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Quillmark";
}

// Answers 0 when the path cannot be read, which no check for 0700 can mistake for a match.
unsigned modeOf(const QString& path) {
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

TEST(AppDirChannel, FoldersAreCreatedPrivateAndAnsweredAlike) {
    test::PluginHost host(false);
    const struct {
        const char* method;
        const char* sub;
    } cases[] = {{"getFilesDir", "app"}, {"getNoBackupFilesDir", "nobackup"}};
    for (const auto& c : cases) {
        const QString expected = dataRoot() + "/" + c.sub;
        // Removing the folder makes the first call create it, so the mode checked below is the one
        // the plug-in gave it and not one left from an earlier run.
        QDir(expected).removeRecursively();
        const Answer first = host.call(kAppDir, c.method);
        ASSERT_TRUE(first.ok()) << c.method << ": " << first.message;
        EXPECT_EQ(first.value, EncodableValue(expected.toStdString()));
        EXPECT_TRUE(QFileInfo(expected).isDir());
        EXPECT_EQ(modeOf(expected), 0700u);
        // The second call meets an existing folder and must answer the same path.
        EXPECT_EQ(host.call(kAppDir, c.method).value, first.value);
    }
}

TEST(AppDirChannel, FolderFailureWhenTheDataFolderIsBlocked) {
    test::PluginHost host(false);
    // A file where the folder should be: the folder cannot be made.
    const QString root = dataRoot();
    QDir(root).removeRecursively();
    // removeRecursively takes the root itself away. Its parent must exist, or the blocking file
    // could not be created.
    QDir().mkpath(QFileInfo(root).path());
    {
        // The block closes the file at once; an empty file is enough to stand in the folder's way.
        QFile blocker(root);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const Answer answer = host.call(kAppDir, "getFilesDir");
    EXPECT_EQ(answer.kind, Answer::Kind::error);
    EXPECT_EQ(answer.code, "native-file-error");
    EXPECT_EQ(answer.message, "app storage folder unavailable");
    // The blocker has to go, or later calls in this data folder would fail as well.
    QFile::remove(root);
}

TEST(AppDirChannel, FreeBytes) {
    test::PluginHost host(false);
    const Answer ok =
        host.call(kAppDir, "getFreeBytes", test::map({{"path", QDir::homePath().toStdString()}}));
    ASSERT_TRUE(ok.ok()) << ok.message;
    ASSERT_TRUE(ok.value.is<int64_t>());
    EXPECT_GT(ok.value.as<int64_t>(), 0);

    // The rows separate two kinds of failure. A number or missing arguments are refused as
    // bad-args before any path is looked at. An empty string is still a string, so it passes that
    // check and fails like the unknown folder, with native-file-error.
    const struct {
        EncodableValue arguments;
        const char* code;
        const char* message;
    } failures[] = {
        {test::map({{"path", 5}}), "bad-args", "getFreeBytes needs String path"},
        {EncodableValue(), "bad-args", "getFreeBytes needs String path"},
        {test::map({{"path", "/no/such/folder/anywhere"}}), "native-file-error",
         "free space unavailable"},
        {test::map({{"path", ""}}), "native-file-error", "free space unavailable"},
    };
    for (const auto& f : failures) {
        const Answer answer = host.call(kAppDir, "getFreeBytes", f.arguments);
        EXPECT_EQ(answer.kind, Answer::Kind::error) << f.message;
        EXPECT_EQ(answer.code, f.code);
        EXPECT_EQ(answer.message, f.message);
    }
}

}  // namespace
}  // namespace quillmark
