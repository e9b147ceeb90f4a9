/*
 * Builds minus/value/plus steppers and the two rows that hold them. A tap does not change the
 * number here: the button calls on-change with the wanted value, and the owner passes the new
 * value back through setValue() to make it show. sync() works out from the value, the range and
 * the enabled flag which buttons get a tap handler, and refreshLook() redoes text, font and
 * colour. StepperRow keeps its own copy of the value for its dot and label, so its setValue()
 * updates both copies, while CounterRow leaves the value to its stepper.
 */
#include "shell/panels/steppers.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "shell/panels/fill_shape.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/pressable_card.h"

namespace quillmark {

namespace {

// A square stepper button: field colour with an ink icon, or field colour at 50 % with a grey
// icon when it does nothing.
class StepButton : public PressableCard {
  public:
    // Starts with no on-tap, so it is drawn as off until the stepper's sync() hands it a handler.
    StepButton(KitGlyph glyph, int size, QWidget* parent)
        : PressableCard(nullptr, nullptr, 12.0, parent), glyph_(glyph) {
        setFixedSize(size, size);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Set before anything is drawn, so the surface and the glyph move together while pressed.
        pressTransform(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const bool on = tappable();
        painter.setBrush(on ? kitColor(kitcolor::field)
                            : withOpacity(kitColor(kitcolor::field), 0.5));
        painter.drawRoundedRect(QRectF(rect()), 12, 12);
        // The glyph scales with the button: at 42 pixels it is 18.9 wide with 11.55 left on each
        // side, at 36 it is 16.2.
        const double icon = width() * 0.45;
        paintGlyph(painter, glyph_, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon),
                   kitColor(on ? kitcolor::ink : kitcolor::grey));
    }

  private:
    KitGlyph glyph_;
};

}  // namespace

StepperControl::StepperControl(int value, int minimum, int maximum, IntChanged onChange,
                               bool enabled, int buttonSize, int slotWidth, double fontSize,
                               QWidget* parent)
    : KitWidget(parent),
      value_(value),
      minimum_(minimum),
      maximum_(maximum),
      onChange_(std::move(onChange)),
      enabled_(enabled),
      fontSize_(fontSize) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    minus_ = new StepButton(KitGlyph::minus, buttonSize, this);
    minus_->setObjectName(QStringLiteral("stepper-minus"));
    row->addWidget(minus_);
    valueText_ = new KitText(QString(), this);
    valueText_->setObjectName(QStringLiteral("stepper-value"));
    // The slot's width is fixed, so the plus button stays put when the number gains a digit.
    valueText_->setFixedWidth(slotWidth);
    valueText_->setTextAlignment(Qt::AlignCenter);
    valueText_->setShrinkToFit(true);
    row->addWidget(valueText_, 0, Qt::AlignVCenter);
    plus_ = new StepButton(KitGlyph::plus, buttonSize, this);
    plus_->setObjectName(QStringLiteral("stepper-plus"));
    row->addWidget(plus_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Both calls reach into the buttons and the value text, so they come after all three are made.
    sync();
    refreshLook();
}

// Does not call on-change, so an owner can call it from inside its on-change handler without
// starting a loop. The value is kept as given, not clamped: 7 in a range of 0 to 5 shows as 7,
// with plus off and minus reporting 6.
void StepperControl::setValue(int value) {
    if (value == value_) return;
    value_ = value;
    sync();
    refreshLook();
}

// Leaves the value alone even when it falls outside the new range; only the buttons are worked out
// again.
void StepperControl::setRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
    sync();
}

void StepperControl::setStepperEnabled(bool enabled) {
    enabled_ = enabled;
    sync();
}

bool StepperControl::canDecrease() const {
    return enabled_ && value_ > minimum_;
}

bool StepperControl::canIncrease() const {
    return enabled_ && value_ < maximum_;
}

QString StepperControl::shownValue() const {
    return valueText_->text();
}

// Has to run after every change of value, range or enabled flag, since the buttons hold the result
// as a handler or none.
void StepperControl::sync() {
    if (canDecrease()) {
        minus_->setOnTap([this] {
            // Value and callback are read at the time of the tap, not captured, so setOnChange()
            // needs no new sync().
            if (onChange_ && canDecrease()) onChange_(value_ - 1);
        });
    } else {
        minus_->setOnTap(nullptr);
    }
    if (canIncrease()) {
        plus_->setOnTap([this] {
            if (onChange_ && canIncrease()) onChange_(value_ + 1);
        });
    } else {
        plus_->setOnTap(nullptr);
    }
    // The colours depend on whether a handler is set, so both buttons are painted again.
    minus_->update();
    plus_->update();
}

void StepperControl::refreshLook() {
    valueText_->setText(kitNumberText(value_));
    valueText_->setTextFont(kitFont(this, fontSize_, kitweight::bold));
    // Only zero is grey; a negative value is drawn in ink like a positive one.
    valueText_->setColour(kitColor(value_ != 0 ? kitcolor::ink : kitcolor::grey));
}

void StepperControl::mousePressEvent(QMouseEvent* event) {
    // Qt passes an ignored mouse event on to the parent. Inside a StepperRow, a press on the
    // number would then switch the row between 0 and 1.
    event->accept();
}

void StepperControl::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

RangeStepper::RangeStepper(int value, int minimum, int maximum, IntChanged onChange,
                           QWidget* parent)
    : StepperControl(value, minimum, maximum, std::move(onChange), true, 42, 46, 18, parent) {}

CountStepper::CountStepper(int value, int maximum, IntChanged onChange, bool enabled,
                           QWidget* parent)
    : StepperControl(value, 0, maximum, std::move(onChange), enabled, 36, 36, 16, parent) {}

// ---------------------------------------------------------------------------------------------

StepperRow::StepperRow(const QString& label, const QString& subtitle, int value, int maximum,
                       IntChanged onChange, bool isLast, QWidget* parent)
    : KitWidget(parent), value_(value), onChange_(std::move(onChange)), isLast_(isLast) {
    auto* row = new QHBoxLayout(this);
    // The extra pixel at the bottom makes room for the rule line, so the content keeps 10 clear
    // pixels with or without it.
    row->setContentsMargins(4, 10, 0, isLast_ ? 10 : 11);
    row->setSpacing(12);
    // The dot asks for its colour through the callback, so after a change of value a repaint is
    // enough.
    dot_ = new FillShape(
        QSize(10, 10), 5, [this] { return dotColour(); }, this);
    dot_->setObjectName(QStringLiteral("stepper-row-dot"));
    row->addWidget(dot_, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    label_ = new KitText(label, this);
    label_->setObjectName(QStringLiteral("stepper-row-label"));
    texts->addWidget(label_);
    subtitle_ = new KitText(subtitle, this);
    subtitle_->setObjectName(QStringLiteral("stepper-row-subtitle"));
    // A hidden widget takes no room in a Qt layout, so a row without a subtitle centres its label
    // alone.
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    // The stepper gets a copy of on-change and the row keeps its own, as both of them report new
    // values.
    stepper_ = new RangeStepper(value_, 0, maximum, onChange_, this);
    row->addWidget(stepper_, 0, Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    refreshLook();
}

// Change the value here rather than through stepper(), or the dot, the label and the next tap on
// the row still go by the old one.
void StepperRow::setValue(int value) {
    value_ = value;
    stepper_->setValue(value);
    dot_->update();
    refreshLook();
}

QColor StepperRow::dotColour() const {
    return kitColor(value_ > 0 ? kitcolor::accent : kitcolor::rule);
}

void StepperRow::refreshLook() {
    const bool counted = value_ > 0;
    label_->setTextFont(kitFont(this, 15, counted ? kitweight::bold : kitweight::regular));
    label_->setColour(kitColor(counted ? kitcolor::deepIndigo : kitcolor::ink));
    subtitle_->setTextFont(kitFont(this, 12));
    subtitle_->setColour(kitColor(kitcolor::grey));
}

void StepperRow::paintEvent(QPaintEvent*) {
    if (isLast_) return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), kitColor(kitcolor::rule));
}

void StepperRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    pressed_ = true;
    event->accept();
}

void StepperRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A tap needs a left press that began on the row and a release inside it; sliding off before
    // letting go cancels it.
    const bool tapped = pressed_ && rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    // From 3 this asks for 0, from 0 for 1. value_ itself waits for setValue(), and the call comes
    // last so that the press is already cleared when the owner reacts.
    if (tapped && onChange_) onChange_(value_ > 0 ? 0 : 1);
}

// ---------------------------------------------------------------------------------------------

CounterRow::CounterRow(const QString& label, const QString& subtitle, int value, int maximum,
                       IntChanged onChange, QWidget* parent)
    : KitWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    label_ = new KitText(label, this);
    label_->setObjectName(QStringLiteral("counter-row-label"));
    texts->addWidget(label_);
    subtitle_ = new KitText(subtitle, this);
    subtitle_->setVisible(!subtitle.isEmpty());
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    // The row has no tap of its own, so the callback is handed over whole.
    stepper_ = new CountStepper(value, maximum, std::move(onChange), true, this);
    row->addWidget(stepper_, 0, Qt::AlignVCenter);
    refreshLook();
}

void CounterRow::setLabelColour(const QColor& colour) {
    // Kept as well as applied, because refreshLook() sets the colour again and would otherwise
    // fall back to ink.
    labelColour_ = colour;
    label_->setColour(colour);
}

void CounterRow::refreshLook() {
    label_->setTextFont(kitFont(this, 13, kitweight::semibold));
    label_->setColour(labelColour_.value_or(kitColor(kitcolor::ink)));
    subtitle_->setTextFont(kitFont(this, 12));
    subtitle_->setColour(kitColor(kitcolor::grey));
}

}  // namespace quillmark
