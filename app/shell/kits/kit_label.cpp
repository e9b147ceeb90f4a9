/*
 * Maps one look structure onto the text widget it derives from. The stored look is the source for
 * the font, so setters update it first and then pass the change on. Line counts and elision are
 * worked out from the inherited line layout.
 */
#include "shell/kits/kit_label.h"

#include <algorithm>

#include "shell/kits/kit_style.h"

namespace quillmark::kit {

KitLabel::KitLabel(const QString& text, TextLook look, QWidget* parent)
    : KitText(text, parent), look_(std::move(look)) {
    // Kit labels sit inside buttons and rows that take the pointer themselves; the label still
    // receives it (hover, tooltips) and passes presses on.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Wrapped text gets taller as it gets narrower, so layouts must ask for the height at a given
    // width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    applyLook();
}

void KitLabel::applyLook() {
    setTextFont(textFont());
    setColour(look_.color);
    setMaxLines(look_.maxLines);
    setLineHeight(look_.lineHeight);
    setTextAlignment(look_.align | Qt::AlignTop);
}

void KitLabel::setLook(const TextLook& look) {
    look_ = look;
    applyLook();
}

void KitLabel::setColor(const QColor& color) {
    look_.color = color;
    setColour(color);
}

void KitLabel::setUnderline(bool underline) {
    if (look_.underline == underline) return;
    // Must precede the next call, because textFont() reads the flag from look_.
    look_.underline = underline;
    setTextFont(textFont());
}

QFont KitLabel::textFont() const {
    QFont f = kitFont(look_.size, look_.weight);
    f.setUnderline(look_.underline);
    return f;
}

int KitLabel::lineCountFor(int width) const {
    return static_cast<int>(linesAt(width).size());
}

bool KitLabel::isElided() const {
    return isElidedAt(width());
}

QSize KitLabel::minimumSizeHint() const {
    // Lets a row squeeze the label: a hint 120 wide gives a minimum of 24, while one of 15 stays
    // at 15.
    return {std::min(sizeHint().width(), 24), KitText::minimumSizeHint().height()};
}

}  // namespace quillmark::kit
