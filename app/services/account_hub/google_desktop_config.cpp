#include "services/account_hub/google_desktop_config.h"

#include <QByteArray>

#include "services/client/app_connections.h"
#include "services/client/app_connections_service.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"
#include "shell/common/text_forms.h"

namespace quillmark {

namespace {

std::string environmentOr(const char* name, const char* fallback) {
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? std::string(fallback) : value.toStdString();
}

}  // namespace

GoogleDesktopSettings& googleDesktopSettings() {
    static GoogleDesktopSettings settings{
        environmentOr("QUILLMARK_GOOGLE_DESKTOP_CLIENT_ID", ""),
        environmentOr("QUILLMARK_GOOGLE_DESKTOP_CLIENT_SECRET", ""),
        environmentOr("QUILLMARK_GOOGLE_AUTHORIZATION_ENDPOINT",
                      "https://accounts.google.com/o/oauth2/v2/auth"),
        environmentOr("QUILLMARK_GOOGLE_TOKEN_ENDPOINT", "https://oauth2.googleapis.com/token"),
    };
    return settings;
}

GoogleDesktopConfig googleDesktopConfigFor(const AppConnections& record,
                                           const GoogleDesktopSettings& settings) {
    GoogleDesktopConfig config;
    if (trimmedText(record.googleDesktopClientId).empty()) {
        config.clientId = settings.defaultClientId;
        config.clientSecret = settings.defaultClientSecret;
    } else {
        config.clientId = record.googleDesktopClientId;
        config.clientSecret = record.googleDesktopClientSecret;
    }
    config.authorizationEndpoint = settings.authorizationEndpoint;
    config.tokenEndpoint = settings.tokenEndpoint;
    return config;
}

GoogleDesktopConfig googleDesktopConfig() {
    return googleDesktopConfigFor(appConnectionsService().value().value(), googleDesktopSettings());
}

bool isGoogleDesktopConfigured(const GoogleDesktopConfig& config) {
    return !trimmedText(config.clientId).empty();
}

}  // namespace quillmark
