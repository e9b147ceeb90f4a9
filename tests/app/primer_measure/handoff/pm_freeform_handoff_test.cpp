// The Freeform plot hand-offs of a measured drawing, read back by the divider's intake (curved
// sides as sagittas, area, flags, hatch, merged lands), and the two send commands with fake
// outside services: their candidates, picker rows, refusals and what they open.
#include "primer_measure/handoff/pm_freeform_handoff.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "freeform/opening/plot_handoff_import.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/handoff/pm_send_print_desk.h"
#include "tests/app/primer_measure/handoff/handoff_items.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark::primer;
using Json = nlohmann::ordered_json;
namespace fw = quillmark::framework;

namespace {

using quillmark::primer::handoff_testing::measureItem;
using quillmark::primer::handoff_testing::rectPlot;

MeasureDocument documentOf(std::vector<MeasureItem> items, double fpp = 0.5) {
    MeasureDocument d;
    d.name = "মাপ";
    d.feetPerPixel = fpp;
    d.drawingStyle = normalizeDrawingSettings(std::nullopt);
    d.items = std::move(items);
    return d;
}

}  // namespace

TEST(PmFreeformHandoff, PlotMapReadByTheDivider) {
    // Side 1 bulges (a quarter of a half circle's bulge), side 3 bends by a hair.
    MeasureDocument d =
        documentOf({rectPlot(0, 0, 100, 60,
                             {{"dagNo", " 7 "},
                              {"name", "পুকুর"},
                              {"color", "#0000ff"},
                              {"edgeBulge", Json{{"1", 0.25}, {"3", 1e-9}}},
                              {"hatch", Json{{"pattern", "cross"}, {"spacingFt", 4}}}})});
    const auto map = plotToFreeformHandoff(d, 0, 99);
    ASSERT_TRUE(map);
    EXPECT_EQ((*map)["kind"], "qm_primer_measure_to_freeform");
    EXPECT_EQ((*map)["title"], "দাগ 7");
    EXPECT_EQ((*map)["dagNo"], "7");
    EXPECT_EQ((*map)["points"].size(), 4u);  // corners only, the arc not expanded
    EXPECT_EQ((*map)["points"], (*map)["exactPoints"]);
    EXPECT_EQ((*map)["sourceItemIndex"], 0);
    EXPECT_EQ((*map)["importedAt"], 99);
    // Only the side that really bends has a curve; its sagitta is in feet with the sign of the
    // bulge's side.
    ASSERT_TRUE((*map).contains("curves"));
    const Json& curves = (*map)["curves"];
    EXPECT_EQ(curves.size(), 1u);
    ASSERT_TRUE(curves.contains("1"));
    const double sagitta = curves["1"]["sagitta"];
    EXPECT_NEAR(std::abs(sagitta), 0.25 * 60 / 2 * 0.5, 1e-6);  // bulge × chord ÷ 2 × fpp
    EXPECT_EQ(curves["1"]["measurementMode"], "midpoint");
    // Hatch without a colour of its own: the plot's colour, appended last.
    const Json& hatch = (*map)["hatch"];
    EXPECT_EQ(hatch["pattern"], "cross");
    EXPECT_EQ(std::prev(hatch.end()).key(), "color");
    EXPECT_EQ(hatch["color"], "#0000ff");

    const auto import = quillmark::freeform::importHandoffPlot(*map, 1);
    ASSERT_TRUE(import.document) << import.message;
    EXPECT_EQ(import.title, "দাগ 7");
    EXPECT_DOUBLE_EQ(import.sourceFeetPerPixel, 0.5);
    ASSERT_TRUE(import.sourceAreaDec);
    EXPECT_NEAR(*import.sourceAreaDec, (*map)["areaDec"].get<double>(), 1e-12);
    EXPECT_GT(*import.sourceAreaDec, 6000 * 0.25 / 435.6);  // the bulge adds area
    const auto& doc = *import.document;
    EXPECT_EQ(doc.points.size(), 4u);
    EXPECT_NEAR(doc.points[1].x, 50, 1e-9);  // feet
    EXPECT_NEAR(doc.numericInputs.at("curve_1"), std::abs(sagitta), 1e-12);
    EXPECT_EQ(doc.unknownKeys["importedFromPrimerMeasure"], true);
    EXPECT_EQ(doc.unknownKeys["sourceHatch"], hatch);
    EXPECT_EQ(doc.unknownKeys["sourceDisplay"], (*map)["display"]);
}

TEST(PmFreeformHandoff, RoadFlagsTitlesAndRefusals) {
    MeasureDocument d = documentOf({measureItem("plot", {{0, 0}, {10, 0}}), rectPlot(0, 0, 10, 10),
                                    rectPlot(0, 0, 10, 10, {{"role", "road"}, {"hideAll", true}}),
                                    measureItem("circle", {{0, 0}, {1, 0}, {0, 1}}),
                                    rectPlot(0, 0, 10, 10, {{"name", " "}})});
    EXPECT_FALSE(plotToFreeformHandoff(d, 0));   // two points
    EXPECT_FALSE(plotToFreeformHandoff(d, 3));   // a circle
    EXPECT_FALSE(plotToFreeformHandoff(d, 99));  // no such item
    EXPECT_EQ(plotTitle(d, 4), "প্লট 5");
    const auto road = plotToFreeformHandoff(d, 2, 1);
    ASSERT_TRUE(road);
    EXPECT_EQ((*road)["plotRole"], "road");
    EXPECT_EQ((*road)["display"], (Json{{"sides", false}, {"area", false}, {"number", false}}));
    EXPECT_FALSE((*road).contains("curves"));
    MeasureDocument noScale = d;
    noScale.feetPerPixel = 0;
    EXPECT_FALSE(plotToFreeformHandoff(noScale, 1));
}

TEST(PmFreeformHandoff, Candidates) {
    MeasureDocument d = documentOf(
        {rectPlot(0, 0, 10, 10), rectPlot(0, 0, 10, 10, {{"role", "road"}}),
         rectPlot(0, 0, 10, 10, {{"visible", false}}), measureItem("plot", {{0, 0}, {1, 1}}),
         measureItem("circle", {{0, 0}, {1, 0}, {0, 1}})});
    struct Case {
        std::set<std::size_t> selection;
        std::vector<std::size_t> expected;
    };
    for (const Case& c : std::vector<Case>{{{}, {0}}, {{1, 2, 3, 4}, {1, 2}}, {{4}, {}}}) {
        EXPECT_EQ(freeformCandidates(d, c.selection), c.expected);
    }
}

namespace {

// Records what the commands do outside the editor.
struct Recorder {
    std::vector<std::pair<std::string, bool>> toasts;
    std::vector<std::vector<quillmark::PrintDeskPickItem>> pickRows;
    std::optional<std::set<std::string>> answer;  // what the picker answers
    std::vector<Json> opened;
    std::vector<Json> printed;

    HandoffCommandServices services() {
        HandoffCommandServices s;
        s.toast = [this](QWidget*, const std::string& text, bool error) {
            toasts.emplace_back(text, error);
        };
        s.pick = [this](QWidget*, std::vector<quillmark::PrintDeskPickItem> rows,
                        quillmark::PrintDeskPickOptions) {
            pickRows.push_back(rows);
            // The real sheet answers every id at once for one row or none.
            if (rows.size() <= 1) {
                std::set<std::string> all;
                for (const auto& row : rows) all.insert(row.id);
                return fw::readyFuture(std::optional<std::set<std::string>>(all));
            }
            return fw::readyFuture(answer);
        };
        s.openFreeform = [this](QWidget*, Json argument) {
            opened.push_back(std::move(argument));
            return fw::readyFuture();
        };
        s.openPrintDesk = [this](QWidget*, Json document) {
            printed.push_back(std::move(document));
            return fw::readyFuture();
        };
        s.printDeskBody = [] {
            return fw::readyFuture(
                std::optional<std::pair<double, double>>(std::pair{700.0, 900.0}));
        };
        s.inchesPerMile = [](const MeasureEditor&, const MeasureMapLayer&) {
            return std::optional<double>(16);
        };
        s.nowMs = [] { return std::int64_t{42}; };
        return s;
    }
};

class PmSendCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        view_ = std::make_unique<QWidget>();
        editor_ = MeasureEditor::create(view_.get());
    }
    void run(fw::Future<void> future) {
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }));
    }
    std::unique_ptr<QWidget> view_;
    std::shared_ptr<MeasureEditor> editor_;
    Recorder rec_;
};

}  // namespace

TEST_F(PmSendCommands, FreeformRefusalsAndSingleCandidate) {
    editor_->document =
        documentOf({rectPlot(0, 0, 10, 10), rectPlot(0, 0, 10, 10, {{"role", "road"}})}, 0);
    run(sendPlotsToFreeform(editor_, std::nullopt, rec_.services()));
    EXPECT_EQ(rec_.toasts.back(), (std::pair<std::string, bool>{kNoScaleMessage, true}));

    editor_->document = documentOf({measureItem("circle", {{0, 0}, {1, 0}, {0, 1}})});
    run(sendPlotsToFreeform(editor_, std::nullopt, rec_.services()));
    EXPECT_EQ(rec_.toasts.back(), (std::pair<std::string, bool>{kNoFreeformPlotMessage, true}));

    // A sheet's plot index that names no plot.
    editor_->document = documentOf({rectPlot(0, 0, 10, 10), measureItem("line", {{0, 0}, {5, 5}})});
    run(sendPlotsToFreeform(editor_, std::size_t{1}, rec_.services()));
    EXPECT_EQ(rec_.toasts.back(), (std::pair<std::string, bool>{kPlotNotSentMessage, true}));
    EXPECT_TRUE(rec_.opened.empty());

    // One visible plot and a road: the plot goes without a picker, as one map.
    editor_->document =
        documentOf({rectPlot(0, 0, 10, 10), rectPlot(0, 0, 10, 10, {{"role", "road"}})});
    run(sendPlotsToFreeform(editor_, std::nullopt, rec_.services()));
    EXPECT_TRUE(rec_.pickRows.empty());
    ASSERT_EQ(rec_.opened.size(), 1u);
    EXPECT_TRUE(rec_.opened[0].is_object());
    EXPECT_EQ(rec_.toasts.back(), (std::pair<std::string, bool>{kFreeformOpeningMessage, false}));
}

TEST_F(PmSendCommands, FreeformPickerJoinsNeighbours) {
    editor_->document =
        documentOf({rectPlot(0, 0, 10, 10), rectPlot(10, 0, 20, 10),
                    rectPlot(50, 0, 60, 10, {{"hatch", Json{{"pattern", "solid"}}}})});
    // Nothing selected: every visible plot is offered, none ticked beforehand.
    rec_.answer = std::set<std::string>{"0", "1"};
    run(sendPlotsToFreeform(editor_, std::nullopt, rec_.services()));
    ASSERT_EQ(rec_.pickRows.size(), 1u);
    ASSERT_EQ(rec_.pickRows[0].size(), 3u);
    EXPECT_TRUE(rec_.pickRows[0][2].detail.endsWith(QStringLiteral(" · হ্যাচসহ")));
    EXPECT_FALSE(rec_.pickRows[0][0].preselected);
    ASSERT_EQ(rec_.opened.size(), 1u);
    EXPECT_TRUE(rec_.opened[0].is_object());  // two neighbours: one land
    EXPECT_TRUE(rec_.opened[0].contains("mergedFrom"));
    // The divider reads the land: one 20 x 10 outline, both source plots kept for display.
    const auto land = quillmark::freeform::importHandoffPlot(rec_.opened[0], 1);
    ASSERT_TRUE(land.document);
    EXPECT_EQ(land.document->points.size(), 4u);
    EXPECT_EQ(land.document->unknownKeys["mergedFrom"].size(), 2u);
    EXPECT_NEAR(*land.sourceAreaDec, 200 * 0.25 / 435.6, 1e-12);

    rec_.answer = std::set<std::string>{"0", "2"};
    run(sendPlotsToFreeform(editor_, std::nullopt, rec_.services()));
    ASSERT_EQ(rec_.opened.size(), 2u);
    ASSERT_TRUE(rec_.opened[1].is_array());  // apart: one tab each
    EXPECT_EQ(rec_.opened[1].size(), 2u);
    for (const Json& tab : rec_.opened[1]) {
        EXPECT_TRUE(quillmark::freeform::importHandoffPlot(tab, 1).document);
        EXPECT_FALSE(tab.contains("mergedFrom"));
    }

    // Cancelled: nothing opens and nothing is said.
    const std::size_t toasts = rec_.toasts.size();
    rec_.answer.reset();
    run(sendPlotsToFreeform(editor_, std::nullopt, rec_.services()));
    EXPECT_EQ(rec_.opened.size(), 2u);
    EXPECT_EQ(rec_.toasts.size(), toasts);
}

TEST_F(PmSendCommands, PrintDeskPickRowsAndFilters) {
    editor_->document =
        documentOf({measureItem("line", {{0, 0}, {10, 0}}, {{"visible", false}}),
                    rectPlot(0, 0, 10, 10, {{"dagNo", "5"}, {"name", "বাড়ি"}}),
                    measureItem("line", {{0, 20}, {30, 20}}), measureItem("plot", {{0, 0}, {1, 1}}),
                    rectPlot(20, 0, 30, 10), measureItem("dimension", {{0, 40}, {10, 40}}),
                    rectPlot(40, 0, 50, 10)});
    const auto rows = printDeskPickRows(editor_->document, {});
    ASSERT_EQ(rows.size(), 4u);  // hidden line and the two-point plot have no row
    EXPECT_EQ(rows[0].label, QStringLiteral("দাগ 5 · বাড়ি"));
    EXPECT_EQ(rows[1].label, QStringLiteral("লাইন ২"));  // hidden lines count
    EXPECT_TRUE(rows[1].isLine);
    EXPECT_EQ(rows[2].label, QStringLiteral("প্লট ৩"));  // plots up to this one, two-point one too
    EXPECT_TRUE(rows[0].preselected && rows[3].preselected);

    struct Case {
        std::set<std::string> chosen;
        std::set<std::size_t> filter;
    };
    for (const Case& c : std::vector<Case>{{{"1", "2", "4", "6"}, {}}, {{"1", "4"}, {1, 4, 5}}}) {
        EXPECT_EQ(printDeskFilter(editor_->document, rows, c.chosen), c.filter);
    }

    // Choosing two of the four: the document carries a selection block.
    rec_.answer = std::set<std::string>{"1", "4"};
    run(sendToPrintDesk(editor_, true, rec_.services()));
    ASSERT_EQ(rec_.printed.size(), 1u);
    const Json& doc = rec_.printed[0];
    EXPECT_EQ(doc["ts"], 42);
    EXPECT_EQ(doc["selection"]["selectedPlotIndexes"], Json::array({1, 4}));
    EXPECT_EQ(doc["drawing"]["dimensions"].size(), 1u);
    EXPECT_EQ(doc["map"]["inPerMile"], 0.0);  // no map layer

    // Choosing every row: the whole visible drawing, no selection block.
    rec_.answer = std::set<std::string>{"1", "2", "4", "6"};
    run(sendToPrintDesk(editor_, true, rec_.services()));
    ASSERT_EQ(rec_.printed.size(), 2u);
    EXPECT_FALSE(rec_.printed[1].contains("selection"));
}

TEST_F(PmSendCommands, PrintDeskSelectionAndRefusals) {
    editor_->document = documentOf({rectPlot(0, 0, 10, 10, {{"visible", false}}),
                                    measureItem("line", {{0, 20}, {30, 20}}),
                                    measureItem("text", {{5, 5}}, {{"text", "x"}})});
    editor_->selection = {0, 1, 40};
    EXPECT_TRUE(selectionCanGoToPrintDesk(*editor_));
    run(sendSelectionToPrintDesk(editor_, rec_.services()));
    ASSERT_EQ(rec_.printed.size(), 1u);
    EXPECT_TRUE(rec_.pickRows.empty());
    EXPECT_EQ(rec_.printed[0]["selection"]["selectedPlotIndexes"], Json::array({0}));
    EXPECT_EQ(rec_.printed[0]["selection"]["selectedLineIndexes"], Json::array({1}));

    // Only a text selected: nothing to send.
    editor_->selection = {2};
    EXPECT_FALSE(selectionCanGoToPrintDesk(*editor_));
    run(sendSelectionToPrintDesk(editor_, rec_.services()));
    EXPECT_EQ(rec_.toasts.back(), (std::pair<std::string, bool>{kNothingToPrintMessage, true}));

    editor_->document.feetPerPixel = 0;
    run(sendToPrintDesk(editor_, true, rec_.services()));
    EXPECT_EQ(rec_.toasts.back(), (std::pair<std::string, bool>{kNoScaleMessage, true}));
    EXPECT_EQ(rec_.printed.size(), 1u);

    // With a visible map layer its paper scale reaches the document.
    editor_->document.feetPerPixel = 0.5;
    editor_->selection = {};
    editor_->mapLayers.emplace_back();
    run(sendToPrintDesk(editor_, false, rec_.services()));
    ASSERT_EQ(rec_.printed.size(), 2u);
    EXPECT_EQ(rec_.printed[1]["map"]["inPerMile"], 16.0);

    // A failed page-body lookup still sends, fitted to the default body.
    auto services = rec_.services();
    services.printDeskBody = [] {
        fw::Promise<std::optional<std::pair<double, double>>> failed;
        failed.completeError(std::make_exception_ptr(std::runtime_error("no page")));
        return failed.future();
    };
    run(sendToPrintDesk(editor_, false, services));
    ASSERT_EQ(rec_.printed.size(), 3u);
}
