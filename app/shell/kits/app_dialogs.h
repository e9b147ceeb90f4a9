#pragma once
// The program's ways of talking to the user outside a screen's own canvas: the light dialog,
// the adaptive sheet and the one-line toast. Every screen uses these; none builds its own.
//
//   showLightThemedDialog(context, builder, host)  modal dialog in the light dialog theme;
//                                                   answers what closeModal(inside, value) gave,
//                                                   empty when dismissed (barrier tap, Escape)
//   showLightThemedDialogFor<T>(...)               the same, answer read as T
//   lightDialogTheme(host)                          the light dialog theme over host's theme
//   applyLightDialogTheme(subtree, host)            paints a subtree in that theme
//   showAdaptiveSheet(context, builder, options)    bottom sheet on compact windows, centred
//                                                   dialog ("adaptive-sheet-dialog") elsewhere
//   showToast(context, message, error)              1.9 s floating message, red when error
//   dialogTitle(text) / dialogText(text)            the dialog's title and body texts
//   dialogButton(label, kind, onPressed)            a button in the dialog's button look
//   dialogAnswerButton(label, answer, kind)         a button that closes its dialog with answer

#include <QMargins>
#include <QString>
#include <QWidget>
#include <any>
#include <chrono>
#include <functional>
#include <optional>

#include "framework/dialogs.h"
#include "framework/future.h"
#include "framework/message_host.h"
#include "framework/modal_route.h"
#include "framework/theme.h"

class QPushButton;

namespace quillmark {

using framework::AdaptiveSheetOptions;
using framework::ContentBuilder;

// The light dialog theme: the host's theme with the indigo colour scheme on white surfaces,
// compact density, dense list rows and thin sliders (`styleSheet` carries what a palette
// cannot), plus the looks that only the dialog's own content takes (`dialogStyleSheet`).
struct LightDialogTheme {
    framework::ThemeData theme;
    double visualDensity = -2;
    QString styleSheet;
    QString dialogStyleSheet;
};

LightDialogTheme lightDialogTheme(const QWidget* host);

// Paints `subtree` in the light dialog theme of `host` (the dialog-only looks too when
// `insideDialog`).
void applyLightDialogTheme(QWidget* subtree, const QWidget* host, bool insideDialog = true);

// Opens a modal dialog over the navigator of `context`, dismissible by a tap outside it or
// Escape; `builder` makes its content inside the light dialog theme of `host` (the context
// when null). Answers the value the dialog is closed with; empty when dismissed. With
// `overWholeProgram` it opens over the program's root navigator instead, above every tool.
framework::Future<std::any> showLightThemedDialog(QWidget* context, ContentBuilder builder,
                                                  const QWidget* host = nullptr,
                                                  bool overWholeProgram = false);

template <class T>
framework::Future<std::optional<T>> showLightThemedDialogFor(QWidget* context,
                                                             ContentBuilder builder,
                                                             const QWidget* host = nullptr) {
    return showLightThemedDialog(context, std::move(builder), host)
        .then([](const std::any& answer) -> std::optional<T> {
            if (const T* v = std::any_cast<T>(&answer)) return *v;
            return std::nullopt;
        });
}

// The frame of a light dialog where a tool keeps its own: the corner radius, the room kept free
// to the window edges and the time the dialog takes to open.
struct LightDialogFrame {
    int cornerRadius = 20;
    QMargins insetPadding{40, 24, 40, 24};
    std::chrono::milliseconds transition{150};
};

// The light dialog in the given frame; otherwise as showLightThemedDialog.
framework::Future<std::any> showLightThemedDialog(QWidget* context, ContentBuilder builder,
                                                  const LightDialogFrame& frame);
template <class T>
framework::Future<std::optional<T>> showLightThemedDialogFor(QWidget* context,
                                                             ContentBuilder builder,
                                                             const LightDialogFrame& frame) {
    return showLightThemedDialog(context, std::move(builder), frame)
        .then([](const std::any& answer) -> std::optional<T> {
            if (const T* v = std::any_cast<T>(&answer)) return *v;
            return std::nullopt;
        });
}

// A bottom sheet when the window of `context` is compact, a centred dialog otherwise (32 from
// every window edge, corners of 28, content padded 16 above and 4 below, at most the maximum
// width, 560 unless given). Answers the value it is closed with. (The framework's own call,
// named here so that screens find every surface in one place.)
using framework::showAdaptiveSheet;

// A one-line floating message above everything of the screen's message area, for 1.9 s: white
// semibold text on #0F1B2D, or on #DC2626 when `error`. It replaces a toast that shows at once.
// Without a message area above `context` nothing happens.
using framework::showToast;

// The dialog's title (16 semibold, line height 1.35) and body text (13.5, line height 1.45),
// both in #0F1B2D.
QWidget* dialogTitle(const QString& text);
QWidget* dialogText(const QString& text);

enum class DialogButtonKind { text, outlined, filled };

// A button in the dialog's look: 14 semibold labels, corners of 12, at least 40 high; the
// outlined kind with a 1-wide #E0E3DE outline, the filled one in indigo.
QPushButton* dialogButton(const QString& label, DialogButtonKind kind = DialogButtonKind::text,
                          std::function<void()> onPressed = {});

// A dialog button that closes the dialog (or sheet) holding it with `answer`.
QPushButton* dialogAnswerButton(const QString& label, std::any answer,
                                DialogButtonKind kind = DialogButtonKind::text);

// The calculators' white dialog card: at most 420 wide, corners of 20, padding 22/20/22/14.
framework::DialogOptions whiteDialogOptions(const QString& key);

// The calculators' yes-or-no question: a white card (at most 420 wide, corners of 20) with the
// title in bold, the message, and "থাক" beside the confirming button, red when the action
// destroys something, else blue. Keys: the prefix followed by "-confirm-dialog", "-title",
// "-message", "-keep" and `confirmKey`. Completes with true only for the confirming button.
struct ConfirmQuestion {
    QString title;
    QString message;
    QString confirmLabel;
    QString keyPrefix;
    QString confirmKey = QStringLiteral("-confirm-yes");
    bool destructive = true;
};
framework::Future<bool> askConfirmQuestion(QWidget* context, const ConfirmQuestion& question);

}  // namespace quillmark
