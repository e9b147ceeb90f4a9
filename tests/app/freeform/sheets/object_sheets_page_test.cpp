// The long-press sheets on the launcher's Freeform page as the program assembles it: a press held
// on a divided plot, its side, corner or label, or on a text, dimension or point opens the
// object's sheet, and its rows change the project (each one undo step).

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <variant>

#include "freeform/document/project_document.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/group_states.h"
#include "freeform/partition/partition_phase_state.h"
#include "freeform/sheets/plot_sheets.h"
#include "freeform/tools/partition_tools.h"
#include "tests/app/freeform/assembly/divider_page.h"

namespace quillmark::freeform::testing {
namespace {

using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

class ObjectSheetsPage : public AssembledDividerPage {
  protected:
    // The divided triangle with one fixed plot of one decimal, the selection tool active.
    void openDividedPlot() {
        ASSERT_NO_FATAL_FAILURE(openPage());
        ASSERT_NO_FATAL_FAILURE(enterDivision());
        auto fixed = ws->runCommand("partition.addFixedPlot", canvas, std::any(1.0));
        ASSERT_TRUE(pumpUntil([&] { return fixed.isCompleted(); }));
        ASSERT_EQ(ws->document().subPlots.size(), 1u);
        ws->setToolMode(std::string("partition"));
        pumpTurns(3);
        ASSERT_EQ(tool(), "partition");
    }

    std::string tool() const { return ws->activeTool() ? ws->activeTool()->id() : "none"; }

    QPoint screenOf(PlanePoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x * ws->zoom() + ws->panX())),
                      static_cast<int>(std::lround(p.y * ws->zoom() + ws->panY())));
    }

    const SubPlotRecord& record(int i = 0) const {
        return std::get<SubPlotRecord>(ws->document().subPlots[static_cast<std::size_t>(i)]);
    }
    std::vector<PlanePoint> plotPoints(int i = 0) const {
        std::vector<PlanePoint> out;
        for (const BoundaryPoint& p : record(i).points) out.push_back({p.x, p.y});
        return out;
    }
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
    QWidget* longPress(QPoint at) {
        QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, at);
        QWidget* panel = nullptr;
        pumpUntil(
            [&] {
                panel = findShown<QWidget>(QStringLiteral("workspace-menu-panel"));
                return panel != nullptr;
            },
            3000);
        QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, at);
        pumpTurns(2);
        return panel;
    }

    // Clicks the row keyed `key` of the open sheet.
    void pressRow(QWidget* panel, const QString& key) {
        ASSERT_NE(panel, nullptr);
        auto* row = framework::findByKey<QAbstractButton>(panel, key);
        ASSERT_NE(row, nullptr) << key.toStdString();
        QTest::mouseClick(row, Qt::LeftButton);
        pumpTurns(3);
    }

    QString panelTitle(QWidget* panel) {
        auto* title = framework::findByKey<QLabel>(panel, QStringLiteral("workspace-menu-title"));
        return title ? title->text() : QString();
    }

    QColor paintedAt(PlanePoint p) {
        pumpTurns(2);
        const QImage image = canvas->grab().toImage();
        const QPoint at = screenOf(p) * canvas->devicePixelRatioF();
        return image.pixelColor(at);
    }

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
    const PlanePoint inside{c.x + (corner.x - c.x) * 0.5, c.y + (corner.y - c.y) * 0.5};
    QWidget* sheet = longPress(screenOf(inside));
    ASSERT_NE(sheet, nullptr) << "a long press inside the plot opens no sheet";
    EXPECT_EQ(ws->activeSubPlotIdx(), 0);
    const std::size_t undoBefore = ws->undoHistory().undoStack().size();

    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("plot-sheet-name")));
    auto* field = waitShown<QLineEdit>(QStringLiteral("plot-name-field"));
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("  South 7 "));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("swatch-#f87171")));
    auto* slider = findShown<QSlider>(QStringLiteral("plot-opacity-slider"));
    ASSERT_NE(slider, nullptr);
    slider->setValue(90);
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("plot-name-save")));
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
    sheet = longPress(screenOf(inside));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("plot-sheet-lock")));
    EXPECT_EQ(record().areaLocked.value_or(false), !wasLocked);
    EXPECT_TRUE(toastShown(*ws, wasLocked ? "ক্ষেত্রফল আনলক করা হয়েছে।" : "ক্ষেত্রফল লক করা হয়েছে।"));
    ws->undo();
    EXPECT_EQ(record().areaLocked.value_or(false), wasLocked);

    // Deleting it leaves no sub-plot; undo brings it back with its name.
    sheet = longPress(screenOf(inside));
    ASSERT_NE(sheet, nullptr);
    ASSERT_NO_FATAL_FAILURE(pressRow(sheet, QStringLiteral("plot-sheet-delete")));
    EXPECT_TRUE(ws->document().subPlots.empty());
    EXPECT_EQ(ws->activeSubPlotIdx(), -1);
    EXPECT_TRUE(toastShown(*ws, "প্লট ডিলিট করা হয়েছে।"));
    ws->undo();
    ASSERT_EQ(ws->document().subPlots.size(), 1u);
    EXPECT_EQ(record().label, std::optional<std::string>("South 7"));
    // And undo takes the rename back too.
    ws->undo();
    EXPECT_NE(record().label, std::optional<std::string>("South 7"));
}

}  // namespace
}  // namespace quillmark::freeform::testing
