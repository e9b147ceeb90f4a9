// The project list and the survey import as the registered editor reaches them: every entry of
// the workspace menu has its command once the editor is wired, the project list opens from the
// menu, and a point file picked from the menu ends up on the canvas as the CAD drawing.

#include <QPushButton>

#include "primer_measure/app/measure_editor_wiring.h"
#include "primer_measure/maps/measure_survey_editing.h"
#include "primer_measure/screen/measure_workspace_menu.h"
#include "shell/panels/tool_header_bar.h"
#include "tests/app/primer_measure/app/wired_screen_support.h"

namespace quillmark::testing {
namespace {

const char* kFieldCsv =
    "1,2500000.000,600000.000,10.5,BM\r\n"
    "2,2500000.000,600030.000,10.6,C\r\n"
    "3,2500020.000,600030.000,10.4,C\r\n"
    "4,2500020.000,600000.000,10.2,C\r\n";

class WiredProjectsTest : public WiredScreenTest {
  protected:
    void openMenu() {
        ASSERT_NE(screen->appBar(), nullptr);
        auto* more = framework::findByKey<QWidget>(screen->appBar(), "tool-header-more");
        ASSERT_NE(more, nullptr);
        if (auto* button = qobject_cast<QAbstractButton*>(more)) {
            button->click();
        } else {
            QTest::mouseClick(more, Qt::LeftButton);
        }
        ASSERT_TRUE(pumpUntil([&] { return inScreen("measure-menu-sheet") != nullptr; }));
    }
    // Opens the screen and imports the four field points of kFieldCsv through the menu, into a
    // project named "মাঠ"; the screen then asks how to make the plot.
    MeasureEditorState& importFieldCsvFromTheMenu() {
        const std::string csv = kFieldCsv;
        native.reply("quillmark/file_chooser", "pickFiles",
                     EncodableValue(EncodableList{EncodableValue("file:///in/field.csv")}));
        native.reply("quillmark/file_chooser", "readFile",
                     EncodableValue(EncodableMap{
                         {EncodableValue("name"), EncodableValue("field.csv")},
                         {EncodableValue("uri"), EncodableValue("file:///in/field.csv")},
                         {EncodableValue("bytes"),
                          EncodableValue(std::vector<std::uint8_t>(csv.begin(), csv.end()))}}));
        MeasureEditorState& state = openScreen();
        openMenu();
        press("measure-menu-surveyImport");
        answerNamePrompt(u8("মাঠ"));
        press("survey-import-confirm");
        return state;
    }
    // The keys the menu lists now.
    std::vector<std::string> listedKeys() {
        std::vector<std::string> keys;
        QWidget* sheet = inScreen("measure-menu-sheet");
        if (sheet == nullptr) return keys;
        for (QPushButton* button : sheet->findChildren<QPushButton*>()) {
            const QString name = button->objectName();
            if (name.startsWith(QStringLiteral("measure-menu-")) &&
                name != QStringLiteral("measure-menu-close")) {
                keys.push_back(name.mid(13).toStdString());
            }
        }
        return keys;
    }
};

TEST_F(WiredProjectsTest, EveryMenuEntryIsListedOnceTheEditorIsWired) {
    MeasureEditorState& state = openScreen();
    openPlots(state, 1);
    state.editor().document.projectMap["surveyPoints"] = Json::array();
    openMenu();
    std::vector<std::string> keys = listedKeys();
    std::sort(keys.begin(), keys.end());
    std::vector<std::string> expected = {
        "save",      "saveAs",    "projects",    "storage",  "surveyImport", "surveyBoundary",
        "surveyPoints", "surveyLabels", "surveyCsv", "surveyDxf", "insert", "scale",
        "calibration", "maps",    "rotate",      "reset",    "freeform",     "partRatio",
        "partArea",  "partCut",   "partReport",  "desk",     "model",        "plotDxf",
        "coords",    "export",    "style",       "properties", "dimstyle",   "quickSelect",
        "history",   "help"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    dismissDialog();
}

TEST_F(WiredProjectsTest, ProjectListOpensFromTheMenuAndReloadsTheListWhenClosed) {
    MeasureEditorState& state = openScreen();
    const int revision = state.editor().projectsRevision;
    openMenu();
    press("measure-menu-projects");
    ASSERT_TRUE(pumpUntil([&] { return inScreen("saved-projects-page") != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return inScreen("saved-projects-page-list") != nullptr; }));
    ASSERT_TRUE(nav->maybePop());
    ASSERT_TRUE(pumpUntil([&] { return state.editor().projectsRevision == revision + 1; }));
    EXPECT_EQ(inScreen("saved-projects-page"), nullptr);
}

TEST_F(WiredProjectsTest, PointFileFromTheMenuIsDrawnOnTheCanvasAsCad) {
    MeasureEditorState& state = importFieldCsvFromTheMenu();
    // Asked how to make the plot, the user draws it by hand.
    press("autoplot-manual");
    ASSERT_TRUE(pumpUntil([&] { return state.tool == T::draw; }));

    const primer::MeasureEditor& editor = state.editor();
    EXPECT_TRUE(editor.documentOpen);
    EXPECT_EQ(editor.document.name, "মাঠ");
    EXPECT_EQ(editor.document.projectMap.at("surveySourceName"), "field.csv");
    // The project was saved under its name.
    EXPECT_FALSE(callsOf("saveProjectDocument").empty());

    // The canvas's CAD model holds the four points and their names.
    primer::MeasureEditorWiring* wiring = primer::measureEditorWiring(state);
    ASSERT_NE(wiring, nullptr);
    const cad::CadDrawing* model = wiring->cad.model();
    ASSERT_NE(model, nullptr);
    int points = 0;
    for (const Json* record : model->modelSpace) {
        if (record->at("entity") == "POINT") ++points;
    }
    EXPECT_EQ(points, 4);
    EXPECT_TRUE(wiring->cad.underlay().has_value());
    // The menu now lists the survey entries second.
    openMenu();
    EXPECT_NE(inScreen("measure-menu-surveyBoundary"), nullptr);
    dismissDialog();
}

// After the import the user is asked how to make the plot; the proposed outline through the
// four points, accepted on the proposals page, becomes the boundary plot on the canvas.
TEST_F(WiredProjectsTest, AProposedBoundaryAcceptedAfterTheImportBecomesThePlot) {
    MeasureEditorState& state = importFieldCsvFromTheMenu();

    const auto click = [&](const char* key) {
        QWidget* target = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (target = inScreen(key)) != nullptr; })) << key;
        ASSERT_TRUE(pumpUntil([&] { return target->isVisible() && target->isEnabled(); })) << key;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        pumpTurns();
    };
    ASSERT_TRUE(pumpUntil([&] { return inScreen("autoplot-ask") != nullptr; }));
    click("autoplot-auto");
    ASSERT_TRUE(pumpUntil([&] { return inScreen("autoplot-preview") != nullptr; }));
    click("autoplot-accept");

    const primer::MeasureEditor& editor = state.editor();
    ASSERT_TRUE(pumpUntil([&] { return editor.document.items.size() == 1; }));
    const auto& plot = editor.document.items.front();
    EXPECT_EQ(plot.kind, "plot");
    EXPECT_EQ(plot.points.size(), 4u);
    EXPECT_EQ(plot.data.value("name", std::string()), u8("জরিপের সীমানা").toStdString());
    EXPECT_EQ(state.tool, T::pan);
    EXPECT_EQ(state.statusHint(), u8(primer::kSurveyPlotMade));
}

TEST_F(WiredProjectsTest, StartPanelSurveyCardStartsTheSameImport) {
    // The picker is cancelled: the start panel stays and nothing is opened.
    native.reply("quillmark/file_chooser", "pickFiles", EncodableValue(EncodableList{}));
    MeasureEditorState& state = openScreen();
    press("measure-start-survey");
    ASSERT_TRUE(pumpUntil([&] { return !callsOf("pickFiles").empty(); }));
    pumpTurns();
    EXPECT_FALSE(state.editor().documentOpen);
    EXPECT_FALSE(state.editor().cadDrawing.has_value());
    EXPECT_NE(inScreen("measure-start-panel"), nullptr);
}

}  // namespace
}  // namespace quillmark::testing
