/*
 * Tries a release's own link first and falls back to the configured download page, reporting the
 * outcome as one future. The widget-facing function only adds the failure message on top of that
 * result, so the order of attempts is decided in a single place.
 */
#include "shell/settings/update_link.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include "shell/settings/context_messages.h"
#include "shell/settings/link_launcher.h"
#include "shell/settings/platform_wording.h"
#include "shell/settings/safe_links.h"

namespace quillmark {

namespace {

framework::Future<bool> openDownloadPage() {
    const std::string page = PlatformWording::downloadPageLink();
    if (page.empty()) return framework::readyFuture(false);
    return launchLink(page);
}

}  // namespace

framework::Future<bool> openUpdateLink(const std::string& url) {
    if (url.empty() || !isPlatformUpdateLink(url, "windows")) return openDownloadPage();
    // The fallback waits for the launch result, so a link that opened does not bring up the
    // download page as well.
    return launchLink(url).then(
        [](bool opened) { return opened ? framework::readyFuture(true) : openDownloadPage(); });
}

void openUpdateLinkFrom(QWidget* context, const std::string& url) {
    // The launch can finish after the widget is destroyed; the QPointer then reads as null instead
    // of dangling.
    QPointer<QWidget> from(context);
    openUpdateLink(url).onComplete([from](const framework::Future<bool>& opened) {
        if (!opened.hasError() && opened.value()) return;
        (void)showContextSnackBar(from, QString::fromStdString(PlatformWording::websiteFailedText()),
                                  QStringLiteral("release-open-failed"));
    });
}

}  // namespace quillmark
