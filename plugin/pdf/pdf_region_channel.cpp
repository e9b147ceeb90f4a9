#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/executor_pool.h"
#include "plugin/files/file_primitives.h"
#include "plugin/files/file_writing.h"
#include "plugin/imaging/hand_over_counts.h"
#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/map_sources.h"
#include "plugin/imaging/rgba_image.h"
#include "plugin/pdf/pdf_region.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr const char* kChannel = "quillmark/pdf_region";
// A region that was to go to the caller's file and did not reach it whole.
constexpr const char* kRegionFileFailed = "PNG write failed";

// An int32 or int64 as a 32-bit integer (int64 values beyond it are clamped rather than
// wrapped), a double truncated toward zero and clamped, NaN as 0; the fallback otherwise.
int32_t clampedIntArgument(const EncodableMap* map, const char* key, int32_t fallback) {
    if (const std::optional<int64_t> whole = optionalIntArgument(map, key)) {
        if (*whole > std::numeric_limits<int32_t>::max())
            return std::numeric_limits<int32_t>::max();
        if (*whole < std::numeric_limits<int32_t>::min())
            return std::numeric_limits<int32_t>::min();
        return static_cast<int32_t>(*whole);
    }
    if (const std::optional<double> number = optionalNumberArgument(map, key)) {
        return truncToInt(*number);
    }
    return fallback;
}

double numberArgument(const EncodableMap* map, const char* key, double fallback) {
    return optionalNumberArgument(map, key).value_or(fallback);
}

// A buffer too large to even ask for has its own message (running out of memory is the
// dispatcher's).
Outcome guarded(const std::function<Outcome()>& body) {
    try {
        return body();
    } catch (const std::length_error&) {
        return Outcome::failure("vector too long");
    }
}

// Memory for one band of the picture: the engine's own band, so that it draws each in one piece.
// Every band costs the engine a walk over the whole page; bands twice this size saved an A0 sheet
// a tenth of its processor time but held 30 MB more at the peak.
constexpr int64_t kBandBytes = 8 * 1024 * 1024;
// The band's memory in use: kBandBytes unless a test asks for smaller bands.
std::atomic<int64_t> bandBytes{kBandBytes};

// Translations whose whole pixels single precision still holds exactly.
constexpr double kExactFloatIntegers = 16777216.0;

// How the region's file is compressed: the app decodes it as soon as it arrives, and on survey
// sheets (thin strokes and text over white) the quick setting makes both the smaller file and
// takes a third of the time.
constexpr PngEffort kRegionEffort = PngEffort::fast;

// Raised on the encoder's thread when the drawing stopped early, so that it lets go of the rows.
struct DrawingStopped {};

// The rows pass from the drawing (on the caller's thread) to the encoder (on a thread of its
// own) through the band slots: bands are drawn two at a time, band k into slot k % 4 once the
// encoder is done with band k - 4, so that one pair is drawn while the other is compressed.
class BandHandOver {
  public:
    BandHandOver(int32_t width, int32_t height, int32_t bandRows, const PdfRegion::BandRoom& room)
        : width_(width),
          height_(height),
          bandRows_(bandRows),
          room_(room),
          counts_(PdfRegion::kBandSlots) {}

    // In 64 bits: a picture as tall as an int can hold must still count its bands.
    int32_t bandCount() const {
        return static_cast<int32_t>((int64_t{height_} + bandRows_ - 1) / bandRows_);
    }
    int32_t bandTop(int32_t band) const { return static_cast<int32_t>(int64_t{band} * bandRows_); }
    int32_t rowsOf(int32_t band) const { return std::min(bandRows_, height_ - bandTop(band)); }
    size_t slotBytes() const {
        return static_cast<size_t>(width_) * static_cast<size_t>(bandRows_) * 4;
    }
    size_t offsetOf(int32_t band) const {
        return static_cast<size_t>(band % PdfRegion::kBandSlots) * slotBytes();
    }

    // Waits until bands first .. first + count - 1 may be drawn and whitens their slots unless
    // the drawing does; false when the encoder has stopped.
    bool makeRoom(int32_t first, int32_t count) {
        if (!counts_.waitForRoom(first + count - 1)) return false;
        if (room_.whiten) room_.whiten(offsetOf(first), slotBytes() * static_cast<size_t>(count));
        return true;
    }

    void drawn(int32_t band) { counts_.made(band); }

    void stopDrawing() { counts_.stopMaking(); }

    // On the encoder's thread: row y copied into `out`, once its band is drawn.
    void readRow(int32_t y, uint8_t* out) {
        const int32_t band = y / bandRows_;
        if (!counts_.waitForPiece(band)) throw DrawingStopped();
        const size_t rowBytes = static_cast<size_t>(width_) * 4;
        room_.read(offsetOf(band) + static_cast<size_t>(y - bandTop(band)) * rowBytes, out,
                   rowBytes);
    }

    // On the encoder's thread, once row y has been taken: the band's slot is free after its
    // last row. Its memory is let go of as its rows are taken, until the band four on is drawn
    // there: the rows taken so far every few rows, the whole slot with the last.
    void taken(int32_t y) {
        const int32_t band = y / bandRows_;
        const int32_t rowsTaken = y - bandTop(band) + 1;
        const bool last = rowsTaken == rowsOf(band);
        if (room_.release && (last || rowsTaken % kRowsReleasedTogether == 0)) {
            room_.release(offsetOf(band), last ? slotBytes()
                                               : static_cast<size_t>(rowsTaken) *
                                                     static_cast<size_t>(width_) * 4);
        }
        if (last) counts_.taken(band);
    }

    void encoderFinished() { counts_.takerFinished(); }

  private:
    static constexpr int32_t kRowsReleasedTogether = 16;
    const int32_t width_;
    const int32_t height_;
    const int32_t bandRows_;
    const PdfRegion::BandRoom& room_;
    HandOverCounts counts_;
};

// Where the region's file goes: into `bytes` for the answer, or piece by piece into `file`.
struct RegionOutput {
    std::vector<uint8_t> bytes;
    PartFileWriter* file = nullptr;
};

// The caller's file took fewer bytes than it was given (a full disk, a folder gone).
[[noreturn]] void regionFileFailed() {
    throw std::runtime_error(kRegionFileFailed);
}

// The PNG file of the page drawn over white, page point (u, v) at pixel (sx u + dx, sy v + dy).
void renderRegionPng(PdfDocument& document, int32_t outW, int32_t outH, float sx, float sy,
                     float dx, float dy, RegionOutput& output) {
    const int64_t rowBytes = int64_t{outW} * 4;
    int32_t bandRows =
        static_cast<int32_t>(std::clamp<int64_t>(bandBytes.load() / rowBytes, 1, outH));
    // The engine places the page at whole pixels, rounding the translation; a band is the same
    // page moved up by the band's first row, which is exact while those whole numbers fit in
    // single precision. Beyond that the picture is drawn in one piece.
    const bool exactBands =
        std::isfinite(dy) && std::abs(double{dy}) + outH + 1 < kExactFloatIntegers;
    if (!exactBands) bandRows = outH;
    if (bandRows >= outH) {
        RgbaImage picture = makeRgbaImage(outW, outH);
        std::fill(picture.pixels.begin(), picture.pixels.end(), uint8_t{255});
        document.renderCurrentPage(picture, sx, sy, dx, dy);
        std::vector<uint8_t> png = encodePng(picture, kRegionEffort);
        if (output.file == nullptr) {
            output.bytes = std::move(png);
        } else if (!output.file->write(png.data(), png.size())) {
            regionFileFailed();
        }
        return;
    }
    const double wholeDy = static_cast<double>(std::lround(dy));
    // Refused before the bands' memory is made for it.
    PdfRegion::refuseUnholdable(outW, outH);
    PdfSharedPixels bandRoom(PdfRegion::bandSlotBytes(outW, bandRows));
    // The host whitens each band as it draws it and the rows are read out of the shared memory
    // rather than through a mapping of it: the bands' memory is then held by the processes that
    // draw them and never by this one as well.
    PdfRegion::BandRoom room;
    room.read = [&bandRoom](size_t offset, uint8_t* out, size_t bytes) {
        bandRoom.read(offset, out, bytes);
    };
    // A slot is drawn again only once the encoder is three bands on: its memory meanwhile goes
    // back to the system, so that the four slots are seldom all held at once.
    room.release = [&bandRoom](size_t offset, size_t bytes) { bandRoom.release(offset, bytes); };
    // The page moved up by each band's first row.
    const auto shiftsOf = [wholeDy](int64_t top, const int32_t* rows, float* shifts) {
        shifts[0] = static_cast<float>(wholeDy - static_cast<double>(top));
        shifts[1] = static_cast<float>(wholeDy - static_cast<double>(top + rows[0]));
    };
    const PdfRegion::DrawBands draw = [&](size_t offset, int32_t top, const int32_t* rows,
                                          const int32_t* next) {
        float shifts[2];
        shiftsOf(top, rows, shifts);
        // The host prepares the next bands while these are drawn.
        PdfDocument::Ahead ahead;
        ahead.rows[0] = next[0];
        ahead.rows[1] = next[1];
        shiftsOf(int64_t{top} + rows[0] + rows[1], next, ahead.dy);
        document.renderCurrentPageInto(bandRoom, offset, outW, rows, sx, sy, dx, shifts, true,
                                       &ahead);
    };
    if (output.file == nullptr) {
        output.bytes = PdfRegion::encodeBandedPng(outW, outH, bandRows, room, draw);
        return;
    }
    PartFileWriter* file = output.file;
    PdfRegion::writeBandedPng(outW, outH, bandRows, room, draw,
                              [file](const uint8_t* data, size_t count) {
                                  if (!file->write(data, count)) regionFileFailed();
                              });
}

}  // namespace

namespace PdfRegion {

void State::ensureDocument(const std::optional<std::string>& token,
                           const std::vector<uint8_t>* bytes) {
    if (token && token_ && *token == *token_ && document_) return;
    // The old document goes even when the new one then fails.
    reset();
    if (bytes == nullptr) throw std::runtime_error("no-pdf-bytes");
    const std::u16string path = mapTempFilePath(newGuidText(), u".pdf");
    writeNewTempFile(path, *bytes);
    tempPath_ = path;
    try {
        std::unique_ptr<PdfDocument> document = PdfDocument::openFile(path);
        document->loadPage(0);
        document_ = std::move(document);
    } catch (...) {
        reset();
        throw;
    }
    token_ = token;
}

void State::reset() {
    document_.reset();
    if (!tempPath_.empty()) {
        deleteFileIfExists(tempPath_);
        tempPath_.clear();
    }
    token_.reset();
}

void refuseUnholdable(int32_t width, int32_t height) {
    // A picture this process could not hold whole fails as it always has, though only its bands
    // are held: the room is asked for and handed back untouched, which costs no memory (the
    // volatile keeps the request from being left out).
    const uint64_t pictureBytes = uint64_t(uint32_t(width)) * uint64_t(uint32_t(height)) * 4u;
    if (pictureBytes > std::numeric_limits<size_t>::max() / 2) throw std::bad_alloc();
    void* volatile room = ::operator new(static_cast<size_t>(pictureBytes), std::nothrow);
    if (room == nullptr) throw std::bad_alloc();
    ::operator delete(room);
}

void setBandBytesForTesting(int64_t bytes) {
    bandBytes = bytes > 0 ? bytes : kBandBytes;
}

size_t bandSlotBytes(int32_t width, int32_t bandRows) {
    return static_cast<size_t>(kBandSlots) * static_cast<size_t>(std::max(width, 1)) *
           static_cast<size_t>(std::max(bandRows, 1)) * 4;
}

std::vector<uint8_t> encodeBandedPng(int32_t width, int32_t height, int32_t bandRows, uint8_t* room,
                                     const DrawBands& drawBands) {
    if (width <= 0 || height <= 0) throw std::runtime_error("PNG encode failed");
    refuseUnholdable(width, height);
    if (room == nullptr) throw std::bad_alloc();
    BandRoom memory;
    memory.whiten = [room](size_t offset, size_t bytes) { std::memset(room + offset, 255, bytes); };
    memory.read = [room](size_t offset, uint8_t* out, size_t bytes) {
        std::memcpy(out, room + offset, bytes);
    };
    return encodeBandedPng(width, height, bandRows, memory, drawBands);
}

namespace {

// Draws the bands while `encode(row)` compresses them on a thread of its own, `row(y, out)`
// giving it row y once its band is drawn.
void encodeBands(int32_t width, int32_t height, int32_t bandRows, const BandRoom& room,
                 const DrawBands& drawBands,
                 const std::function<void(const std::function<void(int32_t, uint8_t*)>&)>& encode) {
    if (width <= 0 || height <= 0) throw std::runtime_error("PNG encode failed");
    refuseUnholdable(width, height);
    if (!room.read) throw std::bad_alloc();
    BandHandOver bands(width, height, std::clamp(bandRows, 1, height), room);
    std::exception_ptr encoderFailure;
    {
        std::jthread encoder([&] {
            try {
                encode([&](int32_t y, uint8_t* out) {
                    bands.readRow(y, out);
                    bands.taken(y);
                });
            } catch (const DrawingStopped&) {
            } catch (...) {
                encoderFailure = std::current_exception();
            }
            bands.encoderFinished();
        });
        // Named apart from the pool's thread, whose name it would otherwise inherit.
        pthread_setname_np(encoder.native_handle(), "quillmark png");
        try {
            for (int32_t band = 0; band < bands.bandCount(); band += 2) {
                const int32_t count = std::min(2, bands.bandCount() - band);
                if (!bands.makeRoom(band, count)) break;
                // Each band as tall as its own rows: the engine's scale rounds with the height.
                const int32_t rows[2] = {bands.rowsOf(band),
                                         count == 2 ? bands.rowsOf(band + 1) : 0};
                const int32_t after = bands.bandCount() - band - count;
                const int32_t next[2] = {after > 0 ? bands.rowsOf(band + 2) : 0,
                                         after > 1 ? bands.rowsOf(band + 3) : 0};
                drawBands(bands.offsetOf(band), bands.bandTop(band), rows, next);
                bands.drawn(band + count - 1);
            }
        } catch (...) {
            bands.stopDrawing();
            throw;  // the encoder is joined on the way out
        }
    }
    if (encoderFailure) std::rethrow_exception(encoderFailure);
}

}  // namespace

std::vector<uint8_t> encodeBandedPng(int32_t width, int32_t height, int32_t bandRows,
                                     const BandRoom& room, const DrawBands& drawBands) {
    std::vector<uint8_t> png;
    encodeBands(width, height, bandRows, room, drawBands, [&](const auto& row) {
        png = encodeOpaquePngRows(width, height, kRegionEffort, row);
    });
#if defined(__GLIBC__)
    // The engine's walks over the page leave much freed memory in the allocator's pools of both
    // threads; it goes back to the system before the answer is copied out, which takes as much
    // again as the file.
    malloc_trim(0);
#endif
    return png;
}

void writeBandedPng(int32_t width, int32_t height, int32_t bandRows, const BandRoom& room,
                    const DrawBands& drawBands, const PngSink& sink) {
    encodeBands(width, height, bandRows, room, drawBands, [&](const auto& row) {
        writeOpaquePngRows(width, height, kRegionEffort, row, sink);
    });
}

}  // namespace PdfRegion

std::shared_ptr<PdfRegion::State> createPdfRegionState() {
    return std::make_shared<PdfRegion::State>();
}

namespace {

// The region of the open document the arguments ask for.
Outcome renderOpenRegion(PdfRegion::State& state, const EncodableMap* map) {
    PdfDocument& document = *state.document();

    const int32_t outW = clampedIntArgument(map, "outW", 1024);
    const int32_t outH = clampedIntArgument(map, "outH", 1024);
    const double nw = numberArgument(map, "nw", 1);
    const double nh = numberArgument(map, "nh", 1);
    const double nx = numberArgument(map, "nx", 0);
    const double ny = numberArgument(map, "ny", 0);
    const auto pw = static_cast<float>(document.pageWidth());
    const auto ph = static_cast<float>(document.pageHeight());
    if (outW <= 0 || outH <= 0) throw std::invalid_argument("width and height must be > 0");
    // A picture of more bytes than the largest signed 64-bit size is one that no buffer can even
    // be asked for; smaller ones that cannot be had are a bad allocation.
    if (uint64_t(uint32_t(outW)) * uint64_t(uint32_t(outH)) * 4u >
        uint64_t(std::numeric_limits<int64_t>::max())) {
        throw std::length_error("vector too long");
    }

    // Single precision, each product formed in double and rounded to float. A region under
    // one point is taken as one point wide or high, so nothing divides by zero.
    const auto rw = static_cast<float>(double{pw} * nw);
    const auto rh = static_cast<float>(double{ph} * nh);
    const auto sx = static_cast<float>(static_cast<double>(outW) / std::max(1.0, double{rw}));
    const auto sy = static_cast<float>(static_cast<double>(outH) / std::max(1.0, double{rh}));
    const auto left = static_cast<float>(double{pw} * nx);
    const auto top = static_cast<float>(double{ph} * ny);
    const auto dx = static_cast<float>(-(double{left} * sx));
    const auto dy = static_cast<float>(-(double{top} * sy));
    RegionOutput output;
    const std::optional<std::string> path = optionalStringArgument(map, "path");
    if (!path) {
        renderRegionPng(document, outW, outH, sx, sy, dx, dy, output);
        return Outcome::success(EncodableValue(std::move(output.bytes)));
    }
    // Made before anything is drawn, so that a file that cannot be written costs no drawing.
    PartFileWriter file(utf8ToWide(*path));
    if (!file.ok()) regionFileFailed();
    output.file = &file;
    renderRegionPng(document, outW, outH, sx, sy, dx, dy, output);
    if (!file.finish()) regionFileFailed();
    return Outcome::success(EncodableValue(*path));
}

}  // namespace

Outcome renderPdfRegion(PdfRegion::State& state, const EncodableValue& arguments) {
    return guarded([&] {
        const EncodableMap* map = asArgumentMap(arguments);
        state.ensureDocument(optionalStringArgument(map, "token"), bytesArgument(map, "bytes"));
        return renderOpenRegion(state, map);
    });
}

Outcome renderPdfRegion(PdfRegion::State& state, EncodableValue&& arguments) {
    return guarded([&] {
        {
            // The file's bytes go as soon as its temporary copy is written, before the region is
            // drawn: the answer's file and the bands are then all this call holds.
            std::optional<std::vector<uint8_t>> bytes = takeBytesArgument(arguments, "bytes");
            state.ensureDocument(optionalStringArgument(asArgumentMap(arguments), "token"),
                                 bytes ? &*bytes : nullptr);
        }
        return renderOpenRegion(state, asArgumentMap(arguments));
    });
}

void registerPdfRegionMethods(ChannelRegistry& registry, const ExecutorPools& pools,
                              std::shared_ptr<PdfRegion::State> state) {
    registry.bindTakingValueHandler(kChannel, "renderRegion", [state](EncodableValue&& arguments) {
        return renderPdfRegion(*state, std::move(arguments));
    });
    // Queued behind the renders already sent, on the same one thread; answered at once.
    registry.bindReplyHandler(kChannel, "close",
                              [state, &pools](const EncodableValue&, Reply reply) {
                                  if (ExecutorPool* pool = pools.pdf.get()) {
                                      pool->post([state] { state->reset(); });
                                  }
                                  reply.send(Outcome::success());
                              });
}

void registerPdfRegionMethods(ChannelRegistry& registry, const ExecutorPools& pools) {
    registerPdfRegionMethods(registry, pools, createPdfRegionState());
}

}  // namespace quillmark
