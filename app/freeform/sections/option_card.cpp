/*
 * Builds a card out of plain labels and makes the whole of it act as one button. Mouse and
 * keyboard input both end in tap(), which runs the handler given at construction. The handler may
 * replace the screen the card is on, so the event methods finish their own work first and touch no
 * member afterwards.
 */
#include "freeform/sections/option_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "freeform/panel/panel_icons.h"
#include "freeform/panel/panel_style.h"

namespace quillmark::freeform {

namespace {

// The fixed size keeps the place in the row the same even if the icon yields a smaller pixmap than
// asked for.
QLabel* iconLabel(const QIcon& icon, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(icon.pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

}  // namespace

OptionCard::OptionCard(const QString& title, const QString& subtitle, const QIcon& icon,
                       std::function<void()> onTap, OptionCardOptions options, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
    const QString key = QString::fromStdString(options.key);
    if (!key.isEmpty()) setObjectName(key);
    // Has to ask the member, because the parameter was moved from in the initialiser list. A
    // disabled widget gets no mouse or key input, so a card without a handler cannot be tapped.
    setEnabled(static_cast<bool>(onTap_));
    // Lets the card take the focus by Tab and by click; without it keyPressEvent() would not be
    // reached.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_StyledBackground, true);
    // The selector names the card itself, so the labels inside keep their own looks.
    const QString self = key.isEmpty() ? QStringLiteral("OptionCard") : QStringLiteral("#") + key;
    // One argument fills both places marked %1: the key "plot" gives "#plot { ... } #plot:focus {
    // ... }".
    setStyleSheet(
        QStringLiteral("%1 { background: white; border: 1px solid %2; border-radius: "
                       "12px; } %1:focus { border-color: %3; }")
            .arg(self, panel_style::outlineGrey().name(), panel_style::darkGreen().name()));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);
    row->addWidget(iconLabel(icon, 24, this), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(6);
    title_ = new QLabel(title, this);
    title_->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg(panel_style::darkText().name()));
    // Guarded so that the parts of an unnamed card do not all end up with the bare name "-title";
    // the badge and subtitle do the same.
    if (!key.isEmpty()) title_->setObjectName(key + QStringLiteral("-title"));
    titleRow->addWidget(title_);
    if (options.badge) {
        badge_ = new QLabel(*options.badge, this);
        badge_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 11px; color: %1;")
                                  .arg(panel_style::darkGreen().name()));
        if (!key.isEmpty()) badge_->setObjectName(key + QStringLiteral("-badge"));
        titleRow->addWidget(badge_);
    }
    // Takes up the spare width, so the badge stays right beside the title.
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    subtitle_ = new QLabel(subtitle, this);
    subtitle_->setWordWrap(true);
    subtitle_->setStyleSheet(QStringLiteral("color: %1;").arg(panel_style::noteGrey().name()));
    if (!key.isEmpty()) subtitle_->setObjectName(key + QStringLiteral("-subtitle"));
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    row->addWidget(iconLabel(panelIcon(PanelIcon::chevronRight, panel_style::noteGrey()), 18, this),
                   0, Qt::AlignVCenter);
}

void OptionCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Only arms the card; the tap comes with the release. A release without an earlier left
        // press on the card goes to the base class.
        pressed_ = true;
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void OptionCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        // Cleared before tap(), since the card may be gone once the handler returns. It is cleared
        // for a release outside too: on a card 200 wide, letting go at x = 210 disarms it without
        // a tap.
        pressed_ = false;
        event->accept();
        // A press dragged off the card is no tap.
        if (rect().contains(event->position().toPoint())) tap();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void OptionCard::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Qt reports the main Return key and the keypad's Enter as different keys, so both are listed.
    // Other keys go on to the base class.
    if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        tap();
        return;
    }
    QFrame::keyPressEvent(event);
}

// Both callers make this their last step, and code added after the handler call must not use
// members.
void OptionCard::tap() {
    // The handler may rebuild the step around this card; keep it for the call.
    const auto handler = onTap_;
    if (handler) handler();
}

}  // namespace quillmark::freeform
