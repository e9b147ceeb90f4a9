/*
 * Opens two modal questions and hands their answers back as futures, so callers go on in a
 * continuation instead of waiting. The confirmation fills in a shared question form, while the
 * name dialog builds its own content, whose buttons close the modal with or without a value.
 * Neither changes any data: acting on the answer is up to the caller.
 */
#include "calculators/hissa/hissa_dialogs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/text_field.h"
#include "shell/kits/app_dialogs.h"
#include "shell/panels/kit_style.h"
#include "shell/panels/number_inputs.h"

namespace quillmark {

namespace {

// Hands the same widget back, so a key can be set inside an addWidget() call.
QWidget* keyed(QWidget* widget, const QString& key) {
    framework::setKey(widget, key);
    return widget;
}

}  // namespace

framework::Future<bool> confirmHissaAction(QWidget* context, const QString& message,
                                           const QString& title) {
    ConfirmQuestion question;
    question.title = title;
    question.message = message;
    question.confirmLabel = QStringLiteral("মুছে ফেলুন");
    question.keyPrefix = QStringLiteral("hissa");
    question.confirmKey = QStringLiteral("-confirm-delete");
    return askConfirmQuestion(context, question);
}

// An empty optional means cancelled, while saving a blank field answers an empty text. The text is
// not trimmed here, so callers must handle blanks.
framework::Future<std::optional<QString>> askCalculationName(QWidget* context) {
    auto builder = [](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(
            keyed(dialogTitle(QStringLiteral("নাম দিন")), QStringLiteral("hissa-name-title")));
        // No controller is passed, so the text is read from the inner field when saving.
        auto* field = new TextAreaField(nullptr, QStringLiteral("যেমন: রহিম উদ্দিনের খতিয়ান"),
                                        TextChanged(), content);
        framework::setKey(field, QStringLiteral("hissa-name-field"));
        column->addWidget(field);
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        QPushButton* cancel = dialogButton(QStringLiteral("বাতিল"));
        framework::setKey(cancel, QStringLiteral("hissa-name-cancel"));
        QObject::connect(cancel, &QPushButton::clicked, cancel,
                         [cancel] { framework::closeModal(cancel); });
        buttons->addWidget(cancel);
        QPushButton* save = dialogButton(QStringLiteral("সেভ করুন"), DialogButtonKind::filled);
        framework::setKey(save, QStringLiteral("hissa-name-save"));
        QObject::connect(save, &QPushButton::clicked, save, [save, field] {
            // The answer travels as std::any, so the type stored here must match the QString
            // requested from showAppDialogFor below.
            framework::closeModal(save, std::any(field->field()->text()));
        });
        buttons->addWidget(save);
        column->addLayout(buttons);
        field->field()->setFocus();
        return content;
    };
    return framework::showAppDialogFor<QString>(context, builder,
                                                whiteDialogOptions(QStringLiteral("hissa-name-dialog")));
}

}  // namespace quillmark
