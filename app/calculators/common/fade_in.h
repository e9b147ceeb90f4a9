#pragma once
// A widget that replaces another in place fades in over the motion-scaled duration, so that a
// switched content does not jump; with motion off it shows at once.

#include <chrono>

class QWidget;

namespace quillmark {

// Starts the fade of `widget` from transparent to opaque; the effect is removed when the fade
// ends. Answers whether a fade runs (false when motion is off or the duration is zero).
bool fadeInWidget(QWidget* widget, std::chrono::milliseconds duration);

}  // namespace quillmark
