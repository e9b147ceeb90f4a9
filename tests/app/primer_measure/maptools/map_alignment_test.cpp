// Two-point map alignment: the fit (move, turn, optional scale), the automatic base points, the
// hints, the taps with their refusals, the review with its three answers and the command that
// picks the layer and the mode.

#include "primer_measure/maptools/map_alignment.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <cmath>

#include "primer_measure/document/measure_history.h"
#include "primer_measure/document/measure_label_units.h"
#include "primer_measure/document/measure_settings.h"
#include "primer_measure/document/measure_tools.h"
#include "primer_measure/taps/measure_tap_actions.h"
#include "tests/app/primer_measure/maps/maps_test_support.h"

namespace quillmark::testing {
namespace {

using primer::MeasurePoint;

primer::MeasureMapLayer layerAt(double x, double y, double w, double h, double rotation,
                                const std::string& name = "মৌজা.png") {
    primer::MeasureMapLayer layer;
    layer.name = name;
    layer.image = QImage(8, 8, QImage::Format_RGB32);
    layer.image.fill(Qt::white);
    layer.x = x;
    layer.y = y;
    layer.drawWidth = w;
    layer.drawHeight = h;
    layer.rotationDeg = rotation;
    return layer;
}

void expectPoint(MeasurePoint got, MeasurePoint want, const std::string& what) {
    EXPECT_NEAR(got.first, want.first, 1e-9) << what;
    EXPECT_NEAR(got.second, want.second, 1e-9) << what;
}

TEST(MapAlignFit, MovesTurnsAndOptionallyScales) {
    // A 1000 × 800 layer at the origin: centre (500, 400).
    const auto pose = primer::MapLayerPose::of(layerAt(0, 0, 1000, 800, 0));
    struct Case {
        const char* what;
        MeasurePoint b1, b2;
        bool withScale;
        double delta, scale, mismatch;
        MeasurePoint centre;
    };
    // The centre goes through b1 + s·R(φ)(c − a1) with a1 = (0, 0), a2 = (100, 0).
    const Case cases[] = {
        {"turned 90 with scale ×3", {10, 10}, {10, 310}, true, 90, 3, 0, {10 - 1200, 10 + 1500}},
        {"turned 90 rigid", {10, 10}, {10, 310}, false, 90, 1, 200, {10 - 400, 10 + 500}},
        {"turned 90 with scale ×2", {10, 10}, {10, 210}, true, 90, 2, 0, {10 - 800, 10 + 1000}},
        {"pure move", {5, -5}, {105, -5}, false, 0, 1, 0, {505, 395}},
        {"half turn is +180", {0, 0}, {-100, 0}, true, 180, 1, 0, {-500, -400}},
        {"turned -90", {0, 0}, {0, -50}, true, -90, 0.5, 0, {200, -250}},
    };
    for (const Case& c : cases) {
        const auto fit =
            primer::fitTwoPointAlignment(pose, {0, 0}, {100, 0}, c.b1, c.b2, c.withScale);
        ASSERT_TRUE(fit) << c.what;
        EXPECT_NEAR(fit->rotationChangeDeg, c.delta, 1e-9) << c.what;
        EXPECT_NEAR(fit->scale, c.scale, 1e-12) << c.what;
        EXPECT_NEAR(fit->mismatch, c.mismatch, 1e-9) << c.what;
        expectPoint(fit->placement.centre, c.centre, c.what);
        EXPECT_NEAR(fit->placement.width, 1000 * c.scale, 1e-9) << c.what;
        EXPECT_NEAR(fit->placement.height, 800 * c.scale, 1e-9) << c.what;
        const double wrapped = std::fmod(c.delta + 360, 360);
        EXPECT_NEAR(fit->placement.rotationDeg, wrapped, 1e-9) << c.what;
    }
}

TEST(MapAlignFit, RotationWrapsAndDegeneratePairsHaveNoFit) {
    const auto turned = primer::MapLayerPose::of(layerAt(0, 0, 10, 10, 350));
    const double t = 20 * M_PI / 180;
    const auto fit = primer::fitTwoPointAlignment(turned, {0, 0}, {1, 0}, {0, 0},
                                                  {std::cos(t), std::sin(t)}, false);
    ASSERT_TRUE(fit);
    EXPECT_NEAR(fit->placement.rotationDeg, 10, 1e-9);

    const double nan = std::nan("");
    const std::pair<const char*, std::array<MeasurePoint, 4>> none[] = {
        {"same base points", {{{3, 3}, {3, 3}, {0, 0}, {5, 0}}}},
        {"targets 1e-10 apart", {{{0, 0}, {5, 0}, {0, 0}, {1e-10, 0}}}},
        {"not a number", {{{0, 0}, {nan, 0}, {0, 0}, {5, 0}}}},
        {"infinite", {{{0, 0}, {5, 0}, {0, 0}, {INFINITY, 0}}}},
    };
    for (const auto& [what, p] : none) {
        for (bool withScale : {false, true}) {
            EXPECT_FALSE(primer::fitTwoPointAlignment(turned, p[0], p[1], p[2], p[3], withScale))
                << what;
        }
    }
}

TEST(MapAlignFit, BottomCornersFollowTheTurn) {
    auto [left, right] = primer::mapBottomCorners(layerAt(0, 0, 1000, 800, 0));
    expectPoint(left, {0, 800}, "left");
    expectPoint(right, {1000, 800}, "right");
    // Turned a quarter about its centre (500, 400): the bottom edge now runs up the left side.
    std::tie(left, right) = primer::mapBottomCorners(layerAt(0, 0, 1000, 800, 90));
    expectPoint(left, {100, -100}, "turned left");
    expectPoint(right, {100, 900}, "turned right");
}

class MapAlign : public MapsFixture {
  protected:
    void SetUp() override {
        MapsFixture::SetUp();
        primer::installMapAlignTool();
        editor->documentOpen = true;
        editor->document.feetPerPixel = 0.5;
        editor->document.drawingStyle = primer::normalizeDrawingSettings(std::nullopt);
    }
    void TearDown() override {
        primer::setMeasureToolTapHandler(primer::MeasureEditorTool::mapAlign, {});
        MapsFixture::TearDown();
    }
    void press(const char* key) {
        ASSERT_TRUE(pumpUntil([&] {
            return dialogPage() && framework::findByKey<QWidget>(dialogPage(), key);
        })) << key;
        QTest::mouseClick(framework::findByKey<QAbstractButton>(dialogPage(), key), Qt::LeftButton);
    }
    QString shown(const char* key) {
        auto* label = dialogPage() ? framework::findByKey<QLabel>(dialogPage(), key) : nullptr;
        return label ? label->text() : QStringLiteral("<none>");
    }
    void waitClosed() {
        ASSERT_TRUE(pumpUntil([&] { return dialogPage() == nullptr && pending.isCompleted(); }));
        ASSERT_FALSE(pending.hasError());
        pumpTurns();
    }
    // Taps through the registered handler of the tool, as the canvas does.
    void tap(MeasurePoint p) {
        pending = primer::mapAlignTap(*state, p);
        pumpTurns();
    }
    QString hint() const { return state->statusHint(); }
    // The last tap's work (the review waits on it).
    framework::Future<void> pending = framework::readyFuture();
};

TEST_F(MapAlign, AutoBasePointsReviewRetryAndApplyAsOneUndoStep) {
    editor->mapLayers.push_back(layerAt(0, 0, 1000, 800, 0));
    editor->mapLayers[0].extra["nativeScaleInches"] = 16.0;
    EXPECT_TRUE(primer::hasMeasureToolTapHandler(primer::MeasureEditorTool::mapAlign));

    auto started = primer::startMapAlign(*state);
    press("map-align-with-scale");
    press("map-align-auto");
    ASSERT_TRUE(pumpUntil([&] { return started.isCompleted(); }));
    waitClosed();
    ASSERT_EQ(state->tool, primer::MeasureEditorTool::mapAlign);
    EXPECT_TRUE(state->alignmentAutoBasePoints);
    EXPECT_TRUE(state->alignmentMayChangeScale);
    ASSERT_EQ(state->pickedPoints.size(), 2u);
    expectPoint(state->pickedPoints[0], {0, 800}, "base 1");
    expectPoint(state->pickedPoints[1], {1000, 800}, "base 2");
    EXPECT_EQ(hint(), QString::fromUtf8(
                          "অটো বেস পয়েন্ট ঠিক (ম্যাপের নিচের ধার) · বসানোর ১ম জায়গায় ট্যাপ করুন"));

    // The first place, the same spot again (refused), the second place three times as far.
    tap({0, 0});
    EXPECT_EQ(hint(), QString::fromUtf8("বসানোর ২য় জায়গায় ট্যাপ করুন"));
    tap({0.0005, 0});
    EXPECT_EQ(state->pickedPoints.size(), 3u);
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, QString::fromUtf8(primer::kAlignSamePoint));
    EXPECT_FALSE(toasts.back().error);
    tap({0, 3000});
    EXPECT_EQ(shown("map-align-rotation"), QString::fromUtf8("৯০.০০°"));
    EXPECT_EQ(shown("map-align-scale"), QString::fromUtf8("×৩.০০০০"));
    EXPECT_NE(shown("map-align-warning"), QStringLiteral("<none>"));
    EXPECT_EQ(shown("map-align-mismatch"), QStringLiteral("<none>"));
    press("map-align-retry");
    waitClosed();
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::mapAlign);
    EXPECT_EQ(state->pickedPoints.size(), 2u);
    EXPECT_TRUE(state->history.undoEntries.empty());

    // Twice as far: no warning; applied.
    tap({0, 0});
    tap({0, 2000});
    EXPECT_EQ(shown("map-align-scale"), QString::fromUtf8("×২.০০০০"));
    EXPECT_EQ(shown("map-align-warning"), QStringLiteral("<none>"));
    press("map-align-apply");
    waitClosed();
    const primer::MeasureMapLayer& layer = editor->mapLayers[0];
    // Base 1 (0, 800) lands on (0, 0); the layer is twice the size and turned a quarter.
    EXPECT_NEAR(layer.drawWidth, 2000, 1e-9);
    EXPECT_NEAR(layer.drawHeight, 1600, 1e-9);
    EXPECT_NEAR(layer.rotationDeg, 90, 1e-9);
    const auto corners = primer::mapBottomCorners(layer);
    expectPoint(corners.first, {0, 0}, "base 1 after");
    expectPoint(corners.second, {0, 2000}, "base 2 after");
    EXPECT_FALSE(layer.extra.contains("nativeScaleInches"));
    ASSERT_EQ(state->history.undoLabels.size(), 1u);
    EXPECT_EQ(state->history.undoLabels[0], primer::kAlignUndoLabel);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan);
    EXPECT_FALSE(state->mapAlignment);

    ASSERT_TRUE(primer::undoMeasure(*state));
    EXPECT_EQ(editor->mapLayers[0].drawWidth, 1000);
    EXPECT_EQ(editor->mapLayers[0].rotationDeg, 0);
    EXPECT_EQ(editor->mapLayers[0].extra["nativeScaleInches"], 16.0);
}

TEST_F(MapAlign, RigidFitShowsTheMismatchAndCancelChangesNothing) {
    editor->mapLayers.push_back(layerAt(0, 0, 1000, 800, 0));
    auto started = primer::startMapAlign(*state);
    press("map-align-manual");
    ASSERT_TRUE(pumpUntil([&] { return started.isCompleted(); }));
    waitClosed();
    EXPECT_FALSE(state->alignmentMayChangeScale);
    EXPECT_TRUE(state->pickedPoints.empty());
    const char* hints[] = {"ম্যাপের বেস পয়েন্ট ১ ট্যাপ করুন", "ম্যাপের বেস পয়েন্ট ২ ট্যাপ করুন",
                           "বসানোর ১ম জায়গায় ট্যাপ করুন", "বসানোর ২য় জায়গায় ট্যাপ করুন"};
    const MeasurePoint taps[] = {{0, 0}, {100, 0}, {10, 10}, {10, 310}};
    EXPECT_EQ(hint(), QString::fromUtf8(hints[0]));
    for (int i = 0; i < 3; ++i) {
        tap(taps[i]);
        EXPECT_EQ(hint(), QString::fromUtf8(hints[i + 1])) << i;
    }
    tap(taps[3]);
    EXPECT_EQ(shown("map-align-rotation"), QString::fromUtf8("৯০.০০°"));
    EXPECT_EQ(shown("map-align-scale"), QString::fromUtf8("অপরিবর্তিত"));
    // 200 canvas units at 0.5 feet each.
    EXPECT_EQ(shown("map-align-mismatch"), QString::fromStdString(primer::formatSideLengthLabel(
                                               editor->document.drawingStyle, 100.0)));
    press("map-align-cancel");
    waitClosed();
    EXPECT_EQ(editor->mapLayers[0].x, 0);
    EXPECT_EQ(editor->mapLayers[0].rotationDeg, 0);
    EXPECT_TRUE(state->history.undoEntries.empty());
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan);
}

TEST_F(MapAlign, ChooserRowsKeepTheirIconAndCutLongNamesWithAnEllipsis) {
    auto named = [](std::string name, double width) {
        auto layer = layerAt(0, 0, width, 400, 0);
        layer.name = std::move(name);
        return layer;
    };
    const QString longName = QString::fromUtf8(
        "একটি খুব লম্বা নামের মৌজা ম্যাপ যার নাম এক লাইনে ধরে না এবং শেষে কেটে যায়.pdf");
    editor->mapLayers.push_back(named(longName.toStdString(), 1000));
    editor->mapLayers.push_back(named("মৌজা.png", 500));
    auto started = primer::startMapAlign(*state);
    ASSERT_TRUE(pumpUntil([&] {
        return dialogPage() && framework::findByKey<QWidget>(dialogPage(), "map-align-choose-1");
    }));
    pumpTurns();
    struct Case {
        const char* key;
        QString full;
        bool cut;
    };
    const Case cases[] = {{"map-align-choose-0", longName, true},
                          {"map-align-choose-1", QString::fromUtf8("মৌজা.png"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto* row = framework::findByKey<QPushButton>(dialogPage(), c.key);
        ASSERT_NE(row, nullptr);
        EXPECT_FALSE(row->icon().isNull());
        // Icon and name fit the row as it is drawn, so neither is clipped away.
        EXPECT_LE(row->sizeHint().width(), row->width()) << row->text().toStdString();
        if (c.cut) {
            EXPECT_TRUE(row->text().endsWith(QChar(0x2026))) << row->text().toStdString();
            EXPECT_TRUE(c.full.startsWith(row->text().chopped(1)));
        } else {
            EXPECT_EQ(row->text(), c.full);
        }
    }
    press("map-align-choose-cancel");
    ASSERT_TRUE(pumpUntil([&] { return started.isCompleted(); }));
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan);
}

TEST_F(MapAlign, CommandPicksTheLayer) {
    // Without maps: an error, the tool stays.
    state->tool = primer::MeasureEditorTool::draw;
    auto none = primer::startMapAlign(*state);
    EXPECT_TRUE(none.isCompleted());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].text, QString::fromUtf8(primer::kAlignNeedsMap));
    EXPECT_TRUE(toasts[0].error);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::draw);

    editor->mapLayers.push_back(layerAt(0, 0, 100, 100, 0, "প্রথম"));
    editor->mapLayers.push_back(layerAt(200, 0, 100, 100, 0, "দ্বিতীয়"));
    // Two maps, none selected: the picker; its cancel ends the command.
    auto cancelled = primer::startMapAlign(*state);
    press("map-align-choose-cancel");
    ASSERT_TRUE(pumpUntil([&] { return cancelled.isCompleted(); }));
    waitClosed();
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::draw);

    auto picked = primer::startMapAlign(*state);
    // Each row shows the map's name beside the map icon (a glyph, no pictograph in the text).
    ASSERT_TRUE(pumpUntil([&] {
        return dialogPage() &&
               framework::findByKey<QPushButton>(dialogPage(), "map-align-choose-1");
    }));
    for (const char* key : {"map-align-choose-0", "map-align-choose-1"}) {
        auto* row = framework::findByKey<QPushButton>(dialogPage(), key);
        ASSERT_NE(row, nullptr) << key;
        EXPECT_FALSE(row->icon().isNull()) << key;
        EXPECT_FALSE(row->text().contains(QString::fromUtf8("🗺"))) << key;
    }
    EXPECT_EQ(framework::findByKey<QPushButton>(dialogPage(), "map-align-choose-1")->text(),
              QString::fromUtf8("দ্বিতীয়"));
    press("map-align-choose-1");
    press("map-align-manual");
    ASSERT_TRUE(pumpUntil([&] { return picked.isCompleted(); }));
    waitClosed();
    EXPECT_EQ(primer::alignedMapLayer(*state), std::optional<std::size_t>(1));

    // A selected map is taken without asking: the mode dialog comes first.
    primer::selectTool(*state, primer::MeasureEditorTool::pan);
    state->selectedMapLayer = 0;
    auto selected = primer::startMapAlign(*state);
    press("map-align-auto");
    ASSERT_TRUE(pumpUntil([&] { return selected.isCompleted(); }));
    waitClosed();
    EXPECT_EQ(primer::alignedMapLayer(*state), std::optional<std::size_t>(0));
    expectPoint(state->pickedPoints.at(0), {0, 100}, "selected layer's corner");

    // Another tool ends the alignment.
    primer::selectTool(*state, primer::MeasureEditorTool::select);
    EXPECT_FALSE(primer::alignedMapLayer(*state));
    EXPECT_TRUE(state->pickedPoints.empty());
}

TEST_F(MapAlign, RemovedLayerEndsTheToolAndDegenerateBasePointsAskForNewPlaces) {
    editor->mapLayers.push_back(layerAt(0, 0, 100, 100, 0, "প্রথম"));
    editor->mapLayers.push_back(layerAt(0, 0, 0, 50, 0, "সরু"));
    state->selectedMapLayer = 1;
    auto started = primer::startMapAlign(*state);
    press("map-align-auto");
    ASSERT_TRUE(pumpUntil([&] { return started.isCompleted(); }));
    waitClosed();
    // A layer of no width has both bottom corners on one spot: no fit, the places go.
    tap({5, 5});
    tap({50, 5});
    EXPECT_EQ(dialogPage(), nullptr);
    ASSERT_FALSE(toasts.empty());
    EXPECT_EQ(toasts.back().text, QString::fromUtf8(primer::kAlignNoFit));
    EXPECT_TRUE(toasts.back().error);
    EXPECT_EQ(state->pickedPoints.size(), 2u);
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::mapAlign);
    // The status line asks for the first place again: the next tap is one.
    EXPECT_EQ(state->statusHint(),
              QString::fromUtf8(
                  "অটো বেস পয়েন্ট ঠিক (ম্যাপের নিচের ধার) · বসানোর ১ম জায়গায় ট্যাপ করুন"));

    // The first layer goes; the aligned one is found further up the list.
    editor->mapLayers.erase(editor->mapLayers.begin());
    EXPECT_EQ(primer::alignedMapLayer(*state), std::optional<std::size_t>(0));
    // Now it goes too: the next tap ends the tool.
    editor->mapLayers.clear();
    tap({1, 1});
    EXPECT_EQ(state->tool, primer::MeasureEditorTool::pan);
}

}  // namespace
}  // namespace quillmark::testing
