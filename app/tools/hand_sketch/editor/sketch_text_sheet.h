#pragma once
// The text sheet for a new text or leader note and for an existing text: content (several
// lines), colour, size, rotation, alignment, background colour and the bold, italic, underline
// and background switches. Nothing changes in the drawing until it is saved, which leaves one
// undo entry.

#include <QString>
#include <optional>
#include <string>

#include "tools/hand_sketch/document/sketch_annotations.h"

namespace quillmark::sketch {

inline constexpr int kSketchTextMaxLength = 2000;
inline constexpr double kSketchTextMinSize = 8;
inline constexpr double kSketchTextMaxSize = 96;

// One opening of the text sheet; the fields as typed.
struct TextSheetState {
    QString text;
    QString size = QStringLiteral("14");
    QString rotation = QStringLiteral("0");
    std::string color = "#0f172a";
    std::string backgroundColor = "#ffffff";
    std::string align = "center";
    bool bold = true;
    bool italic = false;
    bool underline = false;
    bool background = true;
};

// The sheet's starting state: an existing text's values, or those a new text starts with.
TextSheetState textSheetStateFor(const SketchText* existing);
// The size typed (14 when it holds no number), held to 8..96, and the rotation (0 when none).
double textSheetSize(const QString& typed);
double textSheetRotation(const QString& typed);

}  // namespace quillmark::sketch
