// The desktop shell frame: the strip band, the tab strip's tabs and actions, the keyboard
// shortcuts and the shortcut pages.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "framework/dialogs.h"
#include "framework/media_settings.h"
#include "framework/modal_route.h"
#include "framework/scope.h"
#include "shell/tabs/app_shortcut_target.h"
#include "shell/tabs/desktop_shell_frame.h"
#include "shell/tabs/desktop_tab_strip.h"
#include "shell/tabs/tab_commands.h"
#include "tabs_fixture.h"
#include "tests/toolkit/framework/fake_motion.h"

using namespace quillmark;
using namespace quillmark::tabs_test;

namespace {

// The host window of the fixture wrapped in the shell frame.
struct FramedWindow {
    // Builds the layers from the bottom up: the root navigator with its home page, the session
    // host above it, then the frame around both. The default width of 900 is wide enough for the
    // tab strip to show.
    explicit FramedWindow(QSize size = QSize(900, 640)) {
        quillmark::testing::ensureApp();
        outer = std::make_unique<QWidget>();
        // The motion source is put on the outer window before the frame is created beneath it, so
        // the strip's animations find this one when they look up the tree.
        framework::provide<framework::MotionSource>(outer.get(), &motion);
        outer->resize(size);
        content = new framework::OverlayStack();
        root = new framework::Navigator(nullptr, &rootNavigatorKey());
        content->addLayer(root, true);
        root->push(std::make_shared<framework::PageRoute>(
            [](QWidget* parent) {
                auto* home = new QWidget(parent);
                framework::setKey(home, QStringLiteral("home-page"));
                return home;
            },
            framework::RouteSettings{QStringLiteral("/"), {}}));
        host = new ToolSessionHost(content, &manager, &status, &rootNavigatorKey());
        content->addLayer(host, true);
        frame = new DesktopShellFrame(content, outer.get(), &manager);
        // The outer window has no layout, so the frame is given its size by hand.
        frame->setGeometry(outer->rect());
        outer->show();
        pumpTurns();
    }
    // The widgets hold pointers to the manager, the status service and the motion source, so they
    // are taken down first. The turns pumped afterwards let deferred work run while those members
    // still exist.
    ~FramedWindow() {
        outer.reset();
        pumpTurns();
    }
    // Tool tabs are keyed by session id, as in desktop-tab-2, and the home tab by
    // desktop-tab-home. The result is null when no such tab is in the frame.
    DesktopTab* tab(const QString& key) const {
        return framework::findByKey<DesktopTab>(frame, key);
    }
    // Opens a fake session, which also comes to front, and waits until its navigator rests with
    // two routes. It uses EXPECT_TRUE because an ASSERT cannot be used in a function that returns
    // a value, so a timeout is recorded and the case carries on.
    std::shared_ptr<ToolSession> open(const std::string& slug,
                                      std::optional<int> opener = std::nullopt) {
        auto s = openFakeSession(manager, slug, opener);
        EXPECT_TRUE(pumpUntil([&] {
            auto* nav = s->navigatorKey->currentState();
            return nav && nav->routeCount() == 2 && !nav->isTransitioning();
        }));
        return s;
    }

    // These members are declared before the window because the widgets refer to them; keep that
    // order when adding more.
    ToolSessionManager manager;
    ToolStatusService status;
    // Full motion whatever an earlier case left the program's own motion setting at.
    quillmark::testing::FakeMotion motion;
    std::unique_ptr<QWidget> outer;
    // Plain pointers into the widget tree beneath outer; they dangle once outer is reset.
    framework::OverlayStack* content = nullptr;
    framework::Navigator* root = nullptr;
    ToolSessionHost* host = nullptr;
    DesktopShellFrame* frame = nullptr;
};

// Records the front session's id after each step, with an empty optional standing for home. No
// turns are pumped between steps, so cycleTabs has to change the front session before it returns.
std::vector<std::optional<int>> cycleOrder(ToolSessionManager& manager, bool forward, int steps) {
    std::vector<std::optional<int>> seen;
    for (int i = 0; i < steps; ++i) {
        cycleTabs(manager, forward);
        seen.push_back(manager.activeSessionId());
    }
    return seen;
}

}  // namespace

// The strip needs both conditions: at 900 wide with a tool it shows, while at 560 with a tool or
// at 900 without one it stays hidden.
TEST(DesktopShellFrameTest, TheStripBandShowsOnlyWithSessionsInAWideWindow) {
    struct Case {
        const char* name;
        int width;
        bool withSession;
        bool stripShown;
    };
    for (const Case& c :
         {Case{"wide with a tool", 900, true, true}, Case{"compact with a tool", 560, true, false},
          Case{"wide without tools", 900, false, false}}) {
        SCOPED_TRACE(c.name);
        FramedWindow w(QSize(c.width, 640));
        if (c.withSession) w.open("tetrawise");
        pumpTurns();
        EXPECT_EQ(w.frame->stripVisible(), c.stripShown);
        EXPECT_EQ(w.frame->strip()->isVisible(), c.stripShown);
        // The content gives up exactly the band's height: it starts below the strip and ends at
        // 640 either way, so a hidden strip leaves no gap.
        EXPECT_EQ(w.content->y(), c.stripShown ? DesktopTabStrip::kBandHeight : 0);
        EXPECT_EQ(w.content->height(), 640 - w.content->y());
    }
}

// A fresh manager numbers its sessions 1, 2 and 3, and the tab keys carry those ids. Closing the
// second leaves keys 1 and 3 as they were, with no renumbering.
TEST(DesktopShellFrameTest, TabsFollowTheSessionsWithStableKeys) {
    FramedWindow w;
    auto a = w.open("tetrawise");
    auto b = w.open("not-in-the-catalogue");
    auto c = w.open("hand-sketch");
    ASSERT_NE(w.tab("desktop-tab-home"), nullptr);
    EXPECT_EQ(w.tab("desktop-tab-home")->label(), QStringLiteral("হোম"));
    EXPECT_EQ(w.tab("desktop-tab-home")->closeButton(), nullptr);
    // A slug outside the catalogue uses the fallback title.
    ASSERT_NE(w.tab("desktop-tab-2"), nullptr);
    EXPECT_EQ(w.tab("desktop-tab-2")->label(), QStringLiteral("এই টুল"));
    EXPECT_EQ(catalogEntryOrFallback("not-in-the-catalogue").icon.name, std::string("handyman"));
    EXPECT_TRUE(w.tab("desktop-tab-3")->isSelected());
    EXPECT_FALSE(w.tab("desktop-tab-home")->isSelected());

    w.manager.closeSession(b);
    pumpTurns();
    EXPECT_EQ(w.tab("desktop-tab-2"), nullptr);
    ASSERT_NE(w.tab("desktop-tab-1"), nullptr);
    ASSERT_NE(w.tab("desktop-tab-3"), nullptr);
    EXPECT_NE(framework::findByKey<QToolButton>(w.frame, QStringLiteral("desktop-tab-close-3")),
              nullptr);

    // The tab pointers are taken before the click so that the later comparison can tell an updated
    // tab from one rebuilt under the same key.
    DesktopTab* first = w.tab("desktop-tab-1");
    DesktopTab* last = w.tab("desktop-tab-3");
    first->click();
    EXPECT_EQ(w.manager.activeSessionId(), a->id);
    // The same tab objects; the fill moves over to the chosen tab (at full motion, gradually).
    EXPECT_EQ(w.tab("desktop-tab-1"), first);
    EXPECT_TRUE(first->isSelected());
    EXPECT_FALSE(last->isSelected());
    // The selection changes at once while the fill is still on its way, which holds because the
    // fixture supplies full motion. The wait that follows sees the two fills end at 1 and 0.
    EXPECT_LT(first->fillAmount(), 1.0);
    ASSERT_TRUE(pumpUntil([&] { return first->fillAmount() == 1.0 && last->fillAmount() == 0.0; }));
    // Choosing home puts the front tool in the background without ending it, so both remaining
    // sessions are still listed.
    w.tab("desktop-tab-home")->click();
    EXPECT_FALSE(w.manager.activeSessionId().has_value());
    EXPECT_EQ(w.manager.sessions().size(), 2u);
    (void)c;
}

TEST(DesktopShellFrameTest, ADocumentTitleRelabelsOnlyItsTab) {
    FramedWindow w;
    auto a = w.open("tetrawise");
    w.open("hand-sketch");
    const QString title = catalogEntryOrFallback("tetrawise").title;
    DesktopTab* tab = w.tab("desktop-tab-1");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->label(), title);
    EXPECT_EQ(tab->toolTip(), title);
    DesktopTab* other = w.tab("desktop-tab-2");
    const QString otherLabel = other->label();

    // The new title is checked without pumping any turns, so the tab has to follow the session's
    // title directly. The tooltip keeps the catalogue title in front of the document's, so the
    // tool can still be recognised.
    a->title.setValue(QStringLiteral("দাগ ১২৩"));
    EXPECT_EQ(tab->label(), QStringLiteral("দাগ ১২৩"));
    EXPECT_EQ(tab->toolTip(), title + QStringLiteral(" — দাগ ১২৩"));
    EXPECT_EQ(w.tab("desktop-tab-1"), tab);  // the same tab, not a rebuilt one
    EXPECT_EQ(other->label(), otherLabel);
}

TEST(DesktopShellFrameTest, TabLabelsFollowTheTextScaleHeldToOneToOnePointTwo) {
    // The size itself is the title bar's (titleBarTextPixelSize, tested with the caption).
    struct Case {
        double scale;
        int pixels;
    };
    // Scales are held between 1.0 and 1.2 before the size is worked out. So 0.8 gives 13 like 1.0,
    // 1.1 gives 14 (13 × 1.1 = 14.3), and 1.5 and 2.0 give 16 like 1.2 (13 × 1.2 = 15.6).
    const Case cases[] = {{0.8, 13}, {1.0, 13}, {1.1, 14}, {1.2, 16}, {1.5, 16}, {2.0, 16}};
    FramedWindow w;
    framework::MediaSettings media;
    media.size = QSizeF(w.outer->size());
    framework::MediaSettingsHost host(w.outer.get(), media);
    w.open("tetrawise");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        media.textScale = c.scale;
        // Changing the settings on a window that is already open must resize the labels of
        // existing tabs, both the home tab and the tool's.
        host.setValue(media);
        EXPECT_EQ(w.tab("desktop-tab-home")->labelPixelSize(), c.pixels);
        EXPECT_EQ(w.tab("desktop-tab-1")->labelPixelSize(), c.pixels);
    }
}

TEST(DesktopShellFrameTest, TheStripIsOneAccessibleContainerOfTabButtons) {
    FramedWindow w;
    auto a = w.open("tetrawise");
    w.open("hand-sketch");
    a->title.setValue(QStringLiteral("দাগ ১২৩"));
    pumpTurns();
    auto* strip = framework::findByKey<QWidget>(w.frame, QStringLiteral("desktop-tool-tabs"));
    ASSERT_NE(strip, nullptr);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(strip);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(QAccessible::Name), QStringLiteral("খোলা টুলের ট্যাব"));

    // Its children are the tabs in strip order, each a button with its label and selected state.
    struct Expected {
        QString name;
        bool selected;
        int children;  // the close button only; glyph and drawn label stay hidden
    };
    const Expected expected[] = {
        {QStringLiteral("হোম"), false, 0},
        {QStringLiteral("দাগ ১২৩"), false, 1},
        {catalogEntryOrFallback("hand-sketch").title, true, 1},
    };
    // This must be an ASSERT, because the loop below reads three children by index.
    ASSERT_EQ(node->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* tab = node->child(i);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::Button);
        EXPECT_EQ(tab->text(QAccessible::Name), expected[i].name);
        // The selected tab is reported to assistive technology as a checked button, so exactly one
        // of the three rows expects it: the tool opened last.
        EXPECT_EQ(tab->state().checked, expected[i].selected);
        EXPECT_EQ(tab->childCount(), expected[i].children);
        EXPECT_EQ(node->indexOfChild(tab), i);
        // The tabs hang directly under the strip in the accessible tree, and indexOfChild has to
        // agree with child for the same position.
        EXPECT_EQ(tab->parent()->object(), strip);
        // The close button's name is built from the label the tab currently shows. The renamed
        // first tool is therefore announced by its document title, not by its catalogue title.
        if (expected[i].children == 1) {
            EXPECT_EQ(tab->child(0)->text(QAccessible::Name),
                      expected[i].name + QStringLiteral(" বন্ধ করুন"));
        }
    }

    // Pressing a tab through assistive technology switches to it; pressing it again keeps it
    // selected.
    QAccessibleInterface* first = node->child(1);
    // The second round matters because a checkable button normally toggles, so pressing the
    // selected tab again could uncheck it while its session is still in front.
    for (int round = 0; round < 2; ++round) {
        first->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        EXPECT_EQ(w.manager.activeSessionId(), a->id);
        EXPECT_TRUE(first->state().checked);
        EXPECT_FALSE(node->child(2)->state().checked);
    }
}

// One press on a background tab's close button does two things: it brings the session to front and
// then goes back one page inside it. The tool itself ends on the next press, when no inner page is
// left.
TEST(DesktopShellFrameTest, TheCloseButtonOfABackgroundTabBringsItForwardThenClosesItsInnerPage) {
    FramedWindow w;
    auto a = w.open("tetrawise");
    auto b = w.open("hand-sketch");
    framework::Navigator* nav = a->navigatorKey->currentState();
    auto inner =
        std::make_shared<framework::PageRoute>([](QWidget* parent) { return new QWidget(parent); });
    nav->push(inner);
    ASSERT_TRUE(pumpUntil([&] { return !nav->isTransitioning(); }));
    // The tool with the inner page must be behind another one here, otherwise the press would not
    // show that it is brought forward.
    w.manager.activate(b);

    auto* close = framework::findByKey<QToolButton>(w.frame, QStringLiteral("desktop-tab-close-1"));
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(w.manager.activeSessionId(), a->id);
    ASSERT_TRUE(pumpUntil([&] { return !inner->isActive(); }));
    // The extra turns give a mistaken second step the time to happen, so that finding the session
    // still running means something.
    pumpTurns(10);
    EXPECT_NE(w.manager.sessionById(a->id), nullptr);

    // The next press closes the tool; it had no running opener, so home comes back.
    ASSERT_TRUE(pumpUntil([&] { return !nav->isTransitioning(); }));
    // The button is looked up afresh for the second press, so the case does not depend on the
    // strip having kept the same one.
    framework::findByKey<QToolButton>(w.frame, QStringLiteral("desktop-tab-close-1"))->click();
    ASSERT_TRUE(pumpUntil([&] { return !w.manager.sessionById(a->id); }));
    EXPECT_FALSE(w.manager.activeSessionId().has_value());
    pumpTurns();
    EXPECT_TRUE(w.tab("desktop-tab-home")->isSelected());
}

// Home takes one place in the ring, followed by the sessions in opening order. With three sessions
// a full round is therefore four steps.
TEST(DesktopShellFrameTest, CyclingTabsRunsHomeThenSessionsInOpeningOrderAndWraps) {
    FramedWindow w;
    cycleTabs(w.manager, true);  // no sessions: nothing
    EXPECT_FALSE(w.manager.activeSessionId().has_value());
    // Cycling without sessions must not go through minimising, or the count would rise although
    // nothing was put away.
    EXPECT_EQ(w.manager.minimiseCount().value(), 0);

    auto a = w.open("tetrawise");
    showHomeTab(w.manager);
    // One session: alternates with home.
    EXPECT_EQ(cycleOrder(w.manager, true, 3),
              (std::vector<std::optional<int>>{a->id, std::nullopt, a->id}));

    auto b = w.open("hand-sketch");
    auto c = w.open("print-desk");
    // Opening a tool brings it to front, so the case returns home to start both rounds from there.
    // The backward round ends on home again, which is where the forward one begins.
    showHomeTab(w.manager);
    // Backward from home goes to the last-opened session.
    EXPECT_EQ(cycleOrder(w.manager, false, 4),
              (std::vector<std::optional<int>>{c->id, b->id, a->id, std::nullopt}));
    EXPECT_EQ(cycleOrder(w.manager, true, 4),
              (std::vector<std::optional<int>>{a->id, b->id, c->id, std::nullopt}));
}

TEST(DesktopShellFrameTest, KeyboardShortcutsCycleCloseAndGoBack) {
    FramedWindow w;
    w.outer->activateWindow();
    // Keyboard focus belongs to the active window, so the keys are sent once the window has become
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.outer.get()));
    auto a = w.open("tetrawise");
    auto b = w.open("hand-sketch");
    // The first key goes to the focused widget if there is one, so the shortcut is also tried from
    // inside the content; the later keys go to the outer window.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.outer.get();

    // The ring is home, a, b and the last opened, b, is in front, so the first step forward wraps
    // round to home and the second reaches a.
    QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(w.manager.activeSessionId().has_value());  // b -> home
    QTest::keyClick(w.outer.get(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w.manager.activeSessionId(), a->id);

    // Ctrl+W on a tool with an inner page goes back to the tool's page; the tool keeps running.
    framework::Navigator* nav = a->navigatorKey->currentState();
    auto inner =
        std::make_shared<framework::PageRoute>([](QWidget* parent) { return new QWidget(parent); });
    nav->push(inner);
    ASSERT_TRUE(pumpUntil([&] { return !nav->isTransitioning(); }));
    QTest::keyClick(w.outer.get(), Qt::Key_W, Qt::ControlModifier);
    ASSERT_TRUE(pumpUntil([&] { return !inner->isActive(); }));
    pumpTurns(10);
    EXPECT_NE(w.manager.sessionById(a->id), nullptr);

    // Escape: back inside the session; with nothing left to pop the session closes.
    ASSERT_TRUE(pumpUntil([&] { return !nav->isTransitioning(); }));
    QTest::keyClick(w.outer.get(), Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return !w.manager.sessionById(a->id); }));

    // Ctrl+W on the home screen does nothing.
    showHomeTab(w.manager);
    // Here b is still running in the background. With home in front the shortcut has no tool to
    // act on and must not pick b instead.
    QTest::keyClick(w.outer.get(), Qt::Key_W, Qt::ControlModifier);
    pumpTurns(10);
    EXPECT_NE(w.manager.sessionById(b->id), nullptr);
}

// Four kinds of input mean back, and each has to take exactly one route off the root navigator.
// One press may be noticed in more than one place, so the case also checks that it is not acted on
// twice.
TEST(DesktopShellFrameTest, EveryBackInputClosesADialogOnTheRootNavigator) {
    enum class Input { escape, altLeft, mouseBack, pressWhileBackHeld };
    for (const Input input :
         {Input::escape, Input::altLeft, Input::mouseBack, Input::pressWhileBackHeld}) {
        SCOPED_TRACE(static_cast<int>(input));
        FramedWindow w;
        w.outer->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.outer.get()));
        // A page under the dialog: a second back would take it away too.
        w.root->push(std::make_shared<framework::PageRoute>(
            [](QWidget* parent) { return new QWidget(parent); }));
        ASSERT_TRUE(pumpUntil([&] { return !w.root->isTransitioning(); }));
        // The dialog's content is deleted together with the dialog, and a QPointer turns null then
        // instead of dangling.
        QPointer<QWidget> inside;
        auto answer =
            framework::showAppDialog(w.root->currentRoute()->page(), [&](QWidget* parent) {
                inside = new QWidget(parent);
                inside->setMinimumSize(120, 80);
                return inside.data();
            });
        // The three routes are the home page, the page pushed above it and the dialog.
        ASSERT_TRUE(pumpUntil([&] {
            return w.root->routeCount() == 3 && !w.root->isTransitioning();
        })) << w.root->routeCount();
        switch (input) {
            case Input::escape:
                QTest::keyClick(w.outer.get(), Qt::Key_Escape);
                break;
            case Input::altLeft:
                QTest::keyClick(w.outer.get(), Qt::Key_Left, Qt::AltModifier);
                break;
            case Input::mouseBack:
                ASSERT_FALSE(inside.isNull());
                // The press goes to the widget inside the dialog, not to the window, so back has
                // to be noticed wherever the pointer happens to be.
                QTest::mousePress(inside, Qt::BackButton, {}, QPoint(10, 10));
                QTest::mouseRelease(inside, Qt::BackButton, {}, QPoint(10, 10));
                break;
            case Input::pressWhileBackHeld: {
                // The primary button goes down while the back button is already held.
                ASSERT_FALSE(inside.isNull());
                const QPointF at(10, 10);
                // The event is built by hand because it needs the left button as the one going
                // down while the back button is listed among those already held. The matching
                // release then lists just the back button.
                QMouseEvent press(QEvent::MouseButtonPress, at, inside->mapToGlobal(at),
                                  Qt::LeftButton, Qt::LeftButton | Qt::BackButton, {});
                press.setTimestamp(4711);
                QApplication::sendEvent(inside, &press);
                QMouseEvent release(QEvent::MouseButtonRelease, at, inside->mapToGlobal(at),
                                    Qt::LeftButton, Qt::BackButton, {});
                QApplication::sendEvent(inside, &release);
                break;
            }
        }
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        ASSERT_TRUE(pumpUntil([&] { return !w.root->isTransitioning(); }));
        // A second back would arrive during these turns and lower the count from 2 to 1.
        pumpTurns(6);
        // One back only: the page under the dialog stays.
        EXPECT_EQ(w.root->routeCount(), 2);
    }
}

TEST(DesktopShellFrameTest, AShortcutPageOpensOnceAtATimeFromHome) {
    FramedWindow w;
    auto target = std::make_shared<AppShortcutTarget>();
    target->context = w.root->currentRoute()->page();
    int opened = 0;
    // The page counts as open until this promise completes, so the test decides when it closes.
    // Each opening gets a new promise, since a completed one cannot stand for a page that is still
    // open.
    framework::Promise<void> closing;
    target->openSettings = [&](QWidget* context) {
        EXPECT_EQ(context, target->context.data());
        ++opened;
        closing = framework::Promise<void>();
        return closing.future();
    };
    // The target is published for the whole program, and its callback refers to locals of this
    // test, so it is withdrawn again before the test ends.
    publishAppShortcutTarget(target);
    auto a = w.open("tetrawise");

    openShortcutPage(w.manager, ShortcutPage::settings);
    EXPECT_EQ(opened, 1);
    // A tool in front went to the background first; it keeps running.
    EXPECT_FALSE(w.manager.activeSessionId().has_value());
    EXPECT_NE(w.manager.sessionById(a->id), nullptr);
    // The first page's future is still pending, so the second request opens nothing and the count
    // stays at 1.
    openShortcutPage(w.manager, ShortcutPage::settings);
    EXPECT_EQ(opened, 1);

    closing.complete();
    // The open mark is cleared in a later turn, not inside complete(), so asking again straight
    // away could still be turned down.
    ASSERT_TRUE(pumpUntil([] { return !isShortcutPageOpen(ShortcutPage::settings); }));
    openShortcutPage(w.manager, ShortcutPage::settings);
    EXPECT_EQ(opened, 2);
    // The open mark is looked up without a manager, so it is not tied to this window; completing
    // the promise keeps it from reaching later cases.
    closing.complete();
    ASSERT_TRUE(pumpUntil([] { return !isShortcutPageOpen(ShortcutPage::settings); }));

    // With a dialog on the root navigator nothing opens; without a target nothing opens.
    framework::showAppDialog(w.root->currentRoute()->page(),
                             [](QWidget* parent) { return new QWidget(parent); });
    pumpTurns();
    // The page has been closed by now, so it is the dialog on the root navigator that keeps the
    // count at 2.
    openShortcutPage(w.manager, ShortcutPage::settings);
    EXPECT_EQ(opened, 2);
    withdrawAppShortcutTarget(target.get());
    EXPECT_EQ(currentAppShortcutTarget(), nullptr);
}
