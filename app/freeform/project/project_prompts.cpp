/*
 * Asks the user for a text or a yes/no answer in a modal dialog and delivers the reply through a
 * future. The dialog is opened without blocking: the function returns at once, and the button
 * handlers complete the promise later. Confirming completes it with the text or true before the
 * dialog is accepted; rejecting or destroying the dialog completes it with nothing or false, so a
 * caller is not left waiting.
 */
#include "freeform/project/project_prompts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "freeform/partition/panel_kit_names.h"

namespace quillmark::freeform {
namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

QDialog* newDialog(QWidget* context, const std::string& key) {
    QWidget* parent = context ? context->window() : nullptr;
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(qs(key));
    // Closing deletes the dialog, so no caller has to own it, and the deletion emits the destroyed
    // signal that both prompts listen to.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Window modality blocks the parent's window and so needs a parent; without one, the dialog
    // blocks the whole application.
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    return dialog;
}

}  // namespace

framework::Future<std::optional<std::string>> promptProjectText(QWidget* context,
                                                                ProjectTextPrompt prompt) {
    framework::Promise<std::optional<std::string>> answer;
    QDialog* dialog = newDialog(context, prompt.key);
    dialog->setWindowTitle(qs(prompt.title));
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(qs(prompt.title), dialog);
    title->setObjectName(qs(prompt.key + "-title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    if (!prompt.message.empty()) {
        auto* message = new QLabel(qs(prompt.message), dialog);
        message->setObjectName(qs(prompt.key + "-message"));
        message->setWordWrap(true);
        column->addWidget(message);
    }
    auto* field = new QLineEdit(qs(prompt.initialValue), dialog);
    field->setObjectName(qs(prompt.key + "-input"));
    field->setPlaceholderText(qs(prompt.hint));
    column->addWidget(field);
    auto* error = new QLabel(dialog);
    error->setObjectName(qs(prompt.key + "-error"));
    error->setStyleSheet("color: #dc2626;");
    error->hide();
    column->addWidget(error);
    auto* row = new QHBoxLayout();
    auto* cancel = new QPushButton(QStringLiteral("বাতিল"), dialog);
    cancel->setObjectName(qs(prompt.key + "-cancel"));
    auto* confirm = new QPushButton(qs(prompt.confirmLabel), dialog);
    confirm->setObjectName(qs(prompt.key + "-confirm"));
    // Lets Enter in the text field press this button, so the keyboard takes the same validated
    // path as a click.
    confirm->setDefault(true);
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(confirm);
    column->addLayout(row);

    // Copied out so that the handler carries only the validator rather than the whole prompt; the
    // handler runs after this function has returned.
    auto validator = prompt.validator;
    QObject::connect(confirm, &QPushButton::clicked, dialog, [=] {
        const std::string text = field->text().toStdString();
        // A returned problem is shown under the field and the dialog stays open with the promise
        // still pending, so the user can correct the text and try again. Without a validator any
        // text is accepted, including an empty one.
        if (validator) {
            if (const std::optional<std::string> problem = validator(text)) {
                error->setText(qs(*problem));
                error->show();
                return;
            }
        }
        // Has to come before accept(): the closing that follows leads to destroyed, whose handler
        // offers an empty answer, and the text must already stand as the first one.
        answer.complete(std::optional<std::string>(text));
        dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Any other way of closing (Escape, the window's close button) is a cancel.
    QObject::connect(dialog, &QObject::destroyed,
                     [answer] { answer.complete(std::optional<std::string>()); });
    QObject::connect(dialog, &QDialog::rejected,
                     [answer] { answer.complete(std::optional<std::string>()); });
    dialog->open();
    field->setFocus();
    return answer.future();
}

framework::Future<bool> confirmProjectAction(QWidget* context, const std::string& question,
                                             const std::string& confirmLabel,
                                             const std::string& key) {
    framework::Promise<bool> answer;
    QDialog* dialog = newDialog(context, key);
    auto* column = new QVBoxLayout(dialog);
    auto* text = new QLabel(qs(question), dialog);
    text->setObjectName(qs(key + "-message"));
    text->setWordWrap(true);
    column->addWidget(text);
    // Two equal buttons: the outlined cancel and the red filled confirm.
    auto* row = new QHBoxLayout();
    row->setSpacing(10);
    auto* cancel = new OutlineActionButton(
        QStringLiteral("confirm-cancel"), QStringLiteral("বাতিল"), [dialog] { dialog->reject(); },
        {}, 38, false, dialog);
    auto* confirm = new FilledActionButton(
        QStringLiteral("confirm-ok"), qs(confirmLabel),
        [=] {
            // Same order as in the text prompt: true is given before the closing dialog can offer
            // false.
            answer.complete(true);
            dialog->accept();
        },
        {}, QColor(0xDC, 0x26, 0x26), 40, dialog);
    // Both buttons get the wider of the two hints as minimum: hints of 70 and 110 give 110 each.
    // The equal stretch below then shares any extra width evenly.
    const int buttonWidth = std::max(cancel->sizeHint().width(), confirm->sizeHint().width());
    cancel->setMinimumWidth(buttonWidth);
    confirm->setMinimumWidth(buttonWidth);
    row->addWidget(cancel, 1);
    row->addWidget(confirm, 1);
    column->addLayout(row);
    // Rejecting answers at once; the destroyed handler covers a dialog that goes without being
    // rejected, for instance together with its parent window.
    QObject::connect(dialog, &QDialog::rejected, [answer] { answer.complete(false); });
    QObject::connect(dialog, &QObject::destroyed, [answer] { answer.complete(false); });
    dialog->open();
    return answer.future();
}

}  // namespace quillmark::freeform
