#pragma once
// Map images (JPEG, PNG, WebP) opened over their file bytes and decoded by rectangle at a
// reduced level. JPEG and PNG decoders keep whole decoded levels in a LevelCache shared by the
// decoders of one map, so most tiles are cut from memory instead of being decoded again.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "plugin/imaging/image_bytes.h"
#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/rgba_image.h"

namespace quillmark {

class PngRowIndex;

// Whole decoded levels of one image. For a JPEG, keys 1, 2, 4 and 8 are RGBA levels (straight
// alpha) at 1/key of the size and key 0 is its Y, Cb and Cr planes; an interlaced PNG keeps only
// key 1, the full size in the reader's kept form (grey, grey and alpha, RGB, RGBA or palette
// indices). A PNG that is not interlaced keeps no level: its readers share restart points into
// the file and a few recent row bands instead (pngRowIndex). Thread-safe.
class LevelCache {
  public:
    using Pixels = std::shared_ptr<const std::vector<uint8_t>>;
    static constexpr int64_t kBudget = 268435456;  // 256 MiB

    // The cached level, or the result of `decode` inserted (evicting least recently used
    // levels); none when the level is larger than the budget, failed before, failed now (its
    // byte count differs from `byteCount`) or memory ran out. `decode` runs without the lock.
    Pixels getOrDecode(int32_t key, int64_t byteCount,
                       const std::function<std::vector<uint8_t>()>& decode);
    void markFailed(int32_t key);
    // Lets go of every level held (readers still using one keep it until they are done); the
    // levels are decoded again when next asked for. Failures stay known.
    void dropLevels();
    // The same for every level but the full-size ones (the JPEG planes and the image at 1/1),
    // which a pass over the sheet at full resolution cuts its rows from.
    void dropReducedLevels();
    // Whether the level is held now.
    bool contains(int32_t key) const;
    // Whether a whole decode of the level failed before (it is not tried again).
    bool failed(int32_t key) const;
    // The level when it is held now (counted as a use); none otherwise, and nothing is decoded.
    Pixels held(int32_t key);

    // While one lives on a thread, the JPEG decoders' reads on that thread take levels already
    // held but decode no new whole level; they decode their rectangles from the file instead.
    // A single pass over the whole image (an export, band by band) reads each part once, so
    // keeping its levels would only make the process grow with the image.
    class PassingReads {
      public:
        PassingReads();
        ~PassingReads();
        PassingReads(const PassingReads&) = delete;
        PassingReads& operator=(const PassingReads&) = delete;

      private:
        bool outer_;
    };
    // Whether a PassingReads lives on this thread.
    static bool passingReads();

    int64_t bytesHeld() const;
    int32_t entryCount() const;

    // The restart points and row bands that the PNG readers of this image share, made on the
    // first call.
    std::shared_ptr<PngRowIndex> pngRowIndex();

  private:
    struct Entry;
    struct Impl;
    std::shared_ptr<Impl> impl_ = makeImpl();
    static std::shared_ptr<Impl> makeImpl();
};

class RegionImage {
  public:
    virtual ~RegionImage() = default;
    // A rectangle of the stored image (inside it) reduced by `reduction` (>= 1), premultiplied.
    // Throws std::runtime_error("Image tile decode failed") when it cannot be decoded.
    virtual RgbaImage decodeRegion(const PixelRect& rect, int32_t reduction) = 0;
    // decodeRegion scaled to exactly width x height with resizeBilinear, pixel for pixel. This
    // one holds the reduced rectangle whole on the way; decoders that can hand it over row by
    // row do without.
    virtual RgbaImage decodeRegionResized(const PixelRect& rect, int32_t reduction, int32_t width,
                                          int32_t height);
    // encodePng of decodeRegionResized's picture, made row by row without holding the picture;
    // none when this decoder cannot (a PNG file's kind is chosen before its first row, so only
    // a decoder that knows its pixels are opaque can).
    virtual std::optional<std::vector<uint8_t>> encodeRegionResized(const PixelRect& rect,
                                                                    int32_t reduction,
                                                                    int32_t width, int32_t height,
                                                                    PngEffort effort);
    // The shared level cache; none for decoders that keep no levels (WebP).
    virtual std::shared_ptr<LevelCache> levelCache() const = 0;
    // The rows a decoder keeps of its last read for the next one beside it (a whole sheet's
    // preview keeps up to 16 MB of them), and letting go of them; a later read decodes them
    // again.
    virtual size_t keptRowBytes() { return 0; }
    virtual void dropKeptRows() {}

    // Size of the stored image, before any orientation.
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

  protected:
    int32_t width_ = 0;
    int32_t height_ = 0;
};

// Picks the decoder by the leading bytes. A sibling's level cache is shared when it has one.
// Throws std::runtime_error("Image format not supported") for bytes it cannot open.
std::unique_ptr<RegionImage> createRegionImage(SharedBytes bytes, const RegionImage* sibling);

}  // namespace quillmark
