// The push registration: starting values, the change of session with its withdrawal task, the
// task chain's superseding, the settings file and the permission request.
#include "services/updates/push_registration.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "services/updates/push_messaging.h"
#include "shell/seams/service_files.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::ManualTimers;
using quillmark::testing::pumpUntil;

namespace {

// Writes each request to calls in order, with the email where a session is involved, and answers
// at once unless a switch says otherwise. available() and the constructor leave no trace there, so
// counts cover requests alone.
class FakePlatform final : public PushMessagingPlatform {
  public:
    bool available() const override { return true; }
    framework::Future<bool> permissionGranted() override {
        calls.push_back("permission");
        return framework::readyFuture(granted);
    }
    framework::Future<bool> requestPermission() override {
        calls.push_back("request");
        if (refuseRequest) {
            return framework::Future<bool>::failed(
                std::make_exception_ptr(std::runtime_error("no")));
        }
        // Granting is remembered, so a later permissionGranted() answers true as well.
        granted = true;
        return framework::readyFuture(true);
    }
    framework::Future<void> unregisterDevice(const AuthSession& old) override {
        calls.push_back("unregister(" + old.email + ")");
        // While the switch is on, the withdrawal stays open until a test completes the matching
        // promise in held. This lets a second change of session arrive in the middle of the first.
        if (holdUnregister) {
            held.emplace_back();
            return held.back().future();
        }
        return framework::readyFuture();
    }
    framework::Future<void> deleteToken() override {
        calls.push_back("deleteToken");
        return framework::readyFuture();
    }
    framework::Future<void> syncRegistration(const std::optional<AuthSession>& s) override {
        calls.push_back("sync(" + (s ? s->email : std::string("none")) + ")");
        return framework::readyFuture();
    }

    std::vector<std::string> calls;
    bool granted = false;
    bool refuseRequest = false;
    bool holdUnregister = false;
    std::vector<framework::Promise<void>> held;
};

// The fields are filled by position: header, empty name, email, an empty string and no refresh
// token.
AuthSession sessionOf(const char* header, const char* email) {
    return AuthSession{header, "", email, "", std::nullopt};
}

// ASSERT_TRUE leaves this helper, not the test that called it: after a timeout the test is marked
// failed but goes on with its next line. Only completion is checked, not whether the future holds
// an error.
void await(const framework::Future<void>& f) {
    ASSERT_TRUE(pumpUntil([&] { return f.isCompleted(); }));
}

}  // namespace

class PushRegistrationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(dir.isValid());
        platform = std::make_shared<FakePlatform>();
    }
    // A null platform stands for a desktop without push messages. The registration borrows timers
    // by pointer, so it must be destroyed before the fixture; tests keep it in a local variable,
    // which sees to that.
    std::unique_ptr<PushRegistration> make(std::shared_ptr<PushMessagingPlatform> p) {
        PushRegistration::Collaborators c;
        c.platform = std::move(p);
        c.appDataFolder = fixedFolder(dir.path().toStdString());
        c.timers = &timers;
        return std::make_unique<PushRegistration>(std::move(c));
    }
    int count(const std::string& call) const {
        return static_cast<int>(std::count(platform->calls.begin(), platform->calls.end(), call));
    }

    QTemporaryDir dir;
    ManualTimers timers;
    std::shared_ptr<FakePlatform> platform;
};

TEST_F(PushRegistrationTest, StartsUnavailableAndEmptyAndIsReadyAtOnceOnThisDesktop) {
    auto push = make(nullptr);
    EXPECT_FALSE(push->available());
    EXPECT_FALSE(push->permissionGranted());
    EXPECT_FALSE(push->consent());
    EXPECT_FALSE(push->offerShown());
    EXPECT_EQ(push->generation(), 0u);
    EXPECT_TRUE(push->handledKeys().empty());
    EXPECT_FALSE(push->session().has_value());
    auto ready = push->ready();
    // Checked without pumping the event loop first, so ready() must already be complete when it
    // returns.
    EXPECT_TRUE(ready.isCompleted());
    EXPECT_FALSE(push->available());
    await(push->refreshPermission());
    await(push->allow());
    EXPECT_FALSE(push->consent()) << "nothing is asked where push messages are not available";
}

TEST_F(PushRegistrationTest, SameAddressWithNewHeaderKeepsTheRegistration) {
    auto push = make(platform);
    await(push->onSessionChanged(sessionOf("Bearer a1", "Rahim@Example.bd")));
    EXPECT_EQ(push->generation(), 1u) << "from no session the user has changed";
    // The token is deleted even though no user came before, so a new user does not start with the
    // one already on the device.
    EXPECT_EQ(count("deleteToken"), 1);
    // The sync is waited for on its own instead of being taken as done when the change completes.
    ASSERT_TRUE(pumpUntil([&] { return count("sync(Rahim@Example.bd)") == 1; }));

    await(push->onSessionChanged(sessionOf("Bearer a2", "  rahim@example.BD ")));
    EXPECT_EQ(push->generation(), 1u);
    EXPECT_EQ(count("unregister(Rahim@Example.bd)"), 0) << "no unregister task for the same user";
    EXPECT_EQ(push->session()->authHeader, "Bearer a2");

    // The address differs here, but the header is the one already held, and that alone makes the
    // call a no-op.
    await(push->onSessionChanged(sessionOf("Bearer a2", "other@example.bd")));
    EXPECT_EQ(push->generation(), 1u) << "an equal header counts as no change at all";
}

TEST_F(PushRegistrationTest, OtherAddressOrNoSessionWithdrawsTheOldUser) {
    auto push = make(platform);
    // No session to a, a to b, b to none: three changes give generation 3 and three token
    // deletions, while a withdrawal needs an old user and so happens once for a and once for b.
    await(push->onSessionChanged(sessionOf("Bearer a", "a@x.bd")));
    await(push->onSessionChanged(sessionOf("Bearer b", "b@x.bd")));
    EXPECT_EQ(push->generation(), 2u);
    EXPECT_EQ(count("unregister(a@x.bd)"), 1);
    await(push->onSessionChanged(std::nullopt));
    EXPECT_EQ(push->generation(), 3u);
    EXPECT_EQ(count("unregister(b@x.bd)"), 1);
    EXPECT_FALSE(push->session().has_value());
    EXPECT_EQ(count("deleteToken"), 3);
}

TEST_F(PushRegistrationTest, WithoutPushTheChangeStillCountsButTouchesNothing) {
    auto push = make(nullptr);
    await(push->onSessionChanged(sessionOf("Bearer a", "a@x.bd")));
    await(push->onSessionChanged(std::nullopt));
    // Two changes, from none to a and back, raise the generation from 0 to 2 without a platform to
    // call.
    EXPECT_EQ(push->generation(), 2u);
    EXPECT_FALSE(push->session().has_value());
}

TEST_F(PushRegistrationTest, LaterChangeSupersedesOneStillWithdrawing) {
    auto push = make(platform);
    await(push->onSessionChanged(sessionOf("Bearer a", "a@x.bd")));
    // Switched on after a is in place, so the withdrawal of a, started by the change to b, is the
    // one held.
    platform->holdUnregister = true;
    auto toB = push->onSessionChanged(sessionOf("Bearer b", "b@x.bd"));
    // The promise must exist before held[0] is used below, and the change to b must be in its
    // withdrawal when c arrives.
    ASSERT_TRUE(pumpUntil([&] { return platform->held.size() == 1; }));
    auto toC = push->onSessionChanged(sessionOf("Bearer c", "c@x.bd"));
    quillmark::testing::pumpTurns();
    // The generation already counts c while the change to b is still waiting, which is how b can
    // find itself superseded once it resumes.
    EXPECT_EQ(push->generation(), 3u);
    platform->held[0].complete();
    // The superseded change must complete too, or its caller would wait forever.
    await(toB);
    await(toC);
    ASSERT_TRUE(push->session().has_value());
    EXPECT_EQ(push->session()->email, "c@x.bd");
    EXPECT_EQ(count("sync(b@x.bd)"), 0) << "the superseded change stores nothing";
}

TEST_F(PushRegistrationTest, TokenDeletionIsGivenFiveSeconds) {
    // Answers at once except for deleteToken, so the time limit is the one thing that can let the
    // change go on.
    class SilentPlatform final : public PushMessagingPlatform {
      public:
        bool available() const override { return true; }
        framework::Future<bool> permissionGranted() override {
            return framework::readyFuture(false);
        }
        framework::Future<bool> requestPermission() override {
            return framework::readyFuture(false);
        }
        framework::Future<void> unregisterDevice(const AuthSession&) override {
            return framework::readyFuture();
        }
        // Never answers.
        framework::Future<void> deleteToken() override { return never.future(); }
        framework::Future<void> syncRegistration(const std::optional<AuthSession>&) override {
            return framework::readyFuture();
        }
        framework::Promise<void> never;
    };
    auto push = make(std::make_shared<SilentPlatform>());
    auto change = push->onSessionChanged(sessionOf("Bearer a", "a@x.bd"));
    // Waits until the five-second timer is set, so that fire() has something to fire. The timers
    // are manual, and no real five seconds pass.
    ASSERT_TRUE(pumpUntil([&] { return timers.activeCount(5s) == 1; }));
    EXPECT_FALSE(change.isCompleted());
    timers.fire(5s);
    await(change);
    // An unanswered deletion does not block the sign-in: the session is stored after the limit.
    EXPECT_EQ(push->session()->email, "a@x.bd");
}

TEST_F(PushRegistrationTest, SettingsFileIsWrittenAlsoWithoutPush) {
    auto push = make(nullptr);
    // Set before the write, so the id is in the file when markOfferShown() saves it.
    push->setInstallationId("inst-42");
    await(push->markOfferShown());
    EXPECT_TRUE(push->offerShown());
    const auto text = readWholeFile(dir.path().toStdString() + "/native-push-settings.json");
    ASSERT_TRUE(text.has_value());
    // The text is compared exactly, so key order and the lack of spaces count as well.
    // "unsupported" goes with the null platform.
    EXPECT_EQ(*text, R"({"installation":"inst-42","capability":"unsupported","consent":false,)"
                     R"("first_login_offer_shown":true})");
}

TEST_F(PushRegistrationTest, AllowingRecordsConsentAndAsksThePlatform) {
    auto push = make(platform);
    // The fake starts with granted false, so the permission seen below comes from this request.
    await(push->allow());
    EXPECT_TRUE(push->consent());
    EXPECT_TRUE(push->permissionGranted());
    EXPECT_EQ(count("request"), 1);
    EXPECT_TRUE(push->failureMessage().empty());
    // Read after allow() completes, so the consent must be on disk by then and not just in memory.
    const auto text = readWholeFile(dir.path().toStdString() + "/native-push-settings.json");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(nlohmann::json::parse(*text)["consent"].get<bool>());
}

TEST_F(PushRegistrationTest, RefusedPermissionRequestKeepsTheMessageAndNotifies) {
    platform->refuseRequest = true;
    auto push = make(platform);
    int notified = 0;
    auto listening = push->listen([&] { ++notified; });
    // The platform's error must not escape: allow() completes, and the failure shows as a message.
    await(push->allow());
    EXPECT_EQ(push->failureMessage(), "অনুমতি দেওয়া যায়নি। ফোনের Settings দেখে আবার চেষ্টা করুন।");
    // At least one, because other changes of state during allow() may notify as well.
    EXPECT_GE(notified, 1);
}
