#pragma once
// The account hub: the profile tab of the home shell. It shows who is signed in (picture, name,
// e-mail), six quick links with unread badges, the expert card, grouped rows (picture, work,
// settings, support), the update check card, the logout button and the way into account
// deletion; one list on compact and medium windows, two panes on wide ones. Its own logic:
// links in the external browser with a failure message, the help sheet, the about dialog, the
// logout confirmation, and the profile picture (sheet, choose, upload, view, remove).

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/seams/auth_session.h"

namespace quillmark {

// What the home shell hands the page each time it builds its tabs.
struct ProfilePageInputs {
    std::optional<AuthSession> session;
    // Takes the new address after an upload (or the empty text after a removal); the home
    // shell replaces its session copy and stores the address.
    std::function<void(const std::string& address)> avatarChanged;
    // Signs out and rebuilds the root gate.
    std::function<void()> signOutAndRebuild;
    std::chrono::milliseconds messageDuration{4000};
};

// What the page reaches outside itself. Members left empty take the app's defaults (see
// `withProfileDefaults`); a page that other parts of the program own and that is missing leaves
// its control inert.
struct ProfilePageEnvironment {
    using Action = std::function<void(QWidget* context)>;
    using Builder = std::function<QWidget*(QWidget* parent)>;
    // Opens an address; true when it was opened.
    using LinkOpener = std::function<framework::Future<bool>(const std::string& address)>;
    // A card whose links open through the page's own opener.
    using LinkedBuilder = std::function<QWidget*(QWidget* parent, LinkOpener openLink)>;

    // The local picture file the page starts with (default: the session service's).
    std::function<framework::Future<std::optional<std::string>>()> localPictureFile;
    // Choosing a picture (default: pickAvatarImage).
    std::function<framework::Future<std::optional<std::string>>()> pickPicture;
    std::function<framework::Future<std::optional<std::string>>(const std::string& path,
                                                                const std::string& authorization)>
        uploadPicture;
    std::function<framework::Future<void>(const std::string& authorization)> deleteServerPicture;
    // Removes the local picture file (default: the session service's).
    std::function<framework::Future<void>()> removeLocalPicture;
    // The picture at the session's avatar address, none when it cannot be had (default: fetched
    // over the network once per address and run, failures not kept).
    std::function<framework::Future<std::optional<QImage>>(const std::string& address)>
        loadAddressPicture;
    // Opens an address in the default browser; true when it opened.
    std::function<framework::Future<bool>(const std::string& address)> launchUri;

    Action openMessages;
    Action openNotices;
    Action openExperts;
    Action openReviews;
    Action openSettings;
    // The service owner's forced-update rules console; its row shows only when set, and where
    // the service is asked, only while it answers that the signed-in user may read the rules.
    Action openUpdateRules;
    // Whether the signed-in user owns the service (may read its update rules); asked each time
    // the page shows. Unset: the row shows whenever the console is wired.
    std::function<framework::Future<bool>()> ownsService;
    // Pushes the account deletion page for the session; `afterDeletion` runs once the account is
    // gone.
    std::function<void(QWidget* context, const AuthSession& session,
                       std::function<void()> afterDeletion)>
        openAccountDeletion;
    Action showLicences;

    LinkedBuilder expertCard;
    Builder updateCard;
    Builder supportPanel;

    // The installed version text (Bengali digits applied by the page); a failure gives an empty
    // one.
    std::function<framework::Future<std::string>()> versionText;
    std::string privacyLink;
    std::string tutorialLink;
    // The privacy row's subtitle: the maker's web address.
    std::string webHostName;

    framework::ValueNotifier<int>* unreadMessages = nullptr;
    framework::ValueNotifier<int>* unreadNotices = nullptr;
};

// The environment with every empty member filled with the app's default.
ProfilePageEnvironment withProfileDefaults(ProfilePageEnvironment environment);

class ProfilePage : public QWidget {
    Q_OBJECT
  public:
    ProfilePage(ProfilePageInputs inputs, ProfilePageEnvironment environment,
                QWidget* parent = nullptr);
    ~ProfilePage() override;

    const std::optional<std::string>& localPictureFile() const { return localPicture_; }
    bool uploading() const { return uploading_; }
    const std::optional<AuthSession>& session() const { return inputs_.session; }
    // Whether the page shows two panes.
    bool wideLayout() const { return wide_; }

    // Replaces the snack bar that shows with `text` for 4 s.
    void showMessage(const QString& text);
    framework::Future<bool> launchUri(const std::string& address);
    // Opens the address; "লিংকটি খোলা যায়নি" when it does not open.
    framework::Future<void> openLink(const std::string& address);

    framework::Future<void> showPictureSheet();
    framework::Future<void> choosePicture();
    framework::Future<void> uploadPicture(const std::string& path);
    framework::Future<void> removePicture();
    framework::Future<void> viewPicture();

    framework::Future<void> showHelp();
    framework::Future<void> showAbout();
    framework::Future<void> confirmLogout();
    void openAccountDeletion();
    void openSettings();
    void openNotices();

    // Builds the body again (state kept).
    void rebuild();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // A change of the theme's colours builds the page again in them (its rows take their colours
    // when they are made), keeping where each list was scrolled to.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildHeader();
    QWidget* buildQuickLinks();
    std::vector<QWidget*> buildStartItems();
    std::vector<QWidget*> buildEndItems();
    void setUploading(bool uploading);
    void setLocalPicture(std::optional<std::string> path);
    bool isWideNow() const;
    bool isCompactNow() const;
    // The about dialog with the version text as it is shown.
    framework::Future<void> showAboutDialog(const std::string& version);

    ProfilePageInputs inputs_;
    ProfilePageEnvironment env_;
    std::optional<std::string> localPicture_;
    bool uploading_ = false;
    bool wide_ = false;
    // A compact window's one list takes the whole width; a medium window's is held to 640.
    bool compact_ = false;
    // The service said the user owns it; the owner's rows show only then.
    bool owner_ = false;
    QWidget* body_ = nullptr;
    bool rebuildQueued_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The help sheet of the account hub: a bottom sheet ("help-sheet") on compact windows, else the
// adaptive sheet ("help-dialog") whose content is "help-sheet".
framework::Future<void> showProfileHelp(QWidget* context,
                                        const ProfilePageEnvironment::Builder& supportPanel);

}  // namespace quillmark
