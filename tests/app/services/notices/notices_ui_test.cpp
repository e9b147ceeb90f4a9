// The notices on screen, offscreen: the bell's count, tooltip, badge and red marker, and its hold
// on the poller; the notifications page's states against the fake web service; the notice
// dialog's countdown and marks; the inbox; and the host that asks the popup question and pops a
// notice up on the page the user is on.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QStackedWidget>
#include <QTextDocumentFragment>
#include <QToolButton>

#include "framework/theme.h"
#include "notices_test_support.h"
#include "services/client/community_rest_client.h"
#include "services/client/rest_clients.h"
#include "services/notices/install_notices.h"
#include "services/notices/notice_detail_dialog.h"
#include "services/notices/notification_bell.h"
#include "services/notices/notifications_page.h"
#include "services/notices/page_notice_host.h"
#include "services/notices/page_notice_inbox.h"
#include "services/notices/unread_counts_poller.h"
#include "shell/community_kit/unread_badge.h"
#include "shell/home/elided_text.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/home/popup_notices_off_marker.h"
#include "shell/html/html_text_view.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/messages_entry_button.h"
#include "shell/root_app_services.h"
#include "shell/tabs/tool_session_manager.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/app/shell/kits/kit_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace std::chrono_literals;
using framework::findByKey;
using Json = nlohmann::ordered_json;

namespace {

// Places the notice widgets in an offscreen window and checks them by key, text, geometry and
// counters, with the fake web service and hand-fired timers in place of real ones. NoticesUiTest
// owns the service and poller that the widgets reach through raw pointers; NotificationsPageTest
// adds a community client, and PageNoticeHostTest adds notifiers and callbacks that record what
// the host does. A test scripts its replies, builds the widget, turns the event loop until a state
// is reached and then looks. Replies, cache writes and dialogs finish in later turns, so a check
// made without pumping may see the earlier state.
QStringList labelTexts(QWidget* root) {
    QStringList texts;
    // Rich-text labels count by what they show.
    for (QLabel* label : root->findChildren<QLabel*>()) {
        texts << (label->textFormat() == Qt::RichText
                      ? QTextDocumentFragment::fromHtml(label->text()).toPlainText()
                      : label->text());
    }
    return texts;
}

// Gives null both when no widget has the key and when the one found is not a W, so a single null
// check in a test covers the two.
template <class W = QWidget>
W* byKey(QWidget* root, const char* key) {
    return qobject_cast<W*>(findByKey(root, QString::fromUtf8(key)));
}

class NoticesUiTest : public KitFixture {
  protected:
    void SetUp() override {
        KitFixture::SetUp();
        // The lifecycle object is shared by the whole process and some tests suspend it, so each
        // test starts by putting it back in the foreground.
        framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
        service = world.makeService();
        UnreadCountsPoller::Collaborators c;
        // Completes at once and just counts, so the tests see how often the poller asked without
        // any request being sent.
        c.fetchSummary = [this] {
            ++summaries;
            return framework::readyFuture();
        };
        c.timers = &timers;
        poller = std::make_unique<UnreadCountsPoller>(std::move(c));
    }
    // The order matters: the base fixture goes down while the poller and the service still exist,
    // because widgets hold raw pointers to both. Resetting the poller here also ends it before the
    // timers, which as a later member would otherwise be destroyed first.
    void TearDown() override {
        KitFixture::TearDown();
        poller.reset();
        service.reset();
    }

    // Leaves openNotifications out; the test that clicks the bell adds its own.
    NotificationBellSources bellSources() {
        NotificationBellSources s;
        s.pageNotices = service.get();
        s.unreadNotices = &communityUnread;
        s.poller = poller.get();
        return s;
    }
    // Forces the refresh, so freshness cannot hold it back, and waits for the cache writes as
    // well, so none is left running when the test goes on.
    void loadNotices(const std::vector<Json>& records) {
        world.serve(records);
        settle(*service, service->refresh(true));
    }

    // Declared before the service, so it is destroyed after it; its destructor waits for queued
    // writes before the temporary folder is removed.
    NoticeWorld world;
    std::unique_ptr<PageNoticeService> service;
    std::unique_ptr<UnreadCountsPoller> poller;
    framework::ValueNotifier<int> communityUnread{0};
    // Time moves only when a test calls fire with a period; no test waits for real seconds on
    // these.
    ManualTimers timers;
    int summaries = 0;
};

}  // namespace

TEST_F(NoticesUiTest, BellAddsPageAndCommunityUnreadCounts) {
    // Three page notices, the inbox-only one included, plus two community ones give the 5 below.
    loadNotices({noticeRecord("a", "all"), noticeRecord("b", "tools"),
                 noticeRecord("c", "all", {{"delivery", "inbox"}})});
    communityUnread.setValue(2);
    auto* bell = place(new NotificationBell(Qt::black, bellSources()), QRect(10, 10, 48, 48));
    pumpTurns();
    EXPECT_EQ(bell->count(), 5);
    auto* button = byKey<QToolButton>(bell, "notification-bell");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("নোটিফিকেশন (5)"));
    EXPECT_TRUE(bell->ringing());
    auto* badge = byKey<UnreadBadge>(bell, "notification-badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    // The badge writes its count in Bengali digits, while the tooltip above uses Western ones.
    EXPECT_EQ(badge->text(), QStringLiteral("৫"));
    // At the upper right corner, 2 from the top and the right.
    EXPECT_EQ(badge->geometry().right(), bell->width() - 1 - 2);
    EXPECT_EQ(badge->geometry().top(), 2);
    EXPECT_FALSE(bell->permissionMarker()->isVisible());

    // Reading a notice and a falling counter both redraw it.
    settle(*service, service->markRead(service->notices()[0]));
    communityUnread.setValue(0);
    EXPECT_EQ(bell->count(), 2);
    EXPECT_EQ(button->toolTip(), QStringLiteral("নোটিফিকেশন (2)"));
    for (const PageNotice& n : service->activeNotices()) settle(*service, service->markRead(n));
    EXPECT_EQ(bell->count(), 0);
    EXPECT_EQ(button->toolTip(), QStringLiteral("নোটিফিকেশন"));
    EXPECT_FALSE(bell->ringing());
    EXPECT_FALSE(badge->isVisible());
    // An empty size hint keeps a hidden badge from taking any room.
    EXPECT_EQ(badge->sizeHint(), QSize(0, 0));
}

TEST_F(NoticesUiTest, DecliningPopupsShowsTheRedMarkerEvenAtZero) {
    auto* bell = place(new NotificationBell(Qt::black, bellSources()), QRect(10, 10, 48, 48));
    pumpTurns();
    auto* marker = byKey<PopupNoticesOffMarker>(bell, "notice-permission-red-marker");
    ASSERT_NE(marker, nullptr);
    // The permission has not been asked for yet; that is a third state beside yes and no, and it
    // shows no marker.
    EXPECT_FALSE(marker->isVisible());
    settle(*service, service->setPopupPermission(false));
    EXPECT_EQ(bell->count(), 0);
    EXPECT_TRUE(marker->isVisible());
    EXPECT_EQ(marker->toolTip(), QStringLiteral("Popup নোটিশ বন্ধ আছে"));
    // At the lower left corner, 2 from the left and the bottom.
    EXPECT_EQ(marker->geometry(), QRect(2, bell->height() - 12, 10, 10));
    // The marker lies over the bell, so clicks must pass through it to the button.
    EXPECT_TRUE(marker->testAttribute(Qt::WA_TransparentForMouseEvents));
    settle(*service, service->setPopupPermission(true));
    EXPECT_FALSE(marker->isVisible());
}

TEST_F(NoticesUiTest, BellHoldsThePollerAndRefreshesAfterThePageCloses) {
    // Stands for the opened page: the future stays open until the test completes it, as if the
    // user closed the page.
    framework::Promise<std::any> closed;
    int opened = 0;
    NotificationBellSources sources = bellSources();
    sources.openNotifications = [&](QWidget*) {
        ++opened;
        return closed.future();
    };
    auto* bell = place(new NotificationBell(Qt::black, sources), QRect(10, 10, 48, 48));
    EXPECT_EQ(poller->holders(), 1);
    // Creating the bell takes hold of the poller, and that first hold fetches the summary at once.
    EXPECT_EQ(summaries, 1);
    bell->button()->click();
    EXPECT_EQ(opened, 1);
    pumpTurns();
    // Opening the page fetches nothing; the second fetch comes after the page has closed, when
    // notices may have been read there.
    EXPECT_EQ(summaries, 1);
    closed.complete(std::any());
    pumpTurns(6);
    EXPECT_EQ(summaries, 2);
    delete bell;
    // Destroying the bell gives its hold back, and with no holder left the timer stops too.
    EXPECT_EQ(poller->holders(), 0);
    EXPECT_FALSE(poller->timerRunning());
}

TEST_F(NoticesUiTest, UnreadBadgeTextsAndSize) {
    struct Case {
        int count;
        const char* text;
    };
    // 99 is the last count written out; 100 and 150 both show as 99 with a plus sign. Zero and
    // negative counts give no text and no size.
    const Case cases[] = {{0, ""}, {-2, ""}, {7, "৭"}, {99, "৯৯"}, {100, "৯৯+"}, {150, "৯৯+"}};
    for (const Case& c : cases) {
        UnreadBadge badge(c.count);
        EXPECT_EQ(badge.text(), QString::fromUtf8(c.text)) << c.count;
        if (c.count < 1) {
            EXPECT_EQ(badge.sizeHint(), QSize(0, 0));
        } else {
            EXPECT_EQ(badge.sizeHint().height(), 18);
            // The width may grow with the text but not fall below the height, so a single digit
            // still fills the badge.
            EXPECT_GE(badge.sizeHint().width(), 18);
        }
        EXPECT_TRUE(badge.testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

TEST_F(NoticesUiTest, NoticeDialogCountsDownBeforeItCloses) {
    loadNotices({noticeRecord("n", "all", {{"close_delay", 5}})});
    const PageNotice notice = service->notices()[0];
    // The fourth argument opens the notice as a popup, which is what makes the close delay of 5
    // count.
    auto closed = showNoticeDetail(anchor, notice, service.get(), true, &timers);
    pumpTurns(6);
    auto* dialog = byKey(window.get(), "app-page-notice");
    ASSERT_NE(dialog, nullptr);
    auto* close = byKey<QAbstractButton>(window.get(), "page-notice-close");
    ASSERT_NE(close, nullptr);
    QStringList shown;
    // Each pass stands for one second: it notes the text, tries to close the dialog by click and
    // by navigation, then fires the one-second timer. The texts run from 5 down to 1.
    for (int i = 0; i < 5; ++i) {
        shown << close->text();
        EXPECT_FALSE(close->isEnabled());
        close->click();
        // Escape does not close it either.
        nav->maybePop();
        timers.fire(1s);
    }
    EXPECT_EQ(shown, (QStringList{"বন্ধ করুন · 5 সেকেন্ড", "বন্ধ করুন · 4 সেকেন্ড", "বন্ধ করুন · 3 সেকেন্ড",
                                  "বন্ধ করুন · 2 সেকেন্ড", "বন্ধ করুন · 1 সেকেন্ড"}));
    // Five clicks and five pops during the countdown have left the dialog open.
    EXPECT_FALSE(closed.isCompleted());
    EXPECT_EQ(close->text(), QStringLiteral("বন্ধ করুন"));
    EXPECT_TRUE(close->isEnabled());
    // The countdown stops its own timer at zero rather than ticking on behind an open dialog.
    EXPECT_EQ(timers.activeCount(1s), 0);
    // Shown once: counted as a view and read.
    EXPECT_EQ(service->viewCount(notice), 1);
    EXPECT_TRUE(service->isRead(notice));
    close->click();
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
}

// A popup that is gone before its first frame has been seen by nobody: nothing is recorded.
TEST_F(NoticesUiTest, NoticeDialogGoneBeforeItsFirstFrameRecordsNothing) {
    loadNotices({noticeRecord("n", "all", {{"close_delay", 3}})});
    const PageNotice notice = service->notices()[0];
    // Deleted in the same statement that creates it, before the event loop can show a frame. Views
    // and read marks must therefore hang on the first frame, not on the constructor.
    delete new NoticeDetailDialog(notice, service.get(), true, &timers, anchor);
    pumpTurns(6);
    EXPECT_EQ(service->viewCount(notice), 0);
    EXPECT_FALSE(service->isRead(notice));
    // The countdown must not leave a timer that would call into the deleted dialog.
    EXPECT_EQ(timers.activeCount(1s), 0);
}

TEST_F(NoticesUiTest, NoticeFromTheInboxClosesAtOnceAndOnlyMarksRead) {
    // The same delay of 5 as in the popup test, so the missing countdown below comes from the way
    // the notice is opened. The picture points at the local machine, where its load is meant to
    // fail.
    loadNotices({noticeRecord(
        "n", "all", {{"close_delay", 5}, {"images", Json::array({"https://127.0.0.1:1/a.png"})}})});
    const PageNotice notice = service->notices()[0];
    // False opens the notice as from the inbox: no countdown, and no view counted.
    auto closed = showNoticeDetail(anchor, notice, service.get(), false, &timers);
    pumpTurns(6);
    auto* dialog = window->findChild<NoticeDetailDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->remaining(), 0);
    EXPECT_EQ(timers.activeCount(1s), 0);
    // One image: a pager without the hint; the unreachable picture says so.
    ASSERT_NE(dialog->pager(), nullptr);
    EXPECT_EQ(dialog->pager()->count(), 1);
    EXPECT_EQ(dialog->pagerHint(), nullptr);
    // The picture fails some turns later, so the text is waited for; it is empty while the load
    // still runs.
    ASSERT_TRUE(pumpUntil([&] { return !dialog->imagePageText(0).isEmpty(); }, 8000));
    EXPECT_EQ(dialog->imagePageText(0), QStringLiteral("ছবিটি আনা যায়নি"));
    EXPECT_TRUE(service->isRead(notice));
    // Reading in the inbox leaves the view count at 0, so it uses up none of the popup views a
    // notice is allowed.
    EXPECT_EQ(service->viewCount(notice), 0);
    auto* close = byKey<QAbstractButton>(window.get(), "page-notice-close");
    EXPECT_EQ(close->text(), QStringLiteral("বন্ধ করুন"));
    close->click();
    ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
}

// In the dark theme the notice dialog stands on that theme's card surface with its title in that
// theme's ink, as a notice opened from the inbox and as a popup.
TEST_F(NoticesUiTest, InTheDarkThemeTheNoticeDialogsTitleIsInItsInk) {
    const framework::ThemeData dark =
        framework::ThemeData::fromPalette(framework::Brightness::dark);
    // Set on the window before any dialog is opened, so the dialogs find the dark theme when they
    // are built.
    framework::overrideTheme(window.get(), dark);
    loadNotices({noticeRecord("n", "all", {{"close_delay", 0}})});
    const PageNotice notice = service->notices()[0];
    // Both ways of opening run in one window; the close delay of 0 lets the popup be closed at
    // once too.
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "popup" : "inbox");
        auto closed = showNoticeDetail(anchor, notice, service.get(), popup, &timers);
        pumpTurns(6);
        auto* title = byKey<QLabel>(window.get(), "page-notice-title");
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->palette().color(QPalette::WindowText).name().toStdString(),
                  dark.palette.ink.name().toStdString());
        // What is painted: the title's letters in the ink on the card surface.
        const QImage picture = title->grab().toImage();
        int inked = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QColor c = picture.pixelColor(x, y);
                // Sums the differences of the three channels. Below 30 counts as ink, which lets
                // slightly blended edge pixels in: 9 off in each channel makes 27 and counts, 10
                // in each makes 30 and does not.
                if (std::abs(c.red() - dark.palette.ink.red()) +
                        std::abs(c.green() - dark.palette.ink.green()) +
                        std::abs(c.blue() - dark.palette.ink.blue()) <
                    30)
                    ++inked;
            }
        }
        EXPECT_GT(inked, 20);
        auto* close = byKey<QAbstractButton>(window.get(), "page-notice-close");
        ASSERT_NE(close, nullptr);
        close->click();
        ASSERT_TRUE(pumpUntil([&] { return closed.isCompleted(); }));
        // Lets the closed dialog go before the next pass; otherwise the search by key could find
        // the old title.
        pumpTurns(6);
    }
}

TEST_F(NoticesUiTest, NoticeDialogImagesAndBody) {
    struct Case {
        Json images;
        bool pager;
        bool hint;
    };
    // No images give neither pager nor hint, two give both. The case between them, one image with
    // a pager but no hint, is in the inbox dialog test.
    const Case cases[] = {
        {Json::array(), false, false},
        {Json::array({"https://127.0.0.1:1/a.png", "https://127.0.0.1:1/b.png"}), true, true},
    };
    for (const Case& c : cases) {
        PageNotice notice = parsePageNotice(
            noticeRecord("n", "all", {{"images", c.images}, {"body", "সাধারণ লেখা"}}));
        // Built directly and without a service: there is nothing to mark as read, and pager and
        // body must already exist after the constructor.
        NoticeDetailDialog dialog(notice, nullptr, false, &timers);
        EXPECT_EQ(dialog.pager() != nullptr, c.pager);
        EXPECT_EQ(dialog.pagerHint() != nullptr, c.hint);
        if (c.hint) {
            EXPECT_EQ(dialog.pagerHint()->text(), QStringLiteral("আরও ছবি দেখতে পাশে সরান"));
        }
        auto* body = byKey<HtmlTextView>(&dialog, "page-notice-body");
        ASSERT_NE(body, nullptr);
        // Without an HTML body the plain one shows.
        EXPECT_EQ(body->text(), QStringLiteral("সাধারণ লেখা"));
    }
}

TEST_F(NoticesUiTest, InboxWithoutNoticesShowsSwitchCardAndNote) {
    world.serve({});
    auto* inbox = place(new PageNoticeInbox(service.get(), {}, &timers), QRect(0, 0, 400, 600));
    // Waits for both conditions, because "not loading" may also hold before the inbox has started
    // its fetch.
    ASSERT_TRUE(pumpUntil([&] { return !service->loading() && world.web.requests.size() == 1; }));
    pumpTurns(4);
    EXPECT_NE(byKey(inbox, "page-notice-preference"), nullptr);
    EXPECT_NE(byKey(inbox, "polled-notice-info"), nullptr);
    EXPECT_NE(byKey(inbox, "notification-settings"), nullptr);
    auto* none = byKey<QLabel>(inbox, "page-notices-none");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), QStringLiteral("এখন কোনো প্রকাশিত অ্যাপ নোটিশ নেই।"));
    EXPECT_TRUE(labelTexts(inbox).contains(QStringLiteral("অ্যাপের নোটিশ")));
    // The switch is off until asked; turning it on stores the permission.
    EXPECT_FALSE(inbox->preferenceSwitch()->isOn());
    inbox->preferenceSwitch()->click();
    ASSERT_TRUE(awaitFuture(service->savesDone()));
    pumpTurns();
    EXPECT_EQ(service->popupPermission(), std::optional<bool>(true));
    EXPECT_TRUE(inbox->preferenceSwitch()->isOn());
}

TEST_F(NoticesUiTest, InboxListsEveryActiveNoticeAndOpensItReadOnly) {
    // The second notice is aimed at the search page and meant for the inbox alone, yet the list
    // must show it: targets decide where notices pop up, not what the inbox lists.
    world.serve({noticeRecord("a", "all"), noticeRecord("b", "search", {{"delivery", "inbox"}})});
    auto* inbox = place(new PageNoticeInbox(service.get(), {}, &timers), QRect(0, 0, 400, 600));
    ASSERT_TRUE(pumpUntil([&] { return service->notices().size() == 2 && !service->loading(); }));
    pumpTurns(4);
    EXPECT_EQ(byKey(inbox, "page-notices-none"), nullptr);
    auto* row = byKey(inbox, "app-notice-b");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(byKey(inbox, "app-notice-a"), nullptr);
    // Despite its name this is a release event, with no press before it: the row opens on the
    // release.
    QMouseEvent press(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(row, &press);
    ASSERT_TRUE(pumpUntil([&] { return window->findChild<NoticeDetailDialog*>() != nullptr; }));
    // The read mark is set after the dialog appears, so it is waited for separately.
    ASSERT_TRUE(pumpUntil([&] { return service->isRead(service->notices()[1]); }));
    EXPECT_EQ(service->viewCount(service->notices()[1]), 0);
    // Two notices were unread and "b" has been read, so "a" remains.
    EXPECT_EQ(service->unreadCount(), 1);
}

TEST_F(NoticesUiTest, NoticePageOfFollowsTheActiveNavigator) {
    // A transition of zero length keeps the route changes short; the name is what noticePageOf
    // goes by.
    auto pageRoute = [](const QString& name) {
        return std::make_shared<framework::PageRoute>(
            [](QWidget* parent) { return new QWidget(parent); }, framework::RouteSettings{name, {}},
            std::nullopt, 0ms);
    };
    // Both navigators get a size and are shown, as the app's would be, before any route is pushed.
    framework::Navigator root(window.get());
    framework::Navigator tool(window.get());
    root.resize(200, 200);
    tool.resize(200, 200);
    root.show();
    tool.show();
    struct Case {
        const char* rootTop;
        const char* toolTop;  // none: no active tool
        std::optional<std::string> page;
        bool onTool;
    };
    // On the root navigator "/" stands for the current section, "/search" for itself and
    // "/tool/gps-area" for its last part, while "/settings" is no notice page. With an active tool
    // its own navigator decides: "/tool/khatian" gives a page, and "/" or "/search" there give
    // none, even though the root is at "/".
    const Case cases[] = {
        {"/", nullptr, "tools", false},
        {"/search", nullptr, "search", false},
        {"/tool/gps-area", nullptr, "gps-area", false},
        {"/settings", nullptr, std::nullopt, false},
        {"/", "/", std::nullopt, true},
        {"/", "/search", std::nullopt, true},
        {"/", "/tool/khatian", "khatian", true},
    };
    for (const Case& c : cases) {
        // The first case pushes and later ones replace, so each navigator holds a single route and
        // the name on top is the one of the current case.
        if (root.routeCount() == 0) {
            root.push(pageRoute(c.rootTop));
        } else {
            root.replaceRoute(root.currentRoute(), pageRoute(c.rootTop));
        }
        if (c.toolTop) {
            if (tool.routeCount() == 0) {
                tool.push(pageRoute(c.toolTop));
            } else {
                tool.replaceRoute(tool.currentRoute(), pageRoute(c.toolTop));
            }
        }
        // During a transition the old and the new route overlap, so the page is read after both
        // navigators have settled.
        ASSERT_TRUE(pumpUntil([&] { return !root.isTransitioning() && !tool.isTransitioning(); }));
        // A null tool navigator means no tool is active; the tool widget itself may still exist
        // from an earlier case.
        const auto page = noticePageOf(c.toolTop ? &tool : nullptr, &root, QStringLiteral("tools"));
        ASSERT_EQ(page.has_value(), c.page.has_value())
            << c.rootTop << " / " << (c.toolTop ? c.toolTop : "-");
        if (page) {
            EXPECT_EQ(page->name, *c.page);
            // The navigator matters as much as the name: it is the one a popup would be opened on.
            EXPECT_EQ(page->navigator, c.onTool ? &tool : &root);
        }
    }
}

namespace {

// Adds a community client on the same fake web service and HTTP client as the page notices, so all
// requests land in one list and are counted together.
class NotificationsPageTest : public NoticesUiTest {
  protected:
    std::unique_ptr<CommunityRestClient> makeClient() {
        CommunityRestClient::Collaborators c;
        c.communityBase = world.web.origin() + "/wp-json/quillmark-community/v1";
        c.directoryBase = world.web.origin() + "/wp-json/quillmark-directory/v1";
        c.http = world.http;
        // Reads the session at request time through the fixture, which must therefore outlive the
        // client.
        c.loadSession = [this] { return framework::readyFuture(session); };
        c.clock = [] { return systemNow(); };
        return std::make_unique<CommunityRestClient>(std::move(c));
    }
    // Comes back once the page has left its loading state or 8 seconds have passed. The result of
    // the wait is not returned, so each test checks the view itself.
    NotificationsPage* openPage(CommunityRestClient* client,
                                std::function<framework::Future<bool>(QWidget*)> categories = {}) {
        NotificationsPageSources sources;
        sources.client = client;
        sources.openCategoryEditor = std::move(categories);
        auto* page = place(new NotificationsPage(sources), QRect(0, 0, 420, 700));
        pumpUntil([&] { return page->view() != NotificationsView::loading; }, 8000);
        pumpTurns(4);
        return page;
    }
    // Calls add up: two of them give the first and the second request their own replies.
    void route(int status, const std::string& body) {
        world.web.route("GET", "/wp-json/quillmark-community/v1/notices",
                        ScriptedReply::json(status, body));
    }

    std::optional<AuthSession> session = AuthSession{"Bearer t", "রহিম", "", "", std::nullopt};
};

}  // namespace

TEST_F(NotificationsPageTest, StatesByKeyWithTheirTexts) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool signedIn;
        NotificationsView view;
        const char* key;
        const char* title;
        const char* message;
    };
    // A 404 with "rest_no_route" means the service does not offer notices yet and is shown as
    // coming soon, not as an error. An empty list and a missing session each have a state of their
    // own.
    const Case cases[] = {
        {"no route", 404, R"({"code":"rest_no_route","message":"No route"})", true,
         NotificationsView::comingSoon, "notices-coming-soon", "নোটিফিকেশন শীঘ্রই আসছে",
         "অ্যাডমিনের নোটিশ ও বার্তা এখানে দেখা যাবে। অ্যাপটি আপডেট রাখুন।"},
        {"empty", 200, R"({"notices":[],"unread":0})", true, NotificationsView::empty,
         "notices-empty", "কোনো নতুন নোটিফিকেশন নেই", "অ্যাডমিন কিছু জানালে এখানে দেখা যাবে।"},
        {"signed out", 200, R"({"notices":[]})", false, NotificationsView::needsLogin,
         "notices-login", "নোটিফিকেশন দেখতে লগইন করুন", "প্রোফাইল ট্যাব থেকে লগইন করুন।"},
    };
    for (const Case& c : cases) {
        // The signed-out case sends no request, so it gets no reply in the queue.
        if (c.signedIn) route(c.status, c.body);
    }
    for (const Case& c : cases) {
        session = c.signedIn ? std::optional<AuthSession>(AuthSession{"Bearer t", "", "", "", {}})
                             : std::nullopt;
        auto client = makeClient();
        NotificationsPage* page = openPage(client.get());
        EXPECT_EQ(page->view(), c.view) << c.name;
        auto* state = byKey(page, c.key);
        ASSERT_NE(state, nullptr) << c.name;
        const QStringList texts = labelTexts(state);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.title)))
            << c.name << texts.join("|").toStdString();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.message))) << c.name;
        EXPECT_TRUE(labelTexts(page).contains(QStringLiteral("নোটিফিকেশন"))) << c.name;
        // The page holds a raw pointer to the client made in this pass, so it must go before the
        // client does.
        delete page;
    }
}

TEST_F(NotificationsPageTest, ServiceErrorShowsItsMessageAndRetries) {
    // The first reply is the refusal; the second waits for the retry button.
    route(500, R"({"code":"oops","message":"সার্ভারে সমস্যা"})");
    route(200, R"({"notices":[{"id":3,"title":"শিরোনাম","read":true}]})");
    auto client = makeClient();
    NotificationsPage* page = openPage(client.get());
    EXPECT_EQ(page->view(), NotificationsView::failed);
    ASSERT_TRUE(page->errorMessage().has_value());
    // The service's own message is shown, not a general one.
    EXPECT_EQ(*page->errorMessage(), "সার্ভারে সমস্যা");
    auto* retry = byKey<QAbstractButton>(page, "community-retry");
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(pumpUntil([&] { return page->view() == NotificationsView::list; }, 8000));
    pumpTurns(4);
    EXPECT_NE(byKey(page, "notices-list"), nullptr);
    EXPECT_NE(byKey(page, "notice-3"), nullptr);
    // The notice came as read, so its row has no unread mark.
    EXPECT_EQ(byKey(page, "notice-unread-3"), nullptr);
}

TEST_F(NotificationsPageTest, TappingAnUnreadCategoriesNoticeMarksItAndOpensTheEditor) {
    route(200, R"({"notices":[{"id":7,"title":"ক্যাটাগরি","action":"categories","read":false}],
                  "unread":1})");
    // The mark-as-read request is refused on purpose, to show that the page and the counter then
    // disagree without any error on screen.
    world.web.route("POST", "/wp-json/quillmark-community/v1/notices/7/read",
                    ScriptedReply::json(500, R"({"message":"x"})"));
    auto client = makeClient();
    int editors = 0;
    // The editor callback counts its calls and answers false at once, as if nothing had been saved
    // there.
    NotificationsPage* page = openPage(client.get(), [&](QWidget*) {
        ++editors;
        return framework::readyFuture(false);
    });
    ASSERT_EQ(page->view(), NotificationsView::list);
    EXPECT_NE(byKey(page, "notice-unread-7"), nullptr);
    EXPECT_EQ(client->unreadNotices().value(), 1);
    page->tapNotice(page->notices()->at(0));
    pumpTurns(4);
    // Read at once on the page; the editor opens; the refused mark shows nothing and the
    // counter waits for the service.
    EXPECT_TRUE(page->notices()->at(0).read);
    EXPECT_EQ(byKey(page, "notice-unread-7"), nullptr);
    EXPECT_EQ(editors, 1);
    // Two requests are expected: the list and the mark. The extra turns after it let the refusal
    // reach the page before the counter is checked.
    ASSERT_TRUE(pumpUntil([&] { return world.web.requests.size() == 2; }, 8000));
    pumpTurns(6);
    EXPECT_EQ(world.web.requests[1].method, "POST");
    // The row already shows as read, but the counter is lowered after a success, and the reply was
    // a 500.
    EXPECT_EQ(client->unreadNotices().value(), 1);
    EXPECT_EQ(page->view(), NotificationsView::list);
}

TEST_F(NotificationsPageTest, ANoticeWhoseEditorIsMissingSaysSoAndShowsItsDetails) {
    route(200, R"({"notices":[{"id":4,"title":"সনদ","action":"certificate","read":true}]})");
    auto client = makeClient();
    NotificationsPage* page = openPage(client.get());
    ASSERT_EQ(page->view(), NotificationsView::list);
    // The page was opened without any editors, so the "certificate" action has nothing to open.
    page->tapNotice(page->notices()->at(0));
    pumpTurns(6);
    QWidget* bar = host->currentBar();
    ASSERT_NE(bar, nullptr) << "an error toast";
    QStringList texts;
    // Reads the labels of the toast through the host of the base fixture; the details dialog opens
    // in addition to it.
    for (QLabel* label : bar->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("এই কাজটি এখন খোলা যাচ্ছে না")))
        << texts.join("|").toStdString();
    ASSERT_TRUE(pumpUntil([&] { return byKey<QLabel>(window.get(), "notice-detail-title"); }));
}

TEST_F(NotificationsPageTest, TheListShowsItsLoadingPlaceholdersUntilTheFirstAnswer) {
    route(200, R"({"notices":[{"id":9,"title":"খবর","body":"","read":true}]})");
    auto client = makeClient();
    NotificationsPageSources sources;
    sources.client = client.get();
    auto* page = place(new NotificationsPage(sources), QRect(0, 0, 420, 700));
    // Loading from the first frame: no other state is built before the answer.
    EXPECT_EQ(page->view(), NotificationsView::loading);
    // No value means "no answer yet", which is different from an answer with an empty list.
    EXPECT_FALSE(page->notices().has_value());
    EXPECT_EQ(byKey(page, "notices-coming-soon"), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return page->view() != NotificationsView::loading; }, 8000));
    EXPECT_EQ(page->view(), NotificationsView::list);
}

TEST_F(NotificationsPageTest, NoticeWithoutBodyOpensDetailsSaying) {
    route(200, R"({"notices":[{"id":9,"title":"খবর","body":"","read":true}]})");
    auto client = makeClient();
    NotificationsPage* page = openPage(client.get());
    ASSERT_EQ(page->view(), NotificationsView::list);
    page->tapNotice(page->notices()->at(0));
    ASSERT_TRUE(pumpUntil([&] { return byKey(window.get(), "notice-detail-ok") != nullptr; }));
    auto* title = byKey<QLabel>(window.get(), "notice-detail-title");
    // byKey relies on qobject_cast, which needs Q_OBJECT in the target class; dynamic_cast asks
    // for no such declaration.
    auto* body = dynamic_cast<ElidedText*>(findByKey(window.get(), QStringLiteral("notice-detail-body")));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("খবর"));
    // An empty body is replaced by a sentence saying that there are no details.
    EXPECT_EQ(body->text(), QStringLiteral("বিস্তারিত নেই।"));
    auto* ok = byKey<QAbstractButton>(window.get(), "notice-detail-ok");
    EXPECT_EQ(ok->text(), QStringLiteral("ঠিক আছে"));
}

namespace {

// Puts each source the host follows under the test's control and records the question and the
// popup instead of showing them. The host keeps pointers to these members, so it is made inside
// the test body and goes before them.
class PageNoticeHostTest : public NoticesUiTest {
  protected:
    std::unique_ptr<PageNoticeHost> makeHost() {
        PageNoticeHostSources s;
        s.service = service.get();
        s.homeShellReady = &shellReady;
        s.homeSection = &section;
        s.routeChanges = &routes;
        s.sessions = &sessions;
        s.accountId = &account;
        s.timers = &timers;
        // Asked anew each time, so a test moves the user to another page just by assigning the
        // member, without any notification to the host.
        s.currentPage = [this]() -> std::optional<NoticePage> { return page; };
        // The returned future stays open until the test completes the promise, so the host
        // believes that the question is still on screen.
        s.askPermission = [this](framework::Navigator* navigator) {
            asked.push_back(navigator);
            return permission.future();
        };
        // Records the notice and its navigator; no dialog opens, so the service counts no view and
        // marks nothing as read here.
        s.showPopup = [this](framework::Navigator* navigator, const PageNotice& notice) {
            popups.emplace_back(navigator, notice.id);
            return popupClosed.future();
        };
        s.refreshToolStatus = [this] { ++statusRefreshes; };
        return std::make_unique<PageNoticeHost>(std::move(s));
    }

    framework::ValueNotifier<bool> shellReady{true};
    framework::ValueNotifier<QString> section{QStringLiteral("home")};
    framework::ValueNotifier<int> routes{0};
    ToolSessionManager sessions;
    framework::ValueNotifier<std::int64_t> account{0};
    std::optional<NoticePage> page;
    std::vector<framework::Navigator*> asked;
    framework::Promise<bool> permission;
    std::vector<std::pair<framework::Navigator*, std::string>> popups;
    framework::Promise<void> popupClosed;
    int statusRefreshes = 0;
};

}  // namespace

TEST_F(PageNoticeHostTest, AsksOnceThenPopsTheNoticeUpAfterItsDelayOncePerRun) {
    // Five views are allowed, so when the notice does not come back later, that is due to the
    // once-per-run rule and not to the view limit.
    world.serve({noticeRecord("n", "all", {{"delay", 4}, {"max_views", 5}})});
    // Set before the host is made, because the host may ask for the page as soon as it starts.
    page = NoticePage{nav, "home"};
    auto host = makeHost();
    ASSERT_TRUE(pumpUntil([&] { return asked.size() == 1; }));
    EXPECT_EQ(asked[0], nav);
    // The open question counts as showing, which keeps a popup from opening on top of it.
    EXPECT_TRUE(host->showing());
    EXPECT_TRUE(host->polling());
    // Closing the question without a button is a "no": nothing pops up.
    permission.complete(false);
    ASSERT_TRUE(pumpUntil([&] { return service->popupPermission().has_value(); }));
    pumpTurns(6);
    EXPECT_EQ(service->popupPermission(), std::optional<bool>(false));
    EXPECT_FALSE(host->delayPending());
    // The refusal has been stored, so the host does not ask again.
    EXPECT_EQ(asked.size(), 1u);

    // The inbox switch turns popups on: the notice is scheduled after its delay.
    settle(*service, service->setPopupPermission(true));
    ASSERT_TRUE(pumpUntil([&] { return host->delayPending(); }));
    EXPECT_EQ(host->scheduledViewKey(), std::optional<std::string>("n:1"));
    // fire returns how many timers ran: exactly one was waiting for the notice's delay of 4
    // seconds.
    EXPECT_EQ(timers.fire(4s), 1);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], std::make_pair(nav, std::string("n")));
    EXPECT_TRUE(host->showing());
    // The key puts the account, here 0, before the scheduled key "n:1", so one account's popups do
    // not hold back another's.
    EXPECT_TRUE(host->shownThisRun().count("0:n:1"));
    popupClosed.complete();
    ASSERT_TRUE(pumpUntil([&] { return !host->showing(); }));
    pumpTurns(6);
    // Once per run and account.
    EXPECT_FALSE(host->delayPending());
    EXPECT_EQ(popups.size(), 1u);

    // The minute poll refreshes the notices and the tool statuses.
    const std::size_t fetches = world.web.requests.size();
    // Firing a manual timer moves no clock, so the service's time is put forward by hand;
    // otherwise the notices would still count as just fetched.
    world.now += 61s;
    EXPECT_EQ(timers.fire(60s), 1);
    EXPECT_EQ(statusRefreshes, 1);
    ASSERT_TRUE(pumpUntil([&] { return world.web.requests.size() == fetches + 1; }));
}

TEST_F(PageNoticeHostTest, LeavingThePageBeforeTheDelayEndsOpensNothing) {
    // This record names no delay, and the timer fired below shows the default: 2 seconds.
    world.serve({noticeRecord("n", "search")});
    settle(*service, service->setPopupPermission(true));
    page = NoticePage{nav, "search"};
    auto host = makeHost();
    ASSERT_TRUE(pumpUntil([&] { return host->delayPending(); }));
    // Changed without telling the host, so its timer still runs out; the page has to be checked
    // again at that moment.
    page = NoticePage{nav, "home"};
    EXPECT_EQ(timers.fire(2s), 1);
    EXPECT_TRUE(popups.empty());
    pumpTurns(6);
    // Re-evaluated on the new page, where the notice is not meant to show.
    EXPECT_FALSE(host->delayPending());
    // No page at all: tried again after 600 ms.
    page.reset();
    // The route change makes the host look for the page again. It finds none and sets a 600 ms
    // timer for another try.
    routes.setValue(1);
    ASSERT_TRUE(pumpUntil([&] { return timers.activeCount(600ms) == 1; }));
}

TEST_F(PageNoticeHostTest, BackgroundOrShellNotReadyStopsThePoll) {
    world.serve({});
    // An answer is stored first, so no permission question comes up in this test.
    settle(*service, service->setPopupPermission(true));
    page = NoticePage{nav, "home"};
    auto host = makeHost();
    ASSERT_TRUE(pumpUntil([&] { return host->polling(); }));
    // The first fetch has ended (a forced refresh would join a running one).
    ASSERT_TRUE(pumpUntil([&] { return service->isFresh() && !service->loading(); }));
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationSuspended);
    ASSERT_TRUE(pumpUntil([&] { return !host->polling(); }));
    EXPECT_FALSE(host->resumed());
    // Counted after the first fetch has ended, so any further request must come from returning to
    // the foreground.
    const std::size_t before = world.web.requests.size();
    // Back in the foreground: a forced fetch and the poll again.
    framework::AppLifecycle::instance().applyPlatformState(Qt::ApplicationActive);
    ASSERT_TRUE(pumpUntil([&] { return host->polling(); }));
    ASSERT_TRUE(pumpUntil([&] { return world.web.requests.size() > before; }));
    // The host is in the foreground again here, so the shell alone stops the poll this time.
    shellReady.setValue(false);
    ASSERT_TRUE(pumpUntil([&] { return !host->polling(); }));
}

TEST_F(PageNoticeHostTest, AnotherAccountIsAskedAgain) {
    world.serve({});
    // The refusal is stored for the account of the moment, 0, and must hold for that account
    // alone.
    settle(*service, service->setPopupPermission(false));
    page = NoticePage{nav, "home"};
    auto host = makeHost();
    // Nothing is expected to happen, so there is no state to wait for; a fixed number of turns
    // gives a wrong question the chance to appear.
    pumpTurns(8);
    EXPECT_TRUE(asked.empty());
    account.setValue(42);
    ASSERT_TRUE(pumpUntil([&] { return asked.size() == 1; }));
    // The host passes the new account on to the service as text, and with it the stored answer no
    // longer applies.
    EXPECT_EQ(service->accountKey(), "42");
}

TEST_F(PageNoticeHostTest, ClosingCancelsBothTimersAndStopsFollowingItsSources) {
    world.serve({noticeRecord("n", "home")});
    settle(*service, service->setPopupPermission(true));
    page = NoticePage{nav, "home"};
    framework::AppLifecycle& lifecycle = framework::AppLifecycle::instance();
    // Counts are taken before the host exists, because other objects may listen to these sources
    // too; afterwards they must return to the same numbers.
    const std::size_t lifecycleBefore = lifecycle.listenerCount();
    const std::size_t serviceBefore = service->listenerCount();
    const std::size_t sessionsBefore = sessions.listenerCount();
    auto host = makeHost();
    // Both timers must be running first, or finding none after the reset would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return host->delayPending() && host->polling(); }));
    // A fetch still under way would add a request later and spoil the comparison at the end.
    ASSERT_TRUE(pumpUntil([&] { return service->isFresh() && !service->loading(); }));

    host.reset();
    EXPECT_EQ(timers.activeCount(2s), 0);
    EXPECT_EQ(timers.activeCount(PageNoticeHost::kPollPeriod), 0);
    EXPECT_EQ(lifecycle.listenerCount(), lifecycleBefore);
    EXPECT_EQ(service->listenerCount(), serviceBefore);
    EXPECT_EQ(sessions.listenerCount(), sessionsBefore);
    // The four notifiers hold different types but share ChangeNotifier. The host was their only
    // listener, so none may remain.
    for (const auto* notifier : std::initializer_list<const framework::ChangeNotifier*>{
             &shellReady, &section, &routes, &account}) {
        EXPECT_FALSE(notifier->hasListeners());
    }

    // What the host followed changes afterwards: nothing is asked, scheduled or shown.
    const std::size_t fetches = world.web.requests.size();
    // Every change that would wake a living host is made once more. A callback left behind would
    // call into the destroyed host or show up in the counts below.
    lifecycle.applyPlatformState(Qt::ApplicationSuspended);
    lifecycle.applyPlatformState(Qt::ApplicationActive);
    shellReady.setValue(false);
    shellReady.setValue(true);
    section.setValue(QStringLiteral("tools"));
    routes.setValue(5);
    account.setValue(7);
    pumpTurns(8);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(popups.empty());
    EXPECT_EQ(statusRefreshes, 0);
    EXPECT_EQ(world.web.requests.size(), fetches);
}

TEST_F(NoticesUiTest, PermissionQuestionAnswersByButtonAndByTapOutside) {
    struct Case {
        const char* press;  // none: a tap outside the dialog
        bool answer;
    };
    // Only the allow button gives true; the deny button and a tap outside both give false, so the
    // caller need not tell them apart.
    const Case cases[] = {
        {"page-notice-allow", true}, {"page-notice-deny", false}, {nullptr, false}};
    for (const Case& c : cases) {
        auto answer = askNoticePermission(nav);
        ASSERT_TRUE(pumpUntil([&] { return byKey(window.get(), "page-notice-allow") != nullptr; }));
        QWidget* dialog = byKey(window.get(), "page-notice-permission");
        ASSERT_NE(dialog, nullptr);
        const QStringList texts = labelTexts(dialog);
        EXPECT_TRUE(texts.contains(QStringLiteral("গুরুত্বপূর্ণ নোটিশ দেখাব?")));
        EXPECT_TRUE(texts.contains(QStringLiteral(
            "অ্যাপ ব্যবহার ও নতুন নির্দেশনা popup-এ দেখানো হবে। বন্ধ রাখলেও উপরের নোটিশ বাটন থেকে "
            "পড়তে পারবেন।")));
        EXPECT_EQ(byKey<QAbstractButton>(window.get(), "page-notice-deny")->text(),
                  QStringLiteral("এখন নয়"));
        EXPECT_EQ(byKey<QAbstractButton>(window.get(), "page-notice-allow")->text(),
                  QStringLiteral("অনুমতি দিন"));
        EXPECT_EQ(nav->currentRoute()->settings().name, QStringLiteral("/page-notice-permission"));
        if (c.press) {
            byKey<QAbstractButton>(window.get(), c.press)->click();
        } else {
            // The barrier closes it.
            EXPECT_TRUE(nav->maybePop());
        }
        ASSERT_TRUE(pumpUntil([&] { return answer.isCompleted(); }));
        ASSERT_FALSE(answer.hasError());
        EXPECT_EQ(answer.value(), c.answer) << (c.press ? c.press : "outside");
        // The dialog must be gone before the next pass, which would otherwise find the old buttons
        // by the same keys.
        ASSERT_TRUE(pumpUntil([&] { return byKey(window.get(), "page-notice-allow") == nullptr; }));
    }
}

TEST_F(NoticesUiTest, InstallFillsTheFrameHeaderAndMessagesSeams) {
    RootAppServices services;
    // Fills the local services object and also the seams shared by the whole process, which are
    // read back through their accessor functions below.
    installNotices(services);
    ASSERT_TRUE(static_cast<bool>(services.layers.pageNoticeHost));
    ASSERT_TRUE(static_cast<bool>(mainShellPages().home.header.noticeBell));
    CommunityInboxLinks& links = communityInboxLinks();
    // Compares addresses: the messages button must follow the very counter that the shared client
    // updates, not a copy of its value.
    EXPECT_EQ(links.unreadMessages, &serviceRestClientOf().unreadMessages());
    ASSERT_TRUE(static_cast<bool>(links.holdUnreadCounts));
    ASSERT_TRUE(static_cast<bool>(links.refreshUnreadCounts));
    // The messages button's token holds the app-wide poller until it goes.
    const int before = unreadCountsPoller().holders();
    {
        // The hold lasts as long as the token: leaving this block destroys the last reference and
        // gives the hold back.
        std::shared_ptr<void> token = links.holdUnreadCounts();
        EXPECT_EQ(unreadCountsPoller().holders(), before + 1);
    }
    EXPECT_EQ(unreadCountsPoller().holders(), before);
    pumpTurns(4);
}
