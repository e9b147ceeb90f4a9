// Sharing without a window: the copy's name, the private share folder, request
// folders, pruning of old copies, and what the Save As dialog offers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>

#include "plugin/core/channel_arguments.h"
#include "plugin/desktop/share_channel.h"

namespace quillmark {
namespace {

// Sixty seconds of ten million 100-ns units each.
constexpr int64_t kUnitsPerMinute = 600'000'000;
// The 100-ns units between the start of 1601 and the start of 1970, the difference between the two
// clocks used here.
constexpr int64_t kUnitsTo1970 = 116'444'736'000'000'000;

// ASSERT_TRUE needs a function returning void and leaves only this helper; the calling test goes
// on with the failure recorded.
void writeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

// Sets the last-write time (not following links) to `units` in 100-ns units since 1601.
void setTime(const QString& path, int64_t units) {
    // Moves to the 1970 epoch and on to nanoseconds. 15,000,000 units past 1970 are 1,500,000,000
    // ns, which split into 1 second and 500,000,000 ns below.
    const int64_t ns = (units - kUnitsTo1970) * 100;
    const struct timespec times[2] = {{ns / 1'000'000'000, ns % 1'000'000'000},
                                      {ns / 1'000'000'000, ns % 1'000'000'000}};
    // The flag makes the call age a link itself; otherwise the time of the link's target would
    // change.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.toUtf8().constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Uses lstat, so a link counts as existing even if its target is gone.
bool exists(const QString& path) {
    struct stat info {};
    return ::lstat(path.toUtf8().constData(), &info) == 0;
}

TEST(ShareFileName, CleansTrimsCutsAndFallsBack) {
    struct Case {
        std::optional<std::string> given;
        std::string expected;
    };
    // A run of forbidden characters becomes a single underscore, so "**x**" gives "_x_". A name
    // that is absent, empty or only white space falls back to "Quillmark", and 200 characters are
    // cut to 120.
    const Case cases[] = {
        {"a//b:c.pdf", "a_b_c.pdf"},
        {"**x**.png", "_x_.png"},
        {std::nullopt, "Quillmark"},
        {"", "Quillmark"},
        {" \t ", "Quillmark"},
        {" \t report.pdf \n", "report.pdf"},
        {std::string(200, 'x'), std::string(120, 'x')},
        {"con", "_con"},  // device names are never file names
        {"জমি.pdf", "জমি.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wideToUtf8(shareFileName(c.given)), c.expected) << c.given.value_or("<none>");
    }
}

TEST(SaveAsDialogSetup, OffersTheExtensionFirstAndAllFilesLast) {
    struct Case {
        const char16_t* name;
        std::vector<FileTypeFilter> filters;
        const char16_t* extension;
    };
    const FileTypeFilter all{u"সব ফাইল", u"*.*"};
    // Only the part after the last dot counts, so "a.b.Tar" offers "Tar": upper case in the label,
    // unchanged in the pattern and the default extension. A name ending in a dot is treated like
    // one with no extension.
    const Case cases[] = {
        {u"report.pdf", {{u"PDF ফাইল", u"*.pdf"}, all}, u"pdf"},
        {u"a.b.Tar", {{u"TAR ফাইল", u"*.Tar"}, all}, u"Tar"},
        {u"Quillmark", {all}, u""},
        {u"trailing.", {all}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wideToUtf8(c.name));
        const SaveAsDialogSetup setup = saveAsDialogSetup(c.name);
        EXPECT_EQ(setup.filters, c.filters);
        EXPECT_EQ(setup.defaultExtension, c.extension);
    }
}

TEST(HresultText, IsEightUpperCaseHexDigits) {
    EXPECT_EQ(hresultText(static_cast<int32_t>(0x800704C7u)), "0x800704C7");
    EXPECT_EQ(hresultText(kSaveAsUnavailable), "0x80004005");
    // Small values are padded with zeros to eight digits, so 10 becomes "0x0000000A".
    EXPECT_EQ(hresultText(10), "0x0000000A");
}

// Points TMPDIR at a fresh folder for each test, so shareTempRoot() resolves inside dir_, and puts
// the earlier value back afterwards.
class ShareFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previous_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", dir_.path().toUtf8());
    }
    void TearDown() override {
        if (previous_.isEmpty()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", previous_);
        }
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString rootPath() const {
        return dir_.filePath(QString("Quillmark-share-%1").arg(::geteuid()));
    }

    QTemporaryDir dir_;
    QByteArray previous_;
};

TEST_F(ShareFolders, TheRootIsTheUsersOwnPrivateFolder) {
    ASSERT_TRUE(QDir().mkpath(rootPath()));
    // Set by chmod because the mode mkpath leaves depends on the umask. A folder that already
    // exists with wider access must be narrowed to 0700, not just accepted.
    ASSERT_EQ(::chmod(rootPath().toUtf8().constData(), 0755), 0);
    const std::optional<std::u16string> root = shareTempRoot();
    ASSERT_TRUE(root.has_value());
    EXPECT_EQ(QString::fromStdU16String(*root), rootPath());
    struct stat info {};
    ASSERT_EQ(::lstat(rootPath().toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ShareFolders, ALinkInPlaceOfTheRootIsRefused) {
    ASSERT_TRUE(QDir().mkpath(path("elsewhere")));
    ASSERT_EQ(::symlink(path("elsewhere").toUtf8().constData(), rootPath().toUtf8().constData()),
              0);
    EXPECT_FALSE(shareTempRoot().has_value());
    // Being refused isn't enough: nothing may have been created through the link either.
    EXPECT_TRUE(QDir(path("elsewhere")).isEmpty());
}

TEST_F(ShareFolders, RequestFoldersAreNamedByTimeAndAttempt) {
    const int64_t now = currentSystemTimeUnits();
    // The time as 16 hexadecimal digits padded with zeros, so 255 would give "00000000000000ff".
    // The attempt number follows after a dash.
    const QString stem = QString("%1").arg(static_cast<qulonglong>(now), 16, 16, QChar('0'));
    // Takes attempt 0, so the call has to move on to "-1" instead of reusing the folder.
    ASSERT_TRUE(QDir().mkpath(path(stem + "-0")));
    const std::optional<std::u16string> second =
        createShareRequestFolder(path("").toStdU16String(), now);
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(QString::fromStdU16String(*second), path(stem + "-1"));
    EXPECT_TRUE(QFileInfo(path(stem + "-1")).isDir());

    // With 0 and 1 already there, this fills the names up to "-99". All hundred attempts are then
    // taken, and the call must give up with an empty result.
    for (int n = 2; n < 100; ++n)
        ASSERT_TRUE(QDir().mkpath(path(QString("%1-%2").arg(stem).arg(n))));
    EXPECT_FALSE(createShareRequestFolder(path("").toStdU16String(), now).has_value());
}

TEST_F(ShareFolders, PruningRemovesWhatIsOlderThanAnHourWithoutFollowingLinks) {
    const QString root = path("root");
    ASSERT_TRUE(QDir().mkpath(root + "/old-folder/inner"));
    ASSERT_TRUE(QDir().mkpath(root + "/busy-folder"));
    ASSERT_TRUE(QDir().mkpath(root + "/empty-old"));
    ASSERT_TRUE(QDir().mkpath(path("outside")));
    writeFile(path("outside/keep.txt"));
    writeFile(root + "/fresh.pdf");
    writeFile(root + "/stale.pdf");
    writeFile(root + "/old-folder/copy.pdf");
    writeFile(root + "/busy-folder/old.pdf");
    writeFile(root + "/busy-folder/recent.pdf");
    ASSERT_EQ(
        ::symlink(path("outside").toUtf8().constData(), (root + "/old-link").toUtf8().constData()),
        0);

    const int64_t now = currentSystemTimeUnits();
    // One minute to either side of the one-hour limit.
    const int64_t fresh = now - 59 * kUnitsPerMinute;
    const int64_t stale = now - 61 * kUnitsPerMinute;
    // The times are set once everything has been created, because adding an entry to a folder
    // renews the folder's own time.
    setTime(root + "/fresh.pdf", fresh);
    setTime(root + "/stale.pdf", stale);
    setTime(root + "/old-folder/inner", stale);
    setTime(root + "/old-folder/copy.pdf", stale);
    setTime(root + "/old-folder", stale);
    setTime(root + "/busy-folder/old.pdf", stale);
    setTime(root + "/busy-folder/recent.pdf", fresh);
    setTime(root + "/busy-folder", stale);  // its newest entry decides, not its own time
    // With no entries to go by, an empty folder is judged by its own time.
    setTime(root + "/empty-old", stale);
    setTime(root + "/old-link", stale);
    // The link's target is made stale too, so it would be removed if pruning went through the
    // link.
    setTime(path("outside/keep.txt"), stale);
    setTime(path("outside"), stale);

    // Gets the same `now` the ages were counted from, so a slow run can't push an entry over the
    // limit.
    pruneStaleShareEntries(root.toStdU16String(), now);

    // QDir::System also lists broken links, which would otherwise go unnoticed among what is left.
    QStringList left = QDir(root).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, QStringList({"busy-folder", "fresh.pdf"}));
    // A folder is kept or removed as a whole: the 61-minute-old file stays because its neighbour
    // is only 59 minutes old.
    EXPECT_TRUE(QFileInfo::exists(root + "/busy-folder/old.pdf"));
    EXPECT_TRUE(QFileInfo::exists(path("outside/keep.txt")));
    EXPECT_FALSE(exists(root + "/old-link"));
}

}  // namespace
}  // namespace quillmark
