// The model side of the plot sheet on a bare workspace model: the sheet's state and title, each
// switch with its override rule and history entry, road marking, following a plot by value,
// deleting and editing a plot, the number shown after renumbering, the label size, the hatch of
// several plots, and a DXF transfer placed as plots and lines.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/tools/easy_plot_toggles.h"
#include "easy_measure/tools/easy_reshape.h"
#include "easy_measure/tools/easy_side_marks.h"
#include "easy_measure/tools/easy_undo_column.h"
#include "easy_measure/workspace/easy_dxf_import.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "easy_measure/workspace/easy_hatch_pick.h"

namespace quillmark::easy {
namespace {

// The corners run round the rectangle and the first one is not repeated at the end: rect(20, 0,
// 10, 10) gives (20,0), (30,0), (30,10), (20,10). Without a name argument the plot stays nameless,
// which the title and subtitle tests rely on.
EasyPlot rect(double x, double y, double w, double h, std::string name = {}) {
    EasyPlot plot;
    plot.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    plot.name = std::move(name);
    return plot;
}

// gtest builds a new fixture object for each test, so a test starts with a fresh model and an
// empty hint list. There is no screen here; the helpers below and the free functions under test
// work straight on the model.
class PlotSheetLogicTest : public ::testing::Test {
  protected:
    // Hints are collected in the order they arrive, so back() is the latest and an empty list
    // shows that nothing was said. The second argument of the callback is ignored.
    void SetUp() override {
        model.onHint = [this](const QString& text, int) { hints.push_back(text); };
    }
    // The plot is looked up again on each call because many tests erase from or reassign the plots
    // vector, and a reference kept across that would dangle. The index is not checked, so the plot
    // must exist.
    EasyPlot& plot(int i = 0) { return model.drawing().plots[static_cast<std::size_t>(i)]; }
    // Needs at least one history entry, since back() on an empty list is undefined.
    std::string lastEntry() const { return model.history.entries().back().label; }

    EasyWorkspaceModel model;
    std::vector<QString> hints;
};

TEST_F(PlotSheetLogicTest, TheStateAndTitleFollowThePlot) {
    EasyPlot p = rect(0, 0, 10, 10);
    // With neither a name nor a dag number the title falls back to a generic word. A number alone
    // becomes the title, and with both the name comes first, joined by a middle dot.
    EXPECT_EQ(plotSheetTitle(p), QStringLiteral("প্লট"));
    p.dagNo = "১২৩";
    EXPECT_EQ(plotSheetTitle(p), QStringLiteral("১২৩"));
    p.name = "প্লট ১";
    EXPECT_EQ(plotSheetTitle(p), QStringLiteral("প্লট ১ · ১২৩"));

    p.role = "road";
    p.labelsHidden = true;
    p.color = "#2563eb";
    // The plot stores its hatch as JSON, while the sheet state carries a parsed spec. A hatch
    // without a colour still parses.
    p.hatch = Json{{"pattern", "cross"}, {"opacity", 0.5}};
    const PlotSheetState s = plotSheetStateOf(p);
    EXPECT_FALSE(s.showLabels);
    EXPECT_FALSE(s.showsArea);
    EXPECT_FALSE(s.showsNumber);
    EXPECT_TRUE(s.hideAll);
    EXPECT_TRUE(s.isRoad);
    EXPECT_EQ(s.dagNo, QStringLiteral("১২৩"));
    EXPECT_EQ(s.colour, QStringLiteral("#2563eb"));
    ASSERT_TRUE(s.hatch.has_value());
    EXPECT_EQ(s.hatch->pattern, "cross");
    EXPECT_DOUBLE_EQ(s.hatch->opacity, 0.5);
}

TEST_F(PlotSheetLogicTest, TheLabelSizeTextIsSmartOrAWholePercentInBengaliDigits) {
    struct Case {
        std::optional<double> size;
        QString text;
    };
    // The factor is shown as a percentage without decimals: 0.994 is 99.4 percent and reads as 99.
    // An absent size is the smart setting, which is different from 1.0.
    const std::vector<Case> cases{{std::nullopt, QStringLiteral("স্মার্ট")},
                                  {1.25, QStringLiteral("১২৫%")},
                                  {0.994, QStringLiteral("৯৯%")},
                                  {3.0, QStringLiteral("৩০০%")}};
    for (const auto& c : cases) {
        EasyPlot p;
        p.labelSize = c.size;
        EXPECT_EQ(plotLabelSizeText(p), c.text);
    }
}

TEST_F(PlotSheetLogicTest, EachSwitchKeepsAnOverrideOnlyWhileItDiffersFromTheDefault) {
    struct Case {
        bool road;
        PlotSheetAction action;
        int taps;
        // What the plot shows afterwards and what is stored.
        bool shown;
        const char* storedKey;  // the JSON key that must (or must not) be written
        bool keyWritten;
    };
    // A plain plot shows its labels by default and a road hides them. One tap on a plot gives
    // false, which differs from the default, so the key is written; a second tap returns to the
    // default and the key goes. For a road the first tap gives true, and that is the override. The
    // area is stored the other way round, as hideArea, so a road that shows its area also writes
    // that key.
    const std::vector<Case> cases{
        {false, PlotSheetAction::sides, 1, false, "showLabels", true},
        {false, PlotSheetAction::sides, 2, true, "showLabels", false},
        {false, PlotSheetAction::area, 1, false, "hideArea", true},
        {false, PlotSheetAction::area, 2, true, "hideArea", false},
        {false, PlotSheetAction::number, 1, false, "showNumber", true},
        {true, PlotSheetAction::sides, 1, true, "showLabels", true},
        {true, PlotSheetAction::area, 1, true, "hideArea", true},
        {true, PlotSheetAction::number, 1, true, "showNumber", true},
        {true, PlotSheetAction::number, 2, false, "showNumber", false},
    };
    for (const auto& c : cases) {
        // Names the failing row by action number, role and tap count, since the rows share the
        // same assertions.
        SCOPED_TRACE(std::to_string(static_cast<int>(c.action)) + (c.road ? " road" : " plot") +
                     " ×" + std::to_string(c.taps));
        // A new list in each pass keeps overrides of the previous row out. The commit gives undo a
        // state with the untouched plot to return to, and because the history carries over between
        // rows its size is measured afresh.
        model.drawing().plots = {rect(0, 0, 10, 10)};
        if (c.road) plot().role = "road";
        model.commit("প্লট");
        const int before = model.history.size();
        for (int t = 0; t < c.taps; ++t) {
            EXPECT_TRUE(applyPlotSheetToggle(model, 0, c.action));
        }
        const EasyPlot& p = plot();
        const bool shown = c.action == PlotSheetAction::sides  ? p.showsSideLabels()
                           : c.action == PlotSheetAction::area ? p.showsArea()
                                                               : p.showsNumber();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(p.toJson().contains(c.storedKey), c.keyWritten);
        // Each tap is a history step of its own, even the second one that brings the plot back to
        // its default.
        EXPECT_EQ(model.history.size(), before + c.taps);
        EXPECT_EQ(lastEntry(), "প্লটে যা দেখাবে");
        // One undo takes back the last switch.
        undo(model);
        const EasyPlot& back = plot();
        const bool undone = c.action == PlotSheetAction::sides  ? back.showsSideLabels()
                            : c.action == PlotSheetAction::area ? back.showsArea()
                                                                : back.showsNumber();
        EXPECT_EQ(undone, !c.shown);
    }
}

TEST_F(PlotSheetLogicTest, HideAllFlipsAndAGonePlotTakesNoSwitch) {
    model.drawing().plots = {rect(0, 0, 10, 10)};
    EXPECT_TRUE(applyPlotSheetToggle(model, 0, PlotSheetAction::hideAll));
    EXPECT_TRUE(plot().labelsHidden);
    EXPECT_TRUE(applyPlotSheetToggle(model, 0, PlotSheetAction::hideAll));
    EXPECT_FALSE(plot().labelsHidden);
    const int before = model.history.size();
    // With one plot in the list, index 1 is just past the end. Neither it nor -1 may leave a
    // trace: no entry and no hint.
    EXPECT_FALSE(applyPlotSheetToggle(model, 1, PlotSheetAction::hideAll));
    EXPECT_FALSE(applyPlotSheetToggle(model, -1, PlotSheetAction::sides));
    // Actions that close the sheet are not switches.
    EXPECT_FALSE(applyPlotSheetToggle(model, 0, PlotSheetAction::delete_));
    EXPECT_EQ(model.history.size(), before);
    EXPECT_TRUE(hints.empty());
}

TEST_F(PlotSheetLogicTest, TheRoadSwitchDropsTheOverridesSoTheNumberComesBack) {
    model.drawing().plots = {rect(0, 0, 10, 10)};
    // Stores showNumber as false first, so that the road switch has an override to drop. Had it
    // survived, the number would still be hidden once the road becomes a plot again.
    applyPlotSheetToggle(model, 0, PlotSheetAction::number);
    ASSERT_FALSE(plot().showsNumber());
    EXPECT_TRUE(applyPlotSheetToggle(model, 0, PlotSheetAction::road));
    EXPECT_TRUE(plot().isRoad());
    EXPECT_FALSE(plot().showNumber.has_value());
    EXPECT_FALSE(plot().showsSideLabels());
    EXPECT_EQ(lastEntry(), "রাস্তা চিহ্ন");
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints.back(), QStringLiteral("রাস্তা হিসেবে চিহ্নিত হলো"));

    EXPECT_TRUE(applyPlotSheetToggle(model, 0, PlotSheetAction::road));
    EXPECT_FALSE(plot().isRoad());
    EXPECT_TRUE(plot().showsNumber());
    EXPECT_TRUE(plot().showsArea());
    EXPECT_EQ(hints.back(), QStringLiteral("আবার প্লট হলো"));
    // Takes back only the second road switch, so the plot is a road again rather than in its first
    // state.
    undo(model);
    EXPECT_TRUE(plot().isRoad());
}

TEST(EasyPlotRoad, SettingTheRoadMarkSwitchesTheRoleAndItsDefaults) {
    EasyPlot plot;
    plot.setRoad(true);
    EXPECT_EQ(plot.role, "road");
    EXPECT_TRUE(plot.isRoad());
    EXPECT_FALSE(plot.showsSideLabels());
    EXPECT_FALSE(plot.showsArea());
    EXPECT_FALSE(plot.showsNumber());
    // setRoad sets a state and does not flip it, so a repeated call changes nothing. A plain plot
    // is the one with an empty role.
    plot.setRoad(true);
    EXPECT_EQ(plot.role, "road");
    plot.setRoad(false);
    EXPECT_EQ(plot.role, "");
    EXPECT_TRUE(plot.showsSideLabels());
    EXPECT_TRUE(plot.showsArea());
    EXPECT_TRUE(plot.showsNumber());
}

TEST_F(PlotSheetLogicTest, ASheetFindsItsPlotAgainByValue) {
    model.drawing().plots = {rect(0, 0, 10, 10, "ক"), rect(20, 0, 10, 10, "খ")};
    // The target remembers what the plot looks like, not just where it stood; locate then searches
    // the current list for an equal plot and returns its present index.
    PlotSheetTarget target(model, 1);
    EXPECT_EQ(target.locate(model), 1);
    // An earlier plot leaves: the same plot, one place up.
    model.drawing().plots.erase(model.drawing().plots.begin());
    EXPECT_EQ(target.locate(model), 0);
    // Changed by the sheet itself: remembered in its new form.
    applyPlotSheetToggle(model, 0, PlotSheetAction::hideAll);
    EXPECT_FALSE(target.locate(model).has_value());
    target.remember(model, 0);
    EXPECT_EQ(target.locate(model), 0);
    // Gone altogether.
    model.drawing().plots.clear();
    EXPECT_FALSE(target.locate(model).has_value());
}

TEST_F(PlotSheetLogicTest, DeletingAPlotKeepsDimensionsAndSelectionInLineWithoutHistory) {
    model.drawing().plots = {rect(0, 0, 10, 10, "ক"), rect(20, 0, 10, 10, "খ"),
                             rect(40, 0, 10, 10, "গ")};
    // The dimension and the selection refer to plots by index. Removing plot 1 turns index 2 into
    // 1 in both, while plot:0 and line:0 stay as they are. Left unshifted, the references to 2
    // would point past the end of the shortened list.
    EasyDimension tied;
    tied.points = {{20, 0}, {30, 0}};
    tied.plotIdx = 2;
    model.drawing().dimensions = {tied};
    model.selection.add("plot:0");
    model.selection.add("plot:2");
    model.selection.add("line:0");
    const int before = model.history.size();

    EXPECT_TRUE(deletePlotAt(model, 1));
    ASSERT_EQ(model.drawing().plots.size(), 2u);
    EXPECT_EQ(plot(1).name, "গ");
    EXPECT_EQ(model.drawing().dimensions.front().plotIdx, std::optional<int>(1));
    EXPECT_EQ(model.selection.keys(), (std::vector<std::string>{"plot:0", "plot:1", "line:0"}));
    // Deleting records no entry, so the newest entry still holds the drawing with the plot in it.
    EXPECT_EQ(model.history.size(), before);

    // Two plots are left, so 2 is now the first index out of range.
    EXPECT_FALSE(deletePlotAt(model, 2));
    EXPECT_FALSE(deletePlotAt(model, -1));
    EXPECT_EQ(model.drawing().plots.size(), 2u);
}

TEST_F(PlotSheetLogicTest, EditTakesAPolygonBackIntoDrawingButNotACircle) {
    EasyPlot p = rect(0, 0, 10, 10, "ক");
    p.dagNo = "৭";
    EasyPlot circle;
    // The circle also has polygon points, so it is the circle data that makes the edit refuse it,
    // not a lack of corners.
    circle.circleData = CircleData{50, 50, 5};
    circle.points = circlePolygon(50, 50, 5);
    model.drawing().plots = {p, circle};

    EXPECT_FALSE(editPlotAt(model, 1));
    EXPECT_FALSE(editPlotAt(model, 5));
    EXPECT_EQ(model.drawing().plots.size(), 2u);

    // The plot leaves the list and its corners become the points being drawn. Its dag number has
    // no place among those points and is kept aside, to be read through rememberedEditDag.
    EXPECT_TRUE(editPlotAt(model, 0));
    EXPECT_EQ(model.drawing().plots.size(), 1u);
    EXPECT_EQ(model.drawing().currentPoints, p.points);
    EXPECT_EQ(model.toolMode, toolmode::kDraw);
    EXPECT_EQ(rememberedEditDag(model), std::optional<std::string>("৭"));
}

TEST_F(PlotSheetLogicTest, AHoldSelectsThePlotOnlyInTheSelectTool) {
    EasyPlot circle;
    circle.circleData = CircleData{50, 50, 5};
    circle.points = circlePolygon(50, 50, 5);
    model.drawing().plots = {rect(0, 0, 10, 10), circle};
    model.selection.add("line:0");
    // The model is not in the select tool yet, so the hold must leave the earlier selection alone.
    selectHeldPlot(model, 0);
    EXPECT_EQ(model.selection.keys(), std::vector<std::string>{"line:0"});

    model.setToolMode(toolmode::kSelectTool);
    // Adds the line again after the mode change, so the hold certainly has a selection to replace.
    // The new key follows the shape: a circle at index 1 is circle:1, not plot:1.
    model.selection.add("line:0");
    selectHeldPlot(model, 1);
    EXPECT_EQ(model.selection.keys(), std::vector<std::string>{"circle:1"});
    // Already part of the selection: the selection stays as it is.
    model.selection.add("plot:0");
    // If a hold on a selected plot replaced the selection, it would cut a selection of several
    // items down to one.
    selectHeldPlot(model, 0);
    EXPECT_EQ(model.selection.keys(), (std::vector<std::string>{"circle:1", "plot:0"}));
}

TEST_F(PlotSheetLogicTest, RenumberingShowsAHiddenNumberAgain) {
    model.drawing().plots = {rect(0, 0, 10, 10)};
    applyPlotSheetToggle(model, 0, PlotSheetAction::number);
    // Without a dag number there is nothing to show.
    EXPECT_FALSE(showNumberAfterRenumber(model, 0));
    // Written straight to the plot, without a commit, so the entry checked below comes from
    // showNumberAfterRenumber itself.
    plot().dagNo = "৪২";
    EXPECT_TRUE(showNumberAfterRenumber(model, 0));
    EXPECT_TRUE(plot().showsNumber());
    // The override is removed instead of being set to true, as a plain plot shows its number by
    // default. The call after this finds the number visible and reports that there was nothing to
    // do.
    EXPECT_FALSE(plot().showNumber.has_value());
    EXPECT_EQ(lastEntry(), "প্লটে যা দেখাবে");
    EXPECT_FALSE(showNumberAfterRenumber(model, 0));
}

TEST_F(PlotSheetLogicTest, TheLabelSizeIsStoredWithinItsRangeOrCleared) {
    model.drawing().plots = {rect(0, 0, 10, 10)};
    EXPECT_TRUE(setPlotLabelSize(model, 0, 1.5));
    EXPECT_EQ(plot().labelSize, std::optional<double>(1.5));
    EXPECT_EQ(lastEntry(), "লেখার আকার");
    // A size above the range is pulled to the upper limit, 9.0 to 3.0, and still counts as a
    // change.
    EXPECT_TRUE(setPlotLabelSize(model, 0, 9.0));
    EXPECT_EQ(plot().labelSize, std::optional<double>(3.0));
    EXPECT_TRUE(setPlotLabelSize(model, 0, std::nullopt));
    EXPECT_FALSE(plot().labelSize.has_value());
    // NaN has to be refused outright, because comparing it with the limits is false both ways and
    // a clamp would let it through.
    EXPECT_FALSE(setPlotLabelSize(model, 0, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(setPlotLabelSize(model, 3, 1.0));
}

TEST_F(PlotSheetLogicTest, TheHatchOfSeveralPlotsIsOneStep) {
    EasyPlot a = rect(0, 0, 10, 10, "ক");
    EasyPlot b = rect(20, 0, 10, 10);
    b.dagNo = "৯";
    b.hatch = Json{{"pattern", "dots"}, {"color", "#16a34a"}};
    EasyPlot c = rect(40, 0, 10, 10, "গ");
    model.drawing().plots = {a, b, c};

    // One plot is named by its name, or by its dag number when it has no name; several are given
    // as a count.
    EXPECT_EQ(hatchSubtitleFor(model, {0}), QStringLiteral("ক"));
    EXPECT_EQ(hatchSubtitleFor(model, {1}), QStringLiteral("৯"));
    EXPECT_EQ(hatchSubtitleFor(model, {0, 1, 2}), QStringLiteral("৩টি প্লট"));
    // Indexes that do not exist are dropped and the rest keep the order they were given in, 2
    // before 0.
    EXPECT_EQ(validPlotIndexes(model, {2, 7, -1, 0}), (std::vector<int>{2, 0}));
    // Plot 1 is the one with a hatch, so the dialog starts from its dots although plot 0 comes
    // first in the list.
    const auto initial = initialHatchFor(model, {0, 1, 2});
    ASSERT_TRUE(initial.has_value());
    EXPECT_EQ(initial->pattern, "dots");
    EXPECT_FALSE(initialHatchFor(model, {0, 2}).has_value());

    kit::HatchChoice apply;
    apply.spec = geometry::HatchSpec{};
    apply.spec->pattern = "cross";
    apply.spec->opacity = 0.4;
    const int before = model.history.size();
    // Index 9 is skipped without spoiling the call, and the two plots that are changed share one
    // history entry, so one undo takes back the whole choice.
    EXPECT_TRUE(applyHatchChoice(model, {0, 2, 9}, apply));
    EXPECT_EQ(model.history.size(), before + 1);
    EXPECT_EQ(lastEntry(), "হ্যাচ");
    EXPECT_EQ(hints.back(), QStringLiteral("হ্যাচ দেওয়া হলো"));
    for (int i : {0, 2}) {
        ASSERT_TRUE(plot(i).hatch.has_value());
        EXPECT_EQ((*plot(i).hatch)["pattern"], "cross");
        EXPECT_DOUBLE_EQ((*plot(i).hatch)["opacity"].get<double>(), 0.4);
    }
    EXPECT_EQ((*plot(1).hatch)["pattern"], "dots");

    // A removal carries no spec. Plot 2 is not named and keeps its cross hatch.
    kit::HatchChoice remove;
    remove.remove = true;
    EXPECT_TRUE(applyHatchChoice(model, {0, 1}, remove));
    EXPECT_FALSE(plot(0).hatch.has_value());
    EXPECT_FALSE(plot(1).hatch.has_value());
    EXPECT_TRUE(plot(2).hatch.has_value());
    EXPECT_EQ(hints.back(), QStringLiteral("হ্যাচ সরানো হলো"));
    // With no valid index left there is nothing to change, and the result is false.
    EXPECT_FALSE(applyHatchChoice(model, {5}, remove));
}

DxfPolyline polyline(std::vector<DxfPoint> points) {
    DxfPolyline out;
    out.points = std::move(points);
    out.layer = "0";
    return out;
}

TEST_F(PlotSheetLogicTest, ADxfTransferIsPlacedFiftyFeetFromTheOriginOneFootAPixel) {
    // What stood before stays.
    model.drawing().plots = {rect(0, 0, 10, 10, "আগের")};
    // A scale other than 1, so that the transfer has to set it to one foot a pixel itself.
    model.drawing().feetPerPixel = 2.5;
    DxfPlotsAndLines transfer;
    transfer.plots = {polyline({{-20, -10}, {80, -10}, {80, 40}, {-20, 40}})};
    transfer.lines = {polyline({{0, 100}, {30, 100}, {30, 130}}), polyline({{-40, 5}, {10, 5}})};
    const auto counts = placeDxfTransfer(model, transfer, QStringLiteral("মৌজা"));
    ASSERT_TRUE(counts.has_value());
    EXPECT_EQ(counts->plots, 1);
    EXPECT_EQ(counts->lines, 2);
    EXPECT_DOUBLE_EQ(model.drawing().feetPerPixel, 1.0);
    ASSERT_EQ(model.drawing().plots.size(), 2u);
    EXPECT_EQ(plot(0).name, "আগের");
    const EasyPlot& placed = plot(1);
    // minX −40 (from a line), minY −10: every point moves by (90, 60).
    EXPECT_EQ(placed.points, (std::vector<EasyPoint>{{70, 50}, {170, 50}, {170, 100}, {70, 100}}));
    EXPECT_TRUE(placed.name.empty());
    EXPECT_TRUE(placed.dagNo.empty());
    EXPECT_EQ(placed.color, "#dc2626");
    EXPECT_FALSE(placed.isRoad());
    // 100 × 50 feet at one foot a pixel.
    EXPECT_NEAR(polygonAreaSqft(placed.points, model.drawing().feetPerPixel), 5000, 1e-9);
    ASSERT_EQ(model.drawing().savedLines.size(), 2u);
    // Lines move by the same (90, 60) as the plots, which keeps them in place relative to each
    // other: (-40, 5) becomes (50, 65). Y is shifted but not mirrored.
    EXPECT_EQ(model.drawing().savedLines[1].points, (std::vector<EasyPoint>{{50, 65}, {100, 65}}));
    EXPECT_EQ(model.drawing().savedLines[0].lineStyle, "normal");
    EXPECT_EQ(model.project.uploadedFileName, "মৌজা");
    EXPECT_EQ(lastEntry(), "DXF খোলা হয়েছে");
    // The counts cover the transfer alone: the drawing now holds two plots, but one was placed.
    EXPECT_EQ(dxfImportedHint(*counts), QStringLiteral("✓ DXF: ১টি প্লট, ২টি লাইন"));
}

TEST_F(PlotSheetLogicTest, ADxfTransferWithoutUsablePointsChangesNothing) {
    model.drawing().feetPerPixel = 2.5;
    const int before = model.history.size();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The second transfer has content but none that can be used: its outline keeps one finite
    // point, (3, 3), and its line has a single point. Both cases must return before scale, history
    // or file name are touched.
    for (const DxfPlotsAndLines& transfer :
         {DxfPlotsAndLines{},
          DxfPlotsAndLines{{polyline({{nan, 1}, {2, nan}, {3, 3}})}, {polyline({{1, 1}})}, {}}}) {
        EXPECT_FALSE(placeDxfTransfer(model, transfer, QStringLiteral("x")).has_value());
    }
    EXPECT_DOUBLE_EQ(model.drawing().feetPerPixel, 2.5);
    EXPECT_EQ(model.history.size(), before);
    EXPECT_TRUE(model.drawing().plots.empty());
    EXPECT_TRUE(model.project.uploadedFileName.empty());
}

TEST_F(PlotSheetLogicTest, LinesOnlyCountZeroPlotsAndBadPointsAreLeftOut) {
    const double inf = std::numeric_limits<double>::infinity();
    DxfPlotsAndLines transfer;
    // The point with infinity is left out as a whole, its y included. The minimum is then (10, 10)
    // and the shift (40, 40), giving (50, 50) and (60, 50). Had the dropped y of 0 counted, the
    // line would sit at y 60.
    transfer.lines = {polyline({{10, 10}, {inf, 0}, {20, 10}})};
    const auto counts = placeDxfTransfer(model, transfer, QString());
    ASSERT_TRUE(counts.has_value());
    EXPECT_TRUE(model.drawing().plots.empty());
    ASSERT_EQ(model.drawing().savedLines.size(), 1u);
    EXPECT_EQ(model.drawing().savedLines[0].points, (std::vector<EasyPoint>{{50, 50}, {60, 50}}));
    EXPECT_EQ(dxfImportedHint(*counts), QStringLiteral("✓ DXF: ০টি প্লট, ১টি লাইন"));
}

TEST_F(PlotSheetLogicTest, SideMarksGoToTheOneSelectedPlotOrTheDefaults) {
    model.drawing().plots = {rect(0, 0, 10, 10), rect(20, 0, 10, 10)};
    // An index comes back when the selection is exactly one plot that exists. Nothing selected,
    // two plots, a circle key and plot:7 in a list of two all give no value, which sends the marks
    // to the defaults.
    EXPECT_FALSE(selectedSinglePlot(model).has_value());
    model.selection.add("plot:1");
    EXPECT_EQ(selectedSinglePlot(model), std::optional<int>(1));
    model.selection.add("plot:0");
    EXPECT_FALSE(selectedSinglePlot(model).has_value());
    model.selection.clear();
    model.selection.add("circle:0");
    EXPECT_FALSE(selectedSinglePlot(model).has_value());
    model.selection.clear();
    model.selection.add("plot:7");
    EXPECT_FALSE(selectedSinglePlot(model).has_value());

    // The defaults: kind, the side label switch and the placement of that kind.
    setSideMarkAnnotation(model, std::nullopt, SideAnnotation{"dimension", "inside"});
    EXPECT_EQ(model.settings().sideAnnotation, "dimension");
    EXPECT_TRUE(model.settings().showSegLabels);
    EXPECT_EQ(model.settings().dimensionPlacement, "inside");
    EXPECT_EQ(lastEntry(), "বাহুর চিহ্ন");
    // Each kind has its own placement field: a label writes segLabelPos and leaves the inside
    // placement of the dimension kind for when that kind is chosen again.
    setSideMarkAnnotation(model, std::nullopt, SideAnnotation{"label", "middle"});
    EXPECT_EQ(model.settings().segLabelPos, "middle");
    EXPECT_EQ(model.settings().dimensionPlacement, "inside");
    // The kind none also switches the side labels off. No plot gets an annotation of its own from
    // these calls on the defaults.
    setSideMarkAnnotation(model, std::nullopt, SideAnnotation{"none", "outside"});
    EXPECT_FALSE(model.settings().showSegLabels);
    EXPECT_FALSE(plot(0).sideAnnotation.has_value());

    // A plot: its own annotation; a placement its kind does not allow becomes "outside".
    setSideMarkAnnotation(model, 1, SideAnnotation{"dimension", "middle"});
    // Middle is allowed for labels but not for dimensions, so it is corrected before storing. The
    // defaults keep none from the call before, which shows that a plot's choice does not leak into
    // them.
    ASSERT_TRUE(plot(1).sideAnnotation.has_value());
    EXPECT_EQ(*plot(1).sideAnnotation, (SideAnnotation{"dimension", "outside"}));
    EXPECT_EQ(sideMarkAnnotationFor(model, 1), (SideAnnotation{"dimension", "outside"}));
    EXPECT_EQ(model.settings().sideAnnotation, "none");
    // The plot's own mark is part of the drawing: one undo takes it back.
    undo(model);
    EXPECT_FALSE(plot(1).sideAnnotation.has_value());
}

TEST_F(PlotSheetLogicTest, TheDefaultScaleIsStoredNormalisedAPlotsAsGiven) {
    model.drawing().plots = {rect(0, 0, 10, 10)};
    setSideMarkScale(model, std::nullopt, SideLabelScale{2.37, 0.2});
    // Both factors are brought to their limits before storing, 2.37 down to 2.0 and 0.2 up to 0.5.
    EXPECT_DOUBLE_EQ(model.settings().sideTextScale, 2.0);
    EXPECT_DOUBLE_EQ(model.settings().sideLineScale, 0.5);
    EXPECT_EQ(lastEntry(), "বাহুর আকার");
    // A plot keeps the raw 2.37, and the limit is applied on reading through sideMarkScaleFor.
    // Code that draws should therefore read the scale there and not from the plot's field.
    setSideMarkScale(model, 0, SideLabelScale{2.37, 1.0});
    ASSERT_TRUE(plot().sideScale.has_value());
    EXPECT_DOUBLE_EQ(plot().sideScale->text, 2.37);
    // What the plot is drawn with stays within the limits.
    EXPECT_DOUBLE_EQ(sideMarkScaleFor(model, 0).text, 2.0);

    plot().sideAnnotation = SideAnnotation{"none", "outside"};
    // One reset clears both the plot's scale and its annotation, after which it follows the
    // defaults again.
    resetSideMarks(model, 0);
    EXPECT_FALSE(plot().sideScale.has_value());
    EXPECT_FALSE(plot().sideAnnotation.has_value());
    EXPECT_EQ(lastEntry(), "বাহুর চিহ্ন");
}

}  // namespace
}  // namespace quillmark::easy
