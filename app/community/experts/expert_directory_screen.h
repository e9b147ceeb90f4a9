#pragma once
// The expert directory: the experts of the service page by page, narrowed by division, district,
// upazila, service category and verification, and searched by name, designation, institution or
// place among the loaded experts. A card opens the expert's profile page.

#include <QString>
#include <QWidget>
#include <any>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "community/experts/expert_records.h"
#include "community/experts/services_tab_data.h"
#include "framework/future.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace quillmark {
class CommunityRestClient;
class PullRefreshScroll;
}  // namespace quillmark

namespace quillmark::experts {

class ExpertDirectoryScreen : public QWidget {
    Q_OBJECT
  public:
    // `client`: the shared community client when null.
    explicit ExpertDirectoryScreen(std::optional<ExpertQuery> initialQuery = std::nullopt,
                                   CommunityRestClient* client = nullptr,
                                   QWidget* parent = nullptr);
    ~ExpertDirectoryScreen() override;

    const ExpertQuery& query() const { return query_; }
    const std::vector<ExpertProfile>& experts() const { return experts_; }
    std::int64_t total() const { return total_; }
    bool loading() const { return loading_; }
    bool loadingMore() const { return loadingMore_; }
    bool hasMore() const { return hasMore_; }
    const std::optional<QString>& error() const { return error_; }
    const QString& searchText() const { return searchText_; }
    int generation() const { return generation_; }
    const std::vector<QString>& divisionChoices() const { return divisionChoices_; }
    const std::vector<QString>& districtChoices() const { return districtChoices_; }
    const std::vector<QString>& upazilaChoices() const { return upazilaChoices_; }
    const std::vector<NamedItem>& categories() const { return categories_; }
    const std::optional<QString>& chosenDivision() const { return chosenDivision_; }
    const std::optional<QString>& chosenDistrict() const { return chosenDistrict_; }

    // The loaded experts the search text matches, in load order.
    std::vector<ExpertProfile> visibleExperts() const;

    // A new first-page load; the answers of older loads are dropped.
    framework::Future<void> reload(bool forceRefresh = false);
    framework::Future<void> loadMore();
    framework::Future<void> pickDivision();
    framework::Future<void> pickDistrict();
    framework::Future<void> pickUpazila();
    framework::Future<void> pickCategory();
    void toggleVerified();
    void clearFilters();
    void setSearchText(const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;
    // F5 reloads from the service, as pulling the list down does on touch screens.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void loadFilterLists();
    void refreshUpazilaChoices();
    void rebuild();
    QWidget* buildChips();
    QWidget* buildBody();
    void maybeLoadMoreOnScroll();
    void openProfile(const ExpertProfile& expert);
    CommunityRestClient& client();

    CommunityRestClient* client_;
    ExpertQuery query_;
    std::vector<ExpertProfile> experts_;
    std::int64_t total_ = 0;
    bool loading_ = true;
    bool loadingMore_ = false;
    bool hasMore_ = false;
    std::optional<QString> error_;
    QString searchText_;
    int generation_ = 0;
    std::vector<QString> divisionChoices_;
    std::vector<QString> districtChoices_;
    std::vector<QString> upazilaChoices_;
    std::vector<NamedItem> categories_;
    // The state each filter chip showed when the chip row was last built, by the chip's key.
    std::map<QString, bool> chipStates_;
    std::optional<QString> chosenDivision_;
    std::optional<QString> chosenDistrict_;
    bool started_ = false;

    QLineEdit* search_ = nullptr;
    QToolButton* searchClear_ = nullptr;
    QVBoxLayout* chipsHolder_ = nullptr;
    QWidget* chips_ = nullptr;
    QVBoxLayout* bodyHolder_ = nullptr;
    QWidget* body_ = nullptr;
    PullRefreshScroll* scroll_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Pushes the directory on the nearest navigator; completes when it is closed.
framework::Future<std::any> openExpertDirectory(QWidget* context,
                                                std::optional<ExpertQuery> initialQuery = {},
                                                CommunityRestClient* client = nullptr);

}  // namespace quillmark::experts
