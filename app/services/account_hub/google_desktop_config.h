#pragma once
// Which OAuth client the desktop Google sign-in uses and where the provider's endpoints are. The
// client delivered by the service's app connections record wins; without one the program's own
// default client applies. Defaults and endpoints are settings of the installation (environment
// variables QUILLMARK_GOOGLE_DESKTOP_CLIENT_ID, QUILLMARK_GOOGLE_DESKTOP_CLIENT_SECRET,
// QUILLMARK_GOOGLE_AUTHORIZATION_ENDPOINT, QUILLMARK_GOOGLE_TOKEN_ENDPOINT); no client secret is
// built into the program, so an installation without a configured client offers no Google
// sign-in until the service delivers one.

#include <string>

namespace quillmark {

struct AppConnections;

struct GoogleDesktopConfig {
    std::string clientId;
    // May be empty (then the token request carries none).
    std::string clientSecret;
    std::string authorizationEndpoint;
    std::string tokenEndpoint;

    bool operator==(const GoogleDesktopConfig&) const = default;
};

struct GoogleDesktopSettings {
    std::string defaultClientId;
    std::string defaultClientSecret;
    std::string authorizationEndpoint;
    std::string tokenEndpoint;
};

// The process-wide settings, read from the environment on first use (endpoints default to the
// provider's endpoints for installed applications; the default client to none).
GoogleDesktopSettings& googleDesktopSettings();

// The config for a delivered record: its client (and its secret, possibly empty) when it names a
// client id, else the default pair; the default secret is never paired with a delivered id.
GoogleDesktopConfig googleDesktopConfigFor(const AppConnections& record,
                                           const GoogleDesktopSettings& settings);
// The same for the app-wide record and settings.
GoogleDesktopConfig googleDesktopConfig();

// True when the client id, trimmed, is not empty.
bool isGoogleDesktopConfigured(const GoogleDesktopConfig& config);

}  // namespace quillmark
