// The storage folder methods on "quillmark/native_files" and the folder picker's scripting hooks
// on "quillmark/windows", bound by their real binders on real method channels. The real picker is
// only ever shown under the scripted dialog driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "embedding/engine.h"
#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/core/method_table.h"
#include "plugin/desktop/session_sealing.h"
#include "plugin/desktop/storage_setup.h"
#include "plugin/files/file_paths.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableValue;
using test::Answer;
using test::map;

const char* const kFiles = "quillmark/native_files";
const std::string kNoPermission = "এই ফোল্ডারে ফাইল তৈরির অনুমতি নেই";

EncodableValue list(std::initializer_list<EncodableValue> items) {
    return EncodableValue(EncodableList(items));
}

std::string uriOf(const QString& path) {
    return pathToFileUri(path.toStdU16String());
}

// Binds the real channels to an engine with a window and calls them from the application's side:
// files() for the storage methods, hook() for the picker's scripting. Every test starts without a
// settings file and with an empty answer list, and its Documents folder lies inside dir_ until a
// test lifts that override.
class StorageSetupChannels : public ::testing::Test {
  protected:
    StorageSetupChannels() : engine_(embedding::EngineProject{}), pools_(createExecutorPools()) {
        // The settings file lies at a path of the plug-in's own choosing, not in dir_, so values
        // from an earlier test would otherwise be found here. The destructor removes it again for
        // the same reason.
        QFile::remove(settingsPath());
        engine_.setWindow(&window_);
        registrar_ = embedding::PluginRegistrarManager::instance().getRegistrar(
            engine_.getRegistrarForPlugin("StorageSetupTest"));
        registry_ = std::make_unique<ChannelRegistry>(engine_.messenger(), queue_, pools_);
        for (ChannelSpec& spec : buildMethodTable()) registry_->registerChannel(std::move(spec));
        registry_->registerChannel(diagnosticsChannelSpec());
        registerProjectStorageMethods(registrar_, *registry_);
        registerFolderDialogTestMethods(*registry_);
        EXPECT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath("Documents");
        EXPECT_TRUE(script(list({})).ok());
    }
    ~StorageSetupChannels() override {
        // The registry was built on the engine's messenger, the queue and the pools, so it goes
        // first, while all three still work. The engine is shut down last, once no pool can still
        // be running work.
        registry_.reset();
        pools_.stopAll();
        engine_.shutdown();
        QFile::remove(settingsPath());
    }

    static QString settingsPath() { return QString::fromStdString(nativeSettingsPath()); }
    QString documents() const { return dir_.filePath("Documents"); }
    QString path(const QString& name) const { return dir_.filePath(name); }

    Answer files(const std::string& method, const EncodableValue& args = EncodableValue()) {
        return test::callMethod(engine_.appMessenger(), kFiles, method, args);
    }
    Answer hook(const std::string& method, const EncodableValue& args = EncodableValue()) {
        return test::callMethod(engine_.appMessenger(), kDiagnosticsChannel, method, args);
    }
    // Queues answers for the coming pickers: a path is picked, null cancels, and a map drives the
    // real dialog. The documents folder goes along with each script, which keeps the default
    // folder inside dir_.
    Answer script(const EncodableValue& answers) {
        return hook("folderDialogTestMode",
                    map({{"answers", answers}, {"documents", documents().toStdString()}}));
    }
    Answer request(bool force, bool useDefault = false) {
        return files("requestProjectFolder", map({{"force", force}, {"useDefault", useDefault}}));
    }
    // A missing key reads as an empty string, which the tests take as "nothing stored".
    QString storedFolder() const {
        return QSettings(settingsPath(), QSettings::IniFormat).value("ProjectFolder").toString();
    }
    // Files left in a folder other than the storage folder itself.
    static QStringList entries(const QString& folder) {
        // Hidden entries are listed too, so a leftover dot file is noticed as well.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Declared before engine_, and so destroyed after it, because the engine is given a pointer to
    // this window.
    QWidget window_;
    embedding::Engine engine_;
    PlatformThreadQueue queue_;
    ExecutorPools pools_;
    embedding::PluginRegistrar* registrar_ = nullptr;
    std::unique_ptr<ChannelRegistry> registry_;
    QTemporaryDir dir_;
};

TEST_F(StorageSetupChannels, StatusBeforeSetupThenAfterMarkingAndAdopting) {
    const Answer before = files("storageSetupStatus");
    ASSERT_TRUE(before.ok()) << before.message;
    const std::string defaultFolder =
        wideToUtf8(friendlyPath((documents() + "/Quillmark").toStdU16String()));
    EXPECT_EQ(before.value, map({{"configured", false},
                                 {"seen", false},
                                 {"uri", EncodableValue()},
                                 {"folder", EncodableValue()},
                                 {"defaultFolder", defaultFolder}}));

    ASSERT_TRUE(files("markStorageSetupShown").ok());
    // path("") is the temporary folder itself, so the storage folder becomes the Quillmark folder
    // directly below it.
    ASSERT_TRUE(script(list({path("").toStdString()})).ok());
    ASSERT_TRUE(request(false).ok());

    // Configuring fills in uri and folder but leaves defaultFolder alone: it still names the one
    // under Documents, not the folder in use.
    const QString storage = path("Quillmark");
    const Answer after = files("storageSetupStatus");
    EXPECT_EQ(after.value, map({{"configured", true},
                                {"seen", true},
                                {"uri", uriOf(storage)},
                                {"folder", wideToUtf8(friendlyPath(storage.toStdU16String()))},
                                {"defaultFolder", defaultFolder}}));
}

TEST_F(StorageSetupChannels, SeenFollowsTheStoredValue) {
    struct Case {
        const char* stored;  // nullptr: no value
        bool seen;
    };
    // A number other than 0 counts as seen: "1" and "7" do. "0", a missing value and text that is
    // no number, such as "yes", do not.
    for (const Case& c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}, Case{"7", true},
                          Case{"yes", false}}) {
        {
            // The inner block ends before the status call, so the settings object is destroyed and
            // its changes are written to the file by then.
            QSettings settings(settingsPath(), QSettings::IniFormat);
            settings.remove("StorageSetupSeen");
            if (c.stored != nullptr) settings.setValue("StorageSetupSeen", c.stored);
        }
        EXPECT_EQ(files("storageSetupStatus").at("seen"), EncodableValue(c.seen))
            << (c.stored ? c.stored : "missing");
    }
}

TEST_F(StorageSetupChannels, PickedParentGetsAQuillmarkFolderThatIsRemembered) {
    ASSERT_TRUE(script(list({path("").toStdString()})).ok());
    const Answer picked = request(false);
    ASSERT_TRUE(picked.ok()) << picked.message;
    const QString storage = path("Quillmark");
    EXPECT_EQ(picked.value, map({{"uri", uriOf(storage)}, {"name", "Quillmark"}}));
    EXPECT_TRUE(QFileInfo(storage).isDir());
    EXPECT_TRUE(entries(storage).isEmpty()) << "probe file left behind";
    EXPECT_EQ(storedFolder(), storage);
    // A scripted path is taken without showing the dialog, so shown is false and seenTitle empty.
    // The title, start folder and owner that the dialog would have had are reported all the same.
    EXPECT_EQ(hook("lastFolderDialog").value, map({{"shown", false},
                                                   {"title", "ফোল্ডার বেছে নিন"},
                                                   {"initialFolder", documents().toStdString()},
                                                   {"hasOwner", true},
                                                   {"seenTitle", ""},
                                                   {"typed", false},
                                                   {"picked", path("").toStdString()},
                                                   {"result", "picked"}}));

    // Remembered: no picker, no answer taken, the report stays as it was cleared.
    ASSERT_TRUE(script(list({EncodableValue()})).ok());
    // The remembered folder wins over useDefault, so the answer equals the first one and no
    // Quillmark folder appears under Documents.
    EXPECT_EQ(request(false, true).value, picked.value);
    EXPECT_TRUE(hook("lastFolderDialog").value.isNull());
    EXPECT_FALSE(QFileInfo(documents() + "/Quillmark").exists());

    // Forced and cancelled: null, the old folder stays; the picker starts beside it.
    const Answer cancelled = request(true);
    ASSERT_TRUE(cancelled.ok());
    EXPECT_TRUE(cancelled.value.isNull());
    EXPECT_EQ(storedFolder(), storage);
    EXPECT_EQ(hook("lastFolderDialog").at("result"), EncodableValue("cancelled"));
    // The stored folder is dir_/Quillmark, so the picker starts in its parent, dir_. The first
    // request, with nothing stored, started in Documents.
    EXPECT_EQ(hook("lastFolderDialog").at("initialFolder"),
              EncodableValue(dir_.path().toStdString()));
}

TEST_F(StorageSetupChannels, ChosenFoldersAreAdoptedOrRefused) {
    QDir root(dir_.path());
    // These folders cover the name match: a chosen folder that already bears the name in another
    // case, a parent that holds such a folder, and a parent that holds two spellings at once.
    root.mkpath("own/qUiLLmArK");
    root.mkpath("parent/QUILLMARK");
    root.mkpath("both/Quillmark");
    root.mkpath("both/quillmark");
    root.mkpath("hasfile");
    QFile file(path("hasfile/Quillmark"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    root.mkpath("locked");
    // Readable and enterable but not writable, so no folder can be created in it.
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not hold root back, so the "locked" case is skipped when the tests run as
    // root.
    const bool privileged = ::geteuid() == 0;

    struct Case {
        const char* chosen;
        const char* storage;  // nullptr: refused
        const char* code;
        std::string message;
        const char* result;
    };
    // A folder already named Quillmark in whatever case is used as it is, with no second one
    // inside: "own/qUiLLmArK" stays itself, and a trailing slash is dropped. "parent" leads to its
    // existing "parent/QUILLMARK", and in "both" the exact spelling wins. Refused folders still
    // report "picked", since the picker did return a path and the refusal comes later.
    const Case cases[] = {
        {"own/qUiLLmArK", "own/qUiLLmArK", "", "", "picked"},
        {"own/qUiLLmArK/", "own/qUiLLmArK", "", "", "picked"},
        {"parent", "parent/QUILLMARK", "", "", "picked"},
        {"both", "both/Quillmark", "", "", "picked"},
        {"hasfile", nullptr, "folder-access", "এটি ফোল্ডার নয়", "picked"},
        {"locked", nullptr, "folder-access", kNoPermission, "picked"},
        {"missing/deeper", nullptr, "folder-access", kNoPermission, "picked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        if (privileged && std::string(c.chosen) == "locked") continue;
        // Starts each case with nothing stored, so an empty storedFolder() after a refusal shows
        // that this case wrote nothing.
        QFile::remove(settingsPath());
        ASSERT_TRUE(script(list({path(c.chosen).toStdString()})).ok());
        const Answer answer = request(true);
        EXPECT_EQ(hook("lastFolderDialog").at("result"), EncodableValue(c.result));
        if (c.storage != nullptr) {
            ASSERT_TRUE(answer.ok()) << answer.message;
            // The uri keeps the spelling found on disk, while the name is "Quillmark" for every
            // adopted folder.
            EXPECT_EQ(answer.value, map({{"uri", uriOf(path(c.storage))}, {"name", "Quillmark"}}));
            EXPECT_EQ(storedFolder(), path(c.storage));
        } else {
            EXPECT_EQ(answer.kind, Answer::Kind::error);
            EXPECT_EQ(answer.code, c.code);
            EXPECT_EQ(answer.message, c.message);
            EXPECT_TRUE(storedFolder().isEmpty());
        }
    }
    // A refusal leaves no trace: nothing is put into the locked folder, and the missing parent is
    // not created on the way to its subfolder.
    EXPECT_TRUE(entries(path("locked")).isEmpty());
    EXPECT_FALSE(QFileInfo(path("missing")).exists());
    QFile::setPermissions(path("locked"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(StorageSetupChannels, EmptyReturnedPathFailsAsAnUnavailablePicker) {
    // An empty path is not a cancel. Null would give a successful null answer, whereas "" counts
    // as picked and then fails for want of a folder.
    ASSERT_TRUE(script(list({""})).ok());
    const Answer answer = request(false);
    EXPECT_EQ(answer.code, "folder-access");
    EXPECT_EQ(answer.message, "Folder picker unavailable");
    EXPECT_EQ(hook("lastFolderDialog").at("result"), EncodableValue("picked"));
    EXPECT_TRUE(storedFolder().isEmpty());
}

TEST_F(StorageSetupChannels, UseDefaultAdoptsDocumentsWithoutTakingAnAnswer) {
    ASSERT_TRUE(script(list({path("").toStdString()})).ok());
    const Answer answer = request(false, true);
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value,
              map({{"uri", uriOf(documents() + "/Quillmark")}, {"name", "Quillmark"}}));
    // Taking the default reports just these two entries, as no title, start folder or owner comes
    // into play.
    EXPECT_EQ(hook("lastFolderDialog").value, map({{"shown", false}, {"result", "default"}}));
    // The scripted answer is still there for the next picker.
    EXPECT_EQ(request(true).value, map({{"uri", uriOf(path("Quillmark"))}, {"name", "Quillmark"}}));
}

TEST_F(StorageSetupChannels, WithoutTheOverrideTheUsersDocumentsFolderIsUsed) {
    // An empty documents value lifts the override set by the fixture, so from here on the
    // Documents folder is looked up in the user's home.
    ASSERT_TRUE(hook("folderDialogTestMode", map({{"documents", ""}})).ok());
    const QString userDocuments = QDir::home().filePath("Documents");
    QDir(userDocuments).removeRecursively();

    // A file where the Documents folder belongs: there is no Documents folder to offer.
    QFile blocker(userDocuments);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(files("storageSetupStatus").at("defaultFolder").isNull());
    const Answer refused = request(false, true);
    EXPECT_EQ(refused.code, "folder-access");
    EXPECT_EQ(refused.message, "Documents folder unavailable");
    EXPECT_TRUE(storedFolder().isEmpty());

    // A missing Documents folder is created on the way.
    ASSERT_TRUE(QFile::remove(userDocuments));
    // The refused request stored nothing, so this one goes through the default folder again
    // instead of finding a remembered one.
    const Answer adopted = request(false, true);
    ASSERT_TRUE(adopted.ok()) << adopted.message;
    EXPECT_EQ(adopted.value,
              map({{"uri", uriOf(userDocuments + "/Quillmark")}, {"name", "Quillmark"}}));
    // The folder is shown by its path below the home folder, with the home part left out.
    EXPECT_EQ(files("storageSetupStatus").at("defaultFolder"),
              EncodableValue("Documents/Quillmark"));
    QDir(userDocuments).removeRecursively();
}

TEST_F(StorageSetupChannels, StaleStoredFolderCountsAsNotConfigured) {
    // 2,101 characters with the slash. No such folder can exist either, as one name on Linux may
    // have at most 255 bytes; the status must still answer "not configured" and not fail.
    const QString tooLong = "/" + QString(2100, u'a');
    struct Case {
        const char* name;
        QString stored;
    };
    // Covers a stored path that exists but is no folder.
    QFile plain(path("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const Case& c : {Case{"removed", path("gone/Quillmark")}, Case{"file", path("plain")},
                          Case{"too long", tooLong}, Case{"empty", QString()}}) {
        SCOPED_TRACE(c.name);
        // The temporary settings object is destroyed at the end of this statement, which writes
        // the value out before the status call reads it.
        QSettings(settingsPath(), QSettings::IniFormat).setValue("ProjectFolder", c.stored);
        EXPECT_EQ(files("storageSetupStatus").at("configured"), EncodableValue(false));
        // The null answer works as a marker: a request that trusted the stored folder would return
        // its uri, while one that reaches the picker comes back cancelled with null.
        ASSERT_TRUE(script(list({EncodableValue()})).ok());
        const Answer answer = request(false);
        ASSERT_TRUE(answer.ok());
        EXPECT_TRUE(answer.value.isNull());
        EXPECT_EQ(hook("lastFolderDialog").at("result"), EncodableValue("cancelled"));
    }
}

TEST_F(StorageSetupChannels, ABadScriptChangesNothingAndNoAnswersClearsTheQueue) {
    // Two answers for one request: the path is used up by the next line and the null stays queued
    // for the check further down.
    ASSERT_TRUE(script(list({path("").toStdString(), EncodableValue()})).ok());
    ASSERT_TRUE(request(true).ok());
    const EncodableValue reportBefore = hook("lastFolderDialog").value;
    ASSERT_FALSE(reportBefore.isNull());
    // In the first list a valid path stands before the number, so the whole list must be checked
    // before any of it is queued.
    for (const EncodableValue& bad : {list({"/x", 5}), list({list({"/x"})}), list({true})}) {
        const Answer refused = hook("folderDialogTestMode", map({{"answers", bad}}));
        EXPECT_EQ(refused.code, "bad-args");
        EXPECT_EQ(refused.message, "answers: list of paths, null or {type}");
    }
    // An accepted script clears the last report, so an unchanged one shows that the refused calls
    // did not get that far.
    EXPECT_EQ(hook("lastFolderDialog").value, reportBefore);
    // The cancelled answer is still queued.
    EXPECT_TRUE(request(true).value.isNull());

    ASSERT_TRUE(script(list({EncodableValue()})).ok());
    ASSERT_TRUE(hook("folderDialogTestMode", map({})).ok());
    EXPECT_TRUE(hook("lastFolderDialog").value.isNull());
}

TEST_F(StorageSetupChannels, UnwritableSettingsFailWithTheirOwnMessages) {
    QDir().mkpath(settingsPath());  // a folder where the settings file belongs
    const Answer mark = files("markStorageSetupShown");
    EXPECT_EQ(mark.code, "native-file-error");
    EXPECT_EQ(mark.message, "Cannot store setup state");
    ASSERT_TRUE(script(list({path("").toStdString()})).ok());
    // The picked folder itself is usable here; the request fails at the later step of remembering
    // it.
    const Answer adopt = request(false);
    EXPECT_EQ(adopt.code, "folder-access");
    EXPECT_EQ(adopt.message, "Cannot store the folder");
    // The fixture removes the settings path with QFile::remove, which does not delete folders, so
    // the folder is taken away here.
    QDir(settingsPath()).removeRecursively();
}

TEST_F(StorageSetupChannels, TypedAnswerPicksThroughTheRealPicker) {
    QDir(dir_.path()).mkpath("typed");
    // With a map the real dialog is shown, opened in "folder" instead of Documents, and the text
    // under "type" is entered into it.
    ASSERT_TRUE(script(list({map({{"type", path("typed").toStdString()},
                                  {"folder", dir_.path().toStdString()}})}))
                    .ok());
    const Answer answer = request(false);
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, map({{"uri", uriOf(path("typed/Quillmark"))}, {"name", "Quillmark"}}));
    const Answer report = hook("lastFolderDialog");
    EXPECT_EQ(report.at("shown"), EncodableValue(true));
    EXPECT_EQ(report.at("typed"), EncodableValue(true));
    // seenTitle comes from the dialog on screen, so here it has a value, unlike after a scripted
    // path.
    EXPECT_EQ(report.at("seenTitle"), EncodableValue("ফোল্ডার বেছে নিন"));
    EXPECT_EQ(report.at("initialFolder"), EncodableValue(dir_.path().toStdString()));
}

TEST_F(StorageSetupChannels, ASecondRequestWhileThePickerIsOpenIsBusy) {
    ASSERT_TRUE(script(list({map({})})).ok());  // dismissed: shown, then cancelled by the driver
    std::vector<Answer> inner;
    // Asks again once the picker is on screen, from inside its modal loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Waits for the modal dialog to appear and lets the two requests through only once.
        if (QApplication::activeModalWidget() == nullptr || !inner.empty()) return;
        poll.stop();
        inner.push_back(request(false));
        // useDefault needs no picker of its own, yet it is refused too while one is open.
        inner.push_back(request(true, true));
    });
    poll.start(20);
    // Returns only after the picker has closed; the timer fires inside its event loop, so inner is
    // filled by then.
    const Answer outer = request(false);
    ASSERT_TRUE(outer.ok()) << outer.message;
    EXPECT_TRUE(outer.value.isNull());
    // Without this check the loop below would pass over an empty list and prove nothing.
    ASSERT_EQ(inner.size(), 2u);
    for (const Answer& busy : inner) {
        EXPECT_EQ(busy.code, "picker-busy");
        EXPECT_EQ(busy.message, "Folder picker is already open");
    }
    // The refused requests leave the report to the outer one, which ends as cancelled.
    EXPECT_EQ(hook("lastFolderDialog").at("result"), EncodableValue("cancelled"));
    EXPECT_TRUE(storedFolder().isEmpty());
}

}  // namespace
}  // namespace quillmark
