#pragma once
// The editor's side of survey points after the import: the list panel with its count line,
// add and boundary buttons, the name-label switch, the two survey exports and one row per point;
// adding a point by typed coordinates and deleting one, each one undo step; showing or hiding the
// names on the drawing; and the survey points CSV the export writes.

#include <QString>
#include <QWidget>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/measure_document.h"
#include "primer_measure/document/measure_editor_state.h"
#include "primer_measure/survey/survey_point_names.h"

namespace quillmark::primer {

inline constexpr const char* kUndoAddSurveyPoint = "পয়েন্ট যোগ";
inline constexpr const char* kUndoDeleteSurveyPoint = "পয়েন্ট মুছুন";
inline constexpr const char* kUndoSurveyLabels = "পয়েন্টের নাম";
inline constexpr const char* kSurveyNamesShown = "পয়েন্টের নাম দেখানো হচ্ছে";
inline constexpr const char* kSurveyNamesHidden = "পয়েন্টের নাম লুকানো";
inline constexpr const char* kSurveyLabelsLayer = "SURVEY_LABELS";
inline constexpr const char* kNoSurveyPointsToExport = "জরিপের পয়েন্ট নেই";
// The panel lists at most this many points.
inline constexpr std::size_t kSurveyPanelRowLimit = 500;

// The CAD object list of a survey drawing: HEADER $INSUNITS 2 for feet (factor exactly 1), else
// 6; the layers SURVEY_POINTS (handle 1) and SURVEY_LABELS (handle 2); per point i a POINT
// (handle 100 + 2i, the elevation or 0 as z) and a TEXT with its id (handle 101 + 2i) 2 feet east
// and north of it, `labelHeightFt` high, both converted to the points' unit. The points and their
// texts are held as one run of packed records whose maps are exactly those records
// (kCadPlainMapFlag), and are written as those maps.
nlohmann::ordered_json surveyPointsAsCad(const std::vector<SurveyPoint>& points, double feetPerUnit,
                                         double labelHeightFt);

// The height of the points' names: the drawing style's "fontHeightFt" as the editor's style
// normaliser reads it (its default where the style has none or no positive number).
double surveyLabelHeightFt(const MeasureDocument& document);

// What the survey commands use from elsewhere; each may be left empty.
struct SurveyPointServices {
    // The CAD object list of the points for points, the feet per survey unit and the label height
    // in feet (surveyPointsAsCad when empty).
    std::function<nlohmann::ordered_json(const std::vector<SurveyPoint>&, double feetPerUnit,
                                         double labelHeightFt)>
        pointsAsCad;
    // The survey point import, started by the panel command while the project has no points.
    std::function<void(MeasureEditorState&)> importSurvey;
    // The export of a kind ("survey-csv", "dxf"); the editor's drawing export with the survey
    // points CSV writer when empty.
    std::function<void(MeasureEditorState&, const std::string& kind)> exportKind;
};

// The project map holds a list under "surveyPoints" (an empty list counts).
bool projectHasSurveyPoints(const MeasureDocument& document);
// "লোকাল ফুট" for a latitude and longitude import, else "মিটার" unless feet per pixel is 1, else
// "ফুট".
std::string surveyUnitLabel(const MeasureDocument& document);
// The id offered for a new point: one above the larger of the largest whole-number id (Bengali
// digits read too) and the number of ids, stepped past ids already in use.
std::string nextSurveyPointName(const std::vector<std::string>& ids);

// The texts of the new-point dialog.
struct NewSurveyPointFields {
    QString name;
    QString easting;
    QString northing;
    QString elevation;
    QString code;
};
// The point the fields describe, or the first error message.
std::variant<SurveyPoint, std::string> validateNewSurveyPoint(
    const NewSurveyPointFields& fields, const std::vector<SurveyPoint>& current);
// The fields the dialog starts with: the proposed name and the last point's easting and northing
// with six decimals.
NewSurveyPointFields newSurveyPointStart(const std::vector<SurveyPoint>& current);

// Stores the list under "surveyPoints" and, for a drawing generated from survey points (no
// "cadSourceDataUrl"), generates the drawing again with `pointsAsCad`, keeping the layer
// visibility and colours, the dark background and the reference bounds.
void storeSurveyPoints(MeasureEditorState& state, const std::vector<SurveyPoint>& points,
                       const SurveyPointServices& services = {});

// "পয়েন্ট যোগ": asks for one point and appends it as one undo step.
framework::Future<void> addSurveyPoint(MeasureEditorState& state,
                                       const SurveyPointServices& services = {});
// Removes every point with this id as one undo step; nothing when no point has it.
void deleteSurveyPoint(MeasureEditorState& state, const std::string& id,
                       const SurveyPointServices& services = {});
// Flips the visibility of the point names (the SURVEY_LABELS layer) as one undo step.
void toggleSurveyLabels(MeasureEditorState& state, const SurveyPointServices& services = {});

// The panel's elements, top to bottom (keys "survey-panel-summary", "survey-panel-add",
// "survey-panel-boundary", "survey-panel-names", "survey-panel-csv", "survey-panel-dxf",
// "survey-point-row-<i>" with "survey-point-delete-<i>", "survey-panel-more").
std::vector<QWidget*> surveyPointsPanelElements(MeasureEditorState& state,
                                                const std::function<void()>& redraw,
                                                const SurveyPointServices& services = {});
// "জরিপের পয়েন্ট": the panel in the editor's tool sheet, or the import without survey points.
framework::Future<void> openSurveyPointsPanel(MeasureEditorState& state,
                                              const SurveyPointServices& services = {});

// The survey points of the document as CSV: BOM, the header "PointID,Easting,Northing,Elevation,
// Description,Group,CRS,Unit" (",Latitude,Longitude" when a point has a latitude), one row of
// quoted fields per point, CR LF between lines. Throws the user message "জরিপের পয়েন্ট নেই"
// without points.
std::string writeSurveyPointsCsv(const MeasureDocument& document);

}  // namespace quillmark::primer
