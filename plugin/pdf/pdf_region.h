#pragma once
// "quillmark/pdf_region": any rectangle of the first page of one PDF, rendered to a PNG of the
// requested size. The app sends the bytes once with a token of its choice and then asks for
// regions by token alone; one document stays open, from a temporary copy of the bytes, until
// `close` or another document replaces it. A caller that names a file ("path") gets the PNG
// written there instead, compressed into the file as the bands are drawn, and its path as the
// answer: neither side then holds the whole file. The file appears only once it is whole; a
// region that fails leaves the path as it was.
//
// The state is touched only on the one thread of the "quillmark pdf" pool (renders and the reset
// task of `close`, in arrival order) and by its destruction, which deletes the temporary file.
// A large region is compressed on a second thread while the pool's thread has the engine draw it,
// two bands at a time; that thread sees only the rows, never the state or the document.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"
#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/rgba_image.h"
#include "plugin/pdf/pdf_document.h"

namespace quillmark {

class ChannelRegistry;
struct ExecutorPools;

namespace PdfRegion {

class State {
  public:
    State() = default;
    ~State() { reset(); }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Keeps the cached document when the token matches it (bytes sent along are then ignored);
    // otherwise drops it and opens `bytes` from a new temporary file, page 0 current. Throws
    // "no-pdf-bytes", the temporary-file failures and those of PdfDocument; any failure leaves
    // the state empty.
    void ensureDocument(const std::optional<std::string>& token, const std::vector<uint8_t>* bytes);
    // Closes the document, deletes its temporary file and forgets the token.
    void reset();

    PdfDocument* document() const { return document_.get(); }
    const std::u16string& tempPath() const { return tempPath_; }
    const std::optional<std::string>& token() const { return token_; }

  private:
    std::unique_ptr<PdfDocument> document_;
    std::u16string tempPath_;
    std::optional<std::string> token_;
};

// Bands are drawn two at a time into four slots of memory, so that one pair is drawn while the
// rows of the other are compressed.
inline constexpr int32_t kBandSlots = 4;

// Draws regions in bands of at most `bytes` bytes of pixels instead of the usual 8 MiB, so that a
// test reaches many bands on a small picture; 0 restores the usual size.
void setBandBytesForTesting(int64_t bytes);

// The memory of the four slots for bands of `bandRows` rows of `width` pixels.
size_t bandSlotBytes(int32_t width, int32_t bandRows);

// Throws std::bad_alloc for a picture this process could not hold whole, as drawing it in one
// piece would.
void refuseUnholdable(int32_t width, int32_t height);

// `drawBands(offset, top, rows, next)` draws one or two bands of the picture, the first from row
// `top`, into the slots from byte `offset`, one right after the other, over the white they hold:
// band i is rows[i] rows tall (rows[1] is 0 when there is one band). `next` holds the rows of the
// bands the next call will draw, right below these ({0, 0} after the last), so that what they
// take may be made ready while these are drawn.
using DrawBands =
    std::function<void(size_t offset, int32_t top, const int32_t* rows, const int32_t* next)>;

// The memory of the four slots (bandSlotBytes of it), as the encoder reaches it: `whiten` makes
// a run of it white before bands are drawn there (empty when the drawing itself starts from
// white), `read` copies a run of it out (a row at a time, on the encoder's thread; it may throw).
// `release` (may be empty) lets go of a run once the encoder has taken its rows, until bands are
// drawn there again.
struct BandRoom {
    std::function<void(size_t offset, size_t bytes)> whiten;
    std::function<void(size_t offset, uint8_t* out, size_t bytes)> read;
    std::function<void(size_t offset, size_t bytes)> release;
};

// The PNG file of an opaque picture (the quick compression), the same file encodePng makes of it
// whole, drawn `bandRows` rows at a time into `room` by `drawBands`. The rows drawn are
// compressed on a thread of their own while the next bands are drawn. A failure of either side
// is thrown once both have stopped; a picture this process could not hold whole throws
// std::bad_alloc before any band is drawn.
std::vector<uint8_t> encodeBandedPng(int32_t width, int32_t height, int32_t bandRows,
                                     const BandRoom& room, const DrawBands& drawBands);
// The same file handed to `sink` as its rows are compressed, never held whole; what the sink
// throws is thrown once both sides have stopped.
void writeBandedPng(int32_t width, int32_t height, int32_t bandRows, const BandRoom& room,
                    const DrawBands& drawBands, const PngSink& sink);
// The same over plain memory of this process, whitened and read where it lies.
std::vector<uint8_t> encodeBandedPng(int32_t width, int32_t height, int32_t bandRows, uint8_t* room,
                                     const DrawBands& drawBands);

}  // namespace PdfRegion

std::shared_ptr<PdfRegion::State> createPdfRegionState();

// The body of renderRegion: the PNG bytes of the region, or with "path" the path of the file
// written (failing with "PNG write failed" when the file could not be written whole).
Outcome renderPdfRegion(PdfRegion::State& state, const embedding::EncodableValue& arguments);
// The same with arguments handed over: the PDF's bytes are let go of once the document is open.
Outcome renderPdfRegion(PdfRegion::State& state, embedding::EncodableValue&& arguments);

// Binds renderRegion and close on "quillmark/pdf_region" with a state of their own, which lives
// as long as the handlers and the tasks that hold it.
void registerPdfRegionMethods(ChannelRegistry& registry, const ExecutorPools& pools,
                              std::shared_ptr<PdfRegion::State> state);

}  // namespace quillmark
