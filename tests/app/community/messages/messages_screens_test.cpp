// The inbox and the conversation offscreen, by their keys and with their Bengali texts: the
// thread rows, the empty, sign-in, coming-soon and load-failed states, a silent reload that
// fails and recovers, day dividers and ticks of a conversation, and the composer's send button.
#include "community/messages/messages_screens.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "community/messages/helpline_button.h"
#include "community/messages/install_community.h"
#include "community/messages/message_bubble.h"
#include "framework/app_lifecycle.h"
#include "framework/keys.h"
#include "framework/navigator.h"
#include "shell/common/bengali_dates.h"
#include "shell/home/main_navigation_shell.h"
#include "shell/kits/messages_entry_button.h"
#include "shell/settings/service_links.h"
#include "tests/app/services/client/community_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::community;
using Json = nlohmann::ordered_json;

namespace {

// A missing label yields a marker such as "<missing thread-day>" instead of a null dereference, so
// the failed comparison names the key. It also keeps two cases apart: comparing with an empty
// string passes only when the label exists and is blank.
QString textOf(QWidget* root, const QString& key) {
    auto* label = framework::findByKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(key);
}

// Every text of the labels under `root`, joined by line feeds.
QString allTexts(QWidget* root) {
    // The search goes through the whole subtree, but labels hidden below `root` are left out.
    // isVisibleTo() asks whether a label would show if `root` did, so the result does not depend
    // on `root` itself being on screen.
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root)) texts << label->text();
    }
    return texts.join(QLatin1Char('\n'));
}

// Builds a local time without a zone suffix, counted back from today, so that labels for today and
// yesterday hold on whatever date the tests run. For example, isoDaysAgo(1, 10) is yesterday at
// 10:00:00.
std::string isoDaysAgo(int days, int hour) {
    return QDateTime(QDate::currentDate().addDays(-days), QTime(hour, 0))
        .toString(Qt::ISODate)
        .toStdString();
}

// Points the process-wide screen links at test doubles for the length of one test. The links keep
// the address of `timers` and a lambda that captures `this`, so they must not outlive the fixture
// object.
class MessagesScreensTest : public CommunityServiceFixture {
  protected:
    MessagesScreensTest() {
        MessagesScreenLinks& links = messagesScreenLinks();
        // Starts from default links, so nothing set by an earlier test carries over into this one.
        links = MessagesScreenLinks();
        links.client = nullptr;  // the shared client, which the fixture points at the fake
        links.timers = &timers;
        links.supportPhone = "01712345678";
        links.openExpertDirectory = [this](QWidget*) { ++directoryOpened; };
    }
    // A destructor body runs before the members are destroyed, so the links let go of `timers` and
    // `this` while both are still alive.
    ~MessagesScreensTest() override { messagesScreenLinks() = MessagesScreenLinks(); }

    // Showing the screen is what sets off its first load; constructing it sends nothing. The wait
    // for the answer is not asserted here, so a load that never ends shows up as a failed lookup
    // in the calling test.
    std::unique_ptr<MessageThreadsScreen> showInbox() {
        auto screen = std::make_unique<MessageThreadsScreen>();
        screen->resize(420, 720);
        screen->show();
        pumpUntil([&] { return !screen->loading(); });
        // The condition is never true, so this simply runs the event loop for the whole limit.
        pumpUntil([&] { return false; }, 50);  // the rebuild after the answer
        return screen;
    }
    // Calls for the same route line up as successive answers, and the last one goes on being
    // served. The tests rely on both: one scripts 200, 503, 200 and meets them in that order,
    // another opens a second inbox on a single scripted 500.
    void scriptThreads(int status, const std::string& body) {
        service.route("GET", communityPath("/messages/threads"), ScriptedReply::json(status, body));
    }

    // Stands in for real timers, and its activeCount() lets a test see whether a closed screen
    // left a timer running.
    ManualTimers timers;
    int directoryOpened = 0;
};

// The two threads cover opposite branches. Thread 5 has a designation, a date and unread messages
// but an empty last message, which brings up the new-conversation text. Thread 6 is an admin with
// no date and nothing unread, so it gets the admin name and badge, a blank day and no pill.
TEST_F(MessagesScreensTest, ThreadRowsShowTheCounterpartTheDayAndTheUnreadCount) {
    // A brace list whose entries are all pairs starting with a string becomes a JSON object, and
    // other lists become arrays. That is why `threads` needs one more level of braces around its
    // rows; dropping a level changes the shape of the answer.
    scriptThreads(200, Json{{"role", "visitor"},
                            {"threads",
                             {{{"id", 5},
                               {"expert", {{"name", "করিম আমিন"}, {"designation", "সার্ভেয়ার"}}},
                               {"visitor", {{"name", "আমি"}}},
                               {"last_message", ""},
                               {"last_at", isoDaysAgo(1, 10)},
                               {"unread", 150}},
                              {{"id", 6},
                               {"expert", {{"name", "admin"}, {"is_admin", true}}},
                               {"last_message", "জমির মাপ পাঠালাম"},
                               {"unread", 0}}}}}
                           .dump());
    auto inbox = showInbox();
    ASSERT_TRUE(framework::findByKey<QWidget>(inbox.get(), QStringLiteral("inbox-list")));
    EXPECT_EQ(textOf(inbox.get(), QStringLiteral("inbox-header")),
              QStringLiteral("বিশেষজ্ঞদের সাথে আপনার কথোপকথন"));
    EXPECT_EQ(textOf(inbox.get(), QStringLiteral("messages-title")), QStringLiteral("বার্তা"));
    // Keys such as thread-name repeat in each row, so the lookups below start from the row widget
    // and not from the screen.
    QWidget* first = framework::findByKey<QWidget>(inbox.get(), QStringLiteral("thread-5"));
    ASSERT_TRUE(first);
    EXPECT_EQ(textOf(first, QStringLiteral("thread-name")), QStringLiteral("করিম আমিন"));
    EXPECT_EQ(textOf(first, QStringLiteral("thread-day")), QStringLiteral("গতকাল"));
    EXPECT_EQ(textOf(first, QStringLiteral("thread-last")), QStringLiteral("নতুন কথোপকথন"));
    EXPECT_TRUE(allTexts(first).contains(QStringLiteral("সার্ভেয়ার")));
    QWidget* pill = framework::findByKey<QWidget>(first, QStringLiteral("unread-5"));
    ASSERT_TRUE(pill);
    // An exact match: the pill shows the full count in Bengali digits, without a cap, and has no
    // other visible label.
    EXPECT_EQ(allTexts(pill), QStringLiteral("১৫০"));

    QWidget* second = framework::findByKey<QWidget>(inbox.get(), QStringLiteral("thread-6"));
    ASSERT_TRUE(second);
    // The answer calls this expert "admin", but the is_admin flag makes the row show the app's own
    // admin name instead.
    EXPECT_EQ(textOf(second, QStringLiteral("thread-name")), QStringLiteral("Quillmark অ্যাডমিন"));
    EXPECT_TRUE(framework::findByKey<QWidget>(second, QStringLiteral("admin-badge")));
    // A count of zero means that no pill is built at all, not a pill showing zero.
    EXPECT_FALSE(framework::findByKey<QWidget>(second, QStringLiteral("unread-6")));
    EXPECT_EQ(textOf(second, QStringLiteral("thread-day")), QString());
    // The list sets the unread-messages counter.
    EXPECT_EQ(client->unreadMessages().value(), 150);
    EXPECT_EQ(service.requests.at(0).header("authorization"), "Bearer tok");
}

// The `role` in the answer, not anything on the client side, picks the wording: a visitor is sent
// to look for an expert and gets a button for it, while an expert is told to wait for messages.
TEST_F(MessagesScreensTest, EmptyInboxesDifferByRole) {
    struct Case {
        const char* role;
        QString message;
        bool findButton;
    };
    const Case cases[] = {
        {"visitor", QStringLiteral("একজন বিশেষজ্ঞের প্রোফাইল থেকে \"বার্তা পাঠান\" চাপুন।"), true},
        {"expert", QStringLiteral("কেউ বার্তা পাঠালে এখানে দেখা যাবে।"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.role);
        // Each case gets an address space of its own, so routes scripted for an earlier case
        // cannot answer this one.
        startCase(++n);
        scriptThreads(200, Json{{"role", c.role}, {"threads", Json::array()}}.dump());
        auto inbox = showInbox();
        QWidget* empty = framework::findByKey<QWidget>(inbox.get(), QStringLiteral("inbox-empty"));
        ASSERT_TRUE(empty);
        EXPECT_EQ(textOf(empty, QStringLiteral("empty-title")),
                  QStringLiteral("এখনও কোনো বার্তা নেই"));
        EXPECT_EQ(textOf(empty, QStringLiteral("empty-message")), c.message);
        auto* find =
            framework::findByKey<QPushButton>(inbox.get(), QStringLiteral("inbox-find-expert"));
        // Checks both directions at once: the visitor must have the button and the expert must
        // not. The click below is guarded because the expert case has nothing to click.
        EXPECT_EQ(find != nullptr, c.findButton);
        if (find) {
            EXPECT_EQ(find->text(), QStringLiteral("বিশেষজ্ঞ খুঁজুন"));
            find->click();
            // The count is kept by the fixture across both cases, and 1 is right because only the
            // visitor case reaches this click.
            EXPECT_EQ(directoryOpened, 1);
        }
        EXPECT_EQ(client->unreadMessages().value(), 0);
    }
}

// Three kinds of refusal lead to three different states: 401 asks for a sign-in, 404 announces
// messaging as coming soon, and 500 is a plain load failure. In none of them may the list widget
// exist.
TEST_F(MessagesScreensTest, RefusedListsShowSignInComingSoonOrFailure) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* key;
        QString text;
    };
    const Case cases[] = {
        {"not signed in", 401, R"({"code":"rest_not_logged_in"})", "inbox-sign-in",
         QStringLiteral("বার্তা দেখতে লগইন করুন")},
        {"no messaging yet", 404, R"({"code":"rest_no_route"})", "messages-coming-soon",
         QStringLiteral("বার্তা শীঘ্রই চালু হচ্ছে")},
        {"server failure", 500, "", "inbox-load-failed", QStringLiteral("লোড করা যায়নি")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startCase(++n);
        scriptThreads(c.status, c.body);
        auto inbox = showInbox();
        QWidget* state = framework::findByKey<QWidget>(inbox.get(), QString::fromLatin1(c.key));
        ASSERT_TRUE(state);
        EXPECT_EQ(textOf(state, QStringLiteral("empty-title")), c.text);
        EXPECT_FALSE(framework::findByKey<QWidget>(inbox.get(), QStringLiteral("inbox-list")));
    }
    // The last case: the failure's message and the retry under the title.
    auto inbox = showInbox();
    // No new case was started, so this second inbox was answered by the route of the third case,
    // the 500. The status is part of the message the user reads.
    EXPECT_EQ(textOf(inbox.get(), QStringLiteral("empty-message")),
              QStringLiteral("সার্ভারে সমস্যা হয়েছে (500)"));
    EXPECT_TRUE(framework::findByKey<QPushButton>(inbox.get(), QStringLiteral("community-retry")));
}

// Without a session the screen reaches the sign-in state by itself, so loading ends although no
// request was made. This differs from the 401 case, where the server had to refuse first.
TEST_F(MessagesScreensTest, TheSignInStateExplainsWhere) {
    session.reset();
    auto inbox = showInbox();
    QWidget* state = framework::findByKey<QWidget>(inbox.get(), QStringLiteral("inbox-sign-in"));
    ASSERT_TRUE(state);
    EXPECT_EQ(textOf(state, QStringLiteral("empty-message")),
              QStringLiteral("প্রোফাইল ট্যাব থেকে লগইন করলে আপনার সব কথোপকথন এখানে দেখা যাবে।"));
    EXPECT_TRUE(service.requests.empty());
}

TEST_F(MessagesScreensTest, TheComingSoonCardOffersTheSupportChat) {
    // The body is empty here, while the refused-list case carried an error code. Both end in the
    // coming-soon state, so the 404 status is enough.
    scriptThreads(404, "");
    auto inbox = showInbox();
    auto* whatsapp =
        framework::findByKey<QPushButton>(inbox.get(), QStringLiteral("coming-soon-whatsapp"));
    ASSERT_TRUE(whatsapp);
    EXPECT_EQ(whatsapp->text(), QStringLiteral("WhatsApp"));
    EXPECT_EQ(textOf(inbox.get(), QStringLiteral("empty-message")),
              QStringLiteral("এখন কল বা WhatsApp-এ যোগাযোগ করুন।"));
    // The local number loses its leading 0 and gains 880: 01712345678 becomes 880 followed by
    // 1712345678. Input that is not a mobile number, such as 12345, gives an empty string.
    EXPECT_EQ(toInternationalBdMobile("01712345678"), "8801712345678");
    EXPECT_EQ(toInternationalBdMobile("12345"), "");
}

// A screen that was built but not shown already counts as loading and has no list, yet it must not
// use the network. Showing it must then cause exactly one request.
TEST_F(MessagesScreensTest, TheInboxStartsLoadingAndAsksOnlyOnceShown) {
    auto inbox = std::make_unique<MessageThreadsScreen>();
    EXPECT_TRUE(inbox->loading());
    EXPECT_FALSE(inbox->list().has_value());
    // The placeholders stand in for every other state until the first answer.
    for (const char* key : {"inbox-sign-in", "inbox-load-failed", "inbox-list", "inbox-empty"}) {
        EXPECT_EQ(framework::findByKey<QWidget>(inbox.get(), QString::fromLatin1(key)), nullptr)
            << key;
    }
    // Gives the event loop a few turns, so that a request queued by the constructor would have
    // gone out before the check.
    pumpTurns(4);
    EXPECT_TRUE(service.requests.empty());

    scriptThreads(200, Json{{"role", "visitor"}, {"threads", Json::array()}}.dump());
    inbox->resize(420, 720);
    inbox->show();
    ASSERT_TRUE(pumpUntil([&] { return !inbox->loading(); }));
    EXPECT_EQ(service.requests.size(), 1u);
}

// Follows one inbox through success, failure and success. A silent reload hides its progress but
// not its outcome: the failure replaces the rows, and the next good answer brings them back and
// clears the error.
TEST_F(MessagesScreensTest, ASilentReloadThatFailsShowsTheFailureUntilALoadSucceeds) {
    const std::string list =
        Json{{"role", "visitor"}, {"threads", {{{"id", 5}, {"expert", {{"name", "ক"}}}}}}}.dump();
    // The order of these three calls is the order of the answers: the first load, the failing
    // reload, then the recovery.
    scriptThreads(200, list);
    scriptThreads(503, "");
    scriptThreads(200, list);
    auto inbox = showInbox();
    ASSERT_TRUE(framework::findByKey<QWidget>(inbox.get(), QStringLiteral("thread-5")));
    ASSERT_TRUE(awaitFuture(inbox->load(/*silent=*/true)));
    pumpUntil([&] { return false; }, 30);
    EXPECT_TRUE(framework::findByKey<QWidget>(inbox.get(), QStringLiteral("inbox-load-failed")));
    EXPECT_FALSE(framework::findByKey<QWidget>(inbox.get(), QStringLiteral("thread-5")));
    // The screen still holds the list from the first load although the failure state has taken the
    // place of its rows.
    ASSERT_TRUE(inbox->list());
    ASSERT_TRUE(awaitFuture(inbox->load(/*silent=*/true)));
    pumpUntil([&] { return false; }, 30);
    EXPECT_TRUE(framework::findByKey<QWidget>(inbox.get(), QStringLiteral("thread-5")));
    EXPECT_FALSE(inbox->error());
    // F5 reloads quietly: the list stays while the request runs.
    const std::size_t before = service.requests.size();
    QTest::keyClick(inbox.get(), Qt::Key_F5);
    // Checked straight after the key press, with no event loop turn in between, so it covers the
    // moment the reload starts. The wait below then proves that the key did ask for a request.
    EXPECT_FALSE(inbox->loading());
    ASSERT_TRUE(pumpUntil([&] { return service.requests.size() == before + 1; }));
}

// Goes the whole way a user does: the installed page hooks build the header button, a click on it
// pushes the inbox, and the inbox load sets the counter that the button watches.
TEST_F(MessagesScreensTest, TheInstalledMessagesButtonOpensTheInboxAndShowsTheUnreadCount) {
    scriptThreads(200, Json{{"role", "visitor"},
                            {"threads", {{{"id", 3}, {"expert", {{"name", "ক"}}}, {"unread", 4}}}}}
                           .dump());
    // Declared before the navigator because the route's builder captures it by reference; being
    // destroyed in reverse order, the navigator goes first.
    MainShellPages pages;
    installCommunity(pages);
    ASSERT_TRUE(pages.home.header.helpline);
    ASSERT_TRUE(pages.home.header.messages);
    {
        // The header's helpline pill stands only where there is a support number to show.
        const std::string kept = serviceLinks().supportNumber;
        // The service links are global, so the number is put back at the end of the block. The
        // hook reads it on each call: the same hook first gives a pill and then, with the number
        // cleared, null.
        serviceLinks().supportNumber = "01712345678";
        std::unique_ptr<QWidget> helpline(pages.home.header.helpline(nullptr));
        EXPECT_TRUE(dynamic_cast<HelplineButton*>(helpline.get()));
        serviceLinks().supportNumber.clear();
        std::unique_ptr<QWidget> none(pages.home.header.helpline(nullptr));
        EXPECT_EQ(none, nullptr);
        serviceLinks().supportNumber = kept;
    }

    framework::Navigator navigator;
    navigator.resize(420, 720);
    navigator.show();
    navigator.push(std::make_shared<framework::PageRoute>(
        [&](QWidget* parent) { return pages.home.header.messages(parent); }));
    QAbstractButton* messages = nullptr;
    // The pushed route's page is looked up again on each turn until the button exists, since it
    // need not be there when push() returns.
    ASSERT_TRUE(pumpUntil([&] {
        messages =
            framework::findByKey<QAbstractButton>(&navigator, QStringLiteral("community-inbox"));
        return messages != nullptr;
    }));
    messages->click();
    MessageThreadsScreen* inbox = nullptr;
    ASSERT_TRUE(pumpUntil([&] {
        inbox = framework::findByKey<MessageThreadsScreen>(&navigator,
                                                           QStringLiteral("messages-inbox"));
        return inbox && !inbox->loading();
    }));
    // The thread list set the counter the button shows.
    EXPECT_EQ(client->unreadMessages().value(), 4);
    EXPECT_EQ(communityInboxLinks().unreadMessages, &client->unreadMessages());
    // The links are global and now point at this test's counter. Resetting them keeps later tests
    // from reading it.
    communityInboxLinks() = CommunityInboxLinks();
}

// The button takes a token through the links when it is built and must release it when it is
// destroyed. The weak pointer watches the token without keeping it alive.
TEST_F(MessagesScreensTest, AMessagesButtonHoldsTheUnreadCountsForItsLifetime) {
    std::weak_ptr<int> held;
    int holds = 0;
    communityInboxLinks().holdUnreadCounts = [&] {
        ++holds;
        // The local pointer goes away on return, so what remains is the copy handed to the button.
        // Keeping another strong copy here would stop `held` from ever expiring.
        auto token = std::make_shared<int>(1);
        held = token;
        return std::shared_ptr<void>(token);
    };
    auto button = std::make_unique<MessagesEntryButton>(true);
    EXPECT_EQ(holds, 1);
    EXPECT_FALSE(held.expired());
    button.reset();
    EXPECT_TRUE(held.expired());
    communityInboxLinks() = CommunityInboxLinks();
    MessagesEntryButton without(true);  // an empty seam holds nothing
    EXPECT_EQ(holds, 1);
}

// Adds a conversation with thread 7 on top of the inbox fixture, so the same links and manual
// timers serve both screens.
class ConversationTest : public MessagesScreensTest {
  protected:
    // The screen is given the counterpart's name and designation up front, so its texts can use
    // them without depending on the answer. As with the inbox, the route has to be scripted before
    // this call, because showing the screen loads it.
    std::unique_ptr<ConversationScreen> showConversation(const std::string& role = "visitor") {
        MessageThread thread;
        thread.id = 7;
        thread.expert.name = "করিম";
        thread.expert.designation = "আমিন";
        auto screen = std::make_unique<ConversationScreen>(thread, role);
        screen->resize(420, 720);
        screen->show();
        pumpUntil([&] { return !screen->controller().initialLoading(); });
        pumpUntil([&] { return false; }, 50);
        return screen;
    }
};

// Four messages fall on three days, five days ago, yesterday and today, and the last two share a
// day, so there are three dividers and not four. The messages also differ in who sent them,
// whether they were read, and their type.
TEST_F(ConversationTest, MessagesOverThreeDaysGetThreeDividersAndTheirTicks) {
    service.route(
        "GET", communityPath("/messages/threads/7"),
        ScriptedReply::json(
            200,
            Json{{"thread", {{"id", 7}, {"expert", {{"name", "করিম"}, {"designation", "আমিন"}}}}},
                 {"messages",
                  {{{"id", 1}, {"body", "সালাম"}, {"created_at", isoDaysAgo(5, 9)}},
                   {{"id", 2},
                    {"body", "জি বলুন"},
                    {"mine", true},
                    {"read", true},
                    {"created_at", isoDaysAgo(1, 10)}},
                   {{"id", 3}, {"body", "দলিল"}, {"mine", true}, {"created_at", isoDaysAgo(0, 8)}},
                   {{"id", 4},
                    {"body", ""},
                    {"msg_type", "task"},
                    {"created_at", isoDaysAgo(0, 9)}}}}}
                .dump()));
    auto screen = showConversation();
    ASSERT_TRUE(framework::findByKey<QWidget>(screen.get(), QStringLiteral("chat-list")));
    const auto dividers = screen->findChildren<DayDivider*>();
    ASSERT_EQ(dividers.size(), 3);
    // Only yesterday and today have names of their own; a day further back is labelled with its
    // formatted date. The indexes count from the oldest day.
    EXPECT_EQ(dividers[0]->label(), QString::fromStdString(formatBengaliDate(
                                        QDateTime(QDate::currentDate().addDays(-5), QTime(9, 0)))));
    EXPECT_EQ(dividers[1]->label(), QStringLiteral("গতকাল"));
    EXPECT_EQ(dividers[2]->label(), QStringLiteral("আজ"));
    QWidget* read = framework::findByKey<QWidget>(screen.get(), QStringLiteral("msg-2"));
    ASSERT_TRUE(read);
    // A message of one's own carries one of two ticks: message 2 is flagged as read, while message
    // 3 has no such flag and counts as sent. The other side's messages get none.
    EXPECT_TRUE(framework::findByKey<QWidget>(read, QStringLiteral("tick-read")));
    QWidget* sent = framework::findByKey<QWidget>(screen.get(), QStringLiteral("msg-3"));
    ASSERT_TRUE(sent);
    EXPECT_TRUE(framework::findByKey<QWidget>(sent, QStringLiteral("tick-sent")));
    QWidget* theirs = framework::findByKey<QWidget>(screen.get(), QStringLiteral("msg-1"));
    ASSERT_TRUE(theirs);
    EXPECT_FALSE(framework::findByKey<QWidget>(theirs, QStringLiteral("tick-sent")));
    // The time is taken as local, as it was written without a zone: hour 9 reads as nine in the
    // morning in Bengali digits.
    EXPECT_EQ(textOf(theirs, QStringLiteral("msg-time")), QStringLiteral("সকাল ৯:০০"));
    QWidget* task = framework::findByKey<QWidget>(screen.get(), QStringLiteral("msg-4"));
    ASSERT_TRUE(task);
    // A task message has an empty body, so it shows a fixed label in place of the text and the
    // body label is not built.
    EXPECT_EQ(textOf(task, QStringLiteral("msg-task")), QStringLiteral("কাজের অনুরোধ"));
    EXPECT_FALSE(framework::findByKey<QWidget>(task, QStringLiteral("msg-body")));
    EXPECT_EQ(textOf(screen.get(), QStringLiteral("conversation-name")), QStringLiteral("করিম"));
    EXPECT_EQ(textOf(screen.get(), QStringLiteral("conversation-designation")),
              QStringLiteral("আমিন"));
    // Polling runs while the conversation is shown.
    EXPECT_TRUE(screen->controller().polling());
}

// The answer's thread has id 0 and no name, yet the greeting still names the person. The screen
// must therefore keep the thread it was opened with when the answer brings nothing usable.
TEST_F(ConversationTest, AnEmptyConversationInvitesAGreetingAndTheSendButtonWaitsForText) {
    service.route("GET", communityPath("/messages/threads/7"),
                  ScriptedReply::json(200, R"({"thread":{"id":0},"messages":[]})"));
    auto screen = showConversation();
    QWidget* empty = framework::findByKey<QWidget>(screen.get(), QStringLiteral("chat-empty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(textOf(empty, QStringLiteral("empty-title")),
              QStringLiteral("সালাম দিয়ে কথা শুরু করুন"));
    EXPECT_EQ(
        textOf(empty, QStringLiteral("empty-message")),
        QStringLiteral("করিম আপনার বার্তা দেখলে উত্তর দেবেন। প্রয়োজনে ছবি বা PDF-ও পাঠাতে পারেন।"));
    auto* input = framework::findByKey<QPlainTextEdit>(screen.get(), QStringLiteral("chat-input"));
    auto* send = framework::findByKey<QAbstractButton>(screen.get(), QStringLiteral("chat-send"));
    auto* attach =
        framework::findByKey<QAbstractButton>(screen.get(), QStringLiteral("chat-attach"));
    ASSERT_TRUE(input && send && attach);
    EXPECT_EQ(input->placeholderText(), QStringLiteral("বার্তা লিখুন…"));
    EXPECT_EQ(attach->toolTip(), QStringLiteral("ছবি বা PDF যুক্ত করুন"));
    EXPECT_FALSE(send->isEnabled());
    // Spaces and line feeds alone do not count as text, so the button stays off; with a word
    // between the spaces it turns on.
    input->setPlainText(QStringLiteral("  \n\n "));
    EXPECT_FALSE(send->isEnabled());
    input->setPlainText(QStringLiteral(" সালাম "));
    EXPECT_TRUE(send->isEnabled());

    service.route("POST", communityPath("/messages/threads/7"),
                  ScriptedReply::json(200, R"({"message":{"id":21,"body":"সালাম","mine":true}})"));
    send->click();
    // The field is emptied at the click itself, before the event loop has run and so before the
    // server has answered.
    EXPECT_TRUE(input->toPlainText().isEmpty());
    ASSERT_TRUE(pumpUntil([&] {
        return framework::findByKey<QWidget>(screen.get(), QStringLiteral("msg-21")) != nullptr;
    }));
    // The text is sent trimmed, in UTF-8 and percent-encoded: the spaces typed around the word are
    // gone, and its five code points of three bytes each make fifteen escapes.
    EXPECT_EQ(service.requests.back().body, "body=%E0%A6%B8%E0%A6%BE%E0%A6%B2%E0%A6%BE%E0%A6%AE");
}

// Two failures at different points: a file of the wrong type is turned down before any request,
// and a text the server refuses stays in the conversation with a button to send it again.
TEST_F(ConversationTest, AFailedSendShowsResendAndAPickedFileIsCheckedBeforeSending) {
    service.route(
        "GET", communityPath("/messages/threads/7"),
        ScriptedReply::json(200, R"({"thread":{"id":7},"messages":[{"id":1,"body":"হ্যাঁ"}]})"));
    service.route("POST", communityPath("/messages/threads/7"), ScriptedReply::json(500, ""));
    storage::PickedFile tiff;
    tiff.name = "scan.tiff";
    tiff.bytes = {1, 2};
    int picks = 0;
    messagesScreenLinks().pickFile = [&](std::vector<std::string> mimeTypes) {
        ++picks;
        EXPECT_EQ(mimeTypes, (std::vector<std::string>{"image/*", "application/pdf"}));
        return framework::readyFuture(std::optional<storage::PickedFile>(tiff));
    };
    auto screen = showConversation();
    const std::size_t before = service.requests.size();
    ASSERT_TRUE(awaitFuture(screen->attachFile()));
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(service.requests.size(), before);  // refused before anything was sent

    auto* input = framework::findByKey<QPlainTextEdit>(screen.get(), QStringLiteral("chat-input"));
    input->setPlainText(QStringLiteral("দেখুন"));
    screen->sendTyped();
    ASSERT_TRUE(pumpUntil([&] {
        return framework::findByKey<QWidget>(screen.get(), QStringLiteral("msg-resend")) != nullptr;
    }));
    // An unsent message has no server id and goes by a negative one, here -1, which after the
    // prefix gives the key "msg--1". The resend button is looked up inside that bubble to tie it
    // to the failed message.
    QWidget* failed = framework::findByKey<QWidget>(screen.get(), QStringLiteral("msg--1"));
    ASSERT_TRUE(failed);
    auto* resend = framework::findByKey<QPushButton>(failed, QStringLiteral("msg-resend"));
    ASSERT_TRUE(resend);
    EXPECT_EQ(resend->text(), QStringLiteral("আবার পাঠান"));
    // The error went out as a message bar and was cleared.
    EXPECT_TRUE(pumpUntil([&] { return !screen->controller().error(); }));
}

// The screen owns its conversation's polling: closing it while the first load is still out
// leaves no timer behind, and the app going to the background and back stops and restarts it.
TEST_F(ConversationTest, ClosingTheScreenStopsItsPollingAndTheAppLifecycleDrivesIt) {
    // This route never answers, which keeps the first load open for as long as the test needs.
    service.route("GET", communityPath("/messages/threads/7"), ScriptedReply::hang());
    {
        MessageThread thread;
        thread.id = 7;
        auto screen = std::make_unique<ConversationScreen>(thread, "visitor");
        screen->show();
        // The screen may be closed only once its request is really out; otherwise the block would
        // test closing an idle screen.
        ASSERT_TRUE(pumpUntil([&] { return screen->controller().loadInFlight(); }));
    }
    pumpUntil([&] { return false; }, 50);
    // Run after a pause, so that anything the closed screen had left queued has had its chance to
    // start a timer. Polling timers are picked out by their five-second interval.
    EXPECT_EQ(timers.activeCount(std::chrono::seconds(5)), 0);

    startCase(2);  // the hung route stays behind under the first address space
    service.route("GET", communityPath("/messages/threads/7"),
                  ScriptedReply::json(200, R"({"thread":{"id":7},"messages":[{"id":1}]})"));
    auto screen = showConversation();
    ASSERT_TRUE(screen->controller().polling());
    auto setAppState = [](Qt::ApplicationState state) {
        framework::AppLifecycle::instance().applyPlatformState(static_cast<int>(state));
    };
    setAppState(Qt::ApplicationInactive);
    // Being inactive already counts as having left the foreground, and polling stops with it, in
    // the same call and without an event loop turn. Becoming active restarts both just as
    // directly.
    EXPECT_FALSE(screen->controller().foreground());
    EXPECT_FALSE(screen->controller().polling());
    setAppState(Qt::ApplicationActive);
    EXPECT_TRUE(screen->controller().foreground());
    EXPECT_TRUE(screen->controller().polling());
    // Coming back polled at once; let that answer arrive while the service is still up.
    ASSERT_TRUE(pumpUntil([&] { return !screen->controller().loadInFlight(); }));

    screen.reset();
    // The second way to close: this screen had finished loading and was polling, so here a running
    // timer has to be cancelled, not just kept from starting.
    EXPECT_EQ(timers.activeCount(std::chrono::seconds(5)), 0);
}

}  // namespace
