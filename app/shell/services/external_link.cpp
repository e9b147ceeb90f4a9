#include "shell/services/external_link.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace quillmark {

namespace {

ExternalLinkLauncher& launcher() {
    static ExternalLinkLauncher current = desktopLinkLauncher();
    return current;
}

}  // namespace

bool desktopLauncherCanOpen(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) return false;
    return url.scheme().compare(QStringLiteral("file"), Qt::CaseInsensitive) != 0;
}

ExternalLinkLauncher desktopLinkLauncher() {
    ExternalLinkLauncher desktop;
    desktop.canOpen = [](const std::string& address) {
        return framework::readyFuture(desktopLauncherCanOpen(address));
    };
    desktop.open = [](const std::string& address) {
        return framework::readyFuture(
            QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode)));
    };
    return desktop;
}

void setExternalLinkLauncher(ExternalLinkLauncher replacement) {
    if (!replacement.canOpen || !replacement.open) replacement = desktopLinkLauncher();
    launcher() = std::move(replacement);
}

framework::Future<void> openExternalLink(const std::string& address) {
    const ExternalLinkLauncher current = launcher();
    return current.canOpen(address)
        .catchError([](std::exception_ptr) { return false; })
        .then([current, address](bool can) -> framework::Future<void> {
            if (!can) return framework::readyFuture();
            return current.open(address).then([](bool) {});
        })
        .catchError([](std::exception_ptr) {});
}

}  // namespace quillmark
