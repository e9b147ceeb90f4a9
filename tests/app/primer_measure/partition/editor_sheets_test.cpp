/*
 * Covers the scale arithmetic for map layers, the view and bounds helpers, and the life of the
 * editor's modal sheets and dialogs. The numeric tests set the document's feet per pixel, the
 * layers and the view transform on the shared state, then compare the helpers with values worked
 * out by hand. Helpers that lack an input answer with an empty optional, so several tests remove
 * one input at a time. The modal tests open a page, act on its widgets and pump the event loop
 * until the returned task completes.
 */
#include "primer_measure/partition/editor_sheets.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <limits>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "primer_measure/taps/measure_tap_context.h"
#include "tests/app/primer_measure/document/state_test_support.h"

namespace quillmark::testing {
namespace {

class EditorSheets : public StateFixture {
  protected:
    // A layer drawn `drawWidth` wide from an image `imageWidth` pixels wide.
    primer::MeasureMapLayer layer(double drawWidth, int imageWidth, bool pdf = false) {
        primer::MeasureMapLayer l;
        l.image = QImage(imageWidth, 10, QImage::Format_RGB32);
        l.drawWidth = drawWidth;
        l.drawHeight = 10;
        if (pdf) {
            // Having a source file like this is what makes the layer count as a PDF in the scan
            // DPI check below.
            l.source = std::make_shared<primer::MapSourceFile>(
                primer::MapSourceFile{"map.pdf", {1}, true, false, 1});
        }
        return l;
    }
};

TEST(MapScaleText, RatioAndText) {
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {0.0, -4.0, inf, std::nan("")})
        EXPECT_FALSE(primer::ratioFromInchesPerMile(bad));
    // A mile has 63,360 inches, so 16 inches per mile is 1 : 3960. The same division turns 3960
    // back into 16.
    EXPECT_DOUBLE_EQ(*primer::ratioFromInchesPerMile(16), 3960);
    EXPECT_DOUBLE_EQ(*primer::ratioFromInchesPerMile(3960), 16);
    EXPECT_EQ(primer::formatMapScaleText(16), "১৬ ইঞ্চি = ১ মাইল · ১ : ৩৯৬০");
    // 63,360 / 32.5 = 1949.538…, which is written with two decimals.
    EXPECT_EQ(primer::formatMapScaleText(32.5), "৩২.৫ ইঞ্চি = ১ মাইল · ১ : ১৯৪৯.৫৪");
}

TEST_F(EditorSheets, LayerPaperScaleFollowsItsDrawnSize) {
    // At 300 DPI a 16-inch sheet has 5,280 / (16 × 300) = 1.1 feet per source pixel.
    editor->document.feetPerPixel = 1.1;
    auto plain = layer(1000, 1000);
    EXPECT_NEAR(*primer::mapLayerInchesPerMile(*state, plain), 16, 1e-9);
    plain.drawWidth = 2000;  // drawn twice as large: each source pixel covers twice the ground
    EXPECT_NEAR(*primer::mapLayerInchesPerMile(*state, plain), 8, 1e-9);

    auto scanned = layer(1000, 1000);
    // A scan DPI stored on the layer replaces the 300 used otherwise: 5,280 / (150 × 1.1) = 32.
    scanned.extra["nativeScaleDpi"] = 150;
    EXPECT_NEAR(*primer::mapLayerInchesPerMile(*state, scanned), 32, 1e-9);

    auto pdf = layer(1000, 1000, true);
    pdf.extra["nativeScaleDpi"] = 150;
    // For a PDF layer the stored 150 is passed over and the result is 216.
    EXPECT_DOUBLE_EQ(primer::mapLayerScanDpi(*state, pdf), 216);

    // Without a ground scale there is nothing to divide by, so the answer is empty rather than
    // infinite.
    editor->document.feetPerPixel = 0;
    EXPECT_FALSE(primer::mapLayerInchesPerMile(*state, plain));
}

TEST_F(EditorSheets, RoundedScaleOnlyWithoutACadDrawing) {
    EXPECT_FALSE(primer::mapScaleRounded(*state)) << "no layer";
    editor->document.feetPerPixel = 1.1;
    // This width gives about 38.88003 inches per mile, which rounds to 38.88. A layer that came
    // out at an even 16 could not show that rounding took place.
    editor->mapLayers.push_back(layer(1234.567, 3000));
    const double exact = *primer::mapLayerInchesPerMile(*state, editor->mapLayers.front());
    EXPECT_DOUBLE_EQ(*primer::mapScaleRounded(*state), std::round(exact * 1000) / 1000);
    EXPECT_NE(*primer::mapScaleRounded(*state), exact);
    // Even an empty drawing object counts as present and suppresses the rounded value.
    editor->cadDrawing = nlohmann::ordered_json::object();
    EXPECT_FALSE(primer::mapScaleRounded(*state));
    // The drawing is removed again so that the next refusal can come from the missing scale alone.
    editor->cadDrawing.reset();
    editor->document.feetPerPixel = 0;
    EXPECT_FALSE(primer::mapScaleRounded(*state));
}

TEST_F(EditorSheets, ZoomVisibleAreaAndBounds) {
    QTransform view;
    view.translate(100, 50);
    // After a quarter turn the matrix's m11 is 0, so the scale of 3 can't be read from that entry
    // alone.
    view.rotate(90);
    view.scale(3, 3);
    state->setViewTransform(view);
    EXPECT_NEAR(primer::measureViewScale(*state), 3, 1e-12);
    state->setViewTransform(QTransform::fromScale(0, 0));
    // A collapsed view is held at a small positive floor, which keeps divisions by the scale
    // finite.
    EXPECT_DOUBLE_EQ(primer::measureViewScale(*state), 1e-7);

    EXPECT_FALSE(primer::visibleArea(*state)) << "no canvas";
    state->canvasSize = [] { return std::optional<QSizeF>(QSizeF(400, 300)); };
    QTransform zoomed;
    zoomed.translate(-100, 20);
    zoomed.scale(2, 2);
    state->setViewTransform(zoomed);
    // The canvas corners are mapped back through the view: (0, 0) gives ((0 + 100) / 2, (0 − 20) /
    // 2) = (50, −10), and (400, 300) gives (250, 140).
    EXPECT_EQ(*primer::visibleArea(*state), QRectF(QPointF(50, -10), QPointF(250, 140)));

    const auto plot = primer::makeMeasureItem("plot", {{5, 9}, {-3, 2}, {7, 4}},
                                              nlohmann::ordered_json::object());
    EXPECT_EQ(*primer::itemBounds(plot), QRectF(QPointF(-3, 2), QPointF(7, 9)));
    EXPECT_FALSE(
        primer::itemBounds(primer::makeMeasureItem("plot", {}, nlohmann::ordered_json::object())));
    // The bounds of a circle come from its centre and radius, not from its points, which here
    // would give a box from (0, 0) to (1, 1).
    const auto circle = primer::makeMeasureItem(
        "circle", {{0, 0}, {1, 1}}, {{"circleData", {{"cx", 50}, {"cy", 60}, {"radiusPx", 5}}}});
    EXPECT_EQ(*primer::itemBounds(circle), QRectF(45, 55, 10, 10));
}

TEST_F(EditorSheets, ToolSheetRedrawsItsContentAndClosesByItsButton) {
    int builds = 0;
    // Kept outside the builder so that the test can ask for a redraw the way a control in the
    // sheet would.
    std::function<void()> redrawSheet;
    auto closed = primer::showToolSheet(*state, QStringLiteral("পরীক্ষা"),
                                        [&](QWidget* context, const std::function<void()>& redraw) {
                                            ++builds;
                                            redrawSheet = redraw;
                                            auto* label =
                                                new QLabel(QString::number(builds), context);
                                            label->setObjectName(QStringLiteral("probe"));
                                            return std::vector<QWidget*>{label};
                                        });
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    EXPECT_EQ(framework::findByKey<QLabel>(dialogPage(), "measure-tool-sheet-title")->text(),
              QStringLiteral("পরীক্ষা"));
    redrawSheet();
    pumpTurns();
    // One build when the sheet opens and one for the redraw; the turns are pumped first so that
    // the redraw can finish.
    EXPECT_EQ(builds, 2);
    auto* close = framework::findByKey<QToolButton>(dialogPage(), "measure-tool-sheet-close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    QTest::mouseClick(close, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
    EXPECT_EQ(dialogPage(), nullptr);
}

TEST_F(EditorSheets, EditorDialogAnswersAfterItHasGone) {
    auto answer = primer::showEditorDialog(*state, [](QWidget* parent) {
        auto* field = new QLineEdit(parent);
        field->setObjectName(QStringLiteral("probe-field"));
        return field;
    });
    ASSERT_TRUE(pumpUntil([&] { return dialogPage() != nullptr; }));
    // Any widget inside the dialog will do to close it, here the field itself, and the value given
    // becomes the task's answer.
    framework::closeModal(framework::findByKey<QLineEdit>(dialogPage(), "probe-field"),
                          std::any(7));
    ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
    // any_cast needs the exact type that was put in, an int here, and throws for any other.
    EXPECT_EQ(std::any_cast<int>(answer.value()), 7);
    // By the time the caller sees the answer the page is gone, so it can open another dialog
    // straight away.
    EXPECT_EQ(dialogPage(), nullptr);
}

}  // namespace
}  // namespace quillmark::testing
