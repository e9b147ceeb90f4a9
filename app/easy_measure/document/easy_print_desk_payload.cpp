/*
 * Turns the drawing, or a chosen part of it, into the JSON document handed to the print desk. The
 * work goes in a fixed order: choose the plots, lines and dimensions, measure their bounds, fit
 * the scale s and the label unit u, build shapes, labels and dimensions, then settle label
 * collisions. Geometry stays in map pixels and is shifted to a canvas that starts one margin
 * outside the bounds; paddings and text sizes are multiples of u. Labels gather in one layout
 * object and name their shape by its index in the shapes array, so that array may only grow in
 * step with them.
 */
#include "easy_measure/document/easy_print_desk_payload.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "easy_measure/canvas/easy_canvas_geometry.h"
#include "easy_measure/canvas/easy_canvas_rules.h"
#include "easy_measure/canvas/easy_dimension_layout.h"
#include "easy_measure/canvas/easy_plot_layer.h"
#include "easy_measure/canvas/easy_side_dimensions.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "export/drawing/pd_drawing_frame.h"
#include "export/drawing/pd_payload_labels.h"
#include "geometry/hatch_geometry.h"
#include "geometry/pd_polygon.h"
#include "measuring/print_handoff.h"
#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::easy {

using drawing_export::LayoutBounds;
using drawing_export::LayoutPoint;
using drawing_export::LayoutSegment;
using drawing_export::PayloadLabelLayout;
using drawing_export::PayloadLabelSpec;
using loose_json::PdJson;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr const char* kShapeColour = measuring::kHandoffShapeColor;

LayoutPoint lp(const EasyPoint& p) {
    return {p.x, p.y};
}

std::vector<LayoutPoint> lps(const std::vector<EasyPoint>& points) {
    std::vector<LayoutPoint> out;
    out.reserve(points.size());
    for (const EasyPoint& p : points) out.push_back(lp(p));
    return out;
}

PdJson pointJson(double x, double y) {
    return PdJson{{"x", x}, {"y", y}};
}

// Half the absolute cross-product sum, so the direction of the corners does not matter: the
// corners (0,0), (10,0), (10,5), (0,5) sum to 100 and give 50. Fewer than three points give
// infinity and not 0, so such a plot ranks as larger than any real polygon where the area is used
// to claim sides.
double shoelaceArea(const std::vector<EasyPoint>& points) {
    if (points.size() < 3) return kInf;
    double sum = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const EasyPoint& a = points[k];
        const EasyPoint& b = points[(k + 1) % points.size()];
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum) / 2;
}

bool inList(const std::vector<int>& list, int index) {
    return std::find(list.begin(), list.end(), index) != list.end();
}

// Both ends rounded to a quarter map pixel, the two ends ordered.
std::pair<std::pair<double, double>, std::pair<double, double>> segmentKey(const EasyPoint& a,
                                                                           const EasyPoint& b) {
    auto q = [](double v) { return std::round(v * 4) / 4; };
    std::pair<double, double> pa{q(a.x), q(a.y)}, pb{q(b.x), q(b.y)};
    // Ordering the ends gives a side the same key whichever way round it was drawn, as
    // neighbouring plots often run their common side in opposite directions.
    if (pb < pa) std::swap(pa, pb);
    return {pa, pb};
}

// A dimension tied to an existing plot follows that plot's flag alone. Any other is matched by
// position: it is hidden when at least one plot holds it and every plot that holds it hides its
// labels. One holder with shown labels keeps it, and a dimension that no plot holds stays.
bool dimensionHiddenByPlots(const EasyWorkspaceModel& model, const EasyDimension& dim) {
    const auto& plots = model.drawing().plots;
    if (dim.plotIdx && *dim.plotIdx >= 0 && static_cast<std::size_t>(*dim.plotIdx) < plots.size()) {
        return plots[static_cast<std::size_t>(*dim.plotIdx)].labelsHidden;
    }
    const auto ends = easycanvas::resolveDimensionEnds(model, dim);
    if (ends.size() < 2) return false;
    const auto key = segmentKey(ends.front(), ends.back());
    bool any = false;
    for (const EasyPlot& plot : plots) {
        bool holds = false;
        const std::size_t n = plot.points.size();
        for (std::size_t k = 0; k < n && !holds; ++k) {
            holds = segmentKey(plot.points[k], plot.points[(k + 1) % n]) == key;
        }
        // Second chance for ends that all lie on corners of the plot without forming a side, such
        // as a diagonal. It also catches close ends that rounding put under different keys: 10.12
        // becomes 10, but 10.13 becomes 10.25.
        if (!holds && n > 0) {
            holds = std::all_of(ends.begin(), ends.end(), [&](const EasyPoint& p) {
                return std::any_of(plot.points.begin(), plot.points.end(), [&](const EasyPoint& v) {
                    return std::hypot(p.x - v.x, p.y - v.y) <= 0.25;
                });
            });
        }
        if (!holds) continue;
        any = true;
        if (!plot.labelsHidden) return false;
    }
    return any;
}

bool dimensionIncluded(const EasyWorkspaceModel& model, const EasyDimension& dim) {
    if (!dim.visible || dimensionHiddenByPlots(model, dim)) return false;
    // The diagonal setting governs the "auto-diagonal" kind alone; other kinds pass whatever it
    // says.
    return dim.kind != "auto-diagonal" || model.settings().showDiag;
}

// The length of the side on screen, for the size of the text the crossing test measures.
double onScreenFactor(const EasyWorkspaceModel& model, const EasyPoint& a, const EasyPoint& b) {
    const ViewPoint va = model.view.imageToView({a.x, a.y});
    const ViewPoint vb = model.view.imageToView({b.x, b.y});
    const double length = std::hypot(vb.x - va.x, vb.y - va.y);
    // A length that is not finite counts as full size. Otherwise 58 view pixels or more give 1,
    // 43.5 give 0.75, and anything under 41.76 stays at 0.72. The factor follows the current zoom,
    // so the crossing test can turn out differently for the same drawing at another zoom.
    if (!std::isfinite(length)) return 1;
    return std::clamp(length / 58, 0.72, 1.0);
}

}  // namespace

// This function and the two after it forward to the common handoff rules, so a change of those
// rules reaches this payload too.
double payloadMargin(bool narrowed, double u) {
    return measuring::handoffMargin(narrowed, u);
}
double payloadStrokeWidth(double s) {
    return measuring::handoffStrokeWidth(s);
}
double dimensionLineWidthFor(double s) {
    return measuring::handoffDimensionLineWidth(s);
}

std::optional<double> trueScaleFactor(double feetPerPixel, double inPerMile) {
    return drawing_export::trueScaleFactor(
        PdJson{{"feetPerPixel", feetPerPixel}, {"inPerMile", inPerMile}});
}

// The height is 8 feet unless the label mode is "drawing" with a positive height. Even then, a
// height the user did not set counts only if isAutoLabelHeight accepts it for the scale's text
// size: 12 set by hand gives 12, while a 12 that is neither set by hand nor accepted gives 8.
double dimensionFontHeightFt(const MeasureViewSettings& settings) {
    constexpr double kDefault = 8;
    if (settings.labelScaleMode == "drawing" && settings.labelHeightFt > 0) {
        if (!settings.labelHeightUser &&
            !easycanvas::isAutoLabelHeight({settings.scaleTextInches}, settings.labelHeightFt,
                                           kDefault, kDefault)) {
            return kDefault;
        }
        return settings.labelHeightFt;
    }
    return kDefault;
}

// A plot's own scale replaces the settings' scale as a whole; text and line factors are not mixed
// from the two.
SideLabelScale sideLabelScaleFor(const MeasureViewSettings& settings, const EasyPlot& plot) {
    return plot.sideScale ? plot.sideScale->normalized()
                          : easycanvas::settingsSideLabelScale(settings);
}

double segmentLengthFeet(const EasyDrawing& drawing, const EasyPoint& a, const EasyPoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y) * drawing.feetPerPixel;
}

// The offset is written as a bare distance and its side travels separately in normalSign, so a
// caller must work the sign out before calling. An offset that is not finite is written as 0,
// since JSON has no number for it.
PdJson dimensionRecord(bool centered, const std::string& colour, const std::string& id,
                       const std::string& kind, PdJson canvasPoints, bool manualPlacement,
                       double offset, double u, int normalSign, const std::string& text) {
    return PdJson{{"id", id},
                  {"kind", kind},
                  {"points", std::move(canvasPoints)},
                  {"text", text},
                  {"fontSize", drawing_export::kSideFontUnits * u},
                  {"color", colour},
                  {"manualPlacement", manualPlacement},
                  {"centered", centered},
                  {"placementOffset", std::isfinite(offset) ? std::fabs(offset) : 0.0},
                  {"normalSign", normalSign}};
}

std::string trimDecimals2(double value) {
    std::string text = toStringAsFixed(value, 2);
    // Zeros are cut only behind a decimal point: "16.50" becomes "16.5" and "16.00" becomes "16",
    // whereas a text "100" without a point must not shrink to "1".
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    return text;
}

// Inches per mile take precedence over feet per pixel. With 16 inches to the mile, 5280 / 16 gives
// 330 feet per inch. Zero, negative and NaN values fail both comparisons and end in the caption
// for a drawing without calibration.
std::string scaleCaption(double f, double inPerMile) {
    if (inPerMile > 0) {
        const double feetPerInch = std::round(5280 / inPerMile);
        return "স্কেল: " + formatBengaliDigits(trimDecimals2(inPerMile)) + " ইঞ্চি = ১ মাইল (" +
               formatBengaliDigits(toStringAsFixed(feetPerInch, 0)) + " ফিট/ইঞ্চি)";
    }
    if (f > 0) return "স্কেল: ১ পিক্সেল = " + toStringAsFixed(f, 4) + " ফুট";
    return "স্কেল: ক্যালিব্রেশন করা হয়নি";
}

// Scale and label unit depend on each other: a larger u widens the margin, a wider canvas lowers
// the scale, and a lower scale asks for a larger u. The loop therefore repeats both steps until u
// settles, for at most eight rounds. The result's s is frame size per map pixel, and ten units of
// u times s is the text size within the frame.
PayloadFit fitPayloadScale(std::optional<PayloadBodySize> body, const PayloadBounds& bounds,
                           int itemCount, bool anyPlot, bool narrowed,
                           std::optional<double> trueScale, double fontPx, double rotationDeg) {
    PayloadBodySize size = body.value_or(PayloadBodySize{794, 607});
    // Written as negated comparisons so that NaN fails as well. One unusable side replaces both: a
    // body of 500 by 100 is treated as 794 by 607, not as 500 by 607.
    if (!(size.width >= 160) || !(size.height >= 160)) size = {794, 607};
    const std::optional<double> g =
        std::isfinite(fontPx) && fontPx > 0 ? std::optional<double>(fontPx) : std::nullopt;
    // Starts at the unit at which the text has its wished size in map pixels: 25 pixels start at
    // 2.5. Without a usable wish the start is 1 and the loop aims at a text size of 9 in the
    // frame.
    double u = g ? *g / 10 : 1;
    double s = 1;
    for (int round = 0; round < 8; ++round) {
        const double D = 2 * payloadMargin(narrowed, u);
        const double width = bounds.maxX - bounds.minX + D;
        const double height = bounds.maxY - bounds.minY + D;
        const auto [fw, fh] = drawing_export::drawingFrameSize(
            itemCount, anyPlot, trueScale, height, width, size.height, size.width, rotationDeg);
        // The canvas is the bounds grown by the margin on both sides (width and height hold D
        // already): the frame holds the whole canvas.
        const double E = std::min(fw / width, fh / height);
        // Leaves with the values of the round before, or with s = 1 and the starting u when this
        // happens in the first round.
        if (!std::isfinite(E) || E <= 0) break;
        double v = 9;
        if (g) {
            // The wished size is kept as long as it stays within the limits once scaled. For a
            // wish of 25 and E of 0.3 the text comes to 7.5, which is within them, so the first
            // round ends with u = 2.5. With E of 0.1 it would be 2.5, so it is raised to the lower
            // limit and u grows to about 5.29.
            v = std::clamp(*g * E, 5.291338582677165, 9.448818897637796);
            if (std::fabs(*g * E - v) <= 0.000001 && std::fabs(u - *g / 10) <= 0.000000001) {
                s = E;
                break;
            }
        }
        // Solves 10 * u * E = v for u. With v = 9 and E = 0.5 the next u is 1.8; for a tiny E such
        // as 0.01 the result 90 is held at 60, and the text then comes out smaller than v.
        const double next = std::clamp(v / (10 * E), 0.2, 60.0);
        s = E;
        if (std::fabs(next - u) < 0.0001) {
            u = next;
            break;
        }
        u = next;
    }
    return {s, u};
}

// Returns none when nothing is chosen or when nothing chosen has a finite position. The model is
// only read; the dimension list below keeps pointers into its drawing, so the drawing must not
// change during the call.
std::optional<PdJson> primerDrawingToPayload(const EasyWorkspaceModel& model,
                                             std::optional<PayloadBodySize> body,
                                             const std::optional<std::vector<int>>& lineIndexes,
                                             const std::optional<std::vector<int>>& plotIndexes) {
    const EasyDrawing& drawing = model.drawing();
    const MeasureViewSettings& settings = model.settings();
    const double f = drawing.feetPerPixel;
    // Giving either list makes the call a selection, and the list left out then counts as empty:
    // plot indexes alone take no saved lines. Two lists that are given but empty take nothing, so
    // the call ends with none, while two absent lists put no limit on the choice.
    const bool listed = lineIndexes.has_value() || plotIndexes.has_value();
    const std::vector<int> plotList = plotIndexes.value_or(std::vector<int>{});
    const std::vector<int> lineList = lineIndexes.value_or(std::vector<int>{});
    const bool narrowed = listed && (!plotList.empty() || !lineList.empty());

    // 1. What is taken, in drawing order.
    std::vector<std::size_t> plots, lines;
    // Going through the drawing and not through the list keeps the drawing's order, takes a
    // repeated index once and passes over an index that does not exist.
    for (std::size_t i = 0; i < drawing.plots.size(); ++i) {
        if (!listed || inList(plotList, static_cast<int>(i))) plots.push_back(i);
    }
    for (std::size_t i = 0; i < drawing.savedLines.size(); ++i) {
        if (!listed || inList(lineList, static_cast<int>(i))) lines.push_back(i);
    }
    double nearK = 0.4;
    if (settings.labelScaleMode == "drawing") {
        nearK = settings.labelHeightFt > 0 && f > 0 ? settings.labelHeightFt / (10 * f)
                                                    : settings.visualScale;
    }
    // The tolerance in map pixels grows with the label size. In "drawing" mode a label height of
    // 20 feet at 0.5 feet per pixel gives nearK = 4 and a reach of 32 pixels; the plain 0.4 gives
    // 3.2, which is raised to 6.
    const double nearT = std::max(6.0, 8 * nearK);
    // Tells whether a point belongs to the chosen items: inside a chosen plot, or within nearT of
    // its outline or of a chosen line. Circles are judged by centre and radius, never by their
    // points. A plot of two points has no inside, so its segment alone counts.
    auto nearTaken = [&](const EasyPoint& p) {
        for (std::size_t i : plots) {
            const EasyPlot& plot = drawing.plots[i];
            if (plot.circleData) {
                if (std::hypot(p.x - plot.circleData->cx, p.y - plot.circleData->cy) <=
                    plot.circleData->radiusPx + nearT)
                    return true;
                continue;
            }
            const std::size_t n = plot.points.size();
            if (n < 2) continue;
            if (n >= 3 && geometry::polygonContains(p, plot.points)) return true;
            for (std::size_t k = 0; k < n; ++k) {
                if (geometry::distanceToSegment(p, plot.points[k], plot.points[(k + 1) % n]) <=
                    nearT)
                    return true;
            }
        }
        for (std::size_t i : lines) {
            const auto& pts = drawing.savedLines[i].points;
            for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
                if (geometry::distanceToSegment(p, pts[k], pts[k + 1]) <= nearT) return true;
            }
        }
        return false;
    };
    std::vector<std::pair<const EasyDimension*, std::vector<EasyPoint>>> dims;
    for (const EasyDimension& dim : drawing.dimensions) {
        if (!dimensionIncluded(model, dim)) continue;
        auto ends = easycanvas::resolveDimensionEnds(model, dim);
        if (listed) {
            bool take = false;
            // A dimension tied to a plot goes with that plot, wherever its ends lie. A free one
            // needs all of its ends near chosen items, though each end may be near a different
            // one.
            if (dim.plotIdx && *dim.plotIdx >= 0) {
                take = inList(plotList, *dim.plotIdx);
            } else {
                take = ends.size() >= 2 && std::all_of(ends.begin(), ends.end(), nearTaken);
            }
            if (!take) continue;
        }
        dims.emplace_back(&dim, std::move(ends));
    }

    // 2. Nothing to draw.
    if (plots.empty() && lines.empty() && dims.empty()) return std::nullopt;

    // 3. Bounds.
    PayloadBounds bounds{kInf, kInf, -kInf, -kInf};
    // The bounds start inside out, at plus and minus infinity, so the first finite point sets all
    // four sides. Skipping a point with a coordinate that is not finite keeps one bad point from
    // spoiling the rest.
    auto grow = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        bounds.minX = std::min(bounds.minX, x);
        bounds.minY = std::min(bounds.minY, y);
        bounds.maxX = std::max(bounds.maxX, x);
        bounds.maxY = std::max(bounds.maxY, y);
    };
    for (std::size_t i : plots) {
        const EasyPlot& plot = drawing.plots[i];
        if (plot.circleData) {
            const CircleData& c = *plot.circleData;
            grow(c.cx - c.radiusPx, c.cy - c.radiusPx);
            grow(c.cx + c.radiusPx, c.cy + c.radiusPx);
        } else {
            for (const EasyPoint& p : plot.points) grow(p.x, p.y);
        }
    }
    for (std::size_t i : lines) {
        for (const EasyPoint& p : drawing.savedLines[i].points) grow(p.x, p.y);
    }
    for (const auto& [dim, ends] : dims) {
        for (const EasyPoint& p : ends) grow(p.x, p.y);
        // A dimension placed by hand is drawn away from the points it measures, so its shifted
        // line must fit on the canvas as well. From (0,0) to (10,0) the unit normal is (0,1), and
        // an offset of -15 adds (0,-15) and (10,-15).
        if (dim->manualPlacement && ends.size() >= 2) {
            const EasyPoint a = ends.front(), b = ends.back();
            double len = std::hypot(b.x - a.x, b.y - a.y);
            // Coinciding ends would divide by zero; with a length of 1 the normal is zero and the
            // shifted points fall on the ends themselves.
            if (len == 0) len = 1;
            const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
            const double offset = dim->placementOffset.value_or(0);
            const double shift = (offset < 0 ? -1 : 1) * std::fabs(offset);
            grow(a.x + nx * shift, a.y + ny * shift);
            grow(b.x + nx * shift, b.y + ny * shift);
        }
    }
    // Still infinite means that no finite point was found, and neither a canvas size nor a scale
    // can be worked out.
    if (!std::isfinite(bounds.minX) || !std::isfinite(bounds.minY) || !std::isfinite(bounds.maxX) ||
        !std::isfinite(bounds.maxY)) {
        return std::nullopt;
    }

    // 4. Scale and label unit.
    const double inPerMile = model.maps.empty() ? 0.0 : model.project.inchPerMile;
    const double rotationDeg = model.view.rotation * 180 / std::numbers::pi;
    int itemCount = static_cast<int>(plots.size());
    for (std::size_t i : lines) {
        // A line with fewer than two points makes no shape further down, so it must not count
        // towards the frame size either.
        if (drawing.savedLines[i].points.size() >= 2) ++itemCount;
    }
    double sideTextScale = settings.sideTextScale;
    // The finite test comes first because std::clamp hands a NaN straight back.
    sideTextScale = std::isfinite(sideTextScale) ? std::clamp(sideTextScale, 0.6, 2.0) : 1.0;
    // Feet become map pixels: 8 feet at 0.5 feet per pixel with a text scale of 1.5 is 24 pixels.
    // A drawing with f = 0 gives infinity here, which fitPayloadScale takes as no wish.
    const double fontPx = dimensionFontHeightFt(settings) / f * sideTextScale;
    const PayloadFit fit = fitPayloadScale(body, bounds, itemCount, !plots.empty(), narrowed,
                                           trueScaleFactor(f, inPerMile), fontPx, rotationDeg);
    const double u = fit.u;
    const double s = fit.s;
    // The margin uses the same rule and the same narrowed flag as the fit, so that W and H match
    // the canvas for which s was worked out.
    const double m = payloadMargin(narrowed, u);
    const LayoutPoint origin{bounds.minX - m, bounds.minY - m};
    const double W = bounds.maxX - bounds.minX + 2 * m;
    const double H = bounds.maxY - bounds.minY + 2 * m;
    const double stroke = payloadStrokeWidth(s);
    PayloadLabelLayout layout(origin, u);
    auto canvas = [&](const EasyPoint& p) { return layout.toCanvas(lp(p)); };
    auto lengthText = [&](const EasyPoint& a, const EasyPoint& b) {
        return easycanvas::formatLengthLabel(settings, segmentLengthFeet(drawing, a, b));
    };

    // Every side of every visible polygon plot and every segment of every visible line: what a
    // side label may not cross.
    std::vector<LayoutSegment> obstacles;
    // Taken from the whole drawing and not from the selection, so a side that is not exported can
    // still push a label aside. Circles are left out because their outline has no straight
    // segments.
    for (const EasyPlot& plot : drawing.plots) {
        if (!plot.visible || plot.circleData) continue;
        const std::size_t n = plot.points.size();
        for (std::size_t k = 0; n >= 2 && k < n; ++k) {
            obstacles.push_back({lp(plot.points[k]), lp(plot.points[(k + 1) % n])});
        }
    }
    for (const EasyLine& line : drawing.savedLines) {
        if (!line.visible) continue;
        for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
            obstacles.push_back({lp(line.points[k]), lp(line.points[k + 1])});
        }
    }

    // 6. Plot shapes.
    PdJson shapes = PdJson::array();
    PdJson rows = PdJson::array();
    // Counts the taken plots that are not roads, so a selection starts again at 1 whatever places
    // its plots have in the drawing.
    int serial = 0;
    for (std::size_t plotIndex : plots) {
        const EasyPlot& plot = drawing.plots[plotIndex];
        const bool hidden = plot.labelsHidden;
        // The place this shape will have once it is pushed at the end of the pass. Labels made
        // before then already refer to it, so nothing else may be added to shapes in between.
        const int shapeIdx = static_cast<int>(shapes.size());
        PdJson shape = PdJson::object();
        const bool polygon = !plot.circleData && plot.points.size() >= 2;
        // A plot with a single point makes no shape, yet it can still get an identity label and a
        // table row; that label then carries no shape index.
        const bool makesShape = plot.circleData || polygon;
        if (plot.circleData) {
            const CircleData& c = *plot.circleData;
            const LayoutPoint corner =
                canvas({c.cx - (c.radiusPx + 6 * u), c.cy - (c.radiusPx + 6 * u)});
            // The box leaves 6 * u free on each side. With a radius of 100 and u = 2 it is 224
            // wide, and the centre lies at 112 within it.
            const double side = 2 * c.radiusPx + 12 * u;
            shape = PdJson{
                {"x", corner.x},
                {"y", corner.y},
                {"w", side},
                {"h", side},
                {"circle",
                 PdJson{{"cx", c.radiusPx + 6 * u}, {"cy", c.radiusPx + 6 * u}, {"r", c.radiusPx}}},
                {"cornerDots", PdJson::array()},
                {"color", kShapeColour},
                {"strokeWidth", stroke},
                {"plotName", plot.name},
                {"dagNo", plot.dagNo},
                {"plotKind", "circle"},
                {"labelsHidden", hidden}};
        } else if (polygon) {
            // The bounds can be read without a check because this branch has at least two points.
            // The box's corner is given on the canvas, while the corners of the plot are relative
            // to the box: for a smallest x of 40 and u = 2 the box starts at 24, and that corner
            // is stored as 16.
            const LayoutBounds b = *drawing_export::pointBounds(lps(plot.points));
            const LayoutPoint corner = layout.toCanvas({b.minX - 8 * u, b.minY - 8 * u});
            const double boxX = b.minX - 8 * u, boxY = b.minY - 8 * u;
            PdJson points = PdJson::array();
            for (const EasyPoint& p : plot.points)
                points.push_back(pointJson(p.x - boxX, p.y - boxY));
            const easy::SideAnnotation annotation = easycanvas::normalizedSideAnnotation(
                easycanvas::CanvasLabels::sideAnnotationFor(settings, &plot));
            shape = PdJson{{"x", corner.x},
                           {"y", corner.y},
                           {"w", b.maxX - b.minX + 16 * u},
                           {"h", b.maxY - b.minY + 16 * u},
                           {"points", points},
                           {"closed", plot.points.size() >= 3},
                           {"cornerDots", PdJson::array()},
                           {"diagonals", PdJson::array()},
                           {"color", kShapeColour},
                           {"strokeWidth", stroke},
                           {"plotName", plot.name},
                           {"dagNo", plot.dagNo},
                           {"plotKind", "plot"},
                           {"labelsHidden", hidden},
                           {"sideAnnotation", PdJson{{"kind", annotation.kind},
                                                     {"placement", annotation.placement}}}};
            const std::size_t n = plot.points.size();
            if (n >= 4 && !hidden && plot.showsSideLabels()) {
                // Fans out from the first corner and leaves out its two neighbours, since those
                // connections are sides: a plot of four corners gets the one to corner 2, a plot
                // of five those to 2 and 3.
                for (std::size_t k = 2; k + 2 <= n; ++k) {
                    const EasyPoint& a = plot.points[0];
                    const EasyPoint& c = plot.points[k];
                    const EasyPoint mid{(a.x + c.x) / 2, (a.y + c.y) / 2};
                    // In a plot with an inward corner a diagonal may run outside; one whose
                    // midpoint is not inside the plot is dropped.
                    if (!geometry::polygonContains(mid, plot.points)) continue;
                    shape["diagonals"].push_back(PdJson{{"x1", a.x - boxX},
                                                        {"y1", a.y - boxY},
                                                        {"x2", c.x - boxX},
                                                        {"y2", c.y - boxY}});
                    PayloadLabelSpec spec;
                    spec.at = lp(mid);
                    spec.text = lengthText(a, c);
                    spec.color = "#475569";
                    spec.shapeIdx = shapeIdx;
                    spec.fontSize = drawing_export::kSideFontUnits * u;
                    spec.kind = "diag";
                    spec.segment = LayoutSegment{lp(a), lp(c)};
                    layout.addLabel(spec);
                }
            }
        }
        if (makesShape) {
            if (plot.isRoad()) shape["plotRole"] = "road";
            shape["showSides"] = hidden ? false : plot.showsSideLabels();
            shape["showArea"] = hidden ? false : plot.showsArea();
            shape["showNumber"] = plot.showsNumber();
            const auto hatch = plot.effectiveHatch();
            // A hatch needs an enclosed area, so two-point plots get none. The plot's colour
            // stands in when the hatch names none, and the line width is half the outline's but at
            // least 0.2.
            if (hatch && (plot.circleData || plot.points.size() >= 3)) {
                if (const auto spec = geometry::HatchSpec::fromJson(*hatch)) {
                    shape["hatch"] = measuring::handoffHatch(
                        *spec, spec->color.value_or(plot.color), f, std::max(0.2, 0.5 * stroke));
                }
            }
        }

        // Identity and table row.
        EasyPoint identityAt{0, 0};
        if (plot.circleData) {
            identityAt = {plot.circleData->cx, plot.circleData->cy};
        } else if (plot.points.size() >= 3) {
            const LayoutPoint p = drawing_export::polygonLabelPoint(lps(plot.points));
            identityAt = {p.x, p.y};
        } else if (!plot.points.empty()) {
            identityAt = plot.points.front();
        }
        auto identity = [&](const std::string& text, const std::optional<std::string>& serialText) {
            // Hidden labels suppress just the text on the drawing; serial number and table row are
            // made all the same.
            if (hidden) return;
            PayloadLabelSpec spec;
            spec.at = lp(identityAt);
            spec.text = text;
            spec.color = "#111827";
            if (makesShape) spec.shapeIdx = shapeIdx;
            spec.fontSize = drawing_export::kIdentityFontUnits * u;
            spec.kind = "plotIdentity";
            const std::size_t index = layout.addLabel(spec);
            if (serialText) {
                layout.label(index)["serialText"] = *serialText;
                layout.label(index)["dagText"] = text;
            }
        };
        // Roads take no serial number and no table row, so they leave no gap in the numbering of
        // the other plots. A road without a number or name gets no label instead of an empty one.
        if (plot.isRoad()) {
            const std::string text = measuring::roadIdentityText(plot.dagNo, plot.name);
            if (plot.showsNumber() && !text.empty()) identity(text, std::nullopt);
        } else {
            // The counter moves on even when this plot's number is not shown, which keeps the
            // serials in step with the table rows.
            const std::string serialText = formatBengaliDigits(std::to_string(++serial));
            const std::string dagText =
                measuring::plotIdentityText(plot.dagNo, plot.name, serialText);
            if (plot.showsNumber()) identity(dagText, serialText);
            // The radius is turned into feet before squaring: 100 pixels at 0.5 feet per pixel are
            // 50 feet, about 7854 square feet.
            const double sqft = plot.circleData
                                    ? std::numbers::pi * std::pow(plot.circleData->radiusPx * f, 2)
                                    : polygonAreaSqft(plot.points, f);
            rows.push_back(measuring::plotTableRow(serialText, plot.dagNo, plot.name, sqft));
        }

        // Side labels.
        const easy::SideAnnotation annotation = easycanvas::normalizedSideAnnotation(
            easycanvas::CanvasLabels::sideAnnotationForPlot(settings, plot));
        if (!hidden && makesShape && annotation.kind != "none") {
            // Indexes of the labels made for this plot, so that placement, mode and scale can be
            // set on all of them in one place afterwards.
            std::vector<std::size_t> made;
            if (plot.circleData) {
                const CircleData& c = *plot.circleData;
                PayloadLabelSpec spec;
                spec.at = {c.cx, c.cy};
                // A circle's one side label is its diameter, measured along the horizontal through
                // the centre: a radius of 100 pixels at 0.5 feet per pixel reads as 100 feet.
                spec.text = "Ø " + easycanvas::formatLengthLabel(settings, 2 * c.radiusPx * f);
                spec.color = "#000000";
                spec.shapeIdx = shapeIdx;
                spec.fontSize = drawing_export::kSideFontUnits * u;
                spec.kind = "seg";
                spec.segment = LayoutSegment{{c.cx - c.radiusPx, c.cy}, {c.cx + c.radiusPx, c.cy}};
                made.push_back(layout.addLabel(spec));
            } else {
                const std::size_t n = plot.points.size();
                // For two points the wrap-around would come back along the same segment and treat
                // it as a second side.
                const std::size_t sides = n == 2 ? 1 : n;
                const double area = shoelaceArea(plot.points);
                const LayoutPoint inside = lp(easycanvas::polygonLabelPoint(plot.points));
                for (std::size_t k = 0; k < sides; ++k) {
                    const EasyPoint& a = plot.points[k];
                    const EasyPoint& b = plot.points[(k + 1) % n];
                    // A side that claimSegment reports as taken is skipped, so a boundary common
                    // to two plots does not get its length written twice. The area goes along so
                    // that claims of different plots can be weighed.
                    if (layout.claimSegment(lp(a), lp(b), area)) continue;
                    PayloadLabelSpec spec;
                    spec.at = {(a.x + b.x) / 2, (a.y + b.y) / 2};
                    spec.text = lengthText(a, b);
                    spec.angleRad = drawing_export::readableAngle(lp(a), lp(b));
                    spec.color = "#000000";
                    spec.shapeIdx = shapeIdx;
                    spec.fontSize = drawing_export::kSideFontUnits * u;
                    spec.kind = "seg";
                    spec.segment = LayoutSegment{lp(a), lp(b)};
                    if (n >= 3 && drawing_export::sideLabelCrossed(
                                      spec.at, spec.angleRad, spec.text,
                                      onScreenFactor(model, a, b), u, lp(a), lp(b), obstacles)) {
                        // A label that would cross another side moves 19 * u from the middle of
                        // its side towards the plot's label point. For a middle at (50,0), a label
                        // point at (50,40) and u = 2 it lands at (50,38). The guard on len covers
                        // a label point that lies exactly on the middle.
                        double dx = inside.x - spec.at.x, dy = inside.y - spec.at.y;
                        double len = std::hypot(dx, dy);
                        if (len == 0) len = 1;
                        spec.at = {spec.at.x + dx / len * 19 * u, spec.at.y + dy / len * 19 * u};
                        spec.pulledInside = true;
                    }
                    made.push_back(layout.addLabel(spec));
                }
            }
            const easy::SideLabelScale scale = sideLabelScaleFor(settings, plot);
            const bool scaled =
                std::fabs(scale.text - 1) >= 1e-9 || std::fabs(scale.line - 1) >= 1e-9;
            for (std::size_t index : made) {
                PdJson& label = layout.label(index);
                label["placement"] = annotation.placement;
                if (annotation.kind == "dimension") label["sideMode"] = "dimension";
                // Factors are written only when one of them differs from 1. The text factor
                // multiplies a font size that already holds u, so it must be applied once per
                // label.
                if (scaled) {
                    label["fontSize"] = label["fontSize"].get<double>() * scale.text;
                    label["lineScale"] = scale.line;
                }
            }
        }
        // Pushed last, because hatch, flags and diagonals are still added to the shape above; it
        // is moved and must not be used after this.
        if (makesShape) shapes.push_back(std::move(shape));
    }

    // 7. Lines.
    for (std::size_t lineIndex : lines) {
        const EasyLine& line = drawing.savedLines[lineIndex];
        if (line.points.size() < 2) continue;
        const int shapeIdx = static_cast<int>(shapes.size());
        const LayoutBounds b = *drawing_export::pointBounds(lps(line.points));
        // Lines use the same scheme as plots, a padded box on the canvas with the points relative
        // to it, but with a padding of 6 * u.
        const double boxX = b.minX - 6 * u, boxY = b.minY - 6 * u;
        const LayoutPoint corner = layout.toCanvas({boxX, boxY});
        PdJson points = PdJson::array();
        for (const EasyPoint& p : line.points) points.push_back(pointJson(p.x - boxX, p.y - boxY));
        shapes.push_back(PdJson{{"x", corner.x},
                                {"y", corner.y},
                                {"w", b.maxX - b.minX + 12 * u},
                                {"h", b.maxY - b.minY + 12 * u},
                                {"points", points},
                                {"closed", false},
                                {"dashed", line.lineStyle == "dashed"},
                                {"lineStyle", line.lineStyle},
                                {"lineDashSpacing", line.dashSpacing},
                                {"cornerDots", PdJson::array()},
                                {"diagonals", PdJson::array()},
                                {"color", kShapeColour},
                                {"strokeWidth", 0.8 * stroke}});
        // A saved line is open, so there is no wrap-around: four points give three segments.
        for (std::size_t k = 0; k + 1 < line.points.size(); ++k) {
            const EasyPoint& a = line.points[k];
            const EasyPoint& c = line.points[k + 1];
            // Lines come after all plots, so a line drawn along a plot's side meets the claims
            // those plots have already made.
            if (layout.claimSegment(lp(a), lp(c))) continue;
            PayloadLabelSpec spec;
            spec.at = {(a.x + c.x) / 2, (a.y + c.y) / 2};
            spec.text = lengthText(a, c);
            spec.angleRad = drawing_export::readableAngle(lp(a), lp(c));
            spec.color = "#000000";
            spec.shapeIdx = shapeIdx;
            spec.fontSize = drawing_export::kSideFontUnits * u;
            spec.kind = "seg";
            spec.segment = LayoutSegment{lp(a), lp(c)};
            layout.label(layout.addLabel(spec))["placement"] = "middle";
        }
    }

    // 8. Free texts.
    for (const EasyText& text : drawing.textObjects) {
        if (!text.visible) continue;
        PayloadLabelSpec spec;
        spec.at = {text.x, text.y};
        spec.text = text.text;
        spec.color = text.color;
        spec.fontSize = text.fontSize * u;
        layout.addLabel(spec);
    }

    // 9. Dimensions.
    PdJson dimensions = PdJson::array();
    for (const auto& [dim, ends] : dims) {
        // Such a dimension could pass the choice in a call without lists, but there is no line to
        // draw for it.
        if (ends.size() < 2) continue;
        PdJson points = PdJson::array();
        for (const EasyPoint& p : ends) {
            const LayoutPoint c = canvas(p);
            points.push_back(pointJson(c.x, c.y));
        }
        int normalSign = 1;
        const double offset = dim->placementOffset.value_or(0);
        // An offset set by hand decides the side by its sign, with zero counting as positive. A
        // manual offset that is not finite falls through to the automatic side.
        if (dim->manualPlacement && std::isfinite(offset)) {
            normalSign = offset < 0 ? -1 : 1;
        } else if (dim->plotIdx && *dim->plotIdx >= 0 &&
                   static_cast<std::size_t>(*dim->plotIdx) < drawing.plots.size()) {
            const EasyPlot& plot = drawing.plots[static_cast<std::size_t>(*dim->plotIdx)];
            std::optional<EasyPoint> inside;
            if (plot.circleData) {
                inside = EasyPoint{plot.circleData->cx, plot.circleData->cy};
            } else if (!plot.points.empty()) {
                inside = easycanvas::polygonLabelPoint(plot.points);
            }
            const EasyPoint a = ends.front(), b = ends.back();
            double len = std::hypot(b.x - a.x, b.y - a.y);
            if (len == 0) len = 1;
            const double nx = -(b.y - a.y) / len, ny = (b.x - a.x) / len;
            const double mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
            // Turns the dimension away from the plot. From (0,0) to (10,0) the normal is (0,1); a
            // label point at (5,8) gives a dot product of 8, so the sign becomes -1 and the line
            // goes to the other side. A dimension without a plot keeps 1.
            if (inside && (inside->x - mx) * nx + (inside->y - my) * ny > 0) normalSign = -1;
        }
        dimensions.push_back(dimensionRecord(
            dim->centered, settings.dimensionColor, dim->id, dim->kind, std::move(points),
            dim->manualPlacement, offset, u, normalSign, easycanvas::dimensionText(model, *dim)));
    }

    // 10. Labels out.
    layout.resolveCollisions(W, H, shapes);
    // Read after the collisions are settled, and before shapes is moved into the drawing block
    // below.
    PdJson labels = layout.keptLabels(shapes);

    // 11. Style.
    measuring::HandoffDimensionLook look;
    look.color = settings.dimensionColor;
    look.showDiagonals = settings.showDiag;
    // The halo colour is set only when the text outline is switched on; otherwise the look keeps
    // its default.
    if (settings.dimTextStroke) look.haloColor = settings.dimTextStrokeColor;
    look.textAbove = false;
    // Built before the handoff document, which moves the dimensions away and would leave nothing
    // to test here.
    PdJson style = measuring::handoffStyleJson(look, !dimensions.empty(), s, u);

    PdJson handoff = measuring::handoffDocument(
        QDateTime::currentSecsSinceEpoch(), std::nullopt,
        measuring::handoffMapBlock(f, inPerMile, scaleCaption(f, inPerMile)),
        measuring::handoffDrawingBlock(W, H, std::move(shapes), std::move(labels),
                                       std::move(dimensions), rotationDeg),
        std::move(rows), std::move(style));

    // 13. Selection.
    if (listed) {
        PdJson plotNames = PdJson::array(), lineNames = PdJson::array();
        // An index outside the drawing gets no name. A plot goes by its name, then its dagNo, then
        // its place in the drawing counted from 1, so index 4 reads "প্লট 5"; that number is not
        // the serial of the table.
        for (int i : plotList) {
            if (i < 0 || static_cast<std::size_t>(i) >= drawing.plots.size()) continue;
            const EasyPlot& plot = drawing.plots[static_cast<std::size_t>(i)];
            plotNames.push_back(!plot.name.empty()    ? plot.name
                                : !plot.dagNo.empty() ? plot.dagNo
                                                      : "প্লট " + std::to_string(i + 1));
        }
        for (int i : lineList) {
            if (i < 0 || static_cast<std::size_t>(i) >= drawing.savedLines.size()) continue;
            lineNames.push_back("লাইন " + std::to_string(i + 1));
        }
        handoff["selection"] = measuring::handoffSelection(PdJson(plotList), std::move(plotNames),
                                                           PdJson(lineList), std::move(lineNames));
    }
    return handoff;
}

}  // namespace quillmark::easy
