#pragma once
// Animated scrolling of the calculator pages: a scroll area glides to an offset over 320 ms
// with the ease-out cubic curve (at once when motion is off).

class QScrollArea;
class QWidget;

namespace quillmark {

// Scrolls `area` vertically to `offset` (clamped to its range).
void glideScrollTo(QScrollArea* area, int offset);
// Scrolls `area` so that `target` (a widget inside it) stands where `alignment` says: 0 puts its
// top edge at the viewport's top, 1 its bottom edge at the viewport's bottom, values between
// share the spare height in that proportion; as far as the scroll range allows.
void glideScrollToWidget(QScrollArea* area, QWidget* target, double alignment);

}  // namespace quillmark
