/*
 * Writes the measurement texts along the sides of the main boundary, choosing one of three forms
 * per side. In the partition phase a curved side gets one long text along its curve. In other
 * phases a curved side with both inputs measured gets a chord and a height caption fitted around
 * the other canvas content, and the remaining sides get one turned caption, with a separate height
 * text for curves while inputs are taken. The layer's callback fetches the active context and
 * passes it to paintSideCaptions, which gathers points, phase and geometry once and then goes side
 * by side.
 */
#include "freeform/layers/side_caption_layer.h"

#include <QPainter>
#include <cmath>
#include <vector>

#include "freeform/cad/layer_visibility.h"
#include "freeform/canvas/canvas_paint_context.h"
#include "freeform/geometry/edge_curve.h"
#include "freeform/geometry/workspace_geometry.h"
#include "freeform/layers/outline_canvas_text.h"
#include "freeform/layers/outline_colors.h"
#include "freeform/layers/outline_layer_support.h"
#include "freeform/layers/side_caption_placement.h"
#include "freeform/layers/side_curved_captions.h"
#include "freeform/layers/text_path.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/triangulation.h"
#include "freeform/wizard/workspace_measurement.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/point_in_polygon.h"

namespace quillmark::freeform {
namespace {

using outline::edgeLabelStyleFor;
using outline::sideCaptionPlacement;
using outline::solvedPointsOrEmpty;

const QColor kRed = QColor::fromRgb(0xEF, 0x44, 0x44);
const QColor kViolet = QColor::fromRgb(0x7C, 0x3A, 0xED);
const QColor kIndigo = QColor::fromRgb(0x4F, 0x46, 0xE5);

// Rejects an absent value, 0 and NaN. Negative values pass, so code that needs a positive length
// has to test for that itself.
bool valid(const std::optional<double>& value) {
    return value && *value != 0 && !std::isnan(*value);
}

// Gives nullopt unless an input is selected. The painting loop compares the result directly with
// side and height keys, and an empty optional equals no string, so without a selected input no
// caption is marked.
std::optional<std::string> selectedInputKey(const FreeformWorkspace& workspace) {
    const CanvasSelection& selection = workspace.selection();
    if (selection.kind != "input") return std::nullopt;
    return selection.id;
}

// The diagonals the placed captions keep clear of: the hand-picked ones in manual entry, else
// those of the current triangulation.
std::vector<std::pair<int, int>> captionDiagonals(const MeasurementPlan& plan) {
    std::vector<std::pair<int, int>> out;
    if (plan.entryMode() == DiagonalEntryMode::manual) {
        for (const DiagonalEntry& d : plan.manualDiagonals()) out.emplace_back(d.from, d.to);
        return out;
    }
    const auto& candidates = plan.triangulations();
    const int index = plan.triangulationIndex();
    // An index outside the candidate list gives no diagonals, which only means fewer obstacles for
    // the placed captions.
    if (index < 0 || index >= static_cast<int>(candidates.size())) return out;
    return triangulationDiagonalPairs(plan.pointCount(),
                                      candidates[static_cast<std::size_t>(index)].triangles);
}

// Draws the single caption of a curved side in the partition phase. The index i must be valid for
// points, since it is used unchecked; the loop in paintSideCaptions guarantees that.
void paintPartitionCurvedSide(QPainter& painter, const CanvasPaintContext& context,
                              const BoundaryGeometry& geometry,
                              const std::vector<PlanePoint>& points,
                              const std::vector<PlanePoint>& outline, int i, bool exact,
                              const EdgeLabelStyle& style) {
    const FreeformWorkspace& workspace = *context.workspace;
    const ProjectDocument& document = workspace.document();
    const int n = static_cast<int>(points.size());
    const PlanePoint a = points[static_cast<std::size_t>(i)];
    const PlanePoint b = points[static_cast<std::size_t>((i + 1) % n)];
    const auto side = measuredDocumentInput(document, sideKey(i));
    const auto height = measuredDocumentInput(document, curveInputKey(i));
    std::optional<double> arc;
    // The arc length needs both chord and height. With either missing it stays empty and
    // sideCaptionText leaves the arc part out.
    if (side && height) arc = measuredArcLength(geometry, i, *side);
    const std::string text =
        sideCaptionText(arc, true, height, true, workspaceLengthUnit(workspace), side);
    // Uses the same sampling step as the caller's outline, so the text path and the polygon it is
    // compared with follow the curve equally closely.
    const std::vector<PlanePoint> path =
        sampleCurvedEdge(geometry.edgeCurve(i, a, b, exact), a, b, kOutlineSampleStep);
    const AnnotationSizing sizing = context.annotationSizing();
    const double fontSize = sizing.scaled(style.fontSize.value_or(0));
    // The global annotation colour is the base. The side's own colour replaces it only when it
    // parses, so an unreadable value leaves the global one in place.
    QColor colour = colorOrDefault(workspace.settings().annotationGlobalColor);
    if (style.color) {
        if (const auto parsed = parseCssColor(*style.color)) colour = QColor::fromRgba(*parsed);
    }
    TextAlongPathOptions options;
    options.halo = false;
    options.outwardGap = 64;
    options.offset = {style.offsetX.value_or(0), style.offsetY.value_or(0)};
    options.keepOffsetOutside = true;
    options.outsidePolygon = outline;
    options.insideTest = [](std::span<const PlanePoint> polygon, PlanePoint p) {
        return pointInPolygon(polygon, p, 0.01, true);
    };
    options.sizing = sizing;
    drawTextAlongPath(
        painter, [&context](CanvasPoint p) { return context.toScreen(p); }, path, text, colour,
        fontSize, context.view.zoom, options);
}

}  // namespace

std::string sideCaptionText(std::optional<double> arcLength, bool curved,
                            std::optional<double> height, bool partition, LengthInputUnit unit,
                            std::optional<double> side) {
    // Height and arc length are ignored here: the text is the chord alone, or "Tap" when the chord
    // is not valid, and the prefix tells a curved side's chord from a straight side.
    if (!(curved && partition)) {
        const std::string body = valid(side) ? formatLength(*side, unit) : "Tap";
        return curved ? "জ্যা " + body : body;
    }
    // The long form keeps its chord and h slots and puts a dash in an empty one. With chord 10 and
    // no height it reads as the formatted 10, then a dash for h, and ends there when no arc was
    // passed.
    std::string text = "জ্যা - ";
    text += valid(side) ? formatLength(*side, unit) : "—";
    text += ", h - ";
    text += valid(height) ? formatLength(*height, unit) : "—";
    if (arcLength) text += ", বাঁকা বাহু: " + formatLength(*arcLength, unit);
    return text;
}

// Side i runs from point i to point i + 1, and its inputs, style and curve are looked up by that
// same i, so drawn and solved points have to share one order. The context must carry a workspace,
// as it is dereferenced at once.
void paintSideCaptions(QPainter& painter, const CanvasPaintContext& context) {
    // The measuring plan is cached per revision on the workspace; filling that cache while
    // painting changes nothing a user can see.
    auto& workspace = const_cast<FreeformWorkspace&>(*context.workspace);
    const ProjectDocument& document = workspace.document();
    const std::vector<PlanePoint> drawn = drawnBoundaryPoints(document);
    const std::vector<PlanePoint> solved = solvedPointsOrEmpty(workspace);
    const bool exact = !solved.empty();
    const std::vector<PlanePoint>& points = exact ? solved : drawn;
    const int n = static_cast<int>(points.size());
    // Leaves before painter.save(), so save and restore stay paired.
    if (n < 2) return;

    const FreeformWorkflow phase = workspace.phase();
    const bool partition = phase == FreeformWorkflow::partition;
    // Calculating is treated like inputting, and a phase that is none of inputting, calculating or
    // partition counts as result.
    const WorkflowStage group =
        phase == FreeformWorkflow::inputting || phase == FreeformWorkflow::calculating
            ? WorkflowStage::inputting
        : partition ? WorkflowStage::partition
                    : WorkflowStage::result;
    const LengthInputUnit unit = workspaceLengthUnit(workspace);
    const BoundaryGeometry geometry = workspaceBoundaryGeometry(workspace);
    const AnnotationSizing sizing = context.annotationSizing();
    const double zoom = context.view.zoom;
    const auto selected = selectedInputKey(workspace);
    const std::string& globalColour = workspace.settings().annotationGlobalColor;
    // The outline and the diagonals are filled on first need and reused for the rest of the pass,
    // so a boundary without curved sides does not pay for them.
    std::optional<std::vector<PlanePoint>> outline;
    std::optional<std::vector<std::pair<int, int>>> diagonals;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Bounded by both lists because their lengths may differ. With 5 drawn and 4 solved points
    // only sides 0 to 3 get captions.
    for (int i = 0; i < static_cast<int>(drawn.size()) && i < n; ++i) {
        const EdgeLabelStyle style = edgeLabelStyleFor(workspace, i);
        const bool curvedHere = documentHasCurve(document, i);
        // Has to come before the next branch, or a fully measured curved side would get the two
        // placed captions in the partition phase as well.
        if (curvedHere && partition) {
            if (!outline) outline = geometry.outline(points, exact, kOutlineSampleStep);
            paintPartitionCurvedSide(painter, context, geometry, points, *outline, i, exact, style);
            continue;
        }
        if (curvedHere && measuredDocumentInput(document, sideKey(i)) &&
            measuredDocumentInput(document, curveInputKey(i))) {
            if (!diagonals) diagonals = captionDiagonals(workspaceMeasurementPlan(workspace));
            const auto captions =
                placeCurvedSideCaptions(geometry, *diagonals, i, points, sizing, unit, exact);
            // Placement can still decline, for example when the height is not above 0 or the side
            // has no curve. The side then falls through to the ordinary caption.
            if (captions) {
                drawPlacedCaption(painter, context, captions->chord, selected == sideKey(i));
                drawPlacedCaption(painter, context, captions->height, selected == curveInputKey(i));
                continue;
            }
        }

        const auto placement = sideCaptionPlacement(geometry, i, points, sizing, exact, style);
        if (!placement) continue;
        // The style offsets are plan units added after the outward shift, so they can also move
        // the caption back towards the plot.
        const PlanePoint centre{placement->centreX + style.offsetX.value_or(0),
                                placement->centreY + style.offsetY.value_or(0)};
        const auto side = documentInput(document, sideKey(i));
        const auto height = documentInput(document, curveInputKey(i));
        std::optional<double> arc;
        if (curvedHere && valid(side) && valid(height)) arc = measuredArcLength(geometry, i, *side);
        const std::string text = sideCaptionText(arc, curvedHere, height, partition, unit, side);
        const bool missing = !side || *side == 0;
        const CaptionStyle captionStyle =
            captionStyleFor(globalColour, CaptionSpec{style.fontSize, style.color}, sizing, group,
                            text, placement->chordDx, placement->chordDy, missing);

        QColor colour;
        if (group == WorkflowStage::inputting) {
            // Red for a missing length wins over the side's own colour, so a recoloured side still
            // shows that it needs a value.
            if (missing) {
                colour = kRed;
            } else if (style.color && parseCssColor(*style.color)) {
                colour = colorOrDefault(*style.color);
            } else {
                colour = QColor::fromRgb(0x11, 0x18, 0x27);
            }
        } else {
            colour = colorOrDefault(captionStyle.textColor);
        }
        const bool isSelected = selected == sideKey(i);
        CanvasTextOptions options;
        options.rotation = captionStyle.angle;
        // Paddings and font size are multiplied by the zoom because the text is drawn at a screen
        // position.
        options.padX = captionStyle.padX * zoom;
        options.padY = captionStyle.padY * zoom;
        // A boxed caption keeps its dark fill when selected and gains only the border. An unboxed
        // one has a halo and, when selected, a faint fill as well.
        if (captionStyle.hasBackground) {
            options.background = QColor::fromRgb(0x0F, 0x17, 0x2A);
        } else {
            options.halo = QColor(255, 255, 255, 242);
            if (isSelected) options.background = QColor(0x4F, 0x46, 0xE5, 38);
        }
        if (isSelected) options.border = kIndigo;
        drawCanvasText(painter, text, screenOf(context, centre), colour, captionStyle.size * zoom,
                       options);

        // The height text follows the drawn points even when the main caption was placed on solved
        // ones, so the wrap to the first corner uses the drawn count.
        if (curvedHere && group == WorkflowStage::inputting) {
            const int m = static_cast<int>(drawn.size());
            const PlanePoint da = drawn[static_cast<std::size_t>(i)];
            const PlanePoint db = drawn[static_cast<std::size_t>((i + 1) % m)];
            const auto curve = geometry.edgeCurve(i, da, db);
            if (!curve) continue;
            const PlanePoint apex = curveApex(*curve, geometry.apexParameter(i));
            // Halfway between the chord's middle and the apex. For a chord from (0, 0) to (10, 0)
            // with its apex at (5, 4), this is the middle of (5, 0) and (5, 4), so (5, 2).
            const PlanePoint at = ((da + db) * 0.5 + apex) * 0.5;
            // Stricter than valid(): a negative height is shown as still to be entered.
            const bool measured = height && *height > 0;
            CanvasTextOptions heightOptions;
            heightOptions.halo = QColor(255, 255, 255, 242);
            drawCanvasText(painter, measured ? "h = " + formatLength(*height, unit) : "h Tap",
                           screenOf(context, at), measured ? kViolet : kRed,
                           captionStyle.size * zoom * 0.92, heightOptions);
        }
    }
    painter.restore();
}

CanvasLayer sideCaptionLayer() {
    CanvasLayer layer;
    layer.id = "side-captions";
    layer.order = kSideCaptionLayerOrder;
    layer.visible = layerVisibilityTest(CanvasLayerKind::sideCaptions);
    // The context is looked up at each paint and not captured, so the layer holds no reference to
    // a past one.
    layer.paint = [](QPainter& painter, const FreeformWorkspace& workspace) {
        paintSideCaptions(painter, activePaintContext(workspace));
    };
    return layer;
}

}  // namespace quillmark::freeform
