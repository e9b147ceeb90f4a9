#include "shell/account/account_settings.h"

#include <QByteArray>

#include "shell/services/app_services.h"
#include "shell/services/service_endpoints.h"

namespace quillmark {

AccountScreenSettings& accountScreenSettings() {
    static AccountScreenSettings settings = [] {
        AccountScreenSettings s;
        s.privacyLink = qgetenv("QUILLMARK_PRIVACY_LINK").toStdString();
        return s;
    }();
    return settings;
}

std::string accountWebHost() {
    return appServiceSeams().webHost;
}

std::string privacyPageLink() {
    const std::string& configured = accountScreenSettings().privacyLink;
    if (!configured.empty()) return configured;
    return serviceAddress(accountWebHost(), "/privacy-policy/");
}

std::string lostPasswordLink() {
    return serviceAddress(accountWebHost(), "/wp-login.php?action=lostpassword");
}

}  // namespace quillmark
