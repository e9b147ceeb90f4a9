/*
 * Runs bundle encoding, bundle reading and the legacy import through runInBackground, each as one
 * input and a lambda that receives it by reference. Arguments are taken by value and moved into
 * that input, and the lambdas capture nothing, so the work depends only on what was handed over.
 */
#include "storage/files/qmk_bundle_tasks.h"

#include <utility>

#include "cad/legacy_qme.h"
#include "framework/background.h"

namespace quillmark::storage {

namespace {
struct EncodeJob {
    nlohmann::ordered_json document;
    std::string projectId;
    std::string projectName;
};
}  // namespace

framework::Future<std::vector<std::uint8_t>> encodeQmkBundle(nlohmann::ordered_json document,
                                                             std::string projectId,
                                                             std::string projectName) {
    return framework::runInBackground(
        EncodeJob{std::move(document), std::move(projectId), std::move(projectName)},
        [](EncodeJob& job) {
            // With savedAt left out, the manifest's time is taken while packing on the worker, not
            // when the save was requested; its source list is empty.
            return writeMeasureBundle(job.document, job.projectId, job.projectName);
        });
}

namespace {
struct EncodePiecesJob {
    QmkTextPieces document;
    std::string projectId;
    std::string projectName;
};
}  // namespace

framework::Future<std::vector<std::uint8_t>> encodeQmkBundlePieces(QmkTextPieces document,
                                                                   std::string projectId,
                                                                   std::string projectName) {
    return framework::runInBackground(
        EncodePiecesJob{std::move(document), std::move(projectId), std::move(projectName)},
        [](EncodePiecesJob& job) {
            // The document is read twice in here, once to count its text and once to fill the
            // archive, so it can be released only after this returns.
            std::vector<std::uint8_t> bytes =
                writeMeasureBundlePieces(job.document, job.projectId, job.projectName);
            // What the text was made from is let go on the worker, not kept with the job.
            job.document = nullptr;
            return bytes;
        });
}

framework::Future<QmkBundle> readQmkBundle(std::vector<std::uint8_t> bytes) {
    return framework::runInBackground(std::move(bytes), [](std::vector<std::uint8_t>& input) {
        // The reader only borrows these bytes as a span; the bundle it returns holds its own JSON
        // values.
        return readQmkBundleBytes(input);
    });
}

framework::Future<nlohmann::ordered_json> importLegacyQme(std::vector<std::uint8_t> bytes) {
    return framework::runInBackground(std::move(bytes), [](std::vector<std::uint8_t>& input) {
        return cad::importLegacyQmeBytes(input);
    });
}

}  // namespace quillmark::storage
