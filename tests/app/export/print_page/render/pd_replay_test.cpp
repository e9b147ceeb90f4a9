// The replay by its decisive pixels: opacity groups, clips, transforms, restores, dashes,
// pictures from the cache, texts with their halo and alignment, and whole pages.
#include "export/print_page/render/pd_replay.h"

#include <functional>
#include <string>
#include <vector>

#include "export/drawing/pd_text_wrap.h"
#include "export/print_page/render/pd_page_recording.h"
#include "render_test_support.h"

namespace quillmark::print_page {
namespace {

using namespace render_testing;

constexpr ArgbColour kRed = 0xFFFF0000u;

QImage replayOnWhite(const VectorOpList& ops, const PdImageLookup& images = {}, int w = 40,
                     int h = 40) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    replayVectorOps(painter, ops, images);
    painter.end();
    return image;
}

PathOp fillRect(PdVecRect rect, ArgbColour colour = kRed) {
    PathOp op;
    op.path = vpath::rectPath(rect);
    op.fill = colour;
    return op;
}

TEST(Replay, OpacityGroupsMultiply) {
    struct Case {
        std::vector<double> groups;
        int expectedGreen;  // red over white: green and blue show the strength
    };
    const std::vector<Case> cases = {
        {{}, 0}, {{0.5}, 128}, {{0.5, 0.5}, 191}, {{1.7}, 0}, {{1, 0.5}, 128}, {{0}, 255},
    };
    for (const Case& c : cases) {
        VectorOpList ops;
        for (double g : c.groups) ops.push_back(OpacityOp{g});
        ops.push_back(fillRect({0, 0, 40, 40}));
        for (std::size_t i = 0; i < c.groups.size(); ++i) ops.push_back(RestoreOp{});
        const QRgb p = replayOnWhite(ops).pixel(20, 20);
        EXPECT_EQ(qRed(p), 255);
        EXPECT_NEAR(qGreen(p), c.expectedGreen, 2) << c.groups.size();
    }
}

TEST(Replay, ATranslucentGroupIsLaidOverWhole) {
    // Two overlapping shapes of one half-strength element: where they overlap the group still
    // shows at half strength, as one layer; the group keeps the painter's transform and clip.
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(2, 0);
    painter.setClipRect(QRectF(0, 0, 30, 40));
    const VectorOpList ops = {
        OpacityOp{0.5},
        fillRect({0, 0, 20, 40}),
        fillRect({10, 0, 30, 40}),
        RestoreOp{},
    };
    replayVectorOps(painter, ops, PdImageLookup());
    painter.end();
    for (const int x : {5, 15, 25}) {
        const QRgb p = image.pixel(x + 2, 20);
        EXPECT_EQ(qRed(p), 255) << x;
        EXPECT_NEAR(qGreen(p), 128, 2) << "at " << x << ": the overlap is not darker";
    }
    EXPECT_EQ(image.pixel(1, 20), qRgb(255, 255, 255)) << "the transform moved the layer";
    EXPECT_EQ(image.pixel(35, 20), qRgb(255, 255, 255)) << "the clip holds inside the layer";
}

TEST(Replay, ClipsAndTransformsEndWithTheirGroup) {
    const VectorOpList ops = {
        OpacityOp{1},
        ClipOp{vpath::rectPath({0, 0, 10, 40}), false},
        TransformOp{1, 0, 0, 1, 5, 0},
        fillRect({0, 0, 30, 10}),  // clipped to x < 10, moved by 5
        RestoreOp{},
        fillRect({20, 30, 10, 10}, 0xFF0000FFu),  // neither clipped nor moved
    };
    const QImage image = replayOnWhite(ops);
    EXPECT_EQ(image.pixel(7, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(2, 5), qRgb(255, 255, 255));   // moved away
    EXPECT_EQ(image.pixel(15, 5), qRgb(255, 255, 255));  // clipped
    EXPECT_EQ(image.pixel(25, 35), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(35, 35), qRgb(255, 255, 255));
}

TEST(Replay, EvenOddClipAndFill) {
    VectorPath ring;
    vpath::addRect(ring, {0, 0, 40, 40});
    vpath::addRect(ring, {10, 10, 20, 20});
    PathOp op;
    op.path = ring;
    op.fill = kRed;
    op.evenOdd = true;
    const QImage image = replayOnWhite({op});
    EXPECT_EQ(image.pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(20, 20), qRgb(255, 255, 255));
}

TEST(Replay, LeavesThePainterAsItFoundIt) {
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(3, 4);
    const QTransform before = painter.transform();
    // Two groups opened, one closed, a stray restore, a transform and a clip inside.
    const VectorOpList ops = {RestoreOp{},
                              OpacityOp{0.5},
                              OpacityOp{1},
                              TransformOp{2, 0, 0, 2, 0, 0},
                              RestoreOp{},
                              ClipOp{vpath::rectPath({0, 0, 1, 1}), false},
                              TransformOp{1, 0, 0, 1, 9, 9}};
    replayVectorOps(painter, ops, PdImageLookup());
    EXPECT_EQ(painter.transform(), before);
    EXPECT_FALSE(painter.hasClipping());
    EXPECT_DOUBLE_EQ(painter.opacity(), 1);
    painter.end();
}

TEST(Replay, DashesAreInPageUnits) {
    PathOp line;
    vpath::addLine(line.path, {0, 20}, {40, 20});
    line.stroke = kRed;
    line.strokeWidth = 4;
    struct Case {
        std::optional<std::vector<double>> dash;
        bool gapAt15;
    };
    const std::vector<Case> cases = {
        {std::nullopt, false},
        {std::vector<double>{10, 10}, true},
        {std::vector<double>{10}, false},    // one length: solid
        {std::vector<double>{0, 0}, false},  // nothing to dash: solid
        {std::vector<double>{-10, -10}, true},
    };
    for (const Case& c : cases) {
        PathOp op = line;
        op.dash = c.dash;
        const QImage image = replayOnWhite({op});
        EXPECT_EQ(image.pixel(5, 20), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(15, 20) == qRgb(255, 255, 255), c.gapAt15)
            << (c.dash ? c.dash->size() : 0);
    }
}

TEST(Replay, PicturesComeFromTheLookupAndAreSkippedWhenMissing) {
    PdImageCache cache;
    const std::string key = pngDataUrl(2, 2, Qt::blue);
    const VectorOpList ops = {ImageOp{key, {10, 10, 20, 20}}, ImageOp{"missing", {0, 0, 5, 5}}};
    // Not decoded yet: nothing is drawn, and the decode is started.
    const QImage before = replayOnWhite(ops, [&](const std::string& k) { return cache.get(k); });
    EXPECT_EQ(before.pixel(20, 20), qRgb(255, 255, 255));
    ASSERT_TRUE(quillmark::testing::pumpUntil([&] { return cache.isReady(key); }));
    const QImage after = replayOnWhite(ops, [&](const std::string& k) { return cache.get(k); });
    EXPECT_EQ(after.pixel(20, 20), qRgb(0, 0, 255));
    EXPECT_EQ(after.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(after.pixel(35, 35), qRgb(255, 255, 255));
    EXPECT_EQ(replayOnWhite(ops).pixel(20, 20), qRgb(255, 255, 255));  // no lookup at all
}

// A dash list of n lengths: each dash a new subpath; gaps and dashes alternate through the list
// (an odd list flips on each pass), every contour starts afresh with its first length down, a
// length counts by its size and at least 0.01.
TEST(Replay, DashPathCutsEachContourByTheLengths) {
    QPainterPath two;
    two.moveTo(0, 0);
    two.lineTo(20, 0);
    two.moveTo(0, 10);
    two.lineTo(0, 13);
    struct Case {
        std::vector<double> dash;
        std::vector<std::pair<double, double>> spans;  // x spans on the first contour
        int dashes;                                     // on both contours together
    };
    const std::vector<Case> cases = {
        {{4, 3}, {{0, 4}, {7, 11}, {14, 18}}, 4},
        {{-4, -3}, {{0, 4}, {7, 11}, {14, 18}}, 4},
        {{4, 3, 2}, {{0, 4}, {7, 9}, {13, 16}, {18, 20}}, 5},  // 4 on, 3 off, 2 on, 4 off ...
        {{5, 0}, {{0, 5}, {5.01, 10.01}, {10.02, 15.02}, {15.03, 20}}, 5},
    };
    for (const Case& c : cases) {
        const QPainterPath dashed = dashPath(two, c.dash);
        const QList<QPolygonF> polys = dashed.toSubpathPolygons();
        ASSERT_EQ(polys.size(), c.dashes) << c.dash.size();
        for (std::size_t i = 0; i < c.spans.size(); ++i) {
            EXPECT_NEAR(polys[static_cast<qsizetype>(i)].first().x(), c.spans[i].first, 1e-9);
            EXPECT_NEAR(polys[static_cast<qsizetype>(i)].last().x(), c.spans[i].second, 1e-9);
        }
        // The second contour starts its own pattern with a dash at its start.
        EXPECT_EQ(polys.back().first(), QPointF(0, 10));
    }
    // Nothing to dash: the path itself.
    for (const std::vector<double>& none : {std::vector<double>{}, {0, 0}, {0, -0.0}}) {
        EXPECT_EQ(dashPath(two, none), two);
    }
}

// A contour is cut into at most 200000 dashes and gaps: past them its rest stays undrawn, while
// the steps taken are drawn as dashes.
TEST(Replay, ADashedContourStopsAfterItsLimitOfSteps) {
    QPainterPath long3000;
    long3000.moveTo(0, 0);
    long3000.lineTo(3000, 0);
    const QList<QPolygonF> cut = dashPath(long3000, {0.005, 0.005}).toSubpathPolygons();
    ASSERT_EQ(cut.size(), 100000);  // every step 0.01 long, half of them dashes
    EXPECT_NEAR(cut.back().last().x(), 1999.99, 1e-6);

    // Ten pixels to the page unit across, so that the 0.01 steps are a tenth of a pixel wide.
    PathOp line;
    vpath::addLine(line.path, {0, 2}, {2400, 2});
    line.stroke = kRed;
    line.strokeWidth = 4;
    line.dash = std::vector<double>{0.005, 0.005};
    QImage image(24000, 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(10, 1);
    replayVectorOps(painter, {line}, PdImageLookup());
    painter.end();
    const QRgb drawn = image.pixel(10000, 2);
    EXPECT_NE(drawn, qRgb(255, 255, 255));  // dashes and gaps: a paler red
    EXPECT_NE(drawn, qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(22000, 2), qRgb(255, 255, 255));
}

// The columns of the image that hold a pixel of the colour test.
template <class Pred>
std::pair<int, int> inkedColumns(const QImage& image, Pred pred) {
    int first = image.width();
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (pred(image.pixel(x, y))) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return {first, last};
}

TEST(Replay, TextIsAlignedOnItsAnchor) {
    const std::string text = "HH";
    const double size = 40;
    const double width = drawing_export::pdTextAdvance(text, true, false, size);
    ASSERT_GT(width, 20);
    EXPECT_NEAR(width, measureTextWidthCached(text, true, size), 1e-9);
    const auto dark = [](QRgb p) { return qGray(p) < 128; };
    struct Case {
        PdTextAlign align;
        double start;  // where the line begins
    };
    const double anchor = 100;
    for (const Case& c : std::vector<Case>{{PdTextAlign::left, anchor},
                                           {PdTextAlign::centre, anchor - width / 2},
                                           {PdTextAlign::right, anchor - width}}) {
        TextOp op;
        op.text = text;
        op.x = anchor;
        op.y = 50;
        op.size = size;
        op.bold = true;
        op.align = c.align;
        const auto [first, last] = inkedColumns(replayOnWhite({op}, {}, 200, 60), dark);
        ASSERT_LE(first, last);
        EXPECT_GE(first, c.start - 1);
        EXPECT_LE(last, c.start + width + 1);
        EXPECT_LT(first, c.start + width / 4);
        EXPECT_GT(last, c.start + width / 2);
    }
}

TEST(Replay, HaloIsDrawnUnderTheText) {
    TextOp op;
    op.text = "I";
    op.x = 20;
    op.y = 40;
    op.size = 40;
    op.colour = 0xFF000000u;
    const auto red = [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 80; };
    struct Case {
        std::optional<ArgbColour> halo;
        double width;
        bool shown;
    };
    for (const Case& c : std::vector<Case>{{kRed, 6, true},
                                           {0x00FF0000u, 6, false},  // fully transparent
                                           {kRed, 0, false},
                                           {std::nullopt, 6, false}}) {
        TextOp t = op;
        t.halo = c.halo;
        t.haloWidth = c.width;
        const QImage image = replayOnWhite({t}, {}, 60, 60);
        const auto [first, last] = inkedColumns(image, red);
        EXPECT_EQ(first <= last, c.shown) << c.width;
        if (c.shown) {
            // The fill covers the halo where both are: the glyph's core stays black.
            const auto [inkFirst, inkLast] =
                inkedColumns(image, [](QRgb p) { return qGray(p) < 60; });
            ASSERT_LE(inkFirst, inkLast);
            EXPECT_LT(first, inkFirst);
            EXPECT_GT(last, inkLast);
        }
    }
}

// A text op whose run no earlier case laid out.
TextOp freshTextOp() {
    static int made = 0;
    TextOp op;
    op.text = "run " + std::to_string(++made);
    op.x = 4;
    op.y = 30;
    op.size = 20;
    return op;
}

// The replay lays a run out once: the same op again, in the same list or a later replay, comes
// from the program-wide cache, while a change of any field of the key (size, bold, italic,
// colour, halo colour or none, halo width, text) is a run of its own.
TEST(TextRunLayoutCache, TheReplayLaysARunOutOnceForEachKey) {
    const TextOp base = freshTextOp();
    const auto counts = [] { return textRunLayoutCacheCounts(); };
    TextRunLayoutCacheCounts before = counts();
    replayOnWhite({base, base});
    EXPECT_EQ(counts().misses, before.misses + 1);
    EXPECT_EQ(counts().hits, before.hits + 1);

    struct Variant {
        const char* field;
        std::function<void(TextOp&)> change;
    };
    const std::vector<Variant> variants = {
        {"size", [](TextOp& op) { op.size = 21; }},
        {"bold", [](TextOp& op) { op.bold = true; }},
        {"italic", [](TextOp& op) { op.italic = true; }},
        {"colour", [](TextOp& op) { op.colour = kRed; }},
        {"halo colour", [](TextOp& op) { op.halo = kRed; }},
        {"halo width", [](TextOp& op) { op.haloWidth = 2; }},
        {"text", [](TextOp& op) { op.text += "!"; }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.field);
        TextOp op = base;
        v.change(op);
        before = counts();
        replayOnWhite({op});
        EXPECT_EQ(counts().misses, before.misses + 1) << "answered from another key's run";
        replayOnWhite({op});
        EXPECT_EQ(counts().misses, before.misses + 1);
        EXPECT_EQ(counts().hits, before.hits + 1);
    }
    // The halo colour against none, with everything else alike.
    TextOp withHalo = base;
    withHalo.halo = 0xFF000000u;
    before = counts();
    layoutTextRun(withHalo);
    EXPECT_EQ(counts().misses, before.misses + 1);
    // The base op is still held.
    before = counts();
    replayOnWhite({base});
    EXPECT_EQ(counts().hits, before.hits + 1);
    EXPECT_EQ(counts().misses, before.misses);
}

// The cache keeps 901 runs; the 902nd finds it emptied first, and then it holds that one alone.
TEST(TextRunLayoutCache, HoldsAtMost901RunsAndIsEmptiedAsAWhole) {
    // Whatever earlier cases left, new runs fill it until one is kept in an emptied cache.
    for (int i = 0; i < 902 && textRunLayoutCacheCounts().entries != 1; ++i) {
        layoutTextRun(freshTextOp());
    }
    ASSERT_EQ(textRunLayoutCacheCounts().entries, 1u);
    const TextOp first = freshTextOp();
    layoutTextRun(first);
    for (int i = 0; i < 899; ++i) layoutTextRun(freshTextOp());
    EXPECT_EQ(textRunLayoutCacheCounts().entries, 901u);
    TextRunLayoutCacheCounts before = textRunLayoutCacheCounts();
    layoutTextRun(first);
    EXPECT_EQ(textRunLayoutCacheCounts().hits, before.hits + 1) << "an early run was let go";
    layoutTextRun(freshTextOp());
    EXPECT_EQ(textRunLayoutCacheCounts().entries, 1u);
    before = textRunLayoutCacheCounts();
    layoutTextRun(first);
    EXPECT_EQ(textRunLayoutCacheCounts().misses, before.misses + 1) << "the early run is gone";
}

TEST(Replay, RendersAWholePageOnWhiteWithItsPictures) {
    const std::string picture = pngDataUrl(4, 4, Qt::blue);
    PdDocument page = PdDocument::create();
    page.elements.push_back(element({{"id", "b"},
                                     {"type", "box"},
                                     {"x", 10},
                                     {"y", 10},
                                     {"w", 20},
                                     {"h", 20},
                                     {"color", "#ff0000"}}));
    page.elements.push_back(element({{"id", "p"},
                                     {"type", "image"},
                                     {"src", picture},
                                     {"x", 40},
                                     {"y", 10},
                                     {"w", 20},
                                     {"h", 20}}));
    const PageRecording rec = recordPage(page);
    PdImageCache cache;
    const QImage image = renderPageImage(rec, 0.5, cache);
    EXPECT_EQ(image.width(), static_cast<int>(std::ceil(rec.size.width * 0.5)));
    EXPECT_EQ(image.height(), static_cast<int>(std::ceil(rec.size.height * 0.5)));
    EXPECT_EQ(image.pixel(image.width() - 2, image.height() - 2), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(25, 10), qRgb(0, 0, 255));  // preloaded before the replay
    EXPECT_TRUE(renderPageImage(rec, 0, cache).isNull());
    EXPECT_TRUE(renderPageImage(rec, std::nan(""), cache).isNull());
}

}  // namespace
}  // namespace quillmark::print_page
