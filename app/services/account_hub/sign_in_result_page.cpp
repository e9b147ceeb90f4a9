#include "services/account_hub/sign_in_result_page.h"

#include "services/account_hub/google_failure.h"
#include "services/account_hub/loopback_server.h"
#include "shell/common/text_forms.h"

namespace quillmark {

std::string htmlEscape(std::string_view text) {
    return escapeMarkup(text, {.doubleQuote = true, .apostrophe = "&#39;", .slash = "&#47;"});
}

std::string signInResultPage(std::optional<GoogleDesktopFailure> failure, bool success) {
    const std::string colour = success ? "#14532D" : "#B42318";
    const std::string heading = success ? "লগইন সম্পন্ন" : "লগইন হয়নি";
    const std::string mark = success ? "&#10003;" : htmlEscape("!");
    const std::string reason = success ? "এখন Quillmark-এ ফিরে যান।" : signInPageReason(failure);
    const std::string hint =
        success ? "টাস্কবারে Quillmark আইকনে ক্লিক করুন। এই ব্রাউজার ট্যাবটি বন্ধ করে দিতে পারেন।"
                : "Quillmark-এ ফিরে গিয়ে আবার চেষ্টা করুন, অথবা ইমেইল দিয়ে লগইন করুন। এই ট্যাবটি বন্ধ "
                  "করে দিতে পারেন।";
    const std::string englishHeading = success ? "Sign-in complete" : "Sign-in did not finish";
    const std::string englishHint =
        success
            ? "You are now signed in to Quillmark. Return to the Quillmark window (or click its "
              "taskbar icon). You can close this tab."
            : "Return to Quillmark to see why and try again, or sign in with email and "
              "password. You can close this tab.";

    std::string page;
    page += "<!DOCTYPE html>\n<html lang=\"bn\">\n<head>\n<meta charset=\"utf-8\">\n";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + htmlEscape("Quillmark — " + heading) + "</title>\n";
    page += "<style>\n";
    page +=
        "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
        "background:#F4F6F5;color:#1F2A27;font-family:\"Nirmala UI\",\"Noto Sans Bengali\","
        "\"Segoe UI\",sans-serif;}\n";
    page +=
        ".card{box-sizing:border-box;width:100%;max-width:440px;margin:24px;padding:32px 28px;"
        "background:#FFFFFF;border-radius:16px;box-shadow:0 8px 28px rgba(0,0,0,0.08);"
        "text-align:center;}\n";
    page +=
        ".mark{width:64px;height:64px;margin:0 auto 16px;border-radius:50%;color:#FFFFFF;"
        "font-size:34px;line-height:64px;font-weight:700;background:" +
        colour + ";}\n";
    page += "h1{margin:0 0 10px;font-size:22px;color:" + colour + ";}\n";
    page += "h2{margin:0 0 6px;font-size:17px;color:" + colour + ";}\n";
    page += "p{margin:0 0 10px;font-size:15px;line-height:1.6;}\n";
    page += ".hint{color:#5B6B66;font-size:14px;}\n";
    page += ".en{margin-top:18px;padding-top:14px;border-top:1px solid #E3E8E6;}\n";
    page +=
        ".brand{margin-top:20px;font-size:13px;font-weight:700;letter-spacing:0.04em;"
        "color:#5B6B66;}\n";
    page += "</style>\n</head>\n<body>\n<main class=\"card\">\n";
    page += "<div class=\"mark\">" + mark + "</div>\n";
    page += "<h1>" + htmlEscape(heading) + "</h1>\n";
    page += "<p>" + htmlEscape(reason) + "</p>\n";
    page += "<p class=\"hint\">" + htmlEscape(hint) + "</p>\n";
    page += "<section class=\"en\" lang=\"en\">\n<h2>" + htmlEscape(englishHeading) + "</h2>\n";
    page += "<p class=\"hint\">" + htmlEscape(englishHint) + "</p>\n</section>\n";
    page += "<div class=\"brand\">" + htmlEscape("Quillmark") + "</div>\n";
    page += "</main>\n</body>\n</html>\n";
    return page;
}

void sendSignInPage(LoopbackRequest& request, int status,
                    std::optional<GoogleDesktopFailure> failure, bool success) {
    try {
        const HttpFields headers = {
            {"Content-Type", "text/html; charset=utf-8"},
            {"cache-control", "no-store"},
            {"Referrer-Policy", "no-referrer"},
            {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'"},
        };
        request.respond(status, headers,
                        status == 404 ? std::string() : signInResultPage(failure, success));
    } catch (...) {
        // The browser's answer is a courtesy; the sign-in's outcome does not depend on it.
    }
}

}  // namespace quillmark
