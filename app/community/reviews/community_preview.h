#pragma once
// The home page's community panel: two tabs of cards (customers' reviews, the experts'
// directory), each a sliding row that advances by itself every 7 seconds at motion level full.
// It loads one page of reviews and the experts' showcase when it starts; a list that cannot be
// loaded shows the built-in sample cards with a note and a retry.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "community/reviews/community_records.h"
#include "framework/listenable.h"
#include "shell/home_panels/home_panel_slots.h"

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QStackedWidget;

namespace quillmark {

class AutoCarousel;
class HeroIconButton;

class CommunityPreview : public QWidget {
    Q_OBJECT
  public:
    CommunityPreview(CommunityPreviewActions actions, CommunityPreviewLoads loads,
                     QWidget* parent = nullptr);
    ~CommunityPreview() override;

    void setActiveTab(bool active);

    bool showExperts() const { return showExperts_; }
    void selectExperts(bool experts);
    bool reviewsLoading() const { return reviewsLoading_; }
    bool expertsLoading() const { return expertsLoading_; }
    bool reviewsAreSamples() const { return reviewsAreSamples_; }
    bool expertsAreSamples() const { return expertsAreSamples_; }
    bool reviewsComingSoon() const { return reviewsComingSoon_; }
    const std::vector<CustomerReview>& reviews() const { return reviews_; }
    const std::vector<ExpertProfile>& experts() const { return experts_; }
    // Cards of the selected row: the reviews, or 5 sample experts, or the experts.
    int cardCount() const;
    int cardIndex() const;
    bool paused() const;
    bool timerRunning() const;
    // The selected row's carousel.
    AutoCarousel* selectedRow() const;

    void loadReviews();
    void loadExperts();
    // Moves the selected row to card `i`; asked by the user it pauses the advance.
    void goToCard(int i, bool byUser = true);
    // Marks a review helpful at once and asks the service; a failure undoes the mark.
    void markHelpful(long long id);
    // Whether the review counts as marked (its own flag or the local marks).
    bool isMarked(const CustomerReview& review) const;

    // "১ / ৫": the position in the selected row, in Bengali digits.
    QString positionText() const;
    // Whether the see-all button of the reviews (or experts) summary shares the summary's line.
    bool seeAllSharesLine(bool experts) const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // Paints the panel in the colours of the theme it now sits in: its texts, marks and buttons,
    // and the cards, built again at the same places.
    void applyTheme();
    void updateCardAreaHeight();
    // Puts each see-all button on its summary's line or below it, by width and text scale.
    void placeSeeAllButtons();
    void replaceReview(long long id, const std::function<void(CustomerReview&)>& change);
    void showMessage(const QString& message);
    void rebuildReviews();
    void rebuildExperts();
    void refresh();

    CommunityPreviewActions actions_;
    CommunityPreviewLoads loads_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool showExperts_ = false;
    bool activeTab_ = true;
    bool reviewsLoading_ = true;
    bool expertsLoading_ = true;
    bool reviewsAreSamples_ = false;
    bool expertsAreSamples_ = false;
    bool reviewsComingSoon_ = false;
    double averageRating_ = 0;
    int verifiedCount_ = 0;
    int reviewsGeneration_ = 0;
    int expertsGeneration_ = 0;
    std::vector<CustomerReview> reviews_;
    std::vector<ExpertProfile> experts_;

    QAbstractButton* reviewsTab_ = nullptr;
    QAbstractButton* expertsTab_ = nullptr;
    QWidget* reviewsSummary_ = nullptr;
    QLabel* reviewsSummaryText_ = nullptr;
    // Before the reviews' summary: a star outline while they load, the average's stars once
    // real reviews are shown.
    QLabel* reviewsLoadingStar_ = nullptr;
    // The info mark of the note that the reviews shown are samples.
    QLabel* reviewsNoteMark_ = nullptr;
    QWidget* reviewsStars_ = nullptr;
    QAbstractButton* reviewsRetry_ = nullptr;
    QWidget* expertsSummary_ = nullptr;
    QLabel* expertsSummaryText_ = nullptr;
    QAbstractButton* expertsRetry_ = nullptr;
    QAbstractButton* allReviews_ = nullptr;
    QAbstractButton* allExperts_ = nullptr;
    QStackedWidget* cards_ = nullptr;
    QWidget* reviewSkeleton_ = nullptr;
    QWidget* expertSkeleton_ = nullptr;
    AutoCarousel* reviewRow_ = nullptr;
    AutoCarousel* expertRow_ = nullptr;
    QAbstractButton* writeReview_ = nullptr;
    QWidget* inbox_ = nullptr;
    QLabel* position_ = nullptr;
    HeroIconButton* pausePlay_ = nullptr;
    HeroIconButton* previous_ = nullptr;
    HeroIconButton* next_ = nullptr;
    // The theme the colours were last taken from: none before the first.
    std::optional<bool> themedDark_;
    QLabel* expertsMark_ = nullptr;
    framework::ListenerHandle mediaListener_;
    framework::ListenerHandle marksListener_;
    struct SeeAllPlacement {
        QWidget* row = nullptr;
        QHBoxLayout* summaryLine = nullptr;
        QHBoxLayout* ownLine = nullptr;
        QAbstractButton* button = nullptr;
        // What moves between the lines: the button inside the scope that follows the mouse.
        QWidget* item = nullptr;
        framework::ListenerHandle hover;
        QString label;
        bool sharesLine = true;
    };
    SeeAllPlacement seeAll_[2];
};

// The card area's height: 262 + 300 × max(0, text scale − 1).
int communityCardAreaHeight(double textScale);

// Whether a see-all button whose label is `labelWidth` wide (in the bold label style) shares
// the summary's line in a row `rowWidth` wide: the button takes the label plus 50 (arrow, gap
// and inner spacing), and the summary keeps at least 150 × the text scale.
bool seeAllSharesSummaryLine(double rowWidth, double labelWidth, double textScale);

// The community preview with the installed actions (see installCommunityPreviewActions), in the
// form the home screen's slot takes.
QWidget* buildCommunityPreviewSlot(QWidget* parent, framework::ValueNotifier<bool>& isActiveTab);

// The builder the home screen places (keyed "home-community"), with the loads in force.
QWidget* buildCommunityPreview(QWidget* parent, CommunityPreviewActions actions,
                               bool activeTab = true);

}  // namespace quillmark
