/*
 * Draws the inline calculator and keeps its field, its keys and its result box in step with the
 * text controller it is given. The controller holds the expression: typing reaches it through
 * fieldEdited, keys write to it directly, and its listener, controllerChanged, copies a differing
 * value back into the field. Both paths end in refresh, which evaluates the controller's text and
 * updates the result, its colours, the copy action and the clear key. While code rewrites the
 * field, syncing_ is set so that the field's own change signal is not taken for typing.
 */
#include "calculators/proportion/inline_calculator.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "calculators/proportion/expression_evaluator.h"
#include "framework/message_host.h"
#include "shell/common/bengali_qstring.h"
#include "shell/common/entry_filters.h"
#include "shell/frame/wrap_layout.h"
#include "shell/panels/kit_glyphs.h"
#include "shell/panels/kit_text.h"
#include "shell/panels/tool_cards.h"

namespace quillmark {

namespace {

constexpr QRgb kInlineHint = 0xFF4A5A70;
constexpr QRgb kInlineField = 0xFFE9EBE8;
constexpr QRgb kInlineKeyBorder = 0xFFE0E3DE;
constexpr QRgb kInlineIndigo = 0xFF4F46E5;
constexpr QRgb kInlineDeepIndigo = 0xFF3730A3;
constexpr QRgb kInlineLightIndigo = 0xFFEEF0FF;
constexpr QRgb kInlineRed = 0xFFDC2626;
constexpr QRgb kInlineLightRed = 0xFFFEF2F2;
// Must equal the text evaluateExpression returns for a failure; isError in the header compares
// with the same word, and canCopy compares with this constant.
const QString kInlineError = QStringLiteral("Error");

// A rounded box filled with one colour behind its child.
class FilledBox : public QWidget {
  public:
    FilledBox(QColor colour, double radius, QWidget* parent = nullptr)
        : QWidget(parent), colour_(colour), radius_(radius) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_);
        painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
    }

  private:
    QColor colour_;
    double radius_;
};

// The result box: its colour follows the result (light red for an error, else light indigo).
class ResultBox : public PressableCard {
  public:
    // The colour is a function asked at each paint, not a stored value, so a changed result needs
    // only an update() of the box.
    ResultBox(QWidget* child, std::function<QColor()> colour)
        : PressableCard(child, nullptr, 12.0), colour_(std::move(colour)) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        pressTransform(painter);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour_());
        painter.drawRoundedRect(QRectF(rect()), 12.0, 12.0);
    }

  private:
    std::function<QColor()> colour_;
};

// The expression box: its text caret is indigo (the text stays ink), blinking at the platform's
// rate while the box has the keyboard.
class ExpressionEdit : public QPlainTextEdit {
  public:
    explicit ExpressionEdit(QWidget* parent) : QPlainTextEdit(parent) {
        // The box's own caret is not drawn; the indigo one below stands in for it.
        setCursorWidth(0);
        // The platform's flash time covers one full on-and-off cycle, so each phase lasts half of
        // it: 1000 ms gives 500 ms. The floor of 100 keeps a flash time of zero from giving a zero
        // interval.
        blink_.setInterval(std::max(100, QGuiApplication::styleHints()->cursorFlashTime() / 2));
        QObject::connect(&blink_, &QTimer::timeout, this, [this] {
            caretShown_ = !caretShown_;
            viewport()->update();
        });
        QObject::connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
            // A moved caret shows at once.
            caretShown_ = true;
            // Starting an active timer begins its interval again, so a moved caret stays visible
            // for a whole phase. An inactive one is left alone, since it means no focus or a
            // platform without blinking.
            if (blink_.isActive()) blink_.start();
            viewport()->update();
        });
    }

    // Where the caret is drawn in the viewport, when it is.
    std::optional<QRect> caretBox() const {
        if (!hasFocus() || !caretShown_) return std::nullopt;
        const QRect at = cursorRect();
        // Only the position and height come from the built-in cursor, whose width was set to 0;
        // the drawn caret is 2 pixels wide.
        return QRect(at.left(), at.top(), 2, at.height());
    }

  protected:
    void paintEvent(QPaintEvent* event) override {
        // The text is painted first so that the caret lies on top of it. The painter opens on the
        // viewport, because that is the surface a scrolling text widget paints its contents on.
        QPlainTextEdit::paintEvent(event);
        if (const auto box = caretBox()) {
            QPainter painter(viewport());
            painter.fillRect(*box, QColor::fromRgba(0xFF4F46E5));
        }
    }
    void focusInEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusInEvent(event);
        caretShown_ = true;
        // With a flash time of zero the timer never starts, and caretShown_ stays true, which
        // gives a steady caret.
        if (QGuiApplication::styleHints()->cursorFlashTime() > 0) blink_.start();
        viewport()->update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QPlainTextEdit::focusOutEvent(event);
        // No change to caretShown_ is needed here: caretBox returns nothing without focus, so the
        // repaint removes the caret in either phase.
        blink_.stop();
        viewport()->update();
    }

  private:
    QTimer blink_;
    bool caretShown_ = true;
};

std::string utf8Of(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// Positions count UTF-16 units, as QString and QTextCursor do, and the two ends may come in either
// order. For "12+3" with base 3, extent 1 and key "×", start is 1 and end is 3, so the text
// becomes "1×3" and the caret 2.
KeyInsertion insertKeyText(const QString& text, int base, int extent, const QString& key) {
    const int length = static_cast<int>(text.size());
    if (base < 0 || extent < 0) {
        base = length;
        extent = length;
    }
    base = std::clamp(base, 0, length);
    extent = std::clamp(extent, 0, length);
    const int start = std::min(base, extent);
    const int end = std::max(base, extent);
    KeyInsertion out;
    out.text = text.left(start) + key + text.mid(end);
    out.caret = start + static_cast<int>(key.size());
    return out;
}

const std::vector<QString>& inlineCalculatorKeys() {
    // Built once on first use, so the returned reference stays valid for later callers. The "×"
    // and "÷" signs go into the expression as they are; the evaluator turns them into "*" and "/".
    static const std::vector<QString> keys = {
        QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("×"), QStringLiteral("÷"),
        QStringLiteral("("), QStringLiteral(")"), QStringLiteral(".")};
    return keys;
}

// ---------------------------------------------------------------------------------------------

CalculatorKey::CalculatorKey(const QString& label, std::function<void()> onTap, bool wide,
                             const QColor& textColour, QWidget* parent)
    : QWidget(parent),
      label_(label),
      onTap_(std::move(onTap)),
      wide_(wide),
      textColour_(textColour) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The size is taken once, here, so a label or font that changed later would not resize the
    // key.
    setFixedSize(sizeHint());
}

QSize CalculatorKey::sizeHint() const {
    if (!wide_) return {40, 36};
    // Has to be the font paintEvent uses for a wide key, or the measured width would not fit the
    // drawn label. The added 24 leaves 12 pixels on each side: a 30-pixel label gives a 54 × 36
    // key.
    const QFont font = kitFont(this, 12, kitweight::semibold);
    const int textWidth = QFontMetrics(font).horizontalAdvance(label_);
    return {textWidth + 24, 36};
}

void CalculatorKey::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(kInlineKeyBorder), 1));
    painter.setBrush(pressed_ ? QColor::fromRgba(kInlineField) : QColor(Qt::white));
    // A 1-pixel pen is centred on its path, so the half-pixel inset keeps the border inside the
    // widget and on whole pixels.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.setPen(textColour_);
    painter.setFont(kitFont(this, wide_ ? 12 : 16, kitweight::semibold));
    painter.drawText(rect(), Qt::AlignCenter, label_);
}

void CalculatorKey::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    pressed_ = true;
    update();
}

void CalculatorKey::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // The pressed state is cleared and the repaint requested before the callback runs, because the
    // clear key's callback leads to refresh, which retires that very key. Keep the callback as the
    // last step.
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    // A press that is dragged off the key and released outside does nothing.
    if (wasPressed && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

// ---------------------------------------------------------------------------------------------

InlineCalculator::InlineCalculator(TextController* controller, QWidget* parent)
    : KitWidget(parent), controller_(controller) {
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    hint_ = new KitText(QStringLiteral("সমীকরণ টাইপ করুন (যেমন: 54+52+69*5/8)। নিচে রিয়েলটাইম "
                                       "ফলাফল দেখাবে।"),
                        content);
    hint_->setObjectName(QStringLiteral("inline-calc-hint"));
    hint_->setColour(QColor::fromRgba(kInlineHint));
    column->addWidget(hint_);

    auto* fieldBox = new FilledBox(QColor::fromRgba(kInlineField), 12, content);
    auto* fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(10, 6, 10, 6);
    field_ = new ExpressionEdit(fieldBox);
    field_->setObjectName(QStringLiteral("inline-calc-field"));
    field_->setFrameShape(QFrame::NoFrame);
    field_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    field_->setPlaceholderText(QStringLiteral("সমীকরণ টাইপ করুন..."));
    field_->setInputMethodHints(Qt::ImhPreferNumbers);
    field_->setTabChangesFocus(true);
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Lets eventFilter notice the first time the field gets focus, which decides where pressKey
    // inserts.
    field_->installEventFilter(this);
    fieldLayout->addWidget(field_);
    column->addWidget(fieldBox);

    keys_ = new QWidget(content);
    auto* wrap = new kit::WrapLayout(keys_, 6, 6, Qt::AlignLeft);
    wrap->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    for (const QString& key : inlineCalculatorKeys()) {
        auto* button = new CalculatorKey(
            key, [this, key] { pressKey(key); }, false, kitColor(kitcolor::ink), keys_);
        // Numbers the names from 0 in the order of inlineCalculatorKeys, so reordering that list
        // also changes which key carries which name.
        button->setObjectName(QStringLiteral("inline-calc-key-%1").arg(index++));
        wrap->addWidget(button);
    }
    clearKey_ = nullptr;
    column->addWidget(keys_);

    auto* resultRow = new QWidget();
    auto* row = new QHBoxLayout(resultRow);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(8);
    resultCaption_ = new KitText(QStringLiteral("ফলাফল:"), resultRow);
    resultCaption_->setObjectName(QStringLiteral("inline-calc-result-caption"));
    row->addWidget(resultCaption_, 0, Qt::AlignVCenter);
    resultText_ = new KitText(QString(), resultRow);
    resultText_->setObjectName(QStringLiteral("inline-calc-result-text"));
    resultText_->setShrinkToFit(true);
    resultText_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(resultText_, 1, Qt::AlignVCenter);
    copyIcon_ = new QLabel(resultRow);
    copyIcon_->setObjectName(QStringLiteral("inline-calc-copy-icon"));
    copyIcon_->setFixedSize(16, 16);
    // Without this the icon would receive the mouse events itself, and a tap on it might not count
    // as a tap on the result box.
    copyIcon_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(copyIcon_, 0, Qt::AlignVCenter);
    resultBox_ = new ResultBox(resultRow, [this] { return resultBackground(); });
    resultBox_->setObjectName(QStringLiteral("inline-calc-result"));
    column->addWidget(resultBox_);

    auto* card = new ToolCard(content, QMargins(14, 12, 14, 14));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);

    // The starting text is loaded before textChanged is connected, so it does not run fieldEdited
    // and is not written back to the controller.
    field_->setPlainText(controller_->value());
    connect(field_, &QPlainTextEdit::textChanged, this, &InlineCalculator::fieldEdited);
    controllerSub_ = controller_->listen([this] { controllerChanged(); });
    refreshLook();
    // Needs all the widgets above to exist. It also adds the clear key at once when the controller
    // already holds text.
    refresh();
}

// The listener captured `this` while the controller can outlive the widget, so the subscription
// must end here at the latest.
InlineCalculator::~InlineCalculator() {
    // The host's controller stays with the host; only the listener goes.
    controllerSub_.reset();
}

QString InlineCalculator::shownResult() const {
    return isError() ? kInlineError : formatBengaliDigits(result_);
}

// Goes by the rounded text, not the exact value: 0.0000001 comes out as "0" at six decimals and
// cannot be copied.
bool InlineCalculator::canCopy() const {
    return result_ != kInlineError && result_ != QStringLiteral("0");
}

QColor InlineCalculator::resultBackground() const {
    return QColor::fromRgba(isError() ? kInlineLightRed : kInlineLightIndigo);
}

void InlineCalculator::pressKey(const QString& key) {
    const QTextCursor cursor = field_->textCursor();
    // A field that never had focus still has its cursor at the start after the constructor's
    // setPlainText. Passing -1 makes insertKeyText append instead: "12" and "+" give "12+", not
    // "+12".
    const int base = everFocused_ ? cursor.anchor() : -1;
    const int extent = everFocused_ ? cursor.position() : -1;
    const KeyInsertion inserted = insertKeyText(field_->toPlainText(), base, extent, key);
    // The listener is relied on to put the new text into the field here. It leaves the caret at
    // the end, so the caret can be placed only afterwards, through a cursor fetched anew.
    controller_->setValue(inserted.text);
    QTextCursor caret = field_->textCursor();
    caret.setPosition(std::clamp(inserted.caret, 0, static_cast<int>(inserted.text.size())));
    field_->setTextCursor(caret);
}

void InlineCalculator::clearExpression() {
    // Goes through the controller, so the listener empties the field and refresh then removes the
    // clear key, usually the one whose tap led here.
    controller_->setValue(QString());
}

void InlineCalculator::copyResult() {
    // The result box has a tap action only while canCopy holds; this check covers direct calls.
    if (!canCopy()) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(result_);
    framework::showToast(this, QStringLiteral("কপি হয়েছে — ") + result_);
}

bool InlineCalculator::eventFilter(QObject* watched, QEvent* event) {
    // Set once and never reset, so after the focus moves elsewhere the keys still insert at the
    // field's last caret or selection. The event is passed on, not consumed.
    if (watched == field_ && event->type() == QEvent::FocusIn) everFocused_ = true;
    return KitWidget::eventFilter(watched, event);
}

void InlineCalculator::fieldEdited() {
    // setPlainText emits textChanged too; without this return, rewrites made by controllerChanged
    // or by the filter step below would come back in as typing.
    if (syncing_) return;
    QString text = field_->toPlainText();
    // The field runs the app's danda-to-point entry filter on each edit: a typed danda becomes a
    // decimal point (the same length, so the caret stays where it was); both digit sets and
    // every operator pass as typed.
    static const DandaToPointFilter filter;
    const int position = field_->textCursor().position();
    const TextEditValue filtered =
        filter.formatEditUpdate(TextEditValue{controller_->value(), {}, {}},
                                TextEditValue{text, TextSelection::collapsed(position), {}});
    // The field is rewritten only when the filter changed something, because setPlainText moves
    // the caret to the start and drops the undo history. The caret is then put back where the
    // filter reports it.
    if (filtered.text != text) {
        text = filtered.text;
        syncing_ = true;
        field_->setPlainText(text);
        QTextCursor caret = field_->textCursor();
        caret.setPosition(
            std::clamp(filtered.selection.extentOffset, 0, static_cast<int>(text.size())));
        field_->setTextCursor(caret);
        syncing_ = false;
    }
    // By now the field holds this same text, so controllerChanged finds no difference and leaves
    // the caret alone. The refresh that follows reads only the controller, so repeating it is
    // harmless.
    controller_->setValue(text);
    refresh();
}

void InlineCalculator::controllerChanged() {
    // This comparison keeps typing from being overwritten by its own echo. A text that does differ
    // replaces the field's, with the caret at the end until pressKey moves it.
    if (field_->toPlainText() != controller_->value()) {
        syncing_ = true;
        field_->setPlainText(controller_->value());
        field_->moveCursor(QTextCursor::End);
        syncing_ = false;
    }
    refresh();
}

void InlineCalculator::refresh() {
    // Comes first because isError, shownResult, canCopy and resultBackground all read result_.
    // "54+52+69*5/8" gives "149.125", while "5/0" is infinite and gives "Error".
    result_ = QString::fromStdString(evaluateExpression(utf8Of(controller_->value())));
    const bool error = isError();
    const QColor textColour = QColor::fromRgba(error ? kInlineRed : kInlineDeepIndigo);
    resultCaption_->setColour(textColour);
    resultText_->setColour(textColour);
    resultText_->setText(shownResult());
    copyIcon_->setVisible(canCopy());
    // An empty callback takes the tap action away while there is nothing to copy.
    resultBox_->setOnTap(canCopy() ? PressableCard::Callback([this] { copyResult(); })
                                   : PressableCard::Callback());

    // Tests the raw text, so a single space brings up the clear key although the result is "0".
    const bool hasText = !controller_->value().isEmpty();
    if (hasText && !clearKey_) {
        clearKey_ = new CalculatorKey(
            QStringLiteral("মুছুন"), [this] { clearExpression(); }, true,
            QColor::fromRgba(kInlineRed), keys_);
        clearKey_->setObjectName(QStringLiteral("inline-calc-clear"));
        keys_->layout()->addWidget(clearKey_);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        clearKey_->show();
    } else if (!hasText && clearKey_) {
        // This may run inside the key's own mouse release handler, so deleting it at once would
        // destroy an object still in use. It is hidden and taken out of the layout now, and
        // deleted once control is back in the event loop.
        CalculatorKey* key = clearKey_;
        clearKey_ = nullptr;
        keys_->layout()->removeWidget(key);
        key->hide();
        key->deleteLater();
    }
    // The background colour is read only while painting, so a switch between error and number
    // needs this repaint.
    resultBox_->update();
}

void InlineCalculator::refreshLook() {
    hint_->setTextFont(kitFont(this, 13));
    const QFont fieldFont = kitFont(this, 16, kitweight::semibold);
    field_->setFont(fieldFont);
    QPalette palette = field_->palette();
    palette.setColor(QPalette::Text, kitColor(kitcolor::ink));
    palette.setColor(QPalette::PlaceholderText, kitColor(kitcolor::grey));
    field_->setPalette(palette);
    // Exactly four lines of text.
    const QFontMetrics metrics(fieldFont);
    const int margins = static_cast<int>(2 * field_->document()->documentMargin());
    // With a line spacing of 20 and a document margin of 4 this is 80 + 8 + 2 = 90 pixels. It
    // depends on the font, so it is worked out again whenever the look is refreshed; longer
    // expressions scroll.
    field_->setFixedHeight(metrics.lineSpacing() * 4 + margins + 2);
    resultCaption_->setTextFont(kitFont(this, 15, kitweight::semibold));
    resultText_->setTextFont(kitFont(this, 22, kitweight::bold));
    // The icon is rendered for the widget's current device pixel ratio, so it stays sharp on a
    // high-density screen.
    copyIcon_->setPixmap(tintedPixmap(glyphIcon(KitGlyph::copy), QColor::fromRgba(kInlineIndigo),
                                      16, devicePixelRatioF()));
}

}  // namespace quillmark
