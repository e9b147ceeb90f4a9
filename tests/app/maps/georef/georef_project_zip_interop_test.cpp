// The collection ZIP as the outside ZIP tools see it: sound for `unzip -t`, entries in order for
// `zipinfo -1`.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <sstream>

#include "georef_projects_support.h"
#include "maps/georef/georef_project_zip.h"

using namespace quillmark::georef;
using georef_test::bytesOf;
using georef_test::sampleMap;

namespace {

// The exit code starts at -1, so a tool that did not run to a normal end cannot look like a
// success.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // False both when the program cannot be started and when it runs over a minute. Either way the
    // default result comes back with no output.
    if (!process.waitForFinished(60000)) return {};
    // A crashed tool has no meaningful exit code, so it is reported as -1. Error output follows
    // the normal output, to be shown when a check fails.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString() +
                process.readAllStandardError().toStdString()};
}

// A final line break adds no empty element: "a\nb\n" gives two lines, which lets the result be
// compared directly with the entry list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

}  // namespace

TEST(GeorefProjectZipInterop, OutsideToolsAcceptCollectionAndMapZips) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<GeorefMapEntry> maps = {sampleMap(0, true), sampleMap(1)};
    maps[0].kmz = bytesOf("kmz-0");
    maps[1].overview = bytesOf("png-1");
    const std::string collection = dir.filePath("project.zip").toStdString();
    const std::string single = dir.filePath("map.zip").toStdString();
    georef_test::writeFile(collection, encodeGeorefCollection(maps));
    georef_test::writeFile(single, encodeGeorefMapProject(maps[0]));

    struct Case {
        std::string path;
        std::vector<std::string> entries;
    };
    // Optional entries follow their own map, and collection.json closes the list. Map 0 has a KMZ
    // but no overview, map 1 the reverse. The single map ZIP leaves the KMZ out although that map
    // has one.
    const Case cases[] = {
        {collection,
         {"maps/0.zip", "ready/0.kmz", "maps/1.zip", "overview/1.png", "collection.json"}},
        {single, {"project.json", "preview.png", "source.bin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ToolRun test = runTool("unzip", {"-t", QString::fromStdString(c.path)});
        EXPECT_EQ(test.exitCode, 0) << test.output;
        EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;
        const ToolRun list = runTool("zipinfo", {"-1", QString::fromStdString(c.path)});
        EXPECT_EQ(list.exitCode, 0) << list.output;
        EXPECT_EQ(lines(list.output), c.entries);
    }
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
