#pragma once
// Shared by the opening tests: written project documents, autosave entries put straight into a
// memory store, and plot hand-offs as the other tools deliver them.

#include <cstdint>
#include <string>

#include "freeform/document/project_document.h"
#include "freeform/store/project_store.h"
#include "shell/common/json_text.h"
#include "storage/handoffs/plot_load_notice.h"
#include "tests/app/freeform/project/project_test_support.h"

namespace quillmark::testing {

// A written project document: a square of `size` feet, drawn and solved.
inline Json writtenProject(const std::string& projectId, const std::string& dag = "",
                           double size = 20) {
    freeform::ProjectDocument document;
    document.projectId = projectId;
    document.mainPlotDagNumber = dag;
    document.points = {point(0, 0), point(size, 0), point(size, size), point(0, size)};
    for (const auto& p : document.points) document.exactPoints.emplace_back(p);
    return freeform::projectDocumentToJson(document);
}

inline std::string autosaveText(std::int64_t savedAt, const Json& data) {
    return "{\"savedAt\":" + std::to_string(savedAt) + ",\"data\":" + encodeJsonText(data) + "}";
}

inline PlotLoadResult handedPlot(
    const std::string& projectId, const QString& title,
    const QString& kind = QStringLiteral("qm_land_measurement_to_freeform")) {
    PlotLoadResult result;
    result.document = writtenProject(projectId);
    result.kind = kind;
    result.title = title;
    result.plotCount = 1;
    return result;
}

inline std::vector<std::string> tabTitles(const FreeformWorkspace& workspace) {
    std::vector<std::string> titles;
    for (const auto& tab : workspace.tabs().tabs()) titles.push_back(tab.title);
    return titles;
}

}  // namespace quillmark::testing
