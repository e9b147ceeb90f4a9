// The advanced editor opened with a DXF handed in from outside: what its start-up takes from the
// hand-off, and the drawing becoming a new project named by the user (or nothing when the name
// is not given).

#include "cad/ui/dxf_target_choice.h"
#include "primer_measure/app/measure_dxf_arguments.h"
#include "storage/handoffs/external_file_router.h"
#include "tests/app/cad/dxf_test_support.h"
#include "tests/app/primer_measure/app/wired_screen_support.h"

namespace quillmark::testing {
namespace {

using cad::test::kFeetPerMetre;
using cad::test::readFixture;

storage::PickedFile pickedFile(const std::string& name, std::vector<std::uint8_t> bytes,
                               std::optional<bool> writable) {
    storage::PickedFile file;
    file.name = name;
    file.bytes = std::move(bytes);
    file.uri = "file:///in/" + name;
    file.writable = writable;
    return file;
}

TEST(MeasureLaunchArguments, EachHandOffBecomesWhatTheStartUpApplies) {
    const Json project = {{"version", "qmk-measure-v1"}, {"name", "জমি"}};
    // One row per kind of hand-off. fileName, fileUri and writable are compared only when file is
    // true, so rows without a file leave them empty. The survey flag covers two results at once:
    // the import marker and the raw bytes.
    struct Case {
        const char* label;
        PrimerMeasureArguments in;
        bool file;
        std::optional<std::string> fileName;
        std::optional<std::string> fileUri;
        std::optional<bool> writable;
        bool projectMap;
        bool survey;
        std::optional<std::string> name;
    };
    PrimerMeasureArguments dxf;
    // The two writable flags disagree on purpose. The row expects false, which shows that the flag
    // on the arguments wins over the one carried by the picked file.
    dxf.openedFile = pickedFile("site.dxf", {'0'}, true);  // the native side said writable
    dxf.writable = false;
    PrimerMeasureArguments bundle;
    bundle.projectMap = project;
    // Only a uri is given here, with no picked file. A file is still expected, under the fixed
    // name "file" rather than "plan.qmk", and next to the project map.
    bundle.openedFileUri = "file:///in/plan.qmk";
    bundle.writable = true;
    PrimerMeasureArguments legacy;
    legacy.projectMap = project;
    PrimerMeasureArguments points;
    points.surveySourceBytes = std::vector<std::uint8_t>{'1', ',', '2'};
    points.surveyImport = SurveyImport{std::any(1), QStringLiteral("১টি পয়েন্ট")};
    points.name = QStringLiteral("খতিয়ান");
    const std::vector<Case> cases = {
        {"dxf", dxf, true, "site.dxf", "file:///in/site.dxf", false, false, false, std::nullopt},
        {"qmk", bundle, true, "file", "file:///in/plan.qmk", true, true, false, std::nullopt},
        {"legacy qme", legacy, false, std::nullopt, std::nullopt, std::nullopt, true, false,
         std::nullopt},
        {"points", points, false, std::nullopt, std::nullopt, std::nullopt, false, true, "খতিয়ান"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const primer_store::MeasureOpenArguments open = primer::measureOpenArgumentsFrom(c.in);
        // A mismatch here ends the whole test, so later rows do not run; the EXPECT checks below
        // let the loop go on.
        ASSERT_EQ(open.file.has_value(), c.file);
        if (open.file) {
            EXPECT_EQ(open.file->name, c.fileName);
            EXPECT_EQ(open.file->uri, c.fileUri);
            EXPECT_EQ(open.file->writable, c.writable);
        }
        EXPECT_EQ(open.projectMap.has_value(), c.projectMap);
        if (open.projectMap) {
            EXPECT_EQ(*open.projectMap, project);
        }
        EXPECT_EQ(open.surveyImport, c.survey);
        EXPECT_EQ(open.surveyBytes.has_value(), c.survey);
        EXPECT_EQ(open.name, c.name);
    }
    EXPECT_EQ(primer::measureOpenArgumentsFrom(dxf).file->bytes, std::vector<std::uint8_t>{'0'});
}

// Opens the editor through the registered hand-off factory instead of constructing the screen
// directly, so the routing is exercised too.
class DxfEditorLaunch : public WiredScreenTest {
  protected:
    void TearDown() override {
        // The factory is registered through a free function and not held by the fixture, so it is
        // emptied here to keep one test's installation from reaching the next.
        setHandoffScreenFactory(kPrimerMeasureSlug, {});
        WiredScreenTest::TearDown();
    }

    // The editor as the routing opens it for a DXF: the hand-off screen of "measure-primer".
    MeasureEditorState& launch(const storage::PickedFile& file) {
        PrimerMeasureArguments arguments;
        arguments.openedFile = file;
        // Set whatever the picked file says, so a test can pass a file marked writable and still
        // launch it as read-only.
        arguments.writable = false;
        return launch(std::move(arguments));
    }
    MeasureEditorState& launch(PrimerMeasureArguments arguments) {
        // Installation has to come before the builder is requested, because it registers the
        // factory for this slug.
        primer::installPrimerMeasure();
        ScreenBuilder builder = handoffScreenBuilder(kPrimerMeasureSlug, std::move(arguments));
        EXPECT_TRUE(static_cast<bool>(builder));
        screen = qobject_cast<MeasureEditorScreen*>(builder(anchor));
        EXPECT_NE(screen, nullptr);
        screen->setGeometry(0, 0, 420, 760);
        screen->show();
        // Lets queued start-up work run before the state is handed back. The returned reference
        // belongs to the screen and is valid only while the screen lives.
        pumpTurns();
        return screen->state();
    }
};

TEST_F(DxfEditorLaunch, TheEditorRowIsOfferedOnceTheEditorIsInstalled) {
    // Starts from an empty registration, so the first check does not depend on what ran earlier.
    setHandoffScreenFactory(kPrimerMeasureSlug, {});
    // Asks for the choices afresh on every call, so the same lambda serves before and after
    // installation.
    auto offered = [] {
        std::vector<std::string> slugs;
        for (const auto& choice : cad::availableDxfOpenChoices()) slugs.push_back(choice.slug);
        return std::find(slugs.begin(), slugs.end(), kPrimerMeasureSlug) != slugs.end();
    };
    EXPECT_FALSE(offered());
    primer::installPrimerMeasure();
    EXPECT_TRUE(offered());
}

TEST_F(DxfEditorLaunch, TheDrawingBecomesANewProjectUnderTheGivenName) {
    MeasureEditorState& state =
        launch(pickedFile("site.v2.dxf", readFixture("closed_and_open.dxf"), true));
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_EQ(promptTitle(), u8("নতুন প্রজেক্টের নাম"));
    auto* field = framework::findByKey<QLineEdit>(dialogPage(), "project-name-field");
    ASSERT_NE(field, nullptr);
    // Only the last extension is dropped for the suggestion: "site.v2.dxf" gives "site.v2", not
    // "site".
    EXPECT_EQ(field->text(), QStringLiteral("site.v2"));
    answerNamePrompt(u8("রামপুর দাগ ১২"));

    primer::MeasureEditor& e = state.editor();
    ASSERT_TRUE(pumpUntil(
        [&] {
            // The drawing, the save call and the busy flag may settle in different turns, so all
            // three must hold before the document is inspected.
            return e.cadDrawing.has_value() && !callsOf("saveProjectDocument").empty() && !e.busy;
        },
        8000));
    EXPECT_TRUE(e.documentOpen);
    EXPECT_EQ(e.document.name, "রামপুর দাগ ১২");
    EXPECT_EQ(e.document.feetPerPixel, kFeetPerMetre);  // the drawing's metres, without a question
    EXPECT_EQ(e.document.projectMap.value("cadFilename", Json()), "site.v2.dxf");
    EXPECT_EQ(e.document.projectMap.value("cadFormat", Json()), "dxf");
    // Compares addresses, not contents: the lookup must return the very drawing the editor holds,
    // and an equal copy would fail.
    EXPECT_EQ(primer::storedCadDrawing(e.document), &*e.cadDrawing);
    EXPECT_TRUE(e.mapLayers.empty());
    // The hand-off said the file is not to be written in place.
    EXPECT_NE(e.documentUri, std::optional<std::string>("file:///in/site.v2.dxf"));
}

TEST_F(DxfEditorLaunch, WithoutANameNothingIsOpenedOrSaved) {
    MeasureEditorState& state =
        launch(pickedFile("site.dxf", readFixture("closed_and_open.dxf"), false));
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    dismissDialog();
    // There is no condition to wait for when nothing should happen, so a fixed number of turns
    // gives a stray open or save the chance to show up.
    pumpTurns(20);
    const primer::MeasureEditor& e = state.editor();
    EXPECT_FALSE(e.cadDrawing.has_value());
    EXPECT_FALSE(e.documentOpen);
    EXPECT_FALSE(e.busy);
    EXPECT_TRUE(callsOf("saveProjectDocument").empty());
}

}  // namespace
}  // namespace quillmark::testing
