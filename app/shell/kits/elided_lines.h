#pragma once
// A text kept to a number of lines: laid out in a width, and when it needs more lines than it
// may take, its last kept line takes the rest of it, cut with an ellipsis.

#include <QFont>
#include <QString>
#include <QStringList>

namespace quillmark::kit {

struct ElidedLines {
    QStringList lines;
    // Whether the text needed more lines than it was given (its last line then ends in "…").
    bool cut = false;
};

// `text` laid out in lines of `width` with `font`, every "\n" starting a new line, at most
// `maxLines` of them (at least one). A text that needs more keeps its first lines; the last kept
// line takes the rest of the text (its white space simplified), cut to the width and always
// ending in "…". Lines are trimmed at both ends. An empty text or a width of 0 or less gives no
// lines.
ElidedLines elidedLines(const QString& text, const QFont& font, double width, int maxLines);

}  // namespace quillmark::kit
