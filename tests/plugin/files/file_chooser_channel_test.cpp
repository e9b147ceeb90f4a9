// "quillmark/file_chooser" and its scripting hooks on "quillmark/windows", bound by their real
// binders on real method channels. Dialogs are only ever shown under the scripted driver.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>

#include "embedding/engine.h"
#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/core/method_table.h"
#include "plugin/files/chosen_file_list.h"
#include "plugin/files/file_chooser.h"
#include "plugin/files/file_paths.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;
using test::Answer;
using test::map;

// The tests expect this text twice: as the title the chooser reports, and as the seenTitle read
// from a dialog that was really shown.
const std::string kTitle = "ফাইল বেছে নিন";

// With no items this gives an empty list, the answer of a cancelled pick, which is not the same as
// a null value.
EncodableValue list(std::initializer_list<EncodableValue> items) {
    return EncodableValue(EncodableList(items));
}

// Runs the real method tables on an engine of its own, with calls sent in from the application's
// side. chooser() reaches the channel under test, while hook() and script() reach the diagnostics
// channel that sets the scripted answers and reports on the last dialog.
class FileChooserChannels : public ::testing::Test {
  protected:
    FileChooserChannels() : engine_(embedding::EngineProject{}), pools_(createExecutorPools()) {
        // Gives the engine a window, which the report of a pick shows as hasOwner.
        engine_.setWindow(&window_);
        registrar_ = embedding::PluginRegistrarManager::instance().getRegistrar(
            engine_.getRegistrarForPlugin("FileChooserTest"));
        registry_ = std::make_unique<ChannelRegistry>(engine_.messenger(), queue_, pools_);
        for (ChannelSpec& spec : buildMethodTable()) registry_->registerChannel(std::move(spec));
        registry_->registerChannel(diagnosticsChannelSpec());
        registerFileChooserMethods(registrar_, *registry_);
        registerFileDialogTestMethods(*registry_);
        // The chooser's state is reached through a function outside the fixture, so each test
        // starts by sending a script call without answers. EXPECT is used because the ASSERT
        // macros return, which a constructor does not allow.
        EXPECT_TRUE(script(EncodableValue()).ok());
        EXPECT_TRUE(dir_.isValid());
    }
    ~FileChooserChannels() override {
        // The registry goes first, since it was built on the messenger, the queue and the pools.
        // The pools stop next, and the engine shuts down when nothing here uses it any more.
        registry_.reset();
        pools_.stopAll();
        engine_.shutdown();
    }

    Answer chooser(const std::string& method, const EncodableValue& args = EncodableValue()) {
        return test::callMethod(engine_.appMessenger(), kFileChooserChannel, method, args);
    }
    Answer hook(const std::string& method, const EncodableValue& args = EncodableValue()) {
        return test::callMethod(engine_.appMessenger(), kDiagnosticsChannel, method, args);
    }
    Answer script(const EncodableValue& answers) {
        // A null script is sent as a call without arguments and not as a map whose answers entry
        // is null.
        return hook("fileDialogTestMode",
                    answers.isNull() ? EncodableValue() : map({{"answers", answers}}));
    }
    // Creates the file in the test's own folder and answers its plain path, not a URI. The file is
    // closed on return, so the content is on disk before a call reads it.
    std::string file(const QString& name, const QByteArray& content) {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return dir_.filePath(name).toStdString();
    }

    // Members are destroyed in reverse order, so the window outlives the engine that was given a
    // pointer to it.
    QWidget window_;
    embedding::Engine engine_;
    PlatformThreadQueue queue_;
    ExecutorPools pools_;
    embedding::PluginRegistrar* registrar_ = nullptr;
    std::unique_ptr<ChannelRegistry> registry_;
    QTemporaryDir dir_;
};

TEST_F(FileChooserChannels, ScriptedPathsAndCancelServeCallsInOrder) {
    // Each entry serves one call: the list of two paths is the first pick, and the null is the
    // cancel of the second.
    ASSERT_TRUE(script(list({list({"/maps/x.pdf", "/maps/y b.png"}), EncodableValue()})).ok());
    EXPECT_TRUE(hook("lastFileDialog").value.isNull());

    // The blank entry and the number are skipped, so only pdf and png reach the filter in the
    // report below.
    const EncodableValue args = map(
        {{"mimeTypes", list({"application/pdf", "  ", 5, "image/png"})}, {"allowMultiple", true}});
    const Answer picked = chooser("pickFiles", args);
    ASSERT_TRUE(picked.ok()) << picked.message;
    // The paths come back as URIs with the space written as %20, and without a dialog, as shown is
    // false in the report.
    EXPECT_EQ(picked.value, list({"file:///maps/x.pdf", "file:///maps/y%20b.png"}));
    // A picked file is remembered under its plain path, not under the encoded URI.
    EXPECT_TRUE(isChosenFile(u"/maps/y b.png"));

    const Answer report = hook("lastFileDialog");
    EXPECT_EQ(report.value,
              map({{"filters", list({map({{"label", "PDF ও ছবি ফাইল"}, {"spec", "*.pdf;*.png"}})})},
                   {"multiSelect", true},
                   {"title", kTitle},
                   {"hasOwner", true},
                   {"shown", false},
                   {"seenTitle", ""},
                   {"typed", false},
                   {"result", "picked"}}));

    const Answer cancelled = chooser("pickFiles", map({{"mimeTypes", list({"text/csv"})}}));
    ASSERT_TRUE(cancelled.ok());
    // A cancel is a successful answer with an empty list, not an error or null.
    EXPECT_EQ(cancelled.value, list({}));
    EXPECT_EQ(hook("lastFileDialog").at("result"), EncodableValue("cancelled"));
    EXPECT_EQ(hook("lastFileDialog").at("multiSelect"), EncodableValue(false));
}

TEST_F(FileChooserChannels, ABadScriptIsRefusedAndTheOldOneStays) {
    ASSERT_TRUE(script(list({list({"/kept/a.pdf"}), list({"/kept/b.pdf"})})).ok());
    // Uses up the first answer before the bad scripts arrive. The last line then shows that the
    // old script kept its place too: it goes on with b.pdf and does not start again at a.pdf.
    ASSERT_TRUE(chooser("pickFiles").ok());
    const EncodableValue reportBefore = hook("lastFileDialog").value;
    ASSERT_FALSE(reportBefore.isNull());

    // The three scripts are wrong at different depths: a number beside a good list, a number
    // inside a list of paths, and a bare string where a list should be.
    for (const EncodableValue& bad :
         {list({list({"/x"}), 5}), list({list({"/x", 7})}), list({EncodableValue("a string")})}) {
        const Answer refused = script(bad);
        EXPECT_EQ(refused.kind, Answer::Kind::error);
        EXPECT_EQ(refused.code, "bad-args");
        EXPECT_EQ(refused.message, "answers: list of paths, null or {type}");
    }
    EXPECT_EQ(hook("lastFileDialog").value, reportBefore);
    EXPECT_EQ(chooser("pickFiles").value, list({"file:///kept/b.pdf"}));
}

TEST_F(FileChooserChannels, TypedAnswerPicksAnExistingFileInTheRealDialog) {
    const std::string path = file("typed file.pdf", "%PDF");
    // An answer with a type entry opens the real dialog in the given folder and has the driver
    // type the path into it.
    ASSERT_TRUE(script(list({map({{"type", path}, {"folder", dir_.path().toStdString()}})})).ok());
    const Answer picked = chooser("pickFiles", map({{"mimeTypes", list({"application/pdf"})}}));
    ASSERT_TRUE(picked.ok());
    EXPECT_EQ(picked.value,
              list({"file://" +
                    QUrl::toPercentEncoding(QString::fromStdString(path), "/").toStdString()}));
    const Answer report = hook("lastFileDialog");
    EXPECT_EQ(report.at("shown"), EncodableValue(true));
    EXPECT_EQ(report.at("typed"), EncodableValue(true));
    EXPECT_EQ(report.at("seenTitle"), EncodableValue(kTitle));
    EXPECT_EQ(report.at("result"), EncodableValue("picked"));
}

TEST_F(FileChooserChannels, DismissedAndRefusedTypedAnswersCancel) {
    // An empty map and a type that is not a string leave nothing to type, so the dialog is only
    // dismissed. The missing file is typed, but the dialog does not accept it and the call ends as
    // a cancel.
    const struct {
        EncodableValue answer;
        bool typed;
    } cases[] = {
        {map({}), false},
        {map({{"type", 5}}), false},
        {map({{"type", (dir_.path() + "/missing.pdf").toStdString()}}), true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(script(list({c.answer})).ok());
        const Answer answer = chooser("pickFiles");
        ASSERT_TRUE(answer.ok());
        EXPECT_EQ(answer.value, list({}));
        const Answer report = hook("lastFileDialog");
        EXPECT_EQ(report.at("shown"), EncodableValue(true));
        EXPECT_EQ(report.at("typed"), EncodableValue(c.typed));
        EXPECT_EQ(report.at("seenTitle"), EncodableValue(kTitle));
        EXPECT_EQ(report.at("result"), EncodableValue("cancelled"));
    }
}

// The folder the open-file dialog showed when it opened for a call, or "" when none showed.
QString folderTheDialogOpensIn(const std::function<void()>& call) {
    QString seen;
    QTimer watch;
    // An interval of zero fires whenever the event loop is idle. The call blocks in the dialog's
    // own loop, so the timer has to run inside that loop to see the dialog.
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // Only the first folder seen is kept, so a later change of folder in the same dialog
            // does not count.
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog && dialog->isVisible() && seen.isEmpty()) seen = dialog->directory().path();
        }
    });
    watch.start();
    call();
    return seen;
}

// The dialog never opens in the program's working folder: it starts in the folder asked for,
// else where the user picked a file last, else in the Documents folder.
TEST_F(FileChooserChannels, TheDialogStartsInTheAskedTheLastOrTheDocumentsFolder) {
    const QString documents = QString::fromStdU16String(knownFolderPath(KnownFolder::documents));
    // A folder that does not exist is passed over, so the Documents folder must be there to be the
    // last choice.
    ASSERT_TRUE(QDir().mkpath(documents)) << documents.toStdString();
    QTemporaryDir picked;
    QTemporaryDir asked;
    ASSERT_TRUE(picked.isValid() && asked.isValid());
    QFile(picked.filePath("plot.pdf")).open(QIODevice::WriteOnly);
    // Opens the dialog with nothing to type, so it is dismissed and no file is picked. An empty
    // argument leaves the folder out of the answer altogether.
    auto dismissed = [&](const std::string& folder) {
        return folderTheDialogOpensIn([&] {
            ASSERT_TRUE(script(list({folder.empty() ? map({}) : map({{"folder", folder}})})).ok());
            ASSERT_TRUE(chooser("pickFiles").ok());
        });
    };
    // Drops what an earlier test may have left, so that neither a wished nor a last folder
    // applies.
    fileChooserState().lastFolder.clear();
    // Both sides are compared in canonical form, since a temporary or home folder may be reached
    // through a symbolic link.
    EXPECT_EQ(QDir(dismissed("")).canonicalPath(), QDir(documents).canonicalPath());
    // A file picked in the real dialog makes its folder the next start.
    ASSERT_TRUE(script(list({map({{"type", picked.filePath("plot.pdf").toStdString()},
                                  {"folder", asked.path().toStdString()}})}))
                    .ok());
    // The dialog starts in one folder while the typed file lies in another. The next start must
    // follow the file, not the folder the dialog opened in.
    ASSERT_EQ(chooser("pickFiles").value.as<EncodableList>().size(), 1u);
    EXPECT_EQ(QDir(dismissed("")).canonicalPath(), QDir(picked.path()).canonicalPath());
    // The last folder is still set here, so this shows that the folder asked for goes before it.
    EXPECT_EQ(QDir(dismissed(asked.path().toStdString())).canonicalPath(),
              QDir(asked.path()).canonicalPath());
    // A folder gone since then is passed over.
    fileChooserState().lastFolder = (picked.path() + "/gone").toStdU16String();
    EXPECT_EQ(QDir(dismissed("")).canonicalPath(), QDir(documents).canonicalPath());
}

// A dialog for a kind of file starts where a file of that kind was last opened or saved: a point
// file picked in one folder and a PDF saved in another send each kind's dialog to its own folder,
// a dialog for any file to the folder of the last pick, and a folder gone since is passed over.
TEST_F(FileChooserChannels, EachKindOfFileOpensWhereTheLastOfItsKindWas) {
    QTemporaryDir points;
    QTemporaryDir saves;
    ASSERT_TRUE(points.isValid() && saves.isValid());
    const QString csv = points.filePath("corners.CSV");
    QFile(csv).open(QIODevice::WriteOnly);
    // Set directly, so the checks below do not depend on a scripted pick changing the last folder.
    fileChooserState().lastFolder = points.path().toStdU16String();
    ASSERT_TRUE(script(list({list({csv.toStdString()})})).ok());
    ASSERT_EQ(chooser("pickFiles", map({{"mimeTypes", list({"text/csv"})}}))
                  .value.as<EncodableList>()
                  .size(),
              1u);
    // Only the folder has to exist; the PDF itself is never written.
    rememberFileFolder((saves.path() + "/plot-freeform.pdf").toStdU16String());
    // Every check opens a real dialog with an empty answer, which dismisses it, so looking at the
    // folder does not itself pick a file.
    auto opensIn = [&](EncodableValue types) {
        return QDir(folderTheDialogOpensIn([&] {
                   ASSERT_TRUE(script(list({map({})})).ok());
                   ASSERT_TRUE(chooser("pickFiles", map({{"mimeTypes", types}})).ok());
               }))
            .canonicalPath();
    };
    EXPECT_EQ(opensIn(list({"text/*"})), QDir(points.path()).canonicalPath());
    // The PDF saved last lies in saves, and it decides although the dialog takes images too.
    EXPECT_EQ(opensIn(list({"application/pdf", "image/*"})), QDir(saves.path()).canonicalPath());
    // The newest of the kinds a dialog takes.
    rememberFileFolder((points.path() + "/scan.png").toStdU16String());
    // The same call as before now answers the other folder, because the image was remembered after
    // the PDF.
    EXPECT_EQ(opensIn(list({"application/pdf", "image/*"})), QDir(points.path()).canonicalPath());
    EXPECT_EQ(opensIn(list({"*/*"})), QDir(points.path()).canonicalPath());
    // Both kinds now point to a folder that was never made. With the last folder cleared as well,
    // only the Documents folder is left.
    rememberFileFolder((saves.path() + "/gone/plot.pdf").toStdU16String());
    rememberFileFolder((saves.path() + "/gone/scan.png").toStdU16String());
    const QString documents = QString::fromStdU16String(knownFolderPath(KnownFolder::documents));
    ASSERT_TRUE(QDir().mkpath(documents)) << documents.toStdString();
    fileChooserState().lastFolder.clear();
    EXPECT_EQ(opensIn(list({"application/pdf"})), QDir(documents).canonicalPath());
}

TEST_F(FileChooserChannels, ACallWhileTheDialogIsOpenGetsNothingAndTakesNoAnswer) {
    ASSERT_TRUE(script(list({map({}), list({"/kept/c.pdf"})})).ok());
    Answer nested;
    // The timer fires inside the event loop of the outer dialog, while the outer call is still
    // waiting for its answer.
    QTimer::singleShot(100, [&] { nested = chooser("pickFiles"); });
    const Answer outer = chooser("pickFiles");
    ASSERT_TRUE(outer.ok());
    ASSERT_TRUE(nested.ok());
    EXPECT_EQ(nested.value, list({}));
    EXPECT_EQ(hook("lastFileDialog").at("result"), EncodableValue("cancelled"));
    // The second answer is still there, so the nested call used none. Had it taken one, this pick
    // would not get c.pdf.
    EXPECT_EQ(chooser("pickFiles").value, list({"file:///kept/c.pdf"}));
}

TEST_F(FileChooserChannels, FileFiltersHook) {
    // The empty string and the number are dropped, and one MIME type may give several patterns.
    // Without any types the filter falls back to all files.
    EXPECT_EQ(hook("fileFilters", map({{"mimeTypes", list({"image/jpeg", "", 5})}})).value,
              list({map({{"label", "ছবি ফাইল"}, {"spec", "*.jpg;*.jpeg"}})}));
    EXPECT_EQ(hook("fileFilters").value, list({map({{"label", "সব ফাইল"}, {"spec", "*.*"}})}));
}

TEST_F(FileChooserChannels, ReadFileAnswersThePickedFile) {
    const std::string path = file("a b.txt", "hello");
    const std::string empty = file("empty.bin", "");
    // The path's leading slash is cut off because the prefix already ends in one.
    const std::string uri =
        "file:///" +
        QUrl::toPercentEncoding(QString::fromStdString(path).mid(1), "/").toStdString();
    for (const std::string& sent : {uri, path, "file://localhost" + uri.substr(7)}) {
        const Answer answer = chooser("readFile", map({{"uri", sent}}));
        ASSERT_TRUE(answer.ok()) << sent << ": " << answer.message;
        EXPECT_EQ(answer.at("name"), EncodableValue("a b.txt"));
        EXPECT_EQ(answer.at("bytes"),
                  EncodableValue(std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
        EXPECT_EQ(answer.at("uri"), EncodableValue(uri));
        EXPECT_EQ(answer.at("writable"), EncodableValue(true));
    }
    const Answer none = chooser("readFile", map({{"uri", empty}}));
    ASSERT_TRUE(none.ok());
    // An empty file is a success with no bytes, not a read failure.
    EXPECT_EQ(none.at("bytes"), EncodableValue(std::vector<uint8_t>{}));

    // Read-only also for a process that could write it anyway (the superuser).
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(chooser("readFile", map({{"uri", path}})).at("writable"), EncodableValue(false));
}

TEST_F(FileChooserChannels, ReadFileFailures) {
    const std::string big = dir_.filePath("big.bin").toStdString();
    {
        QFile f(QString::fromStdString(big));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte above the limit is the smallest size that must be refused.
        ASSERT_TRUE(f.resize(qint64(kReadFileLimitBytes) + 1));  // sparse: nothing is written
    }
    // The rows run from the argument to the disk. A missing, non-string or blank uri is bad-args.
    // A relative path or a host other than localhost is refused as unsupported. After that come a
    // missing file, one that is too large, and a folder, which exists but cannot be opened as a
    // file.
    const struct {
        EncodableValue args;
        const char* code;
        std::string message;
    } cases[] = {
        {EncodableValue(), "bad-args", "uri is required"},
        {map({{"uri", 5}}), "bad-args", "uri is required"},
        {map({{"uri", " \t\r\n"}}), "bad-args", "uri is required"},
        {map({{"uri", "relative/a.pdf"}}), "read-failed", "Unsupported URI: relative/a.pdf"},
        {map({{"uri", "file://server/share/a.pdf"}}), "read-failed",
         "Unsupported URI: file://server/share/a.pdf"},
        {map({{"uri", dir_.filePath("missing.pdf").toStdString()}}), "read-failed",
         "File not found"},
        {map({{"uri", big}}), "read-failed", "File exceeds 256 MB"},
        {map({{"uri", dir_.path().toStdString()}}), "read-failed", "could not open file"},
    };
    for (const auto& c : cases) {
        const Answer answer = chooser("readFile", c.args);
        EXPECT_EQ(answer.kind, Answer::Kind::error) << c.message;
        EXPECT_EQ(answer.code, c.code) << c.message;
        EXPECT_EQ(answer.message, c.message);
    }
}

}  // namespace
}  // namespace quillmark
