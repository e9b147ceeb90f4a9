#pragma once
// The short fades of the account pages (form switch, field messages), at the motion level in
// force: the full length at level full, a shorter one at light, none at all when motion is off.

#include <chrono>

#include "framework/curves.h"

class QWidget;

namespace quillmark {

// Fades `widget` in over `full` (motion-adjusted) with `curve`. Answers the length used; at
// zero the widget simply shows at full opacity. A fade already running on the widget restarts.
// Inside a widget that itself carries an effect (a form cross-fading) nothing fades: effects do
// not nest, and the outer fade already moves the whole.
std::chrono::milliseconds fadeInWithMotion(
    QWidget* widget, std::chrono::milliseconds full,
    framework::Curve curve = framework::Curves::easeOutCubic);

// Ends a fade running on the widget at once (the widget keeps whatever effect it has).
void stopFading(QWidget* widget);

// Ends every fade inside `root` (not on root itself), leaving those widgets at full opacity
// without an effect: a widget about to fade as a whole must hold no fading widget of its own.
void settleFadesWithin(QWidget* root);

// Whether a fade runs on the widget now.
bool isFading(const QWidget* widget);

}  // namespace quillmark
