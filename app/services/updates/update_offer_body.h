#pragma once
// The update offer's body: the new version with its size and date, the lock line of a required
// update, the first release notes, and the buttons. The update button opens the service's
// download page in the browser; a failed opening says so and turns the button into a retry.
// Controls by key: "update-offer-body", "update-offer-title", "update-offer-subtitle",
// "update-offer-lock", "update-offer-notes" (lines "update-offer-note-0".."-3"),
// "update-offer-error", "update-offer-update", "update-offer-later".

#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "services/updates/update_check.h"

class QLabel;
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

class UpdateOfferBody : public QWidget {
    Q_OBJECT
  public:
    // Opens a link in the browser; true when the desktop reports success.
    using LinkLauncher = std::function<framework::Future<bool>(const std::string& link)>;

    // `launch`: the runner's URL launcher when empty.
    explicit UpdateOfferBody(UpdateOffer offer, LinkLauncher launch = LinkLauncher(),
                             QWidget* parent = nullptr);
    ~UpdateOfferBody() override;

    bool linkFailed() const { return linkFailed_; }
    // Opens the download page; afterwards the body shows whether that failed.
    framework::Future<void> openDownloadPage();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuild();

    UpdateOffer offer_;
    LinkLauncher launch_;
    bool linkFailed_ = false;
    QVBoxLayout* dynamic_ = nullptr;
    QPushButton* primary_ = nullptr;
    std::shared_ptr<bool> alive_;
};

// Fills the app-wide offer body slot with UpdateOfferBody.
void installUpdateOfferBody();

}  // namespace quillmark
