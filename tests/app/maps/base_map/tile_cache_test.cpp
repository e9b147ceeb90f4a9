// The disk tile cache's parameters, its sweep of long-expired tiles and its index write.
#include "maps/base_map/tile_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <utility>
#include <vector>

#include "shell/seams/service_files.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::FakeClock;
using quillmark::testing::ManualTimers;
using quillmark::testing::pumpUntil;

namespace {

// The temporary stream is flushed and closed at the end of the statement, so the whole text is on
// disk before the next step. It creates no parent folders, so callers make them first.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// Each test gets its own temporary folder, a hand-set clock and hand-fired timers, so expiry and
// delayed writes are checked without waiting for real time.
class TileCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(dir.isValid());
        TileCache::Collaborators c;
        c.noBackupFolder = fixedFolder(dir.path().toStdString());
        c.clock = clock.clock();
        c.timers = &timers;
        cache = std::make_unique<TileCache>(std::move(c));
        // Only the path is worked out here and nothing is created on disk. It must match the
        // folder the cache picks under its base folder, since the tests plant an index and tiles
        // there before the cache reads them.
        folder = dir.path().toStdString() + "/map-tiles";
    }
    // Names are the on-disk form: the index key "arcgis-imagery/16/1/2" belongs to the file
    // "arcgis-imagery/16_1_2.tile". The content is four bytes long, which the rebuild test relies
    // on for its sizes.
    void tileFile(const std::string& space, const std::string& name) {
        QDir().mkpath(QString::fromStdString(folder + "/" + space));
        writeText(folder + "/" + space + "/" + name, "tile");
    }
    bool exists(const std::string& relative) const {
        return QFile::exists(QString::fromStdString(folder + "/" + relative));
    }
    // Offsets count from the fake clock's present, so a negative one gives a moment in the past,
    // in the epoch milliseconds the index stores.
    std::int64_t ms(std::chrono::milliseconds offset) const {
        return epochMillis(clock.now) + offset.count();
    }

    // Members are destroyed in reverse order, so the cache goes before the timers it points to and
    // before the folder is deleted. Keep it declared after them.
    QTemporaryDir dir;
    FakeClock clock;
    ManualTimers timers;
    std::unique_ptr<TileCache> cache;
    std::string folder;
};

TEST_F(TileCacheTest, ItsFolderIsMadeForThisUserOnly) {
    // Under a permissive umask a folder made the ordinary way would be open to every user.
    const mode_t before = ::umask(0);
    const auto made = cache->folder();
    // The umask belongs to the whole process, so it is put back only once the folder has been
    // made.
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return made.isCompleted(); }));
    ::umask(before);
    ASSERT_TRUE(made.value().has_value());
    EXPECT_EQ(*made.value(), folder);
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask 07777 takes in the set-id and sticky bits too, so the mode must be exactly 0700
    // with nothing added.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

TEST_F(TileCacheTest, StartsWithItsParametersAndNothingInIt) {
    EXPECT_EQ(TileCache::kKeptZoom, 10);
    EXPECT_EQ(TileCache::kCountedUses, 32);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(TileCache::kUseBonus), 6h);
    EXPECT_EQ(TileCache::kIndexWriteDelay, 20s);
    // 300 MiB: 300 * 1024 * 1024 = 314572800 bytes.
    EXPECT_EQ(cache->budget(), 314'572'800);
    EXPECT_EQ(cache->totalBytes(), 0);
    EXPECT_TRUE(cache->entries().empty());
    EXPECT_TRUE(cache->regions().empty());
    EXPECT_FALSE(cache->evicting());
    EXPECT_FALSE(cache->indexChanged());
}

TEST_F(TileCacheTest, SweepRemovesOnlyTilesExpiredMoreThanThreeDaysAgo) {
    QDir().mkpath(QString::fromStdString(folder));
    // The sweep's limit is 72 hours before the clock's present. One tile expires a millisecond
    // before it and one exactly on it, which pins the comparison as strict.
    const std::int64_t threshold = ms(-72h);
    // In a tile's array the first number is its size in bytes and the fourth its expiry. The last
    // tile has just three numbers, so it also covers an entry stored without an expiry.
    writeText(folder + "/index.json",
              R"({"v":1,"pins":[{"id":"a","space":"arcgis-imagery","min":12,"max":18,"n":23.9,)"
              R"("s":23.7,"e":90.5,"w":90.3}],"tiles":{)"
              R"("arcgis-imagery/16/1/2":[100,5,2,)" +
                  std::to_string(threshold - 1) + "]," + R"("arcgis-imagery/16/1/3":[200,6,1,)" +
                  std::to_string(threshold) + "]," +
                  R"("google-satellite-bn-BD/12/3/4":[50,7,1]}})");
    tileFile("arcgis-imagery", "16_1_2.tile");
    tileFile("arcgis-imagery", "16_1_3.tile");
    tileFile("google-satellite-bn-BD", "12_3_4.tile");

    auto swept = cache->sweep();
    ASSERT_TRUE(pumpUntil([&] { return swept.isCompleted(); }));
    EXPECT_EQ(swept.value(), 1);
    EXPECT_FALSE(exists("arcgis-imagery/16_1_2.tile"));
    EXPECT_TRUE(exists("arcgis-imagery/16_1_3.tile")) << "exactly three days is kept";
    EXPECT_TRUE(exists("google-satellite-bn-BD/12_3_4.tile")) << "no expiry is never swept";
    // 200 + 50 remain after the 100-byte entry goes. The sizes come from the index, not from the
    // four-byte files on disk.
    EXPECT_EQ(cache->totalBytes(), 250);
    EXPECT_FALSE(cache->indexChanged());
    EXPECT_FALSE(cache->indexWriteScheduled()) << "the sweep wrote the index itself";

    ASSERT_TRUE(pumpUntil([&] { return !exists("index.json.tmp"); }));
    const auto text = readWholeFile(folder + "/index.json");
    ASSERT_TRUE(text.has_value());
    // The pin survives the rewrite unchanged, and the tile stored without an expiry comes back
    // with an explicit 0 as its fourth number.
    EXPECT_EQ(*text,
              R"({"v":1,"pins":[{"id":"a","space":"arcgis-imagery","min":12,"max":18,"n":23.9,)"
              R"("s":23.7,"e":90.5,"w":90.3}],"tiles":{"arcgis-imagery/16/1/3":[200,6,1,)" +
                  std::to_string(threshold) + R"(],"google-satellite-bn-BD/12/3/4":[50,7,1,0]}})");
}

TEST_F(TileCacheTest, SweepWithNothingExpiredWritesNothing) {
    QDir().mkpath(QString::fromStdString(folder));
    const std::string index =
        R"({"v":1,"tiles":{"arcgis-labels/11/2/2":[10,1,0,)" + std::to_string(ms(1h)) + "]}}";
    writeText(folder + "/index.json", index);
    auto swept = cache->sweep();
    ASSERT_TRUE(pumpUntil([&] { return swept.isCompleted(); }));
    EXPECT_EQ(swept.value(), 0);
    // This index has no "pins" member, while a written one always carries it, so identical text
    // shows that the file was not rewritten, even with the same entries.
    EXPECT_EQ(readWholeFile(folder + "/index.json"), index);
    EXPECT_EQ(cache->entries().size(), 1u);
}

TEST_F(TileCacheTest, WorkStillPendingWhenTheCacheGoesEndsWithoutTouchingIt) {
    // An expired tile the sweep would delete, were the cache still there.
    QDir().mkpath(QString::fromStdString(folder));
    writeText(folder + "/index.json", R"({"v":1,"tiles":{"arcgis-imagery/16/1/2":[4,5,2,1]}})");
    tileFile("arcgis-imagery", "16_1_2.tile");
    // The five operations are started without running the event loop in between, so that work is
    // still outstanding when the cache is destroyed below.
    auto swept = cache->sweep();
    auto read = cache->readTile("arcgis-imagery", "16/1/2");
    auto written = cache->writeTile("arcgis-imagery", "16/1/3", "tile", std::nullopt, clock.now);
    auto cleared = cache->clearTileCacheKeepingOffline();
    auto trimmed = cache->trimTileCache();
    cache.reset();
    // Every future must still complete after the cache is gone; a caller waiting on one would
    // otherwise hang.
    ASSERT_TRUE(pumpUntil([&] {
        return swept.isCompleted() && read.isCompleted() && written.isCompleted() &&
               cleared.isCompleted() && trimmed.isCompleted();
    }));
    // Abandoned work ends with neutral results: no tiles swept and no tile read. The files show
    // the same, with the expired tile still there and the new one never written.
    EXPECT_EQ(swept.value(), 0);
    EXPECT_FALSE(read.value().has_value());
    EXPECT_TRUE(exists("arcgis-imagery/16_1_2.tile"));
    EXPECT_FALSE(exists("arcgis-imagery/16_1_3.tile"));
}

TEST_F(TileCacheTest, ChangesAreWrittenOnceTwentySecondsAfterTheFirst) {
    cache->markChanged();
    cache->markChanged();
    // The second change joins the wait begun by the first instead of starting another timer, so a
    // steady run of changes cannot keep pushing the write back.
    EXPECT_EQ(timers.createdCount(20s), 1);
    EXPECT_TRUE(cache->indexWriteScheduled());
    EXPECT_EQ(timers.fire(20s), 1);
    ASSERT_TRUE(pumpUntil([&] { return exists("index.json"); }));
    EXPECT_EQ(readWholeFile(folder + "/index.json"), R"({"v":1,"pins":[],"tiles":{}})");
    EXPECT_FALSE(cache->indexChanged());

    // With the file deleted, any further write would show itself by bringing it back.
    std::remove((folder + "/index.json").c_str());
    auto unchanged = cache->saveIndex();
    ASSERT_TRUE(pumpUntil([&] { return unchanged.isCompleted(); }));
    quillmark::testing::pumpTurns();
    EXPECT_FALSE(exists("index.json")) << "an unchanged index is not written";
}

TEST_F(TileCacheTest, UnreadableIndexLeavesTheCacheEmpty) {
    QDir().mkpath(QString::fromStdString(folder));
    // The tile entry is well formed, but "pins" is not an array, and that makes the whole index
    // unusable. No tile files exist here, so a rebuild has nothing to find either.
    writeText(folder + "/index.json", R"({"v":1,"pins":5,"tiles":{"a/1/1/1":[1,1,1,1]}})");
    auto swept = cache->sweep();
    ASSERT_TRUE(pumpUntil([&] { return swept.isCompleted(); }));
    EXPECT_EQ(swept.value(), 0);
    EXPECT_TRUE(cache->entries().empty());
}

// The last case is the exception: an empty array for "tiles" is accepted as an index holding no
// tiles, so the files on disk are not taken up. A number for "pins" does lead to a rebuild.
TEST_F(TileCacheTest, ALostOrUnreadableIndexIsRebuiltFromTheTileFiles) {
    // index text -> whether the tiles on the disk are taken up again
    const std::vector<std::pair<std::optional<std::string>, bool>> cases = {
        {std::nullopt, true},
        {"not json", true},
        {"[1,2]", true},
        {R"({"v":1,"pins":5,"tiles":{}})", true},
        {R"({"v":1,"tiles":[]})", false},
    };
    for (const auto& [index, rebuilt] : cases) {
        SCOPED_TRACE(index.value_or("(no index)"));
        // Each case starts from an empty folder, so an index or tile left by the one before cannot
        // affect the result.
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder));
        if (index) writeText(folder + "/index.json", *index);
        tileFile("arcgis-imagery", "16_47890_28541.tile");
        tileFile("google-satellite-bn-BD", "12_3_4.tile");
        // This file and the next two must be skipped: one name has no tile numbers, one has an
        // extra ".part" ending, and one lies in a folder whose name is not a valid space.
        tileFile("arcgis-imagery", "foo_bar.tile");
        tileFile("arcgis-imagery", "16_1_1.tile.part");
        tileFile("-hidden", "16_1_2.tile");
        // A rebuild has no record of when a tile was last used and takes the file's modification
        // time instead, so that time is read here for comparison.
        const std::int64_t modified =
            QFileInfo(QString::fromStdString(folder + "/arcgis-imagery/16_47890_28541.tile"))
                .lastModified()
                .toMSecsSinceEpoch();

        TileCache::Collaborators c;
        c.noBackupFolder = fixedFolder(dir.path().toStdString());
        c.clock = clock.clock();
        c.timers = &timers;
        // A new cache for each case, because the load under test has to begin with nothing in
        // memory.
        TileCache fresh(std::move(c));
        auto loaded = fresh.load();
        ASSERT_TRUE(pumpUntil([&] { return loaded.isCompleted(); }));
        if (!rebuilt) {
            EXPECT_TRUE(fresh.entries().empty());
            EXPECT_EQ(fresh.totalBytes(), 0);
            continue;
        }
        ASSERT_EQ(fresh.entries().size(), 2u);
        // The key is put together from the folder and the file name: "16_47890_28541.tile" in
        // "arcgis-imagery" becomes "arcgis-imagery/16/47890/28541".
        const auto entry = fresh.entry("arcgis-imagery/16/47890/28541");
        ASSERT_TRUE(entry.has_value());
        EXPECT_EQ(entry->size, 4);
        EXPECT_EQ(entry->hits, 1);
        EXPECT_EQ(entry->expires, 0);
        EXPECT_EQ(entry->lastUsed, modified);
        EXPECT_TRUE(fresh.entry("google-satellite-bn-BD/12/3/4").has_value());
        // Two accepted files of four bytes each; the skipped ones add nothing.
        EXPECT_EQ(fresh.totalBytes(), 8);
        EXPECT_FALSE(fresh.indexChanged()) << "the rebuilt index waits for the next change";
    }
}

TEST_F(TileCacheTest, RemovingATileWaitsForTheIndexBeforeDeletingIt) {
    QDir().mkpath(QString::fromStdString(folder));
    writeText(folder + "/index.json",
              R"({"v":1,"pins":[],"tiles":{"arcgis-imagery/16/1/2":[4,1,0,0]}})");
    tileFile("arcgis-imagery", "16_1_2.tile");
    // Asked before anything has read the index: the removal still reaches the file and its
    // entry once the index is in, instead of leaving both to be served again.
    cache->removeTile("arcgis-imagery", "16/1/2");
    auto loaded = cache->load();
    ASSERT_TRUE(pumpUntil([&] { return loaded.isCompleted(); }));
    // The removal is not awaited through a future, so the loop is turned a little more to let it
    // finish after the load.
    quillmark::testing::pumpTurns();
    EXPECT_FALSE(cache->entry("arcgis-imagery/16/1/2").has_value());
    EXPECT_EQ(cache->totalBytes(), 0);
    EXPECT_FALSE(exists("arcgis-imagery/16_1_2.tile"));
}

TEST_F(TileCacheTest, RemovingATileWithABadNameTouchesNothing) {
    // The index is loaded first, so a removal that does nothing cannot be explained by it still
    // waiting for the index.
    auto loaded = cache->load();
    ASSERT_TRUE(pumpUntil([&] { return loaded.isCompleted(); }));
    // A space of ".." would name a file beside the cache folder, not inside it.
    const std::string outside = dir.path().toStdString() + "/1_2_3.tile";
    writeText(outside, "keep");
    // The key "1/2/3/4" begins like this tile's key, so reading just its first three numbers would
    // delete this file.
    tileFile("arcgis-imagery", "1_2_3.tile");
    const std::pair<const char*, const char*> bad[] = {
        {"..", "1/2/3"}, {"arcgis-imagery", "1/2/3/4"}, {"", "1/2/3"}, {"arcgis-imagery", "x/2/3"}};
    for (const auto& [space, key] : bad) cache->removeTile(space, key);
    quillmark::testing::pumpTurns();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(outside)));
    EXPECT_TRUE(exists("arcgis-imagery/1_2_3.tile"));
}

TEST(TileCacheNames, SpacesAndKeysPassOnlyWhenTheirWholeTextMatchesThePattern) {
    // regex_search accepts a match anywhere in the text, so the patterns must anchor both ends
    // themselves. The checks on each case also keep the patterns and the two name functions in
    // agreement.
    const std::regex spaces(tileSpacePattern.begin(), tileSpacePattern.end());
    const std::regex keys(tileKeyPattern.begin(), tileKeyPattern.end());
    const std::string longest(64, 'a');
    // A name may have up to 64 characters and must not start with a punctuation mark. The
    // line-break cases would slip through if the anchors matched at every line instead of at the
    // ends of the text.
    const struct {
        std::string space;
        bool valid;
    } spaceCases[] = {
        {"arcgis-imagery", true}, {"google-satellite-bn-BD", true}, {"a", true},
        {longest, true},          {longest + "a", false},           {"", false},
        {"-hidden", false},       {".hidden", false},               {"_x", false},
        {"..", false},            {"a/b", false},                   {"a b", false},
        {"arcgis\n", false},     {"arcgis\nlabels", false},       {"\xe0\xa7\xa7x", false},
    };
    for (const auto& c : spaceCases) {
        EXPECT_EQ(std::regex_search(c.space, spaces), c.valid) << c.space;
        EXPECT_EQ(isTileSpaceName(c.space), c.valid) << c.space;
    }
    // Only the form is checked: up to two digits for the zoom and up to eight for each of the
    // others. So "99/12345678/12345678" passes, while "100/1/1" and a nine-digit number fail.
    const struct {
        std::string key;
        bool valid;
    } keyCases[] = {
        {"16/47890/28541", true}, {"0/0/0", true},       {"99/12345678/12345678", true},
        {"100/1/1", false},       {"1/123456789/1", false}, {"1/1/123456789", false},
        {"1/2/3/4", false},       {"1/2", false},        {"x/2/3", false},
        {"1/2/3\n", false},       {"\n1/2/3", false},    {"-1/2/3", false},
        {"1//3", false},          {"1/2/\xe0\xa7\xa9", false},
    };
    for (const auto& c : keyCases) {
        EXPECT_EQ(std::regex_search(c.key, keys), c.valid) << c.key;
        EXPECT_EQ(isTileKeyName(c.key), c.valid) << c.key;
    }
}

TEST_F(TileCacheTest, AnIndexThatCannotBeWrittenBesideItselfKeepsTheOldOne) {
    QDir().mkpath(QString::fromStdString(folder));
    const std::string old = R"({"v":1,"pins":[],"tiles":{"arcgis-labels/11/2/2":[10,1,0]}})";
    writeText(folder + "/index.json", old);
    // The new index is written to "index.json.part" and renamed over the old one; when that
    // name is taken by a folder the write fails and the old index stays.
    QDir().mkpath(QString::fromStdString(folder + "/index.json.part"));
    auto loaded = cache->load();
    ASSERT_TRUE(pumpUntil([&] { return loaded.isCompleted(); }));
    // Without a change marked, saveIndex would skip the write and the failure would never be
    // reached.
    cache->markChanged();
    auto saved = cache->saveIndex();
    ASSERT_TRUE(pumpUntil([&] { return saved.isCompleted(); }));
    quillmark::testing::pumpTurns();
    // The old entry has three numbers and a rewrite would add a fourth, so equal text proves the
    // file was not replaced.
    EXPECT_EQ(readWholeFile(folder + "/index.json"), old);
}

TEST_F(TileCacheTest, RegionRowsClampTheLatitudeAtTheMercatorLimitOf85Point0511) {
    QDir().mkpath(QString::fromStdString(folder));
    writeText(folder + "/index.json",
              R"({"v":1,"pins":[{"id":"p","space":"arcgis-imagery","min":24,"max":24,"n":89,)"
              R"("s":89,"e":-180,"w":-180}],"tiles":{}})");
    auto loaded = cache->load();
    ASSERT_TRUE(pumpUntil([&] { return loaded.isCompleted(); }));
    // North and south are both 89 and east and west both -180, so the region is a single point in
    // column 0, and its row depends on the clamp alone.
    ASSERT_EQ(cache->regions().size(), 1u);
    // At zoom 24 the latitude 85.0511 lies in row 15; the exact limit of the projection would
    // give row 0.
    EXPECT_TRUE(cache->isTileCacheable("arcgis-imagery", "24/0/15"));
    EXPECT_FALSE(cache->isTileCacheable("arcgis-imagery", "24/0/0"));
}
