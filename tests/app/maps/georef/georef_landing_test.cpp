// The move to the computer's own position: each answer of the location service ends in its
// message (or a camera move), and one request runs at a time.
#include "maps/georef/georef_landing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <optional>
#include <vector>

#include "shell/panels/progress_ring.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace quillmark::georef;
using quillmark::testing::ensureApp;
using quillmark::testing::pumpUntil;

namespace {

// The promise is completed before its future is taken, so a scripted answer is there as soon as
// the locator asks and no test has to wait for it.
template <class T>
framework::Future<T> ready(T value) {
    framework::Promise<T> p;
    p.complete(std::move(value));
    return p.future();
}

// T cannot be deduced from an exception_ptr, so callers have to name it, as in
// failing<DevicePosition>(...).
template <class T>
framework::Future<T> failing(std::exception_ptr e) {
    return framework::Future<T>::failed(std::move(e));
}

// What one scripted request did. The service and the locator callbacks write to it by reference,
// so it has to be declared before the locator and outlive it. An empty moved means that no camera
// move took place.
struct LocateRun {
    std::vector<QString> messages;
    std::vector<bool> withSettings;
    std::optional<maps::GeoPosition> moved;
    int settingsOpened = 0;
    int requests = 0;
    int positionAsks = 0;
};

// Check and request are scripted apart, and requests counts how often permission was really asked
// for, so a test can tell a permission already held from one granted on asking. The on flag and
// the two permissions are copied into the callbacks; only run is shared.
DeviceLocationService scripted(LocateRun& run, bool on, LocationPermission check,
                               LocationPermission request,
                               std::function<framework::Future<DevicePosition>()> position) {
    DeviceLocationService s;
    s.serviceEnabled = [on] { return ready(on); };
    s.checkPermission = [check] { return ready(check); };
    s.requestPermission = [&run, request] {
        ++run.requests;
        return ready(request);
    };
    s.currentPosition = [&run, position](std::chrono::milliseconds limit) {
        // The script does not wait for the limit itself; it only checks that the locator passes
        // its own. A time-out is played by a position future that fails with LocationTimeoutError.
        EXPECT_EQ(limit, kLocateTimeLimit);
        ++run.positionAsks;
        return position();
    };
    s.openLocationSettings = [&run] { ++run.settingsOpened; };
    return s;
}

// Carries one request from press to end and leaves the outcome in run. The callbacks refer to
// locals here, which is why it waits for the locator to stop before returning.
void locateOnce(LocateRun& run, DeviceLocationService service, bool withMap = true) {
    DeviceLocator locator(std::move(service),
                          [&run](const QString& text, std::function<void()> settings) {
                              run.messages.push_back(text);
                              run.withSettings.push_back(static_cast<bool>(settings));
                              // Runs the offered action at once, as a press on the message's
                              // button would, so settingsOpened shows that the action really leads
                              // to openLocationSettings.
                              if (settings) settings();
                          });
    int changes = 0;
    locator.locate(
        [&run, withMap]() -> DeviceLocator::MoveCamera {
            // An empty MoveCamera tells the locator that there is no map view to move.
            if (!withMap) return nullptr;
            return [&run](const maps::GeoPosition& p) {
                run.moved = p;
                return framework::readyFuture();
            };
        },
        [&changes] { ++changes; });
    // Still running right after the call, although the scripted answers are already complete: the
    // chain goes on in later event loop turns, so results can be read only after pumping.
    EXPECT_TRUE(locator.running());
    ASSERT_TRUE(pumpUntil([&] { return !locator.running(); }));
    // One change reports the start and one the end, whichever way the request went.
    EXPECT_EQ(changes, 2);
}

}  // namespace

TEST(DeviceLocator, EachAnswerEndsInItsMessageOrAMove) {
    ensureApp();
    using P = LocationPermission;
    // Longitude 190 lies past the range on purpose: a move has to arrive at 190 - 360 = -170,
    // while latitude 23.5 passes through unchanged.
    const auto at = [] { return ready(DevicePosition{23.5, 190.0, 5}); };
    // The request column is used only if the locator asks. The "granted" row scripts a refusal
    // there: with the check answering always, the locator must not ask, so requests stays 0 and
    // the camera still moves.
    struct Case {
        const char* name;
        bool on;
        P check;
        P request;
        std::function<framework::Future<DevicePosition>()> position;
        const char* message;  // none: a camera move
        bool settingsAction;
        int requests;
    } cases[] = {
        {"off", false, P::whileInUse, P::whileInUse, at, "কম্পিউটারের লোকেশন চালু করুন", true, 0},
        {"denied", true, P::denied, P::denied, at,
         "Windows সেটিংসে Quillmark-কে লোকেশনের অনুমতি দিন", true, 1},
        {"denied for ever", true, P::denied, P::deniedForever, at,
         "Windows সেটিংসে Quillmark-কে লোকেশনের অনুমতি দিন", true, 1},
        {"granted on asking", true, P::denied, P::whileInUse, at, nullptr, false, 1},
        {"granted", true, P::always, P::denied, at, nullptr, false, 0},
        {"time-out", true, P::whileInUse, P::whileInUse,
         [] { return failing<DevicePosition>(std::make_exception_ptr(LocationTimeoutError())); },
         "অবস্থান পেতে দেরি হচ্ছে। Wi-Fi চালু রেখে আবার চেষ্টা করুন", false, 0},
        {"refused while asked for the position", true, P::whileInUse, P::whileInUse,
         [] { return failing<DevicePosition>(std::make_exception_ptr(LocationDeniedError())); },
         "Windows সেটিংসে Quillmark-কে লোকেশনের অনুমতি দিন", true, 0},
        {"gone while asked for the position", true, P::whileInUse, P::whileInUse,
         [] { return failing<DevicePosition>(std::make_exception_ptr(LocationServiceOffError())); },
         "কম্পিউটারের লোকেশন চালু করুন", true, 0},
        {"other failure", true, P::whileInUse, P::whileInUse,
         [] { return failing<DevicePosition>(std::make_exception_ptr(std::runtime_error("x"))); },
         "লোকেশন পাওয়া যায়নি", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each row, so counts and messages cannot carry over from the row
        // before.
        LocateRun run;
        locateOnce(run, scripted(run, c.on, c.check, c.request, c.position));
        EXPECT_EQ(run.requests, c.requests);
        if (c.message) {
            ASSERT_EQ(run.messages.size(), 1u);
            EXPECT_EQ(run.messages[0], QString::fromUtf8(c.message));
            EXPECT_EQ(run.withSettings[0], c.settingsAction);
            EXPECT_EQ(run.settingsOpened, c.settingsAction ? 1 : 0);
            EXPECT_FALSE(run.moved);
        } else {
            EXPECT_TRUE(run.messages.empty());
            ASSERT_TRUE(run.moved);
            // The longitude is wrapped into [-180, 180).
            EXPECT_DOUBLE_EQ(run.moved->latitude, 23.5);
            EXPECT_DOUBLE_EQ(run.moved->longitude, -170.0);
        }
    }
}

TEST(DeviceLocator, WithoutAMapViewThePositionIsFetchedQuietly) {
    ensureApp();
    LocateRun run;
    locateOnce(run,
               scripted(run, true, LocationPermission::whileInUse, LocationPermission::whileInUse,
                        [] {
                            return ready(DevicePosition{24, 90, 3});
                        }),
               false);
    // Shows that the request got as far as the position; the two checks below would also pass if
    // it had stopped at the start.
    EXPECT_EQ(run.positionAsks, 1);
    EXPECT_TRUE(run.messages.empty());
    EXPECT_FALSE(run.moved);
}

TEST(DeviceLocator, ASecondPressWhileRunningDoesNothing) {
    ensureApp();
    LocateRun run;
    // The copy captured by the script shares its state with this one, so completing it below
    // answers the future the locator is waiting on.
    framework::Promise<DevicePosition> pending;
    DeviceLocator locator(
        scripted(run, true, LocationPermission::whileInUse, LocationPermission::whileInUse,
                 [pending] { return pending.future(); }),
        [&run](const QString& t, std::function<void()>) { run.messages.push_back(t); });
    int moves = 0;
    auto mover = [&moves]() -> DeviceLocator::MoveCamera {
        return [&moves](const maps::GeoPosition&) {
            ++moves;
            return framework::readyFuture();
        };
    };
    locator.locate(mover, {});
    // Waits until the first request is held at the unanswered position, so the second press surely
    // falls in the middle of it.
    ASSERT_TRUE(pumpUntil([&] { return run.positionAsks == 1; }));
    locator.locate(mover, {});
    // Gives a wrongly started second request the turns it would need to reach the service; without
    // them the count of 1 would prove little.
    quillmark::testing::pumpTurns(6);
    EXPECT_EQ(run.positionAsks, 1);
    pending.complete(DevicePosition{23, 90, 1});
    ASSERT_TRUE(pumpUntil([&] { return !locator.running(); }));
    EXPECT_EQ(moves, 1);
}

// Holds the camera's arrival open with a promise to show that the request ends with the move, not
// with the position. A move that fails ends in the same message as a failed position request, and
// running is cleared either way.
TEST(DeviceLocator, TheRequestLastsUntilTheCameraHasArrived) {
    ensureApp();
    struct Case {
        const char* name;
        std::exception_ptr moveError;
        const char* message;  // none: the move ended quietly
    } cases[] = {
        {"arrived", nullptr, nullptr},
        {"move failed", std::make_exception_ptr(std::runtime_error("no camera")),
         "লোকেশন পাওয়া যায়নি"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocateRun run;
        DeviceLocator locator(
            scripted(run, true, LocationPermission::whileInUse, LocationPermission::whileInUse,
                     [] { return ready(DevicePosition{23.7, 90.4, 4}); }),
            [&run](const QString& t, std::function<void()>) { run.messages.push_back(t); });
        framework::Promise<void> arrival;
        int moves = 0;
        // Both lambdas copy the promise, so the future the locator waits on is settled by the
        // arrival completed further down. The count goes up when the move starts, not when it
        // ends.
        auto mover = [&moves, arrival]() -> DeviceLocator::MoveCamera {
            return [&moves, arrival](const maps::GeoPosition&) {
                ++moves;
                return arrival.future();
            };
        };
        int changes = 0;
        locator.locate(mover, [&changes] { ++changes; });
        ASSERT_TRUE(pumpUntil([&] { return moves == 1; }));
        // The camera is still on its way: the request runs on and a second press does nothing.
        quillmark::testing::pumpTurns(6);
        EXPECT_TRUE(locator.running());
        // Only the start has been reported so far; the second change must wait for the arrival.
        EXPECT_EQ(changes, 1);
        locator.locate(mover, {});
        quillmark::testing::pumpTurns(6);
        EXPECT_EQ(run.positionAsks, 1);
        EXPECT_EQ(moves, 1);
        // A null moveError is the plain arrival; otherwise the error travels through the move's
        // future into the locator.
        if (c.moveError) {
            arrival.completeError(c.moveError);
        } else {
            arrival.complete();
        }
        ASSERT_TRUE(pumpUntil([&] { return !locator.running(); }));
        EXPECT_EQ(changes, 2);
        if (c.message) {
            ASSERT_EQ(run.messages.size(), 1u);
            EXPECT_EQ(run.messages[0], QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(run.messages.empty());
        }
    }
}

TEST(KmzExportDialogs, OpenChoiceAnswersPerEntryAndArrangingShowsItsText) {
    ensureApp();
    QWidget parent;
    std::vector<bool> answers;
    QWidget* choice = buildKmzOpenChoice(&parent, [&answers](bool v) { answers.push_back(v); });
    EXPECT_EQ(choice->findChild<QLabel*>(QStringLiteral("kmz-open-choice-title"))->text(),
              QStringLiteral("কোথায় খুলবেন?"));
    auto* earth = choice->findChild<QPushButton*>(QStringLiteral("kmz-open-google-earth"));
    auto* forge = choice->findChild<QPushButton*>(QStringLiteral("kmz-open-overlay-forge"));
    ASSERT_NE(earth, nullptr);
    ASSERT_NE(forge, nullptr);
    EXPECT_EQ(earth->text(), QStringLiteral("Google Earth"));
    EXPECT_EQ(forge->text(), QStringLiteral("Quillmark · Overlay Forge"));
    // Pressed in the opposite order to the lookups above: the forge button answers false and the
    // Google Earth button true, giving {false, true}. Both presses go to one dialog, so the first
    // answer does not stop the second from being reported.
    forge->click();
    earth->click();
    EXPECT_EQ(answers, std::vector<bool>({false, true}));

    QWidget* arranging = buildKmzArrangingDialog(&parent);
    EXPECT_EQ(arranging->findChild<QLabel*>(QStringLiteral("kmz-arranging-text"))->text(),
              QStringLiteral("KMZ ফাইল সাজানো হচ্ছে…"));
    // A 24 px ring turns beside the text; no sign is written in its place.
    auto* ring = dynamic_cast<ProgressRing*>(
        arranging->findChild<QWidget*>(QStringLiteral("kmz-arranging-ring")));
    // The cast gives null both when no child has that name and when the child is another kind of
    // widget, so this one check covers both.
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->size(), QSize(24, 24));
    // A child widget counts as visible only once its parent is shown too, so the parent has to be
    // shown for the ring's visibility check to pass.
    parent.show();
    arranging->show();
    EXPECT_TRUE(pumpUntil([&] { return ring->isVisible() && ring->turning(); }));
    for (auto* label : arranging->findChildren<QLabel*>()) {
        EXPECT_FALSE(label->text().contains(QStringLiteral("⟳")));
    }
}
