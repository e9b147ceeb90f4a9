// The update offer's body offscreen: its texts, notes and buttons for optional and required
// updates, the download page opening and its failure; and the notice layer's account id.
#include "services/updates/update_offer_body.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include "framework/app_lifecycle.h"
#include "framework/keys.h"
#include "services/client/account_service.h"
#include "services/notices/page_notice_host.h"
#include "services/updates/update_check_installer.h"
#include "services/updates/update_checker.h"
#include "shell/app_services.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;

namespace {

// The key is matched against Qt's objectName, and the type filter counts too: a widget with the
// right key that is not a W gives null, just like a missing one. The null results are used below
// to show that a part is absent.
template <class W>
W* byKey(QWidget* root, const char* key) {
    return root->findChild<W*>(QString::fromLatin1(key));
}

QString labelText(QWidget* root, const char* key) {
    auto* label = byKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<none>");
}

// Stands in for opening a link: it records each link and replies with scripted answers. The
// launcher captures this struct by pointer, so the struct has to outlive any call made through it.
struct Launches {
    std::vector<std::string> links;
    std::vector<bool> answers;
    UpdateOfferBody::LinkLauncher launcher() {
        return [this](const std::string& link) {
            links.push_back(link);
            // Answers are used up from the front, and an empty list means success. With {false,
            // true} the first launch fails, the second succeeds, and so would a third.
            const bool ok = answers.empty() ? true : answers.front();
            if (!answers.empty()) answers.erase(answers.begin());
            return framework::readyFuture(ok);
        };
    }
};

}  // namespace

TEST(ReleaseNoteLines, SplitsAtLineBreaksAndBulletsAndKeepsFour) {
    struct Case {
        std::string changelog;
        std::vector<std::string> lines;
    };
    // The cases pin down what counts as a bullet. A "•" splits even in the middle of a line, so
    // the first text gives three notes from two lines. The "·" is dropped at the start of a line
    // but kept inside "v1·2 stays". Blank lines vanish, "\r\n" breaks like "\n", and a to f stop
    // after d.
    const std::vector<Case> cases = {
        {"• দ্রুত খোলে • নতুন টুল\n- ভুল ঠিক", {"দ্রুত খোলে", "নতুন টুল", "ভুল ঠিক"}},
        {"a\nb\r\nc\n\nd\ne\nf", {"a", "b", "c", "d"}},
        {"", {}},
        {"  \n \n", {}},
        {"* তারা\n· বিন্দু", {"তারা", "বিন্দু"}},
        {"v1·2 stays", {"v1·2 stays"}},
    };
    // The changelog is added to the failure message because the loop has no other sign of which
    // case failed.
    for (const Case& c : cases) EXPECT_EQ(releaseNoteLines(c.changelog), c.lines) << c.changelog;
}

TEST(UpdateOfferTexts, TitleAndSubtitle) {
    // One entry is changed step by step, so each expectation rests on the fields set before it.
    // While the version is empty, the title stands without a number and the subtitle is empty.
    AppUpdateEntry entry;
    EXPECT_EQ(updateOfferTitle(entry), "নতুন সংস্করণ");
    EXPECT_EQ(updateOfferSubtitle(entry), "");
    entry.version = "1.20.3";
    EXPECT_EQ(updateOfferTitle(entry), "নতুন সংস্করণ ১.২০.৩");
    // 52,428,800 is 50 × 1024 × 1024, so the size counts in binary megabytes, shown with two
    // decimals and Bengali digits.
    entry.apkSize = 52'428'800;
    EXPECT_EQ(updateOfferSubtitle(entry), "৫০.০০ MB");
    // The time of day is dropped from the date, and the separator dot appears because both size
    // and date are present now.
    entry.updatedDate = "2025-03-01T10:20:30";
    EXPECT_EQ(updateOfferSubtitle(entry), "৫০.০০ MB · ১ মার্চ ২০২৫");
    // A size of zero is left out together with its separator, and a date that can't be parsed is
    // shown as it was given rather than hidden.
    entry.apkSize = 0;
    entry.updatedDate = "গত সপ্তাহে";
    EXPECT_EQ(updateOfferSubtitle(entry), "গত সপ্তাহে");
    // A space between date and time is read just like the "T" above.
    entry.updatedDate = "2025-12-31 08:00:00";
    EXPECT_EQ(updateOfferSubtitle(entry), "৩১ ডিসেম্বর ২০২৫");
}

TEST(UpdateOfferBody, OptionalOfferOpensTheDownloadPageAndShowsAFailure) {
    quillmark::testing::ensureApp();
    appServiceSeams().webHost = "https://quillmark.example";
    UpdateOffer offer;
    offer.appEntry.version = "2.1";
    // 2048 bytes is 2 × 1024 and reads "২ KB": whole kilobytes carry no decimals here, unlike the
    // megabytes in the subtitle test.
    offer.appEntry.apkSize = 2048;
    // Five bullets against the limit of four: notes 0 to 3 must exist, and note 4 must not.
    offer.appEntry.changelog = "• এক\n• দুই\n• তিন\n• চার\n• পাঁচ";
    Launches launches;
    // The first click on the update button fails and the second succeeds, which walks the body
    // into its error state and out again.
    launches.answers = {false, true};
    UpdateOfferBody body(offer, launches.launcher());

    EXPECT_EQ(labelText(&body, "update-offer-title"), QStringLiteral("নতুন সংস্করণ ২.১"));
    EXPECT_EQ(labelText(&body, "update-offer-subtitle"), QStringLiteral("২ KB"));
    EXPECT_NE(byKey<QWidget>(&body, "update-offer-grab"), nullptr);
    EXPECT_EQ(byKey<QWidget>(&body, "update-offer-lock"), nullptr);
    EXPECT_EQ(labelText(&body, "update-offer-note-0"), QStringLiteral("এক"));
    EXPECT_EQ(labelText(&body, "update-offer-note-3"), QStringLiteral("চার"));
    EXPECT_EQ(byKey<QLabel>(&body, "update-offer-note-4"), nullptr);
    // Each note line is led by the green check mark of the icon font, drawn, not a sign.
    for (int i = 0; i < 4; ++i) {
        const QString key = QStringLiteral("update-offer-note-%1-icon").arg(i);
        // The temporary byte array lives until the end of this full expression, so the pointer
        // stays valid for the whole lookup.
        auto* mark = byKey<QLabel>(&body, key.toLatin1().constData());
        ASSERT_NE(mark, nullptr) << i;
        EXPECT_EQ(mark->property("glyph").toString(), QStringLiteral("check_circle"));
        // No text together with a non-null pixmap shows that the mark is painted as an image; the
        // "glyph" property is what names it for the test.
        EXPECT_TRUE(mark->text().isEmpty());
        EXPECT_FALSE(mark->pixmap().isNull());
    }
    auto* update = byKey<QAbstractButton>(&body, "update-offer-update");
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->text(), QStringLiteral("এখনই আপডেট করুন"));
    auto* later = byKey<QAbstractButton>(&body, "update-offer-later");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->text(), QStringLiteral("পরে দেখব"));

    update->click();
    // The answer to the click is looked at after some event loop turns, which gives the future's
    // continuation and the rebuilt content time to run.
    quillmark::testing::pumpTurns(3);
    ASSERT_EQ(launches.links,
              (std::vector<std::string>{"https://quillmark.example/app-download/"}));
    EXPECT_TRUE(body.linkFailed());
    EXPECT_EQ(labelText(&body, "update-offer-error-text"),
              QStringLiteral("ডাউনলোডের পাতা খোলা যায়নি"));
    EXPECT_EQ(update->text(), QStringLiteral("আবার চেষ্টা করুন"));
    quillmark::testing::pumpTurns(3);
    // findChildren also returns hidden widgets, so a count of 0 means the notes have left the
    // widget tree, not merely that they are out of sight.
    EXPECT_EQ(body.findChildren<QLabel*>(QStringLiteral("update-offer-note-0")).size(), 0);

    // A successful second attempt clears the failure and shows the notes again.
    update->click();
    quillmark::testing::pumpTurns(3);
    EXPECT_EQ(launches.links.size(), 2u);
    EXPECT_FALSE(body.linkFailed());
    EXPECT_EQ(update->text(), QStringLiteral("এখনই আপডেট করুন"));
    EXPECT_EQ(byKey<QWidget>(&body, "update-offer-error"), nullptr);
    EXPECT_EQ(labelText(&body, "update-offer-note-0"), QStringLiteral("এক"));
}

// The lock line and the error notice carry the icon font's lock and error marks, drawn.
TEST(UpdateOfferBody, NoticeRowsShowTheirIcons) {
    quillmark::testing::ensureApp();
    appServiceSeams().webHost = "https://quillmark.example";
    UpdateOffer offer;
    // The entry itself stays empty, because the lock mark depends on this flag and not on a
    // version.
    offer.blocking = true;
    Launches launches;
    launches.answers = {false};
    UpdateOfferBody body(offer, launches.launcher());
    auto* lock = byKey<QLabel>(&body, "update-offer-lock-icon");
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->property("glyph").toString(), QStringLiteral("lock"));
    EXPECT_TRUE(lock->text().isEmpty());
    EXPECT_FALSE(lock->pixmap().isNull());
    byKey<QAbstractButton>(&body, "update-offer-update")->click();
    quillmark::testing::pumpTurns(3);
    auto* error = byKey<QLabel>(&body, "update-offer-error-icon");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->property("glyph").toString(), QStringLiteral("error_outline"));
    EXPECT_TRUE(error->text().isEmpty());
}

TEST(UpdateOfferBody, RequiredOfferHasALockLineAndNoWayToPutItOff) {
    quillmark::testing::ensureApp();
    appServiceSeams().webHost = "https://quillmark.example";
    UpdateOffer offer;
    offer.blocking = true;
    Launches launches;
    launches.answers = {false};
    UpdateOfferBody body(offer, launches.launcher());
    // With an empty entry the optional parts are not built at all: the subtitle label and the
    // notes block are missing rather than blank.
    EXPECT_EQ(labelText(&body, "update-offer-title"), QStringLiteral("নতুন সংস্করণ"));
    EXPECT_EQ(byKey<QLabel>(&body, "update-offer-subtitle"), nullptr);
    EXPECT_EQ(byKey<QWidget>(&body, "update-offer-grab"), nullptr);
    EXPECT_EQ(byKey<QAbstractButton>(&body, "update-offer-later"), nullptr);
    EXPECT_EQ(byKey<QWidget>(&body, "update-offer-notes"), nullptr);
    EXPECT_EQ(labelText(&body, "update-offer-lock-text"),
              QStringLiteral("চালিয়ে যেতে আপডেট করা প্রয়োজন"));
    // After a failed opening the lock line gives way to the error.
    byKey<QAbstractButton>(&body, "update-offer-update")->click();
    quillmark::testing::pumpTurns(3);
    EXPECT_EQ(body.findChildren<QWidget*>(QStringLiteral("update-offer-lock")).size(), 0);
    EXPECT_NE(byKey<QWidget>(&body, "update-offer-error"), nullptr);
}

TEST(UpdateOfferBody, InstallFillsTheOfferSlot) {
    quillmark::testing::ensureApp();
    // Emptying the global slot first makes sure that the builder checked below comes from the
    // install call and not from an earlier test.
    updateOfferBodyBuilder() = nullptr;
    installUpdateOfferBody();
    ASSERT_TRUE(updateOfferBodyBuilder());
    UpdateOffer offer;
    offer.appEntry.version = "3";
    // The builder gets no parent, so the unique_ptr is the owner that deletes the body.
    std::unique_ptr<QWidget> body(updateOfferBodyBuilder()(nullptr, offer));
    ASSERT_NE(dynamic_cast<UpdateOfferBody*>(body.get()), nullptr);
    EXPECT_EQ(labelText(body.get(), "update-offer-title"), QStringLiteral("নতুন সংস্করণ ৩"));
}

TEST(NoticeAccountId, IsTheSignedInAccountAndIsReadAtStartAndOnResume) {
    quillmark::testing::ensureApp();
    signedInAccountId().setValue(12);
    // Addresses are compared, not values: both functions must hand out the same notifier, so that
    // a change of account reaches listeners of either.
    EXPECT_EQ(&noticeAccountId(), &signedInAccountId());
    EXPECT_EQ(noticeAccountId().value(), 12);

    framework::AppLifecycle& lifecycle = framework::AppLifecycle::instance();
    // Starts from a known active state, so that the later step to hidden and back is a real
    // change.
    lifecycle.applyPlatformState(Qt::ApplicationActive);
    int refreshes = 0;
    // The host is given a pointer to this notifier, and its callback refers to the counter, so
    // both are declared before the host and outlive it.
    framework::ValueNotifier<bool> shellReady{false};
    PageNoticeHostSources sources;
    sources.homeShellReady = &shellReady;
    sources.refreshAccountId = [&] { ++refreshes; };
    auto host = std::make_unique<PageNoticeHost>(std::move(sources));
    // Creating the host reads the account once. Hiding the program adds nothing, and coming back
    // makes it 2.
    EXPECT_EQ(refreshes, 1);
    lifecycle.applyPlatformState(Qt::ApplicationHidden);
    EXPECT_EQ(refreshes, 1);
    lifecycle.applyPlatformState(Qt::ApplicationActive);
    EXPECT_EQ(refreshes, 2);
    host.reset();
    // The account id is shared by the whole process, so it is set back to 0 for the tests that
    // follow.
    signedInAccountId().setValue(0);
}

// An offer that goes while its installer is still downloading (the program closing over it)
// cancels that download: the cancel signal is raised once, and not at all once it has ended.
TEST(UpdateOfferBody, GoingAwayCancelsARunningDownloadOnce) {
    quillmark::testing::ensureApp();
    // With this switch on and a Windows entry in the offer, the click runs the download step below
    // instead of opening a link. The switch is global and is turned off again after the loop.
    inAppInstallBuildSwitch() = true;
    struct Case {
        bool blocking;
        bool finishFirst;
        int cancels;
    };
    // Optional and required offers both cancel once while the download runs. In the third case the
    // download has ended first, so no cancel may come.
    const std::vector<Case> cases = {{false, false, 1}, {true, false, 1}, {false, true, 0}};
    for (const Case& c : cases) {
        UpdateOffer offer;
        offer.appEntry.version = "2.1";
        offer.blocking = c.blocking;
        offer.windowsEntry = WindowsUpdateEntry();
        // The test keeps its own share of the token, so it can still ask for the cancelled state
        // after the body has been deleted.
        std::shared_ptr<InstallCancelToken> token;
        // Unless the case completes it, this promise stays open and holds the body in the
        // downloading phase.
        framework::Promise<std::string> download;
        int cancels = 0;
        UpdateOfferBody::InstallSteps steps;
        steps.download = [&](const WindowsUpdateEntry&, std::shared_ptr<InstallCancelToken> t,
                             std::function<void(std::int64_t, std::int64_t)>) {
            token = std::move(t);
            token->addListener([&cancels] { ++cancels; });
            return download.future();
        };
        // The launch never answers, so a finished download stays in its last step.
        framework::Promise<InstallerLaunchAnswer> launch;
        steps.launch = [&](const std::string&, const WindowsUpdateEntry&) {
            return launch.future();
        };
        // Created without a parent and held by a raw pointer, because the moment of deletion is
        // what the test measures.
        auto* body = new UpdateOfferBody(offer, Launches().launcher(), nullptr, steps);
        // The body is sized and shown because a simulated mouse click goes to a position on the
        // button, unlike the plain click() calls in the tests above.
        body->resize(360, 480);
        body->show();
        quillmark::testing::pumpTurns(2);
        auto* update = byKey<QAbstractButton>(body, "update-offer-update");
        ASSERT_NE(update, nullptr) << c.blocking;
        QTest::mouseClick(update, Qt::LeftButton);
        quillmark::testing::pumpTurns(2);
        ASSERT_TRUE(token) << c.blocking;
        ASSERT_EQ(body->phase(), UpdateInstallPhase::downloading) << c.blocking;
        if (c.finishFirst) {
            // Completing the download moves the body on to the launch step, whose promise stays
            // open, so the phase is neither downloading nor finished when the body goes.
            download.complete(std::string("installer.exe"));
            quillmark::testing::pumpTurns(3);
            ASSERT_NE(body->phase(), UpdateInstallPhase::downloading);
        }
        EXPECT_EQ(cancels, 0) << "nothing cancels while the offer is shown";
        delete body;
        // The listener adds to the counter during the delete itself, so the count can be read at
        // once, without pumping.
        EXPECT_EQ(cancels, c.cancels) << c.blocking << c.finishFirst;
        EXPECT_EQ(token->cancelled(), c.cancels > 0) << c.blocking << c.finishFirst;
    }
    inAppInstallBuildSwitch() = false;
}
