// The tool rail of the assembled Freeform page, clicked with the mouse: the drawing phase's
// entries (polyline, curve, snap, move, locks, clear), the measuring phase's dialogs and the
// partition phase's view entries, with what each leaves on the canvas and in the project.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

#include "freeform/document/project_document.h"
#include "freeform/frame/frame_glyphs.h"
#include "freeform/layers/merged_source_plots.h"
#include "freeform/panel/panel_kit.h"
#include "freeform/partition/live_font_bar.h"
#include "freeform/partition/measuring_overlays.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/tools/canvas_bars.h"
#include "freeform/tools/rail_entries.h"
#include "freeform/tools/text_annotation_panel.h"
#include "freeform/workspace/workspace_attachments.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/kit_controls.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/freeform/support/unknown_commands.h"
#include "tests/app/freeform/tools/field_typing.h"

namespace quillmark::freeform {
namespace {

using testing::AssembledDividerPage;
using testing::findShown;
using testing::toastShown;
using testing::waitShown;
using P = FreeformWorkflow;

// Helpers for driving the assembled page. `screen`, `canvas` and `ws` come from the base fixture:
// a test clicks on `screen` or `canvas`, then reads the outcome from `ws` (settings, document,
// tool, phase) or from a grab of the canvas. Lookups go through findShown, so a widget that is not
// on show reads as null.
class FreeformRailPage : public AssembledDividerPage {
  protected:
    // The rail buttons shown now, by key, left to right.
    std::vector<QString> railKeys() {
        // Works on the live widget tree, so call it only after the page has settled: the tests
        // pump a few event turns after a phase or setting change before they read the keys.
        std::vector<PaletteToolButton*> buttons;
        for (auto* button : screen->findChildren<PaletteToolButton*>()) {
            const QString key = button->objectName();
            if (!button->isVisible() || !key.startsWith(QLatin1String("rail-"))) continue;
            // Undo and redo carry the rail prefix too but are left out here, so the expected lists
            // name the entries of the phase alone. checkShownGlyphs walks the same buttons without
            // this exception.
            if (key == QLatin1String("rail-undo") || key == QLatin1String("rail-redo")) continue;
            buttons.push_back(button);
        }
        // findChildren answers in the order of the object tree, which need not be the order on
        // screen. The left edges are compared in global coordinates because the buttons may sit in
        // different parent widgets, where their own x values could not be compared.
        std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        std::vector<QString> keys;
        for (auto* button : buttons) keys.push_back(button->objectName());
        return keys;
    }

    PaletteToolButton* rail(const char* id) {
        // Takes the id without its prefix, so rail("snap") looks for "rail-snap". The null answer
        // for an entry that is not shown is used as a result in itself, for instance to state that
        // the magic fix is not offered. The tests look a button up again after a click instead of
        // holding on to the old pointer.
        return findShown<PaletteToolButton>(QStringLiteral("rail-") + QString::fromLatin1(id));
    }

    QImage painted() {
        // Settings and document changes may reach the widgets through queued events. Three turns
        // let them land before the grab; without them a picture could still show the state before
        // the change, and the comparisons of two pictures would tell nothing.
        quillmark::testing::pumpTurns(3);
        return canvas->grab().toImage();
    }

    // Pixels that differ between two grabs inside `box`.
    static int changed(const QImage& a, const QImage& b, const QRect& box) {
        int count = 0;
        // QRect::bottom() and right() name the last pixel inside the rectangle, hence the `<=`:
        // QRect(300, 372, 100, 20) covers x 300 to 399 and y 372 to 391. Both images need to
        // contain the whole box.
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) ++count;
        return count;
    }

    QLabel* label(const char* key) { return findShown<QLabel>(QString::fromLatin1(key)); }

    void addSubPlots(std::vector<SubPlotRecord> plots) {
        // The records are moved out of `plots` inside the change, so the change can deliver them
        // once only. They are appended, which lets a test address them by index in the order it
        // passed them.
        ws->applyChange([&](ProjectDocument& document) {
            for (SubPlotRecord& plot : plots) document.subPlots.push_back(std::move(plot));
        });
        quillmark::testing::pumpTurns(3);
    }

    static std::vector<BoundaryPoint> square(double x, double y, double side) {
        std::vector<BoundaryPoint> points;
        // The two arrays are read in step and walk round the square without crossing: square(5, 0,
        // 10) gives (5,0), (15,0), (15,10), (5,10). A caller may move single corners afterwards by
        // index, as the label rotation test does to stretch the square.
        const double xs[] = {x, x + side, x + side, x};
        const double ys[] = {y, y, y + side, y + side};
        for (int i = 0; i < 4; ++i) {
            BoundaryPoint p;
            // The id is made of the corner number and x cut to a whole number, so the first corner
            // of square(10, 0, 10) is "VTX_0_10". Neither y nor the side enters it: two squares
            // starting at the same x carry the same ids.
            p.id = "VTX_" + std::to_string(i) + "_" + std::to_string(static_cast<int>(x));
            p.x = xs[i];
            p.y = ys[i];
            points.push_back(p);
        }
        return points;
    }
};

TEST_F(FreeformRailPage, TheDrawingRailStandsInItsOrderAndTheCurveToolBendsASide) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    // The comparison is exact, in order and in number, so an entry added to or moved within the
    // drawing rail has to be entered here as well. The last key is the pinned line tool, which is
    // on the rail without the test having pinned anything.
    EXPECT_EQ(railKeys(), (std::vector<QString>{
                              QStringLiteral("rail-polyline"), QStringLiteral("rail-curve"),
                              QStringLiteral("rail-snap"), QStringLiteral("rail-move"),
                              QStringLiteral("rail-point-lock"), QStringLiteral("rail-text-lock"),
                              QStringLiteral("rail-clear"), QStringLiteral("rail-cad-tools"),
                              QStringLiteral("rail-pin-line")}));
    // A right triangle in canvas pixels, used by many cases here. Its first side is the horizontal
    // bottom one, from (200,400) to (500,400), so positions on it are easy to work out.
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NE(rail("snap"), nullptr);
    // The tooltip joins the name, the on/off state and the level as a per cent. A stored level of
    // 5 reads as 50 %.
    EXPECT_EQ(rail("snap")->toolTip(), QStringLiteral("ম্যাগনেট স্ন্যাপ · চালু আছে · ৫০%"));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-curve")));
    ASSERT_NE(ws->activeTool(), nullptr);
    EXPECT_EQ(ws->activeTool()->id(*ws), "curve");
    EXPECT_TRUE(toastShown(*ws, "যে বাহুটি বাঁকা করবেন, তার মাঝামাঝি ধরে কাঙ্ক্ষিত দিকে টানুন।"));
    ASSERT_NE(rail("curve"), nullptr);
    EXPECT_TRUE(rail("curve")->spec().selected);
    EXPECT_FALSE(rail("polyline")->spec().selected);

    // The bottom side pulled up from its middle becomes a curve, and the canvas draws it there.
    const QImage straight = painted();
    // Halfway along the bottom side: (200 + 500) / 2 = 350 at y 400. The press has to land on the
    // side near its middle for the curve tool to take hold of that side.
    const QPoint middle(350, 400);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(canvas, middle + QPoint(0, -10));
    QTest::mouseMove(canvas, middle + QPoint(0, -30));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, middle + QPoint(0, -30));
    quillmark::testing::pumpTurns(4);
    closeDialogs();
    const auto& curves = ws->document().curves;
    // Curves are stored as pairs keyed by the side's index written as text. "0" is the side from
    // the first to the second point, the bottom one that was pulled; a second entry would mean the
    // drag had bent another side too.
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves.front().first, "0");
    const QImage bent = painted();
    // The box ends at y 391, above the straight side at 400, and starts at 372, just below the
    // point of release at 370. The disappearance of the old side therefore cannot account for the
    // changed pixels; something must have been drawn between the two heights.
    EXPECT_GT(changed(straight, bent, QRect(300, 372, 100, 20)), 20) << "no curve drawn";
}

// The rails stand on one strip; on a canvas too narrow for them it shows a chevron at the end
// with rails beyond it, and a click on it scrolls them into view.
TEST_F(FreeformRailPage, TheRailStripScrollsToTheRailsBeyondANarrowCanvas) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NE(findShown<QWidget>(QStringLiteral("scroll-strip")), nullptr);
    quillmark::testing::pumpTurns(4);
    // At the full width the rails fit, so neither chevron may stand. This also gives the later
    // wait its meaning: the forward chevron can only have come from the narrowing.
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("scroll-strip-forward")), nullptr);
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("scroll-strip-back")), nullptr);

    // The page as narrow as a small window.
    screen->resize(460, 760);
    QWidget* forward = nullptr;
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        // The lookup is repeated on each turn and its result kept in `forward`, so the pointer
        // clicked below is the one that ended the wait. If the wait runs out the assertion leaves
        // the test before the null pointer is used.
        return (forward = findShown<QWidget>(QStringLiteral("scroll-strip-forward"))) != nullptr;
    }));
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("scroll-strip-back")), nullptr);
    PaletteToolButton* last = rail("pin-line");
    ASSERT_NE(last, nullptr);
    QWidget* strip = findShown<QWidget>(QStringLiteral("scroll-strip"));
    // Maps the widget's right edge into the strip's coordinates. A value above the strip's width
    // means that the widget ends beyond the visible part, wherever it sits in the scrolled
    // content.
    const auto rightOf = [&](QWidget* w) { return w->mapTo(strip, QPoint(w->width(), 0)).x(); };
    EXPECT_GT(rightOf(last), strip->width()) << "the last rail starts out of view";

    QTest::mouseClick(forward, Qt::LeftButton, Qt::NoModifier, forward->rect().center());
    // The back chevron is the evidence that the click scrolled: it was absent at the start
    // position and may appear only when there are rails to the left of the view.
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] { return findShown<QWidget>(QStringLiteral("scroll-strip-back")) != nullptr; }));
    screen->resize(1100, 760);
    quillmark::testing::pumpTurns(4);
}

TEST_F(FreeformRailPage, LocksSnapAndClearAreSettingsAndOneUndoStep) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    // The point lock starts closed, and a closed lock is what the highlight marks. The click below
    // opens it, so the highlight has to go away with it.
    EXPECT_TRUE(rail("point-lock")->spec().warning);
    const bool couldUndo = ws->canUndo();
    // Taken after the plot is drawn, as drawing leaves its own undo steps. Both the depth and
    // canUndo are compared later, so the lock clicks must neither add a step nor use one up.
    const std::size_t undoDepth = ws->undoHistory().undoStack().size();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-point-lock")));
    EXPECT_FALSE(ws->settings().pointsLocked);
    EXPECT_TRUE(toastShown(*ws, "Point unlock হয়েছে—এখন point সরানো যাবে।"));
    EXPECT_FALSE(rail("point-lock")->spec().warning);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-text-lock")));
    EXPECT_FALSE(ws->settings().textsLocked);
    // Closes the point lock again, so the switch is seen working in both directions while the text
    // lock stays open. Three lock clicks in all come before the undo depth is compared.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-point-lock")));
    EXPECT_TRUE(ws->settings().pointsLocked);
    EXPECT_EQ(ws->canUndo(), couldUndo);
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoDepth) << "locks are settings, not edits";

    // The snap panel shows the stored state and switches it.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-snap")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("magnet-snap-panel")), nullptr);
    ASSERT_NE(label("snap-status"), nullptr);
    EXPECT_EQ(label("snap-status")->text(), QStringLiteral("চালু আছে"));
    EXPECT_EQ(label("snap-level")->text(), QStringLiteral("৫০%"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("snap-toggle")));
    EXPECT_FALSE(ws->settings().partMagnetEnabled);
    EXPECT_TRUE(toastShown(*ws, "ম্যাগনেট স্ন্যাপ অফ হয়েছে।"));
    // The panel may take some turns to show a change of settings, so the label is polled. It is
    // looked up afresh each time and tested for null, which keeps the wait valid even if the panel
    // replaces the label meanwhile.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        QLabel* status = label("snap-status");
        return status && status->text() == QStringLiteral("বন্ধ আছে");
    }));
    auto* slider = findShown<QSlider>(QStringLiteral("snap-slider"));
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    // The slider counts in per cent and the setting in tenths of it. From 50, two presses of the
    // Right key give 70, stored as level 7, so one press moves the slider by 10. The key needs the
    // focus set just before.
    QTest::keyClick(slider, Qt::Key_Right);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(ws->settings().magnetLevel, 7);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        QLabel* level = label("snap-level");
        return level && level->text() == QStringLiteral("৭০%");
    }));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("snap-close")));
    EXPECT_TRUE(quillmark::testing::pumpUntil(
        [&] { return findShown<QWidget>(QStringLiteral("magnet-snap-panel")) == nullptr; }));
    // Level and on/off state are independent: the level was moved while snapping was off, and the
    // tooltip shows both the off state and the new 70 %.
    EXPECT_EQ(rail("snap")->toolTip(), QStringLiteral("ম্যাগনেট স্ন্যাপ · বন্ধ আছে · ৭০%"));

    // Clear empties the project at once; one undo brings the plot back.
    const std::string projectId = ws->document().projectId;
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-clear")));
    EXPECT_EQ(ws->phase(), P::start);
    EXPECT_TRUE(ws->document().points.empty());
    EXPECT_EQ(ws->document().projectId, projectId);
    // The undo has to bring back the phase along with the three points. If it restored the points
    // alone, the page would stay in the start phase with a plot already in the document.
    ws->undo();
    quillmark::testing::pumpTurns(3);
    EXPECT_EQ(ws->document().points.size(), 3u);
    EXPECT_EQ(ws->phase(), P::drawing);
}

TEST_F(FreeformRailPage, TheMeasuringRailOpensTheThicknessAndFontDialogs) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    // Goes straight to the measuring phase without the dock and its questions, since this case is
    // about the rail and its dialogs. The turns that follow let the rail exchange its entries.
    ws->setPhase(P::inputting);
    quillmark::testing::pumpTurns(4);
    EXPECT_EQ(railKeys(),
              (std::vector<QString>{
                  QStringLiteral("rail-line-thickness"), QStringLiteral("rail-font"),
                  QStringLiteral("rail-point-lock-input"), QStringLiteral("rail-text-lock-input"),
                  QStringLiteral("rail-edit-shape"), QStringLiteral("rail-cad-tools"),
                  QStringLiteral("rail-pin-line")}));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-line-thickness")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("line-thickness-dialog")), nullptr);
    // Grabbed once the dialog is open, so the opening of the dialog is not part of the difference
    // measured after the plus button.
    const QImage thin = painted();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("line-dialog-plus")));
    EXPECT_DOUBLE_EQ(ws->settings().lineThicknessScale, 1.1);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        QLabel* value = label("line-dialog-value");
        return value && value->text() == QStringLiteral("১১০%");
    }));
    EXPECT_GT(changed(thin, painted(), canvas->rect()), 0) << "the outline did not thicken";
    closeDialogs();

    // The font dialog's slider sizes the canvas captions as it moves; OK keeps the size.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-font")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("font-size-dialog")), nullptr);
    auto* slider = findShown<QSlider>(QStringLiteral("font-dialog-slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 100);
    const QImage before = painted();
    // setValue makes the slider emit its change signal as a drag would, and the setting follows
    // without OK: 250 per cent is stored as 2.5. OK is checked separately below, by the flag it
    // sets.
    slider->setValue(250);
    EXPECT_DOUBLE_EQ(ws->settings().annotationGlobalScale, 2.5);
    const QImage larger = painted();
    EXPECT_GT(changed(before, larger, canvas->rect()), 200) << "the captions kept their size";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("font-dialog-auto")));
    // The automatic size depends on the canvas, so only its direction is checked: it must fall
    // below the 2.5 set by hand. clickAuto holds the closer bounds for the other font bars.
    EXPECT_LT(ws->settings().annotationGlobalScale, 2.5);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("font-dialog-ok")));
    EXPECT_TRUE(ws->settings().annotationFontConfigured);
    EXPECT_TRUE(toastShown(*ws, "Font size browser-এ সংরক্ষণ হয়েছে।"));
    EXPECT_TRUE(quillmark::testing::pumpUntil(
        [&] { return findShown<QWidget>(QStringLiteral("font-size-dialog")) == nullptr; }));

    // This entry changes several things together: the phase goes back to drawing, the move tool
    // becomes active, and the workspace reports that a shape is being edited. A plain switch to
    // the drawing phase would leave the last one out.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-edit-shape")));
    EXPECT_EQ(ws->phase(), P::drawing);
    ASSERT_NE(ws->activeTool(), nullptr);
    EXPECT_EQ(ws->activeTool()->id(*ws), "move");
    EXPECT_TRUE(ws->editingShape());
}

TEST_F(FreeformRailPage, ThePartitionRailCarriesTheViewEntries) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    // Stands from before the first rail click to the end of the case, so the final check on its
    // ids covers the commands run by the whole sequence of clicks.
    quillmark::testing::ExpectUnknownCommands unknown;
    const std::vector<QString> keys = railKeys();
    const std::vector<QString> expected = {
        QStringLiteral("rail-part-area-view"),  QStringLiteral("rail-part-partition-view"),
        QStringLiteral("rail-plan-rotate"),     QStringLiteral("rail-part-status"),
        QStringLiteral("rail-part-font"),       QStringLiteral("rail-part-dimension"),
        QStringLiteral("rail-part-diags"),      QStringLiteral("rail-part-snap"),
        QStringLiteral("rail-part-view"),       QStringLiteral("rail-part-point-edit"),
        QStringLiteral("rail-part-point-lock"), QStringLiteral("rail-part-text-lock")};
    // Only the presence of the keys is checked, not their order or number, so further entries such
    // as pinned tools may share the partition rail without breaking this case.
    for (const QString& key : expected)
        EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key.toStdString();
    EXPECT_EQ(rail("part-source-plots"), nullptr) << "not a merged plot";
    EXPECT_EQ(rail("part-magic-fix"), nullptr) << "no locked plot is active";
    EXPECT_TRUE(rail("part-partition-view")->spec().selected);

    // The point view cycles with its toasts.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-view")));
    EXPECT_EQ(ws->settings().pointViewMode, "selected");
    EXPECT_TRUE(toastShown(*ws, "Point View: শুধু selected plot-এর point দেখা যাবে।"));
    EXPECT_EQ(rail("part-view")->toolTip(), QStringLiteral("Point View: selected plot"));
    // The first click led to "selected" and the third lands on "all", so the mode passes through
    // one more value between them. The two clicks are needed to reach the end of the cycle, and
    // only there does the closing toast appear.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-view")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-view")));
    EXPECT_EQ(ws->settings().pointViewMode, "all");
    EXPECT_TRUE(toastShown(*ws, "Point View বন্ধ করা হয়েছে।"));

    // The point tool on and off.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-point-edit")));
    EXPECT_EQ(ws->activeTool()->id(*ws), "partition-point");
    EXPECT_TRUE(rail("part-point-edit")->spec().selected);
    // The entry is a switch: the same button that started the point tool ends it. The workspace
    // then falls back to the phase's own tool, "partition", and is not left without one.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-point-edit")));
    EXPECT_EQ(ws->activeTool()->id(*ws), "partition");
    EXPECT_TRUE(toastShown(*ws, "Point mode বন্ধ।"));

    // The status card hides and comes back.
    ASSERT_TRUE(partitionPhaseStateOf(*ws).statusShown);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-status")));
    EXPECT_FALSE(partitionPhaseStateOf(*ws).statusShown);
    EXPECT_FALSE(rail("part-status")->spec().selected);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-status")));
    EXPECT_TRUE(partitionPhaseStateOf(*ws).statusShown);

    // Diagonals want a plot of four sides: the triangle alone is refused.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-diags")));
    EXPECT_TRUE(toastShown(*ws, "কর্ণ দেখাতে অন্তত চার বাহুর একটি সাব-প্লট প্রয়োজন।"));
    // The toast alone would not show that the entry did nothing else. The diagonal tool must also
    // not have started, since no sub-plot has the four sides it works on.
    EXPECT_NE(ws->activeTool()->id(*ws), "partition-diag");

    // Two squares with their diagonal modes "y" and "x": the view starts on "y" and shows both.
    addSubPlots({SubPlotRecord(std::string("PLOT_a"), std::string("A"), std::nullopt,
                               square(0, 0, 10), std::nullopt, std::nullopt, std::string("y")),
                 SubPlotRecord(std::string("PLOT_b"), std::string("B"), std::nullopt,
                               square(10, 0, 10), true, std::nullopt, std::string("x"))});
    // The green is already there before the entry is clicked: it comes from the plots' stored
    // diagonal modes, not from the running tool.
    EXPECT_EQ(rail("part-diags")->spec().colour, QColor(0x10, 0xB9, 0x81));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-diags")));
    EXPECT_EQ(ws->activeTool()->id(*ws), "partition-diag");
    ASSERT_TRUE(partitionPhaseStateOf(*ws).diagonalEdit.has_value());
    EXPECT_EQ(partitionPhaseStateOf(*ws).diagonalEdit->mode, "y");
    // One flag for each sub-plot, in the order in which they were added. Both are on at the start,
    // including the second plot, which is locked and stored with the other mode.
    EXPECT_EQ(partitionPhaseStateOf(*ws).diagonalEdit->selected, (std::vector<bool>{true, true}));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-diags")));
    EXPECT_EQ(ws->activeTool()->id(*ws), "partition");
    // The edit state lives only as long as the tool. Leaving the tool must clear it, or the next
    // start would find an old mode and old flags.
    EXPECT_FALSE(partitionPhaseStateOf(*ws).diagonalEdit.has_value());

    // An active locked plot offers the magic fix.
    ws->setActiveSubPlotIdx(1);
    ws->refreshSelection();
    quillmark::testing::pumpTurns(3);
    EXPECT_NE(rail("part-magic-fix"), nullptr);

    // Back to the area view.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-area-view")));
    EXPECT_EQ(ws->phase(), P::result);
    EXPECT_TRUE(unknown.ids.empty());
}

// A selected entry stands in indigo on the indigo tint inside a violet line, a highlighted one
// on the amber tint, as every rail entry does.
TEST_F(FreeformRailPage, SelectedAndHighlightedEntriesTakeTheRailColours) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    // Compares channel by channel and leaves alpha out. The tolerance takes in the small shifts of
    // colour that painting at edges brings, while keeping the named colours apart.
    const auto near = [](const QColor& c, QRgb colour, int tolerance) {
        return std::abs(c.red() - qRed(colour)) <= tolerance &&
               std::abs(c.green() - qGreen(colour)) <= tolerance &&
               std::abs(c.blue() - qBlue(colour)) <= tolerance;
    };
    const auto count = [&](const QImage& image, QRgb colour, int tolerance) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += near(image.pixelColor(x, y), colour, tolerance);
        return n;
    };
    // The fill beside the icon, clear of the outline and the label.
    const auto fillOf = [](const QImage& image) {
        // A grab is in device pixels, while 6 and 14 are measured in the widget's own units. At a
        // ratio of 2 the pixel read is (12, 28); without the scaling, the spot would lie elsewhere
        // in the button on a dense display.
        const qreal ratio = image.devicePixelRatio();
        return image.pixelColor(static_cast<int>(6 * ratio), static_cast<int>(14 * ratio));
    };

    PaletteToolButton* polyline = rail("polyline");
    ASSERT_NE(polyline, nullptr);
    ASSERT_TRUE(polyline->spec().selected);
    const QImage selected = polyline->grab().toImage();
    // The fill is a flat area, so the colour has to match exactly here. Tolerances are used only
    // for the outline, icon and caption, whose edges blend with what lies behind.
    EXPECT_EQ(fillOf(selected).rgb(), QColor(0xEE, 0xF0, 0xFF).rgb())
        << fillOf(selected).name().toStdString();
    EXPECT_GT(count(selected, 0xFF4F46E5, 6), 30) << "the violet outline";
    EXPECT_GT(count(selected, 0xFF3730A3, 4), 10) << "the indigo icon and caption";
    // No pixel may come near this other violet. It cannot be confused with the outline counted
    // above: the red channels are 0x7C and 0x4F, 45 apart, more than the two tolerances of 12 and
    // 6 together.
    EXPECT_EQ(count(selected, 0xFF7C3AED, 12), 0);

    PaletteToolButton* lock = rail("point-lock");
    ASSERT_NE(lock, nullptr);
    ASSERT_TRUE(lock->spec().warning);
    const QImage highlighted = lock->grab().toImage();
    EXPECT_EQ(fillOf(highlighted).rgb(), QColor(0xFF, 0xF7, 0xE6).rgb())
        << fillOf(highlighted).name().toStdString();
    EXPECT_GT(count(highlighted, 0xFFB45309, 4), 10) << "the amber icon and caption";
}

// An entry's own icon colour tells a state only while the entry is neither selected nor
// highlighted: the diagonal entry is green while any plot shows diagonals, and indigo like every
// selected entry while its tool runs.
TEST_F(FreeformRailPage, ASelectedEntryPaintsItsIconInTheSelectedIndigoOverItsOwnColour) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    addSubPlots({SubPlotRecord(std::string("PLOT_a"), std::string("A"), std::nullopt,
                               square(0, 0, 10), std::nullopt, std::nullopt, std::string("y"))});
    // Counts over the whole button, caption included, with a tolerance of 10 in each channel. The
    // green and the indigo used below differ by far more than that, so one pixel cannot count for
    // both.
    const auto count = [](QWidget* button, QRgb colour) {
        const QImage image = button->grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (std::abs(c.red() - qRed(colour)) <= 10 &&
                    std::abs(c.green() - qGreen(colour)) <= 10 &&
                    std::abs(c.blue() - qBlue(colour)) <= 10)
                    ++n;
            }
        }
        return n;
    };
    constexpr QRgb kGreen = 0xFF10B981;
    constexpr QRgb kIndigo = 0xFF3730A3;
    ASSERT_NE(rail("part-diags"), nullptr);
    EXPECT_FALSE(rail("part-diags")->spec().selected);
    // The plot's stored mode "y" is enough to turn the icon green; no tool has been started yet.
    // This is the state against which the selected look is compared after the click.
    EXPECT_GT(count(rail("part-diags"), kGreen), 10) << "the diagonals shown, not selected";

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-diags")));
    ASSERT_EQ(ws->activeTool()->id(*ws), "partition-diag");
    quillmark::testing::pumpTurns(3);
    PaletteToolButton* selected = rail("part-diags");
    ASSERT_NE(selected, nullptr);
    EXPECT_TRUE(selected->spec().selected);
    // Zero, not merely fewer: once the entry is selected its own colour must be gone completely,
    // so a second layer of green left under the indigo would fail here.
    EXPECT_EQ(count(selected, kGreen), 0);
    EXPECT_GT(count(selected, kIndigo), 10);
}

TEST_F(FreeformRailPage, AMergedPlotPreviewsWhatEachPlotTookOfItsSources) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    // Two source plots of 10 by 10 side by side, meeting at x = 10. They are written under a key
    // that the document keeps among its unknown ones; readMergedSourcePlots reads them back from
    // the document below.
    ws->applyChange([](ProjectDocument& document) {
        document.unknownKeys["mergedFrom"] = Json::parse(R"([
            {"title": "পূর্ব", "dagNo": "101", "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10},{"x":0,"y":10}]},
            {"title": "পশ্চিম", "dagNo": "102", "points": [{"x":10,"y":0},{"x":20,"y":0},{"x":20,"y":10},{"x":10,"y":10}]}
        ])");
    });
    // One plot across both sources, one inside the first only, unnamed.
    addSubPlots(
        {SubPlotRecord(std::string("PLOT_a"), std::string("A"), std::nullopt, square(5, 0, 10)),
         SubPlotRecord(std::string("PLOT_b"), std::string(""), std::nullopt, square(0, 0, 4))});
    // Worked by hand: plot A spans x 5 to 15 and y 0 to 10, so it takes 5 × 10 = 50 from each
    // source. Plot B spans 0 to 4 and lies wholly in the first source, so its share of the second
    // is 0.
    const std::vector<SourcePlotShare> shares =
        sourcePlotShares(*ws, readMergedSourcePlots(ws->document()));
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].name, "A");
    EXPECT_NEAR(shares[0].perSource[0], 50, 1e-6);
    EXPECT_NEAR(shares[0].perSource[1], 50, 1e-6);
    // A plot with an empty name is called by its place in the list, counted from one and in
    // Bengali digits: the second plot becomes "ভাগ ২".
    EXPECT_EQ(shares[1].name, "ভাগ ২");
    EXPECT_NEAR(shares[1].perSource[1], 0, 1e-9);

    ASSERT_NE(rail("part-source-plots"), nullptr);
    EXPECT_TRUE(rail("part-source-plots")->spec().selected);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-source-plots")));
    QWidget* sheet = waitShown<QWidget>(QStringLiteral("source-plots-sheet"));
    ASSERT_NE(sheet, nullptr);
    QStringList lines;
    for (auto* line : sheet->findChildren<QLabel*>()) lines << line->text();
    // Both plots took something from source 101, hence two lines for it. The leading spaces in the
    // filter pick out the indented share lines.
    EXPECT_EQ(lines.filter(QStringLiteral("  দাগ 101 থেকে ")).size(), 2)
        << lines.join(QStringLiteral(" | ")).toStdString();
    // Two lines for A and one for B make three. The zero share of B in source 102 gets no line, so
    // a fourth line would mean that empty shares were being listed.
    EXPECT_EQ(lines.filter(QStringLiteral("থেকে")).size(), 3) << "A from both, ভাগ ২ from one";
    auto* toggle = findShown<::quillmark::kit::ToggleSwitch>(QStringLiteral("source-plots-toggle"));
    ASSERT_NE(toggle, nullptr) << "the source lines are not shown by a switch";
    EXPECT_TRUE(toggle->isOn());
    const std::size_t undoDepth = ws->undoHistory().undoStack().size();
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, toggle->rect().center());
    quillmark::testing::pumpTurns(3);
    // A project without the key counts as showing the sources, which is why the default given here
    // is true. Only a false that was really written by the switch can satisfy the comparison.
    EXPECT_EQ(ws->document().unknownKeys.value("showSourcePlots", true), false);
    EXPECT_FALSE(toggle->isOn()) << "the switch does not show the change";
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoDepth);
    closeDialogs();
    // The rail entry follows the same stored flag as the switch: selected while the source lines
    // are shown, plain once they are hidden.
    EXPECT_FALSE(rail("part-source-plots")->spec().selected);
}

}  // namespace
}  // namespace quillmark::freeform

namespace quillmark::freeform {
namespace {

// Adds what the bars over the canvas need: reading and waiting for their texts, waiting for them
// to leave, and two kinds of tap. The longer limit of 5000 is given where a bar may take its time
// to come, change or go.
class FreeformCanvasBars : public FreeformRailPage {
  protected:
    QString shownText(const char* key) {
        QLabel* shown = label(key);
        // An absent label reads as an empty text instead of failing. A wait for a real message
        // therefore just goes on until the bar is there, and a failure message can print the text
        // without a null check.
        return shown ? shown->text() : QString();
    }
    bool waitText(const char* key, const QString& expected) {
        return quillmark::testing::pumpUntil([&] { return shownText(key) == expected; }, 5000);
    }
    bool waitGone(const char* key) {
        // Gone means not shown any more. Whether the widget was hidden or destroyed makes no
        // difference to the callers.
        return quillmark::testing::pumpUntil(
            [&] { return findShown<QWidget>(QString::fromLatin1(key)) == nullptr; }, 5000);
    }
    // A click where the window has it, so whatever lies over the canvas there gets it first.
    void tapCanvasThroughWindow(QPoint onCanvas) {
        QWidget* window = canvas->window();
        const QPoint at = canvas->mapTo(window, onCanvas);
        // childAt gives the innermost visible child at that point and passes over widgets set to
        // be transparent for the mouse. An overlay that catches clicks would thus become the
        // target, and the tap would never reach the canvas.
        QWidget* target = window->childAt(at);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, at));
        quillmark::testing::pumpTurns(3);
    }
    void tapCanvas(QPoint at) {
        // Sends the event to the canvas itself, whatever lies over it. Use tapCanvasThroughWindow
        // where the question is whether an overlay lets the tap through.
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at);
        quillmark::testing::pumpTurns(3);
    }
    // Clicks the "Auto" button keyed `key`: the scale stored suits a canvas (at most the touch
    // base of 1.5) and a toast tells it. Returns its per cent in Bengali digits.
    std::string clickAuto(const QString& key) {
        click(key);
        // ASSERT_NO_FATAL_FAILURE returns without a value and so cannot be used in a function that
        // returns a string. The check by hand ends the helper after a failed click; the caller
        // wraps the whole call in the macro to stop its own case.
        if (::testing::Test::HasFatalFailure()) return {};
        const double automatic = ws->settings().annotationGlobalScale;
        EXPECT_LE(automatic, 1.5);
        EXPECT_GE(automatic, 0.1);
        // Rounded rather than cut, because a scale times 100 can fall just below the whole number:
        // 1.15 * 100 is 114.99999999999999, which cutting would show as 114. The toast must carry
        // the same rounded number.
        const std::string percent =
            formatBengaliDigits(static_cast<long long>(std::llround(automatic * 100)));
        EXPECT_TRUE(toastShown(*ws, "Device অনুযায়ী font " + percent + "% করা হয়েছে।"))
            << toastTexts();
        return percent;
    }
};

TEST_F(FreeformCanvasBars, TheFirstStepHintLetsTapsThroughAndGoesWithTheFirstPoint) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    auto* hint = waitShown<DrawingHintOverlay>(QString(), 5000);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), QStringLiteral("ক্যানভাসে ক্লিক করে আকৃতি আঁকুন—মাপ পরের ধাপে দিন"));
    // The middle of the hint is carried over global coordinates into the canvas's own, so nothing
    // depends on which widget is the parent of the hint. The tap then lands where hint and canvas
    // overlap.
    const QPoint onHint = canvas->mapFromGlobal(hint->mapToGlobal(hint->rect().center()));
    tapCanvasThroughWindow(onHint);
    EXPECT_EQ(ws->document().points.size(), 1u) << "the hint took the tap";
    EXPECT_TRUE(quillmark::testing::pumpUntil(
        [&] { return findShown<DrawingHintOverlay>(QString()) == nullptr; }, 5000));
}

TEST_F(FreeformCanvasBars, ThePolylineHintCountsPointsAndFinishesTheOutline) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("polyline-hint")), nullptr);
    // The taps go to the canvas directly, so the hint bar cannot get in their way wherever it
    // stands. Two points are one short of an outline, which is why the finish button has to be
    // disabled at this stage.
    tapCanvas({200, 400});
    tapCanvas({500, 400});
    ASSERT_TRUE(
        waitText("polyline-hint-message", QStringLiteral("২টি point · কমপক্ষে ৩টি point দিন")));
    auto* finish = findShown<QPushButton>(QStringLiteral("polyline-hint-finish"));
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->isEnabled());
    tapCanvas({500, 200});
    ASSERT_TRUE(
        waitText("polyline-hint-message", QStringLiteral("৩টি point · শেষ হলে “শেষ করুন” চাপুন")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("polyline-hint-finish")));
    // Finishing the outline leads to a question for the dag number. The case answers it before it
    // looks for the hint's end, so the hint is checked on an outline that is closed and saved.
    QLineEdit* dag = waitShown<QLineEdit>(QStringLiteral("dag-text"));
    ASSERT_NE(dag, nullptr) << "no dag number asked";
    dag->setText(QStringLiteral("7"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("dag-save")));
    EXPECT_TRUE(waitGone("polyline-hint")) << "the closed outline keeps its hint";
}

TEST_F(FreeformCanvasBars, ThePlanRotationFloatsJustAboveTheDockAsWideAsTheWindowAllows) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-plan-rotate")));
    // The cast gives null both when the bar never came and when the widget is of another class, so
    // the assertion after it covers either failure.
    auto* sheet = qobject_cast<kit::FloatingToolSheet*>(
        waitShown<QWidget>(QStringLiteral("plan-rotate-bar")));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->border(), QColor(0xFD, 0xE6, 0x8A));
    // The window is 1100 wide: 0.94 of it is more than the sheet's 448.
    EXPECT_EQ(sheet->width(), 448);
    QWidget* area = sheet->parentWidget();
    ASSERT_NE(area, nullptr);
    // QRect::bottom() is the last pixel inside, one less than the edge, hence the + 1. The sheet
    // must end 62 pixels above the bottom of its parent: in an area 700 high its lower edge would
    // stand at 638.
    EXPECT_EQ(sheet->geometry().bottom() + 1, area->height() - 62);
    // One pixel of play, since the centres of odd and even widths are rounded to whole pixels.
    EXPECT_NEAR(sheet->geometry().center().x(), area->width() / 2, 1);
    // Its steps still turn the plan.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rotate-p90")));
    EXPECT_TRUE(quillmark::testing::pumpUntil(
        [&] { return shownText("plan-rotate-angle").contains(QStringLiteral("৯০")); }));
}

TEST_F(FreeformCanvasBars, TheLineBarFollowsTheCommandFromFirstPointToRepeat) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-pin-line")));
    ASSERT_TRUE(waitText("line-tool-bar-message", QStringLiteral("প্রথম point দিন")));
    EXPECT_TRUE(
        toastShown(*ws, "Line: point দিতে থাকুন। Enter/Space বা শেষ করুন-এ command শেষ হবে।"));
    EXPECT_NE(findShown<QPushButton>(QStringLiteral("line-tool-finish")), nullptr);
    tapCanvas({300, 150});
    // The first tap only sets the start; the second completes segment one. The line is in the
    // document at once, before the command is finished, which is why the count is checked here and
    // again at the end.
    tapCanvas({420, 120});
    ASSERT_TRUE(waitText("line-tool-bar-message", QStringLiteral("১ segment · পরের point দিন")));
    EXPECT_EQ(ws->document().cadLines.size(), 1u);
    // Finishing ends the command but keeps the bar, which then offers to repeat. The repeat begins
    // again at the first point and does not continue from the last one.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("line-tool-finish")));
    ASSERT_TRUE(waitText("line-tool-bar-message", QStringLiteral("Line সম্পন্ন")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("line-tool-repeat")));
    ASSERT_TRUE(waitText("line-tool-bar-message", QStringLiteral("প্রথম point দিন")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("line-tool-cancel")));
    EXPECT_TRUE(waitGone("line-tool-bar"));
    ASSERT_NE(ws->activeTool(), nullptr);
    EXPECT_NE(ws->activeTool()->id(*ws), "cad-line");
    // Cancel drops the repeated command, which had no points yet. The segment finished earlier
    // must stay in the document.
    EXPECT_EQ(ws->document().cadLines.size(), 1u);
}

TEST_F(FreeformCanvasBars, TheDimensionBarSwitchesScalelessAndCancels) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-dimension")));
    ASSERT_TRUE(waitText("dimension-tool-bar-message", QStringLiteral("প্রথম পয়েন্ট নির্বাচন করুন")));
    auto* mode = findShown<QPushButton>(QStringLiteral("dimension-tool-mode"));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->text(), QStringLiteral("Measured"));
    EXPECT_FALSE(mode->isChecked());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("dimension-tool-mode")));
    // Text and checked state are read from a button found anew on each turn, and both must agree
    // at the same moment. The pointer `mode` from before the click is not used again.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        auto* now = findShown<QPushButton>(QStringLiteral("dimension-tool-mode"));
        return now && now->text() == QStringLiteral("স্কেলবিহীন") && now->isChecked();
    }));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("dimension-cancel")));
    EXPECT_TRUE(waitGone("dimension-tool-bar"));
    ASSERT_NE(ws->activeTool(), nullptr);
    // Cancelling the dimension hands the canvas back to the partition phase's own tool, so the
    // page is usable at once without another click on the rail.
    EXPECT_EQ(ws->activeTool()->id(*ws), "partition");
}

TEST_F(FreeformCanvasBars, TheBoundaryBarFindsTheAreaAndFinishesIt) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-card-boundary")));
    closeDialogs();
    ASSERT_TRUE(waitText("boundary-tool-bar-message", QStringLiteral("বন্ধ অংশের ভিতরে tap করুন")));
    // The start says what to do; a start with dimensions would say so too.
    EXPECT_TRUE(toastShown(*ws, "BO: Line/Polyline দিয়ে ঘেরা অংশের ভিতরে tap করুন।"));
    EXPECT_FALSE(
        toastShown(*ws, "BO: Line/Polyline দিয়ে ঘেরা অংশের ভিতরে tap করুন—Dimension-ও তৈরি হবে।"));
    // There is nothing to finish before an area has been found, so the button must not be there
    // yet. It is clicked only after the bar reports a boundary.
    EXPECT_EQ(findShown<QPushButton>(QStringLiteral("boundary-finish")), nullptr);
    // Inside the triangle: at x = 430 the slanted side runs at y = 400 - 230 / 300 × 200, about
    // 247, and the bottom side at 400, so y 360 lies between the two.
    tapCanvas({430, 360});
    ASSERT_TRUE(quillmark::testing::pumpUntil(
        [&] {
            // Only the fixed beginning of the message is compared; what follows the bullet is left
            // open.
            return shownText("boundary-tool-bar-message")
                .startsWith(QStringLiteral("Boundary পাওয়া গেছে • "));
        },
        5000))
        << shownText("boundary-tool-bar-message").toStdString();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("boundary-finish")));
    EXPECT_EQ(ws->document().cadBoundaries.size(), 1u);
    ASSERT_TRUE(waitText("boundary-tool-bar-message", QStringLiteral("Boundary তৈরি হয়েছে")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("boundary-cancel")));
    EXPECT_TRUE(waitGone("boundary-tool-bar"));
}

TEST_F(FreeformCanvasBars, TheCadCommandBarOfATraceRunsItsToggles) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    quillmark::testing::ExpectUnknownCommands unknown;
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("cad-command-bar")), nullptr);
    ws->applyChange([](ProjectDocument& document) { document.mouzaTraceMode = true; }, false);
    quillmark::testing::pumpTurns(3);
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("cad-command-bar"), 5000), nullptr);
    // Finding the name is not enough here: the cast also checks that the shown widget is really a
    // CadCommandBar.
    EXPECT_NE(dynamic_cast<CadCommandBar*>(findShown<QWidget>(QStringLiteral("cad-command-bar"))),
              nullptr);
    EXPECT_NE(findShown<QPushButton>(QStringLiteral("cad-finish-polyline")), nullptr)
        << "a polyline command never set counts as on";
    // Each toggle is compared with the value read just before its click, not with a fixed one, so
    // the case holds whatever the defaults of these settings are.
    const bool liveDim = ws->settings().liveDrawingDimensions;
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-live-dim")));
    EXPECT_EQ(ws->settings().liveDrawingDimensions, !liveDim);
    const bool liveArea = ws->settings().liveDrawingArea;
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-live-area")));
    EXPECT_EQ(ws->settings().liveDrawingArea, !liveArea);
    const bool geometry = ws->settings().showMouzaGeometryMeasurements;
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-geometry-measures")));
    EXPECT_EQ(ws->settings().showMouzaGeometryMeasurements, !geometry);

    // Ends the polyline command in the document, the state in which the bar is asked to repeat it.
    // After the click the optional must hold true explicitly; an empty one, though it also counts
    // as on, would not pass.
    ws->applyChange([](ProjectDocument& document) { document.polylineCommandActive = false; },
                    false);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-repeat-polyline")));
    EXPECT_EQ(ws->document().polylineCommandActive, std::optional<bool>(true));
    ASSERT_NE(ws->activeTool(), nullptr);
    EXPECT_EQ(ws->activeTool()->id(*ws), "mouza-trace");
    EXPECT_TRUE(toastShown(*ws, "Polyline সক্রিয়—প্রথম point দিন।"));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-mouza-partition")));
    closeDialogs();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("mouza-view-settings")));
    closeDialogs();
    EXPECT_TRUE(unknown.ids.empty());
}

TEST_F(FreeformCanvasBars, TheTextSelectionBarSizesCopiesAndEndsTheSelection) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ws->applyChange([](ProjectDocument& document) {
        for (int i = 0; i < 3; ++i) {
            CustomText item;
            item.id = "TXT_" + std::to_string(i);
            item.text = "T" + std::to_string(i);
            item.x = 10.0 * i;
            // Only the middle text has a size of its own, already at the upper limit. The other
            // two leave it empty, so the plus button meets both a missing size and one that cannot
            // grow.
            if (i == 1) item.size = 72;
            document.customTexts.push_back(item);
        }
    });
    WorkspaceUiState& ui = workspaceUiStateOf(*ws);
    ui.primaryTextId = "TXT_0";
    setTextMultiSelect(*ws, true);
    // The list is written after multi-select has been switched on, so that it is the last word on
    // what is selected. The refresh then makes the bar count from it. `ui` is a reference to the
    // workspace's state, so the checks further down read live values.
    ui.selectedTextIds = {"TXT_0", "TXT_1"};
    ws->refreshSelection();
    ASSERT_TRUE(waitText("text-selection-count", QStringLiteral("২টি টেক্সট")));
    const std::size_t undoDepth = ws->undoHistory().undoStack().size();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-sel-plus")));
    // One press brings the text without a size to 19 and leaves the one at 72 where it is. The
    // third text is not selected and must keep its empty size, not have a default written into it.
    EXPECT_EQ(ws->document().customTexts[0].size, std::optional<double>(19));
    EXPECT_EQ(ws->document().customTexts[1].size, std::optional<double>(72));
    EXPECT_FALSE(ws->document().customTexts[2].size.has_value());
    // Two texts were selected, but the press counts as one step, so a single undo takes back the
    // whole change.
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoDepth + 1);

    // The copies are set off by an amount that is checked at a view factor of 2: there it is 9 in
    // the document, so x goes from 0 to 9 and from 10 to 19, and y from 0 to 9.
    ws->setView(2, ws->panX(), ws->panY());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-sel-copy")));
    ASSERT_EQ(ws->document().customTexts.size(), 5u);
    EXPECT_NEAR(ws->document().customTexts[3].x, 9, 1e-9);
    EXPECT_NEAR(ws->document().customTexts[4].x, 19, 1e-9);
    EXPECT_NEAR(ws->document().customTexts[4].y, 9, 1e-9);
    // The last copy becomes the selection, so the user goes on with the new text and not with the
    // original.
    EXPECT_EQ(ws->selection().id, ws->document().customTexts[4].id);
    EXPECT_TRUE(toastShown(*ws, std::string("২") + "টি টেক্সট ডুপ্লিকেট হয়েছে।"));
    ws->undo();
    quillmark::testing::pumpTurns(2);
    EXPECT_EQ(ws->document().customTexts.size(), 3u) << "one undo takes both copies";

    // The selection is set up again by hand, because the copy had moved it to texts that the undo
    // has just removed.
    ui.primaryTextId = "TXT_0";
    ui.selectedTextIds = {"TXT_0", "TXT_1", "TXT_2"};
    ws->refreshSelection();
    ASSERT_TRUE(waitText("text-selection-count", QStringLiteral("৩টি টেক্সট")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-sel-done")));
    EXPECT_FALSE(ui.multiSelect);
    // Ending multi-select shrinks the list to the primary text. The other texts stay in the
    // document; only their selection is dropped.
    EXPECT_EQ(ui.selectedTextIds, std::vector<std::string>{"TXT_0"});
    EXPECT_TRUE(waitGone("text-selection-bar"));
    ui.primaryTextId = "TXT_1";
    setTextMultiSelect(*ws, true);
    ui.selectedTextIds = {"TXT_1", "TXT_2"};
    ws->refreshSelection();
    ASSERT_TRUE(waitText("text-selection-count", QStringLiteral("২টি টেক্সট")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-sel-delete")));
    // Both selected texts go, and the one left is TXT_0, which was outside the selection. With
    // nothing selected any more the bar has no reason to stay.
    ASSERT_EQ(ws->document().customTexts.size(), 1u);
    EXPECT_EQ(ws->document().customTexts[0].id, std::optional<std::string>("TXT_0"));
    EXPECT_TRUE(waitGone("text-selection-bar")) << "nothing is selected any more";
}

TEST_F(FreeformCanvasBars, TheLabelRotationBarTurnsTheLabelWithoutAnUndoStep) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    // Corners 1 and 2 move from x = 10 to x = 40, which makes a 40 by 10 rectangle. Its longest
    // side runs along x, so the automatic angle of its label is 0 and the steps below can be read
    // off directly.
    std::vector<BoundaryPoint> longPlot = square(0, 0, 10);
    longPlot[1].x = 40;
    longPlot[2].x = 40;
    addSubPlots(
        {SubPlotRecord(std::string("PLOT_long"), std::string("L"), std::nullopt, longPlot)});
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("label-rotate-bar")), nullptr);
    // The bar is tied to this state: setting the plot's index opens it after a refresh, and the
    // done button empties it again.
    partitionPhaseStateOf(*ws).labelRotatePlot = 0;
    ws->refreshSelection();
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("label-rotate-bar"), 5000), nullptr);
    // Fetches the record from the document on each call and returns a copy of the rotation, so no
    // reference into the list is held over a change.
    const auto rotation = [&] {
        return std::get<SubPlotRecord>(ws->document().subPlots[0]).labelRotation;
    };
    const std::size_t undoDepth = ws->undoHistory().undoStack().size();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("label-rotate-p5")));
    EXPECT_EQ(rotation(), std::optional<double>(5));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("label-rotate-m90")));
    // The steps add up: from 0, +5 gives 5, and then -90 gives -85. Auto removes the stored value
    // instead of writing 0, so the label follows the plot's shape again.
    EXPECT_EQ(rotation(), std::optional<double>(-85));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("label-rotate-auto")));
    EXPECT_FALSE(rotation().has_value());
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoDepth);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("label-rotate-done")));
    EXPECT_FALSE(partitionPhaseStateOf(*ws).labelRotatePlot.has_value());
    EXPECT_TRUE(waitGone("label-rotate-bar"));
}

// A step turns a label from its automatic angle, the direction of the plot's longest side
// folded so that a side running towards the upper left reads from the lower left: a long plot
// whose longest side runs at -120 degrees starts from 60, one at 180 from 0, one at 100 from 100.
TEST_F(FreeformCanvasBars, ALabelStepStartsFromTheFoldedAutomaticAngle) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    struct Case {
        double direction;  // of the longest side, degrees
        double afterStep;  // labelRotation after one +5 step
    };
    // Filled in the order of the cases, so that the index of a case is also the index of its
    // sub-plot in the document.
    std::vector<SubPlotRecord> plots;
    // Each expected value is the folded angle plus the step of 5: 60 + 5, 0 + 5, 100 + 5, and -30
    // + 5 for a direction that needs no folding.
    const Case cases[] = {{-120, 65}, {180, 5}, {100, 105}, {-30, -25}};
    for (const Case& c : cases) {
        // A 40 by 10 strip whose first side is the longest and runs in the case's direction.
        const double a = c.direction * std::numbers::pi / 180;
        const PlanePoint d{std::cos(a), std::sin(a)};
        // The direction turned by a quarter, used for the short sides. For 180 degrees, d is (-1,
        // 0) and n is (0, -1), so the corners are (100,100), (60,100), (60,90) and (100,90).
        const PlanePoint n{-d.y, d.x};
        const PlanePoint corners[] = {{100, 100},
                                      {100 + 40 * d.x, 100 + 40 * d.y},
                                      {100 + 40 * d.x + 10 * n.x, 100 + 40 * d.y + 10 * n.y},
                                      {100 + 10 * n.x, 100 + 10 * n.y}};
        std::vector<BoundaryPoint> points;
        for (const PlanePoint& p : corners) {
            BoundaryPoint b;
            b.x = p.x;
            b.y = p.y;
            points.push_back(b);
        }
        plots.push_back(SubPlotRecord(std::string("PLOT_") + std::to_string(plots.size()),
                                      std::string("L"), std::nullopt, points));
    }
    addSubPlots(std::move(plots));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].direction);
        // Calls the step function directly, without the bar, which allows four plots to be turned
        // in one case. The tolerance below is there because the angle is worked out from sines and
        // cosines.
        rotatePlotLabel(*ws, static_cast<int>(i), 5.0);
        const auto stored = std::get<SubPlotRecord>(ws->document().subPlots[i]).labelRotation;
        ASSERT_TRUE(stored.has_value());
        EXPECT_NEAR(*stored, cases[i].afterStep, 1e-9);
    }
}

}  // namespace
}  // namespace quillmark::freeform

namespace quillmark::freeform {
namespace {

TEST_F(FreeformCanvasBars, TheLiveFontSizeBarSizesLabelsRoadsAndDimensions) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    // Remembered for the last check: closing the bar keeps the sizes set through it but must not
    // mark the font as configured. Only OK does that, as the last font case shows.
    const bool configured = ws->settings().annotationFontConfigured;
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-font")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("live-font-bar"), 5000), nullptr);
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("road-font-range")), nullptr) << "no roads yet";
    EXPECT_EQ(findShown<QWidget>(QStringLiteral("dimension-font-range")), nullptr);

    // Typed per cent, Bengali digits or Latin, size the captions on the canvas at once.
    auto* number = findShown<framework::TextField>(QStringLiteral("live-font-number"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->text(), QStringLiteral("১০০"));
    const QImage before = painted();
    quillmark::testing::typeIntoField(number, QStringLiteral("১৫০"));
    EXPECT_DOUBLE_EQ(ws->settings().annotationGlobalScale, 1.5);
    EXPECT_GT(changed(before, painted(), canvas->rect()), 100) << "the labels kept their size";
    // A text that is no number must leave the scale at its last good value, and not reset it to 0
    // or to 100 per cent.
    quillmark::testing::typeIntoField(number, QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(ws->settings().annotationGlobalScale, 1.5);
    quillmark::testing::typeIntoField(number, QStringLiteral("2500"));
    EXPECT_DOUBLE_EQ(ws->settings().annotationGlobalScale, 25);
    auto* range = findShown<QSlider>(QStringLiteral("live-font-range"));
    ASSERT_NE(range, nullptr);
    // The field reaches further than the slider. 2500 per cent is stored as 25, while the slider
    // stops at its end of 1000; the slider's following along must not write 1000 back into the
    // setting.
    EXPECT_EQ(range->value(), 1000);
    EXPECT_EQ(number->text(), QStringLiteral("২৫০০"));

    // A road and the dimension mode bring their rows; the sliders store steps of 5 %.
    RoadRecord road(std::string("ROAD_1"), std::string("R"), std::nullopt, square(0, 0, 5));
    ws->applyChange([&](ProjectDocument& document) { document.subPlots.push_back(road); });
    // The row for dimension sizes depends on this mode, as the row for roads depends on there
    // being a road. Both were checked as absent above, so the two changes account for their
    // coming.
    ws->updateSettings([](WorkspaceSettings& s) { s.mainEdgeMeasurementMode = "dimension"; });
    quillmark::testing::pumpTurns(3);
    auto* roads = findShown<QSlider>(QStringLiteral("road-font-range"));
    ASSERT_NE(roads, nullptr);
    // Values are stored at the nearest step of 5: 57 goes down to 55, or 0.55, and 58 up to 60, or
    // 0.6. The dimension slider rounds alike, from 123 to 125, or 1.25.
    roads->setValue(57);
    EXPECT_EQ(std::get<RoadRecord>(ws->document().subPlots.back()).guidedFontScale,
              std::optional<double>(0.55));
    roads->setValue(58);
    EXPECT_EQ(std::get<RoadRecord>(ws->document().subPlots.back()).guidedFontScale,
              std::optional<double>(0.6));
    auto* dims = findShown<QSlider>(QStringLiteral("dimension-font-range"));
    ASSERT_NE(dims, nullptr);
    dims->setValue(123);
    EXPECT_DOUBLE_EQ(ws->settings().dimensionFontScale, 1.25);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("live-font-close")));
    EXPECT_TRUE(waitGone("live-font-bar"));
    EXPECT_EQ(ws->settings().annotationFontConfigured, configured);
}

// The per-cent sign is the number field's own suffix: it stands inside the field's 66-pixel box,
// after the typed number, and shows there even while the field is empty.
TEST_F(FreeformCanvasBars, TheFontBarsPerCentSignStandsInsideItsNumberField) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-font")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("live-font-bar"), 5000), nullptr);
    auto* number = findShown<framework::TextField>(QStringLiteral("live-font-number"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->width(), 66);
    quillmark::testing::typeIntoField(number, QString());
    // Takes the focus away so that no text cursor is in the picture; its dark stroke would count
    // as ink.
    number->clearFocus();
    quillmark::testing::pumpTurns(3);
    ASSERT_TRUE(number->text().isEmpty());
    // Dark ink in the empty field can only be the sign.
    const QImage field = number->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    int inkRight = 0;
    for (int y = 0; y < field.height(); ++y) {
        for (int x = 0; x < field.width(); ++x) {
            // Only pixels darker than a grey of 110 count as ink, which leaves out the field's
            // ground and its lighter lines.
            if (qGray(field.pixel(x, y)) >= 110) continue;
            ++ink;
            if (x >= field.width() / 2) ++inkRight;
        }
    }
    EXPECT_GT(ink, 10) << "no per-cent sign inside the field";
    // All the ink must lie in the right half. A sign at the left, or a placeholder in the empty
    // field, would make the two counts differ.
    EXPECT_EQ(inkRight, ink) << "the sign stands after the number, at the field's right";
    // Typed numbers still store, and the sign is not in the text.
    quillmark::testing::typeIntoField(number, QStringLiteral("১২০"));
    EXPECT_DOUBLE_EQ(ws->settings().annotationGlobalScale, 1.2);
    // The text of the field holds the digits alone, since the sign is painted as a suffix. If it
    // were part of the text, it would come back here.
    EXPECT_EQ(number->text(), QStringLiteral("১২০"));
}

TEST_F(FreeformCanvasBars, TheBarOfferedAfterTheUnitChoiceSizesTheLabelsAndEndsTheOffer) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(measureTriangle({"30", "40", "50"}));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("font-bar"), 5000), nullptr)
        << "the bar is offered after the first unit choice";
    EXPECT_FALSE(ws->settings().annotationFontConfigured);
    auto* slider = findShown<QSlider>(QStringLiteral("font-bar-slider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(shownText("font-bar-value"), QStringLiteral("১০০%"));

    // Keys on the slider size the captions on the canvas at once.
    const QImage before = painted();
    slider->setFocus();
    // Ten presses take the slider from 100 to 200, so one page step is 10 per cent, and the scale
    // goes from 1.0 to 2.0.
    for (int i = 0; i < 10; ++i) QTest::keyClick(slider, Qt::Key_PageUp);
    EXPECT_DOUBLE_EQ(ws->settings().annotationGlobalScale, 2.0);
    EXPECT_TRUE(waitText("font-bar-value", QStringLiteral("২০০%")));
    const QImage larger = painted();
    EXPECT_GT(changed(before, larger, canvas->rect()), 100) << "the labels kept their size";

    // Auto gives the size that suits this canvas and says so; the bar stays open.
    std::string percent;
    ASSERT_NO_FATAL_FAILURE(percent = clickAuto(QStringLiteral("font-bar-auto")));
    EXPECT_TRUE(waitText("font-bar-value", QString::fromStdString(percent + "%")));
    // Compared with the picture at 200 per cent, not with the first one: the automatic size may be
    // close to the original 100 per cent, and then the first picture would show little difference.
    EXPECT_GT(changed(larger, painted(), canvas->rect()), 100) << "the labels kept their size";
    // Auto changes the size but does not settle the question. The flag stays false and the bar
    // open until OK is pressed, which is what ends the offer.
    EXPECT_FALSE(ws->settings().annotationFontConfigured);

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("font-bar-ok")));
    EXPECT_TRUE(waitGone("font-bar"));
    EXPECT_TRUE(ws->settings().annotationFontConfigured);
    EXPECT_FALSE(fontBarOpen(*ws));
    EXPECT_TRUE(toastShown(*ws, "Font size browser-এ সংরক্ষণ হয়েছে।"));
}

TEST_F(FreeformCanvasBars, TheFontCommandsBarSizesRoadCaptionsByKeyAndGivesTheAutomaticSize) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(drawRoad());
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-font")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("live-font-bar"), 5000), nullptr);

    // The road row moves in steps of 5 % and the road's caption follows.
    auto* roads = findShown<QSlider>(QStringLiteral("road-font-range"));
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->value(), 100);
    const QImage before = painted();
    roads->setFocus();
    // Four presses of 5 per cent each lead from 100 to 120, stored as 1.2. The road just drawn is
    // the last sub-plot, which is where its record is read from.
    for (int i = 0; i < 4; ++i) QTest::keyClick(roads, Qt::Key_Right);
    const auto& road = std::get<RoadRecord>(ws->document().subPlots.back());
    EXPECT_EQ(road.guidedFontScale, std::optional<double>(1.2));
    EXPECT_EQ(roads->value(), 120);
    const QImage widerRoadCaption = painted();
    EXPECT_GT(changed(before, widerRoadCaption, canvas->rect()), 20)
        << "the road caption kept its size";

    // The global slider at its end, then Auto: the size that suits this canvas, in the field.
    auto* range = findShown<QSlider>(QStringLiteral("live-font-range"));
    ASSERT_NE(range, nullptr);
    range->setFocus();
    // The End key brings the slider to its maximum of 1000, stored as 10. This is far from the at
    // most 1.5 that Auto may choose, so the step to the automatic size has to show on the canvas.
    QTest::keyClick(range, Qt::Key_End);
    EXPECT_DOUBLE_EQ(ws->settings().annotationGlobalScale, 10);
    const QImage largest = painted();
    EXPECT_GT(changed(widerRoadCaption, largest, canvas->rect()), 100);
    std::string percent;
    ASSERT_NO_FATAL_FAILURE(percent = clickAuto(QStringLiteral("live-font-auto")));
    auto* number = findShown<framework::TextField>(QStringLiteral("live-font-number"));
    ASSERT_NE(number, nullptr);
    // This field gets the bare number, whereas the value label of the other bar carries the
    // per-cent sign in its text.
    EXPECT_EQ(number->text(), QString::fromStdString(percent));
    EXPECT_GT(changed(largest, painted(), canvas->rect()), 100) << "the labels kept their size";

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("live-font-ok")));
    EXPECT_TRUE(waitGone("live-font-bar"));
    EXPECT_TRUE(ws->settings().annotationFontConfigured);
    EXPECT_TRUE(toastShown(*ws, "Font size browser-এ সংরক্ষণ হয়েছে।"));
}

}  // namespace
}  // namespace quillmark::freeform

namespace quillmark::freeform {
namespace {

TEST_F(FreeformCanvasBars, TheTextPanelWritesATextThatTheCanvasPaintsAndEditsItLater) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-cad-tools")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("cad-card-text")));
    auto* panel = waitShown<TextAnnotationPanel>(QStringLiteral("text-annotation-panel"), 5000);
    ASSERT_NE(panel, nullptr);
    auto* save = findShown<QAbstractButton>(QStringLiteral("text-save"));
    ASSERT_NE(save, nullptr);
    // Saving with nothing written must be refused with a toast, and the panel must stay so that
    // the text can still be entered.
    QTest::mouseClick(save, Qt::LeftButton);
    quillmark::testing::pumpTurns(3);
    EXPECT_TRUE(toastShown(*ws, "টেক্সট লিখুন।"));
    EXPECT_NE(findShown<QWidget>(QStringLiteral("text-annotation-panel")), nullptr)
        << "the panel stays open";

    auto* content = findShown<QPlainTextEdit>(QStringLiteral("text-content"));
    ASSERT_NE(content, nullptr);
    content->setFocus();
    QTest::keyClicks(content, QStringLiteral("Plot 1"));
    auto* size = findShown<framework::TextField>(QStringLiteral("text-size"));
    ASSERT_NE(size, nullptr);
    // Above the largest size: the saved text below has 72. The field accepts the typing, and the
    // limit shows in what is stored.
    quillmark::testing::typeIntoField(size, QStringLiteral("100"));
    auto* rotation = findShown<framework::TextField>(QStringLiteral("text-rotation"));
    ASSERT_NE(rotation, nullptr);
    quillmark::testing::typeIntoField(rotation, QStringLiteral("45.55"));
    // Return completes the entry, and the field then shows what will be kept: 45.55 rounded to one
    // decimal, in Bengali digits. The save below stores the same 45.6.
    QTest::keyClick(rotation, Qt::Key_Return);
    EXPECT_EQ(rotation->text(), QStringLiteral("৪৫.৬"));
    const QImage empty = painted();
    // Taken after the fields are filled, so the one step counted below belongs to the save alone.
    const std::size_t undoDepth = ws->undoHistory().undoStack().size();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-save")));
    ASSERT_EQ(ws->document().customTexts.size(), 1u);
    // A copy, because the document is changed again below, while the id is still needed to reopen
    // the panel and to compare with the panel's selection.
    const CustomText saved = ws->document().customTexts[0];
    EXPECT_EQ(saved.text, std::optional<std::string>("Plot 1"));
    EXPECT_EQ(saved.size, std::optional<double>(72));
    EXPECT_EQ(saved.rotation, std::optional<double>(45.6));
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoDepth + 1);
    EXPECT_TRUE(toastShown(*ws, "টেক্সট যোগ/আপডেট করা হয়েছে।"));
    EXPECT_TRUE(waitGone("text-annotation-panel"));
    ASSERT_NE(ws->activeTool(), nullptr);
    EXPECT_EQ(ws->activeTool()->id(*ws), "annot-edit");
    EXPECT_EQ(ws->selection().kind, "text");
    EXPECT_GT(changed(empty, painted(), canvas->rect()), 200) << "the text is not painted";

    // Opened again for that text: a chip turns it at once, delete removes it.
    (void)ws->runCommand("annotations.openTextTool", canvas, std::any(*saved.id));
    panel = waitShown<TextAnnotationPanel>(QStringLiteral("text-annotation-panel"), 5000);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->selectedId(), saved.id);
    auto* items = findShown<QComboBox>(QStringLiteral("text-item-select"));
    ASSERT_NE(items, nullptr);
    // One text is stored but the list has two rows, so one of the rows stands for no stored text.
    // The row shown is the text that the panel was opened for.
    EXPECT_EQ(items->count(), 2);
    EXPECT_EQ(items->currentText(), QStringLiteral("Plot 1"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-rot+2.0")));
    // The chip writes to the document straight away, 45.6 + 2.0 = 47.6, with no save in between,
    // unlike the typed fields of a new text.
    EXPECT_EQ(ws->document().customTexts[0].rotation, std::optional<double>(47.6));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("text-delete")));
    EXPECT_TRUE(ws->document().customTexts.empty());
    // Deleting leaves the panel open but without a text, so `panel` may still be read here, and
    // the delete button has to go grey.
    EXPECT_FALSE(panel->selectedId().has_value());
    EXPECT_FALSE(findShown<QAbstractButton>(QStringLiteral("text-delete"))->isEnabled());
}

}  // namespace
}  // namespace quillmark::freeform

namespace quillmark::freeform {
namespace {

// The glyph each rail entry is drawn with, by the entry's id.
const std::map<std::string, std::string>& railGlyphs() {
    // Each id has a single glyph here, although some entries change theirs with the settings. The
    // rows describe the states that the glyph case sets up: "text-lock-input" is an open lock
    // because texts are unlocked in the measuring phase, "part-snap" is off, and "part-view" is
    // crossed out because points are hidden. Change the two together.
    static const std::map<std::string, std::string> glyphs = {
        {"undo", "undo"},
        {"redo", "redo"},
        {"polyline", "polyline"},
        {"curve", "curve"},
        {"snap", "magnet"},
        {"move", "move"},
        {"point-lock", "lock"},
        {"text-lock", "lock"},
        {"clear", "delete"},
        {"cad-tools", "tools"},
        {"pin-line", "line"},
        {"pin-dimension", "ruler"},
        {"pin-boundary", "crop"},
        {"pin-autoBoundary", "wand"},
        {"pin-polyline", "polyline"},
        {"pin-arc", "curve"},
        {"pin-text", "text"},
        {"line-thickness", "line-weight"},
        {"font", "text"},
        {"point-lock-input", "lock"},
        {"text-lock-input", "lock-open"},
        {"edit-shape", "edit-location"},
        {"plan-rotate", "rotate"},
        {"line-thickness-side", "line-weight"},
        {"part-area-view", "pie"},
        {"part-partition-view", "dashboard"},
        {"part-source-plots", "merge"},
        {"part-status", "donut"},
        {"part-font", "text"},
        {"part-dimension", "ruler"},
        {"part-diags", "triangle"},
        {"part-snap", "snap-off"},
        {"part-view", "blur-off"},
        {"part-point-edit", "add-location"},
        {"part-point-lock", "lock-open"},
        {"part-text-lock", "lock"},
        {"part-magic-fix", "wand"},
    };
    return glyphs;
}

// A rail button's icon as its painter draws it, black on white, 48 pixels square.
QImage iconOf(const PaletteToolButton& button) {
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Painted in black whatever the state of the entry, so two pictures differ only by shape. With
    // the entry's own colour, a selected and a plain entry with the same glyph would look unequal.
    paintToolButtonIcon(painter, button.spec().icon, QRectF(0, 0, 48, 48), Qt::black);
    painter.end();
    return image;
}

// Whether ink lies farther from the middle than the stand-in dot of an unknown glyph reaches.
bool reachesBeyondTheDot(const QImage& icon) {
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            if (qGray(icon.pixel(x, y)) > 128) continue;
            // Measures from the pixel's centre to the image's centre at 24, with 11 as the limit.
            // Ink at (24, 13) is about 10.5 away and still within the dot; ink at (24, 12) is
            // about 11.5 away and shows a real glyph.
            if (std::hypot(x + 0.5 - 24, y + 0.5 - 24) > 11) return true;
        }
    return false;
}

// Checks the pictures of one phase after another and gathers the ids met on the way. The case ends
// by comparing them with railGlyphs, so both an entry without a row and a row without an entry are
// found.
class FreeformRailGlyphs : public FreeformRailPage {
  protected:
    // Every rail button shown now: its glyph is the one its entry names, drawn as that glyph
    // (not the stand-in dot), the same picture exactly where two entries name the same glyph.
    void checkShownGlyphs(const char* phase) {
        std::vector<std::pair<std::string, QImage>> shown;
        for (auto* button : screen->findChildren<PaletteToolButton*>()) {
            const QString key = button->objectName();
            if (!button->isVisible() || !key.startsWith(QLatin1String("rail-"))) continue;
            // Cuts off the five characters of "rail-", which leaves the id used as a key in
            // railGlyphs: "rail-part-snap" becomes "part-snap".
            const std::string id = key.mid(5).toStdString();
            const auto named = railGlyphs().find(id);
            if (named == railGlyphs().end()) {
                // Records the failure and goes on with the next button, so one run lists all the
                // entries that have no row. A new rail entry needs its row in railGlyphs to get
                // past this.
                ADD_FAILURE() << phase << ": no glyph is named for the rail entry " << id;
                continue;
            }
            seen.insert(id);
            const QImage icon = iconOf(*button);
            EXPECT_TRUE(reachesBeyondTheDot(icon)) << phase << ": " << id << " shows a dot";
            for (const auto& [other, otherIcon] : shown) {
                // `at` cannot throw here, since only ids found in the table are put into `shown`.
                const bool sameGlyph = railGlyphs().at(other) == named->second;
                // Works both ways: entries naming one glyph must give identical pictures, such as
                // the two locks of the drawing rail, and entries naming different glyphs must not
                // look the same.
                EXPECT_EQ(icon == otherIcon, sameGlyph)
                    << phase << ": " << id << " and " << other
                    << (sameGlyph ? " name one glyph but differ" : " look alike");
            }
            // Added after the comparison, so a button is never compared with itself and each pair
            // is looked at once.
            shown.emplace_back(id, icon);
        }
        EXPECT_GT(shown.size(), 4u) << phase;
    }

    // Kept over the calls of checkShownGlyphs, since no single phase shows the whole table.
    std::set<std::string> seen;
};

// The rails of all four working phases, with every CAD tool pinned, a lock open, snapping off,
// the points hidden and a merged plot with a locked plot active.
TEST_F(FreeformRailGlyphs, EveryRailEntryShowsTheGlyphItsEntryNames) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ws->updateSettings([](WorkspaceSettings& s) {
        s.pinnedCadTools = {"line",     "dimension", "boundary", "autoBoundary",
                            "polyline", "arc",       "text"};
    });
    quillmark::testing::pumpTurns(3);
    checkShownGlyphs("drawing");

    // Two of the three sides only, so the page is still in the measuring phase when its rail is
    // checked. The last side follows through measureNext.
    ASSERT_NO_FATAL_FAILURE(measureTriangle({"30", "40"}));
    ws->updateSettings([](WorkspaceSettings& s) { s.textsLocked = false; });
    quillmark::testing::pumpTurns(3);
    checkShownGlyphs("inputting");

    ASSERT_NO_FATAL_FAILURE(measureNext("50"));
    QPushButton* calculate = dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল"));
    ASSERT_NE(calculate, nullptr);
    QTest::mouseClick(calculate, Qt::LeftButton);
    // The phase is awaited before the grab of its rail; a check made too early would look at the
    // measuring entries again.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::result; }));
    quillmark::testing::pumpTurns(3);
    checkShownGlyphs("result");

    QPushButton* divide = dockMain(QStringLiteral("ভাগবণ্টন"));
    ASSERT_NE(divide, nullptr);
    QTest::mouseClick(divide, Qt::LeftButton);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return ws->phase() == P::partition; }));
    // Without merged sources the partition rail has no source entry, and without an active locked
    // plot it has no magic fix. This change and the plot added after it bring both, so that their
    // rows count as seen.
    ws->applyChange([](ProjectDocument& document) {
        document.unknownKeys["mergedFrom"] = Json::parse(R"([
            {"title": "পূর্ব", "dagNo": "101", "points": [{"x":0,"y":0},{"x":10,"y":0},{"x":10,"y":10},{"x":0,"y":10}]},
            {"title": "পশ্চিম", "dagNo": "102", "points": [{"x":10,"y":0},{"x":20,"y":0},{"x":20,"y":10},{"x":10,"y":10}]}
        ])");
    });
    addSubPlots({SubPlotRecord(std::string("PLOT_a"), std::string("A"), std::nullopt,
                               square(0, 0, 10), true)});
    // The counterpart of the rows for the partition phase in railGlyphs: points unlocked, texts
    // locked, snapping off and points hidden each choose the glyph named there.
    ws->updateSettings([](WorkspaceSettings& s) {
        s.pinnedCadTools = {"line"};
        s.textsLocked = true;
        s.pointsLocked = false;
        s.partMagnetEnabled = false;
        s.pointViewMode = "hidden";
    });
    ws->setActiveSubPlotIdx(0);
    ws->refreshSelection();
    quillmark::testing::pumpTurns(3);
    checkShownGlyphs("partition");

    std::vector<std::string> unseen;
    // The other direction of the check: a row whose entry never appeared in the four phases is
    // reported, so the table cannot keep ids that the rails no longer use.
    for (const auto& [id, glyph] : railGlyphs())
        if (!seen.count(id)) unseen.push_back(id);
    EXPECT_TRUE(unseen.empty()) << "never shown: " << ::testing::PrintToString(unseen);
}

// A glyph name no painter knows fails the case that paints it, instead of passing as a dot.
TEST(FrameGlyphs, AnUnknownNameFailsTheCaseThatPaintsIt) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        QImage image(24, 24, QImage::Format_RGB32);
        // The reporter catches failures of this thread only while it is in scope. The painter is
        // declared after the image and so is destroyed first, as a painter must end before the
        // image it draws on.
        QPainter painter(&image);
        paintFrameGlyph(painter, QStringLiteral("wrench"), QRectF(0, 0, 24, 24), Qt::black);
        // A known name painted next to the unknown one. It must add no failure, which is why the
        // count below is exactly one.
        paintFrameGlyph(painter, QStringLiteral("tools"), QRectF(0, 0, 24, 24), Qt::black);
    }
    // Checked outside the block, when failures are reported normally again. Inside it, a failed
    // assertion of this case would have been caught as well and never shown.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("\"wrench\""),
              std::string::npos)
        << failures.GetTestPartResult(0).message();
}

// The snap level shows as a whole percent, a half rounded away from zero on either side of it.
TEST_F(FreeformRailPage, TheSnapPercentRoundsHalvesAwayFromZero) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    // The level times ten gives the per cent: 7.4 is 74, 0.45 is 4.5 and becomes 5, -0.45 becomes
    // -5, and -0.25 is -2.5 and becomes -3. Rounding halves to the even number would give 4 and -2
    // instead.
    const struct {
        double level;
        const char* percent;
    } cases[] = {{7.4, "৭৪%"}, {0.45, "৫%"}, {-0.45, "-৫%"}, {-0.25, "-৩%"}};
    for (const auto& c : cases) {
        ws->updateSettings([&c](WorkspaceSettings& s) { s.magnetLevel = c.level; });
        quillmark::testing::pumpTurns(3);
        const QString percent = QString::fromUtf8(c.percent);
        ASSERT_NE(rail("snap"), nullptr);
        EXPECT_EQ(rail("snap")->toolTip(), QStringLiteral("ম্যাগনেট স্ন্যাপ · চালু আছে · ") + percent)
            << c.level;
        // The tooltip and the panel show the level separately, so each value is checked in both
        // places.
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-snap")));
        ASSERT_NE(waitShown<QWidget>(QStringLiteral("magnet-snap-panel")), nullptr);
        ASSERT_NE(label("snap-level"), nullptr);
        EXPECT_EQ(label("snap-level")->text(), percent) << c.level;
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("snap-close")));
        // The panel has to be gone before the next value is set; otherwise the next round's wait
        // could find the old panel and read the label from it.
        ASSERT_TRUE(quillmark::testing::pumpUntil(
            [&] { return findShown<QWidget>(QStringLiteral("magnet-snap-panel")) == nullptr; }));
    }
}

// The snap panel's slider fills the stretch up to its handle in the snap green, as the magnet
// icon of the panel shows it, not in the style's own highlight.
TEST_F(FreeformRailPage, TheSnapSliderFillsItsTrackInTheSnapGreen) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-snap")));
    ASSERT_NE(waitShown<QWidget>(QStringLiteral("magnet-snap-panel")), nullptr);
    quillmark::testing::pumpTurns(4);
    auto* slider = findShown<QSlider>(QStringLiteral("snap-slider"));
    ASSERT_NE(slider, nullptr);
    // The sampled stretches below assume the handle in the middle, so the case stops here if the
    // level does not start there.
    ASSERT_EQ(slider->value(), 50) << "the stored level 5 stands in the middle";
    const QImage image = slider->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const int middle = static_cast<int>(slider->height() / 2 * ratio);
    // Pixels of the filled stretch: left of the handle (which stands at the middle), off its ends.
    const auto snapGreen = [](const QColor& c) {
        return std::abs(c.red() - 0x10) <= 12 && std::abs(c.green() - 0x3D) <= 12 &&
               std::abs(c.blue() - 0x32) <= 12;
    };
    int green = 0;
    int other = 0;
    // From 10 to 35 per cent of the width: inside the filled half but away from the rounded end
    // and from the handle. For a slider 200 wide at a ratio of 1 these are the columns 20 to 69.
    const int from = static_cast<int>(slider->width() * 0.1 * ratio);
    const int to = static_cast<int>(slider->width() * 0.35 * ratio);
    for (int x = from; x < to; ++x) {
        bool hit = false;
        // A column counts as green if one of the seven rows around the middle is. The groove is
        // thin, and its rows may lie a pixel or so off the computed middle.
        for (int dy = -3; dy <= 3 && !hit; ++dy) hit = snapGreen(image.pixelColor(x, middle + dy));
        hit ? ++green : ++other;
    }
    // More than nine tenths of the columns: of 50, at least 46 must be green.
    EXPECT_GT(green, (to - from) * 9 / 10) << green << " of " << (to - from);
    // The stretch right of the handle is not filled.
    int filledRight = 0;
    // The mirror check, from 70 to 90 per cent of the width. A groove painted green over its whole
    // length would pass the first count and fail this one.
    for (int x = static_cast<int>(slider->width() * 0.7 * ratio);
         x < static_cast<int>(slider->width() * 0.9 * ratio); ++x) {
        if (snapGreen(image.pixelColor(x, middle))) ++filledRight;
    }
    EXPECT_EQ(filledRight, 0);
}

TEST_F(FreeformRailPage, TheBoundaryPinsTellApartWhetherTheBoAddsDimensions) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ws->updateSettings([](WorkspaceSettings& s) {
        // Stored deliberately out of the rail's order, so the comparisons below cannot hold just
        // because the stored order was kept.
        s.pinnedCadTools = {"text", "autoBoundary", "boundary", "line"};
    });
    quillmark::testing::pumpTurns(3);
    const std::vector<QString> keys = railKeys();
    const auto at = [&](const char* key) {
        // Gives a key's position from the left, since railKeys is sorted by screen position; a
        // smaller number stands further left.
        return std::find(keys.begin(), keys.end(), QString::fromLatin1(key)) - keys.begin();
    };
    // The rail keeps the pin table's order, whatever order the pins were stored in.
    EXPECT_LT(at("rail-pin-line"), at("rail-pin-boundary"));
    EXPECT_LT(at("rail-pin-boundary"), at("rail-pin-autoBoundary"));
    EXPECT_LT(at("rail-pin-autoBoundary"), at("rail-pin-text"));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-pin-autoBoundary")));
    EXPECT_EQ(ws->activeTool()->id(*ws), "cad-boundary");
    // Both boundary pins run the same tool, "cad-boundary", so the tool's id alone cannot tell
    // which entry is selected. Exactly the pin that was clicked must be lit, and the other must
    // stay plain.
    EXPECT_TRUE(rail("pin-autoBoundary")->spec().selected);
    EXPECT_FALSE(rail("pin-boundary")->spec().selected);
    // Ends the first command before the other pin is clicked, so the second start is a fresh one
    // and the selection must follow its own kind.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("boundary-cancel")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-pin-boundary")));
    EXPECT_TRUE(rail("pin-boundary")->spec().selected);
    EXPECT_FALSE(rail("pin-autoBoundary")->spec().selected);
}

}  // namespace
}  // namespace quillmark::freeform
