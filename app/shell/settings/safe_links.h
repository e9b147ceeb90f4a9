#pragma once
// Which links the program lets through, by kind. Pure tests on the text; none of them fails.

#include <string_view>

namespace quillmark {

// True when the text parses as a URI whose scheme is "https", whose host is not empty and which
// carries no user information.
bool isSafeHttpsLink(std::string_view text);

// The links the program hands to the desktop's URL handler: safe https links (as above), and
// "mailto:" and "tel:" links with a target. Every other scheme (http, file, javascript, custom
// handlers...) is refused, so no link from outside can start a local program or open a file.
bool isOpenableLink(std::string_view text);

// An update link the service may send: it starts with "https://" or "ms-windows-store://pdp/".
bool isAllowedUpdateLink(std::string_view text);

// Whether `url` is an update link for `platform` ("play", "store", "direct", "windows" or another
// name), by case-sensitive prefix tests against the service's web host and the store prefixes of
// ServiceLinks. Unconfigured (empty) settings match nothing.
bool isPlatformUpdateLink(std::string_view url, std::string_view platform);

}  // namespace quillmark
