#include "freeform/opening/plot_handoff_apply.h"

#include <stdexcept>
#include <string>

#include "freeform/document/project_decoding.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {
namespace {

PlotHandoffReader& readerSlot() {
    static PlotHandoffReader reader;
    return reader;
}

const char* const kSurveyKind = "qm_survey_file_to_freeform";

// The handed value as a load result; throws with the reason when it cannot be read.
PlotLoadResult readHandoff(const std::any& handoff) {
    if (const auto* survey = std::any_cast<SurveyPlotLoadResult>(&handoff)) return *survey;
    if (const auto* result = std::any_cast<PlotLoadResult>(&handoff)) return *result;
    const Json* map = std::any_cast<Json>(&handoff);
    if (map == nullptr) throw std::invalid_argument("unsupported hand-off value");
    if (!readerSlot()) throw std::runtime_error("no plot hand-off reader is installed");
    return readerSlot()(*map);
}

bool openHandedPlot(FreeformWorkspace& workspace, const PlotLoadResult& result) {
    if (!result.document) {
        const std::string error = result.error.toStdString();
        workspace.showError(error.empty() ? kNoHandedPlotMessage : error);
        return false;
    }
    DecodeResult decoded = decodeProjectDocument(*result.document, workspace.ids());
    if (!decoded.document) {
        throw std::runtime_error(decoded.error.value_or(kProjectDataInvalidMessage));
    }
    workspace.openProjectTab(loadedPlotName(result).toStdString());
    // A handed plot is meant to be divided and adjusted at once: its corners start unlocked.
    if (workspace.settings().pointsLocked) {
        workspace.updateSettings(
            [](WorkspaceSettings& settings) { settings.pointsLocked = false; });
    }
    workspace.loadDocument(std::move(*decoded.document), FreeformWorkflow::partition);
    // The imported record carries the default view (zoom 1 at the origin), which would leave the
    // plot at the canvas's top-left corner at whatever size it has: a handed plot opens fitted.
    workspace.fitToContentWhenSized();
    if (result.kind == QLatin1String(kSurveyKind)) {
        SurveyPlotLoadResult survey;
        static_cast<PlotLoadResult&>(survey) = result;
        workspace.showSuccess(surveyPlotLoadedNotice(survey).toStdString());
    } else if (const std::optional<QString> notice = plotLoadedNotice(result)) {
        workspace.showSuccess(notice->toStdString());
    }
    return true;
}

}  // namespace

void setPlotHandoffReader(PlotHandoffReader reader) {
    readerSlot() = std::move(reader);
}

bool applyReceivedPlot(FreeformWorkspace& workspace, const std::any& handoff) {
    try {
        return openHandedPlot(workspace, readHandoff(handoff));
    } catch (const std::exception& error) {
        workspace.showError(std::string(kHandedPlotFailurePrefix) + error.what());
    } catch (...) {
        workspace.showError(std::string(kHandedPlotFailurePrefix) + "unknown error");
    }
    return false;
}

}  // namespace quillmark::freeform
