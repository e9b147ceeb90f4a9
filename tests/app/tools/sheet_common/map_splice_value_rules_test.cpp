// The small value rules the sheet documents share (free transforms, positive numbers, the next
// sheet id, finding a loaded source again) and the sheet list's order arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "tests/app/tools/sheet_common/sheet_fixtures.h"
#include "tools/map_splice/map_splice_sheet_list.h"
#include "tools/sheet_common/sheet_errors.h"
#include "tools/sheet_common/sheet_json.h"
#include "tools/sheet_common/sheet_project.h"
#include "tools/sheet_common/sheet_scale.h"
#include "tools/sheet_common/sheet_source_file.h"
#include "tools/sheet_common/sheet_texts.h"

namespace quillmark::sheets {
namespace {

using testing_fixtures::pngSource;
// Feeds the value readers and list functions tables of good and bad input and checks the result or
// the kind of error. The readers distinguish a value that is unusable, which gives an empty result
// or a SheetFormatError, from one of the wrong JSON type, which throws SheetTypeError. The source
// lookup is tested alone first and then as the callback through which a project snapshot gets its
// images back. The last tests cover the order and the state text of the sheet list.
constexpr double kInf = std::numeric_limits<double>::infinity();
// NaN makes every ordered comparison false, so a reader that only rejects values <= 0 would let it
// through.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Here format means a list with the wrong length or a non-finite entry, and type means an entry
// that is not a number.
enum class Outcome { ok, format, type };

TEST(SheetValueRules, AffineLists) {
    struct Case {
        const char* what;
        Json value;
        Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"six numbers", Json::array({1, 0, 0, 1, 5, 6}), Outcome::ok},
        {"five numbers", Json::array({1, 0, 0, 1, 5}), Outcome::format},
        {"seven numbers", Json::array({1, 0, 0, 1, 5, 6, 7}), Outcome::format},
        {"an infinite entry", Json::array({1, 0, 0, 1, 5, kInf}), Outcome::format},
        {"a NaN entry", Json::array({1, 0, 0, 1, kNaN, 6}), Outcome::format},
        {"a text entry", Json::array({1, 0, 0, 1, "5", 6}), Outcome::type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.outcome) {
            case Outcome::ok: {
                // The first four numbers leave the point as it is and the last two shift it: (10,
                // 20) becomes (10 + 5, 20 + 6) = (15, 26).
                const RescAffine t = readAffineList(c.value);
                const SheetPoint moved = t.apply({10, 20});
                EXPECT_DOUBLE_EQ(moved.x, 15);
                EXPECT_DOUBLE_EQ(moved.y, 26);
                break;
            }
            case Outcome::format:
                try {
                    readAffineList(c.value);
                    ADD_FAILURE() << "read";
                } catch (const SheetFormatError& error) {
                    // Wrong length, infinity and NaN share one message, so the text does not tell
                    // which rule was broken.
                    EXPECT_STREQ(error.what(), "অবৈধ affine");
                }
                break;
            case Outcome::type:
                // The text "5" is not converted to a number, although it would parse as one.
                EXPECT_THROW(readAffineList(c.value), SheetTypeError);
                break;
        }
    }
}

TEST(SheetValueRules, PositiveNumbers) {
    // An empty expected value means that the reader treats the input as unknown without throwing.
    struct Case {
        Json value;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {Json(2.5), 2.5},
        {Json(300), 300.0},
        {Json(0), std::nullopt},
        {Json(-2), std::nullopt},
        {Json(kInf), std::nullopt},
        {Json(kNaN), std::nullopt},
        {Json(nullptr), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        Json object = Json::object();
        object["v"] = c.value;
        EXPECT_EQ(readPositiveNumber(object, "v"), c.expected);
    }
    // A missing key gives the same result as an explicit null.
    EXPECT_EQ(readPositiveNumber(Json::object(), "v"), std::nullopt);
    Json text = Json::object();
    text["v"] = "12";
    // Text is an error and not an unknown value, even when it spells a positive number.
    EXPECT_THROW(readPositiveNumber(text, "v"), SheetTypeError);
}

// A sheet entry whose scale and DPI are the given values.
Json sheetEntry(const Json& scale, const Json& dpi) {
    // Only these three fields are set, so the reader has to get by without the others.
    Json entry = Json::object();
    entry["id"] = 4;
    entry["scale"] = scale;
    entry["dpi"] = dpi;
    return entry;
}

TEST(SheetValueRules, TheSheetReaderRefusesAScaleThatIsNotPositive) {
    for (const Json& scale : {Json(0), Json(-2), Json(nullptr)}) {
        SCOPED_TRACE(scale.dump());
        try {
            // The DPI of 300 is valid, which leaves the scale as the only reason for refusal. Null
            // counts as invalid too, unlike in readPositiveNumber.
            SheetLayer::fromJson(sheetEntry(scale, 300), std::nullopt);
            ADD_FAILURE() << "read";
        } catch (const SheetFormatError& error) {
            EXPECT_STREQ(error.what(), "অবৈধ ম্যাপ স্কেল");
        }
    }
    // A DPI of 0 is unknown, not an error.
    const SheetLayer sheet = SheetLayer::fromJson(sheetEntry(1.5, 0), std::nullopt);
    EXPECT_DOUBLE_EQ(sheet.scale, 1.5);
    EXPECT_FALSE(sheet.dpi.has_value());
}

TEST(SheetValueRules, NextSheetId) {
    // The result is the larger of the stored id and the highest used id plus one. With ids 1, 7, 4
    // and a stored 3 that is 8, while a stored 20 stays 20. Without sheets the stored id is
    // returned unchanged.
    struct Case {
        std::vector<std::int64_t> ids;
        std::int64_t stored;
        std::int64_t expected;
    };
    const std::vector<Case> cases = {
        {{1, 7, 4}, 3, 8},
        {{1, 7, 4}, 20, 20},
        {{}, 5, 5},
        {{2, 3}, 4, 4},  // the stored id is already free
    };
    for (const Case& c : cases) {
        std::vector<SpliceSheetLayer> sheets;
        for (std::int64_t id : c.ids) {
            SpliceSheetLayer sheet;
            sheet.id = id;
            sheets.push_back(sheet);
        }
        EXPECT_EQ(nextSheetId(c.stored, sheets), c.expected);
    }
}

TEST(SheetValueRules, LoadedSourcesAreFoundByCrcAndPage) {
    const SheetSourceFile one = pngSource("first");
    const SheetSourceFile two = pngSource("second");
    const std::string crc = std::to_string(one.crc32());
    // The keys have the form crc:page. Both use the checksum of the first source, as if they were
    // two pages of one file, while the different contents reveal which entry was found.
    const std::map<std::string, SheetSourceFile> loaded = {{crc + ":1", one}, {crc + ":2", two}};
    struct Case {
        const char* what;
        Json record;
        const SheetSourceFile* expected;
    };
    Json noPage = Json::object();
    noPage["crc32"] = one.crc32();
    Json pageTwo = noPage;
    // A page may be stored as a floating-point number. It has to lead to the key ending in :2, not
    // to one ending in :2.0.
    pageTwo["page"] = 2.0;
    Json pageThree = noPage;
    pageThree["page"] = 3;
    Json otherCrc = Json::object();
    otherCrc["crc32"] = one.crc32() + 1;
    const std::vector<Case> cases = {
        {"no page is page 1", noPage, &one},
        {"page 2.0 is page 2", pageTwo, &two},
        {"a page not loaded", pageThree, nullptr},
        {"another file", otherCrc, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<SheetSourceFile> found = findLoadedSource(c.record, loaded);
        // Asserting that both sides agree on presence keeps the dereference of the expected
        // pointer below valid.
        ASSERT_EQ(found.has_value(), c.expected != nullptr);
        if (found) {
            EXPECT_EQ(found->bytes(), c.expected->bytes());
        }
    }
}

TEST(SheetValueRules, ASnapshotNamingAnUnloadedSourceGivesASheetWithoutImage) {
    SpliceProject project;
    // Leaves the sheet added below as the only one, whatever a new project starts with.
    project.maps.clear();
    SpliceSheetLayer sheet;
    sheet.id = 1;
    sheet.group = RescGroup::base;
    sheet.source = pngSource("scan");
    project.maps.push_back(sheet);
    const Json snapshot = project.toJson();

    const std::map<std::string, SheetSourceFile> none;
    // The key uses page 1, the page a record without a page number stands for.
    const std::map<std::string, SheetSourceFile> loaded = {
        {std::to_string(sheet.source->crc32()) + ":1", *sheet.source}};
    // The same snapshot is read twice, once with nothing loaded and once with the source at hand.
    // The pointer also tells the check below which pass is running.
    for (const auto* sources : {&none, &loaded}) {
        const SpliceProject back =
            SpliceProject::fromJson(snapshot, [sources](std::int64_t, const Json& record) {
                return findLoadedSource(record, *sources);
            });
        ASSERT_EQ(back.maps.size(), 1u);
        EXPECT_EQ(back.maps[0].source.has_value(), sources == &loaded);
        // The sheet itself survives with its id even when the callback finds no source, so only
        // the image is lost.
        EXPECT_EQ(back.maps[0].id, 1);
    }
}

std::vector<std::int64_t> idsOf(const SpliceProject& project) {
    std::vector<std::int64_t> ids;
    for (const SpliceSheetLayer& sheet : project.maps) ids.push_back(sheet.id);
    return ids;
}

TEST(SheetListOrder, MoveSheetClampsTheIndexAndIgnoresUnknownIds) {
    // The index is the position in the finished list. Moving sheet 1 to 2 takes it out, leaving 2,
    // 3, and puts it at the end: 2, 3, 1. An index of -4 acts as 0 and 99 as the last place, while
    // the unknown id 9 changes nothing.
    struct Case {
        std::int64_t id;
        std::int64_t index;
        std::vector<std::int64_t> expected;
    };
    const std::vector<Case> cases = {
        {3, 0, {3, 1, 2}},  {1, 2, {2, 3, 1}},  {2, 2, {1, 3, 2}},
        {1, -4, {1, 2, 3}}, {1, 99, {2, 3, 1}}, {9, 0, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " to " + std::to_string(c.index));
        SpliceProject project;
        project.maps.clear();
        for (std::int64_t id : {1, 2, 3}) {
            SpliceSheetLayer sheet;
            sheet.id = id;
            project.maps.push_back(sheet);
        }
        moveSheet(project, c.id, c.index);
        EXPECT_EQ(idsOf(project), c.expected);
    }
    // The list shows the project reversed: its top row is the project's last sheet.
    EXPECT_EQ(projectIndexOfListRow(3, 0), 2);
    EXPECT_EQ(projectIndexOfListRow(3, 2), 0);
}

TEST(SheetListOrder, StateLine) {
    // The missing image is decided first: an overlay sheet marked joined still shows the upload
    // text. The joined flag matters only for an overlay sheet that has an image.
    struct Case {
        bool image;
        RescGroup group;
        bool joined;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {false, RescGroup::base, false, "আপলোড"},
        {false, RescGroup::overlay, true, "আপলোড"},
        {true, RescGroup::base, false, "রেফারেন্স"},
        {true, RescGroup::overlay, true, "জয়েন্ট হয়েছে"},
        {true, RescGroup::overlay, false, "জয়েন্ট বাকি"},
    };
    for (const Case& c : cases) {
        SpliceSheetLayer sheet;
        if (c.image) sheet.source = pngSource("scan");
        sheet.group = c.group;
        sheet.joined = c.joined;
        EXPECT_EQ(sheetListStateText(sheet), c.expected);
    }
}

}  // namespace
}  // namespace quillmark::sheets
