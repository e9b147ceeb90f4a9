// What the assembled Freeform page paints over a divided plot: the owners' labels beside the
// side lengths, and the whole plot beside the live pattern preview.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QPolygonF>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <limits>
#include <vector>

#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/freeform_canvas_widget.h"
#include "freeform/canvas/measurement_prompt_layer.h"
#include "freeform/geometry/plot_outline.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/subplot_edge_captions.h"
#include "freeform/layers/subplot_label_layer.h"
#include "freeform/workspace/freeform_workspace.h"
#include "tests/app/freeform/assembly/divider_page.h"
#include "tests/toolkit/framework/test_support.h"

namespace quillmark::freeform {
namespace {

using FreeformDivisionView = testing::AssembledDividerPage;

// The pixels that differ between two pictures of the same size.
std::vector<QPoint> changedPixels(const QImage& before, const QImage& after) {
    std::vector<QPoint> changed;
    for (int y = 0; y < before.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x) {
            if (a[x] != b[x]) changed.emplace_back(x, y);
        }
    }
    return changed;
}

double distanceToOutline(const QPolygonF& outline, QPointF p) {
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < outline.size(); ++k) {
        const QPointF a = outline[k];
        const QPointF b = outline[(k + 1) % outline.size()];
        const QPointF ab = b - a;
        const double length = QPointF::dotProduct(ab, ab);
        const double t =
            length > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length, 0.0, 1.0) : 0;
        const QPointF d = p - (a + t * ab);
        best = std::min(best, std::hypot(d.x(), d.y()));
    }
    return best;
}

// The owners' names and areas are written inside their plots at the size the label layout gives
// at the fit zoom, and not over the side lengths: no pixel that a side length paints is painted
// again by a label or its halo.
TEST_F(FreeformDivisionView, TheOwnersLabelsAreWrittenInsideTheirPlotsClearOfTheSideLengths) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    // Six owners: narrow plots, whose side lengths crowd the middle.
    const QStringList owners = {QStringLiteral("রহিম"),  QStringLiteral("করিম"),
                                QStringLiteral("জামাল"), QStringLiteral("সালমা"),
                                QStringLiteral("হাসান"), QStringLiteral("রুমানা")};
    ASSERT_NO_FATAL_FAILURE(divideInto(owners));
    quillmark::testing::pumpTurns(10);
    const QImage full = painted();
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) full.save(dir + "/freeform-labels.png");

    // The same view without the labels, then without the side lengths as well.
    ws->updateSettings([](WorkspaceSettings& s) { s.dimensionOnlyView = true; });
    const QImage noLabels = painted();
    ws->updateSettings([](WorkspaceSettings& s) { s.subPlotEdgeMeasurementMode = "hidden"; });
    const QImage bare = painted();
    ws->updateSettings([](WorkspaceSettings& s) {
        s.dimensionOnlyView = false;
        s.subPlotEdgeMeasurementMode = "label";
    });

    QImage captionInk(full.size(), QImage::Format_Grayscale8);
    captionInk.fill(0);
    const std::vector<QPoint> captions = changedPixels(bare, noLabels);
    ASSERT_GT(captions.size(), 200u) << "the side lengths are written";
    // The captions' letters: where a caption darkens the plot (its halo lightens it).
    for (const QPoint& p : captions) {
        if (qGray(noLabels.pixel(p)) + 48 < qGray(bare.pixel(p)))
            captionInk.setPixel(p, 0xFFFFFFFF);
    }

    const std::vector<SubPlotLabelBlock> blocks = subPlotLabelBlocks(*ws, ws->zoom());
    ASSERT_EQ(blocks.size(), 6u);
    std::vector<QPointF> anchors;
    std::vector<QPolygonF> outlines;
    const auto cache = ws->document().subPlots;
    for (const SubPlotLabelBlock& block : blocks) {
        // The sizes of the label layout at the fit zoom: 11 and 9 pixels.
        EXPECT_GE(block.layout.nameSize * ws->zoom(), 11 - 1e-9) << block.name;
        EXPECT_GE(block.layout.areaSize * ws->zoom(), 9 - 1e-9) << block.name;
        const QPoint a = screenAt(block.anchor.x, block.anchor.y);
        anchors.emplace_back(a);
        QPolygonF outline;
        const auto* plot =
            std::get_if<SubPlotRecord>(&cache[static_cast<std::size_t>(block.index)]);
        ASSERT_NE(plot, nullptr);
        for (const auto& point : plot->points) outline << QPointF(screenAt(point.x, point.y));
        outlines.push_back(outline);
    }

    // Each label pixel belongs to the nearest anchor's label.
    std::vector<QRect> inkBoxes(blocks.size());
    std::vector<int> outside(blocks.size(), 0);
    int overCaptions = 0;
    for (const QPoint& p : changedPixels(noLabels, full)) {
        std::size_t nearest = 0;
        for (std::size_t k = 1; k < anchors.size(); ++k) {
            if (QLineF(anchors[k], p).length() < QLineF(anchors[nearest], p).length()) nearest = k;
        }
        inkBoxes[nearest] |= QRect(p, QSize(1, 1));
        const QPointF centre = QPointF(p) + QPointF(0.5, 0.5);
        if (!outlines[nearest].containsPoint(centre, Qt::OddEvenFill) &&
            distanceToOutline(outlines[nearest], centre) > 1.5) {
            ++outside[nearest];
        }
        // What counts is a label painted over a caption's letters where it can be seen: the
        // last faint pixels of a soft halo do not hide a letter.
        const QRgb was = noLabels.pixel(p);
        const QRgb now = full.pixel(p);
        const int seen =
            std::max({std::abs(qRed(was) - qRed(now)), std::abs(qGreen(was) - qGreen(now)),
                      std::abs(qBlue(was) - qBlue(now))});
        if (qGray(captionInk.pixel(p)) != 0 && seen > 24) ++overCaptions;
    }
    EXPECT_EQ(overCaptions, 0) << "label pixels painted over the side lengths";
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        EXPECT_EQ(outside[k], 0) << blocks[k].name << ": label pixels outside its plot";
        // Two lines of 11 and 9 pixels: the block is at least that tall across its lines.
        EXPECT_GE(std::max(inkBoxes[k].width(), inkBoxes[k].height()), 20) << blocks[k].name;
    }
}

// A label the user has placed himself stays where he put it, even over a side length.
TEST_F(FreeformDivisionView, ALabelTheUserPlacedStaysOverASideLength) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    ASSERT_NO_FATAL_FAILURE(
        divideInThree({QStringLiteral("রহিম"), QStringLiteral("করিম"), QStringLiteral("জামাল")}));
    quillmark::testing::pumpTurns(5);
    const auto cache = workspaceGeometryCache(*ws);
    const int plot = subPlotLabelBlocks(*ws, ws->zoom()).front().index;
    const std::vector<SubPlotEdgeCaption> captions =
        subPlotEdgeCaptions(activePaintContext(*ws), *cache, plot,
                            annotationSizingOf(*ws, ws->zoom()), LengthInputUnit::ftin);
    ASSERT_FALSE(captions.empty());
    const PlanePoint over = captions.front().position;
    const PlanePoint centroid = polygonCentroid(subPlotOutline(*cache, plot));
    ws->applyChange([&](ProjectDocument& document) {
        std::visit(
            [&](auto& record) {
                record.labelOffset = std::pair(over.x - centroid.x, over.y - centroid.y);
            },
            document.subPlots[static_cast<std::size_t>(plot)]);
    });
    quillmark::testing::pumpTurns(3);
    for (const SubPlotLabelBlock& block : subPlotLabelBlocks(*ws, ws->zoom())) {
        if (block.index != plot) continue;
        EXPECT_NEAR(block.anchor.x, over.x, 1e-9);
        EXPECT_NEAR(block.anchor.y, over.y, 1e-9);
    }
}

// With the live pattern preview shown, the whole plot is painted in the canvas above the card.
TEST_F(FreeformDivisionView, TheLivePatternPreviewShowsTheWholePlotAboveIt) {
    ASSERT_NO_FATAL_FAILURE(openPage());
    ASSERT_NO_FATAL_FAILURE(enterDivision());
    const std::vector<PlanePoint> v = solvedOutline();
    ASSERT_EQ(v.size(), 3u);
    QWidget* card = openLivePatternPreview();
    ASSERT_NE(card, nullptr);
    QWidget* top = card->window();
    // The card in the canvas's pixels (the card is not inside the canvas but over it).
    const QRect bar(canvas->mapFrom(top, card->mapTo(top, QPoint(0, 0))), card->size());
    // The plot's painted box: its corners through the view the canvas paints with.
    QRect plot;
    for (const PlanePoint& corner : v) plot |= QRect(onCanvas(corner.x, corner.y), QSize(1, 1));
    const QString dir = qEnvironmentVariable("QM_SHOT_DIR");
    if (!dir.isEmpty()) top->grab().save(dir + "/freeform-live-preview-plot.png");
    EXPECT_FALSE(plot.adjusted(-4, -4, 4, 4).intersects(bar))
        << "plot " << plot.top() << ".." << plot.bottom() << ", card from " << bar.top();
    EXPECT_TRUE(canvas->rect().contains(plot)) << "the plot lies in the canvas";
    EXPECT_GE(plot.height(), 120) << "the plot is fitted, not shrunk away";
    const double fitted = ws->zoom();
    // And it is painted there: the boundary's red at every corner, the card's accent nowhere on it.
    const QImage shot = canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const PlanePoint& corner : v) {
        EXPECT_TRUE(
            testing::tintedNear(shot, onCanvas(corner.x, corner.y), 4, QColor(0xEF, 0x44, 0x44)))
            << "corner " << corner.x << "," << corner.y;
    }
    // The user's own zoom stays while he steps through the patterns, though the card is built
    // again for each.
    const QPointF at = QPointF(plot.center());
    QWheelEvent up(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, 240), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    for (int turn = 0; turn < 4; ++turn) {
        QCoreApplication::sendEvent(canvas, &up);
        quillmark::testing::pumpTurns(2);
    }
    const double zoomed = ws->zoom();
    ASSERT_GT(zoomed, fitted * 1.4)
        << "the wheel zooms in, the plot now larger than the canvas above the card";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-next")));
    quillmark::testing::pumpTurns(10);
    EXPECT_DOUBLE_EQ(ws->zoom(), zoomed);

    // Kept, the divided plot takes the whole canvas again.
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("auto-apply")));
    ASSERT_TRUE(quillmark::testing::pumpUntil([] {
        return testing::findShown<QWidget>(QStringLiteral("auto-floating-frame")) == nullptr;
    }));
    quillmark::testing::pumpTurns(5);
    QRect kept;
    for (const PlanePoint& corner : v) kept |= QRect(onCanvas(corner.x, corner.y), QSize(1, 1));
    EXPECT_GT(kept.height(), plot.height()) << "refitted to the canvas without the card";
    EXPECT_TRUE(canvas->rect().contains(kept))
        << kept.top() << ".." << kept.bottom() << " in " << canvas->height();
}

}  // namespace
}  // namespace quillmark::freeform
