// Drawing by measurement: a plot solved from its written lengths with its area in every unit,
// the comparison's figures and texts, the measurement sheet's answers and applying the shape.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <cmath>

#include "edit_fixture.h"
#include "shell/common/grouped_number_text.h"
#include "tools/hand_sketch/editor/sketch_measure_sheet.h"

using namespace edit_test;
using quillmark::formatGroupedBengali;

namespace {

// A 60 ft x 80 ft plot drawn roughly (about 10 ft per unit), its four sides written and one
// diagonal of 100 ft between corners 1 and 3.
SketchPlot writtenQuadrilateral() {
    // Drawn sides measure about 6.2, 7.9, 5.9 and 8.1 units, so no single scale turns them into
    // the written 60 and 80. The tests can therefore tell a solved shape from a merely rescaled
    // drawing.
    SketchPlot plot =
        SketchPlot::make("Q", {SketchVertex::make(0, 0), SketchVertex::make(6.2, 0),
                               SketchVertex::make(6.0, 7.9), SketchVertex::make(0.1, 8.1)});
    // Keys are zero-based side numbers: side i runs from corner i to the next one, and side 3
    // closes the ring back to corner 0. The texts carry no unit mark.
    plot.labels = {{0, "60"}, {1, "80"}, {2, "60"}, {3, "80"}};
    return plot;
}

// Takes zero-based corners, so the diagonal between corners 1 and 3 of the drawing is passed as 0
// and 2. The plot must already be in the document, because both ends are attached to its existing
// corners.
void addDiagonal(SketchDocument& doc, int plot, int a, int b, const std::string& text) {
    const auto& p = doc.plots[plot];
    doc.dims.push_back(SketchDimension::make("diagonal", {onCorner(p, a), onCorner(p, b)}, text));
}

// Straight distance between the side's two corners in drawing units, with any curve left out;
// callers multiply by feetPerUnit to get feet. The modulo wraps the last side back to corner 0.
double sideLength(const SketchPlot& plot, int side) {
    const int n = static_cast<int>(plot.points.size());
    return sketchPointDistance(plot.points[side].pos(), plot.points[(side + 1) % n].pos());
}

}  // namespace

// 60, 80 and 100 form a right triangle, so the diagonal splits the plot into two halves of 60 × 80
// / 2 = 2400 sq ft, 4800 in all.
TEST(SketchMeasure, QuadrilateralFromFourSidesAndADiagonalHasItsAreaInEveryUnit) {
    SketchDocument doc;
    doc.plots.push_back(writtenQuadrilateral());
    addDiagonal(doc, 0, 0, 2, "100");
    const SketchSolveResult result = solvePlot(doc, 0);
    ASSERT_TRUE(result.solution.corners.has_value());
    ASSERT_FALSE(result.solution.message.has_value());
    // A missing area falls back to 0 and fails here, before the area is dereferenced below.
    ASSERT_NEAR(result.solution.area.value_or(0), 4800, 1e-6);

    struct Row {
        const char* label;
        const char* shown;
    };
    // Rows follow the order of sketchAreaUnits(), since the loop pairs them by index. For example
    // 4800 / 435.6 = 11.019 for the first and 4800 / 720 = 6.667 for the second.
    const Row rows[] = {{"শতাংশ", "১১.০১৯"},
                        {"কাঠা", "৬.৬৬৭"},
                        {"বিঘা", "০.৩৩৩"},
                        {"একর", "০.১১০"},
                        {"বর্গমিটার", "৪৪৫.৯৪"}};
    // Has to be an assertion that stops the test: with fewer units than rows the loop would index
    // past the end of the unit list.
    ASSERT_EQ(sketchAreaUnits().size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& unit = sketchAreaUnits()[i];
        EXPECT_EQ(unit.label, rows[i].label);
        // The number of decimals comes from the unit itself: three for the first four rows, two
        // for square metres.
        EXPECT_EQ(formatGroupedBengali(unit.decimals, areaInUnit(unit, *result.solution.area)),
                  rows[i].shown)
            << unit.label;
    }
}

// Each solved corner is the drawn one times 10, so the fit should find a scale of 10 with no
// rotation and leave nothing over at the corners.
TEST(SketchMeasure, ComparisonOfAShapeDrawnToScaleHasTheScaleAndNoShift) {
    const std::vector<Vec2> drawn = {{0, 0}, {6, 0}, {6, 8}, {0, 8}};
    const std::vector<Vec2> solved = {{0, 0}, {60, 0}, {60, 80}, {0, 80}};
    // The written lengths are listed by side. Side 2 has none, and it must stay empty in the
    // result instead of turning into 0.
    const auto fit = compareSolvedShape(drawn, solved, {60.0, 80.0, std::nullopt, 80.0});
    ASSERT_TRUE(fit.has_value());
    EXPECT_NEAR(fit->feetPerUnit, 10, 1e-9);
    EXPECT_NEAR(fit->rotation, 0, 1e-9);
    EXPECT_NEAR(rmsCornerShift(*fit), 0, 1e-9);
    ASSERT_EQ(fit->sides.size(), 4u);
    // The drawn length is given in feet through the fitted scale: 8 units × 10 = 80.
    EXPECT_NEAR(fit->sides[1].drawnFeet, 80, 1e-9);
    EXPECT_FALSE(fit->sides[2].writtenFeet.has_value());
    // The overlay is the solved shape brought back into drawing units, so for a drawing already to
    // scale it falls on the drawn corners.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_NEAR(fit->overlay[i].x, drawn[i].x, 1e-9);
        EXPECT_NEAR(fit->overlay[i].y, drawn[i].y, 1e-9);
    }
    EXPECT_EQ(cornerShiftLine(*fit), "কোণার সরণ: ১→০′, ২→০′, ৩→০′, ৪→০′");
    // Unequal lists and coincident drawn corners give no comparison.
    EXPECT_FALSE(compareSolvedShape(drawn, {{0, 0}, {1, 1}}, {}).has_value());
    // Three corners at one point have no extent, so no scale can be derived from them.
    EXPECT_FALSE(
        compareSolvedShape({{1, 1}, {1, 1}, {1, 1}}, {{0, 0}, {1, 0}, {0, 1}}, {}).has_value());
}

TEST(SketchMeasure, RmsShiftAndCentroidOfNothing) {
    SketchShapeComparison fit;
    // With no corners the mean would be 0 / 0; the result has to be a plain 0, hence the exact
    // comparison.
    EXPECT_EQ(rmsCornerShift(fit), 0);
    fit.cornerShifts = {3, 4};
    // Root of the mean square: (9 + 16) / 2 = 12.5.
    EXPECT_NEAR(rmsCornerShift(fit), std::sqrt(12.5), 1e-12);
    EXPECT_EQ(cornerCentroid({}), (Vec2{0, 0}));
    EXPECT_EQ(cornerCentroid({{0, 0}, {4, 2}}), (Vec2{2, 1}));
}

TEST(SketchMeasure, TextsOfTheSheetAndPanel) {
    struct FeetCase {
        double feet;
        const char* text;
    };
    // Inches are rounded to a tenth before the split is final: 10.999 ft is 10 ft 11.988 in, which
    // rounds to 12.0 and carries into 11′. 10.52 ft leaves 6.24 in, shown as 6.2, and 10.004 ft
    // leaves 0.048 in, which rounds to zero and drops the inch part.
    for (const auto& c : {FeetCase{10.999, "১১′"}, FeetCase{10.5, "১০′-৬″"},
                          FeetCase{10.52, "১০′-৬.২″"}, FeetCase{10.004, "১০′"}, FeetCase{0, "০′"}})
        EXPECT_EQ(formatFeetInches(c.feet), c.text) << c.feet;
    // A negative length is its size with a minus; one that rounds to 0′ has no minus. Inches go to
    // the tenth here, so -0.004999 ft (0.06 inches) is still a tenth of an inch.
    for (const auto& c :
         {FeetCase{-0.001, "০′"}, FeetCase{-0.5, "-০′-৬″"}, FeetCase{-1234.5, "-১২৩৪′-৬″"},
          FeetCase{-0.004999, "-০′-০.১″"}, FeetCase{-0.004, "০′"}, FeetCase{11.96 / 12, "১′"},
          FeetCase{-11.96 / 12, "-১′"}, FeetCase{-11.94 / 12, "-০′-১১.৯″"}})
        EXPECT_EQ(formatFeetInches(c.feet), c.text) << c.feet;

    struct DiffCase {
        double drawn;
        std::optional<double> written;
        const char* text;
        MeasureTone tone;
    };
    // The percentage is (drawn − written) / written, so 11 against 10 is +10.0% and 0.0625 against
    // 2 is −96.875%, shown as −96.9%. Here 2% is still good, 5% and 10% warn, and 20% is bad. A
    // written 0 gives +0.0% instead of a division by zero. The minus is the typographic sign,
    // unlike the plain hyphen in the feet and inches texts.
    for (const auto& c : {DiffCase{11, 10.0, "+১০.০%", MeasureTone::warn},
                          DiffCase{12, 10.0, "+২০.০%", MeasureTone::bad},
                          DiffCase{9.5, 10.0, "−৫.০%", MeasureTone::warn},
                          DiffCase{10.2, 10.0, "+২.০%", MeasureTone::good},
                          DiffCase{5, 0.0, "+০.০%", MeasureTone::good},
                          // A side drawn eleven times too long: the difference has one decimal
                          // and no thousands separator.
                          DiffCase{110, 10.0, "+১০০০.০%", MeasureTone::bad},
                          DiffCase{0.0625, 2.0, "−৯৬.৯%", MeasureTone::bad},
                          DiffCase{5, std::nullopt, "—", MeasureTone::muted}}) {
        const ToneText shown = compareDifference(c.drawn, c.written);
        EXPECT_EQ(shown.text, c.text) << c.drawn;
        EXPECT_EQ(shown.tone, c.tone) << c.drawn;
    }

    // The typed text is repeated unchanged and followed by the value read from it, so a misread
    // length can be noticed.
    EXPECT_EQ(measureRowValue(std::string("12'-6\""), 12.5).text, "12'-6\" = ১২.৫ ফুট");
    // Text without a value is flagged as not a number, while no text, or spaces alone, counts as a
    // missing measurement.
    EXPECT_EQ(measureRowValue(std::string("abc"), std::nullopt).text,
              std::string("abc") + " (সংখ্যা নয়)");
    EXPECT_EQ(measureRowValue(std::string("abc"), std::nullopt).tone, MeasureTone::warn);
    EXPECT_EQ(measureRowValue(std::nullopt, std::nullopt).text, "মাপ নেই");
    EXPECT_EQ(measureRowValue(std::string("  "), std::nullopt).text, "মাপ নেই");

    // Three side lengths fix a triangle on their own. Each further corner needs one more diagonal,
    // so five corners ask for 5 − 3 = 2.
    EXPECT_EQ(diagonalHint(3), "তিন কোণার জমিতে কর্ণ লাগে না।");
    EXPECT_EQ(diagonalHint(5), std::string("৫") + " কোণার জমিতে কমপক্ষে " + "২" + "টি কর্ণ লাগবে — " +
                                   "\"কর্ণ\"" + " টুল দিয়ে দুই বিপরীত কোণায় ট্যাপ করে মাপ লিখুন।");
}

TEST(SketchMeasureSheet, ShowsTheSolvedAreaAndActsOnItsAnswers) {
    EditFixture f;
    f.doc().plots.push_back(writtenQuadrilateral());
    addDiagonal(f.doc(), 0, 0, 2, "100");
    // Answers are queued before the sheet opens, and settle() has to run before their effects are
    // checked.
    f.answers.push_back(std::string("unit-scale"));
    // The unit decides what the unit-scale answer stores: one drawing unit becomes one metre,
    // 3.28084 ft.
    f.doc().unit = "meter";
    f.editor->openMeasureSheet(0);
    f.settle();
    ASSERT_EQ(f.titles.back(), "মাপ অনুযায়ী আঁকুন");
    EXPECT_EQ(f.editor->selection, (EditorSelection{"plot", 0, -1}));
    EXPECT_NE(f.control("hs-solve-apply"), nullptr);
    EXPECT_NE(f.control("hs-measure-add-diagonal"), nullptr);
    EXPECT_EQ(f.control("hs-measure-error"), nullptr);
    // The sheet was built before the answer: no scale yet, so clearing it is disabled.
    auto* clear = f.control<QPushButton>("hs-scale-clear");
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isEnabled());
    ASSERT_TRUE(f.doc().feetPerUnit.has_value());
    EXPECT_DOUBLE_EQ(*f.doc().feetPerUnit, 3.28084);
    EXPECT_EQ(f.editor->undoStack.size(), 1u);

    f.answers.push_back(std::string("clear-scale"));
    f.editor->openMeasureSheet(0);
    f.settle();
    // The button keeps the state it had when this second sheet was built, with a scale set, even
    // though the answer has removed the scale by now.
    EXPECT_TRUE(f.control<QPushButton>("hs-scale-clear")->isEnabled());
    EXPECT_FALSE(f.doc().feetPerUnit.has_value());
    EXPECT_EQ(f.editor->undoStack.size(), 2u);

    // Closing the sheet without an answer changes nothing.
    f.editor->openMeasureSheet(0);
    f.settle();
    EXPECT_EQ(f.editor->undoStack.size(), 2u);
}

TEST(SketchMeasureSheet, TriangleNeedsNoDiagonalAndUnsolvedPlotShowsTheError) {
    EditFixture f;
    // No side is labelled, so the plot cannot be solved. The diagonal hint and the error are
    // independent of each other and both appear.
    f.doc().plots.push_back(SketchPlot::make(
        "T", {SketchVertex::make(0, 0), SketchVertex::make(4, 0), SketchVertex::make(0, 3)}));
    f.editor->openMeasureSheet(0);
    f.settle();
    auto* hint = f.control<QLabel>("hs-measure-diagonal-hint");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text().toStdString(), "তিন কোণার জমিতে কর্ণ লাগে না।");
    EXPECT_EQ(f.control("hs-measure-add-diagonal"), nullptr);
    EXPECT_NE(f.control("hs-measure-error"), nullptr);
    EXPECT_EQ(f.control("hs-solve-apply"), nullptr);
}

TEST(SketchMeasureSheet, SideAnswerAsksTheLengthAndStoresItWithOneUndoEntry) {
    EditFixture f;
    f.doc().plots.push_back(writtenQuadrilateral());
    // The queue order matters: the first answer goes to the measurement sheet and picks side 1,
    // the second is the text for the length sheet that this choice opens.
    f.answers.push_back(std::string("side:1"));
    f.answers.push_back(std::string("82'-6\""));
    f.editor->openMeasureSheet(0);
    f.settle();
    EXPECT_EQ(f.titles.back(), "বাহুর মাপ");
    // The label keeps the text as written, not a number converted from it.
    EXPECT_EQ(f.doc().plots[0].labels.at(1), "82'-6\"");
    EXPECT_EQ(f.editor->undoStack.size(), 1u);

    // An empty text removes the label; a locked plot refuses.
    f.answers.push_back(std::string());
    f.editor->editSideMeasure(0, 1);
    f.settle();
    EXPECT_EQ(f.doc().plots[0].labels.count(1), 0u);
    f.doc().plots[0].locked = true;
    f.editor->editSideMeasure(0, 0);
    f.settle();
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
    EXPECT_EQ(f.doc().plots[0].labels.at(0), "60");
}

TEST(SketchApplyShape, WithoutScaleStoresTheFittedScaleAndMovesSharedCorners) {
    EditFixture f;
    f.doc().plots.push_back(writtenQuadrilateral());
    addDiagonal(f.doc(), 0, 0, 2, "100");
    // A line that starts on corner 2 (shared node) and ends elsewhere.
    auto& corner = f.doc().plots[0].points[2];
    // The line's first vertex carries the plot corner's nodeId, which marks the two as one shared
    // node; the other end has no link to the plot.
    f.doc().lines.push_back(SketchLine::make(
        "L",
        {SketchVertex::make(corner.x, corner.y, {}, corner.nodeId), SketchVertex::make(20, 20)}));
    f.editor->startCompare(0);
    ASSERT_TRUE(f.editor->compareIndex.has_value());
    EXPECT_EQ(f.editor->compareOpacity, 0.5);

    ASSERT_TRUE(f.editor->applyMeasuredShape(0));
    const auto& plot = f.doc().plots[0];
    ASSERT_TRUE(f.doc().feetPerUnit.has_value());
    // No scale was set beforehand, so applying stores the fitted one. Drawing units times this
    // scale must give back the written feet.
    const double s = *f.doc().feetPerUnit;
    EXPECT_NEAR(sideLength(plot, 0) * s, 60, 1e-6);
    EXPECT_NEAR(sideLength(plot, 1) * s, 80, 1e-6);
    EXPECT_NEAR(sketchPointDistance(plot.points[0].pos(), plot.points[2].pos()) * s, 100, 1e-6);
    // Compared exactly, because the shared end must land on the corner itself; a tiny gap would
    // already part the line from the plot.
    EXPECT_EQ(f.doc().lines[0].points[0].pos(), plot.points[2].pos());
    EXPECT_EQ(f.doc().lines[0].points[1].pos(), (Vec2{20, 20}));
    EXPECT_FALSE(f.editor->compareIndex.has_value());
    // Corners, shared line end and scale are undone together as one entry, and starting the
    // comparison adds none of its own.
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
    EXPECT_EQ(f.lastToast(), std::string("মাপ অনুযায়ী আকৃতি বসানো হয়েছে — ") + "১১.০১৯" + " শতাংশ");
}

TEST(SketchApplyShape, KeepsAnExistingScaleDropsCurvesAndUndoBringsThemBack) {
    EditFixture f;
    f.doc().plots.push_back(writtenQuadrilateral());
    f.doc().plots[0].curves[0] = {0, -1};
    addDiagonal(f.doc(), 0, 0, 2, "100");
    f.doc().feetPerUnit = 5;
    ASSERT_TRUE(f.editor->applyMeasuredShape(0));
    EXPECT_EQ(f.doc().feetPerUnit, 5);
    // The existing 5 ft per unit is kept, so the 60 ft side becomes 60 / 5 = 12 units long.
    EXPECT_NEAR(sideLength(f.doc().plots[0], 0), 12, 1e-6);
    EXPECT_TRUE(f.doc().plots[0].curves.empty());
    f.editor->undo();
    ASSERT_EQ(f.doc().plots[0].curves.count(0), 1u);
    // Side 0 has its drawn end at 6.2 again, so undo restores the corners as well as the curve.
    EXPECT_EQ(f.doc().plots[0].points[1].pos(), (Vec2{6.2, 0}));
}

TEST(SketchApplyShape, RefusesLockedAndUnsolvedPlots) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 6, 8));
    EXPECT_FALSE(f.editor->applyMeasuredShape(0));
    EXPECT_EQ(f.toasts.back(), (std::pair<std::string, bool>{"বাহুর মাপ লিখুন", true}));
    f.editor->startCompare(0);
    EXPECT_FALSE(f.editor->compareIndex.has_value());
    EXPECT_TRUE(f.toasts.back().second);

    // The plot is now one that can be solved, so the refusal below comes from the lock and not
    // from missing lengths.
    f.doc().plots[0] = writtenQuadrilateral();
    addDiagonal(f.doc(), 0, 0, 2, "100");
    f.doc().plots[0].locked = true;
    EXPECT_FALSE(f.editor->applyMeasuredShape(0));
    EXPECT_EQ(f.lastToast(), "Layer locked—আগে unlock করুন");
    EXPECT_TRUE(f.editor->undoStack.empty());
}

// Covers the choice of target: no plot and two unselected plots are each refused with their own
// message, while a single plot is taken without being selected.
TEST(SketchCompareToggle, NeedsOneTargetPlot) {
    EditFixture f;
    f.editor->toggleCompare();
    EXPECT_EQ(f.lastToast(), "আগে প্লট আঁকুন");
    f.doc().plots.push_back(writtenQuadrilateral());
    addDiagonal(f.doc(), 0, 0, 2, "100");
    f.doc().plots.push_back(rectangle(20, 0, 5, 5));
    f.editor->toggleCompare();
    EXPECT_EQ(f.lastToast(), "আগে একটি প্লট নির্বাচন করুন");
    f.doc().plots.pop_back();
    f.editor->toggleCompare();
    EXPECT_EQ(f.editor->compareIndex, 0);
    // A second toggle ends the comparison and must clear the index and the solved shape together.
    f.editor->toggleCompare();
    EXPECT_FALSE(f.editor->compareIndex.has_value());
    EXPECT_FALSE(f.editor->compareShape.has_value());
}

TEST(SketchComparePanelView, ShowsTheSidesMixesAndApplies) {
    EditFixture f;
    // Drawn 11 x 8 units for a written 10 x 8 ft rectangle with its diagonal.
    f.doc().plots.push_back(rectangle(0, 0, 11, 8));
    f.doc().plots[0].labels = {{0, "10"}, {1, "8"}, {2, "10"}, {3, "8"}};
    // The diagonal of a 10 × 8 rectangle: √(100 + 64) ≈ 12.806248.
    addDiagonal(f.doc(), 0, 0, 2, "12.806248");
    f.editor->startCompare(0);
    ASSERT_TRUE(f.editor->compareShape.has_value());
    QWidget host;
    // Declared after its parent, the panel is destroyed first and detaches itself; in the reverse
    // order the host would delete a child that lives on the stack.
    SketchComparePanel panel(*f.editor, &host);
    for (int side = 0; side < 4; ++side) {
        auto* diff = panel.findChild<QLabel*>(QStringLiteral("hs-compare-diff-%1").arg(side));
        ASSERT_NE(diff, nullptr);
        EXPECT_EQ(diff->text().toStdString(),
                  compareDifference(f.editor->compareShape->sides[side].drawnFeet,
                                    f.editor->compareShape->sides[side].writtenFeet)
                      .text);
    }
    EXPECT_EQ(panel.findChild<QLabel*>(QStringLiteral("hs-compare-shifts"))->text().toStdString(),
              cornerShiftLine(*f.editor->compareShape));
    // The long sides drawn too long show as more than written, the short ones as less.
    EXPECT_GT(f.editor->compareShape->sides[0].drawnFeet, 10);
    // One scale has to serve both directions. The long sides ask for 10 / 11 ≈ 0.909 and the short
    // ones for 8 / 8 = 1, so with any scale between them 11 units come out above 10 ft and 8 units
    // below 8 ft.
    EXPECT_LT(f.editor->compareShape->sides[1].drawnFeet, 8);

    auto* mix = panel.findChild<QSlider*>(QStringLiteral("hs-compare-mix"));
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(mix->value(), 50);
    // The slider counts in percent while compareOpacity is a fraction, so 80 becomes 0.8. The
    // signal is handled during the call, so no settle() is needed.
    mix->setValue(80);
    EXPECT_DOUBLE_EQ(f.editor->compareOpacity, 0.8);

    panel.findChild<QPushButton*>(QStringLiteral("hs-compare-apply"))->click();
    EXPECT_FALSE(f.editor->compareIndex.has_value());
    ASSERT_TRUE(f.doc().feetPerUnit.has_value());
    EXPECT_NEAR(sideLength(f.doc().plots[0], 0) * *f.doc().feetPerUnit, 10, 1e-6);
    EXPECT_EQ(f.editor->undoStack.size(), 1u);
}

TEST(SketchComparePanelView, MiddleLiesOnTheCardsWhite) {
    EditFixture f;
    f.doc().plots.push_back(rectangle(0, 0, 11, 8));
    f.doc().plots[0].labels = {{0, "10"}, {1, "8"}, {2, "10"}, {3, "8"}};
    addDiagonal(f.doc(), 0, 0, 2, "12.806248");
    f.editor->startCompare(0);
    ASSERT_TRUE(f.editor->compareShape.has_value());
    QWidget host;
    host.resize(420, 900);
    SketchComparePanel panel(*f.editor, &host);
    panel.resize(400, 880);
    // Showing the host gets the layout done, so the scroll area has its real size when the blank
    // spot is worked out.
    host.show();
    auto* scroll = panel.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    const QImage shot = panel.grab().toImage();
    // A blank spot below the middle's last line, inside the scrolling area.
    const QPoint blank =
        scroll->viewport()->mapTo(&panel, QPoint(scroll->viewport()->width() - 4,
                                                 scroll->viewport()->height() - 4));
    // The grabbed image is in device pixels and the point in logical ones, so it is scaled by the
    // pixel ratio first. Comparing colour names leaves alpha out and gives a readable failure.
    EXPECT_EQ(shot.pixelColor(blank * shot.devicePixelRatio()).name().toStdString(),
              QColor(Qt::white).name().toStdString());
}
