#include "tools/sheet_common/sheet_tool_dialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <any>

#include "framework/keys.h"
#include "framework/modal_route.h"
#include "shell/kits/app_dialogs.h"
#include "shell/kits/dialog_frame.h"

namespace quillmark::sheets {

namespace {

QString orDefault(const QString& text, const char* fallback) {
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// A dialog body around a DialogFrame, keyed.
QWidget* framed(DialogFrameOptions options, const char* key) {
    auto* holder = new QWidget();
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new DialogFrame(std::move(options));
    layout->addWidget(frame);
    framework::setKey(holder, QString::fromUtf8(key));
    return holder;
}

QPushButton* keyed(QPushButton* button, const char* key) {
    framework::setKey(button, QString::fromUtf8(key));
    return button;
}

}  // namespace

framework::Future<bool> confirmSheetAction(QWidget* context, const QString& title,
                                           const QString& message, const QString& confirmText,
                                           bool destructive) {
    auto builder = [=](QWidget*) -> QWidget* {
        auto* cancel = keyed(dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any(false)),
                             "sheet-confirm-cancel");
        auto* ok = keyed(dialogAnswerButton(orDefault(confirmText, "ঠিক আছে"), std::any(true),
                                            DialogButtonKind::filled),
                         "sheet-confirm-ok");
        if (destructive) {
            ok->setStyleSheet(QStringLiteral(
                "QPushButton { background: #DC2626; color: white; border-radius: 12px; "
                "padding: 8px 16px; }"));
        }
        auto* text = dialogText(message);
        text->setProperty("plainText", message);
        framework::setKey(text, QStringLiteral("sheet-confirm-message"));
        return framed({title, {}, {}, {text}, {cancel, ok}, 360}, "sheet-confirm-dialog");
    };
    return showLightThemedDialogFor<bool>(context, builder).then([](std::optional<bool> answer) {
        return answer.value_or(false);
    });
}

framework::Future<void> showSheetToolTitledDialog(QWidget* context, const QString& message,
                                                  const QString& title) {
    auto builder = [=](QWidget*) -> QWidget* {
        auto* ok = keyed(dialogAnswerButton(QString::fromUtf8("ঠিক আছে"), std::any(true),
                                            DialogButtonKind::filled),
                         "sheet-message-ok");
        auto* text = dialogText(message);
        text->setProperty("plainText", message);
        framework::setKey(text, QStringLiteral("sheet-message-text"));
        return framed({orDefault(title, "তুলনামূলক রিস্কেলার"), {}, {}, {text}, {ok}, 360},
                      "sheet-message-dialog");
    };
    return showLightThemedDialog(context, builder).then([](const std::any&) {});
}

void showSheetToolToast(QWidget* context, const QString& text) {
    showToast(context, text, false);
}

framework::Future<std::optional<bool>> showPointCountDialog(QWidget* context,
                                                            const QString& title) {
    auto builder = [=](QWidget*) -> QWidget* {
        // Each choice is a row: its title (the recommended one marked so) over what it does.
        auto option = [](const char* title, const char* subtitle, bool recommended, bool answer,
                         const char* key) {
            const QString heading = QString::fromUtf8(title) +
                                    (recommended ? QString::fromUtf8(" · প্রস্তাবিত") : QString());
            auto* row = keyed(
                dialogAnswerButton(
                    heading + QLatin1Char('\n') + QString::fromUtf8(subtitle), std::any(answer),
                    recommended ? DialogButtonKind::filled : DialogButtonKind::outlined),
                key);
            row->setToolTip(QString::fromUtf8(subtitle));
            return row;
        };
        auto* two = option("২টি রেফারেন্স পয়েন্ট",
                           "২টি পয়েন্ট হুবহু মেলায় — ওয়েবের মতো ঘোরানো, সরানো ও স্কেল সমন্বয়।", true,
                           true, "align-two-points");
        auto* many = option("২-এর বেশি পয়েন্ট",
                            "৩ বা বেশি পয়েন্টের সবচেয়ে কাছাকাছি মিল; সব পয়েন্ট হুবহু নাও মিলতে পারে।",
                            false, false, "align-more-points");
        auto* cancel =
            keyed(dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any()), "point-count-cancel");
        auto* tip = dialogText(QString::fromUtf8(
            "পরামর্শ: পয়েন্ট দুটি যত দূরে দূরে দেবেন, মেলানো তত নিখুঁত — দাগের মোড় বা স্পষ্ট কোণ "
            "বাছুন।"));
        return framed({orDefault(title, "পয়েন্ট মেলান"),
                       QString::fromUtf8("কয়টি পয়েন্ট দিয়ে মেলাবেন?"),
                       {},
                       {two, many, tip},
                       {cancel},
                       400},
                      "point-count-dialog");
    };
    return showLightThemedDialogFor<bool>(context, builder);
}

framework::Future<std::optional<std::string>> promptForName(QWidget* context, const QString& title,
                                                            const QString& initial,
                                                            const QString& hint) {
    auto builder = [=](QWidget*) -> QWidget* {
        auto* field = new QLineEdit(initial);
        field->setPlaceholderText(hint);
        framework::setKey(field, QStringLiteral("name-prompt-field"));
        auto answer = [field] {
            framework::closeModal(field, std::any(field->text().toStdString()));
        };
        QObject::connect(field, &QLineEdit::returnPressed, field, answer);
        auto* cancel =
            keyed(dialogAnswerButton(QString::fromUtf8("বাতিল"), std::any()), "name-prompt-cancel");
        auto* ok =
            keyed(dialogButton(QString::fromUtf8("ঠিক আছে"), DialogButtonKind::filled, answer),
                  "name-prompt-ok");
        field->setFocus();
        return framed({title, {}, {}, {field}, {cancel, ok}, 360}, "name-prompt-dialog");
    };
    return showLightThemedDialogFor<std::string>(context, builder);
}

}  // namespace quillmark::sheets
