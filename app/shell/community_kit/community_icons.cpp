#include "shell/community_kit/community_icons.h"

#include <QPainter>

#include "shell/icons/font_icon.h"

namespace quillmark {

namespace {

ToolIcon toolIconOf(CommunityGlyph glyph) {
    switch (glyph) {
        case CommunityGlyph::forum:
            return {0xe0bf, "forum"};
        case CommunityGlyph::lock:
            return {0xe897, "lock"};
        case CommunityGlyph::cloudOff:
            return {0xe2c1, "cloud_off"};
        case CommunityGlyph::refresh:
            return {0xe5d5, "refresh"};
        case CommunityGlyph::checkCircle:
            return {0xe86c, "check_circle"};
        case CommunityGlyph::cancel:
            return {0xe5c9, "cancel"};
        case CommunityGlyph::hourglass:
            return {0xe88b, "hourglass_empty"};
        case CommunityGlyph::shield:
            return {0xe9e0, "shield"};
        case CommunityGlyph::verified:
            return {0xef76, "verified"};
        case CommunityGlyph::personSearch:
            return {0xf106, "person_search"};
        case CommunityGlyph::wavingHand:
            return {0xe766, "waving_hand"};
        case CommunityGlyph::attach:
            return {0xe226, "attach_file"};
        case CommunityGlyph::send:
            return {0xe163, "send", true};
        case CommunityGlyph::chat:
            return {0xe0b7, "chat"};
        case CommunityGlyph::copy:
            return {0xe14d, "content_copy"};
        case CommunityGlyph::editNote:
            return {0xe745, "edit_note"};
        case CommunityGlyph::assignment:
            return {0xe85d, "assignment"};
        case CommunityGlyph::pdf:
            return {0xe415, "picture_as_pdf"};
        case CommunityGlyph::file:
            return {0xe24d, "insert_drive_file"};
        case CommunityGlyph::clock:
            return {0xe8b5, "schedule"};
        case CommunityGlyph::done:
            return {0xe876, "done"};
        case CommunityGlyph::doneAll:
            return {0xe877, "done_all"};
        case CommunityGlyph::error:
            return {0xe000, "error"};
        case CommunityGlyph::info:
            return {0xe88e, "info"};
        case CommunityGlyph::bell:
            return {0xe7f5, "notifications_none"};
        case CommunityGlyph::person:
            return {0xe7fd, "person"};
    }
    return {0xe88e, "info"};
}

}  // namespace

const char* communityGlyphName(CommunityGlyph glyph) {
    return toolIconOf(glyph).name;
}

CommunityIcon::CommunityIcon(CommunityGlyph glyph, int size, QColor colour, QWidget* parent)
    : QWidget(parent), glyph_(glyph), size_(size), colour_(std::move(colour)) {
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The glyph's name, for whoever reads the window without seeing it painted.
    setProperty("glyph", QString::fromLatin1(toolIconOf(glyph_).name));
}

void CommunityIcon::setColour(const QColor& colour) {
    colour_ = colour;
    update();
}

void CommunityIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintFontIcon(painter, toolIconOf(glyph_), QRectF(rect()), colour_);
}

}  // namespace quillmark
