#include "shell/settings_page/settings_rows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "shell/frame/app_style.h"
#include "shell/kits/settings_section.h"
#include "shell/kits/wrap_layout.h"
#include "shell/panels/choices.h"

namespace quillmark {

QLabel* settingsTextLabel(const QString& text, double size, int weight, bool muted,
                          QWidget* parent) {
    auto* label = new QLabel(text, parent);
    const auto& palette = paletteOf(parent);
    TextStyle style =
        bengaliTextStyle(size, std::nullopt, muted ? palette.mutedText : palette.ink, weight);
    label->setFont(style.font());
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, style.colour);
    label->setPalette(p);
    label->setWordWrap(true);
    return label;
}

QLabel* settingsSectionTitle(const QString& text, QWidget* parent) {
    QLabel* label = settingsTextLabel(text, 16, 700, false, parent);
    label->setContentsMargins(4, 18, 4, 6);
    return label;
}

SettingsChip::SettingsChip(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFont(bengaliTextStyle(14).font());
    setMinimumHeight(48);
}

void SettingsChip::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    update();
}

QSize SettingsChip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 36, std::max(48, metrics.height() + 20)};
}

void SettingsChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto& palette = paletteOf(this);
    const QColor fill = selected_ ? QColor::fromRgb(kSettingsIndigo) : palette.raisedSurface;
    const QColor ink = selected_ ? QColor(Qt::white) : palette.ink;
    const QRectF box = QRectF(rect()).adjusted(0.5, 4.5, -0.5, -4.5);
    QPainterPath pill;
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(pill, fill);
    if (!selected_) {
        painter.setPen(QPen(palette.border, 1));
        painter.drawPath(pill);
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, text());
}

ChipChoice::ChipChoice(QStringList options, const QString& selected,
                       std::function<void(const QString&)> onSelect, const QString& keyPrefix,
                       QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    auto* layout = new kit::WrapLayout(this, 8, 8, Qt::AlignLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < options_.size(); ++i) {
        auto* chip = new SettingsChip(options_.at(i), this);
        framework::setKey(chip, keyPrefix + QString::number(i));
        const QString option = options_.at(i);
        connect(chip, &QAbstractButton::clicked, this, [onSelect, option] {
            if (onSelect) onSelect(option);
        });
        layout->addWidget(chip);
        chips_.push_back(chip);
    }
    setSelectedText(selected);
}

void ChipChoice::setSelectedText(const QString& selected) {
    selected_ = selected;
    for (std::size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setSelected(options_.at(static_cast<int>(i)) == selected);
}

SettingsChoiceRow::SettingsChoiceRow(const QString& title, const QString& subtitle,
                                     QStringList options, const QString& selected,
                                     std::function<void(const QString&)> onSelect,
                                     const QString& key, QWidget* parent)
    : QWidget(parent) {
    framework::setKey(this, key);
    auto* inner = new QWidget();
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(settingsTextLabel(title, 15, 700, false, inner));
    if (!subtitle.isEmpty()) column->addWidget(settingsTextLabel(subtitle, 13, 400, true, inner));
    choice_ = new ChipChoice(std::move(options), selected, std::move(onSelect), key + "-", inner);
    column->addWidget(choice_);
    auto* card = new SettingsSection(inner, QMargins(16, 14, 16, 14), {}, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
}

SettingsSwitchRow::SettingsSwitchRow(const QString& title, const QString& subtitle, bool value,
                                     std::function<void(bool)> onChange, const QString& key,
                                     QWidget* parent)
    : QWidget(parent), value_(value), onChange_(std::move(onChange)) {
    framework::setKey(this, key);
    auto* inner = new QWidget();
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    texts->addWidget(settingsTextLabel(title, 15, 700, false, inner));
    if (!subtitle.isEmpty()) texts->addWidget(settingsTextLabel(subtitle, 13, 400, true, inner));
    row->addLayout(texts, 1);
    auto toggle = [this](bool) {
        if (onChange_) onChange_(!value_);
    };
    switch_ = new KitSwitch(value, toggle, inner);
    framework::setKey(switch_, key + "-switch");
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    card_ = new SettingsSection(
        inner, QMargins(16, 14, 16, 14), [toggle] { toggle(true); }, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
}

void SettingsSwitchRow::setValue(bool value) {
    value_ = value;
    switch_->setOn(value);
}

}  // namespace quillmark
