#pragma once
// Side records of a Freeform workspace that the canvas tools share: the snap preview the canvas
// shows under the pointer, and the survey points of the document cached per revision. Each is
// attached to the workspace on first use and lives as long as it.

#include <optional>
#include <string>
#include <vector>

#include "freeform/document/json_field_reader.h"
#include "freeform/workspace/workspace_types.h"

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

// A surveyed reference point carried along in the document under "surveyPoints". The item itself
// is kept so that the survey tools can read the keys they alone give a meaning to.
struct SurveyPointRecord {
    std::string id;
    double easting = 0;
    double northing = 0;
    Json item;
};

// The readable items of the document's "surveyPoints" list: objects with a text or number "id"
// and numeric "easting" and "northing". No list gives none.
std::vector<SurveyPointRecord> readSurveyPointRecords(const ProjectDocument& document);

struct SurveyPointsCache {
    std::int64_t revision = -1;
    std::vector<SurveyPointRecord> points;
};

SurveyPointsCache& surveyPointsOf(FreeformWorkspace& workspace);
// The survey points of the document, read again only when the revision has moved on.
const std::vector<SurveyPointRecord>& cachedSurveyPoints(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
