#pragma once
// The A4 report of a tofsil distribution: the header, the links to the online calculator and the
// maker's tools, the summary (kind of report, number of owners, total land, whole share), the
// table of every counted owner with the total line, and the closing note.

#include <string>
#include <vector>

#include "calculators/hissa/tofsil_distribution.h"
#include "export/drawing/drawing_recording.h"

namespace quillmark {

// The web addresses the report prints. The watermark and the closing note name the online
// calculator.
struct TofsilReportLinks {
    std::string calculator;
    std::string tools;
};

// The addresses under the service's web address (empty while none is configured).
TofsilReportLinks tofsilReportLinks();

std::vector<DrawingRecording> buildTofsilReport(const TofsilResult& result,
                                                const TofsilReportLinks& links);

}  // namespace quillmark
