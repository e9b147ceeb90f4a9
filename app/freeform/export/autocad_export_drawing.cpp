/*
 * Flattens an ExportScene into lists of polylines, lines, triangles, texts and points that the DXF
 * writer can emit without knowing about plots. buildAutocadDrawing fixes one export origin first
 * and hands it to collectExportShapes, so shapes, annotations and survey points share the same
 * coordinates. The collected shapes are then narrowed to one part if asked, and the extent of what
 * remains sets the text height that later placement is scaled by. A curve, dimension, label or
 * text height that throws costs only that item or falls back to a simpler form.
 */
#include "freeform/export/autocad_export_drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <regex>

#include "freeform/export/export_scene.h"
#include "freeform/geometry/curved_edge.h"
#include "shell/common/area_format.h"
#include "shell/common/bengali_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::freeform {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

// Length of an open polyline: the side from the last point back to the first is not counted, and
// an empty or one-point list gives 0.
double polylineLength(const std::vector<PlanePoint>& points) {
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += boundaryDistance(points[i - 1], points[i]);
    return total;
}

// The point at `distance` along a sample polyline.
PlanePoint pointAlong(const std::vector<PlanePoint>& points, double distance) {
    double walked = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double seg = boundaryDistance(points[i - 1], points[i]);
        // The seg > 0 test keeps a repeated sample from dividing by zero. With segments of 3 and 4
        // and a distance of 5, the first is walked over and the second is entered at (5 - 3) / 4,
        // its middle.
        if (walked + seg >= distance && seg > 0) {
            return points[i - 1] + (points[i] - points[i - 1]) * ((distance - walked) / seg);
        }
        walked += seg;
    }
    // Reached when rounding leaves the walked sum just short of the distance, or when the samples
    // all coincide. The list must not be empty; the caller checks for two samples.
    return points.back();
}

// Drops the bulges, so what is computed from the result sees an arc as its chord.
std::vector<PlanePoint> pointsOf(const std::vector<BulgeVertex>& vertices) {
    std::vector<PlanePoint> out;
    out.reserve(vertices.size());
    for (const BulgeVertex& v : vertices) out.push_back(v.point);
    return out;
}

// The main plot's shape, when the export boundary has three points.
std::optional<ExportShape> mainPlotShape(const ExportScene& scene, ExportOrigin origin) {
    const ProjectDocument& document = scene.document();
    const std::vector<PlanePoint> corners = boundaryPointsForExport(document);
    const std::size_t k = corners.size();
    // Without a main plot the shape list starts at the first kept sub-plot or road, which shifts
    // the part indexes down by one.
    if (k < 3) return std::nullopt;
    const auto T = [&](PlanePoint p) { return toExportCoordinates(origin, p); };
    const bool useCurves = exactBoundaryPoints(document).size() >= 3 && scene.hasCurvedEdge();
    const BoundaryGeometry& geometry = scene.boundaryGeometry();

    ExportShape shape;
    shape.kind = ExportShapeKind::boundary;
    for (std::size_t j = 0; j < k; ++j) {
        const PlanePoint pj = corners[j];
        // The modulo closes the ring: the last corner's edge runs back to corner 0.
        const PlanePoint pn = corners[(j + 1) % k];
        const PlanePoint a = T(pj);
        const PlanePoint b = T(pn);
        std::optional<CurvedEdge> curve;
        if (useCurves) {
            try {
                // Curves are drawn only on the solved corners, with the measured heights.
                curve = geometry.edgeCurve(static_cast<int>(j), pj, pn, true);
            } catch (const std::exception&) {
                curve.reset();
            }
        }
        // A positive, finite length typed for the side replaces the measured one in the label
        // only; the drawn corners stay where they are. Zero, negative or non-finite entries fall
        // back to the distance between the corners.
        const auto entered = document.numericInputs.find("side_" + std::to_string(j));
        const double length = entered != document.numericInputs.end() && entered->second > 0 &&
                                      std::isfinite(entered->second)
                                  ? entered->second
                                  : boundaryDistance(pj, pn);
        const std::string len = scene.lengthText(length);
        const ArcEdge* arc = curve ? curve->arc() : nullptr;
        if (arc && std::isfinite(arc->radius) && arc->radius > 0) {
            // The arc's middle goes through T before the bulge is taken, so start, end and
            // midpoint are in the same axes and the bulge bends the way the drawn edge does. The
            // label shows the arc length as radius times sweep: radius 10 over a quarter turn
            // gives about 15.71.
            const PlanePoint half = T(arc->pointAt(0.5));
            shape.vertices.push_back({a, bulgeFromMidpoint(a, b, half)});
            shape.sideLabels.push_back(
                {half, a, b,
                 "জ্যা " + len + " · বাঁকা " + scene.lengthText(arc->radius * arc->sweepAngle)});
        } else if (!curve) {
            shape.vertices.push_back({a, 0});
            shape.sideLabels.push_back({(a + b) * 0.5, a, b, len});
        } else {
            // A curve without a usable arc radius cannot be one bulge, so it becomes short
            // straight segments. The last sample is left out because the next edge adds its own
            // starting corner; keeping it would double that vertex. Writing the test as s + 1 also
            // keeps an empty list from wrapping around.
            std::vector<PlanePoint> samples = sampleCurvedEdge(curve, pj, pn, kRadiansPerDegree);
            for (std::size_t s = 0; s + 1 < samples.size(); ++s)
                shape.vertices.push_back({T(samples[s]), 0});
            const double curveLength = arc ? arc->radius * arc->sweepAngle : curve->length();
            shape.sideLabels.push_back({T(curve->pointAt(0.5)), a, b,
                                        "জ্যা " + len + " · বাঁকা " + scene.lengthText(curveLength)});
        }
    }
    const std::optional<double> measured = scene.measuredArea();
    // The measured area wins when there is one. Otherwise the area comes from the vertices with
    // their bulges, and abs makes it independent of the winding direction.
    const double area = measured ? *measured : std::abs(areaWithBulges(shape.vertices));
    const auto& units = scene.settings().mainAreaUnits;
    // Only the first main area unit is shown; an empty list means decimal.
    const AreaUnit unit = areaUnitFromKey(units.empty() ? std::string("decimal") : units.front());
    const std::string dag = trimmedBlanks(document.mainPlotDagNumber);
    shape.title = dag.empty() ? "মূল জমি" : "দাগ " + dag;
    shape.texts = {formatAreaWithUnit(area, unit)};
    return shape;
}

// The side labels of sub-plot or road `index`.
std::vector<SideLabel> subPlotSideLabels(const ExportScene& scene, int index, bool road,
                                         ExportOrigin origin) {
    const auto T = [&](PlanePoint p) { return toExportCoordinates(origin, p); };
    const std::vector<PlanePoint>& points = scene.subPlotModel(index).points;
    const std::size_t n = points.size();
    std::vector<SideLabel> labels;
    for (std::size_t j = 0; j < n; ++j) {
        const PlanePoint pj = points[j];
        const PlanePoint pn = points[(j + 1) % n];
        const double straight = boundaryDistance(pj, pn);
        // Skips repeated corners, which have no side to label. The negated comparison also rejects
        // a NaN distance, which a plain "less than" would let through.
        if (!(straight >= 1e-6)) continue;
        const PlanePoint a = T(pj);
        const PlanePoint b = T(pn);
        std::optional<SubPlotEdgeCurve> curve;
        // Roads are not asked for edge curves, so their sides are labelled with the straight
        // distance.
        if (!road) {
            try {
                curve = scene.subPlotEdgeCurve(index, static_cast<int>(j));
            } catch (const std::exception&) {
                curve.reset();
            }
        }
        if (curve && curve->samples.size() >= 2) {
            // Half of the sampled length is the true middle of the curve even when the samples are
            // unevenly spaced; the middle index would not be.
            const double total = polylineLength(curve->samples);
            const PlanePoint half = T(pointAlong(curve->samples, total / 2));
            // A curve taken over from the boundary shows only its length. Other curves also show
            // the chord and, after "h", the sagitta.
            const std::string text = curve->fromBoundary
                                         ? "বাঁকা " + scene.lengthText(total)
                                         : "জ্যা " + scene.lengthText(straight) + " · h " +
                                               scene.lengthText(curve->sagitta) + " · বাঁকা " +
                                               scene.lengthText(total);
            labels.push_back({half, a, b, text});
        } else {
            labels.push_back({(a + b) * 0.5, a, b, scene.lengthText(straight)});
        }
    }
    return labels;
}

}  // namespace

std::vector<ExportShape> collectExportShapes(const ExportScene& scene, const ExportOptions& options,
                                             ExportOrigin origin) {
    std::vector<ExportShape> shapes;
    if (auto main = mainPlotShape(scene, origin)) shapes.push_back(std::move(*main));
    const ProjectDocument& document = scene.document();
    const auto T = [&](PlanePoint p) { return toExportCoordinates(origin, p); };
    int plots = 0;
    int roads = 0;
    for (std::size_t i = 0; i < document.subPlots.size(); ++i) {
        const PlotRecord& record = document.subPlots[i];
        const PlotRecordBase& base = plotBase(record);
        const bool road = isRoad(record);
        const int index = static_cast<int>(i);
        // The index is used for scene lookups below, so records beyond the scene's models are
        // dropped here. This and the option filter run before the counters, so a skipped record
        // uses up neither a part index nor a number in the default titles.
        if (base.points.size() < 3 || index >= scene.subPlotModelCount()) continue;
        if (road ? !options.includeRoads : !options.includePlots) continue;
        ExportShape shape;
        shape.kind = road ? ExportShapeKind::road : ExportShapeKind::plot;
        const std::string label = trimmedBlanks(base.label.value_or(""));
        // A blank label gets a numbered title. Plots and roads count separately, and labelled ones
        // count too: after one labelled plot, the next unlabelled plot is number 2.
        shape.title = !label.empty() ? label
                      : road         ? "রাস্তা " + formatBengaliDigits(roads + 1)
                                     : "প্লট " + formatBengaliDigits(plots + 1);
        (road ? roads : plots) += 1;
        const std::vector<PlanePoint> outline = scene.subPlotOutline(index);
        // Sub-plot and road vertices carry no bulge, so a curved side shows only as finely as the
        // outline's points. The side labels are worked out from the model's own points instead, so
        // the two lists need not match index by index.
        for (const PlanePoint& p : outline) shape.vertices.push_back({T(p), 0});
        shape.sideLabels = subPlotSideLabels(scene, index, road, origin);
        const AreaUnit subUnit = areaUnitFromKey(scene.settings().subPlotAreaUnit);
        if (road) {
            // A stored road area is used only when positive and finite; otherwise the outline is
            // measured.
            const double area = base.area && std::isfinite(*base.area) && *base.area > 0
                                    ? *base.area
                                    : std::abs(signedPolygonArea(outline));
            shape.texts = {formatAreaWithUnit(area, subUnit)};
        } else {
            const auto& own = scene.subPlotModel(index).areaDisplayUnit;
            // The plot's own display unit overrides the project's sub-plot unit, but an empty one
            // does not.
            const AreaUnit unit = own && !own->empty() ? areaUnitFromKey(*own) : subUnit;
            shape.texts = {formatAreaWithUnit(scene.subPlotArea(index), unit)};
            const double deduction = scene.roadDeduction(index);
            // Deductions of 0.01 or less are not worth a line under the area.
            if (deduction > 0.01) shape.texts.push_back("রাস্তা -" + formatAreaWithUnit(deduction));
            std::optional<PlanePoint> anchor;
            std::optional<double> angle;
            try {
                anchor = scene.subPlotLabelAnchor(index);
                angle = scene.subPlotLabelAngle(index);
            } catch (const std::exception&) {
                anchor.reset();
            }
            // Position and rotation are taken together or not at all. If the angle throws after
            // the anchor was found, the anchor is reset, and buildAutocadDrawing places the label
            // unrotated with labelAnchor.
            if (anchor && angle) {
                shape.labelPosition = T(*anchor);
                // The sign flips because ExportText rotation counts counter-clockwise: a scene
                // angle of 30 becomes -30.
                shape.labelRotation = -*angle;
            }
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

AutocadExportDrawing buildAutocadDrawing(const ExportScene& scene, const ExportOptions& options) {
    const ProjectDocument& document = scene.document();
    const std::vector<SurveyReferencePoint> refs = readSurveyReferencePoints(document);
    std::vector<PlanePoint> refPositions;
    // Survey points influence the origin only when they may be drawn; otherwise the list stays
    // empty.
    if (options.includePoints) {
        for (const auto& r : refs) refPositions.push_back({r.x, r.y});
    }
    // The origin is settled before a single part is picked, so with the same other options a part
    // lands at the coordinates it has in the whole drawing.
    const ExportOrigin origin = exportOrigin(document, refPositions, options.useSurveyFrame);
    const auto T = [&](PlanePoint p) { return toExportCoordinates(origin, p); };

    std::vector<ExportShape> shapes = collectExportShapes(scene, options, origin);
    // partIndex counts the shapes left after filtering, not the document's records. A negative or
    // too large index means the whole drawing, not an empty one.
    const bool singlePart = options.partIndex && *options.partIndex >= 0 &&
                            static_cast<std::size_t>(*options.partIndex) < shapes.size();
    if (singlePart) {
        // The chosen shape is moved out before clear(), which destroys the vector's elements.
        ExportShape kept = std::move(shapes[static_cast<std::size_t>(*options.partIndex)]);
        shapes.clear();
        shapes.push_back(std::move(kept));
    }

    AutocadExportDrawing drawing;
    // Text height from the extent of what is drawn.
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const ExportShape& shape : shapes) {
        for (const BulgeVertex& v : shape.vertices) {
            minX = std::min(minX, v.point.x);
            maxX = std::max(maxX, v.point.x);
            minY = std::min(minY, v.point.y);
            maxY = std::max(maxY, v.point.y);
        }
    }
    // minX is still infinite when there are no vertices, and the extent is then 0. Only shape
    // vertices count here: arcs reaching past their corners, annotations and survey points do not
    // enlarge the text.
    const double w = std::isfinite(minX) ? std::max(maxX - minX, maxY - minY) : 0;
    // The limits keep text readable on tiny plots and moderate on large ones: an extent of 180
    // gives 4, 10 is raised to 0.5 and 900 is held at 8.
    const double L = std::clamp(w / 45, 0.5, 8.0);
    const double g = 0.8 * L;
    drawing.textHeight = L;

    for (const ExportShape& shape : shapes) {
        const bool boundary = shape.kind == ExportShapeKind::boundary;
        const char* layer = boundary                              ? kLayerMainPlot
                            : shape.kind == ExportShapeKind::plot ? kLayerSubPlots
                                                                  : kLayerRoads;
        drawing.polylines.push_back({layer, shape.vertices, true, std::nullopt});
        const std::vector<PlanePoint> points = pointsOf(shape.vertices);
        const double size = boundary ? 1.25 * L : L;
        const PlanePoint position =
            shape.labelPosition ? *shape.labelPosition : labelAnchor(points);
        const double r = shape.labelRotation;
        const double rad = r * std::numbers::pi / 180;
        // The text's own upward direction, (0, 1) at rotation 0, so the lines stack across the
        // text even when it is turned.
        const PlanePoint direction{-std::sin(rad), std::cos(rad)};
        std::vector<std::string> lines{shape.title};
        lines.insert(lines.end(), shape.texts.begin(), shape.texts.end());
        const double n = static_cast<double>(lines.size());
        for (std::size_t m = 0; m < lines.size(); ++m) {
            // Centres the block on the label position with the title on top. Three lines of size 2
            // shift by 3.2, 0 and -3.2.
            const double shift = ((n - 1) / 2 - static_cast<double>(m)) * size * 1.6;
            drawing.texts.push_back({layer, lines[m], position + direction * shift,
                                     m == 0 ? 1.1 * size : size, r, TextAlign::center,
                                     std::nullopt});
        }
        if (!options.sideLengths) continue;
        // Reversing the corner order flips both the edge direction and this sign, so the normal
        // points to the same side of the edge for either winding.
        const double sign = signedPolygonArea(points) >= 0 ? 1 : -1;
        const double h = boundary ? L : g;
        for (const SideLabel& label : shape.sideLabels) {
            const double d = boundaryDistance(label.start, label.end);
            if (!(d >= 1e-6)) continue;
            const PlanePoint u = (label.end - label.start) * (1 / d);
            const PlanePoint normal = PlanePoint{u.y, -u.x} * sign;
            // The main plot's lengths go to one side of the edge and those of sub-plots and roads
            // to the other, so a sub-plot side lying on the boundary does not print over the
            // boundary's own length.
            const PlanePoint offset = normal * (boundary ? 0.9 * h : -0.9 * h);
            drawing.texts.push_back({kLayerLabels, label.text, label.anchor + offset, h,
                                     foldedLineAngle(label.start, label.end), TextAlign::center,
                                     std::nullopt});
        }
    }

    // Annotations belong to the document and not to a plot, so a single-part export leaves them
    // out.
    if (!singlePart && options.annotations) {
        for (const DimensionItem& item : document.dimensions) {
            std::optional<DimensionShape> shape;
            try {
                shape = scene.dimensionGeometry(item);
            } catch (const std::exception&) {
                shape.reset();
            }
            if (!shape) continue;
            const std::uint32_t colour = cadColourOf(shape->colour, 0x0F172A);
            // A dimension is broken up into three lines, two triangles for the arrowheads and a
            // text, so it does not update itself when edited in CAD.
            drawing.lines.push_back(
                {kLayerDimensions, T(shape->extension1[0]), T(shape->extension1[1]), colour});
            drawing.lines.push_back(
                {kLayerDimensions, T(shape->extension2[0]), T(shape->extension2[1]), colour});
            drawing.lines.push_back(
                {kLayerDimensions, T(shape->lineStart), T(shape->lineEnd), colour});
            drawing.triangles.push_back(
                {kLayerDimensions,
                 {T(shape->arrowStart[0]), T(shape->arrowStart[1]), T(shape->arrowStart[2])},
                 colour});
            drawing.triangles.push_back(
                {kLayerDimensions,
                 {T(shape->arrowEnd[0]), T(shape->arrowEnd[1]), T(shape->arrowEnd[2])},
                 colour});
            const double h =
                std::isfinite(shape->textSize) && shape->textSize > 0 ? shape->textSize : L;
            // The angle is taken from the transformed ends, so the text runs along the line as
            // drawn. It sits 0.75 h off the anchor, at right angles to that line.
            const double angle = foldedLineAngle(T(shape->lineStart), T(shape->lineEnd));
            const double rad = angle * std::numbers::pi / 180;
            const PlanePoint position =
                T(shape->textAnchor) + PlanePoint{-std::sin(rad), std::cos(rad)} * (0.75 * h);
            drawing.texts.push_back({kLayerDimensions, shape->text, position, 0.8 * h, angle,
                                     TextAlign::center, colour});
        }
        for (const CadLine& line : document.cadLines) {
            const PlanePoint a = T(scene.resolveAnchoredPoint(line.p1));
            const PlanePoint b = T(scene.resolveAnchoredPoint(line.p2));
            const std::uint32_t colour = cadColourOf(line.color, 0xEF4444);
            drawing.lines.push_back({kLayerCadLines, a, b, colour});
            const double length = boundaryDistance(a, b);
            // A very short line is still drawn; only its length text is dropped, since its
            // direction would need a division by almost zero.
            if (length > 1e-6) {
                const PlanePoint u = (b - a) * (1 / length);
                // Moves the text to the left of the line's direction: from (0, 0) to (10, 0) with
                // L = 2 it sits at (5, 1.2).
                const PlanePoint position = (a + b) * 0.5 + PlanePoint{-u.y, u.x} * (0.6 * L);
                drawing.texts.push_back({kLayerCadLines, scene.lengthText(length), position, g,
                                         foldedLineAngle(a, b), TextAlign::center, colour});
            }
        }
        constexpr std::uint32_t kCadBoundaryColour = 0xDC2626;
        for (const CadBoundary& boundary : document.cadBoundaries) {
            if (boundary.points.size() < 3) continue;
            std::vector<PlanePoint> points;
            std::vector<BulgeVertex> vertices;
            for (const BoundaryPoint& p : boundary.points) {
                points.push_back(T({p.x, p.y}));
                vertices.push_back({points.back(), 0});
            }
            drawing.polylines.push_back({kLayerCadLines, vertices, true, kCadBoundaryColour});
            // A stored area is shown as it is; only a missing one is computed from the transformed
            // points.
            const double area =
                boundary.area ? *boundary.area : std::abs(signedPolygonArea(points));
            const std::string label = boundary.label ? *boundary.label : "Boundary";
            drawing.texts.push_back({kLayerCadLines, label + " • " + formatAreaDecimal(area),
                                     labelAnchor(points), g, 0, TextAlign::center,
                                     kCadBoundaryColour});
        }
        // Static, so the pattern is compiled once and not on each export.
        static const std::regex lineBreak("\r?\n");
        for (const CustomText& text : document.customTexts) {
            if (!text.text || trimmedBlanks(*text.text).empty()) continue;
            std::optional<double> height;
            try {
                height = scene.customTextHeight(text);
            } catch (const std::exception&) {
                height.reset();
            }
            const double h = height && std::isfinite(*height) && *height > 0 ? *height : L;
            const std::uint32_t colour = cadColourOf(text.color, 0x1E3A8A);
            const std::string align = text.align.value_or("");
            const TextAlign alignment = align == "left"    ? TextAlign::left
                                        : align == "right" ? TextAlign::right
                                                           : TextAlign::center;
            const double r = -(text.rotation ? *text.rotation : 0);
            const double rad = r * std::numbers::pi / 180;
            std::vector<std::string> lines;
            // The -1 asks for the pieces between the matches, so two line breaks in a row give an
            // empty line between them.
            std::sregex_token_iterator it(text.text->begin(), text.text->end(), lineBreak, -1);
            for (; it != std::sregex_token_iterator(); ++it) lines.push_back(*it);
            // A text ending in a line break still has an empty last line.
            if (!text.text->empty() && text.text->back() == '\n') lines.emplace_back();
            const double n = static_cast<double>(lines.size());
            for (std::size_t m = 0; m < lines.size(); ++m) {
                // Blank lines are not written but still count in n and m, so the gap the user
                // typed is kept.
                if (trimmedBlanks(lines[m]).empty()) continue;
                // Positive shifts go down the text, so the first line is the highest. Three lines
                // with h = 2 shift by -2.5, 0 and 2.5 around the text's position.
                const double shift = static_cast<double>(m) * 1.25 * h - (n - 1) * 1.25 * h / 2;
                const PlanePoint position =
                    T({text.x, text.y}) + PlanePoint{std::sin(rad), -std::cos(rad)} * shift;
                drawing.texts.push_back(
                    {kLayerText, lines[m], position, 0.8 * h, r, alignment, colour});
            }
        }
    }

    if (!singlePart && options.includePoints) {
        for (const SurveyReferencePoint& ref : refs) {
            const PlanePoint p = T({ref.x, ref.y});
            // A point without a height is written at elevation 0.
            drawing.points.push_back({kLayerPoints, p, ref.z.value_or(0)});
            // The left-aligned name starts up and to the right of the point, so it does not cover
            // the mark.
            drawing.texts.push_back({kLayerPoints, ref.id, p + PlanePoint{0.55 * L, 0.55 * L},
                                     0.7 * L, 0, TextAlign::left, std::nullopt});
        }
    }
    return drawing;
}

AutocadExportDrawing buildAutocadDrawing(FreeformWorkspace& workspace,
                                         const ExportOptions& options) {
    return buildAutocadDrawing(*exportSceneOf(workspace), options);
}

}  // namespace quillmark::freeform
