#pragma once
// The short fades of the account pages (form switch, field messages), at the motion level in
// force: the full length at level full, a shorter one at light, none at all when motion is off.

#include <chrono>

#include "framework/curves.h"

class QWidget;

namespace quillmark {

// Fades `widget` in over `full` (motion-adjusted) with `curve`. Answers the length used; at
// zero the widget simply shows at full opacity. A fade already running on the widget restarts.
std::chrono::milliseconds fadeInWithMotion(
    QWidget* widget, std::chrono::milliseconds full,
    framework::Curve curve = framework::Curves::easeOutCubic);

// Whether a fade runs on the widget now.
bool isFading(const QWidget* widget);

}  // namespace quillmark
