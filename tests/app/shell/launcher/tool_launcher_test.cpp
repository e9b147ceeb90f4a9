// The launchers: the gates and their order, the unavailable and release wording, route or
// session by the multi-tool mode and the live-tools preference, switching to a running session,
// hand-offs with a sender's status, unmounted contexts, the tool scope and theme, and the tool
// page leaving when its tool is switched off.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/dialogs.h"
#include "framework/screen.h"
#include "framework/theme.h"
#include "launcher_test_support.h"
#include "shell/launcher/launcher_dialogs.h"
#include "shell/launcher/tool_route_page.h"
#include "shell/registry/tool_scope.h"
#include "shell/settings/platform_wording.h"
#include "tests/app/program_glyph.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// An unknown slug is recorded as a failure, and value_or then lets the test go on with an empty
// entry where value() would throw.
ToolCatalogEntry entryOf(const std::string& slug) {
    std::optional<ToolCatalogEntry> entry = findCatalogEntry(slug);
    EXPECT_TRUE(entry.has_value()) << slug;
    return entry.value_or(ToolCatalogEntry{});
}

// The card is optional because its absence is a case of its own: the notice then uses its built-in
// title and button text.
ReleaseControl verdict(std::string message, std::optional<UpdateAction> card = std::nullopt) {
    ReleaseControl control;
    control.build = 120;
    control.message = std::move(message);
    control.card = std::move(card);
    return control;
}

// The smallest possible state, needed just to create a Screen that can be mounted and unmounted.
class BareState : public framework::ScreenState {};

}  // namespace

class ToolLauncherTest : public LauncherFixture {};

TEST_F(ToolLauncherTest, CatalogueOpensAnAvailableToolAsANamedRouteInItsScope) {
    auto done = launchToolFromCatalog(home(), entryOf("dag-portion"));
    ASSERT_TRUE(settle(done));
    ASSERT_TRUE(pumpUntil([&] { return find("screen-dag-portion") != nullptr; }));
    EXPECT_EQ(currentRouteName(), "/tool/dag-portion");
    QWidget* screen = find("screen-dag-portion");
    // The slug is found from the screen widget itself, which shows that the launcher wrapped the
    // screen in the tool's scope.
    EXPECT_EQ(toolSlugOf(screen), "dag-portion");
    EXPECT_NE(dynamic_cast<ToolRoutePage*>(find("tool-route-page")), nullptr);
    // Recording runs beside the opening and may finish later, so the list is waited for.
    ASSERT_TRUE(pumpUntil([] { return recentSlugs() == std::vector<std::string>{"dag-portion"}; }));
    // Multi-tool mode is off in the fixture, so the tool must be a route and leave no session
    // behind.
    EXPECT_TRUE(toolSessionManager().sessions().empty());
}

struct StatusCase {
    const char* name;
    ToolStatus status;
    bool opens;
    QString title;    // of the dialog, when refused
    // Also selects the expected message and glyph in the test, since both follow from the kind of
    // refusal.
    QString iconKey;  // of the dialog, when refused
};

TEST_F(ToolLauncherTest, StatusDecidesBetweenOpeningAndEachRefusalWording) {
    const QString maintenanceText =
        QStringLiteral("\"দাগের অংশ\" টুলটির উন্নয়নের কাজ চলছে। কিছুক্ষণ পরে আবার চেষ্টা করুন।");
    const QString offText = QStringLiteral("\"দাগের অংশ\" টুলটি এখন ব্যবহার করা যাচ্ছে না।");
    ToolStatus maintenance;
    maintenance.maintenance = true;
    ToolStatus disabled;
    disabled.enabled = false;
    // Copied from the disabled status, so it is switched off already and gains maintenance on top.
    ToolStatus disabledInMaintenance = disabled;
    disabledInMaintenance.maintenance = true;
    ToolStatus hidden;
    hidden.hidden = true;
    ToolStatus removed;
    removed.removed = true;
    ToolStatus fresh;
    fresh.isNew = true;
    const std::vector<StatusCase> cases = {
        {"new", fresh, true, {}, {}},
        {"maintenance", maintenance, false, "রক্ষণাবেক্ষণ চলছে", "tool-unavailable-maintenance"},
        {"disabled", disabled, false, "টুলটি এখন বন্ধ", "tool-unavailable-disabled"},
        // Switched off and under maintenance: maintenance is what the user is told.
        {"disabled+maintenance", disabledInMaintenance, false, "রক্ষণাবেক্ষণ চলছে",
         "tool-unavailable-maintenance"},
        {"hidden", hidden, false, "টুলটি এখন বন্ধ", "tool-unavailable-disabled"},
        {"removed", removed, false, "টুলটি এখন বন্ধ", "tool-unavailable-disabled"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh window and an empty recent list. The calls stay paired: this
        // TearDown ends the previous SetUp, and the framework's own TearDown ends the last one.
        TearDown();
        SetUp();
        // Must come after SetUp, which clears the statuses.
        toolStatusService().setStatuses({{"dag-portion", c.status}});
        auto done = launchToolFromCatalog(home(), entryOf("dag-portion"));
        settleUi();
        if (c.opens) {
            // A catalogue launch completes once the tool is open; it does not wait for the tool to
            // close, as a hand-off does.
            EXPECT_TRUE(done.isCompleted());
            EXPECT_EQ(currentRouteName(), "/tool/dag-portion");
            EXPECT_EQ(find("tool-unavailable"), nullptr);
            continue;
        }
        ASSERT_NE(find("tool-unavailable"), nullptr);
        EXPECT_EQ(labelText("tool-unavailable-title"), c.title);
        EXPECT_EQ(labelText("tool-unavailable-message"),
                  c.iconKey == "tool-unavailable-maintenance" ? maintenanceText : offText);
        QWidget* icon = find(c.iconKey);
        ASSERT_NE(icon, nullptr);
        // The icon font's glyph: a wrench under maintenance, else the crossed-out eye.
        const bool underMaintenance = c.iconKey == QStringLiteral("tool-unavailable-maintenance");
        const QString shown =
            underMaintenance ? QStringLiteral("build") : QStringLiteral("visibility_off");
        const QString other =
            underMaintenance ? QStringLiteral("visibility_off") : QStringLiteral("build");
        // Two thresholds with a gap between them: the drawn icon must match its own glyph above
        // 0.75 and the other below 0.6, so a blurred or wrong icon cannot pass as both.
        EXPECT_GT(program_test::materialGlyphMatch(icon, QPoint(0, 0), shown, 36), 0.75);
        EXPECT_LT(program_test::materialGlyphMatch(icon, QPoint(0, 0), other, 36), 0.6);
        // A tool refusal may be closed by a click outside it; the release notice below may not.
        EXPECT_TRUE(navigator_->currentRoute()->barrierDismissible());
        // Waits for the dialog; the tool never opens and is not recorded.
        EXPECT_FALSE(done.isCompleted());
        QTest::mouseClick(find<QPushButton>("tool-unavailable-ok"), Qt::LeftButton);
        // Pressing OK closes the dialog and by that completes the launch, still without opening
        // the tool.
        ASSERT_TRUE(settle(done));
        EXPECT_TRUE(pumpUntil([&] { return find("tool-unavailable") == nullptr; }));
        EXPECT_EQ(find("screen-dag-portion"), nullptr);
        EXPECT_TRUE(recentSlugs().empty());
    }
}

TEST_F(ToolLauncherTest, ReleaseVerdictStopsBothEntryPointsBeforeTheStatusIsRead) {
    releaseControlHolder().setValue(verdict("এই সংস্করণ বন্ধ"));
    // The tool is also under maintenance: the release notice wins, the status is never shown.
    ToolStatus maintenance;
    maintenance.maintenance = true;
    toolStatusService().setStatuses({{"dag-portion", maintenance}});

    auto fromCatalogue = launchToolFromCatalog(home(), entryOf("dag-portion"));
    settleUi();
    ASSERT_NE(find("release-control-notice"), nullptr);
    EXPECT_EQ(find("tool-unavailable"), nullptr);
    EXPECT_FALSE(navigator_->currentRoute()->barrierDismissible());
    EXPECT_FALSE(fromCatalogue.isCompleted());
    // The notice cannot be dismissed through its barrier, so the test pops the route. The launch
    // waits for that moment.
    navigator_->pop();
    ASSERT_TRUE(settle(fromCatalogue));

    auto handOff = openToolWithPayload(home(), "dag-portion", labelScreen("payload-screen"));
    settleUi();
    ASSERT_NE(find("release-control-notice"), nullptr);
    navigator_->pop();
    ASSERT_TRUE(settle(handOff));
    // A refused hand-off answers with no value, so the caller can tell it from a tool that
    // returned a result.
    EXPECT_FALSE(handOff.value().has_value());

    // The third way in is held to the same gate, but it completes at once and leaves its notice on
    // the screen.
    auto direct = openTool(home(), "dag-portion", labelScreen("direct-screen"));
    // openTool does not wait for its notice.
    EXPECT_TRUE(direct.isCompleted());
    settleUi();
    EXPECT_NE(find("release-control-notice"), nullptr);

    EXPECT_EQ(find("payload-screen"), nullptr);
    EXPECT_EQ(find("direct-screen"), nullptr);
    EXPECT_EQ(find("screen-dag-portion"), nullptr);
    // The release gate comes before recording too: a tool that was stopped does not count as used.
    EXPECT_TRUE(recentSlugs().empty());
}

// A release verdict with the three texts the notice must show for it.
struct NoticeCase {
    const char* name;
    ReleaseControl control;
    QString title;
    QString message;
    QString button;
};

TEST_F(ToolLauncherTest, ReleaseNoticeTakesItsTextFromTheCardThenTheVerdictThenTheHint) {
    UpdateAction card;
    card.title = "নতুন সংস্করণ";
    card.message = "আপডেট করুন এখনই";
    card.button = "স্টোরে যান";
    // A card as the service may send it: a title, nothing else.
    UpdateAction bareCard;
    bareCard.title = "শুধু শিরোনাম";
    appServiceSeams().webHost = "survey.example";
    // The expected hint is read with the same web host in place that the notice will see.
    const QString hint = QString::fromStdString(PlatformWording::updateChannelHint());
    // Each text falls back by itself. For an empty verdict with the bare card, the title comes
    // from the card, the message is empty in both card and verdict and so becomes the hint, and
    // the button keeps its built-in text.
    const std::vector<NoticeCase> cases = {
        {"card", verdict("বন্ধ", card), "নতুন সংস্করণ", "আপডেট করুন এখনই", "স্টোরে যান"},
        {"card without a message", verdict("বন্ধ", bareCard), "শুধু শিরোনাম", "বন্ধ",
         "ওয়েবসাইট থেকে আপডেট করুন"},
        {"card and verdict without a message", verdict("", bareCard), "শুধু শিরোনাম", hint,
         "ওয়েবসাইট থেকে আপডেট করুন"},
        {"no card", verdict("বন্ধ"), "অ্যাপ আপডেট প্রয়োজন", "বন্ধ", "ওয়েবসাইট থেকে আপডেট করুন"},
        {"no card, empty message", verdict(""), "অ্যাপ আপডেট প্রয়োজন", hint,
         "ওয়েবসাইট থেকে আপডেট করুন"},
    };
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        releaseControlHolder().setValue(c.control);
        // Opened the way the user meets it: by choosing a tool while the build is disabled.
        auto opened = launchToolFromCatalog(home(), entryOf("dag-portion"));
        settleUi();
        ASSERT_NE(find("release-control-notice"), nullptr);
        EXPECT_EQ(labelText("release-control-title"), c.title);
        EXPECT_EQ(labelText("release-control-message"), c.message);
        auto* button = find<QPushButton>("release-control-update");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.button);
        // Closes this round's notice, so that the next round finds its own notice and not the old
        // one.
        navigator_->pop();
        ASSERT_TRUE(settle(opened));
        settleUi();
        // Closing the notice must not let the launch continue into the tool.
        EXPECT_EQ(find("screen-dag-portion"), nullptr);
    }
    appServiceSeams().webHost.clear();
}

struct ModeCase {
    const char* name;
    bool multiTool;
    bool liveTools;
    bool asSession;
};

// A session needs both switches: with either one off, the launch falls back to a named route. Both
// off is not among the cases.
TEST_F(ToolLauncherTest, MultiToolModeAndLiveToolsDecideRouteOrSession) {
    const std::vector<ModeCase> cases = {
        {"tabs not started", false, true, false},
        {"live tools off", true, false, false},
        {"both on", true, true, true},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Sessions and routes left by the previous case would spoil the counts, so the fixture is
        // rebuilt.
        TearDown();
        SetUp();
        toolSessionManager().setMultiToolMode(c.multiTool);
        MeasurePreferences prefs;
        prefs.liveTools = c.liveTools;
        appMeasurePreferences().setValue(prefs);
        ASSERT_TRUE(settle(launchToolFromCatalog(home(), entryOf("freeform-divider"))));
        settleUi();
        const auto& sessions = toolSessionManager().sessions();
        if (c.asSession) {
            ASSERT_EQ(sessions.size(), 1u);
            EXPECT_EQ(sessions[0]->slug, "freeform-divider");
            EXPECT_EQ(toolSessionManager().activeSessionId(), sessions[0]->id);
            // The launch came from the home page, which lies in no session, so there is no opener
            // to name.
            EXPECT_FALSE(sessions[0]->openerId.has_value());
            // The home page has no route name, so an empty name shows that no tool route was
            // pushed on top of it.
            EXPECT_EQ(currentRouteName(), "");
            // The session's builder is the scoped screen.
            QWidget holder;
            // The fixture has no view that displays sessions, so the builder is run by hand on a
            // temporary parent.
            QWidget* built = sessions[0]->screenBuilder(&holder);
            ASSERT_NE(built, nullptr);
            QWidget* screen = framework::findByKey<QWidget>(built, "screen-freeform-divider");
            ASSERT_NE(screen, nullptr);
            EXPECT_EQ(toolSlugOf(screen), "freeform-divider");
        } else {
            EXPECT_TRUE(sessions.empty());
            EXPECT_EQ(currentRouteName(), "/tool/freeform-divider");
        }
    }
}

// With tabs running, choosing a tool from the catalogue goes back to its most recently used
// session and does not open another one.
TEST_F(ToolLauncherTest, CatalogueSwitchesToTheLatestRunningSessionAndStillRecordsIt) {
    ToolSessionManager& manager = toolSessionManager();
    manager.setMultiToolMode(true);
    (void)openToolWithPayload(home(), "dag-portion", labelScreen("a"));
    // Two sessions of the tool and one of another; the second of the tool was used last.
    (void)openToolWithPayload(home(), "dag-portion", labelScreen("b"));
    (void)openToolWithPayload(home(), "freeform-divider", labelScreen("c"));
    settleUi();
    ASSERT_EQ(manager.sessions().size(), 3u);
    const auto first = manager.sessions()[0];
    const auto second = manager.sessions()[1];
    const auto other = manager.sessions()[2];
    // Times are set by hand, because sessions opened in quick succession could carry equal ones.
    // The other tool gets the latest time, so a launcher that ignored the slug would choose the
    // wrong session.
    first->lastActiveAt = fromEpochMillis(1000);
    second->lastActiveAt = fromEpochMillis(2000);
    other->lastActiveAt = fromEpochMillis(3000);
    // Three sessions but two entries: a tool opened twice appears once in the recent list.
    ASSERT_TRUE(pumpUntil([] { return recentSlugs().size() == 2; }));
    ASSERT_EQ(recentSlugs().front(), "freeform-divider");

    // Counting starts after the setup, so the notifications from adding the three sessions are
    // left out.
    int notified = 0;
    auto listening = manager.listen([&] { ++notified; });
    ASSERT_TRUE(settle(launchToolFromCatalog(home(), entryOf("dag-portion"))));
    settleUi();
    EXPECT_EQ(manager.sessions().size(), 3u);
    EXPECT_EQ(manager.activeSessionId(), second->id);
    // Switching stamps the session with the current time, far beyond the 3000 ms set above, which
    // makes it the latest for the next choice.
    EXPECT_GT(second->lastActiveAt, fromEpochMillis(3000));
    // The switch must reach listeners as a single change, not as one for the time and another for
    // the active session.
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(recentSlugs().front(), "dag-portion");

    // Equal times: the earlier session of the list.
    first->lastActiveAt = second->lastActiveAt;
    // Both sessions of the tool now share the newest time, so the result depends on the tie rule
    // alone: the first stays chosen unless a later one is strictly newer.
    ASSERT_TRUE(settle(launchToolFromCatalog(home(), entryOf("dag-portion"))));
    EXPECT_EQ(manager.activeSessionId(), first->id);

    // A hand-off always opens a new session with its own payload.
    (void)openToolWithPayload(home(), "dag-portion", labelScreen("d"));
    settleUi();
    // Three sessions plus the new one: a payload belongs to its own screen, so a running session
    // of the same tool cannot stand in for it.
    EXPECT_EQ(manager.sessions().size(), 4u);
}

TEST_F(ToolLauncherTest, RunningSessionsAreIgnoredWhileTheTabsHaveNotStarted) {
    ToolSessionManager& manager = toolSessionManager();
    // Added while multi-tool mode is off. The launcher must not switch to it, because no tabs are
    // there to show it.
    auto running = manager.addSession("dag-portion");
    ASSERT_TRUE(settle(launchToolFromCatalog(home(), entryOf("dag-portion"))));
    settleUi();
    EXPECT_EQ(currentRouteName(), "/tool/dag-portion");
    // The session was neither activated on being added nor by the launch.
    EXPECT_FALSE(manager.activeSessionId().has_value());
}

TEST_F(ToolLauncherTest, ToolsWithoutAScreenShowTheComingSoonPage) {
    // A registry row without a builder, and the archive entry before the archive is built: the
    // coming-soon page titled with the entry's title, recorded as used like any opened tool.
    for (const std::string slug : {"tetrawise", "mouza-map"}) {
        SCOPED_TRACE(slug);
        ASSERT_TRUE(settle(launchToolFromCatalog(home(), entryOf(slug))));
        ASSERT_TRUE(pumpUntil([&] { return find("catalog-placeholder") != nullptr; }));
        EXPECT_EQ(find("tool-unavailable"), nullptr);
        EXPECT_EQ(labelText("catalog-placeholder-title"), entryOf(slug).title);
        // The page was found above, so the empty name means that it is a route without a name and
        // not that nothing was pushed.
        EXPECT_EQ(currentRouteName(), "");
        EXPECT_TRUE(toolSessionManager().sessions().empty());
        QTest::mouseClick(find<QPushButton>("catalog-placeholder-back"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] {
            // Both conditions are needed: the route can leave the navigator before its widget is
            // deleted, and the next round searches for the same key.
            return navigator_->routeCount() == 1 && find("catalog-placeholder") == nullptr;
        }));
    }
    EXPECT_TRUE(pumpUntil([] {
        // Newest first: tetrawise was opened before mouza-map.
        return recentSlugs() == std::vector<std::string>{"mouza-map", "tetrawise"};
    }));
    // A hand-off carries its own screen: it opens whatever the registry holds for the target.
    auto handOff = openToolWithPayload(home(), "tetrawise", labelScreen("payload"));
    ASSERT_TRUE(pumpUntil([&] { return find("payload") != nullptr; }));
    EXPECT_EQ(find("tool-unavailable"), nullptr);
    EXPECT_EQ(currentRouteName(), "/tool/tetrawise");
}

TEST_F(ToolLauncherTest, ArchiveEntryOpensInTheCurrentThemeAndToolsInTheLightOne) {
    // Dark is set on the whole window, so a light tool screen below can only get its theme from
    // the tool page around it.
    framework::overrideTheme(window_.get(),
                             framework::ThemeData::fromPalette(framework::Brightness::dark));
    setMouzaMapArchiveBuilder(labelScreen("archive"));
    ASSERT_TRUE(settle(launchToolFromCatalog(home(), entryOf("mouza-map"))));
    ASSERT_TRUE(pumpUntil([&] { return find("archive") != nullptr; }));
    EXPECT_EQ(currentRouteName(), "/tool/mouza-map");
    // The archive page sets no theme of its own, so it inherits the dark one while still carrying
    // its tool slug.
    EXPECT_EQ(framework::themeOf(find("archive")).brightness, framework::Brightness::dark);
    EXPECT_EQ(toolSlugOf(find("archive")), "mouza-map");

    // Launched from the home page while the archive is still open, so the tool page lies on top of
    // it.
    ASSERT_TRUE(settle(launchToolFromCatalog(home(), entryOf("dag-portion"))));
    ASSERT_TRUE(pumpUntil([&] { return find("screen-dag-portion") != nullptr; }));
    EXPECT_EQ(framework::themeOf(find("screen-dag-portion")).brightness,
              framework::Brightness::light);
    EXPECT_TRUE(pumpUntil([] {
        return recentSlugs() == std::vector<std::string>{"dag-portion", "mouza-map"};
    }));
}

TEST_F(ToolLauncherTest, EntryWithoutRegistryRowShowsTheComingSoonPage) {
    // A catalogue entry whose slug the registry does not hold at all, unlike tetrawise, which has
    // a row with an empty builder.
    ToolCatalogEntry future{QStringLiteral("নতুন টুল"), QStringLiteral("শীঘ্রই"),
                            ToolIcon{0xE148, "category", false}, QColor(0x2E, 0x7D, 0x32),
                            "future-tool"};
    ASSERT_TRUE(settle(launchToolFromCatalog(home(), future)));
    ASSERT_TRUE(pumpUntil([&] { return find("catalog-placeholder") != nullptr; }));
    // A plain page: no route name, no session.
    EXPECT_EQ(currentRouteName(), "");
    // Home plus the coming-soon page.
    EXPECT_EQ(navigator_->routeCount(), 2);
    EXPECT_TRUE(toolSessionManager().sessions().empty());
    EXPECT_EQ(labelText("catalog-placeholder-bar-title"), "নতুন টুল");
    EXPECT_EQ(labelText("catalog-placeholder-title"), "নতুন টুল");
    EXPECT_EQ(labelText("catalog-placeholder-message"), "এই টুলটি শীঘ্রই যুক্ত হবে");
    // The circle, the title and the message stand in the middle of the page below its bar.
    QWidget* page = find("catalog-placeholder");
    QWidget* bar = find("catalog-placeholder-bar");
    QWidget* circle = find("catalog-placeholder-icon");
    QWidget* message = find("catalog-placeholder-message");
    ASSERT_TRUE(page && bar && circle && message);
    // Makes sure that the page has been laid out; on a page without a real size the comparisons
    // below would prove nothing.
    ASSERT_GT(page->height(), 300);
    const double blockTop = circle->mapTo(page, QPoint(0, 0)).y();
    const double blockBottom = message->mapTo(page, QPoint(0, message->height())).y();
    const double areaTop = bar->mapTo(page, QPoint(0, bar->height())).y();
    // Compares the middle of the block with the middle of the area below the bar. On a page 700
    // high with a bar of 60, for example, that is (60 + 700) / 2 = 380, not the page's own middle
    // of 350.
    EXPECT_NEAR((blockTop + blockBottom) / 2, (areaTop + page->height()) / 2, 1.0);
    // One pixel of tolerance takes up the rounding of whole-number halves.
    EXPECT_NEAR(circle->mapTo(page, circle->rect().center()).x(), page->width() / 2, 1.0);
    QTest::mouseClick(find<QPushButton>("catalog-placeholder-back"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return navigator_->routeCount() == 1; }));
}

// The last argument names the tool that sends the payload. Its status decides, so the hand-off is
// refused although the target itself is available.
TEST_F(ToolLauncherTest, HandOffFromAToolUnderMaintenanceShowsTheSendersDialog) {
    ToolStatus maintenance;
    maintenance.maintenance = true;
    toolStatusService().setStatuses({{"freeform-divider", maintenance}});
    auto handOff = openToolWithPayload(home(), "print-desk-v2", labelScreen("print-payload"),
                                       std::string("freeform-divider"));
    settleUi();
    ASSERT_NE(find("tool-unavailable"), nullptr);
    EXPECT_EQ(labelText("tool-unavailable-title"), "রক্ষণাবেক্ষণ চলছে");
    // The name in the text is the sender's title from the catalogue, not that of Print Desk.
    EXPECT_EQ(labelText("tool-unavailable-message"),
              QStringLiteral("\"Freeform Divider\" টুলটির উন্নয়নের কাজ চলছে। কিছুক্ষণ পরে আবার "
                             "চেষ্টা করুন।"));
    EXPECT_FALSE(handOff.isCompleted());
    QTest::mouseClick(find<QPushButton>("tool-unavailable-ok"), Qt::LeftButton);
    ASSERT_TRUE(settle(handOff));
    EXPECT_FALSE(handOff.value().has_value());
    EXPECT_EQ(find("print-payload"), nullptr);
    // A refused hand-off leaves the target out of the recent list as well.
    EXPECT_TRUE(recentSlugs().empty());
}

TEST_F(ToolLauncherTest, HandOffRecordsTheTargetAndAnswersTheToolsResult) {
    // The sender is fine and the target would be refused on its own status: the sender decides.
    ToolStatus off;
    off.enabled = false;
    // Here the target is off and the sender has no status set, the reverse of the case above.
    toolStatusService().setStatuses({{"print-desk-v2", off}});
    auto handOff = openToolWithPayload(home(), "print-desk-v2", labelScreen("print-payload"),
                                       std::string("freeform-divider"));
    ASSERT_TRUE(pumpUntil([&] { return find("print-payload") != nullptr; }));
    EXPECT_EQ(currentRouteName(), "/tool/print-desk-v2");
    ASSERT_TRUE(pumpUntil([] { return !recentSlugs().empty(); }));
    EXPECT_EQ(recentSlugs(), std::vector<std::string>{"print-desk-v2"});
    // The tool is open and recorded, but the hand-off goes on until the tool's page closes.
    EXPECT_FALSE(handOff.isCompleted());
    // The value given to pop becomes the answer of the hand-off.
    navigator_->pop(std::any(QStringLiteral("printed")));
    ASSERT_TRUE(settle(handOff));
    ASSERT_TRUE(handOff.value().has_value());
    // any_cast needs the exact type that was stored: a QString went in, so asking for another
    // string type would throw.
    EXPECT_EQ(std::any_cast<QString>(handOff.value()), "printed");
}

// The dialog's text needs a title from the catalogue. With no entry for the gating slug the
// hand-off still refuses, but silently, and it completes at once because there is no dialog to
// wait for.
TEST_F(ToolLauncherTest, GatingSlugWithoutCatalogueEntryShowsNothing) {
    ToolStatus off;
    off.enabled = false;
    toolStatusService().setStatuses({{"retired-tool", off}});
    auto handOff = openToolWithPayload(home(), "print-desk-v2", labelScreen("print-payload"),
                                       std::string("retired-tool"));
    ASSERT_TRUE(settle(handOff));
    settleUi();
    EXPECT_FALSE(handOff.value().has_value());
    // Just the home page: neither a dialog nor the target was pushed.
    EXPECT_EQ(navigator_->routeCount(), 1);
    EXPECT_TRUE(recentSlugs().empty());
}

TEST_F(ToolLauncherTest, UnmountedContextRecordsButOpensNothing) {
    auto* screen = new framework::Screen(std::make_unique<BareState>(), home());
    auto* inside = new QWidget(screen);
    screen->mount();
    // The widgets stay alive after unmounting, so `inside` is a valid pointer that merely counts
    // as unmounted.
    screen->unmount();

    auto handOff = openToolWithPayload(inside, "dag-portion", labelScreen("payload"));
    ASSERT_TRUE(settle(handOff));
    // Completes without a value instead of waiting for a page that was never pushed.
    EXPECT_FALSE(handOff.value().has_value());
    ASSERT_TRUE(pumpUntil([] { return recentSlugs() == std::vector<std::string>{"dag-portion"}; }));

    ASSERT_TRUE(settle(launchToolFromCatalog(inside, entryOf("freeform-divider"))));
    // The catalogue launch records its tool on such a context too, which brings the list to two.
    ASSERT_TRUE(pumpUntil([] { return recentSlugs().size() == 2; }));

    // Refusals are not shown on an unmounted context either.
    ToolStatus off;
    off.enabled = false;
    toolStatusService().setStatuses({{"dag-portion", off}});
    ASSERT_TRUE(settle(launchToolFromCatalog(inside, entryOf("dag-portion"))));
    // A null context is accepted as well and takes the same silent way out.
    ASSERT_TRUE(settle(openTool(nullptr, "dag-portion", labelScreen("none"))));
    settleUi();
    EXPECT_EQ(navigator_->routeCount(), 1);
    EXPECT_EQ(find("payload"), nullptr);
    EXPECT_EQ(find("tool-unavailable"), nullptr);
}

TEST_F(ToolLauncherTest, ToolPageLeavesWhenItsToolIsSwitchedOff) {
    auto opened = openTool(home(), "dag-portion", labelScreen("tool"));
    ASSERT_TRUE(pumpUntil([&] { return find("tool") != nullptr; }));
    // A change that keeps it available leaves it alone.
    ToolStatus fresh;
    fresh.isNew = true;
    // Listeners are notified although availability is the same, so the page has to look at the
    // status itself and not just at the fact of a change.
    toolStatusService().setStatuses({{"dag-portion", fresh}});
    settleUi();
    EXPECT_EQ(currentRouteName(), "/tool/dag-portion");
    ToolStatus maintenance;
    maintenance.maintenance = true;
    toolStatusService().setStatuses({{"dag-portion", maintenance}});
    // When the page leaves by itself, the future of openTool completes without a result, as after
    // a close without a value.
    ASSERT_TRUE(settle(opened));
    EXPECT_FALSE(opened.value().has_value());
    ASSERT_TRUE(pumpUntil([&] { return navigator_->routeCount() == 1; }));
}

TEST_F(ToolLauncherTest, ToolPageChecksAgainAfterTheFrameBeforeItLeaves) {
    auto opened = openTool(home(), "dag-portion", labelScreen("tool"));
    ASSERT_TRUE(pumpUntil([&] { return find("tool") != nullptr; }));
    ToolStatus on;
    ToolStatus off;
    off.enabled = false;
    // Off and on again before the frame ends: the tool stays open.
    toolStatusService().setStatuses({{"dag-portion", off}});
    // No event-loop turn runs between the two changes, so the page's delayed check meets the final
    // status, which is on.
    toolStatusService().setStatuses({{"dag-portion", on}});
    settleUi();
    EXPECT_EQ(currentRouteName(), "/tool/dag-portion");

    // Off while a window-modal dialog is open (it may run inside the tool's own code): the tool
    // stays until the dialog closes, and goes then without another status change.
    {
        // A block-local dialog is destroyed before the window; as a child of the home page it
        // would otherwise be deleted by its parent while still on the stack.
        QDialog dialog(home());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        // The modal state must be in effect before the tool is switched off, or the page would see
        // no reason to wait.
        ASSERT_TRUE(pumpUntil([&] { return QApplication::activeModalWidget() == &dialog; }));
        toolStatusService().setStatuses({{"dag-portion", off}});
        settleUi();
        EXPECT_EQ(currentRouteName(), "/tool/dag-portion");
        EXPECT_FALSE(opened.isCompleted());
        // Closing is the only event here, so the page must have kept its pending exit and look
        // again once no modal dialog is open.
        dialog.close();
        ASSERT_TRUE(settle(opened));
        EXPECT_FALSE(opened.value().has_value());
        ASSERT_TRUE(pumpUntil([&] { return navigator_->routeCount() == 1; }));
    }
}

TEST_F(ToolLauncherTest, ToolPageLeavesWhileItsRouteIsActiveWhateverLiesAbove) {
    ToolStatus off;
    off.enabled = false;
    struct AboveCase {
        const char* name;
        bool dialogRoute;  // a dialog route rather than a page
    };
    for (const AboveCase c : {AboveCase{"page above", false}, AboveCase{"dialog above", true}}) {
        SCOPED_TRACE(c.name);
        // The previous case left the tool switched off, and opening it again would be refused.
        toolStatusService().setStatuses({});
        auto opened = openTool(home(), "dag-portion", labelScreen("tool"));
        ASSERT_TRUE(pumpUntil([&] { return find("tool") != nullptr; }));
        if (c.dialogRoute) {
            framework::DialogOptions options;
            // Both cases use the same route name, so one set of checks serves the page and the
            // dialog.
            options.routeName = QStringLiteral("/above");
            (void)framework::showAppDialog(
                find("tool"), [](QWidget* parent) { return new QLabel("above", parent); }, options);
        } else {
            (void)navigator_->push(std::make_shared<framework::PageRoute>(
                [](QWidget* parent) { return new QWidget(parent); },
                framework::RouteSettings{QStringLiteral("/above"), {}}));
        }
        settleUi();
        ASSERT_EQ(currentRouteName(), "/above");
        // Home, the tool and the route above it make three; after the tool has left, two remain.
        const int routes = navigator_->routeCount();
        toolStatusService().setStatuses({{"dag-portion", off}});
        // The tool goes from under what lies above it, which stays.
        ASSERT_TRUE(settle(opened));
        EXPECT_FALSE(opened.value().has_value());
        ASSERT_TRUE(pumpUntil([&] { return navigator_->routeCount() == routes - 1; }));
        // The name on top is unchanged, so the missing route was taken from the middle and not
        // popped from the top.
        EXPECT_EQ(currentRouteName(), "/above");
        EXPECT_EQ(find("tool"), nullptr);
        // Clears the route above, so that the next case starts with the home page alone.
        ASSERT_TRUE(navigator_->pop());
        ASSERT_TRUE(pumpUntil([&] { return navigator_->routeCount() == 1; }));
    }
}

TEST_F(ToolLauncherTest, OpenToolInsideASessionNamesItsOpener) {
    ToolSessionManager& manager = toolSessionManager();
    manager.setMultiToolMode(true);
    (void)openToolWithPayload(home(), "freeform-divider", labelScreen("outer"));
    settleUi();
    ASSERT_EQ(manager.sessions().size(), 1u);
    const auto opener = manager.sessions()[0];
    QWidget sessionHost;
    // Marks this widget as the place where the session lives. A launch from a child widget finds
    // the session through its parents and takes it as the opener.
    provideToolSession(&sessionHost, opener);
    auto* inside = new QWidget(&sessionHost);
    (void)openTool(inside, "print-desk-v2", labelScreen("inner"));
    // Checked without pumping: the session is added during the call itself.
    ASSERT_EQ(manager.sessions().size(), 2u);
    EXPECT_EQ(manager.sessions()[1]->openerId, opener->id);
    // The new session becomes the active one, in front of the one that opened it.
    EXPECT_EQ(manager.activeSessionId(), manager.sessions()[1]->id);
}

TEST_F(ToolLauncherTest, ToolPageListensToToolStatusFromItsStartUntilItCloses) {
    // Other parts may be listening already, so the test compares against this count and not
    // against fixed numbers.
    const std::size_t before = toolStatusService().listenerCount();
    int built = 0;
    // Created without a window or a route: building the screen and listening depend on the page's
    // constructor alone. The slug has no screen in the registry, and the page uses the builder it
    // is given.
    auto page = std::make_unique<ToolRoutePage>("tetrawise", [&built](QWidget* parent) {
        ++built;
        return new QWidget(parent);
    });
    EXPECT_EQ(built, 1);
    EXPECT_EQ(toolStatusService().listenerCount(), before + 1);
    page.reset();
    // The listener must go with the page, or a later status change would call into a deleted
    // object.
    EXPECT_EQ(toolStatusService().listenerCount(), before);
}
