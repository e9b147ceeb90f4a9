/*
 * Checks how a file from outside the app gets its ExternalFileKind from its name and leading
 * content, and pins the helpers around that choice: the KMZ byte test, the file stem and the
 * refusal texts. Small builders make names and bytes in memory, tables of KindCase rows pair them
 * with an expected kind, and a loop sends each row through fileOf into classifyExternalFile. The
 * tests share no mutable state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/files/qmk_bundle.h"
#include "storage/files/zip_writer.h"
#include "storage/handoffs/cad_format_sniff.h"
#include "storage/handoffs/external_file_router.h"

namespace quillmark {
namespace {

// Copies the content by iterator range, so zero bytes inside an archive survive and the size stays
// exact.
storage::PickedFile fileOf(const std::string& name, const std::string& content) {
    storage::PickedFile file;
    file.name = name;
    file.bytes.assign(content.begin(), content.end());
    return file;
}

// Fakes just the start of a ZIP. The 4-byte signature plus 26 zero bytes fill the 30-byte local
// header, so the entry name starts at offset 30. The header's own name length stays zero, so a
// check can find the name only by looking at the raw bytes. zipWith("doc.kml") gives 4 + 26 + 7 +
// 16 = 53 bytes.
std::string zipWith(const std::string& entryName) {
    std::string bytes = "PK\x03\x04";
    bytes += std::string(26, '\0');
    bytes += entryName;
    bytes += std::string(16, 'x');
    return bytes;
}

// Rows are filled by position, so the field order must match the tables. The label is a bare
// pointer and must be a literal, while name and content own their text because some rows build it
// from temporaries.
struct KindCase {
    const char* label;
    std::string name;
    std::string content;
    ExternalFileKind kind;
};

// Rows come in contrasting pairs: a .qmk name wins even with empty content, while a .pdf,
// otherwise unsupported, becomes dxf once its content holds the word SECTION.
TEST(ExternalFileKindTest, RoutesByExtensionThenContentInTheTablesOrder) {
    // SECTION sits at offset 4 here and at offset 10 behind the csv row's "1,2,3" line, well
    // inside the first 256 bytes. The "far" row puts it at offset 300, where it must no longer
    // count.
    const std::string dxf = "  0\nSECTION\n  2\nHEADER\n";
    const std::vector<KindCase> cases = {
        {"bundle", "project.qmk", "PK", ExternalFileKind::qmkBundle},
        {"bundle upper case", "project.QMK", "", ExternalFileKind::qmkBundle},
        {"kmz", "map.kmz", "PK", ExternalFileKind::kmzOrKml},
        {"kml", "map.KML", "<kml/>", ExternalFileKind::kmzOrKml},
        {"zip holding kml", "map.zip", zipWith("doc.kml"), ExternalFileKind::kmzOrKml},
        {"zip without kml", "old.zip", zipWith("project.qme"), ExternalFileKind::legacyProject},
        {"qme", "old.qme", "{}", ExternalFileKind::legacyProject},
        {"dxf upper case", "PLAN.DXF", dxf, ExternalFileKind::dxf},
        {"dwg content in txt", "points.txt", "AC1018\x00\x00", ExternalFileKind::dwg},
        {"section word in csv", "points.csv", "1,2,3\n" + dxf, ExternalFileKind::dxf},
        {"binary dxf", "a.bin", "AutoCAD Binary DXF\r\n", ExternalFileKind::dxf},
        {"dwg by name", "drawing.dwg", "not a tag", ExternalFileKind::dwg},
        {"dxf by name", "drawing.dxf", "", ExternalFileKind::dxf},
        {"AC10 without digits", "a.txt", "AC10xx", ExternalFileKind::surveyPoints},
        {"no extension, not cad", "points", "1,2500000,600000", ExternalFileKind::surveyPoints},
        {"intersection is not a section", "road.csv", "INTERSECTION,1,2",
         ExternalFileKind::surveyPoints},
        {"section past 256 bytes", "far.txt", std::string(300, ' ') + "SECTION",
         ExternalFileKind::surveyPoints},
        {"pts", "a.pts", "1 2 3", ExternalFileKind::surveyPoints},
        {"xyz", "a.xyz", "1 2 3", ExternalFileKind::surveyPoints},
        {"asc", "a.asc", "1 2 3", ExternalFileKind::surveyPoints},
        {"tar.gz", "backup.tar.gz", "\x1f\x8b", ExternalFileKind::unsupported},
        {"pdf", "deed.pdf", "%PDF-1.7", ExternalFileKind::unsupported},
        {"pdf holding section", "deed.pdf", "%PDF SECTION", ExternalFileKind::dxf},
    };
    for (const KindCase& c : cases) {
        // EXPECT lets the loop go on after a mismatch, and the label tells which row failed.
        EXPECT_EQ(classifyExternalFile(fileOf(c.name, c.content)), c.kind) << c.label;
    }
}

TEST(ExternalFileKindTest, KmzNeedsThirtyBytesStartingWithPk) {
    // 6 + 23 = 29 bytes, one short of the limit; the "x" added below makes exactly 30 and flips
    // the result.
    std::string short29 = "PK.kml" + std::string(23, 'x');
    ASSERT_EQ(short29.size(), 29u);
    const auto bytes = [](const std::string& s) {
        return std::vector<std::uint8_t>(s.begin(), s.end());
    };
    EXPECT_FALSE(isKmzBytes(bytes(short29)));
    EXPECT_TRUE(isKmzBytes(bytes(short29 + "x")));
    // 36 bytes and a .kml name, so only the wrong first letter can cause the refusal.
    EXPECT_FALSE(isKmzBytes(bytes("XK.kml" + std::string(30, 'x'))));
    // 46 bytes with the right start, but the text holds .kmz and not .kml, so length and prefix
    // alone are not enough.
    EXPECT_FALSE(isKmzBytes(bytes("PK" + std::string(40, 'x') + ".kmz")));
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The span owns nothing, so the caller's buffer has to outlive the use of the entry. kmzArchive
// keeps both buffers in named locals until packing is done.
storage::ZipWriteEntry zipEntry(const std::string& name, std::span<const std::uint8_t> bytes) {
    storage::ZipWriteEntry entry;
    entry.name = name;
    entry.bytes = bytes;
    return entry;
}

// A real KMZ archive: the KML document and an overlay picture.
std::string kmzArchive() {
    const auto kml = bytesOf("<kml><Document><GroundOverlay/></Document></kml>");
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0, 1, 2, 3};
    const auto bytes =
        storage::packZipArchive({zipEntry("doc.kml", kml), zipEntry("files/overlay.png", png)});
    return std::string(bytes.begin(), bytes.end());
}

// Builds a bundle around a document with no plots; the source files are the only part a caller
// varies.
std::string measureBundle(const storage::QmkSourceFiles& sources) {
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["version"] = "qmk-measure-v1";
    document["plots"] = nlohmann::ordered_json::array();
    const auto bytes = storage::writeMeasureBundle(document, "p-1", "জমি", sources);
    return std::string(bytes.begin(), bytes.end());
}

// Only a ".zip" is looked into for KML; an archive under any other name goes where its name (or
// its CAD content) sends it, and that tool's reader refuses it with its own message.
TEST(ExternalFileKindTest, AKmzUnderAnotherNameGoesWhereItsNameSendsIt) {
    // The same archive bytes serve seven rows, so a different kind can only come from the name.
    // The last row turns this round: a bundle that really contains a .kml must still follow its
    // .qmk name.
    const std::string kmz = kmzArchive();
    const auto kml = bytesOf("<kml/>");
    const std::vector<KindCase> cases = {
        {"kmz named .qmk", "map.qmk", kmz, ExternalFileKind::qmkBundle},
        {"kmz named .qme", "map.qme", kmz, ExternalFileKind::legacyProject},
        {"kmz named .dxf", "map.dxf", kmz, ExternalFileKind::dxf},
        {"kmz named .DWG", "map.DWG", kmz, ExternalFileKind::dwg},
        {"kmz without extension", "map", kmz, ExternalFileKind::surveyPoints},
        {"kmz named .csv", "map.csv", kmz, ExternalFileKind::surveyPoints},
        {"kmz named .zip", "map.zip", kmz, ExternalFileKind::kmzOrKml},
        {"project bundle keeping a kml source", "plan.qmk",
         measureBundle({{"boundary.kml", kml}}), ExternalFileKind::qmkBundle},
    };
    for (const KindCase& c : cases) {
        EXPECT_EQ(classifyExternalFile(fileOf(c.name, c.content)), c.kind) << c.label;
    }
}

// A name without a dot comes back whole, and the Bengali name checks that its bytes are decoded
// correctly into a QString.
TEST(ExternalFileKindTest, StemDropsOnlyTheLastExtension) {
    EXPECT_EQ(fileStemOf("mouza.dxf"), QStringLiteral("mouza"));
    EXPECT_EQ(fileStemOf("backup.tar.gz"), QStringLiteral("backup.tar"));
    EXPECT_EQ(fileStemOf("points"), QStringLiteral("points"));
    EXPECT_EQ(fileStemOf("জমি ১.csv"), QStringLiteral("জমি ১"));
}

// The whole text is compared, so a curly quote or any changed word fails the test.
TEST(ExternalFileKindTest, RefusalTextsQuoteTheirHintsWithStraightQuotes) {
    EXPECT_EQ(kmzRefusalMessage(),
              QStringLiteral("KMZ/KML ফাইল Google Earth-এ খুলুন। মৌজা ম্যাপ দেখতে অ্যাপের "
                             "\"গুগল ম্যাপে মৌজা ম্যাপ\" ব্যবহার করুন।"));
    EXPECT_EQ(dwgRefusalMessage(),
              QStringLiteral("DWG ফাইল খোলা যায় না · AutoCAD-এ ফাইলটি খুলে \"Save As → AutoCAD "
                             "DXF (*.dxf)\" দিয়ে সেভ করুন, তারপর DXF খুলুন"));
}

}  // namespace
}  // namespace quillmark
