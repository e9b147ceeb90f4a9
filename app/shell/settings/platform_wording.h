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
    // The disabled-build page's update button when the card gives no label of its own.
    static std::string updateButtonLabel();
    // After the download page could not be opened: where to find it by hand.
    static std::string websiteFailedText();
    // After the system file manager could not show a saved file at `path`.
    static std::string fileManagerFailedText(const std::string& path);
    // The note about autosaved projects kept on this computer (`count` already in Bengali digits).
    static std::string autosaveNote(const std::string& count);
    // How many maps this computer keeps (`count` already in Bengali digits).
    static std::string savedMapsCountText(const std::string& count);
    // `text` followed by the note that the file is also kept in the app's folder.
    static std::string savedFolderNote(const std::string& text);
    // The confirmation before `name` is deleted for good.
    static std::string permanentDeleteText(const std::string& name);
    // The snack-bar texts after copying a support number (`shownNumber` in Bengali digits).
    static std::string numberCopiedMessage(const std::string& shownNumber);
    static std::string numberCopyFailedMessage(const std::string& shownNumber);
};

}  // namespace quillmark
