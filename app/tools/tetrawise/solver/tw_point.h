#pragma once
// A point of the quadrilateral tool's plot frame, in feet.

#include <string>
#include <vector>

namespace quillmark::tetrawise {

struct TwPt {
    double x = 0;
    double y = 0;

    // "TwPt(x, y)" with the numbers as plain number texts.
    std::string toString() const;
    friend bool operator==(const TwPt&, const TwPt&) = default;
};

using TwPolygon = std::vector<TwPt>;

}  // namespace quillmark::tetrawise
