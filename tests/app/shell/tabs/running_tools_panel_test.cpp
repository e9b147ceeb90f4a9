// The running-tools panel: the count line and empty state, the cards (picture or badge, title
// or start time), resuming, closing one, the live-tools switch that closes them all.
#include "shell/tabs/running_tools_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "framework/modal_route.h"
#include "shell/common/bengali_dates.h"
#include "shell/kits/appear_transition.h"
#include "shell/kits/kit_controls.h"
#include "shell/kits/press_scale_tile.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/tabs/tab_commands.h"
#include "tabs_fixture.h"

using namespace quillmark;
using namespace quillmark::tabs_test;
using namespace std::chrono_literals;

namespace {

// Opens fake tool sessions in a manager, returns to the home tab, opens the running-tools panel
// over it and works its cards and switch by their keys. Opening, closing and resuming run through
// transitions and futures, so the tests mostly wait with pumpUntil for a state and then check it.
// A card's key ends with its session's id. The live-tools choice belongs to the whole process, so
// the tests that change it set it on again before they end.
QString textOf(QWidget* root, const QString& key) {
    auto* label = framework::findByKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<missing>");
}

// Only liveTools is filled in the change record, so the other preferences keep their values.
void setLive(bool on) {
    MeasurePreferencesChanges changes;
    changes.liveTools = on;
    appMeasurePreferences().setValue(appMeasurePreferences().value().copyWith(changes));
}

// The host window with the panel opened over the home page.
struct PanelWindow : HostWindow {
    // Waits until the panel exists and the root navigator has stopped moving, so that later clicks
    // meet a settled panel. If that does not happen in time, a failure is recorded and the result
    // may be null, which callers can assert on.
    QWidget* openPanel() {
        answer = openRunningToolsPanel(root->currentRoute()->page(), &manager);
        EXPECT_TRUE(pumpUntil([this] { return panel() != nullptr && !root->isTransitioning(); }));
        return panel();
    }
    // Looks the panel up anew at each call, so it gives null before the panel opens and no stale
    // pointer once it has been destroyed.
    QWidget* panel() const {
        return framework::findByKey<QWidget>(window.get(), QStringLiteral("running-tools-panel"));
    }
    // The tests take its completion as the sign that the panel has closed.
    framework::Future<std::any> answer;
};

}  // namespace

// Elapsed time is cut down to whole units, and the cases sit on both sides of each limit: 59
// seconds is still now and 60 is 1 minute; 3599 seconds is 59 minutes and 3600 is 1 hour. Now is
// passed in, so the result does not depend on the clock.
TEST(RunningToolsPanelTest, RelativeStartTextByElapsedTime) {
    const QDateTime now(QDate(2026, 3, 14), QTime(15, 0));
    struct Case {
        qint64 secondsAgo;
        QString expected;
    };
    // From 24 hours on, the text is the date of the start, here 13 March and not the 14 March of
    // now.
    const QDateTime dayAgo = now.addSecs(-24 * 3600);
    for (const Case& c : {Case{0, QStringLiteral("এখনই")}, Case{59, QStringLiteral("এখনই")},
                          Case{60, QStringLiteral("১ মিনিট আগে")},
                          Case{59 * 60 + 59, QStringLiteral("৫৯ মিনিট আগে")},
                          Case{3600, QStringLiteral("১ ঘণ্টা আগে")},
                          Case{23 * 3600 + 59 * 60, QStringLiteral("২৩ ঘণ্টা আগে")},
                          Case{24 * 3600, QString::fromStdString(formatBengaliDate(dayAgo))}}) {
        SCOPED_TRACE(c.secondsAgo);
        EXPECT_EQ(relativeStartText(now.addSecs(-c.secondsAgo), now), c.expected);
    }
    // A start time in the future (clock changed) reads as now, not as a negative count.
    EXPECT_EQ(relativeStartText(now.addSecs(600), now), QStringLiteral("এখনই"));
}

// The choice is set on explicitly, so the test does not rely on the default or on what ran before
// it.
TEST(RunningToolsPanelTest, EmptyStateFollowsTheLiveToolsChoice) {
    PanelWindow w;
    setLive(true);
    QWidget* panel = w.openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_NE(framework::findByKey<QWidget>(w.window.get(), QStringLiteral("tabs-panel")), nullptr);
    EXPECT_EQ(textOf(panel, QStringLiteral("tabs-running-count")),
              QStringLiteral("কোনো টুল চালু নেই"));
    EXPECT_EQ(textOf(panel, QStringLiteral("tabs-empty-hint")),
              QStringLiteral("টুলের উপরের ⌄ (মিনিমাইজ) চাপলে টুলটি এখানে চালু থাকবে"));
    auto* live = framework::findByKey<kit::ToggleSwitch>(panel, QStringLiteral("tabs-live-switch"));
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->isChecked());

    // Turning it off without running tools asks nothing.
    live->click();
    pumpTurns(6);
    EXPECT_FALSE(appMeasurePreferences().value().liveTools);
    EXPECT_EQ(framework::findByKey<QWidget>(w.window.get(), QStringLiteral("tabs-live-off-dialog")),
              nullptr);
    // Read from the same panel without opening it again: the hint must follow the switch while the
    // panel is showing.
    EXPECT_EQ(textOf(panel, QStringLiteral("tabs-empty-hint")),
              QStringLiteral("উপরের সুইচ চালু করলে টুল মিনিমাইজ করে এখান থেকে ফিরে আসা যাবে"));
    setLive(true);
}

TEST(RunningToolsPanelTest, CardsShowPictureOrBadgeAndTitleOrStartTime) {
    PanelWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    auto b = openFakeSession(w.manager, "hand-sketch");
    // The second session was opened last, so its page is the one to wait for. It has to be on
    // screen before going home, or there would be nothing to take its picture from.
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b); }));
    showHomeTab(w.manager);  // b gets its picture
    ASSERT_TRUE(pumpUntil([&] { return !w.host->shownId().has_value(); }));
    // Dropping the kept picture makes the first card fall back to its badge, while the second
    // keeps its picture. That puts both forms in one panel.
    a->keptPicture.reset();
    b->title.setValue(QStringLiteral("জরিপ-৭"));

    QWidget* panel = w.openPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(textOf(panel, QStringLiteral("tabs-running-count")),
              QStringLiteral("২টি টুল চালু · যেখানে রেখেছিলেন সেখান থেকেই"));
    EXPECT_NE(framework::findByKey<QWidget>(panel, QStringLiteral("tabs-running-badge-1")),
              nullptr);
    EXPECT_EQ(framework::findByKey<QWidget>(panel, QStringLiteral("tabs-running-picture-1")),
              nullptr);
    EXPECT_NE(framework::findByKey<QWidget>(panel, QStringLiteral("tabs-running-picture-2")),
              nullptr);
    // The first session has no title yet, so its card shows the start time, which is less than a
    // minute ago.
    EXPECT_EQ(textOf(panel, QStringLiteral("tabs-running-subtitle-1")), QStringLiteral("এখনই"));
    EXPECT_EQ(textOf(panel, QStringLiteral("tabs-running-subtitle-2")), QStringLiteral("জরিপ-৭"));
    // A title published while the panel is open shows at once.
    a->title.setValue(QStringLiteral("মৌজা ক"));
    // Checked without pumping, so the label must change within setValue() itself.
    EXPECT_EQ(textOf(panel, QStringLiteral("tabs-running-subtitle-1")), QStringLiteral("মৌজা ক"));
}

TEST(RunningToolsPanelTest, TappingACardClosesThePanelAndResumesThatTool) {
    PanelWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    auto b = openFakeSession(w.manager, "hand-sketch");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b); }));
    showHomeTab(w.manager);
    ASSERT_TRUE(pumpUntil([&] { return !w.host->shownId().has_value(); }));

    QWidget* panel = w.openPanel();
    auto* card = framework::findByKey<PressScaleTile>(panel, QStringLiteral("tabs-running-1"));
    ASSERT_NE(card, nullptr);
    // A card can exist before it has been laid out. The click goes to the centre of its rectangle,
    // so the card needs a real height first.
    ASSERT_TRUE(pumpUntil([&] { return card->isVisible() && card->height() > 0; }));
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    ASSERT_TRUE(pumpUntil([&] { return w.answer.isCompleted(); }));
    // The second tool was the last one open, so this shows that the tapped card decides and not
    // the most recent use. The session is active as soon as the panel has closed; its page may
    // take longer to appear, hence the separate wait below.
    EXPECT_EQ(w.manager.activeSessionId(), a->id);
    ASSERT_TRUE(pumpUntil([&] { return w.host->shownId() == a->id; }));
}

TEST(RunningToolsPanelTest, ClosingOneCardClosesThatToolOnly) {
    PanelWindow w;
    auto a = openFakeSession(w.manager, "tetrawise");
    auto b = openFakeSession(w.manager, "hand-sketch");
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(b); }));
    showHomeTab(w.manager);
    ASSERT_TRUE(pumpUntil([&] { return !w.host->shownId().has_value(); }));

    QWidget* panel = w.openPanel();
    auto* close = framework::findByKey<QToolButton>(panel, QStringLiteral("tabs-close-1"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("টুল বন্ধ করুন"));
    close->click();
    ASSERT_TRUE(pumpUntil([&] { return !w.manager.sessionById(a->id); }));
    // Closing must also complete the session's result, so that code waiting for the tool is
    // released.
    EXPECT_TRUE(a->result.future().isCompleted());
    EXPECT_NE(w.manager.sessionById(b->id), nullptr);
    // The panel closes too, even though the second tool is still running.
    EXPECT_TRUE(pumpUntil([&] { return w.answer.isCompleted(); }));
}

TEST(RunningToolsPanelTest, TurningLiveToolsOffAsksAndClosesAllOnlyOnYes) {
    setLive(true);
    // Each pass gets a new window and manager. The first dismisses the question and the second
    // confirms it, both starting with one running tool and the choice on.
    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm);
        PanelWindow w;
        openFakeSession(w.manager, "tetrawise");
        ASSERT_TRUE(pumpUntil([&] { return w.host->shownId().has_value(); }));
        showHomeTab(w.manager);
        QWidget* panel = w.openPanel();
        auto* live =
            framework::findByKey<kit::ToggleSwitch>(panel, QStringLiteral("tabs-live-switch"));
        ASSERT_NE(live, nullptr);
        live->click();
        QWidget* dialog = nullptr;
        // Finding the dialog is not enough: the transition must have ended before it is answered
        // or closed.
        ASSERT_TRUE(pumpUntil([&] {
            dialog = framework::findByKey<QWidget>(w.window.get(),
                                                   QStringLiteral("tabs-live-off-dialog"));
            return dialog && !w.root->isTransitioning();
        }));
        auto* message = framework::findByKey<QLabel>(dialog, QStringLiteral("tabs-live-off-text"));
        ASSERT_NE(message, nullptr);
        // The count in the message is that of the running tools, here 1, written as a Bengali
        // digit.
        EXPECT_TRUE(message->text().contains(
            QStringLiteral("চালু ১টি টুল বন্ধ হবে। প্রতিটির কাজ অটো-সেভ হয়ে থাকবে।")))
            << message->text().toStdString();
        if (confirm) {
            auto* yes =
                framework::findByKey<QPushButton>(dialog, QStringLiteral("tabs-live-off-confirm"));
            ASSERT_NE(yes, nullptr);
            yes->click();
            ASSERT_TRUE(pumpUntil([&] { return w.manager.sessions().empty(); }));
            // Waited for separately, because the preference may change only after the last session
            // has gone.
            ASSERT_TRUE(pumpUntil([] { return !appMeasurePreferences().value().liveTools; }));
            EXPECT_FALSE(live->isChecked());
            EXPECT_FALSE(live->isOn());
        } else {
            // Closing the dialog without an answer counts as no: the tool keeps running and the
            // stored choice stays on.
            framework::closeModal(dialog);
            pumpTurns(10);
            EXPECT_EQ(w.manager.sessions().size(), 1u);
            EXPECT_TRUE(appMeasurePreferences().value().liveTools);
            // The click has already acted on the switch, so both of its states must be back to on
            // and agree with the preference.
            EXPECT_TRUE(live->isChecked());
            EXPECT_TRUE(live->isOn());
        }
        // Restores the shared choice for the next pass and for the tests that follow.
        setLive(true);
    }
}

TEST(RunningToolsPanelTest, CardsEnterOneAfterAnotherByTheirPosition) {
    PanelWindow w;
    std::vector<std::shared_ptr<ToolSession>> sessions;
    for (const char* slug :
         {"tetrawise", "hand-sketch", "land-measurement", "print-desk-v2", "khatian-analysis"}) {
        sessions.push_back(openFakeSession(w.manager, slug));
    }
    // Only the page of the last session opened is waited for, since that is the one on screen.
    ASSERT_TRUE(pumpUntil([&] { return w.toolPageShown(sessions.back()); }));
    showHomeTab(w.manager);
    ASSERT_TRUE(pumpUntil([&] { return !w.host->shownId().has_value(); }));

    QWidget* panel = w.openPanel();
    ASSERT_NE(panel, nullptr);
    std::vector<AppearTransition*> entrances;
    for (const auto& session : sessions) {
        auto* entrance = framework::findByKey<AppearTransition>(
            panel, QStringLiteral("tabs-running-entrance-%1").arg(session->id));
        ASSERT_NE(entrance, nullptr) << session->id;
        // The card itself sits inside its entrance.
        EXPECT_NE(framework::findByKey<PressScaleTile>(
                      entrance, QStringLiteral("tabs-running-%1").arg(session->id)),
                  nullptr);
        entrances.push_back(entrance);
    }
    for (std::size_t i = 0; i < entrances.size(); ++i) {
        // The index that sets the order of entrance counts from 0 in the order the sessions were
        // opened, so the five cards get 0 to 4.
        EXPECT_EQ(entrances[i]->index(), static_cast<int>(i));
    }
    // The fifth card (position 4) is there at once; the first four follow within a moment.
    EXPECT_TRUE(entrances[4]->isShown());
    // The entrances are looked up by key again on each try, so the wait does not depend on the
    // pointers collected above.
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(sessions.begin(), sessions.end(), [&](const auto& session) {
            auto* e = framework::findByKey<AppearTransition>(
                panel, QStringLiteral("tabs-running-entrance-%1").arg(session->id));
            return e && e->isShown();
        });
    }));
}
