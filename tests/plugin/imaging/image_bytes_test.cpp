// A map file's copy read mapped: the decoders give the pixels of its bytes held in memory, the
// readers that go down the file give back the pages they have read past, a decoder leaves
// nothing of the file mapped in after a request, and memory that is no mapping is never touched.
#include "plugin/imaging/image_bytes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "plugin/imaging/jpeg_readers.h"
#include "plugin/imaging/wic_image.h"
#include "tests/plugin/imaging/region_test_support.h"

namespace quillmark {
namespace {

using test::Bytes;

// The kilobytes of the mapping starting at `start` that are mapped into this process now, as the
// system counts them toward its resident size; -1 when there is no such mapping.
int64_t residentKilobytes(const void* start) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "%lx-", reinterpret_cast<unsigned long>(start));
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        if (line.rfind(prefix, 0) == 0) {
            inside = true;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            return std::stoll(line.substr(4));
        }
    }
    return -1;
}

// A file in the temporary folder holding `bytes`, removed with the object.
class TemporaryFile {
  public:
    explicit TemporaryFile(const Bytes& bytes) {
        std::string name =
            (std::filesystem::temp_directory_path() / "quillmark-image-bytes-XXXXXX").string();
        const int fd = ::mkstemp(name.data());
        EXPECT_GE(fd, 0);
        path_ = name;
        EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(fd);
    }
    ~TemporaryFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// A scan's grain: every sample drawn apart, so the JPEG stays large (several window sizes).
const Bytes& grainyJpeg() {
    static const Bytes bytes = [] {
        test::JpegSpec spec;
        spec.width = 3072;
        spec.height = 2048;
        spec.lumaH = 1;
        spec.lumaV = 1;
        spec.quality = 95;
        return test::makeJpeg(spec, [](int x, int y, uint8_t* out) {
            uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
            for (int c = 0; c < 3; ++c) {
                h ^= h >> 15;
                h *= 0x2C1B3C6Du;
                out[c] = uint8_t(h >> 24);
            }
        });
    }();
    return bytes;
}

TEST(ImageBytes, AJpegReadDownItsMappedFileKeepsOnlyAWindowOfItMappedIn) {
    const Bytes& jpeg = grainyJpeg();
    ASSERT_GT(jpeg.size(), size_t{12} << 20);
    const TemporaryFile file(jpeg);
    const SharedBytes mapped = ImageBytes::mapFile(file.path(), "cannot map");
    ASSERT_TRUE(mapped->mapped());
    ASSERT_EQ(mapped->size(), jpeg.size());
    ASSERT_EQ(residentKilobytes(mapped->data()), 0);

    JpegHeader header;
    ASSERT_TRUE(readJpegHeader(mapped->data(), mapped->size(), header));
    const int64_t width = header.width, height = header.height;
    Bytes fromFile(size_t(width * height * 4)), fromMemory(fromFile.size());
    JpegLevelReader mappedReader(mapped->data(), mapped->size(), header);
    JpegLevelReader memoryReader(jpeg.data(), jpeg.size(), header);
    // Down the whole image, band by band as an export goes.
    int64_t mostResident = 0;
    for (int64_t top = 0; top < height; top += 256) {
        const int64_t rows = std::min<int64_t>(256, height - top);
        const size_t at = size_t(top * width * 4);
        ASSERT_TRUE(mappedReader.read(1, width, height, 0, top, width, rows, fromFile.data() + at,
                                      size_t(width) * 4));
        ASSERT_TRUE(memoryReader.read(1, width, height, 0, top, width, rows, fromMemory.data() + at,
                                      size_t(width) * 4));
        mostResident = std::max(mostResident, residentKilobytes(mapped->data()));
    }
    EXPECT_TRUE(fromFile == fromMemory);
    // One window of 4 MiB and what the system maps in around a fault, against the whole file.
    EXPECT_LE(mostResident, 5 * 1024);
    EXPECT_GT(int64_t(jpeg.size()) / 1024, 2 * mostResident);

    // The measure sees a file read whole (the fault it guards against), and its release.
    uint64_t sum = 0;
    for (size_t i = 0; i < mapped->size(); i += 4096) sum += mapped->data()[i];
    EXPECT_GT(sum, 0u);
    EXPECT_GE(residentKilobytes(mapped->data()), int64_t(jpeg.size()) / 1024 * 9 / 10);
    mapped->releasePages();
    EXPECT_EQ(residentKilobytes(mapped->data()), 0);
}

TEST(ImageBytes, DecodersOfAMappedFileGiveItsPixelsAndLeaveNothingMappedIn) {
    std::vector<uint16_t> samples(size_t(900) * 700 * 3);
    uint32_t h = 1;
    for (uint16_t& sample : samples) {
        h = h * 1664525u + 1013904223u;
        sample = uint16_t(h >> 24);
    }
    test::PngSpec spec;
    spec.width = 900;
    spec.height = 700;
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"jpeg", grainyJpeg()},
        {"png", test::makePng(spec, samples)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TemporaryFile file(c.bytes);
        const SharedBytes mapped = ImageBytes::mapFile(file.path(), "cannot map");
        auto fromFile = createRegionImage(mapped, nullptr);
        auto fromMemory = createRegionImage(test::share(c.bytes), nullptr);
        EXPECT_EQ(residentKilobytes(mapped->data()), 0);
        const int32_t w = fromFile->width(), hgt = fromFile->height();
        for (const auto& [rect, reduction] :
             {std::pair{PixelRect{0, 0, w, hgt}, 4}, std::pair{PixelRect{0, 0, w, hgt}, 1},
              std::pair{PixelRect{300, 200, 812, 456}, 1}}) {
            EXPECT_TRUE(test::samePixels(fromFile->decodeRegion(rect, reduction),
                                         fromMemory->decodeRegion(rect, reduction)));
            EXPECT_EQ(residentKilobytes(mapped->data()), 0);
        }
    }
}

TEST(ImageBytes, MemoryThatIsNoMappedFileIsLeftAlone) {
    // Bytes held in memory: giving back "read" pages would zero them.
    Bytes held(size_t{3} << 20);
    for (size_t i = 0; i < held.size(); ++i) held[i] = uint8_t(i * 7 + 1);
    const Bytes copy = held;
    releaseReadPages(held.data(), held.data() + held.size());
    const SharedBytes shared = shareBytes(copy);
    EXPECT_FALSE(shared->mapped());
    shared->releasePages();
    releaseReadPages(shared->data(), shared->data() + shared->size());
    EXPECT_TRUE(held == copy);
    EXPECT_TRUE(Bytes(shared->data(), shared->data() + shared->size()) == copy);

    // A range that runs past the end of a mapping is not given back either.
    const TemporaryFile file(copy);
    const SharedBytes mapped = ImageBytes::mapFile(file.path(), "cannot map");
    uint64_t sum = 0;
    for (size_t i = 0; i < mapped->size(); i += 4096) sum += mapped->data()[i];
    EXPECT_GT(sum, 0u);
    const int64_t before = residentKilobytes(mapped->data());
    releaseReadPages(mapped->data(), mapped->data() + mapped->size() + 4096);
    EXPECT_EQ(residentKilobytes(mapped->data()), before);
    // Inside it, the whole pages are.
    releaseReadPages(mapped->data(), mapped->data() + mapped->size());
    EXPECT_EQ(residentKilobytes(mapped->data()), 0);
    EXPECT_TRUE(Bytes(mapped->data(), mapped->data() + mapped->size()) == copy);
}

TEST(ImageBytes, AFileThatCannotBeMappedThrowsTheGivenFailure) {
    EXPECT_EQ(test::errorOf([] { ImageBytes::mapFile("/nonexistent/quillmark", "no map"); }),
              "no map");
    EXPECT_EQ(test::errorOf([] { ImageBytes::mapFile("/tmp", "no map"); }), "no map");
    const TemporaryFile empty(Bytes{});
    const SharedBytes none = ImageBytes::mapFile(empty.path(), "no map");
    EXPECT_EQ(none->size(), 0u);
    EXPECT_FALSE(none->mapped());
}

}  // namespace
}  // namespace quillmark
