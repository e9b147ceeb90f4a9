/*
 * Builds the parts of the tool bars from one painted box, dressed as a coloured bar, a dark info
 * row, or a tappable chip or pill. Bars and rows take ready-made child widgets and lay them out
 * without spacing, while chips and pills bring their own gap on the left. Taps are answered on
 * release by the inner box, so a chip is two nested widgets and the inner one is the control.
 */
#include "easy_measure/tools/easy_mode_bar.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <utility>

#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/kit_icons.h"
#include "shell/kits/kit_style.h"

namespace quillmark::easy {

QLinearGradient modeBarFill(const QColor& from, const QColor& to) {
    QLinearGradient fill(0, 0, 1, 0);
    fill.setCoordinateMode(QGradient::ObjectMode);
    fill.setColorAt(0, from);
    fill.setColorAt(1, to);
    return fill;
}

namespace {

// A rounded box painted with one brush and an optional border; taps run the handler.
class ModeBox : public QWidget {
  public:
    ModeBox(QBrush fill, int radius, std::optional<QColor> border, std::function<void()> onTap,
            QWidget* parent)
        : QWidget(parent),
          fill_(std::move(fill)),
          radius_(radius),
          border_(border),
          onTap_(std::move(onTap)) {
        if (onTap_) setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QBrush brush = fill_;
        // Only the colour stops are taken over; they are laid left to right across the current
        // width, so the start, end and kind of the given gradient have no effect. At 300 wide a
        // stop at 0.5 lies at x 150.
        if (const QGradient* g = fill_.gradient()) {
            // Gradients are given in box fractions.
            QLinearGradient scaled(0, 0, width(), 0);
            scaled.setStops(g->stops());
            brush = QBrush(scaled);
        }
        p.setBrush(brush);
        p.setPen(border_ ? QPen(*border_, 1) : Qt::NoPen);
        // The half-pixel inset keeps the 1-pixel border inside the widget, where it would
        // otherwise be cut at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (onTap_ && rect().contains(event->position().toPoint())) onTap_();
    }

  private:
    QBrush fill_;
    int radius_;
    std::optional<QColor> border_;
    std::function<void()> onTap_;
};

// The layout takes the children into the box. A null icon drops its gap too, and null children are
// skipped, so a caller can pass an optional child as nullptr.
QWidget* framedRow(ModeBox* box, const QIcon& icon, int iconSize, const QColor& iconColor, int gap,
                   const QMargins& padding, const std::vector<QWidget*>& children) {
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(padding);
    row->setSpacing(0);
    if (!icon.isNull()) {
        auto* view = new kit::IconView(icon, iconSize, iconColor, box);
        framework::setKey(view, QStringLiteral("mode-row-icon"));
        row->addWidget(view);
        row->addSpacing(gap);
    }
    for (QWidget* child : children) {
        if (child) row->addWidget(child);
    }
    box->setMaximumWidth(kModeBarMaxWidth);
    return box;
}

// With an icon the label is not drawn and becomes the tooltip; without one the label is the face.
// The returned widget is the outer spacing box, not the one that takes taps.
QWidget* tapBox(const QString& label, std::function<void()> onTap, const QIcon& icon,
                const QColor& color, int radius, int iconSize, double textSize,
                const QMargins& padding, QWidget* parent) {
    // The outer box holds the 5 of space on the left of chips and pills.
    auto* outer = new QWidget(parent);
    auto* outerRow = new QHBoxLayout(outer);
    outerRow->setContentsMargins(5, 0, 0, 0);
    auto* box = new ModeBox(QBrush(color), radius, std::nullopt, std::move(onTap), outer);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(padding);
    if (!icon.isNull()) {
        row->addWidget(new kit::IconView(icon, iconSize, Qt::white, box));
        box->setToolTip(label);
    } else {
        row->addWidget(kit::plainLabel(label, textSize, 700, Qt::white, box));
    }
    // A chip keeps its own height, centred, beside texts that wrap to two lines.
    outerRow->addWidget(box, 0, Qt::AlignVCenter);
    return outer;
}

}  // namespace

QWidget* modeBar(const QGradient& background, const QIcon& icon,
                 const std::vector<QWidget*>& children, const QColor& shadow, QWidget* parent) {
    // The empty handler leaves the bar without a hand cursor or tap action; chips inside it handle
    // their own taps.
    auto* box = new ModeBox(QBrush(background), 20, std::nullopt, {}, parent);
    auto* effect = new QGraphicsDropShadowEffect(box);
    effect->setColor(shadow);
    effect->setOffset(0, 4);
    effect->setBlurRadius(20);
    box->setGraphicsEffect(effect);
    return framedRow(box, icon, 15, Qt::white, 8, QMargins(12, 6, 12, 6), children);
}

QWidget* modeInfoRow(const QColor& border, const QIcon& icon, const QColor& iconColor,
                     const std::vector<QWidget*>& children, QWidget* parent) {
    auto* box = new ModeBox(QBrush(QColor(0x0F, 0x17, 0x2A, 240)), 12, border, {}, parent);
    return framedRow(box, icon, 14, iconColor, 7, QMargins(10, 6, 10, 6), children);
}

QWidget* modeChip(const QString& label, std::function<void()> onTap, const QIcon& icon,
                  const QColor& color, QWidget* parent) {
    return tapBox(label, std::move(onTap), icon, color, 6, 14, 11, QMargins(9, 5, 9, 5), parent);
}

// The tip goes in as the label, which tapBox turns into the tooltip when the icon is not null.
QWidget* modeGlyphChip(const char* glyph, const QString& tip, std::function<void()> onTap) {
    return modeChip(tip, std::move(onTap), namedFontIcon(glyph, Qt::white, 14));
}

QWidget* modeChipTapTarget(QWidget* chip) {
    // tapBox gives the outer widget one direct child widget, the painted box, and the empty name
    // matches it whatever it is called. A widget without child widgets is returned as it is.
    auto* inner = chip->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return inner ? inner : chip;
}

QWidget* modePill(const QString& label, std::function<void()> onTap, const QIcon& icon,
                  const QColor& color, QWidget* parent) {
    return tapBox(label, std::move(onTap), icon, color, 7, 13, 10, QMargins(9, 6, 9, 6), parent);
}

}  // namespace quillmark::easy
