/*
 * Reaches the records through fixed attachment names, so callers holding the same workspace share
 * one snap preview and one survey cache.
 */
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
    // Leaves early on an empty preview, which spares the canvas a repaint that would change
    // nothing.
    if (!preview.target && !preview.pointer) return;
    clearSnapPreview(preview);
    workspace.repaint().notifyListeners();
}

SurveyPointsCache& surveyPointsOf(FreeformWorkspace& workspace) {
    return workspace.attachment<SurveyPointsCache>(kSurveyPointsAttachment);
}

const std::vector<SurveyReferencePoint>& cachedSurveyPoints(FreeformWorkspace& workspace) {
    SurveyPointsCache& cache = surveyPointsOf(workspace);
    // The revision is stored after the read, so a read that throws is tried again on the next
    // call. A later refresh replaces the contents behind the returned reference.
    if (cache.revision != workspace.revision()) {
        cache.points = readSurveyReferencePoints(workspace.document());
        cache.revision = workspace.revision();
    }
    return cache.points;
}

}  // namespace quillmark::freeform
