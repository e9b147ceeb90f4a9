#pragma once
// Texts of the vector display list laid out as outlines in the SolaimanLipi family: what the
// replay draws and what every layout of such texts measures, so that both agree.

#include <QPainterPath>
#include <cstddef>
#include <string>

namespace quillmark::drawing_export {

// Runs are laid out once at this pixel size and scaled to the op's size, so that a run looks the
// same at every zoom and on every device and its width is exactly proportional to its size.
inline constexpr double kTextRunReferenceSize = 100;

struct TextRun {
    QPainterPath outline;  // baseline at y 0, starting at x 0, at the reference size
    double advance = 0;    // at the reference size
};

// The run of the text, from a process-wide cache (at most 901 entries, emptied as a whole when
// full); needs the GUI application for its fonts.
const TextRun& textRun(const std::string& text, bool bold, bool italic);

// The laid-out width of one line of a text op in the replay's units: what centre and right
// alignment shift by.
double pdTextAdvance(const std::string& text, bool bold, bool italic, double size);

// Entries of the process-wide cache of laid-out text runs (at most 901).
std::size_t textRunCacheSize();

}  // namespace quillmark::drawing_export
