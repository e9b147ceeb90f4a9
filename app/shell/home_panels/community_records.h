#pragma once
// The community records the home preview shows, the loads it asks for, and the built-in sample
// cards that stand in when a list cannot be loaded. The community client proper (its requests,
// caches and pages) belongs to the community layer; until that layer installs its loads, the
// default loads ask the app's HTTP client and report every failure as such.

#include <QString>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/future.h"
#include "shell/services/service_errors.h"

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
};

struct CustomerReviewPage {
    std::vector<CustomerReview> reviews;
    double averageRating = 0;
    int verifiedCount = 0;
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

// Whether the community service answered that the route is not enabled: code "rest_no_route",
// or 404 without a code.
bool communityRouteNotEnabled(const CommunityRestError& error);

// The five fixed five-star reviews (ids −1 to −5, status "verified", marked as samples); their
// average is 5.0 and their count 5.
CustomerReviewPage sampleCustomerReviews();
// The five sample experts.
const std::vector<SampleExpert>& sampleExperts();

// The answer to a helpful mark, read from the service's JSON object text.
struct HelpfulAnswer {
    long long helpfulCount = 0;
    bool already = false;
};
HelpfulAnswer readHelpfulAnswer(const std::string& jsonText);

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
};

// The loads in force: the installed ones, else loads over the app's HTTP client that fail with
// the client's failure (the community requests themselves are not built here).
CommunityPreviewLoads communityPreviewLoads();
void installCommunityPreviewLoads(CommunityPreviewLoads loads);

}  // namespace quillmark
