/*
 * Keeps one process-wide ServiceLinks, filled from the environment on the first serviceLinks()
 * call and changeable through the returned reference. The maker's address must pass
 * plainSiteName(), else a warning is logged and the default used; the other values are taken as
 * they are. The service's host comes from appServiceSeams() instead and is trimmed afresh at each
 * call.
 */
#include "shell/settings/service_links.h"

#include <QtGlobal>
#include <cctype>
#include <cstdlib>

#include "shell/app_services.h"

namespace quillmark {

namespace {

// getenv gives null for an unset variable, which std::string must not be built from. Unset and
// empty look the same to the callers.
std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string makerWebAddressFromEnvironment() {
    const std::string set = environmentText("QUILLMARK_WEB_ADDRESS");
    if (set.empty()) return std::string(kDefaultMakerWebAddress);
    if (std::optional<std::string> site = plainSiteName(set)) return *site;
    qWarning("QUILLMARK_WEB_ADDRESS is not a plain site name (\"%s\"); using %.*s", set.c_str(),
             int(kDefaultMakerWebAddress.size()), kDefaultMakerWebAddress.data());
    return std::string(kDefaultMakerWebAddress);
}

bool isSiteLabel(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
        return false;
    for (const char c : label) {
        // isalnum is undefined for negative values, which a plain char can hold for bytes above
        // 127.
        const auto u = static_cast<unsigned char>(c);
        if (!std::isalnum(u) && c != '-') return false;
    }
    return true;
}

ServiceLinks fromEnvironment() {
    ServiceLinks links;
    links.supportNumber = environmentText("QUILLMARK_SUPPORT_NUMBER");
    links.supportChatLink = environmentText("QUILLMARK_SUPPORT_CHAT_LINK");
    links.mobileStorePrefix = environmentText("QUILLMARK_MOBILE_STORE_PREFIX");
    links.desktopStorePrefix = environmentText("QUILLMARK_DESKTOP_STORE_PREFIX");
    links.makerWebAddress = makerWebAddressFromEnvironment();
    return links;
}

}  // namespace

std::optional<std::string> plainSiteName(std::string_view text) {
    for (const std::string_view scheme :
         {std::string_view("https://"), std::string_view("http://")}) {
        if (text.substr(0, scheme.size()) == scheme) {
            text.remove_prefix(scheme.size());
            break;
        }
    }
    if (!text.empty() && text.back() == '/') text.remove_suffix(1);
    if (text.empty() || text.size() > 253) return std::nullopt;
    std::size_t labels = 0;
    std::string_view last;
    for (std::string_view rest = text;;) {
        const std::size_t dot = rest.find('.');
        last = rest.substr(0, dot);
        if (!isSiteLabel(last)) return std::nullopt;
        ++labels;
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    if (labels < 2 || last.size() < 2) return std::nullopt;
    for (const char c : last) {
        if (!std::isalpha(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return std::string(text);
}

ServiceLinks& serviceLinks() {
    // Never deleted, so the reference stays valid until the process ends, even during static
    // destruction.
    static auto* links = new ServiceLinks(fromEnvironment());
    return *links;
}

std::string makerWebAddress() {
    const std::string& set = serviceLinks().makerWebAddress;
    return set.empty() ? std::string(kDefaultMakerWebAddress) : set;
}

std::string serviceWebHostName() {
    std::string host = appServiceSeams().webHost;
    for (const char* scheme : {"https://", "http://"}) {
        const std::string prefix(scheme);
        if (host.compare(0, prefix.size(), prefix) == 0) {
            host.erase(0, prefix.size());
            break;
        }
    }
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host;
}

}  // namespace quillmark
