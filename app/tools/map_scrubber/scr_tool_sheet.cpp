/*
 * Provides the parts that option sheets are put together from: icon helpers, a white bottom sheet,
 * the titled column inside it and a pill-shaped choice chip. showToolSheet opens the sheet around
 * a caller's builder, and makeToolSheetBody lays out a heading, an optional note and the caller's
 * widgets in one column. A chip holds a selected flag and an animated shade from 0 to 1:
 * setSelected changes both, the shade's listener asks for a repaint, and paintEvent takes the
 * chip's look from the shade alone.
 */
#include "tools/map_scrubber/scr_tool_sheet.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "shell/icons/font_icon.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/kit_text.h"

namespace quillmark::mapscrubber {

namespace {
constexpr int kChipHeight = 44;
constexpr int kChipPadding = 16;
constexpr int kMarkSize = 18;
constexpr int kMarkGap = 6;
constexpr std::chrono::milliseconds kShadeDuration(180);

// Blends each channel linearly and rounds to the nearest integer: 255 towards 55 at t = 0.25 gives
// 205. Keep t within 0..1, or a channel can leave 0..255 and the colour becomes invalid. Alpha is
// not carried over, so the result is opaque.
QColor mixed(const QColor& from, const QColor& to, double t) {
    const auto channel = [t](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * t));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}
}  // namespace

QIcon scrIcon(const char* name, const QColor& colour, int size) {
    return namedFontIcon(name, colour, size);
}

// Keeps the name as a dynamic property, because a rendered pixmap no longer tells which icon it
// shows.
void scrMarkIcon(QWidget* widget, const char* name) {
    widget->setProperty("iconName", QString::fromLatin1(name));
}

// The icon is rendered once, here; a later change of colour or size needs a new pixmap.
QLabel* scrIconLabel(QWidget* parent, const char* name, const QColor& colour, int size) {
    auto* label = new QLabel(parent);
    label->setPixmap(scrIcon(name, colour, size).pixmap(size, size));
    scrMarkIcon(label, name);
    return label;
}

framework::Future<std::any> showToolSheet(QWidget* context, framework::ContentBuilder builder,
                                          const QString& key) {
    framework::BottomSheetOptions options;
    options.background = QColor(Qt::white);
    options.topRadius = 22;
    // As tall as its content needs, not held to the usual part of the screen.
    options.fullHeight = true;
    options.dismissible = true;
    options.draggable = true;
    options.key = key;
    return framework::showAppBottomSheet(context, std::move(builder), options);
}

// The children go in from top to bottom and become owned by the body. The layout's own spacing is
// 0, so gaps between children must come from the children or be added through `column`, which may
// be null and otherwise receives a layout that lives as long as the body.
QWidget* makeToolSheetBody(QWidget* parent, const QString& title,
                           const std::vector<QWidget*>& children,
                           const std::optional<QString>& note, QVBoxLayout** column) {
    auto* body = new QWidget(parent);
    framework::setKey(body, QStringLiteral("tool-sheet-body"));
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 8, 16, 14);
    layout->setSpacing(0);
    auto* heading = new KitText(title, body);
    heading->setTextFont(kitFont(body, 17, kitweight::semibold));
    heading->setColour(kitColor(kScrInk));
    framework::setKey(heading, QStringLiteral("tool-sheet-title"));
    layout->addWidget(heading);
    if (note) {
        layout->addSpacing(2);
        auto* line = new KitText(*note, body);
        line->setTextFont(kitFont(body, 13));
        line->setColour(kitColor(kScrSlate));
        framework::setKey(line, QStringLiteral("tool-sheet-note"));
        layout->addWidget(line);
    }
    layout->addSpacing(12);
    for (QWidget* child : children) layout->addWidget(child);
    if (column) *column = layout;
    return body;
}

OptionChip::OptionChip(const QString& label, Callback onTap, bool selected, bool withMark,
                       QWidget* parent)
    : PressableCard(nullptr, std::move(onTap), kChipHeight / 2.0, parent),
      label_(label),
      selected_(selected),
      withMark_(withMark) {
    setFixedHeight(kChipHeight);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    // Starts at the end value for the initial state, so a chip created selected appears dark at
    // once instead of fading in.
    shade_ = std::make_unique<framework::ImplicitValue<double>>(
        selected ? 1.0 : 0.0, kShadeDuration, framework::Curves::easeInOut, this);
    shadeTick_ = shade_->listen([this] { update(); });
}

OptionChip::~OptionChip() {
    // The listener captures `this`, so it is dropped before the shade is disposed.
    shadeTick_.reset();
    shade_->dispose();
}

// Changes the appearance only and does not run the tap callback. An unchanged value returns early,
// leaving a running fade undisturbed.
void OptionChip::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    shade_->setDuration(kitDuration(this, kShadeDuration));
    shade_->setTarget(selected ? 1.0 : 0.0);
    update();
}

// Must use the same font and measures as paintEvent, or the label gets cut off. A 60 pixel label
// with a mark needs 32 + 60 + 2 + 24 = 118 pixels.
QSize OptionChip::sizeHint() const {
    const QFontMetrics metrics(kitFont(this, 14, kitweight::semibold));
    int width = 2 * kChipPadding + metrics.horizontalAdvance(label_) + 2;
    if (withMark_) width += kMarkSize + kMarkGap;
    return {width, kChipHeight};
}

void OptionChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    pressTransform(painter);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the 1 pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    const double t = std::clamp(shade_->value(), 0.0, 1.0);
    painter.setPen(QPen(mixed(kitColor(kScrHairline), kitColor(kScrInk), t), 1));
    painter.setBrush(mixed(QColor(Qt::white), kitColor(kScrInk), t));
    painter.drawRoundedRect(box, radius, radius);
    double x = kChipPadding;
    if (withMark_) {
        const QRectF mark(x, (height() - kMarkSize) / 2.0, kMarkSize, kMarkSize);
        // The mark does not blend: halfway through the fade it switches from a grey ring to a
        // white disc with a tick.
        if (t >= 0.5) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawEllipse(mark.adjusted(1, 1, -1, -1));
            QPainterPath tick;
            tick.moveTo(mark.left() + 5, mark.center().y());
            tick.lineTo(mark.left() + 8, mark.center().y() + 3);
            tick.lineTo(mark.right() - 4.5, mark.center().y() - 3.5);
            painter.setPen(QPen(kitColor(kScrInk), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        } else {
            painter.setPen(QPen(kitColor(kScrGrey), 1.6));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(mark.adjusted(2, 2, -2, -2));
        }
        x += kMarkSize + kMarkGap;
    }
    painter.setFont(kitFont(this, 14, kitweight::semibold));
    painter.setPen(mixed(kitColor(kScrSlate), QColor(Qt::white), t));
    painter.drawText(QRectF(x, 0, width() - x - kChipPadding + 2, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, label_);
}

}  // namespace quillmark::mapscrubber
