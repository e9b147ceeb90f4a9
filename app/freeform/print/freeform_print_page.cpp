/*
 * Paints the A4 print page, with header texts, the plot's number, area and shares, the drawing and
 * a signature footer, and fits the drawing for the other exports too. The page is built downwards
 * with a running `y`, so header and fact rows decide how much height the drawing gets, while the
 * footer stands at fixed places. A text is first measured by `layoutPrintText` and then painted by
 * `paintPrintText` with the same text, size and weight. `paintFreeformForExport` joins the fit
 * around `printContentBounds` to the canvas painter; called directly, it gives the drawing without
 * header or footer.
 */
#include "freeform/print/freeform_print_page.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "freeform/canvas/freeform_canvas_painter.h"
#include "freeform/canvas/painter_state_guard.h"
#include "freeform/choice/workspace_calculation.h"
#include "freeform/document/project_document.h"
#include "freeform/geometry/geometry_cache.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/subplot_label_layout.h"
#include "freeform/measure/area_display_text.h"
#include "freeform/print/recording_canvas.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

namespace {

constexpr double kLineHeight = 1.25;
constexpr int kMaxLines = 3;
constexpr const char* kPrintFontFamily = "SolaimanLipi";

// Margins of a full page around a fitted drawing, scaled with the area.
constexpr double kFitMarginX = 120;
constexpr double kFitMarginY = 160;
// Stands in for the width or height of a drawing without extent, such as a single point or a level
// line, so the fit does not divide by zero.
constexpr double kMinFitSide = 1e-6;
// Keeps the zoom above zero even when the area has no usable side left.
constexpr double kMinFitZoom = 1e-4;

QFont printFont(double size, int weight) {
    QFont font(QString::fromLatin1(kPrintFontFamily));
    // Page units are pixels of the page; the page's sizes are whole.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    // Qt takes weights from 1 to 1000, so others are pulled into that range.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
    font.setKerning(true);
    return font;
}

// The text with its hard breaks in the form the layout breaks at.
QString withLineSeparators(QString text) {
    // The pair has to be replaced first; otherwise "\r\n" would turn into two separators and leave
    // an empty line between. The text layout breaks at the line separator, not at "\n".
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

bool isBoldWeight(int weight) {
    // Integer division sorts weights by full hundreds: 600 gives 5 and is bold, while 599 gives 4
    // and is not.
    const int index = std::clamp(weight / 100 - 1, 0, 8);
    return index >= 5;
}

void drawRule(QPainter& canvas, double y, double left, double right, QRgb colour) {
    QPen pen{QColor::fromRgba(colour)};
    pen.setWidthF(1);
    // A flat cap ends the rule exactly at `left` and `right`; Qt's default square cap would add
    // half the pen width at both ends. The pen stays set on the painter afterwards.
    pen.setCapStyle(Qt::FlatCap);
    canvas.setPen(pen);
    canvas.drawLine(QPointF(left, y), QPointF(right, y));
}

void extend(std::optional<CanvasRect>& box, double x, double y) {
    // A stored point that is not a number would spoil the whole fit.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (!box) {
        // The first usable point makes a box of zero size, which later points only widen.
        box = CanvasRect{x, y, x, y};
        return;
    }
    box->left = std::min(box->left, x);
    box->top = std::min(box->top, y);
    box->right = std::max(box->right, x);
    box->bottom = std::max(box->bottom, y);
}

// What names the plot on paper: its dag number and total area on one line, and each share
// with its area after it, all as text a reader of the PDF can copy.
struct PlotFacts {
    std::vector<QString> heading;
    std::vector<QString> shares;
};

PlotFacts plotFactsOf(FreeformWorkspace& workspace) {
    PlotFacts facts;
    const QString dag = QString::fromStdString(workspace.document().mainPlotDagNumber).trimmed();
    if (!dag.isEmpty()) facts.heading.push_back(QStringLiteral("দাগ নং: ") + dag);
    // Each fact is added only when it is known, so the heading can hold none, one or both of them.
    if (const std::optional<double> area = measuredArea(workspace)) {
        facts.heading.push_back(QStringLiteral("মোট জমি: ") +
                                QString::fromStdString(formatLiveArea(
                                    workspace.settings().measurementLiveAreaUnit, *area)));
    }
    const std::shared_ptr<GeometryCache> cache = workspaceGeometryCache(workspace);
    // Without a geometry cache the shares stay empty, but the heading found so far is still
    // printed.
    if (!cache) return facts;
    // The loop runs by index because `subPlotLabelTexts` finds the share by its position in the
    // cache, so skipped entries must still count.
    for (int i = 0; i < static_cast<int>(cache->subPlots.size()); ++i) {
        const SubPlot& plot = cache->subPlots[static_cast<std::size_t>(i)];
        // Roads are not shares, and fewer than three points enclose no area.
        if (plot.isRoad || plot.points.size() < 3) continue;
        const SubPlotLabelTexts texts = subPlotLabelTexts(workspace, *cache, i);
        QString line = QString::fromStdString(texts.name).trimmed();
        // The colon is added only after a name, so a share without one shows its area alone.
        if (!line.isEmpty()) line += QStringLiteral(": ");
        line += QString::fromStdString(texts.areaText);
        facts.shares.push_back(line);
    }
    return facts;
}

constexpr double kFactSize = 15;
constexpr double kFactGap = 28;

// Lays the items out left to right in rows across the content width, each as one line of its
// own, and paints them from `top`; answers the height used.
double paintFactRows(QPainter& canvas, const std::vector<QString>& items, double top, QRgb colour,
                     int weight) {
    // No items take no height, so the caller's `y` stays where it is.
    if (items.empty()) return 0;
    const double rowHeight = kFactSize * kLineHeight;
    double x = kPrintMargin;
    double y = top;
    for (const QString& item : items) {
        const PrintTextLayout laid =
            layoutPrintText(item, kFactSize, kPrintContentWidth, colour, weight);
        // The gap after an item is not part of this test, so an item may end exactly at the right
        // edge. The first item of a row is placed whatever its width; without `x > kPrintMargin` a
        // full-width item would leave an empty row above it.
        if (x > kPrintMargin && x + laid.width > kPrintRight) {
            x = kPrintMargin;
            y += rowHeight;
        }
        paintPrintText(canvas, laid, QPointF(x, y), item, kFactSize, colour, weight);
        x += laid.width + kFactGap;
    }
    // The last row counts in full: two rows of 15 * 1.25 = 18.75 answer 37.5.
    return y + rowHeight - top;
}

}  // namespace

PrintTextLayout layoutPrintText(const QString& text, double size, double maxWidth, QRgb colour,
                                int weight) {
    PrintTextLayout out;
    out.colour = QColor::fromRgba(colour);
    out.weight = weight;
    const QFont font = printFont(size, weight);
    const QString shown = withLineSeparators(text);
    // `QTextLayout` cannot be copied, so it is held by a shared pointer and copies of the result
    // share one layout.
    out.layout = std::make_shared<QTextLayout>(shown, font);
    QTextOption option(Qt::AlignLeft);
    // A single word wider than the limit is broken inside the word, so it does not run past the
    // column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::LeftToRight);
    out.layout->setTextOption(option);

    // The widest line the text has without wrapping.
    const QFontMetricsF metrics(font);
    double intrinsic = 0;
    for (const QString& line : shown.split(QChar::LineSeparator)) {
        intrinsic = std::max(intrinsic, metrics.horizontalAdvance(line));
    }
    const double limit = std::max(0.0, maxWidth);
    // The block is only as wide as its text needs, which lets callers centre it by `width`. Once a
    // line has to wrap, the width is the whole limit.
    out.width = std::min(intrinsic, limit);

    // Each line is 1.25 x size high, the font's ascent and descent stretched in proportion.
    const double lineHeight = kLineHeight * size;
    const double glyphHeight = metrics.ascent() + metrics.descent();
    const double stretch = glyphHeight > 0 ? lineHeight / glyphHeight : 1;
    // Moves the glyphs down so that the extra height is shared out by ascent and descent. With
    // size 24, ascent 20 and descent 5, the line is 30 high, the stretch is 1.2 and the top moves
    // down by 24 - 20 = 4, leaving 1 below.
    const double topInLine = metrics.ascent() * stretch - metrics.ascent();
    out.layout->beginLayout();
    int lines = 0;
    // Layout stops after three lines, so text beyond them is neither measured nor drawn.
    while (lines < kMaxLines) {
        QTextLine line = out.layout->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(limit);
        // Lines are centred within the block here, since the text option aligns left: a line of 60
        // in a block of 100 starts at 20.
        const double x = (out.width - line.naturalTextWidth()) / 2;
        line.setPosition(QPointF(x, lines * lineHeight + topInLine));
        ++lines;
    }
    out.layout->endLayout();
    // An empty text still takes the height of one line, so an empty title at size 24 keeps 30
    // units free.
    out.lineCount = std::max(lines, 1);
    out.height = out.lineCount * lineHeight;
    return out;
}

// `text`, `size`, `colour` and `weight` must be those given to `layoutPrintText`: the recording
// branch draws from them and takes only the block's size from the layout.
void paintPrintText(QPainter& canvas, const PrintTextLayout& laidOut, const QPointF& position,
                    const QString& text, double size, QRgb colour, int weight) {
    // Both a hard break and a wrapped line rule out the single text call, because that call places
    // one line around one centre.
    const bool oneLine = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')) &&
                         !text.contains(QChar::LineSeparator) &&
                         !text.contains(QChar::ParagraphSeparator) && laidOut.lineCount == 1;
    // On a recording canvas a one-line text is passed on as text, so it stays text in the output.
    // Wrapped texts, and texts on other painters, are drawn from the finished layout.
    if (RecordingCanvas* vector = RecordingCanvas::of(canvas); vector != nullptr && oneLine) {
        const QPointF centre(position.x() + laidOut.width / 2, position.y() + laidOut.height / 2);
        vector->drawText(canvas, text.toStdString(), centre, isBoldWeight(weight),
                         QColor::fromRgba(colour), size);
        return;
    }
    if (!laidOut.layout) return;
    // The text's pen is set under the guard so that it does not stay on the caller's painter.
    const PainterStateGuard guard(canvas);
    canvas.setPen(QColor::fromRgba(colour));
    laidOut.layout->draw(&canvas, position);
}

void paintFreeformPrintPage(FreeformWorkspace& workspace, QPainter& canvas,
                            const FreeformPrintPreset& preset) {
    const PrintHeaderFooter& texts = preset.headerFooter;
    canvas.fillRect(QRectF(0, 0, kPrintPageWidth, kPrintPageHeight), Qt::white);

    const PrintTextLayout title =
        layoutPrintText(texts.headerTitle, 24, kPrintContentWidth, kPrintDarkText, 800);
    paintPrintText(canvas, title,
                   QPointF(kPrintMargin + (kPrintContentWidth - title.width) / 2, kPrintMargin),
                   texts.headerTitle, 24, kPrintDarkText, 800);
    // The title's height counts even when it is empty, whereas an empty subtitle below takes no
    // space at all.
    double y = kPrintMargin + title.height + 4;
    if (!texts.headerSubtitle.isEmpty()) {
        const PrintTextLayout subtitle =
            layoutPrintText(texts.headerSubtitle, 15, kPrintContentWidth, kPrintMutedText, 500);
        paintPrintText(canvas, subtitle,
                       QPointF(kPrintMargin + (kPrintContentWidth - subtitle.width) / 2, y),
                       texts.headerSubtitle, 15, kPrintMutedText, 500);
        y += subtitle.height;
    }
    y += 10;
    drawRule(canvas, y, kPrintMargin, kPrintRight, kPrintRule);

    // The plot's identity stands under the header, before the drawing takes the rest.
    const PlotFacts facts = plotFactsOf(workspace);
    if (!facts.heading.empty() || !facts.shares.empty()) {
        // The gap above the facts is added only when there are facts, so a page without them gives
        // that height to the drawing.
        y += 8;
        y += paintFactRows(canvas, facts.heading, y, kPrintDarkText, 700);
        y += paintFactRows(canvas, facts.shares, y, kPrintDarkText, 500);
    }

    // The bottom edge is fixed and the top follows the text above, so more fact rows make the
    // drawing area shorter and the fit smaller.
    const QRectF area(QPointF(kPrintMargin, y + 8), QPointF(kPrintRight, kPrintAreaBottom));
    {
        // Clip, zoom and offset must be undone before the footer, which is placed in page
        // coordinates.
        const PainterStateGuard guard(canvas);
        // The clip is set before the painter is moved, because `area` is in page coordinates. It
        // keeps an enlarged drawing out of the header and footer.
        canvas.setClipRect(area, Qt::IntersectClip);
        // These steps zoom about the centre of the area. At zoom 1 the origin lands on the area's
        // top left corner; at zoom 2 the centre stays put and the outer half of each dimension
        // falls outside the clip.
        canvas.translate(area.center());
        const double zoom = std::clamp(preset.plotScale, 0.5, 4.0);
        canvas.scale(zoom, zoom);
        canvas.translate(-area.width() / 2, -area.height() / 2);
        // The page is white already, so the drawing is asked for without a background of its own.
        paintFreeformForExport(workspace, canvas, area.size(), preset.fontScale, preset.lineScale,
                               false);
    }

    drawRule(canvas, kPrintFooterRuleY, kPrintMargin, kPrintRight, kPrintRule);
    drawRule(canvas, kPrintSignatureY, kPrintSignatureLeft, kPrintRight, kPrintDarkText);
    const PrintTextLayout signer =
        layoutPrintText(texts.footerSigner, 14, kPrintSignerWidth, kPrintDarkText, 700);
    paintPrintText(
        canvas, signer,
        QPointF(kPrintSignatureLeft + (kPrintSignerWidth - signer.width) / 2, kPrintSignerTop),
        texts.footerSigner, 14, kPrintDarkText, 700);
    const PrintTextLayout note =
        layoutPrintText(texts.footerNote, 11, kPrintNoteWidth, kPrintMutedText, 500);
    // The note's middle is level with the signature line, so a longer note grows equally up and
    // down: three lines of 13.75 start 20.625 above it.
    paintPrintText(canvas, note, QPointF(kPrintMargin, kPrintSignatureY - note.height / 2),
                   texts.footerNote, 11, kPrintMutedText, 500);
}

ViewTransform freeformPrintFit(const FreeformWorkspace& workspace, const QSizeF& areaSize) {
    const std::optional<CanvasRect> bounds = printContentBounds(workspace);
    // With nothing to fit, the workspace's own view is used.
    if (!bounds) return ViewTransform::ofWorkspace(workspace);
    const double w = std::max(bounds->right - bounds->left, kMinFitSide);
    const double h = std::max(bounds->bottom - bounds->top, kMinFitSide);
    const double width = areaSize.width();
    const double height = areaSize.height();
    // The margin shrinks with the area: half the page's width gets 60 on each side instead of 120.
    const double usableWidth = width - 2 * kFitMarginX * width / kPrintPageWidth;
    const double usableHeight = height - 2 * kFitMarginY * height / kPrintPageHeight;
    // The tighter direction decides, so the whole drawing fits: usable 900 x 1200 for a drawing of
    // 300 x 600 gives min(3, 2) = 2.
    const double zoom = std::max(std::min(usableWidth / w, usableHeight / h), kMinFitZoom);
    const double centreX = (bounds->left + bounds->right) / 2;
    const double centreY = (bounds->top + bounds->bottom) / 2;
    // The offsets put the drawing's centre on the area's centre: width 1000, centre 50 and zoom 2
    // give 500 - 100 = 400, and 50 * 2 + 400 is 500 again.
    return ViewTransform{zoom, width / 2 - centreX * zoom, height / 2 - centreY * zoom};
}

std::optional<CanvasRect> printContentBounds(const FreeformWorkspace& workspace) {
    // The workspace's own bounds are the start and are only ever widened below; they may be empty.
    std::optional<CanvasRect> box = workspace.contentBounds();
    for (const MouzaPlot* plot : visibleMouzaPlots(workspace)) {
        for (const BoundaryPoint& p : plot->points) extend(box, p.x, p.y);
    }
    const ProjectDocument& document = workspace.document();
    for (const PlotRecord& subPlot : document.subPlots) {
        for (const BoundaryPoint& p : plotBase(subPlot).points) extend(box, p.x, p.y);
    }
    // Every drawn annotation is printed, so it is fitted too: the CAD lines and boundaries, the
    // dimensions' measured ends and the free texts' anchors. An end attached to a plot corner
    // keeps its last position, which the corner's plot already covers.
    for (const CadLine& line : document.cadLines) {
        extend(box, line.p1.x, line.p1.y);
        extend(box, line.p2.x, line.p2.y);
    }
    for (const CadBoundary& boundary : document.cadBoundaries) {
        for (const BoundaryPoint& p : boundary.points) extend(box, p.x, p.y);
    }
    for (const DimensionItem& dimension : document.dimensions) {
        extend(box, dimension.p1.x, dimension.p1.y);
        extend(box, dimension.p2.x, dimension.p2.y);
    }
    for (const CustomText& text : document.customTexts) extend(box, text.x, text.y);
    // Map sheets count only when nothing else gave a box, so a large map does not shrink a drawing
    // placed on it. A visible, placed map alone is then enough to print, outside the partition
    // phase and with the underlay switched on.
    if (!box && workspace.phase() != FreeformWorkflow::partition &&
        workspace.settings().showMouzaMapUnderlay) {
        for (const MapLayer& layer : document.mapDocuments) {
            // A layer without a placement has no position on the canvas, so it cannot take part in
            // the fit.
            if (!layer.visible || !layer.placement) continue;
            const MapPlacement& place = *layer.placement;
            extend(box, place.x, place.y);
            extend(box, place.x + place.width, place.y + place.height);
        }
    }
    return box;
}

// The pointers lead into the workspace's document and hold only while its list of plots is
// unchanged.
std::vector<const MouzaPlot*> visibleMouzaPlots(const FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    std::vector<const MouzaPlot*> out;
    if (document.mouzaPlots.empty()) return out;
    // In trace mode all plots are taken, whatever is selected; an unset mode counts as off.
    if (document.mouzaTraceMode.value_or(false)) {
        for (const MouzaPlot& plot : document.mouzaPlots) out.push_back(&plot);
        return out;
    }
    if (workspace.phase() != FreeformWorkflow::partition) return out;
    const std::vector<std::string>& selected = document.selectedMouzaPlotIds;
    for (const MouzaPlot& plot : document.mouzaPlots) {
        // A plot without an id cannot be matched with the selection, so it is left out here.
        if (!plot.id) continue;
        if (std::find(selected.begin(), selected.end(), *plot.id) == selected.end()) continue;
        // The active plot is left out even when it is selected: with A, B and C selected and B
        // active, the answer is A and C.
        if (document.activeMouzaPlotId && *plot.id == *document.activeMouzaPlotId) continue;
        out.push_back(&plot);
    }
    return out;
}

void paintFreeformForExport(FreeformWorkspace& workspace, QPainter& canvas, const QSizeF& areaSize,
                            double fontScale, double lineScale, bool whiteBackground,
                            double lineFactor) {
    // The fit is worked out afresh for `areaSize` and assumes the painter's origin at the area's
    // top left corner, so callers move the painter first. `lineFactor` travels beside `lineScale`
    // instead of being multiplied into it here.
    CanvasExportPass pass;
    pass.view = freeformPrintFit(workspace, areaSize);
    pass.size = ViewportSize{areaSize.width(), areaSize.height()};
    pass.labelScale = fontScale;
    pass.lineScale = lineScale;
    pass.extraLineFactor = lineFactor;
    pass.whiteBackground = whiteBackground;
    paintFreeformCanvasForExport(workspace, canvas, pass);
}

}  // namespace quillmark::freeform
