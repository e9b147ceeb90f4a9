// Older QME projects, bare or zipped, become measuring project maps; each fault is refused with its
// own message, and an imported project opens in the editor as a new, unsaved project.

#include "primer_measure/cadopen/legacy_qme_import.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <regex>

#include "primer_measure/document/store_names.h"
#include "storage/core/storage_errors.h"
#include "storage/primer_store/measure_start.h"
#include "tests/app/primer_measure/document/state_test_support.h"
#include "tests/app/storage/files/zip_fixture.h"

namespace quillmark::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::ordered_json;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

const std::string kPlots =
    R"({"version":"qme-v1","serverId":7,"projectKey":"k","serverProjectId":"s","nativeProjectUri":"content://x","qmkProjectId":"old","projectName":"পুরনো","plots":[{"points":[{"x":0,"y":0},{"x":3,"y":0},{"x":3,"y":4}]}],"feetPerPixel":0.5})";

// The import's answer as JSON text, or the message of its refusal.
std::string importText(const Bytes& bytes) {
    try {
        return primer::importLegacyQme(bytes, [] { return std::string(32, 'a'); }).dump();
    } catch (const storage::StorageFormatError& error) {
        return error.what();
    }
}

TEST(LegacyQmeImport, BareAndZippedDocumentsBecomeMeasuringProjects) {
    const std::string expected =
        R"({"version":"qmk-measure-v1","projectName":"পুরনো","plots":[{"points":[{"x":0,"y":0},{"x":3,"y":0},{"x":3,"y":4}]}],"feetPerPixel":0.5,"nativeLegacyFormat":"qme-v1","qmkProjectId":")" +
        std::string(32, 'a') + R"("})";
    EXPECT_EQ(importText(bytesOf(kPlots)), expected);
    // A folder entry does not count, and the name is compared in lower case.
    EXPECT_EQ(importText(buildZip({{"old/", ""}, {"old/PROJECT.QME", kPlots}})), expected);
    EXPECT_EQ(importText(buildZip({{"p.qme", kPlots, false}})), expected);
    // Only an image is a drawing too.
    const Json image = Json::parse(
        importText(bytesOf(R"({"version":"qme-v2","imageDataUrl":"data:image/png;base64,AA=="})")));
    EXPECT_EQ(image["nativeLegacyFormat"], "qme-v2");

    // Without a given id the project gets a fresh one.
    const Json fresh = primer::importLegacyQme(bytesOf(kPlots));
    const Json again = primer::importLegacyQme(bytesOf(kPlots));
    EXPECT_TRUE(
        std::regex_match(fresh["qmkProjectId"].get<std::string>(), std::regex("[0-9a-f]{32}")));
    EXPECT_NE(fresh["qmkProjectId"], again["qmkProjectId"]);
}

TEST(LegacyQmeImport, EachFaultHasItsMessage) {
    const std::string many = "পুরনো প্রজেক্টে অতিরিক্ত ফাইল";
    const std::string oneFile = "ZIP-এ একটি Primer Measure QME ফাইল থাকতে হবে";
    const std::string tooBig = "পুরনো প্রজেক্ট অতিরিক্ত বড়";
    const std::string damaged = "পুরনো ZIP ফাইল ক্ষতিগ্রস্ত";
    const std::string noDrawing = "পুরনো প্রজেক্টে নকশা নেই";
    const std::string notQme = "Primer Measure QME প্রজেক্ট নয়";

    std::vector<FixtureEntry> sixtyFive;
    for (int i = 0; i < 64; ++i) sixtyFive.push_back({"f" + std::to_string(i) + "/", ""});
    sixtyFive.push_back({"p.qme", kPlots});
    std::vector<FixtureEntry> sixtyFour(sixtyFive.begin() + 1, sixtyFive.end());

    const std::uint32_t wrongCrc = 0x12345678;
    const std::pair<Bytes, std::string> cases[] = {
        {buildZip(sixtyFive), many},
        {buildZip({{"a.qme", kPlots}, {"b.qme", kPlots}}), oneFile},
        {buildZip({{"a.qme", kPlots}, {"notes.txt", "x"}}), oneFile},
        {buildZip({{"a.json", kPlots}}), oneFile},
        {buildZip({{"empty/", ""}}), oneFile},
        {buildZip({{"a.qme", "", false}}), tooBig},
        {buildZip({{"a.qme", kPlots, true, std::nullopt, wrongCrc}}), damaged},
        {buildZip({{"a.qme", kPlots, false, static_cast<std::uint32_t>(kPlots.size() - 1)}}),
         damaged},
        {bytesOf(R"({"version":"qme","projectName":"x"})"), noDrawing},
        {bytesOf(R"({"version":"qme","plots":{}})"), noDrawing},
        {bytesOf(R"([{"version":"qme"}])"), notQme},
        {bytesOf(R"({"version":"qmk-measure-v1","plots":[]})"), notQme},
        {bytesOf(R"({"plots":[]})"), notQme},
    };
    for (const auto& [bytes, message] : cases) EXPECT_EQ(importText(bytes), message) << message;
    // Sixty-four entries with one file are fine.
    EXPECT_EQ(Json::parse(importText(buildZip(sixtyFour)))["version"], "qmk-measure-v1");
    // Text that is not UTF-8 or not JSON is refused with a format error of its own, and so is a
    // number no double holds.
    for (const Bytes& bad : {Bytes{'{', 0xC3, 0x28, '}'}, bytesOf("{\"version\":"),
                             bytesOf(R"({"version":"qme","plots":[],"feetPerPixel":1e999})")}) {
        EXPECT_THROW(primer::importLegacyQme(bad), storage::StorageFormatError);
    }
}

TEST(LegacyQmeImport, TheSizeLimitIsInclusive) {
    // Spaces before the document keep it valid JSON at exactly the limit.
    Bytes bytes(primer::kLegacyQmeMaxBytes - kPlots.size(), ' ');
    bytes.insert(bytes.end(), kPlots.begin(), kPlots.end());
    ASSERT_EQ(bytes.size(), primer::kLegacyQmeMaxBytes);
    EXPECT_EQ(Json::parse(importText(bytes))["nativeLegacyFormat"], "qme-v1");
    bytes.push_back(' ');
    EXPECT_EQ(importText(bytes), "পুরনো প্রজেক্ট অতিরিক্ত বড়");
}

class LegacyQmeOpening : public StateFixture {};

TEST_F(LegacyQmeOpening, AnImportedProjectOpensAsANewMeasuringProject) {
    // The editor held a stored project: the import must never be saved over it.
    editor->documentUri = "file:///store/kept.qmk";
    editor->documentOpen = false;
    primer_store::MeasureStartServices services;
    storage::PickedFile file;
    file.name = "old.zip";
    file.bytes = buildZip({{"PROJECT.QME", kPlots}});
    file.uri = "file:///downloads/old.zip";
    file.writable = true;
    services.pickFile = [file](std::vector<std::string>) {
        return framework::readyFuture(std::optional<storage::PickedFile>(file));
    };
    services.convertLegacy = primer::importLegacyQmeForEditor;
    auto done = primer_store::importMeasureProject(editor, services);
    ASSERT_TRUE(pumpUntil([&] { return done.isCompleted(); }));
    EXPECT_TRUE(done.value()) << editor->lastError.value_or(QString()).toStdString();
    EXPECT_TRUE(editor->documentOpen);
    ASSERT_EQ(editor->document.items.size(), 1u);
    EXPECT_EQ(editor->document.items.front().points,
              (std::vector<std::pair<double, double>>{{0, 0}, {3, 0}, {3, 4}}));
    EXPECT_EQ(editor->document.feetPerPixel, 0.5);
    EXPECT_EQ(editor->document.projectMap["nativeLegacyFormat"], "qme-v1");
    EXPECT_FALSE(editor->documentUri.has_value());
    EXPECT_FALSE(editor->lastError.has_value());

    // A refused file shows its message and opens nothing.
    file.bytes = buildZip({{"a.qme", kPlots}, {"b.qme", kPlots}});
    editor->documentOpen = false;
    editor->document.items.clear();
    services.pickFile = [file](std::vector<std::string>) {
        return framework::readyFuture(std::optional<storage::PickedFile>(file));
    };
    auto refused = primer_store::importMeasureProject(editor, services);
    ASSERT_TRUE(pumpUntil([&] { return refused.isCompleted(); }));
    EXPECT_FALSE(refused.value());
    EXPECT_EQ(
        editor->lastError,
        std::optional<QString>(QStringLiteral("ZIP-এ একটি Primer Measure QME ফাইল থাকতে হবে")));
    EXPECT_TRUE(editor->document.items.empty());
}

}  // namespace
}  // namespace quillmark::testing
