// The saved-project sources of the start panel: the native project documents (listed and
// deleted through a scripted "quillmark/native_files"), Primer Measure's variant, and the
// georeferencing index files in a temporary folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "kit_test_support.h"
#include "shell/panels/panel_buttons.h"
#include "storage/saved_projects/georef_project_source.h"
#include "storage/saved_projects/native_project_sources.h"
#include "storage/saved_projects/start_panel.h"
#include "tests/app/shell/settings/settings_test_support.h"

namespace quillmark::testing {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

// Short notation for the maps that cross the native channel. Keys become encodable strings, and if
// a key is given twice the later entry replaces the earlier one.
EncodableValue map(std::initializer_list<std::pair<const char*, EncodableValue>> entries) {
    EncodableMap out;
    for (const auto& [key, value] : entries) out[EncodableValue(key)] = value;
    return EncodableValue(out);
}

// Runs the event loop until the future completes and then takes its value. The wait comes first
// because the answers arrive in later turns.
template <class T>
T settled(framework::Future<T> future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    return future.value();
}

// Gives the message of a failed future as text. A future that succeeded yields "no error", so a
// comparison with an expected message fails readably and does not throw.
template <class T>
std::string errorOf(framework::Future<T> future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    if (!future.hasError()) return "no error";
    try {
        std::rethrow_exception(future.error());
    } catch (const std::exception& e) {
        return e.what();
    }
    return "unknown";
}

// Replaces the native side by scripted answers and records the calls made to it. The folder hooks
// are program-wide, so tear-down clears whatever a test installed.
class NativeSourcesTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureApp(); }
    void TearDown() override { setNativeProjectFolderAccess({}); }
    NativeSide native;
};

TEST_F(NativeSourcesTest, ListedDocumentsBecomeRowsInTheNativeOrder) {
    // Milliseconds since the epoch, the unit in which the row's time is compared below.
    const std::int64_t modified = 1'700'000'000'000;
    native.answer("quillmark/native_files", "listProjectDocuments", [&](const EncodableValue&) {
        return EncodableValue(EncodableList{
            map({{"uri", "content://b"},
                 {"name", "দক্ষিণ মাঠ"},
                 {"modified", modified},
                 {"folder", "Mouza-0123abcd"},
                 {"projectFolder", true}}),
            EncodableValue("not a map"),
            map({{"uri", std::int32_t{7}},
                 {"file", "PrimerMeasure-উত্তর.qmk"},
                 {"modified", std::int64_t{0}},
                 {"folder", "Quillmark"},
                 {"projectFolder", false}}),
            map({{"uri", "content://c"}, {"name", ""}, {"modified", -5.0}}),
            map({{"uri", "content://d"}, {"name", ""}, {"file", "PrimerMeasure-পূর্ব.qmk"}}),
        });
    });
    // Five entries give four rows in the order they came, since the one that is plain text is left
    // out. An integer uri turns into its digits, so 7 becomes "7". The file name stands in when
    // "name" is absent, which is the second row's case but not that of the last.
    NativeProjectDocumentSource source("PrimerMeasure-", {"qmk", "zip"});
    const std::vector<SavedProjectItem> items = settled(source.listProjects());

    ASSERT_EQ(native.calls.size(), 1u);
    // The filter travels with the request, so the prefix and extensions have to arrive in exactly
    // this form.
    EXPECT_EQ(native.calls[0].arguments,
              map({{"prefix", "PrimerMeasure-"},
                   {"extensions", EncodableValue(EncodableList{"qmk", "zip"})}}));
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].identifier, QStringLiteral("content://b"));
    EXPECT_EQ(items[0].name, QStringLiteral("দক্ষিণ মাঠ"));
    EXPECT_EQ(items[0].savedAt, QDateTime::fromMSecsSinceEpoch(modified));
    // The document's own project folder is shown below the storage folder, so "Mouza-0123abcd"
    // gains the "Quillmark/" in front. In the next row projectFolder is false and the folder text
    // stands alone.
    EXPECT_EQ(items[0].detail, std::optional<QString>(QStringLiteral("Quillmark/Mouza-0123abcd")));
    EXPECT_EQ(items[1].identifier, QStringLiteral("7"));
    EXPECT_EQ(items[1].name, QStringLiteral("PrimerMeasure-উত্তর.qmk"));
    EXPECT_FALSE(items[1].savedAt) << "a modified time of 0 shows none";
    EXPECT_EQ(items[1].detail, std::optional<QString>(QStringLiteral("Quillmark")));
    // This entry has an empty name and no file, a negative time and no folder. It still makes a
    // row, with the time and the detail left out.
    EXPECT_EQ(items[2].name, QString());
    EXPECT_FALSE(items[2].savedAt);
    EXPECT_FALSE(items[2].detail);
    EXPECT_EQ(items[3].name, QString()) << "a given name, even an empty one, is the name";
}

TEST_F(NativeSourcesTest, AnAnswerThatIsNoListGivesNoRows) {
    // Three answers that are not lists: no answer, a null value and a single map. They lead to an
    // empty panel and not to an error.
    for (const std::optional<EncodableValue>& reply :
         {std::optional<EncodableValue>(), std::optional<EncodableValue>(EncodableValue()),
          std::optional<EncodableValue>(map({{"uri", "x"}}))}) {
        native.answer("quillmark/native_files", "listProjectDocuments",
                      [reply](const EncodableValue&) { return reply; });
        NativeProjectDocumentSource source("Easy-", {"json"});
        EXPECT_TRUE(settled(source.listProjects()).empty());
    }
}

// The callback stands for the editor that remembers a document by its uri. It may be told only
// after the file has gone, or it would lose track of a document that still exists.
TEST_F(NativeSourcesTest, DeletionAsksTheNativeSideAndTheEditorForgetsOnlyADeletedFile) {
    std::vector<std::string> forgotten;
    MeasureProjectDocumentSource source([&](const std::string& uri) { forgotten.push_back(uri); });
    struct Case {
        std::optional<EncodableValue> reply;
        bool deleted;
    };
    // Nothing but a true boolean counts as deleted. The text "yes" and a missing answer are
    // treated like false.
    for (const Case& c : {Case{EncodableValue(true), true}, Case{EncodableValue(false), false},
                          Case{std::nullopt, false}, Case{EncodableValue("yes"), false}}) {
        // Both records are emptied for each case, so the sizes checked below belong to this case
        // alone.
        native.calls.clear();
        forgotten.clear();
        // The case is copied into the handler, which stays installed after the loop variable is
        // gone.
        native.answer("quillmark/native_files", "deleteProjectDocument",
                      [c](const EncodableValue&) { return c.reply; });
        SavedProjectItem item;
        item.identifier = QStringLiteral("content://docs/PrimerMeasure-জমি.qmk");
        EXPECT_EQ(settled(source.deleteProject(item)), c.deleted);
        ASSERT_EQ(native.calls.size(), 1u);
        EXPECT_EQ(native.calls[0].arguments,
                  map({{"uri", "content://docs/PrimerMeasure-জমি.qmk"}}));
        EXPECT_EQ(forgotten.size(), c.deleted ? 1u : 0u);
        if (c.deleted) {
            EXPECT_EQ(forgotten[0], "content://docs/PrimerMeasure-জমি.qmk");
        }
    }
}

TEST_F(NativeSourcesTest, AFolderIsNeededOnlyWhenTheStorageFolderIsNotGranted) {
    NativeProjectDocumentSource source("PrimerMeasure-", {"qmk"});
    // With no hooks installed both questions answer false, so no folder is demanded where none
    // could be granted.
    EXPECT_FALSE(settled(source.needsFolder())) << "without the storage layer";
    EXPECT_FALSE(settled(source.requestFolderAccess()));

    int asked = 0;
    for (const bool granted : {false, true}) {
        // The first hook reads the grant and the second asks for a folder. needsFolder gives the
        // opposite of the first hook's answer.
        setNativeProjectFolderAccess({[granted] { return framework::readyFuture(granted); },
                                      [&asked] {
                                          ++asked;
                                          return framework::readyFuture(true);
                                      }});
        EXPECT_EQ(settled(source.needsFolder()), !granted);
    }
    EXPECT_TRUE(settled(source.requestFolderAccess()));
    // One request in all: the two needsFolder checks in the loop did not ask the user for
    // anything.
    EXPECT_EQ(asked, 1);
    // The check now ends in an error and there is no request hook. The error has to be absorbed,
    // or opening the panel would fail along with it.
    setNativeProjectFolderAccess({[] {
                                      return framework::Future<bool>::failed(
                                          std::make_exception_ptr(std::runtime_error("gone")));
                                  },
                                  nullptr});
    EXPECT_FALSE(settled(source.needsFolder())) << "a failed check counts as no";

    // Two separate objects count as the same storage when their prefix and extensions agree.
    // Another prefix, or the Measure variant, makes them different.
    EXPECT_TRUE(source.sameStorageAs(NativeProjectDocumentSource("PrimerMeasure-", {"qmk"})));
    EXPECT_FALSE(source.sameStorageAs(NativeProjectDocumentSource("Easy-", {"qmk"})));
    EXPECT_FALSE(source.sameStorageAs(MeasureProjectDocumentSource()));
}

// Takes a refused deletion through the whole panel: select the row, press delete, confirm, then
// read the message. The native side lists one document and gives no answer to the delete request.
TEST_F(NativeSourcesTest, AFailedNativeDeleteIsReportedAndTheRowStays) {
    native.answer("quillmark/native_files", "listProjectDocuments", [](const EncodableValue&) {
        return EncodableValue(EncodableList{map({{"uri", "content://a"}, {"name", "পুকুর পাড়"}})});
    });
    native.answer("quillmark/native_files", "deleteProjectDocument", [](const EncodableValue&) {
        return std::optional<EncodableValue>();  // "Select a Quillmark storage folder first"
    });
    KitWindow w(QSize(900, 900));
    StartPanelConfig config;
    config.storage = std::make_shared<NativeProjectDocumentSource>("PrimerMeasure-",
                                                                   std::vector<std::string>{"qmk"});
    config.title = QStringLiteral("সংরক্ষিত প্রজেক্ট");
    config.emptyText = QStringLiteral("এখনো কোনো প্রজেক্ট সেভ করা হয়নি। কাজ সেভ করলে এখানে দেখাবে।");
    auto* panel = w.place(new StartPanel(std::move(config)));
    // The listing arrives later than the panel, so the test waits for it and then gives the rows a
    // few turns to be built.
    ASSERT_TRUE(pumpUntil([&] { return panel->panelState()->projects().has_value(); }));
    pumpTurns();
    ASSERT_NE(framework::findByKey<QWidget>(panel, "saved-project-পুকুর পাড়"), nullptr);

    // Selection goes by the item's identifier, while the row's widget key is made from its name.
    panel->panelState()->startSelecting(QStringLiteral("content://a"));
    pumpTurns();
    framework::findByKey<PanelButton>(panel, "saved-projects-delete")->click();
    pumpTurns();
    auto* dialog = framework::findByKey<QWidget>(w.window.get(), "saved-projects-delete-confirm");
    ASSERT_NE(dialog, nullptr);
    framework::findByKey<PanelButton>(dialog, "saved-projects-delete-ok")->click();
    // The message counts the projects that could not be deleted, here one.
    ASSERT_TRUE(
        pumpUntil([&] { return w.messageText() == QStringLiteral("১টি প্রজেক্ট মোছা যায়নি"); }));
    // The extra turns give a late removal time to show before the row is checked to be there
    // still.
    pumpTurns(6);
    EXPECT_NE(framework::findByKey<QWidget>(panel, "saved-project-পুকুর পাড়"), nullptr);
    // Selection mode ends even though nothing was deleted.
    EXPECT_FALSE(panel->panelState()->selecting());
}

// ---------------------------------------------------------------------------------------------

class GeorefSourceTest : public ::testing::Test {
  protected:
    void SetUp() override { ensureApp(); }
    // Writes the bytes as they are, so a test can also store JSON that is cut short or of the
    // wrong shape.
    void write(const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The source expects a function that gives its folder as a future. The path is copied into it,
    // so it does not refer back to the fixture.
    GeorefProjectSource::FolderSource where() {
        const std::string path = folder.path().toStdString();
        return [path] { return framework::readyFuture(path); };
    }
    // Reduces the rows to their keys, which makes both selection and order visible in one
    // comparison.
    std::vector<QString> keysOf(const std::vector<SavedProjectItem>& items) {
        std::vector<QString> keys;
        for (const auto& item : items) keys.push_back(item.identifier);
        return keys;
    }
    QTemporaryDir folder;
};

TEST_F(GeorefSourceTest, DraftsAndSavedProjectsAreListedApartNewestFirst) {
    // Of the nine files four are listed. 102 has no draft flag and counts as saved. 104 is cut
    // off, 105 has a number for its name, 106 has a fractional time, 107 is a list and 108 is not
    // JSON. These are passed over without failing the listing.
    write("101.json", R"({"name":"খসড়া ম্যাপ","draft":true,"modified":200})");
    write("102.json", R"({"name":"মৌজা শিট","modified":300})");
    write("103.json", R"({"name":"পুরনো","draft":false,"modified":100})");
    write("104.json", R"({"name":"ভাঙা",)");
    write("105.json", R"({"name":5,"modified":1})");
    write("106.json", R"({"name":"ভগ্নাংশ","modified":1.5})");
    write("107.json", R"([1,2])");
    write("108.zip", "PK");
    write("109.json", R"({"name":"আরেক খসড়া","draft":true,"modified":900})");

    const auto drafts = settled(GeorefProjectSource(true, where()).listProjects());
    // The newer time comes first: 900 before 200, although 101 sorts before 109 by name.
    EXPECT_EQ(keysOf(drafts), (std::vector<QString>{"109", "101"}));
    const auto saved = settled(GeorefProjectSource(false, where()).listProjects());
    EXPECT_EQ(keysOf(saved), (std::vector<QString>{"102", "103"}));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].name, QStringLiteral("মৌজা শিট"));
    EXPECT_EQ(saved[0].savedAt, QDateTime::fromMSecsSinceEpoch(300));
    EXPECT_FALSE(saved[0].detail);
    EXPECT_FALSE(settled(GeorefProjectSource(false, where()).needsFolder()));
}

TEST_F(GeorefSourceTest, DeletingRemovesTheThreeFilesOfADigitsOnlyKey) {
    // The files of 56 are there to show that deleting 55 leaves its neighbours alone.
    for (const char* name : {"55.zip", "55.json", "55.previous", "56.json", "56.zip"}) {
        write(name, "x");
    }
    GeorefProjectSource source(false, where());
    SavedProjectItem item;
    item.identifier = QStringLiteral("55");
    EXPECT_TRUE(settled(source.deleteProject(item)));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("56.json"), QStringLiteral("56.zip")}));

    item.identifier = QStringLiteral("56");
    // With the archive already removed, just 56.json is left. Deletion must still succeed and
    // clear it.
    QFile::remove(folder.filePath("56.zip"));
    EXPECT_TRUE(settled(source.deleteProject(item))) << "missing files are skipped";
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

    write("outside.json", "{}");
    // A key becomes part of a file name, so anything but plain ASCII digits is refused before a
    // file is touched: a path, an empty key, Bengali digits, a letter at the end. The trailing
    // line break is listed because a pattern's end mark can match just before one.
    for (const QString& key :
         {QStringLiteral("../outside"), QStringLiteral(""), QStringLiteral("১২"),
          QStringLiteral("12a"), QStringLiteral("12\n")}) {
        item.identifier = key;
        EXPECT_EQ(errorOf(source.deleteProject(item)), "Invalid project") << key.toStdString();
    }
    EXPECT_TRUE(QFile::exists(folder.filePath("outside.json")));
}

}  // namespace
}  // namespace quillmark::testing
