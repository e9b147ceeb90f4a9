#pragma once
// The card that shows the installed version and lets the user ask whether a newer build
// exists: idle, checking, up to date or failed, with the found update offered through the
// update sheet. An outcome returns to idle 3 s later.

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/enums/home_enums.h"
#include "shell/kits/ink_overlay.h"
#include "shell/seams/update_check.h"

class QLabel;
class QVariantAnimation;

namespace quillmark {

class CatalogueGlyphView;
class UpdateNewBadge;
class UpdateStatusBadge;
class UpdateVersionRows;
namespace framework {
class AnimationController;
}

// The installed version text ("<version> (<build>)") and the last check time, either of which
// may be unknown.
struct AppVersionInfo {
    std::optional<QString> versionText;
    std::optional<QDateTime> lastCheck;
};

// What the card reaches outside itself; each member left empty takes the app's default.
struct UpdateCardEnvironment {
    // The installed version and last check (default: `loadAppVersionInfo` with this
    // environment's last check time).
    std::function<framework::Future<AppVersionInfo>()> loadVersionInfo;
    // Asks the service (default: the app-wide update checker).
    std::function<framework::Future<std::optional<UpdateCheckResult>>()> checkForUpdate;
    // The recorded time of the last check (default: none known).
    std::function<framework::Future<std::optional<QDateTime>>()> lastCheckTime;
    // Offers the update; completes when the offer is closed (default: the update sheet).
    std::function<framework::Future<void>(QWidget* context, const UpdateOffer& offer)>
        showUpdateDialog;
    // Starts a one-shot timer and answers its cancel action (default: a framework timer).
    std::function<std::function<void()>(std::chrono::milliseconds, std::function<void()>)>
        startTimer;
    // Hides the current floating message and shows `message` for 4 s (default: the nearest
    // message host's snack bar).
    std::function<void(QWidget* context, const QString& message)> showMessage;
};

// The app-wide environment the cards take when built without one (the updates layer fills it).
UpdateCardEnvironment& updateCardEnvironment();

// What a card shows when it starts: the installed version name, " (", the build number and ")"
// from the runner's package information, and the time of the last update check from
// `lastCheckTime` (none when it is empty). When either cannot be read, neither is given.
framework::Future<AppVersionInfo> loadAppVersionInfo(
    std::function<framework::Future<std::optional<QDateTime>>()> lastCheckTime);

// The offer of a check's answer: its prompt entry, whether it is required, its Windows entry.
UpdateOffer updateOfferOf(const UpdateCheckResult& result);

class UpdateCheckCard : public QWidget {
    Q_OBJECT
  public:
    explicit UpdateCheckCard(QWidget* parent = nullptr);
    UpdateCheckCard(UpdateCardEnvironment environment, QWidget* parent);
    ~UpdateCheckCard() override;

    home::CheckState status() const { return status_; }
    const std::optional<UpdateOffer>& updateOffer() const { return offer_; }
    const std::optional<QDateTime>& lastCheck() const { return lastCheck_; }
    QString titleText() const;
    QString subtitleText() const;
    QString installedVersionText() const;

    // Runs one check (nothing while one runs); completes when the outcome is shown and, with an
    // update, when its offer is closed.
    framework::Future<void> checkNow();
    // Sets the status, shows the message for 4 s and returns to idle 3 s later.
    void showOutcome(home::CheckState status, const QString& message);

    static QString titleFor(home::CheckState status, bool hasOffer);
    static QString subtitleFor(home::CheckState status, bool hasOffer);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void build();
    void refresh();
    void cancelReset();
    void setSpinning(bool spinning);
    // Keeps the soft shadow under the card: a sibling behind it, as large as the card and its
    // blur, following the card's place and visibility.
    void placeShadow();
    // What lies behind the card, blurred: each enclosing widget's own painting under the card's
    // area (none of their children, the card among them), made again when the card moves,
    // resizes or shows.
    void refreshBackdrop();

    UpdateCardEnvironment env_;
    home::CheckState status_ = home::CheckState::idle;
    std::optional<UpdateOffer> offer_;
    std::optional<QDateTime> lastCheck_;
    std::optional<QString> versionText_;
    std::function<void()> cancelReset_;
    UpdateStatusBadge* badge_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    CatalogueGlyphView* arrow_ = nullptr;
    UpdateNewBadge* newBadge_ = nullptr;
    UpdateVersionRows* rows_ = nullptr;
    QVariantAnimation* spinner_ = nullptr;
    std::unique_ptr<framework::AnimationController> glow_;
    std::unique_ptr<framework::AnimationController> success_;
    std::unique_ptr<framework::AnimationController> found_;
    framework::ListenerHandle glowListener_;
    framework::ListenerHandle successListener_;
    framework::ListenerHandle foundListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QPointer<QWidget> shadow_;
    kit::InkOverlay* ink_ = nullptr;
    bool pressed_ = false;
    QImage backdrop_;
};

}  // namespace quillmark
