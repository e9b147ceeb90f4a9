#pragma once

// Enumerations of the application frame and its shared helpers.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
/// Width class of the window; content widths and margins are chosen by position.
enum class AppWindowClass { compact, medium, expanded, large };
QM_ENUM_NAMES(AppWindowClass, "AppWindowClass", "compact", "medium", "expanded", "large")

/// The user's animation setting; carries a label.
enum class MotionPreference { automatic, full, light, off };
QM_ENUM_NAMES(MotionPreference, "MotionPreference", "automatic", "full", "light", "off")

/// The effective amount of animation; durations are chosen by position, off gives zero.
enum class MotionLevel { full, light, off };
QM_ENUM_NAMES(MotionLevel, "MotionLevel", "full", "light", "off")

/// Digits used for numbers shown in the measuring tools; carries two texts.
enum class DigitStyle { bengali, english };
QM_ENUM_NAMES(DigitStyle, "DigitStyle", "bengali", "english")

/// Fixed data of each DigitStyle value.
struct DigitStyleData {
    std::string_view label;    ///< option label on the settings page
    std::string_view example;  ///< example of the digits
};
const DigitStyleData& dataOf(DigitStyle value);

/// Text size preference; carries a label and a scale factor.
enum class TextScalePref { normal, large, xlarge };
QM_ENUM_NAMES(TextScalePref, "TextScalePref", "normal", "large", "xlarge")

/// Fixed data of each TextScalePref value.
struct TextScalePrefData {
    std::string_view label;  ///< option label on the settings page
    double factor;           ///< linear text-scale factor of tool pages
};
const TextScalePrefData& dataOf(TextScalePref value);

/// How a pointer press on a canvas is treated.
enum class PressMode { normal, precision };
QM_ENUM_NAMES(PressMode, "PressMode", "normal", "precision")

/// Operating system in the platform descriptor; windows is the only value the system uses. The
/// value other never occurs; it keeps the positions of the others.
enum class AppOs { other, windows };
QM_ENUM_NAMES(AppOs, "AppOs", "other", "windows")

}  // namespace quillmark
