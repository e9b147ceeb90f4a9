// The tile cache's reads and writes: the tile file's bytes, the index entries they keep, the
// adoption of unindexed files, truncated files, bad names, and the trim above the limit.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>

#include "maps/base_map/tile_cache.h"
#include "shell/seams/service_files.h"
#include "tests/app/services/client/service_fakes.h"
#include "tests/app/services/client/test_await.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::awaitFuture;
using quillmark::testing::FakeClock;
using quillmark::testing::ManualTimers;

namespace {

std::string bytesOf(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

}  // namespace

class TileCacheReadWrite : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(dir.isValid());
        TileCache::Collaborators c;
        c.noBackupFolder = fixedFolder(dir.path().toStdString());
        c.clock = clock.clock();
        c.timers = &timers;
        cache = std::make_unique<TileCache>(std::move(c));
        folder = dir.path().toStdString() + "/map-tiles";
    }
    void write(const std::string& space, const std::string& key, const std::string& bytes,
               std::optional<std::string> etag, std::int64_t expiresMs) {
        auto done =
            cache->writeTile(space, key, bytes, std::move(etag), fromEpochMillis(expiresMs));
        ASSERT_TRUE(awaitFuture(done));
    }
    std::optional<StoredTile> read(const std::string& space, const std::string& key) {
        auto answer = cache->readTile(space, key);
        EXPECT_TRUE(awaitFuture(answer));
        return answer.value();
    }
    std::optional<std::string> file(const std::string& relative) const {
        return readWholeFile(folder + "/" + relative);
    }

    QTemporaryDir dir;
    FakeClock clock;
    ManualTimers timers;
    std::unique_ptr<TileCache> cache;
    std::string folder;
};

TEST_F(TileCacheReadWrite, WritesTheTileFileByteForByteAndIndexesIt) {
    write("arcgis-imagery", "16/47890/28541", "PNGDATA", std::string("W/\"ab\""), 0x0102030405LL);
    EXPECT_EQ(file("arcgis-imagery/16_47890_28541.tile"),
              bytesOf({0, 0, 0, 0x01, 0x02, 0x03, 0x04, 0x05, 0, 6}) + "W/\"ab\"PNGDATA");
    EXPECT_FALSE(
        QFile::exists(QString::fromStdString(folder + "/arcgis-imagery/16_47890_28541.tile.part")));
    const auto entry = cache->entry("arcgis-imagery/16/47890/28541");
    ASSERT_TRUE(entry);
    EXPECT_EQ(*entry, (TileCacheEntry{23, epochMillis(clock.now), 0, 0x0102030405LL}));
    EXPECT_EQ(cache->totalBytes(), 23);
    EXPECT_TRUE(cache->indexChanged());
    EXPECT_TRUE(cache->indexWriteScheduled());

    // Read back: the bytes, the expiry and the tag; the use is counted.
    clock.advance(5s);
    const auto tile = read("arcgis-imagery", "16/47890/28541");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->bytes, "PNGDATA");
    ASSERT_TRUE(tile->expires);
    EXPECT_EQ(epochMillis(*tile->expires), 0x0102030405LL);
    EXPECT_EQ(tile->etag, std::optional<std::string>("W/\"ab\""));
    EXPECT_EQ(*cache->entry("arcgis-imagery/16/47890/28541"),
              (TileCacheEntry{23, epochMillis(clock.now), 1, 0x0102030405LL}));

    // A rewrite keeps the hits and adjusts the total by the change of size.
    write("arcgis-imagery", "16/47890/28541", "P", std::nullopt, 0);
    EXPECT_EQ(*cache->entry("arcgis-imagery/16/47890/28541"),
              (TileCacheEntry{11, epochMillis(clock.now), 1, 0}));
    EXPECT_EQ(cache->totalBytes(), 11);
    const auto plain = read("arcgis-imagery", "16/47890/28541");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->bytes, "P");
    EXPECT_FALSE(plain->expires);
    EXPECT_FALSE(plain->etag);
    EXPECT_EQ(cache->entry("arcgis-imagery/16/47890/28541")->hits, 2);
}

TEST_F(TileCacheReadWrite, RefusesBadNamesAndTagsWithoutWritingAnything) {
    struct Case {
        std::string space, key;
        std::optional<std::string> etag;
    };
    const std::vector<Case> cases = {
        {"../x", "1/2/3", std::nullopt},       {"-space", "1/2/3", std::nullopt},
        {std::string(65, 'a'), "1/2/3", {}},   {"ok", "123/2/3", std::nullopt},
        {"ok", "1/123456789/3", std::nullopt}, {"ok", "1/2", std::nullopt},
        {"ok", "1/2/3/4", std::nullopt},       {"ok", "a/2/3", std::nullopt},
        {"ok", "1/2/3", std::string("é")},     {"ok", "1/2/3", std::string(65536, 'a')},
    };
    for (const Case& c : cases) {
        write(c.space, c.key, "x", c.etag, 1);
        EXPECT_FALSE(read(c.space, c.key)) << c.space << " " << c.key;
    }
    EXPECT_TRUE(cache->entries().empty());
    EXPECT_EQ(cache->totalBytes(), 0);
    EXPECT_FALSE(QDir(QString::fromStdString(folder + "/ok")).exists());
    // The longest allowed names pass.
    write(std::string(64, 'a'), "22/12345678/87654321", "x", std::string(300, 't'), 1);
    EXPECT_TRUE(read(std::string(64, 'a'), "22/12345678/87654321"));
}

TEST_F(TileCacheReadWrite, AdoptsUnindexedFilesAndDropsTruncatedOnes) {
    QDir().mkpath(QString::fromStdString(folder + "/google-sat"));
    const auto put = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(folder + "/google-sat/" + name, std::ios::binary) << bytes;
    };
    put("17_1_2.tile", bytesOf({0, 0, 0, 0, 0, 0, 0, 9, 0, 0}) + "IMG");
    put("17_1_3.tile", bytesOf({0, 0, 0, 0, 0}));
    put("17_1_4.tile", bytesOf({0, 0, 0, 0, 0, 0, 0, 0, 0, 20}) + "short");

    // Without an index the first use lists the tile files, each counted once read; the read
    // counts again and takes the file's own expiry.
    const auto adopted = read("google-sat", "17/1/2");
    ASSERT_TRUE(adopted);
    EXPECT_EQ(adopted->bytes, "IMG");
    EXPECT_EQ(epochMillis(*adopted->expires), 9);
    EXPECT_EQ(*cache->entry("google-sat/17/1/2"),
              (TileCacheEntry{13, epochMillis(clock.now), 2, 9}));

    // The cut ones are dropped when they are read, and their sizes with them.
    for (const char* key : {"17/1/3", "17/1/4"}) {
        EXPECT_FALSE(read("google-sat", key)) << key;
        EXPECT_FALSE(cache->entry(std::string("google-sat/") + key)) << key;
    }
    EXPECT_EQ(cache->totalBytes(), 13);
    EXPECT_FALSE(file("google-sat/17_1_3.tile"));
    EXPECT_FALSE(file("google-sat/17_1_4.tile"));
    EXPECT_FALSE(read("google-sat", "17/9/9"));

    // An indexed tile whose file went missing is forgotten.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(folder + "/google-sat/17_1_2.tile")));
    EXPECT_FALSE(read("google-sat", "17/1/2"));
    EXPECT_FALSE(cache->entry("google-sat/17/1/2"));
    EXPECT_EQ(cache->totalBytes(), 0);
}

TEST_F(TileCacheReadWrite, AWriteAboveTheLimitTrimsTheLeastValuableTiles) {
    cache->setBudget(100);
    const std::string image(40, 'x');  // 50 bytes per tile file with its header
    write("arcgis-imagery", "15/1/1", image, std::nullopt, 0);
    clock.advance(1s);
    write("arcgis-imagery", "15/1/2", image, std::nullopt, 0);
    // A read makes the first tile the more valuable one.
    clock.advance(1s);
    ASSERT_TRUE(read("arcgis-imagery", "15/1/1"));
    clock.advance(1s);
    write("arcgis-imagery", "8/1/1", image, std::nullopt, 0);  // low zoom: never evicted
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !cache->evicting(); }));
    // 150 bytes were above the limit of 100; trimming stops at four fifths of it.
    EXPECT_LE(cache->totalBytes(), 80);
    EXPECT_TRUE(cache->entry("arcgis-imagery/8/1/1"));
    EXPECT_FALSE(cache->entry("arcgis-imagery/15/1/2"));
    EXPECT_FALSE(file("arcgis-imagery/15_1_2.tile"));
    EXPECT_FALSE(cache->entry("arcgis-imagery/15/1/1"));

    // Under the limit nothing is trimmed.
    cache->setBudget(1000);
    write("arcgis-imagery", "15/2/2", image, std::nullopt, 0);
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return !cache->evicting(); }));
    EXPECT_TRUE(cache->entry("arcgis-imagery/15/2/2"));
    EXPECT_EQ(cache->totalBytes(), 100);
}
