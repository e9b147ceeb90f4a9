#pragma once
// The support desk's number and chat link, and the store page prefixes of update links. They are
// settings: filled from the environment at first use (QUILLMARK_SUPPORT_NUMBER,
// QUILLMARK_SUPPORT_CHAT_LINK, QUILLMARK_MOBILE_STORE_PREFIX, QUILLMARK_DESKTOP_STORE_PREFIX), and
// the start-up code or a test may replace them. An empty value means "not configured". The
// service's web host is the app-wide services' setting (AppServiceSeams::webHost).

#include <string>

namespace quillmark {

struct ServiceLinks {
    // The support telephone number in national form, ASCII digits.
    std::string supportNumber;
    // The messaging service's click-to-chat link of the support number.
    std::string supportChatLink;
    // Address prefixes of the app's page in the mobile store and in the desktop store's web site.
    std::string mobileStorePrefix;
    std::string desktopStorePrefix;
};

// The process-wide settings (UI thread).
ServiceLinks& serviceLinks();

// The service's web host name without scheme or trailing "/" ("example.org"), from the app-wide
// services' setting; empty while none is configured.
std::string serviceWebHostName();

}  // namespace quillmark
