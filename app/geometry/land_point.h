#pragma once
// A corner of a measured plot in feet, as the land measurement tool and the division engine work
// with it. Plain value type.

namespace quillmark::landmeasure {

struct LandPoint {
    double x = 0;
    double y = 0;
    bool operator==(const LandPoint&) const = default;
};

}  // namespace quillmark::landmeasure
