/*
 * Turns the community service's JSON into review, page and permission records, and builds the
 * requests that fetch or post them. Replies pass through tolerant readers: valueAt finds a member
 * or yields null, and the record helpers convert whatever type is there or fall back, so one odd
 * field does not lose the rest of the record. Requests return futures whose continuations call
 * these readers, while transport and service failures travel on as exceptions. The preview's loads
 * live in one process-wide set, and communityPreviewLoads hands out a copy with two gaps filled,
 * so an install reaches only the copies taken after it.
 */
#include "community/reviews/community_records.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "services/client/http_client.h"
#include "services/client/rest_clients.h"
#include "services/client/service_errors.h"
#include "services/objects/app_service_objects.h"
#include "shell/app_services.h"
#include "shell/common/json_limits.h"

namespace quillmark {

namespace {

// Created on the first call and shared by the install and read functions below. Until something is
// installed its functions are empty, which is what communityPreviewLoads tests for. Access takes
// no lock.
CommunityPreviewLoads& installedLoads() {
    static CommunityPreviewLoads loads;
    return loads;
}

std::shared_ptr<HttpClient> httpClient() {
    if (auto http = appServiceSeams().http) return http;
    static auto unavailable = std::make_shared<UnavailableHttpClient>();
    return unavailable;
}

// Turns an exchange into a failure the preview understands: no reply is a plain failure, a
// missing route a community error. A reply with content needs the community layer's decoding,
// which is not part of this build, so it counts as a failure too.
[[noreturn]] void failFor(const HttpResponse& response) {
    // Checked first because an exchange without a reply has no status or body to judge. The
    // client's own message wins over the general offline text.
    if (!response.arrived()) {
        throw std::runtime_error(response.failureMessage.empty() ? offlineMessage()
                                                                 : response.failureMessage);
    }
    std::string code;
    // Reading the code is best effort: a body that is not JSON, or has no text "code", leaves it
    // empty, and the failure is still reported by its status.
    try {
        const auto body = parseJsonLimited<nlohmann::json>(response.body);
        if (body.is_object() && body.contains("code") && body["code"].is_string()) {
            code = body["code"].get<std::string>();
        }
    } catch (...) {
    }
    // Status and code travel in the exception because callers decide by them, as
    // defaultExpertShowcase does through isRestNoRoute. A reply below 400 drops to the plain
    // failure after this.
    if (response.status >= 400)
        throw CommunityRestError(offlineMessage(), response.status, std::string(), code, false);
    throw std::runtime_error("community answers are read by the community layer");
}

// An empty list and a failure mean different things to the caller: a missing route succeeds with
// no experts, while everything else stays a failed future. The lambda needs no return after the
// try because failFor never returns.
framework::Future<std::vector<ExpertProfile>> defaultExpertShowcase() {
    HttpRequest request;
    request.url = communityRestClient().directoryBase() + "/experts/marquee";
    return httpClient()->send(std::move(request)).then([](const HttpResponse& response) {
        try {
            failFor(response);
        } catch (const CommunityRestError& error) {
            // A showcase route that is not enabled means no showcase.
            if (isRestNoRoute(error)) return std::vector<ExpertProfile>{};
            // Rethrows the same exception, so its status and code survive. The plain runtime
            // failures of failFor are not meant for this handler.
            throw;
        }
    });
}

// The home strip's page: the top eight, read as the reviews page reads its pages, so the strip
// shows the service's reviews with their average and count.
framework::Future<CustomerReviewPage> defaultReviewPreview() {
    return fetchCustomerReviews(communityRestClient(), 8, ReviewSort::top, 1);
}

}  // namespace

// Built once on the first call; the reference stays valid for the rest of the run, so callers need
// not copy it.
const std::vector<SampleExpert>& sampleExperts() {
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

// Each field is read on its own, so an unusable count does not lose `already`. Text that does not
// parse, or is no object, gives the defaults 0 and false.
HelpfulAnswer readHelpfulAnswer(const std::string& jsonText) {
    HelpfulAnswer answer;
    nlohmann::json body;
    try {
        body = parseJsonLimited<nlohmann::json>(jsonText);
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
                // std::stoll stops at the first character it cannot use, so `used` shows whether
                // the whole text was a number. "12.5" stops after 2 of 4 characters, is read again
                // as a real and rounds to 13; "12abc" fails both length checks and leaves the
                // count at 0.
                std::size_t used = 0;
                const long long whole = std::stoll(text, &used);
                if (used == text.size()) {
                    answer.helpfulCount = whole;
                } else {
                    const double d = std::stod(text, &used);
                    if (used == text.size() && std::isfinite(d))
                        answer.helpfulCount = std::llround(d);
                }
            } catch (...) {
                // Reached when std::stoll finds no leading integer or one too large. ".5" comes
                // this way: it has no integer part to read, but as a real it gives 0.5, which
                // rounds to 1.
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
            // Any number other than zero counts as true, fractions included.
            answer.already = v.get<double>() != 0;
        } else if (v.is_string()) {
            const std::string text = v.get<std::string>();
            // The match is exact, without trimming or lowering case, so "TRUE" reads as false here
            // although recordBool would accept it.
            answer.already = text == "1" || text == "true" || text == "yes";
        }
    }
    return answer;
}

namespace {

using Json = nlohmann::ordered_json;

// A missing key, an explicit null and a parent that is no object all give the same null, so
// lookups can be nested without checks. The result is a reference into `object` or to the static
// null, so `object` must outlive it.
const Json& valueAt(const Json& object, const char* key) {
    static const Json null;
    if (!object.is_object()) return null;
    const auto found = object.find(key);
    return found == object.end() ? null : *found;
}

// The limit lies just under the largest 64-bit integer, about 9.22e18, because std::llround has no
// defined result beyond that range. Infinities and NaN give none as well.
std::optional<long long> wholeNumber(double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) return std::nullopt;
    return std::llround(value);
}

// Integers unchanged, reals rounded half away from zero, booleans 1/0, texts trimmed and read
// as an integer or else a finite real; anything else the fallback.
long long recordInt(const Json& value, long long fallback = 0) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) return wholeNumber(value.get<double>()).value_or(fallback);
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (!value.is_string()) return fallback;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed();
    bool ok = false;
    // The integer reading comes first because a double holds only 53 bits exactly, and a long id
    // sent as text would lose its last digits. "4.6" fails here and becomes 5 through the real
    // reading.
    const long long whole = text.toLongLong(&ok);
    if (ok) return whole;
    const double real = text.toDouble(&ok);
    if (!ok) return fallback;
    return wholeNumber(real).value_or(fallback);
}

// Unlike recordInt, a real number is not interpreted: 1.0 gives the fallback. Empty text is a
// definite false, so it overrides a fallback of true, while an unknown word such as "maybe" does
// not.
bool recordBool(const Json& value, bool fallback = false) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<long long>() != 0;
    if (!value.is_string()) return fallback;
    const QString text = QString::fromStdString(value.get<std::string>()).trimmed().toLower();
    if (text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes"))
        return true;
    if (text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("false") ||
        text == QLatin1String("no"))
        return false;
    return fallback;
}

QString recordString(const Json& value, const QString& fallback = QString()) {
    if (value.is_null()) return fallback;
    if (value.is_string()) return QString::fromStdString(value.get<std::string>());
    // Other types become their JSON text, so 12 gives "12" and true gives "true". The replace
    // handler substitutes invalid UTF-8 inside a nested value, where the default handler would
    // throw.
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<QDateTime> parseIso(const QString& text) {
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        // A bare date stands for the start of that day in local time.
        if (date.isValid()) parsed = date.startOfDay();
    }
    if (!parsed.isValid()) return std::nullopt;
    return parsed;
}

// Only a JSON integer is taken as seconds since the epoch; digits sent as text go through the ISO
// reading like any other text. Null, blank or unreadable values give none instead of an invalid
// date.
std::optional<QDateTime> recordDate(const Json& value) {
    if (value.is_null()) return std::nullopt;
    if (value.is_number_integer())
        return QDateTime::fromSecsSinceEpoch(value.get<long long>()).toLocalTime();
    const QString text = recordString(value).trimmed();
    if (text.isEmpty()) return std::nullopt;
    if (auto parsed = parseIso(text)) return parsed;
    QString joined = text;
    // The second try puts a T for each whitespace character, so "2024-05-01 10:30:00" is read as
    // "2024-05-01T10:30:00".
    joined.replace(QRegularExpression(QStringLiteral("\\s")), QStringLiteral("T"));
    return parseIso(joined);
}

// Gives a finite number in every case, with 0 for anything unusable. Booleans also give 0 here,
// although recordInt reads true as 1.
double recordReal(const Json& value) {
    if (value.is_number_float() || value.is_number_integer()) {
        const double real = value.get<double>();
        return std::isfinite(real) ? real : 0;
    }
    if (value.is_string()) {
        bool ok = false;
        const double real =
            QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
        return ok && std::isfinite(real) ? real : 0;
    }
    return 0;
}

// Narrows by saturating, so a count of 3000000000 becomes 2147483647 where a plain cast would give
// a negative number.
int clampedInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, -2147483647LL, 2147483647LL));
}

}  // namespace

// Everything but Bengali and ASCII digits is dropped first, so blanks, dashes and the plus sign do
// not matter. The prefix is then judged by length: 15 digits starting 0088 lose four, 13 starting
// 88 lose two, and both end at the 11 the pattern demands.
QString normaliseBdMobile(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= u'\u09E6' && u <= u'\u09EF') {
            // The Bengali digits are contiguous in Unicode, so the distance from the first is the
            // digit's value: U+09E9 is 3 places on and becomes "3".
            digits += QChar(u'0' + (u - u'\u09E6'));
        } else if (u >= u'0' && u <= u'9') {
            digits += c;
        }
    }
    if (digits.size() == 15 && digits.startsWith(QLatin1String("0088"))) digits = digits.mid(4);
    if (digits.size() == 13 && digits.startsWith(QLatin1String("88"))) digits = digits.mid(2);
    static const QRegularExpression mobile(QStringLiteral("^01[3-9][0-9]{8}$"));
    return mobile.match(digits).hasMatch() ? digits : QString();
}

// Starts from the struct's defaults but overwrites most of them: a value without fields gives id
// 0, the generic customer name, status "verified" and rating 0, not the struct's 5. `district` and
// `sample` are left alone, as they belong to the built-in samples.
CustomerReview readCustomerReview(const Json& value) {
    CustomerReview review;
    review.id = recordInt(valueAt(value, "id"));
    review.name = recordString(valueAt(value, "name"), QStringLiteral("গ্রাহক"));
    review.avatarUrl = recordString(valueAt(value, "avatar_url"));
    review.rating =
        static_cast<int>(std::clamp<long long>(recordInt(valueAt(value, "rating")), 0, 5));
    review.text = recordString(valueAt(value, "comment"));
    review.createdAt = recordDate(valueAt(value, "created_at"));
    review.helpfulCount = clampedInt(recordInt(valueAt(value, "helpful_count")));
    const Json& marked = valueAt(value, "helpful_marked");
    // Taken before the mark is read, because false alone cannot tell "not marked" from "not
    // mentioned". An unreadable mark still counts as known and reads as false.
    review.helpfulMarkKnown = !marked.is_null();
    review.helpfulMarked = review.helpfulMarkKnown && recordBool(marked);
    review.status = recordString(valueAt(value, "status"), QStringLiteral("verified"));
    review.isMine = recordBool(valueAt(value, "is_mine"));
    review.whatsApp = normaliseBdMobile(recordString(valueAt(value, "whatsapp")));
    review.showWhatsApp = recordBool(valueAt(value, "show_whatsapp"));
    review.whatsAppNumber = normaliseBdMobile(recordString(valueAt(value, "whatsapp_number")));
    return review;
}

CustomerReviewPage readCustomerReviewPage(const Json& value) {
    CustomerReviewPage page;
    const Json& reviews = valueAt(value, "reviews");
    if (reviews.is_array()) {
        for (const Json& item : reviews) {
            // Entries that are no objects are skipped, since reading them would produce cards made
            // of defaults.
            if (item.is_object()) page.reviews.push_back(readCustomerReview(item));
        }
    }
    // Stands in when the service leaves out "total" or "count". It is counted after the skipping,
    // so three entries with one unreadable give 2.
    const long long shown = static_cast<long long>(page.reviews.size());
    page.total = clampedInt(recordInt(valueAt(value, "total"), shown));
    page.pages = clampedInt(recordInt(valueAt(value, "pages"), 1));
    page.averageRating = recordReal(valueAt(value, "average"));
    page.verifiedCount = clampedInt(recordInt(valueAt(value, "count"), shown));
    const Json& distribution = valueAt(value, "distribution");
    for (int stars = 1; stars <= 5; ++stars) {
        const std::string key = std::to_string(stars);
        // The service's keys are the texts "1" to "5". Each star is assigned even when absent, so
        // the map keeps its five keys with 0 in the gaps.
        page.distribution[stars] = clampedInt(recordInt(valueAt(distribution, key.c_str())));
    }
    return page;
}

CustomerReviewPage sampleCustomerReviewPage() {
    struct Sample {
        const char* name;
        const char* place;
        const char* comment;
    };
    static const Sample samples[] = {
        {"রাকিব হাসান", "ঢাকা",
         "জমি মেপে খতিয়ানের সাথে মিলিয়ে দিয়েছে। কাজ একদম নির্ভুল, ব্যবহারও খুব ভালো।"},
        {"তাসলিমা বেগম", "চট্টগ্রাম",
         "মৌজা ম্যাপ ডাউনলোড করে দাগ বের করে দিল। অনলাইনেই সব হয়ে গেল, ধন্যবাদ।"},
        {"আনোয়ার হোসেন", "রাজশাহী",
         "ভাগ-বন্টনের হিসাবটা এত সুন্দর করে বুঝিয়ে দিল যে আর কোনো ঝামেলা রইল না।"},
        {"শারমিন সুলতানা", "খুলনা", "খতিয়ান বিশ্লেষণ করে ভুলটা ধরিয়ে দিয়েছে। সময়মতো ডেলিভারি পেয়েছি।"},
        {"জসিম উদ্দিন", "বরিশাল", "রিস্কেলার করে দুই সিটের জয়েন্ট মিলিয়ে দিল। প্রফেশনাল কাজ, সন্তুষ্ট।"},
    };
    CustomerReviewPage page;
    long long id = -1;
    for (const Sample& s : samples) {
        CustomerReview review;
        // Ids run down from -1, which gives each sample its own id and keeps them all negative.
        review.id = id--;
        review.name = QString::fromUtf8(s.name);
        review.district = QString::fromUtf8(s.place);
        review.rating = 5;
        review.text = QString::fromUtf8(s.comment);
        review.status = QStringLiteral("verified");
        review.sample = true;
        page.reviews.push_back(review);
    }
    const int count = static_cast<int>(page.reviews.size());
    page.total = count;
    page.verifiedCount = count;
    page.pages = 1;
    double sum = 0;
    for (const CustomerReview& review : page.reviews) {
        sum += review.rating;
        // The range test keeps the map at its five keys, since indexing with another rating would
        // insert one. With five samples of 5 stars, key 5 ends at 5 and the average is 25 / 5 = 5.
        if (review.rating >= 1 && review.rating <= 5) ++page.distribution[review.rating];
    }
    page.averageRating = count > 0 ? sum / count : 0;
    return page;
}

// The page size is forced into range (0 asks for 1, 200 for 50), but `page` is sent as given. A
// reply without a body counts as an empty page, not a failure.
framework::Future<CustomerReviewPage> fetchCustomerReviews(CommunityRestClient& client,
                                                           int pageSize, ReviewSort sort,
                                                           int page) {
    // The client sends a query in key order, which is the order the service expects here.
    const std::map<std::string, std::string> query{
        {"page", std::to_string(page)},
        {"per_page", std::to_string(std::clamp(pageSize, 1, 50))},
        {"sort", std::string(dataOf(sort).key)}};
    return client.getJson(client.communityBase() + "/reviews", query, RestAuthMode::optional)
        .then([](const std::optional<Json>& body) {
            return body ? readCustomerReviewPage(*body) : CustomerReviewPage{};
        });
}

// The decoded body is turned back into text because readHelpfulAnswer takes text.
framework::Future<HelpfulAnswer> postReviewHelpful(CommunityRestClient& client,
                                                   long long reviewId) {
    const std::string address =
        client.communityBase() + "/reviews/" + std::to_string(reviewId) + "/helpful";
    return client
        .request("POST", address, {}, std::map<std::string, std::string>{}, std::nullopt,
                 RestAuthMode::optional)
        .then([](const RestResponse& response) {
            return readHelpfulAnswer(response.body ? response.body->dump() : std::string());
        })
        .catchError([](std::exception_ptr error) -> HelpfulAnswer {
            try {
                std::rethrow_exception(error);
            } catch (const CommunityRestError& refused) {
                // A conflict means the mark already exists, so it becomes a normal answer. The
                // count is -1 because the refusal supplies none, and callers must not show it as a
                // number.
                if (refused.status == 409) return HelpfulAnswer{-1, true};
                throw;
            }
        });
}

// Only the two list loads have defaults. The mark functions and the notifier may still be empty,
// so callers must test them before use. The defaults go into the copy, never into the installed
// set.
CommunityPreviewLoads communityPreviewLoads() {
    CommunityPreviewLoads loads = installedLoads();
    if (!loads.loadExpertShowcase) loads.loadExpertShowcase = defaultExpertShowcase;
    if (!loads.loadReviewPreview) loads.loadReviewPreview = defaultReviewPreview;
    return loads;
}

void installCommunityPreviewLoads(CommunityPreviewLoads loads) {
    installedLoads() = std::move(loads);
}

// Any one sign is enough: a 403 with the code "login_required" counts just as a bare 401 does.
bool needsSignIn(const CommunityRestError& error) {
    return error.status == 401 || error.code == "rest_not_logged_in" ||
           error.code == "login_required";
}

ReviewPermission readReviewPermission(const Json& value) {
    ReviewPermission permission;
    const Json& own = valueAt(value, "review");
    // The object test matters: readCustomerReview would turn a null into a review full of
    // defaults, and showWhatsAppDefault would then follow that instead of the proposed number.
    if (own.is_object()) permission.ownReview = readCustomerReview(own);
    permission.canReview = recordBool(valueAt(value, "can_review"));
    const Json& reason = valueAt(value, "reason");
    if (reason.is_string()) permission.reason = QString::fromStdString(reason.get<std::string>());
    permission.whatsAppDefault =
        normaliseBdMobile(recordString(valueAt(value, "whatsapp_default")));
    return permission;
}

framework::Future<ReviewPermission> fetchReviewPermission(CommunityRestClient& client) {
    return client.getJson(client.communityBase() + "/reviews/mine", {}, RestAuthMode::required)
        .then([](const std::optional<Json>& body) {
            // Without a body the user may not review, as `canReview` defaults to false.
            return body ? readReviewPermission(*body) : ReviewPermission{};
        });
}

framework::Future<CustomerReview> postCustomerReview(CommunityRestClient& client,
                                                     const ReviewSubmission& submission) {
    std::map<std::string, std::string> form{{"rating", std::to_string(submission.rating)},
                                            {"comment", submission.comment.toStdString()}};
    // An unset option is left out of the form, which differs from sending "0" or an empty number:
    // those state a choice.
    if (submission.showWhatsApp) form["show_whatsapp"] = *submission.showWhatsApp ? "1" : "0";
    if (submission.whatsAppNumber)
        form["whatsapp_number"] = submission.whatsAppNumber->trimmed().toStdString();
    return client
        .request("POST", client.communityBase() + "/reviews", {}, form, std::nullopt,
                 RestAuthMode::required)
        .then([](const RestResponse& response) {
            // Static so that `body` can refer to it without copying; it stands in when the reply
            // holds no object. The review is then taken from "review" or, failing that, from the
            // whole body, so an empty reply gives a default record with id 0.
            static const Json empty = Json::object();
            const Json& body = response.body && response.body->is_object() ? *response.body : empty;
            const Json& review = valueAt(body, "review");
            return readCustomerReview(review.is_object() ? review : body);
        });
}

}  // namespace quillmark
