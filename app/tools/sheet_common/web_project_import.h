#pragma once
// Projects of the older web version of the Rescaler: maps keyed by map in an object, the PDF of
// a map as "map<id>.pdf" (or a picture "map<id>-img.png"), colours as "#RRGGBB" texts and map
// point positions in pixels of a PDF rendering at the map's own DPI. The import turns such a
// document into a current Rescaler project, marked migrated, with notes on what may need the
// user's attention.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tools/sheet_common/sheet_open_result.h"

namespace quillmark::sheets {

// The bytes of a named entry of the project ZIP, or null when there is none.
using ZipEntryReader = std::function<SourceBytes(const std::string& name)>;

// Throws SheetTypeError for a "maps" that is not an object, a map without a numeric "id", an
// arrow without "start" or "end", and wrongly typed values; SheetFormatError "অবৈধ বিন্দু" for a
// point with a coordinate that is not finite.
SheetOpenResult importWebRescalerProject(const Json& document, const ZipEntryReader& entries);

// A "#RRGGBB" colour: every "#" removed from the value's text form; exactly six hexadecimal
// digits give that colour made opaque, anything else none.
std::optional<std::uint32_t> webColour(const Json& value);

}  // namespace quillmark::sheets
