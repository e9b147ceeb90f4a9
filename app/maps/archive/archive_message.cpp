/*
 * Shows a floating message through the nearest message host above the screen, or through the
 * application's own host when there is none.
 */
#include "maps/archive/archive_message.h"

#include <chrono>

#include "framework/message_host.h"
#include "shell/app_keys.h"

namespace quillmark {

void showArchiveMessage(QWidget* screen, const QString& text) {
    framework::MessageHost* host = framework::MessageHost::maybeOf(screen);
    if (!host) host = appMessengerKey().currentWidget();
    if (!host) return;
    // Comes first, so that the new text replaces the old one.
    host->hideCurrentSnackBar();
    framework::SnackBar bar;
    bar.message = text;
    bar.duration = std::chrono::seconds(4);
    bar.key = QStringLiteral("archive-message");
    host->showSnackBar(std::move(bar));
}

}  // namespace quillmark
