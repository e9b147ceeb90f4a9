// Runs the built channel probe and checks the plug-in library's exports.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "probe_runner.h"

namespace {

using Json = nlohmann::ordered_json;

using quillmark::testing::ProbeRun;

// Gives each run a new, empty home directory, so nothing stored by one run can change the next.
// The directory is removed after the result has been returned.
ProbeRun runProbe(const QStringList& arguments) {
    QTemporaryDir home;
    return quillmark::testing::runChannelProbe(home.path(), arguments);
}

TEST(ChannelProbe, PingThroughTheWorkerPool) {
    // Checked first so that an unbuilt probe shows up as a missing path and not as an odd exit
    // code.
    ASSERT_TRUE(QFileInfo::exists(quillmark::testing::probeBinDir() + "/channel_probe"))
        << quillmark::testing::probeBinDir().toStdString();
    const ProbeRun run =
        runProbe({"--method=ping", R"(--args={"via": "worker", "echo": {"$bytes": "AQID"}})"});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    ASSERT_EQ(run.lines.size(), 1u);
    const Json& ok = run.lines[0].at("ok");
    EXPECT_EQ(ok.at("pong"), true);
    EXPECT_EQ(ok.at("via"), "worker");
    // Bytes come back in the same "$bytes" wrapper they were sent in, so they are not turned into
    // a list of numbers on the way.
    EXPECT_EQ(ok.at("echo"), Json({{"$bytes", "AQID"}}));
    EXPECT_EQ(ok.at("ranOnPlatformThread"), false);
    EXPECT_EQ(ok.at("threads").at("worker"), 1);
    EXPECT_EQ(ok.at("channels").at("quillmark/windows").at("ping"), true);
    // This method is listed with false instead of being left out; calling it gives notImplemented,
    // as the next test shows.
    EXPECT_EQ(ok.at("channels").at("quillmark/avatar").at("pickFromGallery"), false);
}

TEST(ChannelProbe, SeveralCallsInOrderWithEveryAnswerKind) {
    // The first call names no channel and still reaches ping, which the test above finds under
    // quillmark/windows.
    const ProbeRun run = runProbe({R"(--calls=[
        {"method": "ping", "args": {"via": "print"}},
        {"channel": "quillmark/avatar", "method": "pickFromGallery"},
        {"channel": "quillmark/native_files", "method": "surveyHaptic", "args": {"duration": 20}},
        {"channel": "quillmark/external_files", "method": "takePending"}])"});
    // The exit code is 0 although one call fails and another is not implemented: answers are
    // reported in the output lines, one per call, and do not affect the exit code.
    ASSERT_EQ(run.exitCode, 0) << run.error;
    ASSERT_EQ(run.lines.size(), 4u);
    EXPECT_EQ(
        run.lines[0],
        Json::parse(
            R"({"error": {"code": "bad-args", "message": "unknown executor: print", "details": null}})"));
    EXPECT_EQ(run.lines[1], Json::parse(R"({"notImplemented": true})"));
    EXPECT_EQ(run.lines[2], Json::parse(R"({"ok": null})"));
    EXPECT_EQ(run.lines[3], Json::parse(R"({"ok": null})"));
}

TEST(ChannelProbe, FileArgumentsReachThePluginAsCommandLineFiles) {
    QTemporaryDir dir;
    // Opening for writing creates the file on disk, empty. The second path is never created, so
    // one file should be accepted and one skipped.
    QFile file(dir.filePath("plot.qmk"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const ProbeRun run =
        runProbe({"--method=externalFilesState", file.fileName(), dir.filePath("missing.qmk")});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    ASSERT_EQ(run.lines.size(), 1u);
    const Json& state = run.lines[0].at("ok");
    EXPECT_EQ(state.at("pending"), 1);
    EXPECT_EQ(state.at("attached"), false);
    EXPECT_EQ(state.at("last").at("source"), "commandLine");
    EXPECT_EQ(state.at("last").at("skipped"), 1);
    ASSERT_EQ(state.at("last").at("accepted").size(), 1u);
    // Just the end of the path is compared, so the spelling of the temporary directory does not
    // matter.
    EXPECT_TRUE(state.at("last").at("accepted")[0].get<std::string>().ends_with("/plot.qmk"));
}

TEST(ChannelProbe, BadUsageExitsWithTwo) {
    // In turn: no arguments, an option without its value, broken JSON, an empty call list, an
    // unknown option, and "$bytes" text that is not base64. The last one also puts --args before
    // --method.
    for (const QStringList& args :
         {QStringList{}, QStringList{"--method"}, QStringList{"--method=ping", "--args={"},
          QStringList{"--calls=[]"}, QStringList{"--bogus=1"},
          QStringList{R"(--args={"$bytes": "!!"})", "--method=ping"}}) {
        EXPECT_EQ(runProbe(args).exitCode, 2) << args.join(' ').toStdString();
    }
}

// Numbers beyond a double and nesting deeper than the codec reads are refused with a message
// and the usage exit, not an abort.
TEST(ChannelProbe, UnreadableJsonIsBadUsage) {
    struct Case {
        QStringList args;
        std::string expected;
    };
    // 257 lists are one level more than the limit of 256.
    const QString deep = QString("[").repeated(257) + QString("]").repeated(257);
    // A double ends near 1.8e308, so 2e308 is already out of range. In the last case the 256 lists
    // sit inside a "$map" entry, so that form must be measured as well.
    for (const Case& c : std::vector<Case>{
             {{"--method=ping", R"(--args={"x": 1e400})"}, "--args holds a number out of range"},
             {{"--method=ping", "--args=[-1e999]"}, "--args holds a number out of range"},
             {{R"(--calls=[{"method": "ping", "args": {"x": 2e308}}])"},
              "--calls holds a number out of range"},
             {{"--method=ping", "--args=" + deep}, "nest deeper than 256 levels"},
             {{"--method=ping", R"(--args={"$map": [[)" + QString("[").repeated(256) +
                                    QString("]").repeated(256) + ", 1]]}"},
              "nest deeper than 256 levels"},
         }) {
        const ProbeRun run = runProbe(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.args.join(' ').toStdString() << "\n" << run.error;
        EXPECT_NE(run.error.find(c.expected), std::string::npos) << run.error;
        // No answer line may appear, since the refusal comes before a call is answered.
        EXPECT_TRUE(run.lines.empty());
    }
}

TEST(ChannelProbe, NestingAsDeepAsTheCodecReadsIsSent) {
    // The arguments map is the outermost level; 255 lists inside it make 256 levels.
    const QString lists = QString("[").repeated(255) + QString("]").repeated(255);
    const ProbeRun run = runProbe({"--method=ping", R"(--args={"echo": )" + lists + "}"});
    ASSERT_EQ(run.exitCode, 0) << run.error;
    ASSERT_EQ(run.lines.size(), 1u);
    // The pointer walks down into run.lines, so run has to outlive the loop.
    const Json* level = &run.lines[0].at("ok").at("echo");
    int depth = 0;
    while (level->is_array() && !level->empty()) {
        level = &(*level)[0];
        ++depth;
    }
    // The loop stops at the innermost list because it is empty. Of 255 lists it therefore steps
    // through 254 and leaves level on the last one, which must still be an array.
    EXPECT_EQ(depth, 254);
    EXPECT_EQ(*level, Json::array());
}

TEST(PluginLibrary, ExportsOnlyTheRegistrationFunction) {
    QProcess nm;
    nm.start("nm", {"-D", "--defined-only",
                    quillmark::testing::probeBinDir() + "/libquillmark_windows_plugin.so"});
    // This also fails when nm cannot be started, for example because it is not installed.
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    std::set<std::string> ours;
    std::istringstream out(nm.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(out, line);) {
        std::istringstream fields(line);
        // nm prints an address, a type letter and a name for a defined symbol. A line with fewer
        // fields leaves name empty and is skipped.
        std::string address, type, name;
        fields >> address >> type >> name;
        if (name.empty()) continue;
        // Inline variables of the standard library may come along as unique symbols.
        if (name.starts_with("_ZSt") || name.starts_with("_ZNSt") || name.starts_with("_ZNKSt"))
            continue;
        ours.insert(type + " " + name);
    }
    // Comparing whole sets catches both an extra export and a missing registration function. The
    // letter T marks a global symbol in the code section, so a change of kind fails too.
    EXPECT_EQ(ours, (std::set<std::string>{"T QuillmarkWindowsPluginCApiRegisterWithRegistrar"}));
}

}  // namespace
