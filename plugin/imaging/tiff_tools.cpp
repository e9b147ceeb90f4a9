// The TIFF layer driven from outside the program through the test channel: inspecting a page,
// reading the pixels of a rectangle, writing a file band by band and recognising TIFF bytes.
// The application library never calls these.

#include <cstdint>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/core/executor_pool.h"
#include "plugin/core/method_spec.h"
#include "plugin/imaging/tiff_io.h"

namespace quillmark {

namespace {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

// Missing and empty paths are refused alike, with std::invalid_argument, while requiredIntArgument
// throws std::runtime_error, so a handler can let two exception types out for bad input.
std::u16string requiredPath(const EncodableMap* map) {
    const std::optional<std::string> path = optionalStringArgument(map, "path");
    if (!path || path->empty()) throw std::invalid_argument("path is required");
    return utf8ToWide(*path);
}

// The value arrives as 64 bits and is range-checked before narrowing, so 2147483648 is refused
// with the "is required" message instead of wrapping to a negative number. Negative values within
// 32 bits pass through to the TIFF layer.
int32_t requiredIntArgument(const EncodableMap* map, const char* key) {
    const std::optional<int64_t> value = optionalIntArgument(map, key);
    if (!value || *value < std::numeric_limits<int32_t>::min() ||
        *value > std::numeric_limits<int32_t>::max()) {
        throw std::runtime_error(std::string(key) + " is required");
    }
    return static_cast<int32_t>(*value);
}

Outcome handleTiffInspect(const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const int32_t page = requiredIntArgument(map, "page");
    const std::u16string path = requiredPath(map);
    const TiffInfo info = inspectTiff(path, page);
    // The reply is positional: eight doubles in the field order of TiffInfo, so orientation is at
    // index 4 and pageCount at index 5. Reordering this list changes what callers read.
    return Outcome::success(EncodableValue(
        std::vector<double>{info.width, info.height, info.xDpi, info.yDpi, info.orientation,
                            info.pageCount, info.compression, info.tiled}));
}

// The order of the reads decides which message a call with several missing arguments gets: an
// empty map reports height first and the path last.
Outcome handleTiffPixels(const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const int32_t height = requiredIntArgument(map, "height");
    const int32_t width = requiredIntArgument(map, "width");
    const int32_t bottom = requiredIntArgument(map, "bottom");
    const int32_t right = requiredIntArgument(map, "right");
    const int32_t top = requiredIntArgument(map, "top");
    const int32_t left = requiredIntArgument(map, "left");
    const int32_t page = requiredIntArgument(map, "page");
    const std::u16string path = requiredPath(map);
    // width and height are the size of the sampled output, not of the page; the rectangle's right
    // and bottom edges are exclusive.
    const std::vector<uint32_t> words =
        readTiffRegionOnce(path, page, left, top, right, bottom, width, height);
    // The reply holds signed 32-bit values, so each word keeps its bits but may turn negative:
    // opaque black 0xFF000000 becomes -16777216.
    return Outcome::success(EncodableValue(std::vector<int32_t>(words.begin(), words.end())));
}

EncodableValue stageReport(const char* stage, const char* message) {
    return buildResultMap({{"stage", EncodableValue(stage)}, {"message", EncodableValue(message)}});
}

// Failures of the TIFF writer come back as a successful reply listing stage reports; an empty list
// means that every stage went through. There are at most two entries: "begin" alone, or "write"
// followed by "finish". Bad arguments are refused or thrown instead.
Outcome handleTiffWrite(const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const std::u16string path = requiredPath(map);
    const int32_t width = requiredIntArgument(map, "width");
    const int32_t height = requiredIntArgument(map, "height");
    const std::optional<double> dpi = optionalNumberArgument(map, "dpi");
    const EncodableList* bands = listArgument(map, "bands");
    const EncodableList* rows = listArgument(map, "rows");
    // bands[i] is paired with rows[i], hence the equal sizes. Two empty lists pass: the file is
    // then begun and finished with no rows written.
    if (!dpi || bands == nullptr || rows == nullptr || bands->size() != rows->size()) {
        return Outcome::badArgs("dpi, bands and rows are required");
    }

    EncodableList reports;
    TiffWriterPtr writer;
    try {
        writer = beginTiffWriter(path, width, height, *dpi);
    } catch (const std::exception& e) {
        reports.push_back(stageReport("begin", e.what()));
        return Outcome::success(EncodableValue(std::move(reports)));
    }

    for (size_t i = 0; i < bands->size(); ++i) {
        // Types are checked only when a band is reached, so a wrong type at index 2 is refused
        // after bands 0 and 1 have been written.
        const auto* band = (*bands)[i].getIf<std::vector<int32_t>>();
        const auto* rowCount = (*rows)[i].getIf<int32_t>();
        if (band == nullptr || rowCount == nullptr) {
            try {
                finishTiffWriter(std::move(writer));
            } catch (const std::exception&) {
                // The file stays as far as it was written; the call is refused regardless.
            }
            return Outcome::badArgs("band must be Int32List");
        }
        try {
            // Each value is one pixel 0xAARRGGBB; the signed and unsigned forms share bits.
            writeTiffRows(*writer, reinterpret_cast<const uint32_t*>(band->data()), band->size(),
                          *rowCount);
        } catch (const std::exception& e) {
            reports.push_back(stageReport("write", e.what()));
            // Leaves the loop rather than the function, so the writer is still finished below and
            // later bands are not tried.
            break;
        }
    }

    // Runs after a failed band too; the rows then missing make finishTiffWriter throw, which adds
    // a "finish" report after the "write" one.
    try {
        finishTiffWriter(std::move(writer));
    } catch (const std::exception& e) {
        reports.push_back(stageReport("finish", e.what()));
    }
    return Outcome::success(EncodableValue(std::move(reports)));
}

Outcome handleTiffIdentify(const EncodableValue& arguments) {
    const std::vector<uint8_t>* bytes = bytesArgument(asArgumentMap(arguments), "bytes");
    if (bytes == nullptr) return Outcome::badArgs("bytes is required");
    // Bytes that are not TIFF give a successful false, not an error.
    return Outcome::success(EncodableValue(isTiff(bytes->data(), bytes->size())));
}

}  // namespace

// These names must match the ones bound in registerTiffTools; a new method needs an entry in both.
void tiffToolSpecs(ChannelSpec& channel) {
    for (const char* name : {"tiffInspect", "tiffPixels", "tiffWrite", "tiffIdentify"}) {
        channel.methods.push_back(methodSpec(name, kExecutorWorker, kNativeFileError, kBadArgsCode));
    }
}

void registerTiffTools(ChannelRegistry& registry) {
    registry.bindValueHandler(kDiagnosticsChannel, "tiffInspect", handleTiffInspect);
    registry.bindValueHandler(kDiagnosticsChannel, "tiffPixels", handleTiffPixels);
    registry.bindValueHandler(kDiagnosticsChannel, "tiffWrite", handleTiffWrite);
    registry.bindValueHandler(kDiagnosticsChannel, "tiffIdentify", handleTiffIdentify);
}

}  // namespace quillmark
