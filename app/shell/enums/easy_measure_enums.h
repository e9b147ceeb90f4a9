#pragma once

// Enumerations of easy measuring.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Result of a tap while building a plot from survey points.
enum class EasySurveyPlotTap { added, close, duplicate, miss };
QM_ENUM_NAMES(EasySurveyPlotTap, "EasySurveyPlotTap", "added", "close", "duplicate", "miss")

/// Direction of proportional division; carries a code and a label.
enum class SliceDirection { l2r, r2l, t2b, b2t };
QM_ENUM_NAMES(SliceDirection, "SliceDirection", "l2r", "r2l", "t2b", "b2t")

/// Fixed data of each SliceDirection value.
struct SliceDirectionData {
    std::string_view code;
    std::string_view label;
};
const SliceDirectionData& dataOf(SliceDirection value);

/// Style of a workspace button (colours and corner radius by kind).
enum class EasyBtnKind { p, s, v, d };
QM_ENUM_NAMES(EasyBtnKind, "EasyBtnKind", "p", "s", "v", "d")

/// Outcome of asking for the current position.
enum class EasyGeoFix { ok, serviceOff, denied, failed };
QM_ENUM_NAMES(EasyGeoFix, "EasyGeoFix", "ok", "serviceOff", "denied", "failed")

}  // namespace quillmark
