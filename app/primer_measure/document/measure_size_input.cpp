#include "primer_measure/document/measure_size_input.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "shell/common/bengali_text.h"
#include "shell/icons/font_icon.h"

namespace quillmark::primer {

namespace {

const QString kSizeError = QStringLiteral("শূন্যের বেশি সাইজ দিন");

std::optional<double> readPart(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return 0.0;
    return parseBengaliDecimal(trimmed.toStdString());
}

// One input with its unit written after it.
QWidget* unitInput(QLineEdit* edit, const QString& unit) {
    auto* box = new QWidget();
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    edit->setAccessibleName(unit);
    layout->addWidget(edit, 1);
    auto* suffix = new QLabel(unit);
    suffix->setStyleSheet(QStringLiteral("color:#5B6472;"));
    layout->addWidget(suffix);
    return box;
}

}  // namespace

std::pair<QString, QString> feetInchesTexts(double feet) {
    if (!std::isfinite(feet)) return {QString(), QString()};
    const double whole = std::floor(feet);
    const double inches = (feet - whole) * 12;
    // Shown in Bengali digits like every number on screen; the field reads either form back.
    return {QString::fromStdString(formatBengaliDigits(trimNumberText(whole, 0))),
            QString::fromStdString(formatBengaliDigits(trimNumberText(inches, 4)))};
}

std::optional<double> readFeetInches(const QString& feet, const QString& inches) {
    const std::optional<double> f = readPart(feet);
    const std::optional<double> i = readPart(inches);
    if (!f || !i) return std::nullopt;
    if (!std::isfinite(*f) || !std::isfinite(*i) || *f < 0 || *i < 0) return std::nullopt;
    const double total = *f + *i / 12;
    if (!std::isfinite(total) || !(total > 0)) return std::nullopt;
    return total;
}

FeetValueField::FeetValueField(const QString& label, const QString& keyPrefix, double value,
                               std::function<void(double)> onChange, QWidget* parent)
    : QWidget(parent), value_(value), onChange_(std::move(onChange)) {
    framework::setKey(this, keyPrefix);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);

    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* name = new QLabel(label);
    framework::setKey(name, keyPrefix + QStringLiteral("-label"));
    name->setFixedWidth(86);
    name->setWordWrap(true);
    QFont nameFont = name->font();
    // 11.5 logical pixels, the unit the row's widths and gaps are given in; a point size is what
    // the font takes, so the pixels are turned into points at the label's own resolution.
    nameFont.setPointSizeF(11.5 * 72.0 / name->logicalDpiY());
    name->setFont(nameFont);
    // At most two lines: a longer name is cut after its second line, as the row keeps its height.
    name->setMaximumHeight(static_cast<int>(std::ceil(2 * QFontMetricsF(nameFont).lineSpacing())));
    row->addWidget(name);

    feet_ = new QLineEdit();
    framework::setKey(feet_, keyPrefix + QStringLiteral("-feet"));
    inches_ = new QLineEdit();
    framework::setKey(inches_, keyPrefix + QStringLiteral("-inches"));
    row->addWidget(unitInput(feet_, QStringLiteral("ফুট")), 1);
    row->addWidget(unitInput(inches_, QStringLiteral("ইঞ্চি")), 1);

    apply_ = new QToolButton();
    // A tonal button: the check icon in the accent on its pale wash.
    apply_->setIcon(namedFontIcon("check", QColor(0x4F, 0x46, 0xE5), 18));
    apply_->setIconSize(QSize(18, 18));
    apply_->setStyleSheet(
        QStringLiteral("QToolButton { background: #EEF0FF; border: none; border-radius: 8px; }"
                       "QToolButton:hover { background: #E0E3FF; }"));
    apply_->setCursor(Qt::PointingHandCursor);
    apply_->setFixedSize(32, 32);
    apply_->setToolTip(label + QStringLiteral(" প্রয়োগ"));
    apply_->setAccessibleName(apply_->toolTip());
    framework::setKey(apply_, keyPrefix + QStringLiteral("-apply"));
    row->addWidget(apply_);
    column->addLayout(row);

    error_ = new QLabel();
    error_->setStyleSheet(QStringLiteral("color:#DC2626;font-size:12px;"));
    framework::setKey(error_, keyPrefix + QStringLiteral("-error"));
    error_->hide();
    column->addWidget(error_);

    connect(apply_, &QToolButton::clicked, this, &FeetValueField::apply);
    connect(feet_, &QLineEdit::returnPressed, this, &FeetValueField::apply);
    connect(inches_, &QLineEdit::returnPressed, this, &FeetValueField::apply);
    writeTexts();
}

void FeetValueField::setValue(double value) {
    // NaN never equals itself, so a value that is not a number always rewrites the texts.
    if (value == value_) return;
    value_ = value;
    writeTexts();
}

void FeetValueField::writeTexts() {
    const auto [feet, inches] = feetInchesTexts(value_);
    feet_->setText(feet);
    inches_->setText(inches);
}

void FeetValueField::apply() {
    const std::optional<double> size = readFeetInches(feet_->text(), inches_->text());
    if (!size) {
        error_->setText(kSizeError);
        error_->show();
        return;
    }
    error_->clear();
    error_->hide();
    if (QWidget* focused = focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
    if (onChange_) onChange_(*size);
}

QString FeetValueField::feetText() const {
    return feet_->text();
}
QString FeetValueField::inchesText() const {
    return inches_->text();
}
QString FeetValueField::errorText() const {
    return error_->text();
}

}  // namespace quillmark::primer
