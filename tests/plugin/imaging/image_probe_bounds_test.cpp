// The EXIF walk's bound on directories: a crafted block whose overlapping directories point at
// one another (a few hundred kilobytes, walked for hours without the bound) ends with the
// orientation of its first directory, while EXIF with dozens of directories is read in full.
#include <gtest/gtest.h>

#include "plugin/imaging/image_ops.h"
#include "tests/plugin/imaging/imaging_fixtures.h"

namespace quillmark {
namespace {

using test::Bytes;

constexpr uint16_t kOrientation = 274;
constexpr uint16_t kSubIfds = 330;

void putBig(Bytes& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(value >> (8 * i)));
}

// Big-endian block: IFD0 at 8 holds `entries` entries, the first the orientation 6, entry j a
// SubIFDs pointer to offset 8 + 12 (j + 1). Every such offset is a directory too: its count is
// the low half of the previous entry's pointer and its entries are the rest of IFD0's, so the
// directories overlap and each one points at the next.
Bytes overlappingDirectories(uint16_t entries) {
    Bytes out = {'M', 'M', 0, 42};
    putBig(out, 8, 4);
    putBig(out, entries, 2);
    putBig(out, kOrientation, 2);
    putBig(out, 3, 2);  // SHORT
    putBig(out, 1, 4);
    putBig(out, 6u << 16, 4);  // the value field's first two bytes
    for (uint32_t j = 1; j < entries; ++j) {
        putBig(out, kSubIfds, 2);
        putBig(out, 4, 2);  // LONG
        putBig(out, 1, 4);
        putBig(out, 8 + 12 * (j + 1), 4);
    }
    putBig(out, 0, 4);  // no next directory
    return out;
}

TEST(ImageProbeBounds, OverlappingDirectoriesEnd) {
    const Bytes simple = test::makeWebp(8, 8, Bytes(8 * 8 * 4, 255), true);
    // 32,767 entries, the most a directory holds: about 390 KB of EXIF in one WebP chunk.
    const Bytes webp = test::webpWithExif(simple, 8, 8, overlappingDirectories(32767));
    const ImageProbe result = probeImage(webp.data(), webp.size());
    EXPECT_EQ(result.orientation, 6);
    EXPECT_FALSE(result.hasDpi);
}

TEST(ImageProbeBounds, SixtyFourDirectoriesAreWalked) {
    // IFD0 lists `count` SubIFDs; only the last one holds the orientation. With IFD0 that makes
    // count + 1 directories, of which the first 64 are walked.
    for (const auto& [count, expected] : std::vector<std::pair<int, int>>{{63, 8}, {64, 0}}) {
        std::vector<test::TiffIfd> ifds(size_t(count) + 1);
        for (int i = 1; i <= count; ++i) {
            ifds[0].entries.push_back(test::pointerEntry(kSubIfds, i));
            ifds[size_t(i)].entries.push_back(test::shortEntry(40961, 1));  // ColorSpace
        }
        ifds[size_t(count)].entries = {test::shortEntry(kOrientation, 8)};
        test::JpegSpec spec;
        spec.width = 8;
        spec.height = 8;
        spec.app1 = test::exifPayload(test::buildTiff(true, ifds));
        const Bytes jpeg = test::makeJpeg(spec);
        EXPECT_EQ(probeImage(jpeg.data(), jpeg.size()).orientation, expected) << count;
    }
}

}  // namespace
}  // namespace quillmark
