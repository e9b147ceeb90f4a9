#pragma once
// The commands the ribbon panels and the selection command bar start. Each is optional: a button
// whose command is not given is left out, so the editor never shows a button that does nothing.
// The defaults fill every command the editor's libraries already have, and take the screen's
// commands and workspace-menu commands for the rest; a screen may set or replace any of them.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/screen/measure_editor_parts.h"

namespace quillmark::primer {

using MeasureFlagCommand = std::function<void(MeasureEditorState&, bool)>;
using MeasurePanelBuilder = std::function<QWidget*(MeasureEditorState&, QWidget* parent)>;

struct MeasureRibbonCommands {
    // --- Selection ---------------------------------------------------------------------------
    MeasureCommand quickSelect;
    MeasureCommand selectAll;
    MeasureCommand clearSelection;
    MeasureCommand invertSelection;
    MeasureCommand restorePreviousSelection;
    // --- Grouping, clipboard, moves ----------------------------------------------------------
    MeasureCommand groupSelection;
    MeasureCommand ungroupSelection;
    MeasureFlagCommand startBasePointMove;  // the flag: copy
    MeasureCommand copySelection;
    MeasureCommand startPaste;
    // --- Editing the selection ---------------------------------------------------------------
    MeasureCommand editSelectedItem;
    MeasureCommand showSelectionProperties;
    MeasureCommand scaleSelection;
    MeasureCommand selectionStyleSheet;
    MeasureCommand deleteSelection;
    MeasureCommand editHatchOfSelection;
    MeasureCommand placeSymbols;
    MeasureCommand createTable;
    MeasureCommand showLayerSheet;
    MeasureCommand checkBoundary;
    MeasureCommand editCadText;
    // --- Project -----------------------------------------------------------------------------
    MeasureCommand saveProject;
    MeasureCommand saveProjectAs;
    MeasureCommand loadProject;
    MeasureCommand showExportMenu;
    MeasureCommand showLicences;
    // --- Side bending (they act on the bend target) -------------------------------------------
    MeasureCommand askSideRadius;
    MeasureCommand flipBend;
    MeasureCommand straightenBendTarget;
    MeasureCommand removeBendTargetCurve;
    // --- Drawing -----------------------------------------------------------------------------
    MeasureFlagCommand startDrawing;  // the flag: road
    MeasureCommand finishDraft;
    MeasureCommand cancelOnEscape;
    MeasureCommand enterBendTool;
    MeasureCommand editNewPlotHatch;
    // --- Survey points -----------------------------------------------------------------------
    MeasureCommand importSurveyFile;
    MeasureCommand showSurveyPoints;
    MeasureCommand toggleSurveyPointNames;
    MeasureCommand plotFromSurveyOrder;
    // --- Dimensions, partition ---------------------------------------------------------------
    MeasureCommand showDimStyleSheet;
    MeasureCommand openAutoDimensions;
    MeasureCommand sendPlotsToFreeform;
    MeasureFlagCommand askDivision;  // the flag: fixed area
    MeasureCommand startManualCut;
    MeasureCommand exportReport;
    // --- Maps --------------------------------------------------------------------------------
    MeasureCommand alignMap;
    MeasureFlagCommand addMapFromFile;  // the flag: add as a further layer
    MeasureFlagCommand addMapFromCloud;
    MeasureCommand showMapPanel;
    // The bodies of the groups "style" and "scale" (an empty body when not given).
    MeasurePanelBuilder stylePanel;
    MeasurePanelBuilder mapScalePanel;
    // The "সব সেটিংস" of the style panel: the style sheet of the whole drawing.
    MeasureCommand styleSheet;
    // --- Only on the selection command bar -----------------------------------------------------
    MeasureCommand editSelectionHatch;
    MeasureCommand editPlotNumber;
    MeasureCommand editPlotDisplay;
    MeasureCommand toggleRoadMarking;
    MeasureCommand editMapScale;
    MeasureCommand editTextProperties;
    MeasureCommand removeAllBends;
    // Side bending for the given side, or for the selection when none.
    std::function<void(MeasureEditorState&, std::optional<MeasureSideRef>)> startBend;
    MeasureCommand editSelectedSymbols;
    MeasureCommand cycleLineArrows;
    MeasureFlagCommand setAreaHidden;  // the flag: hidden
    MeasureCommand exportPlotDxf;
    MeasureCommand sendSelectionToPrintDesk;
    MeasureCommand openCadPrint;
    // The selected side's line style; none: the side follows its item again.
    std::function<void(MeasureEditorState&, std::optional<std::string>)> setSelectedSideStyle;
    MeasureCommand straightenSelectedSide;
};

// Every command the editor's libraries have, then those of `parts` (its commands and its
// workspace menu's commands by key) for the ones still missing.
MeasureRibbonCommands defaultMeasureRibbonCommands(const MeasureEditorScreenParts& parts = {});

}  // namespace quillmark::primer
