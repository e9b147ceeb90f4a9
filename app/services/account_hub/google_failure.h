#pragma once
// How a failed desktop Google sign-in is told: the error value, the Bengali message of each
// failure, the short code in brackets that support staff ask for, and the reason that the
// browser's result page gives.

#include <optional>
#include <stdexcept>
#include <string>

#include "shell/enums/account_enums.h"

namespace quillmark {

// The error of the sign-in flow; its text is "GoogleDesktopSignInException(<failure name>)".
class GoogleDesktopSignInException : public std::runtime_error {
  public:
    explicit GoogleDesktopSignInException(GoogleDesktopFailure failure);
    GoogleDesktopFailure failure() const { return failure_; }

  private:
    GoogleDesktopFailure failure_;
};

// The message shown in the app; none for `cancelled` (nothing is shown).
std::optional<std::string> googleFailureMessage(GoogleDesktopFailure failure);
// "(কোড: G-" + the failure's code + ")".
std::string googleFailureCode(GoogleDesktopFailure failure);
// The code suffix of a service error: its code upper-cased, only A-Z, 0-9 and "_" kept, at most
// 32 characters; "(কোড: G-SERVER)" when nothing is left, else "(কোড: G-SERVER-<code>)".
std::string serverFailureCode(const std::string& code);
// The first paragraph of the browser's failure page.
std::string signInPageReason(std::optional<GoogleDesktopFailure> failure);

// The generic message of a Google sign-in that cannot be done now.
const std::string& googleUnavailableMessage();
// The notice shown when the desktop sign-in is not configured.
const std::string& googleNotConfiguredMessage();

}  // namespace quillmark
