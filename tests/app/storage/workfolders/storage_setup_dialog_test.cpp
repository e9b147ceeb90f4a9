// The storage folder offer: when it is shown, what its answers do on the native side, and what
// the user is told.
#include "storage/workfolders/storage_setup_dialog.h"

#include <QPushButton>
#include <QTest>

#include "shell/app_observables.h"
#include "workfolders_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::workfolders;
using framework::findByKey;

namespace {

// kReady is expected after an answer that set a folder. kNotSet is the text used when a refusal
// carries no message of its own.
const QString kReady = QString::fromUtf8("Quillmark ফোল্ডার প্রস্তুত · পরের সেভ এখানেই হবে");
const QString kNotSet = QString::fromUtf8("ফোল্ডার সেট হয়নি—সেভ করার সময় আবার বেছে নিতে পারবেন");

// Builds a storageSetupStatus reply. A folder passed as nullopt becomes a null value under its
// key, so the key is still present. By default nothing is stored but a default folder is known, as
// on a first run.
EncodableValue status(bool configured, bool seen, std::optional<std::string> folder = {},
                      std::optional<std::string> defaultFolder = "/home/u/Documents/Quillmark") {
    EncodableMap map{{"configured", configured}, {"seen", seen}, {"uri", EncodableValue()}};
    map[EncodableValue("folder")] = folder ? EncodableValue(*folder) : EncodableValue();
    map[EncodableValue("defaultFolder")] =
        defaultFolder ? EncodableValue(*defaultFolder) : EncodableValue();
    return EncodableValue(map);
}

// A map as the reply to requestProjectFolder means that a folder was set; a null reply means that
// none was.
const EncodableValue kPicked(EncodableMap{{"uri", "file:///home/u/Quillmark"},
                                          {"name", "Quillmark"}});

}  // namespace

// Adds to the shared fixture what the offer needs: a scripted reply for the shown mark, and
// helpers that wait for the dialog and press its buttons. The dialog is a second route of the
// navigator, so the count of routes tells whether it is open.
class StorageSetupTest : public WorkfoldersFixture {
  protected:
    void SetUp() override {
        WorkfoldersFixture::SetUp();
        // An offer that is answered or dismissed sends this mark, so it is scripted here for all
        // tests of the fixture.
        native.reply(kFiles, "markStorageSetupShown", EncodableValue());
    }
    // The dialog page once it is open (null when none opened in time).
    QWidget* dialogPage() {
        // One route is the page underneath and the second is the dialog.
        if (!pumpUntil([&] { return nav->routeCount() == 2; }, 3000)) return nullptr;
        return nav->currentRoute()->page();
    }
    // ASSERT returns only from this helper, so the calling test goes on after a failed press.
    void press(const char* key) {
        QWidget* page = dialogPage();
        ASSERT_NE(page, nullptr) << "no dialog";
        auto* button = findByKey<QPushButton>(page, key);
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The pointers lead into native.calls and hold only until that vector grows or is cleared.
    std::vector<const RecordedCall*> folderRequests() const {
        std::vector<const RecordedCall*> found;
        for (const auto& call : native.calls)
            if (call.method == "requestProjectFolder") found.push_back(&call);
        return found;
    }
};

TEST_F(StorageSetupTest, AnswersOfTheOfferActOnTheNativeSide) {
    struct Case {
        const char* name;
        bool force;
        bool configured;
        const char* button;  // null: closed by the barrier
        EncodableValue pickerReply;
        std::optional<EncodableValue> expectedRequest;  // arguments of requestProjectFolder
        QString expectedMessage;
    };
    // What "keep" sends depends on the state. Without a stored folder it asks for the default one
    // with force and useDefault; with one stored, force false is enough to confirm it. "Other"
    // passes on the force of the offer, so a forced offer brings up the picker even though a
    // folder is stored.
    const Case cases[] = {
        {"first run keeps the default folder", false, false, "storage-setup-keep", kPicked,
         EncodableValue(EncodableMap{{"force", true}, {"useDefault", true}}), kReady},
        {"first run picks another folder", false, false, "storage-setup-other", kPicked,
         EncodableValue(EncodableMap{{"force", false}}), kReady},
        {"picker closed without a choice", false, false, "storage-setup-other", EncodableValue(),
         EncodableValue(EncodableMap{{"force", false}}), QString()},
        {"default folder not made", false, false, "storage-setup-keep", EncodableValue(),
         EncodableValue(EncodableMap{{"force", true}, {"useDefault", true}}), QString()},
        {"later", false, false, "storage-setup-later", kPicked, std::nullopt, QString()},
        {"dismissed", false, false, nullptr, kPicked, std::nullopt, QString()},
        {"forced keep confirms the stored folder", true, true, "storage-setup-keep", kPicked,
         EncodableValue(EncodableMap{{"force", false}}), kReady},
        {"forced pick always shows the picker", true, true, "storage-setup-other", kPicked,
         EncodableValue(EncodableMap{{"force", true}}), kReady},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts below are for one case, and a message left from the case before could pass
        // for this one's.
        native.calls.clear();
        host->clearSnackBars();
        pumpTurns();
        // The forced cases also report the offer as seen and a folder as stored, so it is force
        // alone that opens their dialog.
        native.reply(kFiles, "storageSetupStatus",
                     status(c.configured, c.force,
                            c.configured ? std::optional<std::string>("/d/Q") : std::nullopt));
        native.reply(kFiles, "requestProjectFolder", c.pickerReply);
        auto run = ensureStorageSetup(anchor, c.force);
        // The flag is set within the call itself, before any reply is handled, and that is what
        // keeps a second run out.
        EXPECT_TRUE(storageSetupRunning());
        if (c.button) {
            press(c.button);
        } else {
            QWidget* page = dialogPage();
            ASSERT_NE(page, nullptr);
            // The point lies in the corner of the page, on the barrier around the dialog.
            QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(4, 4));
        }
        settle(run);
        EXPECT_FALSE(run.hasError());
        EXPECT_FALSE(storageSetupRunning());
        // The mark is sent once whatever the answer was, "later" and a dismissal included.
        EXPECT_EQ(native.count("markStorageSetupShown"), 1);
        const auto requests = folderRequests();
        if (c.expectedRequest) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0]->arguments, *c.expectedRequest);
        } else {
            EXPECT_TRUE(requests.empty());
        }
        pumpTurns();
        EXPECT_EQ(messageText(), c.expectedMessage);
        // A folder set by the offer takes the exports too, as its body says; none set, none.
        const bool set = !c.expectedMessage.isEmpty();
        EXPECT_EQ(native.count("setSaveLocation"), set ? 1 : 0);
        for (const auto& call : native.calls) {
            if (call.method == "setSaveLocation") {
                EXPECT_EQ(call.arguments, EncodableValue(EncodableMap{{"mode", "folder"}}));
            }
        }
        if (!c.expectedMessage.isEmpty()) {
            EXPECT_EQ(messageKey(), "storage-setup-message");
        }
    }
}

TEST_F(StorageSetupTest, AStoredFolderOrAnEarlierOfferKeepsTheDialogAwayUnlessForced) {
    // Either flag alone is enough to keep the dialog away. Only false with false would open it
    // without force.
    const std::pair<bool, bool> states[] = {{true, false}, {false, true}, {true, true}};
    for (const auto& [configured, seen] : states) {
        native.calls.clear();
        native.reply(kFiles, "storageSetupStatus", status(configured, seen));
        settle(ensureStorageSetup(anchor));
        EXPECT_EQ(nav->routeCount(), 1);
        // The status is the single call: an offer that was not made must not be marked as shown.
        ASSERT_EQ(native.calls.size(), 1u);
        EXPECT_EQ(native.calls[0].method, "storageSetupStatus");
    }
}

TEST_F(StorageSetupTest, DialogNamesTheFolderAndFocusesTheMainAnswer) {
    struct Case {
        EncodableValue reply;
        QString folder;
    };
    // The stored folder comes first, then the default folder from the reply, then a fixed text.
    // The first case has both and must show /srv/Q.
    const Case cases[] = {
        {status(true, false, "/srv/Q", "/home/u/Documents/Quillmark"), "/srv/Q"},
        {status(false, false, std::nullopt, "/home/u/Documents/Quillmark"),
         "/home/u/Documents/Quillmark"},
        {status(false, false, std::nullopt, std::nullopt), "Documents/Quillmark"},
    };
    for (const Case& c : cases) {
        native.reply(kFiles, "storageSetupStatus", c.reply);
        // Forced, since the first case has a stored folder and would open no dialog otherwise.
        auto run = ensureStorageSetup(anchor, true);
        QWidget* page = dialogPage();
        ASSERT_NE(page, nullptr);
        auto* body = findByKey<QLabel>(page, "storage-setup-body");
        ASSERT_NE(body, nullptr);
        // The body holds the folder in its HTML-escaped form, so the expected name is escaped in
        // the same way.
        EXPECT_TRUE(body->text().contains(c.folder.toHtmlEscaped())) << body->text().toStdString();
        auto* keep = findByKey<QPushButton>(page, "storage-setup-keep");
        // The window's focus widget is asked because hasFocus() would also need the window to be
        // active. The focus may arrive a little after the dialog, hence the wait.
        ASSERT_TRUE(pumpUntil([&] { return keep->window()->focusWidget() == keep; }, 2000));
        // The buttons stand in their order: later, other folder, keep.
        auto* later = findByKey<QPushButton>(page, "storage-setup-later");
        auto* other = findByKey<QPushButton>(page, "storage-setup-other");
        EXPECT_EQ(later->text(), QString::fromUtf8("পরে"));
        EXPECT_EQ(other->text(), QString::fromUtf8("অন্য ফোল্ডার"));
        EXPECT_EQ(keep->text(), QString::fromUtf8("ঠিক আছে"));
        // The positions are mapped to the page so that they compare even if the buttons have
        // different parents.
        EXPECT_LT(later->mapTo(page, QPoint()).x(), other->mapTo(page, QPoint()).x());
        EXPECT_LT(other->mapTo(page, QPoint()).x(), keep->mapTo(page, QPoint()).x());
        QTest::mouseClick(later, Qt::LeftButton);
        // The run has to end before the next pass, or its offer would be turned away as a second
        // one.
        settle(run);
    }
}

TEST(StorageSetupText, BodyIsBuiltFromItsPiecesInOrder) {
    // The escaped literal is the path D:\Q. The whole text is compared, so line breaks and
    // quotation marks count too.
    const QString body = storageSetupBodyText("D:\\Q");
    EXPECT_EQ(body,
              QString::fromUtf8(
                  "নকশা ও প্রজেক্ট এই কম্পিউটারেই থাকবে, এই ফোল্ডারে:\nD:\\Q\n\n\"ঠিক আছে\" "
                  "চাপলে এখানেই রাখা হবে। অন্য জায়গায় রাখতে \"অন্য ফোল্ডার\" চাপুন—আগে থেকেই "
                  "Quillmark ফোল্ডার থাকলে সেটিই বেছে নিন।\n\nলোকাল সেভের জন্য সার্ভারে ফাইল "
                  "পাঠানো হবে না। জায়গা বদলালে আগের ফাইল সরবে না।"));
}

TEST_F(StorageSetupTest, RefusalsAreShownAndAMissingNativeSideIsNot) {
    struct Case {
        const char* name;
        const char* failing;  // the method that fails
        const char* message;  // null: not implemented
        QString expected;
        int folderRequests;
    };
    // The step that fails decides how far the run gets. A refused status opens no dialog, a
    // refused mark stops the run after the answer but before the folder request, and a busy picker
    // fails in the request itself, which is why only that case counts one.
    const Case cases[] = {
        {"status refused", "storageSetupStatus", "Cannot store setup state",
         "Cannot store setup state", 0},
        {"status without message", "storageSetupStatus", "", kNotSet, 0},
        {"seen mark refused", "markStorageSetupShown", "Cannot store setup state",
         "Cannot store setup state", 0},
        {"picker busy", "requestProjectFolder", "Folder picker is already open",
         "Folder picker is already open", 1},
        {"no native side", "storageSetupStatus", nullptr, QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedNative fresh;  // a native side scripted for this case only
        // The good replies come first so that the failing one scripted below replaces just its own
        // method.
        fresh.reply(kFiles, "storageSetupStatus", status(false, false));
        fresh.reply(kFiles, "markStorageSetupShown", EncodableValue());
        fresh.reply(kFiles, "requestProjectFolder", kPicked);
        // An empty message still counts as a refusal and shows kNotSet. Only null stands for a
        // method that is not there, which the user is not told about.
        if (c.message) {
            fresh.fail(kFiles, c.failing, "native-file-error", c.message);
        } else {
            fresh.on(kFiles, c.failing,
                     [](const EncodableValue&, embedding::MethodResult& r) { r.notImplemented(); });
        }
        host->clearSnackBars();
        pumpTurns();
        auto run = ensureStorageSetup(anchor);
        // With a failing status there is no dialog and so no button to press.
        if (std::string(c.failing) != "storageSetupStatus") press("storage-setup-other");
        settle(run);
        // The run turns a refusal into a message and still completes normally, so its callers need
        // no error handling for it.
        EXPECT_FALSE(run.hasError());
        EXPECT_FALSE(storageSetupRunning());
        EXPECT_EQ(fresh.count("requestProjectFolder"), c.folderRequests);
        pumpTurns();
        EXPECT_EQ(messageText(), c.expected);
    }
}

TEST_F(StorageSetupTest, OneRunAtATimeAndNoMessageOnceTheScreenIsGone) {
    native.reply(kFiles, "storageSetupStatus", status(false, false));
    native.reply(kFiles, "requestProjectFolder", kPicked);
    // Stands for the screen that asked for the offer. The dialog does not belong to it and stays
    // open when it is deleted.
    auto* screen = new QWidget(anchor);
    auto first = ensureStorageSetup(screen);
    // The dialog must be open before the second run starts, so that the two really overlap.
    ASSERT_NE(dialogPage(), nullptr);
    // A second run while the dialog shows does nothing.
    auto second = ensureStorageSetup(anchor, true);
    // Ends although nobody answered the dialog, and force does not get it past the first run.
    settle(second);
    EXPECT_TRUE(storageSetupRunning());
    // The second run is turned away before it asks the native side anything.
    EXPECT_EQ(native.count("storageSetupStatus"), 1);
    delete screen;
    press("storage-setup-keep");
    settle(first);
    EXPECT_FALSE(storageSetupRunning());
    // The offer counts as shown, but nothing is acted on and nothing is said.
    EXPECT_EQ(native.count("markStorageSetupShown"), 1);
    // "Keep" would normally request the default folder; with the asking screen gone, the run stops
    // after the mark.
    EXPECT_EQ(native.count("requestProjectFolder"), 0);
    pumpTurns();
    EXPECT_EQ(messageText(), QString());
}

TEST_F(StorageSetupTest, TheStartMarksTheAppReadyOffersOnceAndThenHandsOn) {
    // Set to false first, so that the check below shows that the start itself made it true.
    appReady().setValue(false);
    native.reply(kFiles, "storageSetupStatus", status(false, false));
    native.reply(kFiles, "requestProjectFolder", kPicked);
    int handedOn = 0;
    auto start = runStartupStorageOffer(anchor, [&] { ++handedOn; });
    // True while the offer is still open: the app does not wait for an answer to count as ready.
    EXPECT_TRUE(appReady().value());
    press("storage-setup-later");
    settle(start);
    // Checked after the run has settled, and the callback must have been called once, not once for
    // each step.
    EXPECT_EQ(handedOn, 1);
    // A failing offer does not keep the start from handing on.
    native.fail(kFiles, "storageSetupStatus", "native-file-error", "");
    // Here the status is refused, so no dialog opens and nothing needs pressing, yet the callback
    // must still run.
    settle(runStartupStorageOffer(anchor, [&] { ++handedOn; }));
    EXPECT_EQ(handedOn, 2);
}
