#pragma once
// Settings of the account screens that belong to the deployment: the examples in the hints and
// the privacy page. Filled from the environment at first use (QUILLMARK_PRIVACY_LINK); start-up
// code or a test may replace them. The support number and chat link are the ServiceLinks
// settings, the web host the app-wide services' setting.

#include <string>

namespace quillmark {

struct AccountScreenSettings {
    std::string exampleEmail = "example@gmail.com";
    std::string exampleName = "মোঃ রহিম উদ্দিন";
    // The privacy page; when empty, the web host's "/privacy-policy/" page.
    std::string privacyLink;
};

// The process-wide settings (UI thread).
AccountScreenSettings& accountScreenSettings();

// The service's web host (scheme and host) of the app-wide services.
std::string accountWebHost();
// The web host's name as the account texts name it ("quillmark.example"); where no service host
// is configured, the maker's web address, as the profile's privacy row shows it, so that no
// sentence is left with a blank where the name belongs.
std::string accountWebHostName();
// The privacy page address.
std::string privacyPageLink();
// The web host's lost-password page: "/wp-login.php?action=lostpassword".
std::string lostPasswordLink();

}  // namespace quillmark
