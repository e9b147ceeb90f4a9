/*
 * Sends PDF bytes over a native method channel and turns the reply into a future without a value;
 * the plain variant goes through the one that takes paper and orientation.
 */
#include "export/drawing/pd_printing.h"

#include "embedding/encodable_value.h"
#include "storage/files/native_method.h"

namespace quillmark::drawing_export {

namespace {

framework::Future<embedding::EncodableValue> callPrintPdf(std::vector<std::uint8_t> bytes,
                                                          std::string jobName, std::string paper,
                                                          bool landscape) {
    // The native side finds the arguments by these key texts, so a renamed key still compiles and
    // shows up only when a print runs.
    const embedding::EncodableValue arguments(embedding::EncodableMap{
        {"bytes", std::move(bytes)},
        {"jobName", std::move(jobName)},
        {"paper", std::move(paper)},
        {"landscape", landscape},
    });
    return storage::invokeNativeMethod("quillmark/print", "printPdf", arguments);
}

}  // namespace

// The reply is not read: a print to a file tells nothing of its own, the dialog was the feedback.
framework::Future<void> printPdfWithPaper(std::vector<std::uint8_t> bytes, std::string jobName,
                                          std::string paper, bool landscape) {
    // The empty continuation drops the reply's value, which turns the future's type into void.
    return callPrintPdf(std::move(bytes), std::move(jobName), std::move(paper), landscape)
        .then([](const embedding::EncodableValue&) {});
}

framework::Future<void> sendPdfToPrinter(std::vector<std::uint8_t> bytes, std::string jobName) {
    return printPdfWithPaper(std::move(bytes), std::move(jobName), "A4", false);
}

}  // namespace quillmark::drawing_export
