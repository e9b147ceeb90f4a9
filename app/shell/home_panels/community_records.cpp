/*
 * Supplies the home preview with its community data: load functions, built-in sample records and a
 * tolerant reader for the reply to a helpful mark. One process-wide set of loads is the only state
 * that changes; installing replaces it, and asking for it returns a copy with the gaps filled by
 * default loads. Those defaults send a real request but never decode a list: the reply is turned
 * into an exception, except that a disabled showcase route becomes an empty list.
 */
#include "shell/home_panels/community_records.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "shell/services/app_services.h"
#include "shell/services/http_client.h"
#include "shell/services/rest_clients.h"

namespace quillmark {

namespace {

// Made on first use, so it can be reached during static initialisation too.
CommunityPreviewLoads& installedLoads() {
    static CommunityPreviewLoads loads;
    return loads;
}

std::shared_ptr<HttpClient> httpClient() {
    // The client is looked up anew for every request, so one put in place later is picked up by
    // the next load.
    if (auto http = appServiceSeams().http) return http;
    static auto unavailable = std::make_shared<UnavailableHttpClient>();
    return unavailable;
}

// Turns an exchange into a failure the preview understands: no reply is a plain failure, a
// missing route a community error. A reply with content needs the community layer's decoding,
// which is not part of this build, so it counts as a failure too.
[[noreturn]] void failFor(const HttpResponse& response) {
    if (!response.arrived()) {
        throw std::runtime_error(response.failureMessage.empty() ? offlineMessage()
                                                                 : response.failureMessage);
    }
    std::string code;
    // The body may be no JSON at all, such as an HTML error page. Parse errors are swallowed and
    // code stays empty, which communityRouteNotEnabled() relies on to recognise a bare 404.
    try {
        const auto body = nlohmann::json::parse(response.body);
        if (body.is_object() && body.contains("code") && body["code"].is_string()) {
            code = body["code"].get<std::string>();
        }
    } catch (...) {
    }
    if (response.status >= 400)
        throw CommunityRestError(offlineMessage(), response.status, std::string(), code, false);
    throw std::runtime_error("community answers are read by the community layer");
}

framework::Future<std::vector<ExpertProfile>> defaultExpertShowcase() {
    HttpRequest request;
    request.url = communityRestClient().directoryBase() + "/experts/marquee";
    return httpClient()->send(std::move(request)).then([](const HttpResponse& response) {
        try {
            // Never returns normally, so every path of this callback ends in the catch below or
            // leaves as another exception. No reply at all is a runtime_error and is not caught
            // here.
            failFor(response);
        } catch (const CommunityRestError& error) {
            // A showcase route that is not enabled means no showcase.
            if (communityRouteNotEnabled(error)) return std::vector<ExpertProfile>{};
            throw;
        }
    });
}

framework::Future<CustomerReviewPage> defaultReviewPreview() {
    HttpRequest request;
    request.url = communityRestClient().communityBase() + "/reviews";
    request.query = {{"page", "1"}, {"per_page", "8"}, {"sort", "top"}};
    return httpClient()->send(std::move(request)).then([](const HttpResponse& response) {
        failFor(response);
        // Not reached, as failFor() always throws; it gives the callback its result type. A
        // disabled reviews route gets no special case here and counts as a failure.
        return CustomerReviewPage{};
    });
}

}  // namespace

CustomerReviewPage sampleCustomerReviews() {
    struct Sample {
        const char* name;
        const char* district;
        const char* text;
    };
    static const Sample samples[] = {
        {"রফিকুল ইসলাম", "ঢাকা", "মৌজা ম্যাপ থেকে জমির মাপ মিলিয়ে দেখতে এখন অনেক সহজ হয়েছে।"},
        {"নাসরিন আক্তার", "কুমিল্লা", "ভাগ-বন্টনের হিসাব পরিষ্কারভাবে পেয়েছি, কাজ দ্রুত শেষ হয়েছে।"},
        {"আব্দুল কাদের", "রংপুর", "মাঠের মাপ থেকে নকশা তৈরি করে প্রিন্ট করা খুব সুবিধাজনক।"},
        {"সুমাইয়া রহমান", "খুলনা", "খতিয়ানের তথ্য মিলিয়ে নিতে টুলগুলো দারুণ কাজে লেগেছে।"},
        {"মোহাম্মদ হাসান", "বরিশাল", "সার্ভেয়ার হিসেবে প্রতিদিনের কাজে এটি নির্ভরযোগ্য সঙ্গী।"},
    };
    CustomerReviewPage page;
    long long id = -1;
    for (const Sample& s : samples) {
        CustomerReview review;
        review.id = id--;
        review.name = QString::fromUtf8(s.name);
        review.district = QString::fromUtf8(s.district);
        review.rating = 5;
        review.text = QString::fromUtf8(s.text);
        review.status = QStringLiteral("verified");
        review.sample = true;
        page.reviews.push_back(review);
    }
    // Written by hand rather than computed, so both totals must be updated when a sample is added,
    // removed or given another rating.
    page.averageRating = 5.0;
    page.verifiedCount = 5;
    return page;
}

const std::vector<SampleExpert>& sampleExperts() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<SampleExpert> experts = {
        {QStringLiteral("মো. জাহিদ হোসেন"), QStringLiteral("ঢাকা"),
         QStringLiteral("জমি পরিমাপ ও নকশা"), 4.9, 230},
        {QStringLiteral("শাহানা পারভীন"), QStringLiteral("চট্টগ্রাম"),
         QStringLiteral("মৌজা ম্যাপ ও রিস্কেলার"), 4.8, 185},
        {QStringLiteral("অ্যাড. কামরুল হাসান"), QStringLiteral("ঢাকা"),
         QStringLiteral("খতিয়ান ও আইনি পরামর্শ"), 4.9, 310},
        {QStringLiteral("দেলোয়ার হোসেন"), QStringLiteral("সিলেট"),
         QStringLiteral("ভাগ-বন্টন ও হিস্যা"), 4.7, 140},
        {QStringLiteral("ফারহানা ইয়াসমিন"), QStringLiteral("রাজশাহী"),
         QStringLiteral("ডকুমেন্ট ও নামজারি"), 4.8, 175},
    };
    return experts;
}

// Accepts numbers, booleans and strings for either field and does not fail on bad input. The
// fields are read independently: one that is missing or unreadable keeps its default of 0 or false
// without affecting the other.
HelpfulAnswer readHelpfulAnswer(const std::string& jsonText) {
    HelpfulAnswer answer;
    nlohmann::json body;
    try {
        body = nlohmann::json::parse(jsonText);
    } catch (...) {
        return answer;
    }
    if (!body.is_object()) return answer;
    if (auto it = body.find("helpful_count"); it != body.end()) {
        const auto& v = *it;
        if (v.is_number_integer()) {
            answer.helpfulCount = v.get<long long>();
        } else if (v.is_number_float()) {
            const double d = v.get<double>();
            if (std::isfinite(d)) answer.helpfulCount = std::llround(d);
        } else if (v.is_boolean()) {
            answer.helpfulCount = v.get<bool>() ? 1 : 0;
        } else if (v.is_string()) {
            const std::string text = v.get<std::string>();
            try {
                std::size_t used = 0;
                const long long whole = std::stoll(text, &used);
                // The whole string must be used up. "12" gives 12; "12.6" stops after two
                // characters and is read again as a double, giving 13; "12 people" fails both
                // tests and leaves 0.
                if (used == text.size()) {
                    answer.helpfulCount = whole;
                } else {
                    const double d = std::stod(text, &used);
                    if (used == text.size() && std::isfinite(d))
                        answer.helpfulCount = std::llround(d);
                }
            } catch (...) {
                // Reached when the text does not start as a whole number, as with ".5", which
                // stoll rejects but stod reads and rounds to 1. The finite test drops "inf" and
                // "nan", which stod also accepts.
                try {
                    std::size_t used = 0;
                    const double d = std::stod(text, &used);
                    if (used == text.size() && std::isfinite(d))
                        answer.helpfulCount = std::llround(d);
                } catch (...) {
                }
            }
        }
    }
    if (auto it = body.find("already"); it != body.end()) {
        const auto& v = *it;
        if (v.is_boolean()) {
            answer.already = v.get<bool>();
        } else if (v.is_number()) {
            answer.already = v.get<double>() != 0;
        } else if (v.is_string()) {
            const std::string text = v.get<std::string>();
            // The match is exact and case-sensitive, so other strings, "True" among them, read as
            // false.
            answer.already = text == "1" || text == "true" || text == "yes";
        }
    }
    return answer;
}

CommunityPreviewLoads communityPreviewLoads() {
    // Works on a copy, so the defaults are never written into the installed set, and a later
    // install does not alter a set already handed out. Only the two list loads have defaults; the
    // other members may be empty and must be tested before they are called.
    CommunityPreviewLoads loads = installedLoads();
    if (!loads.loadExpertShowcase) loads.loadExpertShowcase = defaultExpertShowcase;
    if (!loads.loadReviewPreview) loads.loadReviewPreview = defaultReviewPreview;
    return loads;
}

void installCommunityPreviewLoads(CommunityPreviewLoads loads) {
    // Replaces the whole set without merging, so a list load left empty goes back to its default
    // even if an earlier install had set it.
    installedLoads() = std::move(loads);
}

bool communityRouteNotEnabled(const CommunityRestError& error) {
    // The code decides first, whatever the status. A 404 that carries another code comes from a
    // route that exists and is treated as an ordinary error.
    return error.code == "rest_no_route" || (error.status == 404 && error.code.empty());
}

}  // namespace quillmark
