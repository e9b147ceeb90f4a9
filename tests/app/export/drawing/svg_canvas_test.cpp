// The SVG canvas: its save count (starts at 1, restore pops only above 1), layers, the 4 x 4
// transform, rectangle clips and queued images.
#include "export/drawing/svg_canvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPicture>
#include <memory>

using namespace quillmark::drawing_export;

TEST(SvgCanvasTest, RestoreAtCountOneDoesNothing) {
    // The canvas works on the recorder it is given, and the test also changes that recorder
    // directly. The canvas counts its own saves only, so its count and the recorder's stack can
    // differ.
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    EXPECT_EQ(canvas.saveCount(), 1);

    // A state the recorder holds outside the canvas's count is not popped by an extra restore.
    recorder.save();
    recorder.fillStyle = "#123456";
    // If this popped the stack, the fill would fall back to the default black and the stack would
    // be empty.
    canvas.restore();
    EXPECT_EQ(canvas.saveCount(), 1);
    EXPECT_EQ(recorder.stateStack.size(), 1u);
    EXPECT_EQ(recorder.fillStyle, "#123456");
}

TEST(SvgCanvasTest, SaveAndRestorePairUpWithTheRecorderStack) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    const SvgRecorderState start = recorder.currentState();

    canvas.save();
    canvas.translate(10, 20);
    // Set between the two saves, so the second save stores it: the first restore must bring it
    // back and the second must remove it.
    recorder.strokeStyle = "#ff0000";
    canvas.save();
    canvas.scale(2);
    canvas.rotate(0.5);
    EXPECT_EQ(canvas.saveCount(), 3);
    EXPECT_EQ(recorder.stateStack.size(), 2u);

    canvas.restore();
    EXPECT_EQ(canvas.saveCount(), 2);
    // The matrix is a stored copy and not the result of undoing the scale and rotation, so it can
    // be compared exactly.
    EXPECT_EQ(recorder.matrix, (SvgMatrix{1, 0, 0, 1, 10, 20}));
    EXPECT_EQ(recorder.strokeStyle, "#ff0000");
    canvas.restore();
    EXPECT_EQ(canvas.saveCount(), 1);
    EXPECT_EQ(recorder.currentState(), start);
    // A painter restoring once too often changes nothing.
    canvas.restore();
    canvas.restore();
    EXPECT_EQ(canvas.saveCount(), 1);
    EXPECT_EQ(recorder.currentState(), start);
}

TEST(SvgCanvasTest, ALayerMultipliesTheAlphaUntilItIsRestored) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    // A layer is a save followed by a multiplication of the alpha in force by the alpha of the
    // colour, here 128 / 255, about 0.502. No element is grouped for it; what is drawn next simply
    // carries the lower alpha.
    canvas.saveLayer(QColor(0, 0, 0, 128));
    EXPECT_EQ(canvas.saveCount(), 2);
    EXPECT_NEAR(recorder.globalAlpha, 128.0 / 255.0, 1e-6);
    const double layer = recorder.globalAlpha;
    // Layers nest by multiplying, so this gives about 0.251. QColor stores alpha in 16 bits and
    // 0.5 comes back slightly larger, which is why the tolerance is wider here.
    canvas.saveLayer(QColor::fromRgbF(0, 0, 0, 0.5));
    EXPECT_NEAR(recorder.globalAlpha, layer * 0.5, 1e-5);
    canvas.restore();
    EXPECT_EQ(recorder.globalAlpha, layer);
    canvas.restore();
    EXPECT_DOUBLE_EQ(recorder.globalAlpha, 1.0);
}

TEST(SvgCanvasTest, TheAffinePartOfA4By4MatrixIsTaken) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    std::array<double, 16> m{};
    // Each entry is its index plus 1, so the result shows which ones were read: indexes 0, 1, 4,
    // 5, 12 and 13. That is the column by column layout, with the translation in the last column;
    // the other ten entries are ignored.
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = static_cast<double>(i + 1);
    canvas.transform(m);
    EXPECT_EQ(recorder.matrix, (SvgMatrix{1, 2, 5, 6, 13, 14}));
}

TEST(SvgCanvasTest, ARectangleClipGoesThroughTheRecorderPath) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    canvas.save();
    // Given by two corners, so the path gets the differences: 40 - 10 = 30 wide and 60 - 20 = 40
    // high.
    canvas.clipRect(QRectF(QPointF(10, 20), QPointF(40, 60)));
    EXPECT_EQ(recorder.path, std::vector<std::string>{"M 10 20 h 30 v 40 h -30 Z"});
    EXPECT_EQ(recorder.clipId, "as-clip-1");
    canvas.restore();
    EXPECT_EQ(recorder.clipId, "");
    // Restoring takes the clip out of force but leaves its definition for the elements that name
    // it.
    EXPECT_EQ(recorder.defs.size(), 1u);
}

TEST(SvgCanvasTest, ImagesAreQueuedAndWrittenWithTheirPlaceholder) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    canvas.clipRect(QRectF(0, 0, 50, 50));
    QImage image(8, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);

    // The first rectangle is the part of the image to show and becomes the viewBox, the second is
    // its place on the page. From the colour comes the opacity: 51 / 255 = 0.2.
    canvas.drawImageRect(image, QRectF(1, 1, 4, 2), QRectF(10, 10, 40, 20), QColor(0, 0, 0, 51));
    canvas.drawImageRect(image, QRectF(0, 0, 8, 4), QRectF(0, 0, 8, 4));
    ASSERT_EQ(canvas.pendingImages().size(), 2u);
    const SvgPendingImage& first = canvas.pendingImages()[0];
    EXPECT_FALSE(first.picture);
    ASSERT_TRUE(first.image);
    EXPECT_EQ(first.image->size(), QSize(8, 4));
    EXPECT_EQ(first.pixelWidth, 8);
    EXPECT_EQ(first.pixelHeight, 4);
    // The queued copy does not follow later changes of the painter's image.
    image.fill(Qt::blue);
    // QImage shares its pixels only until one side writes, so the blue fill gives the painter's
    // image pixels of its own.
    EXPECT_EQ(QColor(first.image->pixel(0, 0)), QColor(Qt::red));

    ASSERT_EQ(recorder.body.size(), 2u);
    // From the outside in: the clip group, the group with matrix and opacity, the svg that crops,
    // then the whole image. The reference is still a placeholder, which resolveSvgImages replaces
    // later.
    EXPECT_EQ(recorder.body[0],
              "<g clip-path=\"url(#as-clip-1)\"><g transform=\"matrix(1 0 0 1 0 0)\" "
              "opacity=\"0.2\"><svg x=\"10\" y=\"10\" width=\"40\" height=\"20\" "
              "viewBox=\"1 1 4 2\" preserveAspectRatio=\"none\"><image href=\"@@as-img-0@@\" "
              "x=\"0\" y=\"0\" width=\"8\" height=\"4\"/></svg></g></g>");
    // The number in the placeholder is the position in the queue, so the queue must keep its order
    // until it is resolved.
    EXPECT_NE(recorder.body[1].find("href=\"@@as-img-1@@\""), std::string::npos);
    // The image's own save and restore leave the state and the canvas count as they were.
    EXPECT_DOUBLE_EQ(recorder.globalAlpha, 1.0);
    EXPECT_TRUE(recorder.stateStack.empty());
    EXPECT_EQ(canvas.saveCount(), 1);
    EXPECT_EQ(svgImagePlaceholder(12), "@@as-img-12@@");
}

TEST(SvgCanvasTest, ParagraphsAreRecordedAtThreeTimesTheirSizeWithAMargin) {
    SvgCanvasRecorder recorder(300, 300);
    SvgCanvas canvas(recorder);
    canvas.translate(5, 0);
    recorder.globalAlpha = 0.5;
    std::vector<QPointF> paintedAt;
    // The values are the layout width, the intrinsic width, the height and the paint callback. The
    // layout width is finite here, so the 80 plays no part in the size.
    SvgParagraph paragraph{
        120.2, 80, 14, [&](QPainter&, const QPointF& topLeft) { paintedAt.push_back(topLeft); }};
    canvas.drawParagraph(paragraph, QPointF(10, 20));

    ASSERT_EQ(canvas.pendingImages().size(), 1u);
    const SvgPendingImage& queued = canvas.pendingImages()[0];
    ASSERT_TRUE(queued.picture);
    EXPECT_FALSE(queued.image);
    // ceil((120.2 + 8) x 3) = 385, ceil((14 + 8) x 3) = 66.
    EXPECT_EQ(queued.pixelWidth, 385);
    EXPECT_EQ(queued.pixelHeight, 66);
    // The callback runs once and paints at the 4 unit margin inside the picture. The position on
    // the page appears only in the image element.
    EXPECT_EQ(paintedAt, std::vector<QPointF>{QPointF(4, 4)});
    ASSERT_EQ(recorder.body.size(), 1u);
    // The margin is taken off the position: 10 - 4 = 6 and 20 - 4 = 16. The size is computed back
    // from the whole pixels, 385 / 3 = 128.3333 and not 128.2, so that the picture is not squeezed
    // by the rounding up.
    EXPECT_EQ(recorder.body[0],
              "<image href=\"@@as-img-0@@\" x=\"6\" y=\"16\" width=\"128.3333\" "
              "height=\"22\" preserveAspectRatio=\"none\" transform=\"matrix(1 0 0 1 5 0)\" "
              "opacity=\"0.5\"/>");
    EXPECT_EQ(canvas.saveCount(), 1);
    EXPECT_TRUE(recorder.stateStack.empty());
}

TEST(SvgCanvasTest, ParagraphSizesFallBackClampAndSkip) {
    struct Case {
        const char* name;
        SvgParagraph paragraph;
        std::optional<std::pair<int, int>> pixels;  // none: nothing drawn
    };
    // An intrinsic width of 50 gives (50 + 8) x 3 = 174 pixels and a height of 10 gives (10 + 8) x
    // 3 = 54. A width of 5000 would need 15024 pixels and is cut to 4096. A null paint callback is
    // accepted; the sizes alone decide whether something is queued.
    const Case cases[] = {
        {"infinite layout width takes the intrinsic width",
         {INFINITY, 50, 10, nullptr},
         {{174, 54}}},
        {"NaN layout width takes the intrinsic width", {NAN, 50, 10, nullptr}, {{174, 54}}},
        {"very wide text is cut at 4096 pixels", {5000, 0, 10, nullptr}, {{4096, 54}}},
        {"no width", {0, 50, 10, nullptr}, std::nullopt},
        {"no height", {50, 50, 0, nullptr}, std::nullopt},
        {"infinite width without an intrinsic width", {INFINITY, 0, 10, nullptr}, std::nullopt},
    };
    for (const auto& c : cases) {
        SvgCanvasRecorder recorder(100, 100);
        SvgCanvas canvas(recorder);
        canvas.drawParagraph(c.paragraph, QPointF(0, 0));
        if (!c.pixels) {
            EXPECT_TRUE(canvas.pendingImages().empty()) << c.name;
            EXPECT_TRUE(recorder.body.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(canvas.pendingImages().size(), 1u) << c.name;
        EXPECT_EQ(canvas.pendingImages()[0].pixelWidth, c.pixels->first) << c.name;
        EXPECT_EQ(canvas.pendingImages()[0].pixelHeight, c.pixels->second) << c.name;
    }
}

TEST(SvgCanvasTest, APictureThatCannotBeDrawnLeavesOnlyItsOwnReferenceEmpty) {
    SvgCanvasRecorder recorder(100, 100);
    SvgCanvas canvas(recorder);
    QImage image(2, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    auto picture = [] {
        auto recorded = std::make_shared<QPicture>();
        // Destroyed when the lambda returns, which ends the recording before the picture is
        // queued.
        QPainter painter(recorded.get());
        painter.fillRect(QRectF(0, 0, 4, 3), Qt::blue);
        return recorded;
    };
    canvas.pendingImages().push_back({nullptr, image, 2, 2});
    // With a pixel width of 0 there is no raster to paint on, so this is the entry that fails. It
    // keeps its place in the queue, and the entry after it still answers to number 2.
    canvas.pendingImages().push_back({picture(), std::nullopt, 0, 3});
    canvas.pendingImages().push_back({picture(), std::nullopt, 4, 3});
    // Number 1 is used twice, in b and d, to show that each occurrence of a placeholder is
    // replaced.
    const std::string svg = "<a href=\"" + svgImagePlaceholder(0) + "\"/><b href=\"" +
                            svgImagePlaceholder(1) + "\"/><c href=\"" + svgImagePlaceholder(2) +
                            "\"/><d href=\"" + svgImagePlaceholder(1) + "\"/>";

    const std::string out = resolveSvgImages(canvas, svg);

    const std::string prefix = "data:image/png;base64,";
    const auto hrefOf = [&out](const std::string& tag) {
        const std::size_t open = out.find("<" + tag + " href=\"");
        // Returns a text that is neither empty nor a data URI, so a lost element cannot pass for
        // an emptied reference.
        if (open == std::string::npos) return std::string("<missing>");
        // The 8 is the opening bracket plus the seven characters from the space to the quote
        // before the value.
        const std::size_t from = open + tag.size() + 8;
        return out.substr(from, out.find('"', from) - from);
    };
    EXPECT_EQ(hrefOf("a").rfind(prefix, 0), 0u) << out;
    EXPECT_EQ(hrefOf("b"), "");
    EXPECT_EQ(hrefOf("d"), "");
    ASSERT_EQ(hrefOf("c").rfind(prefix, 0), 0u) << out;
    // Decoding the result proves that the picture was really painted, at the pixel size of its
    // queue entry.
    const QImage drawn = QImage::fromData(
        QByteArray::fromBase64(QByteArray::fromStdString(hrefOf("c").substr(prefix.size()))),
        "PNG");
    EXPECT_EQ(drawn.size(), QSize(4, 3));
    EXPECT_EQ(QColor(drawn.pixel(1, 1)), QColor(Qt::blue));
    // Resolving takes the entries off the queue, so it belongs after the last drawing call.
    EXPECT_TRUE(canvas.pendingImages().empty());
}
