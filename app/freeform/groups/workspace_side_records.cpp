#include "freeform/groups/workspace_side_records.h"

#include <cmath>

#include "freeform/document/project_document.h"
#include "freeform/workspace/freeform_workspace.h"

namespace quillmark::freeform {

SnapPreview& snapPreviewOf(FreeformWorkspace& workspace) {
    return workspace.attachment<SnapPreview>(kSnapPreviewAttachment);
}

void clearSnapPreview(SnapPreview& preview) {
    preview.target.reset();
    preview.pointer.reset();
}

void dropSnapPreview(FreeformWorkspace& workspace) {
    SnapPreview& preview = snapPreviewOf(workspace);
    if (!preview.target && !preview.pointer) return;
    clearSnapPreview(preview);
    workspace.repaint().notifyListeners();
}

namespace {

std::optional<SurveyPointRecord> surveyPointFrom(const Json& item) {
    if (!item.is_object()) return std::nullopt;
    const auto id = item.find("id");
    const auto easting = item.find("easting");
    const auto northing = item.find("northing");
    if (id == item.end() || easting == item.end() || northing == item.end()) return std::nullopt;
    if (!easting->is_number() || !northing->is_number()) return std::nullopt;
    SurveyPointRecord point;
    if (id->is_string()) {
        point.id = id->get<std::string>();
    } else if (id->is_number_integer()) {
        point.id = id->dump();
    } else if (id->is_number()) {
        point.id = id->dump();
    } else {
        return std::nullopt;
    }
    point.easting = easting->get<double>();
    point.northing = northing->get<double>();
    if (!std::isfinite(point.easting) || !std::isfinite(point.northing)) return std::nullopt;
    point.item = item;
    return point;
}

}  // namespace

std::vector<SurveyPointRecord> readSurveyPointRecords(const ProjectDocument& document) {
    std::vector<SurveyPointRecord> points;
    const auto list = document.unknownKeys.find("surveyPoints");
    if (list == document.unknownKeys.end() || !list->is_array()) return points;
    for (const Json& item : *list) {
        if (auto point = surveyPointFrom(item)) points.push_back(std::move(*point));
    }
    return points;
}

SurveyPointsCache& surveyPointsOf(FreeformWorkspace& workspace) {
    return workspace.attachment<SurveyPointsCache>(kSurveyPointsAttachment);
}

const std::vector<SurveyPointRecord>& cachedSurveyPoints(FreeformWorkspace& workspace) {
    SurveyPointsCache& cache = surveyPointsOf(workspace);
    if (cache.revision != workspace.revision()) {
        cache.points = readSurveyPointRecords(workspace.document());
        cache.revision = workspace.revision();
    }
    return cache.points;
}

}  // namespace quillmark::freeform
