// The converter's data and files: the unit table, presets and their lenient numbers, history
// entries, how stored files apply to the converter, and the files themselves in a folder.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "calculators/converter/land_unit_store.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using Json = nlohmann::ordered_json;

namespace {

// Throws on malformed JSON, so a slip in a literal fails the test that uses it. ordered_json keeps
// keys in the order they were added, which the exact-text comparisons further down depend on.
Json parse(const char* text) {
    return Json::parse(text);
}

// A null argument leaves that member unset, the same state as a file that was not found. That
// differs from passing "[1]", which sets the member to JSON of the wrong shape. No check made
// through this helper depends on the 777.
ConverterData applied(const char* settings, const char* presets = nullptr,
                      const char* history = nullptr, ConverterData current = {}) {
    ConverterFiles files;
    if (settings) files.settings = parse(settings);
    if (presets) files.presets = parse(presets);
    if (history) files.history = parse(history);
    return applyConverterFiles(std::move(current), files, 777);
}

// Pumps until the future completes, with a limit of 5000, then hands back its value. For
// Future<void> the if constexpr drops the return, so the helper shows only that the work
// completed; tests that care about a failed save ask hasError() themselves.
template <class T>
T await(framework::Future<T> future) {
    EXPECT_TRUE(quillmark::testing::pumpUntil([&] { return future.isCompleted(); }, 5000));
    if constexpr (!std::is_void_v<T>) return future.value();
}

}  // namespace

TEST(LandUnitTable, SizesNamesAndOrders) {
    // Only katha and bigha follow the preset: 1000 square feet per katha and 16 katha per bigha
    // make a bigha of 1000 × 16 = 16000. The other six sizes are fixed.
    auto table = squareFeetPerUnit(makeKathaPreset("x", "y", 1000, 16));
    EXPECT_EQ(table.size(), 8u);
    EXPECT_EQ(table[LucUnit::katha], 1000);
    EXPECT_EQ(table[LucUnit::bigha], 16000);
    // A hundredth of the acre: 43560 / 100.
    EXPECT_EQ(table[LucUnit::shotok], 435.6);
    EXPECT_EQ(table[LucUnit::acre], 43560);
    // 1 / 0.3048², and the hectare is 10000 times that. The comparison is exact, so the table must
    // hold these very doubles and not rounded ones.
    EXPECT_EQ(table[LucUnit::sqm], 10.763910416709722);
    EXPECT_EQ(table[LucUnit::hectare], 107639.10416709722);
    EXPECT_EQ(table[LucUnit::sqyd], 9);
    // The standard preset has 720 square feet per katha and 20 katha per bigha: 720 × 20 = 14400.
    EXPECT_EQ(squareFeetPerUnit(standardKathaPreset())[LucUnit::bigha], 14400);
    EXPECT_EQ(landUnitPrintName(LucUnit::hectare), "LucUnit.hectare");
    EXPECT_EQ(landUnitTitle(LucUnit::shotok), "শতক / শতাংশ / ডেসিমেল");
    EXPECT_EQ(landUnitShortLabel(LucUnit::sqm), "বর্গমিটার");
    for (LucUnit unit : kAllLandUnits) EXPECT_EQ(landUnitFromKey(landUnitKey(unit)), unit);
    // The print name is not a key: text with the "LucUnit." prefix finds no unit.
    EXPECT_FALSE(landUnitFromKey("LucUnit.acre"));
}

TEST(KathaPresetJson, ReadsLenientlyWithFallbacks) {
    struct Case {
        const char* json;
        KathaPreset expected;
    };
    // An empty or missing id or name takes the standard preset's, while a number or boolean there
    // becomes text. Sizes may be numbers or text with blanks around it, in Bengali digits or with
    // an exponent: "1e3" is 1000. What does not read as a finite number above zero falls back to
    // 720 or 20, each field on its own. So "1,000" gives 720 because of its comma, "1/2" gives 20,
    // and so do 0, -3, "NaN" and "Infinity".
    const Case cases[] = {
        {R"({"id":"","name":"","kathaSqft":"১০০০","kathaPerBigha":0})",
         {"bd-standard", "প্রচলিত বাংলাদেশ মাপ", 1000, 20}},
        {R"({"id":"a","name":"খ","kathaSqft":"1,000","kathaPerBigha":"  16 "})",
         {"a", "খ", 720, 16}},
        {R"({"id":"a","name":"খ","kathaSqft":" 650.5 ","kathaPerBigha":-3})",
         {"a", "খ", 650.5, 20}},
        {R"({"id":7,"name":true,"kathaSqft":"1e3","kathaPerBigha":"NaN"})",
         {"7", "true", 1000, 20}},
        {R"({"id":null,"kathaSqft":[1],"kathaPerBigha":"1/2"})",
         {"bd-standard", "প্রচলিত বাংলাদেশ মাপ", 720, 20}},
        {R"({"id":"b","name":"গ","kathaSqft":"","kathaPerBigha":"Infinity"})", {"b", "গ", 720, 20}},
        {R"({})", standardKathaPreset()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KathaPreset::fromJson(parse(c.json)), c.expected) << c.json;
}

TEST(KathaPresetJson, WritesRealsThatReadBack) {
    // The whole number 720 must be written as 720.0 so that it stays a real in the file. The text
    // is compared exactly, so key order and unescaped Bengali letters count too.
    KathaPreset p = makeKathaPreset("custom-1700000000000", "স্থানীয়", 720, 20.5);
    std::string text = landUnitFileText(p.toJson());
    EXPECT_EQ(
        text,
        R"({"id":"custom-1700000000000","name":"স্থানীয়","kathaSqft":720.0,"kathaPerBigha":20.5})");
    EXPECT_EQ(KathaPreset::fromJson(Json::parse(text)), p);
}

TEST(HistoryEntryJson, ReadsLenientlyAndRoundTrips) {
    // JSON that is not an object gives no entry at all, whereas an object with missing or odd
    // fields still gives one, filled with fallbacks.
    EXPECT_FALSE(ConversionHistoryEntry::fromJson(Json(5), 1));
    EXPECT_FALSE(ConversionHistoryEntry::fromJson(Json("x"), 1));

    // The preset here is text and not an object, so the entry takes the standard preset and is not
    // refused.
    auto bare = ConversionHistoryEntry::fromJson(parse(R"({"preset":"x"})"), 42);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->id, "");
    EXPECT_EQ(bare->label, "");
    EXPECT_EQ(bare->sqft, 0);
    EXPECT_EQ(bare->mode, "single");
    EXPECT_EQ(bare->preset, standardKathaPreset());
    EXPECT_EQ(bare->createdAtMicros, 42);  // the time of loading

    // The number 17 becomes the id "17" and the text "12.5" a real. An unknown mode is kept as it
    // stands, while a date that cannot be read is replaced by the load time, 42.
    auto text = ConversionHistoryEntry::fromJson(
        parse(R"({"id":17,"label":"২ শতক","sqft":"12.5","mode":"other","createdAt":"soon"})"), 42);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->id, "17");
    EXPECT_EQ(text->sqft, 12.5);
    EXPECT_EQ(text->mode, "other");
    EXPECT_EQ(text->createdAtMicros, 42);
    EXPECT_EQ(ConversionHistoryEntry::fromJson(parse(R"({"sqft":"abc"})"), 1)->sqft, 0);

    // Built in the machine's own time zone. toJson writes local time without an offset, so the
    // expected text does not depend on where the test runs.
    QDateTime local(QDate(2025, 3, 14), QTime(9, 5, 7, 123));
    ConversionHistoryEntry entry;
    entry.id = "1741921507123";
    entry.label = "১ একর + ৩ কাঠা";
    entry.sqft = 45720;
    entry.mode = "mixed";
    entry.preset = makeKathaPreset("custom", "নিজস্ব মাপ", 1000, 16);
    // Milliseconds times 1000 plus 456 gives a fraction of .123456 seconds, which checks that the
    // digits below a millisecond survive.
    entry.createdAtMicros = local.toMSecsSinceEpoch() * 1000 + 456;
    Json json = entry.toJson();
    EXPECT_EQ(json["createdAt"], "2025-03-14T09:05:07.123456");
    EXPECT_EQ(json["preset"]["id"], "custom");
    // The load time passed here is 1, so equality also shows that createdAt came from the text and
    // not from the fallback.
    EXPECT_EQ(ConversionHistoryEntry::fromJson(Json::parse(landUnitFileText(json)), 1), entry);
    // With nothing left below the millisecond, three fraction digits are written instead of six.
    entry.createdAtMicros -= 456;
    EXPECT_EQ(entry.toJson()["createdAt"], "2025-03-14T09:05:07.123");
}

TEST(HistoryEntryJson, ParsesIsoDateTimes) {
    // Text without a zone is read as local time; a trailing Z or an offset makes it absolute. Both
    // values are in microseconds.
    qint64 local = QDateTime(QDate(2025, 3, 14), QTime(9, 5)).toMSecsSinceEpoch() * 1000;
    qint64 utc = QDateTime(QDate(2025, 3, 14), QTime(9, 5), Qt::UTC).toMSecsSinceEpoch() * 1000;
    EXPECT_EQ(readHistoryDateTime("2025-03-14T09:05"), local);
    EXPECT_EQ(readHistoryDateTime("2025-03-14 09:05:00.000"), local);
    EXPECT_EQ(readHistoryDateTime("2025-03-14T09:05:00Z"), utc);
    // 15:05 at six hours ahead of UTC is 09:05 UTC.
    EXPECT_EQ(readHistoryDateTime("2025-03-14T15:05:00+06:00"), utc);
    // The fraction is 1.9 microseconds and is cut to 1; rounding would give 2.
    EXPECT_EQ(readHistoryDateTime("2025-03-14T09:05:00.0000019"), local + 1);
    // Month 13 is refused, not rolled over into the next year.
    EXPECT_FALSE(readHistoryDateTime("2025-13-14T09:05"));
    EXPECT_FALSE(readHistoryDateTime("yesterday"));
}

TEST(ConverterFilesApply, SettingsFollowTheirRules) {
    struct Case {
        const char* json;
        int precision;
        bool bengali;
        const char* presetId;
    };
    // Precision is held to 0..6 (9 gives 6, -2 gives 0) and loses its fraction (2.9 gives 2), but
    // text such as "3" is ignored and leaves 4. The bengali flag changes only for a real boolean,
    // so 0 and "false" do nothing. A presetId must be "bd-standard", "custom" or the id of a
    // loaded preset; no presets are loaded here, so "custom-1700000000000" falls back.
    const Case cases[] = {
        {R"({"precision":9})", 6, true, "bd-standard"},
        {R"({"precision":-2})", 0, true, "bd-standard"},
        {R"({"precision":2.9})", 2, true, "bd-standard"},
        {R"({"precision":"3"})", 4, true, "bd-standard"},
        {R"({"precision":1,"bengali":"false"})", 1, true, "bd-standard"},
        {R"({"bengali":false})", 4, false, "bd-standard"},
        {R"({"bengali":0})", 4, true, "bd-standard"},
        {R"({"presetId":"custom"})", 4, true, "custom"},
        {R"({"presetId":"custom-1700000000000"})", 4, true, "bd-standard"},
    };
    for (const auto& c : cases) {
        ConverterData got = applied(c.json);
        EXPECT_EQ(got.settings.precision, c.precision) << c.json;
        EXPECT_EQ(got.settings.bengali, c.bengali) << c.json;
        EXPECT_EQ(got.settings.presetId, c.presetId) << c.json;
    }
    // A settings file that is not an object leaves the settings as they were.
    ConverterData current;
    // 2 differs from the default of 4, so a reset to defaults would show.
    current.settings.precision = 2;
    EXPECT_EQ(applied("[1]", nullptr, nullptr, current).settings.precision, 2);
}

TEST(ConverterFilesApply, PresetsAndHistoryAreCutAndFiltered) {
    Json presets = Json::array();
    // 25 valid presets, with a value that is not an object put in front of them. The filter has to
    // run before the cut to 20: cutting first would let the bad value use up a place and leave 19
    // presets ending at custom-18.
    for (int i = 0; i < 25; ++i)
        presets.push_back(
            {{"id", "custom-" + std::to_string(i)}, {"name", "p"}, {"kathaSqft", 700 + i}});
    presets.insert(presets.begin(), Json("not an object"));
    ConverterFiles files;
    // This id exists only in the presets of the same call, so it is accepted only if the selection
    // is checked after the presets have been applied.
    files.settings = parse(R"({"presetId":"custom-3"})");
    files.presets = presets;
    // The number and the text are dropped and the one object is kept; a bad element does not spoil
    // the rest of the list.
    files.history = parse(R"([5, "text", {"id":"1","label":"১ শতক","sqft":435.6}])");
    ConverterData got = applyConverterFiles({}, files, 9);
    ASSERT_EQ(got.presets.size(), 20u);
    EXPECT_EQ(got.presets.front().id, "custom-0");
    EXPECT_EQ(got.presets.back().id, "custom-19");
    EXPECT_EQ(got.presets[3].kathaSqft, 703);
    EXPECT_EQ(got.settings.presetId, "custom-3");
    ASSERT_EQ(got.history.size(), 1u);
    EXPECT_EQ(got.history[0].label, "১ শতক");

    // A selected preset that fell out of the first 20 is no longer selectable.
    files.settings = parse(R"({"presetId":"custom-22"})");
    EXPECT_EQ(applyConverterFiles({}, files, 9).settings.presetId, "bd-standard");

    Json many = Json::array();
    // 30 entries are cut to the first 20, ids 0 to 19, so what stands at the head of the file is
    // what survives.
    for (int i = 0; i < 30; ++i) many.push_back({{"id", std::to_string(i)}});
    files.history = many;
    got = applyConverterFiles({}, files, 9);
    ASSERT_EQ(got.history.size(), 20u);
    EXPECT_EQ(got.history.back().id, "19");
}

TEST(ConverterFilesApply, MissingFilesKeepTheCurrentValues) {
    ConverterData current;
    // Settings that differ from the defaults in each field, so a value lost on the way shows up in
    // the comparison.
    current.settings = {3, false, "custom"};
    current.presets = {makeKathaPreset("custom-5", "ক", 800, 20)};
    ConverterData got = applyConverterFiles(current, ConverterFiles{}, 1);
    EXPECT_EQ(got, current);
    // The preset check runs even without files.
    current.settings.presetId = "custom-6";
    // The list holds only custom-5, so custom-6 cannot stay selected.
    EXPECT_EQ(applyConverterFiles(current, ConverterFiles{}, 1).settings.presetId, "bd-standard");
}

// Gives each test a temporary folder of its own, removed with the fixture, and a resolver that
// answers its path. A fatal failure in SetUp keeps the test body from running.
class LandUnitFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureApp();
        ASSERT_TRUE(dir.isValid());
        folder = fixedFolder(dir.path().toStdString());
    }
    // Puts bytes on disk without going through saveLandUnitFile, so tests can plant content that a
    // save would not produce. The file is flushed and closed when f goes out of scope.
    void writeRaw(const QString& name, const QByteArray& bytes) {
        QFile f(dir.path() + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
    FolderResolver folder;
};

TEST_F(LandUnitFilesTest, SavesAndLoadsEachKindInItsOwnFile) {
    EXPECT_EQ(landUnitFilePath("/data", LandUnitFileKind::history), "/data/land-unit-history.json");
    LandUnitSettings settings{2, false, "custom"};
    // Each save is awaited before the disk is examined, because the call returns before the work
    // has to be complete.
    await(saveLandUnitFile(folder, LandUnitFileKind::settings, settings.toJson()));
    await(saveLandUnitFile(folder, LandUnitFileKind::presets,
                           presetsJson({makeKathaPreset("custom-1", "ক", 720, 20)})));
    QFile file(dir.path() + "/land-unit-settings.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(),
              R"({"precision":2,"bengali":false,"presetId":"custom"})");
    EXPECT_TRUE(QFile::exists(dir.path() + "/land-unit-presets.json"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/land-unit-history.json"));

    ConverterFiles files = await(readConverterFiles(folder));
    ASSERT_TRUE(files.settings);
    ASSERT_TRUE(files.presets);
    // A file that was not there leaves its member unset and does not fail the whole read.
    EXPECT_FALSE(files.history);
    ConverterData data = applyConverterFiles({}, files, 1);
    EXPECT_EQ(data.settings, settings);
    EXPECT_EQ(data.presets.size(), 1u);
}

TEST_F(LandUnitFilesTest, UnreadableFilesAndFoldersGiveNothing) {
    writeRaw("land-unit-history.json", "[{\"id\":");  // cut off
    writeRaw("land-unit-presets.json", "\xff\xfe not json");
    EXPECT_FALSE(await(loadLandUnitFile(folder, LandUnitFileKind::history)));
    EXPECT_FALSE(await(loadLandUnitFile(folder, LandUnitFileKind::presets)));
    // This file was not written at all; missing, cut off and undecodable content give the same
    // empty answer.
    EXPECT_FALSE(await(loadLandUnitFile(folder, LandUnitFileKind::settings)));

    // Two ways of having no folder: the resolver answers with no path, or its future fails.
    // Loading and saving must treat them alike.
    FolderResolver none = [] { return framework::readyFuture(std::optional<std::string>()); };
    FolderResolver failing = []() -> framework::Future<std::optional<std::string>> {
        return framework::Future<std::optional<std::string>>::failed(
            std::make_exception_ptr(std::runtime_error("no folder")));
    };
    for (const FolderResolver& bad : {none, failing}) {
        EXPECT_FALSE(await(loadLandUnitFile(bad, LandUnitFileKind::settings)));
        auto saved = saveLandUnitFile(bad, LandUnitFileKind::settings, Json::object());
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return saved.isCompleted(); }));
        EXPECT_FALSE(saved.hasError());
    }
    // A folder that cannot be written: the save still completes without an error.
    auto blocked =
        saveLandUnitFile(fixedFolder(dir.path().toStdString() + "/land-unit-presets.json"),
                         LandUnitFileKind::settings, Json::object());
    // The path given as the folder is the regular file written at the top of this test, so nothing
    // can be created below it.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return blocked.isCompleted(); }));
    EXPECT_FALSE(blocked.hasError());
}

TEST_F(LandUnitFilesTest, OverlappingSavesLeaveTheLastOne) {
    std::vector<framework::Future<void>> saves;
    // Starts twelve saves without waiting in between. Save i writes i + 1 entries, so the size
    // read back tells which save won: 12 means the last one did.
    for (int i = 0; i < 12; ++i) {
        Json list = Json::array();
        for (int k = 0; k <= i; ++k) list.push_back({{"id", std::to_string(k)}});
        saves.push_back(saveLandUnitFile(folder, LandUnitFileKind::history, list));
    }
    // All saves must be complete before loading, otherwise the read could meet an earlier list.
    for (auto& s : saves)
        ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return s.isCompleted(); }));
    auto loaded = await(loadLandUnitFile(folder, LandUnitFileKind::history));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->size(), 12u);
}
