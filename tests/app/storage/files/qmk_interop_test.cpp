// Bundles as the outside ZIP tools see them: `unzip -t` finds every entry sound and `zipinfo`
// lists exactly the entries the bundle names, in order.
#include <QProcess>
#include <QStringList>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

#include "storage/files/qmk_bundle.h"
#include "storage_test_support.h"

using namespace quillmark;
using namespace quillmark::testing;

namespace {

// The default exit code of -1 also stands for a program that did not finish or ended abnormally,
// so a check against 0 fails for those as well.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

// Arguments are passed as a list with no shell between, so a path such as "no sources.qmk" stays
// one argument despite its space. Standard error follows standard output in the result, which puts
// a tool's complaints into the failure messages.
ToolRun runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // A program that could not be started also makes this wait return false, so a machine without
    // the tool gives exit code -1 and empty output. The wait ends after 60 seconds.
    if (!process.waitForFinished(60000)) return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString() +
                process.readAllStandardError().toStdString()};
}

void writeBundle(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Building the string from iterators keeps zero bytes, which a bundle may hold.
    writeWhole(path, std::string(bytes.begin(), bytes.end()));
}

TEST(QmkBundleInterop, OutsideToolsAcceptTheBundleAndListItsEntriesInOrder) {
    ensureCoreApp();
    TemporaryHome home;
    const auto document = nlohmann::ordered_json::parse(
        R"({"version":"qmk-measure-v1","projectName":"দাগ ১২","plots":[]})");
    struct Case {
        const char* name;
        storage::QmkSourceFiles sources;
        std::vector<std::string> entries;
    };
    // The second row joins a large, highly repetitive file with one of three bytes, and a name
    // holding a space with a Bengali name in a subfolder. Its expected list puts the sources
    // first, in the order given and under "sources/", then the document, then the manifest.
    const Case cases[] = {
        {"no sources", {}, {"document.json", "manifest.json"}},
        {"with sources",
         {{"map 1.png", std::vector<std::uint8_t>(200000, 0x42)}, {"scans/নকশা.tif", {1, 2, 3}}},
         {"sources/map 1.png", "sources/scans/নকশা.tif", "document.json", "manifest.json"}},
    };
    for (const Case& c : cases) {
        const std::string path = home.path() + "/" + c.name + ".qmk";
        writeBundle(path, storage::writeMeasureBundle(document, "0123456789abcdef0123456789abcdef",
                                                      "দাগ ১২", c.sources));
        const ToolRun test = runTool("unzip", {"-t", QString::fromStdString(path)});
        EXPECT_EQ(test.exitCode, 0) << c.name << "\n" << test.output;
        EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;

        // With -1 zipinfo prints bare names, one to a line, without header or totals.
        const ToolRun list = runTool("zipinfo", {"-1", QString::fromStdString(path)});
        ASSERT_EQ(list.exitCode, 0) << c.name << "\n" << list.output;
        std::vector<std::string> names;
        std::size_t start = 0;
        // For "a\nb\n" the start moves 0, 2, 4 and the loop ends at size 4, so the closing newline
        // adds no empty name. If the last line has no newline, end is npos; the oversized count is
        // clipped by substr to the rest of the text, and the break stops start from wrapping round
        // to 0.
        while (start < list.output.size()) {
            const std::size_t end = list.output.find('\n', start);
            names.push_back(list.output.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        EXPECT_EQ(names, c.entries) << c.name;

        // Deflate at the fastest level ("defF") for every entry, as the tools report it.
        const ToolRun verbose = runTool("zipinfo", {QString::fromStdString(path)});
        // Each entry's line in the long listing names its method once, so the count must match the
        // entries: 2 for the first row, 4 for the second.
        std::size_t deflated = 0;
        for (std::size_t at = verbose.output.find(" defF "); at != std::string::npos;
             at = verbose.output.find(" defF ", at + 1)) {
            ++deflated;
        }
        EXPECT_EQ(deflated, c.entries.size()) << verbose.output;
    }
}

// A document packed a piece at a time is as sound to the outside tools as one packed whole.
TEST(QmkBundleInterop, APiecedDocumentIsSoundToTheOutsideTools) {
    ensureCoreApp();
    TemporaryHome home;
    // The text is shared because both the factory below and each reader it makes hold on to it,
    // while the test still needs it for the final comparison.
    auto text = std::make_shared<std::string>("[");
    // The numbers run 0, 7, 14 up to 1399993, giving about 1.4 million characters, so the document
    // spans some 350 pieces.
    for (int i = 0; i < 200000; ++i) *text += (i ? "," : "") + std::to_string(i * 7);
    *text += "]";
    // This is a factory: each call makes a reader with its own position, so the text can be read
    // from the start more than once.
    const storage::QmkTextPieces pieces = [text] {
        auto at = std::make_shared<std::size_t>(0);
        return std::function<bool(std::string&)>([text, at](std::string& out) {
            // The test must come before the append, which throws for a position past the end. The
            // last piece is cut short by append, yet the position still moves by 4099 and so
            // passes the size; the next call then returns false and adds nothing.
            if (*at >= text->size()) return false;
            out.append(*text, *at, 4099);
            *at += 4099;
            return true;
        });
    };
    const std::string path = home.path() + "/pieced.qmk";
    writeBundle(path, storage::writeMeasureBundlePieces(pieces, "0123456789abcdef0123456789abcdef",
                                                        "দাগ ১২"));
    const ToolRun test = runTool("unzip", {"-t", QString::fromStdString(path)});
    EXPECT_EQ(test.exitCode, 0) << test.output;
    EXPECT_NE(test.output.find("No errors detected"), std::string::npos) << test.output;
    // With -p unzip writes just the entry's content to standard output. Since runTool adds
    // standard error to it, this equality also fails if the tool prints any message.
    const ToolRun shown = runTool("unzip", {"-p", QString::fromStdString(path), "document.json"});
    EXPECT_EQ(shown.output, *text);
    const ToolRun verbose = runTool("zipinfo", {QString::fromStdString(path)});
    EXPECT_NE(verbose.output.find(" defF "), std::string::npos) << verbose.output;
}

// The other direction: an archive packed by the command-line zip tool must open in the app's own
// reader.
TEST(QmkBundleInterop, ArchivesOfTheZipToolAreRead) {
    ensureCoreApp();
    TemporaryHome home;
    const std::string folder = home.path() + "/made";
    writeWhole(folder + "/document.json", R"({"version":"qmk-measure-v1","plots":[]})");
    writeWhole(
        folder + "/manifest.json",
        R"({"format":"quillmark-project","schemaVersion":1,"projectId":"p","toolSlug":"measure-primer","projectName":"x","savedAt":"2026-01-01T00:00:00Z","documentPath":"document.json","sourcePaths":["sources/a.png"]})");
    writeWhole(folder + "/sources/a.png", std::string(5000, 'z'));
    QProcess zip;
    zip.setWorkingDirectory(QString::fromStdString(folder));
    // The manifest is put first and the document last, unlike the order the app writes, and -r
    // adds an entry for the "sources" folder itself. The reader has to cope with both.
    zip.start("zip", {"-r", "-q", "../made.qmk", "manifest.json", "sources", "document.json"});
    ASSERT_TRUE(zip.waitForFinished(60000));
    ASSERT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
    const std::string bytes = readWhole(home.path() + "/made.qmk");
    // The span only views the bytes, so the string has to live through the call.
    const storage::QmkBundle bundle = storage::readQmkBundleBytes(
        std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    // Comparing the dumped text also checks key order: "version" stays before "plots", where
    // sorted keys would be the other way round.
    EXPECT_EQ(bundle.document.dump(), R"({"version":"qmk-measure-v1","plots":[]})");
    EXPECT_EQ(bundle.manifest["sourcePaths"].dump(), R"(["sources/a.png"])");
}

}  // namespace
