#pragma once
// Map sources: scanned map sheets and PDF pages that the application library hands over once and
// then asks for rectangles of. The registry of open sources is one shared state object; the
// plug-in, every bound handler and every queued tile job hold a reference to it, and every
// operation on a source holds its own reference to that source, so closing a source never pulls
// it from under a render that is still running.
//
// PDF and TIFF bytes live in a temporary file in a private per-user folder; other images keep
// their bytes in memory once, shared by their decoders.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"
#include "plugin/imaging/region_image.h"

namespace quillmark {

class ChannelRegistry;
class PdfDocument;
class TiffSource;
struct ExecutorPools;

inline constexpr const char* kMapSourceClosedMessage = "Map source closed";
// The user's folder of temporary map copies in the temporary folder, with "-" and the user id.
inline constexpr const char* kMapTempFolderName = "Quillmark-map";
inline constexpr const char* kMapTempFilePrefix = "quillmark-map-";
// Largest TIFF accepted for opening, and the block-cache budget of its reader.
inline constexpr int64_t kMapTiffSourceLimit = 134217728;
inline constexpr const char* kTiffSourceTooLargeMessage = "TIFF source exceeds 128 MB";
// Images up to this size get a second decoder on machines with enough threads.
inline constexpr int64_t kSecondDecoderLimit = 50331648;
// An open that names its file answers this when the file cannot be read, or is not the file the
// application holds (its size or digest differs): the application then hands the bytes instead.
inline constexpr const char* kMapFileUnavailableMessage = "Map file unavailable";
// The old-file sweep of the temporary folder removes files older than this (24 hours).
inline constexpr int64_t kStaleMapTempFileSeconds = 24 * 60 * 60;

// One opened sheet. Shared: the registry holds one reference, every operation on it another.
struct Source {
    Source();
    // Closes the PDF document, then the TIFF reader, then deletes the temporary file (both
    // engines still have it open before that), then drops the decoders.
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Size as displayed (after the orientation); a PDF page is 3 pixels per whole point.
    double width = 0;
    double height = 0;
    std::optional<double> dpi;
    // EXIF 1 to 8 of the stored pixels; values outside 2 to 8 show the pixels as stored.
    int32_t orientation = 0;
    std::unique_ptr<PdfDocument> document;
    bool tiff = false;
    std::unique_ptr<TiffSource> tiffSource;
    std::u16string tempPath;
    int32_t pageIndex = 0;
    // Stored pixel size of a TIFF or other image, before the orientation.
    int32_t rawWidth = 0;
    int32_t rawHeight = 0;
    // Highest generation of any tile batch for this source so far; only ever raised.
    std::atomic<int32_t> highestGeneration{0};
    // The file bytes of an image source, read by all its decoders.
    SharedBytes bytes;
    std::vector<std::unique_ptr<RegionImage>> decoders;

    void addDecoder(std::unique_ptr<RegionImage> decoder);
    // Waits without a time limit until a decoder is free and takes it.
    RegionImage* borrowDecoder();
    void returnDecoder(RegionImage* decoder);
    size_t freeDecoderCount();

  private:
    std::vector<RegionImage*> freeDecoders_;
    std::mutex decoderLock_;
    std::condition_variable decoderAvailable_;
};

using SourcePtr = std::shared_ptr<Source>;

class MapSources {
  public:
    // The registry shared by the plug-in, the handlers and the tile jobs. Its two locks are
    // never held together, and neither while rendering.
    struct State {
        std::mutex sourcesLock;
        std::map<std::string, SourcePtr> sources;
        std::mutex cancelLock;
        std::set<std::string> cancelledRequests;
    };

    MapSources();
    ~MapSources();
    MapSources(const MapSources&) = delete;
    MapSources& operator=(const MapSources&) = delete;

    // Empty after closeAll.
    const std::shared_ptr<State>& state() const { return state_; }
    // Takes every source out of the registry and lets go of this object's reference; tile jobs
    // still queued or running keep the state and their source until they end.
    void closeAll();

  private:
    std::shared_ptr<State> state_;
};

std::shared_ptr<MapSources::State> createMapSourcesState();
// Removes every open source (the cancelled ids stay), then resets `state`.
void closeAllMapSources(std::shared_ptr<MapSources::State>& state);

// Binds the seven map-source methods of "quillmark/native_files"; every handler keeps a
// reference to `state`.
// The refusal of an "openMapSource" call still encoded: a TIFF over the limit, found without
// copying its bytes out of the message; nullopt for any other call.
std::optional<std::string> screenMapSourceCall(std::span<const uint8_t> message);

void registerMapSourceMethods(ChannelRegistry& registry, const ExecutorPools& pools,
                              std::shared_ptr<MapSources::State> state);

// The source named by the "id" argument, or null when the id is absent or not open.
SourcePtr findSource(MapSources::State& state, const embedding::EncodableMap* arguments);
// Like findSource; throws std::runtime_error("Map source closed") instead of giving null.
SourcePtr requireSource(MapSources::State& state, const embedding::EncodableMap* arguments);

// A fresh random id "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx" (lower case); throws
// "id unavailable" when the system gives no random bytes.
std::string newGuidText();
// The private folder of temporary map files, created (mode 0700) when missing. Throws
// "temporary folder unavailable" when there is no temporary folder, or the folder is not a
// folder of this user's own. The first call of the process sweeps old files out of it.
std::u16string mapTempFolder();
// The path of a new temporary file: the folder, "quillmark-map-", the id and the extension.
std::u16string mapTempFilePath(const std::string& id, const std::u16string& extension);
// Creates the file exclusively (mode 0600, never through a link) and writes all bytes; on any
// failure removes what it created and throws "Cannot write map source".
void writeNewTempFile(const std::u16string& path, const std::vector<uint8_t>& bytes);
// Deletes the entries "quillmark-map-*" of the folder last written before `cutoffSeconds`
// (seconds since 1970); failures are ignored. Answers how many were deleted.
int sweepStaleMapTempFiles(const std::u16string& folder, int64_t cutoffSeconds);

// The 64-bit digest of a map file that the application sends beside the file's URI, so that the
// plug-in opens the bytes the application holds and keeps for saving, not a file changed or
// replaced since they were read. Not a cryptographic digest: it tells one file from another,
// not a file from a forgery (the user's own files, on the user's own disk). The bytes may come
// in pieces of any size; the digest is the same.
class MapFileDigest {
  public:
    void add(const uint8_t* data, size_t size);
    uint64_t value() const;

  private:
    uint64_t state_ = 0x6A09E667F3BCC908ull;
    uint64_t length_ = 0;
    uint8_t pending_[8] = {};
    size_t pendingSize_ = 0;
    void mix(uint64_t word);
};
uint64_t mapFileDigest(const uint8_t* data, size_t size);

// The method bodies, callable without a channel.
// Takes the arguments apart: the file's bytes move into the source. Without "bytes" the call
// names its file by "uri" (a file URI or an absolute path, at most 256 MB), optionally with its
// "size" and "digest" (mapFileDigest, as a 64-bit integer), and the source reads a private copy
// of it, never holding the file whole.
Outcome openMapSource(MapSources::State& state, embedding::EncodableValue&& arguments);
Outcome closeMapSource(MapSources::State& state, const embedding::EncodableValue& arguments);
Outcome cancelMapTiles(MapSources::State& state, const embedding::EncodableValue& arguments);

// The preview PNG of the whole sheet, at most previewMax pixels on its longer side.
std::vector<uint8_t> makePreview(Source& source, int32_t previewMax);

}  // namespace quillmark
