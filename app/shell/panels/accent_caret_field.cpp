/*
 * Paints a two-pixel bar at the cursor position once the base field has drawn itself, while a
 * shared blink timer flips the flag that shows or hides it. Gaining and losing focus start and
 * stop that timer.
 */
#include "shell/panels/accent_caret_field.h"

#include <QPainter>
#include <QTimer>

#include "shell/panels/caretless_style.h"
#include "shell/panels/kit_style.h"

namespace quillmark {

AccentCaretField::AccentCaretField(QWidget* parent)
    : framework::TextField(parent), caretColour_(kitColor(kitcolor::accent)) {
    setStyle(caretlessStyle());
    blink_ = caretBlinkTimer(this, caretOn_);
}

void AccentCaretField::setCaretColor(const QColor& colour) {
    caretColour_ = colour;
    update();
}

void AccentCaretField::paintEvent(QPaintEvent* event) {
    framework::TextField::paintEvent(event);
    QPainter painter(this);
    paintUnderCaret(painter);
    // Checked after the hook has run, so an unfocused or read-only field still shows what
    // paintUnderCaret draws.
    if (!hasFocus() || !caretOn_ || isReadOnly()) return;
    const QRect caret = cursorRect();
    painter.fillRect(QRect(caret.center().x(), caret.top() + 1, 2, caret.height() - 2),
                     caretColour_);
}

void AccentCaretField::focusInEvent(QFocusEvent* event) {
    framework::TextField::focusInEvent(event);
    // A blink stopped in its off phase would otherwise leave the caret hidden at first.
    caretOn_ = true;
    blink_->start();
    update();
}

void AccentCaretField::focusOutEvent(QFocusEvent* event) {
    framework::TextField::focusOutEvent(event);
    blink_->stop();
    update();
}

}  // namespace quillmark
