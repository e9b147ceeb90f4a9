/*
 * Takes link requests from the channel, lets through only those that pass isLaunchable, and gives
 * them to an opener function. Whether links are really opened is settled once, at registration:
 * with an empty opener, launch stores the link in a list that launchedUrls reads back. A refused
 * link is an ordinary false answer, while a missing or non-string url is an error.
 */
#include "runner/plugins/url_launcher_plugin.h"

#include <QDesktopServices>
#include <QUrl>
#include <cstdlib>
#include <cstring>

namespace quillmark::runner {

using embedding::EncodableList;
using embedding::EncodableValue;

bool UrlLauncherPlugin::isLaunchable(const std::string& text) {
    const QUrl url(QString::fromStdString(text), QUrl::StrictMode);
    // A relative URL is one without a scheme, so plain text such as "notes.txt" stops here.
    if (!url.isValid() || url.isRelative()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https") return !url.host().isEmpty();
    // These links have no host; their target is the path. "tel:123" has the path "123" and passes,
    // a bare "tel:" fails.
    if (scheme == "mailto" || scheme == "tel") return !url.path().isEmpty();
    return false;
}

UrlLauncherPlugin::UrlLauncherPlugin(embedding::BinaryMessenger* messenger, Opener opener)
    : channel_(std::make_unique<embedding::MethodChannel>(messenger, kChannel)),
      opener_(std::move(opener)) {
    channel_->setMethodCallHandler(
        [this](const embedding::MethodCall& call, std::unique_ptr<embedding::MethodResult> result) {
            if (call.method == "launchedUrls") {
                EncodableList list;
                for (const std::string& url : recorded_) list.emplace_back(url);
                result->success(EncodableValue(list));
                return;
            }
            if (call.method != "launch" && call.method != "canLaunch") {
                result->notImplemented();
                return;
            }
            const EncodableValue* url = embedding::findStringKey(call.arguments, "url");
            if (!url || !url->is<std::string>()) {
                result->error("bad-args", call.method + " needs url");
                return;
            }
            const std::string& text = url->as<std::string>();
            const bool launchable = isLaunchable(text);
            // canLaunch ends here with either answer, launch only when the link is refused, so
            // nothing below sees an unchecked link.
            if (call.method == "canLaunch" || !launchable) {
                result->success(EncodableValue(launchable));
                return;
            }
            if (!opener_) {
                recorded_.push_back(text);
                result->success(EncodableValue(true));
                return;
            }
            result->success(EncodableValue(opener_(text)));
        });
}

void UrlLauncherPlugin::registerWithRegistrar(embedding::PluginRegistrar& registrar) {
    const char* dryRun = std::getenv(kDryRunVariable);
    Opener opener;
    // Only the exact value 1 leaves the opener empty; unset, "0" or "true" all open links for
    // real.
    if (!dryRun || std::strcmp(dryRun, "1") != 0) {
        opener = [](const std::string& url) {
            return QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
        };
    }
    registrar.addPlugin(std::make_unique<UrlLauncherPlugin>(registrar.messenger(), opener));
}

}  // namespace quillmark::runner
