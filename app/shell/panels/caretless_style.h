#pragma once
// The application's style with a caret of no width, for a text field that draws its own caret
// (a line edit draws its caret in the text colour, and the kits' fields blink theirs in the
// accent).

class QStyle;

namespace quillmark {

// One for the process, owned by the application.
QStyle* caretlessStyle();

}  // namespace quillmark
