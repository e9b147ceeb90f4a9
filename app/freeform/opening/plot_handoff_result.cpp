/*
 * Sends the workspace's shape to the land measurement tool and opens the plot that comes back.
 * exportLandMeasurementResult fills gaps in the entered inputs from the solved corners, and
 * openLandMeasurement starts the tool and narrows its closing value to a map or nothing. Opening
 * is asynchronous and the workspace may close meanwhile, so a WorkspaceRef travels with the future
 * and applyAnswer asks it again before importing the answer through importHandoffPlot.
 */
#include "freeform/opening/plot_handoff_result.h"

#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "freeform/geometry/boundary_geometry.h"
#include "freeform/opening/plot_handoff_apply.h"
#include "freeform/opening/plot_handoff_import.h"
#include "freeform/workspace/freeform_workspace.h"
#include "freeform/workspace/workspace_ref.h"
#include "shell/common/json_text.h"
#include "shell/launcher/tool_launcher.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark::freeform {
namespace {

double distance(const PlanePoint& a, const PlanePoint& b) {
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A usable entered length: a finite, non-zero number.
bool keepsEnteredLength(const Json& inputs, const std::string& key) {
    const auto found = inputs.find(key);
    if (found == inputs.end() || !found->is_number()) return false;
    const double value = found->get<double>();
    return std::isfinite(value) && value != 0;
}

// The curve height entered for a side; NaN when there is none.
double enteredHeight(const Json& inputs, const std::string& edge) {
    // NaN lets the caller drop missing, zero and negative heights with the single test `!(h > 0)`.
    const auto found = inputs.find("curve_" + edge);
    if (found == inputs.end() || !found->is_number()) return std::nan("");
    return found->get<double>();
}

// The document's inputs as it writes them: the numeric ones, then the others in their order.
Json writtenInputs(const ProjectDocument& document) {
    Json inputs = Json::object();
    for (const auto& [key, value] : document.numericInputs) inputs[key] = value;
    for (const auto& [key, value] : document.otherInputs.items()) {
        // A key held in both stores keeps its numeric value.
        if (document.numericInputs.find(key) == document.numericInputs.end()) {
            inputs[key] = deepCopyJson(value);
        }
    }
    return inputs;
}

// The tool's route result as a hand-off map; anything else counts as no answer.
std::optional<Json> answerMap(const std::any& answer) {
    // The pointer form of any_cast gives null on another type instead of throwing, and it matches
    // the exact type, so a bare map and an optional map are asked for one after the other. An
    // empty `any` matches neither and ends as none.
    if (const auto* map = std::any_cast<Json>(&answer)) {
        if (map->is_object()) return *map;
        return std::nullopt;
    }
    if (const auto* maybe = std::any_cast<std::optional<Json>>(&answer)) {
        if (*maybe && (*maybe)->is_object()) return *maybe;
    }
    return std::nullopt;
}

framework::Future<std::optional<Json>> openLandMeasurement(QWidget* context,
                                                           LandMeasurementArguments arguments) {
    // Without the land measurement screen in the build the builder is empty and the launcher
    // shows its unavailable dialog; the answer is then none.
    return openToolWithPayload(
               context, kLandMeasurementSlug,
               handoffScreenBuilder(kLandMeasurementSlug, std::any(std::move(arguments))))
        .then([](const std::any& answer) { return answerMap(answer); });
}

// Opens a plot the tool answered with in the workspace, unless the workspace is gone by now.
framework::Future<bool> applyAnswer(framework::Future<std::optional<Json>> answered,
                                    const WorkspaceRef& ref) {
    return answered.then([ref](const std::optional<Json>& answer) {
        // This runs once the tool has closed, so the workspace is looked up only now; a pointer
        // taken earlier could be stale.
        FreeformWorkspace* ws = ref.get();
        if (!answer || ws == nullptr) return false;
        // An answer map without usable corners still goes on, as a load result with the error text
        // and no document.
        return applyReceivedPlot(*ws, std::any(plotLoadResultOf(importHandoffPlot(*answer))));
    });
}

}  // namespace

Json exportLandMeasurementResult(const RecordMap<CurveSpec>& curves, const Json& inputs,
                                 const std::vector<PlanePoint>& points, std::int64_t createdAtMs) {
    // Works on a copy, so the caller's inputs stay as entered; inputs that are not a map count as
    // empty.
    Json completed = inputs.is_object() ? deepCopyJson(inputs) : Json::object();
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string key = "side_" + std::to_string(i);
        // An entered side wins over the solved one; the solved length fills in for a missing, zero
        // or non-numeric entry. The remainder closes the ring: with four corners, side_3 runs from
        // corner 3 to corner 0.
        if (!keepsEnteredLength(completed, key))
            completed[key] = distance(points[i], points[(i + 1) % n]);
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            // Unlike the sides, diagonals take the solved length even when one was entered, so
            // they agree with the corners sent. The key names match those of handoffLengthInputs.
            completed["diag_" + std::to_string(i) + "_" + std::to_string(j)] =
                distance(points[i], points[j]);
        }
    }

    Json curveMap = Json::object();
    for (const auto& [edge, curve] : curves) {
        const double h = enteredHeight(completed, edge);
        if (!(h > 0)) continue;
        Json sent = Json::object();
        // Every type but parabolic is sent as an arc.
        sent["type"] = curve.type == "parabolic" ? "parabolic" : "arc";
        sent["t"] = 0.5;
        // The height comes from the inputs, the direction from the curve: an entered 2.5 with a
        // curve sagitta of -1 is sent as -2.5.
        sent["sagitta"] = curve.sagitta < 0 ? -h : h;
        sent["measurementMode"] = "midpoint";
        curveMap[edge] = std::move(sent);
    }

    Json out = Json::object();
    out["kind"] = kFreeformResultHandoffKind;
    out["version"] = 1;
    out["createdAt"] = createdAtMs;
    Json corners = Json::array();
    for (const PlanePoint& p : points) corners.push_back(Json{{"x", p.x}, {"y", p.y}});
    out["points"] = std::move(corners);
    // Moved only here, because the curve loop above still reads heights from it.
    out["inputs"] = std::move(completed);
    out["curves"] = std::move(curveMap);
    out["measurementStrategy"] = "diagonal";
    return out;
}

Json exportLandMeasurementResult(const RecordMap<CurveSpec>& curves, const Json& inputs,
                                 const std::vector<PlanePoint>& points) {
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return exportLandMeasurementResult(curves, inputs, points, now.count());
}

framework::Future<std::optional<Json>> openLandMeasurementWithResult(QWidget* context,
                                                                     Json payload) {
    LandMeasurementArguments arguments;
    arguments.answer = std::move(payload);
    arguments.returnToCaller = true;
    return openLandMeasurement(context, std::move(arguments));
}

// Leaves `answer` at its default, the one difference from openLandMeasurementWithResult: the tool
// is given no shape to start from.
framework::Future<std::optional<Json>> openLandMeasurementForPlot(QWidget* context) {
    LandMeasurementArguments arguments;
    arguments.returnToCaller = true;
    return openLandMeasurement(context, std::move(arguments));
}

framework::Future<bool> loadPlotFromLandMeasurement(QWidget* context,
                                                    FreeformWorkspace& workspace) {
    return applyAnswer(openLandMeasurementForPlot(context), WorkspaceRef(workspace));
}

framework::Future<bool> measureInLandMeasurement(QWidget* context, FreeformWorkspace& workspace) {
    const ProjectDocument& document = workspace.document();
    const std::vector<PlanePoint> solved = exactBoundaryPoints(document);
    if (solved.size() < 3) {
        workspace.showError(kNoSolvedShapeMessage);
        return framework::readyFuture(false);
    }
    // The payload holds its own values, so edits made to the workspace while the tool is open do
    // not reach it.
    Json payload = exportLandMeasurementResult(document.curves, writtenInputs(document), solved);
    return applyAnswer(openLandMeasurementWithResult(context, std::move(payload)),
                       WorkspaceRef(workspace));
}

}  // namespace quillmark::freeform
