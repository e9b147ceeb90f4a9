/*
 * Draws a translucent white chip with a symbol, a label of at most two lines and an optional
 * badge. One selection value between 0 and 1 drives its look: setSelected moves the target, and
 * each change reported to the listener runs applyLook, which restyles and refits the label and
 * asks for a repaint. paintEvent derives the tint from the same value, so label and background
 * stay in step.
 */
#include "maps/archive/archive_filter_chip.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "framework/curves.h"
#include "framework/keys.h"
#include "framework/tween.h"
#include "shell/common/bengali_text.h"
#include "shell/kits/elided_lines.h"

namespace quillmark {

namespace {

QColor whiteAt(double opacity) {
    QColor white(Qt::white);
    white.setAlphaF(static_cast<float>(opacity));
    return white;
}

constexpr int kChipRadius = 12;

// Fonts take whole pixel sizes; a fractional one goes through the point size at the widget's
// resolution.
void setFractionalPixelSize(QFont& font, double pixels, const QWidget* widget) {
    // For example, 11.5 pixels at 96 dpi become 8.625 points; the floor of 1 avoids dividing by
    // zero.
    font.setPointSizeF(pixels * 72.0 / qMax(1, widget->logicalDpiY()));
}

}  // namespace

// Text that fits comes back unchanged and is left to the label's own word wrap. A width or line
// count of zero or less also returns it whole, as there is nothing to measure against.
QString elideToLines(const QString& text, const QFont& font, int width, int maxLines) {
    if (width <= 0 || maxLines <= 0) return text;
    const kit::ElidedLines laid = kit::elidedLines(text, font, width, maxLines);
    // The breaks are kept as laid out, so the label shows the lines measured here.
    return laid.cut ? laid.lines.join(QChar::LineSeparator) : text;
}

// A count of zero or less gives no badge at all rather than a badge showing zero.
std::optional<QString> archiveChipBadge(long long count) {
    if (count <= 0) return std::nullopt;
    return QString::fromStdString(formatBengaliDigits(count));
}

ArchiveFilterChipLook archiveFilterChipLookAt(double selection) {
    const double t = std::clamp(selection, 0.0, 1.0);
    // Text weights come in steps of 100, so the glide moves through 600, 700 and 800.
    const int weight = 600 + static_cast<int>(std::lround(2.0 * t)) * 100;
    // Halfway, at 0.5, this gives weight 700, label opacity 0.85 and tint 0.15. The weight steps
    // to 700 at 0.25 and to 800 at 0.75, while the two opacities move evenly.
    return {weight, framework::lerp(0.70, 1.0, t), framework::lerp(0.08, 0.22, t)};
}

ArchiveFilterChip::ArchiveFilterChip(QString label, QIcon symbol, bool selected,
                                     std::optional<QString> badge, std::function<void()> onTap,
                                     QWidget* parent)
    : QWidget(parent),
      selected_(selected),
      onTap_(std::move(onTap)),
      symbol_(new QLabel(this)),
      label_(new QLabel(std::move(label), this)),
      badge_(new QLabel(this)),
      selection_(std::make_unique<framework::ImplicitValue<double>>(
          selected ? 1.0 : 0.0, kSelectionGlide, framework::Curves::easeInOut, this)) {
    framework::setKey(symbol_, QStringLiteral("archive-chip-symbol"));
    framework::setKey(label_, QStringLiteral("archive-chip-label"));
    framework::setKey(badge_, QStringLiteral("archive-chip-badge"));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    symbol_->setPixmap(symbol.pixmap(14, 14));
    symbol_->setFixedSize(14, 14);

    // The label parameter was moved into label_, so the full text is read back from there. This
    // must happen before the first applyLook, which replaces the label's text with the fitted one.
    fullLabel_ = label_->text();
    label_->setTextFormat(Qt::PlainText);
    badge_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // Ignoring the label's own width hint keeps long or elided text from changing the width the
    // chip asks for; the label takes what the row leaves it.
    label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    QFont badgeFont = badge_->font();
    setFractionalPixelSize(badgeFont, 10.5, this);
    badgeFont.setWeight(QFont::Weight(800));
    badge_->setFont(badgeFont);
    badge_->setAlignment(Qt::AlignCenter);
    badge_->setContentsMargins(6, 1, 6, 1);
    badge_->setStyleSheet(
        QStringLiteral("QLabel { color: white; background: rgba(255,255,255,56);"
                       " border-radius: 8px; }"));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(6);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    row->addWidget(label_, 1);
    row->addWidget(badge_, 0, Qt::AlignVCenter);

    setBadge(std::move(badge));
    glide_ = selection_->listen([this] { applyLook(); });
    // Sets the starting look directly, without waiting for the value to change.
    applyLook();
}

ArchiveFilterChip::~ArchiveFilterChip() {
    // The listener captures this and touches the labels, so it is dropped before the value and the
    // child widgets are destroyed.
    glide_.reset();
}

// The flag flips at once while the look follows gradually, so during a glide currentLook lies
// between the two states. Repeating the present state starts nothing.
void ArchiveFilterChip::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    selection_->setTarget(selected ? 1.0 : 0.0);
}

void ArchiveFilterChip::setBadge(std::optional<QString> badge) {
    badge_->setVisible(badge.has_value());
    badge_->setText(badge.value_or(QString()));
}

ArchiveFilterChipLook ArchiveFilterChip::currentLook() const {
    return archiveFilterChipLookAt(selection_->value());
}

bool ArchiveFilterChip::isGliding() const {
    return selection_->isAnimating();
}

// The font is set before fitLabel because the weight changes how wide the words run, and so where
// they are cut.
void ArchiveFilterChip::applyLook() {
    const ArchiveFilterChipLook look = currentLook();
    QFont font = label_->font();
    setFractionalPixelSize(font, 11.5, this);
    font.setWeight(QFont::Weight(look.labelWeight));
    label_->setFont(font);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, whiteAt(look.labelOpacity));
    label_->setPalette(palette);
    fitLabel();
    update();
}

// Always starts from fullLabel_, never from the text on show, so words cut at a narrow width
// return when the chip widens. A label of zero width is measured by its size hint instead.
void ArchiveFilterChip::fitLabel() {
    const int width = label_->width() > 0 ? label_->width() : label_->sizeHint().width();
    label_->setText(elideToLines(fullLabel_, label_->font(), width, 2));
}

void ArchiveFilterChip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout handles the resize before this event is delivered, so the label already has its
    // new width here.
    fitLabel();
}

// Without a badge the row asks for 10 + 14 + 6 + 10 = 40 across, since the label's width is
// ignored, and the floor raises that to 80.
QSize ArchiveFilterChip::sizeHint() const {
    const QSize inner = layout() ? layout()->sizeHint() : QSize(80, 36);
    return {qMax(inner.width(), 80), qMax(inner.height(), 36)};
}

void ArchiveFilterChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A pen is centred on its path, so the half-pixel inset keeps most of the focus outline within
    // the widget.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kChipRadius, kChipRadius);
    painter.fillPath(shape, whiteAt(currentLook().tintOpacity));
    if (hasFocus()) {
        painter.setPen(QPen(whiteAt(0.6), 1.5));
        painter.drawPath(shape);
    }
}

// Releasing outside the chip does not count as a tap. A tap only runs the callback; selected_
// stays as it is until setSelected is called.
void ArchiveFilterChip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        if (onTap_) onTap_();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ArchiveFilterChip::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        if (onTap_) onTap_();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillmark
