// Project documents on "quillmark/native_files", bound by the storage folder's real binder, on
// real method channels that run them on the worker pool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "embedding/engine.h"
#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/method_table.h"
#include "plugin/desktop/project_documents.h"
#include "plugin/desktop/session_sealing.h"
#include "plugin/desktop/storage_setup.h"
#include "plugin/files/chosen_file_list.h"
#include "plugin/files/file_paths.h"
#include "tests/plugin/core/plugin_test_support.h"

namespace quillmark {
namespace {

using embedding::EncodableList;
using embedding::EncodableValue;
using test::Answer;
using test::map;

const char* const kFiles = "quillmark/native_files";
// The expected messages are spelled out in full, so a change of the wording shown to the user
// breaks these tests.
const std::string kNotInStorage = "প্রজেক্টটি Quillmark ফোল্ডারে পাওয়া যায়নি";
const std::string kNoOverwrite = "মূল ফাইলে লেখার অনুমতি নেই; Save As ব্যবহার করুন";
// The first eight characters, 01234567, become the ending of the project's folder name, as in
// "Plot-01234567".
const std::string kIdentity = "0123456789abcdef0123456789abcdef";

// Takes braces with mixed values, so a list can hold a number next to a string, as the extension
// cases need.
EncodableValue list(std::initializer_list<EncodableValue> items) {
    return EncodableValue(EncodableList(items));
}

EncodableValue bytes(const std::string& text) {
    return EncodableValue(std::vector<uint8_t>(text.begin(), text.end()));
}

std::string uriOf(const QString& path) {
    return pathToFileUri(path.toStdU16String());
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    // The marker text keeps a file that cannot be opened apart from one that is empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool exists(const QString& path) {
    struct stat info {};
    // lstat looks at the entry itself, so a link counts as existing even if its target is gone.
    return ::lstat(path.toUtf8().constData(), &info) == 0;
}

std::string text(const EncodableValue& value) {
    const auto* s = value.getIf<std::string>();
    // A value of another type turns into a text that matches no expected one, so the comparison
    // fails instead of the cast.
    return s ? *s : "<not text>";
}

// Runs the document methods through the real channel table, with a temporary folder as the user's
// disk. A test starts without a storage folder and calls configure() to get one. The settings file
// and the list of chosen files outlive a single fixture, so both are cleared before and after each
// test.
class ProjectDocuments : public ::testing::Test {
  protected:
    ProjectDocuments() : engine_(embedding::EngineProject{}), pools_(createExecutorPools()) {
        // This comes before the registration, so the methods find neither a storage folder nor a
        // granted file from an earlier test.
        QFile::remove(QString::fromStdString(nativeSettingsPath()));
        chosenFileList().clear();
        registrar_ = embedding::PluginRegistrarManager::instance().getRegistrar(
            engine_.getRegistrarForPlugin("ProjectDocumentsTest"));
        registry_ = std::make_unique<ChannelRegistry>(engine_.messenger(), queue_, pools_);
        // The general table is registered first, and the storage methods are then bound on the
        // same registry. Each spec is moved out, so the table cannot be used again.
        for (ChannelSpec& spec : buildMethodTable()) registry_->registerChannel(std::move(spec));
        registerProjectStorageMethods(registrar_, *registry_);
        EXPECT_TRUE(dir_.isValid());
    }
    ~ProjectDocuments() override {
        // The registry goes before the pools that run its methods, and the pools stop before the
        // engine shuts down. The settings file is deleted after that, when no worker is left to
        // write it.
        registry_.reset();
        pools_.stopAll();
        engine_.shutdown();
        QFile::remove(QString::fromStdString(nativeSettingsPath()));
        chosenFileList().clear();
    }

    // Makes "<temp>/Quillmark" the storage folder.
    void configure() {
        // The folder is created before it is stored as the setting. A failed ASSERT leaves just
        // this helper, but it still marks the test as failed.
        ASSERT_TRUE(QDir(dir_.path()).mkpath("Quillmark"));
        ASSERT_TRUE(storeProjectFolderSetting(storage().toStdU16String()));
    }
    QString storage() const { return dir_.filePath("Quillmark"); }
    QString inStorage(const QString& name) const { return storage() + "/" + name; }
    QString path(const QString& name) const { return dir_.filePath(name); }

    void writeFile(const QString& path, const QByteArray& content = "doc",
                   int64_t modifiedMillis = -1) {
        // Parent folders are made as needed, so a test can name a nested path directly. A negative
        // time leaves the modification time as the write set it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
        // Closing comes before the time is set, because a buffered write that landed later would
        // change it again.
        file.close();
        if (modifiedMillis >= 0) setModified(path, modifiedMillis);
    }
    static void setModified(const QString& path, int64_t millis) {
        // Milliseconds are split into seconds and nanoseconds: 1'700'000'500'000 gives
        // 1'700'000'500 seconds and 0 nanoseconds. The first entry is the access time, the second
        // the modification time.
        const struct timespec times[2] = {{millis / 1000, (millis % 1000) * 1000000},
                                          {millis / 1000, (millis % 1000) * 1000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.toUtf8().constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }

    Answer call(const std::string& method, const EncodableValue& args = EncodableValue()) {
        // The call waits for the answer although the method itself runs on a worker thread.
        return test::callMethod(engine_.appMessenger(), kFiles, method, args);
    }
    Answer listDocuments(const EncodableValue& args = EncodableValue()) {
        return call("listProjectDocuments", args);
    }
    // The "file" values of a listing, in order.
    std::vector<std::string> listedFiles(const EncodableValue& args = EncodableValue()) {
        const Answer answer = listDocuments(args);
        EXPECT_TRUE(answer.ok()) << answer.message;
        std::vector<std::string> files;
        // A failed listing has been reported above and yields an empty vector here.
        if (const auto* items = answer.value.getIf<EncodableList>()) {
            for (const EncodableValue& item : *items) {
                files.push_back(text(*embedding::findStringKey(item, "file")));
            }
        }
        return files;
    }
    void expectFailure(const Answer& answer, const std::string& message) {
        // Failures of the document methods share one code, so the message is what tells the cases
        // apart.
        EXPECT_EQ(answer.kind, Answer::Kind::error);
        EXPECT_EQ(answer.code, "native-file-error");
        EXPECT_EQ(answer.message, message);
    }

    // The engine is declared first and so destroyed after the registry that uses its messenger.
    // The temporary folder is removed first of all members, when the destructor body has already
    // stopped the workers.
    embedding::Engine engine_;
    PlatformThreadQueue queue_;
    ExecutorPools pools_;
    embedding::PluginRegistrar* registrar_ = nullptr;
    std::unique_ptr<ChannelRegistry> registry_;
    QTemporaryDir dir_;
};

// Without a storage folder, listing is no error but gives an empty list, whereas saving a new
// document and deleting fail. A file the user has chosen can still be written over, since that
// permission does not depend on the folder.
TEST_F(ProjectDocuments, WithoutAStorageFolderOnlyAGrantedFileCanBeOverwritten) {
    const Answer listed = listDocuments();
    ASSERT_TRUE(listed.ok()) << listed.message;
    EXPECT_EQ(listed.value, list({}));

    expectFailure(call("saveProjectDocument", map({{"bytes", bytes("x")},
                                                   {"filename", "plot.qmk"},
                                                   {"projectName", "Plot"},
                                                   {"projectId", kIdentity}})),
                  "Select a Quillmark storage folder first");
    expectFailure(call("deleteProjectDocument", map({{"uri", uriOf(path("plot.qmk"))}})),
                  "Select a Quillmark storage folder first");

    const QString opened = path("elsewhere/opened.qmk");
    writeFile(opened, "old");
    // This stands for the user's choice in a dialog and is what allows the overwrite below.
    rememberChosenFile(opened.toStdU16String());
    const Answer saved = call("saveProjectDocument", map({{"bytes", bytes("new")},
                                                          {"filename", "ignored.qmk"},
                                                          {"existingUri", uriOf(opened)}}));
    ASSERT_TRUE(saved.ok()) << saved.message;
    // With an existing URI the target is that file; the given name "ignored.qmk" plays no part in
    // the answer.
    EXPECT_EQ(saved.value, map({{"uri", uriOf(opened)},
                                {"path", wideToUtf8(friendlyPath(opened.toStdU16String()))}}));
    EXPECT_EQ(readAll(opened), "new");
}

// The sub-folder file is 500 seconds newer and so comes first. The text file is newer than both
// but is left out for its extension. A file directly in the storage folder carries that folder's
// name, with projectFolder false.
TEST_F(ProjectDocuments, ListsNewestFirstWithEveryKey) {
    configure();
    writeFile(inStorage("PrimerMeasure-Plot A.qmk"), "12345", 1'700'000'000'000);
    writeFile(inStorage("Mouza-0123abcd/plot.QMK"), "1", 1'700'000'500'000);
    writeFile(inStorage("Mouza-0123abcd/notes.txt"), "1", 1'700'000'900'000);

    const Answer answer = listDocuments();
    ASSERT_TRUE(answer.ok()) << answer.message;
    // The name loses the extension whatever its letter case, and the prefix "PrimerMeasure-" as
    // well, while "file" keeps the name as it is on disk.
    EXPECT_EQ(answer.value, list({map({{"uri", uriOf(inStorage("Mouza-0123abcd/plot.QMK"))},
                                       {"name", "plot"},
                                       {"file", "plot.QMK"},
                                       {"modified", int64_t{1'700'000'500'000}},
                                       {"size", int64_t{1}},
                                       {"folder", "Mouza-0123abcd"},
                                       {"projectFolder", true}}),
                                  map({{"uri", uriOf(inStorage("PrimerMeasure-Plot A.qmk"))},
                                       {"name", "Plot A"},
                                       {"file", "PrimerMeasure-Plot A.qmk"},
                                       {"modified", int64_t{1'700'000'000'000}},
                                       {"size", int64_t{5}},
                                       {"folder", "Quillmark"},
                                       {"projectFolder", false}})}));
}

TEST_F(ProjectDocuments, ExtensionsAndPrefixesDecideWhatIsListedAndHowItIsNamed) {
    configure();
    // Each file is made 1000 milliseconds older than the one before, so the order of the listing
    // is known: a.zip gets 1'599'999'999'000, b.QMK 1'599'999'998'000, and so on.
    int64_t time = 1'600'000'000'000;
    for (const char* name : {"a.zip", "b.QMK", "c.qmk", "primermeasure-x.qmk",
                             "PrimerMeasure-y.qmk", "other.qmk", ".qmk", "plain", "t.tar.gz"}) {
        writeFile(inStorage(name), "d", time -= 1000);  // listed in this order, newest first
    }
    struct Case {
        const char* label;
        EncodableValue args;
        std::vector<std::string> files;
        std::vector<std::string> names;
    };
    // Leaving out the extensions means the default one, but an empty list means none at all. A
    // given prefix filters without regard to case, yet is cut off the name just when the case
    // matches too: "primermeasure-x" stays whole and "PrimerMeasure-y" becomes "y". For t.tar.gz
    // the order of the extensions matters: "gz" first leaves "t.tar", "tar.gz" first leaves "t".
    const Case cases[] = {
        {"only zip", map({{"extensions", list({"zip"})}}), {"a.zip"}, {"a"}},
        {"default extension, any case, default prefix removed exactly",
         EncodableValue(),
         {"b.QMK", "c.qmk", "primermeasure-x.qmk", "PrimerMeasure-y.qmk", "other.qmk", ".qmk"},
         {"b", "c", "primermeasure-x", "y", "other", ""}},
        {"prefix test ignores case, removal does not",
         map({{"prefix", "PrimerMeasure-"}}),
         {"primermeasure-x.qmk", "PrimerMeasure-y.qmk"},
         {"primermeasure-x", "y"}},
        {"empty list matches nothing", map({{"extensions", list({})}}), {}, {}},
        {"a number among the extensions is skipped",
         map({{"extensions", list({7, "zip"})}}),
         {"a.zip"},
         {"a"}},
        {"the first matching extension decides the name",
         map({{"extensions", list({"gz", "tar.gz"})}}),
         {"t.tar.gz"},
         {"t.tar"}},
        {"the longer extension when it comes first",
         map({{"extensions", list({"tar.gz", "gz"})}}),
         {"t.tar.gz"},
         {"t"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Answer answer = listDocuments(c.args);
        ASSERT_TRUE(answer.ok()) << answer.message;
        // Files and names are collected from the same answer, so a wrong pairing of the two shows
        // up as well.
        std::vector<std::string> files, names;
        for (const EncodableValue& item : answer.value.as<EncodableList>()) {
            files.push_back(text(*embedding::findStringKey(item, "file")));
            names.push_back(text(*embedding::findStringKey(item, "name")));
        }
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(names, c.names);
    }
}

// Equal times leave the order to the search itself, which visits the storage folder's own files
// before the sub-folders. The two sub-folders come in no promised order, so those files are looked
// up instead of compared by position.
TEST_F(ProjectDocuments, SearchesOneLevelDeepAndKeepsDiscoveryOrderForEqualTimes) {
    configure();
    const int64_t same = 1'650'000'000'000;
    writeFile(inStorage("top.qmk"), "d", same);
    writeFile(inStorage("Exports/export.qmk"), "d", same);
    // A hidden sub-folder is searched like any other.
    writeFile(inStorage(".hidden-0123abcd/hidden.qmk"), "d", same);
    // This file is one second newer than the rest and would lead the list if the search went two
    // levels down.
    writeFile(inStorage("Exports/deeper/never.qmk"), "d", same + 1000);

    const std::vector<std::string> files = listedFiles();
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0], "top.qmk");  // the storage folder's own files come first
    EXPECT_NE(std::find(files.begin(), files.end(), "export.qmk"), files.end());
    EXPECT_NE(std::find(files.begin(), files.end(), "hidden.qmk"), files.end());

    const Answer answer = listDocuments();
    for (const EncodableValue& item : answer.value.as<EncodableList>()) {
        if (text(*embedding::findStringKey(item, "file")) == "export.qmk") {
            // The flag tells that the file lies in a sub-folder; "Exports" has no identity ending
            // and still gets true.
            EXPECT_EQ(*embedding::findStringKey(item, "projectFolder"), EncodableValue(true));
            EXPECT_EQ(text(*embedding::findStringKey(item, "folder")), "Exports");
        }
    }
}

// Three entries must stay out: a linked folder, a linked file and a file whose name is not valid
// UTF-8. The linked folder's name has the form of a project folder, so the link alone is the
// reason.
TEST_F(ProjectDocuments, LinksAndNamesThatAreNotTextAreNeitherListedNorSearched) {
    configure();
    writeFile(path("outside/far.qmk"));
    writeFile(inStorage("real.qmk"));
    // A name in another encoding could not be found again through its URI.
    const QByteArray latin1Name = storage().toUtf8() + "/caf\xe9.qmk";
    // The system call takes the raw bytes of the name; a QString could not carry the lone byte E9
    // through unchanged. O_EXCL makes sure that the file is newly created.
    const int fd = ::open(latin1Name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The test folder's own removal cannot name this file (its name is no UTF-8), so it goes here.
    struct Unlinked {
        // The destructor removes the file also when one of the ASSERTs below leaves the test
        // early.
        QByteArray name;
        ~Unlinked() { ::unlink(name.constData()); }
    } unlinked{latin1Name};
    ASSERT_EQ(::symlink(path("outside").toUtf8().constData(),
                        inStorage("linked-0123abcd").toUtf8().constData()),
              0);
    ASSERT_EQ(::symlink(path("outside/far.qmk").toUtf8().constData(),
                        inStorage("alias.qmk").toUtf8().constData()),
              0);
    EXPECT_EQ(listedFiles(), std::vector<std::string>{"real.qmk"});
}

// The folder name is built from the cleaned project name and the identity: "  a/b  " is trimmed,
// the slash becomes "_", and "-" with the first eight characters follows, which gives
// "a_b-01234567".
TEST_F(ProjectDocuments, SavesIntoTheProjectFolderAndNeverOverwritesWithoutAUri) {
    configure();
    const EncodableValue args = map({{"bytes", bytes("first")},
                                     {"filename", "plot.qmk"},
                                     {"projectName", "  a/b  "},
                                     {"projectId", kIdentity},
                                     {"mime", "application/octet-stream"}});
    const Answer first = call("saveProjectDocument", args);
    ASSERT_TRUE(first.ok()) << first.message;
    const QString folder = inStorage("a_b-01234567");
    EXPECT_EQ(first.value,
              map({{"uri", uriOf(folder + "/plot.qmk")},
                   {"path", wideToUtf8(friendlyPath((folder + "/plot.qmk").toStdU16String()))}}));

    const Answer second = call("saveProjectDocument", args);
    ASSERT_TRUE(second.ok()) << second.message;
    // The same call again finds plot.qmk taken and picks "plot (1).qmk", so neither save replaces
    // the other.
    EXPECT_EQ(second.at("uri"), EncodableValue(uriOf(folder + "/plot (1).qmk")));
    EXPECT_EQ(readAll(folder + "/plot.qmk"), "first");
    EXPECT_EQ(readAll(folder + "/plot (1).qmk"), "first");
}

// The save looks for "plot-01234567" without regard to letter case and uses the folder it finds.
// On a file system that tells cases apart, a second folder would otherwise split the project in
// two.
TEST_F(ProjectDocuments, AnExistingFolderIsFoundUnderItsOwnLetterCase) {
    configure();
    ASSERT_TRUE(QDir(storage()).mkpath("PLOT-01234567"));
    const Answer saved = call("saveProjectDocument", map({{"bytes", bytes("x")},
                                                          {"filename", "p.qmk"},
                                                          {"projectName", "plot"},
                                                          {"projectId", kIdentity}}));
    ASSERT_TRUE(saved.ok()) << saved.message;
    EXPECT_EQ(saved.at("uri"), EncodableValue(uriOf(inStorage("PLOT-01234567/p.qmk"))));
    EXPECT_FALSE(QFileInfo::exists(inStorage("plot-01234567")));
}

TEST_F(ProjectDocuments, AProjectFolderThatIsALinkIsNeverWrittenThrough) {
    configure();
    ASSERT_TRUE(QDir().mkpath(path("outside")));
    // The link has exactly the name that the project "Plot" leads to, so the save meets it where
    // it expects a folder.
    ASSERT_EQ(::symlink(path("outside").toUtf8().constData(),
                        inStorage("Plot-01234567").toUtf8().constData()),
              0);
    expectFailure(call("saveProjectDocument", map({{"bytes", bytes("x")},
                                                   {"filename", "p.qmk"},
                                                   {"projectName", "Plot"},
                                                   {"projectId", kIdentity}})),
                  "Cannot create project folder");
    // An empty target shows that the refusal came before anything was written through the link.
    EXPECT_TRUE(QDir(path("outside")).isEmpty());
}

// A project name alone is not enough for a folder of its own. Characters such as ":" and "?" are
// replaced by "_" in the file name, so the save succeeds as "bad_name_.qmk".
TEST_F(ProjectDocuments, WithoutAnIdentityTheDocumentGoesIntoTheStorageFolder) {
    configure();
    const Answer saved =
        call("saveProjectDocument",
             map({{"bytes", bytes("x")}, {"filename", "bad:name?.qmk"}, {"projectName", "Plot"}}));
    ASSERT_TRUE(saved.ok()) << saved.message;
    EXPECT_EQ(saved.at("uri"), EncodableValue(uriOf(inStorage("bad_name_.qmk"))));
    EXPECT_EQ(QDir(storage()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

TEST_F(ProjectDocuments, BadArgumentsFailWithTheirMessages) {
    configure();
    struct Case {
        const char* label;
        EncodableValue args;
        std::string message;
    };
    // A slash or backslash in the file name is refused, not replaced, unlike in a project name. A
    // name that is present but blank gets another message than one that is absent. The identity of
    // 129 characters is refused for its length, and a project name of control characters has
    // nothing left to name a folder with.
    const Case cases[] = {
        {"no file name", map({{"bytes", bytes("x")}}), "Filename required"},
        {"blank file name", map({{"bytes", bytes("x")}, {"filename", " \t"}}), "Invalid file name"},
        {"empty file name", map({{"bytes", bytes("x")}, {"filename", ""}}), "Invalid file name"},
        {"slash", map({{"bytes", bytes("x")}, {"filename", "a/b.qmk"}}), "Invalid file name"},
        {"backslash", map({{"bytes", bytes("x")}, {"filename", "a\\b.qmk"}}), "Invalid file name"},
        {"no bytes", map({{"filename", "a.qmk"}}), "File bytes required"},
        {"identity too long",
         map({{"bytes", bytes("x")},
              {"filename", "a.qmk"},
              {"projectName", "P"},
              {"projectId", std::string(129, 'a')}}),
         "Invalid project identity"},
        {"name made only of control characters",
         map({{"bytes", bytes("x")},
              {"filename", "a.qmk"},
              {"projectName", "\x01\x02"},
              {"projectId", "abc"}}),
         "Invalid project name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expectFailure(call("saveProjectDocument", c.args), c.message);
    }
    // Hidden files are included, so a temporary file left behind by a refused save would be
    // noticed too.
    EXPECT_EQ(QDir(storage()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// An existing file may be replaced if it lies directly in the storage folder or in the folder of
// the project named in the call. No file is marked as chosen here, so the place alone decides.
TEST_F(ProjectDocuments, OverwritesOnlyFilesInsideTheStorageOrChosenByTheUser) {
    configure();
    writeFile(inStorage("top.qmk"), "old");
    writeFile(inStorage("Plot-01234567/in-project.qmk"), "old");
    writeFile(inStorage("Other/in-other.qmk"), "old");
    writeFile(path("outside/stranger.qmk"), "old");
    writeFile(path("outside/target.qmk"), "old");
    // The link lies in a permitted place but leads out of it; it has to be refused, or the save
    // would change the file outside.
    ASSERT_EQ(::symlink(path("outside/target.qmk").toUtf8().constData(),
                        inStorage("link.qmk").toUtf8().constData()),
              0);

    struct Case {
        const char* label;
        QString file;
        EncodableValue project;  // projectName and projectId, or null
        bool allowed;
    };
    // This pair leads to the folder "Plot-01234567", which permits the second case but not the
    // third, whose file lies in "Other".
    const EncodableValue plot = map({{"projectName", "Plot"}, {"projectId", kIdentity}});
    const Case cases[] = {
        {"directly in the storage folder", inStorage("top.qmk"), EncodableValue(), true},
        {"in the project's own folder", inStorage("Plot-01234567/in-project.qmk"), plot, true},
        {"in another sub-folder", inStorage("Other/in-other.qmk"), plot, false},
        {"outside, never chosen", path("outside/stranger.qmk"), EncodableValue(), false},
        {"a link in the storage folder", inStorage("link.qmk"), EncodableValue(), false},
        {"no such file", inStorage("missing.qmk"), EncodableValue(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        embedding::EncodableMap args{
            {EncodableValue("bytes"), bytes("new")},
            {EncodableValue("filename"), EncodableValue("x.qmk")},
            {EncodableValue("existingUri"), EncodableValue(uriOf(c.file))}};
        // The project's two keys are added when the case has them; a null value gives no map and
        // adds nothing.
        if (const auto* extra = c.project.getIf<embedding::EncodableMap>()) {
            args.insert(extra->begin(), extra->end());
        }
        const Answer answer = call("saveProjectDocument", EncodableValue(args));
        if (c.allowed) {
            ASSERT_TRUE(answer.ok()) << answer.message;
            EXPECT_EQ(answer.at("uri"), EncodableValue(uriOf(c.file)));
            EXPECT_EQ(readAll(c.file), "new");
        } else {
            expectFailure(answer, kNoOverwrite);
        }
    }
    EXPECT_EQ(readAll(path("outside/stranger.qmk")), "old");
    EXPECT_EQ(readAll(path("outside/target.qmk")), "old");
    EXPECT_EQ(readAll(inStorage("Other/in-other.qmk")), "old");
    // The name in the arguments must not serve as a way out: a refused overwrite creates no new
    // file under it.
    EXPECT_FALSE(QFileInfo::exists(inStorage("x.qmk")));
}

TEST_F(ProjectDocuments, AReadOnlyDocumentIsNotWrittenOver) {
    configure();
    const QString opened = inStorage("kept.qmk");
    writeFile(opened, "old");
    // The file is both in the storage folder and chosen, so permission by place or by choice is
    // given and the file's mode is what stops the save.
    rememberChosenFile(opened.toStdU16String());
    ASSERT_EQ(::chmod(opened.toUtf8().constData(), 0444), 0);
    expectFailure(call("saveProjectDocument", map({{"bytes", bytes("new")},
                                                   {"filename", "kept.qmk"},
                                                   {"existingUri", uriOf(opened)}})),
                  "Cannot write " + wideToUtf8(friendlyPath(opened.toStdU16String())));
    EXPECT_EQ(readAll(opened), "old");
    // The folder itself stays writable, so a temporary file could be created there; the listing
    // shows that none remains.
    EXPECT_EQ(QDir(storage()).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.qmk"});
}

// The ending "-0123abcd", eight lowercase hex digits, marks the folder as a project's own, so
// deleting its document removes the folder with the photos. The link inside is removed as an
// entry, and the files behind it stay.
TEST_F(ProjectDocuments, DeletingFromAProjectFolderTakesTheFolderButNeverFollowsItsLinks) {
    configure();
    const QString project = inStorage("Plot-0123abcd");
    writeFile(project + "/plot.qmk");
    writeFile(project + "/photos/1.jpg");
    writeFile(path("outside/keep/precious.txt"), "keep");
    ASSERT_EQ(::symlink(path("outside/keep").toUtf8().constData(),
                        (project + "/photos/link").toUtf8().constData()),
              0);

    const Answer answer =
        call("deleteProjectDocument", map({{"uri", uriOf(project + "/plot.qmk")}}));
    ASSERT_TRUE(answer.ok()) << answer.message;
    EXPECT_EQ(answer.value, EncodableValue(true));
    // The lstat-based check is used, so not even a link of this name may be left.
    EXPECT_FALSE(exists(project));
    EXPECT_EQ(readAll(path("outside/keep/precious.txt")), "keep");
    // The removal must stop at the project folder and leave the storage folder standing.
    EXPECT_TRUE(QFileInfo(storage()).isDir());
}

// "Plot-0123ABCD" differs from a project folder just by its capital letters and is treated as an
// ordinary one. The neighbouring files are there to show that the folder and its other contents
// survive.
TEST_F(ProjectDocuments, OtherFoldersLoseOnlyTheDocument) {
    configure();
    for (const QString& name :
         {QString("top.qmk"), QString("Plot-0123ABCD/doc.qmk"), QString("Plot-0123ABCD/other.qmk"),
          QString("Exports/doc.qmk"), QString("Exports/other.qmk")}) {
        writeFile(inStorage(name));
    }
    for (const QString& name :
         {QString("top.qmk"), QString("Plot-0123ABCD/doc.qmk"), QString("Exports/doc.qmk")}) {
        SCOPED_TRACE(name.toStdString());
        const Answer answer = call("deleteProjectDocument", map({{"uri", uriOf(inStorage(name))}}));
        ASSERT_TRUE(answer.ok()) << answer.message;
        EXPECT_FALSE(exists(inStorage(name)));
    }
    EXPECT_TRUE(QFileInfo::exists(inStorage("Plot-0123ABCD/other.qmk")));
    EXPECT_TRUE(QFileInfo::exists(inStorage("Exports/other.qmk")));
}

TEST_F(ProjectDocuments, DocumentsOutsideTheStorageFolderAreNeverDeleted) {
    // Several folders here carry a project-like ending on purpose. If the name alone decided,
    // deleting would take a whole folder outside the storage folder or too deep inside it.
    configure();
    writeFile(path("outside-0123abcd/doc.qmk"));
    writeFile(inStorage("a/b-0123abcd/deep.qmk"));
    writeFile(path("elsewhere/linked.qmk"));
    // The link makes an outside file look as if it lay one level below the storage folder.
    ASSERT_EQ(::symlink(path("elsewhere").toUtf8().constData(),
                        inStorage("via-0123abcd").toUtf8().constData()),
              0);
    struct Case {
        const char* label;
        EncodableValue args;
        std::string message;
    };
    // The dot-dot case adds its steps after the conversion to a URI, so they arrive unresolved:
    // the text begins with the storage folder but names a file beside it. Different causes share
    // one message; just a missing "uri" has its own.
    const Case cases[] = {
        {"outside", map({{"uri", uriOf(path("outside-0123abcd/doc.qmk"))}}), kNotInStorage},
        {"two levels down", map({{"uri", uriOf(inStorage("a/b-0123abcd/deep.qmk"))}}),
         kNotInStorage},
        {"through a linked sub-folder", map({{"uri", uriOf(inStorage("via-0123abcd/linked.qmk"))}}),
         kNotInStorage},
        {"dot-dot out of the storage folder",
         map({{"uri", uriOf(storage()) + "/../outside-0123abcd/doc.qmk"}}), kNotInStorage},
        {"missing file", map({{"uri", uriOf(inStorage("gone.qmk"))}}), kNotInStorage},
        {"a folder", map({{"uri", uriOf(inStorage("a"))}}), kNotInStorage},
        {"not a file URI", map({{"uri", "https://example.invalid/x.qmk"}}), kNotInStorage},
        {"no uri", map({}), "Project required"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        expectFailure(call("deleteProjectDocument", c.args), c.message);
    }
    // The refusals must also have left the disk alone. The last check asks for the link itself,
    // which a removal that stops short of the target could still have taken.
    EXPECT_TRUE(QFileInfo::exists(path("outside-0123abcd/doc.qmk")));
    EXPECT_TRUE(QFileInfo::exists(inStorage("a/b-0123abcd/deep.qmk")));
    EXPECT_TRUE(QFileInfo::exists(path("elsewhere/linked.qmk")));
    EXPECT_TRUE(exists(inStorage("via-0123abcd")));
}

}  // namespace
}  // namespace quillmark
