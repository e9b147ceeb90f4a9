#pragma once
// Text forms of small shared records and the messages of the sheet tools' transfer and fitting
// problems, and the value tests that painters use to decide whether to paint again.

#include <QColor>
#include <QRectF>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/common/text_forms.h"
#include "shell/enums/sheet_tool_enums.h"

namespace quillmark {

// The message shown for a problem of sending maps from the Rescaler to Primer Measure.
std::string rescTransferProblemMessage(RescTransferProblem problem);
// The message shown for a control-point fitting error.
std::string rescAlignErrorMessage(RescAlignError error);

// "tile(left,top,right,bottom → columns×rows)".
std::string tileGridText(long long left, long long top, long long right, long long bottom,
                         long long columns, long long rows);
// "#rrggbb" in lower-case hexadecimal digits; the alpha is not part of it. (The titled-value,
// labelled-detail and RGB-number forms are in shell/common/text_forms.h.)
std::string rgbColourText(const QColor& colour);

// One colour of a KML document: a 32-bit value 0xAARRGGBB.
struct KmlColor {
    std::uint32_t value = 0;
    bool operator==(const KmlColor&) const = default;
};
// The colour's four bytes in KML order (alpha, blue, green, red), two lower-case hexadecimal
// digits each: 0xFFDC2626 gives "ff2626dc".
std::string formatKmlColor(KmlColor colour);
// "KmlColor(" + the KML form + ")".
std::string kmlColorText(KmlColor colour);

// Repaint tests: a real number counts as changed when it differs, and always when either side
// is not a number; a list when its length or any element changed.
bool numberChanged(double before, double now);
bool numbersChanged(const std::vector<double>& before, const std::vector<double>& now);

// The highlight drawn around a control: its rectangle and corner radius. Equal when both
// rectangles and both radii are equal; a not-a-number anywhere is never equal.
struct HighlightShape {
    QRectF rect;
    double radius = 12;
    bool operator==(const HighlightShape& other) const;
};

}  // namespace quillmark
