// libFuzzer entry: the KML and KMZ reader on arbitrary bytes (KML text, or an archive when they
// begin "PK"), then what the program does with a document it read: its features, styles and
// points, and writing it back as KML text and as a KMZ archive, which must read again. A refusal
// is the reader's own error; anything else escaping, a crash, undefined behaviour or runaway
// memory is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "easy_measure/document/easy_geo_kmz.h"

using namespace quillmark;
using namespace quillmark::easy;

namespace {

void check(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that a read one past the input is caught.
    const std::vector<std::uint8_t> bytes(data, data + size);
    KmlDocument document;
    try {
        document = readKmlOrKmz(bytes);
    } catch (const KmlFormatError&) {
        return 0;
    }
    for (const KmlFeature* feature : document.allFeatures()) {
        if (feature->styleUrl) (void)document.sharedStyle(*feature->styleUrl);
        (void)feature->corners();
        const KmlFeature copy = *feature;
        check(copy.kind == feature->kind, "a copy keeps the feature's kind");
    }
    (void)document.allPoints();

    // What was read is written back and reads again.
    std::string text;
    try {
        text = writeKmlText(document);
    } catch (const std::invalid_argument&) {
        // A detail tile whose key is not three integers cannot be written.
        return 0;
    }
    const std::span<const std::uint8_t> written(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                text.size());
    try {
        (void)readKmlOrKmz(written);
    } catch (const KmlFormatError& error) {
        std::fprintf(stderr, "written KML does not read again: %s\n", error.what());
        std::abort();
    }
    // The archive reads again, whatever it holds.
    try {
        const std::vector<std::uint8_t> kmz = buildKmzArchive(document);
        (void)readKmlOrKmz(kmz);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "written KMZ does not read again: %s\n", error.what());
        std::abort();
    }
    return 0;
}
