#pragma once
// The app shell the root gate shows once start-up is done: four sections (home, tools, services,
// profile) kept alive in one stack, and the six-entry navigation (bottom dock on compact
// windows, side rail otherwise). It loads the signed-in account for the home header, publishes
// the visible section in `currentMainPage`, publishes the keyboard shortcuts' target, and after
// its first frame marks the app ready, runs the storage set-up check and hooks up files handed
// in from outside on "quillmark/external_files".
//
// Pages and actions that other parts of the program own come in through `MainShellPages`;
// an absent page shows a plain "not available in this build" note.

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "framework/listenable.h"
#include "shell/home/home_screen.h"
#include "shell/seams/auth_session.h"

class QStackedWidget;

namespace quillmark {

namespace embedding {
class BinaryMessenger;
}

class AdaptiveNavigationScaffold;
class ToolSessionManager;
struct AppShortcutTarget;

// What the account hub of the profile section is given.
struct AccountHubInputs {
    std::function<void()> signOut;
    std::optional<AuthSession> session;
    // Takes the new avatar address.
    std::function<void(const std::string& address)> avatarChanged;
    std::chrono::milliseconds messageDuration{4000};
};

struct MainShellPages {
    using PageBuilder = std::function<QWidget*(QWidget* parent)>;
    using Action = std::function<framework::Future<void>(QWidget* context)>;

    // The all-tools catalogue page (section 1).
    PageBuilder toolsPage;
    // The expert services page (section 2).
    PageBuilder servicesPage;
    // The account hub (section 3); rebuilt when the session changes.
    std::function<QWidget*(QWidget* parent, const AccountHubInputs& inputs)> accountHub;

    Action openToolSearch;
    Action openRunningToolsPanel;
    Action openGettingStarted;
    Action openSettings;

    // The stored session; the session service's by default.
    SessionLoader loadAuthSession;
    // Stores a new avatar address for the session; the session service's by default.
    std::function<framework::Future<void>(const std::string& address)> updateAvatarUrl;
    // Starts reading the recent tools; the local list's by default.
    std::function<framework::Future<void>()> loadRecentTools;
    // The storage set-up check run after the first frame (nothing to check when empty).
    Action checkStorageSetup;
    // Routes the files queued on the native side to the tools (nothing routed when empty).
    std::function<void(QWidget* context)> drainExternalFiles;
    // The selection click before a section change; the platform feedback by default.
    std::function<void()> selectionClick;

    HomeScreenSlots home;
    // The running tool sessions; the app-wide manager by default.
    ToolSessionManager* sessions = nullptr;
    // The messenger of "quillmark/external_files"; the runner's by default (none: not hooked).
    embedding::BinaryMessenger* messenger = nullptr;
};

// While the shell is shown and shows a section other than home (0), a change of the running
// tools (a tool opens, closes or comes to front) selects the home section. The listener stays
// as long as the handle.
[[nodiscard]] framework::ListenerHandle returnHomeOnSessionChange(
    ToolSessionManager& manager, std::function<bool()> shellShown,
    std::function<int()> selectedSection, std::function<void(int)> selectSection);

// The process-wide seams, filled before the root gate shows the shell.
MainShellPages& mainShellPages();

// The last shell's context for files handed in from outside (null when it is gone).
QWidget* externalFilesContext();

class MainNavigationShell : public QWidget {
    Q_OBJECT
  public:
    MainNavigationShell(std::function<void()> signOut, MainShellPages pages = mainShellPages(),
                        QWidget* parent = nullptr);
    ~MainNavigationShell() override;

    int selectedSection() const { return section_; }
    // Asks for the selection click, then shows the section (0 home, 1 tools, 2 services,
    // 3 profile).
    void selectSection(int section);
    const std::optional<AuthSession>& session() const { return session_; }
    HomeScreen* homeScreen() const { return home_; }
    QWidget* sectionPage(int section) const;
    AdaptiveNavigationScaffold* scaffold() const { return scaffold_; }
    std::shared_ptr<AppShortcutTarget> shortcutTarget() const { return target_; }
    // Replaces the session's avatar address and stores it.
    void avatarChanged(const std::string& address);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void build();
    QWidget* buildAccountHub();
    void refreshNavigation();
    void afterFirstFrame();
    void hookUpExternalFiles();
    void publishPage();
    // Called when the stored session is in the header and when the shell is ready: once both
    // are, and the frame showing them is painted, the start-up trace reports the home usable.
    void homeStepDone();

    std::function<void()> signOut_;
    MainShellPages pages_;
    int section_ = 0;
    std::optional<AuthSession> session_;
    std::shared_ptr<AppShortcutTarget> target_;
    AdaptiveNavigationScaffold* scaffold_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    HomeScreen* home_ = nullptr;
    QWidget* account_ = nullptr;
    bool firstFrameAsked_ = false;
    int homeSteps_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    framework::ListenerHandle minimiseSub_;
    framework::ListenerHandle sessionsSub_;
};

}  // namespace quillmark
