#pragma once
// The QMK bundle's writer and reader, and the older projects' converter, as background tasks: the
// input is copied into the worker and the answer copied back; a refusal reaches the awaiting caller
// as the same error.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/files/qmk_bundle.h"

namespace quillmark::storage {

// writeMeasureBundle without source files, on a worker.
framework::Future<std::vector<std::uint8_t>> encodeQmkBundle(nlohmann::ordered_json document,
                                                             std::string projectId,
                                                             std::string projectName);

// writeMeasureBundlePieces without source files, on a worker: a large document's text is made
// there, a piece at a time, from what the caller hands over.
framework::Future<std::vector<std::uint8_t>> encodeQmkBundlePieces(QmkTextPieces document,
                                                                   std::string projectId,
                                                                   std::string projectName);

// readQmkBundleBytes on a worker.
framework::Future<QmkBundle> readQmkBundle(std::vector<std::uint8_t> bytes);

// importLegacyQmeBytes on a worker, with a new project id.
framework::Future<nlohmann::ordered_json> importLegacyQme(std::vector<std::uint8_t> bytes);

}  // namespace quillmark::storage
