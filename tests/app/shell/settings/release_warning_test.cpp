// The release warning dialog: at most once per rule in 30 minutes (injected clock), never while a
// disable verdict is in force, its texts and keys, and its update button.
#include "program/release_warning.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "framework/keys.h"
#include "framework/media_settings.h"
#include "framework/navigator.h"
#include "framework/screen.h"
#include "settings_test_support.h"

using namespace quillmark;
using framework::findByKey;
using quillmark::testing::NativeSide;
using quillmark::testing::pumpTurns;
using quillmark::testing::pumpUntil;
using std::chrono::minutes;

namespace {

// Drives the warning dialog in a real window with a clock that is moved by hand. A test puts a
// warning into an app-wide holder, asks a ReleaseWarningTimes object whether it is due for the
// gate widget, pumps the event loop and looks the dialog up by key. The disable verdict sits in a
// second app-wide holder and takes precedence over the warning. The last test asks through the
// free function instead, which takes its clock from the app service seams.
ReleaseWarning warning(const std::string& rule, const std::string& message = "দয়া করে আপডেট করুন") {
    ReleaseWarning w;
    w.rule = rule;
    w.message = message;
    return w;
}

// A missing label gives a null QString, which equals "" in Qt, so absence has to be tested with
// findByKey itself.
QString labelText(QWidget* root, const char* key) {
    auto* label = findByKey<QLabel>(root, key);
    return label ? label->text() : QString();
}

}  // namespace

// navigator and gate are plain pointers into the widget tree under window; they become invalid
// when window is reset.
class ReleaseWarningTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        releaseWarningHolder().setValue(std::nullopt);
        releaseControlHolder().setValue(std::nullopt);
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        media = std::make_unique<framework::MediaSettingsHost>(
            window.get(), framework::MediaSettings{QSizeF(900, 700), 1.0, true});
        navigator = new framework::Navigator(window.get());
        navigator->setGeometry(0, 0, 900, 700);
        // gate gets its value when the route builds its page, so it is null until the builder has
        // run.
        navigator->push(std::make_shared<framework::PageRoute>([this](QWidget* parent) {
            gate = new QWidget(parent);
            return gate;
        }));
        window->show();
        pumpTurns();
        // Read once and then changed by the tests alone, so half an hour passes without waiting.
        now = std::chrono::system_clock::now();
    }
    void TearDown() override {
        releaseWarningHolder().setValue(std::nullopt);
        releaseControlHolder().setValue(std::nullopt);
        window.reset();
        pumpTurns();
    }
    QWidget* dialog() const { return findByKey<QWidget>(window.get(), "release-warn-dialog"); }
    // Publishes the warning and asks the schedule, as the gate does on every change.
    bool publish(ReleaseWarningTimes& times, const ReleaseWarning& w) {
        // Has to come first: the schedule is handed just the gate and takes the warning from the
        // holder.
        releaseWarningHolder().setValue(w);
        const bool shown = times.showReleaseWarningIfDue(gate);
        pumpTurns();
        return shown;
    }
    void closeDialog() {
        auto* later = findByKey<QPushButton>(window.get(), "release-warn-later");
        ASSERT_NE(later, nullptr);
        QTest::mouseClick(later, Qt::LeftButton);
        // The click may not remove the dialog at once, and a test that went on too early could
        // find the old one.
        ASSERT_TRUE(pumpUntil([this] { return dialog() == nullptr; }));
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<framework::MediaSettingsHost> media;
    framework::Navigator* navigator = nullptr;
    QWidget* gate = nullptr;
    SystemTime now;
};

TEST_F(ReleaseWarningTest, OncePerRuleInThirtyMinutes) {
    // The lambda reads now at the moment of asking, so later changes to it reach the schedule.
    ReleaseWarningTimes times([this] { return now; });
    EXPECT_TRUE(publish(times, warning("rule-1")));
    ASSERT_NE(dialog(), nullptr);
    closeDialog();

    now += minutes(29);
    EXPECT_FALSE(publish(times, warning("rule-1")));
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_TRUE(publish(times, warning("rule-2")));  // another rule has its own time
    closeDialog();

    // 29 + 1 = 30 minutes is already enough. Neither the refused request at minute 29 nor the
    // dialog for rule-2 restarted the period of rule-1, or just one minute of it would have
    // passed.
    now += minutes(1);  // 30 minutes after the first
    EXPECT_TRUE(publish(times, warning("rule-1")));
    EXPECT_NE(dialog(), nullptr);
}

TEST_F(ReleaseWarningTest, NothingWhileADisableVerdictHoldsOrWithoutWarningOrGate) {
    ReleaseWarningTimes times([this] { return now; });
    EXPECT_FALSE(times.showReleaseWarningIfDue(gate));  // no warning

    releaseControlHolder().setValue(ReleaseControl{42, "বন্ধ", std::nullopt});
    EXPECT_FALSE(publish(times, warning("rule-1")));
    EXPECT_EQ(dialog(), nullptr);

    releaseControlHolder().setValue(std::nullopt);
    // The warning is still in the holder and the verdict is gone, so the null gate alone causes
    // this refusal. now has not moved, so a time recorded by a refused request would also block
    // the last one.
    EXPECT_FALSE(times.showReleaseWarningIfDue(nullptr));
    // The verdict did not use up the rule's time: the warning shows once it is lifted.
    EXPECT_TRUE(times.showReleaseWarningIfDue(gate));
}

TEST_F(ReleaseWarningTest, AGateThatIsNoLongerShownShowsNothing) {
    class Empty : public framework::ScreenState {};
    auto* screen = new framework::Screen(std::make_unique<Empty>(), gate);
    screen->mount();
    // The widget is still alive after this, so a null check on the pointer is not enough; what
    // counts is whether the screen is mounted.
    screen->unmount();
    ReleaseWarningTimes times([this] { return now; });
    releaseWarningHolder().setValue(warning("rule-1"));
    EXPECT_FALSE(times.showReleaseWarningIfDue(screen));
}

TEST_F(ReleaseWarningTest, PlainWarningTexts) {
    ReleaseWarningTimes times([this] { return now; });
    // With an empty message and no card, title and text both fall back to the default wording.
    ASSERT_TRUE(publish(times, warning("r", "")));
    QWidget* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(labelText(d, "release-warn-title"), "নতুন সংস্করণ এসেছে");
    EXPECT_EQ(labelText(d, "release-warn-message"),
              "নতুন সংস্করণ এসেছে — সুবিধামতো সময়ে আপডেট করে নিন।");
    // The optional rows are not created at all, rather than left blank.
    EXPECT_EQ(findByKey<QWidget>(d, "release-warn-whats-new"), nullptr);
    EXPECT_EQ(findByKey<QWidget>(d, "release-warn-block-at"), nullptr);
    EXPECT_EQ(findByKey<QPushButton>(d, "release-warn-update")->text(), "আপডেট করুন");
    EXPECT_EQ(findByKey<QPushButton>(d, "release-warn-later")->text(), "পরে");
}

TEST_F(ReleaseWarningTest, CardTextsWhatsNewAndBlockDate) {
    UpdateAction card;
    card.action = "warn";
    card.title = "সংস্করণ ২.০";
    card.message = "";  // falls back to the warning's message
    card.whatsNew = "দ্রুততর ম্যাপ";
    card.button = "এখনই নিন";
    // Built in local time and passed on as epoch milliseconds, so the expected 09:07 does not
    // depend on the zone of the machine. The single-digit day, month, hour and minute show the
    // zero padding, and 2031 is shortened to ৩১.
    const QDateTime blockAt(QDate(2031, 3, 5), QTime(9, 7), Qt::LocalTime);
    card.blockAt = fromEpochMillis(blockAt.toMSecsSinceEpoch());
    ReleaseWarning w = warning("r", "<b>markup stays text</b>");
    w.card = card;

    ReleaseWarningTimes times([this] { return now; });
    ASSERT_TRUE(publish(times, w));
    QWidget* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(labelText(d, "release-warn-title"), "সংস্করণ ২.০");
    EXPECT_EQ(labelText(d, "release-warn-message"), "<b>markup stays text</b>");
    // QLabel's default AutoText would take the tags for rich text and show bold words; PlainText
    // keeps them as characters.
    EXPECT_EQ(findByKey<QLabel>(d, "release-warn-message")->textFormat(), Qt::PlainText);
    EXPECT_EQ(labelText(d, "release-warn-whats-new"), "দ্রুততর ম্যাপ");
    auto* block = findByKey<QLabel>(d, "release-warn-block-at");
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->text(), "০৫/০৩/৩১ তারিখ ০৯:০৭ থেকে আপডেট ছাড়া অ্যাপ চলবে না।");
    EXPECT_EQ(block->palette().color(QPalette::WindowText), QColor(0xB7, 0x1C, 0x1C));
    EXPECT_EQ(block->font().weight(), QFont::DemiBold);
    EXPECT_EQ(findByKey<QPushButton>(d, "release-warn-update")->text(), "এখনই নিন");
}

TEST_F(ReleaseWarningTest, TheUpdateButtonClosesAndOpensTheCardsLink) {
    const std::string savedHost = appServiceSeams().webHost;
    appServiceSeams().webHost = "https://service.example";
    NativeSide native;
    native.installLauncher();
    UpdateAction card;
    card.title = "নতুন";
    // Card and warning carry different links, so the recorded one tells which was used: the
    // card's.
    card.url = "https://service.example/get";
    ReleaseWarning w = warning("r");
    w.url = "https://service.example/other";
    w.card = card;
    ReleaseWarningTimes times([this] { return now; });
    ASSERT_TRUE(publish(times, w));
    QTest::mouseClick(findByKey<QPushButton>(window.get(), "release-warn-update"), Qt::LeftButton);
    // Waits for both the closing and the launch, with no order between them assumed.
    ASSERT_TRUE(pumpUntil([&] { return dialog() == nullptr && !native.launched().empty(); }));
    EXPECT_EQ(native.launched(), std::vector<std::string>{"https://service.example/get"});
    appServiceSeams().webHost = savedHost;
}

TEST_F(ReleaseWarningTest, TheGateHookKeepsItsTimesWithTheGate) {
    const Clock savedClock = appServiceSeams().clock;
    // The free function has no clock parameter and reads this one. now stands still, so the second
    // request falls within the rule's 30 minutes.
    appServiceSeams().clock = [this] { return now; };
    releaseWarningHolder().setValue(warning("rule-1"));
    showReleaseWarningIfDue(gate);
    pumpTurns();
    ASSERT_NE(dialog(), nullptr);
    closeDialog();
    showReleaseWarningIfDue(gate);
    pumpTurns();
    EXPECT_EQ(dialog(), nullptr);

    // A new gate (after a rebuild) starts without times.
    QWidget* second = nullptr;
    navigator->push(std::make_shared<framework::PageRoute>([&second](QWidget* parent) {
        second = new QWidget(parent);
        return second;
    }));
    pumpTurns();
    // Same rule, same moment, other gate: with app-wide times this request would be refused.
    showReleaseWarningIfDue(second);
    pumpTurns();
    EXPECT_NE(dialog(), nullptr);
    // The replaced clock captured the fixture and must not be called once that is destroyed.
    appServiceSeams().clock = savedClock;
}
