#pragma once
// The community page of the customers' reviews of the service ("সব রিভিউ"): its state (page,
// list, sort, loading, sample mode, error, the request counter that lets only the newest
// first-page load change the screen), the rating summary and sort segments, loading
// placeholders and the failure card, the review cards with their helpful marks and WhatsApp
// contact, paging by scrolling or "আরও দেখুন", pull to refresh and the write button.
// Controls by key: "reviews-title", "reviews-scroll", "reviews-loading", "reviews-error",
// "reviews-summary" ("rating-bar-<stars>"), "reviews-sort" ("segment-<label>"),
// "reviews-sample-notice", "reviews-list", "review-<id>" ("review-photo-<id>", "helpful-<id>",
// "review-whatsapp-<id>", "review-edit-<id>"), "reviews-empty", "reviews-load-more",
// "reviews-loading-more", "reviews-whatsapp", "reviews-write".

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "community/reviews/community_records.h"
#include "framework/future.h"
#include "framework/screen.h"
#include "shell/enums/community_enums.h"

class QAbstractButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace quillmark {

class CommunityRestClient;

struct CustomerReviewsScreenOptions {
    // Open the review form once the first page has been loaded.
    bool openFormOnArrival = false;
    // The client of the requests; the app-wide one when null.
    CommunityRestClient* client = nullptr;
    // Replaces the screen's own review-writing flow (sign-in test, permission check, form,
    // post) outside sample mode, with the screen as context; the screen's own flow when empty.
    std::function<void(QWidget* context)> writeReview;
    // Opens an address outside the program (the WhatsApp contacts); the community's link
    // opener, which says when a link cannot be opened, when empty.
    std::function<void(QWidget* context, const std::string& address)> openLink;
};

class CustomerReviewsScreenState : public framework::ScreenState {
  public:
    static constexpr int kPageSize = 10;

    explicit CustomerReviewsScreenState(CustomerReviewsScreenOptions options);

    const std::optional<CustomerReviewPage>& page() const { return page_; }
    const std::vector<CustomerReview>& reviews() const { return reviews_; }
    ReviewSort sort() const { return sort_; }
    int pageNumber() const { return pageNumber_; }
    bool loading() const { return loading_; }
    bool loadingMore() const { return loadingMore_; }
    bool hasMore() const { return hasMore_; }
    bool sampleMode() const { return sampleMode_; }
    bool openFormOnArrival() const { return openFormOnArrival_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    std::int64_t requestCounter() const { return requestCounter_; }

    // Loads (again) the first page; only the newest load applies its outcome. Never fails.
    framework::Future<void> loadFirstPage();
    // Loads the page after the last one applied, unless a first-page load overtakes it.
    framework::Future<void> loadMore();
    // Marks a service review helpful at once and asks the service; the answer corrects the
    // count, a failure undoes the mark. Nothing for samples or a review already marked.
    framework::Future<void> markHelpful(long long id);
    // The sort control: a different order is stored, then the first page is loaded again.
    void changeSort(ReviewSort sort);
    void showSampleReviews();
    void openReviewFormIfRequested();
    // The write action: a notice in sample mode; else the sign-in test, the permission check,
    // the form (new, or the user's own review to edit), the post, a thank-you and a reload.
    void writeReview();

  protected:
    void initState() override;
    void build() override;

  private:
    void createWidgets();
    void buildHeader();
    void buildList();
    void placeWriteButton();
    void scrolled();
    bool isMarked(const CustomerReview& review) const;
    void replaceReview(long long id, const CustomerReview& record);
    void showMessage(const QString& text);
    CommunityRestClient& client();
    void startReview();
    void openFormFor(const ReviewPermission& permission);
    void showNotAllowed(const std::optional<QString>& reason);

    CustomerReviewsScreenOptions options_;
    // In the order of the screen's state.
    std::optional<CustomerReviewPage> page_;
    std::vector<CustomerReview> reviews_;
    ReviewSort sort_ = ReviewSort::top;
    int pageNumber_ = 1;
    bool loading_ = true;
    bool loadingMore_ = false;
    bool hasMore_ = false;
    bool sampleMode_ = false;
    bool openFormOnArrival_ = false;
    std::optional<QString> errorMessage_;
    std::int64_t requestCounter_ = 0;

    QWidget* scroll_ = nullptr;
    QVBoxLayout* header_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    QPushButton* write_ = nullptr;
};

// The screen widget with a fresh state; mounted when first shown.
framework::Screen* buildCustomerReviewsScreen(CustomerReviewsScreenOptions options,
                                              QWidget* parent = nullptr);

// Pushes the reviews page on the navigator of `context`; `openForm` asks for the review form
// once the first page has been loaded. `client` is the app-wide one when null.
framework::Future<void> openCustomerReviewsPage(QWidget* context, bool openForm = false,
                                                CommunityRestClient* client = nullptr);

// Fills the community preview's "all reviews" and "write a review" actions, where nothing else
// filled them, with the reviews page pushed on the root navigator (the write action asks for
// the form on arrival).
void installCustomerReviewsActions(CommunityRestClient* client = nullptr);

}  // namespace quillmark
