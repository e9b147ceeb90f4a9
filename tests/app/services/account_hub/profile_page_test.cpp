// The account hub offscreen, by its control keys: signed in and signed out, one list or two panes
// by window width, the picture row's subtitle and the picture sheet, choosing (upload success and
// failure, signed out), removing, the logout confirmation, the deletion row, link failures, the
// unread badges and the help surfaces.

#include "services/account_hub/profile_page.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "framework/keys.h"
#include "shell/home_panels/account_hub.h"
#include "shell/panels/kit_text.h"
#include "tests/app/services/client/test_await.h"
#include "tests/app/shell/panels/kit_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// Drives a ProfilePage in a test window and compares what it shows with what it asked of its
// surroundings. HubWorld supplies the page's environment and inputs; its callbacks log their calls
// and answer from fields a test can change between steps. ProfilePageTest::open() builds a new
// window and page around the same world, and find() reaches the controls by key. An upload is left
// unanswered until the test completes world.upload, so the busy state can be examined.
// subtitleOf() and textOf() read both label types and give an empty text when there is none.
QString subtitleOf(QWidget* row) {
    auto* label = framework::findByKey<QWidget>(row, QStringLiteral("account-row-subtitle"));
    if (auto* text = qobject_cast<KitText*>(label)) return text->text();
    if (auto* plain = qobject_cast<QLabel*>(label)) return plain->text();
    return QString();
}

// qobject_cast passes a null pointer through, so a missing widget yields an empty text and a
// failed comparison instead of a crash.
QString textOf(QWidget* widget) {
    if (auto* text = qobject_cast<KitText*>(widget)) return text->text();
    if (auto* plain = qobject_cast<QLabel*>(widget)) return plain->text();
    return QString();
}

// A plain push button standing in for a card with a link.
class LinkCardStandIn : public QAbstractButton {
  public:
    // The base class offers no size hint, so the minimum size keeps a layout from squeezing the
    // card to nothing and leaving no area to tap.
    explicit LinkCardStandIn(QWidget* parent) : QAbstractButton(parent) {
        setMinimumSize(120, 40);
    }

  protected:
    // QAbstractButton leaves painting pure virtual, so the class could not be instantiated without
    // this.
    void paintEvent(QPaintEvent*) override {}
};

// The outside world of the page, scripted by the test.
struct HubWorld {
    // Empty until the page starts an upload, so has_value() is the sign to wait for. Nothing
    // clears it afterwards, so it announces only the first upload of a test.
    std::optional<framework::Promise<std::optional<std::string>>> upload;
    std::vector<std::pair<std::string, std::string>> uploads;
    std::vector<std::string> serverDeletes;
    int localRemovals = 0;
    int signOuts = 0;
    int deletionPages = 0;
    // The page's own follow-up, kept so that the test decides when a deletion has succeeded.
    std::function<void()> afterDeletion;
    std::vector<std::string> launched;
    bool launchAnswer = true;
    std::vector<std::string> avatarChanges;
    std::vector<std::string> addressLoads;
    // Read when the picker is called, so it has to be set before choosePicture().
    std::optional<std::string> nextPick;
    std::string pictureFile;
    // The environment gets the addresses of both notifiers, so the world must outlive any page
    // built from it.
    framework::ValueNotifier<int> unreadMessages{0};
    framework::ValueNotifier<int> unreadNotices{0};
    // What the expert card's own link gave back.
    std::optional<bool> cardLinkOpened;

    ProfilePageEnvironment environment() {
        ProfilePageEnvironment env;
        // A card with one link, as the community's expert card has (its join page).
        env.expertCard = [this](QWidget* parent, ProfilePageEnvironment::LinkOpener openLink) {
            auto* card = new LinkCardStandIn(parent);
            // The card is also the connection's context, so the connection ends with it. openLink
            // is copied because the click comes after this builder has returned.
            QObject::connect(card, &QAbstractButton::clicked, card, [this, openLink] {
                openLink("https://example.org/join").onComplete(
                    [this](const framework::Future<bool>& f) {
                        // A failed future counts as a link that did not open; value() is read only
                        // when there is no error.
                        cardLinkOpened = !f.hasError() && f.value();
                    });
            });
            return card;
        };
        env.localPictureFile = [] { return framework::readyFuture(std::optional<std::string>()); };
        env.pickPicture = [this] { return framework::readyFuture(nextPick); };
        env.uploadPicture = [this](const std::string& path, const std::string& auth) {
            uploads.emplace_back(path, auth);
            // Makes a fresh promise for this call and drops the earlier one, so the future must be
            // taken after this step.
            upload.emplace();
            return upload->future();
        };
        env.deleteServerPicture = [this](const std::string& auth) {
            serverDeletes.push_back(auth);
            return framework::readyFuture();
        };
        env.removeLocalPicture = [this] {
            ++localRemovals;
            return framework::readyFuture();
        };
        // Answers with a small generated image, so the avatar can show a picture for an address
        // without any network.
        env.loadAddressPicture = [this](const std::string& address) {
            addressLoads.push_back(address);
            QImage picture(8, 8, QImage::Format_RGB32);
            picture.fill(Qt::blue);
            return framework::readyFuture(std::optional<QImage>(picture));
        };
        env.launchUri = [this](const std::string& url) {
            launched.push_back(url);
            return framework::readyFuture(launchAnswer);
        };
        env.openAccountDeletion = [this](QWidget*, const AuthSession&,
                                         std::function<void()> after) {
            ++deletionPages;
            afterDeletion = std::move(after);
        };
        env.openSettings = [](QWidget*) {};
        env.showLicences = [](QWidget*) {};
        env.updateCard = [](QWidget* parent) {
            auto* card = new QLabel(QStringLiteral("update card"), parent);
            framework::setKey(card, QStringLiteral("update-card"));
            return card;
        };
        env.supportPanel = [](QWidget* parent) {
            auto* panel = new QLabel(QStringLiteral("support"), parent);
            framework::setKey(panel, QStringLiteral("support-panel"));
            return panel;
        };
        env.versionText = [] { return framework::readyFuture(std::string("2.4.1")); };
        env.privacyLink = "https://example.org/privacy";
        env.tutorialLink = "https://example.org/tutorials";
        env.webHostName = "example.org";
        env.unreadMessages = &unreadMessages;
        env.unreadNotices = &unreadNotices;
        return env;
    }

    // Signed out means that the session keeps its default. The token given here is the one that
    // uploads and server deletions have to carry.
    ProfilePageInputs inputs(bool signedIn, std::string avatarUrl = "") {
        ProfilePageInputs in;
        if (signedIn) {
            in.session = AuthSession{"Bearer acc", "রহিম উদ্দিন", "r@x.bd", avatarUrl, std::nullopt};
        }
        in.avatarChanged = [this](const std::string& address) { avatarChanges.push_back(address); };
        in.signOutAndRebuild = [this] { ++signOuts; };
        return in;
    }
};

class ProfilePageTest : public ::testing::Test {
  protected:
    // Replaces an earlier window and points page at the new one. The world and its logs stay, so a
    // test that opens twice must clear whatever it compares.
    ProfilePage* open(bool signedIn, QSize size = QSize(800, 900)) {
        window = std::make_unique<KitWindow>(size);
        page = window->place(new ProfilePage(world.inputs(signedIn), world.environment()), true);
        // Lets answers that are already complete reach the page before the test looks at it.
        pumpTurns();
        return page;
    }
    // Searches the whole window by default, so sheets and dialogs that lie outside the page are
    // found as well; a root narrows the search to one pane or dialog.
    template <class W = QWidget>
    W* find(const char* key, QWidget* root = nullptr) {
        return framework::findByKey<W>(root ? root : window->window.get(),
                                       QString::fromLatin1(key));
    }
    // Writes a small picture file the scripted picker answers with.
    void offerPicture() {
        // A real image on disk, in a directory that is removed with the fixture. Setting nextPick
        // last makes the scripted picker return exactly this path.
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::green);
        world.pictureFile = dir.filePath("avatar.jpg").toStdString();
        image.save(QString::fromStdString(world.pictureFile), "jpeg");
        world.nextPick = world.pictureFile;
    }

    QTemporaryDir dir;
    HubWorld world;
    // Declared after world and therefore destroyed before it, while the page's callbacks and
    // notifier pointers are still valid.
    std::unique_ptr<KitWindow> window;
    ProfilePage* page = nullptr;
};

}  // namespace

TEST_F(ProfilePageTest, SignedInShowsTheCardAndEveryControlByItsKey) {
    open(true);
    EXPECT_EQ(textOf(find("profile-name")), QStringLiteral("রহিম উদ্দিন"));
    EXPECT_EQ(textOf(find("profile-email")), QStringLiteral("r@x.bd"));
    ASSERT_NE(find<ProfileAvatar>("profile-avatar"), nullptr);
    // The avatar falls back to the first letter of the session's name.
    EXPECT_EQ(find<ProfileAvatar>("profile-avatar")->initial(), QStringLiteral("র"));
    EXPECT_NE(find("profile-header"), nullptr);
    for (const char* key :
         {"quick-messages",    "quick-notices",   "quick-experts",   "quick-reviews",
          "quick-settings",    "quick-support",   "section-account", "section-work",
          "section-settings",  "section-support", "section-danger",  "row-avatar",
          "row-tutorials",     "row-messages",    "row-experts",     "row-reviews",
          "row-tool-settings", "row-whatsapp",    "row-privacy",     "row-about",
          "row-logout",        "row-delete",      "update-card",     "profile-list"}) {
        EXPECT_NE(find(key), nullptr) << key;
    }
    EXPECT_EQ(subtitleOf(find("row-privacy")), QStringLiteral("example.org"));
    // This key belongs to the second pane, which must not exist at a width of 800.
    EXPECT_EQ(find("profile-list-end"), nullptr);
    EXPECT_FALSE(page->wideLayout());
}

TEST_F(ProfilePageTest, SignedOutShowsTheDefaultNameAndTheDeletionRowDoesNothing) {
    open(false);
    EXPECT_EQ(textOf(find("profile-name")), QStringLiteral("Quillmark ব্যবহারকারী"));
    QWidget* email = find("profile-email");
    // A missing label and a hidden one are both accepted, as neither shows an address.
    EXPECT_TRUE(email == nullptr || !email->isVisible());
    tap(find("row-delete"));
    EXPECT_EQ(world.deletionPages, 0);

    // A picture chosen while signed out stays local: nothing is sent, nothing is said.
    offerPicture();
    auto chosen = page->choosePicture();
    ASSERT_TRUE(awaitFuture(chosen));
    // The picture is kept although no upload took place, and the row's subtitle changes with it,
    // so both depend on the local file and not on a session.
    EXPECT_EQ(page->localPictureFile(), world.nextPick);
    EXPECT_TRUE(world.uploads.empty());
    EXPECT_EQ(window->messageText(), QString());
    EXPECT_EQ(subtitleOf(find("row-avatar")), QStringLiteral("ছবি বদলান বা মুছুন"));
}

TEST_F(ProfilePageTest, AWiderWindowSwitchesToTwoPanesWithTheSameKeys) {
    open(true, QSize(800, 900));
    ASSERT_EQ(find("profile-list-end"), nullptr);
    // The media value, the window and the host all get the same new size, so the layout finds one
    // consistent width whichever of them it reads.
    window->media->setValue(framework::MediaSettings{QSizeF(1200, 900), 1.0, true});
    window->window->resize(1200, 900);
    window->host->setGeometry(0, 0, 1200, 900);
    pumpTurns(8);
    ASSERT_TRUE(page->wideLayout());
    QWidget* start = find("profile-list");
    QWidget* end = find("profile-list-end");
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    EXPECT_NE(find("profile-header", start), nullptr);
    EXPECT_NE(find("quick-messages", start), nullptr);
    EXPECT_NE(find("row-avatar", end), nullptr);
    EXPECT_NE(find("row-delete", end), nullptr);
    // The rows have moved to the second pane; a copy left in the first would give two controls the
    // same key.
    EXPECT_EQ(find("row-avatar", start), nullptr);
}

TEST_F(ProfilePageTest, ChoosingShowsThePictureAtOnceAndUploadsIt) {
    open(true);
    EXPECT_EQ(subtitleOf(find("row-avatar")), QStringLiteral("একটি ছবি যোগ করুন"));
    offerPicture();
    auto chosen = page->choosePicture();
    // Waits for the start of the upload, not for chosen, which cannot complete before the test
    // answers the upload.
    ASSERT_TRUE(pumpUntil([&] { return world.upload.has_value(); }));
    // Before the upload ends: the picture shows, the row says so, the avatar is busy.
    EXPECT_EQ(subtitleOf(find("row-avatar")), QStringLiteral("ছবি বদলান বা মুছুন"));
    EXPECT_TRUE(find<ProfileAvatar>("profile-avatar")->showsPicture());
    EXPECT_TRUE(find<ProfileAvatar>("profile-avatar")->busy());
    EXPECT_TRUE(page->uploading());
    ASSERT_EQ(world.uploads.size(), 1u);
    // The file goes out under the path the picker gave, together with the session's token
    // unchanged.
    EXPECT_EQ(world.uploads[0], std::make_pair(world.pictureFile, std::string("Bearer acc")));

    // While it runs the row and the avatar open nothing.
    tap(find("row-avatar"));
    tap(find("profile-avatar"));
    EXPECT_EQ(find("avatar-sheet-content"), nullptr);

    world.upload->complete(std::optional<std::string>("https://cdn/u/1.jpg"));
    ASSERT_TRUE(awaitFuture(chosen));
    EXPECT_FALSE(page->uploading());
    EXPECT_EQ(world.avatarChanges, (std::vector<std::string>{"https://cdn/u/1.jpg"}));
    EXPECT_EQ(window->messageText(), QStringLiteral("ছবি সফলভাবে আপলোড হয়েছে"));
    // The same tap that did nothing during the upload now opens the sheet, which shows that the
    // block was lifted.
    tap(find("row-avatar"));
    EXPECT_NE(find("avatar-sheet-content"), nullptr);
}

// A finished upload hands the new address to the shell first, then says that it went well.
TEST_F(ProfilePageTest, TheNewAddressReachesTheShellBeforeTheSuccessMessage) {
    // Built by hand instead of through open(), because the callback has to be replaced before the
    // page takes its inputs.
    window = std::make_unique<KitWindow>(QSize(800, 900));
    ProfilePageInputs in = world.inputs(true);
    std::vector<QString> shownAtHandOver;
    // Notes the message visible at the moment of the hand-over. Looking only at the end could not
    // tell which of the two came first.
    in.avatarChanged = [this, &shownAtHandOver](const std::string&) {
        shownAtHandOver.push_back(window->messageText());
    };
    page = window->place(new ProfilePage(std::move(in), world.environment()), true);
    pumpTurns();
    offerPicture();
    auto chosen = page->choosePicture();
    ASSERT_TRUE(pumpUntil([&] { return world.upload.has_value(); }));
    world.upload->complete(std::optional<std::string>("https://cdn/u/2.jpg"));
    ASSERT_TRUE(awaitFuture(chosen));
    ASSERT_EQ(shownAtHandOver.size(), 1u);
    EXPECT_NE(shownAtHandOver[0], QStringLiteral("ছবি সফলভাবে আপলোড হয়েছে"));
    EXPECT_EQ(window->messageText(), QStringLiteral("ছবি সফলভাবে আপলোড হয়েছে"));
}

TEST_F(ProfilePageTest, AFailedUploadKeepsTheLocalPictureAndSaysSo) {
    open(true);
    offerPicture();
    auto chosen = page->choosePicture();
    ASSERT_TRUE(pumpUntil([&] { return world.upload.has_value(); }));
    // An upload that ends without an address is a failure too, even though the future itself
    // carries no error.
    world.upload->complete(std::nullopt);
    ASSERT_TRUE(awaitFuture(chosen));
    EXPECT_FALSE(page->uploading());
    EXPECT_TRUE(world.avatarChanges.empty());
    EXPECT_EQ(page->localPictureFile(), world.nextPick);
    EXPECT_EQ(window->messageText(),
              QStringLiteral("ছবি সার্ভারে আপলোড করা যায়নি, পরে আবার চেষ্টা করুন"));

    // A failing picker only says that the picture could not be chosen.
    ProfilePageEnvironment env = world.environment();
    // environment() returns a new object, so this changes the picker of the second page alone.
    env.pickPicture = [] {
        // The exception has a text of its own, which must not reach the user; the general sentence
        // is expected instead.
        return framework::Future<std::optional<std::string>>::failed(
            std::make_exception_ptr(std::runtime_error("ছবিটি খুব বড়")));
    };
    auto* other = window->place(new ProfilePage(world.inputs(true), env));
    auto failed = other->choosePicture();
    ASSERT_TRUE(awaitFuture(failed));
    EXPECT_EQ(window->messageText(), QStringLiteral("ছবি বাছাই করা যায়নি"));
    EXPECT_FALSE(other->localPictureFile().has_value());
}

TEST_F(ProfilePageTest, TheSheetOffersViewAndRemoveOnlyWithALocalPicture) {
    open(true);
    page->showPictureSheet();
    pumpTurns(8);
    ASSERT_NE(find("avatar-gallery"), nullptr);
    EXPECT_EQ(find("avatar-view"), nullptr);
    EXPECT_EQ(find("avatar-remove"), nullptr);
    // Closes the first sheet, so the next lookups can only find controls of the second.
    window->navigator->pop();
    pumpTurns(8);

    offerPicture();
    auto chosen = page->choosePicture();
    ASSERT_TRUE(pumpUntil([&] { return world.upload.has_value(); }));
    // The upload has to end first, since the page keeps its picture controls shut while one is
    // running.
    world.upload->complete(std::optional<std::string>("https://cdn/u/2.jpg"));
    ASSERT_TRUE(awaitFuture(chosen));
    page->showPictureSheet();
    pumpTurns(8);
    ASSERT_NE(find("avatar-view"), nullptr);
    ASSERT_NE(find("avatar-remove"), nullptr);

    // Removing: the sheet closes, the local file and the service copy go, the address empties.
    tap(find("avatar-remove"));
    // The first entry is the address from the upload, so the second one is the sign that the
    // removal got through.
    ASSERT_TRUE(pumpUntil([&] { return world.avatarChanges.size() == 2; }));
    EXPECT_EQ(find("avatar-remove"), nullptr);
    EXPECT_EQ(world.localRemovals, 1);
    EXPECT_EQ(world.serverDeletes, (std::vector<std::string>{"Bearer acc"}));
    EXPECT_EQ(world.avatarChanges.back(), "");
    EXPECT_FALSE(page->localPictureFile().has_value());
    EXPECT_EQ(subtitleOf(find("row-avatar")), QStringLiteral("একটি ছবি যোগ করুন"));
}

TEST_F(ProfilePageTest, TheViewerShowsTheLocalPictureAndCloses) {
    open(false);
    offerPicture();
    // Without a session there is no upload to answer, so the future can be awaited directly.
    auto chosen = page->choosePicture();
    ASSERT_TRUE(awaitFuture(chosen));
    page->viewPicture();
    pumpTurns(8);
    QWidget* viewer = find("picture-viewer");
    ASSERT_NE(viewer, nullptr);
    auto* close = find<QAbstractButton>("picture-viewer-close");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->toolTip(), QStringLiteral("বন্ধ করুন"));
    close->click();
    pumpTurns(12);
    // Only the page's own route is left, so the viewer was really taken off the navigator and not
    // just hidden.
    EXPECT_EQ(window->navigator->routeCount(), 1);
}

TEST_F(ProfilePageTest, LogoutSignsOutOnlyWhenConfirmed) {
    open(true);
    struct Step {
        const char* how;
        int signOuts;
    };
    // The steps share one page and the count adds up across them, so the confirming step comes
    // last: 0, 0, then 1.
    for (const Step& step : {Step{"cancel", 0}, Step{"escape", 0}, Step{"confirm", 1}}) {
        SCOPED_TRACE(step.how);
        tap(find("row-logout"));
        pumpTurns(8);
        ASSERT_NE(find("logout-dialog"), nullptr);
        const std::string how = step.how;
        if (how == "cancel") {
            find<QAbstractButton>("logout-cancel")->click();
        } else if (how == "escape") {
            // Escape goes to the navigator, as a key press in the window would, and must have the
            // same effect as the cancel button.
            QTest::keyClick(window->navigator, Qt::Key_Escape);
        } else {
            find<QAbstractButton>("logout-confirm")->click();
        }
        pumpTurns(12);
        EXPECT_EQ(world.signOuts, step.signOuts);
        // The dialog must be gone before the next round, or that round could find this one and
        // pass without opening its own.
        EXPECT_EQ(find("logout-dialog"), nullptr);
    }
}

TEST_F(ProfilePageTest, TheDeletionRowOpensThePageAndAfterDeletionRemovesThePictureAndSignsOut) {
    open(true);
    tap(find("row-delete"));
    ASSERT_EQ(world.deletionPages, 1);
    // Calling an empty std::function throws, so the test stops here if the page passed no
    // follow-up.
    ASSERT_TRUE(world.afterDeletion);
    // Stands for a deletion that has succeeded. Up to this point the page has only opened the
    // deletion page.
    world.afterDeletion();
    pumpTurns();
    EXPECT_EQ(world.localRemovals, 1);
    EXPECT_EQ(world.signOuts, 1);
}

TEST_F(ProfilePageTest, LinksThatDoNotOpenSaySoAndOthersGoToTheBrowser) {
    open(true);
    tap(find("row-privacy"));
    pumpTurns(6);
    EXPECT_EQ(world.launched, (std::vector<std::string>{"https://example.org/privacy"}));
    EXPECT_EQ(window->messageText(), QString());
    // The answer is read at the time of the call, so the next link fails on the same page. A link
    // that opened leaves no message behind.
    world.launchAnswer = false;
    tap(find("row-tutorials"));
    pumpTurns(6);
    EXPECT_EQ(world.launched.back(), "https://example.org/tutorials");
    EXPECT_EQ(window->messageText(), QStringLiteral("লিংকটি খোলা যায়নি"));
}

// The expert card opens its links through the page's own opener and hears its answer; the page
// says nothing itself, the card does.
TEST_F(ProfilePageTest, TheExpertCardOpensItsLinksThroughThePage) {
    for (const bool answer : {true, false}) {
        // The rounds get new pages but share the world, so an answer or address from the first
        // would otherwise count for the second.
        world.launched.clear();
        world.cardLinkOpened.reset();
        world.launchAnswer = answer;
        open(true);
        tap(find("profile-expert"));
        pumpTurns(6);
        EXPECT_EQ(world.launched, (std::vector<std::string>{"https://example.org/join"}));
        // If the card never heard back, the value would be empty and equal neither true nor false.
        EXPECT_EQ(world.cardLinkOpened, std::optional<bool>(answer));
        EXPECT_EQ(window->messageText(), QString());
    }
}

TEST_F(ProfilePageTest, TheAvatarShowsThePictureAtTheSessionsAddress) {
    window = std::make_unique<KitWindow>(QSize(800, 900));
    page = window->place(
        new ProfilePage(world.inputs(true, "https://cdn/u/9.jpg"), world.environment()), true);
    pumpTurns();
    // Only the latest request is compared, so the page may ask for the address more than once.
    EXPECT_EQ(world.addressLoads.back(), "https://cdn/u/9.jpg");
    EXPECT_TRUE(find<ProfileAvatar>("profile-avatar")->showsPicture());
    EXPECT_EQ(subtitleOf(find("row-avatar")), QStringLiteral("ছবি বদলান বা মুছুন"));
    // Only the service has a picture: the sheet offers choosing alone.
    page->showPictureSheet();
    pumpTurns(8);
    EXPECT_NE(find("avatar-gallery"), nullptr);
    EXPECT_EQ(find("avatar-remove"), nullptr);
    EXPECT_EQ(find("avatar-view"), nullptr);
}

TEST_F(ProfilePageTest, UnreadBadgesShowFromOne) {
    open(true);
    auto* messages = find<QuickActionTile>("quick-messages");
    ASSERT_NE(messages, nullptr);
    // A count of zero gives no badge at all, not one that shows 0.
    EXPECT_EQ(messages->badge(), nullptr);
    // The page listens to the notifier, so the badge appears without rebuilding the page. The
    // notices tile must stay without one, as its count is separate.
    world.unreadMessages.setValue(1);
    pumpTurns();
    ASSERT_NE(messages->badge(), nullptr);
    EXPECT_EQ(messages->badge()->objectName(), QStringLiteral("quick-messages-badge"));
    EXPECT_EQ(find<QuickActionTile>("quick-notices")->badge(), nullptr);
}

TEST_F(ProfilePageTest, HelpIsABottomSheetOnCompactWindowsAndADialogElsewhere) {
    open(true, QSize(500, 900));
    tap(find("quick-support"));
    pumpTurns(8);
    ASSERT_NE(find("help-sheet"), nullptr);
    EXPECT_NE(find("support-panel", find("help-sheet")), nullptr);
    EXPECT_EQ(find("help-dialog"), nullptr);

    // A new window at the wider size, so the sheet from the narrow one is no longer there to be
    // found.
    open(true, QSize(800, 900));
    tap(find("row-whatsapp"));
    pumpTurns(8);
    ASSERT_NE(find("help-dialog"), nullptr);
    // The dialog holds content with the sheet's key, so that key alone does not tell the two forms
    // apart; the dialog's key does.
    EXPECT_NE(find("help-sheet", find("help-dialog")), nullptr);
}

TEST_F(ProfilePageTest, AboutShowsTheVersionInBengaliDigits) {
    open(true);
    tap(find("row-about"));
    pumpTurns(8);
    ASSERT_NE(find("about-dialog"), nullptr);
    // The environment reports "2.4.1"; the digits are replaced one by one and the dots stay.
    EXPECT_EQ(find<QLabel>("about-version")->text(), QStringLiteral("২.৪.১"));
}

TEST_F(ProfilePageTest, AnEntryTheProgramLeftWithoutAnActionSaysSo) {
    // The world gives the page no messages or notices page to open.
    open(true);
    for (const char* entry : {"quick-messages", "quick-notices", "row-messages"}) {
        // Clears the message of the previous entry, which has the same text and would let an entry
        // that stays silent pass.
        window->host->clearSnackBars();
        tap(find(entry));
        pumpTurns(4);
        EXPECT_EQ(window->messageText(), QStringLiteral("এই অংশটি এখন খোলা যাচ্ছে না")) << entry;
    }
    EXPECT_EQ(find("row-update-rules"), nullptr) << "the owner's entry shows only when wired";
}
