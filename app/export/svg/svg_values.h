#pragma once
// The value parsers of the SVG reader: number lists, lengths with units, transform lists, and
// path data with elliptical arcs turned into cubic curves. Pure functions over text; none of
// them fails: unreadable text gives none, the identity or an empty path.

#include <optional>
#include <string_view>
#include <vector>

#include "export/drawing/vector_path.h"

namespace quillmark {

// x' = a x + c y + e, y' = b x + d y + f.
struct SvgTransform {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    bool isFinite() const;
    // This × other: `other` applies first.
    SvgTransform operator*(const SvgTransform& other) const;
    double mapX(double x, double y) const { return a * x + c * y + e; }
    double mapY(double x, double y) const { return b * x + d * y + f; }
    bool operator==(const SvgTransform&) const = default;
};

// The length of the number that starts at `pos` (an optional sign, digits with an optional point
// and fraction or a point with digits, an optional exponent), 0 when none starts there.
std::size_t svgNumberLength(std::string_view text, std::size_t pos);
// The value of a text the number pattern matched; beyond the range of a double it is ±infinity
// (or ±0 for too small a magnitude). Independent of the process locale.
double svgNumberValue(std::string_view number);
// The whole text as one number (blanks at the ends allowed), or none.
std::optional<double> svgWholeNumber(std::string_view text);

// Every number in the text, in order; anything between them separates them.
std::vector<double> parseSvgNumberList(std::string_view text);

// A length in user units: "%" of the reference (none without one), pt, mm, cm and in converted
// at 96 per inch, any other unit (px, em, none) taken as it is. None for no text, an empty text
// or a text that does not begin with a number.
std::optional<double> parseSvgLength(std::optional<std::string_view> text,
                                     std::optional<double> reference = std::nullopt);

// matrix, translate, scale, rotate (about an optional centre), skewX and skewY, multiplied in
// list order; the identity for no text.
SvgTransform parseSvgTransform(std::optional<std::string_view> text);

// The "d" attribute as a path. Stops after 1,000,000 steps.
VectorPath parseSvgPathData(std::string_view text);

// The SVG arc from (x1, y1) to (x2, y2) as up to 16 cubic segments (no move before the first),
// or a line when a radius is 0 or the end points coincide.
void appendSvgArc(VectorPath& path, bool largeArc, bool sweep, double x1, double y1, double rx,
                  double ry, double rotationDegrees, double x2, double y2);

// Every point of every segment mapped through the transform; verbs unchanged.
VectorPath transformedSvgPath(const VectorPath& path, const SvgTransform& transform);
// Whether every number of the path is finite.
bool isFiniteSvgPath(const VectorPath& path);

}  // namespace quillmark
