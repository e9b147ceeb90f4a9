/*
 * Paints the CAD lines and closed areas, the dimensions, the free texts and the dimension being
 * placed, one paint function per canvas layer. Each function takes the active paint context, reads
 * the document and selection, turns plan coordinates into screen pixels with pixelOf, and draws
 * handles after the item they belong to. CAD lines and dimensions get their ends through
 * AnchorReader, so both follow the corners they are attached to. Texts are sized and framed by
 * TextLabelItem, whose box and handle positions the drawing here has to match.
 * installAnnotationLayers hands the layers to the "annotations" group.
 */
#include "freeform/tools/annotation_layers.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QString>
#include <cmath>
#include <numbers>

#include "freeform/cad/cad_command_state.h"
#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/canvas/vector_text_target.h"
#include "freeform/document/annotation_records.h"
#include "freeform/document/project_document.h"
#include "freeform/document/workspace_settings.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/groups/group_states.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/layers/side_dimension_layer.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/partition/anchored_endpoints.h"
#include "freeform/tools/annotation_text_geometry.h"
#include "freeform/tools/dimension_tool.h"
#include "freeform/tools/snap_markers.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_attachments.h"
#include "shell/common/area_format.h"

namespace quillmark::freeform {

namespace {

// The cast is defined only while the workspace object itself was not created const. Use it for the
// lookups that need a mutable workspace, not to edit the document from a paint function.
FreeformWorkspace& readableWorkspace(const FreeformWorkspace& workspace) {
    // Side records are created empty on first reading; painting changes nothing else.
    return const_cast<FreeformWorkspace&>(workspace);
}

QPointF pixelOf(const CanvasPaintContext& context, PlanePoint p) {
    return screenOf(context, p);
}

// A zero, negative or non-finite setting counts as 1. Zero would not hide the lines, because Qt
// draws a pen of width 0 one pixel wide.
double lineScaleOf(const FreeformWorkspace& workspace) {
    const double scale = workspace.settings().lineThicknessScale;
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

double globalScaleOf(const FreeformWorkspace& workspace) {
    const double scale = workspace.settings().annotationGlobalScale;
    return std::isfinite(scale) && scale > 0 ? scale : 1.0;
}

std::vector<PlanePoint> planePointsOf(const std::vector<BoundaryPoint>& points) {
    std::vector<PlanePoint> out;
    out.reserve(points.size());
    for (const BoundaryPoint& p : points) out.push_back({p.x, p.y});
    return out;
}

// The end points of the annotations follow the corners they are attached to.
struct AnchorReader {
    // The cache has to stay declared before the geometry: members are initialised in declaration
    // order, and the geometry is built from *cache. Holding the pointer also keeps the cache alive
    // as long as the reader.
    std::shared_ptr<GeometryCache> cache;
    AnchorGeometry geometry;

    explicit AnchorReader(const FreeformWorkspace& workspace)
        : cache(workspaceGeometryCache(readableWorkspace(workspace))),
          geometry(anchorGeometryOf(workspace.document(), *cache)) {}

    PlanePoint resolve(const AnchoredEndpoint& end) const {
        return resolveStoredEndpoint(end, geometry);
    }
};

// The radius is in screen pixels, so a dot keeps its size at every zoom. The pen and brush stay
// changed afterwards, so callers wrap the call in save and restore; the same holds for ringedDisc.
void filledDot(QPainter& painter, QPointF at, double radius, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(at, radius, radius);
}

void ringedDisc(QPainter& painter, QPointF at, double radius, const QColor& fill,
                const QColor& ring, double width) {
    painter.setBrush(fill);
    painter.setPen(QPen(ring, width));
    painter.drawEllipse(at, radius, radius);
}

void paintCadGeometry(QPainter& painter, const FreeformWorkspace& workspace) {
    const CanvasPaintContext context = activePaintContext(workspace);
    const ProjectDocument& document = workspace.document();
    const double lineScale = lineScaleOf(workspace);
    const LengthInputUnit unit = workspaceLengthUnit(workspace);
    const QColor red(0xEF, 0x44, 0x44);

    // Kept boundaries are painted first, so their faint fill lies under the CAD lines. One without
    // a label is captioned "Boundary".
    for (const CadBoundary& boundary : document.cadBoundaries) {
        drawClosedArea(painter, context, planePointsOf(boundary.points), boundary.area,
                       boundary.label.value_or("Boundary"));
    }

    // The anchor reader needs the workspace's geometry, so it is built only when there is a line
    // to resolve, and once for all of them.
    if (!document.cadLines.empty()) {
        const AnchorReader anchors(workspace);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        for (const CadLine& line : document.cadLines) {
            const PlanePoint a = anchors.resolve(line.p1);
            const PlanePoint b = anchors.resolve(line.p2);
            // A line with no colour, or with one that parses to nothing, is drawn in the default
            // red.
            const std::optional<std::uint32_t> argb =
                line.color ? parseCssColor(*line.color) : std::nullopt;
            // A colour given with an alpha keeps it: the line is drawn as it was coloured.
            const QColor colour = argb ? QColor::fromRgba(*argb) : red;
            // The width is in pixels and grows with the line thickness setting: a setting of 2
            // gives a 2.4 pixel line.
            painter.setPen(QPen(colour, 1.2 * lineScale, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(pixelOf(context, a), pixelOf(context, b));
            // The length is measured between the resolved ends, so the caption changes when an
            // attached corner moves. The magnifier shows the line without it.
            if (!context.magnifier) {
                lengthCaption(painter, context, a, b, formatLength(boundaryDistance(a, b), unit));
            }
        }
        painter.restore();
    }

    const CanvasTool* tool = workspace.activeTool();
    const bool moveTool = tool != nullptr && tool->id(workspace) == "move";
    const bool drawingPhase = workspace.phase() == FreeformWorkflow::drawing;
    // A LINE command stays open between its chains; its ends show only once it is closed.
    const bool lineOpen = lineCommandState(workspace) != nullptr;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Outside the drawing phase the end dots show with any tool; in the drawing phase they show
    // only with the move tool. An open LINE command hides them in both cases.
    if ((!drawingPhase || moveTool) && !lineOpen) {
        for (const CadLine& line : document.cadLines) {
            filledDot(painter, pixelOf(context, {line.p1.x, line.p1.y}), 3, red);
            filledDot(painter, pixelOf(context, {line.p2.x, line.p2.y}), 3, red);
        }
    }
    // Boundary corners get dots only in the drawing phase with the move tool, and an open LINE
    // command does not hide these.
    if (drawingPhase && moveTool) {
        for (const CadBoundary& boundary : document.cadBoundaries)
            for (const BoundaryPoint& p : boundary.points)
                filledDot(painter, pixelOf(context, {p.x, p.y}), 3, red);
    }
    painter.restore();

    const CanvasSelection& selection = workspace.selection();
    // For a "cad-vertex" selection the index names the line and the id names its end, where any id
    // other than "p1" means the second end. The range check keeps an index that no longer fits the
    // list from reading past it; no handle is drawn then.
    if (selection.kind == "cad-vertex" && selection.id && selection.index &&
        *selection.index >= 0 &&
        static_cast<std::size_t>(*selection.index) < document.cadLines.size()) {
        const CadLine& line = document.cadLines[static_cast<std::size_t>(*selection.index)];
        const AnchoredEndpoint& end = *selection.id == "p1" ? line.p1 : line.p2;
        drawCadEndHandle(painter, context, {end.x, end.y});
    }

    // The area found by the boundary command is drawn last, above everything else in this layer.
    // It lives in the command's state and not in the document.
    if (const BoundaryCommandState* command = boundaryCommandState(workspace);
        command != nullptr && command->pickedArea) {
        std::vector<PlanePoint> points;
        for (const CanvasPoint& p : command->pickedArea->points) points.push_back({p.x, p.y});
        drawClosedArea(painter, context, points, command->pickedArea->area, "Boundary", true);
    }
}

// The stored dimension as the side dimensions draw theirs: its ends resolved live, its own
// colour only when it asks for it, its text at the zoom it was placed at.
DimensionModel dimensionDrawing(const DimensionItem& item, const AnchorReader& anchors,
                                const FreeformWorkspace& workspace, double zoom) {
    DimensionModel dimension;
    dimension.id = item.id.value_or("");
    dimension.p1 = anchors.resolve(item.p1);
    dimension.p2 = anchors.resolve(item.p2);
    dimension.offset = item.offset.value_or(0);
    // A stored colour alone has no effect: unless customColor is true, the dimension takes the
    // global annotation colour, so changing that setting recolours it.
    dimension.colour = item.customColor.value_or(false)
                           ? item.color.value_or("#0f172a")
                           : workspace.settings().annotationGlobalColor;
    // A size that is missing, zero or NaN becomes 11.
    const double size = item.fontSize.value_or(11);
    dimension.fontSize = (size == 0 || std::isnan(size)) ? 11 : size;
    const double z = (zoom == 0 || std::isnan(zoom)) ? 1 : zoom;
    // Without a usable reference zoom the zoom of this paint stands in, or 1 when that is zero or
    // NaN. The floor of 1e-4 also lifts a negative reference, so the model always carries a
    // positive one.
    const double reference = item.scaleReferenceZoom && *item.scaleReferenceZoom != 0 &&
                                     !std::isnan(*item.scaleReferenceZoom)
                                 ? *item.scaleReferenceZoom
                                 : z;
    dimension.scaleReferenceZoom = std::max(reference, 1e-4);
    // A custom text replaces the measured length, and an empty one counts as none. The measured
    // length comes from the resolved ends, so it stays right when an attached corner moves.
    if (item.customText && !item.customText->empty()) {
        dimension.text = *item.customText;
    } else {
        dimension.text = formatLength(boundaryDistance(dimension.p1, dimension.p2),
                                      workspaceLengthUnit(workspace));
    }
    return dimension;
}

void dimensionHandle(QPainter& painter, QPointF at, const QColor& colour) {
    ringedDisc(painter, at, 6, Qt::white, colour, 2);
}

void paintDimensions(QPainter& painter, const FreeformWorkspace& workspace) {
    const CanvasPaintContext context = activePaintContext(workspace);
    const AnchorReader anchors(workspace);
    const CanvasSelection& selection = workspace.selection();
    for (const DimensionItem& item : workspace.document().dimensions) {
        const DimensionModel dimension =
            dimensionDrawing(item, anchors, workspace, context.view.zoom);
        paintDimension(painter, context, dimension);
        const double length = boundaryDistance(dimension.p1, dimension.p2);
        // Written as a negated comparison so that a NaN length is skipped too. It must come before
        // the division by length below, which has no direction to give when both ends coincide.
        if (!(length >= 1e-4)) continue;
        // A dimension without an id cannot show handles, since the selection is matched by id.
        if (selection.kind != "dimension" || !item.id || selection.id != item.id) continue;
        // u is the unit vector along the dimension and n is u turned by a quarter. With ends (0,0)
        // and (10,0) and offset 3, u is (1,0), n is (0,1) and the offset handle sits at (5,3). A
        // negative offset puts it on the other side.
        const PlanePoint u = (dimension.p2 - dimension.p1) * (1 / length);
        const PlanePoint n{-u.y, u.x};
        const PlanePoint middle = (dimension.p1 + dimension.p2) * 0.5 +
                                  n * (std::isnan(dimension.offset) ? 0 : dimension.offset);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        // The two ends get cyan handles and the offset gets an indigo one, so the three drags can
        // be told apart.
        dimensionHandle(painter, pixelOf(context, dimension.p1), QColor(0x06, 0xB6, 0xD4));
        dimensionHandle(painter, pixelOf(context, dimension.p2), QColor(0x06, 0xB6, 0xD4));
        dimensionHandle(painter, pixelOf(context, middle), QColor(0x4F, 0x46, 0xE5));
        painter.restore();
    }
}

// Splits at line feeds and drops a carriage return at the end of a line, so "a\r\nb" gives "a" and
// "b". Empty lines are kept: "a\n" gives "a" and "", and an empty text gives one empty line. The
// number of lines decides how the block is centred.
std::vector<std::string> linesOfText(const std::string& text) {
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            if (!current.empty() && current.back() == '\r') current.pop_back();
            lines.push_back(current);
            current.clear();
        } else {
            current.push_back(text[i]);
        }
    }
    if (!current.empty() && current.back() == '\r') current.pop_back();
    lines.push_back(current);
    return lines;
}

void paintTexts(QPainter& painter, const FreeformWorkspace& workspace) {
    const CanvasPaintContext context = activePaintContext(workspace);
    const WorkspaceUiState& ui = workspaceUiStateOf(readableWorkspace(workspace));
    // Selection frames are left out of the magnifier, while the texts themselves are still drawn
    // there.
    const bool textSelection = workspace.selection().kind == "text" && !context.magnifier;
    for (const CustomText& stored : workspace.document().customTexts) {
        const TextLabelItem item = TextLabelItem::fromCustomText(stored);
        if (item.text.empty()) continue;
        drawTextItem(painter, context, item);
        if (!textSelection || item.id.empty()) continue;
        if (std::find(ui.selectedTextIds.begin(), ui.selectedTextIds.end(), item.id) ==
            ui.selectedTextIds.end())
            continue;
        // Resize and rotate handles act on a single text, so they appear only when this text is
        // the primary one, it is the only one selected and multi-selection is off. Otherwise each
        // selected text gets just its frame.
        const bool handles =
            ui.primaryTextId == item.id && !ui.multiSelect && ui.selectedTextIds.size() == 1;
        drawTextSelection(painter, context, item, handles);
    }
}

void paintDimensionTool(QPainter& painter, const FreeformWorkspace& workspace) {
    FreeformWorkspace& readable = readableWorkspace(workspace);
    // With no dimension step running there is nothing to preview, and the layer leaves before
    // asking for a paint context.
    if (!dimensionStepOf(readable)) return;
    const CanvasPaintContext context = activePaintContext(workspace);
    if (const std::optional<DimensionPreview> preview = previewDimension(readable)) {
        DimensionModel dimension;
        dimension.id = "preview";
        dimension.p1 = preview->p1;
        dimension.p2 = preview->p2;
        dimension.offset = preview->offset;
        dimension.colour = "#0891b2";
        dimension.fontSize = 11;
        dimension.scaleReferenceZoom = std::max(context.view.zoom, 1e-4);
        dimension.text = formatLength(boundaryDistance(preview->p1, preview->p2),
                                      workspaceLengthUnit(workspace));
        dimension.preview = true;
        // While both ends still lie on one point the preview has no direction, so it is not drawn;
        // the first end's marker below still is.
        if (boundaryDistance(preview->p1, preview->p2) >= 1e-4)
            paintDimension(painter, context, dimension);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Drawn after the preview and independent of it, so the first end stays visible on top of the
    // dimension line.
    if (const std::optional<PlanePoint> first = pendingDimensionFirstEnd(readable)) {
        ringedDisc(painter, pixelOf(context, *first), 5, Qt::white, QColor(0x08, 0x91, 0xB2), 2);
    }
    painter.restore();
    drawSnapSquare(painter, context, dimensionSnapMarker(readable));
}

}  // namespace

void drawClosedArea(QPainter& painter, const CanvasPaintContext& context,
                    const std::vector<PlanePoint>& points, std::optional<double> area,
                    const std::string& label, bool preview) {
    // This return also protects the caption code below, which divides by the number of points.
    if (points.empty() || context.workspace == nullptr) return;
    const double lineScale = lineScaleOf(*context.workspace);
    QPainterPath path;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i == 0) {
            path.moveTo(pixelOf(context, points[i]));
        } else {
            path.lineTo(pixelOf(context, points[i]));
        }
    }
    path.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillPath(path, colorOrDefault(std::string_view(preview ? "rgba(16,185,129,.16)"
                                                                   : "rgba(239,68,68,.05)")));
    const QColor outline = preview ? QColor(0x10, 0xB9, 0x81) : QColor(0xEF, 0x44, 0x44);
    const QPen pen(outline, (preview ? 2.0 : 1.4) * lineScale);
    if (preview) {
        // The edges are dashed one at a time, and the remainder closes the ring: with 4 points the
        // last edge runs from point 3 back to point 0.
        for (std::size_t i = 0; i < points.size(); ++i) {
            drawDashedLine(painter, pixelOf(context, points[i]),
                           pixelOf(context, points[(i + 1) % points.size()]), pen, 7, 3);
        }
    } else {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
    if (context.magnifier) return;
    // A stored area wins over the computed one. The polygon area carries a sign that depends on
    // the direction of the corners, so a 10 by 10 square may come out as -100 and is shown as 100.
    const double shown = area ? *area : std::abs(signedPolygonArea(points));
    // The caption is centred on the average of the corners: (0,0), (10,0), (10,10) and (0,10) give
    // (5,5). It is not the centre of area, so many corners close together pull the caption towards
    // them.
    PlanePoint anchor{0, 0};
    for (const PlanePoint& p : points) anchor = anchor + p;
    anchor = anchor * (1.0 / static_cast<double>(points.size()));
    const std::string text =
        (preview ? std::string("BO preview") : label) + " • " + formatAreaDecimal(shown);
    CanvasTextOptions options;
    options.halo = QColor(Qt::white);
    drawCanvasText(painter, text, pixelOf(context, anchor),
                   preview ? QColor(0x04, 0x78, 0x57) : QColor(0xDC, 0x26, 0x26),
                   context.annotationSizing().scaled(8) * context.view.zoom, options);
}

void drawCadEndHandle(QPainter& painter, const CanvasPaintContext& context, PlanePoint end) {
    const QPointF c = pixelOf(context, end);
    // The shift is in pixels and screen y grows downwards, so -26 is up. The handle stands clear
    // of the end, which stays visible during a grab.
    const QPointF h = c + QPointF(26, -26);
    const QColor green(0x10, 0xB9, 0x81);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(green, 1.4));
    // The connecting line comes first so that the two discs cover its ends.
    painter.drawLine(c, h);
    ringedDisc(painter, c, 5, Qt::white, green, 1.4);
    ringedDisc(painter, h, 11, green, Qt::white, 2);
    painter.setPen(QPen(Qt::white, 1.6));
    painter.drawLine(h + QPointF(-5, 0), h + QPointF(5, 0));
    painter.drawLine(h + QPointF(0, -5), h + QPointF(0, 5));
    painter.restore();
}

void drawTextItem(QPainter& painter, const CanvasPaintContext& context, const TextLabelItem& item) {
    if (context.workspace == nullptr) return;
    const double zoom = context.view.zoom;
    // planFontSize gives the size in plan units, and the zoom turns it into pixels. A text of size
    // 18 placed at zoom 2 is 9 units high, which makes 36 pixels at zoom 4 with a global scale of
    // 1.
    double pixels = item.planFontSize(zoom, globalScaleOf(*context.workspace)) * zoom;
    // Texts below half a pixel cannot be read and are skipped, as are non-finite sizes; the cap of
    // 600 pixels limits the glyphs drawn at extreme zoom.
    if (!std::isfinite(pixels) || pixels < 0.5) return;
    pixels = std::min(pixels, 600.0);
    const std::vector<std::string> lines = linesOfText(item.text);
    const double count = static_cast<double>(lines.size());
    // Laid out at a reference size and scaled, so that a fractional size draws exactly and the
    // text fills the box the edit tool grabs it by.
    const QFont font = freeTextFont(item.bold);
    const double scale = pixels / kFreeTextReferenceSize;
    const QFontMetricsF metrics(font);
    // A line box one size high (line height 1.0), the glyphs' ascent and descent fitted into it.
    const double ascent = metrics.ascent();
    const double descent = metrics.descent();
    // Shares the one-size-high box between ascent and descent in proportion: an ascent of 90 and a
    // descent of 30 put the baseline three quarters of the way down.
    const double baselineInBox =
        ascent + descent > 0 ? kFreeTextReferenceSize * ascent / (ascent + descent) : ascent;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Qt applies the last transform first: glyphs are scaled, then turned, then moved to the
    // anchor. Any other order would swing the text away from its anchor or scale its position.
    // Rotation is in degrees.
    painter.translate(pixelOf(context, {item.x, item.y}));
    painter.rotate(item.rotation);
    painter.scale(scale, scale);
    painter.setFont(font);
    const QColor colour = colorOrDefault(std::string_view(item.color), 0xFF1E3A8Au);
    painter.setPen(colour);
    // The drawing export's vector page keeps each line as text, not as a picture of it.
    VectorTextTarget* vector = vectorTextTargetOf(painter);
    for (std::size_t j = 0; j < lines.size(); ++j) {
        // An empty line draws nothing but still takes its place, because the offset below is
        // computed from j.
        if (lines[j].empty()) continue;
        const QString line = QString::fromStdString(lines[j]);
        // The line's middle, in reference units: the block of lines is centred on the anchor
        // with a pitch of 1.25 sizes.
        const double t = (static_cast<double>(j) - (count - 1) / 2) * 1.25 * kFreeTextReferenceSize;
        const double w = metrics.horizontalAdvance(line);
        // x is where the line starts relative to the anchor: 0 for left, its full width back for
        // right, and half its width back for any other value.
        const double x = item.align == "left" ? 0 : item.align == "right" ? -w : -w / 2;
        const QPointF baseline(x, t - kFreeTextReferenceSize / 2 + baselineInBox);
        if (vector) {
            vector->drawTextRun(painter, line, baseline, font, colour);
        } else {
            painter.drawText(baseline, line);
        }
    }
    painter.restore();
}

void drawTextSelection(QPainter& painter, const CanvasPaintContext& context,
                       const TextLabelItem& item, bool withHandles) {
    if (context.workspace == nullptr) return;
    const double zoom = context.view.zoom;
    const std::optional<TextBox> box = item.bounds(globalScaleOf(*context.workspace), zoom);
    if (!box) return;
    // bounds gives the upright box in plan units. It is made relative to the anchor and scaled to
    // pixels here, and the painter's rotation then turns the frame together with the text.
    const double left = (box->left - item.x) * zoom;
    const double top = (box->top - item.y) * zoom;
    const double right = (box->right - item.x) * zoom;
    const double bottom = (box->bottom - item.y) * zoom;
    const QColor indigo(0x4F, 0x46, 0xE5);
    const QPen frame(indigo, 1.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(pixelOf(context, {item.x, item.y}));
    painter.rotate(item.rotation);
    drawDashedLine(painter, {left, top}, {right, top}, frame, 4, 3);
    drawDashedLine(painter, {right, top}, {right, bottom}, frame, 4, 3);
    drawDashedLine(painter, {right, bottom}, {left, bottom}, frame, 4, 3);
    drawDashedLine(painter, {left, bottom}, {left, top}, frame, 4, 3);
    if (withHandles) {
        painter.setBrush(Qt::white);
        painter.setPen(frame);
        // This circle and the rotate disc 28 pixels above the top edge must stay where
        // resizeHandle and rotateHandle report them; change both places together, or a handle is
        // drawn away from the point those methods give.
        painter.drawEllipse(QPointF(right, bottom), 6, 6);
        const double cx = (left + right) / 2;
        painter.drawLine(QPointF(cx, top), QPointF(cx, top - 28));
        ringedDisc(painter, QPointF(cx, top - 28), 7, indigo, Qt::white, 2);
    }
    painter.restore();
}

CanvasLayer cadGeometryLayer() {
    return {.order = kCadGeometryLayerOrder,
            .visible = layerVisibilityTest(CanvasLayerKind::cadDrawing),
            .paint = paintCadGeometry,
            .id = "cad-geometry"};
}

CanvasLayer dimensionLayer() {
    return {.order = kDimensionLayerOrder,
            .visible = layerVisibilityTest(CanvasLayerKind::dimensions),
            .paint = paintDimensions,
            .id = "dimensions"};
}

CanvasLayer textLayer() {
    return {.order = kTextLayerOrder,
            .visible = layerVisibilityTest(CanvasLayerKind::freeTexts),
            .paint = paintTexts,
            .id = "texts"};
}

CanvasLayer dimensionToolLayer() {
    // Always visible, because paintDimensionTool itself draws nothing while no dimension step is
    // running.
    return {.order = kDimensionToolLayerOrder,
            .visible = [](const FreeformWorkspace&) { return true; },
            .paint = paintDimensionTool,
            .id = "dimension-tool"};
}

void installAnnotationLayers(const CommandGroupList& groups) {
    const auto annotations = featureGroupNamed(groups, "annotations");
    // Without an "annotations" group nothing is installed and no error is raised.
    if (!annotations) return;
    annotations->addLayer(cadGeometryLayer());
    annotations->addLayer(dimensionLayer());
    annotations->addLayer(textLayer());
    annotations->addLayer(dimensionToolLayer());
}

}  // namespace quillmark::freeform
