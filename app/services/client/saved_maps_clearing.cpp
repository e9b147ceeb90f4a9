/*
 * Asks the user before the saved map tiles are cleared and reports the outcome in a toast. The
 * action first asks the hub whether a cooldown is running; without one it opens the dialog, and
 * only a confirmed answer reaches the hub's clearing. Each dialog button closes the modal with a
 * bool, which comes back through the dialog's future. The chain is asynchronous, so the screen is
 * held in a QPointer and checked before it is used, while the hub is held by plain reference and
 * must outlive the chain.
 */
#include "services/client/saved_maps_clearing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/message_host.h"
#include "framework/theme.h"
#include "maps/base_map/map_hub_service.h"

namespace quillmark {

// The extern declarations in the header give these const pointers external linkage; without that
// include they would be local to this file.
const char* const kSavedMapsTooSoonMessage = "কিছুক্ষণ আগেই মুছেছেন। একটু পরে আবার মুছতে পারবেন।";
const char* const kSavedMapsClearedMessage = "জমানো ম্যাপ মুছে ফেলা হয়েছে";

namespace {

// Keeping is the quiet choice, a text button in the theme's primary ink; clearing is the filled
// button in the theme's primary colour.
QPushButton* answerButton(QWidget* parent, const char* text, const char* key, bool answer) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    framework::setKey(button, QString::fromLatin1(key));
    const framework::ThemeData& theme = framework::themeOf(parent);
    const QColor face = answer ? theme.primary : QColor(Qt::transparent);
    const QColor ink = answer ? theme.onPrimary : theme.primary;
    // HexArgb keeps the alpha channel: the transparent face becomes #00000000, where the plain
    // name would give opaque black. The quiet button's pressed tint is the primary colour at alpha
    // 31 of 255, about 12%.
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px;"
                       " min-height: 40px; padding: 0 16px; font-weight: 600; }"
                       "QPushButton:pressed { background: %3; }")
            .arg(face.name(QColor::HexArgb), ink.name(QColor::HexArgb),
                 answer ? theme.primary.darker(115).name(QColor::HexArgb)
                        : QStringLiteral("rgba(%1, %2, %3, 31)")
                              .arg(theme.primary.red())
                              .arg(theme.primary.green())
                              .arg(theme.primary.blue())));
    button->setCursor(Qt::PointingHandCursor);
    // The bool inside the std::any is the type confirmClearSavedMapsDialog asks for, so the two
    // must change together.
    QObject::connect(button, &QPushButton::clicked, button,
                     [button, answer] { framework::closeModal(button, std::any(answer)); });
    return button;
}

QWidget* dialogContent(QWidget* parent) {
    auto* content = new QWidget(parent);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(12);
    auto* title = new QLabel(QString::fromUtf8("জমানো ম্যাপ মুছবেন?"), content);
    framework::setKey(title, QStringLiteral("map-storage-title"));
    QFont font = title->font();
    font.setBold(true);
    font.setPixelSize(18);
    title->setFont(font);
    auto* text = new QLabel(
        QString::fromUtf8("জায়গা খালি হবে, তবে যেসব এলাকা আগে দেখেছেন সেগুলো আবার ইন্টারনেট "
                          "থেকে আনতে হবে। অফলাইনে রাখা মৌজা এলাকা মুছবে না।"),
        content);
    framework::setKey(text, QStringLiteral("map-storage-text"));
    // Without wrapping, the long text would ask for one line far wider than the dialog's 420
    // limit.
    text->setWordWrap(true);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(answerButton(content, "থাক", "map-storage-cancel", false));
    buttons->addWidget(answerButton(content, "মুছুন", "map-storage-confirm", true));
    layout->addWidget(title);
    layout->addWidget(text);
    layout->addLayout(buttons);
    return content;
}

// The pointer turns null when the widget is destroyed; for a destroyed or hidden screen the
// message is simply dropped.
void toastWhileShown(const QPointer<QWidget>& context, const char* message) {
    if (context && context->isVisible()) {
        framework::showToast(context, QString::fromUtf8(message));
    }
}

}  // namespace

framework::Future<bool> confirmClearSavedMapsDialog(QWidget* context) {
    framework::DialogOptions options;
    options.key = QStringLiteral("map-storage-dialog");
    options.maxWidth = 420;
    // A dismissal brings no answer, and the empty optional counts as false.
    return framework::showAppDialogFor<bool>(context, dialogContent, options)
        .then([](const std::optional<bool>& answer) { return answer.value_or(false); });
}

framework::Future<void> confirmClearSavedMaps(QWidget* context, MapHubService& hub) {
    QPointer<QWidget> screen(context);
    return hub.userClearCooldownEnd().then(
        [screen, &hub](const std::optional<SystemTime>& end) -> framework::Future<void> {
            // Only the presence of an end time is tested, with no comparison to the current time.
            if (end) {
                toastWhileShown(screen, kSavedMapsTooSoonMessage);
                return framework::readyFuture();
            }
            // The screen may have been destroyed while the cooldown was being read, and the dialog
            // needs a living context.
            if (!screen) return framework::readyFuture();
            return confirmClearSavedMapsDialog(screen).then(
                [screen, &hub](bool confirmed) -> framework::Future<void> {
                    if (!confirmed) return framework::readyFuture();
                    // The clearing goes ahead even if the screen has closed since the answer; only
                    // the toast depends on it. Every result other than cleared shows the cooldown
                    // message.
                    return hub.clearSavedMaps().then([screen](MapStorageClear result) {
                        toastWhileShown(screen, result == MapStorageClear::cleared
                                                    ? kSavedMapsClearedMessage
                                                    : kSavedMapsTooSoonMessage);
                    });
                });
        });
}

}  // namespace quillmark
