#pragma once
// The advanced editor's bars, built afresh from the editor state on every rebuild: the toolbar
// (ESC, Undo, Redo and the panel tabs), the CAD info strip under it while a CAD drawing is open,
// the drawing tools palette near the bottom and the status bar at the foot. They hold no state of
// their own; each control starts an editor command and the editor then rebuilds them.

#include <QString>
#include <QWidget>
#include <optional>
#include <string>

#include "framework/future.h"
#include "primer_measure/screen/measure_bar_buttons.h"
#include "primer_measure/screen/measure_editor_parts.h"

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kPlacementChooseText = "ম্যাপের জায়গা বাছুন";

// The first entry of the CAD strip: "জরিপ · " + the survey point count + " পয়েন্ট" when the
// project holds survey points, else "CAD · " + the unit of the drawing's scale.
QString cadInfoText(const MeasureEditorState& state);

// Shows every map layer when none is visible, else hides them all; no undo entry.
void toggleMapLayersShown(MeasureEditorState& state);
// Inverts the drawing's grid switch; no undo entry.
void toggleMeasureGrid(MeasureEditorState& state);
// The palette's "নির্বাচন": closes the select panel while the select tool has it open, else
// switches to the select tool and opens its panel when the switch went through.
void toggleSelectTool(MeasureEditorState& state);

class EditorToolbar : public QWidget {
    Q_OBJECT
  public:
    // `before` is the toolbar this one replaces, whose tab highlights the new tabs fade from.
    EditorToolbar(MeasureEditorState& state, const MeasureEditorCommands& commands,
                  QWidget* parent = nullptr, const QWidget* before = nullptr);
};

class CadInfoStrip : public QWidget {
    Q_OBJECT
  public:
    CadInfoStrip(MeasureEditorState& state, const MeasureEditorCommands& commands,
                 QWidget* parent = nullptr);
};

class ToolPalette : public QWidget {
    Q_OBJECT
  public:
    // `before` is the palette this one replaces, whose highlights the buttons fade from.
    ToolPalette(MeasureEditorState& state, const MeasureEditorCommands& commands,
                QWidget* parent = nullptr, const QWidget* before = nullptr);
};

class EditorStatusBar : public QWidget {
    Q_OBJECT
  public:
    EditorStatusBar(MeasureEditorState& state, const MeasureEditorCommands& commands,
                    QWidget* parent = nullptr);
};

// The history sheet "কাজের হিস্টোরি": the recorded actions newest first; choosing one returns
// the drawing to the state before it. Completes when the sheet has closed and what was chosen is
// done.
framework::Future<void> showHistory(MeasureEditorState& state);

}  // namespace quillmark::primer
