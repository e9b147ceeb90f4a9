/*
 * Shows a message for the widget that started an action, unless its screen has gone meanwhile.
 */
#include "shell/settings/context_messages.h"

#include <chrono>

#include "framework/message_host.h"
#include "framework/screen.h"
#include "shell/app_keys.h"

namespace quillmark {

bool isContextMounted(const QPointer<QWidget>& context) {
    if (!context) return false;
    for (QWidget* w = context.data(); w; w = w->parentWidget()) {
        // The nearest screen, counting the widget itself, decides; screens further up are not
        // asked.
        if (auto* screen = qobject_cast<framework::Screen*>(w)) return screen->isMounted();
    }
    return true;
}

bool showContextSnackBar(const QPointer<QWidget>& context, const QString& message,
                         const QString& key) {
    // Must come first: it also rules out a deleted widget before the host lookup uses the pointer.
    if (!isContextMounted(context)) return false;
    framework::MessageHost* host = framework::MessageHost::maybeOf(context.data());
    if (!host) host = appMessengerKey().currentWidget();
    if (!host) return false;
    framework::SnackBar bar;
    bar.message = message;
    bar.duration = std::chrono::milliseconds(4000);
    bar.key = key;
    host->showSnackBar(bar);
    return true;
}

}  // namespace quillmark
