#pragma once

// Enumerations of the land measurement tool.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Phase of the tool.
enum class LmPhase { drawing, input, result };
QM_ENUM_NAMES(LmPhase, "LmPhase", "drawing", "input", "result")

/// Canvas tool; by position the hint texts for placing corners, moving corners and bending sides.
enum class LmTool { draw, move, curve };
QM_ENUM_NAMES(LmTool, "LmTool", "draw", "move", "curve")

/// Method of computing a four-sided part; carries a key and a label.
enum class LmStrategy { diagonal, angle, unknown, brahmagupta, average };
QM_ENUM_NAMES(LmStrategy, "LmStrategy", "diagonal", "angle", "unknown", "brahmagupta", "average")

/// Fixed data of each LmStrategy value.
struct LmStrategyData {
    std::string_view key;
    std::string_view label;
};
const LmStrategyData& dataOf(LmStrategy value);

/// Diagonals entered by hand or from a pattern.
enum class LmEntry { manual, pattern };
QM_ENUM_NAMES(LmEntry, "LmEntry", "manual", "pattern")

/// Kind of a measurement field.
enum class LmFieldKind { side, curve, angle, tiePrev, tieNext, tieLine, diagonal };
QM_ENUM_NAMES(LmFieldKind, "LmFieldKind", "side", "curve", "angle", "tiePrev", "tieNext", "tieLine",
              "diagonal")

/// Kind of a line of the step-by-step calculation.
enum class LmStepKind { header, text, offset, quad, triangle, curve, total };
QM_ENUM_NAMES(LmStepKind, "LmStepKind", "header", "text", "offset", "quad", "triangle", "curve",
              "total")

/// How a proportional division is given.
enum class LmPropMetric { pct, shatak, equal };
QM_ENUM_NAMES(LmPropMetric, "LmPropMetric", "pct", "shatak", "equal")

namespace land_measurement {
/// Gesture in progress on the land measurement canvas.
/// Its text form keeps the leading underscore: _Act.none.
enum class Act { none, pan, tap, dragPoint, dragCurve, pressDiagonal, pinch };
}  // namespace land_measurement
QM_ENUM_NAMES(land_measurement::Act, "_Act", "none", "pan", "tap", "dragPoint", "dragCurve",
              "pressDiagonal", "pinch")

/// Step of the land division report screen.
enum class DivisionReportStage { setup, fields, result };
QM_ENUM_NAMES(DivisionReportStage, "DivisionReportStage", "setup", "fields", "result")

}  // namespace quillmark
