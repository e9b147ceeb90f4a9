/*
 * Paints a push button through a style sheet built from two animated colours, one for the fill and
 * one for the label. A change of highlight gives both a new target; while they run, their
 * listeners call applyColours(), which rebuilds the style sheet, and the icon if one is set, from
 * the values of that moment. The full label stays in label_, while the button's own text may be a
 * shortened copy made on resize, so the size hints are measured from label_.
 */
#include "tools/hand_sketch/editor/sketch_chip_button.h"

#include <QFontMetrics>
#include <algorithm>
#include <chrono>

#include "framework/motion.h"
#include "framework/tween.h"
#include "shell/icons/font_icon.h"

namespace quillmark::sketch {

namespace {
constexpr std::chrono::milliseconds kColourChange(200);
}

// Both values start at the colours of the initial highlight, so a chip built highlighted shows no
// opening glide.
struct SketchChipButton::Colours {
    framework::ImplicitValue<QColor> fill;
    framework::ImplicitValue<QColor> label;
    framework::ListenerHandle fillSub;
    framework::ListenerHandle labelSub;
    Colours(bool highlighted, QObject* host)
        : fill(fillFor(highlighted), kColourChange, framework::Curves::linear, host),
          label(labelFor(highlighted), kColourChange, framework::Curves::linear, host) {}
};

QColor SketchChipButton::fillFor(bool highlighted) {
    return highlighted ? QColor(0x10, 0x3D, 0x32) : QColor(0xE9, 0xED, 0xE9);
}

QColor SketchChipButton::labelFor(bool highlighted) {
    return highlighted ? QColor(Qt::white) : QColor(0x0F, 0x1B, 0x2D);
}

SketchChipButton::SketchChipButton(const QString& label, std::function<void()> action,
                                   const QString& key, bool highlighted, QWidget* parent)
    : QPushButton(parent),
      colours_(std::make_unique<Colours>(highlighted, this)),
      label_(label),
      highlighted_(highlighted) {
    if (!key.isEmpty()) setObjectName(key);
    setToolTip(label);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setPixelSize(13);
    f.setBold(true);
    setFont(f);
    colours_->fillSub = colours_->fill.listen([this] { applyColours(); });
    colours_->labelSub = colours_->label.listen([this] { applyColours(); });
    applyColours();
    setText(label_);
    if (action) QObject::connect(this, &QPushButton::clicked, this, [action] { action(); });
}

// The listeners go before the values they listen to: their lambdas call applyColours() on this
// chip, which must not run once its destruction has begun.
SketchChipButton::~SketchChipButton() {
    colours_->fillSub.reset();
    colours_->labelSub.reset();
    colours_->fill.dispose();
    colours_->label.dispose();
}

void SketchChipButton::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    const auto duration = framework::motionDurationOf(this, kColourChange);
    colours_->fill.setDuration(duration);
    colours_->label.setDuration(duration);
    colours_->fill.setTarget(fillFor(highlighted));
    colours_->label.setTarget(labelFor(highlighted));
}

QColor SketchChipButton::fill() const {
    return colours_->fill.value();
}

void SketchChipButton::setIconName(const char* name) {
    // The pointer is stored, not the characters, so the string must outlive the chip, as a literal
    // does.
    iconName_ = name;
    setIconSize(QSize(17, 17));
    applyColours();
    updateGeometry();
}

void SketchChipButton::applyColours() {
    if (iconName_) setIcon(namedFontIcon(iconName_, colours_->label.value(), 17));
    setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;"
                                 "border-radius:12px;padding:6px 12px;}")
                      .arg(colours_->fill.value().name(QColor::HexArgb),
                           colours_->label.value().name(QColor::HexArgb)));
}

QSize SketchChipButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // An icon takes 17 px and a 6 px gap. A 60 px label with an icon hints 60 + 26 + 23 = 109 px,
    // and elide() then finds 109 - 24 - 23 = 62 px of room, so the label stays whole.
    const int icon = iconName_ ? 17 + 6 : 0;
    return {metrics.horizontalAdvance(label_) + 26 + icon, std::max(metrics.height(), 17) + 14};
}

QSize SketchChipButton::minimumSizeHint() const {
    return {48, sizeHint().height()};
}

void SketchChipButton::resizeEvent(QResizeEvent* event) {
    QPushButton::resizeEvent(event);
    elide();
}

void SketchChipButton::elide() {
    // One line, cut with an ellipsis when the chip is narrower than its label.
    const int room = std::max(width() - 24 - (iconName_ ? 17 + 6 : 0), 8);
    setText(QFontMetrics(font()).elidedText(label_, Qt::ElideRight, room));
}

}  // namespace quillmark::sketch
