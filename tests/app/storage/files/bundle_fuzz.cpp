// libFuzzer entry: the QMK bundle reader and the older projects' converter on arbitrary bytes.
// Refusals are expected; crashes, leaks, undefined behaviour and runaway memory are not.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cad/legacy_qme.h"
#include "shell/common/zip_reader.h"
#include "storage/core/storage_errors.h"
#include "storage/files/qmk_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto bundle = quillmark::storage::readQmkBundleBytes(std::span(data, size));
        if (!bundle.manifest.is_object() || !bundle.document.is_object()) __builtin_trap();
    } catch (const quillmark::storage::StorageFormatError&) {
    } catch (const quillmark::ZipFormatError&) {
    }
    try {
        const auto project = quillmark::cad::importLegacyQmeBytes(
            std::span(data, size), [] { return std::string("00000000000000000000000000000000"); });
        if (!project.is_object() || project["version"] != "qmk-measure-v1") __builtin_trap();
    } catch (const quillmark::storage::StorageFormatError&) {
    }
    return 0;
}
