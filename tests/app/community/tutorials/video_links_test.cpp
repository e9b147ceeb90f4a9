/*
 * Checks how a video id is read from a link and how that id then decides the preview picture. The
 * id cases run as a table through one parameterised test, where a row either names the id expected
 * or expects none. The picture cases build on the same reading: a link with an id leads to the
 * service's still, any other link to the caller's own picture or to nothing. The last test swaps
 * the hosts and expects both functions to follow.
 */
#include "community/tutorials/video_links.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillmark {
namespace {

// One row of the table; an id of nullopt means that the link must give none.
struct IdCase {
    const char* url;
    std::optional<const char*> id;
};

class VideoIdTest : public ::testing::TestWithParam<IdCase> {};

// The ASSERT has to come before the dereference, and the streamed address names the failing row.
TEST_P(VideoIdTest, ReadsTheIdOfTheServicesLinks) {
    const IdCase& c = GetParam();
    const std::optional<QString> id = youTubeVideoId(QString::fromUtf8(c.url));
    if (c.id) {
        ASSERT_TRUE(id.has_value()) << c.url;
        EXPECT_EQ(*id, QString::fromUtf8(*c.id));
    } else {
        EXPECT_FALSE(id.has_value()) << c.url;
    }
}

// Hosts are compared whole, so "notyoutube.com" is refused despite its ending. The encoded line
// breaks matter because "abcdefgh" alone has an acceptable form: a pattern closed with $ can match
// before a final line feed and let it through.
INSTANTIATE_TEST_SUITE_P(
    Links, VideoIdTest,
    ::testing::Values(IdCase{"https://youtu.be/abc123", "abc123"},
                      IdCase{"https://youtu.be/abc123?t=4", "abc123"},
                      IdCase{"https://youtu.be/", std::nullopt},
                      IdCase{"https://www.youtube.com/watch?v=abc12", std::nullopt},
                      IdCase{"https://www.youtube.com/watch?v=abcdefghijk&t=5", "abcdefghijk"},
                      IdCase{"https://m.youtube.com/watch?v=A_b-C1d2", "A_b-C1d2"},
                      // "v" is read whatever the path.
                      IdCase{"https://youtube.com/attribution_link?v=Zz9_-xyz", "Zz9_-xyz"},
                      IdCase{"https://youtube.com/shorts/xyz_789", "xyz_789"},
                      IdCase{"https://youtube.com/embed/xyz_789", "xyz_789"},
                      IdCase{"https://youtube.com/live/xyz_789", "xyz_789"},
                      IdCase{"https://youtube.com/user/xyz_789", std::nullopt},
                      IdCase{"https://www.youtube-nocookie.com/embed/nocook1e", "nocook1e"},
                      IdCase{"https://youtube.com/shorts/bad!id99", std::nullopt},
                      // A line break after the id is not part of any id.
                      IdCase{"https://www.youtube.com/watch?v=abcdefgh%0A", std::nullopt},
                      IdCase{"https://www.youtube.com/watch?v=abcdefgh%0D%0A", std::nullopt},
                      IdCase{"https://vimeo.com/watch?v=abcdefghijk", std::nullopt},
                      IdCase{"https://notyoutube.com/watch?v=abcdefghijk", std::nullopt},
                      IdCase{"not a link at all", std::nullopt}, IdCase{"", std::nullopt}));

// The still wins even though the caller supplies a picture of its own.
TEST(VideoThumbnailTest, ServiceStillWhenTheLinkHasAnId) {
    EXPECT_EQ(videoThumbnailUrl(QStringLiteral("https://youtu.be/abcdefghijk"),
                                QStringLiteral("https://example.org/own.jpg")),
              std::optional<QString>(
                  QStringLiteral("https://img.youtube.com/vi/abcdefghijk/hqdefault.jpg")));
}

TEST(VideoThumbnailTest, OwnThumbnailOtherwise) {
    EXPECT_EQ(videoThumbnailUrl(QStringLiteral("https://example.org/video.mp4"),
                                QStringLiteral("https://example.org/own.jpg")),
              std::optional<QString>(QStringLiteral("https://example.org/own.jpg")));
    EXPECT_EQ(videoThumbnailUrl(QStringLiteral("https://example.org/video.mp4"), std::nullopt),
              std::nullopt);
}

// A changed host replaces the default and does not add to it, so "youtu.be" stops giving ids once
// the short host is "v.test". The picture address keeps its path and changes only its host.
TEST(VideoThumbnailTest, HostsAreSettings) {
    VideoServiceHosts hosts;
    hosts.shortLink = QStringLiteral("v.test");
    hosts.image = QStringLiteral("stills.test");
    EXPECT_EQ(youTubeVideoId(QStringLiteral("https://v.test/abcdef"), hosts),
              std::optional<QString>(QStringLiteral("abcdef")));
    EXPECT_FALSE(youTubeVideoId(QStringLiteral("https://youtu.be/abcdef"), hosts).has_value());
    EXPECT_EQ(
        videoThumbnailUrl(QStringLiteral("https://v.test/abcdef"), std::nullopt, hosts),
        std::optional<QString>(QStringLiteral("https://stills.test/vi/abcdef/hqdefault.jpg")));
}

}  // namespace
}  // namespace quillmark
