/*
 * Hands a video address to the desktop and reports a failure on the screen that asked, whether the
 * launch throws, returns false or fails later.
 */
#include "community/tutorials/tutorial_links.h"

#include <QPointer>
#include <QWidget>
#include <chrono>

#include "framework/message_host.h"
#include "shell/settings/link_launcher.h"

namespace quillmark {

framework::Future<void> openVideoLink(QWidget* context, const QString& url) {
    // The answer may come after the widget is deleted; the guarded pointer then reads null and no
    // message is tried.
    QPointer<QWidget> guard(context);
    const auto explain = [guard] {
        if (!guard || !guard->isVisible()) return;
        framework::MessageHost* host = framework::MessageHost::maybeOf(guard);
        if (!host) return;
        framework::SnackBar bar;
        bar.message = QString::fromUtf8(kVideoOpenFailedText);
        bar.duration = std::chrono::milliseconds(4000);
        host->showSnackBar(bar);
    };
    framework::Future<bool> launched;
    try {
        launched = launchLink(url.trimmed().toStdString());
    } catch (...) {
        // The caller still gets a completed future, not the exception.
        explain();
        return framework::readyFuture();
    }
    return launched
        .then([explain](bool opened) {
            if (!opened) explain();
        })
        .catchError([explain](std::exception_ptr) { explain(); });
}

}  // namespace quillmark
