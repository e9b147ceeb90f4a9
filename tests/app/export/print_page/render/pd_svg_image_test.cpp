// SVG pictures as vectors and their natural sizes, the sizes of raster pictures, and the image
// cache's decoding states.
#include <QTemporaryDir>
#include <QUrl>

#include "export/print_page/render/pd_image_cache.h"
#include "export/print_page/render/pd_replay.h"
#include "export/print_page/render/pd_svg_vector.h"
#include "render_test_support.h"

namespace quillmark::print_page {
namespace {

using namespace render_testing;
using quillmark::testing::pumpUntil;

// Follows pictures from source text to result: SVG text or data URLs are parsed, measured and
// recorded through a VectorCanvas, and the finished op list is inspected and then replayed onto a
// white raster to test pixels. Raster pictures go through PdImageCache, which decodes on the event
// loop, so those tests read its state, turn the loop and read it again. The shared SVG maps a 10
// by 5 view box to 100 by 50, a scale of 10, so its red left half ends at x = 50 and the rest
// stays unpainted.
const std::string kHalfRed =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 10 5">)"
    R"(<rect x="0" y="0" width="5" height="5" fill="#ff0000"/></svg>)";

// The white ground stands in for everything the ops leave unpainted, which is what the isWhite
// checks rely on. The lookup is empty, so image ops have no decoded picture to draw; only paths
// and texts reach the raster. The painter is ended before the image is returned, so nothing is
// still painting on it.
QImage replayed(const VectorOpList& ops, int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    replayVectorOps(painter, ops, PdImageLookup());
    painter.end();
    return image;
}

// The margins allow for antialiasing and rounding in the replay; exact colours are checked on the
// ops instead.
bool isRed(QRgb p) {
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
}
bool isWhite(QRgb p) {
    return qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240;
}

// Only a data URL of the SVG type yields text, whether its payload is base64 or percent-encoded;
// other sources give an empty optional.
TEST(SvgVector, ReadsSvgDataUrlsOnly) {
    EXPECT_EQ(svgTextOfDataUrl(svgDataUrl(kHalfRed)), kHalfRed);
    EXPECT_EQ(svgTextOfDataUrl("data:image/svg+xml,%3Csvg%2F%3E"), "<svg/>");
    EXPECT_FALSE(svgTextOfDataUrl(pngDataUrl(2, 2, Qt::red)).has_value());
    // Bare markup is refused here although parseSvgCached accepts it, so a caller cannot use this
    // function to ask whether a string is an SVG.
    EXPECT_FALSE(svgTextOfDataUrl(kHalfRed).has_value());
    // Bytes that are not UTF-8 come out as replacement characters, as the SVG reader gets them
    // everywhere else, never as raw bytes.
    EXPECT_EQ(svgTextOfDataUrl(svgDataUrl("<svg>\xFF</svg>")), "<svg>\xEF\xBF\xBD</svg>");
    // A valid three-byte UTF-8 sequence must survive unchanged, unlike the lone byte above.
    EXPECT_EQ(svgTextOfDataUrl(svgDataUrl("<svg>\xE0\xA6\x95</svg>")), "<svg>\xE0\xA6\x95</svg>");
}

// Each root is tried both as bare text through the parser and as a data URL through
// imageSizeOfSource, so the two routes cannot drift apart on size or on what counts as unreadable.
TEST(SvgVector, ParsesOnceAndKnowsItsNaturalSize) {
    struct Case {
        std::string root;
        std::optional<QSizeF> size;
    };
    const std::string ns = R"( xmlns="http://www.w3.org/2000/svg")";
    const std::string body = R"(><rect width="1" height="1"/></svg>)";
    // With neither sides nor a view box the size is 300 by 150. For the 2in root the width is 2 *
    // 96 = 192; its view box has zero width and is ignored, so the height is the default 150 and
    // not 100.
    const std::vector<Case> cases = {
        {"<svg" + ns + R"( width="100" height="50" viewBox="0 0 10 5")" + body, QSizeF(100, 50)},
        {"<svg" + ns + R"( viewBox="0 0 40 20")" + body, QSizeF(40, 20)},
        {"<svg" + ns + body, QSizeF(300, 150)},
        // A missing or percentage side is the view box's side, not kept in proportion.
        {"<svg" + ns + R"( width="80" viewBox="0,0,40,20")" + body, QSizeF(80, 20)},
        {"<svg" + ns + R"( width="50%" height="60" viewBox="0 0 40 20")" + body, QSizeF(40, 60)},
        {"<svg" + ns + R"( width="2in" viewBox="0 0 0 100")" + body, QSizeF(192, 150)},
        {"<svg", std::nullopt},
        {"not a picture", std::nullopt},
    };
    for (const Case& c : cases) {
        const PdSvgHandle svg = parseSvgCached(c.root);
        EXPECT_EQ(svg != nullptr, c.size.has_value()) << c.root;
        if (svg && c.size) {
            EXPECT_EQ(svgNaturalSize(*svg), *c.size) << c.root;
        }
        // Compares optionals, so an unparsable root must give no size at all rather than an empty
        // one.
        EXPECT_EQ(imageSizeOfSource(svgDataUrl(c.root)), c.size) << c.root;
    }
    // Handles compare by identity: the second call has to return the picture already parsed, not
    // an equal copy.
    EXPECT_EQ(parseSvgCached(kHalfRed), parseSvgCached(kHalfRed));
}

// A path is not opened to find its size, and a payload that decodes to bytes without a picture
// header has none either.
TEST(SvgVector, RasterSizesComeFromThePictureHeader) {
    EXPECT_EQ(imageSizeOfSource(pngDataUrl(40, 20, Qt::blue)), QSizeF(40, 20));
    EXPECT_FALSE(imageSizeOfSource("pictures/plan.png").has_value());
    EXPECT_FALSE(imageSizeOfSource("data:image/png;base64,AAAA").has_value());
}

// Checks placement twice: the ops must hold a real red path, and the replayed pixels must show it
// in the right place, which the fill colour alone cannot prove.
TEST(SvgVector, RecordsVectorsFittedIntoTheRectangle) {
    const PdSvgHandle svg = parseSvgCached(svgDataUrl(kHalfRed));
    ASSERT_NE(svg, nullptr);
    struct Case {
        std::string name;
        PdSvgHandle svg;
        PdVecRect rect;
        QPoint red;
        QPoint white;
    };
    const PdSvgHandle stretched = parseSvgCached(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 10 5")"
        R"( preserveAspectRatio="none"><rect width="5" height="5" fill="#ff0000"/></svg>)");
    const PdSvgHandle leftAligned = parseSvgCached(
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50" viewBox="0 0 10 5")"
        R"( preserveAspectRatio="xMinYMin meet"><rect width="5" height="5" fill="#ff0000"/></svg>)");
    ASSERT_NE(stretched, nullptr);
    ASSERT_NE(leftAligned, nullptr);
    // Rectangles are x, y, width, height. In the 100 by 100 square the default fit takes the
    // smaller scale, min(100 / 10, 100 / 5) = 10, so the drawing is 50 high and centred over y 25
    // to 75: (25, 50) is red and (25, 10) white. With "none" the vertical scale is 20 and red
    // reaches the top. In the moved case the scale is 4, so red spans x 50 to 70.
    const std::vector<Case> cases = {
        {"exact", svg, {0, 0, 100, 50}, {25, 25}, {75, 25}},
        {"meet: centred vertically", svg, {0, 0, 100, 100}, {25, 50}, {25, 10}},
        {"none: stretched", stretched, {0, 0, 100, 100}, {25, 10}, {75, 50}},
        {"xMinYMin: at the top", leftAligned, {0, 0, 100, 100}, {25, 10}, {25, 60}},
        {"moved", svg, {50, 50, 40, 20}, {55, 60}, {85, 60}},
    };
    for (const Case& c : cases) {
        VectorCanvas canvas;
        drawSvgInRect(*c.svg, canvas, c.rect);
        const VectorOpList ops = canvas.finish();
        EXPECT_EQ(balance(ops), 0) << c.name;
        bool redPath = false;
        // Fills are ARGB with alpha first, so this is opaque red.
        for (const PathOp& p : opsOf<PathOp>(ops)) redPath = redPath || p.fill == 0xFFFF0000u;
        EXPECT_TRUE(redPath) << c.name;
        const QImage image = replayed(ops, 100, 100);
        EXPECT_TRUE(isRed(image.pixel(c.red))) << c.name;
        EXPECT_TRUE(isWhite(image.pixel(c.white))) << c.name;
    }
}

// The picture is drawn at its natural 100 by 100, so lengths in the ops equal those in the markup,
// such as the stroke width of 4.
TEST(SvgVector, KeepsTextsStrokesAndPicturesAsOps) {
    const std::string png = pngDataUrl(4, 4, Qt::green);
    const PdSvgHandle svg = parseSvgCached(
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
        R"( width="100" height="100">)"
        R"(<line x1="0" y1="50" x2="100" y2="50" stroke="#0000ff" stroke-width="4"/>)"
        R"(<text x="10" y="30" font-size="20" fill="#00ff00">Hi</text>)"
        R"(<image x="60" y="60" width="20" height="20" xlink:href=")" +
        png + R"("/></svg>)");
    ASSERT_NE(svg, nullptr);
    VectorCanvas canvas;
    drawSvgInRect(*svg, canvas, {0, 0, 100, 100});
    const VectorOpList ops = canvas.finish();
    bool blueStroke = false;
    for (const PathOp& p : opsOf<PathOp>(ops)) {
        if (p.stroke == 0xFF0000FFu) {
            blueStroke = true;
            EXPECT_EQ(p.strokeWidth, 4);
        }
    }
    EXPECT_TRUE(blueStroke);
    // Texts stay vectors (as text ops or as their glyph outlines) in their own colour, on
    // their baseline.
    bool greenText = !opsOf<TextOp>(ops).empty();
    for (const PathOp& p : opsOf<PathOp>(ops)) greenText = greenText || p.fill == 0xFF00FF00u;
    EXPECT_TRUE(greenText);
    const QImage image = replayed(ops, 100, 100);
    // The bounds start inverted, so if no green pixel is found top stays above bottom and the
    // assertion after the scan stops the test. The embedded picture is green too, but the empty
    // lookup keeps it off the raster; drawn, it would push the bottom to about 79.
    int greenTop = 100;
    int greenBottom = -1;
    int greenLeft = 100;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGreen(p) > 200 && qRed(p) < 80 && qBlue(p) < 80) {
                greenTop = std::min(greenTop, y);
                greenBottom = std::max(greenBottom, y);
                greenLeft = std::min(greenLeft, x);
            }
        }
    }
    ASSERT_LE(greenTop, greenBottom);  // the text was drawn
    // The text starts at x = 10 on baseline 30, and "Hi" has no descenders; one pixel is allowed
    // for antialiasing. At size 20 its top cannot lie above 30 - 20 = 10.
    EXPECT_GE(greenLeft, 9);
    EXPECT_LE(greenBottom, 31);
    EXPECT_GE(greenTop, 10);
    const std::vector<ImageOp> images = opsOf<ImageOp>(ops);
    ASSERT_EQ(images.size(), 1u);
    // Position 0 makes this a prefix test: the key must be a PNG data URL, while its payload may
    // differ from the one put in.
    EXPECT_EQ(images[0].key.rfind("data:image/png;base64,", 0), 0u);
}

// The file really exists and is a valid picture, so a missing image op means the reference was not
// followed, not that loading failed. Both a file URL and a plain path are tried.
TEST(SvgVector, NeverReadsFilesThePictureNames) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("secret.png"));
    QImage local(4, 4, QImage::Format_ARGB32);
    local.fill(Qt::red);
    ASSERT_TRUE(local.save(file));
    for (const std::string& reference :
         {QUrl::fromLocalFile(file).toString().toStdString(), file.toStdString()}) {
        const PdSvgHandle svg = parseSvgCached(
            R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink")"
            R"( width="10" height="10"><image width="10" height="10" xlink:href=")" +
            reference + R"("/><rect width="1" height="1" fill="#00f"/></svg>)");
        ASSERT_NE(svg, nullptr) << reference;
        VectorCanvas canvas;
        drawSvgInRect(*svg, canvas, {0, 0, 10, 10});
        const VectorOpList ops = canvas.finish();
        EXPECT_TRUE(opsOf<ImageOp>(ops).empty()) << reference;
        EXPECT_FALSE(opsOf<PathOp>(ops).empty()) << reference;  // the rest is drawn
    }
}

// The first get queues the decode and returns null; the picture is available only after the loop
// has turned. One notification for two requests shows that the pending key was not queued twice.
TEST(ImageCache, DecodesOnTheEventLoopAndTellsListeners) {
    PdImageCache cache;
    int told = 0;
    const auto handle = cache.listen([&told] { ++told; });
    const std::string key = pngDataUrl(2, 3, Qt::red);
    EXPECT_EQ(cache.get(key), nullptr);
    EXPECT_TRUE(cache.isPending(key));
    EXPECT_EQ(cache.get(key), nullptr);  // asked again while pending: still one decode
    ASSERT_TRUE(pumpUntil([&] { return cache.isReady(key); }));
    EXPECT_EQ(told, 1);
    const QImage* image = cache.get(key);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(2, 3));
    EXPECT_TRUE(isRed(image->pixel(1, 1)));
}

// Keys without decodable bytes fail inside get itself, while the others stay pending until the
// loop turns. An SVG key takes neither path: get returns null, yet it is never pending or failed,
// so null alone does not mean failure.
TEST(ImageCache, FailuresAreFinalAndSvgIsNeverDecoded) {
    PdImageCache cache;
    int told = 0;
    const auto handle = cache.listen([&told] { ++told; });
    struct Case {
        std::string key;
        bool failedAtOnce;  // no bytes to decode: failed before any turn of the event loop
        bool failed;
    };
    const std::vector<Case> cases = {
        {"data:image/png;base64,AAAA", false, true},  // bytes that are no picture
        {"data:image/png;base64,", false, true},      // no bytes, but a data URL
        {"pictures/plan.png", true, true},            // no data URL at all
        {"data:image/png;base64,%%%", true, true},    // a payload that does not decode
        {"", true, true},
        {svgDataUrl(kHalfRed), false, false},  // drawn as vectors, never decoded
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cache.get(c.key), nullptr) << c.key;
        EXPECT_EQ(cache.hasFailed(c.key), c.failedAtOnce) << c.key;
        // Pending here means a decode that will fail later: true for the two that need a turn,
        // false for immediate failures and for the SVG.
        EXPECT_EQ(cache.isPending(c.key), c.failed && !c.failedAtOnce) << c.key;
    }
    quillmark::testing::pumpTurns();
    for (const Case& c : cases) {
        EXPECT_EQ(cache.hasFailed(c.key), c.failed) << c.key;
        cache.load(c.key);
        EXPECT_EQ(cache.get(c.key), nullptr);
        EXPECT_FALSE(cache.isPending(c.key)) << c.key;  // failed keys are not tried again
    }
    // Listeners hear of pictures that became ready; a failure does not call them.
    EXPECT_EQ(told, 0);
}

// load queues like get but must not call listeners before it returns, hence the zero count
// straight after it.
TEST(ImageCache, LoadDecodesOnALaterTurnOnlyOnce) {
    PdImageCache cache;
    int told = 0;
    const auto handle = cache.listen([&told] { ++told; });
    const std::string key = pngDataUrl(2, 2, Qt::blue);
    cache.load(key);
    EXPECT_TRUE(cache.isPending(key));
    EXPECT_FALSE(cache.isReady(key));
    EXPECT_EQ(told, 0);
    cache.load(key);  // while pending: nothing new
    EXPECT_EQ(cache.get(key), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return cache.isReady(key); }));
    cache.load(key);  // ready: nothing new
    // Gives a wrongly queued second decode its chance to notify before the count is read.
    quillmark::testing::pumpTurns();
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(cache.isPending(key));
}

// preload decodes before it returns, without a turn of the loop, and a repeated key takes one
// entry: a, b, a gives 2.
TEST(ImageCache, PreloadAndDispose) {
    PdImageCache cache;
    const std::string a = pngDataUrl(2, 2, Qt::red);
    const std::string b = pngDataUrl(3, 3, Qt::blue);
    cache.preload({a, b, a});
    EXPECT_TRUE(cache.isReady(a));
    EXPECT_TRUE(cache.isReady(b));
    EXPECT_EQ(cache.readyCount(), 2u);
    cache.dispose();
    EXPECT_EQ(cache.readyCount(), 0u);
    EXPECT_FALSE(cache.isReady(a));
    EXPECT_FALSE(cache.hasListeners());
}

// The inner scope ends with a decode still queued, and turning the loop afterwards would run it.
// The new cache must know nothing of the key, as pending state belongs to one cache.
TEST(ImageCache, APendingDecodeOfADestroyedCacheIsDropped) {
    const std::string key = pngDataUrl(2, 2, Qt::red);
    {
        PdImageCache cache;
        EXPECT_EQ(cache.get(key), nullptr);
    }
    quillmark::testing::pumpTurns();  // must not touch the destroyed cache
    PdImageCache next;
    EXPECT_FALSE(next.isPending(key));
}

}  // namespace
}  // namespace quillmark::print_page
