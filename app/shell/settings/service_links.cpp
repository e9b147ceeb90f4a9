#include "shell/settings/service_links.h"

#include <cstdlib>

#include "shell/app_services.h"

namespace quillmark {

namespace {

std::string environmentText(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

ServiceLinks fromEnvironment() {
    ServiceLinks links;
    links.supportNumber = environmentText("QUILLMARK_SUPPORT_NUMBER");
    links.supportChatLink = environmentText("QUILLMARK_SUPPORT_CHAT_LINK");
    links.mobileStorePrefix = environmentText("QUILLMARK_MOBILE_STORE_PREFIX");
    links.desktopStorePrefix = environmentText("QUILLMARK_DESKTOP_STORE_PREFIX");
    return links;
}

}  // namespace

ServiceLinks& serviceLinks() {
    static auto* links = new ServiceLinks(fromEnvironment());
    return *links;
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
