#pragma once
// A map source as a TIFF of its full displayed resolution: answered as bytes ("exportMapTiff")
// or copied into the Exports folder of the chosen storage folder ("saveMapTiff"). A TIFF source
// is handed out as the file it was opened from unless only its shown page is wanted; everything
// else is rendered band by band through the tile renderer into a new RGBA TIFF.

#include <cstdint>
#include <string>

#include "embedding/encodable_value.h"
#include "plugin/core/outcome.h"
#include "plugin/imaging/map_sources.h"

namespace quillmark {

inline constexpr int32_t kTiffBandRows = 32;
inline constexpr int32_t kTiffChunkColumns = 512;
// Largest TIFF answered as bytes; larger ones have to be saved to a folder.
inline constexpr int64_t kTiffTransferLimit = 134217728;

// Renders the whole source into a new TIFF file at `path` (straight-alpha RGBA, the source's
// dpi when it has one). The file is left incomplete on failure; the caller removes it.
void writeSourceTiff(Source& source, const std::u16string& path);
// Copies the TIFF into "<storage folder>/Exports" under the cleaned wished name without
// replacing anything; answers {"uri", "path"}.
embedding::EncodableValue saveTiffToExports(const std::u16string& tiffPath,
                                            const std::string& wishedName);
// The wished name with \ / : * ? " < > | replaced by "_" and white space trimmed from the end,
// then from the start; none when the result does not end in ".tif" or ".tiff" (any case).
std::optional<std::u16string> cleanTiffFileName(const std::string& wishedName);

Outcome exportMapTiff(MapSources::State& state, const embedding::EncodableValue& arguments);
Outcome saveMapTiff(MapSources::State& state, const embedding::EncodableValue& arguments);

}  // namespace quillmark
