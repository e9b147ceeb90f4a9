/*
 * Builds the account forms' labelled input with its message line, the digit filter for number
 * entry and the eye button for passwords. Changes of error, focus, enabled state or palette all
 * end in AuthTextField::applyLook(), which restyles the children and compares the wanted message
 * with shownText_ and shownError_. Only a difference there starts resizeMessage(), which animates
 * the line's maximum height and hides the line once it has shrunk away. The eye button keeps its
 * own hidden flag and only reports presses, so its owner has to update both it and the field.
 */
#include "services/account/auth_text_field.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "framework/motion.h"
#include "framework/theme.h"
#include "services/account/account_motion.h"
#include "shell/frame/app_style.h"

namespace quillmark {

// Walks the new text once, keeping the digits and moving both selection ends to the number of
// digits kept before them. For "12a4" with the caret at 3 the result is "124" with the caret at 2.
// Bengali digits are kept as typed, not turned into ASCII.
framework::InputFilter digitEntryFilter(int maxLength) {
    return [maxLength](const framework::TextEditingValue& oldValue,
                       const framework::TextEditingValue& newValue) {
        // Text still being composed by an input method passes unchanged, because rewriting it
        // would disturb the composition.
        if (newValue.composing) return newValue;
        auto isDigit = [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'0' && u <= u'9') || (u >= 0x09E6 && u <= 0x09EF);
        };
        QString kept;
        int base = 0;
        int extent = 0;
        for (int i = 0; i < newValue.text.size(); ++i) {
            if (i == newValue.selectionBase) base = int(kept.size());
            if (i == newValue.selectionExtent) extent = int(kept.size());
            if (isDigit(newValue.text[i])) kept.append(newValue.text[i]);
        }
        // The loop stops before the end of the text, so a caret standing after the last character
        // is placed here.
        if (newValue.selectionBase >= newValue.text.size()) base = int(kept.size());
        if (newValue.selectionExtent >= newValue.text.size()) extent = int(kept.size());
        if (kept.size() > maxLength) {
            // Typing past the limit is refused; a longer paste keeps its first digits.
            if (oldValue.text.size() >= maxLength) return oldValue;
            // With a limit of 6, pasting "12345678" into an empty field leaves "123456"; a caret
            // that stood at 8 is then brought back to 6 by the std::min below.
            kept.truncate(maxLength);
        }
        framework::TextEditingValue out;
        out.text = kept;
        out.selectionBase = std::min(base, int(kept.size()));
        out.selectionExtent = std::min(extent, int(kept.size()));
        return out;
    };
}

AuthTextField::AuthTextField(AuthTextFieldOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(options_.key);
    // The fixed vertical policy keeps the field at its natural height, so spare room on the page
    // does not stretch it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    label_ = new QLabel(options_.label, this);
    label_->setObjectName(QStringLiteral("auth-field-label"));
    QFont bold = label_->font();
    bold.setBold(true);
    label_->setFont(bold);
    column->addWidget(label_);

    box_ = new QFrame(this);
    box_->setObjectName(QStringLiteral("auth-field-box"));
    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(12, 4, 6, 4);
    row->setSpacing(8);
    // The grey here and the red of the message icon are only starting colours; applyLook()
    // replaces them at the end of the constructor.
    icon_ = new AccountIcon(options_.icon, 20, Qt::gray, box_);
    row->addWidget(icon_);
    input_ = new framework::TextField(box_);
    input_->setObjectName(QStringLiteral("auth-field-input"));
    input_->setPlaceholderText(options_.hint);
    input_->setFrame(false);
    input_->setMinimumHeight(36);
    input_->setProperty("autofillHints", options_.autofillHints);
    input_->setProperty("keyboardType", int(options_.keyboardType));
    for (const auto& filter : options_.inputFilters) input_->addInputFilter(filter);
    // Focus events go to the input and not to this widget, so the filter is how the outline learns
    // of them.
    input_->installEventFilter(this);
    row->addWidget(input_, 1);
    column->addWidget(box_);

    message_ = new QWidget(this);
    message_->setObjectName(QStringLiteral("auth-field-message"));
    auto* messageRow = new QHBoxLayout(message_);
    messageRow->setContentsMargins(4, 0, 0, 0);
    messageRow->setSpacing(6);
    messageIcon_ = new AccountIcon(AccountGlyph::error, 16, Qt::red, message_);
    messageRow->addWidget(messageIcon_, 0, Qt::AlignTop);
    messageText_ = new QLabel(message_);
    messageText_->setObjectName(QStringLiteral("auth-field-message-text"));
    messageText_->setWordWrap(true);
    messageRow->addWidget(messageText_, 1);
    message_->hide();
    column->addWidget(message_);
    messageResize_ = new QVariantAnimation(this);
    messageResize_->setObjectName(QStringLiteral("auth-field-message-size"));
    messageResize_->setEasingCurve(QEasingCurve::OutCubic);
    connect(messageResize_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { message_->setMaximumHeight(value.toInt()); });
    // Qt emits finished only when the animation runs to its end, not when resizeMessage() stops it
    // halfway, so an interrupted shrink does not hide a line that is about to grow again.
    connect(messageResize_, &QVariantAnimation::finished, this, [this] {
        // At rest the line takes its natural height; a line that shrank away is hidden.
        message_->setMaximumHeight(QWIDGETSIZE_MAX);
        if (shownText_.isEmpty()) settleMessageAway();
    });

    connect(input_, &framework::TextField::textChanged, this, [this](const QString& text) {
        if (options_.onChange) options_.onChange(text);
    });
    connect(input_, &QLineEdit::returnPressed, this, [this] {
        if (options_.onSubmit) options_.onSubmit();
    });
    setTextHidden(options_.hidden);
    // Comes last because it uses the children and the resize animation. A help text given in the
    // options appears here at once, without a slide, since the field is not visible yet.
    applyLook();
}

QString AuthTextField::text() const {
    return input_->text();
}

void AuthTextField::setText(const QString& text) {
    input_->setText(text);
}

void AuthTextField::setTextHidden(bool hidden) {
    options_.hidden = hidden;
    input_->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    // No input-method suggestions or prediction for a hidden password.
    input_->setInputMethodHints(hidden ? (Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                          Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase)
                                       : Qt::ImhNone);
}

// No error and an empty error count as different values here but lead to the same message, so
// going from one to the other restyles the field without moving the line.
void AuthTextField::setError(const std::optional<QString>& error) {
    if (error_ == error) return;
    error_ = error;
    applyLook();
}

bool AuthTextField::showsError() const {
    return error_ && !error_->isEmpty();
}

QString AuthTextField::shownMessage() const {
    if (showsError()) return *error_;
    return options_.helpText;
}

// The element is added at the end of the box's row and becomes the box's child, so Qt deletes it
// with the field. Null is ignored.
void AuthTextField::setTrailing(QWidget* trailing) {
    if (!trailing) return;
    trailing->setParent(box_);
    box_->layout()->addWidget(trailing);
}

// Safe to repeat: colours are set on each call, while the message line is resized and faded in
// only when its text or its error state differs from the last call.
void AuthTextField::applyLook() {
    const auto& theme = framework::themeOf(this);
    const auto& palette = paletteOf(this);
    const bool error = showsError();
    const bool focused = input_->hasFocus();
    const QColor outline = error ? theme.error : (focused ? palette.accentGreen : palette.border);
    QColor fill = palette.raisedSurface;
    // The half alpha survives only because the sheet below writes the fill as HexArgb; the default
    // name() drops alpha.
    if (!isEnabled()) fill.setAlphaF(0.5f);
    // The focused outline is thicker; the padding gives back the difference, so focusing a field
    // never moves the fields below it.
    box_->setStyleSheet(QStringLiteral("#auth-field-box { background: %1; border: %2px solid %3; "
                                       "padding: %4px; border-radius: 14px; color: %5; }")
                            .arg(fill.name(QColor::HexArgb))
                            .arg(focused ? 2 : 1)
                            .arg(outline.name())
                            .arg(focused ? 0 : 1)
                            .arg(palette.ink.name()));
    // The typed text in the theme's ink (a style sheet would otherwise take the application's
    // light palette); a password shows as "•" (U+2022) on every style.
    input_->setStyleSheet(QStringLiteral("lineedit-password-character: 8226; background: "
                                         "transparent; color: %1;")
                              .arg(palette.ink.name()));
    // A line edit takes its echo character from its style only on a style change, and a sheet
    // given before the field is first shown sends none: until the field's look changed (focus,
    // theme) it would echo the plain style's "●".
    input_->ensurePolished();
    QEvent styleChange(QEvent::StyleChange);
    // sendEvent() delivers before it returns, which is what allows the event to live on the stack.
    QCoreApplication::sendEvent(input_, &styleChange);
    icon_->setColour(error ? theme.error : palette.mutedText);
    const QString message = shownMessage();
    // The error flag is compared as well as the text, so a help text that comes back as an error
    // with the same words is still announced as a change.
    const bool changed = message != shownText_ || error != shownError_;
    shownText_ = message;
    shownError_ = error;
    // A line going away keeps its last words while it shrinks.
    if (!message.isEmpty()) {
        messageIcon_->setVisible(error);
        messageText_->setText(message);
    }
    messageText_->setStyleSheet(
        QStringLiteral("color: %1;").arg((error ? theme.error : palette.mutedText).name()));
    messageIcon_->setColour(theme.error);
    // A change of focus or theme ends here, with the new colours set and any running resize left
    // alone.
    if (!changed) return;
    resizeMessage(!message.isEmpty());
    if (!message.isEmpty()) fadeInWithMotion(message_, std::chrono::milliseconds(150));
}

// Hiding the line also removes the column's spacing of 6 above it, which a line of height zero
// would still take up.
void AuthTextField::settleMessageAway() {
    message_->hide();
    messageIcon_->hide();
    messageText_->clear();
}

// The text wraps, so its height depends on the width. The column has no side margins, so the
// field's own width is the line's width; the size hint stands in while that width is zero. The new
// text must already be set.
int AuthTextField::messageHeight() const {
    QLayout* layout = message_->layout();
    const int width = this->width() > 0 ? this->width() : sizeHint().width();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                       : layout->totalSizeHint().height();
}

void AuthTextField::resizeMessage(bool shown) {
    // The height is read as it stands, even in mid-animation, so a new message continues from
    // there. A hidden line counts as 0, whatever height it last had.
    const int from = message_->isHidden() ? 0 : message_->height();
    messageResize_->stop();
    const std::chrono::milliseconds length =
        framework::motionDurationOf(this, std::chrono::milliseconds(150));
    if (length.count() <= 0 || !isVisible()) {
        message_->setMaximumHeight(QWIDGETSIZE_MAX);
        if (shown) {
            message_->show();
        } else {
            settleMessageAway();
        }
        return;
    }
    // The line grows from (or shrinks to) nothing, or moves between two heights, so the fields
    // below slide instead of jumping.
    const int to = shown ? messageHeight() : 0;
    // The limit is set before show(), otherwise the line could appear at full height before the
    // first step of the animation.
    message_->setMaximumHeight(from);
    message_->show();
    messageResize_->setStartValue(from);
    messageResize_->setEndValue(to);
    messageResize_->setDuration(int(length.count()));
    messageResize_->start();
}

void AuthTextField::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) {
        applyLook();
    }
    QWidget::changeEvent(event);
}

// Both focus events lead to the same call, as applyLook() asks the input itself whether it has the
// focus. The event is then passed on, so the input still handles it.
bool AuthTextField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == input_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        applyLook();
    }
    return QWidget::eventFilter(watched, event);
}

PasswordVisibilityToggle::PasswordVisibilityToggle(bool hidden, std::function<void()> onPressed,
                                                   QWidget* parent)
    : QToolButton(parent), hidden_(hidden), onPressed_(std::move(onPressed)) {
    setAutoRaise(true);
    // Without focus of its own, a press on the eye leaves the caret in the password input, and the
    // Tab key skips the button.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(36, 36);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    icon_ = new AccountIcon(AccountGlyph::visibility, 20, Qt::gray, this);
    layout->addWidget(icon_);
    connect(this, &QToolButton::clicked, this, [this] {
        if (onPressed_) onPressed_();
    });
    apply();
}

void PasswordVisibilityToggle::setPasswordHidden(bool hidden) {
    if (hidden_ == hidden) return;
    hidden_ = hidden;
    apply();
}

void PasswordVisibilityToggle::changeEvent(QEvent* event) {
    // The eye takes the muted colour of a theme chosen while the page is open. Inside the
    // field's styled box the theme arrives as the box's new style, not as a palette change.
    const bool restyled =
        event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange;
    // Such events can arrive before the constructor has made the icon, hence the null check.
    if (restyled && icon_) apply();
    QToolButton::changeEvent(event);
}

// Glyph and words name what a press will do, not the present state: a hidden password gets the
// open eye and the offer to show it. The tooltip doubles as the accessible name because the button
// has no text.
void PasswordVisibilityToggle::apply() {
    icon_->setGlyph(hidden_ ? AccountGlyph::visibility : AccountGlyph::visibilityOff);
    icon_->setColour(paletteOf(this).mutedText);
    const QString tip = hidden_ ? QStringLiteral("পাসওয়ার্ড দেখুন") : QStringLiteral("পাসওয়ার্ড লুকান");
    setToolTip(tip);
    setAccessibleName(tip);
}

}  // namespace quillmark
