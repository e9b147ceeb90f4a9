#pragma once
// Motion level: how much the program's own animations move.

#include <QHash>
#include <QString>
#include <chrono>

#include "framework/listenable.h"

class QObject;

namespace quillmark::framework {

enum class MotionLevel { full, light, off };

// "MotionLevel.full" and so on.
const char* motionLevelName(MotionLevel level);

// The full duration at level full, the reduced one at level light, zero at level off.
std::chrono::milliseconds motionDuration(
    MotionLevel level, std::chrono::milliseconds full,
    std::chrono::milliseconds reduced = std::chrono::milliseconds(120));

// Something that decides the motion level (the app's motion settings), provided above the
// screens through the scope; notifies when the level may have changed.
class MotionSource : public ChangeNotifier {
  public:
    virtual MotionLevel motionLevel() const = 0;
};

// Widgets built anew for every change glide from the look they were last built with: `shown`
// remembers, under each widget's key, the state it was last built in. Answers the state kept for
// `key` (`now` the first time) and keeps `now` in its place.
double exchangeBuiltState(QHash<QString, double>& shown, const QString& key, double now);

// The process-wide source used where none is provided above (null: level full).
MotionSource* defaultMotionSource();
void setDefaultMotionSource(MotionSource* source);

// The motion level at `widget`: off when its media settings disable animations, else the level
// of the nearest source above it (or the process-wide one), else full.
MotionLevel motionLevelOf(const QObject* widget);
// The source that decides the level at `widget` (for listening), or null.
MotionSource* motionSourceOf(const QObject* widget);
// motionDuration with the level at `widget`.
std::chrono::milliseconds motionDurationOf(
    const QObject* widget, std::chrono::milliseconds full,
    std::chrono::milliseconds reduced = std::chrono::milliseconds(120));

}  // namespace quillmark::framework
