// The map hub's configuration fields, the tile cache's budget, trimming and clearing, and the
// state that lets the service or the user wipe the cache: epochs and the user's cooldown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fstream>
#include <nlohmann/json.hpp>

#include "maps/base_map/map_hub_service.h"
#include "maps/base_map/tile_cache.h"
#include "service_fakes.h"
#include "services/client/map_hub_state.h"
#include "shell/seams/service_files.h"
#include "tests/toolkit/framework/test_support.h"

using namespace quillmark;
using namespace std::chrono_literals;
using quillmark::testing::FakeClock;
using quillmark::testing::ManualTimers;
using quillmark::testing::pumpUntil;
using Json = nlohmann::ordered_json;

namespace {

// The configuration and the lease count in MB while the cache's limit is in bytes, so the budget
// test multiplies by this.
constexpr std::int64_t kMiB = 1048576;

// An offline region around 23.7..23.9 N, 90.3..90.5 E for zooms 12 to 16 of space "g". At zoom 14
// its tiles are columns 12301..12310 and rows 7071..7081.
const char* kRegion =
    R"({"id":"dhaka","space":"g","min":12,"max":16,"n":23.9,"s":23.7,"e":90.5,"w":90.3})";

// Answers at once from memory. `answer` is what the next configuration fetch returns, and uploads
// are noted and then reported as failed, which makes the hub take its usage events back so that
// the tests can read them.
class HubRemote final : public MapHubRemote {
  public:
    framework::Future<MapHubConfigAnswer> fetchConfig(const std::string&) override {
        return framework::readyFuture(answer);
    }
    framework::Future<bool> uploadUsage(const std::string&, const MapUsageReport& report,
                                        const AuthSession&) override {
        // The report is noted before the failure is returned, so a test can count attempts
        // although none succeeds.
        uploads.push_back(report);
        return framework::readyFuture(false);
    }
    MapHubConfigAnswer answer;
    std::vector<MapUsageReport> uploads;
};

// Turns the event loop until the future is complete, because the services finish their work in
// later turns. EXPECT is used since ASSERT needs a function that returns void.
template <class T>
T await(framework::Future<T> future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
    return future.value();
}
// A future of void has no value to hand back, so it gets its own overload, which is preferred over
// the template.
void await(framework::Future<void> future) {
    EXPECT_TRUE(pumpUntil([&] { return future.isCompleted(); }));
}

}  // namespace

TEST(MapHubConfigParse, ReadsTheCacheFieldsWithinTheirLimits) {
    const MapHubConfig base = MapHubConfig::defaults("https://tiles.test");
    const struct {
        const char* label;
        std::string body;
        // Held to 60..3600 seconds: 5 becomes 60 and 9000 becomes 3600. The text "900" counts as
        // the number, while "soon" leaves 300.
        int poll;
        // The minimum is settled first, then the maximum is raised to it, then a default that was
        // sent is held between the two: default 10, minimum 500 and maximum 100 give 500 for all
        // three. A default that is missing or null is not held, so 300 stays below a minimum of
        // 500.
        std::int64_t defaultMb, minMb, maxMb;
        // Held to 0.01..0.5, so 0.9 becomes 0.5 and 0.001 becomes 0.01. Unlike the whole numbers,
        // a share sent as text is not read: "0.3" leaves 0.1.
        double share;
        // A fraction loses its decimals (2.5 gives 2) and a negative epoch is read as 0.
        std::int64_t epoch;
        // In hours, at most 720. A sent 0 is a real value that means no cooldown, whereas null
        // falls back to 24.
        int cooldown;
    } cases[] = {
        {"empty object takes the defaults", "{}", 300, 300, 100, 1024, 0.1, 0, 24},
        {"values in range",
         R"({"poll_seconds":600,"cache":{"default_mb":500,"min_mb":200,"max_mb":2048,)"
         R"("free_share":0.25,"clear_epoch":7},"user_clear_cooldown_hours":0})",
         600, 500, 200, 2048, 0.25, 7, 0},
        {"values beyond the limits",
         R"({"poll_seconds":5,"cache":{"default_mb":99999,"min_mb":1,"max_mb":99999,)"
         R"("free_share":0.9},"user_clear_cooldown_hours":5000})",
         60, 16384, 20, 16384, 0.5, 0, 720},
        {"default below the minimum, maximum below the minimum",
         R"({"poll_seconds":9000,"cache":{"default_mb":10,"min_mb":500,"max_mb":100,)"
         R"("free_share":0.001}})",
         3600, 500, 500, 500, 0.01, 0, 24},
        {"a missing default stays 300 even below the minimum",
         R"({"cache":{"min_mb":500,"max_mb":200,"default_mb":null}})", 300, 300, 500, 500, 0.1, 0,
         24},
        {"a default inside the bounds just read is raised to them",
         R"({"cache":{"min_mb":500,"max_mb":200,"default_mb":250}})", 300, 500, 500, 500, 0.1, 0,
         24},
        {"texts holding whole numbers are read, other kinds keep the defaults",
         R"({"poll_seconds":"900","cache":{"default_mb":"1","clear_epoch":2.5,)"
         R"("free_share":"0.3"},"user_clear_cooldown_hours":null})",
         900, 100, 100, 1024, 0.1, 2, 24},
        {"a text that is not a number keeps the default",
         R"({"poll_seconds":"soon","cache":{"clear_epoch":-4}})", 300, 300, 100, 1024, 0.1, 0, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<MapHubConfig> config = readMapHubConfigReply(c.body, base);
        ASSERT_TRUE(config.has_value());
        EXPECT_EQ(config->pollSeconds, c.poll);
        EXPECT_EQ(config->cacheDefaultMb, c.defaultMb);
        EXPECT_EQ(config->cacheMinMb, c.minMb);
        EXPECT_EQ(config->cacheMaxMb, c.maxMb);
        EXPECT_DOUBLE_EQ(config->cacheFreeShare, c.share);
        EXPECT_EQ(config->cacheClearEpoch, c.epoch);
        EXPECT_EQ(config->userClearCooldownHours, c.cooldown);
        // What the reply does not carry comes from the base.
        EXPECT_EQ(config->arcgis.imageryTemplate, base.arcgis.imageryTemplate);
    }
    // Two of these, the empty list and 42, are valid JSON but no object, and the last one is well
    // formed except for a byte that is not UTF-8. The reply as a whole is refused with an empty
    // optional, which a caller can tell apart from a reply that holds defaults.
    for (const std::string bad : {"", "[]", "42", "{\"a\":", "{\"a\":\"\xff\"}"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(readMapHubConfigReply(bad, base).has_value());
    }
}

// A decoded value that is not an object is read as the whole default configuration; an object
// is read key by key over the same defaults.
TEST(MapHubConfigParse, ADecodedValueThatIsNoObjectGivesTheDefaults) {
    const MapHubConfig base =
        MapHubConfig::defaults("https://tiles.test", "https://maker.test/app-download/");
    // Here a value that is no object gives the defaults and no failure, unlike the text of a
    // reply, where "[]" and "42" are refused above.
    for (const Json& value : {Json::array({1, 2}), Json("poll_seconds"), Json(), Json(42)}) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(parseMapHubConfig(value, base), base);
    }
    const MapHubConfig read = parseMapHubConfig(Json{{"poll_seconds", 5}}, base);
    // The limits apply to an already decoded value as well: 5 is raised to 60.
    EXPECT_EQ(read.pollSeconds, 60);
    EXPECT_EQ(read.providerOrder, base.providerOrder);
    EXPECT_EQ(read.mobileAppUrl, "https://maker.test/app-download/");
    EXPECT_EQ(read.arcgis.imageryTemplate, base.arcgis.imageryTemplate);
}

// The "arcgis" settings: a value that is no object keeps the given settings whole; an object is
// read field by field, with the built-in templates where its own break a rule.
TEST(MapHubConfigParse, ReadsTheArcgisSettingsOnTheirOwn) {
    const ArcgisProviderConfig defaults = MapHubConfig::defaults("https://tiles.test").arcgis;
    for (const Json& value : {Json(), Json("x"), Json::array({1})}) {
        EXPECT_EQ(parseArcgisProvider(value, defaults), defaults) << value.dump();
    }
    // One field per rule: a template with a Token query is dropped for the default one, zoom 25 is
    // lowered to 22, the number 1 counts as true, the text "false" does not switch labels off, and
    // a blank attribution gives the built-in line. "streets_url" is left out to show that a
    // missing field keeps its default.
    const ArcgisProviderConfig read = parseArcgisProvider(
        Json{{"imagery_url", "https://own.test/{z}/{y}/{x}"},
             {"labels_url", "https://own.test/{z}/{y}/{x}?Token=1"},
             {"tile_px", 256},
             {"max_native_zoom", 25},
             {"retina", 1},
             {"labels", "false"},
             {"attribution", "  "}},
        defaults);
    EXPECT_EQ(read.imageryTemplate, "https://own.test/{z}/{y}/{x}");
    EXPECT_EQ(read.labelsTemplate, defaults.labelsTemplate);
    EXPECT_EQ(read.streetsTemplate, defaults.streetsTemplate);
    EXPECT_EQ(read.tilePx, 256);
    EXPECT_EQ(read.maxNativeZoom, 22);
    EXPECT_TRUE(read.retina);
    EXPECT_TRUE(read.labels);
    EXPECT_EQ(read.attribution, "Powered by Esri · Esri, Maxar, Earthstar Geographics");
    // Shows that the comparison notices a difference; if it called everything equal, the loop at
    // the top would prove nothing.
    EXPECT_FALSE(read == defaults);
}

TEST(MapHubConfigParse, ReadsTheProviderOrderAndSwitches) {
    const MapHubConfig base =
        MapHubConfig::defaults("https://tiles.test", "https://maker.test/app-download/");
    using P = MapProvider;
    const struct {
        const char* label;
        std::string body;
        // The order keeps the first place of a repeated entry: arcgis, none, google, arcgis, osm,
        // 3 comes down to arcgis, google. An empty list is a valid answer and stays empty, while a
        // missing order or a text gives google, then arcgis.
        std::vector<MapProvider> order;
        // The switches do not touch the order: a provider that is off still has its place in
        // `providerOrder`, so code that picks a provider has to look at both.
        bool google, arcgis;
    } cases[] = {
        {"no order: google then arcgis", "{}", {P::google, P::arcgis}, true, true},
        {"unknown entries, none and repeats dropped",
         R"({"order":["arcgis","none","google","arcgis","osm",3]})",
         {P::arcgis, P::google},
         true,
         true},
        {"an empty list stays empty", R"({"order":[]})", {}, true, true},
        {"a text instead of a list", R"({"order":"arcgis"})", {P::google, P::arcgis}, true, true},
        {"the texts true and false keep the default, 0 switches off",
         R"({"providers":{"google":{"enabled":"false"},"arcgis":{"enabled":0}}})",
         {P::google, P::arcgis},
         true,
         false},
        {"booleans and 1",
         R"({"providers":{"google":{"enabled":false},"arcgis":{"enabled":"1"}}})",
         {P::google, P::arcgis},
         false,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<MapHubConfig> config = readMapHubConfigReply(c.body, base);
        ASSERT_TRUE(config.has_value());
        EXPECT_EQ(config->providerOrder, c.order);
        EXPECT_EQ(config->googleEnabled, c.google);
        EXPECT_EQ(config->arcgisEnabled, c.arcgis);
        EXPECT_EQ(config->mobileAppUrl, "https://maker.test/app-download/");
        EXPECT_FALSE(config->desktopNotice.has_value());
    }
    // Builds a reply around one address. The optional is read without a check, as the body is
    // known to be an object.
    const auto mobile = [&](const std::string& url) {
        return readMapHubConfigReply(R"({"mobile_app_url":")" + url + R"("})", base)->mobileAppUrl;
    };
    // Blanks around the address are trimmed before it is judged. A plain http address is refused,
    // and the one from the base stays.
    EXPECT_EQ(mobile(" https://app.test/get "), "https://app.test/get");
    EXPECT_EQ(mobile("http://app.test/get"), "https://maker.test/app-download/");
}

TEST(MapHubConfigParse, ReadsTheDesktopNotice) {
    const MapHubConfig base = MapHubConfig::defaults("https://tiles.test");
    // Loose forms of each kind are mixed in: blanks around the mode and the Bengali text, 1 for a
    // boolean, and the revision as a text.
    const std::optional<MapHubConfig> config = readMapHubConfigReply(
        R"({"desktop_notice":{"mode":" force ","on_limit":1,"text_bn":" ম্যাপ বন্ধ ","text_en":"off",)"
        R"("link":"https://maker.test/app","qr":false,"until":"2026-01-18T10:45:00+06:00","rev":"7"}})",
        base);
    ASSERT_TRUE(config && config->desktopNotice);
    const DesktopMapNotice& notice = *config->desktopNotice;
    EXPECT_EQ(notice.mode, DesktopMapNotice::Mode::force);
    EXPECT_TRUE(isForceNotice(config->desktopNotice));
    EXPECT_TRUE(notice.onLimit);
    EXPECT_EQ(notice.textBn, "ম্যাপ বন্ধ");
    EXPECT_EQ(notice.textEn, "off");
    EXPECT_EQ(notice.link, "https://maker.test/app");
    EXPECT_FALSE(notice.qr);
    ASSERT_TRUE(notice.until.has_value());
    // The offset is taken into account: 10:45 at +06:00 is 04:45 UTC.
    EXPECT_EQ(*notice.until, parseIsoDateTime("2026-01-18T04:45:00Z"));
    EXPECT_EQ(notice.revision, 7);

    // Blanks around a mode were accepted above, but its letters must match exactly, so "FORCE"
    // gives no notice at all rather than one with a fallback mode.
    const struct {
        const char* label;
        std::string json;
        bool present;
    } cases[] = {
        {"a mode in capitals is dropped", R"({"mode":"FORCE"})", false},
        {"an unknown mode", R"({"mode":"loud"})", false},
        {"not an object", R"("force")", false},
        {"notice with the defaults", R"({"mode":"notice"})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<DesktopMapNotice> read = parseDesktopMapNotice(Json::parse(c.json));
        EXPECT_EQ(read.has_value(), c.present);
        // With nothing but a mode sent, the QR code is on, the limit switch is off, there is no
        // end time and the link is empty.
        if (read) {
            EXPECT_TRUE(read->qr);
            EXPECT_FALSE(read->onLimit);
            EXPECT_FALSE(read->until.has_value());
            EXPECT_EQ(read->link, "");
        }
    }
    // "off" is a known mode, so a notice is still returned; just its link is emptied, because it
    // is not https.
    EXPECT_EQ(parseDesktopMapNotice(Json::parse(R"({"mode":"off","link":"http://maker.test/app"})"))->link, "");
}

TEST(TileCacheBudget, FollowsAllowanceDefaultLimitsAndFreeSpace) {
    const std::optional<std::int64_t> none;
    // The arithmetic has no unit of its own, so small numbers do for bytes. The base is the
    // allowance, or else the default, held between minimum and maximum. Known free space then
    // limits it to `share` of that space, but not below the minimum, and the minimum itself is
    // capped at half the free space. With 120 free, the share is 12, the minimum 100 shrinks to
    // 60, and 60 is the result.
    const struct {
        const char* label;
        std::int64_t defaultBytes;
        // Empty or negative means unknown, and the share is then left out. Zero is a real reading:
        // it would give a budget of 0, which is raised to 1 so that the limit stays positive.
        std::optional<std::int64_t> free;
        // When the two contradict each other the maximum wins: a minimum of 100 under a maximum of
        // 50 gives 50.
        std::int64_t maximum, minimum;
        std::optional<std::int64_t> allowance;
        double share;
        std::int64_t expected;
    } cases[] = {
        {"default without free space", 300, none, 1024, 100, none, 0.1, 300},
        {"allowance wins over default", 300, none, 1024, 100, 500, 0.1, 500},
        {"allowance held to the maximum", 300, none, 1024, 100, 5000, 0.1, 1024},
        {"allowance held to the minimum", 300, none, 1024, 100, 5, 0.1, 100},
        {"free share below base", 300, 2000, 1024, 100, none, 0.1, 200},
        {"free share never below the minimum", 300, 500, 1024, 100, none, 0.1, 100},
        {"half the free space caps the minimum too", 300, 120, 1024, 100, none, 0.1, 60},
        {"nothing free still gives one byte", 300, 0, 1024, 100, none, 0.1, 1},
        {"minimum above maximum", 300, none, 50, 100, none, 0.1, 50},
        {"negative free counts as unknown", 300, -1, 1024, 100, none, 0.1, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(computeTileCacheBudget(c.defaultBytes, c.free, c.maximum, c.minimum, c.allowance,
                                         c.share),
                  c.expected);
    }
}

TEST(OfflineRegionRecord, ReadsOnlyWholeRegionsAndWritesThemBackInIndexOrder) {
    const std::optional<OfflineRegion> read = parseOfflineRegion(Json::parse(kRegion));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->id, "dhaka");
    EXPECT_EQ(read->space, "g");
    EXPECT_EQ(read->min, 12);
    EXPECT_EQ(read->max, 16);
    EXPECT_DOUBLE_EQ(read->n, 23.9);
    EXPECT_DOUBLE_EQ(read->w, 90.3);
    // The text has to match to the character, so `toJson` must write the keys in the order of
    // `kRegion`. The index file is then unchanged by a read and a write.
    EXPECT_EQ(read->toJson().dump(), kRegion);
    // An id given as a number is taken in its text form; the bounds are kept as they come.
    const auto numbered = parseOfflineRegion(Json::parse(
        R"({"id":7,"space":"g","min":3,"max":3,"n":-10,"s":10,"e":1,"w":2})"));
    ASSERT_TRUE(numbered.has_value());
    EXPECT_EQ(numbered->id, "7");
    EXPECT_DOUBLE_EQ(numbered->n, -10);

    // Apart from the list at the top, these break one rule apiece: maximum below minimum, empty
    // id, empty space, negative zoom, fractional zoom, a bound given as text, a bound left out.
    // Equal zooms are fine, as the 3 and 3 above show.
    const char* refused[] = {
        R"([1, 2])",
        R"({"id":"a","space":"g","min":12,"max":11,"n":1,"s":0,"e":1,"w":0})",
        R"({"id":"","space":"g","min":1,"max":2,"n":1,"s":0,"e":1,"w":0})",
        R"({"id":"a","space":"","min":1,"max":2,"n":1,"s":0,"e":1,"w":0})",
        R"({"id":"a","space":"g","min":-1,"max":2,"n":1,"s":0,"e":1,"w":0})",
        R"({"id":"a","space":"g","min":1.5,"max":2,"n":1,"s":0,"e":1,"w":0})",
        R"({"id":"a","space":"g","min":1,"max":2,"n":"1","s":0,"e":1,"w":0})",
        R"({"id":"a","space":"g","min":1,"max":2,"s":0,"e":1,"w":0})",
    };
    for (const char* text : refused) {
        EXPECT_FALSE(parseOfflineRegion(Json::parse(text)).has_value()) << text;
    }
}

TEST(OfflineRegionCover, TileRangesFollowTheBoxAtEachZoom) {
    const OfflineRegion region = *parseOfflineRegion(Json::parse(kRegion));
    // Zoom 14 has 16384 columns, so west 90.3 lies at (90.3 + 180) / 360 * 16384 = 12301.65, in
    // column 12301, and east 90.5 at 12310.76, in column 12310. Rows count from the north, which
    // is why the northern edge gives the smaller row 7071.
    EXPECT_EQ(regionTileRange(14, region), (TileRange{12301, 12310, 7071, 7081}));
    EXPECT_EQ(regionTileRange(0, region), (TileRange{0, 0, 0, 0}));
    // Bounds past the grid's edges are kept inside it.
    OfflineRegion world = region;
    // Zoom 2 has columns and rows 0 to 3. Longitude 200 would fall in column 4 and -200 in a
    // negative one, and 89 degrees lies beyond the latitude where the map projection ends, near
    // 85.
    world.n = 89;
    world.s = -89;
    world.w = -200;
    world.e = 200;
    EXPECT_EQ(regionTileRange(2, world), (TileRange{0, 3, 0, 3}));
    // West east of east covers no column.
    OfflineRegion turned = region;
    // An empty range is told by a first column above the last (12310 and 12301 here), so a loop
    // from one to the other does nothing. `contains` has to agree with it.
    std::swap(turned.w, turned.e);
    const TileRange none = regionTileRange(14, turned);
    EXPECT_GT(none.minX, none.maxX);
    EXPECT_FALSE(turned.contains("g", 14, 12305, 7075));
}

TEST(OfflineRegionCover, HoldsTilesOfItsSpaceBoxAndZooms) {
    // The values go in by position: id, space, lowest and highest zoom, then north, south, east,
    // west.
    OfflineRegion region{"dhaka", "g", 12, 16, 23.9, 23.7, 90.5, 90.3};
    // The edges belong to the region: the corner tiles 12301/7071 and 12310/7081 are covered,
    // column 12300 and row 7082 are not. The zoom 18 tile lies inside 14/12306/7076 (196899 / 16
    // is 12306 and a bit) and fails on its zoom alone; 12/3076/1769 is the tile above the same
    // spot.
    const struct {
        const char* space;
        int z, x, y;
        bool covered;
    } cases[] = {
        {"g", 14, 12306, 7076, true},  {"g", 14, 12301, 7071, true},
        {"g", 14, 12310, 7081, true},  {"g", 14, 12300, 7076, false},
        {"g", 14, 12306, 7082, false}, {"g", 18, 196899, 113220, false},
        {"g", 12, 3076, 1769, true},   {"o", 14, 12306, 7076, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.z) + "/" + std::to_string(c.x) + "/" + std::to_string(c.y));
        EXPECT_EQ(region.contains(c.space, c.z, c.x, c.y), c.covered);
    }
    // A key is zoom, column and row here, without the space: exactly three whole numbers, none
    // negative.
    EXPECT_FALSE(parseTileKey("14/1").has_value());
    EXPECT_FALSE(parseTileKey("14/1/2/3").has_value());
    EXPECT_FALSE(parseTileKey("14/-1/2").has_value());
    EXPECT_FALSE(parseTileKey("a/1/2").has_value());
}

// The tests write an index and tile files by hand and let a new cache load them, so sizes, ages
// and hits can be chosen freely. The offline region `kRegion` is pinned in every index written
// here.
class TileCacheCleanupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(dir.isValid());
        // The cache is given the parent folder and finds "map-tiles" in it by itself, so this path
        // has to follow the cache's own layout.
        folder = dir.path().toStdString() + "/map-tiles";
        QDir().mkpath(QString::fromStdString(folder));
    }
    // Writes the index with the given tiles ({key, size, lastUsed, hits}) and their files.
    void writeCache(
        const std::vector<std::tuple<std::string, std::int64_t, std::int64_t, int>>& tiles) {
        Json index = {{"v", 1}, {"pins", Json::array({Json::parse(kRegion)})}};
        Json entries = Json::object();
        for (const auto& [key, size, lastUsed, hits] : tiles) {
            // The cache counts the size stated here and not the length of the file, which is a
            // single byte; a tile of 100 costs no disk space in the tests.
            entries[key] = Json::array({size, lastUsed, hits, 0});
            const std::size_t slash = key.find('/');
            std::string name = key.substr(slash + 1);
            // Only the space is a folder: "g/14/1/2" is kept as "g/14_1_2.tile".
            for (char& c : name) c = c == '/' ? '_' : c;
            QDir().mkpath(QString::fromStdString(folder + "/" + key.substr(0, slash)));
            std::ofstream(folder + "/" + key.substr(0, slash) + "/" + name + ".tile") << "t";
        }
        index["tiles"] = entries;
        // The temporary stream is closed at the end of the statement, so the index is complete on
        // disk before the cache loads it.
        std::ofstream(folder + "/index.json") << index.dump();
        TileCache::Collaborators c;
        c.noBackupFolder = fixedFolder(dir.path().toStdString());
        c.clock = clock.clock();
        c.timers = &timers;
        cache = std::make_unique<TileCache>(std::move(c));
        await(cache->load());
    }
    // Keeps the cache's own order, which the tests expect to be that of the written index and not
    // the alphabet.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& [key, entry] : cache->entries()) out.push_back(key);
        return out;
    }
    bool tileFileExists(const std::string& relative) const {
        return QFile::exists(QString::fromStdString(folder + "/" + relative));
    }
    // Reads what is on disk instead of the cache's memory. A missing file gives null, and broken
    // text gives a discarded value instead of throwing from the parse.
    Json savedIndex() const {
        const std::optional<std::string> text = readWholeFile(folder + "/index.json");
        return text ? Json::parse(*text, nullptr, false) : Json();
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // cache goes before the timers it points to and the folder is removed at the end.
    QTemporaryDir dir;
    std::string folder;
    FakeClock clock;
    ManualTimers timers;
    std::unique_ptr<TileCache> cache;
};

TEST_F(TileCacheCleanupTest, TrimmingStopsAtFourFifthsAndSparesKeptTiles) {
    // Six hours in milliseconds. A tile is ranked by its last use plus six hours for every hit up
    // to 32, and the lowest rank goes first. Tile 1/4 gets 1 + 32 * six hours and tile 1/5 gets 32
    // * six hours + 2, one more.
    constexpr std::int64_t kSixHours = 21'600'000;
    writeCache({
        {"g/10/1/1", 50, 1, 0},                    // zoom 10: never trimmed, however old
        {"g/14/12306/7076", 50, 2, 0},             // in the offline region: never trimmed
        {"g/14/1/1", 100, 1000, 0},                // oldest candidate
        {"g/14/1/2", 100, 5000, 2},                // equal last use ...
        {"g/14/1/3", 100, 5000, 1},                // ... fewer hits: goes first
        {"g/14/1/4", 100, 1, 40},                  // 40 hits count as 32 ...
        {"g/14/1/5", 100, 32 * kSixHours + 2, 0},  // ... so this one scores one more
    });
    ASSERT_EQ(cache->totalBytes(), 600);
    // Trimming runs over several turns of the event loop, so the new limit is followed by a wait
    // until it has ended. The lambda returns nothing, which ASSERT needs.
    const auto trimTo = [this](std::int64_t limit) {
        cache->setBudget(limit);  // a total above the limit trims at once
        ASSERT_TRUE(pumpUntil([&] { return !cache->evicting(); }));
        EXPECT_EQ(cache->limit(), limit);
    };

    // Four fifths of 550 is 440: 600 minus one tile is 500, still too much, minus two is 400. Tile
    // 1/1 goes first, then 1/3, which has one hit fewer than 1/2.
    trimTo(550);  // down to 440 or less: two tiles
    EXPECT_EQ(cache->totalBytes(), 400);
    EXPECT_EQ(keys(), (std::vector<std::string>{"g/10/1/1", "g/14/12306/7076", "g/14/1/2",
                                                "g/14/1/4", "g/14/1/5"}));
    EXPECT_FALSE(tileFileExists("g/14_1_1.tile"));
    EXPECT_FALSE(tileFileExists("g/14_1_3.tile"));
    EXPECT_TRUE(tileFileExists("g/14_1_2.tile"));
    // The index on disk is already up to date once trimming has ended, so a later run does not
    // list the removed tiles.
    EXPECT_EQ(savedIndex()["tiles"].size(), 5u);

    // The target is 300, and removing one tile from 400 reaches it exactly; being equal to the
    // target is enough to stop.
    trimTo(375);  // 300 or less: stops right there
    EXPECT_EQ(cache->totalBytes(), 300);
    trimTo(290);  // 232 or less: the capped hits make the 40-hit tile go first
    EXPECT_FALSE(cache->entry("g/14/1/4").has_value());
    EXPECT_TRUE(cache->entry("g/14/1/5").has_value());

    // The target is 88, but the two kept tiles add up to 100. The trimming must end there instead
    // of waiting for a total it cannot reach.
    trimTo(110);  // kept tiles stay even above the target
    EXPECT_EQ(keys(), (std::vector<std::string>{"g/10/1/1", "g/14/12306/7076"}));
    EXPECT_EQ(cache->totalBytes(), 100);
    EXPECT_TRUE(tileFileExists("g/10_1_1.tile"));
}

TEST_F(TileCacheCleanupTest, ALimitAboveTheTotalTrimsNothing) {
    writeCache({{"g/14/1/1", 100, 1, 0}, {"g/14/1/2", 100, 2, 0}});
    // The limit equals the total of 200, so this also fixes the edge: trimming starts above the
    // limit and not at it.
    cache->setBudget(200);
    cache->setBudget(0);  // not positive: ignored
    EXPECT_EQ(cache->limit(), 200);
    // Gives a trimming that was started wrongly the turns it would need to show in the total.
    quillmark::testing::pumpTurns(8);
    EXPECT_EQ(cache->totalBytes(), 200);
}

TEST_F(TileCacheCleanupTest, ClearingKeepsOnlyTilesOfOfflineRegions) {
    writeCache({
        {"g/5/1/1", 10, 1, 0},             // low zoom outside every region: removed
        {"g/14/12306/7076", 20, 1, 0},     // held by the region
        {"g/14/12300/7076", 30, 1, 0},     // beside the region
        {"g/18/196899/113220", 40, 1, 0},  // inside the box, above the region's zooms
        {"o/14/12306/7076", 50, 1, 0},     // another space
    });
    // Clearing has one exception, the offline regions. The low zoom tiles that trimming spares are
    // removed here.
    await(cache->clearTileCacheKeepingOffline());
    EXPECT_EQ(keys(), (std::vector<std::string>{"g/14/12306/7076"}));
    EXPECT_EQ(cache->totalBytes(), 20);
    EXPECT_FALSE(tileFileExists("g/5_1_1.tile"));
    EXPECT_FALSE(tileFileExists("o/14_12306_7076.tile"));
    EXPECT_TRUE(tileFileExists("g/14_12306_7076.tile"));
    const Json index = savedIndex();
    EXPECT_EQ(index["tiles"].size(), 1u);
    // The region itself stays listed, so its remaining tile is still protected after the clear.
    EXPECT_EQ(index["pins"].size(), 1u);
}

// A real hub and a real tile cache work on one temporary folder, while the remote, clock, timers,
// session and free space are set by the test. `SetUp` has already started one run, so a test that
// writes its own state file must call `start` again for the hub to read it.
class MapHubClearingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        quillmark::testing::ensureCoreApp();
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        QDir().mkpath(QString::fromStdString(folder + "/map-tiles/g"));
        writeTiles();
        start();
    }
    // Two tiles: one outside every region, one held by the offline region.
    void writeTiles() {
        // The tile outside the region is the one whose loss `cleared` looks for. The region's tile
        // has an index entry and no file, which is enough because the tests ask the cache for the
        // entry.
        Json index = {{"v", 1},
                      {"pins", Json::array({Json::parse(kRegion)})},
                      {"tiles",
                       {{"g/15/1/1", Json::array({100, 1, 0, 0})},
                        {"g/14/12306/7076", Json::array({100, 1, 0, 0})}}}};
        std::ofstream(folder + "/map-tiles/index.json") << index.dump();
        std::ofstream(folder + "/map-tiles/g/15_1_1.tile") << "t";
    }
    // A fresh run: new service and cache over the same folder.
    void start() {
        // The hub holds a plain pointer to the cache, so the old hub has to go before the cache is
        // replaced below.
        hub.reset();
        TileCache::Collaborators t;
        t.noBackupFolder = fixedFolder(folder);
        t.clock = clock.clock();
        t.timers = &timers;
        cache = std::make_unique<TileCache>(std::move(t));
        // A new remote for every run: uploads are counted from zero again, and an answer set
        // earlier is forgotten.
        remote = std::make_shared<HubRemote>();
        MapHubService::Collaborators c;
        c.endpoint = "https://svc.test/wp-json/quillmark/v1/map-hub";
        c.clock = clock.clock();
        c.loadSession = [] {
            return framework::readyFuture(std::optional<AuthSession>(
                AuthSession{"Bearer t", "", "u@x.bd", "", std::nullopt}));
        };
        c.noBackupFolder = fixedFolder(folder);
        // Reads the members at the time of the call, so a test can change the free space between
        // two budgets. An empty `freeBytes` means the space is unknown.
        c.freeDiskBytes = [this](const std::string& path) {
            freeAskedFor = path;
            return freeBytes;
        };
        c.tileCache = cache.get();
        c.remote = remote;
        c.timers = &timers;
        c.initialConfig = MapHubConfig::defaults("https://tiles.test");
        hub = std::make_unique<MapHubService>(std::move(c));
    }
    // Sets up the answer and fetches it through the hub. When this returns, the epoch has been
    // compared and the budget applied, and the callers check both straight away.
    void fetchWithEpoch(std::int64_t epoch, int cooldownHours = 24) {
        remote->answer.kind = MapHubConfigAnswer::Kind::config;
        remote->answer.config = MapHubConfig::defaults("https://tiles.test");
        remote->answer.config.cacheClearEpoch = epoch;
        remote->answer.config.userClearCooldownHours = cooldownHours;
        await(hub->refreshConfig());
    }
    // Looks at the cache's entries in memory. A test that expects false loads the cache first, as
    // the entry can be found once the index has been read.
    bool cleared() const { return !cache->entry("g/15/1/1").has_value(); }
    // A failed usage upload hands its events back a few turns after the clear that started it:
    // waits until the events read as expected (and fails when they never do).
    bool eventsBecome(const std::vector<std::string>& expected) const {
        return pumpUntil([&] { return eventTypes() == expected; });
    }
    std::vector<std::string> eventTypes() const {
        std::vector<std::string> types;
        for (const MapUsageEvent& event : hub->usageEvents()) types.push_back(event.type);
        return types;
    }
    Json stateFile() const {
        const std::optional<std::string> text = readWholeFile(folder + "/map_hub_state.json");
        return text ? Json::parse(*text, nullptr, false) : Json();
    }

    // Destroyed from the last to the first: the hub goes before the cache and the timers that it
    // uses through plain pointers.
    QTemporaryDir dir;
    std::string folder;
    FakeClock clock;
    ManualTimers timers;
    std::unique_ptr<TileCache> cache;
    std::shared_ptr<HubRemote> remote;
    std::unique_ptr<MapHubService> hub;
    std::optional<std::int64_t> freeBytes;
    std::string freeAskedFor;
};

TEST_F(MapHubClearingTest, ANewInstallationRecordsTheEpochAndALaterOneClears) {
    // The folder holds no state file yet, so epoch 5 is noted as the starting point. Clearing here
    // would wipe the maps of every new installation.
    fetchWithEpoch(5);
    await(cache->load());
    EXPECT_FALSE(cleared());
    EXPECT_TRUE(eventTypes().empty());
    EXPECT_EQ(stateFile(), Json({{"global_epoch", 5}, {"user_epoch", 0}}));

    // The same epoch in a later run changes nothing; a raised one clears, offline tiles kept.
    start();
    // The state file now says 5, and 5 is not above 5. The 6 that follows is.
    fetchWithEpoch(5);
    await(cache->load());
    EXPECT_FALSE(cleared());
    fetchWithEpoch(6);
    EXPECT_TRUE(cleared());
    EXPECT_TRUE(cache->entry("g/14/12306/7076").has_value());
    EXPECT_EQ(eventTypes(), std::vector<std::string>{"cache_cleared_admin"});
    EXPECT_EQ(hub->usageEvents()[0].at, utcIsoText(clock.now));
    EXPECT_EQ(stateFile()["global_epoch"], 6);
}

TEST_F(MapHubClearingTest, AnEpochOfZeroNeverClears) {
    std::ofstream(folder + "/map_hub_state.json") << R"({"global_epoch":5,"user_epoch":0})";
    start();
    // The stored 5 is above the epoch received, so nothing is cleared, yet the 0 is written over
    // it. A later epoch is then compared with 0.
    fetchWithEpoch(0);
    await(cache->load());
    EXPECT_FALSE(cleared());
    EXPECT_TRUE(eventTypes().empty());
    EXPECT_EQ(stateFile()["global_epoch"], 0);
}

TEST_F(MapHubClearingTest, ARaisedUserEpochInALeaseClearsOnce) {
    std::ofstream(folder + "/map_hub_state.json")
        << R"({"global_epoch":5,"user_epoch":2,"kept":"as is"})";
    start();
    TileProviderPolicy lease;
    // One above the stored user epoch of 2, which is what triggers the clear.
    lease.clearEpoch = 3;
    await(hub->storeLease(lease));
    EXPECT_TRUE(cleared());
    EXPECT_EQ(eventTypes(), std::vector<std::string>{"cache_cleared_admin"});
    // The same lease again clears nothing more.
    writeTiles();
    start();
    await(hub->storeLease(lease));
    await(cache->load());
    EXPECT_FALSE(cleared());
    // No configuration was fetched in this test, so the default epoch 0 takes the place of the
    // stored 5. The unknown key "kept" stays: the file is updated key by key and not written anew.
    EXPECT_EQ(stateFile(), Json({{"global_epoch", 0}, {"user_epoch", 3}, {"kept", "as is"}}));
}

TEST_F(MapHubClearingTest, AnUnreadableStateFileCountsAsANewInstallation) {
    std::ofstream(folder + "/map_hub_state.json") << "[not an object";
    start();
    // If the broken file were read as epoch 0, the 9 would clear the cache. It is treated as
    // having no stored epoch, so 9 is noted and the maps stay.
    fetchWithEpoch(9);
    await(cache->load());
    EXPECT_FALSE(cleared());
    EXPECT_EQ(stateFile()["global_epoch"], 9);
}

TEST_F(MapHubClearingTest, TheBudgetFollowsConfigurationLeaseAndFreeSpace) {
    // Set before the fetch, since the budget is worked out while the configuration is applied.
    freeBytes = 4000 * kMiB;
    fetchWithEpoch(0);
    EXPECT_EQ(freeAskedFor, folder);
    EXPECT_EQ(cache->limit(), 300 * kMiB);  // default 300 MiB below 10 % of 4000 MiB
    TileProviderPolicy lease;
    // The allowance of 800 takes the place of the default 300, but 10 % of 4000 is 400 and the
    // smaller value holds.
    lease.cacheMb = 800;
    await(hub->storeLease(lease));
    EXPECT_EQ(cache->limit(), 400 * kMiB);  // the allowance, held to the free share
    freeBytes.reset();
    // A change of free space is not noticed by itself, so the budget is worked out again by hand.
    // With the space unknown the share no longer counts, and 800 fits between 100 and 1024.
    await(hub->applyTileCacheBudget());
    EXPECT_EQ(cache->limit(), 800 * kMiB);
}

TEST_F(MapHubClearingTest, TheUserMayClearAgainOnlyAfterTheCooldown) {
    fetchWithEpoch(0, 24);
    EXPECT_EQ(await(hub->clearSavedMaps()), MapStorageClear::cleared);
    EXPECT_TRUE(cleared());
    // The event is handed over to the upload first and comes back when that fails, so it has to be
    // waited for.
    EXPECT_TRUE(eventsBecome({"cache_cleared_user"})) << ::testing::PrintToString(eventTypes());
    EXPECT_EQ(stateFile()["user_clear"], utcIsoText(clock.now));
    EXPECT_EQ(remote->uploads.size(), 1u);  // the upload started at once

    // The cooldown survives a restart.
    start();
    // A new run begins with its initial configuration, so the cooldown length is fetched again;
    // the time of the last clear comes from the state file.
    fetchWithEpoch(0, 24);
    clock.advance(23h);
    const std::optional<SystemTime> end = await(hub->userClearCooldownEnd());
    ASSERT_TRUE(end.has_value());
    // The clear was 23 hours ago and the cooldown is 24, which leaves one hour.
    EXPECT_EQ(*end, clock.now + 1h);
    EXPECT_EQ(await(hub->clearSavedMaps()), MapStorageClear::tooSoon);
    // Now exactly 24 hours have passed: the end itself is already free, and no further second is
    // needed.
    clock.advance(1h);
    EXPECT_FALSE(await(hub->userClearCooldownEnd()).has_value());
    EXPECT_EQ(await(hub->clearSavedMaps()), MapStorageClear::cleared);
}

TEST_F(MapHubClearingTest, WithoutACooldownTheUserMayClearAtOnce) {
    fetchWithEpoch(0, 0);
    EXPECT_EQ(await(hub->clearSavedMaps()), MapStorageClear::cleared);
    // The clock has not moved and the tile is already gone, but the second clear is still carried
    // out and leaves an event of its own.
    EXPECT_EQ(await(hub->clearSavedMaps()), MapStorageClear::cleared);
    EXPECT_TRUE(eventsBecome({"cache_cleared_user", "cache_cleared_user"}))
        << ::testing::PrintToString(eventTypes());
}
