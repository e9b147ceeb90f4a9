// The map tools over the canvas of the divider as the program assembles it: shown while the
// user draws or looks at the result, opened and closed by clicks, out of the way while sides are
// measured and while the plot is divided.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <vector>

#include "framework/keys.h"
#include "freeform/maps/calibration_flow.h"
#include "freeform/maps/map_files.h"
#include "freeform/maps/map_tools_panel.h"
#include "freeform/wizard/map_underlay_state.h"
#include "tests/app/freeform/maps/maps_test_support.h"
#include "tests/app/freeform/assembly/divider_page.h"

namespace quillmark::freeform {
namespace {

using quillmark::testing::pumpUntil;
using testing::AssembledDividerPage;
using testing::findShown;

class MapOverlayPage : public AssembledDividerPage {
  protected:
    bool shownNow(const char* key) {
        return findShown<QWidget>(QString::fromLatin1(key)) != nullptr;
    }
    bool becomes(const char* key, bool shown) {
        return pumpUntil([&] { return shownNow(key) == shown; });
    }
};

// Where a press at a point of the window lands, as Qt routes a user's press there.
QWidget* pressedAt(QWidget* window, QWidget* inside, QPoint at) {
    return window->childAt(inside->mapTo(window, at));
}

bool within(QWidget* hit, QWidget* target) {
    return hit != nullptr && (hit == target || target->isAncestorOf(hit));
}

TEST_F(MapOverlayPage, TheMapCardsShareOneOverlayThatLeavesTheCanvasItsInput) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_TRUE(becomes("map-tools-toggle", true));
    auto* overlay = findShown<QWidget>(QStringLiteral("maps-overlay"));
    ASSERT_NE(overlay, nullptr);
    // The cards are its children in drawing order: the tools panel under the setup card, the
    // setup card under the calibration card.
    std::vector<QString> order;
    for (QObject* child : overlay->children()) {
        if (auto* card = qobject_cast<QWidget*>(child)) order.push_back(framework::keyOf(card));
    }
    const auto at = [&](const char* key) {
        return std::find(order.begin(), order.end(), QString::fromLatin1(key)) - order.begin();
    };
    ASSERT_LT(at("map-tools-host"), static_cast<long>(order.size()));
    ASSERT_LT(at("map-setup-host"), static_cast<long>(order.size()));
    ASSERT_LT(at("map-calibration-host"), static_cast<long>(order.size()));
    EXPECT_LT(at("map-tools-host"), at("map-setup-host"));
    EXPECT_LT(at("map-setup-host"), at("map-calibration-host"));

    QWidget* window = canvas->window();
    auto* toggle = findShown<ToolPill>(QStringLiteral("map-tools-toggle"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(within(pressedAt(window, toggle, toggle->rect().center()), toggle));
    // Everywhere else the canvas takes the press: a click through the window draws a point.
    const QPoint middle = canvas->rect().center();
    EXPECT_EQ(pressedAt(window, canvas, middle), canvas);
    const QPoint besidePill = toggle->mapTo(window, QPoint(-40, toggle->height() / 2));
    EXPECT_EQ(window->childAt(besidePill), canvas);
    const std::size_t before = ws->document().points.size();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      canvas->mapTo(window, middle));
    EXPECT_TRUE(pumpUntil([&] { return ws->document().points.size() == before + 1; }));

    // Opened, the panel is larger; its new pills take the press at once. (The frame built its
    // overlays again on the new point: the pill is looked up anew.)
    toggle = nullptr;
    ASSERT_TRUE(pumpUntil(
        [&] { return (toggle = findShown<ToolPill>(QStringLiteral("map-tools-toggle"))); }));
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      toggle->mapTo(window, toggle->rect().center()));
    ASSERT_TRUE(becomes("map-tool-import", true));
    auto* import = findShown<QWidget>(QStringLiteral("map-tool-import"));
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(within(pressedAt(window, import, import->rect().center()), import));
    EXPECT_EQ(pressedAt(window, canvas, middle), canvas);
}

// Going back to the scale step of the calibrated map while the second map's two points are
// placed ends that calibration: its card goes, the scale step's card shows alone and takes the
// presses where the calibration card was.
TEST_F(MapOverlayPage, TheReopenedScaleStepEndsTheCalibrationAndItsCard) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    for (const char* id : {"map-a", "map-b"}) {
        MapLayer layer;
        layer.id = id;
        layer.name = std::string(id) + ".png";
        layer.mediaType = "image/png";
        MapPlacement placement;
        placement.x = std::string(id) == "map-a" ? 0 : 1200;
        placement.width = 1000;
        placement.height = 800;
        layer.placement = placement;
        layer.renderMeta.width = 2000;
        layer.renderMeta.height = 1600;
        if (std::string(id) == "map-a") {
            layer.calibration.emplace();
            layer.calibration->mode = "printed-scale";
        }
        ws->applyChange([&](ProjectDocument& d) { d.mapDocuments.push_back(layer); }, false);
        mapUnderlayOf(*ws).sources[id] = std::make_shared<maptest::FakeSource>(2000, 1600);
    }
    calibrateLayer(*ws, ws->document().mapDocuments[1]);
    ASSERT_TRUE(becomes("map-calibration-scroll", true));
    fitViewToMapLayer(*ws, ws->document().mapDocuments[1]);
    quillmark::testing::pumpTurns(4);
    for (const auto& [x, y] : {std::pair{1300.0, 300.0}, {1700.0, 300.0}}) {
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, screenAt(x, y));
        quillmark::testing::pumpTurns(3);
    }
    MapUnderlayState& underlay = mapUnderlayOf(*ws);
    ASSERT_TRUE(underlay.calibration.has_value());
    ASSERT_EQ(underlay.calibration->phase, CalPhase::readyDistance);
    QWidget* window = canvas->window();
    auto* calibration = findShown<QWidget>(QStringLiteral("map-calibration-scroll"));
    ASSERT_NE(calibration, nullptr);
    const QPoint where = calibration->mapTo(window, calibration->rect().center());

    reopenMapScaleStep(underlay, *ws);
    ASSERT_TRUE(becomes("map-setup-scroll", true));
    EXPECT_EQ(underlay.editedLayerId, std::optional<std::string>("map-a"));
    EXPECT_FALSE(underlay.calibration.has_value());
    EXPECT_TRUE(becomes("map-calibration-scroll", false));
    auto* setup = findShown<QWidget>(QStringLiteral("map-setup-scroll"));
    ASSERT_NE(setup, nullptr);
    ASSERT_TRUE(QRect(setup->mapTo(window, QPoint(0, 0)), setup->size()).contains(where));
    QWidget* hit = window->childAt(where);
    EXPECT_TRUE(hit == setup || setup->isAncestorOf(hit))
        << (hit ? framework::keyOf(hit).toStdString() : std::string("nothing"));
    EXPECT_FALSE(ws->document().mapDocuments[1].calibration.has_value());
}

TEST_F(MapOverlayPage, TheMapToolsFollowThePhaseAndOpenAndCloseByClicks) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_TRUE(becomes("map-tools-toggle", true)) << "the collapsed pill shows while drawing";
    {
        // The frame builds its overlays again on every change: read the pill at once.
        auto* toggle = findShown<ToolPill>(QStringLiteral("map-tools-toggle"));
        ASSERT_NE(toggle, nullptr);
        EXPECT_EQ(toggle->spec().label, QStringLiteral("ম্যাপ টুল"));
        EXPECT_FALSE(toggle->badge().has_value()) << "no map layer yet";
        // It sits at the lower right of the canvas.
        const QPoint corner =
            toggle->mapTo(canvas->window(), QPoint(toggle->width(), toggle->height()));
        const QPoint canvasCorner =
            canvas->mapTo(canvas->window(), QPoint(canvas->width(), canvas->height()));
        EXPECT_GT(corner.x(), canvasCorner.x() - 40);
        EXPECT_GT(corner.y(), canvasCorner.y() - 40);
    }

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("map-tools-toggle")));
    EXPECT_TRUE(becomes("map-tool-import", true));
    EXPECT_TRUE(shownNow("map-tools-close"));
    EXPECT_FALSE(shownNow("map-tools-toggle"));
    // Without a map layer there is nothing to scale, calibrate or list.
    EXPECT_FALSE(shownNow("map-tool-scale"));
    EXPECT_FALSE(shownNow("map-tool-calibrate"));
    EXPECT_FALSE(shownNow("map-tool-layers"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("map-tools-close")));
    EXPECT_TRUE(becomes("map-tools-toggle", true));
    EXPECT_FALSE(shownNow("map-tool-import"));

    // Measuring the sides: the tools give way.
    ASSERT_NO_FATAL_FAILURE(measureTriangle({"30", "40", "50"}));
    EXPECT_TRUE(becomes("map-tools-toggle", false));

    // On the result they are back, as the user left them.
    QPushButton* calculate = dockMain(QStringLiteral("বিস্তারিত ক্ষেত্রফল"));
    ASSERT_NE(calculate, nullptr);
    QTest::mouseClick(calculate, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == FreeformWorkflow::result; }));
    if (auto* ok = findShown<QAbstractButton>(QStringLiteral("font-bar-ok")))
        QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(becomes("map-tools-toggle", true));

    // Dividing: gone again.
    QPushButton* divide = dockMain(QStringLiteral("ভাগবণ্টন"));
    ASSERT_NE(divide, nullptr);
    QTest::mouseClick(divide, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return ws->phase() == FreeformWorkflow::partition; }));
    EXPECT_TRUE(becomes("map-tools-toggle", false));
}

}  // namespace
}  // namespace quillmark::freeform
