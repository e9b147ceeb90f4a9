/*
 * Turns a drawing element and its payload into a finished op list together with the places of its
 * side and identity labels. The element's settings are read once into a PayloadPaintStyle, and
 * PayloadPass joins that style with the parsed payload, the canvas and the labels that may be
 * shown. Its small queries settle mode, text, size and visibility in one place, so that reserving
 * and painting reach the same answer. paintDrawingPayload runs the passes in a fixed order over
 * one shared pass; since they communicate through its reserved boxes and placed dimensions,
 * reordering them changes where texts land.
 */
#include "export/print_page/render/pd_payload_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/render/pd_payload_pass.h"

namespace quillmark::print_page {

namespace {

// Only a JSON boolean false counts. Testing for not false makes a switch default to on when its
// value is missing, while isTrue makes it default to off.
bool isFalse(const PdJson& v) {
    return v.is_boolean() && !v.get<bool>();
}
bool isTrue(const PdJson& v) {
    return v.is_boolean() && v.get<bool>();
}

int truncatedIndex(const PdJson& value) {
    const std::optional<double> n = looseDouble(value);
    if (!n) return -1;
    const double t = std::trunc(*n);
    if (t < -1 || t > static_cast<double>(std::numeric_limits<int>::max())) return -1;
    return static_cast<int>(t);
}

}  // namespace

PayloadPaintStyle PayloadPaintStyle::fromElement(const PdElement& e) {
    PayloadPaintStyle s;
    s.base = PdDrawingStyle::fromElement(e);
    s.lineMul = s.base.lineMul;
    s.lineColour = parseHexColour(e.at("lineColor"), 0xFFDC2626u);
    s.centreColour = parseHexColour(e.at("centerFontColor"), 0xFF111827u);
    s.sideColour = parseHexColour(e.at("sideFontColor"), 0xFF111827u);
    s.dimensionColour = parseHexColour(e.at("dimensionColor"), 0xFF2563EBu);
    const std::string sizing = e.text("sideFontSizing");
    // A missing setting means "auto", and likewise "shrink" for the strategy below. Both must hold
    // before paintSideLabelAlongSide reduces a text.
    s.sideFontSizingAuto = sizing.empty() || sizing == "auto";
    const std::string strategy = e.text("shortLabelStrategy");
    s.shrinkShortLabels = strategy.empty() || strategy == "shrink";
    s.sideLabelBackground = !isFalse(e.at("sideLabelBackground"));
    s.cadDimensions = e.text("dimensionStyle") == "cad";
    // The lower limits apply after the fallback, so a stored offset of 1 becomes 2.
    s.dimensionOffset = std::max(looseDoubleNonZeroOr(e.at("dimensionOffset"), 7), 2.0);
    s.dimensionArrowSize = std::max(looseDoubleNonZeroOr(e.at("dimensionArrowSize"), 2.5), 1.0);
    s.dimensionEndStyle = e.text("dimensionEndStyle");
    if (s.dimensionEndStyle.empty()) s.dimensionEndStyle = "none";
    s.dimensionTextAbove = isTrue(e.at("dimensionTextAbove"));
    s.dimensionLineWidth = looseDoubleOr(e.at("dimensionLineWidth"), 0);
    // The presence of the key decides, not its value: a stored null switches the plate off, while
    // an absent key follows the side label setting.
    s.dimensionTextBackground = e.map.contains("dimensionTextBackground")
                                    ? isTrue(e.at("dimensionTextBackground"))
                                    : s.sideLabelBackground;
    const PdJson& halo = e.at("dimensionTextHalo");
    // No value means the white halo, whose width paintCadDimensionLabel derives from the text
    // size. Any text but "none" is read as a colour and uses dimensionHaloRatio for its width,
    // even when the colour falls back to white.
    if (halo.is_null()) {
        s.dimensionHalo = Halo::white;
    } else if (jsonText(halo) == "none") {
        s.dimensionHalo = Halo::none;
    } else {
        s.dimensionHalo = Halo::colour;
        s.dimensionHaloColour = parseHexColour(halo, kPdWhite);
    }
    s.dimensionHaloRatio =
        std::clamp(looseDoubleNonZeroOr(e.at("dimensionTextHaloRatio"), 0.08), 0.02, 0.3);
    return s;
}

PayloadPass::PayloadPass(const PdElement& element_, const PdJson& payloadMap_,
                         const IdentityOffsets& identityOffsets_)
    : element(element_),
      payloadMap(payloadMap_),
      identityOffsets(identityOffsets_),
      style(PayloadPaintStyle::fromElement(element_)),
      payload(DrawingPayload::fromJson(payloadMap_)) {
    // Labels that name a shape whose labels are hidden leave the pass here; an index outside the
    // shape list names no shape, so its label stays.
    const PdJson& list = jsonListOrEmpty(jsonAt(payloadMap, "labels"));
    int index = 0;
    for (const PdJson& raw : list) {
        PayloadLabelEntry entry;
        entry.index = index;
        // Indexes the parsed labels in step with the raw list, so DrawingPayload::fromJson must
        // yield one label for every raw entry, malformed ones included.
        entry.label = payload.labels[static_cast<std::size_t>(index)];
        // A pointer into the payload map rather than a copy, so the map must outlive the pass.
        entry.raw = &jsonMapOrEmpty(raw);
        entry.shapeIdx = truncatedIndex(jsonAt(*entry.raw, "shapeIdx"));
        // Counted before the hidden check, so an entry keeps its position in the stored list even
        // when earlier labels are dropped. Identity offsets and placed dimensions are looked up by
        // that number.
        ++index;
        if (entry.shapeIdx >= 0 &&
            static_cast<std::size_t>(entry.shapeIdx) < payload.shapes.size() &&
            payload.shapes[static_cast<std::size_t>(entry.shapeIdx)].labelsHidden) {
            continue;
        }
        labels.push_back(std::move(entry));
    }
}

// Labels that name no valid shape are oriented about the centre of the whole payload instead.
PdVecPoint PayloadPass::referenceCentre(int shapeIdx) const {
    if (shapeIdx >= 0 && static_cast<std::size_t>(shapeIdx) < payload.shapes.size()) {
        const PayloadShape& s = payload.shapes[static_cast<std::size_t>(shapeIdx)];
        return {s.x + s.w / 2, s.y + s.h / 2};
    }
    return {W() / 2, H() / 2};
}

PdVecPoint PayloadPass::identityOffset(int labelIndex) const {
    const auto it = identityOffsets.find(labelIndex);
    return it == identityOffsets.end() ? PdVecPoint{} : it->second;
}

std::string PayloadPass::sideModeOf(const PayloadLabelEntry& entry) const {
    const std::string& own = entry.label.sideMode;
    // A label's own mode counts only when per-plot modes are on and it is one of the four known
    // words; an empty or unknown one falls back to the drawing-wide mode.
    if (style.base.sideLabelPerPlot &&
        (own == "line" || own == "inside" || own == "outside" || own == "dimension")) {
        return own;
    }
    return style.base.sideLabelMode;
}

// The visibility setting is tested before the switches of the individual kinds, so "none" hides
// everything and "dag-only" leaves just identity labels, which still need their own switches.
bool PayloadPass::mayPaint(const PayloadLabelEntry& entry) const {
    const PdDrawingStyle& s = style.base;
    if (s.labelVisibility == "none") return false;
    if (s.labelVisibility == "dag-only" && !entry.isIdentity()) return false;
    if (entry.isSide()) return s.dimensionSource == "desk" && s.showDimensions;
    if (entry.isDiagonal()) return s.showDiagonals;
    if (entry.isIdentity()) return s.plotIdentityMode != "none" && s.showPlotNumbers;
    return true;
}

std::string PayloadPass::identityText(const PayloadLabelEntry& entry) const {
    const PayloadLabel& l = entry.label;
    // Serial mode is tested first, so it shows the serial text even when the visibility is
    // "dag-only". An empty number falls back to the plain text.
    if (style.base.plotIdentityMode == "serial")
        return l.serialText.empty() ? l.text : l.serialText;
    if (style.base.plotIdentityMode == "dag" || style.base.labelVisibility == "dag-only") {
        return l.dagText.empty() ? l.text : l.dagText;
    }
    return l.text;
}

double PayloadPass::sideFontSize(const PayloadLabelEntry& entry) const {
    // The floor keeps the size above zero, which layOutCadDimensions relies on when it divides by
    // it.
    return std::max(entry.label.fontSize * style.base.sideMul, 0.1);
}

double PayloadPass::identityFontSize(const PayloadLabelEntry& entry) const {
    return std::max(entry.label.fontSize * style.base.centerMul * style.base.plotIdentityScale,
                    4.0);
}

double PayloadPass::centreFontSize(const PayloadLabelEntry& entry) const {
    return std::max(entry.label.fontSize * style.base.centerMul, 6.0);
}

void paintTurnedText(VectorCanvas& canvas, const std::string& text, PdVecPoint centre,
                     double degrees, double size, ArgbColour colour, bool bold,
                     std::optional<ArgbColour> halo, double haloWidth) {
    // Written as a negated comparison so that a NaN size is rejected along with zero and negative
    // ones.
    if (text.empty() || !(size > 0)) return;
    const bool turned = degrees != 0;
    if (turned) {
        canvas.pushOpacity(1.0);
        rotateAbout(canvas, centre, degrees);
    }
    canvas.drawTextMiddle(text, colour, bold, centre.x, centre.y, size, PdTextAlign::centre, halo,
                          haloWidth);
    if (turned) canvas.popGroup();
}

PayloadPicture paintDrawingPayload(const PdElement& element,
                                   const IdentityOffsets& identityOffsets) {
    // Static because the pass keeps referring to the map it was given; an element without a
    // payload is painted from this empty one.
    static const PdJson kEmptyMap = PdJson::object();
    const PdJson* raw = element.rawPayload();
    PayloadPass pass(element, raw ? *raw : kEmptyMap, identityOffsets);

    // The map picture lies under everything else.
    if (pass.payload.mapImageDataUrl && !pass.payload.mapImageDataUrl->empty() &&
        pass.style.base.showMapBackground) {
        pass.canvas.drawImage(*pass.payload.mapImageDataUrl, {0, 0, pass.W(), pass.H()});
    }
    paintPayloadShapes(pass);
    reserveIdentityBoxes(pass);
    // Has to precede paintPayloadLabels, which looks up the placed dimensions. It and
    // paintPayloadDimensions require different dimension sources, so at most one of the two does
    // anything for a given element.
    layOutCadDimensions(pass);
    paintPayloadDimensions(pass);
    paintPayloadLabels(pass);

    PayloadPicture picture;
    picture.ops = pass.canvas.finish();
    picture.sideLabels = std::move(pass.sideLabels);
    picture.identityLabels = std::move(pass.identityLabels);
    return picture;
}

}  // namespace quillmark::print_page
