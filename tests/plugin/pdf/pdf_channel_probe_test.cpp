// Method "render" of "quillmark/pdf" in the built plug-in library, driven through the channel
// probe: answers, error codes, the optional path, and the process-wide font and writer-library
// checks (a plug-in copied into a folder without fonts or without the library).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/probe_runner.h"
#include "tests/support/outside_tools.h"

namespace {

using Json = nlohmann::ordered_json;
using quillmark::testing::probeBinDir;
using quillmark::testing::ProbeRun;

const char* kChannel = "quillmark/pdf";

// The answer to a call comes back as one line of JSON with either an "ok" or an "error" key, so a
// test builds its calls here and reads the lines in the same order.
Json renderCall(const Json& args) {
    return {{"channel", kChannel}, {"method", "render"}, {"args", args}};
}

// A page with a red square and one text.
Json samplePage() {
    return {{"w", 200.0},
            {"h", 120.0},
            {"ops",
             {{"$float64list",
               {10, 11,           20, 20, 12, 80, 20,  12, 80,           80, 12, 20, 80, 15,
                17, 4294901760.0, 0,  20, 0,  20, 110, 12, 4278190080.0, 0,  0,  0,  0}}}},
            {"strings", {"জমি 12"}},
            {"images", Json::array()}};
}

// Tests reach the plug-in in two ways: run() uses the probe where the build put it, while layOut()
// followed by runCopy() uses a copy whose neighbouring files the test chooses. Both work under
// home_, which is new for each test, so nothing written by one test is seen by another.
class PdfChannelProbe : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(home_.isValid()); }

    ProbeRun run(const Json& calls, const QProcessEnvironment& env = QProcessEnvironment()) {
        return quillmark::testing::runChannelProbe(home_.path(), calls, env);
    }

    // A copy of the probe and the plug-in in a folder of its own, with the fonts and the writer
    // library only when asked. The copies find the program's other libraries in the build.
    QString layOut(bool fonts, bool library, QProcessEnvironment& env) {
        // The folder name is fixed, and QFile::copy does not overwrite, so a test that lays out
        // more than one copy must remove the folder in between.
        const QString folder = home_.filePath("program");
        const QDir bin(probeBinDir());
        // The checks in here are EXPECT because a function that returns a value cannot use ASSERT.
        // A failed copy is reported, and the layout goes on.
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const char* file : {"channel_probe", "libquillmark_windows_plugin.so"}) {
            EXPECT_TRUE(QFile::copy(bin.filePath(file), folder + "/" + file)) << file;
        }
        // runCopy() starts this file directly, so it must keep its executable permission.
        QFile::setPermissions(folder + "/channel_probe",
                              QFile::permissions(bin.filePath("channel_probe")));
        if (library) {
            EXPECT_TRUE(QFile::copy(bin.filePath("libqmrk_pdf_canvas.so"),
                                    folder + "/libqmrk_pdf_canvas.so"));
        }
        if (fonts) {
            const QString fontDir = folder + "/data/assets/assets/fonts";
            EXPECT_TRUE(QDir().mkpath(fontDir));
            for (const QString& name :
                 QDir(bin.filePath("data/assets/assets/fonts")).entryList(QDir::Files)) {
                EXPECT_TRUE(QFile::copy(bin.filePath("data/assets/assets/fonts/" + name),
                                        fontDir + "/" + name));
            }
        }
        // The build folder named here still holds the writer library, yet the case without it
        // expects a failure. That holds only as long as the plug-in looks for that library beside
        // itself and not along the search path.
        env.insert("LD_LIBRARY_PATH", probeBinDir());
        return folder;
    }

    // Starts the copied probe with all calls in one argument, so they are answered by one process.
    ProbeRun runCopy(const QString& folder, const Json& calls, const QProcessEnvironment& env) {
        QProcess process;
        QProcessEnvironment full = QProcessEnvironment::systemEnvironment();
        full.insert("HOME", home_.path());
        full.insert("XDG_RUNTIME_DIR", home_.path());
        full.insert("QT_QPA_PLATFORM", "offscreen");
        // Inserted last, so that the values from layOut() win over the inherited ones, above all
        // an LD_LIBRARY_PATH already set.
        full.insert(env);
        process.setProcessEnvironment(full);
        process.start(folder + "/channel_probe",
                      QStringList{QString::fromStdString("--calls=" + calls.dump())});
        ProbeRun result;
        // This is also reached when the probe cannot be started. The second wait lets the killed
        // process end before the QProcess goes, and the result returned holds no answers.
        if (!process.waitForFinished(60000)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitCode();
        result.error = process.readAllStandardError().toStdString();
        for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
            // Splitting output that ends in a newline leaves an empty last piece, which
            // Json::parse would throw on.
            if (!line.isEmpty()) result.lines.push_back(Json::parse(line.toStdString()));
        }
        return result;
    }

    QTemporaryDir home_;
};

TEST_F(PdfChannelProbe, RenderAnswersThePdfBytesOrThePathItWrote) {
    // Neither folder exists yet, so the call has to make both, and the space and the Bengali
    // letters must survive the way to the file system and back into the answer.
    const QString path = home_.filePath("new folder/ভাগ/out.pdf");
    const ProbeRun result = run(Json::array({
        renderCall({{"pages", {samplePage(), samplePage()}}}),
        renderCall({{"pages", {samplePage()}}, {"path", path.toStdString()}}),
    }));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    ASSERT_EQ(result.lines.size(), 2u);

    const Json& bytes = result.lines[0].at("ok");
    ASSERT_TRUE(bytes.contains("$bytes")) << result.lines[0];
    const QByteArray pdf = QByteArray::fromBase64(QByteArray::fromStdString(bytes["$bytes"]));
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    const QString bytesFile = home_.filePath("bytes.pdf");
    QFile out(bytesFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(pdf);
    out.close();

    EXPECT_EQ(result.lines[1], Json({{"ok", path.toStdString()}}));
    ASSERT_TRUE(QFileInfo::exists(path));
    // No partly written file may stay beside the finished one.
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));

    if (QStandardPaths::findExecutable("qpdf").isEmpty()) QM_OUTSIDE_TOOL_MISSING("qpdf");
    // The two documents differ in length on purpose: the first call sent two pages and the second
    // one, so a mixed-up answer shows in the page count.
    for (const QString& file : {bytesFile, path}) {
        QProcess qpdf;
        qpdf.start("qpdf", {"--show-npages", file});
        ASSERT_TRUE(qpdf.waitForFinished(60000));
        EXPECT_EQ(qpdf.exitCode(), 0) << file.toStdString();
        EXPECT_EQ(qpdf.readAllStandardOutput().trimmed(), file == path ? "1" : "2");
    }
}

TEST_F(PdfChannelProbe, FaultsAnswerTheirCodes) {
    struct Case {
        const char* what;
        Json args;
        const char* code;
        const char* message;
    };
    // The last two messages give a position in the list of numbers. In {1, 5} the 5 at index 1 is
    // refused as an operation; in {12, 5} reading goes on to index 2 of a list that has only 2
    // entries.
    const std::vector<Case> cases = {
        {"no arguments", nullptr, "empty", "no pages"},
        {"no pages", Json::object(), "empty", "no pages"},
        {"pages not a list", {{"pages", "x"}}, "empty", "no pages"},
        {"empty pages", {{"pages", Json::array()}}, "empty", "no pages"},
        {"page not a map", {{"pages", {1}}}, "pdf-failed", "page: expected a map"},
        {"bad op",
         {{"pages", {{{"w", 10}, {"h", 10}, {"ops", {{"$float64list", {1, 5}}}}}}}},
         "pdf-failed",
         "bad pdf op at 1"},
        {"cut short",
         {{"pages", {{{"w", 10}, {"h", 10}, {"ops", {{"$float64list", {12, 5}}}}}}}},
         "pdf-failed",
         "length=2; index=2"},
    };
    Json calls = Json::array();
    for (const Case& c : cases) {
        // A null here stands for a call with no "args" key at all, which is a different call from
        // one with an empty map.
        calls.push_back(c.args.is_null() ? Json{{"channel", kChannel}, {"method", "render"}}
                                         : renderCall(c.args));
    }
    // All the faults go to one process, so each call after the first also shows that the fault
    // before it did not end the probe.
    const ProbeRun result = run(calls);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    ASSERT_EQ(result.lines.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const Json& answer = result.lines[i];
        ASSERT_TRUE(answer.contains("error")) << cases[i].what << ": " << answer;
        EXPECT_EQ(answer["error"]["code"], cases[i].code) << cases[i].what;
        EXPECT_EQ(answer["error"]["message"], cases[i].message) << cases[i].what;
    }
}

TEST_F(PdfChannelProbe, AFailedCallLeavesAnExistingFileAlone) {
    const QString path = home_.filePath("keep.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
    file.close();
    // The only operation is a restore with no save before it, so drawing fails although a path was
    // given. The file there must keep its content, and no temporary file may be left.
    const ProbeRun result = run(Json::array(
        {renderCall({{"pages", {{{"w", 10}, {"h", 10}, {"ops", {{"$float64list", {2}}}}}}},
                     {"path", path.toStdString()}})}));
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_EQ(result.lines.at(0)["error"]["message"],
              "Underflow in restore - more restores than saves");
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "old");
    EXPECT_FALSE(QFileInfo::exists(path + ".tmp"));
}

TEST_F(PdfChannelProbe, MissingFontsOrLibraryFailEveryCall) {
    struct Case {
        const char* what;
        bool fonts;
        bool library;
        const char* message;
    };
    // With both missing, the fonts are the ones reported, so the second case fixes the order of
    // the two checks.
    for (const Case& c : std::vector<Case>{
             {"no fonts", false, true, "PDF fonts unavailable"},
             {"no fonts and no library", false, false, "PDF fonts unavailable"},
             {"no library", true, false, "PDF engine unavailable"},
         }) {
        QProcessEnvironment env;
        const QString folder = layOut(c.fonts, c.library, env);
        const Json call = renderCall({{"pages", {samplePage()}}});
        // The same call goes twice to one process: the second must get the same error, not a
        // success or another message left by the first failure.
        const ProbeRun result = runCopy(folder, Json::array({call, call}), env);
        ASSERT_EQ(result.exitCode, 0) << c.what << ": " << result.error;
        ASSERT_EQ(result.lines.size(), 2u) << c.what;
        for (const Json& answer : result.lines) {
            // The whole answer is compared, so an extra key or details other than null would fail
            // too.
            EXPECT_EQ(
                answer,
                Json({{"error",
                       {{"code", "pdf-failed"}, {"message", c.message}, {"details", nullptr}}}}))
                << c.what;
        }
        // Fonts or a library left from this case would make the next layout's copies fail and
        // could hide what that case leaves out.
        QDir(folder).removeRecursively();
    }
    // The same copy with everything in place renders.
    QProcessEnvironment env;
    // This shows that the failures above come from the missing pieces and not from running the
    // probe out of a copied folder.
    const QString folder = layOut(true, true, env);
    const ProbeRun result =
        runCopy(folder, Json::array({renderCall({{"pages", {samplePage()}}})}), env);
    ASSERT_EQ(result.exitCode, 0) << result.error;
    EXPECT_TRUE(result.lines.at(0).contains("ok")) << result.lines.at(0);
}

}  // namespace
