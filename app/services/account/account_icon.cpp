/*
 * Draws one symbol of the account screens as a small fixed-size widget. The widget stores just a
 * glyph and a colour; each paint translates the glyph into its font entry and draws it, so the
 * setters have no more to do than store the value and ask for a repaint.
 */
#include "services/account/account_icon.h"

#include <QPainter>

#include "shell/icons/font_icon.h"

namespace quillmark {

namespace {

// Pairs each symbol with its code point in the icon font and its name. The switch has no default
// branch, which lets a compiler warn when a new enumerator has no entry here.
ToolIcon toolIconOf(AccountGlyph glyph) {
    switch (glyph) {
        case AccountGlyph::mail:
            return {0xe158, "mail_outline"};
        case AccountGlyph::lock:
            return {0xe897, "lock_outline"};
        case AccountGlyph::person:
            return {0xe7fd, "person_outline"};
        case AccountGlyph::phone:
            return {0xe324, "phone_android"};
        case AccountGlyph::visibility:
            return {0xe8f4, "visibility"};
        case AccountGlyph::visibilityOff:
            return {0xe8f5, "visibility_off"};
        case AccountGlyph::error:
            return {0xe000, "error_outline"};
        case AccountGlyph::info:
            return {0xe88e, "info_outline"};
        case AccountGlyph::checkCircle:
            return {0xe86c, "check_circle"};
        case AccountGlyph::close:
            return {0xe5cd, "close"};
        case AccountGlyph::arrowBack:
            return {0xe5c4, "arrow_back", true};
        case AccountGlyph::login:
            return {0xea77, "login"};
        case AccountGlyph::personAdd:
            return {0xe7fe, "person_add"};
        case AccountGlyph::verified:
            return {0xef76, "verified"};
        case AccountGlyph::refresh:
            return {0xe5d5, "refresh"};
        case AccountGlyph::supportAgent:
            return {0xf0e2, "support_agent"};
        case AccountGlyph::deleteForever:
            return {0xe92b, "delete_forever"};
        case AccountGlyph::warning:
            return {0xe002, "warning_amber"};
        case AccountGlyph::personOff:
            return {0xe510, "person_off"};
        case AccountGlyph::badge:
            return {0xea67, "badge"};
        case AccountGlyph::computer:
            return {0xe30a, "computer"};
        case AccountGlyph::markEmailRead:
            return {0xf18c, "mark_email_read"};
    }
    // Reached just for a value outside the enumeration; the result is an empty entry.
    return {};
}

}  // namespace

AccountIcon::AccountIcon(AccountGlyph glyph, int size, QColor colour, QWidget* parent)
    : QWidget(parent), glyph_(glyph), size_(size), colour_(colour) {
    setFixedSize(size, size);
    // The icon often sits on a button, so clicks pass through it to the widget below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AccountIcon::setGlyph(AccountGlyph glyph) {
    // Setting the same glyph again costs no repaint. The size does not depend on the glyph, so no
    // new layout is needed either.
    if (glyph_ == glyph) return;
    glyph_ = glyph;
    update();
}

void AccountIcon::setColour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void AccountIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The symbol gets the whole widget, which the constructor fixed to a square.
    paintFontIcon(painter, toolIconOf(glyph_), QRectF(rect()), colour_);
}

}  // namespace quillmark
