#pragma once
// The texts of a Primer Measure drawing: how a label's style is found (the label's own override
// in the item data, then the item data, then the drawing settings), the colour texts they store,
// and which labels each kind of item carries — text items, side lengths, the centre label of
// plots and circles, the radius of circles, diagonal lengths and vertex angles — with their
// texts, anchors and angles. The painter draws them and records each drawn item label as a
// PlacedLabel, which the drawing export reads to write the same labels into its files.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cad/colour_text.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_item_queries.h"

namespace quillmark::primer {

// The colour every label and outline falls back to when a stored colour cannot be read.
inline constexpr QRgb kDefaultLabelRgb = 0xFFDC2626;
// Every text of an item that is selected.
inline constexpr QRgb kSelectionRgb = 0xFF00BCD4;

// One drawn item label, as the painter placed it.
struct PlacedLabel {
    int itemIndex = -1;
    int sideIndex = -1;
    std::string key;
    // The rotated box's axis-aligned bounds around the anchor, grown by 4 screen pixels.
    QRectF bounds;
    // After the override's offset.
    QPointF anchor;
    QString text;
    // Radians, after the upright turn.
    double angle = 0;
    // After the override's size factor.
    double fontSize = 0;
    // The unrotated box.
    QSizeF boxSize;
    QColor textColor;
    QColor backgroundColor;
    bool background = false;
    double haloWidth = 0;
    double cornerRadius = 0;
};

struct LabelStyle {
    bool background = false;
    QColor backgroundColor = Qt::white;
    bool halo = false;
    QColor textColor;
};

// The value written as text (an absent value gives "null"), every "#" removed, read as a
// hexadecimal number n: the opaque colour of n's lower 24 bits ("#FFF" gives #000FFF); the
// default when the text does not read.
inline QColor parseHexColor(const nlohmann::ordered_json& value,
                            QColor defaultColour = QColor::fromRgba(kDefaultLabelRgb)) {
    return cad::parseHexColor(value, defaultColour);
}
// "#" and six lower-case hexadecimal digits of the colour's red, green and blue.
using cad::colorToHex;

// The item data key that holds an item's own value of a settings key: "lineColor", "textColor"
// and "dimensionColor" are the item's "color", "fontHeightFt" its "fontSizeFt", "newLineStyle"
// its "lineStyle", "newLineDashSpacing" its "dashSpacing"; every other key is itself.
std::string itemStyleKey(const std::string& settingsKey);
// The item's own value (present and not null), else the settings' value, else none.
const nlohmann::ordered_json* styleValue(const MeasureItem& item,
                                         const nlohmann::ordered_json& settings,
                                         const std::string& settingsKey);
// The override map of a label: data "nativeLabels"[name] when that is a map, else for side -1
// "labels"[name], else "segLabelOffsets"[side written in decimal]; none unless a map is found.
const nlohmann::ordered_json* labelOverride(const MeasureItem& item, const std::string& name,
                                            int sideIndex);
// The label's style by category ("text", "area", "dimension", else "label").
LabelStyle resolveLabelStyle(const nlohmann::ordered_json& settings, const MeasureItem& item,
                             const std::string& name, const QColor& colour, int sideIndex);
// 0.12 when the settings' "haloWidth" is "medium", else 0.08.
double haloFactor(const nlohmann::ordered_json& settings);

// The mean of the item's points; (0, 0) without points.
MeasurePoint labelAnchor(const MeasureItem& item);

// One label an item asks the painter to draw; `size` none means the item's base size.
struct LabelRequest {
    MeasurePoint anchor{0, 0};
    std::string text;
    QColor colour;
    std::string key;
    int sideIndex = -1;
    std::optional<double> size;
    double angle = 0;
};

// The label of a text item.
LabelRequest textItemLabel(const MeasureDocument& document, const MeasureItem& item);
// "r " and the radius in the side length units at the circle's right end; none unless the side
// lengths are shown and the item shows its side labels.
std::optional<LabelRequest> radiusLabel(const MeasureDocument& document, const MeasureItem& item);
// The side length labels of a plot, line or other kind, placed "outside", "inside" or "middle";
// `index` is the item's position (sides covered by a dimension item are left out for items of
// the document, not for drafts with -1).
std::vector<LabelRequest> sideLengthLabels(const MeasureDocument& document, const MeasureItem& item,
                                           int index, const std::string& placement);
// The text lines of the centre label (dag number, area, name), in that order.
std::vector<std::string> centreLabelLines(const MeasureDocument& document, const MeasureItem& item);
// The centre label of a plot or circle; none when it has no lines.
std::optional<LabelRequest> centreLabel(const MeasureDocument& document, const MeasureItem& item);
// The length label of the diagonal from point 0 to point j.
LabelRequest diagonalLabel(const MeasureDocument& document, const MeasureItem& item, int j);
// The inner angle at each point of a plot whose neighbours are apart from it.
std::vector<LabelRequest> vertexAngleLabels(const MeasureDocument& document,
                                            const MeasureItem& item);

}  // namespace quillmark::primer
