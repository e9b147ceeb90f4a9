#pragma once
// The community records the home preview shows, the loads it asks for, and the built-in sample
// cards that stand in when a list cannot be loaded. The community client proper (its requests,
// caches and pages) belongs to the community layer; until that layer installs its loads, the
// default loads ask the app's HTTP client and report every failure as such.

#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "services/client/community_rest_client.h"
#include "services/client/service_errors.h"
#include "shell/enums/community_enums.h"

namespace quillmark {

struct CustomerReview {
    long long id = 0;
    QString name;
    QString district;
    int rating = 5;
    QString text;
    QString status;
    int helpfulCount = 0;
    bool helpfulMarked = false;
    bool sample = false;
    // The fields below complete the record as the service sends it. `district` is the place of
    // a sample review (empty for the service's), `text` the comment, `sample` whether it is one
    // of the built-in samples.
    QString avatarUrl{};
    std::optional<QDateTime> createdAt{};
    // Whether the service said anything about the user's helpful mark (`helpfulMarked` holds
    // what it said).
    bool helpfulMarkKnown = false;
    bool isMine = false;
    // The author's contact number for other customers, national 11 digits or empty.
    QString whatsApp{};
    bool showWhatsApp = false;
    // The author's own number, read back into the review form.
    QString whatsAppNumber{};
};

struct CustomerReviewPage {
    std::vector<CustomerReview> reviews;
    double averageRating = 0;
    int verifiedCount = 0;
    // The figures of the whole set: `verifiedCount` is its "count", `averageRating` its
    // "average".
    int total = 0;
    int pages = 1;
    // Stars 1 to 5 to the number of reviews with that many stars; always the five keys.
    std::map<int, int> distribution{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
};

struct ExpertProfile {
    long long id = 0;
    QString name;
    QString district;
    QString speciality;
    double rating = 0;
    int reviewCount = 0;
};

// A sample expert of the preview's fallback row.
struct SampleExpert {
    QString name;
    QString district;
    QString speciality;
    double rating = 0;
    int jobs = 0;
};

// The five sample experts.
const std::vector<SampleExpert>& sampleExperts();

// The answer to a helpful mark, read from the service's JSON object text.
struct HelpfulAnswer {
    long long helpfulCount = 0;
    bool already = false;
};
HelpfulAnswer readHelpfulAnswer(const std::string& jsonText);

// One review read leniently from a decoded object (anything else reads as all defaults).
CustomerReview readCustomerReview(const nlohmann::ordered_json& value);
// One page read leniently; a value that is no object is an empty page (pages 1).
CustomerReviewPage readCustomerReviewPage(const nlohmann::ordered_json& value);
// The national 11-digit mobile number of `text` (Bengali digits, blanks, "+88" and "0088"
// allowed), or empty when it is none.
QString normaliseBdMobile(const QString& text);

// The five sample reviews of the reviews screen (ids −1 to −5, places and comments of the
// app's table) as one page: total and count 5, pages 1, average 5 and their distribution.
CustomerReviewPage sampleCustomerReviewPage();

class CommunityRestClient;
// GET community base + "/reviews" with "page", "per_page" (clamped to 1..50) and "sort", in
// this order, signed in when a session exists; the body read as a page. Fails with the
// client's CommunityRestError.
framework::Future<CustomerReviewPage> fetchCustomerReviews(CommunityRestClient& client,
                                                           int pageSize, ReviewSort sort,
                                                           int page = 1);

// Whether the user must sign in (again) for the request: status 401, or the codes
// "rest_not_logged_in" and "login_required".
bool needsSignIn(const CommunityRestError& error);

// The answer of "/reviews/mine": whether the signed-in user may review the service.
struct ReviewPermission {
    std::optional<CustomerReview> ownReview;
    bool canReview = false;
    // Shown when the user may not review; none when the service gave no text.
    std::optional<QString> reason;
    // The user's mobile number the service proposes for the contact option (national form or
    // empty).
    QString whatsAppDefault;

    // The own review's choice when there is one, else whether a proposed number exists.
    bool showWhatsAppDefault() const {
        return ownReview ? ownReview->showWhatsApp : !whatsAppDefault.isEmpty();
    }
};
// Read leniently from a decoded body; anything but an object reads as all defaults.
ReviewPermission readReviewPermission(const nlohmann::ordered_json& value);

// What the review form hands over when the user submits.
struct ReviewSubmission {
    int rating = 0;
    // Trimmed.
    QString comment;
    // None when the form had no contact options.
    std::optional<bool> showWhatsApp;
    // The national number or empty; none when the form had no contact options.
    std::optional<QString> whatsAppNumber;
};

// GET community base + "/reviews/mine", signed in; the body read as a permission. Fails with
// the client's CommunityRestError.
framework::Future<ReviewPermission> fetchReviewPermission(CommunityRestClient& client);
// POST community base + "/reviews", signed in, as a form: "rating", "comment" and, when the
// submission carries them, "show_whatsapp" ("1"/"0") and "whatsapp_number". Gives the review
// the service answers with (its "review" object, else the whole answer).
framework::Future<CustomerReview> postCustomerReview(CommunityRestClient& client,
                                                     const ReviewSubmission& submission);

// POST community base + "/reviews/" + id + "/helpful" with an empty form, signed in when a
// session exists; the answer read as a HelpfulAnswer. A refusal with status 409 answers
// {-1, already}; every other failure propagates (CommunityRestError for the service's).
framework::Future<HelpfulAnswer> postReviewHelpful(CommunityRestClient& client, long long reviewId);

// The loads of the home preview.
struct CommunityPreviewLoads {
    std::function<framework::Future<std::vector<ExpertProfile>>()> loadExpertShowcase;
    // The first page of 8 reviews, sorted top first.
    std::function<framework::Future<CustomerReviewPage>()> loadReviewPreview;
    // Marks a review helpful on the service; a conflict answers {-1, already}.
    std::function<framework::Future<HelpfulAnswer>(long long id)> markReviewHelpful;
    // The helpful marks this computer keeps (the community layer's store).
    std::function<bool(long long id)> isMarkedHelpful;
    std::function<void(long long id)> rememberHelpfulMark;
    std::function<void(long long id)> forgetHelpfulMark;
    // The marks' observable set: each change rebuilds the review cards (none: not followed).
    framework::ChangeNotifier* helpfulMarks = nullptr;
    // Starts the one load of the stored marks (the preview does not wait for it).
    std::function<void()> loadHelpfulMarks;
};

// The loads in force: the installed ones, else loads over the app's HTTP client that fail with
// the client's failure (the community requests themselves are not built here).
CommunityPreviewLoads communityPreviewLoads();
void installCommunityPreviewLoads(CommunityPreviewLoads loads);

}  // namespace quillmark
