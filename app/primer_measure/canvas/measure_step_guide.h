#pragma once
// The numbered steps and the hint that the measuring canvas shows above the drawing for the tools
// that work in steps (draw, line, dimension, cut, bend).

#include <QString>
#include <QStringList>
#include <optional>

#include "primer_measure/document/measure_editor_state.h"

namespace quillmark::primer {

struct ToolStepGuideContent {
    QStringList steps;
    int current = 0;
    QString hint;
};

// The guide of the current tool; none for a tool without steps.
std::optional<ToolStepGuideContent> toolStepGuide(const MeasureEditorState& state);

}  // namespace quillmark::primer
