#pragma once
// One file the coordinate report's sheet offers: its name, its MIME type and the operation that
// makes its bytes. Nothing is computed until the bytes are asked for, so an abandoned sheet
// renders nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/future.h"

namespace quillmark::plotreport {

using ReportFileBytes = std::vector<std::uint8_t>;

struct ReportExportFile {
    std::string fileName;
    std::string mimeType;
    std::function<framework::Future<ReportFileBytes>()> produceBytes;
};

}  // namespace quillmark::plotreport
