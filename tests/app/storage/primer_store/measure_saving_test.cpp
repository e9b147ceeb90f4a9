// Saving a measuring project: the local autosave bundle, the document in the storage folder with
// its map source files, renames and copies, the busy wrapper and the failures the user sees.
#include "storage/primer_store/measure_saving.h"

#include <gtest/gtest.h>

#include "cad/cad_packed_points.h"
#include "primer_test_support.h"
#include "shell/common/json_text.h"
#include "shell/seams/store_saves.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"

namespace {

using namespace quillmark;
using namespace quillmark::testing;
using primer_store::autosaveMeasureProject;
using primer_store::markMeasureDirty;
using primer_store::saveMeasureProject;
using Json = nlohmann::ordered_json;

// Bundles from disk and bundles handed to the native call are both decoded here, so the tests
// compare parsed contents instead of raw bytes.
storage::QmkBundle readBundle(const std::vector<std::uint8_t>& bytes) {
    return storage::readQmkBundleBytes(bytes);
}

// The file comes back as a string. Its chars are converted one by one to unsigned bytes, so a byte
// above 0x7F keeps its bit pattern.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
    const std::string text = readWhole(path);
    return {text.begin(), text.end()};
}

class MeasureSaving : public PrimerFixture {};

// No document uri is set here, and that is what keeps the autosave local: the native save call
// must stay at zero while the bundle and the style file are both written.
TEST_F(MeasureSaving, UnsavedProjectIsAutosavedOnlyToTheLocalBundle) {
    openDocument("দাগ ৭");
    markMeasureDirty(editor);
    EXPECT_TRUE(editor->autosaveArmed());
    // The file can be there before the autosave has wound up, so the wait also needs saving to
    // have dropped. Checking on existence alone could read dirty too early.
    ASSERT_TRUE(
        pumpUntil([&] { return std::filesystem::exists(bundlePath()) && !editor->saving; }));
    ASSERT_TRUE(
        pumpUntil([&] { return std::filesystem::exists(appFolder + "/measure-style.json"); }));

    const auto bundle = readBundle(fileBytes(bundlePath()));
    EXPECT_EQ(bundle.manifest.at("projectName"), "দাগ ৭");
    EXPECT_EQ(bundle.document.at("qmkProjectId"), editor->document.projectMap.at("qmkProjectId"));
    // The JSON type keeps its keys in insertion order, so comparing the encoded texts checks the
    // order of the keys as well as their values.
    EXPECT_EQ(encodeJsonText(bundle.document),
              encodeJsonText(primer_store::buildMeasureProjectMap(*editor)));
    // The save time is the editor's clock's, in UTC.
    EXPECT_EQ(bundle.document.at("savedAt"), "2026-03-01T08:15:30.123Z");
    EXPECT_EQ(readWhole(appFolder + "/measure-style.json"), R"({"fontHeightFt":2})");
    // A pending file that outlives a finished autosave counts as a failure.
    EXPECT_FALSE(std::filesystem::exists(appFolder + "/" + editor->autosaveKey + ".pending"));
    EXPECT_EQ(native.count("saveProjectDocument"), 0);
    EXPECT_FALSE(editor->dirty);
}

// A drawing the editor holds as packed records is written into the bundle as the project map's
// text, each packed record as its map, while the editor's own form is left as it was.
TEST_F(MeasureSaving, APackedDrawingIsWrittenAsTheProjectMapHasIt) {
    openDocument("নকশা");
    Json points = cad::newCadPointRun(2);
    // The sign of x picks the handle: 12.5 gets 0x41 and -3.25 gets 0x42. The third coordinate is
    // never set, and the last record is read back below with 0.0 there.
    for (const double x : {12.5, -3.25}) {
        cad::CadPackedPoint point;
        point.handle = x > 0 ? 0x41 : 0x42;
        point.x = x;
        point.y = 7;
        cad::appendCadPoint(points, point);
    }
    Json form = {{"source", {{"HEADER", {{"$INSUNITS", 6}}}, {"OBJECTS", Json::array()}}},
                 {"entityColors", Json::object()}};
    // The plain LINE map takes index 0 and the whole packed run takes index 1, so the editor's
    // list has two entries while the written one has three: the line and two points.
    form["source"]["OBJECTS"].push_back(Json{{"entity", "LINE"}, {"handle", 0x40}});
    form["source"]["OBJECTS"].push_back(std::move(points));
    // The test keeps its own pointer to the drawing, so that after the save it can still look at
    // the very object the editor was given.
    const auto shared = std::make_shared<const Json>(std::move(form));
    primer::shareCadDrawing(editor->document, shared);
    // The expected text is taken before the save. The assertion after it makes sure that points
    // really are spelled out in that text, since two texts that both lacked them would also
    // compare equal.
    const std::string expected = encodeJsonText(primer_store::buildMeasureProjectMap(*editor));
    ASSERT_NE(expected.find(R"("entity":"POINT")"), std::string::npos);

    markMeasureDirty(editor);
    ASSERT_TRUE(
        pumpUntil([&] { return std::filesystem::exists(bundlePath()) && !editor->saving; }));
    const auto bundle = readBundle(fileBytes(bundlePath()));
    EXPECT_EQ(encodeJsonText(bundle.document), expected);
    const Json& objects = bundle.document.at("cadDrawing").at("source").at("OBJECTS");
    ASSERT_EQ(objects.size(), 3u);
    // Index 2 is the second point of the run, after the line at 0 and the point with x 12.5 at 1.
    EXPECT_EQ(objects[2].at("point"), Json::parse("[-3.25,7.0,0.0]"));
    // The run must still be packed in memory, and the next check compares addresses, so swapping
    // in an unpacked or copied drawing would fail even if its contents were equal.
    EXPECT_TRUE(cad::isCadPointRun(shared->at("source").at("OBJECTS").at(1)));
    EXPECT_EQ(primer::storedCadDrawing(editor->document), shared.get());
}

TEST_F(MeasureSaving, WithoutADocumentOnlyTheStyleIsKept) {
    editor->document.drawingStyle = Json{{"lineWidth", 1.5}};
    // The flag is set directly and not through markMeasureDirty, so the autosave being checked is
    // the one called on the next line and not one fired by the timer.
    editor->dirty = true;
    settle(autosaveMeasureProject(editor));
    EXPECT_EQ(readWhole(appFolder + "/measure-style.json"), R"({"lineWidth":1.5})");
    EXPECT_FALSE(std::filesystem::exists(bundlePath()));
    // Writing the style alone counts as a completed autosave: the flag is cleared although no
    // bundle exists.
    EXPECT_FALSE(editor->dirty);
}

TEST_F(MeasureSaving, AnAutosaveStillUnderWayIsFinishedByTheStoreSavesWait) {
    openDocument("দাগ ৯");
    editor->dirty = true;
    // Nobody holds the autosave: the program's exit or a test's clean-up waits for it all the same.
    (void)autosaveMeasureProject(editor);
    // The returned future was dropped, yet the save must still be counted as under way.
    EXPECT_GE(storeSavesUnderWay(), 1);
    ASSERT_TRUE(waitForStoreSaves());
    EXPECT_EQ(storeSavesUnderWay(), 0);
    // The wait must cover the whole autosave: the bundle is readable, the pending file is gone and
    // the style is written, with no pumping by the test itself.
    EXPECT_EQ(readBundle(fileBytes(bundlePath())).manifest.at("projectName"), "দাগ ৯");
    EXPECT_FALSE(std::filesystem::exists(appFolder + "/" + editor->autosaveKey + ".pending"));
    EXPECT_EQ(readWhole(appFolder + "/measure-style.json"), R"({"fontHeightFt":2})");
}

TEST_F(MeasureSaving, FirstSaveNamesTheProjectAndStoresItsMapFiles) {
    openDocument();
    // The save is not settled yet because it is waiting for the name dialog; it can finish only
    // after the prompt is answered further down.
    auto saved = saveMeasureProject(editor);
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "নতুন প্রজেক্ট");
    // The suggested name is fully selected, so typing replaces it.
    EXPECT_EQ(field->selectedText(), "নতুন প্রজেক্ট");
    EXPECT_EQ(promptTitle(), "প্রজেক্টের নাম");
    EXPECT_EQ(dialogPage()->findChild<DialogFrame*>()->width(), 360);
    // The outer spaces are trimmed from the name. The slash stays in the project name, but becomes
    // an underscore in file names: "Plot 7/A" gives "Plot 7_A".
    answerNamePrompt("  Plot 7/A  ");
    settle(saved);
    ASSERT_TRUE(saved.value());

    const auto folderCalls = callsOf("requestProjectFolder");
    ASSERT_EQ(folderCalls.size(), 1u);
    // An ordinary save asks for the folder without force; saving as new passes true instead.
    EXPECT_EQ(folderCalls[0].arguments,
              EncodableValue(EncodableMap{{EncodableValue("force"), EncodableValue(false)}}));

    const auto saves = callsOf("saveProjectDocument");
    // The document goes first and the map's source file second, and the checks below rely on that
    // order.
    ASSERT_EQ(saves.size(), 2u);
    const std::string id = editor->document.projectMap.at("qmkProjectId");
    EXPECT_EQ(argText(saves[0].arguments, "filename"), "PrimerMeasure-Plot 7_A.qmk");
    EXPECT_EQ(argText(saves[0].arguments, "mime"), "application/vnd.quillmark.project");
    EXPECT_EQ(argText(saves[0].arguments, "existingUri"), "<null>");
    EXPECT_EQ(argText(saves[0].arguments, "projectName"), "Plot 7/A");
    EXPECT_EQ(argText(saves[0].arguments, "projectId"), id);
    const auto document = readBundle(argBytes(saves[0].arguments, "bytes")).document;
    EXPECT_EQ(document.at("projectName"), "Plot 7/A");
    EXPECT_EQ(document.at("mapLayersData").at(0).at("fpp"), 0.75);

    // The map file's name starts with the cleaned project name, so it sits beside its document in
    // the storage folder.
    EXPECT_EQ(argText(saves[1].arguments, "filename"), "Plot 7_A-mouza_1.png");
    EXPECT_EQ(argText(saves[1].arguments, "mime"), "image/png");
    EXPECT_EQ(argText(saves[1].arguments, "existingUri"), "<null>");
    EXPECT_EQ(argBytes(saves[1].arguments, "bytes"), (std::vector<std::uint8_t>{9, 8, 7}));

    // The editor takes on the uri of the stored document, which later saves hand back as
    // existingUri in order to rewrite the same file.
    EXPECT_EQ(editor->documentUri, "file://" + kStore + "PrimerMeasure-Plot 7_A.qmk");
    EXPECT_EQ(editor->nameAtLastDocumentSave, "Plot 7/A");
    // Uris of stored map files are kept under their file names.
    EXPECT_EQ(editor->sourceFileUris.at("Plot 7_A-mouza_1.png"),
              "file://" + kStore + "Plot 7_A-mouza_1.png");
    EXPECT_EQ(messageText(),
              QString::fromStdString("সেভ হয়েছে: " + kStore + "PrimerMeasure-Plot 7_A.qmk" +
                                     " · মূল ম্যাপের মান অপরিবর্তিত"));
    EXPECT_FALSE(editor->busy);

    // The autosave follows and rewrites the same document, without the map files.
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveProjectDocument") == 3; }));
    const auto autosave = callsOf("saveProjectDocument")[2];
    EXPECT_EQ(argText(autosave.arguments, "filename"), "PrimerMeasure-Plot 7_A.qmk");
    EXPECT_EQ(argText(autosave.arguments, "existingUri"), *editor->documentUri);
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(bundlePath()); }));
    // The condition never holds, so this pumps the event loop for the full limit. It gives an
    // unwanted fourth save or a second folder request time to show up before the counts are
    // checked.
    pumpUntil([] { return false; }, 150);
    EXPECT_EQ(native.count("saveProjectDocument"), 3);
    EXPECT_EQ(native.count("requestProjectFolder"), 1);
}

// The current name is compared with the name at the last document save. "A" against "A" reuses the
// old uri; "B:2" against "A" sends no uri, so a new document is created as PrimerMeasure-B_2.qmk.
TEST_F(MeasureSaving, SavingAgainRewritesAndARenameWritesANewDocument) {
    struct Case {
        const char* currentName;
        std::string existingUri;
        std::string fileName;
    };
    const std::string oldUri = "file://" + kStore + "PrimerMeasure-A.qmk";
    const Case cases[] = {
        {"A", oldUri, "PrimerMeasure-A.qmk"},
        {"B:2", "<null>", "PrimerMeasure-B_2.qmk"},
    };
    for (const Case& c : cases) {
        native.calls.clear();
        editor = primer::MeasureEditor::create(anchor);
        // The long delay keeps the autosave that follows a save from adding its own native call to
        // the count for this row.
        editor->autosaveDelay = std::chrono::seconds(60);
        openDocument(c.currentName);
        editor->documentUri = oldUri;
        editor->nameAtLastDocumentSave = "A";
        auto saved = settle(saveMeasureProject(editor));
        ASSERT_TRUE(saved.value()) << c.currentName;
        EXPECT_EQ(dialogPage(), nullptr) << "no prompt for a project with a document";
        EXPECT_EQ(native.count("requestProjectFolder"), 0);
        const auto saves = callsOf("saveProjectDocument");
        ASSERT_EQ(saves.size(), 1u) << "no map files after the first save";
        EXPECT_EQ(argText(saves[0].arguments, "existingUri"), c.existingUri);
        EXPECT_EQ(argText(saves[0].arguments, "filename"), c.fileName);
        // After a rename the editor follows the new document, so the next save no longer touches
        // the old one.
        EXPECT_EQ(editor->documentUri, "file://" + kStore + c.fileName);
        EXPECT_EQ(editor->nameAtLastDocumentSave, c.currentName);
    }
}

TEST_F(MeasureSaving, SaveAsNewAsksAgainAndWritesAFreshCopy) {
    openDocument("A");
    editor->autosaveDelay = std::chrono::seconds(60);
    editor->documentUri = "file://" + kStore + "PrimerMeasure-A.qmk";
    editor->nameAtLastDocumentSave = "A";
    // A known id is planted so that the copy's new id can be told apart from it.
    editor->document.projectMap["qmkProjectId"] = "11111111111111111111111111111111";
    // The map file already has a uri on record. The copy must still write it with no existing uri,
    // or it would overwrite the file that belongs to the first project.
    editor->sourceFileUris["A-mouza_1.png"] = "file://" + kStore + "A-mouza_1.png";

    auto saved = saveMeasureProject(editor, true);
    // The same name is typed again on purpose: what makes the copy a new document is the flag
    // passed to the save, not a changed name.
    answerNamePrompt("A");
    settle(saved);
    ASSERT_TRUE(saved.value());
    const auto folderCalls = callsOf("requestProjectFolder");
    ASSERT_EQ(folderCalls.size(), 1u);
    EXPECT_EQ(folderCalls[0].arguments,
              EncodableValue(EncodableMap{{EncodableValue("force"), EncodableValue(true)}}));
    const std::string id = editor->document.projectMap.at("qmkProjectId");
    EXPECT_NE(id, "11111111111111111111111111111111");
    const auto saves = callsOf("saveProjectDocument");
    ASSERT_EQ(saves.size(), 2u);
    // The document and its map file must both carry the new id, so the two belong to the same
    // copy.
    for (const auto& call : saves) {
        EXPECT_EQ(argText(call.arguments, "existingUri"), "<null>");
        EXPECT_EQ(argText(call.arguments, "projectId"), id);
    }
    EXPECT_EQ(argText(saves[1].arguments, "filename"), "A-mouza_1.png");
}

// The save changes the name, the id and the uri on its way, so each row checks that a failure
// leaves the id, the uri and the local bundle as they were. An answer that is null or lacks a uri
// counts as a failure even though the native call itself reported success. The English text of a
// native error is not shown; the general message takes its place.
TEST_F(MeasureSaving, FailedSaveShowsItsMessageAndKeepsWhatWasThere) {
    struct Case {
        const char* label;
        std::function<void(const EncodableValue&, embedding::MethodResult&)> answer;
        QString message;
    };
    const QString fallback = "কাজটি সম্পন্ন হয়নি। ফাইল ও সংযোগ পরীক্ষা করুন।";
    const Case cases[] = {
        {"null answer", [](const EncodableValue&, embedding::MethodResult& r) { r.success(); },
         "প্রজেক্ট সেভ হয়নি"},
        {"answer without uri",
         [](const EncodableValue&, embedding::MethodResult& r) {
             r.success(EncodableValue(
                 EncodableMap{{EncodableValue("path"), EncodableValue("/store/x.qmk")}}));
         },
         "প্রজেক্ট সেভ হয়নি"},
        {"native refusal",
         [](const EncodableValue&, embedding::MethodResult& r) {
             r.error("native-file-error", "Cannot create project folder");
         },
         fallback},
    };
    for (const Case& c : cases) {
        native.on(kFiles, "saveProjectDocument", c.answer);
        // The message of the row before must be gone first. Two rows expect the same text, so a
        // leftover one could make the next row pass.
        host->removeCurrentSnackBar();
        pumpTurns();
        ASSERT_EQ(messageText(), QString());
        editor = primer::MeasureEditor::create(anchor);
        openDocument("A");
        editor->documentUri = "file://" + kStore + "PrimerMeasure-A.qmk";
        editor->nameAtLastDocumentSave = "A";
        editor->document.projectMap["qmkProjectId"] = "22222222222222222222222222222222";
        // The text is not a readable bundle, so any write to this path during the failed save
        // would show up in the comparison at the end.
        writeWhole(bundlePath(), "old local bundle");

        auto saved = saveMeasureProject(editor, true);  // a copy: the id must come back too
        answerNamePrompt("B");
        settle(saved);
        EXPECT_FALSE(saved.value()) << c.label;
        EXPECT_EQ(editor->lastError, c.message) << c.label;
        EXPECT_EQ(messageText(), c.message) << c.label;
        EXPECT_EQ(editor->documentUri, "file://" + kStore + "PrimerMeasure-A.qmk") << c.label;
        EXPECT_EQ(editor->document.projectMap.at("qmkProjectId"),
                  "22222222222222222222222222222222")
            << c.label;
        EXPECT_FALSE(editor->busy);
        // With the timer unarmed, the failed attempt is not followed by an autosave that would
        // replace the local bundle.
        EXPECT_FALSE(editor->autosaveArmed()) << "a failed save does not count as a change";
        EXPECT_EQ(readWhole(bundlePath()), "old local bundle") << c.label;
    }
}

// A long operation that fails tells the user why in its own words when it has some; a failure
// without words (an empty or blank message) gets the general message, never an empty red toast.
TEST_F(MeasureSaving, AFailedTaskShowsItsOwnMessageOrTheGeneralOne) {
    const QString fallback = "কাজটি সম্পন্ন হয়নি। ফাইল ও সংযোগ পরীক্ষা করুন।";
    struct Case {
        const char* label;
        std::function<void()> fail;
        QString message;
    };
    // The text of a storage error is shown as it is unless it is empty or only spaces. Other
    // exceptions never show theirs: "socket closed" must turn into the general message.
    const Case cases[] = {
        {"own message", [] { throw storage::StorageFormatError("ম্যাপ খোলা যায়নি"); },
         "ম্যাপ খোলা যায়নি"},
        {"empty message", [] { throw storage::StorageFormatError(""); }, fallback},
        {"blank message", [] { throw storage::StorageFormatError("  "); }, fallback},
        {"other failure", [] { throw std::runtime_error("socket closed"); }, fallback},
    };
    // All rows share this one editor, so a busy flag left set by one failure would carry over into
    // the next.
    openDocument();
    for (const Case& c : cases) {
        host->removeCurrentSnackBar();
        pumpTurns();
        // The task throws before it returns any future, so the wrapper has to turn a direct throw
        // into a result of false and still clear the busy flag.
        auto ran = settle(primer_store::runMeasureSaveTask(editor, "কাজ চলছে…", [&c] {
            c.fail();
            return framework::readyFuture();
        }));
        EXPECT_FALSE(ran.value()) << c.label;
        EXPECT_EQ(editor->lastError, c.message) << c.label;
        EXPECT_EQ(messageText(), c.message) << c.label;
        EXPECT_FALSE(editor->busy) << c.label;
    }
}

TEST_F(MeasureSaving, PendingPlacementOrBusyEditorStopsTheSave) {
    openDocument();
    editor->mapPlacementPending = true;
    auto placement = settle(saveMeasureProject(editor));
    EXPECT_FALSE(placement.value());
    EXPECT_EQ(dialogPage(), nullptr);
    EXPECT_EQ(messageText(), "আগে ম্যাপের জায়গা বাছুন অথবা স্থাপন বাতিল করুন");

    // The placement flag is cleared again, which leaves the busy flag as the only reason for the
    // second refusal.
    editor->mapPlacementPending = false;
    editor->busy = true;
    auto busy = settle(saveMeasureProject(editor));
    EXPECT_FALSE(busy.value());
    EXPECT_EQ(dialogPage(), nullptr);
    // Both refusals come before any native call, so not even the folder is requested.
    EXPECT_TRUE(native.calls.empty());
}

TEST_F(MeasureSaving, FailedAutosaveSaysSoAndTriesAgain) {
    // The autosave cannot learn its folder while this call fails, so nothing can be written.
    native.fail("quillmark/app_dir", "getFilesDir", "native-file-error", "no folder");
    openDocument();
    editor->dirty = true;
    settle(autosaveMeasureProject(editor));
    // The change stays marked as unsaved, which leaves the retry something to write.
    EXPECT_TRUE(editor->dirty);
    EXPECT_EQ(editor->statusLine, "অটো-সেভ হয়নি—Project থেকে সেভ করুন");
    EXPECT_TRUE(editor->autosaveArmed());
    EXPECT_EQ(messageText(), QString()) << "an autosave failure shows no toast";

    // Once the folder answers, the retry writes the bundle.
    native.reply("quillmark/app_dir", "getFilesDir", EncodableValue(appFolder));
    // Nothing calls the autosave again here; the retry timer armed by the failure fires while the
    // loop is pumped.
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(bundlePath()); }));
    ASSERT_TRUE(pumpUntil([&] { return !editor->saving; }));
    EXPECT_FALSE(editor->dirty);
}

TEST_F(MeasureSaving, ChangeDuringAnAutosaveIsSavedByTheNextOne) {
    openDocument("a/b:c");
    editor->documentUri = "file://" + kStore + "PrimerMeasure-A.qmk";
    // The names match, so the document at the old uri is rewritten although its file name,
    // PrimerMeasure-A, differs from the one now sent.
    editor->nameAtLastDocumentSave = editor->document.name;
    editor->dirty = true;
    auto first = autosaveMeasureProject(editor);
    EXPECT_TRUE(editor->saving);
    // A second autosave while the first runs does nothing.
    EXPECT_TRUE(autosaveMeasureProject(editor).isCompleted() || editor->saving);
    // The first autosave must not clear this flag when it ends, or the change made after it
    // started would never be written.
    editor->dirty = true;  // a change while saving
    settle(first);
    EXPECT_EQ(native.count("saveProjectDocument"), 1);
    // Each unsuitable character becomes an underscore of its own: "a/b:c" gives "a_b_c".
    EXPECT_EQ(argText(callsOf("saveProjectDocument")[0].arguments, "filename"),
              "PrimerMeasure-a_b_c.qmk");
    EXPECT_EQ(argText(callsOf("saveProjectDocument")[0].arguments, "existingUri"),
              "file://" + kStore + "PrimerMeasure-A.qmk");
    EXPECT_TRUE(editor->dirty);
    EXPECT_TRUE(editor->autosaveArmed());
    // The second write comes from the timer, which the first autosave left armed because of the
    // late change.
    ASSERT_TRUE(pumpUntil([&] { return native.count("saveProjectDocument") == 2; }));
    ASSERT_TRUE(pumpUntil([&] { return !editor->saving; }));
    EXPECT_FALSE(editor->dirty);
}

TEST_F(MeasureSaving, TheTimersKeepTheirDelays) {
    // The delays are read from a newly created editor, since tests in this suite change them on
    // the shared one. The suffix is appended to the autosave key, which keeps the files of two
    // editors apart.
    auto fresh = primer::MeasureEditor::create(anchor, "-tab2");
    EXPECT_EQ(fresh->autosaveKey, "measure-autosave-tab2");
    EXPECT_EQ(fresh->autosaveDelay, std::chrono::milliseconds(2000));
    EXPECT_EQ(fresh->autosaveRetryDelay, std::chrono::milliseconds(3000));
}

// The folder is requested only once there is a usable name. A name of spaces alone trims to
// nothing and gives no answer, just like cancelling, and cancelling wins even when "x" has been
// typed.
TEST_F(MeasureSaving, NewProjectNameIsTrimmedAndSecuresTheFolder) {
    struct Case {
        QString typed;
        bool cancel;
        std::optional<std::string> expected;
        int folderRequests;
    };
    const Case cases[] = {
        {"  জরিপ ২ ", false, std::string("জরিপ ২"), 1},
        {"   ", false, std::nullopt, 0},
        {"x", true, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // The folder requests are counted per row, so calls from the row before must not add to
        // them.
        native.calls.clear();
        auto answer = primer_store::askNewMeasureProjectName(editor, "pts");
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
        auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
        EXPECT_EQ(field->text(), "pts");
        EXPECT_EQ(promptTitle(), "নতুন প্রজেক্টের নাম");
        field->setText(c.typed);
        if (c.cancel) {
            QTest::mouseClick(
                framework::findByKey<QPushButton>(dialogPage(), "project-name-cancel"),
                Qt::LeftButton);
        } else {
            QTest::keyClick(field, Qt::Key_Return);
        }
        settle(answer);
        EXPECT_EQ(answer.value(), c.expected) << c.typed.toStdString();
        EXPECT_EQ(native.count("requestProjectFolder"), c.folderRequests);
        // The closed prompt gets a chance to go away before the next row waits for a dialog page;
        // otherwise that wait could find the old one.
        pumpTurns();
    }
}

TEST_F(MeasureSaving, NamedSaveNeedsAnOpenDocumentAndShowsNoToast) {
    // With no document open the save returns false before any native call is made.
    auto closed = settle(primer_store::saveMeasureProjectNamed(editor, "X"));
    EXPECT_FALSE(closed.value());
    EXPECT_TRUE(native.calls.empty());

    openDocument();
    // The delay is long enough for the autosave timer to be still pending when it is checked at
    // the end.
    editor->autosaveDelay = std::chrono::seconds(60);
    // The name comes from the caller, so no prompt opens. Unlike the save with a prompt, success
    // is reported only through the returned value.
    auto saved = settle(primer_store::saveMeasureProjectNamed(editor, "জরিপ"));
    ASSERT_TRUE(saved.value());
    EXPECT_EQ(dialogPage(), nullptr);
    // The document is the first call, ahead of any map file. Bengali letters pass into the file
    // name unchanged.
    EXPECT_EQ(argText(callsOf("saveProjectDocument")[0].arguments, "filename"),
              "PrimerMeasure-জরিপ.qmk");
    EXPECT_EQ(messageText(), QString());
    EXPECT_TRUE(editor->autosaveArmed());
}

}  // namespace
