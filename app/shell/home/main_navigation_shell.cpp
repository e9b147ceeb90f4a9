/*
 * Holds the app's four root sections in a stack, with navigation around it, and ties them to the
 * session, the running tools, the keyboard shortcuts and files from outside. The constructor fills
 * in missing hooks, builds the pages, then starts the loads and subscriptions that act on them.
 * Section changes go through selectSection(), which keeps the stack, the home inputs, the
 * navigation and the published page in step. The first show starts a second phase after its frame:
 * an optional storage check, the external files hook-up, then the ready signal. Deferred callbacks
 * hold a weak reference to alive_ and give up once the shell is gone.
 */
#include "shell/home/main_navigation_shell.h"

#include <time.h>
#include <unistd.h>

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "embedding/method_channel.h"
#include "framework/frame_scheduler.h"
#include "framework/keys.h"
#include "shell/app_host.h"
#include "shell/app_observables.h"
#include "shell/app_services.h"
#include "shell/frame/app_style.h"
#include "shell/home/adaptive_navigation_scaffold.h"
#include "shell/home/home_layout.h"
#include "shell/home/nav_bars.h"
#include "shell/common/platform_feedback.h"
#include "shell/settings/local_lists.h"
#include "shell/tabs/app_shortcut_target.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark {

namespace {

const char* const kExternalFilesChannel = "quillmark/external_files";

QPointer<QWidget>& externalContextSlot() {
    // A QPointer turns null by itself when the widget is destroyed, so callers of
    // externalFilesContext() must expect null.
    static QPointer<QWidget> slot;
    return slot;
}

// A plain note where a page of this build is missing.
QWidget* unavailablePage(QWidget* parent, const QString& key) {
    auto* page = new QWidget(parent);
    framework::setKey(page, key);
    auto* column = new QVBoxLayout(page);
    auto* label = new QLabel(QStringLiteral("এই অংশটি এই সংস্করণে নেই।"), page);
    framework::setKey(label, QStringLiteral("page-not-available"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font(QStringLiteral("SolaimanLipi"));
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, paletteOf(parent).mutedText);
    label->setPalette(pal);
    column->addWidget(label);
    return page;
}

// Milliseconds since this process started, as the kernel recorded its start (so that loading
// the program and its libraries counts); -1 when that cannot be read.
long long millisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)),
                           std::istreambuf_iterator<char>());
    // The command name may hold blanks and parentheses: fields count from the last ")".
    const size_t close = text.rfind(')');
    // Covers an unreadable file, whose text is empty, and keeps substr() from starting past the
    // end. Two characters are skipped, the parenthesis and the blank, so the next field read is
    // number 3.
    if (close == std::string::npos || close + 2 > text.size()) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) {  // the start time is field 22
        if (!(fields >> field)) return -1;
    }
    const long ticks = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (ticks <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
    // The field counts clock ticks since boot: 12345 at 100 ticks a second is 123450 ms. With the
    // boot clock at 130.5 s the process is 7050 ms old.
    const long long start = std::strtoll(field.c_str(), nullptr, 10) * 1000 / ticks;
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000 - start;
}

// With QUILLMARK_TRACE_STARTUP=1 (the start-up benchmark) the steps to a usable home are
// reported on standard error as "<step>-ms <n>", each once per process: "home-session" (the
// stored session in the header), "home-shell" (the shell ready) and "home-ready" (the frame
// after both painted).
void traceStartupStep(const char* step) {
    static std::set<std::string> traced;
    const char* value = std::getenv("QUILLMARK_TRACE_STARTUP");
    // The insertion comes last, so a step is marked as traced only when tracing is on.
    if (value == nullptr || std::strcmp(value, "1") != 0 || !traced.insert(step).second) return;
    std::fprintf(stderr, "%s-ms %lld\n", step, millisecondsSinceProcessStart());
    std::fflush(stderr);
}

}  // namespace

MainShellPages& mainShellPages() {
    // The shell takes its pages by value, so a change made here later does not reach a shell that
    // already exists.
    static MainShellPages pages;
    return pages;
}

QWidget* externalFilesContext() {
    return externalContextSlot().data();
}

MainNavigationShell::MainNavigationShell(std::function<void()> signOut, MainShellPages pages,
                                         QWidget* parent)
    : QWidget(parent), signOut_(std::move(signOut)), pages_(std::move(pages)) {
    framework::setKey(this, QStringLiteral("main-navigation-shell"));
    // The defaults must be in place before build(), which hands pages_.home and the session
    // manager on to the widgets. The manager is held as a plain pointer and must outlive the
    // shell.
    if (!pages_.sessions) pages_.sessions = &toolSessionManager();
    // The program hands in the stored session and the avatar's store; without them nobody is
    // signed in here.
    if (!pages_.loadAuthSession) {
        pages_.loadAuthSession = [] {
            return framework::readyFuture(std::optional<AuthSession>());
        };
    }
    if (!pages_.loadRecentTools) pages_.loadRecentTools = [] { return loadRecentTools(); };
    if (!pages_.selectionClick) pages_.selectionClick = [] { selectionClickFeedback(); };
    if (!pages_.messenger) pages_.messenger = appHost().messenger;
    if (!pages_.home.openGettingStarted && pages_.openGettingStarted) {
        auto open = pages_.openGettingStarted;
        pages_.home.openGettingStarted = [open](QWidget* context) { open(context); };
    }

    // The pages must exist before the session load starts, since its completion writes to home_
    // and replaces account_.
    build();

    // 1. The stored session, for the header and the account hub.
    std::weak_ptr<bool> alive = alive_;
    pages_.loadAuthSession().onComplete(
        [this, alive](const framework::Future<std::optional<AuthSession>>& loaded) {
            if (alive.expired()) return;
            // session_ stays empty, and the session step is not counted towards "home-ready".
            if (loaded.hasError()) return;  // no user in the header
            session_ = loaded.value();
            traceStartupStep("home-session");
            homeStepDone();
            HomeScreenInputs inputs;
            inputs.headerAction = [this] { selectSection(3); };
            inputs.avatarAddress =
                session_ ? QString::fromStdString(session_->avatarUrl) : QString();
            inputs.displayName =
                session_ ? QString::fromStdString(session_->displayName) : QString();
            inputs.isActiveTab = section_ == 0;
            home_->setInputs(inputs);
            // The hub gets the session only through its inputs when it is built, so a new one
            // takes the place of the signed-out one.
            if (account_) {
                QWidget* fresh = buildAccountHub();
                // The new hub takes index 3 and pushes the old one to 4. Removing a page does not
                // delete it and can change the current page, hence the deleteLater() and the index
                // set again at the end.
                stack_->insertWidget(3, fresh);
                stack_->removeWidget(account_);
                account_->deleteLater();
                account_ = fresh;
                stack_->setCurrentIndex(section_);
            }
        });
    // 2. The recent tools.
    pages_.loadRecentTools();
    // 3. Minimising a tool always lands on the home section.
    minimiseSub_ = pages_.sessions->minimiseCount().listen([this] {
        // The check avoids a needless selectSection(), which would also play the selection click.
        if (section_ != 0) selectSection(0);
    });
    // A tool opening, closing or coming to front also brings the shell back to home.
    sessionsSub_ = returnHomeOnSessionChange(
        *pages_.sessions, [this] { return isVisible(); }, [this] { return section_; },
        [this](int section) { selectSection(section); });
    // 4. The keyboard shortcuts' target.
    target_ = std::make_shared<AppShortcutTarget>();
    target_->context = this;
    auto opener = [](MainShellPages::Action action) -> AppShortcutTarget::Opener {
        // A missing action answers with a finished future, so the shortcut code can call each
        // opener without testing it.
        return [action](QWidget* context) {
            return action ? action(context) : framework::readyFuture();
        };
    };
    target_->openSearch = opener(pages_.openToolSearch);
    target_->openGettingStarted = opener(pages_.openGettingStarted);
    target_->openSettings = opener(pages_.openSettings);
    publishAppShortcutTarget(target_);
    publishPage();
}

framework::ListenerHandle returnHomeOnSessionChange(ToolSessionManager& manager,
                                                    std::function<bool()> shellShown,
                                                    std::function<int()> selectedSection,
                                                    std::function<void(int)> selectSection) {
    // The caller has to keep the returned handle for as long as it wants the behaviour, and the
    // callbacks must stay valid until then. An empty shellShown counts as hidden; the other two
    // callbacks are called unchecked and must be set.
    return manager.listen([shellShown = std::move(shellShown),
                           selectedSection = std::move(selectedSection),
                           selectSection = std::move(selectSection)] {
        // While the shell is hidden, session changes leave its section as it is.
        if (!shellShown || !shellShown()) return;
        if (selectedSection() != 0) selectSection(0);
    });
}

MainNavigationShell::~MainNavigationShell() {
    *alive_ = false;
    // Dropping the only strong reference makes the weak ones expire, so callbacks that arrive from
    // here on return before they touch this object.
    alive_.reset();
    mainShellReady().setValue(false);
    minimiseSub_.reset();
    sessionsSub_.reset();
    withdrawAppShortcutTarget(target_.get());
    // The handler is removed only while this shell is still the registered context; if another
    // shell has hooked itself up since, its handler stays. The QPointer still holds this object
    // here, because the QWidget part is not destroyed yet.
    if (externalContextSlot() == this && pages_.messenger) {
        embedding::MethodChannel(pages_.messenger, kExternalFilesChannel).setMethodCallHandler({});
    }
}

void MainNavigationShell::build() {
    stack_ = new QStackedWidget;
    framework::setKey(stack_, QStringLiteral("root-shell-body"));

    HomeScreenInputs inputs;
    inputs.headerAction = [this] { selectSection(3); };
    inputs.isActiveTab = true;
    home_ = new HomeScreen(inputs, pages_.home, stack_);
    stack_->addWidget(home_);
    // The order of the addWidget() calls fixes the section numbers: 0 home, 1 tools, 2 services, 3
    // account. A page that is absent, or whose factory returns null, gets a placeholder so that
    // the later numbers do not shift.
    QWidget* tools = pages_.toolsPage ? pages_.toolsPage(stack_) : nullptr;
    stack_->addWidget(tools ? tools : unavailablePage(stack_, QStringLiteral("main-tools-page")));
    QWidget* services = pages_.servicesPage ? pages_.servicesPage(stack_) : nullptr;
    stack_->addWidget(services ? services
                               : unavailablePage(stack_, QStringLiteral("main-services-page")));
    account_ = buildAccountHub();
    stack_->addWidget(account_);
    stack_->setCurrentIndex(0);

    // Runs each time the scaffold makes a bar or rail, so a new one starts with the section
    // selected at that moment and not the one at build time.
    auto destinations = [this] {
        NavActions actions;
        actions.selectSection = [this](int section) { selectSection(section); };
        actions.openSearch = [this] {
            if (pages_.openToolSearch) pages_.openToolSearch(this);
        };
        actions.openTabs = [this] {
            if (pages_.openRunningToolsPanel) pages_.openRunningToolsPanel(this);
        };
        actions.tabsBadgeSource = pages_.sessions;
        ToolSessionManager* sessions = pages_.sessions;
        // Counts at call time, through the manager and not through the shell.
        actions.tabsCount = [sessions] { return static_cast<int>(sessions->sessions().size()); };
        return navDestinations(section_, actions);
    };
    scaffold_ = new AdaptiveNavigationScaffold(
        stack_, [destinations](QWidget* parent) { return new BottomDock(destinations(), parent); },
        [destinations](QWidget* parent, AppWindowClass windowClass) {
            return new SideRail(destinations(), windowClass != AppWindowClass::medium, parent);
        },
        this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold_);
}

// Used by build() and again when the session arrives. It needs stack_ as the parent and never
// returns null, so section 3 always has a page.
QWidget* MainNavigationShell::buildAccountHub() {
    if (!pages_.accountHub) return unavailablePage(stack_, QStringLiteral("main-account-page"));
    AccountHubInputs inputs;
    inputs.signOut = signOut_;
    inputs.session = session_;
    inputs.avatarChanged = [this](const std::string& address) { avatarChanged(address); };
    QWidget* hub = pages_.accountHub(stack_, inputs);
    return hub ? hub : unavailablePage(stack_, QStringLiteral("main-account-page"));
}

void MainNavigationShell::avatarChanged(const std::string& address) {
    // Without a session there is no user to update, so the address is dropped and nothing is
    // stored.
    if (!session_) return;
    // The held session changes first, because selectSection() fills the header from it and would
    // otherwise bring the old picture back.
    session_->avatarUrl = address;
    HomeScreenInputs inputs;
    inputs.headerAction = [this] { selectSection(3); };
    inputs.avatarAddress = QString::fromStdString(address);
    inputs.displayName = QString::fromStdString(session_->displayName);
    inputs.isActiveTab = section_ == 0;
    home_->setInputs(inputs);
    if (pages_.updateAvatarUrl) pages_.updateAvatarUrl(address);
}

QWidget* MainNavigationShell::sectionPage(int section) const {
    // Qt gives null for an index outside the stack.
    return stack_->widget(section);
}

void MainNavigationShell::selectSection(int section) {
    // Numbers outside 0 to 3 are ignored without a click. Selecting the current section again is
    // not filtered out and runs all the steps below.
    if (section < 0 || section > 3) return;
    if (pages_.selectionClick) pages_.selectionClick();
    // Set before the calls at the end, since refreshNavigation() and publishPage() read it.
    section_ = section;
    stack_->setCurrentIndex(section);
    // A new struct starts with empty texts and isActiveTab true, so every field is filled each
    // time; leaving one out would blank the header or mark a hidden home as active.
    HomeScreenInputs inputs;
    inputs.headerAction = [this] { selectSection(3); };
    inputs.avatarAddress = session_ ? QString::fromStdString(session_->avatarUrl) : QString();
    inputs.displayName = session_ ? QString::fromStdString(session_->displayName) : QString();
    inputs.isActiveTab = section == 0;
    home_->setInputs(inputs);
    refreshNavigation();
    publishPage();
}

void MainNavigationShell::refreshNavigation() {
    // The actions are empty on purpose of this call: it passes on the selected section, while the
    // callbacks were given when the bar was made in build().
    NavActions none;
    const auto destinations = navDestinations(section_, none);
    // The cast gives null for an absent bar as well as for another widget type, so whichever of
    // the two is missing is skipped.
    if (auto* bar = qobject_cast<NavBar*>(scaffold_->bottomBar()))
        bar->setDestinations(destinations);
    if (auto* rail = qobject_cast<NavBar*>(scaffold_->rail())) rail->setDestinations(destinations);
}

void MainNavigationShell::publishPage() {
    currentMainPage().setValue(mainPageName(section_));
}

void MainNavigationShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Repeated on every show, while the part after the flag runs once in the shell's life.
    refreshNavigation();
    if (firstFrameAsked_) return;
    firstFrameAsked_ = true;
    std::weak_ptr<bool> alive = alive_;
    framework::afterThisFrame([this, alive] {
        if (alive.expired()) return;
        afterFirstFrame();
    });
}

void MainNavigationShell::afterFirstFrame() {
    if (!appReady().value()) appReady().setValue(true);
    std::weak_ptr<bool> alive = alive_;
    // Run at once or after the storage check, which can outlast the shell, hence its own alive
    // test. External files are hooked up before mainShellReady turns true, so its listeners find
    // the handler in place.
    auto finish = [this, alive] {
        if (alive.expired()) return;
        hookUpExternalFiles();
        mainShellReady().setValue(true);
        traceStartupStep("home-shell");
        homeStepDone();
    };
    if (!pages_.checkStorageSetup) {
        finish();
        return;
    }
    // The check's outcome does not matter here: the shell goes on either way.
    pages_.checkStorageSetup(this).onComplete(
        [finish](const framework::Future<void>&) { finish(); });
}

void MainNavigationShell::homeStepDone() {
    // The two steps are the loaded session and the ready shell, in either order. The first call
    // only counts, the second asks for the trace after the frame, and further calls do nothing.
    if (++homeSteps_ != 2) return;
    std::weak_ptr<bool> alive = alive_;
    framework::afterThisFrame([alive] {
        if (!alive.expired()) traceStartupStep("home-ready");
    });
}

void MainNavigationShell::hookUpExternalFiles() {
    externalContextSlot() = this;
    if (pages_.messenger) {
        // The handler gets its own copy of the drain action and looks the context up on each call,
        // so it holds no pointer to this shell.
        auto drain = pages_.drainExternalFiles;
        // The channel object is a temporary; the handler stays registered with the messenger under
        // the channel's name, which is how the destructor can clear it through another temporary.
        embedding::MethodChannel(pages_.messenger, kExternalFilesChannel)
            .setMethodCallHandler([drain](const embedding::MethodCall& call,
                                          std::unique_ptr<embedding::MethodResult> result) {
                // Only "available" means anything here; any other call is ignored.
                result->success();
                if (call.method != "available") return;
                QWidget* context = externalFilesContext();
                if (drain && context) drain(context);
            });
    }
    // Files queued before the shell existed open now.
    if (pages_.drainExternalFiles) pages_.drainExternalFiles(this);
}

}  // namespace quillmark
