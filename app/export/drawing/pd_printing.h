#pragma once
// Handing a finished PDF to the system print dialog ("printPdf" on "quillmark/print"). A cancelled
// dialog completes like a printed page; a failure of the native side fails the returned future.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark::drawing_export {

// With the page's paper label (such as "A4") and orientation; no millimetre size is sent. The
// reply (the print result) is not read.
framework::Future<void> printPdfWithPaper(std::vector<std::uint8_t> bytes, std::string jobName,
                                          std::string paper, bool landscape);

// On A4 portrait, for the printouts of other tools. The reply is not read either.
framework::Future<void> sendPdfToPrinter(std::vector<std::uint8_t> bytes, std::string jobName);

}  // namespace quillmark::drawing_export
