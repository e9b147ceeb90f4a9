#pragma once
// What the file-reader fuzz targets share: an input is a file followed by a fixed trailer of
// parameter bytes (which rectangles, reductions and pages to ask for), so that the seeds stay
// real files with a trailer appended and a mutation of the file does not move the parameters.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

namespace quillmark::fuzz {

inline constexpr size_t kTrailerBytes = 24;

// Stops the run as a crash, naming the broken promise of the code under test.
inline void checkAt(bool ok, const char* what, const char* file, int line) {
    if (ok) return;
    std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
    std::abort();
}
#define QM_FUZZ_CHECK(condition) \
    ::quillmark::fuzz::checkAt((condition), #condition, __FILE__, __LINE__)

// Reads numbers front to back; past the end every read gives 0.
class ByteReader {
  public:
    explicit ByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool empty() const { return at_ >= bytes_.size(); }
    size_t remaining() const { return empty() ? 0 : bytes_.size() - at_; }

    uint8_t u8() { return at_ < bytes_.size() ? bytes_[at_++] : 0; }
    uint16_t u16() { return uint16_t(u8() | uint16_t(u8()) << 8); }
    uint32_t u32() { return u16() | uint32_t(u16()) << 16; }
    uint64_t u64() { return u32() | uint64_t(u32()) << 32; }
    double f64() {
        const uint64_t bits = u64();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

  private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// The file part and the trailer of an input; inputs shorter than the trailer have no file.
struct SplitInput {
    std::span<const uint8_t> file;
    ByteReader parameters;
};

inline SplitInput splitInput(const uint8_t* data, size_t size) {
    if (size < kTrailerBytes) return {{}, ByteReader({data, size})};
    const size_t fileSize = size - kTrailerBytes;
    return {{data, fileSize}, ByteReader({data + fileSize, kTrailerBytes})};
}

// A rectangle [left, right) x [top, bottom) inside width x height (both >= 1), never empty.
struct Rect {
    int32_t left, top, right, bottom;
};
inline Rect rectInside(ByteReader& reader, int32_t width, int32_t height) {
    Rect r{};
    r.left = int32_t(reader.u16() % uint32_t(width));
    r.top = int32_t(reader.u16() % uint32_t(height));
    r.right = r.left + 1 + int32_t(reader.u16() % uint32_t(width - r.left));
    r.bottom = r.top + 1 + int32_t(reader.u16() % uint32_t(height - r.top));
    return r;
}

}  // namespace quillmark::fuzz
