// The update check card: its states and texts, the outcome messages, the return to idle after
// 3 s (driven by an injected timer), one check at a time, and no outcome after it is gone.

#include "shell/catalogue/update_check_card.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "shell/catalogue/update_card_pieces.h"
#include "tests/app/shell/panels/kit_test_support.h"
#include "tests/app/shell/settings/settings_test_support.h"

namespace quillmark {
namespace {

using testing::KitWindow;
using testing::pumpTurns;
using testing::tap;

// Scripted outside world of the card: the checker answers when the test says so.
struct FakeUpdateWorld {
    int checks = 0;
    std::optional<framework::Promise<std::optional<UpdateCheckResult>>> pendingCheck;
    std::vector<QString> messages;
    std::vector<UpdateOffer> dialogs;
    std::vector<std::chrono::milliseconds> timerDelays;
    std::function<void()> timerCallback;
    int cancelled = 0;
    std::optional<QDateTime> recordedCheck = QDateTime(QDate(2026, 3, 5), QTime(10, 0));

    UpdateCardEnvironment environment() {
        UpdateCardEnvironment env;
        env.loadVersionInfo = [] {
            return framework::readyFuture(AppVersionInfo{QStringLiteral("2.4.1 (57)"), {}});
        };
        env.checkForUpdate = [this] {
            ++checks;
            pendingCheck.emplace();
            return pendingCheck->future();
        };
        env.lastCheckTime = [this] { return framework::readyFuture(recordedCheck); };
        env.showUpdateDialog = [this](QWidget*, const UpdateOffer& offer) {
            dialogs.push_back(offer);
            return framework::readyFuture();
        };
        env.startTimer = [this](std::chrono::milliseconds delay, std::function<void()> callback) {
            timerDelays.push_back(delay);
            timerCallback = std::move(callback);
            return std::function<void()>([this] {
                ++cancelled;
                timerCallback = nullptr;
            });
        };
        env.showMessage = [this](QWidget*, const QString& message) { messages.push_back(message); };
        return env;
    }

    void answer(std::optional<UpdateCheckResult> result) {
        pendingCheck->complete(std::move(result));
        pumpTurns(8);
    }

    void fireTimer() {
        auto callback = std::move(timerCallback);
        timerCallback = nullptr;
        ASSERT_TRUE(callback);
        callback();
    }
};

UpdateCheckResult noUpdate() {
    return UpdateCheckResult{};
}

UpdateCheckResult updateFound(bool mandatory) {
    UpdateCheckResult result;
    result.available = true;
    result.mandatory = mandatory;
    WindowsUpdateEntry entry;
    entry.versionName = "2.5.0";
    entry.versionCode = 60;
    entry.mandatory = mandatory;
    entry.updatedDate = "2026-04-01";
    result.windowsEntry = entry;
    return result;
}

TEST(UpdateCheckCard, TitlesAndSubtitlesFollowTheState) {
    using home::CheckState;
    struct Case {
        CheckState state;
        bool offer;
        const char* title;
        const char* subtitle;
    };
    const std::vector<Case> cases{
        {CheckState::idle, false, "আপডেট চেক করুন", "নতুন সংস্করণ আছে কিনা দেখুন"},
        {CheckState::idle, true, "নতুন সংস্করণ পাওয়া গেছে", "ক্লিক করে আপডেট করুন"},
        {CheckState::checking, true, "চেক করা হচ্ছে...", "সার্ভারে নতুন সংস্করণ খুঁজছে"},
        {CheckState::upToDate, false, "অ্যাপ আপডেটেড", "কোনো নতুন সংস্করণ নেই"},
        {CheckState::failed, false, "চেক করা যায়নি", "ক্লিক করে আবার চেষ্টা করুন"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpdateCheckCard::titleFor(c.state, c.offer), QString::fromUtf8(c.title));
        EXPECT_EQ(UpdateCheckCard::subtitleFor(c.state, c.offer), QString::fromUtf8(c.subtitle));
    }
}

TEST(UpdateCheckCard, UpToDateShowsItsMessageAndReturnsToIdleAfterThreeSeconds) {
    // The world outlives the window: the card cancels its timer through it when destroyed.
    FakeUpdateWorld world;
    KitWindow window;
    auto* card = window.place(new UpdateCheckCard(world.environment(), nullptr));
    EXPECT_EQ(card->status(), home::CheckState::idle);
    EXPECT_EQ(card->titleText(), QStringLiteral("আপডেট চেক করুন"));
    EXPECT_EQ(card->installedVersionText(), QStringLiteral("২.৪.১ (৫৭)"));

    tap(card);
    EXPECT_EQ(card->status(), home::CheckState::checking);
    EXPECT_EQ(card->titleText(), QStringLiteral("চেক করা হচ্ছে..."));
    world.answer(noUpdate());

    EXPECT_EQ(card->status(), home::CheckState::upToDate);
    EXPECT_EQ(card->titleText(), QStringLiteral("অ্যাপ আপডেটেড"));
    EXPECT_EQ(card->subtitleText(), QStringLiteral("কোনো নতুন সংস্করণ নেই"));
    EXPECT_EQ(world.messages,
              (std::vector<QString>{QStringLiteral("আপনি সর্বশেষ সংস্করণ ব্যবহার করছেন")}));
    EXPECT_EQ(card->lastCheck(), world.recordedCheck);
    ASSERT_EQ(world.timerDelays.size(), 1u);
    EXPECT_EQ(world.timerDelays[0], std::chrono::milliseconds(3000));
    EXPECT_TRUE(world.dialogs.empty());

    world.fireTimer();
    EXPECT_EQ(card->status(), home::CheckState::idle);
    EXPECT_EQ(card->titleText(), QStringLiteral("আপডেট চেক করুন"));
}

TEST(UpdateCheckCard, NoAnswerFailsWithTheConnectionMessage) {
    // The world outlives the window: the card cancels its timer through it when destroyed.
    FakeUpdateWorld world;
    KitWindow window;
    auto* card = window.place(new UpdateCheckCard(world.environment(), nullptr));
    card->checkNow();
    world.answer(std::nullopt);
    EXPECT_EQ(card->status(), home::CheckState::failed);
    EXPECT_EQ(card->titleText(), QStringLiteral("চেক করা যায়নি"));
    EXPECT_EQ(card->subtitleText(), QStringLiteral("ক্লিক করে আবার চেষ্টা করুন"));
    EXPECT_EQ(world.messages,
              (std::vector<QString>{QStringLiteral("সংযোগে সমস্যা হয়েছে, পরে আবার চেষ্টা করুন")}));
    world.fireTimer();
    EXPECT_EQ(card->status(), home::CheckState::idle);
}

TEST(UpdateCheckCard, AFoundUpdateIsOfferedAndKeepsItsTitle) {
    // The world outlives the window: the card cancels its timer through it when destroyed.
    FakeUpdateWorld world;
    KitWindow window;
    auto* card = window.place(new UpdateCheckCard(world.environment(), nullptr));
    card->checkNow();
    world.answer(updateFound(true));
    EXPECT_EQ(card->status(), home::CheckState::idle);
    EXPECT_EQ(card->titleText(), QStringLiteral("নতুন সংস্করণ পাওয়া গেছে"));
    EXPECT_EQ(card->subtitleText(), QStringLiteral("ক্লিক করে আপডেট করুন"));
    ASSERT_EQ(world.dialogs.size(), 1u);
    EXPECT_TRUE(world.dialogs[0].blocking);
    ASSERT_TRUE(world.dialogs[0].windowsEntry);
    EXPECT_EQ(world.dialogs[0].windowsEntry->versionName, "2.5.0");
    EXPECT_TRUE(world.messages.empty());
    EXPECT_TRUE(world.timerDelays.empty());
    auto* pill = framework::findByKey<QWidget>(card, "update-check-new-pill");
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->isVisibleTo(card));
    auto* version = framework::findByKey<QLabel>(card, "update-version-new");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->text(), QStringLiteral("২.৫.০"));
    // The offered version slides open once it is found.
    auto* rows = dynamic_cast<UpdateVersionRows*>(
        framework::findByKey<QWidget>(card, "update-version-rows"));
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows->reveal() == 1.0; }, 3000));

    // A later check that finds none clears the offer.
    card->checkNow();
    world.answer(noUpdate());
    EXPECT_EQ(card->status(), home::CheckState::upToDate);
    EXPECT_FALSE(card->updateOffer().has_value());
    EXPECT_FALSE(pill->isVisibleTo(card));
}

// A second check that finds the version already offered plays the found flourish again from
// its start: the offered version slides open anew.
TEST(UpdateCheckCard, EveryFoundUpdatePlaysTheFoundFlourishFromItsStart) {
    FakeUpdateWorld world;
    KitWindow window(QSize(900, 700), /*animations=*/true);
    auto* card = window.place(new UpdateCheckCard(world.environment(), nullptr));
    auto* rows = dynamic_cast<UpdateVersionRows*>(
        framework::findByKey<QWidget>(card, "update-version-rows"));
    ASSERT_NE(rows, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        card->checkNow();
        world.answer(updateFound(false));
        ASSERT_TRUE(card->updateOffer().has_value());
        EXPECT_LT(rows->reveal(), 1.0) << "the flourish did not start again";
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows->reveal() == 1.0; }, 3000));
    }
    EXPECT_EQ(world.dialogs.size(), 2u);
}

TEST(UpdateCheckCard, TwoQuickPressesRunOneCheck) {
    // The world outlives the window: the card cancels its timer through it when destroyed.
    FakeUpdateWorld world;
    KitWindow window;
    auto* card = window.place(new UpdateCheckCard(world.environment(), nullptr));
    tap(card);
    tap(card);
    EXPECT_EQ(world.checks, 1);
    world.answer(noUpdate());
    EXPECT_EQ(world.messages.size(), 1u);
}

TEST(UpdateCheckCard, APressDuringAnOutcomeCancelsTheReturnToIdleAndChecksAgain) {
    // The world outlives the window: the card cancels its timer through it when destroyed.
    FakeUpdateWorld world;
    KitWindow window;
    auto* card = window.place(new UpdateCheckCard(world.environment(), nullptr));
    card->checkNow();
    world.answer(noUpdate());
    ASSERT_TRUE(world.timerCallback);
    card->checkNow();
    EXPECT_EQ(world.cancelled, 1);
    EXPECT_EQ(world.checks, 2);
    EXPECT_EQ(card->status(), home::CheckState::checking);
}

TEST(UpdateCheckCard, ACardGoneDuringTheCheckShowsNoMessageAndNoDialog) {
    // The world outlives the window: the card cancels its timer through it when destroyed.
    FakeUpdateWorld world;
    KitWindow window;
    auto* card = window.place(new UpdateCheckCard(world.environment(), nullptr));
    auto done = card->checkNow();
    delete card;
    world.answer(updateFound(false));
    EXPECT_TRUE(world.messages.empty());
    EXPECT_TRUE(world.dialogs.empty());
    EXPECT_TRUE(done.isCompleted());
}

TEST(UpdateCheckCard, AnUnreadableVersionShowsADash) {
    // The world outlives the window: the card cancels its timer through it when destroyed.
    FakeUpdateWorld world;
    KitWindow window;
    UpdateCardEnvironment env = world.environment();
    env.loadVersionInfo = [] { return framework::readyFuture(AppVersionInfo{}); };
    auto* card = window.place(new UpdateCheckCard(env, nullptr));
    pumpTurns();
    EXPECT_EQ(card->installedVersionText(), QStringLiteral("—"));
}

// The card's own start step: the runner's package information gives the version text and the
// recorded check time comes with it.
TEST(UpdateCheckCard, StartsWithThePackageVersionAndBuildAndTheLastCheck) {
    FakeUpdateWorld world;
    testing::NativeSide native;
    native.answer("quillmark_plugins/package_info", "getAll", [](const embedding::EncodableValue&) {
        return embedding::EncodableValue(embedding::EncodableMap{
            {embedding::EncodableValue("packageName"), embedding::EncodableValue("quillmark")},
            {embedding::EncodableValue("version"), embedding::EncodableValue("3.2.0")},
            {embedding::EncodableValue("buildNumber"), embedding::EncodableValue("57")}});
    });
    KitWindow window;
    UpdateCardEnvironment env = world.environment();
    env.loadVersionInfo = nullptr;
    env.lastCheckTime = [] {
        return framework::readyFuture(
            std::optional<QDateTime>(QDateTime(QDate(2026, 3, 5), QTime(10, 0))));
    };
    auto* card = window.place(new UpdateCheckCard(env, nullptr));
    ASSERT_TRUE(testing::pumpUntil([&] { return card->lastCheck().has_value(); }));
    EXPECT_EQ(card->installedVersionText(), QStringLiteral("৩.২.০ (৫৭)"));
    EXPECT_EQ(*card->lastCheck(), QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    auto* checked = framework::findByKey<QLabel>(card, "update-version-checked");
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ(checked->text(), QStringLiteral("চেক ৫ মার্চ ২০২৬"));
}

// The package information and the recorded check come together: when either read fails, the
// card is left as it was, without a version and without a check time.
TEST(UpdateCheckCard, AFailedReadLeavesBothTheVersionAndTheLastCheckUnset) {
    const auto package =
        [](const embedding::EncodableValue&) -> std::optional<embedding::EncodableValue> {
        return embedding::EncodableValue(embedding::EncodableMap{
            {embedding::EncodableValue("packageName"), embedding::EncodableValue("quillmark")},
            {embedding::EncodableValue("version"), embedding::EncodableValue("1.0.4")},
            {embedding::EncodableValue("buildNumber"), embedding::EncodableValue("9")}});
    };
    const auto unreadable =
        [](const embedding::EncodableValue&) -> std::optional<embedding::EncodableValue> {
        return std::nullopt;
    };
    const auto recorded = [] {
        return framework::readyFuture(
            std::optional<QDateTime>(QDateTime(QDate(2026, 1, 2), QTime(8, 30))));
    };
    const auto failing = [] {
        framework::Promise<std::optional<QDateTime>> read;
        read.completeError(std::make_exception_ptr(std::runtime_error("unreadable")));
        return read.future();
    };
    struct Case {
        const char* name;
        bool packageReadable;
        bool checkReadable;
    };
    for (const Case c :
         {Case{"package unreadable", false, true}, Case{"last check unreadable", true, false},
          Case{"neither readable", false, false}}) {
        SCOPED_TRACE(c.name);
        testing::NativeSide native;
        if (c.packageReadable) {
            native.answer("quillmark_plugins/package_info", "getAll", package);
        } else {
            native.answer("quillmark_plugins/package_info", "getAll", unreadable);
        }
        std::function<framework::Future<std::optional<QDateTime>>()> lastCheck = recorded;
        if (!c.checkReadable) lastCheck = failing;
        auto loaded = loadAppVersionInfo(lastCheck);
        ASSERT_TRUE(testing::settle(loaded));
        EXPECT_FALSE(loaded.value().versionText.has_value());
        EXPECT_FALSE(loaded.value().lastCheck.has_value());
    }
}

// On the card itself: the recorded check is not shown beside a version that could not be read.
TEST(UpdateCheckCard, UnreadablePackageInformationShowsNoLastCheck) {
    FakeUpdateWorld world;
    testing::NativeSide native;
    native.answer("quillmark_plugins/package_info", "getAll",
                  [](const embedding::EncodableValue&) { return std::nullopt; });
    KitWindow window;
    UpdateCardEnvironment env = world.environment();
    env.loadVersionInfo = nullptr;
    bool asked = false;
    env.lastCheckTime = [&asked] {
        asked = true;
        return framework::readyFuture(
            std::optional<QDateTime>(QDateTime(QDate(2026, 3, 5), QTime(10, 0))));
    };
    auto* card = window.place(new UpdateCheckCard(env, nullptr));
    pumpTurns(8);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(card->lastCheck().has_value());
    EXPECT_EQ(card->installedVersionText(), QStringLiteral("—"));
    auto* checked = framework::findByKey<QLabel>(card, "update-version-checked");
    if (checked != nullptr) {
        EXPECT_FALSE(checked->text().contains(QStringLiteral("মার্চ")));
    }
}

}  // namespace
}  // namespace quillmark

namespace quillmark {
namespace {

// A page half black, half white, with the card standing over the edge between them.
class SplitPage : public QWidget {
  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::black);
        painter.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::white);
    }
};

// The card is frosted glass: what lies behind it shows blurred under its white, and a press
// spreads a ripple over it.
TEST(UpdateCheckCard, ItBlursWhatLiesBehindAndRipplesWhenPressed) {
    quillmark::testing::ensureApp();
    FakeUpdateWorld world;
    SplitPage page;
    page.resize(400, 200);
    auto* card = new UpdateCheckCard(world.environment(), &page);
    card->setGeometry(100, 40, 200, 120);
    page.show();
    pumpTurns(4);
    const auto grey = [](const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); };
    // Across the edge behind the card, 3 pixels either side, in the card's empty top margin: a
    // sharp step would differ by some 115 levels under the white; blurred by 12 it is gradual.
    const QImage shot = page.grab().toImage();
    const int edge = 200, row = 46;
    EXPECT_LT(std::abs(grey(shot, edge - 3, row) - grey(shot, edge + 3, row)), 60);
    // Far from the edge the two sides still read dark and light.
    EXPECT_LT(grey(shot, 112, row), grey(shot, 288, row) - 60);
    if (const QString shots = qEnvironmentVariable("QM_SHOT_DIR"); !shots.isEmpty()) {
        shot.save(shots + "/update_check_card_frost.png");
    }

    const QPoint middle(card->width() / 2, 8);
    const int before = grey(card->grab().toImage(), middle.x(), middle.y());
    QTest::mousePress(card, Qt::LeftButton, {}, middle);
    pumpTurns(2);
    EXPECT_LT(grey(card->grab().toImage(), middle.x(), middle.y()), before - 4)
        << "the press shows its ink";
    QTest::mouseRelease(card, Qt::LeftButton, {}, middle);
    pumpTurns(2);
    EXPECT_EQ(world.checks, 1) << "the whole card is the tap target";
    world.answer(noUpdate());
}

}  // namespace
}  // namespace quillmark
