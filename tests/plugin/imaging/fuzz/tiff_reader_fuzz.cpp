// Fuzz target for the TIFF reader: recognising the bytes, inspecting page 0 or 1, a one-shot
// region read and two reads through a source with a small block cache. The reader works on
// files, so each input's file part is written once to a temporary file that all reads share.
// Every failure must be the reader's own error; every answer has the promised size.

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "plugin/imaging/tiff_io.h"
#include "tests/plugin/imaging/fuzz/fuzz_input.h"

using namespace quillmark;

namespace {

std::string& filePath() {
    static std::string path;
    return path;
}

void removeFile() {
    if (!filePath().empty()) std::remove(filePath().c_str());
}

void writeInput(std::span<const uint8_t> file) {
    FILE* out = std::fopen(filePath().c_str(), "wb");
    QM_FUZZ_CHECK(out != nullptr);
    QM_FUZZ_CHECK(file.empty() || std::fwrite(file.data(), 1, file.size(), out) == file.size());
    QM_FUZZ_CHECK(std::fclose(out) == 0);
}

std::u16string widePath() {
    const std::string& path = filePath();
    return std::u16string(path.begin(), path.end());  // mkstemp's names are ASCII
}

int32_t outputSide(uint8_t value) {
    return 1 + value % 48;
}

void checkRead(const std::vector<uint32_t>& words, int32_t outW, int32_t outH) {
    QM_FUZZ_CHECK(words.size() == size_t(outW) * size_t(outH));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // libtiff's complaints about damaged files are expected by the thousand here.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder != 0 ? folder : "/tmp") +
                          "/tiff_reader_fuzz_XXXXXX";
    const int fd = mkstemp(pattern.data());
    QM_FUZZ_CHECK(fd >= 0);
    close(fd);
    filePath() = pattern;
    std::atexit(removeFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SplitInput input = fuzz::splitInput(data, size);
    const std::vector<uint8_t> bytes(input.file.begin(), input.file.end());
    // Recognition looks at the leading bytes only; the reader is tried on every input.
    (void)isTiff(bytes.data(), bytes.size());
    writeInput(input.file);
    const std::u16string path = widePath();

    fuzz::ByteReader& p = input.parameters;
    const int32_t page = p.u8() % 2;
    TiffInfo info;
    try {
        info = inspectTiff(path, page);
    } catch (const std::runtime_error&) {
        return 0;
    }
    QM_FUZZ_CHECK(info.width >= 1 && info.height >= 1 && info.width <= 65536 &&
                  info.height <= 65536);
    QM_FUZZ_CHECK(info.tiled == 0 || info.tiled == 1);

    const auto width = static_cast<int32_t>(info.width);
    const auto height = static_cast<int32_t>(info.height);
    const fuzz::Rect r = fuzz::rectInside(p, width, height);
    const int32_t outW = outputSide(p.u8());
    const int32_t outH = outputSide(p.u8());
    try {
        checkRead(readTiffRegionOnce(path, page, r.left, r.top, r.right, r.bottom, outW, outH),
                  outW, outH);
    } catch (const std::runtime_error&) {
    }

    // Through a source: the budget holds a few small blocks at most, so the second read both
    // hits and evicts.
    const int64_t budget = int64_t(1 + p.u8() % 16) * 65536;
    TiffSource source(path, page, budget);
    const fuzz::Rect second = fuzz::rectInside(p, width, height);
    for (const fuzz::Rect& rect : {r, second}) {
        try {
            checkRead(source.readRegion(rect.left, rect.top, rect.right, rect.bottom, outW, outH),
                      outW, outH);
        } catch (const std::runtime_error&) {
        }
    }

    // Row by row, as a preview is read: the same words as the whole read wherever that read
    // succeeded (a damaged block fails both ways).
    std::vector<uint32_t> whole;
    try {
        whole = source.readRegion(second.left, second.top, second.right, second.bottom, outW, outH);
    } catch (const std::runtime_error&) {
        whole.clear();
    }
    try {
        const auto rows =
            source.readRegionRows(second.left, second.top, second.right, second.bottom, outW, outH);
        for (int32_t y = 0; y < outH; ++y) {
            const uint32_t* row = rows->row(y);
            QM_FUZZ_CHECK(whole.empty() ||
                          std::equal(row, row + outW, whole.data() + size_t(y) * size_t(outW)));
        }
    } catch (const std::runtime_error&) {
    }

    // Bounds outside the page are refused.
    bool refused = false;
    try {
        readTiffRegionOnce(path, page, 0, 0, width + 1, height, 1, 1);
    } catch (const std::runtime_error&) {
        refused = true;
    }
    QM_FUZZ_CHECK(refused);
    return 0;
}
