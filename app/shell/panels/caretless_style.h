#pragma once
// The application's style with a caret of no width, for a text field that draws its own caret
// (a line edit draws its caret in the text colour, and the kits' fields blink theirs in the
// accent).

class QLineEdit;
class QStyle;
class QTimer;

namespace quillmark {

// One for the process, owned by the application.
QStyle* caretlessStyle();

// The blink of such a field's own caret: `caretOn` turns at half the system's flash time (530 ms
// when it has none) and comes back on whenever the caret moves, each time repainting the field.
// The timer is the field's child; the caller starts and stops it with the focus.
QTimer* caretBlinkTimer(QLineEdit* field, bool& caretOn);

}  // namespace quillmark
