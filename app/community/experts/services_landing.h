#pragma once
// The services section of the home shell ("প্রফেশনাল সার্ভিস"): the invitation to pick a service
// category, the featured verified experts, the three steps of taking a service, the invitation
// to experts to join, and help over WhatsApp. Its loads start when it is first shown and live as
// long as the page, so switching sections keeps them; a refresh starts them again.

#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "community/experts/expert_records.h"
#include "community/experts/services_tab_data.h"
#include "framework/future.h"
#include "framework/listenable.h"

class QVBoxLayout;

namespace quillmark::framework {
class ThemeHost;
}

namespace quillmark::experts {

struct ServicesLandingLinks {
    // The directory the landing asks (the app-wide one when null).
    quillmark::ExpertDirectory* directory = nullptr;
    // Each of these has the app's own page when empty.
    std::function<void(QWidget* context, std::optional<ExpertQuery> query)> openDirectory;
    std::function<void(QWidget* context, const ExpertProfile& expert)> openProfile;
    std::function<void(QWidget* context)> openMessages;
    std::function<void(QWidget* context)> openSupportChat;
    // The become-an-expert entry; the join invitation is shown without an action while empty.
    std::function<void(QWidget* context)> joinAsExpert;
};

class ServicesLanding : public QWidget {
    Q_OBJECT
  public:
    explicit ServicesLanding(ServicesLandingLinks links = {}, QWidget* parent = nullptr);
    ~ServicesLanding() override;

    // Empties the per-category counts and starts the categories, the featured experts and the
    // total again; completes when those three have.
    framework::Future<void> refresh();

    bool started() const { return started_; }
    bool wideLayout() const { return wide_; }
    // Categories asked a count for, in the order first asked.
    const std::vector<std::string>& countedSlugs() const { return countedSlugs_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void start();
    void rebuild();
    // A theme switched while the page is kept: its ground, bar and content in the new colours,
    // with what it has loaded.
    void followTheme();
    QWidget* buildBar();
    QWidget* buildGroupA(QWidget* parent);
    QWidget* buildGroupB(QWidget* parent);
    QWidget* buildGroupC(QWidget* parent);
    framework::Future<int> countFor(const std::string& slug);
    quillmark::ExpertDirectory& directory();

    ServicesLandingLinks links_;
    bool started_ = false;
    bool wide_ = false;
    framework::Future<std::vector<NamedItem>> categories_;
    framework::Future<std::vector<quillmark::ExpertProfile>> featured_;
    framework::Future<std::optional<long long>> total_;
    std::map<std::string, framework::Future<int>> categoryCounts_;
    std::vector<std::string> countedSlugs_;
    QVBoxLayout* contentHolder_ = nullptr;
    QWidget* content_ = nullptr;
    QWidget* bar_ = nullptr;
    // The join invitation outlives the content's rebuilds, so that its look passes to a new
    // theme rather than starting in it.
    QWidget* joinBanner_ = nullptr;
    const framework::ThemeHost* watchedTheme_ = nullptr;
    framework::ListenerHandle themeListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// "<n> জন বিশেষজ্ঞ যুক্ত আছেন" in Bengali digits, or "সারা দেশের বিশেষজ্ঞ" without a total.
QString landingTotalText(const std::optional<long long>& total);

}  // namespace quillmark::experts
