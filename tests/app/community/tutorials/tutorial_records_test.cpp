// The lenient readers of the video records, their cache forms, the grouping of the board, the
// fallback catalogue and the merged guide list of a tool.

#include "community/tutorials/tutorial_records.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "community/tutorials/tutorial_groups.h"
#include "community/tutorials/video_links.h"

namespace quillmark::testing {
namespace {

using Json = nlohmann::ordered_json;

TEST(TutorialRecordsTest, VideoAddressesAndPicturesAreChecked) {
    struct Case {
        const char* name;
        const char* json;
        bool kept;
        // The picture expected after trimming; nullopt stands both for a record without one and
        // for one that was refused.
        std::optional<std::string> thumbnail;
    };
    const std::vector<Case> cases = {
        {"https", R"({"url": "https://youtu.be/abc123"})", true, std::nullopt},
        {"http accepted", R"({"url": " http://example.org/v "})", true, std::nullopt},
        {"ftp dropped", R"({"url": "ftp://example.org/v"})", false, std::nullopt},
        {"no host", R"({"url": "https:///path"})", false, std::nullopt},
        {"not a url", R"({"url": "just words"})", false, std::nullopt},
        {"secure picture", R"({"url": "https://x.org", "thumbnail": " https://i.org/a.jpg "})",
         true, "https://i.org/a.jpg"},
        {"plain picture dropped", R"({"url": "https://x.org", "thumbnail": "http://i.org/a.jpg"})",
         true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ToolVideo> video = ToolVideo::fromJson(Json::parse(c.json));
        ASSERT_EQ(video.has_value(), c.kept);
        // Dropped rows end here, since the checks below dereference the video. The ASSERT above
        // leaves the whole test on a mismatch, so later rows do not run then.
        if (!video) continue;
        EXPECT_EQ(video->title, "ভিডিও গাইড");
        EXPECT_EQ(video->lang, "bn");
        EXPECT_EQ(video->thumbnail, c.thumbnail);
    }
    // An array in place of the object gives no video and must not throw.
    EXPECT_FALSE(ToolVideo::fromJson(Json::array()));
}

// Fractions are cut towards zero: 3.9 gives 3 and -2.5 gives -2, where rounding down would give
// -3. Numeric text is read as a number, while other text, null and a missing key all give 0.
TEST(TutorialRecordsTest, OrderFollowsTheIntegerRule) {
    const std::vector<std::pair<const char*, int>> cases = {
        {R"({"order": 3})", 3},     {R"({"order": 3.9})", 3},  {R"({"order": "3"})", 3},
        {R"({"order": "x"})", 0},   {R"({"order": null})", 0}, {R"({})", 0},
        {R"({"order": -2.5})", -2},
    };
    for (const auto& [json, order] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(tutorialInteger(Json::parse(json), "order"), order);
    }
}

// Odd values are replaced or converted, and the record survives them. With no "id" the address
// becomes the id, lang "en" reads back as "bn", the badge "New" becomes empty, and the number 12
// becomes the text "12". In the slugs " a " is trimmed, the empty entry is dropped and 7 turns
// into "7".
TEST(TutorialRecordsTest, CatalogueVideoDefaultsBadgeAndSlugs) {
    const auto video = TutorialVideo::fromJson(Json::parse(
        R"({"url": "https://x.org/v", "lang": "en", "badge": "New", "tool_slugs": [" a ", "", 7],
            "category_id": 12})"));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->id, "https://x.org/v");
    EXPECT_EQ(video->lang, "bn");
    EXPECT_EQ(video->badge, "");
    EXPECT_EQ(video->categoryId, "12");
    EXPECT_EQ(video->toolSlugs, (std::vector<std::string>{"a", "7"}));
    // The counterpart of "New" above: "update" is a badge the reader accepts, so it passes through
    // unchanged.
    EXPECT_EQ(TutorialVideo::fromJson(Json::parse(R"({"url": "https://x.org", "badge": "update"})"))
                  ->badge,
              "update");
}

// The section is matched with case, so "Community" falls back to "official" and only the
// lower-case form is taken. A channel needs just an id, as its name has a default; a category
// needs both id and name.
TEST(TutorialRecordsTest, ChannelSectionAndRequiredFields) {
    EXPECT_EQ(
        VideoChannel::fromJson(Json::parse(R"({"id": "c", "section": "Community"})"))->section,
        "official");
    const auto community =
        VideoChannel::fromJson(Json::parse(R"({"id": "c", "section": "community"})"));
    EXPECT_EQ(community->section, "community");
    EXPECT_EQ(community->name, "ভিডিও গাইড");
    EXPECT_FALSE(VideoChannel::fromJson(Json::parse(R"({"id": " "})")));
    // Blanks of every script are trimmed: a no-break space is no id, no name and no title.
    EXPECT_FALSE(VideoChannel::fromJson(Json::parse("{\"id\": \"\u00A0\u3000\"}")));
    EXPECT_FALSE(VideoCategory::fromJson(Json::parse("{\"id\": \"x\", \"name\": \"\u00A0\"}")));
    // The same trimming has two outcomes here: the address loses its no-break spaces and stays
    // valid, while the title is left empty and takes the default.
    const auto titled = ToolVideo::fromJson(
        Json::parse("{\"url\": \"\u00A0https://x.org/v\u00A0\", \"title\": \"\u00A0\"}"));
    ASSERT_TRUE(titled);
    EXPECT_EQ(titled->title, "ভিডিও গাইড");
    EXPECT_EQ(titled->url, "https://x.org/v");
    EXPECT_FALSE(VideoCategory::fromJson(Json::parse(R"({"id": "x"})")));
    EXPECT_FALSE(VideoCategory::fromJson(Json::parse(R"({"name": "x"})")));
}

TEST(TutorialRecordsTest, CatalogueSortsSkipsBadEntriesAndRoundTripsItsCacheForm) {
    // Both lists are written out of order so that sorting shows: channel "b" has order 2 and comes
    // first in the text, yet "a" must lead. The entries with an empty id and a bad address are
    // skipped one by one, leaving two of each, and the text given for "categories" counts as an
    // empty list.
    const Json body = Json::parse(R"({
      "channels": [{"id": "b", "order": 2}, {"id": "a", "order": 1}, {"id": ""}],
      "categories": "nope",
      "videos": [{"url": "https://x.org/2", "order": 2}, {"url": "bad"}, {"url": "https://x.org/1", "order": 1}],
      "updated_at": "2025-01-02T03:04:05Z", "etag": " e1 "})");
    const TutorialCatalog catalog = TutorialCatalog::fromJson(body);
    ASSERT_EQ(catalog.channels.size(), 2u);
    EXPECT_EQ(catalog.channels[0].id, "a");
    EXPECT_TRUE(catalog.categories.empty());
    ASSERT_EQ(catalog.videos.size(), 2u);
    EXPECT_EQ(catalog.videos[0].url, "https://x.org/1");
    EXPECT_TRUE(catalog.updatedAt);
    EXPECT_EQ(catalog.etag, std::optional<std::string>("e1"));
    // An etag passed as the second argument wins over the one in the body, even when it is empty:
    // the result is "" and not "e1". Presence decides, not content.
    EXPECT_EQ(TutorialCatalog::fromJson(body, std::string()).etag, std::optional<std::string>(""));

    // The key order can be compared because ordered_json keeps insertion order; the plain json
    // type would sort the keys by name.
    const Json cache = catalog.toJson();
    std::vector<std::string> keys;
    for (auto it = cache.begin(); it != cache.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"channels", "categories", "videos", "updated_at", "etag"}));
    // The dump pins field names, field order and the filled-in defaults, so renaming or moving a
    // field in the cache form fails here.
    EXPECT_EQ(
        cache["channels"][0].dump(),
        R"({"id":"a","name":"ভিডিও গাইড","tagline":"","image_url":"","section":"official","order":1,"count":0})");
    // What toJson writes, fromJson must read back to an equal catalogue. A field that takes part
    // in the comparison therefore has to be added to both sides together.
    EXPECT_EQ(TutorialCatalog::fromJson(cache), catalog);
    EXPECT_FALSE(TutorialCatalog::fromJson(Json("text")).hasVideos());
}

// Tools stay in the order of the JSON, "z" before "a", and are not sorted. "empty" goes because
// its single entry has a bad address, and "n" because its value is not a list.
TEST(TutorialRecordsTest, ToolVideoMapKeepsOrderAndDropsEmptyLists) {
    const ToolVideoMap map = readToolVideoMap(Json::parse(R"({"videos": {
        "z": [{"url": "https://x.org/z"}], "empty": [{"url": "bad"}], "n": "no list",
        "a": [{"url": "https://x.org/a"}]}})"));
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0].first, "z");
    EXPECT_EQ(map[1].first, "a");
    EXPECT_TRUE(readToolVideoMap(Json::parse(R"({"videos": []})")).empty());
    EXPECT_EQ(toolVideosFor(map, "a").size(), 1u);
    EXPECT_TRUE(toolVideosFor(map, "q").empty());
}

// Malformed text makes parse throw, so a mistyped fixture fails its test and does not pass for an
// empty catalogue.
TutorialCatalog catalogueOf(const char* json) {
    return TutorialCatalog::fromJson(Json::parse(json));
}

// Videos without a category are grouped under "uncat:" plus the channel id. With one channel the
// title is a general one; with two it is the channel's name, which tells such groups apart.
TEST(TutorialGroupsTest, UncategorisedGroupTitleDependsOnChannelCount) {
    const TutorialCatalog one = catalogueOf(R"({"channels": [{"id": "c", "name": "চ্যানেল"}],
        "videos": [{"url": "https://x.org/1", "channel_id": "c"}]})");
    auto groups = groupTutorialVideos(one);
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].key, "uncat:c");
    EXPECT_EQ(groups[0].title, QStringLiteral("অন্যান্য ভিডিও"));

    // Each video lands in its own group: the first has no category, the second has a known one,
    // and the third has an unknown one whose raw id serves as title. The fourth shares category
    // "k" with the second but not its channel, so it does not join that group.
    const TutorialCatalog two =
        catalogueOf(R"({"channels": [{"id": "c", "name": "চ্যানেল", "order": 1},
        {"id": "d", "name": "অন্য", "order": 2}],
        "categories": [{"id": "k", "name": "বিভাগ"}],
        "videos": [{"url": "https://x.org/1", "channel_id": "c", "order": 1},
                   {"url": "https://x.org/2", "channel_id": "d", "category_id": "k", "order": 2},
                   {"url": "https://x.org/3", "channel_id": "d", "category_id": "raw-id", "order": 3},
                   {"url": "https://x.org/4", "channel_id": "zz", "category_id": "k", "order": 4}]})");
    groups = groupTutorialVideos(two);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0].title, QStringLiteral("চ্যানেল"));
    EXPECT_EQ(groups[1].title, QStringLiteral("বিভাগ"));
    EXPECT_EQ(groups[2].title, QStringLiteral("raw-id"));
    // A channel unknown to the catalogue still groups its videos, with the same category key.
    EXPECT_EQ(groups[3].key, "k");
    EXPECT_FALSE(groups[3].channel);
    // The label differs from the group title for an unknown category: this video's group is titled
    // "raw-id", but its label is the channel's name. A known category gives its own name, and a
    // video with neither gets the general label.
    EXPECT_EQ(videoGroupLabel(two, two.videos[2]), QStringLiteral("অন্য"));
    EXPECT_EQ(videoGroupLabel(two, two.videos[3]), QStringLiteral("বিভাগ"));
    EXPECT_EQ(videoGroupLabel(one, TutorialVideo{}), QStringLiteral("অন্যান্য"));
}

// Each tool becomes a category under one shared channel, and a slug that is no known tool gets a
// general name. Orders run on across tools: the third video has order 2, though it is the first of
// its own tool.
TEST(TutorialGroupsTest, FallbackCatalogueGroupsByTool) {
    const ToolVideoMap map = readToolVideoMap(Json::parse(R"({"videos": {
        "freeform-divider": [{"url": "https://x.org/1"}, {"url": "https://x.org/2"}],
        "not-a-tool": [{"url": "https://x.org/3", "title": "তিন"}]}})"));
    const TutorialCatalog fallback = catalogFromToolVideos(map);
    EXPECT_TRUE(fallback.fromToolVideos);
    ASSERT_EQ(fallback.channels.size(), 1u);
    EXPECT_EQ(fallback.channels[0].name, "টুলের ভিডিও গাইড");
    ASSERT_EQ(fallback.videos.size(), 3u);
    EXPECT_EQ(fallback.videos[2].id, "tool:not-a-tool:https://x.org/3");
    EXPECT_EQ(fallback.videos[2].order, 2);
    ASSERT_EQ(fallback.categories.size(), 2u);
    EXPECT_EQ(fallback.categories[1].name, "এই টুল");
    EXPECT_EQ(fallback.categories[0].count, 2);
    EXPECT_EQ(groupTutorialVideos(fallback).size(), 2u);
    EXPECT_EQ(catalogFromToolVideos({}), TutorialCatalog{});
}

// An empty query matches, and case is ignored, as "ROAD" finds "Road Drawing". "boundary" occurs
// only in the category name, so that hit proves the group label is searched too.
TEST(TutorialGroupsTest, SearchMatchesTitleOrGroupLabel) {
    const TutorialCatalog catalog =
        catalogueOf(R"({"categories": [{"id": "k", "name": "Boundary Tools"}],
        "videos": [{"url": "https://x.org/1", "title": "Road Drawing", "category_id": "k"}]})");
    const TutorialVideo& video = catalog.videos[0];
    EXPECT_TRUE(tutorialMatches(catalog, video, QString()));
    EXPECT_TRUE(tutorialMatches(catalog, video, QStringLiteral("ROAD")));
    EXPECT_TRUE(tutorialMatches(catalog, video, QStringLiteral("boundary")));
    EXPECT_FALSE(tutorialMatches(catalog, video, QStringLiteral("plot")));
}

// Six characters pass as an id and five do not. The last link has a long enough id but a foreign
// host, so it gives none.
TEST(TutorialGroupsTest, VideoIdsOfLinks) {
    EXPECT_EQ(youTubeVideoId(QStringLiteral("https://youtu.be/abc123")), QStringLiteral("abc123"));
    EXPECT_FALSE(youTubeVideoId(QStringLiteral("https://www.youtube.com/watch?v=abc12")));
    EXPECT_EQ(youTubeVideoId(QStringLiteral("https://m.youtube.com/shorts/xyz_789")),
              QStringLiteral("xyz_789"));
    EXPECT_FALSE(youTubeVideoId(QStringLiteral("https://vimeo.com/abcdefgh")));
}

}  // namespace
}  // namespace quillmark::testing
