// "shareBytes" on "quillmark/share" and "shareTestMode"/"lastShare" on the diagnostics channel,
// bound by their real binders on real method channels. The real Save As dialog is only ever shown
// under the scripted dialog driver or a test timer that closes it.
#include "plugin/desktop/share_channel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <vector>

#include "embedding/engine.h"
#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/core/method_table.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;
using test::map;

// The title a report shows when a request carries none; the dry-run test below sends no "title"
// and expects this text.
const std::string kTitle = "শেয়ার করুন";

// Takes one byte per char of the text, so "%PDF" becomes a list of four bytes, the type
// "shareBytes" needs for its "bytes" argument.
EncodableValue bytes(const std::string& text) {
    return EncodableValue(std::vector<uint8_t>(text.begin(), text.end()));
}

// A file that can't be opened reads as "<missing>" rather than as an empty array, so a missing
// file can't pass for an empty one in a comparison.
QByteArray readFileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns a copy, so it may be called on a value inside a temporary report. A value of another
// type gives "<not text>" and fails the comparison instead of crashing.
std::string stringOf(const EncodableValue& value) {
    const auto* s = value.getIf<std::string>();
    return s ? *s : "<not text>";
}

// The keys of a report map, in the map's order.
std::vector<std::string> keysOf(const EncodableValue& report) {
    std::vector<std::string> keys;
    if (const auto* entries = report.getIf<EncodableMap>()) {
        for (const auto& [key, value] : *entries) keys.push_back(stringOf(key));
    }
    // Sorted so that the result can be compared with sorted(), whatever order a test lists its
    // expected keys in. A report that isn't a map gives an empty list.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::vector<std::string> sorted(std::vector<std::string> keys) {
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Runs the share channel in a live engine with TMPDIR pointed at a folder of its own, so copies
// land under temp_ and not in the user's temporary folder. Tests call share() and testMode() as
// the app would, read the outcome with report(), and reach into state() to replace single steps or
// check flags.
class ShareChannels : public ::testing::Test {
  protected:
    ShareChannels() : engine_(embedding::EngineProject{}), pools_(createExecutorPools()) {
        // temp_ is a member, so it was already created, under the earlier TMPDIR, when this body
        // runs. Only then can the variable be pointed at it.
        EXPECT_TRUE(temp_.isValid());
        previousTemp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", temp_.path().toUtf8());
        engine_.setWindow(&window_);
        registrar_ = embedding::PluginRegistrarManager::instance().getRegistrar(
            engine_.getRegistrarForPlugin("ShareTest"));
        share_ = std::make_unique<ShareChannel>(registrar_);
        registry_ = std::make_unique<ChannelRegistry>(engine_.messenger(), queue_, pools_);
        // The channels are registered first, then the two binders attach the share methods and the
        // test hooks to them.
        for (ChannelSpec& spec : buildMethodTable()) registry_->registerChannel(std::move(spec));
        registry_->registerChannel(diagnosticsChannelSpec());
        registerShareMethods(*share_, *registry_);
        registerShareTestHooks(*share_, *registry_);
    }
    ~ShareChannels() override {
        // The registry goes before share_, because its handlers were bound to that object. The
        // pools stop next, and the engine that lent the messenger and registrar shuts down last.
        registry_.reset();
        share_.reset();
        pools_.stopAll();
        engine_.shutdown();
        // qgetenv gives an empty array for a variable that isn't set, so empty means unset here
        // and the variable is removed again.
        if (previousTemp_.isEmpty()) {
            qunsetenv("TMPDIR");
        } else {
            qputenv("TMPDIR", previousTemp_);
        }
    }

    // The expected share folder, named by the effective user id: for user 1000 it is
    // "Quillmark-share-1000" inside temp_.
    QString root() const { return temp_.filePath(QString("Quillmark-share-%1").arg(::geteuid())); }
    QString path(const QString& name) const { return temp_.filePath(name); }
    // The live state of the channel, not a copy: what a test writes to ops takes effect in the
    // next share().
    ShareChannel::State& state() { return *share_->state(); }

    // Sends from the app's messenger while the registry listens on the engine's, so arguments and
    // answer cross the channel instead of going straight to the handler.
    Answer share(const EncodableValue& args) {
        return test::callMethod(engine_.appMessenger(), kShareChannel, "shareBytes", args);
    }
    Answer hook(const std::string& method, const EncodableValue& args = EncodableValue()) {
        return test::callMethod(engine_.appMessenger(), kDiagnosticsChannel, method, args);
    }
    Answer testMode(const EncodableValue& args) { return hook("shareTestMode", args); }
    // Fetches what the last share recorded, or an empty map if there is nothing to report. A
    // failed hook is recorded as a test failure, but the value is still returned.
    EncodableValue report() {
        const Answer answer = hook("lastShare");
        EXPECT_TRUE(answer.ok()) << answer.message;
        return answer.value;
    }

    // Declared before engine_ and therefore destroyed after it, since the engine is given a
    // pointer to this window.
    QWidget window_;
    embedding::Engine engine_;
    PlatformThreadQueue queue_;
    ExecutorPools pools_;
    embedding::PluginRegistrar* registrar_ = nullptr;
    std::unique_ptr<ShareChannel> share_;
    std::unique_ptr<ChannelRegistry> registry_;
    QTemporaryDir temp_;
    QByteArray previousTemp_;
};

TEST_F(ShareChannels, NothingToShareWritesNothing) {
    // Null arguments, no "bytes" key, an empty list and text in place of bytes must all give the
    // same "empty" error.
    const EncodableValue cases[] = {
        EncodableValue(),
        map({{"filename", "a.pdf"}}),
        map({{"bytes", EncodableValue(std::vector<uint8_t>())}}),
        map({{"bytes", "not bytes"}}),
    };
    for (const EncodableValue& args : cases) {
        const Answer answer = share(args);
        EXPECT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, "empty");
        EXPECT_EQ(answer.message, "nothing to share");
    }
    // The check on the arguments comes before any work on disk: not even the share folder exists,
    // and no report is left.
    EXPECT_FALSE(QFileInfo::exists(root()));
    EXPECT_EQ(report(), EncodableValue(EncodableMap()));
}

TEST_F(ShareChannels, ADryRunWritesThePrivateCopyAndReportsIt) {
    // In this mode the copy is written and reported, but no dialog is opened.
    ASSERT_TRUE(testMode(map({{"mode", "dryRun"}})).ok());
    // The run of two slashes becomes one underscore and the colon another, giving "a_b_c.pdf". No
    // title or MIME type is sent, so the report must hold the defaults.
    const Answer answer = share(map({{"bytes", bytes("%PDF-1.7")}, {"filename", "a//b:c.pdf"}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(true));

    const EncodableValue last = report();
    // The request folder's name changes from call to call, so the path is taken from the report
    // and put back into the expected map. The checks after it then pin down the file name, the
    // folder and the content.
    const QString copy = QString::fromStdString(stringOf(*embedding::findStringKey(last, "path")));
    EXPECT_EQ(last, map({{"root", root().toStdString()},
                         {"path", copy.toStdString()},
                         {"name", "a_b_c.pdf"},
                         {"title", kTitle},
                         {"mime", "application/octet-stream"},
                         {"ui", "dryRun"}}));
    EXPECT_EQ(QFileInfo(copy).fileName(), "a_b_c.pdf");
    // Going up two levels from the copy, past its request folder, must end at the share folder:
    // root, request folder, file.
    EXPECT_EQ(QFileInfo(QFileInfo(copy).path()).path(), root());
    EXPECT_EQ(readFileBytes(copy), "%PDF-1.7");
    struct stat info {};
    ASSERT_EQ(::stat(root().toUtf8().constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: full access for the owner,
    // none for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ShareChannels, TheSameFileSharedTwiceGoesToTwoRequestFolders) {
    ASSERT_TRUE(testMode(map({{"mode", "dryRun"}})).ok());
    const EncodableValue args = map({{"bytes", bytes("x")},
                                     {"filename", "plot.pdf"},
                                     {"mime", "application/pdf"},
                                     {"title", "Plot"}});
    ASSERT_TRUE(share(args).ok());
    // The report is a temporary that dies at the end of this statement; stringOf copies the path
    // out before that.
    const std::string first = stringOf(report().getIf<EncodableMap>()->at(EncodableValue("path")));
    ASSERT_TRUE(share(args).ok());
    const EncodableValue second = report();
    EXPECT_NE(stringOf(*embedding::findStringKey(second, "path")), first);
    EXPECT_EQ(stringOf(*embedding::findStringKey(second, "mime")), "application/pdf");
    EXPECT_EQ(stringOf(*embedding::findStringKey(second, "title")), "Plot");
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    // The second share must leave the first copy in place, since another program may still be
    // reading it.
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(first)));
}

TEST_F(ShareChannels, WithoutAWindowTheCopyIsWrittenThenTheCallFails) {
    // The window is taken away after the channel was built, so the test holds only if the window
    // is looked up at each call.
    engine_.setWindow(nullptr);
    ASSERT_TRUE(testMode(map({{"mode", "dryRun"}})).ok());
    // The window is required even for a dry run. With no "filename" the copy is named "Quillmark".
    const Answer answer = share(map({{"bytes", bytes("x")}}));
    EXPECT_EQ(answer.kind, Answer::Kind::error);
    EXPECT_EQ(answer.code, "share-failed");
    EXPECT_EQ(answer.message, "no app window");
    const EncodableValue last = report();
    // There is no "ui" key: the copy is written and recorded first, and the call stops before a
    // way of sharing is chosen.
    EXPECT_EQ(keysOf(last), sorted({"root", "path", "name", "title", "mime"}));
    EXPECT_EQ(stringOf(*embedding::findStringKey(last, "name")), "Quillmark");
    EXPECT_TRUE(QFileInfo::exists(
        QString::fromStdString(stringOf(*embedding::findStringKey(last, "path")))));
}

TEST_F(ShareChannels, TheTestModeAcceptsExactlyItsThreeModes) {
    EXPECT_EQ(report(), EncodableValue(EncodableMap()));  // before any call
    ASSERT_TRUE(testMode(map({{"mode", "dryRun"}, {"saveAs", map({{"type", "/x"}})}})).ok());
    ASSERT_TRUE(state().saveAsAnswer.has_value());
    ASSERT_TRUE(share(map({{"bytes", bytes("x")}})).ok());

    // Wrong case, no mode, a number and null arguments. Mode names are matched exactly, so "Real"
    // isn't "real".
    for (const EncodableValue& args :
         {map({{"mode", "Real"}}), map({}), map({{"mode", 1}}), EncodableValue()}) {
        const Answer answer = testMode(args);
        EXPECT_EQ(answer.code, "bad-args");
        EXPECT_EQ(answer.message, "mode: real, dryRun or fallback");
    }
    // Nothing changed: still a dry run with its scripted answer and its report.
    EXPECT_EQ(state().mode, ShareMode::dryRun);
    // A refused call must not touch anything, so a mistyped mode can't silently drop a scripted
    // answer.
    EXPECT_TRUE(state().saveAsAnswer.has_value());
    EXPECT_NE(report(), EncodableValue(EncodableMap()));

    ASSERT_TRUE(testMode(map({{"mode", "fallback"}})).ok());
    EXPECT_EQ(state().mode, ShareMode::fallback);
    EXPECT_FALSE(state().saveAsAnswer.has_value());  // cleared without "saveAs"
    // An accepted mode change also forgets the last report, so a test can't read the result of an
    // earlier share by mistake.
    EXPECT_EQ(report(), EncodableValue(EncodableMap()));

    ASSERT_TRUE(testMode(map({{"mode", "real"}, {"saveAs", map({})}})).ok());
    ASSERT_TRUE(state().saveAsAnswer.has_value());
    // Two optionals are nested: the outer one says whether the next dialog is scripted, the inner
    // one holds the path to type. Outer set and inner empty means the dialog is dismissed.
    EXPECT_FALSE(state().saveAsAnswer->has_value());  // a map without "type": dismissed
}

// The fallback's two steps replaced, to make each of them succeed or fail on demand.
struct FallbackCase {
    const char* label;
    const char* mode;
    // What the replaced clipboard step returns, which is also the value expected under
    // "clipboard".
    bool clipboard;
    // What the replaced dialog step returns: kSaveAsChosen, kSaveAsCancelled or a failure code.
    int32_t status;
    const char* chosen;  // relative to the temporary folder, for status 0
    bool ok;
    // Compared only when ok is false.
    const char* message;
    std::vector<std::string> keys;  // beyond the first five and "ui", "clipboard", "seenTitle"
};

// Cancelling the dialog counts as success even if the clipboard failed, and a working clipboard
// makes up for a dialog that failed. The call fails when both steps fail, or when the user chose a
// file that can't be written, whatever the clipboard did.
TEST_F(ShareChannels, TheFallbackAnswersByWhatTheClipboardAndTheDialogDid) {
    // The value is too large for a positive int32_t, so the cast keeps the bits and the number is
    // negative. The report must still print it as "0x80070005".
    const int32_t denied = static_cast<int32_t>(0x80070005u);
    const FallbackCase cases[] = {
        {"real: no share sheet, cancelled",
         "real",
         true,
         kSaveAsCancelled,
         "",
         true,
         "",
         {"shareError"}},
        {"cancelled after the clipboard failed",
         "fallback",
         false,
         kSaveAsCancelled,
         "",
         true,
         "",
         {}},
        {"dialog failed, clipboard worked", "fallback", true, denied, "", true, "", {"saveError"}},
        {"both failed",
         "real",
         false,
         denied,
         "",
         false,
         "neither Share nor Save As is available",
         {"shareError", "saveError"}},
        {"saved", "fallback", false, kSaveAsChosen, "saved/out.pdf", true, "", {"savedTo"}},
        {"target folder missing",
         "fallback",
         true,
         kSaveAsChosen,
         "missing/out.pdf",
         false,
         "could not save the file",
         {}},
    };
    // Only "saved" is created; "missing" stays absent so that writing the last case's file fails.
    ASSERT_TRUE(QDir().mkpath(path("saved")));
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Starts each case with an empty report, so keys left by the previous one can't be
        // mistaken for its own.
        ASSERT_TRUE(testMode(map({{"mode", c.mode}})).ok());
        QWidget* seenWindow = nullptr;
        std::u16string clipboardPath, proposedName;
        // Both replacements capture variables of this round by reference, so they are set again in
        // every round before share() is called.
        state().ops.copyToClipboard = [&](QWidget* window, const std::u16string& path) {
            seenWindow = window;
            clipboardPath = path;
            return c.clipboard;
        };
        state().ops.runSaveAs = [&](QWidget*, const std::u16string& name) {
            proposedName = name;
            return SaveAsResult{c.status, path(c.chosen).toStdU16String()};
        };

        const Answer answer = share(map({{"bytes", bytes("payload")}, {"filename", "out.pdf"}}));
        const EncodableValue last = report();
        if (c.ok) {
            ASSERT_TRUE(answer.ok()) << answer.message;
            EXPECT_EQ(answer.value, EncodableValue(true));
        } else {
            EXPECT_EQ(answer.code, "share-failed");
            EXPECT_EQ(answer.message, c.message);
        }
        // The eight keys common to these cases. The comparison is exact, so an extra key fails
        // too: when the target folder is missing, neither "savedTo" nor "saveError" may appear.
        std::vector<std::string> keys = {"root", "path", "name",      "title",
                                         "mime", "ui",   "clipboard", "seenTitle"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(keysOf(last), sorted(keys));
        EXPECT_EQ(seenWindow, &window_);
        // The clipboard gets the path of the private copy, while the dialog is offered just the
        // bare file name.
        EXPECT_EQ(wideToUtf8(clipboardPath), stringOf(*embedding::findStringKey(last, "path")));
        EXPECT_EQ(wideToUtf8(proposedName), "out.pdf");
        EXPECT_EQ(*embedding::findStringKey(last, "ui"), EncodableValue("fallback"));
        EXPECT_EQ(*embedding::findStringKey(last, "clipboard"), EncodableValue(c.clipboard));
        // The replaced step shows no dialog, so no title was seen.
        EXPECT_EQ(*embedding::findStringKey(last, "seenTitle"), EncodableValue(""));
        // Which optional keys must be present was settled by the key comparison above; these
        // blocks check only their values.
        if (const EncodableValue* error = embedding::findStringKey(last, "shareError")) {
            EXPECT_EQ(*error, EncodableValue("unsupported"));
        }
        if (const EncodableValue* error = embedding::findStringKey(last, "saveError")) {
            EXPECT_EQ(*error, EncodableValue("0x80070005"));
        }
        if (const EncodableValue* savedTo = embedding::findStringKey(last, "savedTo")) {
            EXPECT_EQ(*savedTo, EncodableValue(path(c.chosen).toStdString()));
            EXPECT_EQ(readFileBytes(path(c.chosen)), "payload");
        }
    }
    // The last case ends in a failed save, and the flag must be down after that as well.
    EXPECT_FALSE(state().saveAsOpen);
}

TEST_F(ShareChannels, ASecondShareWhileTheDialogIsOpenFailsAndTheFirstGoesOn) {
    ASSERT_TRUE(testMode(map({{"mode", "fallback"}})).ok());
    state().ops.copyToClipboard = [](QWidget*, const std::u16string&) { return true; };
    // Lives outside the replaced step because it is filled during the first call and checked after
    // it.
    Answer nested;
    // Calls share() again from within the first one. The inner call must be refused before it
    // reaches this step, or it would recurse without end.
    state().ops.runSaveAs = [&](QWidget*, const std::u16string&) {
        // A call that arrives through the dialog's modal loop.
        nested = share(map({{"bytes", bytes("second")}, {"filename", "second.pdf"}}));
        return SaveAsResult{kSaveAsCancelled, {}};
    };
    const Answer first = share(map({{"bytes", bytes("first")}, {"filename", "first.pdf"}}));
    ASSERT_TRUE(first.ok()) << first.message;
    EXPECT_EQ(nested.code, "share-failed");
    EXPECT_EQ(nested.message, "a Save As dialog is already open");
    // The refused call must leave the report of the share in progress as it was.
    EXPECT_EQ(stringOf(*embedding::findStringKey(report(), "name")), "first.pdf");
    EXPECT_FALSE(state().saveAsOpen);
}

TEST_F(ShareChannels, TheScriptedSaveAsDialogSavesTheFileAndTheClipboardHoldsTheCopy) {
    // The script types a full path, so its folder has to exist before the dialog accepts it.
    const QString target = path("chosen/report.pdf");
    ASSERT_TRUE(QDir().mkpath(path("chosen")));
    ASSERT_TRUE(
        testMode(map({{"mode", "fallback"}, {"saveAs", map({{"type", target.toStdString()}})}}))
            .ok());
    const Answer answer = share(map({{"bytes", bytes("%PDF")}, {"filename", "report.pdf"}}));
    ASSERT_TRUE(answer.ok()) << answer.message;

    const EncodableValue last = report();
    // The title was read from a dialog that was on screen; the replaced step in the fallback cases
    // leaves it empty.
    EXPECT_EQ(*embedding::findStringKey(last, "seenTitle"),
              EncodableValue(wideToUtf8(kSaveAsTitle)));
    EXPECT_EQ(*embedding::findStringKey(last, "savedTo"), EncodableValue(target.toStdString()));
    EXPECT_EQ(*embedding::findStringKey(last, "clipboard"), EncodableValue(true));
    EXPECT_EQ(readFileBytes(target), "%PDF");
    EXPECT_FALSE(state().saveAsAnswer.has_value());  // one answer serves one dialog

    const QMimeData* held = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(held, nullptr);
    const QString copy = QString::fromStdString(stringOf(*embedding::findStringKey(last, "path")));
    // The clipboard refers to the private copy, not to the file saved through the dialog, so it
    // doesn't depend on what the user chose.
    EXPECT_EQ(held->urls(), QList<QUrl>{QUrl::fromLocalFile(copy)});
    EXPECT_EQ(held->data("x-special/gnome-copied-files"),
              "copy\n" + QUrl::fromLocalFile(copy).toEncoded());
}

TEST_F(ShareChannels, DismissingTheSaveAsDialogStillSucceeds) {
    ASSERT_TRUE(testMode(map({{"mode", "real"}, {"saveAs", map({})}})).ok());
    const Answer answer = share(map({{"bytes", bytes("x")}, {"filename", "a.pdf"}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    const EncodableValue last = report();
    EXPECT_EQ(*embedding::findStringKey(last, "seenTitle"),
              EncodableValue(wideToUtf8(kSaveAsTitle)));
    // A dismissed dialog is neither a save nor an error, so both keys must be absent.
    EXPECT_EQ(embedding::findStringKey(last, "savedTo"), nullptr);
    EXPECT_EQ(embedding::findStringKey(last, "saveError"), nullptr);
}

TEST_F(ShareChannels, TheSaveAsDialogOffersTheExtensionInDownloads) {
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    // The dialog is expected to open in this folder, so it must exist first.
    ASSERT_TRUE(QDir().mkpath(downloads));
    struct Case {
        const char* filename;
        QStringList filters;
        QString suffix;
    };
    // A name with an extension gets its own filter ahead of the one for all files, and a default
    // suffix. A name without one gets just the filter for all files and no suffix.
    const Case cases[] = {
        {"plan.pdf",
         {QString::fromUtf8("PDF ফাইল (*.pdf)"), QString::fromUtf8("সব ফাইল (*)")},
         "pdf"},
        {"plan", {QString::fromUtf8("সব ফাইল (*)")}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filename);
        QStringList filters;
        QString suffix, directory, title;
        QStringList selected;
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        // share() doesn't return while the modal dialog is open, but the dialog's event loop still
        // runs this timer. Every 20 ms it looks for a visible file dialog, notes its settings once
        // and closes it.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(widget);
                if (dialog == nullptr || !dialog->isVisible() || seen) continue;
                seen = true;
                filters = dialog->nameFilters();
                suffix = dialog->defaultSuffix();
                directory = dialog->directory().absolutePath();
                title = dialog->windowTitle();
                selected = dialog->selectedFiles();
                // Comes after the settings are read. Without it share() would wait for a user;
                // with it the call ends as a cancelled dialog, which is a success.
                dialog->reject();
            }
        });
        poll.start();
        // No "saveAs" is given, so nothing is scripted and the timer alone closes the dialog.
        ASSERT_TRUE(testMode(map({{"mode", "fallback"}})).ok());
        const Answer answer = share(map({{"bytes", bytes("x")}, {"filename", c.filename}}));
        poll.stop();
        ASSERT_TRUE(answer.ok()) << answer.message;
        // Stops here if the timer never met a dialog, since the values compared below would then
        // just be empty.
        ASSERT_TRUE(seen);
        EXPECT_EQ(filters, c.filters);
        EXPECT_EQ(suffix, c.suffix);
        EXPECT_EQ(directory, QDir(downloads).absolutePath());
        EXPECT_EQ(title.toStdU16String(), kSaveAsTitle);
        // The file name is already filled in, as a full path in the downloads folder.
        EXPECT_EQ(selected, QStringList{QDir(downloads).filePath(c.filename)});
    }
}

}  // namespace
}  // namespace quillmark
