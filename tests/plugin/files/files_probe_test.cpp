// The file channels of the built plug-in library, driven through the channel probe.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "tests/plugin/core/probe_runner.h"

namespace {

using Json = nlohmann::ordered_json;

using quillmark::testing::ProbeRun;

// Hands one batch of calls to the shared runner, which returns the exit code, an error text and
// the parsed answers.
ProbeRun runProbe(const QString& home, const Json& calls) {
    return quillmark::testing::runChannelProbe(home, calls);
}

TEST(FilesProbe, AppFoldersFreeSpaceAndReadingAFile) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The space in the name makes path and URI differ: readFile gets the plain path below and must
    // answer with a uri holding "plot%201.txt".
    QFile file(home.filePath("plot 1.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing flushes QFile's buffer, so the three bytes are in the file before the probe reads
    // it.
    file.close();

    // Answers are matched to calls by position, so adding or moving a call shifts the indexes used
    // below. The last call must fail, yet the run as a whole still has to exit with 0.
    const Json calls = Json::array({
        {{"channel", "quillmark/app_dir"}, {"method", "getFilesDir"}},
        {{"channel", "quillmark/app_dir"}, {"method", "getNoBackupFilesDir"}},
        {{"channel", "quillmark/app_dir"},
         {"method", "getFreeBytes"},
         {"args", {{"path", home.path().toStdString()}}}},
        {{"channel", "quillmark/file_chooser"},
         {"method", "readFile"},
         {"args", {{"uri", file.fileName().toStdString()}}}},
        {{"channel", "quillmark/file_chooser"},
         {"method", "readFile"},
         {"args", {{"uri", "file:///no/such/file.pdf"}}}},
    });
    const ProbeRun run = runProbe(home.path(), calls);
    ASSERT_EQ(run.exitCode, 0) << run.error;
    // Asserted rather than expected, because the lines after it index up to 4.
    ASSERT_EQ(run.lines.size(), 5u);
    const std::string data = (home.path() + "/data/Quillmark").toStdString();
    EXPECT_EQ(run.lines[0], Json({{"ok", data + "/app"}}));
    EXPECT_EQ(run.lines[1], Json({{"ok", data + "/nobackup"}}));
    // The folder must exist after the call; returning its name is not enough.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(data + "/app")).isDir());
    ASSERT_TRUE(run.lines[2].at("ok").is_number_integer()) << run.lines[2].dump();
    EXPECT_GT(run.lines[2].at("ok").get<int64_t>(), 0);

    const Json& read = run.lines[3].at("ok");
    EXPECT_EQ(read.at("name"), "plot 1.txt");
    // Bytes travel as base64 under "$bytes": "abc" is 61 62 63 in hex, which encodes to YWJj
    // without padding.
    EXPECT_EQ(read.at("bytes"), Json({{"$bytes", "YWJj"}}));
    EXPECT_EQ(read.at("uri"), "file://" + QString(home.filePath("plot%201.txt")).toStdString());
    EXPECT_EQ(read.at("writable"), true);
    EXPECT_EQ(run.lines[4].at("error").at("code"), "read-failed");
    EXPECT_EQ(run.lines[4].at("error").at("message"), "File not found");
}

}  // namespace
