#pragma once
// The update offer's body: the new version with its size and date, the lock line of a required
// update, the first release notes, and the buttons. In link mode (this build) the update button
// opens the service's download page in the browser; a failed opening says so and turns the
// button into a retry. In in-app mode (when the build allows it and the offer has an accepted
// installer) the button downloads, verifies and starts the installer, with progress, cancelling
// and error texts; while a step runs the offer cannot be put away.
// Controls by key: "update-offer-body", "update-offer-title", "update-offer-subtitle",
// "update-offer-lock", "update-offer-notes" (lines "update-offer-note-0".."-3"),
// "update-offer-error", "update-offer-update", "update-offer-later", and in in-app mode
// "update-progress" (text "update-progress-text", bar "update-progress-bar"),
// "update-offer-cancel", "update-offer-website".

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/subscription.h"
#include "services/updates/update_check_installer.h"
#include "shell/seams/update_check.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace quillmark {

// At most four release-note lines of a changelog: split at line breaks and at bullets ("•",
// "·") that stand first or after white space; each piece loses a leading dash, star or bullet
// with its blanks and is trimmed; empty pieces are dropped.
std::vector<std::string> releaseNoteLines(const std::string& changelog);

// "নতুন সংস্করণ " + the version in Bengali digits, or "নতুন সংস্করণ" alone without one.
std::string updateOfferTitle(const AppUpdateEntry& entry);
// The size (when above 0) and the date (a Bengali date when it reads as a date-time, else as
// sent), joined by " · "; empty when neither is there.
std::string updateOfferSubtitle(const AppUpdateEntry& entry);
// What the offer says after a failed in-app installation with this WindowsUpdateException code.
std::string updateErrorText(const std::string& code);

// The in-app installation steps of an offer.
enum class UpdateInstallPhase { downloading, verifying, launching };

class UpdateOfferBody : public QWidget {
    Q_OBJECT
  public:
    // Opens a link in the browser; true when the desktop reports success.
    using LinkLauncher = std::function<framework::Future<bool>(const std::string& link)>;

    // The two steps of an in-app installation; empty ones are downloadInstaller and
    // launchInstaller.
    struct InstallSteps {
        std::function<framework::Future<std::string>(
            const WindowsUpdateEntry&, std::shared_ptr<InstallCancelToken>,
            std::function<void(std::int64_t, std::int64_t)>)>
            download;
        std::function<framework::Future<InstallerLaunchAnswer>(const std::string& installer,
                                                               const WindowsUpdateEntry&)>
            launch;
    };

    // `launch`: the runner's URL launcher when empty.
    explicit UpdateOfferBody(UpdateOffer offer, LinkLauncher launch = LinkLauncher(),
                             QWidget* parent = nullptr, InstallSteps steps = InstallSteps());
    ~UpdateOfferBody() override;

    bool linkFailed() const { return linkFailed_; }
    bool inAppMode() const { return inApp_; }
    std::optional<UpdateInstallPhase> phase() const { return phase_; }
    // Opens the download page; afterwards the body shows whether that failed.
    framework::Future<void> openDownloadPage();
    // In-app mode: downloads the installer, hands it to the native updater and shows each step;
    // a failure shows its text, a cancel shows none.
    void startInAppUpdate();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();
    QWidget* progressBlock();
    void installFailed(std::exception_ptr error);
    void guardPops();

    UpdateOffer offer_;
    LinkLauncher launch_;
    InstallSteps steps_;
    bool inApp_ = false;
    bool linkFailed_ = false;
    std::optional<UpdateInstallPhase> phase_;
    std::int64_t received_ = 0;
    int lastPercent_ = -1;
    std::optional<std::string> errorText_;
    std::shared_ptr<InstallCancelToken> cancelToken_;
    framework::Subscription popGuard_;
    QVBoxLayout* dynamic_ = nullptr;
    QPushButton* primary_ = nullptr;
    QPushButton* later_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* website_ = nullptr;
    std::shared_ptr<bool> alive_;
};

// Fills the app-wide offer body slot with UpdateOfferBody.
void installUpdateOfferBody();

}  // namespace quillmark
