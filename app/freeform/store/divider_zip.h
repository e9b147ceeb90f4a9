#pragma once
// The file a Freeform project travels in: "<name>_divider.zip", one stored (uncompressed) entry
// "project.json" holding a manifest {"type", "version", "name", "savedAt", "data"} whose data is
// the drawing-only copy of the project document. Written byte by byte so that every ZIP tool
// opens it and the program's own reader takes it back.

#include <cstdint>
#include <string>
#include <vector>

#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

struct ProjectDocument;

// Every run of characters other than ASCII letters, digits, "_", "-" and the Bengali block
// becomes one "_"; at most 60 characters; "project" when nothing is left.
std::string sanitizeProjectFileStem(const std::string& name);
std::string dividerZipFileName(const std::string& name);
// The file name trimmed, without a trailing ".zip" and then "_divider" (either letter case).
std::string projectNameFromFileName(const std::string& fileName);

// The manifest; `savedAtMs` is the time the file is built. The data is the drawing-only copy,
// without the document's "deviceFiles" (the places of this computer's own copies).
Json dividerManifest(const Json& data, const std::string& name, std::int64_t savedAtMs);

// DOS time and date of a local clock reading (time in the low 16 bits, date in the high 16).
std::uint32_t dosDateTime(int year, int month, int day, int hour, int minute, int second);

// A ZIP archive of one stored entry.
std::vector<std::uint8_t> writeStoredZip(const std::string& entryName,
                                         const std::vector<std::uint8_t>& data,
                                         std::uint32_t dosTimeDate);

// The project file of a written document (or of a document), built now.
std::vector<std::uint8_t> buildDividerZip(const Json& data, const std::string& name);
std::vector<std::uint8_t> buildDividerZip(const std::string& name, const ProjectDocument& document);

}  // namespace quillmark::freeform
