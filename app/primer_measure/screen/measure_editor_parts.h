#pragma once
// What the advanced editor's screen takes from the rest of the editor: the canvas, the panel
// contents, the selection command bar and the commands its bars start. Each is optional; a bar
// leaves out the control of a command that is not given, so the screen never shows a button that
// does nothing.

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "primer_measure/document/store_names.h"
#include "storage/primer_store/measure_editor_frame.h"

namespace quillmark::primer {

class MeasureEditorState;

using MeasureCommand = std::function<void(MeasureEditorState&)>;

struct MeasureEditorCommands {
    // ESC of the toolbar: cancels what runs now.
    MeasureCommand escape;
    // The status bar's finish button of the draw, line and total dimension tools.
    MeasureCommand finishDrawing;
    // Starts side bending with no side chosen.
    MeasureCommand startBend;
    // The symbol settings, then the symbol tool.
    MeasureCommand chooseSymbol;
    // Picks a map file: a new work, or a further map layer when `add`.
    std::function<void(MeasureEditorState&, bool add)> addMapFromFile;
    // Downloads a map from the cloud: a new work, or a further map layer when `add`.
    std::function<void(MeasureEditorState&, bool add)> addMapFromCloud;
    // The CAD strip's commands.
    MeasureCommand editCadText;
    MeasureCommand openCadPrint;
    MeasureCommand editTemplateUnit;
    MeasureCommand showLayerSheet;
    MeasureCommand showSurveyPoints;
    MeasureCommand boundaryFromSurveyPoints;
    MeasureCommand showMapAdjustSheet;
    // The app bar's menu button and the style sheet shown while no drawing is open.
    MeasureCommand openWorkspaceMenu;
    MeasureCommand styleSheet;
};

struct MeasureEditorScreenParts {
    // The canvas (a plain widget when none).
    std::function<QWidget*(MeasureEditorState&, QWidget* parent)> canvas;
    // The contents of the open panel `name`, in its bottom form when `bottom`; none: empty slot.
    std::function<QWidget*(MeasureEditorState&, const std::string& name, bool bottom,
                           QWidget* parent)>
        panel;
    // The selection command bar, shown while anything is selected.
    std::function<QWidget*(MeasureEditorState&, QWidget* parent)> selectionBar;
    MeasureEditorCommands commands;
    // The start panel's actions (new work from a map, DXF, survey file, saved projects).
    MeasureStartPanelActions start;
    // The workspace menu's commands built elsewhere in the editor, by menu key ("freeform",
    // "partRatio", "desk", "quickSelect", "surveyImport", ...); a key without one is not listed.
    std::map<std::string, MeasureCommand> menuCommands;
    // Whether the CAD layer of the survey point labels shows (the menu names its switch by it).
    std::function<bool(const MeasureEditorState&)> surveyLabelsVisible;
    // The leave handler of the frame (back while a drawing is open).
    std::function<void(MeasureEditorState&)> leave;
    // The per-tool number of the desktop tab hosting the screen (first tab: 0).
    std::optional<int> tabNumber;
    // Runs after every rebuild of the working column (parts that follow the state without being
    // rebuilt themselves, such as the cut panel over the canvas).
    std::function<void(MeasureEditorState&)> afterRebuild;
};

}  // namespace quillmark::primer
