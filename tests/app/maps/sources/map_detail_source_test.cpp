// Region renderings for zoomed-in detail: the PDF region source sends its document once and again
// after a failure, and reads each region from the file it named for it; the image region source
// opens its image natively only at the first request, shares that one open between requests, never
// retries a failed one and closes the native source exactly once, also when closed while the open
// runs; region pixels come back at exactly the size asked for.
#include "maps/sources/map_detail_source.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "map_sources_test_support.h"

namespace quillmark::testing {
namespace {

using mapsources::ImageRegionSource;
using mapsources::PdfRegionSource;

// Stands in for the native side's answer to an open: the id that later render and close calls must
// carry, and the image size as doubles, from which the source turns fractional regions into
// pixels.
EncodableValue openReply(const std::string& id, double width, double height) {
    return EncodableValue(EncodableMap{{EncodableValue("id"), EncodableValue(id)},
                                       {EncodableValue("width"), EncodableValue(width)},
                                       {EncodableValue("height"), EncodableValue(height)}});
}

// Tests presence only, whatever the value. That is enough to tell a request that carries the
// document from one that relies on the copy sent earlier.
bool hasKey(const FakeNativeFiles::Call& call, const char* key) {
    return embedding::findStringKey(call.arguments, key) != nullptr;
}

TEST(PdfRegionSource, SendsTheDocumentOnceAndAgainAfterAFailure) {
    // Declared before the source, so it is destroyed after it. Calls are recorded and stay open
    // until the test answers or fails them, which puts the order of replies in the test's hands.
    FakeNativeFiles native;
    PdfRegionSource source({'%', 'P', 'D', 'F'}, "sheet-map", native.call());

    // x differs from y and width from height, so a swapped pair would fail the argument checks
    // below.
    auto first = source.renderImage(QRectF(0.25, 0.5, 0.5, 0.25), 64, 32);
    ASSERT_EQ(native.calls.size(), 1u);
    const auto& call = *native.calls[0];
    EXPECT_EQ(call.method, "renderRegion");
    EXPECT_EQ(*call.arg("token").getIf<std::string>(), "sheet-map");
    EXPECT_TRUE(hasKey(call, "bytes"));
    EXPECT_DOUBLE_EQ(*call.arg("nx").getIf<double>(), 0.25);
    EXPECT_DOUBLE_EQ(*call.arg("ny").getIf<double>(), 0.5);
    EXPECT_DOUBLE_EQ(*call.arg("nw").getIf<double>(), 0.5);
    EXPECT_DOUBLE_EQ(*call.arg("nh").getIf<double>(), 0.25);
    EXPECT_EQ(*call.arg("outW").getIf<std::int32_t>(), 64);
    // This reply carries the PNG bytes themselves. The next test answers with a file path, and the
    // source takes either form.
    call.answer(EncodableValue(pngOf(filledImage(64, 32, Qt::red))));
    settle();
    ASSERT_TRUE(first.isCompleted());
    ASSERT_TRUE(first.value().has_value());
    EXPECT_EQ(first.value()->size(), QSize(64, 32));

    // The first region succeeded, so this request names the document by its token alone and leaves
    // the bytes out.
    source.renderImage(QRectF(0, 0, 1, 1), 10, 10);
    ASSERT_EQ(native.calls.size(), 2u);
    EXPECT_FALSE(hasKey(*native.calls[1], "bytes"));
    // After any failure the source stops assuming that the native side still holds the document,
    // so the third request below sends the bytes again.
    native.calls[1]->fail("pdf-error", "no document");
    settle();
    EXPECT_FALSE(source.nativeHasDocument());

    auto third = source.renderImage(QRectF(0, 0, 1, 1), 10, 10);
    ASSERT_EQ(native.calls.size(), 3u);
    EXPECT_TRUE(hasKey(*native.calls[2], "bytes"));
    // A reply that arrives but does not decode completes the future with no value; the caller sees
    // no exception.
    native.calls[2]->answer(EncodableValue(std::vector<std::uint8_t>{1, 2, 3}));  // no PNG
    settle();
    ASSERT_TRUE(third.isCompleted());
    EXPECT_FALSE(third.value().has_value());

    source.close();
    ASSERT_EQ(native.calls.size(), 4u);
    EXPECT_EQ(native.calls[3]->method, "close");
}

TEST(PdfRegionSource, ReadsEachRegionFromTheFileItNamedAndRemovesIt) {
    // The native side writes the region into a file of the source's own folder and answers its
    // path; the source reads the picture from there and leaves no file behind.
    FakeNativeFiles native;
    PdfRegionSource source({'%', 'P', 'D', 'F'}, "sheet-map", native.call());
    // Gives an empty string when the argument holds no string, so the assertion on firstPath stops
    // the test before it writes to a nameless file.
    const auto pathOf = [](const FakeNativeFiles::Call& call) {
        const auto* path = call.arg("path").getIf<std::string>();
        return path ? QString::fromStdString(*path) : QString();
    };
    // Plays the native side's part. True means the file opened and took every byte; leaving the
    // lambda destroys the QFile, which flushes and closes it, so the picture is complete on disk
    // before a reply names it.
    const auto writePng = [](const QString& path, const QImage& image) {
        QFile out(path);
        const std::vector<std::uint8_t> png = pngOf(image);
        return out.open(QIODevice::WriteOnly) &&
               out.write(reinterpret_cast<const char*>(png.data()), qint64(png.size())) ==
                   qint64(png.size());
    };

    auto first = source.renderImage(QRectF(0, 0, 1, 1), 40, 30);
    ASSERT_EQ(native.calls.size(), 1u);
    const QString firstPath = pathOf(*native.calls[0]);
    ASSERT_FALSE(firstPath.isEmpty());
    ASSERT_TRUE(writePng(firstPath, filledImage(40, 30, Qt::blue)));
    native.calls[0]->answer(EncodableValue(firstPath.toStdString()));
    settle();
    ASSERT_TRUE(first.isCompleted());
    ASSERT_TRUE(first.value().has_value());
    EXPECT_EQ(first.value()->size(), QSize(40, 30));
    // The bottom right pixel shows that the whole picture was read. pixel() returns alpha in the
    // top byte, and the mask drops it: 0xFF0000FF becomes 0x0000FF.
    EXPECT_EQ(first.value()->pixel(39, 29) & 0xFFFFFF, 0x0000FFu);
    EXPECT_FALSE(QFile::exists(firstPath));

    // Each request names a file of its own, in the same folder.
    auto second = source.renderImage(QRectF(0, 0, 1, 1), 8, 8);
    ASSERT_EQ(native.calls.size(), 2u);
    const QString secondPath = pathOf(*native.calls[1]);
    EXPECT_NE(secondPath, firstPath);
    EXPECT_EQ(QFileInfo(secondPath).absolutePath(), QFileInfo(firstPath).absolutePath());
    // An answer naming some other file is not read, and that file is not touched.
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath("other.png");
    // A valid PNG of exactly the requested size, so its path is the only reason left for the
    // source to turn it down.
    ASSERT_TRUE(writePng(other, filledImage(8, 8, Qt::red)));
    native.calls[1]->answer(EncodableValue(other.toStdString()));
    settle();
    ASSERT_TRUE(second.isCompleted());
    EXPECT_FALSE(second.value().has_value());
    EXPECT_TRUE(QFile::exists(other));

    // A file that is no PNG gives none and goes too; so does one left by a failed region.
    for (const bool fails : {false, true}) {
        auto next = source.renderImage(QRectF(0, 0, 1, 1), 8, 8);
        const auto& call = *native.calls.back();
        const QString path = pathOf(call);
        QFile junk(path);
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write("not a png");
        // Closing flushes the text, so the source finds a file with content when the reply comes.
        junk.close();
        // With fails set, the reply names no file at all, so the source has to remember the path
        // it gave out in order to remove what was left there.
        if (fails) {
            call.fail("pdf-region", "PNG write failed");
        } else {
            call.answer(EncodableValue(path.toStdString()));
        }
        settle();
        ASSERT_TRUE(next.isCompleted());
        EXPECT_FALSE(next.value().has_value());
        EXPECT_FALSE(QFile::exists(path));
    }
    source.close();
}

TEST(ImageRegionSource, OpensOnceAtTheFirstRequestAndSharesTheOpen) {
    FakeNativeFiles native;
    ImageRegionSource source({1, 2, 3}, native.call());
    EXPECT_TRUE(native.calls.empty());  // creating it opens nothing

    // Both requests are made while the open is unanswered. They wait for the one open and are sent
    // on in the order they were made, so renders[0] belongs to a and renders[1] to b.
    auto a = source.renderImage(QRectF(0.5, 0, 0.5, 0.5), 100, 50);
    auto b = source.renderImage(QRectF(0, 0, 1, 1), 20, 20);
    ASSERT_EQ(native.of("openMapSource").size(), 1u);
    const auto& open = *native.calls[0];
    EXPECT_EQ(*open.arg("previewMax").getIf<std::int32_t>(), 512);
    EXPECT_EQ(*open.arg("pdf").getIf<bool>(), false);
    open.answer(openReply("img-1", 2000, 1000));
    settle();
    const auto renders = native.of("renderMapTile");
    ASSERT_EQ(renders.size(), 2u);
    EXPECT_EQ(*renders[0]->arg("id").getIf<std::string>(), "img-1");
    // The fractions are scaled by the size in the open reply, 2000 x 1000: left is 0.5 * 2000 =
    // 1000, right is (0.5 + 0.5) * 2000 = 2000 and bottom is (0 + 0.5) * 1000 = 500.
    EXPECT_DOUBLE_EQ(*renders[0]->arg("left").getIf<double>(), 1000);
    EXPECT_DOUBLE_EQ(*renders[0]->arg("right").getIf<double>(), 2000);
    EXPECT_DOUBLE_EQ(*renders[0]->arg("bottom").getIf<double>(), 500);
    EXPECT_EQ(*renders[0]->arg("limit").getIf<std::int32_t>(), 4096);
    renders[0]->answer(EncodableValue(pngOf(filledImage(100, 50, Qt::blue))));
    // A failed render affects its own request only: b gets none while a still gets its picture,
    // and the source stays open.
    renders[1]->fail("native-file-error", "gone");
    settle();
    ASSERT_TRUE(a.value().has_value());
    EXPECT_EQ(a.value()->size(), QSize(100, 50));
    EXPECT_FALSE(b.value().has_value());

    source.close();
    settle();
    const auto closes = native.of("closeMapSource");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(*closes[0]->arg("id").getIf<std::string>(), "img-1");
    source.close();
    settle();
    EXPECT_EQ(native.of("closeMapSource").size(), 1u);
    // A request after close still completes, with no value, so a caller is not left waiting.
    auto late = source.renderImage(QRectF(0, 0, 1, 1), 8, 8);
    settle();
    EXPECT_FALSE(late.value().has_value());
}

TEST(ImageRegionSource, ASizeOverTheNativeLimitIsAskedForAtTheLimitInProportion) {
    // A caller may ask for more than the native renderer takes (the georeferencing pane itself
    // asks for no more than 4096); the renderer refuses any output over its limit.
    struct Case {
        // The size asked for, then the size expected in the native call. The longer side is
        // brought down to 4096 and the other follows: 3000 x 8192 is halved to 1500 x 4096. For
        // 8192 x 1 the halved height would fall below one pixel, so it is held at 1.
        int outW, outH;
        std::int32_t sentW, sentH;
    } cases[] = {
        {4096, 2048, 4096, 2048},  // at the limit: as asked
        {8192, 4096, 4096, 2048}, {3000, 8192, 1500, 4096}, {8192, 8192, 4096, 4096},
        {8192, 16, 4096, 8},      {8192, 1, 4096, 1},  // never below one pixel
    };
    for (const Case& c : cases) {
        // A source opens once in its life, so each case needs a new one; calls[0] is then the
        // open.
        FakeNativeFiles native;
        ImageRegionSource source({1, 2, 3}, native.call());
        auto image = source.renderImage(QRectF(0, 0, 1, 1), c.outW, c.outH);
        // The image is larger than any size in the table, so a reduction can only come from the
        // limit.
        native.calls[0]->answer(openReply("img-1", 20000, 20000));
        settle();
        const auto renders = native.of("renderMapTile");
        ASSERT_EQ(renders.size(), 1u);
        const std::int32_t limit = *renders[0]->arg("limit").getIf<std::int32_t>();
        const std::int32_t w = *renders[0]->arg("width").getIf<std::int32_t>();
        const std::int32_t h = *renders[0]->arg("height").getIf<std::int32_t>();
        EXPECT_EQ(limit, mapsources::kNativeTileLimit);
        EXPECT_EQ(w, c.sentW) << c.outW << " x " << c.outH;
        EXPECT_EQ(h, c.sentH) << c.outW << " x " << c.outH;
        EXPECT_LE(std::max(w, h), limit);
        renders[0]->answer(EncodableValue(pngOf(filledImage(w, h, Qt::blue))));
        settle();
        ASSERT_TRUE(image.value().has_value());
        // The picture is not scaled back up: a request for 8192 x 4096 yields 4096 x 2048, so a
        // caller must take the size from the image and not from its request.
        EXPECT_EQ(image.value()->size(), QSize(c.sentW, c.sentH));
        source.close();
        settle();
    }
}

TEST(ImageRegionSource, AFailedOpenIsNotTriedAgain) {
    FakeNativeFiles native;
    ImageRegionSource source({1}, native.call());
    auto first = source.renderImage(QRectF(0, 0, 1, 1), 8, 8);
    native.calls[0]->fail("native-file-error", "cannot decode");
    settle();
    EXPECT_FALSE(first.value().has_value());
    // The failure is remembered. This request gets none without a second native call, as the count
    // of one shows.
    auto second = source.renderImage(QRectF(0, 0, 1, 1), 8, 8);
    settle();
    EXPECT_FALSE(second.value().has_value());
    EXPECT_EQ(native.calls.size(), 1u);
    source.close();
    settle();
    // The failed open gave no id, so there is nothing to close natively.
    EXPECT_TRUE(native.of("closeMapSource").empty());
}

TEST(ImageRegionSource, ATiffOverTheNativeLimitIsNotSentToBeRefused) {
    // One byte over the limit. With the zero left at index 2, the first four bytes read M, M, 0,
    // 42, the header of a big-endian TIFF.
    std::vector<std::uint8_t> bytes(mapsources::kNativeTiffSourceLimit + 1, 0);
    bytes[0] = bytes[1] = 'M';
    bytes[3] = 42;
    FakeNativeFiles native;
    ImageRegionSource source(std::move(bytes), native.call());
    auto image = source.renderImage(QRectF(0, 0, 1, 1), 8, 8);
    settle();
    EXPECT_TRUE(image.isCompleted());
    EXPECT_FALSE(image.value().has_value());
    // The source decides from its own bytes before opening, so even the open call is not made, and
    // the close below has nothing to release.
    EXPECT_TRUE(native.calls.empty());
    source.close();
    settle();
    EXPECT_TRUE(native.calls.empty());
}

TEST(ImageRegionSource, ClosedWhileOpeningClosesTheNewSourceOnce) {
    FakeNativeFiles native;
    ImageRegionSource source({1}, native.call());
    auto render = source.renderImage(QRectF(0, 0, 1, 1), 8, 8);
    // The id is not known yet, so this close cannot name a source. It has to take effect when the
    // open reply arrives; otherwise img-9 would stay open natively.
    auto closing = source.close();
    native.calls[0]->answer(openReply("img-9", 10, 10));
    settle();
    const auto closes = native.of("closeMapSource");
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(*closes[0]->arg("id").getIf<std::string>(), "img-9");
    closes[0]->answer(EncodableValue());
    settle();
    EXPECT_TRUE(closing.isCompleted());
    EXPECT_FALSE(render.value().has_value());
    // The request that started the open is dropped with no value and is not rendered first,
    // although the open itself succeeded.
    EXPECT_TRUE(native.of("renderMapTile").empty());
    EXPECT_EQ(native.of("closeMapSource").size(), 1u);
}

TEST(DecodeToRgba, GivesExactlyTheSizeAskedFor) {
    const std::vector<std::uint8_t> png = pngOf(filledImage(30, 10, Qt::green));
    EXPECT_EQ(mapsources::decodeToRgba(png, 30, 10).size(), 30u * 10u * 4u);
    // The proportions are not kept: 30 x 10 is stretched to 7 x 5, giving 7 * 5 * 4 = 140 bytes.
    const std::vector<std::uint8_t> resized = mapsources::decodeToRgba(png, 7, 5);
    ASSERT_EQ(resized.size(), 7u * 5u * 4u);
    EXPECT_EQ(resized[1], 255);  // green channel of the first pixel
    // Undecodable bytes throw here, whereas the region sources answer them with no value.
    EXPECT_THROW(mapsources::decodeToRgba({1, 2, 3}, 4, 4), std::runtime_error);
}

TEST(MakeMapDetailSource, PicksTheSourceByTheFile) {
    EXPECT_EQ(mapsources::makeMapDetailSource(std::nullopt, false, "t"), nullptr);
    const std::vector<std::uint8_t> pdf{'%', 'P', 'D', 'F', '-', '1'};
    EXPECT_NE(
        dynamic_cast<PdfRegionSource*>(mapsources::makeMapDetailSource(pdf, false, "t").get()),
        nullptr);
    // The same bytes as above, but the flag takes precedence over their PDF signature.
    EXPECT_NE(
        dynamic_cast<ImageRegionSource*>(mapsources::makeMapDetailSource(pdf, true, "t").get()),
        nullptr);
    // With the flag off, the leading bytes decide: these are not a PDF signature, so the image
    // source is chosen.
    const std::vector<std::uint8_t> jpeg{0xFF, 0xD8, 0xFF};
    EXPECT_NE(
        dynamic_cast<ImageRegionSource*>(mapsources::makeMapDetailSource(jpeg, false, "t").get()),
        nullptr);
}

}  // namespace
}  // namespace quillmark::testing
