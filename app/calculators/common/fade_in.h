#pragma once
// A widget that replaces another in place fades in over the motion-scaled duration, so that a
// switched content does not jump; with motion off it shows at once.

#include <chrono>

class QPixmap;
class QWidget;

namespace quillmark {

// Starts the fade of `widget` from transparent to opaque; the effect is removed when the fade
// ends. Answers whether a fade runs (false when motion is off or the duration is zero).
bool fadeInWidget(QWidget* widget, std::chrono::milliseconds duration);

// The same fade in, with `leaving` (the picture of the content `widget` replaces, as it was
// painted) laid over `widget` and fading out over the same duration; while both show, `widget` is
// at least as high as that picture, so that neither is cut. `widget` must stand in its parent.
// Answers whether the fade runs; with motion off the new content shows at once and the picture is
// not shown.
bool crossFadeInto(QWidget* widget, const QPixmap& leaving, std::chrono::milliseconds duration);

}  // namespace quillmark
