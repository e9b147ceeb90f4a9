#pragma once
// The kit of Map Splice's tool panels over the canvas: the card with its tinted border, its
// plain and filled buttons, its red close cross and its instruction line. The panels themselves
// are built by the screen state from the active tool.

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

namespace quillmark::sheets {

// A panel button; `filled` makes it the panel's primary action, which carries the glyph `icon`
// (a check mark when none is named). A plain button shows `icon` only when one is named.
QPushButton* toolPanelButton(const QString& text, const QString& key, std::function<void()> onTap,
                             bool filled = false, bool enabled = true, const char* icon = nullptr);
// The icon button with the red cross and the tooltip "বন্ধ করুন".
QPushButton* toolPanelClose(const QString& key, std::function<void()> onTap);
// The glyph `icon` in `colour` at the head of a panel line; its name is the label's "iconName".
QLabel* toolPanelIcon(const char* icon, const QColor& colour);
// A bold instruction or title line in `colour`.
QLabel* toolPanelText(const QString& text, const QString& key, const QString& colour);

}  // namespace quillmark::sheets
