#pragma once
// The two text forms of the main plot report: the HTML document the user downloads and the short
// summary that is copied to the clipboard. Texts are UTF-8.

#include <string>

#include "tools/tetrawise/solver/tw_work_state.h"

namespace quillmark::tetrawise {

// `webAddress` is the service's web address printed under the heading and in the footer.
std::string buildTwReportHtml(const TwWorkState& state, const std::string& webAddress);
// Method, area in three units, one line per side or diagonal, one line per part, and the web
// address as the last line (no line feed after it).
std::string buildTwReportSummary(const TwWorkState& state, const std::string& webAddress);

}  // namespace quillmark::tetrawise
