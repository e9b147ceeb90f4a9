// libFuzzer entry: the program's ZIP reader and every format read through it from outside: the
// easy workspace's project file, the georeferencing project and map ZIPs, the joining of a
// project's KMZ exports, the sheet tools' project ZIP (both tools' readers), the older measuring
// projects opened in the editor, and the sniffing of KMZ files given another name. Each reader may
// refuse with its own error (all of them runtime errors); anything else escaping, a crash,
// undefined behaviour or runaway memory is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "easy_measure/document/easy_qme_file.h"
#include "maps/georef/georef_kmz_writer.h"
#include "maps/georef/georef_project_zip.h"
#include "primer_measure/cadopen/legacy_qme_import.h"
#include "shell/common/zip_reader.h"
#include "storage/handoffs/cad_format_sniff.h"
#include "tools/sheet_common/sheet_project_zip.h"

using namespace quillmark;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

// Every entry of the archive reads to its declared size or is refused as damaged.
void readEveryEntry(std::span<const std::uint8_t> bytes) {
    try {
        const ZipReader zip(bytes, 64);
        for (const ZipEntry& entry : zip.entries()) {
            // The fuzzer's inputs are small: no entry may claim more than a Deflate stream of them
            // can give, so this bounds what a test input unpacks.
            if (entry.size > 64 * 1024 * 1024) continue;
            try {
                const std::vector<std::uint8_t> data = zip.read(entry);
                check(data.size() == entry.size, "an entry reads to its declared size");
                zip.verify(entry);
            } catch (const ZipFormatError&) {
            }
        }
    } catch (const ZipFormatError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read one past the input is caught.
    const std::vector<std::uint8_t> copy(data, data + size);
    const std::span<const std::uint8_t> bytes(copy);

    readEveryEntry(bytes);
    (void)isKmzBytes(bytes);

    try {
        (void)easy::readQmeText(bytes);
    } catch (const easy::EasyProjectZipError&) {
    }
    try {
        const auto maps = georef::readGeorefProjectZip(bytes);
        check(!maps.empty(), "a project has a map");
        for (const georef::GeorefMapEntry& map : maps)
            check(map.record.is_object(), "a map's settings are an object");
    } catch (const georef::GeorefProjectReadError&) {
    } catch (const georef::GeorefProjectFormatError&) {
    }
    try {
        (void)georef::mergeProjectKmz({copy, copy});
    } catch (const std::runtime_error&) {
    }
    try {
        (void)sheets::readProjectZip(bytes);
    } catch (const std::runtime_error&) {
    }
    try {
        (void)sheets::openSheetProjectZip(bytes);
    } catch (const std::runtime_error&) {
    }
    try {
        const auto project = primer::importLegacyQme(bytes, [] { return std::string(32, '0'); });
        check(project.is_object() && project["version"] == "qmk-measure-v1",
              "an imported project is a current one");
        (void)primer::withCurrentItems(project);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
