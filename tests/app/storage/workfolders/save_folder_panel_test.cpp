// The save-folder card: what it shows for each location, its buttons, slow and refused reads.
#include "storage/workfolders/save_folder_panel.h"

#include <QPushButton>
#include <QTest>

#include "workfolders_fixture.h"

using namespace quillmark;
using namespace quillmark::testing;
using namespace quillmark::workfolders;
using framework::findByKey;
using namespace std::chrono_literals;

namespace {

// Expected wherever Downloads is in use, including the case where the chosen folder is gone.
const QString kDefaultDescription = QString::fromUtf8(
    "কম্পিউটারের Downloads ফোল্ডার (ডিফল্ট) · File Explorer-এ Downloads › Quillmark");

// Builds the reply that both saveLocationStatus and setSaveLocation give. The folder is an
// EncodableValue, not a text, so that a case can pass null for a folder that has no name or was
// never stored.
EncodableValue location(const char* mode, bool granted, EncodableValue folder, const char* path) {
    return EncodableValue(
        EncodableMap{{"mode", mode}, {"granted", granted}, {"folder", folder}, {"path", path}});
}

}  // namespace

// The helpers look widgets up by key and report only what a user of the panel would see. Tests
// either script the native side and pass no environment, or replace single calls through
// SaveFolderPanelEnvironment to decide when an answer arrives.
class SaveFolderPanelTest : public WorkfoldersFixture {
  protected:
    SaveFolderPanel* makePanel(SaveFolderPanelEnvironment env = {}) {
        auto* panel = place(new SaveFolderPanel(std::move(env)), QRect(0, 0, 520, 360));
        return panel;
    }
    // A missing label and a hidden one both give an empty text. isVisibleTo(panel) asks whether
    // the label would show if the panel did, so the result does not depend on the window being on
    // screen.
    static QString text(QWidget* panel, const char* key) {
        auto* label = findByKey<QLabel>(panel, key);
        return label && label->isVisibleTo(panel) ? label->text() : QString();
    }
    // The keys come out in the order of this list, not in the order of the layout, so expected
    // lists must be written as change, use-granted, default, retry.
    static QStringList buttons(QWidget* panel) {
        QStringList keys;
        for (const char* key : {"save-folder-change", "save-folder-use-granted",
                                "save-folder-default", "save-folder-retry"}) {
            auto* button = findByKey<QPushButton>(panel, key);
            if (button && button->isVisibleTo(panel)) keys << key;
        }
        return keys;
    }
    static QPushButton* button(QWidget* panel, const char* key) {
        return findByKey<QPushButton>(panel, key);
    }
};

TEST_F(SaveFolderPanelTest, ShowsTheLocationAndTheButtonsThatApply) {
    struct Case {
        const char* name;
        EncodableValue reply;
        QString path;
        QString description;
        bool warning;
        QStringList buttons;
    };
    // The buttons follow from mode and granted together. In downloads mode the stored folder is
    // offered only when it is granted; in folder mode the way back to the default is offered
    // instead. Folder mode without the grant shows the Downloads path and a warning, and a granted
    // folder without a name is called Quillmark in the description.
    const Case cases[] = {
        {"downloads, no folder",
         location("downloads", false, EncodableValue(), "/home/u/Downloads/Quillmark"),
         "/home/u/Downloads/Quillmark",
         kDefaultDescription,
         false,
         {"save-folder-change"}},
        {"downloads, folder stored",
         location("downloads", true, "/home/u/Q", "/home/u/Downloads/Quillmark"),
         "/home/u/Downloads/Quillmark",
         kDefaultDescription,
         false,
         {"save-folder-change", "save-folder-use-granted"}},
        {"folder gone",
         location("folder", false, "/home/u/Q", "/home/u/Downloads/Quillmark"),
         "/home/u/Downloads/Quillmark",
         kDefaultDescription,
         true,
         {"save-folder-change", "save-folder-default"}},
        {"folder in use",
         location("folder", true, "/home/u/Q", "/home/u/Q/Exports"),
         "/home/u/Q/Exports",
         QString::fromUtf8("আপনার বেছে নেওয়া ফোল্ডার · প্রজেক্ট থাকবে /home/u/Q ফোল্ডারে, সেভ করা ফাইল "
                           "তার Exports-এ"),
         false,
         {"save-folder-change", "save-folder-default"}},
        {"folder without a name",
         location("folder", true, EncodableValue(), "/x/Exports"),
         "/x/Exports",
         QString::fromUtf8("আপনার বেছে নেওয়া ফোল্ডার · প্রজেক্ট থাকবে Quillmark ফোল্ডারে, সেভ করা ফাইল "
                           "তার Exports-এ"),
         false,
         {"save-folder-change", "save-folder-default"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Scripted before the panel is made, because the panel starts its read by itself and
        // nothing later in the loop asks for one.
        native.reply(kFiles, "saveLocationStatus", c.reply);
        auto* panel = makePanel();
        // Checked before any event is pumped, while the answer cannot have been taken in yet.
        EXPECT_EQ(text(panel, "save-folder-note"), QString::fromUtf8("ফোল্ডার খোঁজা হচ্ছে…"));
        ASSERT_TRUE(pumpUntil([&] { return panel->status().has_value(); }));
        // status() only tells that the answer has arrived; the extra turns let the labels and
        // buttons catch up before they are read.
        pumpTurns();
        EXPECT_NE(findByKey<QWidget>(panel, "save-folder-path"), nullptr);
        EXPECT_EQ(text(panel, "save-folder-path-text"), c.path);
        EXPECT_EQ(text(panel, "save-folder-description"), c.description);
        // The warning is tested for existence and not for visibility, so a hidden warning widget
        // would fail the cases that expect none.
        EXPECT_EQ(findByKey<QWidget>(panel, "save-folder-warning") != nullptr, c.warning);
        EXPECT_EQ(buttons(panel), c.buttons);
        delete panel;
    }
}

TEST_F(SaveFolderPanelTest, ButtonsSwitchTheLocationAndNameItInAToast) {
    native.reply(kFiles, "saveLocationStatus",
                 location("downloads", true, "/home/u/Q", "/home/u/Downloads/Quillmark"));
    // Differs from the status reply above, which stays at downloads. The panel can therefore reach
    // folder mode only by taking over the answer to the switch itself.
    native.reply(kFiles, "setSaveLocation",
                 location("folder", true, "/home/u/Q", "/home/u/Q/Exports"));
    auto* panel = makePanel();
    ASSERT_TRUE(pumpUntil([&] { return panel->status().has_value(); }));
    pumpTurns();
    QTest::mouseClick(button(panel, "save-folder-use-granted"), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return panel->status()->mode == SaveLocationKind::folder; }));
    pumpTurns();
    // The last recorded call is looked at, so the switch must also be the last thing the panel
    // asked of the native side.
    EXPECT_EQ(native.calls.back().arguments, EncodableValue(EncodableMap{{"mode", "folder"}}));
    EXPECT_EQ(messageText(), QString::fromUtf8("এখন থেকে সেভ হবে: /home/u/Q/Exports"));
    EXPECT_EQ(buttons(panel), (QStringList{"save-folder-change", "save-folder-default"}));
    EXPECT_FALSE(panel->busy());
}

TEST_F(SaveFolderPanelTest, AClosedPickerChangesNothingAndARefusalIsARedToast) {
    native.reply(kFiles, "saveLocationStatus",
                 location("downloads", false, EncodableValue(), "/home/u/Downloads/Quillmark"));
    // A null reply stands for a picker closed without a choice.
    native.reply(kFiles, "requestProjectFolder", EncodableValue());
    auto* panel = makePanel();
    ASSERT_TRUE(pumpUntil([&] { return panel->status().has_value(); }));
    // A copy, so that it can be compared with the panel's status after each later action.
    const SaveLocationInfo before = *panel->status();
    QTest::mouseClick(button(panel, "save-folder-change"), Qt::LeftButton);
    // Both conditions matter: the count shows that the press reached the native side, and busy()
    // that the action has ended.
    ASSERT_TRUE(
        pumpUntil([&] { return native.count("requestProjectFolder") == 1 && !panel->busy(); }));
    pumpTurns();
    EXPECT_EQ(*panel->status(), before);
    EXPECT_EQ(messageText(), QString());
    // The location is switched only after a folder was chosen, so a closed picker must stop before
    // this call.
    EXPECT_EQ(native.count("setSaveLocation"), 0);

    // The native message is shown as it is; only an empty one is replaced by the panel's own text.
    const std::pair<const char*, QString> refusals[] = {
        {"Folder picker is already open", "Folder picker is already open"},
        {"", QString::fromUtf8("ফোল্ডার সেট করা যায়নি")},
    };
    for (const auto& [message, shown] : refusals) {
        native.fail(kFiles, "requestProjectFolder", "picker-busy", message);
        QTest::mouseClick(button(panel, "save-folder-change"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return !panel->busy(); }));
        pumpTurns();
        EXPECT_EQ(messageText(), shown);
        EXPECT_EQ(messageKey(), "app-toast");
        // A refusal leaves the last known location on display instead of falling back to the
        // default.
        EXPECT_EQ(*panel->status(), before);
    }
}

TEST_F(SaveFolderPanelTest, PressingTwiceRunsTheActionOnce) {
    int runs = 0;
    // Left open on purpose: the action stays pending between the two presses, which is the time in
    // which a second one must be ignored.
    framework::Promise<std::optional<SaveLocationInfo>> answer;
    SaveFolderPanelEnvironment env;
    env.fetchStatus = [] { return framework::readyFuture(defaultSaveLocation()); };
    // Captures runs and answer by reference, so the test can count the calls and end the action
    // when it wants.
    env.chooseFolder = [&] {
        ++runs;
        return answer.future();
    };
    auto* panel = makePanel(env);
    ASSERT_TRUE(pumpUntil([&] { return panel->status().has_value(); }));
    pumpTurns();
    QTest::mouseClick(button(panel, "save-folder-change"), Qt::LeftButton);
    QTest::mouseClick(button(panel, "save-folder-change"), Qt::LeftButton);
    // No events are pumped since the presses, so the action has to start within the first click.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(panel->busy());
    // An empty answer ends the action just as a closed picker does.
    answer.complete(std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return !panel->busy(); }));
    // Ending the action has to release the button again; if busy() alone were reset and the press
    // still blocked, runs would stay at 1.
    QTest::mouseClick(button(panel, "save-folder-change"), Qt::LeftButton);
    EXPECT_EQ(runs, 2);
}

TEST_F(SaveFolderPanelTest, ASlowReadOffersARetryThatWinsOverALateAnswer) {
    // One promise for each read: reads[0] belongs to the first one and reads[1] to the retry, so
    // they can be answered in any order.
    std::vector<framework::Promise<SaveLocationInfo>> reads;
    SaveFolderPanelEnvironment env;
    env.fetchStatus = [&] {
        reads.emplace_back();
        return reads.back().future();
    };
    // A short limit keeps the test quick. No promise is completed before it passes, so failed()
    // can come only from the elapsed time.
    env.slowReadAfter = 60ms;
    auto* panel = makePanel(env);
    ASSERT_TRUE(pumpUntil([&] { return panel->failed(); }, 3000));
    pumpTurns();
    EXPECT_EQ(text(panel, "save-folder-note"), QString::fromUtf8("ফোল্ডারের তথ্য পাওয়া যায়নি।"));
    EXPECT_EQ(buttons(panel), QStringList{"save-folder-retry"});
    // The late answer is kept, but the failed display stays until the retry.
    reads[0].complete(defaultSaveLocation());
    ASSERT_TRUE(pumpUntil([&] { return panel->status().has_value(); }));
    pumpTurns();
    EXPECT_EQ(buttons(panel), QStringList{"save-folder-retry"});
    // The retry has to drop the kept late answer as well as the failure, and at once. Otherwise
    // the panel would show the old location while the new read is still open.
    QTest::mouseClick(button(panel, "save-folder-retry"), Qt::LeftButton);
    EXPECT_FALSE(panel->failed());
    EXPECT_FALSE(panel->status().has_value());
    pumpTurns();
    EXPECT_EQ(text(panel, "save-folder-note"), QString::fromUtf8("ফোল্ডার খোঁজা হচ্ছে…"));
    // The late answer started no read of its own, and the retry started exactly one.
    ASSERT_EQ(reads.size(), 2u);
    // A different location from the one given to reads[0], so the path on display tells which of
    // the two reads the panel used.
    reads[1].complete(readSaveLocationInfo(location("folder", true, "/q", "/q/Exports")));
    ASSERT_TRUE(pumpUntil([&] { return panel->status().has_value(); }));
    pumpTurns();
    EXPECT_EQ(text(panel, "save-folder-path-text"), "/q/Exports");
    EXPECT_FALSE(panel->failed());
}

TEST_F(SaveFolderPanelTest, ARefusedReadShowsTheDefaultAndAMissingNativeSideSaysSo) {
    // A refusal and a missing method are different outcomes. The refused read quietly gives the
    // default location without a toast, while the missing method sets unsupported().
    native.fail(kFiles, "saveLocationStatus", "native-file-error", "Cannot read");
    auto* refused = makePanel();
    ASSERT_TRUE(pumpUntil([&] { return refused->status().has_value(); }));
    pumpTurns();
    EXPECT_EQ(text(refused, "save-folder-path-text"), "Downloads/Quillmark");
    EXPECT_EQ(messageText(), QString());
    delete refused;

    native.on(kFiles, "saveLocationStatus",
              [](const EncodableValue&, embedding::MethodResult& r) { r.notImplemented(); });
    auto* missing = makePanel();
    ASSERT_TRUE(pumpUntil([&] { return missing->unsupported(); }));
    pumpTurns();
    EXPECT_EQ(
        text(missing, "save-folder-note"),
        QString::fromUtf8("এই কম্পিউটারে ফোল্ডার বদলানো যাচ্ছে না; ফাইল Downloads ফোল্ডারে সেভ হবে।"));
    // Not even a retry is offered, since asking again could not bring the method into being.
    EXPECT_TRUE(buttons(missing).isEmpty());
}
