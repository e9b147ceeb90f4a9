// Damaged project files: whatever is changed in the archive or in its document, opening either
// succeeds or fails with one of the readers' own errors, never anything else.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "sheet_fixtures.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_project_zip.h"

namespace quillmark::sheets {
namespace {

using namespace testing_fixtures;
using Bytes = std::vector<std::uint8_t>;

// "ok", "format", "type", or what else escaped.
template <class Fn>
std::string outcome(Fn&& open) {
    // The two reader errors are caught before std::exception, so that the general handler cannot
    // claim them. Its "other: " prefix is what both tests look for.
    try {
        open();
        return "ok";
    } catch (const SheetFormatError&) {
        return "format";
    } catch (const SheetTypeError&) {
        return "type";
    } catch (const std::exception& e) {
        return std::string("other: ") + e.what();
    }
}

TEST(SheetZipRobustness, DamagedArchiveBytes) {
    const Bytes original = writeSheetProjectZip(fullRescalerProject());
    // A fixed seed and plain remainders, with no library distribution, give the same damage on
    // every run, so a reported round can be repeated.
    std::mt19937 random(20261217);
    for (int round = 0; round < 400; ++round) {
        Bytes damaged = original;
        // One to four overwrites; a draw may hit the same place twice or write the value already
        // there, so a round can change less.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
        }
        // Rounds 0, 5, 10 and so on, 80 of the 400, also lose their tail. The new length runs from
        // 0 to one below the old, so an empty archive is possible.
        if (round % 5 == 0) damaged.resize(random() % damaged.size());
        const std::string rescaler = outcome([&] { (void)readProjectZip(damaged); });
        const std::string splice = outcome([&] { (void)openSheetProjectZip(damaged); });
        // Searching from position 0 matches only at the start, so npos means the outcome was "ok",
        // "format" or "type".
        EXPECT_EQ(rescaler.rfind("other", 0), std::string::npos) << round << ": " << rescaler;
        EXPECT_EQ(splice.rfind("other", 0), std::string::npos) << round << ": " << splice;
    }
}

TEST(SheetZipRobustness, DamagedDocumentText) {
    const SheetProject project = fullRescalerProject();
    const std::string text = project.toJsonText();
    // JSON punctuation, digits and the letters of true, false and null, so that many changes stay
    // close to valid JSON and get past the parser's first characters.
    const std::string alphabet = "{}[]:,\"0123456789.-eEtrufalsn xyz";
    std::mt19937 random(17122026);
    int opened = 0;
    for (int round = 0; round < 400; ++round) {
        std::string damaged = text;
        const int changes = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < changes; ++i) {
            damaged[random() % damaged.size()] = alphabet[random() % alphabet.size()];
        }
        std::vector<ZipEntryData> entries;
        for (const SheetLayer& sheet : project.maps) {
            // The entries only borrow their bytes: the project and the damaged text must stay
            // alive and unchanged until packing is done.
            entries.push_back(
                {"sources/map" + std::to_string(sheet.id) + "." + sheet.source->extension(),
                 std::span<const std::uint8_t>(*sheet.source->bytes())});
        }
        entries.push_back(
            {"project.json",
             {reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size()}});
        // Packed after the damage, so the container is sound and the changed text reaches the
        // document reader, unlike in the test above.
        const Bytes archive = *packZipEntries(entries);
        const std::string rescaler = outcome([&] { (void)readProjectZip(archive); });
        const std::string splice = outcome([&] { (void)openSheetProjectZip(archive); });
        EXPECT_EQ(rescaler.rfind("other", 0), std::string::npos) << damaged << "\n" << rescaler;
        EXPECT_EQ(splice.rfind("other", 0), std::string::npos) << damaged << "\n" << splice;
        // Counted for the Rescaler reader alone; a count of zero would mean that no damaged
        // document got through the whole reading.
        if (rescaler == "ok") ++opened;
    }
    // Some changes land in values that are still valid: those documents open.
    EXPECT_GT(opened, 0);
}

}  // namespace
}  // namespace quillmark::sheets
