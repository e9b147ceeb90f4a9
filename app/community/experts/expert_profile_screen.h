#pragma once
// One expert's page as any user sees it: who and where the expert is, the services offered, the
// rating and the published reviews, and the two things a visitor can do there: send the expert a
// message and write a review. It shows none of the expert's contact fields; a visitor reaches
// the expert through a message.

#include <QString>
#include <QWidget>
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "community/experts/expert_records.h"
#include "community/messages/message_record_names.h"
#include "framework/future.h"

class QAbstractButton;
class QScrollArea;

namespace quillmark {
class CommunityRestClient;
}

namespace quillmark::experts {

struct ExpertReview {
    // 0..5.
    int rating = 0;
    std::string comment;
    std::optional<QDateTime> createdAt;

    static ExpertReview fromJson(const CommunityJson& value);
};

struct ExpertReviewPage {
    std::vector<ExpertReview> reviews;
    double averageRating = 0;
    std::int64_t reviewCount = 0;

    static ExpertReviewPage fromJson(const CommunityJson& value);
};

// Stars 1..5 (always all five) to the number of loaded reviews with that rating; 0 not counted.
std::map<int, int> expertRatingCounts(const ExpertReviewPage& page);

// GET "/experts/<id>/reviews" on the directory base, no sign-in, no cache.
framework::Future<ExpertReviewPage> loadExpertReviews(CommunityRestClient& client, std::int64_t id);
// POST the form "rating" and "comment" to the same address, signed in; on success the expert
// leaves the experts cache and the directory pages are dropped.
framework::Future<void> postExpertReview(CommunityRestClient& client, const std::string& comment,
                                         std::int64_t id, int rating);
// POST "/messages/threads" on the community base with "expert_id", signed in; the answer's
// "thread" object, else the whole answer.
framework::Future<community::MessageThread> openExpertThread(CommunityRestClient& client,
                                                             std::int64_t id);

// The sheet shown when the service offers no messaging yet ("expert-message-unavailable").
framework::Future<std::any> showMessagingComingSoonSheet(QWidget* context);

class ExpertProfileScreen : public QWidget {
    Q_OBJECT
  public:
    // `client`: the shared community client when null.
    explicit ExpertProfileScreen(ExpertProfile expert, CommunityRestClient* client = nullptr,
                                 QWidget* parent = nullptr);
    ~ExpertProfileScreen() override;

    const ExpertProfile& expert() const { return expert_; }
    const std::optional<ExpertReviewPage>& reviewPage() const { return reviewPage_; }
    bool reviewsLoading() const { return reviewsLoading_; }
    const std::optional<QString>& reviewsError() const { return reviewsError_; }
    bool openingThread() const { return openingThread_; }

    framework::Future<void> refreshExpert();
    framework::Future<void> loadReviews();
    framework::Future<void> writeReview();
    framework::Future<void> messageExpert();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    QWidget* buildBody();
    QWidget* buildHeader(QWidget* parent);
    QWidget* buildReviews(QWidget* parent);
    CommunityRestClient& client();

    CommunityRestClient* client_;
    ExpertProfile expert_;
    std::optional<ExpertReviewPage> reviewPage_;
    bool reviewsLoading_ = true;
    std::optional<QString> reviewsError_;
    bool openingThread_ = false;
    bool started_ = false;
    QScrollArea* scroll_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Pushes the expert's page on the nearest navigator; completes when it is closed.
framework::Future<std::any> openExpertProfile(QWidget* context, const ExpertProfile& expert,
                                              CommunityRestClient* client = nullptr);

}  // namespace quillmark::experts
