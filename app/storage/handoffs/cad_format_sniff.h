#pragma once
// Telling drawings apart by their first bytes rather than by their names: a DWG starts with its
// version tag ("AC10" and two digits), a DXF names its sections early on. A KMZ is a ZIP whose
// bytes mention a ".kml" entry.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "storage/files/file_picking.h"

namespace quillmark {

// "dwg" when the first 256 bytes (read as Latin-1) start with "AC10" and two digits; "dxf" when
// they hold "AutoCAD Binary DXF" or the word "SECTION"; else the file's extension when it is
// "dwg" or "dxf"; else none.
std::optional<std::string> sniffCadFormat(const storage::PickedFile& file);

// True when there are at least 30 bytes, they start with "PK" and ".kml" occurs anywhere in them.
bool isKmzBytes(std::span<const std::uint8_t> bytes);

}  // namespace quillmark
