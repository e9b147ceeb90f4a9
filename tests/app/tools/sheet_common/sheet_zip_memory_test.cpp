// Sheet project archives made to exhaust memory: about 1.5 MB that declare about 1.5 GB of
// sheets, or a document declared far larger than any project's, are refused by their declared
// sizes before anything is inflated. Each reading runs in a child process whose address space
// may grow by much less than such an archive would unpack to; a real project of some size still
// opens there.

#include <gtest/gtest.h>

#include <random>

#include "sheet_fixtures.h"
#include "shell/common/zip_reader.h"
#include "tests/app/storage/files/zip_fixture.h"
#include "tests/support/address_space_cap.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {
namespace {

using namespace testing_fixtures;
using quillmark::testing::FixtureEntry;
using quillmark::testing::zeroBombEntry;
using Bytes = std::vector<std::uint8_t>;

// Far below the 1.5 GB the bombs would unpack to, well above what a refusal needs.
constexpr std::uint64_t kHeadroom = 192ull << 20;

// The reader's own message, "opened <name>" when the archive opened, or what else escaped.
std::string openingOf(const Bytes& archive, bool splice) {
    try {
        if (splice) return "opened " + openSheetProjectZip(archive).project.name;
        return "opened " + readProjectZip(archive).project.name;
    } catch (const SheetFormatError& error) {
        return error.what();
    }
}

std::string projectJsonOf(const Bytes& archive) {
    const ZipReader reader(archive, 100);
    for (const ZipEntry& entry : reader.entries()) {
        if (entry.name == "project.json") {
            const Bytes bytes = reader.read(entry);
            return std::string(bytes.begin(), bytes.end());
        }
    }
    return {};
}

struct BombCase {
    const char* name;
    std::vector<FixtureEntry> (*entries)(const std::string& document);
};

class SheetZipBomb : public ::testing::TestWithParam<BombCase> {};

TEST_P(SheetZipBomb, IsRefusedByItsDeclaredSizesWithinTheCap) {
    if (!quillmark::test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizer build";
    const std::string document = projectJsonOf(writeSheetProjectZip(fullRescalerProject()));
    ASSERT_FALSE(document.empty());
    const Bytes archive = quillmark::testing::buildZip(GetParam().entries(document));
    ASSERT_LT(archive.size(), 2u << 20) << "the bomb is meant to be small";
    for (const bool splice : {false, true}) {
        const auto run = quillmark::test::runUnderAddressSpaceCap(
            kHeadroom, [&] { return openingOf(archive, splice); });
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.answer, texts::kZipTooBig) << (splice ? "Map Splice" : "Rescaler");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SheetZipBomb,
    ::testing::Values(
        // Each sheet below what one entry may hold, together three times what all may.
        BombCase{"twoSheetsOf750MiB",
                 [](const std::string& document) {
                     return std::vector<FixtureEntry>{zeroBombEntry("sources/map1.pdf", 750),
                                                      zeroBombEntry("sources/map2.png", 750),
                                                      FixtureEntry("project.json", document)};
                 }},
        // One sheet above all an archive may unpack to.
        BombCase{"oneSheetOf600MiB",
                 [](const std::string& document) {
                     return std::vector<FixtureEntry>{zeroBombEntry("sources/map1.pdf", 600),
                                                      FixtureEntry("project.json", document)};
                 }},
        // Many entries that each look harmless.
        BombCase{"manySmallSheets",
                 [](const std::string& document) {
                     std::vector<FixtureEntry> entries;
                     for (int i = 0; i < 40; ++i)
                         entries.push_back(
                             zeroBombEntry("sources/extra" + std::to_string(i) + ".png", 20));
                     entries.emplace_back("project.json", document);
                     return entries;
                 }},
        // A document that would be parsed whole: refused by its declared size alone.
        BombCase{"documentOf100MiB",
                 [](const std::string&) {
                     return std::vector<FixtureEntry>{zeroBombEntry("project.json", 100)};
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SheetZipMemory, AProjectOfSomeSizeStillOpensWithinTheCap) {
    if (!quillmark::test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizer build";
    SheetProject project = fullRescalerProject();
    // Sheets of 24 MiB each that do not compress, as scans do not.
    std::mt19937 random(20270107);
    for (SheetLayer& sheet : project.maps) {
        std::string content(24u << 20, '\0');
        for (char& c : content) c = static_cast<char>(random());
        sheet.source->setBytes(bytesOf(content));
    }
    const Bytes archive = writeSheetProjectZip(project);
    ASSERT_GT(archive.size(), 48u << 20);
    const auto run = quillmark::test::runUnderAddressSpaceCap(
        kHeadroom, [&] { return openingOf(archive, false); });
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.answer, "opened " + project.name);
}

TEST(ZipDeclaredSizes, TheFirstLimitBrokenInEntryOrder) {
    const auto entry = [](std::string name, std::uint64_t size) {
        ZipEntry e;
        e.name = std::move(name);
        e.size = size;
        return e;
    };
    using quillmark::ZipLimitBreach;
    struct Case {
        std::vector<ZipEntry> entries;
        ZipLimitBreach breach;
    };
    const ZipUnpackLimits limits{100, 250};
    const Case cases[] = {
        {{}, ZipLimitBreach::none},
        {{entry("a", 100), entry("b", 100), entry("c", 50)}, ZipLimitBreach::none},
        {{entry("a", 101)}, ZipLimitBreach::entryTooLarge},
        {{entry("a", 100), entry("b", 100), entry("c", 51)}, ZipLimitBreach::totalTooLarge},
        {{entry("a", 100), entry("b", 100), entry("c", 51), entry("d", 999)},
         ZipLimitBreach::totalTooLarge},
        // Folders count nothing, whatever they declare.
        {{entry("dir/", 999), entry("a", 100)}, ZipLimitBreach::none},
        // Declared sizes whose sum would overflow are caught, not wrapped around.
        {{entry("a", 90), entry("b", UINT64_MAX - 10)}, ZipLimitBreach::entryTooLarge},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkDeclaredSizes(c.entries, limits), c.breach) << c.entries.size();
    }
    const ZipUnpackLimits totalOnly{.maxTotalBytes = 250};
    EXPECT_EQ(
        checkDeclaredSizes(std::vector{entry("a", 200), entry("b", UINT64_MAX - 10)}, totalOnly),
        ZipLimitBreach::totalTooLarge);
}

}  // namespace
}  // namespace quillmark::sheets
