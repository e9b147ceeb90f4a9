#pragma once
// The archive's floating messages: one at a time, each replacing the one that shows.

#include <QString>

class QWidget;

namespace quillmark {

// Closes the snack bar that shows and queues a floating one (key "archive-message") for 4 s
// through the message host above `screen` (the app's message host when there is none above it).
// Without any message host nothing happens.
void showArchiveMessage(QWidget* screen, const QString& text);

}  // namespace quillmark
