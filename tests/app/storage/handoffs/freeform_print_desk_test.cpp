// Sending the divider's drawing to Print Desk through the real launcher.
#include "storage/handoffs/freeform_print_desk.h"

#include <QLabel>

#include "handoff_test_support.h"
#include "shell/app_services.h"
#include "shell/launcher/freeform_screen.h"
#include "shell/launcher/tool_launcher.h"
#include "shell/prefs/app_measure_preferences.h"
#include "shell/registry/tool_registry.h"
#include "shell/registry/tool_status.h"
#include "shell/seams/release_status.h"
#include "shell/tabs/tool_session_manager.h"

namespace quillmark::testing {
namespace {

// Records what the hand-off asks of its source and lets a test decide when each answer arrives.
class FakeDivider : public FreeformPrintDeskSource {
  public:
    std::optional<std::string> storedText(const std::string& key) override {
        keys.push_back(key);
        // The key is recorded before the hook runs, so a test can still count the read when the
        // hook destroys the context.
        if (onRead) onRead();
        return stored;
    }
    framework::Future<std::optional<nlohmann::ordered_json>> showPrintHub(
        QWidget*, const FreeformPrintPreset& preset, double heightFactor) override {
        shownWith = preset;
        factor = heightFactor;
        // The future stays pending until the test completes hub, which holds the flow at the open
        // hub for as long as the test needs.
        return hub.future();
    }
    void showSuccess(const QString& message) override { successes.push_back(message); }

    // Empty means no preset was ever saved.
    std::optional<std::string> stored;
    std::function<void()> onRead;
    std::vector<std::string> keys;
    // Empty until the hub is shown, so tests also use it as the signal to wait for.
    std::optional<FreeformPrintPreset> shownWith;
    double factor = 0;
    framework::Promise<std::optional<nlohmann::ordered_json>> hub;
    std::vector<QString> successes;
};

class FreeformPrintDeskTest : public HandoffFixture {
  protected:
    void SetUp() override {
        HandoffFixture::SetUp();
        // These services are reached through free functions and are not owned by the fixture, so
        // values left by an earlier test would leak in without this reset.
        releaseControlHolder().setValue(std::nullopt);
        toolStatusService().setStatuses({});
        toolSessionManager().closeAll();
        appMeasurePreferences().setValue(MeasurePreferences{});
        auto label = [](QWidget* context) { return new QLabel(context); };
        registry_ =
            std::make_unique<ToolRegistry>(std::vector<std::pair<std::string, ScreenBuilder>>{
                {"freeform-divider", label}, {"print-desk-v2", label}});
        // The launcher gets a raw pointer while registry_ keeps ownership, so TearDown has to
        // clear it before the fixture is destroyed.
        setLauncherToolRegistry(registry_.get());
        // The factory captures this and writes received_, so it must not outlive the fixture;
        // TearDown replaces it with an empty one.
        setHandoffScreenFactory(kPrintDeskSlug, [this](QWidget* context, const std::any& argument) {
            // any_cast throws unless the argument holds exactly an ordered_json, so this also
            // checks the type handed over.
            received_ = std::any_cast<nlohmann::ordered_json>(argument);
            auto* screen = new QLabel(QStringLiteral("print desk"), context);
            framework::setKey(screen, QStringLiteral("print-desk-screen"));
            return screen;
        });
        divider_ = std::make_shared<FakeDivider>();
    }
    void TearDown() override {
        setHandoffScreenFactory(kPrintDeskSlug, {});
        setLauncherToolRegistry(nullptr);
        toolStatusService().setStatuses({});
        toolSessionManager().closeAll();
        HandoffFixture::TearDown();
    }
    // With no current route the name is empty, so a comparison with a tool path fails instead of
    // dereferencing null.
    QString routeName() const {
        framework::Route* route = navigator_->currentRoute();
        return route ? route->settings().name : QString();
    }

    std::unique_ptr<ToolRegistry> registry_;
    std::shared_ptr<FakeDivider> divider_;
    std::optional<nlohmann::ordered_json> received_;
};

// Walks the flow in stages: the preset is read, the hub is shown and held, then completing the hub
// releases the toast and the navigation.
TEST_F(FreeformPrintDeskTest, HubsHandOffOpensPrintDeskAfterTheSuccessToast) {
    divider_->stored = R"({"headerTitle":"মৌজা রিপোর্ট"})";
    auto done = sendFreeformToPrintDesk(home(), divider_);
    ASSERT_TRUE(pumpUntil([&] { return divider_->shownWith.has_value(); }));
    EXPECT_EQ(divider_->keys, std::vector<std::string>{"freeform_print_desk_preset_v1"});
    EXPECT_EQ(divider_->shownWith->headerFooter.headerTitle, QStringLiteral("মৌজা রিপোর্ট"));
    // The stored JSON has only headerTitle, so this value shows that a missing key is filled in
    // and not left blank.
    EXPECT_EQ(divider_->shownWith->headerFooter.footerSigner, QStringLiteral("সার্ভেয়ার"));
    EXPECT_DOUBLE_EQ(divider_->factor, 0.94);

    const nlohmann::ordered_json handoff = {{"kind", "freeform_vector"}, {"pages", 1}};
    divider_->hub.complete(std::optional<nlohmann::ordered_json>(handoff));
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_EQ(divider_->successes,
              std::vector<QString>{QStringLiteral("Freeform ভেক্টর Print Desk-তে পাঠানো হয়েছে।")});
    // Route and screen argument are waited for separately, because done completing does not by
    // itself prove that the screen has been built.
    ASSERT_TRUE(pumpUntil([&] { return routeName() == QStringLiteral("/tool/print-desk-v2"); }));
    ASSERT_TRUE(pumpUntil([&] { return received_.has_value(); }));
    EXPECT_EQ(*received_, handoff);
}

TEST_F(FreeformPrintDeskTest, ClosingTheHubWithoutSendingChangesNothing) {
    auto done = sendFreeformToPrintDesk(home(), divider_);
    ASSERT_TRUE(pumpUntil([&] { return divider_->shownWith.has_value(); }));
    // Nothing is stored in this test, so the hub must start from the default header and footer.
    EXPECT_EQ(divider_->shownWith->headerFooter, PrintHeaderFooter());
    // A null result stands for a hub closed without sending.
    divider_->hub.complete(std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    // Gives late work a chance to run, so the negative checks below do not pass merely by being
    // early.
    pumpTurns();
    EXPECT_TRUE(divider_->successes.empty());
    EXPECT_NE(routeName(), QStringLiteral("/tool/print-desk-v2"));
}

TEST_F(FreeformPrintDeskTest, AContextGoneWhileThePresetLoadsShowsNoHub) {
    auto* context = new QWidget(home());
    // Deletes the context from inside the preset read, the moment between starting the flow and
    // showing the hub. Deleting the widget also detaches it from home(), so it is not freed twice.
    divider_->onRead = [&context] {
        delete context;
        context = nullptr;
    };
    auto done = sendFreeformToPrintDesk(context, divider_);
    // Checked before any pumping, so the read must happen within the call itself.
    EXPECT_EQ(divider_->keys.size(), 1u);
    // The future must still complete, or a caller waiting on it would hang.
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_FALSE(divider_->shownWith.has_value());
}

// Only the sender's slug is switched off and Print Desk has no status of its own, so the refusal
// can only come from the sender.
TEST_F(FreeformPrintDeskTest, TheSendersStatusGatesPrintDesk) {
    ToolStatus off;
    off.enabled = false;
    toolStatusService().setStatuses({{"freeform-divider", off}});
    auto opened = openPrintDesk(home(), {{"kind", "x"}}, "freeform-divider");
    // Refused with the divider's own unavailable dialog.
    ASSERT_TRUE(pumpUntil([&] {
        return framework::findByKey<QWidget>(window_.get(), "tool-unavailable") != nullptr;
    }));
    pumpTurns();
    EXPECT_FALSE(received_.has_value());
    // Nothing closes the dialog here, and the future stays pending while it is up.
    EXPECT_FALSE(opened.isCompleted());
    EXPECT_NE(routeName(), QStringLiteral("/tool/print-desk-v2"));
}

}  // namespace
}  // namespace quillmark::testing

namespace quillmark::testing {
namespace {

TEST_F(FreeformPrintDeskTest, HandOffsOpenTheDividerPageOrTheUnavailableDialog) {
    FreeformArguments arguments;
    arguments.sourceName = QStringLiteral("points");
    openHandoffTool(home(), kFreeformSlug, arguments);
    ASSERT_TRUE(pumpUntil([&] { return routeName() == QStringLiteral("/tool/freeform-divider"); }));
    // The registry's builder for this slug makes a plain QLabel, so finding a FreeformScreen
    // proves that the page did not come from that builder.
    ASSERT_TRUE(pumpUntil([&] { return window_->findChild<FreeformScreen*>() != nullptr; }));

    // Primer Measure's screen is not part of this build: the launcher refuses it.
    openHandoffTool(home(), kPrimerMeasureSlug, PrimerMeasureArguments{});
    EXPECT_TRUE(pumpUntil([&] {
        return framework::findByKey<QWidget>(window_.get(), "tool-unavailable") != nullptr;
    }));
}

}  // namespace
}  // namespace quillmark::testing
