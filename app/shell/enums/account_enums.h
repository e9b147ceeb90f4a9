#pragma once

// Enumerations of the service client, the session and the account screens.
#include <cstdint>
#include <string_view>

#include "shell/enums/enum_names.h"

namespace quillmark {
namespace community_client {
/// Authorisation mode of a request of the community REST client.
/// Its text form keeps the leading underscore: _Auth.none.
enum class Auth { none, optional, required };
}  // namespace community_client
QM_ENUM_NAMES(community_client::Auth, "_Auth", "none", "optional", "required")

/// Why the desktop Google sign-in failed; by position the error code shown to the user is "G-"
/// followed by "CFG", "LOOP", "BROWSER", "CANCEL", "TIME", "STATE", "DENIED", "PROVIDER",
/// "EXCHANGE", "SERVER".
enum class GoogleDesktopFailure {
    notConfigured,
    loopbackUnavailable,
    browserUnavailable,
    cancelled,
    timedOut,
    stateMismatch,
    denied,
    providerError,
    exchangeFailed,
    serverLogin
};
QM_ENUM_NAMES(GoogleDesktopFailure, "GoogleDesktopFailure", "notConfigured", "loopbackUnavailable",
              "browserUnavailable", "cancelled", "timedOut", "stateMismatch", "denied",
              "providerError", "exchangeFailed", "serverLogin")

/// Fixed data of each GoogleDesktopFailure value.
struct GoogleDesktopFailureData {
    std::string_view errorCode;  ///< error code shown to the user
};
const GoogleDesktopFailureData& dataOf(GoogleDesktopFailure value);

/// Progress of the desktop Google sign-in.
enum class GoogleDesktopStage { starting, waitingForBrowser, finishing, done };
QM_ENUM_NAMES(GoogleDesktopStage, "GoogleDesktopStage", "starting", "waitingForBrowser",
              "finishing", "done")

/// State of the server's measure display defaults against the local preferences.
enum class MeasureDefaultsState { existing, pending, seeded, reset };
QM_ENUM_NAMES(MeasureDefaultsState, "MeasureDefaultsState", "existing", "pending", "seeded",
              "reset")

/// Result of clearing the stored offline map tiles; tooSoon when they were cleared moments before.
enum class MapStorageClear { cleared, tooSoon };
QM_ENUM_NAMES(MapStorageClear, "MapStorageClear", "cleared", "tooSoon")

/// Strength of a new password; by position 1, 2 or 3 bars; carries a label.
enum class PasswordStrength { weak, fair, strong };
QM_ENUM_NAMES(PasswordStrength, "PasswordStrength", "weak", "fair", "strong")

/// Fixed data of each PasswordStrength value.
struct PasswordStrengthData {
    std::string_view label;
    int bars;  ///< bars of the strength meter (1, 2 or 3)
};
const PasswordStrengthData& dataOf(PasswordStrength value);

/// Kind of a notice on the sign-in and account screens.
enum class AuthNoticeKind { error, info, success };
QM_ENUM_NAMES(AuthNoticeKind, "AuthNoticeKind", "error", "info", "success")

}  // namespace quillmark
