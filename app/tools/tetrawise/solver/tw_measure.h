#pragma once
// Small pure functions shared by the whole quadrilateral tool: the careful hypotenuse every
// length rests on, the feet-and-inches text of a length, rounding, polygon area and centroid,
// colour texts and the named corners of a work state.

#include <QColor>
#include <string>
#include <string_view>
#include <vector>

#include "tools/tetrawise/solver/tw_point.h"

namespace quillmark::tetrawise {

struct TwWorkState;

// sqrt(a^2 + b^2) without overflow or underflow; an infinity wins over NaN.
double robustHypot(double a, double b);
double twPointDistance(const TwPt& p, const TwPt& q);

// Nearest whole number, halves upwards (-2.5 gives -2); NaN and infinities unchanged.
double twRoundHalfUp(double x);

// "১২'" or "১২'৬\"" (feet, foot mark, inches, inch mark); empty for 0, negative or NaN.
std::string twFormatFeetInches(double feet);

// Half the absolute shoelace sum of the closed polygon; a sum of exactly zero gives 0.
double twShoelaceArea(const std::vector<TwPt>& points);

// The area centroid; the mean of the vertices for a polygon without area; (0, 0) for none.
TwPt twPolygonCentroid(const std::vector<TwPt>& points);

// "#abc" or "#aabbcc" (the "#" optional) as an opaque colour; anything else gives `fallback`.
QColor twColourFromHex(std::string_view text, const QColor& fallback = QColor(0x1E, 0x29, 0x3B));

// x unless it is 0 or NaN, else the fallback.
double twNonZeroOr(double x, double fallback);

// The corners of a work state; a missing corner throws std::out_of_range.
TwPt twCornerA(const TwWorkState& state);
TwPt twCornerB(const TwWorkState& state);
TwPt twCornerC(const TwWorkState& state);
TwPt twCornerD(const TwWorkState& state);

}  // namespace quillmark::tetrawise
