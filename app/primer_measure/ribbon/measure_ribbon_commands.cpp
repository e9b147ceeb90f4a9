/*
 * Builds the set of commands behind the ribbon's buttons by filling slots from three sources in a
 * fixed order. The functions of the editor's libraries are assigned first, then the screen's
 * commands and last the workspace menu's commands go into slots that are still empty. The order of
 * the calls is therefore the order of precedence. A slot that no source fills stays empty, and its
 * button is left out of the panel.
 */
#include "primer_measure/ribbon/measure_ribbon_commands.h"

#include <type_traits>
#include <utility>

#include "primer_measure/cadedit/measure_cad_edits.h"
#include "primer_measure/cadedit/measure_selection_scale.h"
#include "primer_measure/document/let_run.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/handoff/pm_freeform_handoff.h"
#include "primer_measure/handoff/pm_send_print_desk.h"
#include "primer_measure/partition/auto_dimensions.h"
#include "primer_measure/partition/plot_cut.h"
#include "primer_measure/partition/plot_partition.h"
#include "primer_measure/report/plot_export_sheet.h"
#include "primer_measure/screen/measure_cad_text_picker.h"
#include "primer_measure/taps/measure_finish_draft.h"
#include "storage/primer_store/measure_saving.h"

namespace quillmark::primer {

namespace {

// Writes only into an empty slot and only from a command that is set, so an earlier source is kept
// and an empty one changes nothing.
void fillFrom(MeasureCommand& slot, const MeasureCommand& given) {
    if (!slot && given) slot = given;
}

void fillFrom(MeasureFlagCommand& slot,
              const std::function<void(MeasureEditorState&, bool)>& given) {
    if (!slot && given) slot = given;
}

// Looks the key up with find, so a menu without that key is no error and the slot stays as it was.
void fillFromMenu(MeasureCommand& slot, const MeasureEditorScreenParts& parts, const char* key) {
    auto it = parts.menuCommands.find(key);
    if (it != parts.menuCommands.end()) fillFrom(slot, it->second);
}

}  // namespace

MeasureRibbonCommands defaultMeasureRibbonCommands(const MeasureEditorScreenParts& parts) {
    // Library functions that return a future are handed to letRun, because a button's click does
    // not wait for a result. Each lambda takes the state as its argument and captures nothing, so
    // one set of commands is not tied to one editor.
    MeasureRibbonCommands c;

    // What the editor's libraries already do.
    c.scaleSelection = [](MeasureEditorState& s) { letRun(scaleMeasureSelection(s)); };
    c.deleteSelection = [](MeasureEditorState& s) { deleteMeasureSelection(s); };
    c.editCadText = [](MeasureEditorState& s) { letRun(editMeasureCadText(s)); };
    c.saveProject = [](MeasureEditorState& s) { letRun(saveMeasureProject(s.editorPtr(), false)); };
    c.saveProjectAs = [](MeasureEditorState& s) {
        letRun(saveMeasureProject(s.editorPtr(), true));
    };
    c.finishDraft = [](MeasureEditorState& s) { letRun(finishDraft(s)); };
    c.openAutoDimensions = [](MeasureEditorState& s) { letRun(autoDimension(s)); };
    // The flag goes through unchanged: the ribbon passes false for division by ratio and true for
    // division by area.
    c.askDivision = [](MeasureEditorState& s, bool fixedArea) {
        letRun(openPartitionDialog(s, fixedArea));
    };
    c.startManualCut = [](MeasureEditorState& s) { startManualCut(s); };
    c.sendPlotsToFreeform = [](MeasureEditorState& s) {
        letRun(sendPlotsToFreeform(s.editorPtr()));
    };
    c.sendSelectionToPrintDesk = [](MeasureEditorState& s) {
        letRun(sendSelectionToPrintDesk(s.editorPtr()));
    };
    c.exportPlotDxf = [](MeasureEditorState& s) {
        letRun(plotreport::exportPlotCoordinates(s.editorPtr(),
                                                 plotreport::CoordinateExportKind::dxf));
    };

    // What the screen was given.
    const MeasureEditorCommands& screen = parts.commands;
    // The screen's commands come before the menu's. If both offer the survey points, for example,
    // showSurveyPoints gets the screen's command here and the later menu call with "surveyPoints"
    // finds the slot taken.
    fillFrom(c.cancelOnEscape, screen.escape);
    fillFrom(c.enterBendTool, screen.startBend);
    fillFrom(c.placeSymbols, screen.chooseSymbol);
    fillFrom(c.addMapFromFile, screen.addMapFromFile);
    fillFrom(c.addMapFromCloud, screen.addMapFromCloud);
    fillFrom(c.editCadText, screen.editCadText);
    fillFrom(c.showLayerSheet, screen.showLayerSheet);
    fillFrom(c.showSurveyPoints, screen.showSurveyPoints);
    fillFrom(c.plotFromSurveyOrder, screen.boundaryFromSurveyPoints);
    fillFrom(c.showMapPanel, screen.showMapAdjustSheet);
    fillFrom(c.styleSheet, screen.styleSheet);

    // The workspace menu's commands of the same meaning.
    fillFromMenu(c.quickSelect, parts, "quickSelect");
    // The keys must match those of the screen's menu map exactly; a key that differs silently
    // leaves the slot without a menu command.
    fillFromMenu(c.saveProject, parts, "save");
    fillFromMenu(c.saveProjectAs, parts, "saveAs");
    fillFromMenu(c.importSurveyFile, parts, "surveyImport");
    fillFromMenu(c.plotFromSurveyOrder, parts, "surveyBoundary");
    fillFromMenu(c.showSurveyPoints, parts, "surveyPoints");
    fillFromMenu(c.toggleSurveyPointNames, parts, "surveyLabels");
    fillFromMenu(c.sendPlotsToFreeform, parts, "freeform");
    fillFromMenu(c.startManualCut, parts, "partCut");
    fillFromMenu(c.exportReport, parts, "partReport");
    fillFromMenu(c.showExportMenu, parts, "export");
    fillFromMenu(c.showSelectionProperties, parts, "properties");
    fillFromMenu(c.showDimStyleSheet, parts, "dimstyle");
    return c;
}

}  // namespace quillmark::primer
