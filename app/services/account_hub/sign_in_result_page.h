#pragma once
// The small page the browser tab shows when the sign-in redirect has come back to the program:
// success or failure in Bengali and English, self-contained (no script, image or outside
// resource), and the answer that carries it.

#include <optional>
#include <string>
#include <string_view>

#include "shell/enums/account_enums.h"

namespace quillmark {

class LoopbackRequest;

// &, <, >, both quote characters and "/" as character references.
std::string htmlEscape(std::string_view text);

// The whole HTML document of the result.
std::string signInResultPage(std::optional<GoogleDesktopFailure> failure, bool success);

// Answers the browser's request with `status` (an empty body for 404, else the result page),
// not kept alive, never cached, no referrer, and a content policy that allows only the inline
// style sheet. Never fails.
void sendSignInPage(LoopbackRequest& request, int status,
                    std::optional<GoogleDesktopFailure> failure, bool success);

}  // namespace quillmark
