#include "freeform/measure/outline_inputs.h"

#include "freeform/document/mouza_records.h"
#include "freeform/measure/measurement_keys.h"

namespace quillmark::freeform {

OutlineInputs measurementInputsFromOutline(const std::vector<PlanePoint>& points) {
    // The traced plots' measurements take the same sides and diagonals; one computation serves
    // both.
    OutlineInputs inputs;
    // A single point has no side to measure.
    if (points.size() < 2) return inputs;
    const MouzaMeasurements measured = MouzaMeasurements::fromOutline(points);
    for (const LengthMeasurement& side : measured.sides)
        inputs[sideKey(static_cast<int>(side.p1))] = side.length;
    for (const LengthMeasurement& diagonal : measured.diagonals)
        inputs[diagonalKey(static_cast<int>(diagonal.p1), static_cast<int>(diagonal.p2))] =
            diagonal.length;
    return inputs;
}

}  // namespace quillmark::freeform
