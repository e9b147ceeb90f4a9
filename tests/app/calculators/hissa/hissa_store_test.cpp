// The hissa files in a temporary app data folder: a first start without files, the draft and
// history written whole and read back, damaged and foreign files, and successive writes that
// leave the last state in the file.
#include "calculators/hissa/hissa_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;

namespace {

// One fixed moment serves as the load time and as the date of the saved calculation, so the
// results do not depend on the machine's clock.
const QDateTime kNow(QDate(2026, 5, 4), QTime(9, 30));

// Each test gets a new fixture and so its own empty folder, which is removed with the fixture. The
// stores are locals of the test bodies, so they are gone before the folder is.
class HissaStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(dir.isValid());
    }

    std::string folder() const { return dir.path().toStdString(); }
    QString file(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Replaces the whole file: WriteOnly truncates, and the bytes are flushed when the QFile
    // closes at the end of the call, so a load that follows sees them.
    void put(const char* name, const QByteArray& bytes) const {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    // A missing file and an empty one both give an empty array. That lets a wait loop poll a file
    // that has not been written yet.
    QByteArray contentOf(const char* name) const {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // The answer arrives through the event loop, so the loop is pumped until the future completes.
    // The store is passed in, so a test can load twice from the same one.
    HissaStoredState load(HissaStore& store) {
        auto future = store.load(kNow);
        EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
        return future.value();
    }

    QTemporaryDir dir;
};

TEST_F(HissaStoreTest, FirstStartHasNothing) {
    HissaStore store(fixedFolder(folder()));
    const HissaStoredState state = load(store);
    EXPECT_FALSE(state.draft.has_value());
    EXPECT_FALSE(state.history.has_value());
}

TEST_F(HissaStoreTest, FilesLieInTheAppDataFolder) {
    HissaStore store(fixedFolder(folder()));
    auto draft = store.draftFile();
    auto history = store.historyFile();
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return history.isCompleted(); }));
    EXPECT_EQ(draft.value(), folder() + "/hissa-draft.json");
    EXPECT_EQ(history.value(), folder() + "/hissa-history.json");
}

// The folder future completes at once but holds no path, which must count as "nothing stored" and
// not as an error.
TEST_F(HissaStoreTest, UnknownFolderReadsNothingAndWritesNothing) {
    HissaStore store([] { return framework::readyFuture(std::optional<std::string>()); });
    const HissaStoredState state = load(store);
    EXPECT_FALSE(state.draft.has_value());
    store.writeDraft({QStringLiteral("1"), {}});
    // The write gives nothing to wait for, so some turns of the event loop pass before the folder
    // is checked. The listing takes files of any name, not just the draft.
    quillmark::testing::pumpTurns(10);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// An unknown folder must not be remembered. The load makes the first request and gets nothing, the
// write makes the second and gets the path, so the counter ends at 2.
TEST_F(HissaStoreTest, FolderUnknownAtFirstIsAskedAgain) {
    int asked = 0;
    const std::string path = folder();
    HissaStore store([&asked, path] {
        ++asked;
        return framework::readyFuture(asked == 1 ? std::optional<std::string>()
                                                 : std::optional<std::string>(path));
    });
    EXPECT_FALSE(load(store).draft.has_value());
    const HissaDraft draft{QStringLiteral("1"), {QStringLiteral("2")}};
    store.writeDraft(draft);
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] {
        return contentOf(kHissaDraftFile) == QByteArray::fromStdString(hissaDraftText(draft));
    }));
    EXPECT_EQ(asked, 2);
}

TEST_F(HissaStoreTest, WritesReadBack) {
    HissaStore store(fixedFolder(folder()));
    // Bengali digits and an empty amount must come back as typed, neither converted nor dropped.
    const HissaDraft draft{QStringLiteral("০.৫"), {QStringLiteral("১০"), QString()}};
    const std::vector<HissaCalculation> history{
        {42, QStringLiteral("ক"), QStringLiteral("0.5"), {QStringLiteral("10")}, kNow}};
    store.writeDraft(draft);
    store.writeHistory(history);
    // Both files must hold their final text before the second store reads them, otherwise the load
    // could overtake a write.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        return contentOf(kHissaDraftFile) == QByteArray::fromStdString(hissaDraftText(draft)) &&
               contentOf(kHissaHistoryFile) == QByteArray::fromStdString(hissaHistoryText(history));
    }));

    // A new store has no memory of the first one's writes, so what it returns comes from the
    // files.
    HissaStore again(fixedFolder(folder()));
    const HissaStoredState state = load(again);
    EXPECT_EQ(state.draft, draft);
    ASSERT_TRUE(state.history.has_value());
    EXPECT_EQ(state.history->outcome, HissaHistoryRead::Outcome::read);
    EXPECT_EQ(state.history->entries, history);
}

TEST_F(HissaStoreTest, LastOfManyWritesStays) {
    HissaStore store(fixedFolder(folder()));
    HissaDraft draft;
    // The writes are started without waiting for one another. The draft keeps its last value after
    // the loop, so the expected text is the one with share "29".
    for (int i = 0; i < 30; ++i) {
        draft.share = QString::number(i);
        store.writeDraft(draft);
    }
    const QByteArray last = QByteArray::fromStdString(hissaDraftText(draft));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return contentOf(kHissaDraftFile) == last; }));
    // Reaching the last text once is not enough: an earlier write that finishes late could still
    // replace it. The extra turns give it the chance to show.
    quillmark::testing::pumpTurns(20);
    EXPECT_EQ(contentOf(kHissaDraftFile), last);
}

TEST_F(HissaStoreTest, DamagedAndForeignFiles) {
    // Counts the copies kept beside the history by the fixed part of their name, since the part
    // after "damaged-" varies.
    const auto asideOfHistory = [&] {
        return QDir(dir.path())
            .entryList({QString::fromLatin1(kHissaHistoryFile) + QStringLiteral(".damaged-*")})
            .size();
    };
    // Valid JSON, but a list where the draft needs an object, so it reads as no draft.
    put(kHissaDraftFile, "[\"not an object\"]");
    // A calculation that does not read costs only itself; the file as it was is kept aside
    // before the history is written again without it.
    const QByteArray oneBad = R"([{"id": 1, "name": "ক"}, {"id": "x"}])";
    put(kHissaHistoryFile, oneBad);
    HissaStore store(fixedFolder(folder()));
    HissaStoredState state = load(store);
    EXPECT_FALSE(state.draft.has_value());
    ASSERT_TRUE(state.history.has_value());
    EXPECT_EQ(state.history->outcome, HissaHistoryRead::Outcome::read);
    ASSERT_EQ(state.history->entries.size(), 1u);
    EXPECT_EQ(state.history->entries[0].name, QStringLiteral("ক"));
    EXPECT_EQ(asideOfHistory(), 1);
    // Read again as it is, it is not copied again.
    state = load(store);
    EXPECT_EQ(asideOfHistory(), 1);

    // Valid JSON that is not a list is damaged too: moved aside, nothing read.
    put(kHissaHistoryFile, R"({"id": 1})");
    // Neither valid UTF-8 nor JSON. The space after \xfe also ends the hex escape, which would
    // otherwise take in following hex digits.
    put(kHissaDraftFile, "\xff\xfe garbage");
    state = load(store);
    EXPECT_FALSE(state.draft.has_value());
    EXPECT_FALSE(state.history.has_value());
    // The copy from the first damage stays and the second is added: 1 + 1 = 2.
    EXPECT_EQ(asideOfHistory(), 2);
    // Here the file itself is moved away, unlike the partly readable list above, which stayed in
    // place to be read again.
    EXPECT_FALSE(QFile::exists(file(kHissaHistoryFile)));
}

}  // namespace
