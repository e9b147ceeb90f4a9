#pragma once
// The land measurement tool's working state as far as its autosave record reads and writes it:
// the drawn corners, curved sides, the chosen strategy and entry mode, the measurement inputs and
// their raw texts, and the solved corners. The tool's calculations (its measurement plan and the
// area result) are not part of this record; the tool hands them in through LandMeasurePlanner.

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/enums/land_measurement_enums.h"

namespace quillmark {

struct LandPoint {
    double x = 0;
    double y = 0;
    bool operator==(const LandPoint&) const = default;
};

// A curved side: the sagitta in feet, the apex position along the chord (0..1), arc or parabola.
struct LandCurve {
    double sagitta = 0;
    double t = 0.5;
    bool isArc = false;

    // {"sagitta", "t", "type": "arc" | "parabolic"}.
    nlohmann::ordered_json toJson() const;
    // "sagitta" 0 and "t" 0.5 when missing (or not numbers); an arc only for "type" "arc".
    static LandCurve fromJson(const nlohmann::ordered_json& value);
    bool operator==(const LandCurve&) const = default;
};

// Key-ordered values as the tool keeps them (first entry first).
template <class V>
class OrderedValues {
  public:
    void set(const std::string& key, V value) {
        for (auto& entry : entries_) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
        entries_.emplace_back(key, std::move(value));
    }
    const V* find(const std::string& key) const {
        for (const auto& entry : entries_) {
            if (entry.first == key) return &entry.second;
        }
        return nullptr;
    }
    void erase(const std::string& key) {
        std::erase_if(entries_, [&key](const auto& entry) { return entry.first == key; });
    }
    const std::vector<std::pair<std::string, V>>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    bool operator==(const OrderedValues&) const = default;

  private:
    std::vector<std::pair<std::string, V>> entries_;
};

struct LandMeasureDocument {
    LmPhase phase = LmPhase::drawing;
    LmTool tool = LmTool::draw;
    bool snap = false;
    std::vector<LandPoint> points;
    // Side index -> its curve.
    std::map<int, LandCurve> curves;
    LmStrategy strategy = LmStrategy::diagonal;
    std::optional<LmEntry> entry;
    std::vector<std::string> manualIds;
    std::optional<std::int64_t> manualStart;
    bool manualPicking = false;
    bool curveHelpIntroduced = false;
    std::int64_t anglePatternIndex = 0;
    std::int64_t triangulationIndex = 0;
    // Measurement key (side_, diag_, angle_, curve_, tie-line keys) -> feet or degrees; a value
    // may be non-finite while the user types, and none after reading a null.
    OrderedValues<std::optional<double>> inputs;
    // The raw input texts by key.
    OrderedValues<std::string> texts;
    bool exactView = true;
    bool showColors = true;
    // Solved corners; a corner may be missing.
    std::vector<std::optional<LandPoint>> exactPoints;
    // Opened from the Freeform divider to draw (the result goes back there).
    bool handBack = false;

    // The side indexes that carry a curve, ascending.
    std::vector<int> sortedCurveSides() const;

    // Reads a Freeform result handed over to this tool ("kind"
    // "qm_freeform_to_land_measurement_result", "points", "inputs", "curves") into this document,
    // which starts again in the drawing step, and rebuilds it with the installed planner. Answers
    // the error text for a missing or wrong kind or missing or malformed points (the document is
    // then unchanged), else none.
    std::optional<std::string> importFreeformResult(const nlohmann::ordered_json& handoff);
};

// The tool's calculations, installed by the land measurement tool. `rebuildPlan` rebuilds the
// measurement plan of a document in the input step and answers how many triangulations it
// offers; `computeResult` computes the area result and answers whether it succeeded.
struct LandMeasurePlanner {
    std::function<int(LandMeasureDocument&)> rebuildPlan;
    std::function<bool(LandMeasureDocument&)> computeResult;
};
void installLandMeasurePlanner(LandMeasurePlanner planner);
const LandMeasurePlanner& landMeasurePlanner();

// The "autosave.json" record of the document, keys in the record's order; a non-finite input and a
// solved corner with a non-finite x become null.
nlohmann::ordered_json writeLandMeasureAutosave(const LandMeasureDocument& document);

// Reads a record back leniently (each key falls back to its default) and applies the restored
// step: fewer than 3 corners or a saved "drawing" step stays in the drawing step; otherwise the
// document enters the input step, rebuilds its plan, keeps the triangulation index only when the
// plan has that many triangulations, and for a saved "result" computes the result again (a failed
// computation stays in the input step and keeps the saved exact-view switch).
LandMeasureDocument readLandMeasureDocument(const nlohmann::ordered_json& record);

// The error text of a hand-over that cannot be read.
inline constexpr const char* kFreeformResultMissing = "Freeform-এর ফলাফল তথ্য পাওয়া যায়নি।";

}  // namespace quillmark
