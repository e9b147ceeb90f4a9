#include "freeform/partition/gap_warning_record.h"

#include "freeform/partition/gap_warnings.h"
#include "shell/common/number_text.h"

namespace quillmark::freeform {

double GapWarning::distance() const {
    return boundaryDistance(vertexPoint, nearestPoint);
}

std::string GapWarning::key() const {
    return gapWarningKey(plotIndex, vertexIndex, nearestPoint);
}

std::string gapWarningText(const GapWarning& warning) {
    return "GapWarning(" + warning.key() + " d=" + toStringAsFixed(warning.distance(), 3) + ")";
}

}  // namespace quillmark::freeform
