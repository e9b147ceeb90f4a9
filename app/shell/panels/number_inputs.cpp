/*
 * Builds the form inputs from a line edit inside a box that the widget paints itself, with a text
 * controller as the shared holder of the text. User edits go from the field to the controller and
 * then to the on-change callback; changes made to the controller come back through a listener that
 * updates the field. The badged row wraps a number box, passes it the callbacks and the active
 * flag, and animates its badge with a separate value. Painting reads these animated values, while
 * refreshLook() sets fonts and text colours.
 */
#include "shell/panels/number_inputs.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "framework/text_field.h"
#include "framework/tween.h"
#include "shell/panels/accent_caret_field.h"
#include "shell/panels/fill_shape.h"
#include "shell/panels/kit_decoration.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/pressable_card.h"

namespace quillmark {

using std::chrono::milliseconds;

namespace {

constexpr double kBoxRadius = 12.0;

// The line edit gives up its own frame and background so that the rounded box painted by its
// parent shows through.
void styleLineEdit(framework::TextField* field) {
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
}

void setFieldColours(framework::TextField* field, const QColor& text, const QColor& hint) {
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, hint);
    field->setPalette(palette);
}

// Shows the controller's text in the field and keeps both in step; user edits reach on-change.
framework::ListenerHandle bindController(framework::TextField* field, TextController* controller,
                                         TextChanged onChange) {
    // Set before anything is connected, so the initial text does not reach on-change.
    field->setText(controller->value());
    QObject::connect(field, &framework::TextField::edited, field,
                     [controller, onChange](const QString& text) {
                         // The controller is written first, so an on-change callback that reads it
                         // already finds the new text.
                         controller->setValue(text);
                         if (onChange) onChange(text);
                     });
    // The comparison stops a user's edit from coming back as setText(), which would move the caret
    // to the end of the line. The listener holds both raw pointers, so the returned handle must be
    // dropped before either object goes.
    return controller->listen([field, controller] {
        if (field->text() != controller->value()) field->setText(controller->value());
    });
}

}  // namespace

// The focus chain is a ring, so the walk ends when it comes back to `from`; if no other widget
// qualifies, focus stays where it is.
void focusNextField(QWidget* from) {
    if (!from) return;
    QWidget* window = from->window();
    for (QWidget* next = from->nextInFocusChain(); next && next != from;
         next = next->nextInFocusChain()) {
        // isVisibleTo() asks whether the widget would show if its window did, so this also works
        // before the window is on screen.
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() &&
            next->isVisibleTo(window) && next->window() == window) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------

NumberInputField::NumberInputField(TextController* controller, Options options, QWidget* parent)
    : KitWidget(parent), controller_(controller), options_(std::move(options)) {
    // From here on controller_ is not null, whichever side owns it, and the rest of the class
    // needs no check.
    if (!controller_) {
        ownController_ = std::make_unique<TextController>();
        controller_ = ownController_.get();
    }
    setFixedSize(options_.width, 50);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    row->setSpacing(6);
    field_ = new framework::TextField(this);
    field_->setObjectName(QStringLiteral("number-input"));
    styleLineEdit(field_);
    field_->setAlignment(options_.alignment | Qt::AlignVCenter);
    field_->setPlaceholderText(options_.hint);
    // This hint only addresses input methods such as on-screen keyboards; the entry filter below
    // is what shapes the typed text.
    field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    attachDecimalEntry(field_, options_.digitsAsShown);
    row->addWidget(field_, 1);
    suffix_ = new QLabel(options_.suffix, this);
    suffix_->setObjectName(QStringLiteral("number-suffix"));
    suffix_->setVisible(!options_.suffix.isEmpty());
    row->addWidget(suffix_, 0, Qt::AlignVCenter);

    // Starts at its end value, so a box created active appears highlighted without a fade. It must
    // exist before the ring, whose painter reads it.
    highlight_ = std::make_unique<framework::ImplicitValue<double>>(
        options_.active ? 1.0 : 0.0, milliseconds(180), framework::Curves::easeOutCubic, this);
    // The soft accent ring reaches 3.5 pixels beyond the box.
    ring_ =
        new KitDecoration(this, QMargins(4, 4, 4, 4), [this](QPainter& painter, const QRectF& box) {
            const double p = highlight_->value();
            if (p <= 0) return;
            painter.setPen(Qt::NoPen);
            painter.setBrush(withOpacity(accent(), 0.14 * p));
            // The radius grows by the same 3.5 pixels as the box, 12 to 15.5, which keeps the ring
            // evenly wide around the corners.
            painter.drawRoundedRect(box.adjusted(-3.5, -3.5, 3.5, 3.5), kBoxRadius + 3.5,
                                    kBoxRadius + 3.5);
        });
    // Two repaints, because the ring is drawn by a separate decoration that reaches outside this
    // widget.
    highlightTick_ = highlight_->listen([this] {
        update();
        ring_->update();
    });

    controllerSub_ = bindController(field_, controller_, options_.onChange);
    connect(field_, &framework::TextField::focusChanged, this, &NumberInputField::onFocusChanged);
    connect(field_, &QLineEdit::returnPressed, this, [this] { focusNextField(field_); });
    // Emptied or first typed into: the box changes between the hint's and the value's font.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The weight of the field's font records which state was styled last. The first digit in
        // an empty box gives false != true and refreshes; the second gives false != false and
        // leaves the look alone.
        if (text.isEmpty() != (field_->font().weight() < kitweight::semibold)) refreshLook();
    });
    refreshLook();
}

NumberInputField::~NumberInputField() {
    // The focus listener goes with the field; the caller's controller stays with the caller.
    controllerSub_.reset();
    // The listener is dropped before the value it listens to, so no step can call back into a
    // widget under destruction.
    highlightTick_.reset();
    highlight_->dispose();
}

QString NumberInputField::text() const {
    return field_->text();
}

std::optional<double> NumberInputField::value() const {
    return numberInputValue(field_->text());
}

void NumberInputField::setSuffix(const QString& suffix) {
    options_.suffix = suffix;
    suffix_->setText(suffix);
    suffix_->setVisible(!suffix.isEmpty());
}

// Clearing the flag does not always end the highlight: retarget() also counts keyboard focus.
void NumberInputField::setActive(bool active) {
    if (active == options_.active) return;
    options_.active = active;
    retarget();
}

void NumberInputField::setMuted(bool muted) {
    options_.muted = muted;
    refreshLook();
}

// A default-constructed QColor is invalid, which is how "no accent given" is recognised.
QColor NumberInputField::accent() const {
    return options_.accent.isValid() ? options_.accent : kitColor(kitcolor::accent);
}

bool NumberInputField::isHighlighted() const {
    return options_.active || field_->hasFocus();
}

double NumberInputField::highlightProgress() const {
    return highlight_->value();
}

// The callback runs before the target is chosen, so a caller that changes the active flag in it is
// already taken into account. Losing focus calls no callback.
void NumberInputField::onFocusChanged(bool focused) {
    if (focused && options_.onFocus) options_.onFocus();
    retarget();
}

// The duration is asked for again before each new target, so a change in what kitDuration()
// returns applies from the next fade.
void NumberInputField::retarget() {
    highlight_->setDuration(kitDuration(this, milliseconds(180)));
    highlight_->setTarget(isHighlighted() ? 1.0 : 0.0);
}

void NumberInputField::refreshLook() {
    // The hint stands alone in an empty box, a size smaller and lighter than a typed value.
    field_->setFont(field_->text().isEmpty() ? kitFont(this, 15)
                                             : kitFont(this, 16, kitweight::semibold));
    // Muting greys the typed value only; the hint is grey either way.
    setFieldColours(field_, kitColor(options_.muted ? kitcolor::grey : kitcolor::ink),
                    kitColor(kitcolor::grey));
    suffix_->setFont(kitFont(this, 12, QFont::Medium));
    QPalette palette = suffix_->palette();
    palette.setColor(QPalette::WindowText, kitColor(kitcolor::grey));
    suffix_->setPalette(palette);
}

void NumberInputField::paintEvent(QPaintEvent*) {
    const double p = highlight_->value();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.5-pixel pen, because a stroke is centred on its outline: in a box 124
    // wide it then covers exactly 0 to 124 and is not clipped.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setBrush(framework::lerp(kitColor(kitcolor::field), QColor(Qt::white), p));
    if (p > 0) {
        painter.setPen(QPen(withOpacity(accent(), p), 1.5));
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.drawRoundedRect(box, kBoxRadius, kBoxRadius);
}

// ---------------------------------------------------------------------------------------------

BadgedInputRow::BadgedInputRow(TextController* controller, Options options, QWidget* parent)
    : KitWidget(parent), options_(std::move(options)) {
    // Made before the badge, whose fill callback reads it.
    activeness_ = std::make_unique<framework::ImplicitValue<double>>(
        options_.active ? 1.0 : 0.0, milliseconds(180), framework::Curves::easeOutCubic, this);
    auto* row = new QHBoxLayout(this);
    // The extra pixel below is the one paintEvent() uses for the rule line, so the content keeps
    // 10 pixels on both sides; the last row has no line and needs none.
    row->setContentsMargins(0, 10, 0, options_.isLast ? 10 : 11);
    row->setSpacing(12);

    badge_ = new FillShape(
        QSize(34, 34), 10, [this] { return badgeFill(); }, this);
    badge_->setObjectName(QStringLiteral("input-badge"));
    auto* badgeLayout = new QVBoxLayout(badge_);
    badgeLayout->setContentsMargins(2, 0, 2, 0);
    badgeText_ = new KitText(options_.badge, badge_);
    badgeText_->setObjectName(QStringLiteral("input-badge-text"));
    badgeText_->setTextAlignment(Qt::AlignCenter);
    // The badge is 34 wide with margins of 2, which leaves 30 for its text; anything wider is
    // scaled down instead of wrapping.
    badgeText_->setShrinkToFit(true);
    badgeLayout->addWidget(badgeText_, 0, Qt::AlignVCenter);
    row->addWidget(badge_, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    title_ = new KitText(options_.title, this);
    title_->setObjectName(QStringLiteral("input-title"));
    texts->addWidget(title_);
    description_ = new KitText(options_.description, this);
    description_->setObjectName(QStringLiteral("input-description"));
    description_->setVisible(!options_.description.isEmpty());
    texts->addWidget(description_);
    row->addLayout(texts, 1);

    if (options_.onHelp) {
        auto* helpIcon = new QLabel();
        helpIcon->setFixedSize(32, 32);
        helpIcon->setAlignment(Qt::AlignCenter);
        // Lets presses on the icon through to the tap area around it.
        helpIcon->setAttribute(Qt::WA_TransparentForMouseEvents);
        helpIcon->setPixmap(tintedPixmap(glyphIcon(KitGlyph::help), kitColor(kitcolor::grey), 20,
                                         devicePixelRatioF()));
        auto* help = new TapArea(helpIcon, options_.onHelp, this);
        help->setObjectName(QStringLiteral("input-help"));
        row->addWidget(help, 0, Qt::AlignVCenter);
    }

    // Hint and accent keep their defaults, so the box highlights in the same kit accent as the
    // badge.
    NumberInputField::Options input;
    input.suffix = options_.suffix;
    input.active = options_.active;
    input.width = 124;
    input.onChange = options_.onChange;
    input.onFocus = options_.onFocus;
    input.alignment = Qt::AlignRight;
    input.muted = options_.muted;
    input.digitsAsShown = options_.digitsAsShown;
    input_ = new NumberInputField(controller, std::move(input), this);
    row->addWidget(input_, 0, Qt::AlignVCenter);

    // The badge fetches its fill while painting and needs only a repaint, but the badge text
    // stores its colour and has to be given each new one.
    activenessTick_ = activeness_->listen([this] {
        badge_->update();
        refreshLook();
    });
    refreshLook();
}

BadgedInputRow::~BadgedInputRow() {
    activenessTick_.reset();
    activeness_->dispose();
}

// Drives box and badge together. Keyboard focus alone highlights the box but leaves the badge as
// it is, since the badge follows this flag only.
void BadgedInputRow::setActive(bool active) {
    if (active == options_.active) return;
    options_.active = active;
    input_->setActive(active);
    activeness_->setDuration(kitDuration(this, milliseconds(180)));
    activeness_->setTarget(active ? 1.0 : 0.0);
}

QColor BadgedInputRow::badgeFill() const {
    return framework::lerp(kitColor(kitcolor::field), kitColor(kitcolor::accent),
                           activeness_->value());
}

// Also runs at each step of the badge's fade, where only the badge text's colour differs: slate at
// 0, white at 1.
void BadgedInputRow::refreshLook() {
    badgeText_->setTextFont(kitFont(this, 14, kitweight::bold));
    badgeText_->setColour(
        framework::lerp(kitColor(kitcolor::slate), QColor(Qt::white), activeness_->value()));
    title_->setTextFont(kitFont(this, 15));
    title_->setColour(kitColor(kitcolor::ink));
    description_->setTextFont(kitFont(this, 12));
    description_->setColour(kitColor(kitcolor::grey));
}

void BadgedInputRow::paintEvent(QPaintEvent*) {
    if (options_.isLast) return;
    QPainter painter(this);
    painter.fillRect(QRect(0, height() - 1, width(), 1), kitColor(kitcolor::rule));
}

// ---------------------------------------------------------------------------------------------

TextAreaField::TextAreaField(TextController* controller, const QString& hint, TextChanged onChange,
                             QWidget* parent)
    : KitWidget(parent), controller_(controller), onChange_(std::move(onChange)) {
    if (!controller_) {
        ownController_ = std::make_unique<TextController>();
        controller_ = ownController_.get();
    }
    setFixedHeight(50);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 0, 14, 0);
    // No entry filter is attached here, unlike in the number box, so this field is not limited to
    // numbers.
    field_ = new AccentCaretField(this);
    field_->setObjectName(QStringLiteral("text-input"));
    styleLineEdit(field_);
    field_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field_->setPlaceholderText(hint);
    row->addWidget(field_);
    // controllerSub_ is the last member declared and so is destroyed before ownController_, which
    // the listener may refer to.
    controllerSub_ = bindController(field_, controller_, onChange_);
    connect(field_, &QLineEdit::returnPressed, this, [this] { focusNextField(field_); });
    // Emptied or first typed into: the box changes between the hint's and the value's font.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty() != (field_->font().weight() < kitweight::semibold)) refreshLook();
    });
    refreshLook();
}

void TextAreaField::refreshLook() {
    field_->setFont(kitFont(this, 15));
    setFieldColours(field_, kitColor(kitcolor::ink), kitColor(kitcolor::grey));
}

void TextAreaField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kitColor(kitcolor::field));
    // With no border to draw there is no pen width to allow for, so the box fills the whole
    // rectangle.
    painter.drawRoundedRect(QRectF(rect()), kBoxRadius, kBoxRadius);
}

}  // namespace quillmark
