/*
 * Builds, piece by piece, the ordered JSON document that carries a drawing to another screen,
 * together with the few numbers and texts that go into it. The functions share no state: a mode
 * makes shapes, labels, rows and a style, wraps them in the map and drawing blocks, and
 * handoffDocument() joins the finished blocks. HandoffJson keeps keys in the order they are first
 * written, so the order of the assignments is the order of the keys in the output. Blocks passed
 * by value are moved in, not copied, when the caller gives them up.
 */
#include "measuring/print_handoff.h"

#include <algorithm>
#include <utility>

#include "shell/common/bengali_text.h"
#include "shell/common/number_text.h"

namespace quillmark::measuring {

double handoffMargin(bool partial, double u) {
    // The floors rule for small u: at u = 0.5 a partial send gets 30 rather than 19 and a full one
    // 64 rather than 40. At u = 1 the factors rule, with 38 and 80.
    return partial ? std::max(30.0, 38 * u) : std::max(64.0, 80 * u);
}

double handoffStrokeWidth(double k) {
    // The width shrinks as k grows, so the line on paper stays the same: k = 1 gives about 1.454
    // and k = 2 about 0.727. The lower bound keeps a zero or negative k from reaching the
    // division.
    return 0.9448818897637795 / std::max(k, 1e-6) / 0.65;
}

double handoffDimensionLineWidth(double k) {
    return 0.45354330708661417 / std::max(k, 1e-6) / 0.65;
}

HandoffJson handoffStyleJson(const HandoffDimensionLook& look, bool hasDimensions, double k,
                             double u) {
    HandoffJson s = HandoffJson::object();
    s["lineColor"] = kHandoffShapeColor;
    s["centerFontColor"] = "#111827";
    s["sideFontColor"] = "#111827";
    s["dimensionColor"] = look.color;
    s["fontFamily"] = "SolaimanLipi";
    // The same 0.65 that the two width functions divide by. Change all three together, or the
    // lines come out thicker or thinner than intended.
    s["lineMul"] = 0.65;
    s["dimensionLineWidth"] = handoffDimensionLineWidth(k);
    s["centerFontMul"] = 1;
    s["sideFontMul"] = 1;
    s["sideLabelBackground"] = true;
    s["showPoints"] = false;
    s["cornerPointStyle"] = "tick";
    s["showDimensions"] = true;
    s["showDiagonals"] = look.showDiagonals;
    s["showPlotNumbers"] = true;
    s["plotIdentityMode"] = "dag";
    s["sideLabelMode"] = "line";
    s["shortLabelStrategy"] = "shrink";
    s["sideFontSizing"] = "auto";
    s["dimensionStyle"] = "cad";
    s["dimensionEndStyle"] = look.endStyle;
    s["dimensionSource"] = hasDimensions ? "primer" : "desk";
    // The offset steps 1, 2, 3 of 14 u; the last is the largest offset.
    s["dimensionOffset"] = 14 * u;
    s["dimensionMaxOffset"] = 42 * u;
    // With the default arrow ratio 0.5 and u = 1 the arrow is 5 long; the floor of 1 takes over
    // once u falls below 0.2.
    s["dimensionArrowSize"] = std::max(1.0, look.arrowRatio * 10 * u);
    s["dimensionDensity"] = "smart";
    s["dimensionTextBackground"] = false;
    // The key is written even without a halo colour, then as the word "none"; the ratio beside it
    // is written in both cases.
    s["dimensionTextHalo"] = look.haloColor.value_or("none");
    s["dimensionTextHaloRatio"] = look.haloRatio;
    s["dimensionTextAbove"] = look.textAbove;
    return s;
}

HandoffJson handoffHatch(const geometry::HatchSpec& spec, const std::string& color,
                         double feetPerPixel, double lineWidth) {
    HandoffJson out = HandoffJson::object();
    out["pattern"] = spec.pattern;
    out["color"] = color;
    out["spacing"] = spec.spacingFt / feetPerPixel;
    out["angles"] = spec.lineAngles();
    out["opacity"] = spec.opacity;
    out["lineWidth"] = lineWidth;
    return out;
}

std::string plotIdentityText(const std::string& dagNo, const std::string& name,
                             const std::string& serial) {
    // Only an empty text falls through to the next choice; a text of blanks counts as present.
    return !dagNo.empty() ? dagNo : !name.empty() ? name : serial;
}

std::string roadIdentityText(const std::string& dagNo, const std::string& name) {
    return !dagNo.empty() ? dagNo : name;
}

HandoffJson plotTableRow(const std::string& serial, const std::string& dagNo,
                         const std::string& name, double squareFeet) {
    // The dash is passed where the serial would go, so a plot with neither number nor name shows
    // "—" and does not repeat the serial of the first column. For the area, 2178 square feet
    // divided by 435.6 becomes "5.000" before its digits are turned into Bengali ones.
    return HandoffJson{
        {"serial", serial},
        {"dag", plotIdentityText(dagNo, name, "—")},
        {"area", formatBengaliDigits(toStringAsFixed(squareFeet / 435.6, 3)) + " শতক"}};
}

HandoffJson handoffMapBlock(double feetPerPixel, double inPerMile, const std::string& scaleLabel) {
    return HandoffJson{
        {"feetPerPixel", feetPerPixel}, {"inPerMile", inPerMile}, {"scaleLabel", scaleLabel}};
}

HandoffJson handoffDrawingBlock(double width, double height, HandoffJson shapes, HandoffJson labels,
                                HandoffJson dimensions, double rotationDeg) {
    HandoffJson drawing = HandoffJson::object();
    drawing["W"] = width;
    drawing["H"] = height;
    // Written as null rather than left out, so the key is present in each drawing block.
    drawing["mapImageDataUrl"] = nullptr;
    drawing["shapes"] = std::move(shapes);
    drawing["labels"] = std::move(labels);
    drawing["dimensions"] = std::move(dimensions);
    drawing["initialRotationDeg"] = rotationDeg;
    return drawing;
}

HandoffJson handoffDocument(std::int64_t ts, const std::optional<std::string>& title,
                            HandoffJson map, HandoffJson drawing, HandoffJson rows,
                            HandoffJson style) {
    HandoffJson out = HandoffJson::object();
    out["qm_pd_version"] = "2.2";
    out["source"] = "measure_primer";
    out["ts"] = ts;
    // Without a title the key is absent, not null; a title that is present but empty is still
    // written.
    if (title) out["title"] = *title;
    out["handoff"] = HandoffJson{{"token", ""}, {"sender", "measure_primer"}};
    out["map"] = std::move(map);
    out["drawing"] = std::move(drawing);
    out["plotTable"] = HandoffJson{{"columns", HandoffJson::array({"ক্র", "দাগ", "জমির পরিমাণ"})},
                                   {"rows", std::move(rows)}};
    out["style"] = std::move(style);
    return out;
}

HandoffJson handoffSelection(HandoffJson plotIndexes, HandoffJson plotNames,
                             HandoffJson lineIndexes, HandoffJson lineNames) {
    HandoffJson selection = HandoffJson::object();
    // The counts are taken before the moves below: a moved-from JSON array is left null and would
    // count as 0.
    const std::size_t plotCount = plotIndexes.size();
    const std::size_t lineCount = lineIndexes.size();
    selection["selectedPlotIndexes"] = std::move(plotIndexes);
    selection["selectedPlotCount"] = plotCount;
    selection["selectedLineIndexes"] = std::move(lineIndexes);
    selection["selectedLineCount"] = lineCount;
    // The names are stored as given and the counts come from the indexes alone, so the caller has
    // to keep names and indexes in step.
    selection["plotNames"] = std::move(plotNames);
    selection["lineNames"] = std::move(lineNames);
    return selection;
}

}  // namespace quillmark::measuring
