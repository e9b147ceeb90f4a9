// The tool rail of the assembled Freeform page, clicked with the mouse: the drawing phase's
// entries (polyline, curve, snap, move, locks, clear), the measuring phase's dialogs and the
// partition phase's view entries, with what each leaves on the canvas and in the project.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QSlider>
#include <QTest>
#include <algorithm>
#include <map>

#include "freeform/document/project_document.h"
#include "freeform/layers/merged_source_plots.h"
#include "freeform/partition/palette_tool_button.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/tools/rail_entries.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/app/freeform/support/unknown_commands.h"

namespace quillmark::freeform {
namespace {

using testing::AssembledDividerPage;
using testing::findShown;
using testing::toastShown;
using testing::waitShown;
using P = FreeformWorkflow;

class FreeformRailPage : public AssembledDividerPage {
  protected:
    // The rail buttons shown now, by key, left to right.
    std::vector<QString> railKeys() {
        std::vector<PaletteToolButton*> buttons;
        for (auto* button : screen->findChildren<PaletteToolButton*>()) {
            const QString key = button->objectName();
            if (!button->isVisible() || !key.startsWith(QLatin1String("rail-"))) continue;
            if (key == QLatin1String("rail-undo") || key == QLatin1String("rail-redo")) continue;
            buttons.push_back(button);
        }
        std::sort(buttons.begin(), buttons.end(), [](QWidget* a, QWidget* b) {
            return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
        });
        std::vector<QString> keys;
        for (auto* button : buttons) keys.push_back(button->objectName());
        return keys;
    }

    PaletteToolButton* rail(const char* id) {
        return findShown<PaletteToolButton>(QStringLiteral("rail-") + QString::fromLatin1(id));
    }

    QImage painted() {
        quillmark::testing::pumpTurns(3);
        return canvas->grab().toImage();
    }

    // Pixels that differ between two grabs inside `box`.
    static int changed(const QImage& a, const QImage& b, const QRect& box) {
        int count = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) ++count;
        return count;
    }

    QLabel* label(const char* key) { return findShown<QLabel>(QString::fromLatin1(key)); }

    void addSubPlots(std::vector<SubPlotRecord> plots) {
        ws->applyChange([&](ProjectDocument& document) {
            for (SubPlotRecord& plot : plots) document.subPlots.push_back(std::move(plot));
        });
        quillmark::testing::pumpTurns(3);
    }

    static std::vector<BoundaryPoint> square(double x, double y, double side) {
        std::vector<BoundaryPoint> points;
        const double xs[] = {x, x + side, x + side, x};
        const double ys[] = {y, y, y + side, y + side};
        for (int i = 0; i < 4; ++i) {
            BoundaryPoint p;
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
    EXPECT_EQ(railKeys(), (std::vector<QString>{
                              QStringLiteral("rail-polyline"), QStringLiteral("rail-curve"),
                              QStringLiteral("rail-snap"), QStringLiteral("rail-move"),
                              QStringLiteral("rail-point-lock"), QStringLiteral("rail-text-lock"),
                              QStringLiteral("rail-clear"), QStringLiteral("rail-cad-tools"),
                              QStringLiteral("rail-pin-line")}));
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    ASSERT_NE(rail("snap"), nullptr);
    EXPECT_EQ(rail("snap")->toolTip(), QStringLiteral("ম্যাগনেট স্ন্যাপ · চালু আছে · ৫০%"));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-curve")));
    ASSERT_NE(ws->activeTool(), nullptr);
    EXPECT_EQ(ws->activeTool()->id(), "curve");
    EXPECT_TRUE(toastShown(*ws, "যে বাহুটি বাঁকা করবেন, তার মাঝামাঝি ধরে কাঙ্ক্ষিত দিকে টানুন।"));
    ASSERT_NE(rail("curve"), nullptr);
    EXPECT_TRUE(rail("curve")->spec().selected);
    EXPECT_FALSE(rail("polyline")->spec().selected);

    // The bottom side pulled up from its middle becomes a curve, and the canvas draws it there.
    const QImage straight = painted();
    const QPoint middle(350, 400);
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, middle);
    QTest::mouseMove(canvas, middle + QPoint(0, -10));
    QTest::mouseMove(canvas, middle + QPoint(0, -30));
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, middle + QPoint(0, -30));
    quillmark::testing::pumpTurns(4);
    closeDialogs();
    const auto& curves = ws->document().curves;
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_EQ(curves.front().first, "0");
    const QImage bent = painted();
    EXPECT_GT(changed(straight, bent, QRect(300, 372, 100, 20)), 20) << "no curve drawn";
}

TEST_F(FreeformRailPage, LocksSnapAndClearAreSettingsAndOneUndoStep) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
    EXPECT_TRUE(rail("point-lock")->spec().warning);
    const bool couldUndo = ws->canUndo();
    const std::size_t undoDepth = ws->undoHistory().undoStack().size();
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-point-lock")));
    EXPECT_FALSE(ws->settings().pointsLocked);
    EXPECT_TRUE(toastShown(*ws, "Point unlock হয়েছে—এখন point সরানো যাবে।"));
    EXPECT_FALSE(rail("point-lock")->spec().warning);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-text-lock")));
    EXPECT_FALSE(ws->settings().textsLocked);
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
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] {
        QLabel* status = label("snap-status");
        return status && status->text() == QStringLiteral("বন্ধ আছে");
    }));
    auto* slider = findShown<QSlider>(QStringLiteral("snap-slider"));
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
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
    EXPECT_EQ(rail("snap")->toolTip(), QStringLiteral("ম্যাগনেট স্ন্যাপ · বন্ধ আছে · ৭০%"));

    // Clear empties the project at once; one undo brings the plot back.
    const std::string projectId = ws->document().projectId;
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-clear")));
    EXPECT_EQ(ws->phase(), P::start);
    EXPECT_TRUE(ws->document().points.empty());
    EXPECT_EQ(ws->document().projectId, projectId);
    ws->undo();
    quillmark::testing::pumpTurns(3);
    EXPECT_EQ(ws->document().points.size(), 3u);
    EXPECT_EQ(ws->phase(), P::drawing);
}

TEST_F(FreeformRailPage, TheMeasuringRailOpensTheThicknessAndFontDialogs) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(drawPlot({{200, 400}, {500, 400}, {500, 200}}, QStringLiteral("১২")));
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
    slider->setValue(250);
    EXPECT_DOUBLE_EQ(ws->settings().annotationGlobalScale, 2.5);
    const QImage larger = painted();
    EXPECT_GT(changed(before, larger, canvas->rect()), 200) << "the captions kept their size";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("font-dialog-auto")));
    EXPECT_LT(ws->settings().annotationGlobalScale, 2.5);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("font-dialog-ok")));
    EXPECT_TRUE(ws->settings().annotationFontConfigured);
    EXPECT_TRUE(toastShown(*ws, "Font size browser-এ সংরক্ষণ হয়েছে।"));
    EXPECT_TRUE(quillmark::testing::pumpUntil(
        [&] { return findShown<QWidget>(QStringLiteral("font-size-dialog")) == nullptr; }));

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-edit-shape")));
    EXPECT_EQ(ws->phase(), P::drawing);
    ASSERT_NE(ws->activeTool(), nullptr);
    EXPECT_EQ(ws->activeTool()->id(), "move");
    EXPECT_TRUE(ws->editingShape());
}

TEST_F(FreeformRailPage, ThePartitionRailCarriesTheViewEntries) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    quillmark::testing::ExpectUnknownCommands unknown;
    const std::vector<QString> keys = railKeys();
    const std::vector<QString> expected = {
        QStringLiteral("rail-part-area-view"),  QStringLiteral("rail-part-partition-view"),
        QStringLiteral("rail-plan-rotate"),     QStringLiteral("rail-part-status"),
        QStringLiteral("rail-part-font"),       QStringLiteral("rail-part-dimension"),
        QStringLiteral("rail-part-diags"),      QStringLiteral("rail-part-snap"),
        QStringLiteral("rail-part-view"),       QStringLiteral("rail-part-point-edit"),
        QStringLiteral("rail-part-point-lock"), QStringLiteral("rail-part-text-lock")};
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
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-view")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-view")));
    EXPECT_EQ(ws->settings().pointViewMode, "all");
    EXPECT_TRUE(toastShown(*ws, "Point View বন্ধ করা হয়েছে।"));

    // The point tool on and off.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-point-edit")));
    EXPECT_EQ(ws->activeTool()->id(), "partition-point");
    EXPECT_TRUE(rail("part-point-edit")->spec().selected);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-point-edit")));
    EXPECT_EQ(ws->activeTool()->id(), "partition");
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
    EXPECT_NE(ws->activeTool()->id(), "partition-diag");

    // Two squares with their diagonal modes "y" and "x": the view starts on "y" and shows both.
    addSubPlots({SubPlotRecord(std::string("PLOT_a"), std::string("A"), std::nullopt,
                               square(0, 0, 10), std::nullopt, std::nullopt, std::string("y")),
                 SubPlotRecord(std::string("PLOT_b"), std::string("B"), std::nullopt,
                               square(10, 0, 10), true, std::nullopt, std::string("x"))});
    EXPECT_EQ(rail("part-diags")->spec().colour, QColor(0x10, 0xB9, 0x81));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-diags")));
    EXPECT_EQ(ws->activeTool()->id(), "partition-diag");
    ASSERT_TRUE(diagonalViewOf(*ws).has_value());
    EXPECT_EQ(diagonalViewOf(*ws)->axis, "y");
    EXPECT_EQ(diagonalViewOf(*ws)->shown, (std::vector<bool>{true, true}));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-diags")));
    EXPECT_EQ(ws->activeTool()->id(), "partition");
    EXPECT_FALSE(diagonalViewOf(*ws).has_value());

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

TEST_F(FreeformRailPage, AMergedPlotPreviewsWhatEachPlotTookOfItsSources) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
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
    const std::vector<SourcePlotShare> shares =
        sourcePlotShares(*ws, readMergedSourcePlots(ws->document()));
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].name, "A");
    EXPECT_NEAR(shares[0].perSource[0], 50, 1e-6);
    EXPECT_NEAR(shares[0].perSource[1], 50, 1e-6);
    EXPECT_EQ(shares[1].name, "ভাগ ২");
    EXPECT_NEAR(shares[1].perSource[1], 0, 1e-9);

    ASSERT_NE(rail("part-source-plots"), nullptr);
    EXPECT_TRUE(rail("part-source-plots")->spec().selected);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("rail-part-source-plots")));
    QWidget* sheet = waitShown<QWidget>(QStringLiteral("source-plots-sheet"));
    ASSERT_NE(sheet, nullptr);
    QStringList lines;
    for (auto* line : sheet->findChildren<QLabel*>()) lines << line->text();
    EXPECT_EQ(lines.filter(QStringLiteral("  দাগ 101 থেকে ")).size(), 2)
        << lines.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("থেকে")).size(), 3) << "A from both, ভাগ ২ from one";
    auto* toggle = findShown<QCheckBox>(QStringLiteral("source-plots-toggle"));
    ASSERT_NE(toggle, nullptr);
    const std::size_t undoDepth = ws->undoHistory().undoStack().size();
    QTest::mouseClick(toggle, Qt::LeftButton, Qt::NoModifier, QPoint(8, toggle->height() / 2));
    quillmark::testing::pumpTurns(3);
    EXPECT_EQ(ws->document().unknownKeys.value("showSourcePlots", true), false);
    EXPECT_EQ(ws->undoHistory().undoStack().size(), undoDepth);
    closeDialogs();
    EXPECT_FALSE(rail("part-source-plots")->spec().selected);
}

}  // namespace
}  // namespace quillmark::freeform
