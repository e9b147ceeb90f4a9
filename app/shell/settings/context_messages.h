#pragma once
// Messages that actions show for the screen that started them, and only while that screen is
// still shown.

#include <QPointer>
#include <QString>
#include <QWidget>

namespace quillmark {

// True while the widget exists and the screen holding it (if any) is mounted.
bool isContextMounted(const QPointer<QWidget>& context);

// A 4-second snack bar through the message host above the context, else the app-wide one; shown
// only while the context is mounted. Answers whether it was queued. `key` names the bar.
bool showContextSnackBar(const QPointer<QWidget>& context, const QString& message,
                         const QString& key = QString());

}  // namespace quillmark
