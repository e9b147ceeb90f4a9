/*
 * Builds the name dialog and turns its closing value into an optional string. The field is created
 * before the frame, because the button wiring and the DialogFrame base both need it. Cancel closes
 * with an empty std::any, while the OK button and Enter share one closing path that carries the
 * field's text.
 */
#include "storage/primer_store/project_name_prompt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"

namespace quillmark::primer_store {

namespace {

DialogFrameOptions promptOptions(const QString& title, QLineEdit* field) {
    auto* cancel = dialogAnswerButton("বাতিল", std::any());
    framework::setKey(cancel, "project-name-cancel");
    auto* ok = dialogButton("ঠিক আছে", DialogButtonKind::filled);
    framework::setKey(ok, "project-name-ok");
    // The text is read at the moment of submitting. The field is also the context of both
    // connections, so they end with it and the lambda cannot run on a destroyed field.
    auto submit = [field] { framework::closeModal(field, std::any(field->text())); };
    QObject::connect(ok, &QPushButton::clicked, field, submit);
    QObject::connect(field, &QLineEdit::returnPressed, field, submit);
    return {title, QString(), QIcon(), {field}, {cancel, ok}, 360};
}

QLineEdit* promptField(const QString& initialText) {
    auto* field = new QLineEdit(initialText);
    framework::setKey(field, "project-name-field");
    field->selectAll();
    return field;
}

}  // namespace

TextPromptDialog::TextPromptDialog(const QString& title, const QString& initialText,
                                   QWidget* parent)
    : TextPromptDialog(title, promptField(initialText), parent) {}

// The public constructor delegates here so that one field pointer reaches both promptOptions,
// which runs before any member is set, and field_.
TextPromptDialog::TextPromptDialog(const QString& title, QLineEdit* field, QWidget* parent)
    : DialogFrame(promptOptions(title, field), parent), field_(field) {
    framework::setKey(this, "project-name-dialog");
    // Focus once the dialog is on screen (a widget not yet shown cannot take it).
    QTimer::singleShot(0, field, [field] {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    });
}

framework::Future<std::optional<QString>> showProjectNamePrompt(QWidget* context,
                                                                const QString& title,
                                                                const QString& initialText) {
    auto builder = [title, initialText](QWidget*) -> QWidget* {
        return new TextPromptDialog(title, initialText);
    };
    return showLightThemedDialogFor<QString>(context, builder);
}

}  // namespace quillmark::primer_store
