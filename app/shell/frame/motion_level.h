#pragma once
// The app's motion level as every animated element asks for it, and the labels of the motion
// preferences. The framework keeps its own level type for its animations; the app speaks its own
// enumeration and converts only here.

#include <chrono>
#include <string_view>

#include "framework/motion.h"
#include "shell/enums/frame_enums.h"

class QObject;

namespace quillmark {

// The framework's level for an app level, and back.
framework::MotionLevel toFrameworkLevel(MotionLevel level);
MotionLevel fromFrameworkLevel(framework::MotionLevel level);

// Off when the platform asks the window to disable animations; otherwise the level of the motion
// settings provided above `context` (or the process-wide ones).
MotionLevel motionLevelOf(const QObject* context);

// The full duration at level full, the reduced one at level light, zero at level off.
std::chrono::milliseconds motionDuration(
    MotionLevel level, std::chrono::milliseconds full,
    std::chrono::milliseconds reduced = std::chrono::milliseconds(120));
// The same with the level at `context`.
std::chrono::milliseconds motionDuration(
    const QObject* context, std::chrono::milliseconds full,
    std::chrono::milliseconds reduced = std::chrono::milliseconds(120));

// The chip label of a preference on the settings page ("স্বয়ংক্রিয়", "পূর্ণ", ...).
std::string_view motionPreferenceLabel(MotionPreference preference);

}  // namespace quillmark
