#pragma once
// The texts and links of this desktop build that depend on the platform and on the service's web
// host (a setting, ServiceLinks).

#include <string>

namespace quillmark {

struct PlatformWording {
    // This build is never the mobile one.
    static constexpr bool isMobile = false;

    // host + " থেকে নতুন version নামিয়ে ইনস্টল করুন।"
    static std::string updateChannelHint();
    // The message of a restored disable verdict that carries none of its own.
    static std::string disabledVersionText();
    // "https://" + host + "/app-download/"; empty while no host is configured.
    static std::string downloadPageLink();
    // "ডাউনলোডের পাতা খোলা যায়নি": the update offer's line after the page failed to open.
    static std::string downloadPageFailedText();
    // The snack-bar texts after copying a support number (`shownNumber` in Bengali digits).
    static std::string numberCopiedMessage(const std::string& shownNumber);
    static std::string numberCopyFailedMessage(const std::string& shownNumber);
};

}  // namespace quillmark
