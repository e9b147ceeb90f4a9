#pragma once
// The support desk's number and chat link, and the store page prefixes of update links. They are
// settings: filled from the environment at first use (QUILLMARK_SUPPORT_NUMBER,
// QUILLMARK_SUPPORT_CHAT_LINK, QUILLMARK_MOBILE_STORE_PREFIX, QUILLMARK_DESKTOP_STORE_PREFIX), and
// the start-up code or a test may replace them. An empty value means "not configured". The
// service's web host is the app-wide services' setting (AppServiceSeams::webHost).
//
// The maker's web address is another setting: the site name the program shows and prints as its
// own (under the splash's bar, in the privacy row, in the reports' headers, footers and
// watermarks). It is never taken from the service's host, which may be a local stand-in or an
// address users are not meant to visit.

#include <optional>
#include <string>
#include <string_view>

namespace quillmark {

struct ServiceLinks {
    // The support telephone number in national form, ASCII digits.
    std::string supportNumber;
    // The messaging service's click-to-chat link of the support number.
    std::string supportChatLink;
    // Address prefixes of the app's page in the mobile store and in the desktop store's web site.
    std::string mobileStorePrefix;
    std::string desktopStorePrefix;
    // The maker's web address: a plain site name ("example.org"), from QUILLMARK_WEB_ADDRESS
    // when that reads as one, else kDefaultMakerWebAddress.
    std::string makerWebAddress;
};

inline constexpr std::string_view kDefaultMakerWebAddress = "quillmark.app";

// `text` as a plain site name: host labels of letters, digits and inner hyphens, at least two,
// the last of letters only. A leading "https://" or "http://" and a trailing "/" are dropped;
// anything else (a port, a path, a query, an address of numbers, blanks) gives none.
std::optional<std::string> plainSiteName(std::string_view text);

// The process-wide settings (UI thread).
ServiceLinks& serviceLinks();

// The maker's web address the program shows and prints (serviceLinks().makerWebAddress, or the
// default when that was emptied).
std::string makerWebAddress();

// The service's web host name without scheme or trailing "/" ("example.org"), from the app-wide
// services' setting; empty while none is configured.
std::string serviceWebHostName();

}  // namespace quillmark
