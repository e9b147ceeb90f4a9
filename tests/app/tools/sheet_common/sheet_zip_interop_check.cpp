// Sheet project archives as the outside ZIP tools see them: `unzip -t` finds every entry sound,
// `zipinfo` lists the entries in the container's order, and an archive packed by the `zip` tool
// opens.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "sheet_fixtures.h"
#include "tools/sheet_common/sheet_project_zip.h"

namespace quillmark::sheets {
namespace {

using namespace testing_fixtures;

// Checks both directions between the project's ZIP code and the command line tools. One test
// writes a packed project to disk for the tools to judge, the other has a tool pack a hand-made
// project folder that the reader then opens. Programs run through one helper that folds exit code
// and output into a single result, so a failed check can print what the tool said. Files pass
// through a temporary folder that each test owns and that goes away with it.
struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QString& folder = {}) {
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(program, arguments);
    // False when the program cannot be started as well as after 60 seconds, so a machine without
    // the tool gets exit code -1 and empty output.
    if (!process.waitForFinished(60000)) return {};
    // A crashed process has no meaningful exit code, so it too becomes -1 and cannot pass for 0.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString() +
                process.readAllStandardError().toStdString()};
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(SheetZipInterop, OutsideToolsAcceptTheArchive) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::vector<std::uint8_t> bytes = writeSheetProjectZip(fullRescalerProject());
    const QString path = folder.filePath("Rescaler-project.zip");
    writeFile(path, QByteArray(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size())));

    const ProgramRun test = runProgram("unzip", {"-t", path});
    EXPECT_EQ(test.exitCode, 0) << test.output;
    EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;
    // With -1 the listing is bare names, one to a line, so the whole output can be compared, order
    // included.
    const ProgramRun list = runProgram("zipinfo", {"-1", path});
    ASSERT_EQ(list.exitCode, 0) << list.output;
    EXPECT_EQ(list.output, "sources/map1.pdf\nsources/map2.png\nproject.json\n");
}

TEST(SheetZipInterop, ArchivePackedByTheZipToolOpens) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath("sources"));
    writeFile(folder.filePath("sources/map3.png"), QByteArray("scanned sheet"));
    SheetSourceFile source("scan.png", "image/png", bytesOf("scanned sheet"), 640, 480);
    Json record = source.toJson();
    // Must match the path the file gets inside the archive, which is relative to the folder zip
    // runs in.
    record["file"] = "sources/map3.png";
    Json doc = Json::parse(
        R"({"format":"quillmark-rescaler","schemaVersion":1,"maps":[{"id":3,"scale":1.5}]})");
    doc["maps"][0]["source"] = record;
    writeFile(folder.filePath("project.json"), QByteArray::fromStdString(doc.dump()));
    // -r also stores an entry for the folder "sources/" itself, which the reader has to accept; -X
    // leaves out extra file attributes.
    const ProgramRun packed =
        runProgram("zip", {"-r", "-X", "packed.zip", "sources", "project.json"}, folder.path());
    ASSERT_EQ(packed.exitCode, 0) << packed.output;

    QFile file(folder.filePath("packed.zip"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray archive = file.readAll();
    const SheetOpenResult opened =
        readProjectZip(std::span(reinterpret_cast<const std::uint8_t*>(archive.data()),
                                 static_cast<std::size_t>(archive.size())));
    ASSERT_EQ(opened.project.maps.size(), 1u);
    ASSERT_TRUE(opened.project.maps[0].source);
    EXPECT_EQ(*opened.project.maps[0].source->bytes(), *bytesOf("scanned sheet"));
    EXPECT_EQ(opened.project.maps[0].source->width, 640);
}

}  // namespace
}  // namespace quillmark::sheets
