#pragma once
// A total-station or RTK point file as a new survey drawing of the advanced editor: the file is
// picked and read, new work replaces an open drawing only when the user says so, the project is
// named, the columns are confirmed in the import dialog, and the points become the editor's CAD
// drawing (a point and its name per survey point, on their own two layers). The project is then
// saved and the user is offered to join the points, in an order they pick, into the boundary
// plot; declining leaves the draw tool on with a hint to draw the boundary by hand.

#include <QString>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "primer_measure/document/store_names.h"
#include "primer_measure/survey/survey_point_names.h"
#include "storage/files/file_picking.h"
#include "storage/primer_store/survey_boundary.h"
#include "survey_points/point_import.h"
#include "survey_points/point_table.h"
#include "survey_points/survey_point_file.h"

class QWidget;

namespace quillmark::primer {

class MeasureEditorState;

inline constexpr const char* kNotSurveyFileTitle = "জরিপের ফাইল নয়";
inline constexpr const char* kDrawSurveyBoundaryHint =
    "নিজে প্লট আঁকুন · পয়েন্টে ক্রমে ট্যাপ করুন, প্রথম পয়েন্টে ফিরে প্লট বন্ধ করুন";
// The project name offered when neither a file nor a given name has one.
inline constexpr const char* kDefaultSurveyProjectName = "জরিপ";

// The editor's answer to a file that is not a point file ("survey-not-survey-file"): a red error
// mark, "জরিপের ফাইল নয়", the reader's standard message (with the reader's reason under it when
// it gave one, "survey-not-survey-file-detail") and one filled "ঠিক আছে"
// ("survey-not-survey-file-ok"). Completes when it has closed; at once without a navigator.
framework::Future<void> showNotSurveyFileDialog(QWidget* context, const std::string& detail = {});

// The project name offered for an import: the picked file's name up to its last "."; else the
// given name without its last extension; "জরিপ" when that leaves nothing.
std::string surveyProjectNameFor(const std::optional<storage::PickedFile>& file,
                                 const std::optional<std::string>& givenName);

// What an import installs.
struct MeasureSurveyInstall {
    std::vector<SurveyPoint> points;
    double feetPerUnit = 1;
    std::string name;
    std::string crs;
    std::string summary;
    std::optional<std::string> givenName;
    std::optional<storage::PickedFile> file;
    // The layout's name of the point file read ("pnezd", "latLon", ...), when one was read.
    std::optional<std::string> layoutName;
    double labelHeightFt = 2.5;
};

// The status line after an import: the summary (else the point count in Bengali digits +
// "টি পয়েন্ট"), then ` · "সীমানা" দিয়ে ক্রমে প্লট বানান`.
QString surveyImportedStatus(const std::string& summary, std::size_t pointCount);

// Makes the imported points the editor's project in one state update: the CAD drawing of the
// points (its stored form), no map layers, no items or drafts, the grid off, the survey keys of
// the project map, the feet per pixel of the file's unit, the project's name, the pan tool, an
// empty history and selection, no stored document, no open panel, and the status line.
// The map layers must have been released before.
void applyMeasureSurveyImport(MeasureEditorState& state, const MeasureSurveyInstall& install);

// What the import uses from the rest of the editor; each may be left empty.
struct MeasureSurveyImportServices {
    // Picks the point file (the file chooser with "text/*" and "application/octet-stream").
    std::function<framework::Future<std::optional<storage::PickedFile>>()> pickFile;
    // Confirms the columns, unit and CRS (the point import dialog).
    std::function<framework::Future<std::optional<survey::PointImportResult>>(
        QWidget* context, std::optional<survey::ParsedPointTable> table,
        survey::ParsedPointFile parsed, std::optional<std::vector<std::uint8_t>> bytes)>
        importDialog;
    // Asks for the project's name (askNewMeasureProjectName, which also secures the folder).
    std::function<framework::Future<std::optional<std::string>>(const QString& initial)> askName;
    // Releases the live map sources of the editor's layers (the layers are only dropped when
    // empty).
    std::function<void(MeasureEditorState&)> releaseMaps;
    // Saves the new project under its name (saveMeasureProjectNamed).
    std::function<framework::Future<bool>(const std::string& name)> saveNamed;
    // The point-order chooser: by hand (a choice without an order), the points of a proposed
    // plot in boundary order, or none when dismissed (the chooser of the survey import, which
    // asks "প্লট কীভাবে তৈরি করবেন?" and shows the proposals).
    std::function<framework::Future<std::optional<BoundaryChoice>>(
        QWidget* context, const std::vector<std::string>& labels,
        const std::vector<std::string>& ids, const std::vector<PlanePoint>& positions)>
        chooseBoundary;
};

// After an import, with a CAD drawing and at least 3 survey points: the point-order chooser with
// the points' descriptions, ids and positions (easting and northing times the feet per pixel, 1
// when that is not above 0). An order becomes the boundary plot (after the outline check); "by
// hand" selects the draw tool with the draw-by-hand hint; dismissing changes nothing.
framework::Future<void> offerMeasureSurveyBoundary(
    MeasureEditorState& state, const MeasureSurveyImportServices& services = {});

// The whole import. With `parsed` the file is not read again (`file` may still give its bytes);
// without both a file is picked. Completes with true when the points were installed; nothing
// changes when the user cancels a step or the editor leaves the screen meanwhile.
framework::Future<bool> importMeasureSurveyPoints(
    MeasureEditorState& state, MeasureSurveyImportServices services = {},
    std::optional<survey::ParsedPointFile> parsed = std::nullopt,
    std::optional<std::string> name = std::nullopt,
    std::optional<storage::PickedFile> file = std::nullopt);

}  // namespace quillmark::primer
