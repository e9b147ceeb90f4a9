/*
 * Builds labelled edit boxes whose edits go straight to a callback, and hosts a child widget
 * around a fixed set of text controllers. The options decide at construction whether a field gets
 * a one-line or a multi-line editor, and the other methods work on whichever exists. User edits
 * pass through edited() to the callback, while text set by the owner goes through replaceText(),
 * which keeps that callback silent. The number helpers filter typing loosely and parse the
 * finished text strictly.
 */
#include "tools/print_desk/screen/pd_form_fields.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <cmath>

#include "framework/keys.h"
#include "framework/text_field.h"
#include "shell/common/bengali_text.h"

namespace quillmark::printdesk {

namespace {

// The digits part may be empty, so a cleared field or a lone "-" passes while the user is still
// typing. Passing does not make a text a number: "52,9" matches here, yet pdTypedNumber gives none
// for it.
const QRegularExpression& numberPattern() {
    // Digits of either script, one optional leading sign, decimal points, dandas or commas
    // between: a Bengali keyboard writes the decimal mark as "।".
    static const QRegularExpression pattern(QStringLiteral("^[-+]?[0-9\u09E6-\u09EF.,\u0964]*$"));
    return pattern;
}

Qt::InputMethodHints hintsFor(PdInputKind kind) {
    switch (kind) {
        case PdInputKind::number:
            return Qt::ImhDigitsOnly;
        case PdInputKind::decimal:
            return Qt::ImhFormattedNumbersOnly;
        case PdInputKind::phone:
            return Qt::ImhDialableCharactersOnly;
        case PdInputKind::email:
            return Qt::ImhEmailCharactersOnly;
        case PdInputKind::url:
            return Qt::ImhUrlCharactersOnly;
        case PdInputKind::multiline:
            return Qt::ImhMultiLine;
        case PdInputKind::text:
            break;
    }
    return Qt::ImhNone;
}

}  // namespace

// An explicit kind wins over the line count; without one, maxLines 3 gives multiline and maxLines
// 1 gives text.
PdInputKind pdResolvedInputKind(const PdTextFieldOptions& options) {
    if (options.inputKind) return *options.inputKind;
    return options.maxLines > 1 ? PdInputKind::multiline : PdInputKind::text;
}

std::optional<double> pdTypedNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.contains(QLatin1Char(','))) return std::nullopt;
    const std::optional<double> value = parseBengaliDecimal(trimmed.toStdString());
    // Infinity and NaN count as no number, so callers can calculate with any value they get.
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

bool pdNumberInputAccepts(const QString& text) {
    return numberPattern().match(text).hasMatch();
}

PdTextField::PdTextField(const QString& value, OnChanged onChanged, PdTextFieldOptions options,
                         QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      kind_(pdResolvedInputKind(options_)),
      onChanged_(std::move(onChanged)) {
    // kind_ is already resolved from the unclamped count; 0 gives text there and one line here, so
    // both agree.
    if (options_.maxLines < 1) options_.maxLines = 1;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    if (!options_.label.isEmpty()) {
        label_ = new QLabel(options_.label, this);
        label_->setStyleSheet(QStringLiteral("color:#475569; font-size:12px;"));
        column->addWidget(label_);
    }
    const QString boxStyle = QStringLiteral(
        "background:#F8FAFC; border:1px solid #CBD5E1; border-radius:8px; padding:6px 8px;");
    // An explicit multiline kind gets the block editor even with maxLines 1. The number filter
    // exists only in this branch, so a number field with several lines takes any text.
    if (options_.maxLines == 1 && kind_ != PdInputKind::multiline) {
        auto* field = new framework::TextField(this);
        line_ = field;
        field->setText(value);
        field->setPlaceholderText(options_.hint);
        field->setInputMethodHints(hintsFor(kind_));
        field->setStyleSheet(boxStyle);
        if (kind_ == PdInputKind::number || kind_ == PdInputKind::decimal) {
            field->addInputFilter(framework::allowPatternFilter(numberPattern()));
        }
        QObject::connect(field, &framework::TextField::edited, this,
                         [this](const QString& text) { edited(text); });
        column->addWidget(field);
    } else {
        block_ = new QPlainTextEdit(this);
        block_->setPlainText(value);
        block_->setPlaceholderText(options_.hint);
        block_->setInputMethodHints(hintsFor(kind_));
        block_->setStyleSheet(boxStyle);
        block_->setTabChangesFocus(true);
        const int lineHeight = block_->fontMetrics().lineSpacing();
        block_->setFixedHeight(lineHeight * options_.maxLines + 20);
        // Connected after setPlainText above, because textChanged also fires for text set by code
        // and the starting value would be reported as an edit.
        QObject::connect(block_, &QPlainTextEdit::textChanged, this,
                         [this] { edited(block_->toPlainText()); });
        column->addWidget(block_);
    }
    if (!options_.key.isEmpty()) framework::setKey(editor(), options_.key);
}

PdTextField::~PdTextField() = default;

QWidget* PdTextField::editor() const {
    // The constructor creates exactly one of the two editors, so the other pointer stays null for
    // the field's life.
    return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(block_);
}

bool PdTextField::editorHasFocus() const {
    return editor()->hasFocus();
}

QString PdTextField::text() const {
    return line_ ? line_->text() : block_->toPlainText();
}

void PdTextField::setValue(const QString& value) {
    // What the user is typing wins over the owner's value until the field loses the focus.
    if (editorHasFocus() || text() == value) return;
    replaceText(value);
}

void PdTextField::replaceText(const QString& text) {
    // Setting the block's text emits textChanged before the call returns; edited() sees this flag
    // and drops the signal, so an owner's value is not sent back to it.
    replacing_ = true;
    if (line_) {
        line_->setText(text);
    } else {
        block_->setPlainText(text);
    }
    replacing_ = false;
}

void PdTextField::edited(const QString& text) {
    if (replacing_) return;
    if (onChanged_) onChanged_(text);
}

FieldControllersHost::FieldControllersHost(const std::vector<QString>& initialTexts,
                                           Builder builder, QWidget* parent)
    : QWidget(parent), builder_(std::move(builder)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    for (const QString& text : initialTexts) {
        controllers_.push_back(std::make_unique<TextController>(text));
    }
    rebuild();
}

FieldControllersHost::~FieldControllersHost() {
    // The built child may still listen to the controllers: it goes first.
    delete child_;
    child_ = nullptr;
}

// The pointers follow the order of the initial texts and stay owned by the host; they must not be
// deleted or kept beyond it.
std::vector<TextController*> FieldControllersHost::controllers() const {
    std::vector<TextController*> list;
    list.reserve(controllers_.size());
    for (const auto& c : controllers_) list.push_back(c.get());
    return list;
}

void FieldControllersHost::rebuild() {
    // The old child goes at once, before the builder attaches a new one to the same controllers.
    // Do not call this from a signal of the child itself, which would be destroyed while still
    // emitting. A null builder leaves the host empty.
    delete child_;
    child_ = builder_ ? builder_(controllers(), this) : nullptr;
    if (child_) layout()->addWidget(child_);
}

}  // namespace quillmark::printdesk
