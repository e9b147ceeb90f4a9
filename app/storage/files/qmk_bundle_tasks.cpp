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
            return writeMeasureBundle(job.document, job.projectId, job.projectName);
        });
}

namespace {
struct EncodeTextJob {
    std::function<std::string()> writeText;
    std::string projectId;
    std::string projectName;
};
}  // namespace

framework::Future<std::vector<std::uint8_t>> encodeQmkBundleText(
    std::function<std::string()> writeText, std::string projectId, std::string projectName) {
    return framework::runInBackground(
        EncodeTextJob{std::move(writeText), std::move(projectId), std::move(projectName)},
        [](EncodeTextJob& job) {
            const std::string text = job.writeText();
            // What the text was made from is let go before the bundle is packed.
            job.writeText = nullptr;
            return writeMeasureBundleText(text, job.projectId, job.projectName);
        });
}

framework::Future<QmkBundle> readQmkBundle(std::vector<std::uint8_t> bytes) {
    return framework::runInBackground(std::move(bytes), [](std::vector<std::uint8_t>& input) {
        return readQmkBundleBytes(input);
    });
}

framework::Future<nlohmann::ordered_json> importLegacyQme(std::vector<std::uint8_t> bytes) {
    return framework::runInBackground(std::move(bytes), [](std::vector<std::uint8_t>& input) {
        return importLegacyQmeBytes(input);
    });
}

}  // namespace quillmark::storage
