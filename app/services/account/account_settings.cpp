/*
 * Gives the account screens their settings and the web addresses built from them. The settings
 * object is created on first use and returned by reference, so a replaced value is seen by later
 * calls.
 */
#include "services/account/account_settings.h"

#include <QByteArray>

#include "services/client/service_endpoints.h"
#include "shell/app_services.h"
#include "shell/settings/service_links.h"

namespace quillmark {

AccountScreenSettings& accountScreenSettings() {
    static AccountScreenSettings settings = [] {
        AccountScreenSettings s;
        // Read once, at the first call; a later change of the environment variable has no effect.
        // An unset variable gives an empty string, which makes privacyPageLink() fall back to the
        // web host.
        s.privacyLink = qgetenv("QUILLMARK_PRIVACY_LINK").toStdString();
        return s;
    }();
    return settings;
}

std::string accountWebHost() {
    return appServiceSeams().webHost;
}

std::string accountWebHostName() {
    const std::string name = serviceWebHostName();
    return name.empty() ? makerWebAddress() : name;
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
