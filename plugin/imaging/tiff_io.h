#pragma once
// The TIFF layer over libtiff: recognising TIFF bytes, the facts of one page, reading any
// rectangle of a page sampled down to at most 2048 x 2048 (through a per-source cache of decoded
// strips and tiles), and writing RGBA TIFF files band by band. Every failure is thrown as
// std::runtime_error carrying the user-facing message.
//
// Pixels crossing this layer are 32-bit words 0xAARRGGBB with straight alpha, rows top down.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quillmark {

class TiffRegionRead;

// The facts of one page, all doubles, in this order.
struct TiffInfo {
    double width = 0;
    double height = 0;
    double xDpi = 0;
    double yDpi = 0;
    double orientation = 1;
    double pageCount = 0;
    double compression = 1;
    double tiled = 0;
};

bool isTiff(const uint8_t* bytes, size_t length);
// Opens, reads and closes; `page` is 0-based.
TiffInfo inspectTiff(const std::u16string& path, int32_t page);
// One-shot read: opens the page, reads without a cache, closes. outW * outH words.
std::vector<uint32_t> readTiffRegionOnce(const std::u16string& path, int32_t page, int32_t left,
                                         int32_t top, int32_t right, int32_t bottom, int32_t outW,
                                         int32_t outH);

// The TIFF side of a map source: one page, opened on first read and kept, with its decoded
// blocks cached up to `budget` bytes. One read at a time.
class TiffSource {
  public:
    TiffSource(std::u16string path, int32_t page, int64_t budget);
    ~TiffSource();
    TiffSource(const TiffSource&) = delete;
    TiffSource& operator=(const TiffSource&) = delete;

    std::vector<uint32_t> readRegion(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                     int32_t outW, int32_t outH);

    // The words readRegion gives, row by row, the rows asked for from the top down: only the
    // output rows of one row of the page's blocks are held at a time. Holds the source (no
    // other read runs) until dropped.
    class Rows {
      public:
        ~Rows();
        Rows(const Rows&) = delete;
        Rows& operator=(const Rows&) = delete;
        // Row y (outW words), valid until the next call; y at or after the last row asked for.
        const uint32_t* row(int32_t y);
        // Whether the page has no alpha, so that every word is opaque.
        bool opaque() const { return opaque_; }

      private:
        friend class TiffSource;
        Rows(TiffSource& source, int32_t left, int32_t top, int32_t right, int32_t bottom,
             int32_t outW, int32_t outH);
        std::lock_guard<std::mutex> guard_;
        int32_t outW_, outH_;
        bool opaque_ = false;
        std::unique_ptr<TiffRegionRead> read_;
        std::vector<uint32_t> band_;
        int64_t bandFirst_ = 0, bandEnd_ = 0;
    };
    std::unique_ptr<Rows> readRegionRows(int32_t left, int32_t top, int32_t right, int32_t bottom,
                                         int32_t outW, int32_t outH);

  private:
    struct Impl;
    std::mutex lock_;
    std::unique_ptr<Impl> impl_;
};

// Writes an RGBA, LZW-compressed TIFF in strips of 32 rows. Dropping a writer without
// finishTiffWriter closes its file (incomplete) and frees it.
class TiffWriter;
struct TiffWriterDeleter {
    void operator()(TiffWriter* writer) const;
};
using TiffWriterPtr = std::unique_ptr<TiffWriter, TiffWriterDeleter>;
TiffWriterPtr beginTiffWriter(const std::u16string& path, int32_t width, int32_t height,
                              double dpi);
void writeTiffRows(TiffWriter& writer, const uint32_t* words, size_t wordCount, int32_t rows);
// Always closes and frees the writer; throws "TIFF output is incomplete" when rows are missing
// or the directory cannot be written (the file stays on disk).
void finishTiffWriter(TiffWriterPtr writer);

}  // namespace quillmark
