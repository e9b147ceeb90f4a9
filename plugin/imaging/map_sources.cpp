#include "plugin/imaging/map_sources.h"

#include <dirent.h>
#include <fcntl.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <thread>
#include <utility>

#include "plugin/core/channel_arguments.h"
#include "plugin/files/file_chooser.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"
#include "plugin/files/file_writing.h"
#include "plugin/imaging/image_ops.h"
#include "plugin/imaging/map_tile_rendering.h"
#include "plugin/imaging/tiff_io.h"
#include "plugin/pdf/pdf_document.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr const char* kTempFolderUnavailable = "temporary folder unavailable";
constexpr const char* kCannotWriteMapSource = "Cannot write map source";
constexpr const char* kCannotReadMapSource = "Cannot read map source";
constexpr int32_t kDefaultPreviewMax = 2048;
constexpr int32_t kMinPreviewMax = 512;
constexpr int32_t kMaxPreviewMax = 4096;

bool swapsSides(int32_t orientation) {
    return orientation >= 5 && orientation <= 8;
}

}  // namespace

// --- Source -------------------------------------------------------------------------------

Source::Source() = default;

Source::~Source() {
    // Both engines keep the temporary file open; they go first so the file can really go.
    document.reset();
    tiffSource.reset();
    if (!tempPath.empty()) deleteFileIfExists(tempPath);
    freeDecoders_.clear();
    decoders.clear();
}

void Source::addDecoder(std::unique_ptr<RegionImage> decoder) {
    RegionImage* raw = decoder.get();
    decoders.push_back(std::move(decoder));
    std::lock_guard lock(decoderLock_);
    freeDecoders_.push_back(raw);
}

RegionImage* Source::borrowDecoder() {
    std::unique_lock lock(decoderLock_);
    decoderAvailable_.wait(lock, [this] { return !freeDecoders_.empty(); });
    RegionImage* decoder = freeDecoders_.back();
    freeDecoders_.pop_back();
    return decoder;
}

void Source::returnDecoder(RegionImage* decoder) {
    {
        std::lock_guard lock(decoderLock_);
        freeDecoders_.push_back(decoder);
    }
    decoderAvailable_.notify_one();
}

size_t Source::freeDecoderCount() {
    std::lock_guard lock(decoderLock_);
    return freeDecoders_.size();
}

// --- Registry -----------------------------------------------------------------------------

std::shared_ptr<MapSources::State> createMapSourcesState() {
    return std::make_shared<MapSources::State>();
}

void closeAllMapSources(std::shared_ptr<MapSources::State>& state) {
    if (!state) return;
    {
        // The plug-in is going: a source no render holds any more closes its files right here;
        // sources still rendering stay with their jobs until those end.
        std::lock_guard lock(state->sourcesLock);
        state->sources.clear();
    }
    state.reset();
}

MapSources::MapSources() : state_(createMapSourcesState()) {}

MapSources::~MapSources() {
    closeAll();
}

void MapSources::closeAll() {
    closeAllMapSources(state_);
}

SourcePtr findSource(MapSources::State& state, const EncodableMap* arguments) {
    const std::optional<std::string> id = optionalStringArgument(arguments, "id");
    if (!id) return nullptr;
    std::lock_guard lock(state.sourcesLock);
    const auto found = state.sources.find(*id);
    return found == state.sources.end() ? nullptr : found->second;
}

SourcePtr requireSource(MapSources::State& state, const EncodableMap* arguments) {
    SourcePtr source = findSource(state, arguments);
    if (!source) throw std::runtime_error(kMapSourceClosedMessage);
    return source;
}

// --- Ids and temporary files ----------------------------------------------------------------

std::string newGuidText() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof(bytes)) != 1) throw std::runtime_error("id unavailable");
    // Version 4 (random), variant 1, as a system GUID generator would make it.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    const unsigned long data1 = (static_cast<unsigned long>(bytes[0]) << 24) |
                                (static_cast<unsigned long>(bytes[1]) << 16) |
                                (static_cast<unsigned long>(bytes[2]) << 8) | bytes[3];
    const unsigned data2 = (static_cast<unsigned>(bytes[4]) << 8) | bytes[5];
    const unsigned data3 = (static_cast<unsigned>(bytes[6]) << 8) | bytes[7];
    char text[40];
    std::snprintf(text, sizeof(text), "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", data1,
                  data2, data3, bytes[8], bytes[9], bytes[10], bytes[11], bytes[12], bytes[13],
                  bytes[14], bytes[15]);
    return text;
}

int sweepStaleMapTempFiles(const std::u16string& folder, int64_t cutoffSeconds) {
    const std::string native = nativePathBytes(folder);
    DIR* dir = ::opendir(native.c_str());
    if (dir == nullptr) return 0;
    std::vector<std::string> stale;
    const std::string prefix = kMapTempFilePrefix;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat info {};
        if (::lstat((native + "/" + name).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
        if (static_cast<int64_t>(info.st_mtime) < cutoffSeconds) stale.push_back(name);
    }
    ::closedir(dir);
    int deleted = 0;
    for (const std::string& name : stale) {
        if (deleteFileIfExists(joinPath(folder, utf8ToWide(name)))) ++deleted;
    }
    return deleted;
}

std::u16string mapTempFolder() {
    const std::u16string temp = fullPath(QDir::tempPath().toStdU16String());
    if (temp.empty() || !isDirectoryPath(temp)) throw std::runtime_error(kTempFolderUnavailable);
    // The temporary folder is shared by every user of the machine: each user's map copies live
    // in a folder of their own that nobody else can swap a file in.
    const std::optional<std::u16string> privateFolder =
        userPrivateFolder(temp, utf8ToWide(kMapTempFolderName));
    if (!privateFolder) throw std::runtime_error(kTempFolderUnavailable);
    const std::u16string folder = *privateFolder;
    // Files left by processes that ended without cleaning up.
    static std::once_flag swept;
    std::call_once(swept, [&folder] {
        const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
        sweepStaleMapTempFiles(folder, now - kStaleMapTempFileSeconds);
    });
    return folder;
}

std::u16string mapTempFilePath(const std::string& id, const std::u16string& extension) {
    return joinPath(mapTempFolder(), utf8ToWide(kMapTempFilePrefix) + utf8ToWide(id) + extension);
}

void writeNewTempFile(const std::u16string& path, const std::vector<uint8_t>& bytes) {
    const int fd =
        openFileRetrying(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
    // A file already there is not ours to delete.
    if (fd < 0) throw std::runtime_error(kCannotWriteMapSource);
    FileDescriptor file(fd);
    const bool written = writeAllBytes(fd, bytes.data(), bytes.size());
    if (!file.close() || !written) {
        deleteFileIfExists(path);
        throw std::runtime_error(kCannotWriteMapSource);
    }
}

// --- Digest -------------------------------------------------------------------------------

void MapFileDigest::mix(uint64_t word) {
    state_ ^= word;
    state_ = (state_ << 31) | (state_ >> 33);
    state_ *= 0x9E3779B97F4A7C15ull;
}

void MapFileDigest::add(const uint8_t* data, size_t size) {
    length_ += size;
    while (size > 0 && pendingSize_ > 0) {
        pending_[pendingSize_++] = *data++;
        --size;
        if (pendingSize_ == 8) {
            uint64_t word = 0;
            std::memcpy(&word, pending_, 8);
            mix(word);
            pendingSize_ = 0;
        }
    }
    // Words read little-endian whatever the machine (this one is).
    for (; size >= 8; data += 8, size -= 8) {
        uint64_t word = 0;
        std::memcpy(&word, data, 8);
        mix(word);
    }
    for (; size > 0; --size) pending_[pendingSize_++] = *data++;
}

uint64_t MapFileDigest::value() const {
    MapFileDigest last = *this;
    uint64_t tail = 0;
    for (size_t i = 0; i < pendingSize_; ++i) tail |= uint64_t{pending_[i]} << (8 * i);
    last.mix(tail);
    last.mix(length_);
    uint64_t h = last.state_;
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

uint64_t mapFileDigest(const uint8_t* data, size_t size) {
    MapFileDigest digest;
    digest.add(data, size);
    return digest.value();
}

// --- Methods ------------------------------------------------------------------------------

std::vector<uint8_t> makePreview(Source& source, int32_t previewMax) {
    const double longer = source.height > source.width ? source.height : source.width;
    const double scale = std::min(1.0, previewMax / longer);
    const int32_t outWidth = std::max(1, roundToInt(scale * source.width));
    const int32_t outHeight = std::max(1, roundToInt(scale * source.height));
    const PixelRect whole{0, 0, roundToInt(source.width), roundToInt(source.height)};
    return renderMapTilePng(source, whole, outWidth, outHeight, previewMax);
}

namespace {

// Opens the PDF page of the source's temporary file.
void openPdfFile(Source& source, int32_t& pages) {
    source.document = PdfDocument::openFile(source.tempPath);
    source.document->loadPage(source.pageIndex);
    source.width = static_cast<double>(source.document->pageWidth()) * 3;
    source.height = static_cast<double>(source.document->pageHeight()) * 3;
    source.dpi = 216.0;
    source.orientation = 1;
    pages = source.document->pageCount();
}

// Opens the TIFF page of the source's temporary file.
void openTiffFile(Source& source, int32_t& pages) {
    source.tiff = true;
    const TiffInfo info = inspectTiff(source.tempPath, source.pageIndex);
    if (info.xDpi > 0 && 0.001 * info.xDpi >= std::abs(info.xDpi - info.yDpi)) {
        source.dpi = info.xDpi;
    }
    source.orientation = truncToInt(info.orientation);
    source.width = swapsSides(source.orientation) ? info.height : info.width;
    source.height = swapsSides(source.orientation) ? info.width : info.height;
    source.rawWidth = truncToInt(info.width);
    source.rawHeight = truncToInt(info.height);
    pages = truncToInt(info.pageCount);
    source.tiffSource =
        std::make_unique<TiffSource>(source.tempPath, source.pageIndex, kMapTiffSourceLimit);
}

void openPdfPage(Source& source, const std::string& id, const std::vector<uint8_t>& bytes,
                 int32_t& pages) {
    const std::u16string path = mapTempFilePath(id, u".pdf");
    writeNewTempFile(path, bytes);
    source.tempPath = path;
    openPdfFile(source, pages);
}

void openTiffPage(Source& source, const std::string& id, const std::vector<uint8_t>& bytes,
                  int32_t& pages) {
    if (static_cast<int64_t>(bytes.size()) > kMapTiffSourceLimit) {
        throw std::runtime_error(kTiffSourceTooLargeMessage);
    }
    source.tiff = true;
    const std::u16string path = mapTempFilePath(id, u".tif");
    writeNewTempFile(path, bytes);
    source.tempPath = path;
    openTiffFile(source, pages);
}

void openImage(Source& source, SharedBytes bytes, int32_t& pages) {
    source.bytes = std::move(bytes);
    source.addDecoder(createRegionImage(source.bytes, nullptr));
    const ImageProbe probe = probeImage(source.bytes->data(), source.bytes->size());
    // The probe walks the file's chunks; what it touched of a mapped file goes back.
    source.bytes->releasePages();
    source.orientation = probe.orientation;
    if (probe.hasDpi) source.dpi = probe.dpi;
    const RegionImage& first = *source.decoders.front();
    source.rawWidth = first.width();
    source.rawHeight = first.height();
    source.width = swapsSides(source.orientation) ? source.rawHeight : source.rawWidth;
    source.height = swapsSides(source.orientation) ? source.rawWidth : source.rawHeight;
    pages = 1;
    // A second decoder lets two renders of one sheet decode at once; each holds its own
    // decoding state, so only smaller files on machines with threads to spare get one.
    if (static_cast<int64_t>(source.bytes->size()) <= kSecondDecoderLimit &&
        std::thread::hardware_concurrency() >= 4) {
        try {
            source.addDecoder(createRegionImage(source.bytes, &first));
        } catch (...) {
            // One decoder serves as well, only slower.
        }
    }
}

// Reads up to `size` bytes at the start of the file; how many it read.
size_t readHead(int fd, uint8_t* out, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

struct CopiedMapFile {
    std::u16string path;
    bool tiff = false;
};

// Copies the file the application names into the private temporary folder, read in pieces, so
// that the plug-in never holds it whole; the copy is the source's own, which nobody can change
// or take away while it is open. Throws kMapFileUnavailableMessage when the file cannot be read
// or is not what the application holds (its size or digest differs), and the open's own
// refusals (a TIFF over the limit) before anything is copied.
CopiedMapFile copyMapFile(const std::string& uri, std::optional<int64_t> size,
                          std::optional<int64_t> digest, bool pdf, const std::string& id) {
    const std::optional<std::u16string> from = fileUriToPath(uri);
    if (!from) throw std::runtime_error(kMapFileUnavailableMessage);
    const int in = openFileRetrying(*from, O_RDONLY | O_NOCTTY);
    if (in < 0) throw std::runtime_error(kMapFileUnavailableMessage);
    FileDescriptor input(in);
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > kReadFileLimitBytes ||
        (size && *size != static_cast<int64_t>(info.st_size))) {
        throw std::runtime_error(kMapFileUnavailableMessage);
    }
    uint8_t head[8] = {};
    const size_t headSize = readHead(in, head, sizeof(head));
    CopiedMapFile copied;
    copied.tiff = !pdf && isTiff(head, headSize);
    if (copied.tiff && static_cast<int64_t>(info.st_size) > kMapTiffSourceLimit) {
        throw std::runtime_error(kTiffSourceTooLargeMessage);
    }
    copied.path = mapTempFilePath(id, pdf ? u".pdf" : copied.tiff ? u".tif" : u".img");
    const int out =
        openFileRetrying(copied.path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY, 0600);
    // A file already there is not ours to delete.
    if (out < 0) throw std::runtime_error(kCannotWriteMapSource);
    FileDescriptor output(out);
    const char* failure = nullptr;
    try {
        std::vector<uint8_t> buffer(size_t{1} << 20);
        MapFileDigest check;
        uint64_t total = 0;
        while (failure == nullptr) {
            const ssize_t n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) failure = kMapFileUnavailableMessage;
            if (n <= 0) break;
            check.add(buffer.data(), static_cast<size_t>(n));
            total += static_cast<uint64_t>(n);
            if (total > kReadFileLimitBytes) failure = kMapFileUnavailableMessage;
            if (!writeAllBytes(out, buffer.data(), static_cast<size_t>(n))) {
                failure = kCannotWriteMapSource;
            }
        }
        // A file that changed while it was copied, or is not the application's.
        if (failure == nullptr && (total != static_cast<uint64_t>(info.st_size) ||
                                   (digest && static_cast<uint64_t>(*digest) != check.value()))) {
            failure = kMapFileUnavailableMessage;
        }
    } catch (...) {
        output.close();
        deleteFileIfExists(copied.path);
        throw;
    }
    if (!output.close() && failure == nullptr) failure = kCannotWriteMapSource;
    if (failure != nullptr) {
        deleteFileIfExists(copied.path);
        throw std::runtime_error(failure);
    }
    return copied;
}

}  // namespace

Outcome openMapSource(MapSources::State& state, EncodableValue&& arguments) {
    // The file's bytes are the call's own: an image keeps them as they are, moved, not copied.
    // Without bytes the call names the file ("uri"), and the source reads a copy of it.
    std::optional<std::vector<uint8_t>> taken = takeBytesArgument(arguments, "bytes");
    const EncodableMap* map = asArgumentMap(arguments);
    const std::optional<std::string> uri =
        taken ? std::nullopt : optionalStringArgument(map, "uri");
    if (!taken && !uri) return Outcome::failure("Source bytes required");
    const int64_t page = clampToInt32(optionalIntArgument(map, "page").value_or(1));
    const bool pdf = optionalBoolArgument(map, "pdf").value_or(false);

    auto source = std::make_shared<Source>();
    source->pageIndex = clampToInt32(page - 1);
    const std::string id = newGuidText();
    int32_t pages = 1;
    if (uri) {
        const CopiedMapFile copied = copyMapFile(*uri, optionalIntArgument(map, "size"),
                                                 optionalIntArgument(map, "digest"), pdf, id);
        // From here on the source deletes the copy, whatever fails.
        source->tempPath = copied.path;
        if (pdf) {
            openPdfFile(*source, pages);
        } else if (copied.tiff) {
            openTiffFile(*source, pages);
        } else {
            openImage(*source,
                      ImageBytes::mapFile(nativePathBytes(copied.path), kCannotReadMapSource),
                      pages);
        }
    } else {
        std::vector<uint8_t>* bytes = &*taken;
        if (pdf) {
            openPdfPage(*source, id, *bytes, pages);
        } else if (isTiff(bytes->data(), bytes->size())) {
            openTiffPage(*source, id, *bytes, pages);
        } else {
            openImage(*source, shareBytes(std::move(*bytes)), pages);
        }
        // A PDF or TIFF source reads its temporary file from here on.
        taken.reset();
    }
    // "hq" is the application library's own quality switch; tiles are rendered alike.

    const int32_t previewMax = static_cast<int32_t>(
        std::clamp<int64_t>(optionalIntArgument(map, "previewMax").value_or(kDefaultPreviewMax),
                            kMinPreviewMax, kMaxPreviewMax));
    std::vector<uint8_t> preview;
    try {
        preview = makePreview(*source, previewMax);
    } catch (const std::bad_alloc&) {
        if (previewMax <= kDefaultPreviewMax) throw;
        preview = makePreview(*source, kDefaultPreviewMax);
    }

    // Built by moves: a braced list is copied into the map, and a scan's preview is tens of
    // megabytes.
    EncodableMap answer;
    answer.emplace(EncodableValue("id"), EncodableValue(id));
    answer.emplace(EncodableValue("width"), EncodableValue(source->width));
    answer.emplace(EncodableValue("height"), EncodableValue(source->height));
    answer.emplace(EncodableValue("dpi"),
                   source->dpi ? EncodableValue(*source->dpi) : EncodableValue());
    answer.emplace(EncodableValue("pages"), EncodableValue(pages));
    answer.emplace(EncodableValue("preview"), EncodableValue(std::move(preview)));
    answer.emplace(EncodableValue("tiff"), EncodableValue(source->tiff));
    answer.emplace(EncodableValue("orientation"), EncodableValue(source->orientation));
    EncodableValue info(std::move(answer));
    {
        std::lock_guard lock(state.sourcesLock);
        state.sources.insert_or_assign(id, std::move(source));
    }
    return Outcome::success(std::move(info));
}

Outcome closeMapSource(MapSources::State& state, const EncodableValue& arguments) {
    const std::optional<std::string> id = optionalStringArgument(asArgumentMap(arguments), "id");
    if (id) {
        SourcePtr removed;
        {
            std::lock_guard lock(state.sourcesLock);
            const auto found = state.sources.find(*id);
            if (found != state.sources.end()) {
                removed = std::move(found->second);
                state.sources.erase(found);
            }
        }
        // The last reference, when this is it, closes the files here, outside the lock.
        removed.reset();
    }
    return Outcome::success();
}

Outcome cancelMapTiles(MapSources::State& state, const EncodableValue& arguments) {
    const EncodableList* requests = listArgument(asArgumentMap(arguments), "requests");
    if (requests == nullptr) return Outcome::success();
    std::lock_guard lock(state.cancelLock);
    for (const EncodableValue& item : *requests) {
        if (const auto* id = item.getIf<std::string>()) state.cancelledRequests.insert(*id);
    }
    // Ids of requests that never came would pile up; the set is dropped whole instead.
    if (state.cancelledRequests.size() > 4096) state.cancelledRequests.clear();
    return Outcome::success();
}

}  // namespace quillmark
