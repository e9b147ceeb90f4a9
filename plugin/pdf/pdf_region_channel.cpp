#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/executor_pool.h"
#include "plugin/files/file_primitives.h"
#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/map_sources.h"
#include "plugin/imaging/rgba_image.h"
#include "plugin/pdf/pdf_region.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr const char* kChannel = "quillmark/pdf_region";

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

}  // namespace PdfRegion

std::shared_ptr<PdfRegion::State> createPdfRegionState() {
    return std::make_shared<PdfRegion::State>();
}

Outcome renderPdfRegion(PdfRegion::State& state, const EncodableValue& arguments) {
    return guarded([&] {
        const EncodableMap* map = asArgumentMap(arguments);
        state.ensureDocument(optionalStringArgument(map, "token"), bytesArgument(map, "bytes"));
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

        RgbaImage image = makeRgbaImage(outW, outH);
        std::fill(image.pixels.begin(), image.pixels.end(), uint8_t{255});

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
        document.renderCurrentPage(image, sx, sy, dx, dy);
        return Outcome::success(EncodableValue(encodePng(image)));
    });
}

void registerPdfRegionMethods(ChannelRegistry& registry, const ExecutorPools& pools,
                              std::shared_ptr<PdfRegion::State> state) {
    registry.bindValueHandler(kChannel, "renderRegion", [state](const EncodableValue& arguments) {
        return renderPdfRegion(*state, arguments);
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
