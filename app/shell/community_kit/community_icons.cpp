/*
 * Turns each community glyph into a mark of the icon font and shows it either as a button's icon
 * or as a small widget that paints itself. Both routes look the glyph up in one table, so the name
 * a caller reads, the "glyph" property and the drawn mark come from the same entry. The button
 * receives a finished icon in a given colour, while the widget keeps its glyph and colour and
 * looks the entry up again on each paint.
 */
#include "shell/community_kit/community_icons.h"

#include <QAbstractButton>
#include <QPainter>

#include "shell/icons/font_icon.h"

namespace quillmark {

namespace {

// The switch has no default, so a compiler can warn when an enumerator is added without an entry
// here. An entry holds the code point, the font's own name for it and, for some glyphs, a flag.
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
            // The third value is given for the four glyphs that point sideways (send,
            // chevronRight, arrowForward and arrowBack); the others leave it at its default.
            // CommunityIcon passes it on with the whole entry, while setGlyphIcon hands over the
            // name alone.
            return {0xe163, "send", true};
        case CommunityGlyph::chat:
            return {0xe0b7, "chat"};
        case CommunityGlyph::copy:
            return {0xe14d, "content_copy"};
        case CommunityGlyph::editNote:
            return {0xe745, "edit_note"};
        case CommunityGlyph::assignment:
            return {0xe85d, "assignment"};
        case CommunityGlyph::category:
            return {0xe574, "category"};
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
        case CommunityGlyph::place:
            return {0xe55f, "place"};
        case CommunityGlyph::chevronRight:
            return {0xe5cc, "chevron_right", true};
        case CommunityGlyph::institution:
            return {0xe0af, "business"};
        case CommunityGlyph::map:
            return {0xe55b, "map"};
        case CommunityGlyph::city:
            return {0xe7f1, "location_city"};
        case CommunityGlyph::work:
            return {0xe8f9, "work"};
        case CommunityGlyph::expandMore:
            return {0xe5cf, "expand_more"};
        case CommunityGlyph::search:
            return {0xe8b6, "search"};
        case CommunityGlyph::close:
            return {0xe5cd, "close"};
        case CommunityGlyph::clearAll:
            return {0xe0b8, "clear_all"};
        case CommunityGlyph::radioOn:
            return {0xe837, "radio_button_checked"};
        case CommunityGlyph::radioOff:
            return {0xe836, "radio_button_unchecked"};
        case CommunityGlyph::reset:
            return {0xf053, "restart_alt"};
        case CommunityGlyph::arrowForward:
            return {0xe5c8, "arrow_forward", true};
        case CommunityGlyph::rateReview:
            return {0xe560, "rate_review"};
        case CommunityGlyph::starOutline:
            return {0xe83a, "star_border"};
        case CommunityGlyph::badge:
            return {0xea67, "badge"};
        case CommunityGlyph::check:
            return {0xe5ca, "check"};
        case CommunityGlyph::verifiedUser:
            return {0xe8e8, "verified_user"};
        case CommunityGlyph::arrowBack:
            return {0xe5c4, "arrow_back", true};
    }
    // Reached only by a value outside the enumerators, such as a cast integer, which then shows as
    // the info mark.
    return {0xe88e, "info"};
}

}  // namespace

// The entry is a temporary, but its name points to a string literal, so the returned pointer stays
// valid for the whole run and must not be freed.
const char* communityGlyphName(CommunityGlyph glyph) {
    return toolIconOf(glyph).name;
}

// A null button is ignored. The colour is fixed into the icon here, so a button that changes
// colour later needs another call.
void setGlyphIcon(QAbstractButton* button, CommunityGlyph glyph, const QColor& colour, int size) {
    if (!button) return;
    const char* name = toolIconOf(glyph).name;
    button->setIcon(namedFontIcon(name, colour, size));
    // Without this the button would keep the icon size of its style and show the icon at that size
    // instead of the one it was made for.
    button->setIconSize(QSize(size, size));
    button->setProperty("glyph", QString::fromLatin1(name));
}

CommunityIcon::CommunityIcon(CommunityGlyph glyph, int size, QColor colour, QWidget* parent)
    : QWidget(parent), glyph_(glyph), size_(size), colour_(std::move(colour)) {
    setFixedSize(size, size);
    // Clicks pass through to the widget underneath, so an icon placed on a clickable row doesn't
    // swallow them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The glyph's name, for whoever reads the window without seeing it painted.
    setProperty("glyph", QString::fromLatin1(toolIconOf(glyph_).name));
}

// Only schedules a repaint; the new colour is read in paintEvent. Size and "glyph" property stay
// as they were.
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
