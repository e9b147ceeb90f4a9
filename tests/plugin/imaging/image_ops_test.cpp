// Orientation, bilinear resizing and PNG encoding; PNG output is decoded back and judged by
// pngcheck.
#include "plugin/imaging/image_ops.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include "tests/plugin/imaging/region_test_support.h"
#include "tests/support/address_space_cap.h"
#include "tests/support/outside_tools.h"

namespace quillmark {
namespace {

using test::Bytes;

// An image whose pixel (x, y) holds the letter 'a' + y * width + x in every byte.
RgbaImage lettered(int width, int height) {
    RgbaImage image = makeRgbaImage(width, height);
    for (int i = 0; i < width * height; ++i) {
        std::fill_n(image.pixels.data() + i * 4, 4, uint8_t('a' + i));
    }
    return image;
}

std::string rowsOf(const RgbaImage& image) {
    std::string out;
    for (int y = 0; y < image.height; ++y) {
        if (y > 0) out += '/';
        for (int x = 0; x < image.width; ++x) out += char(test::pixelAt(image, x, y)[0]);
    }
    return out;
}

TEST(ApplyOrientation, EachExifOrientationOnThreeByTwo) {
    // The source is "abc/def".
    const RgbaImage source = lettered(3, 2);
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "abc/def"},  {1, "abc/def"},  {2, "cba/fed"},  {3, "fed/cba"},  {4, "def/abc"},
        {5, "ad/be/cf"}, {6, "da/eb/fc"}, {7, "fc/eb/da"}, {8, "cf/be/ad"}, {9, "abc/def"},
    };
    for (const auto& [orientation, expected] : cases) {
        EXPECT_EQ(rowsOf(applyOrientation(source, orientation)), expected) << orientation;
    }
    // 6 turns clockwise: the top-left pixel is the source's bottom-left one.
    const RgbaImage turned = applyOrientation(source, 6);
    EXPECT_EQ(turned.width, 2);
    EXPECT_EQ(turned.height, 3);
    EXPECT_EQ(test::pixelAt(turned, 0, 0)[0], test::pixelAt(source, 0, 1)[0]);
}

RgbaImage fromBytes(int width, int height, const std::vector<uint8_t>& firstChannel) {
    RgbaImage image = makeRgbaImage(width, height);
    for (size_t i = 0; i < firstChannel.size(); ++i) {
        image.pixels[i * 4] = firstChannel[i];
        image.pixels[i * 4 + 3] = 255;
    }
    return image;
}

std::vector<int> firstChannel(const RgbaImage& image) {
    std::vector<int> out;
    for (size_t i = 0; i < image.pixels.size(); i += 4) out.push_back(image.pixels[i]);
    return out;
}

TEST(ResizeBilinear, SameSizeAndSinglePixel) {
    RgbaImage source = lettered(7, 5);
    source.pixels[5] = 17;
    EXPECT_TRUE(test::samePixels(resizeBilinear(source, 7, 5), source));
    RgbaImage one = makeRgbaImage(1, 1);
    one.pixels = {10, 20, 30, 40};
    const RgbaImage repeated = resizeBilinear(one, 2, 2);
    EXPECT_EQ(repeated.pixels, std::vector<uint8_t>({10, 20, 30, 40, 10, 20, 30, 40, 10, 20, 30, 40,
                                                     10, 20, 30, 40}));
}

TEST(ResizeBilinear, WeightsInSixteenthsWithoutRounding) {
    // Halving: each output pixel lies between two sources, weights 8/16 each, floored.
    EXPECT_EQ(firstChannel(resizeBilinear(fromBytes(4, 1, {0, 100, 200, 255}), 2, 1)),
              (std::vector<int>{50, 227}));
    // Doubling: positions -0.25 (clamped), 0.25, 0.75, 1.25 (clamped).
    EXPECT_EQ(firstChannel(resizeBilinear(fromBytes(2, 1, {0, 160}), 4, 1)),
              (std::vector<int>{0, 40, 120, 160}));
    // Both directions at once: the centre of 2 x 2 -> 4 x 4 mixes with weights 4 and 12.
    const RgbaImage mixed = resizeBilinear(fromBytes(2, 2, {0, 160, 80, 240}), 4, 4);
    // Pixel (1, 1): x 0.25, y 0.25 -> (0*12*12 + 160*4*12 + 80*12*4 + 240*4*4) / 256 = 60.
    EXPECT_EQ(test::pixelAt(mixed, 1, 1)[0], 60);
    // Alpha is treated like the colours.
    EXPECT_EQ(test::pixelAt(mixed, 1, 1)[3], 255);
}

TEST(ResizeBilinear, ConstantImagesStayConstantAtAnySize) {
    RgbaImage flat = makeRgbaImage(1000, 3);
    for (size_t i = 0; i < flat.pixels.size(); i += 4) {
        flat.pixels[i] = 77;
        flat.pixels[i + 1] = 1;
        flat.pixels[i + 2] = 254;
        flat.pixels[i + 3] = 128;
    }
    for (const auto& [w, h] :
         std::vector<std::pair<int, int>>{{333, 7}, {1, 1}, {2999, 2}, {128, 3}}) {
        const RgbaImage out = resizeBilinear(flat, w, h);
        ASSERT_EQ(out.width, w);
        ASSERT_EQ(out.height, h);
        for (size_t i = 0; i < out.pixels.size(); i += 4) {
            ASSERT_EQ(out.pixels[i], 77);
            ASSERT_EQ(out.pixels[i + 1], 1);
            ASSERT_EQ(out.pixels[i + 2], 254);
            ASSERT_EQ(out.pixels[i + 3], 128);
        }
    }
    // A gradient wider than one run of columns stays monotonic across the runs.
    RgbaImage ramp = makeRgbaImage(256, 1);
    for (int x = 0; x < 256; ++x) ramp.pixels[size_t(x) * 4] = uint8_t(x);
    const std::vector<int> wide = firstChannel(resizeBilinear(ramp, 700, 1));
    EXPECT_TRUE(std::is_sorted(wide.begin(), wide.end()));
    EXPECT_EQ(wide.front(), 0);
    EXPECT_EQ(wide.back(), 255);
}

// Distinct bytes everywhere, so that a wrong source pixel shows.
RgbaImage scrambled(int width, int height) {
    RgbaImage image = makeRgbaImage(width, height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = uint8_t((i * 2654435761u) >> 11);
    }
    return image;
}

TEST(ResizeBilinearRows, GivesResizeBilinearPixelForPixelAndReadsEachRowOnce) {
    const struct {
        int fromW, fromH, toW, toH;
    } cases[] = {
        {701, 503, 512, 367},  // a preview: shrunk a little
        {350, 251, 300, 215},  // an overview from sampled rows
        {9, 1000, 3, 17},      // rows far apart: most are never asked for
        {5, 4, 23, 31},        // enlarged: every row asked for by several output rows
        {1, 1, 2, 2},         {300, 2, 300, 1}, {127, 3, 255, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.fromW << "x" << c.fromH << " to " << c.toW << "x" << c.toH);
        const RgbaImage source = scrambled(c.fromW, c.fromH);
        std::vector<int32_t> asked;
        const RgbaImage rows =
            resizeBilinearRows(c.fromW, c.fromH, c.toW, c.toH, [&](int32_t y, uint8_t* row) {
                asked.push_back(y);
                std::memcpy(row, source.pixels.data() + size_t(y) * size_t(c.fromW) * 4,
                            size_t(c.fromW) * 4);
            });
        EXPECT_TRUE(test::samePixels(rows, resizeBilinear(source, c.toW, c.toH)));
        EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
        EXPECT_EQ(std::adjacent_find(asked.begin(), asked.end()), asked.end()) << "a row twice";
        EXPECT_LE(int(asked.size()), std::min(c.fromH, 2 * c.toH));
    }
}

TEST(EncodePng, AnOpaquePictureHandedOverRowByRowGivesTheSameFile) {
    RgbaImage opaque = scrambled(257, 65);
    for (size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
    for (const PngEffort effort : {PngEffort::compact, PngEffort::fast}) {
        int32_t next = 0;
        const Bytes streamed = encodeOpaquePngRows(257, 65, effort, [&](int32_t y, uint8_t* row) {
            EXPECT_EQ(y, next++);
            std::memcpy(row, opaque.pixels.data() + size_t(y) * 257 * 4, 257 * 4);
        });
        EXPECT_EQ(next, 65);
        EXPECT_TRUE(streamed == encodePng(opaque, effort));
    }
    EXPECT_EQ(test::errorOf([] { encodeOpaquePngRows(0, 5, PngEffort::fast, {}); }),
              "PNG encode failed");
}

// The encoder's thread shares the one heap: a heap of its own, left behind when it ends, would
// give the capped runs of this program room their cap does not count.
class EncodePngBeside : public ::testing::Test {
  protected:
    void SetUp() override { test::useOneHeap(); }
};

TEST_F(EncodePngBeside, RowsMadeBesideTheEncoderGiveTheSameFile) {
    // Under a million pixels on one thread, over it the rows are made while the encoder takes
    // the rows before them; the sizes reach past the ring of rows handed over, by one row and
    // by many, and a single row.
    struct Case {
        int32_t width, height;
    };
    for (const Case c : {Case{257, 65}, Case{1024, 1024}, Case{1100, 1001}, Case{16385, 64},
                         Case{1048576, 1}, Case{4099, 333}}) {
        // Named apart: the row maker below takes them, which a structured binding may not be.
        const int32_t width = c.width;
        const int32_t height = c.height;
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        RgbaImage opaque = scrambled(width, height);
        for (size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
        int32_t next = 0;
        const Bytes beside =
            encodeOpaquePngRowsBeside(width, height, PngEffort::fast, [&](int32_t y, uint8_t* row) {
                EXPECT_EQ(y, next++);
                std::memcpy(row, opaque.pixels.data() + size_t(y) * size_t(width) * 4,
                            size_t(width) * 4);
            });
        EXPECT_EQ(next, height);
        EXPECT_TRUE(beside == encodePng(opaque, PngEffort::fast));
    }
    EXPECT_EQ(test::errorOf([] { encodeOpaquePngRowsBeside(0, 5, PngEffort::fast, {}); }),
              "PNG encode failed");
}

TEST_F(EncodePngBeside, WhatTheRowMakerThrowsBesideTheEncoderComesBackAsThrown) {
    // A decoder's failure at the first row, at the ring's edge, deep inside and at the last row:
    // the encoder lets go and the failure comes back as it was thrown, memory that ran out as
    // such; no row is asked for after it.
    for (const int32_t failing : {0, 63, 64, 65, 700, 1199}) {
        SCOPED_TRACE(failing);
        for (const bool outOfMemory : {false, true}) {
            int32_t asked = 0;
            std::string answer;
            try {
                encodeOpaquePngRowsBeside(1200, 1200, PngEffort::fast,
                                          [&](int32_t y, uint8_t* row) {
                                              ++asked;
                                              if (y == failing) {
                                                  if (outOfMemory) throw std::bad_alloc();
                                                  throw std::runtime_error("JPEG data ended");
                                              }
                                              std::memset(row, y & 0xFF, 1200 * 4);
                                          });
                answer = "encoded";
            } catch (const std::bad_alloc&) {
                answer = "out of memory";
            } catch (const std::exception& e) {
                answer = e.what();
            }
            EXPECT_EQ(answer, outOfMemory ? "out of memory" : "JPEG data ended");
            EXPECT_EQ(asked, failing + 1);
        }
    }
}

TEST(EncodePng, TheFileHandedOutPieceByPieceIsTheFileMadeWhole) {
    RgbaImage opaque = makeRgbaImage(301, 97);
    for (size_t i = 0; i < opaque.pixels.size(); ++i) opaque.pixels[i] = uint8_t(i * 7 + i / 997);
    for (size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
    const auto rowOf = [&](int32_t y, uint8_t* row) {
        std::memcpy(row, opaque.pixels.data() + size_t(y) * 301 * 4, 301 * 4);
    };
    for (const PngEffort effort : {PngEffort::compact, PngEffort::fast}) {
        Bytes pieces;
        int handed = 0;
        writeOpaquePngRows(301, 97, effort, rowOf, [&](const uint8_t* data, size_t count) {
            pieces.insert(pieces.end(), data, data + count);
            ++handed;
        });
        EXPECT_GT(handed, 1);
        EXPECT_TRUE(pieces == encodePng(opaque, effort));
    }
    // What the sink throws (a full disk) stops the encoding and comes back as it was thrown.
    int rowsAsked = 0;
    EXPECT_EQ(test::errorOf([&] {
                  writeOpaquePngRows(
                      301, 97, PngEffort::fast,
                      [&](int32_t y, uint8_t* row) {
                          ++rowsAsked;
                          rowOf(y, row);
                      },
                      [](const uint8_t*, size_t) { throw std::runtime_error("disk full"); });
              }),
              "disk full");
    EXPECT_LT(rowsAsked, 97);
    EXPECT_EQ(test::errorOf([] { writeOpaquePngRows(0, 5, PngEffort::fast, {}, {}); }),
              "PNG encode failed");
}

TEST(EncodePng, RunningOutOfMemoryIsReportedAsSuch) {
    // Noise does not compress: its file outgrows a 16 MiB allowance, and the failure says that
    // memory ran out (a preview then falls back to a smaller size) rather than that the
    // picture could not be encoded.
    if (!test::kAddressSpaceCapUsable) GTEST_SKIP() << "sanitizers reserve address space";
    RgbaImage noise = makeRgbaImage(4096, 2048);
    uint32_t state = 2463534242u;
    for (uint8_t& byte : noise.pixels) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = uint8_t(state >> 24);
    }
    EXPECT_EXIT(
        {
            if (!test::capAddressSpace(16ll << 20)) test::endCappedChild(false, "no cap");
            std::string answer;
            try {
                encodePng(noise, PngEffort::fast);
                answer = "encoded";
            } catch (const std::bad_alloc&) {
                answer = "out of memory";
            } catch (const std::exception& e) {
                answer = e.what();
            }
            test::endCappedChild(answer == "out of memory", answer);
        },
        ::testing::ExitedWithCode(0), "");
    // The same when the rows are made beside an encoder that runs out on its own thread.
    EXPECT_EXIT(
        {
            if (!test::capAddressSpace(16ll << 20)) test::endCappedChild(false, "no cap");
            std::string answer;
            try {
                encodeOpaquePngRowsBeside(
                    4096, 2048, PngEffort::fast, [&](int32_t y, uint8_t* row) {
                        std::memcpy(row, noise.pixels.data() + size_t(y) * 4096 * 4, 4096 * 4);
                    });
                answer = "encoded";
            } catch (const std::bad_alloc&) {
                answer = "out of memory";
            } catch (const std::exception& e) {
                answer = e.what();
            }
            test::endCappedChild(answer == "out of memory", answer);
        },
        ::testing::ExitedWithCode(0), "");
}

std::string pngcheck(const Bytes& png) {
    QTemporaryDir dir;
    const QString path = dir.filePath("out.png");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return "cannot write";
    file.write(reinterpret_cast<const char*>(png.data()), qint64(png.size()));
    file.close();
    std::string output;
    const int code = test::runProgram("pngcheck -v '" + path.toStdString() + "'", &output);
    return code == 0 ? "OK" : output;
}

TEST(EncodePng, OpaqueImagesAreRgbAndOthersRgbaWithStraightAlpha) {
    RgbaImage opaque = makeRgbaImage(5, 3);
    for (size_t i = 0; i < opaque.pixels.size(); i += 4) {
        opaque.pixels[i] = uint8_t(i);
        opaque.pixels[i + 1] = 7;
        opaque.pixels[i + 2] = 200;
        opaque.pixels[i + 3] = 255;
    }
    const test::DecodedPng rgb = test::decodePng(encodePng(opaque));
    EXPECT_EQ(rgb.colorType, 2);
    EXPECT_EQ(rgb.bitDepth, 8);
    EXPECT_EQ(rgb.rgba, opaque.pixels);
    // Only IHDR, image data and IEND: no resolution, gamma or text.
    EXPECT_EQ(rgb.chunks.front(), "IHDR");
    EXPECT_EQ(rgb.chunks.back(), "IEND");
    for (const std::string& chunk : rgb.chunks) {
        EXPECT_TRUE(chunk == "IHDR" || chunk == "IDAT" || chunk == "IEND") << chunk;
    }

    // One pixel with alpha 254 makes the whole file RGBA.
    RgbaImage almost = opaque;
    almost.pixels[7] = 254;
    EXPECT_EQ(test::decodePng(encodePng(almost)).colorType, 6);

    RgbaImage mixed = makeRgbaImage(3, 1);
    mixed.pixels = {100, 50, 25, 128, 9, 9, 9, 0, 200, 250, 255, 200};
    const test::DecodedPng rgba = test::decodePng(encodePng(mixed));
    EXPECT_EQ(rgba.colorType, 6);
    // (c * 255 + a / 2) / a, at most 255; colours of transparent pixels are 0.
    EXPECT_EQ(rgba.rgba, std::vector<uint8_t>({199, 100, 50, 128, 0, 0, 0, 0, 255, 255, 255, 200}));
}

TEST(EncodePng, PngcheckAcceptsWhatIsWritten) {
    if (!test::programExists("pngcheck")) QM_OUTSIDE_TOOL_MISSING("pngcheck");
    RgbaImage big = makeRgbaImage(301, 77);
    for (size_t i = 0; i < big.pixels.size(); ++i) big.pixels[i] = uint8_t(i * 31 / 7);
    RgbaImage opaque = big;
    for (size_t i = 3; i < opaque.pixels.size(); i += 4) opaque.pixels[i] = 255;
    for (const PngEffort effort : {PngEffort::compact, PngEffort::fast}) {
        EXPECT_EQ(pngcheck(encodePng(big, effort)), "OK");
        EXPECT_EQ(pngcheck(encodePng(opaque, effort)), "OK");
        EXPECT_EQ(pngcheck(encodePng(lettered(1, 1), effort)), "OK");
    }
}

TEST(EncodePng, TheFastEffortGivesTheSamePixels) {
    RgbaImage opaque = makeRgbaImage(257, 65);
    for (size_t i = 0; i < opaque.pixels.size(); ++i) {
        opaque.pixels[i] = i % 4 == 3 ? 255 : uint8_t((i * 2654435761u) >> 13);
    }
    // Every seventh pixel transparent (all four bytes 0, the same premultiplied and straight).
    RgbaImage translucent = opaque;
    for (size_t i = 0; i < translucent.pixels.size(); i += 28) {
        std::fill_n(translucent.pixels.begin() + std::ptrdiff_t(i), 4, uint8_t{0});
    }
    for (const RgbaImage* image : {&opaque, &translucent}) {
        const std::vector<uint8_t> compact = encodePng(*image);
        const std::vector<uint8_t> fast = encodePng(*image, PngEffort::fast);
        EXPECT_NE(compact, fast);
        const test::DecodedPng a = test::decodePng(compact);
        const test::DecodedPng b = test::decodePng(fast);
        EXPECT_EQ(a.colorType, b.colorType);
        EXPECT_EQ(a.rgba, b.rgba);
        EXPECT_EQ(b.rgba, image->pixels);
    }
}

TEST(EncodePng, AnImageWithoutPixelsCannotBeEncoded) {
    EXPECT_EQ(test::errorOf([] { encodePng(RgbaImage{}); }), "PNG encode failed");
    RgbaImage inconsistent = makeRgbaImage(4, 4);
    inconsistent.pixels.resize(10);
    EXPECT_EQ(test::errorOf([&] { encodePng(inconsistent); }), "PNG encode failed");
}

TEST(EncodePng, ADecodedRegionRoundTrips) {
    // A premultiplied region from the PNG decoder, encoded and decoded again, gives the
    // straight pixels back (within the rounding of premultiplication).
    test::PngSpec spec;
    spec.width = 3;
    spec.height = 1;
    spec.colorType = 6;
    const std::vector<uint16_t> straight = {200, 100, 50, 128, 10, 250, 90, 255, 255, 0, 0, 64};
    auto image = createRegionImage(test::share(test::makePng(spec, straight)), nullptr);
    const test::DecodedPng back = test::decodePng(encodePng(image->decodeRegion({0, 0, 3, 1}, 1)));
    ASSERT_EQ(back.rgba.size(), straight.size());
    for (size_t i = 0; i < straight.size(); ++i) EXPECT_NEAR(back.rgba[i], straight[i], 2) << i;
}

}  // namespace
}  // namespace quillmark
