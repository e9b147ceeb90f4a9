#pragma once
// The modal surfaces of the memo screens: the tall bottom sheet the output chooser, the
// management actions and the work presets open in, and the yes/no confirmation.

#include <QString>
#include <any>
#include <optional>

#include "framework/future.h"
#include "framework/modal_route.h"

class QWidget;

namespace quillmark {

// A bottom sheet: a white card with corners of 24, 10 pixels from the window edges, inner
// margins 18 / 10 / 18 / 18, a grab handle on top, at most 90 % of the window high and scrolling
// when its content is taller. The content closes it with `closeMemoSheet` (or
// framework::closeModal); the future answers that value, or an empty value when dismissed.
// The sheet's surface has the key "memo-sheet".
framework::Future<std::any> showMemoSheet(QWidget* context, framework::ContentBuilder content);

template <class T>
framework::Future<std::optional<T>> showMemoSheetFor(QWidget* context,
                                                     framework::ContentBuilder content) {
    return showMemoSheet(context, std::move(content))
        .then([](const std::any& answer) -> std::optional<T> {
            if (const T* value = std::any_cast<T>(&answer)) return *value;
            return std::nullopt;
        });
}

// Closes the memo sheet (or dialog) holding `inside` with `value`.
bool closeMemoSheet(QWidget* inside, std::any value);

// Shows the confirmation dialog ("memo-confirm-dialog") and answers true only for its confirm
// button; the cancel button, a tap outside and back all answer false.
framework::Future<bool> confirmMemoAction(QWidget* context, const QString& confirmLabel,
                                          const QString& title,
                                          const QString& cancelLabel = QStringLiteral("থাক"),
                                          std::optional<QString> message = std::nullopt,
                                          bool destructive = false);

}  // namespace quillmark
