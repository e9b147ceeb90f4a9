// Orientation and resolution from JPEG APP1, PNG eXIf and pHYs, and WebP EXIF chunks, with the
// walk's limits: types, directory kinds, loops, depth and damaged data.
#include <gtest/gtest.h>

#include "plugin/imaging/image_ops.h"
#include "tests/plugin/imaging/imaging_fixtures.h"

namespace quillmark {
namespace {

using test::Bytes;
using test::TiffEntry;
using test::TiffIfd;

// TIFF tag numbers, as they stand in the directory entries the tests build by hand.
constexpr uint16_t kOrientation = 274;
constexpr uint16_t kXResolution = 282;
// The resolution unit: 2 means per inch, 3 per centimetre, so 118 with unit 3 is 118 * 2.54 =
// 299.72 dpi.
constexpr uint16_t kUnit = 296;

// Wraps one APP1 payload in a small JPEG. As the JFIF density is set whatever the payload, a case
// here that expects no DPI also shows that this density did not slip into the answer.
Bytes jpegWith(const Bytes& app1) {
    test::JpegSpec spec;
    spec.width = 16;
    spec.height = 16;
    spec.app1 = app1;
    spec.jfifDensity300 = true;  // the JFIF density is not a source of DPI here
    return test::makeJpeg(spec);
}

ImageProbe probe(const Bytes& bytes) {
    return probeImage(bytes.data(), bytes.size());
}

// The second member of a TiffIfd is the index in `ifds` of the next directory in the chain, with
// -1 for none; pointerEntry takes such an index too. Giving an earlier index therefore makes a
// loop.
Bytes jpegWithIfds(const std::vector<TiffIfd>& ifds, bool little = true) {
    return jpegWith(test::exifPayload(test::buildTiff(little, ifds)));
}

TEST(ImageProbe, JpegResolutionAndUnits) {
    struct Case {
        const char* name;
        std::vector<TiffEntry> entries;
        // Where this is false, `dpi` is a filler and is not compared.
        bool hasDpi;
        double dpi;
    };
    // Entries written out in braces start with tag, type, count and values, which allows
    // combinations the helpers do not offer, such as two rationals under one tag. 601/2 must give
    // 300.5, so the division may not be done in integers.
    for (const Case& c : std::vector<Case>{
             {"300 per inch",
              {test::rationalEntry(kXResolution, 300, 1), test::shortEntry(kUnit, 2)},
              true,
              300},
             {"118 per cm",
              {test::rationalEntry(kXResolution, 118, 1), test::shortEntry(kUnit, 3)},
              true,
              299.72},
             {"72 without a unit", {test::rationalEntry(kXResolution, 72, 1)}, true, 72},
             {"10 is too low", {test::rationalEntry(kXResolution, 10, 1)}, false, 0},
             {"2401 is too high", {test::rationalEntry(kXResolution, 2401, 1)}, false, 0},
             {"a zero denominator", {test::rationalEntry(kXResolution, 300, 0)}, false, 0},
             {"601/2", {test::rationalEntry(kXResolution, 601, 2)}, true, 300.5},
             {"resolution as SHORT is skipped", {test::shortEntry(kXResolution, 300)}, false, 0},
             {"resolution of two values",
              {{kXResolution, 5, 2, {300, 1, 300, 1}, -1, {}}},
              false,
              0},
         }) {
        SCOPED_TRACE(c.name);
        const ImageProbe result = probe(jpegWithIfds({{c.entries, -1}}));
        EXPECT_EQ(result.hasDpi, c.hasDpi);
        if (c.hasDpi) {
            EXPECT_NEAR(result.dpi, c.dpi, 1e-9);
        }
        // None of these directories has an orientation, and 0 says so; 1 would be a stored value.
        EXPECT_EQ(result.orientation, 0);
    }
}

TEST(ImageProbe, JpegWithoutExif) {
    const ImageProbe result = probe(jpegWith({}));
    EXPECT_EQ(result.orientation, 0);
    EXPECT_FALSE(result.hasDpi);
}

TEST(ImageProbe, OrientationByType) {
    struct Case {
        const char* name;
        TiffEntry entry;
        int orientation;
    };
    // An expected 0 means that the entry was passed over. The value 9 is handed on unchecked, and
    // applyOrientation leaves a picture with such a number as it is. The UNDEFINED entry holds the
    // raw bytes 3, 0, which read as a little-endian SHORT give 3. Two values give 1, neither the
    // first value nor 0.
    for (const Case& c : std::vector<Case>{
             {"SHORT", test::shortEntry(kOrientation, 6), 6},
             {"SHORT out of range is answered as read", test::shortEntry(kOrientation, 9), 9},
             {"LONG is skipped", {kOrientation, 4, 1, {6}, -1, {}}, 0},
             {"UNDEFINED with count 1 is read as SHORT", {kOrientation, 7, 1, {}, -1, {3, 0}}, 3},
             {"two values", {kOrientation, 3, 2, {6, 6}, -1, {}}, 1},
             {"type 14 is skipped", {kOrientation, 14, 1, {6}, -1, {}}, 0},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(probe(jpegWithIfds({{{c.entry}, -1}})).orientation, c.orientation);
    }
    // Big-endian blocks read alike.
    EXPECT_EQ(probe(jpegWithIfds({{{test::shortEntry(kOrientation, 8)}, -1}}, false)).orientation,
              8);
}

// Tags here are 34665 for the Exif IFD, 330 for SubIFDs and 40965 for the Interoperability IFD.
// The same orientation entry is moved between them, so only the way a directory was reached
// changes the answer.
TEST(ImageProbe, DirectoryKindsDecideWhereTagsCount) {
    // Orientation in the Exif IFD does not count; in IFD1 (the chain) it does.
    EXPECT_EQ(probe(jpegWithIfds({{{test::pointerEntry(34665, 1)}, -1},
                                  {{test::shortEntry(kOrientation, 5)}, -1}}))
                  .orientation,
              0);
    // The resolution of 1 merely fills IFD0; the 7 can come only from the chained directory.
    EXPECT_EQ(probe(jpegWithIfds({{{test::rationalEntry(kXResolution, 1, 1)}, 1},
                                  {{test::shortEntry(kOrientation, 7)}, -1}}))
                  .orientation,
              7);
    // IFD0 wins over IFD1.
    EXPECT_EQ(probe(jpegWithIfds({{{test::shortEntry(kOrientation, 2)}, 1},
                                  {{test::shortEntry(kOrientation, 7)}, -1}}))
                  .orientation,
              2);
    // A SubIFD's resolution counts; a SubIFDs pointer stored as SHORT is followed too.
    const ImageProbe sub = probe(jpegWithIfds(
        {{{test::pointerEntry(330, 1)}, -1}, {{test::rationalEntry(kXResolution, 400, 1)}, -1}}));
    EXPECT_TRUE(sub.hasDpi);
    EXPECT_DOUBLE_EQ(sub.dpi, 400);
    // Only the type changes, to SHORT. The block is so small that the offset of the second
    // directory fits in 16 bits.
    TiffEntry shortPointer = test::pointerEntry(330, 1);
    shortPointer.type = 3;
    EXPECT_EQ(probe(jpegWithIfds({{{shortPointer}, -1}, {{test::shortEntry(kOrientation, 4)}, -1}}))
                  .orientation,
              4);
    // The Interoperability IFD is walked only from the Exif IFD and stores nothing here.
    EXPECT_EQ(probe(jpegWithIfds({{{test::pointerEntry(34665, 1)}, -1},
                                  {{test::pointerEntry(40965, 2)}, -1},
                                  {{test::shortEntry(kOrientation, 3)}, -1}}))
                  .orientation,
              0);
}

// A walk that followed these links without end would hang the test rather than fail an
// expectation.
TEST(ImageProbe, LoopsAndDeepNestingEnd) {
    // IFD0 -> IFD1 -> IFD0 again: the walk ends without repeating it, tags of both read.
    const ImageProbe loop = probe(jpegWithIfds({{{test::rationalEntry(kXResolution, 200, 1)}, 1},
                                                {{test::shortEntry(kOrientation, 6)}, 0}}));
    // The orientation stands in IFD1 and the resolution in IFD0, so both directories must have
    // been visited before the loop was cut.
    EXPECT_EQ(loop.orientation, 6);
    EXPECT_TRUE(loop.hasDpi);
    // A directory pointing to itself.
    EXPECT_EQ(
        probe(jpegWithIfds({{{test::pointerEntry(330, 0), test::shortEntry(kOrientation, 5)}, 0}}))
            .orientation,
        5);
    // SubIFDs nested: the orientation at depth 8 is read, one at depth 9 is not.
    for (const auto& [depth, expected] : std::vector<std::pair<int, int>>{{8, 6}, {9, 0}}) {
        // Directory i points to i + 1, and the last one, at index `depth`, holds the orientation.
        // For depth 9 that makes ten directories, far fewer than the 64 a walk may visit, so it is
        // the nesting that stops it.
        std::vector<TiffIfd> ifds;
        for (int i = 0; i < depth; ++i) ifds.push_back({{test::pointerEntry(330, i + 1)}, -1});
        ifds.push_back({{test::shortEntry(kOrientation, 6)}, -1});
        EXPECT_EQ(probe(jpegWithIfds(ifds)).orientation, expected) << depth;
    }
}

TEST(ImageProbe, LaterExifSegmentsOverrideAndDamageContributesNothing) {
    // The two blocks differ in byte order as well as in value, so the second must be read by its
    // own header and not by the first one's.
    const Bytes first =
        test::exifPayload(test::buildTiff(true, {{{test::shortEntry(kOrientation, 3)}, -1}}));
    const Bytes second =
        test::exifPayload(test::buildTiff(false, {{{test::shortEntry(kOrientation, 8)}, -1}}));
    Bytes jpeg = jpegWith(first);
    // A second APP1 segment right after the first (both before the scan).
    Bytes segment = {0xFF, 0xE1, uint8_t((second.size() + 2) >> 8), uint8_t(second.size() + 2)};
    // The length written above counts its own two bytes but not the marker, hence the size plus 2.
    segment.insert(segment.end(), second.begin(), second.end());
    // Starts behind the two-byte start-of-image marker, which has no length field.
    size_t at = 2;
    // A segment takes two marker bytes plus its length, so this step lands on the next marker. The
    // loop has no other end than finding an APP1, which jpegWith has put there.
    while (!(jpeg[at] == 0xFF && jpeg[at + 1] == 0xE1))
        at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
    // Steps over the first APP1 as well; inserted in front of it, the second block would be the
    // earlier one and 3 the later value.
    at += 2 + ((jpeg[at + 2] << 8) | jpeg[at + 3]);
    jpeg.insert(jpeg.begin() + long(at), segment.begin(), segment.end());
    EXPECT_EQ(probe(jpeg).orientation, 8);

    // Damaged blocks: wrong magic, offsets outside, counts that do not fit.
    Bytes badMagic = test::buildTiff(true, {{{test::shortEntry(kOrientation, 6)}, -1}});
    // The magic number is 42, stored low byte first at offset 2.
    badMagic[2] = 43;
    Bytes outside = test::buildTiff(true, {{{test::shortEntry(kOrientation, 6)}, -1}});
    // Bytes 4 to 7 give the offset of IFD0; 200 lies beyond the end of this one-entry block.
    outside[4] = 200;
    Bytes tooMany = test::buildTiff(true, {{{test::shortEntry(kOrientation, 6)}, -1}});
    // The entry count of IFD0 is at offset 8. Forty entries of 12 bytes need 480 bytes, which the
    // block does not have.
    tooMany[8] = 40;
    Bytes mixed = test::buildTiff(true, {{{test::shortEntry(kOrientation, 6)}, -1}});
    // The byte order mark becomes "IM", neither "II" nor "MM".
    mixed[1] = 'M';
    // The orientation 6 is still present in these blocks, so 0 shows that nothing was taken from
    // them.
    for (const Bytes& block : {badMagic, outside, tooMany, mixed}) {
        EXPECT_EQ(probe(jpegWith(test::exifPayload(block))).orientation, 0);
    }
    // Files of no kind, and cut ones.
    for (const Bytes& bytes : {Bytes{}, Bytes{0xFF, 0xD8}, Bytes{'G', 'I', 'F'},
                               Bytes(jpeg.begin(), jpeg.begin() + 20)}) {
        // The cut JPEG ends before any directory entry: start marker, segment header, Exif prefix
        // and TIFF header alone fill 20 bytes.
        const ImageProbe result = probe(bytes);
        EXPECT_EQ(result.orientation, 0);
        EXPECT_FALSE(result.hasDpi);
    }
    // A null pointer is allowed with length 0 and gives the same answer as an empty file.
    EXPECT_EQ(probeImage(nullptr, 0).orientation, 0);
}

TEST(ImageProbe, PngPhysAndExif) {
    const Bytes exif300 =
        test::buildTiff(true, {{{test::rationalEntry(kXResolution, 300, 1),
                                 test::shortEntry(kUnit, 2), test::shortEntry(kOrientation, 8)},
                                -1}});
    struct Case {
        const char* name;
        std::vector<test::PngChunk> chunks;
        int orientation;
        bool hasDpi;
        double dpi;
    };
    // pHYs counts pixels per metre when its unit is 1, so 11811 * 0.0254 = 299.9994 dpi. Where
    // both chunks are present, 300 means that EXIF won and 599.9988 that pHYs (23622 * 0.0254) was
    // used. A bad CRC costs the eXIf chunk its orientation too, not just its resolution.
    for (const Case& c : std::vector<Case>{
             {"pHYs per metre", {{"pHYs", test::physChunkData(11811, 1)}}, 0, true, 299.9994},
             {"pHYs without a unit", {{"pHYs", test::physChunkData(11811, 0)}}, 0, false, 0},
             {"pHYs is not range-checked", {{"pHYs", test::physChunkData(100, 1)}}, 0, true, 2.54},
             {"eXIf before pHYs",
              {{"eXIf", exif300}, {"pHYs", test::physChunkData(23622, 1)}},
              8,
              true,
              300},
             {"eXIf with the Exif prefix", {{"eXIf", test::exifPayload(exif300)}}, 8, true, 300},
             {"eXIf with a bad CRC",
              {{"eXIf", exif300, true}, {"pHYs", test::physChunkData(23622, 1)}},
              0,
              true,
              599.9988},
         }) {
        SCOPED_TRACE(c.name);
        const ImageProbe result = probe(test::pngWithChunks(c.chunks));
        EXPECT_EQ(result.orientation, c.orientation);
        EXPECT_EQ(result.hasDpi, c.hasDpi);
        if (c.hasDpi) {
            EXPECT_NEAR(result.dpi, c.dpi, 1e-9);
        }
    }
    // An EXIF resolution out of range gives way to pHYs.
    const Bytes low = test::buildTiff(true, {{{test::rationalEntry(kXResolution, 5, 1)}, -1}});
    // The 5 is refused as too low, yet it must not count as an answer already found, or pHYs would
    // be ignored.
    const ImageProbe fallback =
        probe(test::pngWithChunks({{"eXIf", low}, {"pHYs", test::physChunkData(11811, 1)}}));
    EXPECT_NEAR(fallback.dpi, 299.9994, 1e-9);
    // A PNG with neither.
    test::PngSpec spec;
    EXPECT_FALSE(probe(test::makePng(spec, std::vector<uint16_t>(8 * 6 * 3, 0))).hasDpi);
}

TEST(ImageProbe, WebpExifChunk) {
    const Bytes rgba(8 * 8 * 4, 255);
    const Bytes simple = test::makeWebp(8, 8, rgba, true);
    // Big-endian and without the Exif prefix. With no unit given, 150 is taken as per inch.
    const Bytes exif = test::buildTiff(
        false,
        {{{test::shortEntry(kOrientation, 3), test::rationalEntry(kXResolution, 150, 1)}, -1}});
    // An odd-sized chunk before it is padded to an even length.
    const ImageProbe result = probe(test::webpWithExif(simple, 8, 8, exif, {1, 2, 3}));
    // The three-byte chunk is followed by a padding byte that its size does not count; a reader
    // that missed it would look for the EXIF chunk one byte too early.
    EXPECT_EQ(result.orientation, 3);
    EXPECT_TRUE(result.hasDpi);
    EXPECT_DOUBLE_EQ(result.dpi, 150);
    // The same block behind the Exif prefix must read alike.
    EXPECT_EQ(probe(test::webpWithExif(simple, 8, 8, test::exifPayload(exif))).orientation, 3);
    // The picture before the chunk was added has no orientation, so the 3 above came from the
    // EXIF.
    EXPECT_EQ(probe(simple).orientation, 0);
}

}  // namespace
}  // namespace quillmark
