#pragma once
// The mouza plot sheet of the drawing phase while plots are traced on a mouza map: a long press
// on a traced plot's corner shows its angle and offers to delete the point; one on a traced
// plot's line offers a new point there. Each change is one undo step, after which the plot's
// area and measurements are worked out again from its points.

#include <optional>
#include <string>

#include "freeform/geometry/geometry_names.h"
#include "freeform/sheets/object_sheet.h"
#include "geometry/plane_point.h"

namespace quillmark::freeform {

struct MouzaPlot;
struct ProjectDocument;

// Pick radii in screen pixels (mouse / touch).
inline constexpr double kMouzaVertexPickMouse = 25;
inline constexpr double kMouzaVertexPickTouch = 34;
inline constexpr double kMouzaLinePickMouse = 14;
inline constexpr double kMouzaLinePickTouch = 24;

inline constexpr const char* kMouzaCornerTitle = "Corner angle";
inline constexpr const char* kMouzaGripHint = "সবুজ grip ধরে corner সরান";
inline constexpr const char* kMouzaPointDeleteLabel = "Point ডিলিট করুন";
inline constexpr const char* kMouzaPointAddLabel = "নতুন point যোগ করুন";
inline constexpr const char* kMouzaPointDeleted = "মৌজা plot-এর point ডিলিট হয়েছে।";
inline constexpr const char* kMouzaPointTooFew = "Closed plot-এ সর্বনিম্ন ৩টি point প্রয়োজন।";
inline constexpr const char* kMouzaPointAdded = "মৌজা plot-এর লাইনে নতুন point যোগ হয়েছে।";

inline constexpr const char* kMouzaPointDeleteKey = "mouza-point-delete";
inline constexpr const char* kMouzaPointAddKey = "mouza-point-add";

struct MouzaVertexHit {
    int plot = 0;
    int vertex = 0;
    double distance = 0;
};
// The nearest vertex of any mouza plot within `radius` of p (among equal distances the later
// plot and vertex win); none when none is that near.
std::optional<MouzaVertexHit> nearestMouzaVertex(const ProjectDocument& document, PlanePoint p,
                                                 double radius);

struct MouzaLineHit {
    int plot = 0;
    int side = 0;  // from point `side` to the next one, the last side closing the outline
    PlanePoint foot;
    double distance = 0;
};
// The nearest foot of p on a side of any mouza plot within `radius`. Sides shorter than 1e-6 are
// skipped and a foot counts only strictly between 2 % and 98 % of its side; among equal
// distances the later one wins.
std::optional<MouzaLineHit> nearestMouzaLinePoint(const ProjectDocument& document, PlanePoint p,
                                                  double radius);

// The inner angle at `vertex` from the plot's stored measurements, or from its outline when it
// has none; none when the measurements have no angle for that vertex.
std::optional<double> mouzaCornerAngle(const MouzaPlot& plot, int vertex);

// Area and measurements worked out again from the plot's points.
void recomputeMouzaPlot(MouzaPlot& plot);

// The edits behind the sheet's actions; they find the plot again by id (by index when it has
// none) when they run.
void deleteMouzaPoint(FreeformWorkspace& workspace, int plotIndex,
                      const std::optional<std::string>& plotId, int vertex);
void addMouzaPoint(FreeformWorkspace& workspace, int plotIndex,
                   const std::optional<std::string>& plotId, int side, PlanePoint at);

// The provider's answer: only in the drawing phase with the document's mouza trace mode on. A
// corner under the pointer becomes the selected traced vertex.
std::optional<ObjectSheet> mouzaPlotSheetAt(FreeformWorkspace& workspace,
                                            const CanvasPointerEvent& event);

}  // namespace quillmark::freeform
