#pragma once
// Line breaking and one-line width measuring in the SolaimanLipi family, shared by every Print
// Desk painter: what is measured here is what the replay draws.

#include <cstddef>
#include <string>
#include <vector>

namespace quillmark::drawing_export {

// Breaks the text into lines no wider than maxWidth (with a tolerance of 0.5): at every "\n",
// then at single spaces. A word wider than the width stays whole on its own line unless
// breakLongWords is set, in which case it is cut between characters. A maxWidth that is not above
// 0 keeps every paragraph on one line.
std::vector<std::string> wrapTextLines(const std::string& text, bool bold, double maxWidth,
                                       double size, bool breakLongWords = false);

// The width of one line of text at `size` in page units (0 for an empty text or a size not above
// 0), from a process-wide cache of at most 4,001 entries that is emptied as a whole when full.
double measureTextWidthCached(const std::string& text, bool bold, double size);
std::size_t textWidthCacheSize();

}  // namespace quillmark::drawing_export
