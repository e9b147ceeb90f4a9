#pragma once
// Adjusting a measured plot: the area the plot would get with one measurement changed, and the
// search for a new value of one measurement that brings the plot to a wanted area, either for
// the measurement the user has open or as the three changes that disturb the rest of the figure
// least. Every trial value is solved with the shape solver and measured with the formula area,
// the same computation as the calculation step. Logic only; the panels are
// plot_adjustment_panels.h.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "freeform/measure/measurement_plan.h"
#include "freeform/measure/shape_solver.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct AffectedMeasurement {
    std::string key;
    double relativeChange = 0;
    bool operator==(const AffectedMeasurement&) const = default;
};

struct MeasurementProposal {
    std::string key;
    double value = 0;    // feet or degrees
    double area = 0;     // square feet with that value
    double current = 0;  // the value the plan holds now
    SolvedPoints points;
    double relativeChange = 0;  // |value - current| / max(current, 0.001)
    std::vector<AffectedMeasurement> affected;
    double sideEffect = 0;
    double score = 0;
};

struct AreaSample {
    double value = 0;
    double area = 0;
    double difference = 0;  // area - target
};

struct TrialArea {
    std::optional<double> area;  // square feet
    SolvedPoints points;
};

// Measurement key -> value of a figure, in the order the values were taken.
using FigureValues = std::vector<std::pair<std::string, double>>;

// Whether a measurement key names an angle ("angle_...").
bool isAngleKeyText(std::string_view key);

// The plan with `value` stored under `key`.
MeasurementPlan planWithValue(const MeasurementPlan& plan, const std::string& key, double value);

// The solved shape and its area with the key at v; no area for a shape that does not close well
// (angle and tie-line closure above 0.005), misses a corner, has a triangle without area or a
// quadrilateral without positive area, or whose area is not finite and positive.
TrialArea areaWithValue(const MeasurementPlan& plan, const std::string& key, double value);

// The value of `key` whose shape has the target area, found by sampling the key's range and
// bisecting between samples on either side of the target; lengths in whole inches when `ftIn`.
// None when the key has no positive value or no sample comes close enough.
std::optional<MeasurementProposal> searchMeasurementForArea(const MeasurementPlan& plan,
                                                            const std::string& key, bool ftIn,
                                                            double target);
// searchMeasurementForArea, but none unless the target and the key's current value are positive.
std::optional<MeasurementProposal> proposeForMeasurement(const MeasurementPlan& plan,
                                                         const std::string& key, bool ftIn,
                                                         double target);
// At most three proposals over every candidate, least disturbing first.
std::vector<MeasurementProposal> smartRecommendations(const MeasurementPlan& plan, bool ftIn,
                                                      double target);
// Sides, the pattern's angles (angle method) or required diagonals (diagonal method), then the
// curve heights; only keys whose stored value is positive, without repeats.
std::vector<std::string> recommendationCandidates(const MeasurementPlan& plan);
// Sides, corner angles and candidate diagonals of a solved figure; empty when a point is absent.
FigureValues figureValues(const MeasurementPlan& plan, const SolvedPoints& points);
// The other measurements a proposal changes by more than half an inch (0.08 degrees for angles),
// largest relative change first, at most four.
std::vector<AffectedMeasurement> affectedMeasurements(const MeasurementPlan& plan,
                                                      const MeasurementProposal& proposal,
                                                      const FigureValues& baseline);
// The area with the key at v, without the closure and shape checks; none unless v > 0.
std::optional<double> previewArea(const MeasurementPlan& plan, const std::string& key, double v);
// A typed area (Bengali or Latin digits) in the unit the key names, in square feet; none unless
// it reads as a positive number.
std::optional<double> parseTargetArea(std::string_view text, std::string_view areaUnitKey);
// Angles with two decimals and "°", lengths in the input unit the key names; Bengali digits.
std::string formatMeasurementValue(const std::string& key, double value,
                                   const std::optional<std::string>& inputUnitKey);

// ---- The workspace's measured plot ----

// The workspace's plan of the current revision, carrying the inputs of its measurement status.
MeasurementPlan adjustmentPlan(FreeformWorkspace& workspace);
// The formula area of the calculation outcome of the current revision, when every measurement is
// there and the outcome is a valid shape; none otherwise.
std::optional<double> workspaceSolvedArea(FreeformWorkspace& workspace);
// The area unit key of the workspace settings (the first main area unit; "decimal" without one).
std::string settingsAreaUnitKey(const FreeformWorkspace& workspace);

}  // namespace quillmark::freeform

namespace quillmark::freeform {

// The starting text of the prompt a recommendation opens for another measurement: angles with two
// decimals; feet as a plain decimal number for feet-and-inches entry; otherwise the value in the
// input unit with two decimals.
std::string recommendationInitialText(const std::string& key, double value,
                                      const std::optional<std::string>& inputUnitKey);

}  // namespace quillmark::freeform
