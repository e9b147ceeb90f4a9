#include "tools/tetrawise/screens/tw_number_field.h"

#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QResizeEvent>
#include <QShowEvent>
#include <QTimer>

#include "tools/tetrawise/screens/tw_page_ops.h"

namespace quillmark::tetrawise {

namespace {
const QColor kFieldFill(0xE9, 0xEB, 0xE8);
const QColor kInkText(0x0F, 0x1B, 0x2D);
const QColor kHintGrey(0x9A, 0xA5, 0xB4);
const QColor kSuffixGrey(0x64, 0x74, 0x8B);
constexpr int kHintSize = 15;
}  // namespace

TwNumberField::TwNumberField(TwNumberFieldOptions options, QWidget* parent)
    : AccentCaretField(parent), options_(std::move(options)) {
    setCaretColor(options_.accent);
    if (!options_.key.isEmpty()) setObjectName(options_.key);
    setAlignment(Qt::AlignCenter);
    setFrame(false);
    setMinimumHeight(options_.large ? kLargeHeight : kHeight);
    // The numeric keyboard with a decimal point and no sign key.
    setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
    setPlaceholderText(options_.hint);
    QPalette colours = palette();
    colours.setColor(QPalette::PlaceholderText, kHintGrey);
    colours.setColor(QPalette::Text, kInkText);
    colours.setColor(QPalette::Highlight, options_.accent);
    setPalette(colours);

    setSuffix(options_.suffix);

    setText(options_.controller ? options_.controller->value() : options_.text);
    applyFont();
    connect(this, &QLineEdit::textChanged, this, [this] { applyFont(); });
    connect(this, &framework::TextField::edited, this,
            [this](const QString& typed) { takeEdit(typed); });
    if (TextController* controller = options_.controller) {
        controllerListener_ = controller->listen([this, controller] {
            if (text() != controller->value()) {
                setText(controller->value());
                setCursorPosition(static_cast<int>(controller->value().size()));
            }
        });
    }
    placeSuffix();
}

void TwNumberField::takeEdit(const QString& typed) {
    const QString normal = QString::fromStdString(normaliseTwInput(typed.toStdString()));
    if (normal != typed) {
        setText(normal);
        setCursorPosition(static_cast<int>(normal.size()));
    }
    if (options_.controller) options_.controller->setValue(normal);
    if (options_.onChanged) options_.onChanged(normal);
}

void TwNumberField::applyFont() {
    // The hint is set a little smaller and lighter than the digits. The look is the field's own
    // style sheet, so that no sheet of a dialog or card around it changes the box or the digits.
    const bool empty = text().isEmpty();
    const int size = empty ? kHintSize : (options_.large ? 20 : 16);
    const int weight = empty ? 400 : 600;
    if (size == appliedSize_ && weight == appliedWeight_) return;
    appliedSize_ = size;
    appliedWeight_ = weight;
    QColor frame = options_.accent;
    frame.setAlphaF(0.25f);
    setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid rgba(%3,%4,%5,%6); "
                                 "border-radius: 12px; padding: 0 12px; font-size: %7px; "
                                 "font-weight: %8; selection-background-color: rgba(%3,%4,%5,80);")
                      .arg(kFieldFill.name(), kInkText.name())
                      .arg(frame.red())
                      .arg(frame.green())
                      .arg(frame.blue())
                      .arg(frame.alpha())
                      .arg(size)
                      .arg(weight));
}

void TwNumberField::setSuffix(const QString& suffix) {
    if (suffix.isEmpty()) {
        delete suffix_;
        suffix_ = nullptr;
        setTextMargins(0, 0, 0, 0);
        return;
    }
    if (!suffix_) {
        suffix_ = new QLabel(this);
        suffix_->setObjectName(objectName().isEmpty() ? QStringLiteral("tw-number-suffix")
                                                      : objectName() + QStringLiteral("-suffix"));
        // The field's own sheet reaches its children; without a padding of its own the unit
        // would take the field's inner padding twice over and crowd the number out of sight.
        suffix_->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0; "
                                              "color: %1; font-size: 12px; font-weight: 600;")
                                   .arg(kSuffixGrey.name()));
        suffix_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (suffix_->text() != suffix) suffix_->setText(suffix);
    placeSuffix();
}

void TwNumberField::placeSuffix() {
    if (!suffix_) return;
    suffix_->adjustSize();
    const int right = 12;
    suffix_->move(width() - right - suffix_->width(), (height() - suffix_->height()) / 2);
    setTextMargins(0, 0, suffix_->width() + 6, 0);
}

void TwNumberField::paintUnderCaret(QPainter& painter) {
    // A centred line edit hides its hint while it has the focus; the field keeps it until the
    // first key, so that a field focused as its screen opens still says what it asks for.
    if (!hasFocus() || !text().isEmpty() || placeholderText().isEmpty()) return;
    if (!(alignment() & Qt::AlignHCenter)) return;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    const QRect room = style()
                           ->subElementRect(QStyle::SE_LineEditContents, &option, this)
                           .adjusted(margins.left() + 2, margins.top(), -margins.right() - 2,
                                     -margins.bottom());
    painter.save();
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(room, Qt::AlignCenter,
                     fontMetrics().elidedText(placeholderText(), Qt::ElideRight, room.width()));
    painter.restore();
}

void TwNumberField::resizeEvent(QResizeEvent* event) {
    AccentCaretField::resizeEvent(event);
    placeSuffix();
}

void TwNumberField::showEvent(QShowEvent* event) {
    AccentCaretField::showEvent(event);
    if (options_.autofocus && !focusedOnce_) {
        focusedOnce_ = true;
        setFocus(Qt::OtherFocusReason);
        // A dialog frame gives the focus to its first control as it opens; the field takes it
        // back once the opening is done.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) setFocus(Qt::OtherFocusReason);
        });
    }
}

}  // namespace quillmark::tetrawise
