/*
 * Assembles the Bengali texts that name this desktop platform or the service's website. Nothing is
 * cached: the host name is asked for on every call, so a text follows the host in force when it is
 * built.
 */
#include "shell/settings/platform_wording.h"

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

std::string PlatformWording::updateButtonLabel() {
    return "ওয়েবসাইট থেকে আপডেট করুন";
}

// The address is shown without a scheme, for the user to type into a browser.
std::string PlatformWording::websiteFailedText() {
    return "ওয়েবসাইট খোলা যায়নি। ব্রাউজারে " + serviceWebHostName() + "/app-download খুলুন।";
}

std::string PlatformWording::fileManagerFailedText(const std::string& path) {
    return "File Explorer খোলা যায়নি। ফাইলটি এখানে আছে: " + path;
}

// The count arrives as text and is inserted unchanged, so the caller chooses its digits; "20"
// reads "20টি Project".
std::string PlatformWording::autosaveNote(const std::string& count) {
    return "কাজ device-এ সঙ্গে সঙ্গে autosave হয়। এই কম্পিউটারে সর্বশেষ " + count +
           "টি Project থাকে; গুরুত্বপূর্ণ পুরোনো Project ফাইল হিসেবে (Device-এ রাখুন) রেখে দিন।";
}

std::string PlatformWording::savedMapsCountText(const std::string& count) {
    return count + "টি ম্যাপ এই কম্পিউটারে সেভ আছে";
}

std::string PlatformWording::savedFolderNote(const std::string& text) {
    return text + " · কম্পিউটারের Quillmark ফোল্ডারেও রাখা হয়েছে";
}

std::string PlatformWording::permanentDeleteText(const std::string& name) {
    return "“" + name + "” কম্পিউটার থেকে স্থায়ীভাবে মুছে যাবে।";
}

std::string PlatformWording::numberCopiedMessage(const std::string& shownNumber) {
    return "নম্বর কপি হয়েছে: " + shownNumber + " — ফোন থেকে কল করুন";
}

// Repeats the number so that the user can still read it off when the clipboard could not be used.
std::string PlatformWording::numberCopyFailedMessage(const std::string& shownNumber) {
    return "কপি করা যায়নি। নম্বর: " + shownNumber + " — ফোন থেকে কল করুন";
}

}  // namespace quillmark
