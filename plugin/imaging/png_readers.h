#pragma once
// PNG decoding with libpng for the region images. Rows come out in the cheapest form that still
// holds every decoded value, the form a whole decoded image is kept in: 8-bit samples (16-bit
// ones keep their high byte) as grey, grey and alpha, RGB or RGBA, with a transparency chunk
// turned into alpha; a palette image keeps one index byte per pixel and is looked up in its
// colour table only when pixels are asked for as RGBA. The reader keeps its decoder between
// calls, so requests that move down the image continue where the last one stopped.
//
// A file that is not interlaced is read without holding its whole picture: its image data is
// one deflate stream of filtered rows, and while it is read the reader leaves restart points
// behind (where the stream can be taken up again, with the rows it needs), so that a rectangle
// decodes from the nearest point above it instead of from the top. Recently decoded bands of
// rows are kept too, bounded in bytes. Points and bands live in a PngRowIndex that the readers
// of one file share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "plugin/imaging/wic_pixel_formats.h"

namespace quillmark {

struct PngHeader {
    int32_t width = 0;
    int32_t height = 0;
    // The layout the file's samples would be read in (what the conversion table is chosen by).
    WicPixelFormat format = WicPixelFormat::Other;
    bool interlaced = false;
    // Bytes per pixel of the kept form: 1 (grey, or a palette index), 2 (grey and alpha),
    // 3 (RGB) or 4 (RGBA).
    int32_t keptChannels = 4;
    bool palette = false;
    // Palette images: R, G, B, A of each of the 256 possible indices (an index past the
    // palette is opaque black, as libpng expands it).
    std::array<uint8_t, 1024> colours{};
    // As the file stores it: colour type, bits a sample, samples a pixel.
    int32_t colorType = 0;
    int32_t bitDepth = 8;
    int32_t storedChannels = 3;
    // The transparency chunk of a grey or RGB file: the one value (at the file's depth) that is
    // transparent.
    bool transparentValue = false;
    uint16_t transparentGrey = 0;
    std::array<uint16_t, 3> transparentRgb{};
    // Where the first image data chunk starts (its length field).
    size_t dataOffset = 0;
};

// False when libpng cannot read the signature and the header chunks before the image data.
bool readPngHeader(const uint8_t* bytes, size_t length, PngHeader& header);

// Bytes of one full row of the kept form.
inline size_t pngKeptRowBytes(const PngHeader& header) {
    return size_t(header.width) * size_t(header.keptChannels);
}

// Turns `count` pixels of the kept form into R, G, B, A with straight alpha, taking every
// `step`-th pixel of `from`.
void expandPngPixels(const PngHeader& header, const uint8_t* from, size_t step, uint8_t* to,
                     size_t count);

struct PngSession;
struct PngInflater;

// The restart points and recent row bands of one PNG file, shared by its readers. Thread-safe.
class PngRowIndex {
  public:
    // Most bytes of decoded rows kept: a strip of 512-pixel map tiles across an 8,000-pixel RGB
    // sheet, so that the tiles beside it at the same rows are cut from memory.
    static constexpr int64_t kBandBudget = 16777216;  // 16 MiB
    // The rows of such a strip. A narrower sheet keeps only the bands one strip of its rows can
    // touch: more would only hold rows of strips that are already drawn.
    static constexpr int64_t kStripRows = 512;

    // `pointSpacing`: filtered bytes of the stream between two restart points; 0 chooses them
    // by the row size (at least 2 MiB, and a point's own bytes at most a sixteenth of that).
    explicit PngRowIndex(int64_t bandBudget = kBandBudget, int64_t pointSpacing = 0)
        : bandBudget_(bandBudget), pointSpacing_(pointSpacing) {}

    // Bytes held: the restart points, the kept bands and the buffers kept for new bands.
    int64_t bytesHeld() const;
    // Lets go of the restart points, the bands and their spare buffers, for a picture now held
    // whole for as long as its readers live, so that no read comes to the file again. What
    // has been checked of the file stays known; a read that still came would start from the
    // top and leave points behind again.
    void releaseRows();
    int32_t restartPoints() const;
    int32_t bandsHeld() const;

  private:
    friend class PngRowReader;
    friend struct PngInflater;
    struct Point;
    using PointRef = std::shared_ptr<const Point>;
    using Rows = std::shared_ptr<const std::vector<uint8_t>>;
    struct Band {
        int64_t index = 0;
        Rows rows;
        int64_t lastUse = 0;
    };

    // The last point at or above `row` (a point inside a row gives that row); none when only the
    // top of the stream is.
    PointRef pointFor(int64_t row, int64_t rowStride) const;
    // Where the next point is wanted: `spacing` output bytes below the last one.
    int64_t nextPointAt(int64_t spacing) const;
    // Adds `point` when it is that far below the last one (another reader may have got there).
    void addPoint(PointRef point, int64_t spacing);
    // Image data chunks that start before this file offset have had their checksums checked.
    size_t checkedUpTo() const;
    void markChecked(size_t end);
    Rows band(int64_t index);
    // Keeps `rows`, letting go of the least recently used bands past `budget` bytes.
    void keepBand(int64_t index, Rows rows, int64_t budget);
    // A buffer of `size` bytes for a new band: one that an eviction freed when no reader holds
    // it any more, so that bands coming and going do not scatter the heap.
    std::shared_ptr<std::vector<uint8_t>> bandBuffer(size_t size);

    const int64_t bandBudget_;
    const int64_t pointSpacing_;
    mutable std::mutex lock_;
    std::vector<PointRef> points_;
    int64_t pointBytes_ = 0;
    std::vector<Band> bands_;
    std::vector<std::shared_ptr<std::vector<uint8_t>>> spare_;
    int64_t bandBytes_ = 0;
    int64_t useCounter_ = 0;
    size_t checkedUpTo_ = 0;
};

class PngRowReader {
  public:
    // With an index, a file that is not interlaced is read by restart points and row bands.
    PngRowReader(const uint8_t* bytes, size_t length, const PngHeader& header,
                 std::shared_ptr<PngRowIndex> index = nullptr);
    ~PngRowReader();
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    // Reads the rectangle (x, y, w, h) as RGBA with straight alpha into `out` (rows `stride`
    // bytes apart). False on any failure (a damaged or truncated file included).
    bool read(int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out, size_t stride);
    // The same rectangle in the kept form (header.keptChannels bytes a pixel).
    bool readKept(int64_t x, int64_t y, int64_t w, int64_t h, uint8_t* out, size_t stride);

    // Whether this reader goes by restart points.
    bool streamed() const { return index_ != nullptr; }
    // Whether its reads leave restart points behind in the index (they do unless told not to):
    // a pass whose rows are all kept in memory is never read from the file again.
    void leavePoints(bool leave) { leavePoints_ = leave; }

  private:
    bool restart();
    // Rows y ... y + h - 1 by restart points and bands, each handed to `take(row, kept row)`.
    // `width` is the rectangle's: one narrower than the image has neighbours in the same rows.
    template <typename Take>
    bool readStreamed(int64_t y, int64_t h, int64_t width, Take&& take);
    // Decodes rows from where the inflater can start nearest above `first` down to `end`
    // (exclusive), handing rows from `first` on to `take`.
    template <typename Take>
    bool decodeRows(int64_t first, int64_t end, Take&& take);

    // Decodes rows y ... y + h - 1 of a file that is not interlaced, handing each to
    // `take(index in the rectangle, kept row)`.
    template <typename Take>
    bool readSequential(int64_t y, int64_t h, Take&& take);

    const uint8_t* bytes_;
    size_t length_;
    PngHeader header_;
    std::unique_ptr<PngSession> session_;
    int64_t nextRow_ = 0;
    int passes_ = 1;
    std::vector<uint8_t> row_;
    // Interlaced files: the requested columns of the requested rows, kept between passes.
    std::vector<uint8_t> kept_;
    std::shared_ptr<PngRowIndex> index_;
    std::unique_ptr<PngInflater> inflater_;
    bool leavePoints_ = true;
};

}  // namespace quillmark
