// The long-press sheets on the launcher's Freeform page as the program assembles it: a press held
// on a divided plot, its side, corner or label, or on a text, dimension or point opens the
// object's sheet, and its rows change the project (each one undo step).

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QSlider>
#include <QString>
#include <QTest>
#include <cmath>
#include <iostream>
#include <variant>

#include "freeform/document/project_document.h"
#include "freeform/geometry/boundary_geometry.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/group_states.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/area_fix_session.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/sheets/annotation_sheets.h"
#include "freeform/sheets/plot_sheets.h"
#include "freeform/tools/partition_tools.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/program_glyph.h"

namespace quillmark::freeform::testing {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

// These tests drive the assembled page with real mouse and key events: they hold the mouse on an
// object until its sheet opens, click rows and dialogs by key, then read the document, the painted
// canvas and the undo stack. Plan points are turned into canvas pixels through the current zoom
// and pan, so a press lands where the object is drawn. Dialogs, commands and repaints finish in
// the event loop, so the tests pump it before checking. A sheet must be closed before the next
// long press, and plot corners are copied before an edit so that old and new can be compared.
class ObjectSheetsPage : public AssembledDividerPage {
  protected:
    // The divided triangle with one fixed plot (one decimal unless told), the selection tool
    // active.
    void openDividedPlot(double decimals = 1.0) {
        // A fatal assertion inside a helper leaves only that helper. The wrapper makes the caller
        // stop too, instead of going on with a page that never opened.
        ASSERT_NO_FATAL_FAILURE(openPage());
        ASSERT_NO_FATAL_FAILURE(enterDivision());
        // The command answers with a future that completes in the event loop, so the plot can be
        // relied on only after pumping until it is done.
        auto fixed = ws->runCommand("partition.addFixedPlot", canvas, std::any(decimals));
        ASSERT_TRUE(pumpUntil([&] { return fixed.isCompleted(); }));
        ASSERT_EQ(ws->document().subPlots.size(), 1u);
        ws->setToolMode(std::string("partition"));
        pumpTurns(3);
        ASSERT_EQ(tool(), "partition");
    }

    // Answers "none" when no tool is active, so a comparison fails with a readable value instead
    // of following a null pointer.
    std::string tool() const { return ws->activeTool() ? ws->activeTool()->id(*ws) : "none"; }

    // Canvas pixel = plan coordinate times zoom plus pan, rounded to the nearest whole pixel, so a
    // press can be up to half a pixel off on each axis.
    QPoint screenOf(PlanePoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x * ws->zoom() + ws->panX())),
                      static_cast<int>(std::lround(p.y * ws->zoom() + ws->panY())));
    }

    // An entry of another kind makes std::get throw. The reference leads into the document, so ask
    // again after an edit or an undo.
    const SubPlotRecord& record(int i = 0) const {
        return std::get<SubPlotRecord>(ws->document().subPlots[static_cast<std::size_t>(i)]);
    }
    // Returns copies, so the corners taken before an edit stay as they were while the document
    // changes.
    std::vector<PlanePoint> plotPoints(int i = 0) const {
        std::vector<PlanePoint> out;
        for (const BoundaryPoint& p : record(i).points) out.push_back({p.x, p.y});
        return out;
    }
    // This is the mean of the corners, not the area centroid. The tests use it as the place of the
    // plot's label.
    PlanePoint centroid(int i = 0) const {
        PlanePoint c{0, 0};
        const auto points = plotPoints(i);
        for (const PlanePoint& p : points) {
            c.x += p.x / static_cast<double>(points.size());
            c.y += p.y / static_cast<double>(points.size());
        }
        return c;
    }

    // Holds the mouse on the canvas at `at` until a sheet opens; answers it (null when none).
    // A sheet that a row closed just before stays on screen until its closing frames have run,
    // later when the machine is busy: the press waits until it has gone, so that it is not taken
    // for the sheet this press opens (the mouse let go at once, before the press was long).
    QWidget* longPress(QPoint at) {
        const QString key = QStringLiteral("workspace-menu-panel");
        if (!pumpUntil([&] { return findShown<QWidget>(key) == nullptr; })) return nullptr;
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
        QWidget* panel = nullptr;
        // The result of the wait is not needed: if time runs out, the panel is still null and that
        // is what the caller gets.
        pumpUntil([&] {
            panel = findShown<QWidget>(key);
            return panel != nullptr;
        });
        // The button is let go only after the sheet has appeared or the wait has run out; an
        // earlier release would turn the hold into a plain click.
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(2);
        return panel;
    }

    // Clicks the row keyed `key` of the open sheet.
    void pressRow(QWidget* panel, const QString& key) {
        ASSERT_NE(panel, nullptr);
        // The sheet found at the press may have been built again since (the workspace rebuilds
        // its panels as it changes, later when the machine is busy): press the row of the sheet
        // that is open now, never through a pointer that may be gone.
        QWidget* open = findShown<QWidget>(QStringLiteral("workspace-menu-panel"));
        ASSERT_NE(open, nullptr) << "no sheet is open to press " << key.toStdString();
        auto* row = framework::findByKey<QAbstractButton>(open, key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        QTest::mouseClick(row, Qt::LeftButton);
        pumpTurns(3);
    }

    // A sheet without a title label gives an empty string, so a title check fails without a crash.
    QString panelTitle(QWidget* panel) {
        auto* title = framework::findByKey<QLabel>(panel, QStringLiteral("workspace-menu-title"));
        return title ? title->text() : QString();
    }

    // The whole text of one label must match; a part of a longer line does not count.
    static bool panelShows(QWidget* panel, const QString& text) {
        for (QLabel* label : panel->findChildren<QLabel*>()) {
            if (label->text() == text) return true;
        }
        return false;
    }

    QColor paintedAt(PlanePoint p) {
        pumpTurns(2);
        const QImage image = canvas->grab().toImage();
        // The grabbed image is in device pixels while screenOf answers logical ones, so the point
        // is scaled by the device pixel ratio: (100, 50) becomes (200, 100) on a display with
        // ratio 2.
        const QPoint at = screenOf(p) * canvas->devicePixelRatioF();
        return image.pixelColor(at);
    }

    // Runs an autosave, waits for it and reads the plot back from the store, so the checks see
    // what was written and not the document in memory.
    Json savedPlot(int i = 0) {
        bool saved = false;
        ws->autosaveNow(true).then([&saved](bool) { saved = true; });
        EXPECT_TRUE(pumpUntil([&] { return saved; }));
        const std::optional<AutosaveEntry> entry = store->readAutosave();
        if (!entry) return Json();
        return entry->data["subPlots"][static_cast<std::size_t>(i)];
    }
};

TEST_F(ObjectSheetsPage, APlotIsRenamedRecolouredLockedAndDeletedFromItsSheet) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    // Off the label, inside the plot: a quarter of the way from the centroid to a corner.
    const PlanePoint corner = plotPoints()[0];
    const PlanePoint c = centroid();
    // The factor 0.5 puts the press midway between the centroid and that corner, away from the
    // label in the middle and from the corner and the sides, which have sheets of their own.
    const PlanePoint inside{c.x + (corner.x - c.x) * 0.5, c.y + (corner.y - c.y) * 0.5};
    QWidget* sheet = longPress(screenOf(inside));
    ASSERT_NE(sheet, nullptr) << "a long press inside the plot opens no sheet";
    // The long press also makes the plot the active one. The undo size is read after it, so only
    // what the dialog saves is counted.
    EXPECT_EQ(ws->activeSubPlotIdx(), 0);
    const std::size_t undoBefore = ws->undoHistory().undoStack().size();

    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("plot-sheet-name")));
    auto* field = waitShown<QLineEdit>(QStringLiteral("plot-name-field"));
    ASSERT_NE(field, nullptr);
    field->selectAll();
    // The name is typed with spaces around it, and the checks after saving expect "South 7", so
    // the save has to trim it.
    QTest::keyClicks(field, QStringLiteral("  South 7 "));
    // The workspace telling its listeners of a change leaves the field being typed in, and what
    // is typed, as they were.
    QPointer<QLineEdit> typed(field);
    // The QPointer turns null if the field is deleted, which shows a rebuild even when a new field
    // with the same key has taken its place.
    ws->notifyListeners();
    quillmark::testing::pumpTurns(4);
    ASSERT_FALSE(typed.isNull());
    EXPECT_EQ(findShown<QLineEdit>(QStringLiteral("plot-name-field")), field);
    EXPECT_EQ(field->text(), QStringLiteral("  South 7 "));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("swatch-#f87171")));
    auto* slider = findShown<QSlider>(QStringLiteral("plot-opacity-slider"));
    ASSERT_NE(slider, nullptr);
    // The slider counts in percent, so 90 is stored as a fill opacity of 0.9.
    slider->setValue(90);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("plot-name-save")));
    // Name, colour and opacity are saved together and must add exactly one undo step.
    ASSERT_TRUE(pumpUntil([&] { return record().label == std::optional<std::string>("South 7"); }));
    EXPECT_EQ(record().color, std::optional<std::string>("#f87171"));
    EXPECT_NEAR(record().fillOpacity.value_or(0), 0.9, 1e-9);
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoBefore + 1);
    // The canvas fills the plot in the new colour and labels it with the new name.
    const QColor fill = paintedAt(inside);
    EXPECT_GT(fill.red() - fill.green(), 60) << fill.name().toStdString();
    EXPECT_EQ(workspaceGeometryCache(*ws)->subPlots[0].label, "South 7");
    // The saved project holds them.
    const Json saved = savedPlot();
    EXPECT_EQ(saved.value("label", std::string()), "South 7");
    EXPECT_EQ(saved.value("color", std::string()), "#f87171");

    // Area lock toggles with its toast; unlocking keeps the target.
    const bool wasLocked = record().areaLocked.value_or(false);
    // A lock that was never set counts as unlocked. The start state is read and not assumed, so
    // both the flag and the toast are checked against its opposite.
    sheet = longPress(screenOf(inside));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("plot-sheet-lock")));
    EXPECT_EQ(record().areaLocked.value_or(false), !wasLocked);
    EXPECT_TRUE(toastShown(*ws, wasLocked ? "ক্ষেত্রফল আনলক করা হয়েছে।" : "ক্ষেত্রফল লক করা হয়েছে।"));
    // Undoing the lock here keeps the history simple for the end of the test: the next undo there
    // brings the deleted plot back and the one after it reverts the rename.
    ws->undo();
    EXPECT_EQ(record().areaLocked.value_or(false), wasLocked);

    // Deleting it leaves no sub-plot; undo brings it back with its name.
    sheet = longPress(screenOf(inside));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("plot-sheet-delete")));
    EXPECT_TRUE(ws->document().subPlots.empty());
    // With its plot gone, the active index falls back to -1, which stands for no plot.
    EXPECT_EQ(ws->activeSubPlotIdx(), -1);
    EXPECT_TRUE(toastShown(*ws, "প্লট ডিলিট করা হয়েছে।"));
    ws->undo();
    ASSERT_EQ(ws->document().subPlots.size(), 1u);
    EXPECT_EQ(record().label, std::optional<std::string>("South 7"));
    // And undo takes the rename back too.
    ws->undo();
    EXPECT_NE(record().label, std::optional<std::string>("South 7"));
}

// Side i runs from corner i to the next one, and the remainder wraps the last side back to corner
// 0.
double sideLength(const std::vector<PlanePoint>& points, int side) {
    const PlanePoint a = points[static_cast<std::size_t>(side)];
    const PlanePoint b = points[(static_cast<std::size_t>(side) + 1) % points.size()];
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Sums the cross products of neighbouring corners and halves the result. For a 2 x 3 rectangle
// from the origin the terms are 0, 6, 6 and 0, giving 12 and an area of 6. The absolute value
// makes the winding direction irrelevant.
double polygonArea(const std::vector<PlanePoint>& points) {
    double twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PlanePoint a = points[i];
        const PlanePoint b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

TEST_F(ObjectSheetsPage, ASideTypedInItsSheetGetsThatLengthTowardsTheTappedEnd) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    const std::vector<PlanePoint> before = plotPoints();
    ASSERT_GE(before.size(), 3u);
    const PlanePoint a = before[0];
    const PlanePoint b = before[1];
    // The middle of the side is as far as possible from both corners, so the press opens the
    // side's sheet and not a corner's.
    const PlanePoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    QWidget* sheet = longPress(screenOf(middle));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("side-sheet-length")));
    auto* feet = waitShown<QLineEdit>(QStringLiteral("edge-length-ft"));
    ASSERT_NE(feet, nullptr);
    feet->selectAll();
    QTest::keyClicks(feet, QStringLiteral("15"));
    // The inches field is filled only when it is shown. With both fields typed, 15 feet 6 inches
    // makes the 15.5 checked below.
    if (auto* inches = findShown<QLineEdit>(QStringLiteral("edge-length-in"))) {
        inches->selectAll();
        QTest::keyClicks(inches, QStringLiteral("6"));
    }
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("edge-length-save")));
    // Saving the dialog does not move anything yet. It leaves a pending change that waits for the
    // user to tap the end that should move.
    ASSERT_TRUE(pumpUntil([&] { return pendingSideEditOf(*ws).has_value(); }));
    EXPECT_TRUE(toastShown(*ws, "ক্যানভাসে কোন দিকে বাহুটি বাড়বে/কমবে তা নির্বাচন করুন"));
    // A tap on the side's end picks the end that moves; the start stays.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, screenOf(b));
    ASSERT_TRUE(pumpUntil([&] { return !pendingSideEditOf(*ws).has_value(); }));
    const std::vector<PlanePoint> after = plotPoints();
    // The tapped corner moved and corner 0 stayed, so the whole change of length shows at corner
    // 1.
    EXPECT_NEAR(sideLength(after, 0), 15.5, 1e-6);
    EXPECT_NEAR(after[0].x, a.x, 1e-9);
    EXPECT_NEAR(after[0].y, a.y, 1e-9);
    // The direction is kept.
    EXPECT_NEAR((after[1].x - a.x) * (b.y - a.y) - (after[1].y - a.y) * (b.x - a.x), 0, 1e-6);
    // The division panel's review card shows what the new length did to the plot's area.
    const std::optional<AreaReview> review = areaReviewOf(*ws);
    // The review must carry both areas. They are compared with areas computed here from the
    // corners copied before the edit and from those read after it.
    ASSERT_TRUE(review);
    EXPECT_EQ(review->plotIndex, 0);
    EXPECT_NEAR(review->previousArea, polygonArea(before), 1e-6);
    EXPECT_NEAR(review->newArea, polygonArea(after), 1e-6);
    // Guards the two checks above: if the area had hardly changed, swapped or equal values could
    // pass unnoticed.
    EXPECT_GT(std::abs(review->newArea - review->previousArea), 0.01);
    ASSERT_TRUE(pumpUntil([&] { return findShown<QWidget>(QStringLiteral("area-review-card")); }));
    auto* change = findShown<QLabel>(QStringLiteral("area-review-change"));
    ASSERT_NE(change, nullptr);
    EXPECT_TRUE(change->text().contains(QStringLiteral(" → "))) << change->text().toStdString();
    // The length change is one step, so a single undo restores the side.
    ws->undo();
    EXPECT_NEAR(sideLength(plotPoints(), 0), sideLength(before, 0), 1e-9);
}

// Escape on the canvas drops a side change that waits for its moving end: its badges go, and a
// tap on the end afterwards moves nothing.
TEST_F(ObjectSheetsPage, EscapeDropsASideChangeWaitingForItsEnd) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    const std::vector<PlanePoint> before = plotPoints();
    ASSERT_GE(before.size(), 3u);
    const PlanePoint a = before[0];
    const PlanePoint b = before[1];
    const PlanePoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    QWidget* sheet = longPress(screenOf(middle));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("side-sheet-length")));
    auto* feet = waitShown<QLineEdit>(QStringLiteral("edge-length-ft"));
    ASSERT_NE(feet, nullptr);
    feet->selectAll();
    QTest::keyClicks(feet, QStringLiteral("15"));
    // Only the feet are typed, since the exact length does not matter here: the change is dropped
    // before it is applied.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("edge-length-save")));
    ASSERT_TRUE(pumpUntil([&] { return pendingSideEditOf(*ws).has_value(); }));
    closeDialogs();
    // Taken while the change is still waiting, as the picture with badges that the canvas after
    // Escape is compared with.
    const QImage badges = painted();
    // The canvas is given the keyboard focus first, because Escape has to reach the canvas and not
    // a field of the dialog that was just closed.
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !pendingSideEditOf(*ws).has_value(); }));
    // The canvas near the end must look different from before. That shows the badge was really
    // painted and that Escape repainted the place.
    EXPECT_TRUE(testing::changedNear(badges, painted(), screenOf(b), 14))
        << "the moving end's badge stayed";
    // The same tap would apply a waiting change. With none waiting, the side must keep its length.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, screenOf(b));
    pumpTurns(3);
    EXPECT_NEAR(sideLength(plotPoints(), 0), sideLength(before, 0), 1e-9);
}

// While a typed side length waits for its moving end, the side's two ends carry round badges
// with the icon font's four-way arrow and its middle a smaller one with the cross.
TEST_F(ObjectSheetsPage, TheSideChangeBadgesShowTheMoveArrowAndTheCross) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    const std::vector<PlanePoint> before = plotPoints();
    ASSERT_GE(before.size(), 3u);
    const PlanePoint a = before[0];
    const PlanePoint b = before[1];
    const PlanePoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    QWidget* sheet = longPress(screenOf(middle));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("side-sheet-length")));
    auto* feet = waitShown<QLineEdit>(QStringLiteral("edge-length-ft"));
    ASSERT_NE(feet, nullptr);
    feet->selectAll();
    QTest::keyClicks(feet, QStringLiteral("15"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("edge-length-save")));
    ASSERT_TRUE(pumpUntil([&] { return pendingSideEditOf(*ws).has_value(); }));
    closeDialogs();
    // The glyph comparison works on a widget, so the painted image is put into a label of the
    // canvas's size; canvas coordinates then hold for the label too.
    QLabel picture;
    picture.setPixmap(QPixmap::fromImage(painted()));
    picture.resize(canvas->size());
    // One expected badge: where it sits, the glyph it should show, the glyph it must not be
    // mistaken for, and a spot of plain fill to take the ground colour from.
    struct Badge {
        PlanePoint at;
        const char* glyph;
        const char* other;
        int size;       // 1.1 × the badge's radius
        QPoint inside;  // a point of the badge's fill beside the glyph
    };
    const Badge badges[] = {{a, "open_with", "close", 18, {9, 10}},
                            {b, "open_with", "close", 18, {9, 10}},
                            {middle, "close", "open_with", 13, {0, 8}}};
    for (const Badge& badge : badges) {
        const QPoint centre = screenOf(badge.at);
        // The glyph's centre is passed on its own because a badge lies anywhere on the canvas, not
        // in the middle of the widget being compared.
        const double own = quillmark::program_test::materialGlyphMatch(
            &picture, centre + badge.inside, QString::fromLatin1(badge.glyph), badge.size, centre);
        EXPECT_GT(own, 0.55) << badge.glyph << " at " << centre.x() << "," << centre.y();
        // A good score alone could come from a blur that resembles both signs, so the right glyph
        // must also score higher than the other one.
        EXPECT_LT(quillmark::program_test::materialGlyphMatch(&picture, centre + badge.inside,
                                                              QString::fromLatin1(badge.other),
                                                              badge.size, centre),
                  own)
            << badge.glyph;
    }
}

TEST_F(ObjectSheetsPage, ACornerMovesByItsTypedAngle) {
    // Small enough to lie inside the triangle, so its corners can move inside it.
    ASSERT_NO_FATAL_FAILURE(openDividedPlot(0.2));
    const std::vector<PlanePoint> before = plotPoints();
    // Corner 3 is used below as the neighbour before corner 0, which holds only for a plot with
    // four corners.
    ASSERT_EQ(before.size(), 4u);
    QWidget* sheet = longPress(screenOf(before[0]));
    ASSERT_NE(sheet, nullptr);
    // The corner, not the plot: it is selected for its drag handle.
    ASSERT_EQ(framework::findByKey<QAbstractButton>(sheet, QStringLiteral("plot-sheet-name")),
              nullptr);
    // Opening the corner's sheet also selects the corner, and the selection names it by its index
    // in the plot.
    const auto selected = partitionGroupStateOf(*ws).selectedVertex;
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->pointIndex, 0);
    EXPECT_TRUE(panelShows(sheet, QStringLiteral("Corner angle ৯০.০°")));
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("corner-sheet-angle")));
    auto* angle = waitShown<QLineEdit>(QStringLiteral("angle-edit-single"));
    ASSERT_NE(angle, nullptr);
    // Out of range first: refused with its message, the prompt stays.
    angle->selectAll();
    // 359.95 is below 360 and is refused all the same, so the accepted range ends a little before
    // the full turn named in the message.
    QTest::keyClicks(angle, QStringLiteral("359.95"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("angle-edit-save")));
    EXPECT_TRUE(toastShown(*ws, "০° থেকে ৩৬০°-এর মধ্যে সঠিক কোণ দিন।"));
    // The field is looked up again after the refusal, since the prompt may have been rebuilt;
    // finding it shows that the prompt is still open.
    angle = findShown<QLineEdit>(QStringLiteral("angle-edit-single"));
    ASSERT_NE(angle, nullptr);
    angle->selectAll();
    QTest::keyClicks(angle, QStringLiteral("80"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("angle-edit-save")));
    // The second panel asks which side's far end moves; the two sides are marked on the
    // canvas meanwhile, side 1 (towards the previous corner) in amber.
    const std::optional<EdgeSlideVertex> slide = partitionGroupStateOf(*ws).edgeSlide;
    // The typed angle is only remembered at this point, together with the plot and the corner. The
    // corner moves when a side has been chosen.
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->plotIndex, 0);
    EXPECT_EQ(slide->pointIndex, 0);
    EXPECT_DOUBLE_EQ(slide->targetAngle, 80);
    // The corner before corner 0 is the last one, number 3, so side 1 is sampled halfway between
    // those two.
    const PlanePoint sideOne{(before[0].x + before[3].x) / 2, (before[0].y + before[3].y) / 2};
    EXPECT_TRUE(colourNear(painted(), screenOf(sideOne), 4, QColor(0xF5, 0x9E, 0x0B)));
    // This picks the far end of the side towards the next corner, so corner 1 moves while corner 0
    // stays, and side 0 keeps its length.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("corner-move-next")));
    EXPECT_FALSE(partitionGroupStateOf(*ws).edgeSlide) << "the choice is made";
    const std::vector<PlanePoint> after = plotPoints();
    EXPECT_NEAR(innerAngle(after, 0).value_or(0), 80, 0.4);
    EXPECT_NEAR(after[0].x, before[0].x, 1e-9);
    EXPECT_NEAR(after[0].y, before[0].y, 1e-9);
    // The moving end turned about the corner, keeping the side's length.
    EXPECT_NEAR(sideLength(after, 0), sideLength(before, 0), 1e-6);
    EXPECT_TRUE(toastShown(*ws, "কোণ 80.0° করা হয়েছে।"));
    // A single undo brings back the right angle, so asking in two panels still makes one edit.
    ws->undo();
    EXPECT_NEAR(innerAngle(plotPoints(), 0).value_or(0), 90, 1e-6);
}

TEST_F(ObjectSheetsPage, ClosingTheSideChoiceLeavesTheCornerAndDropsTheMarks) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot(0.2));
    const std::vector<PlanePoint> before = plotPoints();
    ASSERT_EQ(before.size(), 4u);
    const PlanePoint sideOne{(before[0].x + before[3].x) / 2, (before[0].y + before[3].y) / 2};
    const QColor amber(0xF5, 0x9E, 0x0B);
    // Amber must be absent before the prompt opens; otherwise finding it gone at the end would
    // prove nothing.
    EXPECT_FALSE(colourNear(painted(), screenOf(sideOne), 4, amber));
    QWidget* sheet = longPress(screenOf(before[0]));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("corner-sheet-angle")));
    auto* angle = waitShown<QLineEdit>(QStringLiteral("angle-edit-single"));
    ASSERT_NE(angle, nullptr);
    angle->selectAll();
    QTest::keyClicks(angle, QStringLiteral("75"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("angle-edit-save")));
    // Waits for the second panel, so that closing the dialogs below dismisses the side choice and
    // not the angle prompt.
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("corner-move-previous")), nullptr);
    ASSERT_TRUE(partitionGroupStateOf(*ws).edgeSlide);
    const bool couldUndo = ws->canUndo();
    // Closing the panel without a choice is the cancel path: it has to drop the remembered angle
    // as well as the marks on the canvas.
    closeDialogs();
    ASSERT_TRUE(pumpUntil([&] { return !partitionGroupStateOf(*ws).edgeSlide; }));
    EXPECT_FALSE(colourNear(painted(), screenOf(sideOne), 4, amber));
    const std::vector<PlanePoint> after = plotPoints();
    ASSERT_EQ(after.size(), before.size());
    // The coordinates are compared as practically identical, because a cancelled choice should not
    // have moved the corners at all.
    for (std::size_t i = 0; i < after.size(); ++i) {
        EXPECT_DOUBLE_EQ(after[i].x, before[i].x);
        EXPECT_DOUBLE_EQ(after[i].y, before[i].y);
    }
    EXPECT_EQ(ws->canUndo(), couldUndo) << "nothing was edited";
}

TEST_F(ObjectSheetsPage, TheLabelSheetStepsItsSizeAndItsMoveModeDragsTheLabel) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    // Texts are unlocked first, since this test goes on to drag a label on the canvas.
    ws->updateSettings([](WorkspaceSettings& settings) { settings.textsLocked = false; });
    pumpTurns(2);
    const PlanePoint c = centroid();
    QWidget* sheet = longPress(screenOf(c));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(panelTitle(sheet).contains(QStringLiteral("Local ১০০%")))
        << panelTitle(sheet).toStdString();
    // Each press multiplies the label's scale by 1.1, so two presses give 1.21, and one undo goes
    // back to 1.1.
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("label-sheet-larger")));
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("label-sheet-larger")));
    EXPECT_NEAR(record().labelFontScale.value_or(0), 1.21, 1e-9);
    // The open sheet keeps the title of the moment it opened.
    EXPECT_TRUE(panelTitle(sheet).contains(QStringLiteral("Local ১০০%")));
    ws->undo();
    EXPECT_NEAR(record().labelFontScale.value_or(0), 1.1, 1e-9);
    closeDialogs();

    sheet = longPress(screenOf(c));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("label-sheet-move")));
    // The row only arms the move mode for this plot. The label moves with the drag below.
    EXPECT_EQ(partitionGroupStateOf(*ws).labelMovePlot, std::optional<int>(0));
    EXPECT_TRUE(toastShown(*ws, "এখন এই প্লটের নাম/ক্ষেত্রফল ধরে টেনে সরান।"));
    closeDialogs();
    // Dragging the label moves it by the pointer's way on the plan.
    const QPoint from = screenOf(c);
    const QPoint to = from + QPoint(40, 0);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, from);
    // Eight moves of 5 pixels cover the 40, so the label passes through places in between as it
    // does under a real hand.
    for (int step = 1; step <= 8; ++step) {
        // A move event names no button as its cause but reports the left one as held, which is
        // what makes it part of a drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(5 * step, 0)),
                         canvas->mapToGlobal(QPointF(from + QPoint(5 * step, 0))), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        pumpTurns(1);
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, to);
    pumpTurns(2);
    ASSERT_TRUE(record().labelOffset.has_value());
    // The way in pixels divided by the zoom is the way on the plan. The tolerance of 6 pixels is a
    // little more than one step of the drag.
    EXPECT_NEAR(record().labelOffset->first, 40 / ws->zoom(), 6 / ws->zoom());
    EXPECT_NEAR(record().labelOffset->second, 0, 1e-6);
    // One undo step for the whole drag.
    ws->undo();
    EXPECT_FALSE(record().labelOffset.has_value());
}

TEST_F(ObjectSheetsPage, ATextOverAPlotOpensItsOwnSheetWhichStepsAndDeletesIt) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    const PlanePoint c = centroid();
    const PlanePoint corner = plotPoints()[0];
    // The text is put at the point where another test opens the plot's own sheet, so the text has
    // to win over the plot beneath it.
    const PlanePoint at{c.x + (corner.x - c.x) * 0.5, c.y + (corner.y - c.y) * 0.5};
    ws->applyChange([at](ProjectDocument& document) {
        CustomText text;
        text.text = "North\nside";
        text.size = 71;
        text.x = at.x;
        text.y = at.y;
        document.customTexts.push_back(text);
    });
    pumpTurns(2);
    QWidget* sheet = longPress(screenOf(at));
    ASSERT_NE(sheet, nullptr);
    // The text has two lines, and the title joins them with a slash so that it fits on one.
    EXPECT_EQ(panelTitle(sheet), QStringLiteral("North / side"));
    EXPECT_EQ(tool(), "annot-edit");
    // The text was added without an id. By now it must have one, because the selection refers to
    // texts by id.
    ASSERT_TRUE(ws->document().customTexts[0].id.has_value());
    EXPECT_EQ(ws->selection().kind, "text");
    const std::size_t undoBefore = ws->undoHistory().undoStack().size();
    // Two steps up stop at 72; the panel stays open between them.
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("text-sheet-larger")));
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("text-sheet-larger")));
    // From 71 the first step reaches the limit of 72 and the second stays there, yet both count as
    // undo steps.
    EXPECT_EQ(ws->document().customTexts[0].size, std::optional<double>(72));
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoBefore + 2);
    // The edit row opens the text panel on the pressed text.
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("text-sheet-edit")));
    auto* input = waitShown<QWidget>(QStringLiteral("text-content"), 5000);
    ASSERT_NE(input, nullptr);
    // The text panel is closed first, because it would be in the way of the next long press on the
    // canvas.
    closeDialogs();
    sheet = longPress(screenOf(at));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("text-sheet-delete")));
    EXPECT_TRUE(ws->document().customTexts.empty());
    // Deleting the text also clears the selection, which would otherwise name a text that no
    // longer exists.
    EXPECT_EQ(ws->selection().kind, "none");
    ws->undo();
    ASSERT_EQ(ws->document().customTexts.size(), 1u);
    // The undo brings the text back at 72, the size it had when it was deleted, so only the
    // deletion is reverted.
    EXPECT_EQ(ws->document().customTexts[0].size, std::optional<double>(72));
}

TEST_F(ObjectSheetsPage, TheTextSheetTurnsOnMultiSelectionAndTheBarWorksTheGroup) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    const PlanePoint c = centroid();
    const std::vector<PlanePoint> corners = plotPoints();
    // Halfway between the centroid and a corner is inside the plot and clear of its label.
    const auto between = [&c](PlanePoint p) {
        return PlanePoint{c.x + (p.x - c.x) * 0.5, c.y + (p.y - c.y) * 0.5};
    };
    // Corners 0 and 2 are not neighbours, which keeps the two texts apart, so a tap on one cannot
    // hit the other.
    const PlanePoint first = between(corners[0]);
    const PlanePoint second = between(corners[2]);
    ws->applyChange([&](ProjectDocument& document) {
        for (const auto& [at, label] : {std::pair{first, "East"}, std::pair{second, "West"}}) {
            CustomText text;
            text.text = label;
            text.size = 20;
            text.x = at.x;
            text.y = at.y;
            document.customTexts.push_back(text);
        }
    });
    pumpTurns(2);
    QWidget* sheet = longPress(screenOf(first));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("text-selection-bar")), nullptr)
        << "one text selected, multi-selection off";
    const std::size_t undoBefore = ws->undoHistory().undoStack().size();
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("text-sheet-multi")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("text-selection-bar")), nullptr);
    // The label is looked up on every call because the bar can be rebuilt as the selection
    // changes. An empty string means that there is no bar.
    const auto count = [&] {
        auto* label = findShown<QLabel>(QStringLiteral("text-selection-count"));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(count(), QStringLiteral("১টি টেক্সট"));
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoBefore) << "no edit of the document";

    // With multi-selection on, a tap on the second text adds it.
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, screenOf(second));
    ASSERT_TRUE(pumpUntil([&] { return count() == QStringLiteral("২টি টেক্সট"); }))
        << count().toStdString();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-sel-plus")));
    // The bar's plus works on the whole selection: both texts go from 20 to 21 in one step.
    EXPECT_EQ(ws->document().customTexts[0].size, std::optional<double>(21));
    EXPECT_EQ(ws->document().customTexts[1].size, std::optional<double>(21));
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoBefore + 1) << "one step for both";

    // Done ends the multi-selection: only the primary text stays selected, the bar goes.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-sel-done")));
    EXPECT_TRUE(pumpUntil(
        [&] { return findShown<QWidget>(QStringLiteral("text-selection-bar")) == nullptr; }));
    EXPECT_EQ(ws->selection().kind, "text");
    // The text tapped last is the primary one, so the second text is the one that stays selected.
    EXPECT_EQ(ws->selection().id, ws->document().customTexts[1].id);
}

// The selection bar's actions are the icon font's glyphs, each with its name as tooltip, in the
// order smaller, larger, duplicate, delete, done; the delete glyph is red, and a click on it
// takes the selected texts away.
TEST_F(ObjectSheetsPage, TheTextSelectionBarShowsItsActionsAsGlyphs) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    // The text sits on the centroid, where the plot's own label is, and a press there still has to
    // open the text's sheet.
    const PlanePoint at = centroid();
    ws->applyChange([&](ProjectDocument& document) {
        CustomText text;
        text.text = "North";
        text.size = 20;
        text.x = at.x;
        text.y = at.y;
        document.customTexts.push_back(text);
    });
    pumpTurns(2);
    QWidget* sheet = longPress(screenOf(at));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("text-sheet-multi")));
    QWidget* bar = waitShown<QWidget>(QStringLiteral("text-selection-bar"));
    ASSERT_NE(bar, nullptr);
    pumpTurns(3);
    // The picture is written only when the environment names a folder for it; a plain test run
    // leaves no files.
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        bar->window()->grab().save(dir + "/freeform-text-selection-bar.png");
    struct Sign {
        const char* key;
        const char* glyph;
        const char* tip;
    };
    // The list is in the expected order on screen, and the loop below relies on that for its check
    // from left to right.
    const Sign signs[] = {{"text-sel-minus", "text_decrease", "সাইজ কমান"},
                          {"text-sel-plus", "text_increase", "সাইজ বাড়ান"},
                          {"text-sel-copy", "content_copy", "ডুপ্লিকেট"},
                          {"text-sel-delete", "delete", "ডিলিট"},
                          {"text-sel-done", "check", "সম্পন্ন"}};
    // Starting at -1 lets the first button pass even when it sits at the very left edge of the
    // bar.
    int previousLeft = -1;
    for (const Sign& sign : signs) {
        SCOPED_TRACE(sign.key);
        auto* button = findShown<QAbstractButton>(QString::fromLatin1(sign.key));
        ASSERT_NE(button, nullptr);
        // With no text on the button, what the picture shows can only be the drawn glyph.
        EXPECT_TRUE(button->text().isEmpty()) << button->text().toStdString();
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(sign.tip));
        // Positions are measured in the bar's coordinates, so they stay comparable even if the
        // buttons have different parents.
        const int left = button->mapTo(bar, QPoint(0, 0)).x();
        EXPECT_GT(left, previousLeft) << "out of order";
        previousLeft = left;
        // A point close to the left edge at half height lies beside the glyph, so it shows the
        // button's ground colour.
        const QPoint ground(3, button->height() / 2);
        const double own =
            program_test::materialGlyphMatch(button, ground, QString::fromLatin1(sign.glyph), 18);
        EXPECT_GT(own, 0.5) << "does not paint " << sign.glyph;
        // The button is also scored against the other four glyphs, so a sign that is only roughly
        // similar cannot pass for the right one.
        for (const Sign& other : signs) {
            if (&other == &sign) continue;
            EXPECT_GT(own, program_test::materialGlyphMatch(button, ground,
                                                            QString::fromLatin1(other.glyph), 18))
                << "looks like " << other.glyph;
        }
        // The delete glyph alone is red; the others are drawn in the bar's ink.
        const QImage shot = button->grab().toImage();
        // Counts the strongly red pixels; each comparison adds 1 or 0. The delete button needs
        // more than 20 of them, while a single one fails the others.
        int red = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                red += c.red() > 180 && c.green() < 90 && c.blue() < 90;
            }
        }
        if (std::string(sign.key) == "text-sel-delete") {
            EXPECT_GT(red, 20) << "the delete glyph is not red";
        } else {
            EXPECT_EQ(red, 0);
        }
    }
    // The bar belongs to the selection, so it must go once the selected text has been deleted.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-sel-delete")));
    EXPECT_TRUE(ws->document().customTexts.empty());
    EXPECT_TRUE(pumpUntil(
        [&] { return findShown<QWidget>(QStringLiteral("text-selection-bar")) == nullptr; }));
}

TEST_F(ObjectSheetsPage, ADimensionSheetFlipsDuplicatesAndDeletesIt) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    const std::vector<PlanePoint> points = plotPoints();
    // The dimension lies exactly on the plot's first side and has no offset. A press on its middle
    // would otherwise open the side's sheet, so the dimension has to win.
    ws->applyChange([&](ProjectDocument& document) {
        DimensionItem item;
        item.p1.x = points[0].x;
        item.p1.y = points[0].y;
        item.p2.x = points[1].x;
        item.p2.y = points[1].y;
        // A typed value stands in for the measured one, and the sheet's title starts with it.
        item.customText = "12'-0\"";
        item.manualValue = true;
        document.dimensions.push_back(item);
    });
    pumpTurns(2);
    const PlanePoint middle{(points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2};
    QWidget* sheet = longPress(screenOf(middle));
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(panelTitle(sheet).startsWith(QStringLiteral("12'-0\"")))
        << panelTitle(sheet).toStdString();
    ASSERT_TRUE(ws->document().dimensions[0].id.has_value());
    // The id is copied out as a string, so it can still be compared after the dimension has been
    // deleted and brought back.
    const std::string id = *ws->document().dimensions[0].id;
    EXPECT_EQ(ws->selection().kind, "dimension");
    // Back to the measured value.
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("dimension-sheet-measured")));
    // Going back to the measured value removes the typed text and also clears the flag; with only
    // one of them changed, the two would contradict each other.
    EXPECT_FALSE(ws->document().dimensions[0].customText.has_value());
    EXPECT_EQ(ws->document().dimensions[0].manualValue, std::optional<bool>(false));
    closeDialogs();
    sheet = longPress(screenOf(middle));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("dimension-sheet-duplicate")));
    ASSERT_EQ(ws->document().dimensions.size(), 2u);
    EXPECT_NE(ws->document().dimensions[1].id, ws->document().dimensions[0].id);
    // The original has no offset, so the copy sits 18 screen pixels off the line, which is 18
    // divided by the zoom in plan units; the two do not cover each other.
    EXPECT_NEAR(ws->document().dimensions[1].offset.value_or(0), 18 / ws->zoom(), 1e-9);
    EXPECT_EQ(ws->selection().id, ws->document().dimensions[1].id);
    // The copy is undone, so that the later presses on the middle can meet only one dimension.
    ws->undo();
    ASSERT_EQ(ws->document().dimensions.size(), 1u);
    closeDialogs();
    sheet = longPress(screenOf(middle));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("dimension-sheet-delete")));
    EXPECT_TRUE(ws->document().dimensions.empty());
    ws->undo();
    ASSERT_EQ(ws->document().dimensions.size(), 1u);
    // An undone deletion brings back the same dimension with its old id, not a new one that looks
    // like it.
    EXPECT_EQ(ws->document().dimensions[0].id, std::optional<std::string>(id));
    closeDialogs();
    // Flipped from the measured line: 28 screen pixels to the other side.
    sheet = longPress(screenOf(middle));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("dimension-sheet-flip")));
    // The offset is counted from the measured line in plan units, so a fixed distance on screen is
    // divided by the zoom; the minus sign is the other side.
    EXPECT_NEAR(ws->document().dimensions[0].offset.value_or(0), -28 / ws->zoom(), 1e-9);
}

TEST_F(ObjectSheetsPage, APolylinePointIsDeletedDownToThreePoints) {
    ASSERT_NO_FATAL_FAILURE(openDividedPlot());
    const std::vector<PlanePoint> points = plotPoints();
    // The polyline copies the plot's corners one unit further along both axes, so the plot's own
    // corners are very near and the polyline's point has to win the press.
    ws->applyChange([&](ProjectDocument& document) {
        CadBoundary boundary;
        for (const PlanePoint& p : points) {
            BoundaryPoint b;
            b.x = p.x + 1;
            b.y = p.y + 1;
            boundary.points.push_back(b);
        }
        document.cadBoundaries.push_back(boundary);
    });
    pumpTurns(2);
    const PlanePoint second{points[1].x + 1, points[1].y + 1};
    QWidget* sheet = longPress(screenOf(second));
    ASSERT_NE(sheet, nullptr);
    // Titles count points from one, so index 1 is shown as point 2.
    EXPECT_EQ(panelTitle(sheet), QStringLiteral("Boundary · Point ২"));
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("cad-boundary-point-delete")));
    const CadBoundary& left = ws->document().cadBoundaries[0];
    ASSERT_EQ(left.points.size(), 3u);
    const double side = std::hypot(points[1].x - points[0].x, points[1].y - points[0].y);
    // A square without one corner is a right triangle with two sides of the square as its legs, so
    // its area is half the side squared. The stored area must be updated with the points.
    EXPECT_NEAR(left.area.value_or(0), side * side / 2, 1e-6);
    closeDialogs();
    // Three points are the least a closed polyline keeps.
    sheet = longPress(screenOf(PlanePoint{points[0].x + 1, points[0].y + 1}));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("cad-boundary-point-delete")));
    EXPECT_EQ(ws->document().cadBoundaries[0].points.size(), 3u);
    EXPECT_TRUE(toastShown(*ws, "Closed Polyline-এ সর্বনিম্ন ৩টি point প্রয়োজন।"));
    // One undo is enough to get back to four points, so the refused deletion has left no step of
    // its own.
    ws->undo();
    EXPECT_EQ(ws->document().cadBoundaries[0].points.size(), 4u);
}

TEST_F(ObjectSheetsPage, ADrawnPointIsDeletedWithTheMeasurementsOfTheOutline) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    // These are canvas pixels, used both for drawing the corners and for the long press on the
    // third one.
    const std::vector<QPoint> corners = {{200, 400}, {500, 400}, {500, 200}, {200, 200}};
    ASSERT_NO_FATAL_FAILURE(drawPlot(corners, QStringLiteral("৭")));
    ASSERT_EQ(ws->phase(), FreeformWorkflow::drawing);
    // A measurement of side 0, which runs between the first two corners and does not touch the
    // corner deleted below.
    ws->applyChange([](ProjectDocument& document) { document.numericInputs["side_0"] = 30; });
    QWidget* sheet = longPress(corners[2]);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(panelTitle(sheet), QStringLiteral("Point ৩"));
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("drawn-point-delete")));
    EXPECT_EQ(ws->document().points.size(), 3u);
    // All measurements go, also those of sides away from the point. They are keyed by side number,
    // and deleting a corner changes which side a number means.
    EXPECT_TRUE(ws->document().numericInputs.empty());
    // Point and measurements come back together, since both were removed in one step.
    ws->undo();
    EXPECT_EQ(ws->document().points.size(), 4u);
    EXPECT_EQ(ws->document().numericInputs.count("side_0"), 1u);
}

TEST_F(ObjectSheetsPage, ACurvedSideSheetSwitchesFlipsStylesAndRemovesTheCurve) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::vector<QPoint> corners = {{200, 400}, {500, 400}, {500, 200}, {200, 200}};
    ASSERT_NO_FATAL_FAILURE(drawPlot(corners, QStringLiteral("৭")));
    // The curve is keyed by its side number. The base of 40 and the height of 4 are entered
    // separately from the sagitta, which shapes the drawn curve.
    ws->applyChange([](ProjectDocument& document) {
        CurveSpec curve;
        curve.type = "parabolic";
        curve.sagitta = 20;
        document.curves.emplace_back("0", curve);
        document.numericInputs["side_0"] = 40;
        document.numericInputs["curve_0"] = 4;
    });
    pumpTurns(2);
    const auto points = drawnBoundaryPoints(ws->document());
    const auto edge = workspaceBoundaryGeometry(*ws).edgeCurve(0, points[0], points[1]);
    ASSERT_TRUE(edge);
    // The press goes to the point halfway along the curve, which lies off the straight line
    // between the two corners.
    const QPoint apex = screenOf(edge->pointAt(0.5));
    // Reads the curve from the document each time and returns a copy, so every check sees the
    // state after the latest row.
    const auto curve = [&] { return ws->document().curves.at(0).second; };

    QWidget* sheet = longPress(apex);
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(panelShows(sheet, QStringLiteral("Parabolic · প্রাকৃতিক মসৃণ বাঁকের approximation")));
    // A parabola's strip is two thirds of base times height: 2/3 x 40 x 4 = 106.667, shown with
    // three decimals.
    EXPECT_TRUE(
        panelShows(sheet, QString::fromStdString("ভিত্তি " + formatLength(40) + " · মধ্য-লম্ব h " +
                                                 formatLength(4) + " · বাঁকা অংশ ১০৬.৬৬৭")));
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("curve-sheet-model")));
    EXPECT_EQ(curve().type, "arc");
    EXPECT_TRUE(toastShown(*ws, "Circular Arc: পুরো বাঁকে একই radius ব্যবহার হচ্ছে।"));
    closeDialogs();

    sheet = longPress(apex);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("curve-sheet-label-size")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("curve-label-size-150")));
    // The choice of 150 percent is stored as the factor 1.5. It is kept among the curve's extra
    // keys, not in a field of its own.
    EXPECT_EQ(curve().unknownKeys.value("labelScale", 0.0), 1.5);
    closeDialogs();
    // The reset row is offered only now, and takes the style away in one step.
    sheet = longPress(apex);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("curve-sheet-label-reset")));
    // The reset removes the key altogether instead of storing a factor of 1.
    EXPECT_FALSE(curve().unknownKeys.contains("labelScale"));
    closeDialogs();

    // The caption colours: a round 18 px swatch, 10 px before the colour's name.
    sheet = longPress(apex);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("curve-sheet-label-colour")));
    auto* red = waitShown<QAbstractButton>(QStringLiteral("curve-label-color-#dc2626"), 5000);
    ASSERT_NE(red, nullptr);
    pumpTurns(2);
    auto* dot = red->findChild<QLabel*>(QStringLiteral("curve-label-color-dot"));
    auto* name = red->findChild<QLabel*>(QStringLiteral("curve-label-color-name"));
    ASSERT_NE(dot, nullptr);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(dot->size(), QSize(18, 18));
    EXPECT_EQ(name->text(), QStringLiteral("লাল"));
    // A rectangle's right() is its last pixel, one less than left plus width. With the dot at 0 to
    // 17 and the name at 28, the gap is 28 - 17 - 1 = 10.
    EXPECT_EQ(name->geometry().left() - dot->geometry().right() - 1, 10);
    const QImage swatch = dot->grab().toImage();
    // The middle pixel has the full colour and the corner pixel does not, which together show a
    // filled circle and not a square.
    EXPECT_EQ(swatch.pixelColor(9, 9).rgb(), QColor(0xdc, 0x26, 0x26).rgb());
    EXPECT_NE(swatch.pixelColor(0, 0).rgb(), QColor(0xdc, 0x26, 0x26).rgb()) << "a round swatch";
    if (const QString dir = qEnvironmentVariable("QM_SHOT_DIR"); !dir.isEmpty())
        red->parentWidget()->grab().save(dir + "/freeform-curve-label-colours.png");
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("curve-label-color-#dc2626")));
    EXPECT_EQ(curve().unknownKeys.value("labelColor", std::string()), "#dc2626");
    closeDialogs();

    // The settings row opens the curved side editor through the registered command.
    sheet = longPress(apex);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("curve-sheet-settings")));
    EXPECT_NE(waitShown<QWidget>(QStringLiteral("curve-side-sheet"), 5000), nullptr);
    closeDialogs();

    sheet = longPress(apex);
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("curve-sheet-remove")));
    EXPECT_TRUE(ws->document().curves.empty());
    // The curve's height goes with the curve, while the side's own length stays, because the side
    // is still there as a straight one.
    EXPECT_EQ(ws->document().numericInputs.count("curve_0"), 0u);
    EXPECT_EQ(ws->document().numericInputs.count("side_0"), 1u);
    // The curve and its height were removed in one step, so one undo returns both.
    ws->undo();
    ASSERT_EQ(ws->document().curves.size(), 1u);
    EXPECT_EQ(ws->document().numericInputs.count("curve_0"), 1u);
}

// The strip's area is written as the curved side editor writes it: the stored double rounded to
// three places as it is, so 1.0005 (a shade below in binary) reads ১.০০০ in both.
TEST_F(ObjectSheetsPage, TheCurvedSideSheetRoundsTheStripAreaAsTheEditorDoes) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    const std::vector<QPoint> corners = {{200, 400}, {500, 400}, {500, 200}, {200, 200}};
    ASSERT_NO_FATAL_FAILURE(drawPlot(corners, QStringLiteral("৭")));
    // The first case sits on a rounding edge, where rounding the typed decimal and rounding the
    // stored double differ. The second is a plain 2/3 x 1.5 x 1 = 1, and the third shows the digit
    // grouping for a million.
    const struct {
        double chord;
        double height;
        const char* area;
    } cases[] = {
        {1.50075, 1, "১.০০০"},  // 2/3 · b · h = 1.0005 as typed, 1.000499… as stored
        {1.5, 1, "১.০০০"},
        {1500000, 1, "১,০০০,০০০.০০০"},
    };
    for (const auto& c : cases) {
        // The curves are cleared on every pass, so the list holds a single curve for side 0 and
        // not one for each case so far.
        ws->applyChange([&c](ProjectDocument& document) {
            document.curves.clear();
            CurveSpec curve;
            curve.type = "parabolic";
            curve.sagitta = 20;
            document.curves.emplace_back("0", curve);
            document.numericInputs["side_0"] = c.chord;
            document.numericInputs["curve_0"] = c.height;
        });
        pumpTurns(2);
        const auto points = drawnBoundaryPoints(ws->document());
        const auto edge = workspaceBoundaryGeometry(*ws).edgeCurve(0, points[0], points[1]);
        ASSERT_TRUE(edge);
        QWidget* sheet = longPress(screenOf(edge->pointAt(0.5)));
        ASSERT_NE(sheet, nullptr);
        // The expected line is built with the same length formatting as the sheet, so only the
        // area text can make a case fail.
        const QString line = QString::fromStdString(
            "ভিত্তি " + formatLength(c.chord) + " · মধ্য-লম্ব h " + formatLength(c.height) +
            " · বাঁকা অংশ " + c.area);
        EXPECT_TRUE(panelShows(sheet, line)) << line.toStdString();
        closeDialogs();
    }
}

TEST_F(ObjectSheetsPage, ThePolylinePointNearestThePressIsPickedNearerThanTwentyTwoPixels) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    // The two triangles come within 5 units of each other at (100, 0) and (105, 0), so presses
    // between them can test which polyline answers.
    ws->applyChange([](ProjectDocument& document) {
        for (const std::vector<PlanePoint>& corners :
             {std::vector<PlanePoint>{{0, 0}, {100, 0}, {100, 100}},
              std::vector<PlanePoint>{{105, 0}, {200, 0}, {200, 100}}}) {
            CadBoundary boundary;
            for (const PlanePoint& p : corners) {
                BoundaryPoint b;
                b.x = p.x;
                b.y = p.y;
                boundary.points.push_back(b);
            }
            document.cadBoundaries.push_back(boundary);
        }
    });
    // At zoom 2 the 22 screen pixels are 11 plan units.
    ws->setView(2, 0, 0);
    // A picked pair is the polyline's index and then the point's index in it. At (102, 0) the
    // distances are 2 and 3, at (102.5, 0) both are 2.5, and at (104, 0) they are 4 and 1.
    const struct {
        CanvasPoint at;
        std::optional<std::pair<int, int>> picked;
    } cases[] = {
        {{102, 0}, std::make_pair(0, 1)},    // the nearer of two
        {{102.5, 0}, std::make_pair(0, 1)},  // equal distance: the first in list order
        {{104, 0}, std::make_pair(1, 0)},    // the second polyline's point is nearer
        {{100, 10.9}, std::make_pair(0, 1)},
        {{100, 11}, std::nullopt},  // exactly 22 pixels away is not nearer than 22
        {{150, 50}, std::nullopt},
    };
    for (const auto& c : cases) {
        // The pick function is asked directly with plan coordinates, because a mouse press is
        // rounded to whole pixels and could not tell 10.9 from 11.
        EXPECT_EQ(cadBoundaryPointAt(*ws, c.at), c.picked) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ObjectSheetsPage, TheCaptionSizeAndColourDialogsAnswerTheChoiceOrNothing) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    // The dialog answers through a future that completes when a choice is made or the dialog is
    // closed.
    auto size = curveLabelSizeDialog(canvas, *ws);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("curve-label-size-125")));
    ASSERT_TRUE(pumpUntil([&] { return size.isCompleted(); }));
    // The percentage in the button's key comes back as a factor: 125 gives 1.25.
    EXPECT_EQ(size.value(), std::optional<double>(1.25));

    auto colour = curveLabelColorDialog(canvas, *ws);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("curve-label-color-#059669")));
    ASSERT_TRUE(pumpUntil([&] { return colour.isCompleted(); }));
    EXPECT_EQ(colour.value(), std::optional<std::string>("#059669"));

    // Closed without a choice: nothing.
    auto closedSize = curveLabelSizeDialog(canvas, *ws);
    // Waits for a button of the dialog before closing it; closing too early would find no dialog,
    // and the future would not complete.
    ASSERT_NE(waitShown<QAbstractButton>(QStringLiteral("curve-label-size-75"), 5000), nullptr);
    closeDialogs();
    ASSERT_TRUE(pumpUntil([&] { return closedSize.isCompleted(); }));
    // Closing still completes the future, with an empty value, so a caller can tell a cancelled
    // dialog from a choice and is not left waiting.
    EXPECT_EQ(closedSize.value(), std::nullopt);
    auto closedColour = curveLabelColorDialog(canvas, *ws);
    ASSERT_NE(waitShown<QAbstractButton>(QStringLiteral("curve-label-color-#111827"), 5000),
              nullptr);
    closeDialogs();
    ASSERT_TRUE(pumpUntil([&] { return closedColour.isCompleted(); }));
    EXPECT_EQ(closedColour.value(), std::nullopt);
}

}  // namespace
}  // namespace quillmark::freeform::testing
