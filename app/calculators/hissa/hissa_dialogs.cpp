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

framework::DialogOptions whiteDialog(const QString& key) {
    framework::DialogOptions options;
    options.key = key;
    options.maxWidth = 420;
    options.cornerRadius = 20;
    options.background = QColor(Qt::white);
    options.contentPadding = QMargins(22, 20, 22, 14);
    return options;
}

QWidget* keyed(QWidget* widget, const QString& key) {
    framework::setKey(widget, key);
    return widget;
}

}  // namespace

framework::Future<bool> confirmHissaAction(QWidget* context, const QString& message,
                                           const QString& title) {
    auto builder = [message, title](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        QWidget* heading = keyed(dialogTitle(title), QStringLiteral("hissa-confirm-title"));
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        column->addWidget(heading);
        column->addWidget(keyed(dialogText(message), QStringLiteral("hissa-confirm-message")));
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        buttons->addWidget(keyed(dialogAnswerButton(QStringLiteral("থাক"), std::any(false)),
                                 QStringLiteral("hissa-confirm-keep")));
        QPushButton* wipe = dialogAnswerButton(QStringLiteral("মুছে ফেলুন"), std::any(true));
        framework::setKey(wipe, QStringLiteral("hissa-confirm-delete"));
        QPalette palette = wipe->palette();
        palette.setColor(QPalette::ButtonText, kitColor(kitcolor::danger));
        wipe->setPalette(palette);
        wipe->setStyleSheet(QStringLiteral("color: #DC2626;"));
        buttons->addWidget(wipe);
        column->addLayout(buttons);
        return content;
    };
    return framework::showAppDialogFor<bool>(context, builder,
                                             whiteDialog(QStringLiteral("hissa-confirm-dialog")))
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
}

framework::Future<std::optional<QString>> askCalculationName(QWidget* context) {
    auto builder = [](QWidget* parent) -> QWidget* {
        auto* content = new QWidget(parent);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(
            keyed(dialogTitle(QStringLiteral("নাম দিন")), QStringLiteral("hissa-name-title")));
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
            framework::closeModal(save, std::any(field->field()->text()));
        });
        buttons->addWidget(save);
        column->addLayout(buttons);
        field->field()->setFocus();
        return content;
    };
    return framework::showAppDialogFor<QString>(context, builder,
                                                whiteDialog(QStringLiteral("hissa-name-dialog")));
}

}  // namespace quillmark
