/*
 * Switches the stored measurement method and rewrites the inputs that the new method reads. It
 * checks the request first, then takes the solved corners, and then makes all document edits in a
 * single applyChange call. Which inputs are derived depends on whether the old and new methods use
 * corner angles; a switch between two methods that do not, such as diagonal to average, leaves the
 * numeric inputs alone.
 */
#include "freeform/choice/method_choice.h"

#include <optional>
#include <string>
#include <vector>

#include "freeform/choice/workspace_calculation.h"
#include "freeform/geometry/geometry_names.h"
#include "freeform/measure/measurement_keys.h"
#include "freeform/measure/measurement_plan.h"
#include "freeform/workspace/freeform_workspace.h"
#include "geometry/measure_geometry.h"

namespace quillmark::freeform {

using geometry::interiorAngleAt;
using geometry::pointDistance;

namespace {

bool usesCornerAngles(MeasurementMethod method) {
    return method == MeasurementMethod::angle || method == MeasurementMethod::tieLine;
}

bool isFormulaMethod(MeasurementMethod method) {
    return method == MeasurementMethod::brahmagupta || method == MeasurementMethod::average;
}

}  // namespace

void chooseMeasurementMethod(FreeformWorkspace& workspace, MeasurementMethod method) {
    const int n = static_cast<int>(workspace.document().points.size());
    if (isFormulaMethod(method) && n <= 3) {
        workspace.showError("এই পদ্ধতির জন্য কমপক্ষে চার বাহু প্রয়োজন।");
        return;
    }
    // A stored name that yields no method counts as diagonal, so choosing diagonal then returns
    // without an undo step.
    const MeasurementMethod old =
        measurementMethodFromName(workspace.document().measurementMethod.value_or(""))
            .value_or(MeasurementMethod::diagonal);
    if (old == method) return;

    // Taken before the change, while the document still holds the old method and its inputs.
    std::vector<PlanePoint> solved = solvedCorners(workspace);
    // A partial solution is not used: there must be one solved corner for each point, or the index
    // j would not fit both lists.
    const bool haveShape = static_cast<int>(solved.size()) == n && n > 0;

    std::optional<std::string> message;
    workspace.applyChange([&](ProjectDocument& document) {
        document.measurementMethod = std::string(enumName(method));
        if (usesCornerAngles(method)) {
            // An entry mode already chosen is kept.
            if (!document.diagonalEntryMode) document.diagonalEntryMode = "pattern";
            if (haveShape) {
                for (int j = 0; j < n; ++j) {
                    const std::optional<double> angle = interiorAngleAt(solved, j);
                    // A corner without a positive angle keeps whatever input it had.
                    if (angle && *angle > 0) document.numericInputs[angleInputKey(j)] = *angle;
                }
                message = "বাস্তব shape থেকে নির্ণীত কোণ বসেছে—এখন কোণ দিয়ে এডিট করতে পারবেন।";
            }
        } else if (usesCornerAngles(old)) {
            if (haveShape) {
                for (int j = 0; j < n; ++j) {
                    // Starting at j + 2 skips the side from j to its neighbour. With n = 5 the
                    // pairs are 0-2, 0-3, 1-3, 1-4 and 2-4; 0-4 is skipped below.
                    for (int l = j + 2; l < n; ++l) {
                        if (j == 0 && l == n - 1) continue;  // that pair is the closing side
                        document.numericInputs[diagonalKey(j, l)] =
                            pointDistance(solved[static_cast<std::size_t>(j)],
                                          solved[static_cast<std::size_t>(l)]);
                    }
                }
                document.diagonalEntryMode = "pattern";
                message = "বাস্তব shape থেকে নির্ণীত কর্ণ বসেছে—এখন কর্ণ দিয়ে এডিট করতে পারবেন।";
            } else {
                // Without a shape to derive from, the sections are chosen again.
                document.diagonalEntryMode.reset();
            }
        }
        // The tie-line confirmation outlives this switch only when the new method is the tie line.
        if (method != MeasurementMethod::tieLine)
            document.unknownKeys.erase("tieLinePatternConfirmed");
    });
    if (message) workspace.showToast(*message);
}

}  // namespace quillmark::freeform
