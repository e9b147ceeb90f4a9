/*
 * Builds the user-facing texts and the download link from the service's web host name, which is
 * asked for on each call and not kept here.
 */
#include "services/updates/platform_wording.h"

#include "shell/settings/service_links.h"

namespace quillmark {

std::string PlatformWording::updateChannelHint() {
    return serviceWebHostName() + " থেকে নতুন version নামিয়ে ইনস্টল করুন।";
}

std::string PlatformWording::disabledVersionText() {
    return "এই version বন্ধ করা হয়েছে। " + serviceWebHostName() +
           " থেকে নতুন version নামিয়ে ইনস্টল করুন।";
}

std::string PlatformWording::downloadPageLink() {
    const std::string host = serviceWebHostName();
    if (host.empty()) return std::string();
    return "https://" + host + "/app-download/";
}

std::string PlatformWording::downloadPageFailedText() {
    return "ডাউনলোডের পাতা খোলা যায়নি";
}

std::string PlatformWording::numberCopiedMessage(const std::string& shownNumber) {
    return "নম্বর কপি হয়েছে: " + shownNumber + " — ফোন থেকে কল করুন";
}

// The number is repeated in the failure text, so the user can still dial it by hand.
std::string PlatformWording::numberCopyFailedMessage(const std::string& shownNumber) {
    return "কপি করা যায়নি। নম্বর: " + shownNumber + " — ফোন থেকে কল করুন";
}

}  // namespace quillmark
