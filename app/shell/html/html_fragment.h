#pragma once
// Turning a short piece of service HTML (an announcement's body) into styled text runs. Only a
// fixed set of tags is understood; every other element is dropped with all it holds, so a
// message never brings in images, scripts, styles, frames, forms or layout of its own, and
// nothing is ever fetched. Links become tappable only when they are safe https links.

#include <string>
#include <string_view>
#include <vector>

namespace quillmark {

struct HtmlTextRun {
    std::string text;  // UTF-8; "\n" is a line break
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // The safe https address of a tappable link; empty for plain text.
    std::string link;
    bool operator==(const HtmlTextRun&) const = default;
};

// The runs of `html`, parsed as an HTML5 fragment in a "div" context, in document order; runs of
// the same style that follow each other are joined (links are never joined). Malformed HTML is
// read the way browsers read it. Input beyond the limits below is not parsed: the answer is
// empty and `withinLimits` (when given) is set to false.
std::vector<HtmlTextRun> renderHtmlFragment(std::string_view html, bool* withinLimits = nullptr);

// Service HTML larger than this, or with more start tags, is refused: the HTML5 tree builder's
// time grows with the square of the nesting depth (an announcement has a few dozen tags).
inline constexpr std::size_t kMaxHtmlBytes = 256 * 1024;
inline constexpr std::size_t kMaxHtmlStartTags = 5000;

// The text of all runs joined.
std::string htmlRunsText(const std::vector<HtmlTextRun>& runs);

}  // namespace quillmark
