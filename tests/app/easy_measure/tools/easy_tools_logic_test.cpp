// The model side of the editing tools on a bare workspace model: selection commands, copy and
// delete with the dimensions of deleted plots, markers, texts, circles and paste, reshaping and
// the circle radius, the dimension tools and auto dimension, and the road pick.
#include <gtest/gtest.h>

#include <QString>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/tools/easy_auto_dimension.h"
#include "easy_measure/tools/easy_canvas_drags.h"
#include "easy_measure/tools/easy_dimension_tool.h"
#include "easy_measure/tools/easy_hit_tests.h"
#include "easy_measure/tools/easy_markers_texts.h"
#include "easy_measure/tools/easy_reshape.h"
#include "easy_measure/tools/easy_selection.h"
#include "easy_measure/tools/easy_selection_bar.h"
#include "easy_measure/workspace/easy_finish_plot.h"
#include "easy_measure/workspace/easy_selection_actions.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::easy {
namespace {

// The corners run from (x, y) along x first and then along y, so corner 0 is (x, y), corner 1 (x +
// w, y) and corner 3 (x, y + h). The corner numbers expected in the tests rest on this order.
EasyPlot rect(double x, double y, double w, double h, std::string name = {}) {
    EasyPlot plot;
    plot.points = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
    plot.name = std::move(name);
    return plot;
}

// Both forms of a circle are filled: the centre and radius that make the plot a circle, and the
// outline polygon that every plot carries in points.
EasyPlot circleAt(double cx, double cy, double r) {
    EasyPlot plot;
    plot.circleData = CircleData{cx, cy, r};
    plot.points = circlePolygon(cx, cy, r);
    return plot;
}

// The end points are the same for any plot; only the plot index and the corner numbers tie the
// dimension to it. This suits tests that look at the ties and not at the geometry.
EasyDimension dimOn(int plot, std::string kind, std::vector<int> corners = {0, 1}) {
    EasyDimension dim;
    dim.id = "d";
    dim.kind = std::move(kind);
    dim.points = {{0, 0}, {10, 0}};
    dim.plotIdx = plot;
    dim.vertexIndexes = std::move(corners);
    return dim;
}

// No screen or widget takes part: the tools are plain functions on the model, and what a user
// would see is read from the drawing, the history labels and the collected hints.
class EasyToolsLogicTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        // Fixed at 1.0, so that no expected number here depends on the starting scale of the
        // settings.
        model.settings().visualScale = 1.0;
        // Hints are kept in order of arrival, so a test can check the last text and also that no
        // new one came. The second argument is ignored.
        model.onHint = [this](const QString& text, int) { hints.push_back(text); };
        // The history gets its first entry here. Tests that count entries compare with a size
        // taken just before the action.
        model.history.push(model.drawing(), "শুরু");
    }
    QString lastHint() const { return hints.empty() ? QString() : hints.back(); }
    // Edits made through this reference go straight into the drawing without a history entry,
    // which is how the tests lay out their starting state.
    EasyDrawing& d() { return model.drawing(); }

    EasyWorkspaceModel model;
    std::vector<QString> hints;
};

// ---- selection ----

TEST_F(EasyToolsLogicTest, TapSelectionAddsAndSubtractModeRemovesWithoutToggling) {
    d().plots.push_back(rect(0, 0, 10, 10));
    applyTapSelection(model, "plot:0");
    // The second tap on a selected plot neither removes it nor lists it twice. Removing takes the
    // subtract mode set below.
    applyTapSelection(model, "plot:0");
    EXPECT_EQ(model.selection.keys(), std::vector<std::string>{"plot:0"});
    model.selectionSubtract = true;
    applyTapSelection(model, "plot:0");
    EXPECT_TRUE(model.selection.empty());
}

TEST_F(EasyToolsLogicTest, AllInvertPreviousAndCloseFollowTheSelectableItems) {
    d().plots = {rect(0, 0, 10, 10), rect(20, 0, 10, 10), rect(40, 0, 10, 10), rect(60, 0, 10, 10)};
    d().plots[3].visible = false;
    EasyLine line;
    line.points = {{0, 50}, {10, 50}};
    d().savedLines = {line, line};
    // Three visible plots, one hidden, two lines: five keys.
    EXPECT_EQ(selectAll(model), 5);
    model.selection.clear();
    model.selection.add("plot:1");
    // Of the five keys that can be selected, plot:1 was in and the other four were out, so those
    // four remain. The hidden plot:3 does not come in through the inversion.
    invertSelection(model);
    EXPECT_EQ(model.selection.keys(),
              (std::vector<std::string>{"plot:0", "plot:2", "line:0", "line:1"}));

    model.selectionSubtract = true;
    // Closing does three things: it empties the selection, leaves subtract mode and keeps the old
    // keys for the restore below.
    closeSelection(model);
    EXPECT_TRUE(model.selection.empty());
    EXPECT_FALSE(model.selectionSubtract);
    // The plot at index 2 went away meanwhile: the previous selection drops its key.
    d().plots.erase(d().plots.begin() + 2);
    restorePreviousSelection(model);
    // After the erase the hidden plot has moved to index 2. The key plot:2 therefore names a plot
    // that exists but cannot be selected, and it has to be dropped as well as a key past the end.
    EXPECT_EQ(model.selection.keys(), (std::vector<std::string>{"plot:0", "line:0", "line:1"}));
}

TEST_F(EasyToolsLogicTest, TheDragKindCyclesWithItsHintAndSubtractModeAnnouncesItself) {
    // Three steps make one full round, from the box through lasso and fence back to the box.
    const std::vector<std::pair<std::string, QString>> steps{{"lasso", QStringLiteral("লাসো")},
                                                             {"fence", QStringLiteral("বেড়া")},
                                                             {"box", QStringLiteral("বাক্স")}};
    for (const auto& [shape, label] : steps) {
        cycleSelectKind(model);
        EXPECT_EQ(model.selectionShape, shape);
        EXPECT_TRUE(lastHint().startsWith(label + QStringLiteral(":"))) << lastHint().toStdString();
    }
    toggleSubtractMode(model);
    EXPECT_TRUE(model.selectionSubtract);
    EXPECT_EQ(lastHint(),
              QStringLiteral("বাদ দেওয়ার মোড: যেটা বাদ দেবেন তাতে ট্যাপ করুন বা বাক্স টানুন"));
    const auto before = hints.size();
    toggleSubtractMode(model);
    EXPECT_FALSE(model.selectionSubtract);
    // Leaving the mode is silent: only entering it gives a hint.
    EXPECT_EQ(hints.size(), before);
}

// ---- copy and delete ----

TEST_F(EasyToolsLogicTest, CopyKeepsSelectionOrderAndCopiesACircleAsAPlot) {
    d().plots = {rect(0, 0, 10, 10, "A"), circleAt(50, 50, 5), rect(20, 0, 10, 10, "B")};
    EasyLine line;
    line.points = {{0, 50}, {10, 50}};
    d().savedLines = {line};
    const int entries = model.history.size();
    // The order mixes kinds and indexes on purpose. The circle is named by its place in the list
    // of plots, and text:7 does not exist, so four of the five keys can be copied.
    for (const char* key : {"plot:2", "line:0", "circle:1", "plot:0", "text:7"}) {
        model.selection.add(key);
    }
    copySelection(model);
    ASSERT_EQ(model.clipboard.size(), 4u);
    EXPECT_EQ(model.clipboard[0].first, "plot");
    // The clipboard holds the Json form of the object and not its index, so it does not depend on
    // the plot keeping its place in the drawing.
    EXPECT_EQ(model.clipboard[0].second, d().plots[2].toJson());
    EXPECT_EQ(model.clipboard[1].first, "line");
    EXPECT_EQ(model.clipboard[2].first, "plot");
    EXPECT_TRUE(EasyPlot::fromJson(model.clipboard[2].second).isCircle());
    EXPECT_EQ(lastHint(), QStringLiteral("✓ ৪টি অবজেক্ট কপি হয়েছে"));
    // Copying does not change the drawing and so adds no history entry.
    EXPECT_EQ(model.history.size(), entries);
    // A second copy replaces the first.
    model.selection.clear();
    model.selection.add("line:0");
    copySelection(model);
    EXPECT_EQ(model.clipboard.size(), 1u);
}

TEST_F(EasyToolsLogicTest, DeletingPlotsIsOneEntryAndTheirDimensionsFollow) {
    // Each plot is named after its first index, which makes the survivors recognisable once their
    // indexes have moved.
    for (int i = 0; i < 5; ++i) d().plots.push_back(rect(i * 20.0, 0, 10, 10, std::to_string(i)));
    d().dimensions = {dimOn(4, "normal"), dimOn(1, "auto-side"), dimOn(1, "normal"),
                      dimOn(3, "auto-diagonal"), dimOn(2, "total")};
    EasyText text;
    d().textObjects = {text, text};
    const int entries = model.history.size();
    // Two plots that are not neighbours, so an index that was not adjusted after the first removal
    // would delete the wrong one. The key plot:9 points past the list and is passed over.
    for (const char* key : {"plot:1", "text:0", "plot:3", "plot:9"}) model.selection.add(key);
    deleteSelection(model);

    ASSERT_EQ(d().plots.size(), 3u);
    EXPECT_EQ(d().plots[0].name, "0");
    EXPECT_EQ(d().plots[1].name, "2");
    EXPECT_EQ(d().plots[2].name, "4");
    EXPECT_EQ(d().textObjects.size(), 1u);
    // Plot 4 became plot 2; the automatic ones of the deleted plots went; the normal one
    // measured on plot 1 stays untied; plot 2 became plot 1.
    ASSERT_EQ(d().dimensions.size(), 3u);
    EXPECT_EQ(d().dimensions[0].plotIdx, std::optional<int>(2));
    EXPECT_EQ(d().dimensions[1].kind, "normal");
    EXPECT_FALSE(d().dimensions[1].plotIdx.has_value());
    EXPECT_FALSE(d().dimensions[1].vertexIndexes.has_value());
    EXPECT_EQ(d().dimensions[2].plotIdx, std::optional<int>(1));
    EXPECT_TRUE(model.selection.empty());
    // Two plots, a text and the changes to the dimensions make one entry, so a single undo can
    // bring them all back together.
    EXPECT_EQ(model.history.size(), entries + 1);
    EXPECT_EQ(model.history.current()->label, "নির্বাচিত মুছে ফেলা");

    // An empty selection changes nothing.
    deleteSelection(model);
    EXPECT_EQ(model.history.size(), entries + 1);
}

// ---- markers, texts, circles, paste ----

TEST_F(EasyToolsLogicTest, AMarkerAndATextAreRecordedWithTheirDefaults) {
    addMarker(model, {12, 34});
    ASSERT_EQ(d().markers.size(), 1u);
    EXPECT_EQ(d().markers[0].color, "#f59e0b");
    EXPECT_EQ(d().markers[0].x, 12);
    EXPECT_EQ(model.history.current()->label, "Marker যোগ");
    const std::string& id = d().markers[0].id;
    ASSERT_EQ(id.rfind("marker-", 0), 0u);
    // The prefix is seven characters long, so a search from there finds the second dash. What
    // follows it is a number in base 36 below 1048576.
    const auto dash = id.find('-', 7);
    ASSERT_NE(dash, std::string::npos);
    bool ok = false;
    const auto random = QString::fromStdString(id.substr(dash + 1)).toLongLong(&ok, 36);
    EXPECT_TRUE(ok);
    EXPECT_LT(random, 1 << 20);

    model.settings().textColor = "#123456";
    // The size of 500 is cut to 200, and the colour comes from the settings as they are when the
    // text is added.
    addText(model, {5, 6}, "দাগ", 500);
    ASSERT_EQ(d().textObjects.size(), 1u);
    EXPECT_EQ(d().textObjects[0].fontSize, 200);
    EXPECT_EQ(d().textObjects[0].color, "#123456");
    EXPECT_EQ(model.history.current()->label, "টেক্সট যোগ");
}

TEST_F(EasyToolsLogicTest, TheTextDialogSizeRule) {
    // The rule read from the cases: digits may be Bengali or Latin, fractions are cut off (36.9
    // gives 36), and the result is held between 8 and 200. Text without a number, an empty field
    // and zero give 20, while a negative number is held to 8.
    const std::vector<std::pair<QString, double>> cases{
        {QStringLiteral("৫"), 8},  {QStringLiteral("500"), 200}, {QStringLiteral("abc"), 20},
        {QString(), 20},           {QStringLiteral("0"), 20},    {QStringLiteral("৩৬.৯"), 36},
        {QStringLiteral("-40"), 8}};
    for (const auto& [text, size] : cases) {
        EXPECT_EQ(textDialogSize(text), size) << text.toStdString();
    }
}

TEST_F(EasyToolsLogicTest, ACircleTakesItsRadiusNameAndTheHintAsTyped) {
    // Half a foot per pixel, so a length in feet doubles when it is turned into pixels.
    d().feetPerPixel = 0.5;
    d().plots = {circleAt(0, 0, 1), rect(0, 0, 5, 5), circleAt(9, 9, 1)};
    // No pending centre: nothing.
    EXPECT_FALSE(createCircle(model, 1, 0).has_value());
    model.toolMode = toolmode::kCircle;
    model.circleInProgress = EasyPoint{100, 100};
    // Minus one foot and six inches add up to minus half a foot, which is refused. The pending
    // centre survives, since the next call still uses it.
    EXPECT_FALSE(createCircle(model, -1, 6).has_value());
    const auto index = createCircle(model, 0, 6);
    ASSERT_TRUE(index.has_value());
    const EasyPlot& c = d().plots[static_cast<std::size_t>(*index)];
    ASSERT_TRUE(c.circleData.has_value());
    // Six inches are 0.5 feet, and 0.5 divided by 0.5 feet per pixel is one pixel.
    EXPECT_DOUBLE_EQ(c.circleData->radiusPx, 1.0);
    EXPECT_EQ(c.points.size(), 64u);
    // The number counts circles and not plots: two circles and a rectangle were there, so this is
    // circle three and not four.
    EXPECT_EQ(c.name, "বৃত্ত ৩");
    EXPECT_EQ(c.color, "#dc2626");
    // Success ends the tool: the mode goes back to panning and the pending centre is cleared.
    EXPECT_EQ(model.toolMode, toolmode::kPan);
    EXPECT_FALSE(model.circleInProgress.has_value());
    EXPECT_EQ(lastHint(), QStringLiteral("✓ বৃত্ত তৈরি হয়েছে! r = ০' ৬\""));
}

TEST_F(EasyToolsLogicTest, PasteCentresTheCopiesOnTheTapAndRenamesPlots) {
    EasyText text;
    text.x = 3;
    text.y = 4;
    text.text = "x";
    model.clipboard = {{"text", text.toJson()}};
    // A single text has one point, which is its own mean, so it lands exactly on the tap.
    ASSERT_TRUE(pasteAt(model, {100, 200}));
    ASSERT_EQ(d().textObjects.size(), 1u);
    EXPECT_EQ(d().textObjects[0].x, 100);
    EXPECT_EQ(d().textObjects[0].y, 200);
    EXPECT_EQ(model.history.current()->label, "Paste");

    EasyPlot unnamed = rect(0, 0, 10, 10);
    EasyDimension dim = dimOn(0, "normal");
    dim.points = {{0, 20}, {10, 20}};
    // The marker without any data is in the list to show that it adds no point to the mean. If it
    // were counted, the shift below would come out differently.
    model.clipboard = {
        {"plot", unnamed.toJson()}, {"dimension", dim.toJson()}, {"marker", Json::object()}};
    ASSERT_TRUE(pasteAt(model, {55, 60}));
    // Six points, mean (5, 10): everything moves by (50, 50).
    ASSERT_EQ(d().plots.size(), 1u);
    EXPECT_EQ(d().plots[0].name, "প্লট কপি");
    EXPECT_EQ(d().plots[0].points[0], (EasyPoint{50, 50}));
    ASSERT_EQ(d().dimensions.size(), 1u);
    EXPECT_EQ(d().dimensions[0].points[1], (EasyPoint{60, 70}));
    // The copied dimension still named plot 0 in its Json. The paste cuts that tie and gives a new
    // id, so the copy does not follow a plot that it was not measured on.
    EXPECT_FALSE(d().dimensions[0].plotIdx.has_value());
    EXPECT_EQ(d().dimensions[0].id.rfind("dim-", 0), 0u);

    model.clipboard = {{"plot", d().plots[0].toJson()}};
    pasteAt(model, {0, 0});
    // The ending is added to whatever name the copy carries, so a copy of a copy has it twice. A
    // plot without a name first gets the general word for a plot.
    EXPECT_EQ(d().plots.back().name, "প্লট কপি কপি");

    const int entries = model.history.size();
    model.clipboard.clear();
    EXPECT_FALSE(pasteAt(model, {0, 0}));
    EXPECT_EQ(model.history.size(), entries);
}

// ---- reshaping and the circle radius ----

TEST_F(EasyToolsLogicTest, ReshapingPutsThePlotBackAtItsIndexWithItsSettings) {
    for (int i = 0; i < 5; ++i) d().plots.push_back(rect(i * 20.0, 0, 10, 10, std::to_string(i)));
    d().plots[2].color = "#00ff00";
    d().plots[2].dagNo = "৭৭";
    // Reshaping takes the plot out of the list, puts its corners into the outline being drawn and
    // remembers its index in shapeEdit. Until the outline is finished the drawing has one plot
    // less.
    reshapePlot(model, 2);
    EXPECT_EQ(model.toolMode, toolmode::kDraw);
    EXPECT_EQ(d().plots.size(), 4u);
    EXPECT_EQ(d().currentPoints, rect(40, 0, 10, 10).points);
    EXPECT_EQ(model.shapeEdit, std::optional<int>(2));
    d().currentPoints.push_back({45, 20});
    // With shapeEdit set, finishing does not append a new plot. It puts the outline back at index
    // 2 with the name, colour and number the plot had before.
    const auto index = finishOutline(model, std::nullopt);
    ASSERT_EQ(index, std::optional<int>(2));
    ASSERT_EQ(d().plots.size(), 5u);
    EXPECT_EQ(d().plots[2].name, "2");
    EXPECT_EQ(d().plots[2].color, "#00ff00");
    EXPECT_EQ(d().plots[2].dagNo, "৭৭");
    EXPECT_EQ(d().plots[2].points.size(), 5u);
    EXPECT_EQ(model.history.current()->label, "প্লটের আকৃতি এডিট");

    // A circle or an index outside the list is left alone.
    d().plots.push_back(circleAt(0, 0, 3));
    model.setToolMode(toolmode::kPan);
    // The list now holds six plots. Index 5 is the circle, which has no corners to reshape, and
    // index 9 is past the end.
    reshapePlot(model, 5);
    reshapePlot(model, 9);
    EXPECT_EQ(d().plots.size(), 6u);
    EXPECT_EQ(model.toolMode, toolmode::kPan);
    EXPECT_FALSE(model.shapeEdit.has_value());
}

TEST_F(EasyToolsLogicTest, TheCircleRadiusKeepsTheCentreAnd64Points) {
    d().feetPerPixel = 2;
    EasyPlot c = circleAt(10, 20, 3);
    // The outline is cut down on purpose. Finding 64 points afterwards shows that it was built
    // anew and not just scaled.
    c.points.resize(7);
    d().plots = {c, rect(0, 0, 1, 1)};
    // −1 feet and 30 inches is 1.5 feet: only the sum counts.
    ASSERT_TRUE(setCircleRadius(model, 0, -1, 30));
    // One and a half feet at two feet per pixel are 0.75 pixels.
    EXPECT_DOUBLE_EQ(d().plots[0].circleData->radiusPx, 0.75);
    EXPECT_EQ(d().plots[0].circleData->cx, 10);
    ASSERT_EQ(d().plots[0].points.size(), 64u);
    EXPECT_NEAR(d().plots[0].points[0].x, 10.75, 1e-12);
    EXPECT_NEAR(d().plots[0].points[16].y, 20.75, 1e-12);  // a quarter turn: +y, downwards
    // Three refusals follow: a plot that is no circle, a radius of zero, and a drawing without a
    // scale, where feet cannot be turned into pixels. The radius checked at the end is still the
    // one set before.
    EXPECT_FALSE(setCircleRadius(model, 1, 5, 0));
    EXPECT_FALSE(setCircleRadius(model, 0, 0, 0));
    d().feetPerPixel = 0;
    EXPECT_FALSE(setCircleRadius(model, 0, 5, 0));
    EXPECT_DOUBLE_EQ(d().plots[0].circleData->radiusPx, 0.75);
}

TEST_F(EasyToolsLogicTest, FeetAndInchesOfARadius) {
    // The length is rounded to whole inches, and twelve inches carry over into a foot: 10.96 feet
    // are 10 feet and 11.52 inches, which round to 12 and give 11 feet 0. For 2.04 the rest is
    // 0.48 inches and falls away.
    const std::vector<std::tuple<double, int, int>> cases{
        {10.96, 11, 0}, {3.5, 3, 6}, {0, 0, 0}, {2.04, 2, 0}, {7.99, 8, 0}};
    for (const auto& [feet, whole, inches] : cases) {
        const FeetInches split = splitFeetInches(feet);
        EXPECT_EQ(split.feet, whole) << feet;
        EXPECT_EQ(split.inches, inches) << feet;
    }
}

// ---- the dimension tools ----

TEST_F(EasyToolsLogicTest, APickCatchesACornerWithin36ViewPixels) {
    // At zoom 2 one map pixel covers two view pixels. The catch distance is meant on the screen,
    // so on the map it shrinks as the zoom grows.
    model.view.zoom = 2;
    d().plots = {rect(100, 100, 50, 50)};
    // Snapping is off, so a tap that catches no corner comes back unchanged.
    model.settings().snap = false;
    // 30 view pixels = 15 map pixels: the corner; 40 view pixels = 20 map pixels: the tap.
    EXPECT_EQ(pickDimensionPoint(model, {115, 100}), (EasyPoint{100, 100}));
    EXPECT_EQ(pickDimensionPoint(model, {80, 100}), (EasyPoint{80, 100}));
    // A circle's outline points are never caught.
    d().plots = {circleAt(0, 0, 10)};
    // The tap is one map pixel from the outline point at (10, 0), well within reach, and still
    // stays where it was.
    EXPECT_EQ(pickDimensionPoint(model, {11, 0}), (EasyPoint{11, 0}));
}

TEST_F(EasyToolsLogicTest, ANormalDimensionBetweenCornersIsTiedAndPlacedByTheTap) {
    model.settings().snap = false;
    // Four plots far away come first, so the plot being measured has index 4. A tie that simply
    // named the first plot would be noticed.
    for (int i = 0; i < 4; ++i) d().plots.push_back(rect(i * 200.0, 500, 10, 10));
    d().plots.push_back(rect(0, 0, 100, 100));
    model.setToolMode(toolmode::kDimension);
    tapDimension(model, {0, 0});
    // This tap catches the same corner as the first one, so both picks would be the point (0, 0).
    // It is refused and the first pick stays.
    tapDimension(model, {0.5, 0.5});
    EXPECT_EQ(lastHint(), QStringLiteral("একই পয়েন্ট আবার নেওয়া যাবে না"));
    EXPECT_EQ(model.dimensionPicks.size(), 1u);
    tapDimension(model, {100, 0});
    EXPECT_TRUE(model.dimensionAwaitingPlacement);
    EXPECT_EQ(lastHint(), QStringLiteral("ডাইমেনশন লাইন কোথায় বসবে—পাশে ট্যাপ করুন"));
    // 2 touch units off the base line, on the side of −y (the left normal of +x is (0, 1)).
    tapDimension(model, {50, -2});
    ASSERT_EQ(d().dimensions.size(), 1u);
    const EasyDimension& dim = d().dimensions[0];
    EXPECT_EQ(dim.kind, "normal");
    EXPECT_EQ(dim.plotIdx, std::optional<int>(4));
    EXPECT_EQ(dim.vertexIndexes, (std::optional<std::vector<int>>(std::vector<int>{0, 1})));
    ASSERT_TRUE(dim.placementOffset.has_value());
    // The tap was only 2 away from the base line, yet the stored offset is 9: a tap too close is
    // moved out to a least distance. Only the amount is compared, not the side.
    EXPECT_DOUBLE_EQ(std::fabs(*dim.placementOffset), 9.0);
    EXPECT_TRUE(dim.manualPlacement);
    EXPECT_FALSE(dim.centered);
    EXPECT_EQ(model.history.current()->label, "ডাইমেনশন যোগ");
    EXPECT_TRUE(model.dimensionPicks.empty());
    EXPECT_FALSE(model.dimensionAwaitingPlacement);
    // The tool stays active after the dimension is placed, ready for the next pair of points.
    EXPECT_EQ(model.toolMode, toolmode::kDimension);

    // A corner and a free point: no tie.
    tapDimension(model, {0, 0});
    tapDimension(model, {300, 300});
    addDimension(model, true, 0);
    // A tie needs corners of a plot at both ends. Here the second end is a free point, so the
    // dimension stands alone even though it starts on a corner.
    EXPECT_FALSE(d().dimensions[1].plotIdx.has_value());
    EXPECT_TRUE(d().dimensions[1].centered);
}

TEST_F(EasyToolsLogicTest, ATotalDimensionFollowsTheShorterBoundary) {
    model.settings().snap = false;
    // On the square both ways from corner 0 to corner 2 are 20 long. On the thin rectangle corner
    // 3 is 5 away directly and 205 the other way round, so the path runs against the order of the
    // corners.
    d().plots = {rect(0, 0, 10, 10), rect(100, 0, 100, 5)};
    // Equal ways round a square: forward.
    EXPECT_EQ(shorterBoundaryPath(model, 0, 0, 2), (std::vector<int>{0, 1, 2}));
    // A long thin rectangle 0-1-2-3: from 0 to 3 the short way.
    EXPECT_EQ(shorterBoundaryPath(model, 1, 0, 3), (std::vector<int>{0, 3}));
    // A corner number that the plot does not have gives an empty path.
    EXPECT_TRUE(shorterBoundaryPath(model, 1, 0, 7).empty());

    model.setToolMode(toolmode::kTotalDimension);
    finishTotalDimension(model);
    EXPECT_EQ(lastHint(), QStringLiteral("কমপক্ষে ২টি পয়েন্ট দরকার!"));
    tapDimension(model, {0, 0});
    tapDimension(model, {10, 10});
    // Only two corners were tapped. The corner between them was added from the shorter way along
    // the boundary, so the total follows the sides and not the straight line.
    EXPECT_EQ(model.dimensionPicks, (std::vector<EasyPoint>{{0, 0}, {10, 0}, {10, 10}}));
    // A normal dimension asks for its place after the second point. A total one keeps collecting
    // until it is told to stop.
    EXPECT_FALSE(model.dimensionAwaitingPlacement);
    // Back on the first pick: the placement opens instead of a new point.
    tapDimension(model, {1, 1});
    // The tap at (1, 1) catches the corner (0, 0), which is the first pick. Returning there ends
    // the collecting, and the list stays at three points.
    EXPECT_TRUE(model.dimensionAwaitingPlacement);
    EXPECT_EQ(model.dimensionPicks.size(), 3u);
    tapDimension(model, {5, 30});
    ASSERT_EQ(d().dimensions.size(), 1u);
    EXPECT_EQ(d().dimensions[0].kind, "total");
    EXPECT_EQ(d().dimensions[0].vertexIndexes,
              (std::optional<std::vector<int>>(std::vector<int>{0, 1, 2})));
}

// ---- auto dimension ----

TEST_F(EasyToolsLogicTest, AutoDimensionsOfASquareTriangleAndShortPlots) {
    EasyPlot two;
    two.points = {{0, 100}, {10, 100}};
    EasyPlot one;
    one.points = {{0, 200}};
    EasyPlot triangle;
    triangle.points = {{0, 300}, {10, 300}, {0, 310}};
    d().plots = {rect(0, 0, 10, 10), two, one, triangle};
    // The three switches are, in order: dimension a shared side once, make diagonals, make sides.
    // Four sides and one diagonal make five.
    EXPECT_EQ(generateAutoDimensions(model, {0}, true, true, true), 5);
    std::vector<std::vector<int>> corners;
    for (const auto& dim : d().dimensions) corners.push_back(*dim.vertexIndexes);
    // The diagonals start from corner 0 only, so the square gets 0-2 and not 1-3 as well. They are
    // listed after the sides.
    EXPECT_EQ(corners, (std::vector<std::vector<int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 2}}));
    EXPECT_EQ(d().dimensions.back().kind, "auto-diagonal");
    EXPECT_EQ(model.history.current()->label, "Auto Dimension তৈরি");
    d().dimensions.clear();
    // Two points have one side between them. The closing side back to the start would measure the
    // same stretch again and is not made.
    EXPECT_EQ(generateAutoDimensions(model, {1}, true, true, true), 1);
    EXPECT_EQ(generateAutoDimensions(model, {2}, true, true, true), 0);
    // A triangle has no diagonal.
    EXPECT_EQ(generateAutoDimensions(model, {3}, false, true, false), 0);
}

TEST_F(EasyToolsLogicTest, AConcavePlotGetsOnlyTheDiagonalsInsideIt) {
    // An L starting at the end of its lower arm: the diagonals to corners 2 and 3 pass through
    // the notch, only the one to corner 4 stays inside.
    EasyPlot l;
    // From corner 0 at (30, 10) the line to (0, 0) stays in the lower arm. The neighbours, corners
    // 1 and 5, are joined to corner 0 by sides and so give no diagonal.
    l.points = {{30, 10}, {10, 10}, {10, 30}, {0, 30}, {0, 0}, {30, 0}};
    d().plots = {l};
    EXPECT_EQ(generateAutoDimensions(model, {0}, true, true, false), 1);
    ASSERT_EQ(d().dimensions.size(), 1u);
    EXPECT_EQ(d().dimensions[0].vertexIndexes,
              (std::optional<std::vector<int>>(std::vector<int>{0, 4})));
}

TEST_F(EasyToolsLogicTest, ASharedSideIsDimensionedOnceAndRerunsReplace) {
    d().plots = {rect(0, 0, 10, 10), rect(10, 0, 10, 10)};
    // Two squares have eight sides, and one lies on the same stretch as a side of the other, so
    // seven remain.
    EXPECT_EQ(generateAutoDimensions(model, {0, 1}, true, false, true), 7);
    // The shared side (10,0)-(10,10) belongs to plot 0.
    int onPlot1 = 0;
    // The comparison adds one for each dimension on the second plot and nothing for the others.
    for (const auto& dim : d().dimensions) onPlot1 += dim.plotIdx == std::optional<int>(1);
    EXPECT_EQ(onPlot1, 3);
    // Again: replaced, not doubled.
    EXPECT_EQ(generateAutoDimensions(model, {0, 1}, true, false, true), 7);
    EXPECT_EQ(d().dimensions.size(), 7u);
    // Only diagonals: the sides stay.
    generateAutoDimensions(model, {0, 1}, true, true, false);
    EXPECT_EQ(std::count_if(d().dimensions.begin(), d().dimensions.end(),
                            [](const auto& dim) { return dim.kind == "auto-side"; }),
              7);
    d().dimensions.clear();
    // With the first switch off each plot is dimensioned by itself, so the common side is measured
    // twice and the count is eight.
    EXPECT_EQ(generateAutoDimensions(model, {0, 1}, false, false, true), 8);
}

TEST_F(EasyToolsLogicTest, ACircleGetsOneDiameterOnlyWithSides) {
    d().plots = {circleAt(50, 50, 5)};
    const int entries = model.history.size();
    EXPECT_EQ(generateAutoDimensions(model, {0}, true, true, false), 0);
    // A run that makes nothing leaves no entry in the history.
    EXPECT_EQ(model.history.size(), entries);
    // Index 7 is outside the list and is passed over, while the circle is still handled.
    EXPECT_EQ(generateAutoDimensions(model, {0, 7}, true, false, true), 1);
    const EasyDimension& dim = d().dimensions[0];
    EXPECT_TRUE(dim.circleDiameter);
    // The diameter lies level through the centre, from 50 - 5 to 50 + 5.
    EXPECT_EQ(dim.points, (std::vector<EasyPoint>{{45, 50}, {55, 50}}));
    // A circle has no corners of its own, so the dimension is marked by circleDiameter and carries
    // no corner numbers.
    EXPECT_FALSE(dim.vertexIndexes.has_value());
}

TEST_F(EasyToolsLogicTest, TheAutoDimensionButtonRefusesWithItsHints) {
    d().plots = {rect(0, 0, 10, 10)};
    // A new state has no plot selected. Its sides are on and its diagonals off, as the four
    // dimensions at the end of this test show.
    AutoDimensionState state;
    // A refusal comes back as the text to show, and an empty result means success. Only the
    // success message goes through the hint of the model.
    EXPECT_EQ(runAutoDimension(model, state), QStringLiteral("অন্তত একটি প্লট নির্বাচন করুন"));
    state.selected = {0};
    state.sides = false;
    EXPECT_EQ(runAutoDimension(model, state), QStringLiteral("বাহু অথবা কর্ণ নির্বাচন করুন"));
    EXPECT_TRUE(d().dimensions.empty());
    state.sides = true;
    EXPECT_FALSE(runAutoDimension(model, state).has_value());
    EXPECT_EQ(lastHint(), QStringLiteral("✓ ৪টি Dimension তৈরি হয়েছে"));
}

// ---- road pick ----

TEST_F(EasyToolsLogicTest, TheRoadPickMarksAllUnlessAllAreRoads) {
    d().plots = {rect(0, 0, 10, 10), rect(20, 0, 10, 10)};
    // The plots start out mixed, one road and one not, and the first has its labels and area
    // switched on. This lets the test see both the choice for the whole group and the hiding.
    d().plots[1].role = "road";
    d().plots[0].showLabels = true;
    d().plots[0].hideArea = false;
    // The group is decided as a whole. If each plot were simply switched over, the second one
    // would turn back into a plot here.
    applyRoadPick(model, {0, 1});
    EXPECT_TRUE(d().plots[0].isRoad());
    EXPECT_TRUE(d().plots[1].isRoad());
    EXPECT_FALSE(d().plots[0].showsSideLabels());
    EXPECT_FALSE(d().plots[0].showsArea());
    EXPECT_EQ(lastHint(), QStringLiteral("রাস্তা হিসেবে চিহ্নিত হলো"));
    EXPECT_EQ(model.history.current()->label, "রাস্তা চিহ্ন");
    // Now both are roads, so the same call takes the mark off both.
    applyRoadPick(model, {0, 1});
    EXPECT_FALSE(d().plots[0].isRoad());
    EXPECT_FALSE(d().plots[1].isRoad());
    EXPECT_EQ(lastHint(), QStringLiteral("আবার প্লট হলো"));
}

// The plain number text of the side panels' fields: a whole value without a point, any other
// value with the fewest digits that read back to it, and "0" for what is not a finite number.
TEST(EasyNumberPlainTest, WritesWholeShortestAndNotANumberAsZero) {
    const double inf = std::numeric_limits<double>::infinity();
    // The less plain cases: negative zero loses its sign, 0.1 + 0.2 needs all seventeen digits to
    // read back to the same value, and 1e20 is written out in full without an exponent.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {12.0, "12"},
        {-3.0, "-3"},
        {0.0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {2.5, "2.5"},
        {3.2004, "3.2004"},
        {1.0 / 3.0, "0.3333333333333333"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e20, "100000000000000000000"},
        {inf, "0"},
        {-inf, "0"},
        {std::nan(""), "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumberPlain(c.value).toStdString(), c.text) << c.value;
    }
}

// The quarter turn of a map header: the turn stays within [-180, 180); an index outside the maps
// turns nothing and notifies nobody.
TEST(EasyMapTurn, AQuarterTurnStaysWithinAHalfTurnEachWay) {
    EasyWorkspaceModel model;
    int notified = 0;
    // The handle is kept in a local variable until the end of the test, while the turns are being
    // counted.
    auto listening = model.listen([&] { ++notified; });
    model.maps.resize(2);
    model.maps[1].rotationDeg = 135;
    EXPECT_TRUE(rotateMap(model, 1, 90));
    // 135 and 90 make 225, which is past the limit, so a full turn is taken off and -135 remains.
    EXPECT_DOUBLE_EQ(model.maps[1].rotationDeg, -135);
    EXPECT_TRUE(rotateMap(model, 1, 90));
    EXPECT_DOUBLE_EQ(model.maps[1].rotationDeg, -45);
    model.maps[0].rotationDeg = 90;
    EXPECT_TRUE(rotateMap(model, 0, 90));
    // 90 and 90 make exactly 180. The upper limit does not belong to the range, so the value
    // becomes -180.
    EXPECT_DOUBLE_EQ(model.maps[0].rotationDeg, -180);
    EXPECT_EQ(notified, 3);
    // Two maps have the indexes 0 and 1, so 2 is the first one past the end, and -1 tests the
    // lower side.
    EXPECT_FALSE(rotateMap(model, 2, 90));
    EXPECT_FALSE(rotateMap(model, -1, 90));
    EXPECT_EQ(notified, 3);
}

}  // namespace
}  // namespace quillmark::easy
