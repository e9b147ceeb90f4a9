#pragma once
// What leaves the hand sketch editor: the report page (a 1240 px wide PNG headed by the report
// details, with the drawing, the plot table, the area totals, the legend and the footnote), the
// PNG picture of the drawing, the table of file outputs, and the drawing handed to Print Desk
// (closed plots in feet, open polylines, labels and a picture of fills, hatches and symbols).
// Everything here reads the document at the moment it is called and keeps nothing.

#include <QSizeF>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/handoffs/pd_handoff_builder.h"
#include "tools/hand_sketch/document/sketch_document.h"

class QPainter;

namespace quillmark::sketch {

inline constexpr const char* kSketchHandoffSource = "hand_sketch_digital_report";
inline constexpr const char* kSketchHandoffVersion = "2.3";
inline constexpr const char* kSketchReportTitle = "হাত নকশা রিপোর্ট";
inline constexpr double kSketchReportWidth = 1240;

// One file output of the Print / Save sheet.
struct SketchOutputFormat {
    const char* key;
    const char* label;
    const char* suffix;  // appended to the stem
    const char* mime;
    bool needsReady;
};
// "report", "reportpng", "png", "svg", "dxf", "project", in the sheet's order.
const std::array<SketchOutputFormat, 6>& sketchOutputFormats();
const SketchOutputFormat* sketchOutputFormat(const std::string& key);

// The report header's details line: mouza, khatian and dag (the last two in Bengali digits),
// each only when filled, joined by "   ·   ".
std::string sketchReportDetailsLine(const SketchReportInfo& report);

// One text of the report page as laid out: top-left corner, wrap width, pixel size, weight,
// colour and alignment inside the width; `height` is the wrapped height at line height 1.45.
struct SketchReportText {
    std::string text;
    double x = 0;
    double y = 0;
    double width = 0;
    double size = 16;
    bool bold = false;
    bool alignRight = false;
    std::uint32_t color = 0x0F1B2D;
    double height = 0;
};

// The report page before it is painted: every text in drawing order, the rules (y of each
// 1.2 px line from x 64 to 1176), the legend swatches and the page height.
struct SketchReportLayout {
    std::vector<SketchReportText> texts;
    std::vector<double> rules;
    struct Swatch {
        double x = 0;
        double y = 0;
        int entry = 0;
    };
    std::vector<Swatch> swatches;
    double height = 0;
    // Where the section after the plot table and totals (legend or footer) starts.
    double afterTotals = 0;
    const SketchReportText* find(const std::string& text) const;
};

// Lays the report page out for the document; `today` is the date text after "তারিখ: ".
SketchReportLayout sketchReportLayout(const SketchDocument& document, const std::string& today);
// The report page as PNG bytes; none when the page cannot be encoded.
std::optional<std::vector<std::uint8_t>> renderSketchReportPage(const SketchDocument& document);
std::optional<std::vector<std::uint8_t>> renderSketchReportPage(const SketchDocument& document,
                                                                const std::string& today);
// The drawing picture (twice `sketchPictureSize`) as PNG bytes; none when it cannot be encoded.
std::optional<std::vector<std::uint8_t>> renderSketchPicture(const SketchDocument& document);

// The drawing as Print Desk takes it, in feet (drawing points times the feet per drawing unit):
// visible plots of 3 or more corners without hidden sides become closed shapes with their solved
// area, diagonal and side texts, curves and corner names; the visible sides of plots with hidden
// sides and then the visible lines become polylines; two-point dimensions that do not belong to a
// plot's corners become dimensions, other dimension texts, free texts and mark labels become
// labels. `needsPicture` is set when something only a picture carries is there (a visible mark, a
// text with a leader, a closed plot with a fill or a hatch).
struct SketchHandoffModel {
    std::vector<PlotShapeInput> plots;
    std::vector<std::optional<double>> areas;  // square feet, one per plot
    std::vector<LineInput> lines;
    std::vector<SegmentInput> dimensions;
    std::vector<TextInput> labels;
    bool needsPicture = false;
};
SketchHandoffModel buildSketchHandoffModel(const SketchDocument& document);

// The fills, hatches, leaders and symbols painted into Print Desk's frame, as a PNG data URL.
std::optional<std::string> renderSketchOverlayDataUrl(const SketchDocument& document,
                                                      const HandoffFit& frame);

// The Print Desk hand-off of the drawing under `title`; none without a closed plot.
std::optional<Json> buildSketchPrintDeskHandoff(const SketchDocument& document,
                                                const std::string& title);

}  // namespace quillmark::sketch
