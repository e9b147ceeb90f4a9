/*
 * Builds the rows so that a tap only reports a wish, and the stored value changes when the owner
 * pushes the new one back. ChipChoice and SettingsSwitchRow pass taps to the caller's function;
 * setSelectedText and setValue then update the chips or the switch. Labels get their colour from a
 * ThemeFollower child object that reruns a callback on theme events, while chips look up the
 * palette each time they paint. A chip's look is one number from 0 to 1, from which both its fill
 * and its text colour are mixed.
 */
#include "shell/settings_page/settings_rows.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <chrono>
#include <cmath>

#include "framework/keys.h"
#include "framework/theme.h"
#include "shell/frame/app_style.h"
#include "shell/frame/motion_level.h"
#include "shell/frame/wrap_layout.h"
#include "shell/kits/settings_section.h"
#include "shell/panels/choices.h"

namespace quillmark {

namespace {

// Blends each channel, alpha included, in a straight line and rounds to the nearest integer: 255
// to 79 at t = 0.5 gives 255 - 88 = 167. There is no clamp, so t must stay within 0 to 1.
QColor mix(const QColor& from, const QColor& to, double t) {
    auto channel = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()), channel(from.alpha(), to.alpha()));
}

// Watches one widget for theme changes and keeps a listener on the theme host above it.
class ThemeFollower : public QObject {
  public:
    // The follower is a child of the widget it watches, so it is deleted with that widget and the
    // raw pointer does not outlive it. attach() also runs the callback once, before the
    // constructor returns.
    ThemeFollower(QWidget* widget, std::function<void()> apply)
        : QObject(widget), widget_(widget), apply_(std::move(apply)) {
        widget->installEventFilter(this);
        attach();
    }

  protected:
    // The event is only observed: the base class result is returned, so the widget still handles
    // it itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_) {
            switch (event->type()) {
                case QEvent::Show:
                case QEvent::ParentChange:
                case QEvent::PaletteChange:
                    attach();
                    break;
                default:
                    break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // Looks the host up again each time, because a new parent can put the widget under another
    // host. Without a host the handle is empty and only the widget's own events trigger the
    // callback. The callback runs in both cases.
    void attach() {
        framework::ThemeHost* host = framework::themeHostOf(widget_);
        listener_ = host ? host->listen([this] { apply_(); }) : framework::ListenerHandle();
        apply_();
    }

    QWidget* widget_;
    std::function<void()> apply_;
    framework::ListenerHandle listener_;
};

}  // namespace

// Does nothing for a null widget or an empty function. Otherwise `apply` is first called before
// this returns, so whatever it uses must be ready by then.
void followThemeChanges(QWidget* widget, std::function<void()> apply) {
    if (widget && apply) new ThemeFollower(widget, std::move(apply));
}

SettingsText::SettingsText(const QString& text, double size, int weight, bool muted,
                           QWidget* parent)
    : QLabel(text, parent), muted_(muted) {
    setFont(bengaliTextStyle(size, std::nullopt, QColor(), weight).font());
    setWordWrap(true);
    // Colours the label straight away, which is why muted_ is set in the initialiser list before
    // this call.
    followThemeChanges(this, [this] { followTheme(); });
}

void SettingsText::followTheme() {
    const auto& palette = paletteOf(this);
    const QColor colour = muted_ ? palette.mutedText : palette.ink;
    // Ends a loop: setPalette below raises a PaletteChange, which the follower answers by calling
    // this method again. That second call finds the colour already in place and returns.
    if (this->palette().color(QPalette::WindowText) == colour) return;
    QPalette p = this->palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

QLabel* settingsTextLabel(const QString& text, double size, int weight, bool muted,
                          QWidget* parent) {
    return new SettingsText(text, size, weight, muted, parent);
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

SettingsChip::~SettingsChip() = default;

// Repeating the current state returns early, so a running colour change goes on undisturbed and
// lastTransitionMs_ keeps its value.
void SettingsChip::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    const double target = selected ? 1.0 : 0.0;
    using std::chrono::milliseconds;
    // A chip that is not shown yet starts in its final look.
    const milliseconds length =
        isVisible() ? motionDuration(this, milliseconds(180), milliseconds(120)) : milliseconds(0);
    lastTransitionMs_ = static_cast<int>(length.count());
    // Stopped before amount_ is set directly, or a running animation would overwrite the final
    // value with its next step.
    if (animation_) animation_->stop();
    if (length.count() <= 0) {
        amount_ = target;
        update();
        return;
    }
    // Created on the first animated change and then reused, so valueChanged is connected just
    // once.
    if (!animation_) {
        animation_ = new QVariantAnimation(this);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            amount_ = v.toDouble();
            update();
        });
    }
    // Starts from the amount now on screen. A chip deselected at 0.4 fades from 0.4 to 0 without a
    // jump, over the full duration.
    animation_->setStartValue(amount_);
    animation_->setEndValue(target);
    animation_->setDuration(lastTransitionMs_);
    animation_->start();
}

QColor SettingsChip::fillColour() const {
    // fromRgb ignores the top byte of the number and gives an opaque colour, so the indigo needs
    // no alpha digits.
    return mix(paletteOf(this).raisedSurface, QColor::fromRgb(kSettingsIndigo), amount_);
}

QColor SettingsChip::textColour() const {
    return mix(paletteOf(this).ink, QColor(Qt::white), amount_);
}

// Adds 36 to the text width, 18 on each side of the centred text. The height exceeds 48 once the
// font is taller than 28: a font height of 40 gives 60.
QSize SettingsChip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 36, std::max(48, metrics.height() + 20)};
}

void SettingsChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pill is the chip's whole height, at least 48.
    const QRectF box = QRectF(rect());
    QPainterPath pill;
    pill.addRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.fillPath(pill, fillColour());
    painter.setPen(textColour());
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
        // A tap leaves the chips as they are, and tapping the selected chip reports its text
        // again. The option is captured by value, so the handler does not depend on the loop
        // variable.
        connect(chip, &QAbstractButton::clicked, this, [onSelect, option] {
            if (onSelect) onSelect(option);
        });
        layout->addWidget(chip);
        chips_.push_back(chip);
    }
    // Has to follow the loop, since it walks chips_.
    setSelectedText(selected);
}

// chips_ and options_ share their indexes. Equal option texts are selected together, and a text
// that matches no option clears all chips but is still returned by selectedText().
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
    // The dash belongs to the prefix: key "size" gives chips keyed "size-0", "size-1" and so on.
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
    // Ignores its argument and reports the opposite of value_, which it does not change. Two taps
    // before the owner calls setValue therefore report the same value twice.
    auto toggle = [this](bool) {
        if (onChange_) onChange_(!value_);
    };
    switch_ = new KitSwitch(value, toggle, inner);
    framework::setKey(switch_, key + "-switch");
    switch_->setActiveColour(QColor::fromRgb(kSettingsIndigo));
    row->addWidget(switch_, 0, Qt::AlignVCenter);
    // The card takes a function without arguments, so the shared handler is wrapped; the `true`
    // passed to it has no effect.
    card_ = new SettingsSection(
        inner, QMargins(16, 14, 16, 14), [toggle] { toggle(true); }, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card_);
}

// The owner's answer to onChange_. value_ has to change along with the switch, because the next
// tap reports its opposite.
void SettingsSwitchRow::setValue(bool value) {
    value_ = value;
    switch_->setOn(value);
}

}  // namespace quillmark
