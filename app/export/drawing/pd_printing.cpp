#include "export/drawing/pd_printing.h"

#include "embedding/encodable_value.h"
#include "storage/files/native_method.h"
#include "storage/files/saved_exports.h"

namespace quillmark::drawing_export {

framework::Future<void> printPdfWithPaper(std::vector<std::uint8_t> bytes, std::string jobName,
                                          std::string paper, bool landscape) {
    const embedding::EncodableValue arguments(embedding::EncodableMap{
        {"bytes", std::move(bytes)},
        {"jobName", std::move(jobName)},
        {"paper", std::move(paper)},
        {"landscape", landscape},
    });
    return storage::invokeNativeMethod("quillmark/print", "printPdf", arguments)
        .then([](const embedding::EncodableValue& reply) { storage::announcePrintedFile(reply); });
}

framework::Future<void> sendPdfToPrinter(std::vector<std::uint8_t> bytes, std::string jobName) {
    return printPdfWithPaper(std::move(bytes), std::move(jobName), "A4", false);
}

}  // namespace quillmark::drawing_export
