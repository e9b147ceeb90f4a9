// The app shell: dock entries and their selection, the tabs badge, the sections and
// currentMainPage, minimising a tool from the profile section, the start sequence (session,
// recent tools, shortcut target, first frame: app ready, storage check, outside files, shell
// ready), the honest pages of a build without them, and the layouts by window class.
#include <QAccessible>
#include <QStackedWidget>
#include <QTest>
#include <QVariantAnimation>

#include "embedding/binary_messenger.h"
#include "embedding/method_channel.h"
#include "framework/keys.h"
#include "home_test_support.h"
#include "shell/app_host.h"
#include "shell/app_observables.h"
#include "shell/frame/app_style.h"
#include "shell/home/adaptive_navigation_scaffold.h"
#include "shell/home/home_header.h"
#include "shell/home/home_screen.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/home/nav_bars.h"
#include "shell/tabs/app_shortcut_target.h"
#include "shell/tabs/tool_session_manager.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::HomeTestBase;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;

namespace {

// Six entries but four sections: search and tabs are actions, so a place in this list is not a
// section number. Home is section 0, tools 1, services 2 and profile 3. The order must match the
// label lists in the tests below, which are compared with it by index.
const std::vector<QString> kDockKeys = {
    QStringLiteral("dock-home"), QStringLiteral("dock-tools"),    QStringLiteral("dock-search"),
    QStringLiteral("dock-tabs"), QStringLiteral("dock-services"), QStringLiteral("dock-profile")};

class ShellTest : public HomeTestBase {
  protected:
    void SetUp() override {
        HomeTestBase::SetUp();
        pages.sessions = &sessions;
        // The session stays pending until a test completes the promise, so a test can look at the
        // shell before and after the user is known.
        pages.loadAuthSession = [this] { return sessionPromise.future(); };
        pages.updateAvatarUrl = [this](const std::string& address) {
            storedAvatars.push_back(address);
            return framework::readyFuture();
        };
        pages.loadRecentTools = [this] {
            log.push_back("recent");
            return framework::readyFuture();
        };
        pages.selectionClick = [this] { ++clicks; };
        pages.openToolSearch = [this](QWidget*) {
            log.push_back("search");
            return framework::readyFuture();
        };
        pages.openRunningToolsPanel = [this](QWidget*) {
            log.push_back("tabs");
            return framework::readyFuture();
        };
        pages.home.loadPins = [] {};
        pages.home.openTool = [](QWidget*, const ToolCatalogEntry&) {};
        // These values are reached through free functions and are not owned by the fixture, so
        // what an earlier test left in them must be reset, or a wait for readiness could end at
        // once.
        appReady().setValue(false);
        mainShellReady().setValue(false);
        currentMainPage().setValue(QStringLiteral("home"));
    }
    void TearDown() override {
        sessions.closeAll();
        HomeTestBase::TearDown();
    }

    // The size is set before the shell is shown, so the first layout already uses the wanted
    // window class. The turns that follow also run start steps, so a test that checks the state
    // straight after construction has to build the shell itself.
    std::unique_ptr<MainNavigationShell> makeShell(int width, int height = 800) {
        auto shell = std::make_unique<MainNavigationShell>([this] { ++signOuts; }, pages);
        shell->resize(width, height);
        shell->show();
        pumpTurns();
        return shell;
    }

    // The dock and the rail use the same keys for their entries, so this works at any width. The
    // search starts at `root`: pass the bar itself to prove which one holds the entry.
    NavItem* item(QWidget* root, const QString& key) { return findByKey<NavItem>(root, key); }

    ToolSessionManager sessions;
    MainShellPages pages;
    framework::Promise<std::optional<AuthSession>> sessionPromise;
    std::vector<std::string> storedAvatars;
    std::vector<std::string> log;
    int clicks = 0;
    int signOuts = 0;
};

}  // namespace

TEST_F(ShellTest, DockEntriesInOrderWithOnlyTheSectionSelected) {
    auto shell = makeShell(500);
    auto* dock = findByKey<BottomDock>(shell.get(), QStringLiteral("desk-dock"));
    ASSERT_NE(dock, nullptr);
    // The loop below indexes the dock's items by this size, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(dock->items().size(), kDockKeys.size());
    const std::vector<QString> labels = {QStringLiteral("হোম"),     QStringLiteral("টুলস"),
                                         QStringLiteral("খুঁজুন"),     QStringLiteral("ট্যাব"),
                                         QStringLiteral("কাজ দিন"), QStringLiteral("প্রোফাইল")};
    for (std::size_t i = 0; i < kDockKeys.size(); ++i) {
        EXPECT_EQ(dock->items()[i]->objectName(), kDockKeys[i]);
        EXPECT_EQ(dock->items()[i]->text(), labels[i]);
    }
    // All selected entries are gathered, not just the first, so two entries selected together fail
    // the comparison.
    auto selectedKeys = [&] {
        std::vector<QString> keys;
        for (NavItem* navItem : dock->items()) {
            if (navItem->isSelectedDestination()) keys.push_back(navItem->objectName());
        }
        return keys;
    };
    EXPECT_EQ(selectedKeys(), (std::vector<QString>{QStringLiteral("dock-home")}));

    // Search and tabs run their actions and never become selected.
    item(shell.get(), QStringLiteral("dock-search"))->click();
    item(shell.get(), QStringLiteral("dock-tabs"))->click();
    // "recent" stands first because the shell loads the recent tools while it is constructed.
    EXPECT_EQ(log, (std::vector<std::string>{"recent", "search", "tabs"}));
    EXPECT_EQ(selectedKeys(), (std::vector<QString>{QStringLiteral("dock-home")}));
    EXPECT_EQ(shell->selectedSection(), 0);

    // Home comes last on purpose. The shell starts there, and choosing the section already shown
    // gives no selection click, so this order makes every step a real change.
    const std::vector<std::pair<QString, QString>> sections = {
        {QStringLiteral("dock-tools"), QStringLiteral("tools")},
        {QStringLiteral("dock-services"), QStringLiteral("services")},
        {QStringLiteral("dock-profile"), QStringLiteral("profile")},
        {QStringLiteral("dock-home"), QStringLiteral("home")}};
    int expectedClicks = 0;
    for (const auto& [key, page] : sections) {
        item(shell.get(), key)->click();
        ++expectedClicks;
        EXPECT_EQ(selectedKeys(), (std::vector<QString>{key}));
        EXPECT_EQ(currentMainPage().value(), page);
    }
    // The count started at 0 and ends at 4, which also shows that the earlier presses on search
    // and tabs gave no selection click.
    EXPECT_EQ(clicks, expectedClicks);
}

// A press on a navigation item inks it with the accent: a 6 % highlight with a 10 % splash that
// spreads from the press point over the item, held while pressed and faded out after release.
TEST_F(ShellTest, APressInksANavigationItemWithAHighlightAndASplash) {
    // 500 gives the dock and 1280 the wide rail, so both shapes of the item are inked.
    for (const int width : {500, 1280}) {
        SCOPED_TRACE(width);
        auto shell = makeShell(width);
        // Search runs its action and never becomes selected: the item keeps its ground.
        NavItem* entry = item(shell.get(), QStringLiteral("dock-search"));
        ASSERT_NE(entry, nullptr);
        ASSERT_FALSE(entry->isSelectedDestination());
        // Clear of the glyph and the label, inside the ink's rounded shape.
        const QPoint at = width < 600 ? QPoint(5, entry->height() / 2)
                                      : QPoint(entry->width() - 24, entry->height() / 2);
        // The grabbed image is measured in device pixels while the point is in widget coordinates.
        // At a ratio of 2 the point (5, 30) is read at pixel (10, 60).
        const auto colourAt = [entry](QPoint point) {
            return entry->grab().toImage().pixelColor(point * entry->devicePixelRatioF());
        };
        const QColor ground = colourAt(at);
        const QColor accent = paletteOf(entry).accentGreen;
        // Highlight and splash over each other: 1 − 0.94 × 0.90 of the accent over the ground.
        const double share = 1 - 0.94 * 0.90;
        // The share is 1 − 0.846 = 0.154, so a channel of 255 over an accent channel of 55 becomes
        // 255 − 200 × 0.154, rounded to 224.
        const auto inked = [&](int from, int to) { return qRound(from + (to - from) * share); };
        QTest::mousePress(entry, Qt::LeftButton, Qt::NoModifier, at);
        auto* spread = entry->findChild<QVariantAnimation*>(QStringLiteral("nav-item-ink-spread"));
        ASSERT_NE(spread, nullptr);
        // The animation is moved to its end by hand, so the splash covers the sampled point
        // without waiting on the clock.
        spread->setCurrentTime(spread->duration());
        EXPECT_DOUBLE_EQ(entry->inkSpread(), 1.0);
        const QColor pressed = colourAt(at);
        // Two layers blended one after the other are rounded separately, so each channel may
        // differ a little from the single formula.
        EXPECT_NEAR(pressed.red(), inked(ground.red(), accent.red()), 2);
        EXPECT_NEAR(pressed.green(), inked(ground.green(), accent.green()), 2);
        EXPECT_NEAR(pressed.blue(), inked(ground.blue(), accent.blue()), 2);
        QTest::mouseRelease(entry, Qt::LeftButton, Qt::NoModifier, at);
        auto* fade = entry->findChild<QVariantAnimation*>(QStringLiteral("nav-item-ink-fade"));
        ASSERT_NE(fade, nullptr);
        // At the end of the fade the ink must be gone entirely: the strength is exactly zero and
        // the pixel equals the ground without tolerance.
        fade->setCurrentTime(fade->duration());
        EXPECT_EQ(entry->inkStrength(), 0.0);
        EXPECT_EQ(colourAt(at), ground);
    }
}

TEST_F(ShellTest, TabsBadgeFollowsTheRunningSessions) {
    auto shell = makeShell(500);
    auto* badge = findByKey<TabCountBadge>(shell.get(), QStringLiteral("dock-tabs-badge"));
    ASSERT_NE(badge, nullptr);
    // isHidden asks for the badge's own flag, so the answer does not depend on whether its parents
    // are on screen.
    EXPECT_TRUE(badge->isHidden());
    auto first = sessions.addSession("tetrawise");
    // The same tool opened twice counts as two sessions, and the badge writes the number in
    // Bengali digits.
    sessions.addSession("tetrawise");
    sessions.notifyListeners();
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->text(), QStringLiteral("২"));
    EXPECT_EQ(badge->accessibleName(), QStringLiteral("২টি খোলা ট্যাব"));
    sessions.closeAll();
    // No notification is sent by hand after closeAll, so the badge has to hear of the closing from
    // the manager itself.
    EXPECT_TRUE(badge->isHidden());
}

TEST_F(ShellTest, DockAndRailAreAccessibleContainersOfSelectableButtons) {
    const std::vector<QString> labels = {QStringLiteral("হোম"),     QStringLiteral("টুলস"),
                                         QStringLiteral("খুঁজুন"),     QStringLiteral("ট্যাব"),
                                         QStringLiteral("কাজ দিন"), QStringLiteral("প্রোফাইল")};
    struct Case {
        int width;
        const char* barKey;
        QString barName;
    };
    // Both bars must offer the same six entries to assistive technology; they differ in key and
    // spoken name.
    const Case cases[] = {{500, "desk-dock", QStringLiteral("নিচের নেভিগেশন")},
                          {1100, "desk-rail", QStringLiteral("বাঁ পাশের নেভিগেশন")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.barKey);
        auto shell = makeShell(c.width);
        sessions.addSession("tetrawise");
        sessions.addSession("tetrawise");
        sessions.notifyListeners();
        auto* bar = findByKey<QWidget>(shell.get(), QString::fromLatin1(c.barKey));
        ASSERT_NE(bar, nullptr);
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(bar);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(QAccessible::Name), c.barName);
        // Besides fixing the number of entries, this guards the fixed child indexes used below.
        ASSERT_EQ(node->childCount(), static_cast<int>(labels.size()));
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* entry = node->child(i);
            EXPECT_EQ(entry->role(), QAccessible::Button);
            EXPECT_EQ(entry->text(QAccessible::Name), labels[static_cast<std::size_t>(i)]);
            // Just the first entry, home, is checked at the start.
            EXPECT_EQ(entry->state().checked, i == 0) << i;
        }
        // The tabs entry keeps its count reachable; the others expose nothing inside.
        QAccessibleInterface* tabs = node->child(3);
        ASSERT_EQ(tabs->childCount(), 1);
        EXPECT_EQ(tabs->child(0)->text(QAccessible::Name), QStringLiteral("২টি খোলা ট্যাব"));
        EXPECT_EQ(node->child(0)->childCount(), 0);

        // Pressing an entry through assistive technology selects its section.
        node->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Entry 1 and section 1 are both tools. From entry 2 on the numbers part, since search
        // takes a place in the bar but has no section.
        EXPECT_EQ(shell->selectedSection(), 1);
        EXPECT_TRUE(node->child(1)->state().checked);
        EXPECT_FALSE(node->child(0)->state().checked);
        // Search never shows as selected, even when pressed.
        node->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_FALSE(node->child(2)->state().checked);
        // The manager is shared by both cases, so without this the rail's turn would count four
        // open tabs instead of two.
        sessions.closeAll();
    }
}

TEST_F(ShellTest, MinimisingAToolLandsOnHome) {
    auto shell = makeShell(1100);
    shell->selectSection(3);
    EXPECT_EQ(currentMainPage().value(), QStringLiteral("profile"));
    // Going to the profile section has already given a click, so the count is taken after it.
    const int clicksBefore = clicks;
    // The count acts as a signal: raising it stands for a tool being minimised, with no tool
    // needed.
    sessions.minimiseCount().setValue(sessions.minimiseCount().value() + 1);
    EXPECT_EQ(shell->selectedSection(), 0);
    EXPECT_EQ(currentMainPage().value(), QStringLiteral("home"));
    // The return to home goes through the same selection as a press, with its click.
    EXPECT_EQ(clicks, clicksBefore + 1);
    // On home already nothing changes (no selection click either).
    sessions.minimiseCount().setValue(sessions.minimiseCount().value() + 1);
    EXPECT_EQ(shell->selectedSection(), 0);
    EXPECT_EQ(clicks, clicksBefore + 1);
}

TEST_F(ShellTest, StartSequenceRunsTheFirstFrameStepsInOrder) {
    embedding::MessageHub hub;
    // The shell talks on the app side, and the test plays the native side on the other end of the
    // same hub. The hub is declared before the shell and so outlives it.
    pages.messenger = &hub.appSide();
    // This promise holds the storage check open, which lets the test look at the shell in the
    // middle of its start.
    framework::Promise<void> storage;
    pages.checkStorageSetup = [this, &storage](QWidget*) {
        // The value is read at the moment of the call, so the log entry itself proves that the app
        // was marked ready before the check began.
        log.push_back(std::string("storage ready=") + (appReady().value() ? "1" : "0"));
        return storage.future();
    };
    pages.drainExternalFiles = [this](QWidget* context) {
        // The drain must be given the widget that externalFilesContext reports at that moment; any
        // other would show up in the log under a different word.
        log.push_back(context == externalFilesContext() ? "drain" : "drain-other");
    };
    std::shared_ptr<AppShortcutTarget> published;
    {
        // makeShell is not used here because it shows the shell and pumps turns, and the checks
        // below need the state right after construction.
        auto shell = std::make_unique<MainNavigationShell>([] {}, pages);
        EXPECT_EQ(currentAppShortcutTarget(), shell->shortcutTarget());
        EXPECT_EQ(currentAppShortcutTarget()->context, shell.get());
        // Loading the recent tools does not wait for the first frame; the storage check does, as
        // nothing of it is logged before the shell is shown.
        EXPECT_EQ(log, (std::vector<std::string>{"recent"}));
        shell->resize(900, 700);
        shell->show();
        ASSERT_TRUE(pumpUntil([&] { return log.size() == 2; }));
        EXPECT_EQ(log.back(), "storage ready=1");
        pumpTurns();
        // Nothing is drained while the storage check runs.
        EXPECT_FALSE(mainShellReady().value());
        EXPECT_EQ(log.size(), 2u);
        // Ending the check releases the rest of the sequence: the first drain, then the shell
        // marked ready.
        storage.complete();
        ASSERT_TRUE(pumpUntil([] { return mainShellReady().value(); }));
        EXPECT_EQ(log.back(), "drain");

        // The native side says more files are queued: they are drained again.
        embedding::MethodChannel(&hub.platformSide(), "quillmark/external_files")
            .invokeMethod("available");
        // The four entries are recent, storage, the drain at the start and the drain for this
        // call.
        ASSERT_TRUE(pumpUntil([&] { return log.size() == 4; }));
        EXPECT_EQ(log.back(), "drain");
        // Any other call is ignored: answered plainly, and nothing is drained.
        enum class Answer { none, success, error, notImplemented };
        // `none` marks that no reply has come yet, so the wait below can tell silence from each of
        // the three possible answers.
        Answer answer = Answer::none;
        embedding::MethodChannel(&hub.platformSide(), "quillmark/external_files")
            .invokeMethod("takePending", embedding::EncodableValue(),
                          std::make_unique<embedding::MethodResultFunctions>(
                              [&answer](const embedding::EncodableValue&) {
                                  answer = Answer::success;
                              },
                              [&answer](const std::string&, const std::string&,
                                        const embedding::EncodableValue*) {
                                  answer = Answer::error;
                              },
                              [&answer] { answer = Answer::notImplemented; }));
        ASSERT_TRUE(pumpUntil([&] { return answer != Answer::none; }));
        EXPECT_EQ(answer, Answer::success);
        pumpTurns();
        // The extra turns give a wrongly started drain time to show up before the count is
        // compared.
        EXPECT_EQ(log.size(), 4u);

        // The session arrives: the header greets the user.
        AuthSession session;
        // The name carries spaces at both ends and two words. The greeting must drop the leading
        // spaces, or the text would not have the given name one space after the comma.
        session.displayName = "  রহিম উদ্দিন ";
        sessionPromise.complete(session);
        ASSERT_TRUE(pumpUntil([&] { return shell->session().has_value(); }));
        EXPECT_TRUE(
            shell->homeScreen()->header()->greetingText().contains(QStringLiteral(", রহিম")));
        // This needs a loaded session, as the new address is read back from it below. The address
        // goes both to the store callback and into the shell's own copy of the session.
        shell->avatarChanged("/tmp/new.png");
        EXPECT_EQ(storedAvatars, (std::vector<std::string>{"/tmp/new.png"}));
        EXPECT_EQ(shell->session()->avatarUrl, "/tmp/new.png");
    }
    // The shell's end: not ready, and its shortcut target withdrawn.
    EXPECT_FALSE(mainShellReady().value());
    EXPECT_EQ(currentAppShortcutTarget(), nullptr);
    EXPECT_EQ(externalFilesContext(), nullptr);
    // The hub is shut down after the block above has destroyed the shell that was using its app
    // side.
    hub.shutdown();
}

TEST_F(ShellTest, ASessionThatCannotLoadLeavesNoUser) {
    // The greeting depends on the hour, so the hour is fixed at 13 to get the midday text whenever
    // the test runs.
    setHomeHourSource([] { return 13; });
    auto shell = makeShell(900);
    sessionPromise.completeError(std::make_exception_ptr(std::runtime_error("no store")));
    // A failed load leaves the session as empty as it was, so there is no change to wait for; a
    // fixed number of turns lets the error arrive.
    pumpTurns(8);
    EXPECT_FALSE(shell->session().has_value());
    // Without a user the greeting goes straight to its separator, with no comma and no name.
    EXPECT_EQ(shell->homeScreen()->header()->greetingText(),
              QStringLiteral("শুভ দুপুর · জমির হিসাব, সহজে ও নির্ভুলভাবে।"));
    // The source is set outside the fixture, so leaving it in place would fix the hour for later
    // tests too.
    setHomeHourSource(nullptr);
}

TEST_F(ShellTest, MissingPagesSayTheyAreNotAvailable) {
    auto shell = makeShell(900);
    auto* body = findByKey<QStackedWidget>(shell.get(), QStringLiteral("root-shell-body"));
    ASSERT_NE(body, nullptr);
    // One page for each section, in section order, so the index in the stack is the section
    // number.
    ASSERT_EQ(body->count(), 4);
    EXPECT_EQ(body->widget(0), shell->homeScreen());
    // The fixture sets no builders for tools, services and profile, so each of these shows the
    // placeholder instead of an empty page.
    for (int section = 1; section <= 3; ++section) {
        EXPECT_NE(findByKey<QWidget>(body->widget(section), QStringLiteral("page-not-available")),
                  nullptr)
            << section;
    }
}

TEST_F(ShellTest, GivenPagesAreKeptAliveAndTheHubSeesTheSession) {
    QWidget* toolsPage = nullptr;
    std::vector<std::optional<AuthSession>> hubSessions;
    // The builder notes the widget it made, so a page built a second time would change the pointer
    // as well as the stack.
    pages.toolsPage = [&toolsPage](QWidget* parent) { return toolsPage = new QWidget(parent); };
    // The hub is built from the session of the moment. It is called first with no user and again
    // once the session has loaded, so the hub page is replaced while the tools page is kept.
    pages.accountHub = [&hubSessions](QWidget* parent, const AccountHubInputs& inputs) {
        hubSessions.push_back(inputs.session);
        EXPECT_EQ(inputs.messageDuration, std::chrono::milliseconds(4000));
        return new QWidget(parent);
    };
    auto shell = makeShell(900);
    EXPECT_EQ(shell->sectionPage(1), toolsPage);
    shell->selectSection(1);
    // Leaving the section must not destroy its page; the check below finds the same widget in
    // place.
    shell->selectSection(0);
    EXPECT_EQ(shell->sectionPage(1), toolsPage);
    AuthSession session;
    session.displayName = "Karim";
    sessionPromise.complete(session);
    // The first call came while the shell was being made, so the second is the one caused by the
    // session.
    ASSERT_TRUE(pumpUntil([&] { return hubSessions.size() == 2; }));
    ASSERT_TRUE(hubSessions.back().has_value());
    EXPECT_EQ(hubSessions.back()->displayName, "Karim");
    EXPECT_FALSE(hubSessions.front().has_value());
}

TEST_F(ShellTest, LayoutsByWindowClass) {
    struct Case {
        int width;
        bool dock;
        int rail;
    };
    // 599 and 600 sit on the two sides of the change from dock to rail. 96 is the narrow rail and
    // 232 the wide one. The width between 600 and 1024 at which the rail grows is not fixed by
    // these cases.
    for (const Case& c : {Case{599, true, 0}, Case{600, false, 96}, Case{1024, false, 232},
                          Case{1440, false, 232}}) {
        auto shell = makeShell(c.width);
        auto* scaffold = shell->scaffold();
        EXPECT_EQ(findByKey<BottomDock>(shell.get(), QStringLiteral("desk-dock")) != nullptr,
                  c.dock)
            << c.width;
        auto* rail = findByKey<SideRail>(shell.get(), QStringLiteral("desk-rail"));
        EXPECT_EQ(rail != nullptr, !c.dock) << c.width;
        if (rail) {
            EXPECT_EQ(rail->isWide(), c.rail == 232);
        }
        // A hidden rail box may still have a width, so it is counted as 0 unless it is visible.
        EXPECT_EQ(scaffold->railBox()->isVisible() ? scaffold->railBox()->width() : 0, c.rail)
            << c.width;
        auto* body = findByKey<QWidget>(shell.get(), QStringLiteral("adaptive-body"));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->x(), c.rail);
        // The body takes what the rail leaves: 600 − 96 = 504 in the narrow form, 1440 − 232 =
        // 1208 in the wide one, and the full 599 beside no rail.
        EXPECT_EQ(body->width(), c.width - c.rail);
    }
    // Growing a compact window swaps the dock for the rail and keeps the selection.
    auto shell = makeShell(500);
    // Section 2 is services, the fifth entry of the bar.
    shell->selectSection(2);
    shell->resize(1200, 800);
    pumpTurns();
    auto* rail = findByKey<SideRail>(shell.get(), QStringLiteral("desk-rail"));
    ASSERT_NE(rail, nullptr);
    // The entry is looked up inside the rail, so this reads the new bar's selection and not one
    // left from the dock.
    EXPECT_TRUE(item(rail, QStringLiteral("dock-services"))->isSelectedDestination());
}

// The rule takes functions for the visibility, the current section and the selection, so it is
// tested here with no shell or window at all.
TEST(ShellSessionRule, RunningToolChangesReturnTheShownShellToItsHomeSection) {
    struct Case {
        bool shown;
        int tab;
        std::vector<int> selected;
    };
    // A change brings a visible shell back from any other section. On home there is nothing to
    // select, and a shell that is not shown keeps its section, as the last case does with 2.
    const std::vector<Case> cases{
        {true, 1, {0}},
        {true, 3, {0}},
        {true, 0, {}},
        {false, 2, {}},
    };
    for (const Case& c : cases) {
        ToolSessionManager manager;
        std::vector<int> selected;
        // The handle is declared after the manager and the vector, so it is destroyed before both
        // of them.
        auto handle = returnHomeOnSessionChange(
            manager, [&] { return c.shown; }, [&] { return c.tab; },
            [&](int tab) { selected.push_back(tab); });
        manager.notifyListeners();
        EXPECT_EQ(selected, c.selected) << c.shown << " " << c.tab;
    }
}

TEST_F(ShellTest, StartsOnHomeAndLetsGoOfTheSessionsWhenClosed) {
    // The counts are compared with what was there before the shell, so listeners that are not the
    // shell's do not disturb the check.
    const std::size_t managerBefore = sessions.listenerCount();
    const std::size_t minimiseBefore = sessions.minimiseCount().listenerCount();
    {
        auto shell = makeShell(900);
        EXPECT_EQ(shell->selectedSection(), 0);
        auto* body = findByKey<QStackedWidget>(shell.get(), QStringLiteral("root-shell-body"));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->currentIndex(), 0);
        EXPECT_EQ(shell->homeScreen()->selectedSection(), HomeTab::all);
        // The shell itself and its pieces (the running-tools badge among them) follow the tools.
        EXPECT_GT(sessions.listenerCount(), managerBefore);
        // Exactly one listener follows the minimise count; a second would send the shell home
        // twice for one minimise.
        EXPECT_EQ(sessions.minimiseCount().listenerCount(), minimiseBefore + 1);
    }
    // Both counts must fall back to their start, since a listener left behind would be called for
    // a shell that no longer exists.
    EXPECT_EQ(sessions.listenerCount(), managerBefore);
    EXPECT_EQ(sessions.minimiseCount().listenerCount(), minimiseBefore);
    EXPECT_FALSE(mainShellReady().value());
    // A minimise after the shell is gone reaches nothing.
    sessions.minimiseCount().setValue(sessions.minimiseCount().value() + 1);
    pumpTurns();
}
