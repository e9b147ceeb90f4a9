// The khatian tool's files in a temporary app data folder: the tool folder, whole-file writes
// that leave no temporary file behind, lenient reads of missing and damaged files, and the
// project map (order kept, replaced in place, foreign entries written back, newest first).
#include "calculators/khatian/khatian_file_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "khatian_test_data.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::khatian;

namespace {

// GoogleTest builds a new fixture object for each test, so every test starts with its own empty
// folder and its own store.
class KhatianFileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without a
        // usable folder.
        ASSERT_TRUE(dir.isValid());
    }

    // Turns an asynchronous store call into a plain value by pumping until the future completes.
    // It uses EXPECT because the ASSERT macros work only in functions that return void.
    template <class T>
    T wait(framework::Future<T> future) {
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
        return future.value();
    }
    void waitVoid(framework::Future<void> future) {
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
    }

    // The tool folder is spelled "khotian" on disk, unlike the namespace. The helpers and the
    // store must agree on it, or the tests would look at files the store does not touch.
    QString file(const char* name) const {
        return dir.filePath(QStringLiteral("khotian/") + QString::fromLatin1(name));
    }
    // Plants a file behind the store's back. The folder is made first because nothing may have
    // been written yet, an existing file is truncated, and the QFile closes on return, so the
    // store finds the complete bytes.
    void put(const char* name, const QByteArray& bytes) const {
        QDir().mkpath(dir.filePath(QStringLiteral("khotian")));
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A missing file and an empty one look alike here, so a test that cares about existence asks
    // QFile::exists instead.
    QByteArray contentOf(const char* name) const {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Must stay above the store: members are built in declaration order and the store's
    // initialiser reads this path. On the way out the store goes first and the folder is removed
    // last.
    QTemporaryDir dir;
    KhatianFileStore store{fixedFolder(dir.path().toStdString())};
};

TEST_F(KhatianFileStoreTest, WritesCompactJsonIntoTheToolFolder) {
    ReporterInfo reporter;
    reporter.name = "রহিম";
    EXPECT_TRUE(wait(store.writeJson(kReporterFile, reporter.toJson())));
    EXPECT_EQ(contentOf(kReporterFile), QByteArray(R"({"name":"রহিম","title":"","mobile":""})"));
    EXPECT_FALSE(QFile::exists(file("reporter.json.tmp")));
    const auto back = wait(store.loadReporter());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, reporter);
}

TEST_F(KhatianFileStoreTest, MissingAndDamagedFilesReadAsAbsent) {
    // At this point even the tool folder does not exist, so the reads must cope with that as well
    // as with a missing file.
    EXPECT_FALSE(wait(store.loadDraft()).has_value());
    EXPECT_FALSE(wait(store.loadReporter()).has_value());
    EXPECT_TRUE(wait(store.listProjects()).empty());

    // Two kinds of damage are tried: text cut off in the middle, which does not parse, and then a
    // list, which parses but has the wrong shape. Both read as no draft.
    put(kDraftFile, QByteArray("{\"owners\": ["));
    EXPECT_FALSE(wait(store.loadDraft()).has_value());
    put(kDraftFile, QByteArray("[1, 2]"));
    EXPECT_FALSE(wait(store.loadDraft()).has_value());
    // Valid JSON but not UTF-8 (a legacy 8-bit text): read with the bad bytes mended, and the
    // file as it was kept aside.
    put(kReporterFile, QByteArray("{\"name\": \"\xE9t\xE9\"}"));
    const auto mended = wait(store.loadReporter());
    ASSERT_TRUE(mended.has_value());
    // EF BF BD is U+FFFD, the replacement character. Each of the two bad bytes becomes one, and
    // the valid t between them is kept.
    EXPECT_EQ(mended->name, "\xEF\xBF\xBDt\xEF\xBF\xBD");
    // The part of the name after "damaged-" varies, hence the wildcard. The filter begins with the
    // reporter's file name, so anything kept aside for the draft would not be counted.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("khotian")))
                  .entryList({QString::fromLatin1(kReporterFile) + QStringLiteral(".damaged-*")})
                  .size(),
              1);
    put(kReporterFile, QByteArray("\"just text\""));
    EXPECT_FALSE(wait(store.loadReporter()).has_value());
    put(kProjectsFile, QByteArray("[]"));
    EXPECT_TRUE(wait(store.listProjects()).empty());

    // A temporary file left by an interrupted write does not disturb the target.
    put(kDraftFile, QByteArray(R"({"location": {"mouza": "ক"}})"));
    put("draft.json.tmp", QByteArray("{\"broken"));
    const auto draft = wait(store.loadDraft());
    ASSERT_TRUE(draft.has_value());
    EXPECT_EQ(draft->location.mouza, "ক");
}

TEST_F(KhatianFileStoreTest, UnknownAppFolderWritesNothing) {
    // This folder source completes normally but with no path. The write must then report false and
    // the read must give nothing.
    KhatianFileStore lost([] { return framework::readyFuture(std::optional<std::string>()); });
    EXPECT_FALSE(wait(lost.writeJson(kDraftFile, Json::object())));
    EXPECT_FALSE(wait(lost.loadDraft()).has_value());
}

TEST_F(KhatianFileStoreTest, ProjectsKeepTheirPlacesAndForeignEntries) {
    // Three kinds of entry: "old" reads fully, "broken" has a number where its draft belongs, and
    // "nodate" has a readable draft but no time.
    put(kProjectsFile,
        QByteArray(R"({"old": {"savedAt": 1000, "data": {"location": {"mouza": "o"}}},
        "broken": {"savedAt": 5, "data": 7}, "nodate": {"data": {}}})"));
    const QDateTime first(QDate(2026, 3, 1), QTime(8, 0));
    const QDateTime later(QDate(2026, 3, 2), QTime(8, 0));
    KhatianDraft draft = khatian_test::threeOfFour();
    EXPECT_TRUE(wait(store.saveProject("new", draft, first)));
    EXPECT_TRUE(wait(store.hasProject("new")));
    // Project names are compared with their case.
    EXPECT_FALSE(wait(store.hasProject("New")));

    draft.location.mouza = "changed";
    EXPECT_TRUE(wait(store.saveProject("old", draft, later)));

    const Json map = wait(store.readProjectMap());
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.key());
    // Saving over "old" leaves it in first place although it was saved last, and "new" is appended
    // at the end. This is the order in the file; the listing below sorts by time.
    EXPECT_EQ(keys, (std::vector<std::string>{"old", "broken", "nodate", "new"}));
    // The entry that does not read is written back unchanged.
    EXPECT_EQ(map["broken"], Json::parse(R"({"savedAt": 5, "data": 7})"));
    EXPECT_EQ(map["new"]["savedAt"], first.toMSecsSinceEpoch());

    const auto projects = wait(store.listProjects());
    // The map holds four entries, but "broken" does not read as a project and is left out of the
    // listing.
    ASSERT_EQ(projects.size(), 3u);
    EXPECT_EQ(projects[0].name, "old");
    EXPECT_EQ(projects[0].data.location.mouza, "changed");
    EXPECT_EQ(projects[0].savedAt, later);
    EXPECT_EQ(projects[1].name, "new");
    // The draft variable was changed after this save, so the comparison uses a freshly built one.
    EXPECT_EQ(projects[1].data, khatian_test::threeOfFour());
    EXPECT_EQ(projects[1].data.owners.size(), 3u);
    EXPECT_EQ(projects[2].name, "nodate");
    // A missing time counts as 0 milliseconds since the epoch, which puts the entry last in a list
    // sorted newest first.
    EXPECT_EQ(projects[2].savedAt.toMSecsSinceEpoch(), 0);

    EXPECT_TRUE(wait(store.deleteProject("new")));
    EXPECT_FALSE(wait(store.hasProject("new")));
    const QByteArray before = contentOf(kProjectsFile);
    // Deleting an unknown name reports false and must leave the file byte for byte as it was.
    EXPECT_FALSE(wait(store.deleteProject("absent")));
    EXPECT_EQ(contentOf(kProjectsFile), before);
}

TEST_F(KhatianFileStoreTest, ADamagedProjectFileIsKeptAsideAndWhatStillReadsStays) {
    const Json keptDraft =
        khatian_test::threeOfFour().toJson(QDateTime(QDate(2026, 3, 1), QTime(8, 0)));
    // The text breaks off inside the key of a second entry. The first entry is complete and can be
    // recovered; of the second there is only part of a name.
    const QByteArray damaged = QByteArray::fromStdString(
        "{\"kept\": {\"savedAt\": 1, \"data\": " + keptDraft.dump() + "}, \"cut");
    put(kProjectsFile, damaged);
    const auto listed = wait(store.listProjects());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, "kept");

    // The damaged bytes lie aside, whole, beside the list that holds what read.
    const QStringList aside = QDir(dir.filePath(QStringLiteral("khotian")))
                                  .entryList({QStringLiteral("projects.json.damaged-*")});
    // Listing alone has already set the damaged file aside, before any save could overwrite it.
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(contentOf(aside[0].toStdString().c_str()), damaged);

    EXPECT_TRUE(wait(store.saveProject("new", KhatianDraft(), QDateTime::currentDateTime())));
    // The save must build on the recovered entries. Starting from an empty map would lose "kept"
    // here.
    EXPECT_TRUE(wait(store.hasProject("kept")));
    EXPECT_TRUE(wait(store.hasProject("new")));
    EXPECT_EQ(contentOf(aside[0].toStdString().c_str()), damaged) << "the kept bytes stay";
    // The cut entry was not recovered as a project, so there is nothing to delete under its name.
    EXPECT_FALSE(wait(store.deleteProject("cut")));
}

TEST_F(KhatianFileStoreTest, DeletingTheDraftRemovesOnlyIt) {
    put(kDraftFile, QByteArray("{}"));
    put(kReporterFile, QByteArray("{}"));
    waitVoid(store.deleteDraft());
    EXPECT_FALSE(QFile::exists(file(kDraftFile)));
    EXPECT_TRUE(QFile::exists(file(kReporterFile)));
    // A second delete without a file is quiet.
    waitVoid(store.deleteDraft());
}

}  // namespace
