#pragma once
// The small dialogs both sheet tools share: the yes-or-no question, the titled message, the
// toast, the choice of how many points to match with, and the one-line name prompt. Each answers
// through a future; a tap outside a dialog answers as its cancel does.

#include <QColor>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <any>
#include <functional>
#include <optional>
#include <string>

#include "framework/future.h"

class QLabel;

namespace quillmark::sheets {

// True only when the user pressed the confirm button ("ঠিক আছে" unless given; red when
// destructive); "বাতিল" and a tap outside answer false.
framework::Future<bool> confirmSheetAction(QWidget* context, const QString& title,
                                           const QString& message,
                                           const QString& confirmText = QString(),
                                           bool destructive = false);

// A message with an information icon, its title ("তুলনামূলক রিস্কেলার" unless given) and one
// button "ঠিক আছে"; completes when it closes.
framework::Future<void> showSheetToolTitledDialog(QWidget* context, const QString& message,
                                                  const QString& title = QString());

// The app's one-line toast, not in error style.
void showSheetToolToast(QWidget* context, const QString& text);

// The overlay both sheet tools lay over their page while a long action runs: black at 38 %
// opacity, taking every press, with a white card in its middle, a turning ring over the
// message, so a long wait shows it is alive. Made hidden, under `parent`; the overlay, its card,
// ring and message carry the keys "<prefix>-busy", "<prefix>-busy-card", "<prefix>-busy-ring"
// and "<prefix>-busy-text". `text` is set to the message's label.
QWidget* sheetBusyOverlay(QWidget* parent, const QString& prefix, QLabel*& text);

// One tappable row of a choice dialog: a glyph (a short text, or the name of an icon-font glyph
// such as "touch_app"), a semi-bold title over a smaller subtitle and a
// chevron at the end, on a rounded tint with 8 of space below. The recommended row has
// " · প্রস্তাবিত" after its title and is indigo on light indigo; the others dark on grey. The
// button's text is the title line over the subtitle, so it reads as one answer.
QPushButton* sheetToolOption(const QString& subtitle, const QString& icon, const QString& key,
                             std::function<void()> action, const QString& title,
                             bool recommended = false);

// A row of a choice dialog that answers `answer`: the icon-font glyph `glyph` in white on a disc of
// `disc`, then the title over the subtitle (none when empty), keyed `key`.
QPushButton* sheetDiscRow(const char* glyph, const QColor& disc, const QString& title,
                          const QString& subtitle, std::any answer, const QString& key);

// "২টি রেফারেন্স পয়েন্ট" answers true, "২-এর বেশি পয়েন্ট" false, "বাতিল" or a tap outside none.
framework::Future<std::optional<bool>> choosePointCount(QWidget* context,
                                                        const QString& title = QString());

// A single-line field under the title, holding `initial` (the hint while empty); "ঠিক আছে" or
// Enter answers the field's text untrimmed, "বাতিল" or a tap outside none.
framework::Future<std::optional<std::string>> promptForName(QWidget* context, const QString& title,
                                                            const QString& initial = QString(),
                                                            const QString& hint = QString());

}  // namespace quillmark::sheets
