// Saving exports and the save mode in the built plug-in library, driven through the channel probe.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;

// The environment variable comes first; without it, bin is looked for beside the folder that holds
// the test executable, which Linux gives through /proc/self/exe.
QString binDir() {
    const QString fromEnvironment = qEnvironmentVariable("QM_BIN_DIR");
    if (!fromEnvironment.isEmpty()) return fromEnvironment;
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).dir().absoluteFilePath("../bin");
}

// Runs the probe with every user folder inside `home`; one parsed answer per call.
std::vector<Json> runProbe(const QString& home, const Json& calls, std::string& error) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_RUNTIME_DIR", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/data");
    // The expected files are looked for under this folder, so the test depends on the probe taking
    // its download folder from here.
    env.insert("XDG_DOWNLOAD_DIR", home + "/Downloads");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.start(binDir() + "/channel_probe", {QString::fromStdString("--calls=" + calls.dump())});
    std::vector<Json> lines;
    // Only a probe that times out or never starts returns without answers. One that ends with a
    // failure still has its printed lines parsed below, so the caller sees how far it got.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        error = "probe did not finish";
        return lines;
    }
    // Filled after a good run too, so that a wrong number of answers is shown together with
    // whatever the probe wrote to its error stream.
    error = process.readAllStandardError().toStdString();
    // The exit status is tested first because an exit code means something only after a normal
    // exit.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        error = "probe failed: " + error;
    }
    std::istringstream out(process.readAllStandardOutput().toStdString());
    for (std::string line; std::getline(out, line);) {
        if (!line.empty()) lines.push_back(Json::parse(line));
    }
    return lines;
}

TEST(SaveLocationsProbe, SavesTwiceWithoutReplacingAndReportsTheMode) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const Json save = {{"channel", "quillmark/app_dir"},
                       {"method", "saveToDownloads"},
                       {"args", {{"bytes", {{"$bytes", "YWJj"}}}, {"filename", "khatian.csv"}}}};
    // The same save is sent twice in one process, so the second must meet the file of the first.
    // The third call has its bytes but a name of three blanks, and the last asks for folder mode
    // although no folder was chosen.
    const Json calls = Json::array({
        save,
        save,
        {{"channel", "quillmark/app_dir"},
         {"method", "saveToDownloads"},
         {"args", {{"bytes", {{"$bytes", "YWJj"}}}, {"filename", "   "}}}},
        {{"channel", "quillmark/native_files"}, {"method", "saveLocationStatus"}},
        {{"channel", "quillmark/native_files"},
         {"method", "setSaveLocation"},
         {"args", {{"mode", "folder"}}}},
    });
    std::string error;
    const std::vector<Json> lines = runProbe(home.path(), calls, error);
    ASSERT_EQ(lines.size(), 5u) << error;

    // The files are checked at their full place on disk, while the answer's `path` is the short
    // form that starts at Downloads.
    const QString folder = home.path() + "/Downloads/Quillmark";
    EXPECT_EQ(lines[0].at("ok").at("name"), "khatian.csv") << lines[0].dump();
    EXPECT_EQ(lines[0].at("ok").at("path"), "Downloads/Quillmark/khatian.csv");
    EXPECT_EQ(lines[0].at("ok").at("kind"), "downloads");
    EXPECT_EQ(lines[0].at("ok").at("fellBack"), false);
    // The counter goes before the extension: khatian.csv is taken, so the second save becomes
    // khatian (1).csv.
    EXPECT_EQ(lines[1].at("ok").at("name"), "khatian (1).csv") << lines[1].dump();
    // Both saves carry the same bytes, so this shows that two complete files exist, not which call
    // wrote which.
    for (const char* name : {"/khatian.csv", "/khatian (1).csv"}) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_EQ(file.readAll(), QByteArray("abc"));
    }
    // A name of blanks counts as missing and gets the same error as absent bytes.
    EXPECT_EQ(lines[2].at("error").at("code"), "bad-args") << lines[2].dump();
    EXPECT_EQ(lines[2].at("error").at("message"), "bytes and filename are required");
    // Key order does not matter in a codec map.
    EXPECT_EQ(nlohmann::json::parse(lines[3].at("ok").dump()),
              nlohmann::json({{"mode", "downloads"},
                              {"granted", false},
                              {"folder", nullptr},
                              {"path", "Downloads/Quillmark"}}))
        << lines[3].dump();
    // The mode cannot become "folder" while the status above reports no folder and no grant.
    EXPECT_EQ(lines[4].at("error").at("code"), "native-file-error") << lines[4].dump();
    EXPECT_EQ(lines[4].at("error").at("message"), "আগে একটি Quillmark ফোল্ডার বেছে নিন");
}

}  // namespace
