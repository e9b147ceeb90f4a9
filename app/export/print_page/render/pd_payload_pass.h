#pragma once
// One painting pass of a drawing payload: the element's display keys as the painter reads them,
// the labels that take part, the boxes reserved so far and the CAD dimensions laid out for the
// label pass. Shared by the shape, label and dimension painters of the payload; nothing outside
// the payload painter uses it.

#include <map>
#include <string>
#include <vector>

#include "export/drawing/pd_payload_geometry.h"
#include "export/drawing/pd_payload_lanes.h"
#include "export/print_page/model/drawing_names.h"
#include "export/print_page/model/pd_json_names.h"
#include "export/print_page/model/pd_payload.h"
#include "export/print_page/render/pd_page_recording.h"
#include "export/print_page/render/pd_payload_painter.h"

namespace quillmark::print_page {

// The element keys the payload painter reads, beyond the shared drawing style.
struct PayloadPaintStyle {
    PdDrawingStyle base;
    double lineMul = 1;  // 0 or unreadable reads as 1
    ArgbColour lineColour = 0xFFDC2626u;
    ArgbColour centreColour = 0xFF111827u;
    ArgbColour sideColour = 0xFF111827u;
    ArgbColour dimensionColour = 0xFF2563EBu;
    bool sideFontSizingAuto = true;
    bool shrinkShortLabels = true;
    bool sideLabelBackground = true;
    bool cadDimensions = false;
    double dimensionOffset = 7;       // at least 2
    double dimensionArrowSize = 2.5;  // at least 1
    std::string dimensionEndStyle = "none";
    bool dimensionTextAbove = false;
    double dimensionLineWidth = 0;  // used only above 0
    bool dimensionTextBackground = true;
    enum class Halo { white, none, colour } dimensionHalo = Halo::white;
    ArgbColour dimensionHaloColour = kPdWhite;
    double dimensionHaloRatio = 0.08;  // 0.02..0.3

    static PayloadPaintStyle fromElement(const PdElement& element);
};

// One label of the payload's list that survived the labelsHidden filter.
struct PayloadLabelEntry {
    int index = 0;  // in the payload's "labels"
    PayloadLabel label;
    const PdJson* raw = nullptr;  // the label's map (an empty map for a non-map entry)
    int shapeIdx = -1;

    bool isIdentity() const { return label.isIdentity(); }
    bool isSide() const { return label.kind == "seg"; }
    bool isDiagonal() const { return label.kind == "diag"; }
};

struct PayloadPass {
    const PdElement& element;
    const PdJson& payloadMap;
    const IdentityOffsets& identityOffsets;
    PayloadPaintStyle style;
    DrawingPayload payload;
    std::vector<PayloadLabelEntry> labels;
    VectorCanvas canvas;
    std::vector<LabelBox> reserved;
    std::map<int, PlacedDimension> cadDimensions;  // by label index
    std::vector<PlacedSideLabel> sideLabels;
    std::vector<PlacedIdentityLabel> identityLabels;

    PayloadPass(const PdElement& element, const PdJson& payloadMap,
                const IdentityOffsets& identityOffsets);

    double W() const { return payload.W; }
    double H() const { return payload.H; }
    // The centre of the box of the shape the label names, or the middle of the drawing.
    PdVecPoint referenceCentre(int shapeIdx) const;
    // The identity offset of a label, (0, 0) when it has none.
    PdVecPoint identityOffset(int labelIndex) const;
    // The side label mode of a "seg" label: its own mode when the element lets each label choose
    // and it names one of the four, else the element's mode.
    std::string sideModeOf(const PayloadLabelEntry& entry) const;
    // Whether the label may be painted under the element's visibility keys.
    bool mayPaint(const PayloadLabelEntry& entry) const;
    // The identity text the identity mode asks for.
    std::string identityText(const PayloadLabelEntry& entry) const;
    // Font sizes of the three label families.
    double sideFontSize(const PayloadLabelEntry& entry) const;
    double identityFontSize(const PayloadLabelEntry& entry) const;
    double centreFontSize(const PayloadLabelEntry& entry) const;
};

// Step by step, in the order paintDrawingPayload calls them.
void paintPayloadShapes(PayloadPass& pass);
void paintPayloadHatch(VectorCanvas& canvas, const PdJson& hatch,
                       const std::vector<PdVecPoint>& polygon, double lineMul);
void reserveIdentityBoxes(PayloadPass& pass);
void layOutCadDimensions(PayloadPass& pass);
void paintPayloadDimensions(PayloadPass& pass);
void paintPayloadLabels(PayloadPass& pass);
// Case of the label pass: a side label in "dimension" mode drawn as its placed CAD dimension.
void paintCadDimensionLabel(PayloadPass& pass, const PayloadLabelEntry& entry);

// Paints one text centred on `centre`, turned by `degrees` inside its own group when turned.
void paintTurnedText(VectorCanvas& canvas, const std::string& text, PdVecPoint centre,
                     double degrees, double size, ArgbColour colour, bool bold,
                     std::optional<ArgbColour> halo, double haloWidth);

}  // namespace quillmark::print_page
