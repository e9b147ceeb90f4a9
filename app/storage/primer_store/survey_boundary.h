#pragma once
// What the advanced editor's survey import shares with the easy workspace's: the survey points of
// the project map, where a boundary order lies on the canvas, the polygon check of a boundary
// about to become a plot, the new-work question, and the installation of imported points as the
// editor's project.

#include <QString>
#include <QWidget>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/primer_store/measure_saving.h"
#include "storage/primer_store/polygon_check.h"
#include "survey_points/survey_points.h"

namespace quillmark::primer_store {

inline constexpr const char* kBoundaryName = "জরিপের সীমানা";
inline constexpr const char* kBoundaryInvalid = "সীমানার ক্রমে ছেদ বা ভুল আছে। পয়েন্টের ক্রম ঠিক করুন।";

// The point-order chooser's answer: no order means "draw it by hand".
struct BoundaryChoice {
    std::optional<std::vector<int>> order;
};

// The survey points of the editor's project map ("surveyPoints").
std::vector<survey::SurveyPoint> surveyPoints(const MeasureEditor& editor);

// What a boundary chooser is shown of the survey points: their descriptions, ids and drawing
// positions (feet over the drawing's feet per pixel, 1 when it has none).
struct BoundaryChoiceInput {
    std::vector<std::string> labels;
    std::vector<std::string> ids;
    std::vector<PlanePoint> positions;
};
BoundaryChoiceInput boundaryChoiceInput(const std::vector<survey::SurveyPoint>& points,
                                        double feetPerPixel);

// The dialog "নতুন কাজ খুলবেন?"; true only for "নতুন কাজ খুলুন". Control keys "new-work-dialog",
// "new-work-back", "new-work-open".
framework::Future<bool> confirmOpenNewWork(const MeasureEditorPtr& editor);

// What installs an imported survey as the editor's new project.
struct SurveyProjectInstall {
    nlohmann::ordered_json cadDrawing;
    std::vector<survey::SurveyPoint> points;
    double feetPerUnit = 1;
    std::string name;
    std::string crs;
    std::string summary;
    std::optional<std::string> sourceName;  // the given name
    std::optional<storage::PickedFile> file;
    std::optional<std::string> layoutName;
};
void installSurveyProject(MeasureEditor& editor, const SurveyProjectInstall& install);

// The boundary points on the canvas for `order`: (easting − the smallest x + 40, the largest y −
// northing + 40) with the drawing's reference bounds; none when an index is out of range.
std::optional<PlaneRing> boundaryPoints(const MeasureEditor& editor,
                                        const std::vector<survey::SurveyPoint>& points,
                                        const std::vector<int>& order);

// The polygon check of a boundary about to become a plot: answers true for an outline that may be
// kept. A failed check and a crossing order are told on the widget `view` gives, unless `shown`
// says the screen went away meanwhile (then false, nothing shown). `inspect` empty: the native or
// in-process check.
framework::Future<bool> confirmBoundaryOutline(
    const PlaneRing& ring,
    const std::function<framework::Future<PolygonInspection>(PlaneRing)>& inspect,
    std::function<bool()> shown, std::function<QWidget*()> view);

}  // namespace quillmark::primer_store
