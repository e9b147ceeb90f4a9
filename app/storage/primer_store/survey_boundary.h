#pragma once
// A total-station or RTK point file as a new measuring project: the points drawn as a CAD layer,
// the project named and saved, then the offer to join chosen points, in order, into a boundary
// plot whose outline must pass the polygon check. The point-file reader, the column-mapping
// dialog, the point-order chooser and the CAD layer of the points belong to other parts of the
// editor and come in as services.

#include <QString>
#include <QWidget>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/polygon_check.h"
#include "storage/files/file_picking.h"
#include "storage/primer_store/measure_saving.h"
#include "survey_points/survey_points.h"

namespace quillmark::primer {

inline constexpr const char* kBoundaryName = "জরিপের সীমানা";
inline constexpr const char* kBoundaryInvalid = "সীমানার ক্রমে ছেদ বা ভুল আছে। পয়েন্টের ক্রম ঠিক করুন।";

// A parsed point file as the reader hands it on (its layout's name; the rest is the reader's).
struct ParsedPointFile {
    std::string layoutName;
    nlohmann::ordered_json data;
};

// What the column-mapping dialog answers.
struct SurveyImportResult {
    std::vector<SurveyPoint> points;
    double feetPerUnit = 1;  // 1 for feet
    std::string crs;
    std::string summary;
};

// The point-order chooser's answer: no order means "draw it by hand".
struct BoundaryChoice {
    std::optional<std::vector<int>> order;
};

struct SurveyBoundaryServices {
    std::function<framework::Future<std::optional<storage::PickedFile>>()> pickFile;
    std::function<framework::Future<ParsedPointFile>(const storage::PickedFile&)> readPointFile;
    // The point table of a file; none when it does not read as one.
    std::function<std::optional<nlohmann::ordered_json>(const storage::PickedFile&)>
        parsePointTable;
    std::function<framework::Future<std::optional<SurveyImportResult>>(
        QWidget* context, const std::optional<nlohmann::ordered_json>& table,
        const ParsedPointFile& parsed, const std::optional<storage::PickedFile>& file)>
        importDialog;
    // The CAD drawing of the points (points and labels), with the label height in feet.
    std::function<nlohmann::ordered_json(const std::vector<SurveyPoint>&, double feetPerUnit,
                                         double labelHeightFt)>
        pointsAsCad;
    std::function<framework::Future<void>(QWidget* context)> notSurveyFileDialog;
    std::function<framework::Future<std::optional<BoundaryChoice>>(
        const std::vector<std::string>& labels, const std::vector<std::string>& ids,
        const std::vector<PlanePoint>& positions)>
        chooseBoundary;
    std::function<void()> zoomToFit;
    // The outline check (inspectBoundary when empty).
    std::function<framework::Future<PolygonInspection>(PlaneRing)> inspect;
};

// The survey points of the editor's project map ("surveyPoints").
std::vector<SurveyPoint> measureSurveyPoints(const MeasureEditor& editor);

// What a boundary chooser is shown of the survey points: their descriptions, ids and drawing
// positions (feet over the drawing's feet per pixel, 1 when it has none).
struct BoundaryChoiceInput {
    std::vector<std::string> labels;
    std::vector<std::string> ids;
    std::vector<PlanePoint> positions;
};
BoundaryChoiceInput boundaryChoiceInput(const std::vector<SurveyPoint>& points,
                                        double feetPerPixel);

// The dialog "নতুন কাজ খুলবেন?"; true only for "নতুন কাজ খুলুন". Control keys "new-work-dialog",
// "new-work-back", "new-work-open".
framework::Future<bool> confirmInMeasureEditor(const MeasureEditorPtr& editor);

// What installs an imported survey as the editor's new project.
struct SurveyProjectInstall {
    nlohmann::ordered_json cadDrawing;
    std::vector<SurveyPoint> points;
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
                                        const std::vector<SurveyPoint>& points,
                                        const std::vector<int>& order);

// Adds the boundary (a plot after the outline check, a line without it). True when added.
framework::Future<bool> applySurveyBoundary(const MeasureEditorPtr& editor,
                                            const std::vector<int>& order,
                                            const std::vector<SurveyPoint>& points,
                                            const SurveyBoundaryServices& services,
                                            bool check = true);

// The polygon check of a boundary about to become a plot: answers true for an outline that may be
// kept. A failed check and a crossing order are told on the widget `view` gives, unless `shown`
// says the screen went away meanwhile (then false, nothing shown). `inspect` empty: the native or
// in-process check.
framework::Future<bool> confirmBoundaryOutline(
    const PlaneRing& ring,
    const std::function<framework::Future<PolygonInspection>(PlaneRing)>& inspect,
    std::function<bool()> shown, std::function<QWidget*()> view);

// The boundary step after an import.
framework::Future<void> offerSurveyBoundary(const MeasureEditorPtr& editor,
                                            const SurveyBoundaryServices& services);

// The whole import; completes when done or abandoned.
framework::Future<void> importSurveyIntoMeasureEditor(
    const MeasureEditorPtr& editor, const SurveyBoundaryServices& services,
    std::optional<ParsedPointFile> parsed = std::nullopt,
    std::optional<std::string> name = std::nullopt,
    std::optional<storage::PickedFile> file = std::nullopt);

}  // namespace quillmark::primer
