/*
 * Checks the file operations against a real temporary folder: deleting, creating folders, bounded
 * reading, and several ways of writing. Whole-file replacement goes through a temporary or part
 * file that takes the target's name at the end, so the tests look both at the target's bytes and
 * at what else is left in the folder. Writing into a folder picks a free name instead of
 * replacing, and reports the name it used. Expected modes, inode numbers, links and pipes are set
 * up or read with POSIX calls.
 */
#include "plugin/files/file_writing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "plugin/core/channel_arguments.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {
namespace {

// The iterators do not convert to uint8_t, so the braces choose the range constructor and not a
// list of two elements.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Each test gets a fresh folder, which QTemporaryDir removes together with the fixture. Exact
// folder listings in the tests rely on nothing else writing there.
class FileWritingTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    std::u16string path(const QString& name) const { return dir_.filePath(name).toStdU16String(); }
    std::u16string folder() const { return dir_.path().toStdU16String(); }
    // Any failure to open gives "<missing>", also a file without read permission, so tests that
    // change the mode must restore it before they call this.
    static std::string contents(const std::u16string& file) {
        QFile f(QString::fromStdU16String(file));
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll().toStdString();
    }
    // Opening for writing truncates an existing file, and the QFile destructor closes it, so the
    // bytes are written out before put returns. A failed assertion leaves put but does not stop
    // the calling test.
    static void put(const std::u16string& file, const std::string& text) {
        QFile f(QString::fromStdU16String(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    // Names in the folder, hidden ones included.
    QStringList entries() const {
        // Sorted by name, so expected lists must be in that order. Part files start with a dot and
        // would go unnoticed without the Hidden flag.
        return QDir(dir_.path())
            .entryList(
                QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                QDir::Name);
    }

    QTemporaryDir dir_;
};

TEST_F(FileWritingTest, DeletingAMissingFileSucceedsAtOnce) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(deleteFileIfExists(path("missing")));
    EXPECT_TRUE(deleteFileIfExists(path("no/such/folder/x")));
    // The time limit catches an implementation that waits or retries when there is nothing to
    // delete.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
    put(path("there"), "x");
    EXPECT_TRUE(deleteFileIfExists(path("there")));
    EXPECT_FALSE(QFile::exists(dir_.filePath("there")));
    // A folder is not a file: it stays, and the call says the path is not free.
    QDir(dir_.path()).mkdir("sub");
    EXPECT_FALSE(deleteFileIfExists(path("sub")));
}

TEST_F(FileWritingTest, EnsureDirectoryTreeCreatesMissingLevelsWithTheGivenMode) {
    EXPECT_TRUE(ensureDirectoryTree(path("a/b/c"), 0700));
    EXPECT_TRUE(isDirectoryPath(path("a/b/c")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(dir_.filePath("a/b")).constData(), &info), 0);
    // The middle level is checked, not the last one, to show that the mode applies to each folder
    // made on the way. 0700 has no group or other bits that a usual umask would remove.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A tree that already exists counts as success, so callers can repeat the call.
    EXPECT_TRUE(ensureDirectoryTree(path("a/b/c")));
    // A file in the way cannot become a folder.
    put(path("file"), "x");
    EXPECT_FALSE(ensureDirectoryTree(path("file/sub")));
    EXPECT_FALSE(ensureDirectoryTree(u""));
}

TEST_F(FileWritingTest, ReadWholeFileHonoursTheLimitAndRefusesNonFiles) {
    put(path("five"), "12345");
    put(path("empty"), "");
    // Starts with stale bytes, which a read must replace and not append to.
    std::vector<uint8_t> buffer{9, 9};
    EXPECT_EQ(readWholeFile(path("five"), buffer, 5), ReadFileResult::read);
    EXPECT_EQ(buffer, bytesOf("12345"));
    // The limit is inclusive: five bytes pass with 5 and fail with 4. The failed read also empties
    // the buffer, so the earlier bytes cannot be taken for the result.
    EXPECT_EQ(readWholeFile(path("five"), buffer, 4), ReadFileResult::tooLarge);
    EXPECT_TRUE(buffer.empty());
    buffer = {1};
    EXPECT_EQ(readWholeFile(path("empty"), buffer, 0), ReadFileResult::read);
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(readWholeFile(path("missing"), buffer, 10), ReadFileResult::notFound);
    // Here a regular file stands where a folder is needed; that counts as not found, while a
    // folder given as the file itself is a failure.
    EXPECT_EQ(readWholeFile(path("five/x"), buffer, 10), ReadFileResult::notFound);
    EXPECT_EQ(readWholeFile(folder(), buffer, 10), ReadFileResult::failed);
    // A pipe without a writer would block a plain reader for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir_.filePath("pipe")).constData(), 0600), 0);
    EXPECT_EQ(readWholeFile(path("pipe"), buffer, 10), ReadFileResult::failed);
}

TEST_F(FileWritingTest, WriteFileThroughTempReplacesOrLeavesTheTargetAlone) {
    put(path("state.json"), "old");
    EXPECT_TRUE(writeFileThroughTemp(path("state.json"), bytesOf("new")));
    EXPECT_EQ(contents(path("state.json")), "new");
    // The exact listing shows that the temporary file is gone after the replacement.
    EXPECT_EQ(entries(), QStringList({"state.json"}));

    // A folder under the target's name cannot be replaced: nothing is left behind.
    QDir(dir_.path()).mkdir("taken");
    EXPECT_FALSE(writeFileThroughTemp(path("taken"), bytesOf("x")));
    EXPECT_EQ(entries(), QStringList({"state.json", "taken"}));

    // A link planted under the temporary name does not redirect the write.
    put(path("victim"), "keep");
    // The temporary name is the target's name plus ".tmp", so it can be foreseen and occupied
    // here. The write has to fail, not follow the link into victim.
    ASSERT_EQ(::symlink(QFile::encodeName(dir_.filePath("victim")).constData(),
                        QFile::encodeName(dir_.filePath("s.json.tmp")).constData()),
              0);
    EXPECT_FALSE(writeFileThroughTemp(path("s.json"), bytesOf("evil")));
    EXPECT_EQ(contents(path("victim")), "keep");
}

TEST_F(FileWritingTest, PartFileNamesAreUniqueAndCarryTheProcessId) {
    std::set<std::u16string> names;
    // The process id keeps the names of two running processes apart, and the number keeps them
    // apart within one process.
    const std::regex shape("\\.quillmark-" + std::to_string(::getpid()) + "-[0-9]+\\.part");
    for (int i = 0; i < 1000; ++i) {
        const std::u16string name = uniquePartFileName();
        EXPECT_TRUE(std::regex_match(wideToUtf8(name), shape)) << wideToUtf8(name);
        names.insert(name);
    }
    // The set drops duplicates, so 1000 entries mean that no name came twice.
    EXPECT_EQ(names.size(), 1000u);
}

TEST_F(FileWritingTest, WriteNewFileCheckedNeverReplaces) {
    EXPECT_TRUE(writeNewFileChecked(path("n"), bytesOf("abc")));
    EXPECT_EQ(contents(path("n")), "abc");
    // An existing file makes the call fail with its bytes untouched, which is what lets a caller
    // move on to another name.
    EXPECT_FALSE(writeNewFileChecked(path("n"), bytesOf("zz")));
    EXPECT_EQ(contents(path("n")), "abc");
    EXPECT_TRUE(writeNewFileChecked(path("empty"), {}));
    EXPECT_EQ(QFileInfo(dir_.filePath("empty")).size(), 0);
}

TEST_F(FileWritingTest, OverwriteInPlaceTruncatesToTheData) {
    put(path("t"), "a much longer old text");
    EXPECT_TRUE(overwriteInPlace(path("t"), bytesOf("short")));
    // Without truncation the tail of the old text would remain and the file would read "shorth
    // longer old text".
    EXPECT_EQ(contents(path("t")), "short");
    // Overwriting needs an existing file; a missing one is not created.
    EXPECT_FALSE(overwriteInPlace(path("missing"), bytesOf("x")));
    EXPECT_FALSE(QFile::exists(dir_.filePath("missing")));
}

TEST_F(FileWritingTest, WriteViaPartFileCreatesAndReplacesKeepingPermissions) {
    EXPECT_TRUE(writeViaPartFile(path("doc.qmk"), bytesOf("first")));
    EXPECT_EQ(contents(path("doc.qmk")), "first");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a mode that
    // was not carried over would show.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath("doc.qmk")).constData(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(dir_.filePath("doc.qmk")).constData(), &before), 0);

    EXPECT_TRUE(writeViaPartFile(path("doc.qmk"), bytesOf("second, longer")));
    EXPECT_EQ(contents(path("doc.qmk")), "second, longer");
    struct stat after {};
    ASSERT_EQ(::stat(QFile::encodeName(dir_.filePath("doc.qmk")).constData(), &after), 0);
    // The mask 07777 includes the setuid, setgid and sticky bits, which must be clear too.
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    // Replaced in one step: a new file, not the old one rewritten.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(entries(), QStringList({"doc.qmk"}));

    // The target's folder is missing: nothing is written anywhere.
    EXPECT_FALSE(writeViaPartFile(path("gone/doc.qmk"), bytesOf("x")));
    EXPECT_EQ(entries(), QStringList({"doc.qmk"}));
}

// Renaming over a file needs write permission on its folder, not on the file, so the rename alone
// would not protect a read-only target. The write bits have to be looked at separately, also
// because root is not held back by them.
TEST_F(FileWritingTest, AReadOnlyFileIsNeverReplaced) {
    // Read-only for everybody: also this process, whoever it runs as, leaves it as it is.
    for (const unsigned mode : {0444u, 0400u, 0000u}) {
        SCOPED_TRACE(mode);
        put(path("kept.qmk"), "old");
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath("kept.qmk")).constData(), mode), 0);
        EXPECT_FALSE(writeViaPartFile(path("kept.qmk"), bytesOf("new")));
        // Modes such as 0000 stop an ordinary user from reading the file or writing it again, so
        // access is restored for the check and for the next round.
        ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath("kept.qmk")).constData(), 0600), 0);
        EXPECT_EQ(contents(path("kept.qmk")), "old");
        EXPECT_EQ(entries(), QStringList({"kept.qmk"}));
    }
    // One write bit is enough to count as writable.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath("kept.qmk")).constData(), 0200), 0);
    EXPECT_TRUE(writeViaPartFile(path("kept.qmk"), bytesOf("new")));
    // Mode 0200 grants no reading, so it is widened before the contents are compared.
    ASSERT_EQ(::chmod(QFile::encodeName(dir_.filePath("kept.qmk")).constData(), 0600), 0);
    EXPECT_EQ(contents(path("kept.qmk")), "new");
}

TEST_F(FileWritingTest, APartFileWriterShowsTheFileOnlyWhenItIsWhole) {
    // Pieces smaller and larger than the writer gathers into one write, over a file that is there.
    const std::u16string target = path("region.png");
    put(target, "old");
    std::string expected;
    {
        PartFileWriter writer(target);
        ASSERT_TRUE(writer.ok());
        for (const size_t size : {size_t{1}, size_t{8192}, size_t{3} << 20, size_t{5}, size_t{0}}) {
            // The letter depends on the bytes written so far: the first four pieces are made of a,
            // b, d and r. A lost, repeated or swapped piece therefore changes the result. The last
            // piece is empty and must succeed without adding anything.
            const std::string piece(size, static_cast<char>('a' + expected.size() % 26));
            ASSERT_TRUE(writer.write(reinterpret_cast<const uint8_t*>(piece.data()), size));
            expected += piece;
            // Until it is finished the old file is what stands under the name.
            EXPECT_EQ(contents(target), "old");
        }
        ASSERT_TRUE(writer.finish());
        // Finishing closes the writer for good: later writes are refused, so the file now in place
        // cannot grow.
        EXPECT_FALSE(writer.write(reinterpret_cast<const uint8_t*>("x"), 1));
    }
    EXPECT_EQ(contents(target), expected);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"region.png"});

    // A writer let go of unfinished leaves the file as it was and no part beside it.
    {
        // Leaving this block without finish makes the destructor discard the part file.
        PartFileWriter writer(target);
        ASSERT_TRUE(writer.write(reinterpret_cast<const uint8_t*>("new"), 3));
    }
    EXPECT_EQ(contents(target), expected);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"region.png"});

    // A folder that is not there: nothing can be written, nothing is made.
    PartFileWriter nowhere(path("gone/region.png"));
    // The constructor reports a failure through ok(), and the later calls fail as well, so a
    // caller that checks only finish still learns of it.
    EXPECT_FALSE(nowhere.ok());
    EXPECT_FALSE(nowhere.write(reinterpret_cast<const uint8_t*>("new"), 3));
    EXPECT_FALSE(nowhere.finish());
    EXPECT_FALSE(QFile::exists(dir_.filePath("gone")));
}

TEST_F(FileWritingTest, WriteIntoFolderPicksTheFirstFreeName) {
    put(path("a.pdf"), "0");
    put(path("a (1).pdf"), "1");
    // The result is the bare name, without the folder. Both taken names are passed over, so the
    // counter reaches 2.
    EXPECT_EQ(writeIntoFolder(folder(), u"a.pdf", bytesOf("2")), u"a (2).pdf");
    EXPECT_EQ(contents(path("a (2).pdf")), "2");
    EXPECT_EQ(contents(path("a.pdf")), "0");
    EXPECT_EQ(writeIntoFolder(folder(), u"b.tar.gz", bytesOf("b")), u"b.tar.gz");
    // The number goes before the last dot only, hence "b.tar (1).gz". A leading dot does not start
    // an extension, so .hidden gets its number at the end.
    EXPECT_EQ(writeIntoFolder(folder(), u"b.tar.gz", bytesOf("b")), u"b.tar (1).gz");
    EXPECT_EQ(writeIntoFolder(folder(), u".hidden", bytesOf("h")), u".hidden");
    EXPECT_EQ(writeIntoFolder(folder(), u".hidden", bytesOf("h")), u".hidden (1)");
    EXPECT_EQ(entries(), QStringList({".hidden", ".hidden (1)", "a (1).pdf", "a (2).pdf", "a.pdf",
                                      "b.tar (1).gz", "b.tar.gz"}));
    // No folder to write into: no answer, and no part file anywhere.
    EXPECT_EQ(writeIntoFolder(path("none"), u"a.pdf", bytesOf("x")), std::nullopt);
}

// Looking for a free name and then writing to it would let both threads choose same.pdf. Claiming
// the name must fail if it is already taken, and the loser goes on to the next number.
TEST_F(FileWritingTest, TwoWritersWantingOneNameGetTwoNames) {
    std::optional<std::u16string> first;
    std::optional<std::u16string> second;
    std::thread a([&] { first = writeIntoFolder(folder(), u"same.pdf", bytesOf("a")); });
    std::thread b([&] { second = writeIntoFolder(folder(), u"same.pdf", bytesOf("b")); });
    a.join();
    b.join();
    // Both threads are joined before the results are read, and both optionals must hold a name
    // before they are dereferenced.
    ASSERT_TRUE(first && second);
    // Either thread may win, so the names are compared as a set.
    EXPECT_EQ(std::set<std::u16string>({*first, *second}),
              std::set<std::u16string>({u"same.pdf", u"same (1).pdf"}));
    EXPECT_EQ(entries(), QStringList({"same (1).pdf", "same.pdf"}));
}

TEST_F(FileWritingTest, CopyIntoFolderCopiesRegularFilesOnly) {
    QDir(dir_.path()).mkdir("out");
    // The length 8 is given because the data starts with a NUL byte, which would otherwise make
    // the string empty.
    put(path("src.bin"), std::string("\0\1\2 data", 8));
    const std::u16string out = path("out");
    EXPECT_EQ(copyIntoFolder(out, u"copy.bin", path("src.bin")), u"copy.bin");
    EXPECT_EQ(contents(path("out/copy.bin")), std::string("\0\1\2 data", 8));
    EXPECT_EQ(copyIntoFolder(out, u"copy.bin", path("src.bin")), u"copy (1).bin");
    EXPECT_EQ(copyIntoFolder(out, u"x.bin", path("missing")), std::nullopt);
    // The source here is a folder, which is refused just like a missing file.
    EXPECT_EQ(copyIntoFolder(out, u"x.bin", path("out")), std::nullopt);
    // Hidden files are listed too, so a part file left by one of the refused copies would show up
    // here.
    EXPECT_EQ(QDir(dir_.filePath("out"))
                  .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              QStringList({"copy (1).bin", "copy.bin"}));
}

}  // namespace
}  // namespace quillmark
