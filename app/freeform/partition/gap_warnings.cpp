#include "freeform/partition/gap_warnings.h"

#include "freeform/measure/measurement_keys.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {
namespace {

// A tenth of a foot as a whole number; written the way the stored keys have always been written
// (no "-0", no decimals).
std::string tenths(double value) {
    return jsNumberText(roundHalfUp(value * 10));
}

}  // namespace

std::string gapWarningKey(int plotIndex, int vertexIndex, PlanePoint point) {
    return std::to_string(plotIndex) + ":" + std::to_string(vertexIndex) + ":" + tenths(point.x) +
           ":" + tenths(point.y);
}

}  // namespace quillmark::freeform
