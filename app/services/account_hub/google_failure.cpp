/*
 * Turns a failed Google sign-in into the texts a user sees. Message and bracketed code come from
 * separate functions, and the caller joins them, so either can change alone. A message of nullopt
 * means the ending is to be passed over in silence, and callers must test for it before adding a
 * code.
 */
#include "services/account_hub/google_failure.h"

namespace quillmark {

GoogleDesktopSignInException::GoogleDesktopSignInException(GoogleDesktopFailure failure)
    : std::runtime_error("GoogleDesktopSignInException(" + std::string(enumName(failure)) + ")"),
      failure_(failure) {}

// The string is built on the first call and kept for the life of the program, so the returned
// reference can be held.
const std::string& googleUnavailableMessage() {
    static const std::string text =
        "গুগল দিয়ে লগইন এখন করা যাচ্ছে না। ইমেইল ও পাসওয়ার্ড দিয়ে লগইন করুন, অথবা একটু পরে আবার "
        "চেষ্টা করুন।";
    return text;
}

const std::string& googleNotConfiguredMessage() {
    static const std::string text =
        "কম্পিউটারে Google দিয়ে লগইন শীঘ্রই আসছে। এখন নিচে ইমেইল (বা মোবাইল নাম্বার) ও পাসওয়ার্ড "
        "দিয়ে লগইন করুন।";
    return text;
}

std::optional<std::string> googleFailureMessage(GoogleDesktopFailure failure) {
    switch (failure) {
        case GoogleDesktopFailure::notConfigured:
            return googleNotConfiguredMessage();
        case GoogleDesktopFailure::loopbackUnavailable:
            return "কম্পিউটারে Google লগইন শুরু করা যায়নি। অ্যাপটি বন্ধ করে আবার খুলে চেষ্টা করুন, "
                   "অথবা ইমেইল দিয়ে লগইন করুন।";
        case GoogleDesktopFailure::browserUnavailable:
            return "ব্রাউজার খোলা যায়নি। কম্পিউটারে Chrome বা Edge-এর মতো একটি ব্রাউজার আছে কি না "
                   "দেখুন, অথবা ইমেইল দিয়ে লগইন করুন।";
        case GoogleDesktopFailure::timedOut:
            return "৫ মিনিটে লগইন শেষ হয়নি, তাই বন্ধ করা হয়েছে। আবার \"Google দিয়ে লগইন করুন\" "
                   "চাপুন।";
        case GoogleDesktopFailure::stateMismatch:
            return "নিরাপত্তা যাচাই মেলেনি, তাই লগইন বন্ধ করা হয়েছে। অ্যাপ থেকে আবার \"Google দিয়ে "
                   "লগইন করুন\" চাপুন।";
        case GoogleDesktopFailure::denied:
            return "Google লগইনের অনুমতি দেওয়া হয়নি। আবার চেষ্টা করুন, অথবা ইমেইল দিয়ে লগইন করুন।";
        case GoogleDesktopFailure::providerError:
        case GoogleDesktopFailure::exchangeFailed:
        case GoogleDesktopFailure::serverLogin:
            return googleUnavailableMessage();
        case GoogleDesktopFailure::cancelled:
            return std::nullopt;
    }
    // The switch has no default label, which lets a compiler warn when an enumerator is added
    // without a message. Only a value outside the listed ones gets here, and it is then treated
    // like a cancelled attempt.
    return std::nullopt;
}

std::string googleFailureCode(GoogleDesktopFailure failure) {
    return "(কোড: " + std::string(dataOf(failure).errorCode) + ")";
}

// Works byte by byte: the bytes of non-ASCII letters fall outside the kept ranges and vanish with
// the punctuation. For example "auth/bad-token" becomes "AUTHBADTOKEN" and the result ends in
// G-SERVER-AUTHBADTOKEN.
std::string serverFailureCode(const std::string& code) {
    std::string cleaned;
    for (const char c : code) {
        char upper = c;
        if (upper >= 'a' && upper <= 'z') upper = static_cast<char>(upper - 'a' + 'A');
        const bool kept =
            (upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') || upper == '_';
        if (kept) cleaned += upper;
        if (cleaned.size() == 32) break;
    }
    return cleaned.empty() ? std::string("(কোড: G-SERVER)") : "(কোড: G-SERVER-" + cleaned + ")";
}

// With no failure given, or with serverLogin, the page only points back to the app. A cancelled
// attempt has no app message, so the fallback text fills the page.
std::string signInPageReason(std::optional<GoogleDesktopFailure> failure) {
    if (!failure || *failure == GoogleDesktopFailure::serverLogin) {
        return "Quillmark-এ লগইন শেষ করা যায়নি। কারণ অ্যাপে লেখা আছে।";
    }
    return googleFailureMessage(*failure).value_or("লগইন বাতিল করা হয়েছে।");
}

}  // namespace quillmark
