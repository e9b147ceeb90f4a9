/*
 * Converts motion levels between the app's enumeration and the framework's, and answers level and
 * duration questions by handing them to the framework. A level read comes back through
 * fromFrameworkLevel, while a duration request goes out through toFrameworkLevel, so the rules for
 * both are kept in one place. No state is held, so each call reflects the level at that moment.
 */
#include "shell/frame/motion_level.h"

namespace quillmark {

framework::MotionLevel toFrameworkLevel(MotionLevel level) {
    switch (level) {
        case MotionLevel::full:
            return framework::MotionLevel::full;
        case MotionLevel::light:
            return framework::MotionLevel::light;
        case MotionLevel::off:
            return framework::MotionLevel::off;
    }
    // Reached only by a value outside the three enumerators, which then counts as full.
    return framework::MotionLevel::full;
}

MotionLevel fromFrameworkLevel(framework::MotionLevel level) {
    switch (level) {
        case framework::MotionLevel::full:
            return MotionLevel::full;
        case framework::MotionLevel::light:
            return MotionLevel::light;
        case framework::MotionLevel::off:
            return MotionLevel::off;
    }
    return MotionLevel::full;
}

MotionLevel motionLevelOf(const QObject* context) {
    return fromFrameworkLevel(framework::motionLevelOf(context));
}

std::chrono::milliseconds motionDuration(MotionLevel level, std::chrono::milliseconds full,
                                         std::chrono::milliseconds reduced) {
    return framework::motionDuration(toFrameworkLevel(level), full, reduced);
}

std::chrono::milliseconds motionDuration(const QObject* context, std::chrono::milliseconds full,
                                         std::chrono::milliseconds reduced) {
    return motionDuration(motionLevelOf(context), full, reduced);
}

// The views point at string literals, so they stay valid for the whole run.
std::string_view motionPreferenceLabel(MotionPreference preference) {
    switch (preference) {
        case MotionPreference::automatic:
            return "স্বয়ংক্রিয়";
        case MotionPreference::full:
            return "পূর্ণ";
        case MotionPreference::light:
            return "হালকা";
        case MotionPreference::off:
            return "বন্ধ";
    }
    return "স্বয়ংক্রিয়";
}

}  // namespace quillmark
