#include "export/print_page/model/pd_payload.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "export/print_page/model/pd_json_names.h"

namespace quillmark::print_page {

namespace {

bool isHexColour(const std::string& text) {
    if (text.empty() || text[0] != '#') return false;
    const std::size_t n = text.size() - 1;
    if (n != 3 && n != 4 && n != 6 && n != 8) return false;
    return std::all_of(text.begin() + 1, text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string colourOr(const PdJson& value, const char* fallback) {
    std::string text = jsonText(value);
    return isHexColour(text) ? text : std::string(fallback);
}

std::vector<PdPoint> pointsOf(const PdJson& value) {
    std::vector<PdPoint> out;
    for (const PdJson& p : jsonListOrEmpty(value)) {
        out.push_back({looseDoubleOr(jsonAt(p, "x"), 0), looseDoubleOr(jsonAt(p, "y"), 0)});
    }
    return out;
}

PayloadSegment segmentOf(const PdJson& s) {
    return {looseDoubleOr(jsonAt(s, "x1"), 0), looseDoubleOr(jsonAt(s, "y1"), 0),
            looseDoubleOr(jsonAt(s, "x2"), 0), looseDoubleOr(jsonAt(s, "y2"), 0)};
}

std::optional<PayloadSegment> optionalSegment(const PdJson& value) {
    if (!value.is_object()) return std::nullopt;
    return segmentOf(value);
}

bool notFalse(const PdJson& v) {
    return !(v.is_boolean() && !v.get<bool>());
}
bool isTrue(const PdJson& v) {
    return v.is_boolean() && v.get<bool>();
}

std::string textOr(const PdJson& value, const char* fallback) {
    std::string text = jsonText(value);
    return text.empty() ? std::string(fallback) : text;
}

}  // namespace

PayloadShape PayloadShape::fromJson(const PdJson& value) {
    const PdJson& m = jsonMapOrEmpty(value);
    PayloadShape s;
    s.x = looseDoubleOr(jsonAt(m, "x"), 0);
    s.y = looseDoubleOr(jsonAt(m, "y"), 0);
    s.w = looseDoubleOr(jsonAt(m, "w"), 0);
    s.h = looseDoubleOr(jsonAt(m, "h"), 0);
    s.points = pointsOf(jsonAt(m, "points"));
    s.closed = notFalse(jsonAt(m, "closed"));
    s.plotKind = jsonText(m, "plotKind");
    const PdJson& circle = jsonAt(m, "circle");
    if (s.plotKind == "circle" || circle.is_object()) {
        const PdJson& c = jsonMapOrEmpty(circle);
        s.circle = PayloadCircle{looseDoubleOr(jsonAt(c, "cx"), s.w / 2),
                                 looseDoubleOr(jsonAt(c, "cy"), s.h / 2),
                                 looseDoubleOr(jsonAt(c, "r"), std::min(s.w, s.h) / 2)};
    }
    s.cornerDots = pointsOf(jsonAt(m, "cornerDots"));
    for (const PdJson& d : jsonListOrEmpty(jsonAt(m, "diagonals")))
        s.diagonals.push_back(segmentOf(d));
    s.strokeWidth = looseDoubleNonZeroOr(jsonAt(m, "strokeWidth"), 2);
    s.dashed = isTrue(jsonAt(m, "dashed"));
    s.labelsHidden = isTrue(jsonAt(m, "labelsHidden"));
    if (jsonAt(m, "hatch").is_object()) s.hatch = jsonAt(m, "hatch");
    return s;
}

std::vector<PdPoint> PayloadShape::cornerMarks() const {
    if (!cornerDots.empty()) return cornerDots;
    return closed ? points : std::vector<PdPoint>{};
}

double PayloadShape::paintedStrokeWidth(double lineMul) const {
    return std::max(strokeWidth * lineMul, 0.3);
}

PayloadLabel PayloadLabel::fromJson(const PdJson& value) {
    const PdJson& m = jsonMapOrEmpty(value);
    PayloadLabel l;
    l.x = looseDoubleOr(jsonAt(m, "x"), 0);
    l.y = looseDoubleOr(jsonAt(m, "y"), 0);
    l.w = looseDoubleOr(jsonAt(m, "w"), 0);
    l.h = looseDoubleOr(jsonAt(m, "h"), 0);
    l.text = jsonText(m, "text");
    l.fontSize = looseDoubleNonZeroOr(jsonAt(m, "fontSize"), 14);
    l.rotDeg = looseDoubleOr(jsonAt(m, "rotDeg"), 0);
    if (const auto idx = looseDouble(jsonAt(m, "shapeIdx"));
        idx && *idx >= 0 && *idx == std::floor(*idx) && *idx < 2147483647.0) {
        l.shapeIdx = static_cast<int>(*idx);
    }
    l.kind = jsonText(m, "kind");
    l.sideMode = jsonText(m, "sideMode");
    l.serialText = jsonText(m, "serialText");
    l.dagText = jsonText(m, "dagText");
    l.segment = optionalSegment(jsonAt(m, "segment"));
    l.leader = optionalSegment(jsonAt(m, "leader"));
    l.lineScale = std::clamp(looseDoubleNonZeroOr(jsonAt(m, "lineScale"), 1), 0.2, 4.0);
    return l;
}

PayloadDimension PayloadDimension::fromJson(const PdJson& value) {
    const PdJson& m = jsonMapOrEmpty(value);
    PayloadDimension d;
    d.id = jsonText(m, "id");
    d.kind = jsonText(m, "kind");
    d.points = pointsOf(jsonAt(m, "points"));
    d.text = jsonText(m, "text");
    d.fontSize = looseDoubleNonZeroOr(jsonAt(m, "fontSize"), 10);
    d.color = jsonText(m, "color");
    d.normalSign = looseDoubleOr(jsonAt(m, "normalSign"), 1) == -1 ? -1 : 1;
    d.manualPlacement = isTrue(jsonAt(m, "manualPlacement"));
    d.centered = isTrue(jsonAt(m, "centered"));
    d.placementOffset = std::max(looseDoubleNonZeroOr(jsonAt(m, "placementOffset"), 12), 8.0);
    return d;
}

DrawingPayload DrawingPayload::fromJson(const PdJson& value) {
    const PdJson& m = jsonMapOrEmpty(value);
    DrawingPayload p;
    p.W = looseDoubleOr(jsonAt(m, "W"), 0);
    p.H = looseDoubleOr(jsonAt(m, "H"), 0);
    if (jsonAt(m, "mapImageDataUrl").is_string())
        p.mapImageDataUrl = jsonText(m, "mapImageDataUrl");
    for (const PdJson& s : jsonListOrEmpty(jsonAt(m, "shapes")))
        p.shapes.push_back(PayloadShape::fromJson(s));
    for (const PdJson& l : jsonListOrEmpty(jsonAt(m, "labels")))
        p.labels.push_back(PayloadLabel::fromJson(l));
    for (const PdJson& d : jsonListOrEmpty(jsonAt(m, "dimensions"))) {
        p.dimensions.push_back(PayloadDimension::fromJson(d));
    }
    p.initialRotationDeg = looseDoubleOr(jsonAt(m, "initialRotationDeg"), 0);
    return p;
}

std::string labelVisibility(const PdElement& element) {
    const std::string v = element.text("labelVisibility");
    if (v == "all" || v == "dag-only" || v == "none") return v;
    const PdJson& show = element.at("showLabels");
    return show.is_boolean() && !show.get<bool>() ? "none" : "all";
}

PdDrawingStyle PdDrawingStyle::fromElement(const PdElement& e) {
    PdDrawingStyle s;
    s.lineMul = looseDoubleNonZeroOr(e.at("lineMul"), 1);
    s.centerMul = looseDoubleNonZeroOr(e.at("centerMul"), 1);
    s.sideMul = looseDoubleNonZeroOr(e.at("sideMul"), 1);
    s.plotIdentityScale =
        std::clamp(looseDoubleNonZeroOr(e.at("plotIdentityScale"), 1), 0.05, 20.0);
    s.lineColor = colourOr(e.at("lineColor"), "#dc2626");
    s.centerFontColor = colourOr(e.at("centerFontColor"), "#111827");
    s.sideFontColor = colourOr(e.at("sideFontColor"), "#111827");
    s.dimensionColor = colourOr(e.at("dimensionColor"), "#2563eb");
    const std::string source = e.text("dimensionSource");
    s.dimensionSource = source == "primer" || source == "hidden" ? source : std::string("desk");
    s.labelVisibility = print_page::labelVisibility(e);
    s.showPlotNumbers = notFalse(e.at("showPlotNumbers"));
    s.plotIdentityMode = textOr(e.at("plotIdentityMode"), s.showPlotNumbers ? "dag" : "none");
    s.showMapBackground = notFalse(e.at("showMapBackground"));
    s.showHatch = notFalse(e.at("showHatch"));
    s.showDiagonals = isTrue(e.at("showDiagonals"));
    s.showPoints = isTrue(e.at("showPoints"));
    s.roundCornerPoints = e.text("cornerPointStyle") == "round";
    s.showDimensions = notFalse(e.at("showDimensions"));
    s.sideLabelMode = textOr(e.at("sideLabelMode"), "line");
    s.sideLabelPerPlot = isTrue(e.at("sideLabelPerPlot"));
    return s;
}

std::optional<ShownPayloadLabel> shownPayloadLabel(const DrawingPayload& payload, std::size_t index,
                                                   const PdDrawingStyle& style) {
    if (index >= payload.labels.size()) return std::nullopt;
    const PayloadLabel& label = payload.labels[index];
    if (label.shapeIdx && static_cast<std::size_t>(*label.shapeIdx) < payload.shapes.size() &&
        payload.shapes[static_cast<std::size_t>(*label.shapeIdx)].labelsHidden) {
        return std::nullopt;
    }
    if (style.labelVisibility == "none") return std::nullopt;
    if (style.labelVisibility == "dag-only" && !label.isIdentity()) return std::nullopt;
    ShownPayloadLabel out;
    if (label.kind == "seg") {
        if (style.dimensionSource != "desk" || !style.showDimensions) return std::nullopt;
        const std::string mode = style.sideLabelPerPlot && !label.sideMode.empty()
                                     ? label.sideMode
                                     : style.sideLabelMode;
        out.asDimension = mode == "dimension";
        out.text = label.text;
        out.fontSize = std::max(label.fontSize * style.sideMul, 0.1);
        out.color = out.asDimension ? style.dimensionColor : style.sideFontColor;
        return out;
    }
    if (label.kind == "diag") {
        if (!style.showDiagonals) return std::nullopt;
        out.text = label.text;
        out.fontSize = std::max(label.fontSize * style.sideMul, 0.1);
        out.color = style.sideFontColor;
        return out;
    }
    if (label.isIdentity()) {
        if (style.plotIdentityMode == "none" || !style.showPlotNumbers) return std::nullopt;
        if (style.plotIdentityMode == "serial") {
            out.text = label.serialText.empty() ? label.text : label.serialText;
        } else if (style.plotIdentityMode == "dag" || style.labelVisibility == "dag-only") {
            out.text = label.dagText.empty() ? label.text : label.dagText;
        } else {
            out.text = label.text;
        }
        out.fontSize = std::max(label.fontSize * style.centerMul * style.plotIdentityScale, 4.0);
        out.color = style.centerFontColor;
        return out;
    }
    out.text = label.text;
    out.fontSize = std::max(label.fontSize * style.centerMul, 6.0);
    out.color = style.centerFontColor;
    return out;
}

bool drawsPayloadDimensions(const PdDrawingStyle& style) {
    return style.dimensionSource == "primer" && style.showDimensions;
}

}  // namespace quillmark::print_page
