#pragma once
// Side records of a Freeform workspace that the canvas tools share: the snap preview the canvas
// shows under the pointer, and the survey points of the document cached per revision. Each is
// attached to the workspace on first use and lives as long as it.

#include <optional>
#include <string>
#include <vector>

#include "freeform/export/export_geometry.h"
#include "freeform/workspace/workspace_types.h"
#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

struct ProjectDocument;

inline constexpr const char* kSnapPreviewAttachment = "freeform-snap-preview";
inline constexpr const char* kSurveyPointsAttachment = "survey-files";

// What a pointer would snap to: the point and the kind of snap ("vertex", "mid", ...).
struct SnapTarget {
    CanvasPoint point;
    std::string kind;
};

// The snap hint under the pointer: the target (when the pointer is near one) and the pointer.
struct SnapPreview {
    std::optional<SnapTarget> target;
    std::optional<CanvasPoint> pointer;
};

SnapPreview& snapPreviewOf(FreeformWorkspace& workspace);
// Sets the target and the pointer position to none.
void clearSnapPreview(SnapPreview& preview);
// When the preview holds a target or a pointer: clears it and repaints the canvas.
void dropSnapPreview(FreeformWorkspace& workspace);

struct SurveyPointsCache {
    std::int64_t revision = -1;
    std::vector<SurveyReferencePoint> points;
};

SurveyPointsCache& surveyPointsOf(FreeformWorkspace& workspace);
// The survey reference points of the document (`readSurveyReferencePoints`), read again only
// when the revision has moved on.
const std::vector<SurveyReferencePoint>& cachedSurveyPoints(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
