#pragma once
// The nesting limit of markup read from outside the program (KML, SVG, HTML fragments). Readers
// and every walk over what they read (copies, writers, destructors of element trees) recurse per
// level, so a small file of ten thousand nested elements would overflow the stack: each reader
// refuses, or flattens, elements nested deeper than this. Real files nest a few dozen levels.

namespace quillmark {

inline constexpr int kMaxMarkupNesting = 128;

}  // namespace quillmark
