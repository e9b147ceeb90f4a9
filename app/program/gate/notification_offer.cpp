/*
 * Builds the dialog that offers notifications and turns the way it closes into a bool. The two
 * buttons close the modal with true or false, and showNotificationOffer, which passes offerContent
 * as the dialog's builder, maps that optional answer to a plain value for its caller.
 */
#include "program/gate/notification_offer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/theme.h"

namespace quillmark {

namespace {

QWidget* offerContent(QWidget* parent) {
    // Fonts and button colours are copied from the theme while the content is built; nothing here
    // updates them afterwards.
    const framework::ThemeData& theme = framework::themeOf(parent);
    auto* content = new QWidget(parent);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);

    auto* title = new QLabel(QStringLiteral("ফোনে নোটিফিকেশন চালু করবেন?"), content);
    framework::setKey(title, QStringLiteral("push-offer-title"));
    QFont titleFont(theme.fontFamily);
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    title->setWordWrap(true);
    layout->addWidget(title);

    auto* text = new QLabel(
        QStringLiteral("Quillmark-এর প্রকাশিত নোটিশ ফোনের notification bar-এ পেতে পারেন। চালু "
                       "করলে Android-এর অনুমতির popup খুলবে। Popup নোটিশের পছন্দ আলাদা থাকবে।"),
        content);
    framework::setKey(text, QStringLiteral("push-offer-text"));
    QFont textFont(theme.fontFamily);
    textFont.setPixelSize(14);
    text->setFont(textFont);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* later = new QPushButton(QStringLiteral("এখন নয়"), content);
    framework::setKey(later, QStringLiteral("push-offer-later"));
    later->setFlat(true);
    // The button is also the connection's context, so the connection ends with it. The std::any
    // must hold a bool, the type showAppDialogFor<bool> is asked for.
    QObject::connect(later, &QPushButton::clicked, later,
                     [later] { framework::closeModal(later, std::any(false)); });
    auto* allow = new QPushButton(QStringLiteral("অনুমতি দিন"), content);
    framework::setKey(allow, QStringLiteral("push-offer-allow"));
    // The filled button: the theme's primary colour.
    allow->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                                        "border-radius: 20px; padding: 10px 20px; }")
                             .arg(theme.primary.name(), theme.onPrimary.name()));
    QObject::connect(allow, &QPushButton::clicked, allow,
                     [allow] { framework::closeModal(allow, std::any(true)); });
    buttons->addWidget(later);
    buttons->addWidget(allow);
    layout->addLayout(buttons);
    return content;
}

}  // namespace

framework::Future<bool> showNotificationOffer(QWidget* context) {
    framework::DialogOptions options;
    options.key = QStringLiteral("push-offer-dialog");
    options.maxWidth = 420;
    // Closing without a button leaves the optional empty and gives false, the same as an explicit
    // false from the later button, so callers cannot tell the two apart.
    return framework::showAppDialogFor<bool>(context, offerContent, options)
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
}

}  // namespace quillmark
