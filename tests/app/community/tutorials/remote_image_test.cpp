// The remote picture loader against a local web service (fetch once, cache, coalescing, refusals
// and failures) and the video pictures of the tutorial board and the tool's guide sheet.

#include "community/tutorials/remote_image.h"

#include <QBuffer>
#include <QPainter>
#include <map>
#include <memory>

#include "community/tutorials/tool_video_guide.h"
#include "community/tutorials/tutorial_board.h"
#include "framework/keys.h"
#include "tests/app/community/tutorials/guides_fixture.h"

namespace quillmark::testing {
namespace {

std::string pngOf(const QColor& colour, QSize size = QSize(160, 90)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

bool near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 12 && std::abs(a.green() - b.green()) < 12 &&
           std::abs(a.blue() - b.blue()) < 12;
}

// An HTTP client that answers by address (404 for unknown ones), optionally holding replies.
class RoutedHttpClient final : public HttpClient {
  public:
    framework::Future<HttpResponse> send(HttpRequest request) override {
        urls.push_back(request.url);
        if (hold) {
            framework::Promise<HttpResponse> promise;
            held.push_back(promise);
            return promise.future();
        }
        const auto found = routes.find(request.url);
        return framework::readyFuture(found != routes.end() ? found->second
                                                            : FakeHttpClient::status(404));
    }
    std::map<std::string, HttpResponse> routes;
    std::vector<std::string> urls;
    bool hold = false;
    std::vector<framework::Promise<HttpResponse>> held;
};

class RemoteImageTest : public ::testing::Test {
  public:
    RemoteImageTest() { ensureApp(); }

    std::unique_ptr<RemoteImageLoader> makeLoader(RemoteImageLimits limits = {}) {
        limits.allowLoopbackHttp = true;
        return std::make_unique<RemoteImageLoader>(
            std::make_shared<QtHttpClient>(QtHttpClient::Connection::fresh), limits);
    }
    QString address(const std::string& path) const {
        return QString::fromStdString(service.origin() + path);
    }
    RemoteImageResult fetched(RemoteImageLoader& loader, const QString& url) {
        const auto future = loader.fetch(url);
        EXPECT_TRUE(awaitFuture(future));
        return future.isCompleted() ? future.value() : RemoteImageResult();
    }

    FakeWebService service;
};

TEST_F(RemoteImageTest, PngLoadsOnceAndIsServedFromTheCache) {
    service.route("GET", "/still.png", ScriptedReply::raw(200, pngOf(Qt::green)));
    auto loader = makeLoader();
    const RemoteImageResult first = fetched(*loader, address("/still.png"));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first.image.size(), QSize(160, 90));
    EXPECT_TRUE(near(first.image.pixelColor(10, 10), Qt::green));
    ASSERT_EQ(service.requests.size(), 1u);
    EXPECT_EQ(service.requests[0].method, "GET");

    ASSERT_TRUE(loader->cached(address("/still.png")));
    const RemoteImageResult again = fetched(*loader, address("/still.png"));
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(service.requests.size(), 1u);
}

TEST_F(RemoteImageTest, ConcurrentRequestsForOneAddressShareOneFetch) {
    service.route("GET", "/still.png", ScriptedReply::raw(200, pngOf(Qt::blue)));
    auto loader = makeLoader();
    const auto a = loader->fetch(address("/still.png"));
    const auto b = loader->fetch(address("/still.png"));
    int called = 0;
    QObject receiver;
    loader->load(address("/still.png"), &receiver,
                 [&](const RemoteImageResult& result) { called += result.ok() ? 1 : 100; });
    ASSERT_TRUE(awaitFuture(a));
    ASSERT_TRUE(awaitFuture(b));
    ASSERT_TRUE(pumpUntil([&] { return called > 0; }));
    EXPECT_TRUE(a.value().ok());
    EXPECT_TRUE(b.value().ok());
    EXPECT_EQ(called, 1);
    EXPECT_EQ(service.requests.size(), 1u);
}

TEST_F(RemoteImageTest, FailedFetchesGiveTheirReason) {
    service.route("GET", "/garbage.png", ScriptedReply::raw(200, "this is no picture"));
    service.route("GET", "/big.png", ScriptedReply::raw(200, pngOf(Qt::red, QSize(400, 400))));
    struct Case {
        const char* path;
        RemoteImageFailure failure;
    };
    const Case cases[] = {
        {"/missing.png", RemoteImageFailure::notFetched},
        {"/garbage.png", RemoteImageFailure::undecodable},
        {"/big.png", RemoteImageFailure::tooLarge},
    };
    RemoteImageLimits limits;
    limits.maxBytes = 200;
    auto loader = makeLoader(limits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const RemoteImageResult result = fetched(*loader, address(c.path));
        EXPECT_FALSE(result.ok());
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_FALSE(loader->cached(address(c.path)));
    }
    EXPECT_EQ(service.requests.size(), 3u);
    EXPECT_EQ(loader->cachedCount(), 0);
}

TEST_F(RemoteImageTest, FailedAddressIsNotAskedAgainForAWhile) {
    auto remembering = makeLoader();
    EXPECT_FALSE(fetched(*remembering, address("/missing.png")).ok());
    EXPECT_FALSE(fetched(*remembering, address("/missing.png")).ok());
    EXPECT_EQ(service.requests.size(), 1u);

    RemoteImageLimits limits;
    limits.failureMemory = std::chrono::milliseconds(0);
    auto forgetting = makeLoader(limits);
    fetched(*forgetting, address("/missing.png"));
    fetched(*forgetting, address("/missing.png"));
    EXPECT_EQ(service.requests.size(), 3u);
}

TEST_F(RemoteImageTest, AddressesOtherThanSecureOnesFailAtOnce) {
    auto http = std::make_shared<RoutedHttpClient>();
    RemoteImageLoader strict(http);
    const QString refused[] = {
        QString(),
        QStringLiteral("not an address"),
        QStringLiteral("http://img.example.org/a.png"),
        QStringLiteral("ftp://img.example.org/a.png"),
        QStringLiteral("file:///etc/passwd"),
        QStringLiteral("https://user:secret@img.example.org/a.png"),
        // Plain http to this computer only when the loader allows it.
        QString::fromStdString(service.origin() + "/still.png"),
    };
    for (const QString& url : refused) {
        SCOPED_TRACE(url.toStdString());
        EXPECT_FALSE(strict.fetchable(url));
        const auto future = strict.fetch(url);
        ASSERT_TRUE(future.isCompleted());
        EXPECT_EQ(future.value().failure, RemoteImageFailure::refusedAddress);
    }
    EXPECT_TRUE(http->urls.empty());
    EXPECT_TRUE(service.requests.empty());
    EXPECT_TRUE(strict.fetchable(QStringLiteral("https://img.example.org/a.png")));
}

TEST_F(RemoteImageTest, CacheDropsTheOldestPictureFirst) {
    auto http = std::make_shared<RoutedHttpClient>();
    for (const char* name : {"a", "b", "c"}) {
        http->routes[std::string("https://img.example.org/") + name + ".png"] =
            FakeHttpClient::ok(pngOf(Qt::green));
    }
    RemoteImageLimits limits;
    limits.maxCachedImages = 2;
    RemoteImageLoader loader(http, limits);
    const auto url = [](const char* name) {
        return QStringLiteral("https://img.example.org/%1.png").arg(QLatin1String(name));
    };
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(fetched(loader, url(name)).ok());
    EXPECT_EQ(loader.cachedCount(), 2);
    EXPECT_FALSE(loader.cached(url("a")));
    EXPECT_TRUE(loader.cached(url("b")));
    EXPECT_TRUE(loader.cached(url("c")));
    // The dropped one is fetched again.
    fetched(loader, url("a"));
    EXPECT_EQ(http->urls.size(), 4u);
}

TEST_F(RemoteImageTest, ReceiverThatHasGoneAwayIsNotCalled) {
    auto http = std::make_shared<RoutedHttpClient>();
    http->hold = true;
    RemoteImageLoader loader(http);
    const QString url = QStringLiteral("https://img.example.org/a.png");
    bool goneCalled = false;
    bool keptCalled = false;
    auto* gone = new QObject();
    QObject kept;
    loader.load(url, gone, [&](const RemoteImageResult&) { goneCalled = true; });
    loader.load(url, &kept, [&](const RemoteImageResult& r) { keptCalled = r.ok(); });
    delete gone;
    ASSERT_EQ(http->held.size(), 1u);
    http->held[0].complete(FakeHttpClient::ok(pngOf(Qt::green)));
    ASSERT_TRUE(pumpUntil([&] { return keptCalled; }));
    pumpTurns();
    EXPECT_FALSE(goneCalled);
}

TEST(RemoteImageCover, SourceRectKeepsTheAspectAndCentres) {
    struct Case {
        QSize image;
        QSizeF area;
        QRectF source;
    };
    const Case cases[] = {
        // Wider than 16:9: the sides are cut.
        {QSize(320, 90), QSizeF(160, 90), QRectF(80, 0, 160, 90)},
        // 4:3 (the service's stills): top and bottom are cut.
        {QSize(480, 360), QSizeF(160, 90), QRectF(0, 45, 480, 270)},
        // Same ratio: all of it.
        {QSize(320, 180), QSizeF(160, 90), QRectF(0, 0, 320, 180)},
        {QSize(0, 0), QSizeF(160, 90), QRectF()},
    };
    for (const Case& c : cases) {
        const QRectF got = coverSourceRect(c.image, c.area);
        EXPECT_NEAR(got.x(), c.source.x(), 0.01);
        EXPECT_NEAR(got.y(), c.source.y(), 0.01);
        EXPECT_NEAR(got.width(), c.source.width(), 0.01);
        EXPECT_NEAR(got.height(), c.source.height(), 0.01);
    }
}

// ---------------------------------------------------------------------------------------------

class VideoPictureTest : public GuidesFixture {
  public:
    VideoPictureTest() {
        http = std::make_shared<RoutedHttpClient>();
        http->routes["https://img.example.org/ok.png"] = FakeHttpClient::ok(pngOf(Qt::green));
        http->routes["https://img.example.org/broken.png"] = FakeHttpClient::ok("no picture");
        images = std::make_unique<RemoteImageLoader>(http);
    }

    // A point of the picture away from the play button and the rounded corners.
    static QColor sample(QWidget* picture) {
        const QImage shot = picture->grab().toImage();
        return shot.pixelColor(shot.width() / 5, shot.height() / 3);
    }
    static bool dark(const QColor& c) { return c.red() < 0x40 && c.green() < 0x40; }

    std::shared_ptr<RoutedHttpClient> http;
    std::unique_ptr<RemoteImageLoader> images;
};

TEST_F(VideoPictureTest, BoardCardsShowTheStillOrThePlaceholder) {
    nlohmann::ordered_json cache = nlohmann::ordered_json::parse(R"({
      "channels": [{"id": "a", "name": "First", "order": 1}],
      "videos": [
        {"id": "ok", "title": "ভালো", "url": "https://example.org/1", "channel_id": "a",
         "thumbnail": "https://img.example.org/ok.png", "order": 1},
        {"id": "broken", "title": "ভাঙা", "url": "https://example.org/2", "channel_id": "a",
         "thumbnail": "https://img.example.org/broken.png", "order": 2},
        {"id": "missing", "title": "নেই", "url": "https://example.org/3", "channel_id": "a",
         "thumbnail": "https://img.example.org/missing.png", "order": 3},
        {"id": "none", "title": "ছবি ছাড়া", "url": "https://example.org/4", "channel_id": "a",
         "order": 4},
        {"id": "yt", "title": "ইউটিউব", "url": "https://youtu.be/abc123xyz", "channel_id": "a",
         "order": 5}
      ]
    })");
    cache["fetched_at"] = "2099-01-01T00:00:00.000";
    writeFile("/tutorials.json", cache.dump());
    auto toolVideos = makeToolVideos();
    auto tutorials = makeTutorials();
    TutorialBoard board(nullptr, toolVideos.get(), tutorials.get(), images.get());
    board.resize(600, 900);
    board.show();
    ASSERT_TRUE(pumpUntil([&] { return tutorials->cacheRead() && !tutorials->busy().value(); }));
    const auto picture = [&](const char* id) -> VideoThumbnailView* {
        QWidget* card =
            board.findChild<QWidget*>(QStringLiteral("tutorial-video-") + QLatin1String(id));
        return card ? card->findChild<VideoThumbnailView*>("tutorial-thumbnail") : nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] {
        for (const char* id : {"ok", "broken", "missing", "none", "yt"}) {
            if (!picture(id) || picture(id)->loading()) return false;
        }
        return true;
    }));
    pumpTurns();

    EXPECT_TRUE(picture("ok")->showsImage());
    EXPECT_TRUE(near(sample(picture("ok")), Qt::green));
    for (const char* id : {"broken", "missing", "none", "yt"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(picture(id)->showsImage());
        EXPECT_TRUE(dark(sample(picture(id))));
    }
    // The service's link asks for the service's still over TLS; a card without one asks nothing.
    ASSERT_EQ(http->urls.size(), 4u);
    EXPECT_EQ(http->urls.back().rfind("https://", 0), 0u);
    EXPECT_NE(http->urls.back().find("/vi/abc123xyz/hqdefault.jpg"), std::string::npos);

    // A rebuild shows the cached still at once, without asking again.
    board.selectGroup(std::nullopt);
    pumpTurns();
    ASSERT_TRUE(picture("ok"));
    EXPECT_TRUE(picture("ok")->showsImage());
    EXPECT_FALSE(picture("ok")->loading());
    EXPECT_EQ(http->urls.size(), 4u);
}

class OneToolGuide final : public ToolGuideSource {
  public:
    void refresh() override {}
    std::vector<GuideVideo> ownVideosFor(const std::string&) const override {
        return {{QStringLiteral("ভালো"), QStringLiteral("https://example.org/1"),
                 QStringLiteral("https://img.example.org/ok.png")},
                {QStringLiteral("ভাঙা"), QStringLiteral("https://example.org/2"),
                 QStringLiteral("https://img.example.org/broken.png")},
                {QStringLiteral("ছবি ছাড়া"), QStringLiteral("https://example.org/3"), QString()}};
    }
    std::vector<GuideVideo> tutorialsFor(const std::string&) const override { return {}; }
};

TEST_F(VideoPictureTest, GuideSheetEntriesShowTheStillOrThePlaceholder) {
    OneToolGuide source;
    ToolVideoGuideSheet sheet("land-measure", &source, nullptr, images.get());
    sheet.resize(420, 900);
    sheet.show();
    const auto picture = [&](int index) -> VideoThumbnailView* {
        QWidget* card =
            sheet.findChild<QWidget*>(QStringLiteral("tool-guide-video-") + QString::number(index));
        return card ? card->findChild<VideoThumbnailView*>("tool-guide-thumbnail") : nullptr;
    };
    ASSERT_TRUE(pumpUntil([&] {
        for (int i = 0; i < 3; ++i) {
            if (!picture(i) || picture(i)->loading()) return false;
        }
        return true;
    }));
    pumpTurns();
    EXPECT_TRUE(picture(0)->showsImage());
    EXPECT_TRUE(near(sample(picture(0)), Qt::green));
    for (int i : {1, 2}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(picture(i)->showsImage());
        EXPECT_TRUE(dark(sample(picture(i))));
    }
    EXPECT_EQ(http->urls.size(), 2u);
}

}  // namespace
}  // namespace quillmark::testing
