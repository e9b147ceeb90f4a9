/*
 * Draws a category button whose look follows one number, amount_, from 0 (plain) to 1 (selected).
 * setSelected changes the checked state at once and then brings amount_ to its new end, either
 * through an animation or in one step. applyColours and paintEvent read amount_ to blend the
 * contents and the background. A click only runs the owner's callback, so the owner has to call
 * setSelected for the row to change its look.
 */
#include "shell/settings_page/catalog_category_row.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <chrono>
#include <cmath>

#include "framework/theme.h"
#include "shell/common/bengali_text.h"
#include "shell/frame/app_style.h"
#include "shell/frame/motion_level.h"
#include "shell/kits/kit_label.h"
#include "shell/settings_page/settings_glyph.h"
#include "shell/settings_page/settings_rows.h"

namespace quillmark {

const QColor CatalogCategoryRow::kGradientStart = QColor(0x2E, 0x7D, 0x32);
const QColor CatalogCategoryRow::kGradientEnd = QColor(0x1B, 0x5E, 0x20);

namespace {

// Blends each channel, alpha included, and rounds to the nearest integer; t is expected in 0..1. A
// channel going from 0 to 255 at t = 0.5 gives 127.5, which becomes 128.
QColor mix(const QColor& from, const QColor& to, double t) {
    auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

QString countText(int count) {
    const std::string text = formatBengaliDigits(static_cast<std::int64_t>(count));
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

CatalogCategoryRow::CatalogCategoryRow(const QString& label, ToolIcon icon, int count,
                                       bool selected, std::function<void()> onTap, QWidget* parent)
    : QAbstractButton(parent), onTap_(std::move(onTap)) {
    setCheckable(true);
    setChecked(selected);
    // Starting at the end value lets a row that is created selected appear so without a
    // transition.
    amount_ = selected ? 1.0 : 0.0;
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(12);
    icon_ = new SettingsGlyph(QString::fromLatin1(icon.name), 22, QColor(), this, icon.codePoint);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    kit::TextLook labelLook;
    labelLook.size = 14;
    labelLook.weight = 600;
    labelLook.maxLines = 4;
    label_ = new kit::KitLabel(label, labelLook, this);
    label_->setObjectName(QStringLiteral("category-label"));
    // Mouse events pass through the text to the button below, so pressing the label presses the
    // row.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label_, 1, Qt::AlignVCenter);
    kit::TextLook countLook;
    countLook.size = 13;
    countLook.weight = 700;
    count_ = new kit::KitLabel(countText(count), countLook, this);
    count_->setObjectName(QStringLiteral("category-count"));
    count_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(count_, 0, Qt::AlignVCenter);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (onTap_) onTap_();
    });
    // The blend depends on the theme as well as on amount_, so a theme change repeats it with the
    // current amount_, even midway through a transition.
    followThemeChanges(this, [this] { applyColours(); });
}

CatalogCategoryRow::~CatalogCategoryRow() = default;

void CatalogCategoryRow::setCount(int count) {
    count_->setText(countText(count));
}

void CatalogCategoryRow::setSelected(bool selected) {
    // Repeating the current state returns here and leaves a running transition undisturbed.
    if (isChecked() == selected) return;
    setChecked(selected);
    const double target = selected ? 1.0 : 0.0;
    using std::chrono::milliseconds;
    // A hidden row gets length zero, which takes the immediate path below and is also what
    // lastTransitionMs() then reports.
    const milliseconds length =
        isVisible() ? motionDuration(this, milliseconds(200), milliseconds(120)) : milliseconds(0);
    lastTransitionMs_ = static_cast<int>(length.count());
    // Must come before both paths: an animation still running would keep overwriting the amount_
    // set below.
    if (animation_) animation_->stop();
    if (length.count() <= 0) {
        amount_ = target;
        applyColours();
        return;
    }
    // Created on the first animated change and then reused, so valueChanged is connected once. The
    // row owns it as its parent.
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            amount_ = v.toDouble();
            applyColours();
        });
    }
    // Starting from the current amount_ avoids a jump when the direction is reversed midway:
    // deselecting at 0.6 runs from 0.6 to 0, not from 1.
    animation_->setStartValue(amount_);
    animation_->setEndValue(target);
    animation_->setDuration(lastTransitionMs_);
    animation_->start();
}

QColor CatalogCategoryRow::labelColour() const {
    // The selected end is white in light and dark themes alike, because the gradient behind it
    // uses fixed colours.
    return mix(paletteOf(this).ink, Qt::white, amount_);
}

QColor CatalogCategoryRow::countColour() const {
    return mix(paletteOf(this).mutedText, Qt::white, amount_);
}

void CatalogCategoryRow::applyColours() {
    icon_->setColour(mix(framework::themeOf(this).primary, Qt::white, amount_));
    label_->setColor(labelColour());
    count_->setColor(countColour());
    update();
}

QSize CatalogCategoryRow::sizeHint() const {
    const QSize content = layout() ? layout()->sizeHint() : QSize(200, 48);
    // 48 is a floor, not a fixed height: contents of 40 give 48, while a wrapped label needing 70
    // keeps 70.
    return {content.width(), std::max(48, content.height())};
}

QSize CatalogCategoryRow::minimumSizeHint() const {
    const QSize content = layout() ? layout()->minimumSize() : QSize(120, 48);
    return {content.width(), std::max(48, content.height())};
}

void CatalogCategoryRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    // The half-pixel inset centres the 1-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, 14, 14);
    painter.fillPath(path, palette.cardSurface);
    // The surface painted above stays underneath and the gradient is laid over it with amount_ as
    // its opacity, so the two looks cross-fade.
    if (amount_ > 0) {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        QColor start = kGradientStart;
        QColor end = kGradientEnd;
        start.setAlphaF(amount_);
        end.setAlphaF(amount_);
        gradient.setColorAt(0, start);
        gradient.setColorAt(1, end);
        painter.fillPath(path, gradient);
    }
    // The border fades out as the gradient fades in: with amount_ at 0.25, a border alpha of 0.8
    // becomes 0.8 * 0.75 = 0.6.
    if (amount_ < 1.0) {
        QColor border = palette.border;
        border.setAlphaF(border.alphaF() * (1.0 - amount_));
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    }
}

}  // namespace quillmark
