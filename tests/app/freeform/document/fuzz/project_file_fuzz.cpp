// Fuzz target for the project-file reader: any bytes either give a name and a drawing-only
// document, or fail with a ProjectFileError. Nothing else may escape (no other exception, no
// crash, no read outside the input), and every listed ZIP entry reads or is refused the same way.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "freeform/document/project_file.h"

using namespace quillmark::freeform;

namespace {

void check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        const ProjectFileContent content = parseProjectFile(bytes, "fuzz.zip");
        check(content.document.is_object());
        const auto maps = content.document.find("mapDocuments");
        check(maps != content.document.end() && maps->is_array() && maps->empty());
        check(content.document.value("storageMode", std::string()) == "drawing-only");
    } catch (const ProjectFileError&) {
    }

    if (size >= 2 && data[0] == 'P' && data[1] == 'K') {
        try {
            for (const ZipEntryInfo& entry : findZipEntries(bytes)) {
                try {
                    const auto unpacked = readZipEntry(bytes, entry);
                    check(unpacked.size() == entry.size);
                    (void)decodeProjectText(unpacked);
                } catch (const ZipFormatException&) {
                }
            }
        } catch (const ZipFormatException&) {
        }
    }
    (void)sanitiseUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
