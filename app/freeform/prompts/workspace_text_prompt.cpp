/*
 * Builds the one-value dialog and turns its result into an optional answer. promptWorkspaceText
 * opens a compact dialog whose builder calls promptBody; the save handler there validates the
 * entry and closes the modal with a WorkspaceTextAnswer, which the continuation reads back out of
 * a std::any. Closing without such an answer gives none. textPromptWithExample only prepares a
 * prompt for the text mode and uses the extras hook to reach the finished entry.
 */
#include "freeform/prompts/workspace_text_prompt.h"

#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "freeform/dialogs/workspace_dialogs.h"
#include "freeform/workspace/freeform_workspace.h"
#include "shell/icons/font_icon.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/panel_controls.h"

namespace quillmark::freeform {

namespace {

constexpr int kPromptWidth = 340;

// Lays out header, message, entry, extras and save button from top to bottom. The entry has to
// exist before the extras, which receive it, and the save handler reads both once the user presses
// the button.
QWidget* promptBody(FreeformWorkspace& workspace, const WorkspaceTextPrompt& prompt) {
    auto* body = new QWidget();
    framework::setKey(body, prompt.keyPrefix + QStringLiteral("-dialog"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(8);

    auto* header = new QHBoxLayout();
    QWidget* title = dialogTitle(prompt.title);
    framework::setKey(title, prompt.keyPrefix + QStringLiteral("-title"));
    header->addWidget(title, 1);
    auto* close = new QToolButton(body);
    close->setIcon(namedFontIcon("close", QColor(0x0F, 0x1B, 0x2D), 18));
    close->setIconSize(QSize(18, 18));
    close->setAutoRaise(true);
    close->setToolTip(QString::fromUtf8("বন্ধ করুন"));
    framework::setKey(close, prompt.keyPrefix + QStringLiteral("-close"));
    // Closes with no answer, which promptWorkspaceText reports as none; neither the validator nor
    // extraValue runs.
    QObject::connect(close, &QToolButton::clicked, close,
                     [close] { framework::closeModal(close); });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);

    if (!prompt.message.isEmpty()) {
        auto* message = new QLabel(prompt.message, body);
        message->setWordWrap(true);
        message->setStyleSheet(QStringLiteral("color: #6B7280; font-size: 12px;"));
        framework::setKey(message, prompt.keyPrefix + QStringLiteral("-message"));
        column->addWidget(message);
    }

    LengthInputOptions options;
    // Both starting values are passed whatever the mode; the mode decides which of them matters.
    options.start = {
        .mode = prompt.inputMode, .feet = prompt.initialFeet, .text = prompt.initialText};
    options.keyPrefix = prompt.keyPrefix;
    options.unitSuffix = prompt.unitSuffix;
    options.hint = prompt.hint;
    auto* entry = new LengthInputField(options, body);
    entry->feetField()->setPlaceholderText(QStringLiteral("0"));
    entry->inchField()->setPlaceholderText(QStringLiteral("0"));
    // The typed number is what the prompt is about: large and bold.
    for (framework::TextField* number : {entry->feetField(), entry->inchField(), entry->singleField()}) {
        QFont font = number->font();
        font.setPixelSize(20);
        font.setBold(true);
        number->setFont(font);
    }
    column->addWidget(entry);

    if (prompt.extras) {
        // The hook may be called just for its effect on the entry and answer null, as
        // textPromptWithExample does. A returned widget is parented to the body and so is
        // destroyed with it.
        if (QWidget* extras = prompt.extras(entry)) {
            extras->setParent(body);
            column->addWidget(extras);
        }
    }

    const QString label = QString::fromUtf8("সেভ করুন");
    FreeformWorkspace* ws = &workspace;
    // The save handler runs after this function has returned, so it keeps its own copies of the
    // callbacks instead of the prompt reference, and a QPointer that turns null if the entry is
    // destroyed first.
    QPointer<LengthInputField> field = entry;
    auto validator = prompt.validator;
    auto extraValue = prompt.extraValue;
    // The workspace's own filled button, which paints itself: the check in the label's white on
    // the accent fill, whatever the desktop style draws for a dialog's buttons.
    auto* save =
        new kit::FilledActionButton(prompt.keyPrefix + QStringLiteral("-save"), label, nullptr,
                                    namedFontIcon("check", Qt::white, 18), std::nullopt, 40, body);
    save->setOnPressed([ws, field, validator, extraValue, save] {
        if (!field) return;
        if (validator) {
            if (const std::optional<std::string> error = validator(*field)) {
                ws->showError(*error);
                return;
            }
        }
        // Value and text are both filled in whatever the mode, and the caller reads the one that
        // fits its prompt. extraValue is asked only after the validator has accepted the entry, so
        // it may rely on checked input.
        WorkspaceTextAnswer answer;
        answer.value = field->feet();
        answer.text = field->textField()->text();
        if (extraValue) answer.extra = extraValue();
        framework::closeModal(save, answer);
    });
    column->addSpacing(4);
    column->addWidget(save);

    // Enter in the feet field goes on to the inches; in the field that ends the entry it saves,
    // as the button does.
    QObject::connect(entry->feetField(), &QLineEdit::returnPressed, entry,
                     [entry] { entry->inchField()->setFocus(Qt::TabFocusReason); });
    for (framework::TextField* input : {entry->inchField(), entry->singleField(), entry->textField()})
        QObject::connect(input, &QLineEdit::returnPressed, save, &QPushButton::click);

    // The field to type into has the focus as the prompt opens; a starting text is selected so
    // that typing replaces it.
    framework::TextField* first = entry->textField();
    if (prompt.inputMode == LengthInputMode::ftIn) first = entry->feetField();
    if (prompt.inputMode == LengthInputMode::single) first = entry->singleField();
    if (prompt.inputMode == LengthInputMode::text) first->selectAll();
    first->setFocus(Qt::OtherFocusReason);
    return body;
}

}  // namespace

// The prompt is moved into the dialog's builder, so the caller need not keep it. The workspace is
// held by pointer and must outlive the dialog.
framework::Future<std::optional<WorkspaceTextAnswer>> promptWorkspaceText(
    QWidget* context, FreeformWorkspace& workspace, WorkspaceTextPrompt prompt) {
    FreeformWorkspace* ws = &workspace;
    // The compact dialog keeps the workspace's toasts visible, so a refused value's message is
    // seen over the dialog.
    return showCompactWorkspaceDialog(
               context,
               [ws, prompt = std::move(prompt)](QWidget*) { return promptBody(*ws, prompt); },
               workspace, kPromptWidth)
        .then([](const std::any& answer) -> std::optional<WorkspaceTextAnswer> {
            // The pointer form of any_cast gives null for an empty or differently typed answer
            // where the reference form would throw.
            if (const auto* value = std::any_cast<WorkspaceTextAnswer>(&answer)) return *value;
            return std::nullopt;
        });
}

WorkspaceTextPrompt textPromptWithExample(QString title, QString message, QString keyPrefix,
                                          QString example) {
    WorkspaceTextPrompt prompt;
    prompt.title = std::move(title);
    prompt.message = std::move(message);
    prompt.inputMode = LengthInputMode::text;
    prompt.unitSuffix = QStringLiteral("′");
    prompt.confirmLabel = QStringLiteral("সেভ করুন");
    // The key is built here, before keyPrefix is moved into the prompt below; the other order
    // would build it from a moved-from string. A prefix "name" looks for the field keyed
    // "name-text".
    prompt.extras = [key = keyPrefix + QStringLiteral("-text"),
                     example = std::move(example)](LengthInputField* entry) -> QWidget* {
        // The example can be set only once promptBody has built the entry, hence the hook. Nothing
        // happens when no field has that key.
        if (auto* field = framework::findByKey<QLineEdit>(entry, key)) {
            field->setPlaceholderText(example);
        }
        return nullptr;
    };
    prompt.keyPrefix = std::move(keyPrefix);
    return prompt;
}

}  // namespace quillmark::freeform
