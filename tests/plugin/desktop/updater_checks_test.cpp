// Opening, placing, hashing and command lines of update installers.
#include "plugin/desktop/updater_checks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <string>

#include "plugin/desktop/updater_launch.h"
#include "tests/plugin/core/plugin_test_support.h"
#include "tests/plugin/desktop/updater_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

// Exercises the steps an installer goes through before and during its start: opening by path,
// checking the folder, hashing, building the command line and launching. Opening gives either an
// InstallerFile or an error text, and the later steps work on its descriptor rather than its path.
// Several tests therefore open a file first and then change the folder, the read position or the
// name, to see that the result still rests on the opened file. Command lines and text forms are
// tested without files.
std::variant<InstallerFile, std::string> open(const QString& path) {
    EncodableMap arguments{{EncodableValue("path"), EncodableValue(path.toStdString())}};
    return openInstaller(&arguments);
}

std::string errorOf(const std::variant<InstallerFile, std::string>& opened) {
    const std::string* error = std::get_if<std::string>(&opened);
    // An opened file gives a fixed text instead of an exception, so a comparison with an expected
    // error fails with a readable message.
    return error != nullptr ? *error : std::string("<opened>");
}

class UpdaterChecksTest : public ::testing::Test {
  protected:
    // Without a working sandbox the paths would lead nowhere useful, so setup stops the test here.
    void SetUp() override { ASSERT_TRUE(sandbox_.valid()); }
    test::UpdateSandbox sandbox_;
};

TEST_F(UpdaterChecksTest, OpenInstallerRefusesWhatCannotBeAnInstaller) {
    const QString empty = sandbox_.put("empty.run", QByteArray());
    QFile huge(sandbox_.updateFolder() + "/huge.run");
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte above the limit is the smallest size refused as too large; the next test shows that
    // the limit itself is accepted.
    ASSERT_TRUE(huge.resize(kMaxInstallerSize + 1));  // sparse: costs no disk space
    huge.close();
    // Carries an installer's name but is a folder, so the name alone must not be enough.
    QDir(sandbox_.updateFolder()).mkdir("folder.run");

    // A path that is absent, empty or not text gives the same answer. The long path has 1040
    // characters, a slash and 1039 letters, and gives "bad path" instead of an open error, so its
    // length is judged before the file is looked for. An empty file and one above the limit share
    // one message.
    const struct {
        const char* label;
        EncodableMap arguments;
        std::string error;
    } cases[] = {
        {"no path", {}, "path is required"},
        {"empty path", {{EncodableValue("path"), EncodableValue("")}}, "path is required"},
        {"path not text",
         {{EncodableValue("path"), EncodableValue(int32_t{7})}},
         "path is required"},
        {"too long",
         {{EncodableValue("path"), EncodableValue("/" + std::string(1039, 'a'))}},
         "bad path"},
        {"missing",
         {{EncodableValue("path"),
           EncodableValue((sandbox_.updateFolder() + "/none.run").toStdString())}},
         "cannot open installer (0x00000002)"},
        {"folder",
         {{EncodableValue("path"),
           EncodableValue((sandbox_.updateFolder() + "/folder.run").toStdString())}},
         "cannot open installer (0x0000000D)"},
        {"empty file",
         {{EncodableValue("path"), EncodableValue(empty.toStdString())}},
         "bad installer size"},
        {"above 1 GiB",
         {{EncodableValue("path"), EncodableValue(huge.fileName().toStdString())}},
         "bad installer size"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(errorOf(openInstaller(&c.arguments)), c.error);
    }
}

TEST_F(UpdaterChecksTest, OpenInstallerGivesTheFullPathAndSizeUpToOneGibibyte) {
    QFile largest(sandbox_.updateFolder() + "/largest.run");
    ASSERT_TRUE(largest.open(QIODevice::WriteOnly));
    ASSERT_TRUE(largest.resize(kMaxInstallerSize));
    largest.close();
    std::variant<InstallerFile, std::string> opened = open(largest.fileName());
    ASSERT_TRUE(std::holds_alternative<InstallerFile>(opened)) << errorOf(opened);
    EXPECT_EQ(std::get<InstallerFile>(opened).size(), kMaxInstallerSize);

    // A relative path with dot segments becomes the clean absolute path.
    sandbox_.put("setup.run", "abc");
    // The current folder belongs to the whole process. It is put back right after the call and
    // before the next fatal check, so a failure cannot leave later tests in the sandbox.
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(sandbox_.tempFolder()));
    // From the temp folder, "Quillmark-update/.." cancels out, which leaves
    // Quillmark-update/setup.run below it.
    opened = open("./Quillmark-update/../Quillmark-update/setup.run");
    QDir::setCurrent(saved);
    ASSERT_TRUE(std::holds_alternative<InstallerFile>(opened)) << errorOf(opened);
    EXPECT_EQ(std::get<InstallerFile>(opened).fullPath(),
              (sandbox_.updateFolder() + "/setup.run").toStdString());
    EXPECT_EQ(std::get<InstallerFile>(opened).size(), 3);
}

TEST_F(UpdaterChecksTest, Sha256ReadsTheWholeFileThroughTheDescriptor) {
    // More than one read chunk, and not a multiple of it.
    QByteArray bytes(2 * 1048576 + 17, '\0');
    // Gives a varied pattern instead of zeros: index 1 holds 31, and index 9 holds 279 & 0xFF =
    // 23.
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 31) & 0xFF);
    std::variant<InstallerFile, std::string> opened = open(sandbox_.put("big.run", bytes));
    ASSERT_TRUE(std::holds_alternative<InstallerFile>(opened));
    const int fd = std::get<InstallerFile>(opened).fd();
    // Hashing from the current position would leave out the first 100 bytes and give another
    // digest.
    ASSERT_EQ(::lseek(fd, 100, SEEK_SET), 100);  // the position does not matter
    EXPECT_EQ(installerSha256(fd), test::sha256Hex(bytes).toStdString());
    // A descriptor that cannot be read gives no value, not the digest of empty input.
    EXPECT_EQ(installerSha256(-1), std::nullopt);
}

TEST_F(UpdaterChecksTest, OnlyFilesDirectlyInThePrivateUpdateFolderCount) {
    const QString folder = sandbox_.updateFolder();
    QDir(folder).mkdir("sub");
    // Differs from the real folder in case alone. The test needs a file system that tells the two
    // names apart; otherwise both would be one folder.
    QDir(sandbox_.tempFolder()).mkdir("quillmark-update");
    QDir(sandbox_.root()).mkdir("elsewhere");
    const QString inside = sandbox_.put("setup.run", "x");
    const QString nested = sandbox_.put("setup.run", "x", folder + "/sub");
    const QString otherCase =
        sandbox_.put("setup.run", "x", sandbox_.tempFolder() + "/quillmark-update");
    const QString outside = sandbox_.put("setup.run", "x", sandbox_.root() + "/elsewhere");
    // A link in the update folder that points outside it names a file that lies elsewhere.
    ASSERT_TRUE(QFile::link(outside, folder + "/link.run"));

    // Opening succeeds for every row, so a wrong place is found by isInUpdateFolder and not by
    // openInstaller.
    const struct {
        const char* label;
        QString path;
        bool inFolder;
    } cases[] = {
        {"directly inside", inside, true},
        {"in a sub-folder", nested, false},
        {"folder name in another case", otherCase, false},
        {"elsewhere", outside, false},
        {"link to elsewhere", folder + "/link.run", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::variant<InstallerFile, std::string> opened = open(c.path);
        ASSERT_TRUE(std::holds_alternative<InstallerFile>(opened)) << errorOf(opened);
        // The check gets the descriptor and not the path. For the link that means the target's
        // folder counts, although the link itself lies in the update folder.
        EXPECT_EQ(isInUpdateFolder(std::get<InstallerFile>(opened).fd()), c.inFolder);
    }
}

TEST_F(UpdaterChecksTest, AnUpdateFolderOthersCanReachIsNotTheUpdateFolder) {
    const QString inside = sandbox_.put("setup.run", "x");
    std::variant<InstallerFile, std::string> opened = open(inside);
    ASSERT_TRUE(std::holds_alternative<InstallerFile>(opened));
    const int fd = std::get<InstallerFile>(opened).fd();
    // True at first, so each false below comes from the change made just before it. The descriptor
    // stays open throughout.
    ASSERT_TRUE(isInUpdateFolder(fd));

    const QByteArray folder = QFile::encodeName(sandbox_.updateFolder());
    // 0755 lets other users list and enter the folder, and that is enough for it not to count,
    // even though they cannot write to it.
    ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
    EXPECT_FALSE(isInUpdateFolder(fd));
    // Restored so that the next result is due to the link and not to the mode.
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);

    // The update folder's name given to a link, even to a private folder of this user.
    const QString real = sandbox_.root() + "/real-update";
    // The file moves along with its folder and the descriptor stays valid. Through the link the
    // old path still leads to it, yet the answer is false because the update folder's name must
    // belong to a real folder.
    ASSERT_TRUE(QDir().rename(sandbox_.updateFolder(), real));
    ASSERT_TRUE(QFile::link(real, sandbox_.updateFolder()));
    EXPECT_FALSE(isInUpdateFolder(fd));
    // Removes the link itself; the folder it points to keeps its contents.
    ASSERT_TRUE(QFile::remove(sandbox_.updateFolder()));

    // A removed folder, made again as a private folder by ensureUpdateFolder.
    EXPECT_FALSE(isInUpdateFolder(fd));
    EXPECT_TRUE(ensureUpdateFolder());
    // Mode 0700 is what isInUpdateFolder accepted earlier, so a newly made folder can be used
    // straight away.
    EXPECT_EQ(test::modeOfPath(sandbox_.updateFolder()), 0700);
}

// Both forms come from the same list but treat it differently. The command line appends each text
// after a space as it stands, while argv cuts texts at spaces. So "--dir /opt/q m" gives three
// words, and the empty text adds a trailing space to the line but no word to argv. Quotes and
// shell characters have no special meaning in either.
TEST(UpdaterCommandLine, TextItemsAreAddedUnchangedAndOthersSkipped) {
    const std::string path = "/tmp/Quillmark-update/setup.run";
    const struct {
        const char* label;
        EncodableValue arguments;
        bool present;
        std::string commandLine;
        std::vector<std::string> argv;
    } cases[] = {
        {"missing", EncodableValue(), false, "\"" + path + "\"", {path}},
        {"not a list", EncodableValue("--quiet"), true, "\"" + path + "\"", {path}},
        {"number and text",
         EncodableValue(EncodableList{EncodableValue(int32_t{3}), EncodableValue("--quiet")}),
         true,
         "\"" + path + "\" --quiet",
         {path, "--quiet"}},
        {"text with a space",
         EncodableValue(EncodableList{EncodableValue("--dir /opt/q m"), EncodableValue("")}),
         true,
         "\"" + path + "\" --dir /opt/q m ",
         {path, "--dir", "/opt/q", "m"}},
        {"quotes and shell characters stay plain",
         EncodableValue(EncodableList{EncodableValue("\"a;b\"|$(x)")}),
         true,
         "\"" + path + "\" \"a;b\"|$(x)",
         {path, "\"a;b\"|$(x)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A null pointer stands for a call without an arguments entry; a value that is not a list
        // gives the same result, the path alone.
        const EncodableValue* items = c.present ? &c.arguments : nullptr;
        EXPECT_EQ(buildInstallerCommandLine(path, items), c.commandLine);
        EXPECT_EQ(buildInstallerArgv(path, items), c.argv);
    }
}

TEST(UpdaterText, HexAndStatusForms) {
    // 0x00 and 0x0A need their leading zeros: each byte takes exactly two digits, so four bytes
    // give eight.
    const uint8_t bytes[] = {0x00, 0x0A, 0xF0, 0xFF};
    EXPECT_EQ(lowerHex(bytes, sizeof bytes), "000af0ff");
    // Status texts are padded to eight digits and use upper-case letters, unlike lowerHex.
    EXPECT_EQ(statusText(0), "0x00000000");
    EXPECT_EQ(statusText(0x800B0100u), "0x800B0100");
}

// The two scripts write different words to the same marker, so its content tells which file was
// run.
TEST_F(UpdaterChecksTest, LaunchRunsTheOpenedFileEvenWhenItsNameWasReplaced) {
    const QString marker = sandbox_.root() + "/ran.txt";
    const QString path = sandbox_.put(
        "setup.run", ("#!/bin/sh\necho checked \"$0\" \"$@\" > '" + marker + "'\n").toUtf8());
    std::variant<InstallerFile, std::string> opened = open(path);
    ASSERT_TRUE(std::holds_alternative<InstallerFile>(opened));

    // Somebody swaps the file under the same name after the checks.
    const QString swapped =
        sandbox_.put("swap.run", ("#!/bin/sh\necho swapped > '" + marker + "'\n").toUtf8());
    // Removing the name does not remove the file while a descriptor is open, so the checked
    // content can still be run after another file has taken its name.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(swapped, path));

    const std::variant<int64_t, LaunchError> started = launchInstallerFromDescriptor(
        std::get<InstallerFile>(opened).fd(), {path.toStdString(), "--quiet"},
        sandbox_.updateFolder().toStdString());
    ASSERT_TRUE(std::holds_alternative<int64_t>(started));
    EXPECT_GT(std::get<int64_t>(started), 0);
    // This script writes straight to the marker, which exists for a moment while still empty.
    // Waiting for the final newline avoids reading it too early.
    ASSERT_TRUE(test::waitUntil([&] { return test::readFile(marker).endsWith("\n"); }));
    const QString ran = QString::fromUtf8(test::readFile(marker)).trimmed();
    // The shell was given the descriptor's path to read the script from, so "$0" shows that and
    // not setup.run. The word after the path arrives as an argument.
    EXPECT_TRUE(ran.startsWith("checked /dev/fd/")) << ran.toStdString();
    EXPECT_TRUE(ran.endsWith(" --quiet")) << ran.toStdString();
}

TEST_F(UpdaterChecksTest, LaunchOfAFileNoSystemCanRunReportsTheError) {
    // 11 bytes, one for the escape and ten for the text, with no closing zero. The start of the
    // file is neither a script line nor a complete program header.
    const QString path = sandbox_.put("setup.run", QByteArray("\x7f"
                                                              "ELF broken",
                                                              11));
    std::variant<InstallerFile, std::string> opened = open(path);
    ASSERT_TRUE(std::holds_alternative<InstallerFile>(opened));
    const std::variant<int64_t, LaunchError> started =
        launchInstallerFromDescriptor(std::get<InstallerFile>(opened).fd(), {path.toStdString()},
                                      sandbox_.updateFolder().toStdString());
    ASSERT_TRUE(std::holds_alternative<LaunchError>(started));
    // The system's own error number comes back to the caller, so a failed start is told apart from
    // a process that started and then ended.
    EXPECT_EQ(std::get<LaunchError>(started).error, ENOEXEC);
}

}  // namespace
}  // namespace quillmark
