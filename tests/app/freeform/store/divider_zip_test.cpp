// The Freeform project file: its name, manifest and byte layout, and that outside ZIP tools and
// the program's own reader open it.

#include "freeform/store/divider_zip.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <fstream>

#include "shell/common/zip_reader.h"
#include "tests/support/outside_tools.h"

namespace quillmark::freeform {
namespace {

// Pins down how a Freeform project travels as a ZIP file. The tests follow the pieces in the order
// they are combined: the file name, the DOS timestamp, the JSON manifest, then the archive bytes
// around it. The byte layout is checked by fixed offsets and through ZipReader, and a finished
// file is handed to the unzip program, so an error shared by writer and reader would still show.
std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // Bytes are little-endian. The top byte is cast first because a byte promotes to int, and
    // shifting 0x80 or more left by 24 does not fit a signed int. The caller must leave four bytes
    // from the offset on.
    return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
           (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

TEST(DividerZip, FileNames) {
    struct Case {
        std::string name;
        std::string expected;
    };
    // A run of replaced characters becomes one underscore, so "///" gives "_" plus "_divider.zip".
    // Hyphens stay, the stem is cut at 60 characters, and an empty name falls back to "project".
    const Case cases[] = {
        {"জমি/ভাগ: ১", "জমি_ভাগ_১_divider.zip"},
        {"", "project_divider.zip"},
        {"///", "__divider.zip"},
        {"Plot 7 (north)", "Plot_7_north__divider.zip"},
        {std::string(70, 'a'), std::string(60, 'a') + "_divider.zip"},
        {"Quillmark-Project", "Quillmark-Project_divider.zip"},
    };
    for (const Case& c : cases) EXPECT_EQ(dividerZipFileName(c.name), c.expected) << c.name;
}

TEST(DividerZip, NamesFromFileNames) {
    // Outer spaces go and the suffix matches in any letter case, while the space inside the name
    // stays.
    EXPECT_EQ(projectNameFromFileName(" Plot 7_DIVIDER.ZIP "), "Plot 7");
    EXPECT_EQ(projectNameFromFileName("দাগ ১২_divider.zip"), "দাগ ১২");
    EXPECT_EQ(projectNameFromFileName("plain.json"), "plain.json");
    EXPECT_EQ(projectNameFromFileName("_divider.zip"), "");
}

TEST(DividerZip, DosTimeAndDate) {
    const std::uint32_t value = dosDateTime(2026, 12, 17, 14, 7, 59);
    // DOS time counts in two-second steps, so 59 seconds is stored as 29: 28672 + 224 + 29 =
    // 28925.
    EXPECT_EQ(value & 0xFFFF, 14u * 2048 + 7 * 32 + 29);
    // The date sits in the high half with years counted from 1980: 46 * 512 + 384 + 17 = 23953.
    EXPECT_EQ(value >> 16, (2026u - 1980) * 512 + 12 * 32 + 17);
}

TEST(DividerZip, ManifestKeepsItsKeyOrderAndDropsMapsAndDeviceFiles) {
    const Json data = {{"projectId", "project-1"},
                       {"points", Json::array({Json{{"x", 1}, {"y", 2}}})},
                       {"mapDocuments", Json::array({Json{{"id", "m"}}})},
                       {"deviceFiles", Json{{"দাগ ১২", "file:///store/Quillmark/a.zip"}}},
                       {"customKey", "kept"}};
    const Json manifest = dividerManifest(data, "দাগ ১২", 1765000000000);
    std::vector<std::string> keys;
    // Keys are collected by iterating, since comparing two Json objects would not show the order
    // plainly.
    for (auto it = manifest.begin(); it != manifest.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "version", "name", "savedAt", "data"}));
    EXPECT_EQ(manifest["type"], "quillmark-project");
    EXPECT_TRUE(manifest["version"].is_number_integer());
    EXPECT_EQ(manifest["savedAt"], 1765000000000);
    EXPECT_EQ(manifest["data"]["mapDocuments"], Json::array());
    EXPECT_EQ(manifest["data"]["storageMode"], "drawing-only");
    // The places of this computer's own copies stay home; other keys travel.
    EXPECT_FALSE(manifest["data"].contains("deviceFiles"));
    EXPECT_EQ(manifest["data"]["customKey"], "kept");
}

TEST(DividerZip, LayoutIsOneStoredEntryWithAFiftyEightByteDirectory) {
    const std::string text = R"({"a":1})";
    const std::vector<std::uint8_t> data(text.begin(), text.end());
    const auto zip = writeStoredZip("project.json", data, dosDateTime(2026, 1, 2, 3, 4, 6));
    // A local header of 30, the 12-character name, 7 data bytes, a directory record of 46 plus the
    // name again, and an end record of 22 make 129 bytes.
    ASSERT_EQ(zip.size(), 30 + 12 + data.size() + 46 + 12 + 22);
    EXPECT_EQ(read32(zip, 0), 0x04034B50u);
    // The end record can be found by counting back 22 bytes because the archive carries no
    // trailing comment.
    const std::size_t end = zip.size() - 22;
    EXPECT_EQ(read32(zip, end), 0x06054B50u);
    // Offset 12 of the end record holds the directory size, 46 + 12. Offset 16 holds where the
    // directory starts, here 30 + 12 + 7 = 49.
    EXPECT_EQ(read32(zip, end + 12), 58u);
    EXPECT_EQ(read32(zip, end + 16), 30u + 12 + data.size());

    ZipReader reader(zip, 4);
    ASSERT_EQ(reader.entries().size(), 1u);
    EXPECT_EQ(reader.entries()[0].name, "project.json");
    // Method 0 means stored, so the entry's bytes are the data itself.
    EXPECT_EQ(reader.entries()[0].method, 0);
    EXPECT_EQ(reader.read(reader.entries()[0]), data);
}

TEST(DividerZip, OutsideZipToolsOpenTheProjectFile) {
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    if (unzip.isEmpty()) QM_OUTSIDE_TOOL_MISSING("unzip");
    const Json data = {{"projectId", "project-7"}, {"points", Json::array({Json{{"x", 3}}})}};
    const auto zip = buildDividerZip(data, "জমি ভাগ");
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("a_divider.zip")).toStdString();
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before unzip starts.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));

    QProcess test;
    // With -t, unzip reads each entry and checks it against its CRC, which the offset checks above
    // do not cover.
    test.start(unzip, {QStringLiteral("-t"), QString::fromStdString(path)});
    ASSERT_TRUE(test.waitForFinished(30000));
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().toStdString();

    QProcess extract;
    // With -p, unzip writes just the entry's contents to standard output, so the output can be
    // parsed as JSON directly.
    extract.start(unzip, {QStringLiteral("-p"), QString::fromStdString(path),
                          QStringLiteral("project.json")});
    ASSERT_TRUE(extract.waitForFinished(30000));
    const Json manifest = Json::parse(extract.readAllStandardOutput().toStdString());
    EXPECT_EQ(manifest["name"], "জমি ভাগ");
    EXPECT_EQ(manifest["data"]["projectId"], "project-7");
    EXPECT_EQ(manifest["data"]["points"][0]["x"], 3);
}

}  // namespace
}  // namespace quillmark::freeform
