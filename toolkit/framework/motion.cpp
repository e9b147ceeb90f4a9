/*
 * Answers how far animations may move at a widget and turns that into a duration. motionDurationOf
 * asks motionLevelOf, which looks at the media settings first, then at the source motionSourceOf
 * finds, and hands the level to motionDuration. The process-wide source is a plain pointer that is
 * not owned here.
 */
#include "framework/motion.h"

#include "framework/media_settings.h"
#include "framework/scope.h"

namespace quillmark::framework {

namespace {
MotionSource* processSource = nullptr;
}

const char* motionLevelName(MotionLevel level) {
    switch (level) {
        case MotionLevel::full:
            return "MotionLevel.full";
        case MotionLevel::light:
            return "MotionLevel.light";
        case MotionLevel::off:
            return "MotionLevel.off";
    }
    return "MotionLevel.full";
}

std::chrono::milliseconds motionDuration(MotionLevel level, std::chrono::milliseconds full,
                                         std::chrono::milliseconds reduced) {
    switch (level) {
        case MotionLevel::full:
            return full;
        case MotionLevel::light:
            return reduced;
        case MotionLevel::off:
            return std::chrono::milliseconds(0);
    }
    return full;
}

MotionSource* defaultMotionSource() {
    return processSource;
}

void setDefaultMotionSource(MotionSource* source) {
    processSource = source;
}

MotionSource* motionSourceOf(const QObject* widget) {
    if (MotionSource* provided = Scope<MotionSource>::maybeOf(widget)) return provided;
    return processSource;
}

MotionLevel motionLevelOf(const QObject* widget) {
    // Disabled animations win over a source: with a source at light and this flag set, the level
    // is off and a 300 ms duration becomes 0.
    if (mediaSettingsOf(widget).disableAnimations) return MotionLevel::off;
    if (MotionSource* source = motionSourceOf(widget)) return source->motionLevel();
    return MotionLevel::full;
}

std::chrono::milliseconds motionDurationOf(const QObject* widget, std::chrono::milliseconds full,
                                           std::chrono::milliseconds reduced) {
    return motionDuration(motionLevelOf(widget), full, reduced);
}

double exchangeBuiltState(QHash<QString, double>& shown, const QString& key, double now) {
    const auto found = shown.constFind(key);
    // The old value is copied out before insert overwrites it. With 0.2 stored, a call with now
    // 0.8 returns 0.2 and leaves 0.8.
    const double before = found == shown.constEnd() ? now : *found;
    shown.insert(key, now);
    return before;
}

}  // namespace quillmark::framework
