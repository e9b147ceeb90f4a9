/*
 * Judges links in two ways: the general tests parse the text with QUrl, the update tests compare
 * raw prefixes. isOpenableLink() widens isSafeHttpsLink() by two schemes, and
 * isPlatformUpdateLink() picks the service host test, a store test or both by platform name. Host
 * and store prefixes are read at each call, so a changed setting counts at once.
 */
#include "shell/settings/safe_links.h"

#include <QString>
#include <QUrl>
#include <string>

#include "shell/settings/service_links.h"

namespace quillmark {

namespace {

QUrl strictUrl(std::string_view text) {
    return QUrl(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                QUrl::StrictMode);
}

// An empty prefix would match every text; refusing it is what keeps an unconfigured store prefix
// from matching.
bool startsWith(std::string_view text, std::string_view prefix) {
    return !prefix.empty() && text.substr(0, prefix.size()) == prefix;
}

bool isServiceLink(std::string_view url) {
    const std::string host = serviceWebHostName();
    if (host.empty() || !startsWith(url, "https://")) return false;
    std::string_view rest = url.substr(8);
    if (rest.substr(0, 4) == "www.") {
        // "www." may be the optional prefix or the start of the host itself.
        std::string_view withoutPrefix = rest.substr(4);
        if (withoutPrefix.substr(0, host.size()) == host &&
            (withoutPrefix.size() == host.size() || withoutPrefix[host.size()] == '/')) {
            return true;
        }
    }
    return rest.substr(0, host.size()) == host &&
           (rest.size() == host.size() || rest[host.size()] == '/');
}

bool isMobileStoreLink(std::string_view url) {
    return startsWith(url, serviceLinks().mobileStorePrefix);
}

bool isWindowsStoreLink(std::string_view url) {
    return startsWith(url, "ms-windows-store://pdp/") ||
           startsWith(url, serviceLinks().desktopStorePrefix);
}

}  // namespace

bool isSafeHttpsLink(std::string_view text) {
    if (text.empty()) return false;
    const QUrl url = strictUrl(text);
    if (!url.isValid() || url.isRelative()) return false;
    // An "@" in the authority is refused even with empty user information ("https://@host").
    return url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
           url.userInfo().isEmpty() && !url.authority().contains(QLatin1Char('@'));
}

bool isOpenableLink(std::string_view text) {
    if (isSafeHttpsLink(text)) return true;
    const QUrl url = strictUrl(text);
    if (!url.isValid() || url.isRelative()) return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("mailto") || scheme == QLatin1String("tel")) {
        // The target of "tel:123" is the path. A form with "//" and a host is refused, and so is a
        // blank target.
        return url.host().isEmpty() && !url.path().trimmed().isEmpty();
    }
    return false;
}

bool isAllowedUpdateLink(std::string_view text) {
    return startsWith(text, "https://") || startsWith(text, "ms-windows-store://pdp/");
}

bool isPlatformUpdateLink(std::string_view url, std::string_view platform) {
    if (platform == "play") return isMobileStoreLink(url);
    if (platform == "store") return isWindowsStoreLink(url);
    if (platform == "direct") return isServiceLink(url);
    if (platform == "windows") return isServiceLink(url) || isWindowsStoreLink(url);
    // Any other name, an empty one included, ends here; the desktop store is not consulted.
    return isServiceLink(url) || isMobileStoreLink(url);
}

}  // namespace quillmark
