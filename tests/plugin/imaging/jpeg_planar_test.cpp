// The planar way of full-resolution JPEG regions: luma and chroma read from the stored planes
// (from a multiple of 16 columns), chroma widened by the triangle filter and converted to RGB
// here. The output is checked against a per-pixel computation of the same formulas from
// libjpeg's raw planes, and against libjpeg's own RGB picture.
#include <gtest/gtest.h>

#include "plugin/imaging/wic_image.h"
#include "tests/plugin/imaging/region_test_support.h"

namespace quillmark {
namespace {

using test::Bytes;

int shift16(int64_t value) {
    return int(value >> 16);
}  // flooring

// The pixel (x, y) of a region ending at `right` whose planes are read from column l.
std::array<uint8_t, 3> referencePixel(const test::JpegPlanes& p, int v, int x, int y, int l,
                                      int right) {
    const int c = (right - l + 1) / 2;
    const int k = x - l;
    const int r = y / v;
    auto chroma = [&](const Bytes& plane) {
        auto in = [&](int row, int m) {
            return int(plane[size_t(row) * p.chromaWidth + l / 2 + m]);
        };
        if (v == 1) {
            if (k == 0) return in(r, 0);
            if (k == 2 * c - 1) return in(r, c - 1);
            if (k % 2 == 1) return (3 * in(r, (k - 1) / 2) + in(r, (k + 1) / 2) + 2) >> 2;
            return (3 * in(r, k / 2) + in(r, k / 2 - 1) + 1) >> 2;
        }
        const int n = std::clamp(y % 2 == 1 ? r + 1 : r - 1, 0, p.chromaHeight - 1);
        auto sum = [&](int m) { return 3 * in(r, m) + in(n, m); };
        if (k == 0) return (4 * sum(0) + 8) >> 4;
        if (k == 2 * c - 1) return (4 * sum(c - 1) + 7) >> 4;
        if (k % 2 == 1) return (3 * sum((k - 1) / 2) + sum((k + 1) / 2) + 7) >> 4;
        return (3 * sum(k / 2) + sum(k / 2 - 1) + 8) >> 4;
    };
    const int64_t luma = p.y[size_t(y) * p.width + x];
    const int64_t cb = chroma(p.cb) - 128;
    const int64_t cr = chroma(p.cr) - 128;
    auto clamp = [](int64_t value) { return uint8_t(std::clamp<int64_t>(value, 0, 255)); };
    return {clamp(luma + shift16(91881 * cr + 32768)),
            clamp(luma + shift16(-46802 * cr - 22554 * cb + 32768)),
            clamp(luma + shift16(116130 * cb + 32768))};
}

// The region as read from column `l`: by default the rectangle's left rounded down to 16.
RgbaImage referenceRegion(const test::JpegPlanes& planes, int v, const PixelRect& rect,
                          int l = -1) {
    if (l < 0) l = rect.left / 16 * 16;
    RgbaImage out = makeRgbaImage(rect.right - rect.left, rect.bottom - rect.top);
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const auto rgb = referencePixel(planes, v, x, y, l, rect.right);
            uint8_t* px = out.pixels.data() +
                          (size_t(y - rect.top) * size_t(out.width) + size_t(x - rect.left)) * 4;
            std::copy(rgb.begin(), rgb.end(), px);
            px[3] = 255;
        }
    }
    return out;
}

const std::vector<PixelRect> kRects = {
    {37, 11, 120, 60},                         // starts at column 37: luma from column 32
    {0, 0, 17, 5},        {16, 1, 203, 157},   // to the right and bottom edges
    {190, 150, 203, 157}, {50, 77, 99, 78},    // one row
    {64, 0, 128, 157},    {33, 100, 36, 103},  // three columns, two chroma columns from 32
    {3, 2, 200, 156},
};

struct Layout {
    const char* name;
    int lumaV;
    int stepY;
};

class JpegPlanar : public testing::TestWithParam<Layout> {};

TEST_P(JpegPlanar, RegionsFollowThePlanarFormulasAndStayCloseToLibjpeg) {
    test::JpegSpec spec;
    spec.width = 203;
    spec.height = 157;
    spec.lumaV = GetParam().lumaV;
    const Bytes jpeg = test::makeJpeg(spec);
    const test::JpegPlanes planes = test::libjpegPlanes(jpeg);
    ASSERT_EQ(planes.chromaWidth, 102);
    ASSERT_EQ(planes.chromaHeight, GetParam().stepY == 2 ? 79 : 157);
    const RgbaImage rgb = test::libjpegDecode(jpeg, 1);

    auto image = createRegionImage(test::share(jpeg), nullptr);
    auto* wic = dynamic_cast<WicImage*>(image.get());
    ASSERT_NE(wic, nullptr);
    EXPECT_TRUE(wic->planarAvailable());
    // Planes found by a fresh decoder, and planes read region by region when they cannot be
    // cached (their key counts as failed).
    auto direct = createRegionImage(test::share(jpeg), nullptr);
    direct->levelCache()->markFailed(0);

    for (const PixelRect& rect : kRects) {
        SCOPED_TRACE(testing::Message()
                     << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom);
        const RgbaImage region = image->decodeRegion(rect, 1);
        const RgbaImage expected = referenceRegion(planes, GetParam().stepY, rect);
        EXPECT_TRUE(test::samePixels(region, expected));
        EXPECT_TRUE(test::samePixels(direct->decodeRegion(rect, 1), expected));
        // Against libjpeg's own picture: the same filter and colour conversion, except that
        // the first column read and the last one are widened as edges here.
        const int l = rect.left / 16 * 16;
        const int lastEdge = l + 2 * ((rect.right - l + 1) / 2) - 1;
        const RgbaImage libjpeg = test::cropped(rgb, rect);
        int inside = 0, edges = 0;
        for (int y = 0; y < region.height; ++y) {
            for (int x = 0; x < region.width; ++x) {
                const int column = rect.left + x;
                for (int c = 0; c < 3; ++c) {
                    const int d = std::abs(int(test::pixelAt(region, x, y)[c]) -
                                           int(test::pixelAt(libjpeg, x, y)[c]));
                    int& most = column == l || column == lastEdge ? edges : inside;
                    most = std::max(most, d);
                }
            }
        }
        EXPECT_LE(inside, 1);
        EXPECT_LE(edges, 8);
    }
    // Only the planes were decoded whole: 1.5 or 2 bytes per pixel, no RGBA level.
    EXPECT_EQ(image->levelCache()->entryCount(), 1);
    EXPECT_EQ(image->levelCache()->bytesHeld(),
              203 * 157 + 2 * planes.chromaWidth * planes.chromaHeight);
    EXPECT_EQ(direct->levelCache()->entryCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Subsampling, JpegPlanar,
                         testing::Values(Layout{"h2v2", 2, 2}, Layout{"h2v1", 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegPlanarChoice, TheRegionIsReadFromAMultipleOf16Columns) {
    test::JpegSpec spec;
    spec.width = 203;
    spec.height = 157;
    const Bytes jpeg = test::makeJpeg(spec);
    const test::JpegPlanes planes = test::libjpegPlanes(jpeg);
    auto image = createRegionImage(test::share(jpeg), nullptr);
    const PixelRect from37{37, 11, 120, 60};
    const RgbaImage region = image->decodeRegion(from37, 1);
    EXPECT_TRUE(test::samePixels(region, referenceRegion(planes, 2, from37, 32)));
    // Read from column 37 itself, Cb and Cr would be misaligned with luma.
    EXPECT_FALSE(test::samePixels(region, referenceRegion(planes, 2, from37, 37)));
    // The first column read is an edge of the widening: column 48 of a region that starts
    // there differs from column 48 of the region read from 32.
    const RgbaImage from48 = image->decodeRegion({48, 11, 120, 60}, 1);
    EXPECT_TRUE(test::samePixels(from48, referenceRegion(planes, 2, {48, 11, 120, 60}, 48)));
    EXPECT_FALSE(test::samePixels(test::cropped(from48, {0, 0, 1, 49}),
                                  test::cropped(region, {11, 0, 12, 49})));
}

TEST(JpegPlanarChoice, FullChromaWidthNeverTakesThePlanarWay) {
    for (int lumaV : {1, 2}) {  // 4:4:4 and 4:4:0
        test::JpegSpec spec;
        spec.width = 203;
        spec.height = 157;
        spec.lumaH = 1;
        spec.lumaV = lumaV;
        const Bytes jpeg = test::makeJpeg(spec);
        auto image = createRegionImage(test::share(jpeg), nullptr);
        auto* wic = dynamic_cast<WicImage*>(image.get());
        ASSERT_NE(wic, nullptr);
        EXPECT_FALSE(wic->planarAvailable());
        const PixelRect rect{37, 11, 120, 60};
        EXPECT_TRUE(test::samePixels(image->decodeRegion(rect, 1),
                                     test::cropped(test::libjpegDecode(jpeg, 1), rect)));
        EXPECT_EQ(image->levelCache()->bytesHeld(), 203 * 157 * 4) << "the RGBA level";
    }
}

TEST(JpegPlanarChoice, ARegionWithUnderTwoChromaColumnsGoesTheRgbaWay) {
    test::JpegSpec spec;
    spec.width = 203;
    spec.height = 157;
    const Bytes jpeg = test::makeJpeg(spec);
    auto image = createRegionImage(test::share(jpeg), nullptr);
    const PixelRect rect{16, 3, 17, 90};  // one column from 16: one chroma column
    EXPECT_TRUE(test::samePixels(image->decodeRegion(rect, 1),
                                 test::cropped(test::libjpegDecode(jpeg, 1), rect)));
    EXPECT_EQ(image->levelCache()->bytesHeld(), 203 * 157 * 4) << "no planes were decoded";
    // Whole-image requests at full size never go the planar way either.
    image->decodeRegion({0, 0, 203, 157}, 1);
    EXPECT_EQ(image->levelCache()->entryCount(), 1);
}

}  // namespace
}  // namespace quillmark
