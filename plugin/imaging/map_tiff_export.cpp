#include "plugin/imaging/map_tiff_export.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <vector>

#include "plugin/core/channel_arguments.h"
#include "plugin/desktop/project_documents.h"
#include "plugin/desktop/storage_setup.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"
#include "plugin/files/file_writing.h"
#include "plugin/imaging/map_tile_rendering.h"
#include "plugin/imaging/tiff_io.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr const char* kCannotReadTiffOutput = "Cannot read TIFF output";
// Chunks are at most 512 columns wide, so the renderer's own row width is limit enough.
constexpr int32_t kChunkRenderLimit = 2048;

// White space by the system's wide-character classification: the ASCII controls 9 to 13, the
// space, and Unicode's space separators and line breaks.
bool isWideSpace(char16_t c) {
    if (c == u' ' || (c >= 0x09 && c <= 0x0D)) return true;
    if (c == 0x85 || c == 0xA0 || c == 0x1680 || c == 0x2028 || c == 0x2029 || c == 0x202F ||
        c == 0x205F || c == 0x3000) {
        return true;
    }
    return c >= 0x2000 && c <= 0x200A;
}

// Deletes the path when the call ends, however it ends.
class TemporaryOutput {
  public:
    explicit TemporaryOutput(std::u16string path) : path_(std::move(path)) {}
    ~TemporaryOutput() { deleteFileIfExists(path_); }
    TemporaryOutput(const TemporaryOutput&) = delete;
    TemporaryOutput& operator=(const TemporaryOutput&) = delete;
    const std::u16string& path() const { return path_; }

  private:
    std::u16string path_;
};

TiffWriterPtr openTiffWriter(const std::u16string& path, int32_t width, int32_t height,
                             double dpi) {
    return beginTiffWriter(fullPath(path), width, height, dpi);
}

// produceMapTiff: the file to hand out is a rendered copy, or a TIFF source's own file.
template <typename Deliver>
Outcome produceMapTiff(MapSources::State& state, const EncodableValue& arguments,
                       const Deliver& deliver) {
    const EncodableMap* map = asArgumentMap(arguments);
    const SourcePtr source = requireSource(state, map);
    const TemporaryOutput output(mapTempFilePath(newGuidText(), u".tif"));
    const bool pageOnly = optionalBoolArgument(map, "pageOnly").value_or(false);
    std::u16string file = output.path();
    if (source->tiff && !pageOnly) {
        file = source->tempPath;
    } else {
        writeSourceTiff(*source, output.path());
    }
    return deliver(map, file);
}

}  // namespace

namespace {

// The band of rows top ... top + rows - 1 as writeTiffRows takes it: width x rows words, each
// A << 24 | R << 16 | G << 8 | B with straight colour, rendered chunk by chunk.
std::vector<uint32_t> renderTiffBand(Source& source, int32_t width, int32_t top, int32_t rows) {
    // The export reads every part of the image once: it keeps no whole decoded level, so that
    // its memory does not grow with the image's height.
    const LevelCache::PassingReads passing;
    const std::array<uint8_t, 65536>& table = unpremultiplyTable();
    const size_t rowWords = static_cast<size_t>(width);
    std::vector<uint32_t> band(rowWords * static_cast<size_t>(rows), 0);
    for (int32_t left = 0; left < width; left += kTiffChunkColumns) {
        const int32_t columns = std::min(kTiffChunkColumns, width - left);
        const RgbaImage chunk =
            renderMapTileRegion(source, PixelRect{left, top, left + columns, top + rows}, columns,
                                rows, kChunkRenderLimit);
        const uint8_t* pixel = chunk.pixels.data();
        for (int32_t y = 0; y < rows; ++y) {
            uint32_t* out =
                band.data() + rowWords * static_cast<size_t>(y) + static_cast<size_t>(left);
            for (int32_t x = 0; x < columns; ++x, pixel += 4) {
                const uint32_t alpha = pixel[3];
                const uint8_t* straight = table.data() + alpha * 256;
                out[x] = (alpha << 24) | (uint32_t{straight[pixel[0]]} << 16) |
                         (uint32_t{straight[pixel[1]]} << 8) | straight[pixel[2]];
            }
        }
    }
    return band;
}

}  // namespace

void writeSourceTiff(Source& source, const std::u16string& path) {
    const int32_t width = truncToInt(source.width);
    const int32_t height = truncToInt(source.height);
    TiffWriterPtr writer = openTiffWriter(path, width, height, source.dpi.value_or(0));
    // The reduced levels the map view kept (a preview's, a zoomed-out view's) would stay beside
    // the export's bands, and they grow with the sheet; the export needs none of them, and the
    // view decodes again what it asks for next. A full-size level is kept: the bands are cut from
    // it instead of decoding the file again (a PNG's preview leaves the whole picture held).
    // The rows a decoder kept of the preview go too, which the bands of a sheet whose chroma is
    // halved do not even read through.
    for (const std::unique_ptr<RegionImage>& decoder : source.decoders) {
        if (const std::shared_ptr<LevelCache> cache = decoder->levelCache()) {
            cache->dropReducedLevels();
        }
        decoder->dropKeptRows();
    }
    // The next band is rendered on a thread of its own while this one is compressed and
    // written, the two steps taking about as long as each other; two bands are held at most.
    // A failure of either comes out here; a pending render is waited for before the writer is
    // released. Where no thread can be started the band is rendered when it is waited for.
    const auto renderFrom = [&source, width, height](int32_t top) {
        return std::async(std::launch::async | std::launch::deferred, renderTiffBand,
                          std::ref(source), width, top, std::min(kTiffBandRows, height - top));
    };
    std::future<std::vector<uint32_t>> next;
    if (height > 0) next = renderFrom(0);
    for (int32_t top = 0; top < height; top += kTiffBandRows) {
        const int32_t rows = std::min(kTiffBandRows, height - top);
        const std::vector<uint32_t> band = next.get();
        if (top + rows < height) next = renderFrom(top + rows);
        writeTiffRows(*writer, band.data(), band.size(), rows);
    }
    // A failure before this point drops the writer, which closes the unfinished file.
    finishTiffWriter(std::move(writer));
}

std::optional<std::u16string> cleanTiffFileName(const std::string& wishedName) {
    std::u16string name = utf8ToWide(wishedName);
    for (char16_t& c : name) {
        if (c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' ||
            c == u'<' || c == u'>' || c == u'|') {
            c = u'_';
        }
    }
    while (!name.empty() && isWideSpace(name.back())) name.pop_back();
    size_t start = 0;
    while (start < name.size() && isWideSpace(name[start])) ++start;
    name.erase(0, start);
    if (name.empty()) return std::nullopt;
    if (!endsWithIgnoringCase(name, u".tif") && !endsWithIgnoringCase(name, u".tiff")) {
        return std::nullopt;
    }
    return name;
}

EncodableValue saveTiffToExports(const std::u16string& tiffPath, const std::string& wishedName) {
    const std::optional<std::u16string> storage = readProjectFolderSetting();
    if (!storage) throw std::runtime_error("Select a local Quillmark folder first");
    const std::u16string folder = joinPath(fullPath(*storage), u"Exports");
    if (!ensureDirectoryTree(folder)) throw std::runtime_error("Cannot create Exports folder");
    const std::optional<std::u16string> cleaned = cleanTiffFileName(wishedName);
    if (!cleaned) throw std::runtime_error(kFailedRequirementMessage);
    const std::u16string name = sanitizeFileName(*cleaned, u"map.tif");
    const std::optional<std::u16string> saved = copyIntoFolder(folder, name, tiffPath);
    if (!saved) throw std::runtime_error("Cannot write TIFF file");
    const std::u16string savedPath = joinPath(folder, *saved);
    return buildResultMap({
        {"uri", EncodableValue(pathToFileUri(savedPath))},
        {"path", EncodableValue(wideToUtf8(friendlyPath(savedPath)))},
    });
}

Outcome exportMapTiff(MapSources::State& state, const EncodableValue& arguments) {
    return produceMapTiff(state, arguments, [](const EncodableMap*, const std::u16string& file) {
        struct stat info {};
        if (::stat(nativePathBytes(file).c_str(), &info) != 0) {
            throw std::runtime_error(kCannotReadTiffOutput);
        }
        if (static_cast<int64_t>(info.st_size) > kTiffTransferLimit) {
            throw std::runtime_error(
                "TIFF output exceeds safe byte-transfer size; save directly to local folder");
        }
        std::vector<uint8_t> bytes;
        if (readWholeFile(file, bytes, kTiffTransferLimit) != ReadFileResult::read) {
            throw std::runtime_error(kCannotReadTiffOutput);
        }
        return Outcome::success(EncodableValue(std::move(bytes)));
    });
}

Outcome saveMapTiff(MapSources::State& state, const EncodableValue& arguments) {
    return produceMapTiff(
        state, arguments, [](const EncodableMap* map, const std::u16string& file) {
            const std::string wished = optionalStringArgument(map, "filename").value_or("map.tif");
            return Outcome::success(saveTiffToExports(file, wished));
        });
}

}  // namespace quillmark
