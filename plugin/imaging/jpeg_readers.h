#pragma once
// JPEG decoding with libjpeg for the region images: the header facts, scaled and cropped
// reading of RGBA rows, and reading of the raw Y, Cb and Cr planes. A reader keeps its
// decompressor between calls, so requests that move down the image continue where the last
// one stopped instead of decoding from the top again. Each reader also keeps the rows it
// decoded last, so that requests side by side over the same rows (an export that goes band by
// band in chunks) are served from them instead of starting the decoder again for every chunk.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "plugin/imaging/wic_pixel_formats.h"

namespace quillmark {

struct JpegHeader {
    int32_t width = 0;
    int32_t height = 0;
    int components = 0;
    bool ycbcr = false;  // three components stored as Y, Cb, Cr
    bool adobe = false;  // an Adobe marker was seen (CMYK stored inverted)
    int hSamp[4] = {};   // sampling factors per component
    int vSamp[4] = {};
    int maxHSamp = 1;
    int maxVSamp = 1;
    WicPixelFormat format = WicPixelFormat::Other;  // Gray8, Bgr24 or Cmyk32
    // Bytes of the whole-image coefficient buffers libjpeg keeps while it decodes a file of more
    // than one scan (progressive, or components in separate scans); 0 for a single scan, which
    // is decoded row by row.
    int64_t coefficientBytes = 0;
};

// False when libjpeg cannot read the header or the colour layout is none of grey, three
// colour components or CMYK. Any size is reported; the caller checks it against the limits.
bool readJpegHeader(const uint8_t* bytes, size_t length, JpegHeader& header);

struct JpegSession;

// RGBA rows (straight alpha, opaque) of the image decoded at 1/scale of its size.
class JpegLevelReader {
  public:
    JpegLevelReader(const uint8_t* bytes, size_t length, const JpegHeader& header);
    ~JpegLevelReader();
    JpegLevelReader(const JpegLevelReader&) = delete;
    JpegLevelReader& operator=(const JpegLevelReader&) = delete;

    // Reads the rectangle (x, y, w, h) of the level into `out` (rows `stride` bytes apart).
    // The decoder's scaled size must be exactly levelWidth x levelHeight. False on any failure.
    bool read(int scale, int64_t levelWidth, int64_t levelHeight, int64_t x, int64_t y, int64_t w,
              int64_t h, uint8_t* out, size_t stride);

    // How many times the decoder was started (from the top of the file) so far.
    int64_t starts() const { return starts_; }
    // The bytes held for the kept rows of the last read.
    size_t keptBytes() const { return band_.capacity(); }

    // The kept rows of the last read are at most this many bytes; a taller or wider request is
    // decoded straight into its output and keeps nothing.
    static constexpr size_t kKeptBandBytes = size_t{16} << 20;

  private:
    bool restart(int scale, int64_t levelWidth, int64_t levelHeight, int64_t x, int64_t w);
    bool inBand(int scale, int64_t x, int64_t y, int64_t w, int64_t h) const;

    const uint8_t* bytes_;
    size_t length_;
    JpegHeader header_;
    std::unique_ptr<JpegSession> session_;
    int scale_ = 0;
    int64_t cropX_ = 0;
    int64_t cropWidth_ = 0;
    int64_t nextRow_ = 0;
    std::vector<uint8_t> row_;
    int64_t starts_ = 0;
    // RGBA rows bandTop_ ... bandTop_ + bandRows_ - 1, columns bandX_ ... bandX_ + bandWidth_ - 1
    // of the level at 1/bandScale_ (0: nothing kept).
    std::vector<uint8_t> band_;
    int bandScale_ = 0;
    int64_t bandX_ = 0;
    int64_t bandWidth_ = 0;
    int64_t bandTop_ = 0;
    int64_t bandRows_ = 0;
};

// The Y, Cb and Cr planes at full size, as stored (before upsampling and colour conversion).
class JpegPlaneReader {
  public:
    JpegPlaneReader(const uint8_t* bytes, size_t length, const JpegHeader& header);
    ~JpegPlaneReader();
    JpegPlaneReader(const JpegPlaneReader&) = delete;
    JpegPlaneReader& operator=(const JpegPlaneReader&) = delete;

    struct Window {
        int64_t row = 0;  // first row of the plane
        int64_t rows = 0;
        int64_t column = 0;
        int64_t columns = 0;
        uint8_t* out = nullptr;  // `rows` rows of `stride` bytes
        size_t stride = 0;
    };
    // Fills a window of the luma plane and the same window of both chroma planes. False on any
    // failure, or when a window leaves its plane.
    bool read(const Window& luma, const Window& cb, const Window& cr);

    // How many times the decoder was started (from the top of the file) so far.
    int64_t starts() const { return starts_; }

    // Rows of MCUs kept after they were decoded: a request that starts at most this many rows
    // of MCUs above where the decoder stands is served from them.
    static constexpr int64_t kKeptMcuRows = 8;

  private:
    bool restart();
    // Copies the rows of one row of MCUs (decoded and still kept) that fall into the windows.
    void copyRows(int64_t mcuRow, const Window* const windows[3]);
    // The row pointers of the slot that holds the row of MCUs `mcuRow`, per component.
    uint8_t** slotRows(int component, int64_t mcuRow);

    const uint8_t* bytes_;
    size_t length_;
    JpegHeader header_;
    std::unique_ptr<JpegSession> session_;
    int64_t nextMcuRow_ = 0;
    int64_t starts_ = 0;
    // Rows of MCUs decoded so far and still kept: keptFrom_ ... nextMcuRow_ - 1.
    int64_t keptFrom_ = 0;
    // kKeptMcuRows slots of one row of MCUs of each component (the row of MCUs m is in slot
    // m % kKeptMcuRows), and the row pointers libjpeg writes through.
    std::vector<uint8_t> planes_[3];
    std::vector<uint8_t*> rowPointers_[3];
    int64_t planeStride_[3] = {};
    int64_t planeRows_[3] = {};
};

}  // namespace quillmark
