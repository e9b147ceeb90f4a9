#pragma once
// A map layer's source image as a TIFF at the source's own resolution. The native side holds the
// decoded source, renders it at full size and writes the file into the "Exports" folder of the
// chosen project folder; the editor only picks the layer, names the file after the source and
// reports where it went. Nothing is written by the editor itself.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "maps/sources/map_native_call.h"
#include "primer_measure/layouts/export_menu.h"
#include "primer_measure/maps/measure_map_opening.h"

namespace quillmark::mapsources {
class MapSource;
}

namespace quillmark::primer {

inline constexpr const char* kMapTiffBusyText = "আসল রেজোলিউশনে TIFF তৈরি হচ্ছে…";
inline constexpr const char* kMapTiffSavedPrefix = "TIFF সেভ হয়েছে: ";
inline constexpr const char* kMapSourceClosedMessage = "ম্যাপ বন্ধ হয়ে গেছে";
inline constexpr const char* kMapTiffNotSavedMessage = "TIFF সেভ হয়নি";
inline constexpr const char* kMapTiffNotMadeMessage = "TIFF তৈরি হয়নি";

// The TIFF's name for a source file named `sourceName`: the file name without its folders, up to
// its first ".", with every backslash, slash, colon, asterisk, question mark, double quote,
// less-than and greater-than sign and vertical bar made "_", then ".tif" ("map:1?.pdf" gives
// "map_1_.tif"). A name with nothing before its first "." gives "map.tif" rather than a hidden
// file.
std::string mapTiffFileName(const std::string& sourceName);

// Asks the native side to save `source` as the TIFF `fileName` and answers the saved file's path
// as the user should read it. Fails with a storage::StorageFormatError carrying
// kMapSourceClosedMessage for a closed source (without asking), kMapTiffNotSavedMessage when the
// answer holds no text "path", or the native side's own message when it refuses. `call` is the
// native files channel when empty.
framework::Future<std::string> saveTiff(const mapsources::MapSource& source,
                                        const std::string& fileName,
                                        mapsources::MapNativeCall call = {});

// The page `source` shows as TIFF bytes at the source's own resolution, made by the native side.
// A closed source fails with kMapSourceClosedMessage (without asking); an answer that is not at
// least 8 bytes fails with "TIFF তৈরি হয়নি". Both are general failures: the export that asks
// shows its general text. `call` is the native files channel when empty.
framework::Future<std::vector<std::uint8_t>> exportMapTiffPage(const mapsources::MapSource& source,
                                                               mapsources::MapNativeCall call = {});

// A map layer that draws from a native map source.
struct MapTiffCandidate {
    std::size_t layerIndex = 0;
    std::shared_ptr<mapsources::MapSource> source;
};

// The editor's map layers that hold a native map source, in layer order.
std::vector<MapTiffCandidate> mapTiffCandidates(const MeasureEditor& editor,
                                                const MeasureMapSources& sources);

// The qualifying layers as the output menu lists them: layer index, source name and pixel size.
std::vector<SourceMapChoice> mapTiffChoices(const MeasureEditor& editor,
                                            const MeasureMapSources& sources);

// Saves the native source of map layer `layerIndex`: the project folder is asked for and, behind
// kMapTiffBusyText, the source is saved; the path is shown as a toast. Failures are shown by the
// busy runner. A layer without a native source does nothing. Completes when the command has ended.
framework::Future<void> saveMapLayerTiff(const MeasureMapSessionPtr& session,
                                         std::size_t layerIndex,
                                         mapsources::MapNativeCall call = {});

// The whole command: one qualifying layer is taken as it is, several are offered in the output
// menu's layer sheet first; nothing happens without one. Never fails.
framework::Future<void> saveMapTiffAtSourceResolution(const MeasureMapSessionPtr& session,
                                                      mapsources::MapNativeCall call = {});

}  // namespace quillmark::primer
