// Survey points in the measuring editor: an imported point file installed as the drawing, and
// plots and lines made of chosen points.

#include <gtest/gtest.h>

#include "maps_test_support.h"
#include "primer_measure/maps/measure_survey_editing.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

// Four corners of a 30 × 20 field and a fifth point inside it, easting and northing in feet.
std::vector<survey::SurveyPoint> fieldPoints() {
    // P3 alone fills in the optional number and the text, so comparing the stored points with this
    // list also covers fields the other points leave empty.
    return {{"P1", 1000, 500, std::nullopt, "", "", std::nullopt, std::nullopt},
            {"P2", 1030, 500, std::nullopt, "", "", std::nullopt, std::nullopt},
            {"P3", 1030, 520, 4.5, "খুঁটি", "", std::nullopt, std::nullopt},
            {"P4", 1000, 520, std::nullopt, "", "", std::nullopt, std::nullopt},
            {"P5", 1010, 510, std::nullopt, "", "", std::nullopt, std::nullopt}};
}

class SurveyEditing : public MapsFixture {
  protected:
    // Hands a ready-made install straight to the import, with no file to parse. The drawing has an
    // empty entity list, which leaves the points as the content the tests look at.
    void importField() {
        primer_store::SurveyProjectInstall install;
        install.cadDrawing = Json{{"entities", Json::array()}};
        install.points = fieldPoints();
        install.feetPerUnit = 3.280839895013123;
        install.name = "জরিপ";
        install.crs = "EPSG:32646";
        install.summary = "";
        // A source name without source data: the history test relies on this to find
        // "surveySourceName" in the project map and no "surveySourceDataUrl".
        install.sourceName = "given";
        primer::applySurveyImport(*session, install);
    }
};

// The drawing a survey project replaces takes its source file with it: the bytes the document
// held for it are let go, and no save writes them.
TEST_F(SurveyEditing, ImportLetsThePreviousDrawingsSourceFileGo) {
    auto bytes = std::make_shared<const primer::CadSourceFile>(
        std::vector<std::uint8_t>(4096, std::uint8_t{'A'}));
    // A weak pointer watches the bytes without keeping them alive. The shared pointer is then
    // moved into the call, so the test holds no reference of its own that would keep `held` from
    // expiring.
    const std::weak_ptr<const primer::CadSourceFile> held = bytes;
    primer::shareCadSource(editor->document, "data:application/acad;base64,", std::move(bytes));
    // Shows that the document really holds the bytes before the import; otherwise the expiry below
    // could have happened earlier and would prove nothing.
    ASSERT_FALSE(held.expired());

    importField();
    EXPECT_TRUE(held.expired());
    EXPECT_EQ(primer::sharedCadSource(editor->document), nullptr);
    // Searches the saved text as well, because freed bytes alone don't show that the key is left
    // out of a save.
    const std::string text =
        primer::measureProjectText(primer::measureProjectSave(editor->document, Json::array()));
    EXPECT_EQ(text.find("cadSourceDataUrl"), std::string::npos);
}

TEST_F(SurveyEditing, ImportReplacesTheDrawingAndItsHistory) {
    // Everything the import has to clear is first given a value, from the open map to the undo
    // entry, the picked points, the panel and the tool. Without that the checks for emptiness
    // would pass on a fresh editor.
    ASSERT_EQ(open(pickedPicture("map.png", 10, 10), false), "");
    editor->document.items.push_back(plot({{0, 0}, {1, 0}, {1, 1}}));
    editor->document.currentPoints = {{3, 3}};
    editor->document.nativeLineDraft = {{4, 4}};
    primer::pushMeasureUndo(*state, "x");
    state->pickedPoints = {{1, 1}};
    state->openPanelName = "scale";
    state->tool = primer::MeasureEditorTool::draw;

    importField();
    // Exactly 1: the import closes the replaced map's source, and does so once.
    EXPECT_EQ(opened.front()->closed, 1);
    EXPECT_TRUE(editor->mapLayers.empty());
    EXPECT_EQ(session->sources.activeSource, nullptr);
    EXPECT_TRUE(editor->document.items.empty());
    EXPECT_TRUE(editor->document.currentPoints.empty());
    EXPECT_TRUE(editor->document.nativeLineDraft.empty());
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_TRUE(state->pickedPoints.empty());
    EXPECT_FALSE(state->openPanelName);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan);
    EXPECT_EQ(editor->document.drawingStyle["showGrid"], false);
    // Compared exactly, as the import is expected to carry the given feetPerUnit over without
    // arithmetic.
    EXPECT_EQ(editor->document.feetPerPixel, 3.280839895013123);
    EXPECT_EQ(editor->document.name, "জরিপ");
    EXPECT_EQ(editor->document.projectMap["surveySourceName"], "given");
    EXPECT_FALSE(editor->document.projectMap.contains("surveySourceDataUrl"));
    EXPECT_EQ(primer_store::surveyPoints(*editor), fieldPoints());
    EXPECT_EQ(state->statusHint(), QString::fromUtf8("৫টি পয়েন্ট · \"সীমানা\" দিয়ে ক্রমে প্লট বানান"));
}

TEST_F(SurveyEditing, AddingTheSurveyItemIsOneStateUpdateWithoutUndo) {
    importField();
    // A stale selection of two items, so that the check below tells replacing the selection from
    // adding to it.
    editor->selection = {0, 1};
    // Both passes work on the same document. The plot is added at index 0 and selected as {0},
    // then the line at index 1 as {1}.
    for (const bool closed : {true, false}) {
        const std::size_t items = editor->document.items.size();
        primer::addSurveyPlotItem(*state, {{40, 40}, {80, 40}, {80, 90}}, {"P1", "P2", "P3"},
                                  closed);
        // ASSERT, because back() on an empty list is undefined.
        ASSERT_EQ(editor->document.items.size(), items + 1) << closed;
        const primer::MeasureItem& item = editor->document.items.back();
        EXPECT_EQ(item.kind, closed ? "plot" : "line");
        EXPECT_EQ(item.points, (std::vector<primer::MeasurePoint>{{40, 40}, {80, 40}, {80, 90}}));
        EXPECT_EQ(item.data, (Json{{"name", "জরিপের সীমানা"},
                                   {"surveyPointIds", Json::array({"P1", "P2", "P3"})}}));
        EXPECT_EQ(editor->selection, std::vector<std::size_t>{items});
        EXPECT_EQ(state->statusHint(),
                  QString::fromUtf8(closed ? "জরিপের প্লট তৈরি হয়েছে · ভাগ করতে ম্যানুয়াল কাট"
                                           : "জরিপের লাইন তৈরি হয়েছে"));
    }
    // The undo step is the command's, before this update.
    EXPECT_TRUE(state->history.undoEntries.empty());
}

TEST_F(SurveyEditing, ChosenPointsBecomeAPlotOrALine) {
    importField();
    int checks = 0;
    // Stands in for the polygon check and counts its calls, which is how the test sees whether a
    // check was asked for at all.
    auto inspect = [&](primer_store::PlaneRing ring) {
        ++checks;
        return framework::readyFuture(primer_store::inspectPolygonLocally(ring));
    };
    struct Case {
        std::vector<int> order;
        bool closed;
        bool added;
        int checksAfter;
    };
    // checksAfter is a running total over the cases, so their order matters. In the second case
    // P1–P3 and P2–P4 are the field's diagonals, which meet at (1015, 510): the check runs,
    // raising the total to 2, and refuses the ring. The last two cases leave it at 2. Index 9 lies
    // outside the five points, 0 to 4.
    const Case cases[] = {
        {{0, 1, 2, 3}, true, true, 1},
        {{0, 2, 1, 3}, true, false, 2},  // the order crosses itself
        {{0, 4, 2}, false, true, 2},     // a line is not checked
        {{0, 9}, false, false, 2},       // no such point
    };
    for (const Case& c : cases) {
        const std::size_t items = editor->document.items.size();
        const std::size_t undo = state->history.undoEntries.size();
        toasts.clear();
        auto done = primer::createSurveyPlot(*state, c.order, fieldPoints(), c.closed, inspect);
        ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
        EXPECT_EQ(done.value(), c.added);
        EXPECT_EQ(checks, c.checksAfter);
        // A refused choice must leave no trace: neither an item nor an undo step that would
        // restore an unchanged drawing.
        if (!c.added) {
            EXPECT_EQ(editor->document.items.size(), items);
            EXPECT_EQ(state->history.undoEntries.size(), undo);
            continue;
        }
        ASSERT_EQ(editor->document.items.size(), items + 1);
        const primer::MeasureItem& item = editor->document.items.back();
        EXPECT_EQ(item.kind, c.closed ? "plot" : "line");
        EXPECT_EQ(item.data["name"], "জরিপের সীমানা");
        // The ids follow the chosen order, not the order in the point list: {0, 4, 2} gives P1,
        // P5, P3.
        Json ids = Json::array();
        for (int i : c.order) ids.push_back(fieldPoints()[static_cast<std::size_t>(i)].id);
        EXPECT_EQ(item.data["surveyPointIds"], ids);
        EXPECT_EQ(editor->selection, std::vector<std::size_t>{items});
        // The command records the undo step itself, unlike addSurveyPlotItem, which the test
        // before this one shows leaving the history empty.
        EXPECT_EQ(state->history.undoLabels.back(), "জরিপের সীমানা");
        EXPECT_EQ(state->statusHint(),
                  QString::fromUtf8(c.closed ? "জরিপের প্লট তৈরি হয়েছে · ভাগ করতে ম্যানুয়াল কাট"
                                             : "জরিপের লাইন তৈরি হয়েছে"));
    }
    // The first corner: (easting − left + 40, bottom − northing + 40).
    EXPECT_EQ(editor->document.items.front().points.front(), std::make_pair(40.0, 60.0));
    EXPECT_TRUE(editor->dirty);
}

}  // namespace
}  // namespace quillmark::testing
