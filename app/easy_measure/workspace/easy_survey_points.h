#pragma once
// Total-station and RTK points on the easy workspace: placing a read point file on the current
// sheet (centred in the view at the drawing's scale, to be dragged onto the map afterwards) or
// on a new blank sheet whose scale follows the spread of the points; the way back from local feet
// to the coordinates the file held; drawing a plot by tapping points; deleting and clearing
// points with undo; and the points written back out as a CSV file.
//
// The point file itself is read by the survey point reader (one reader for every tool); a file
// that is not a point file is refused with that reader's message and the workspace stays as it
// was.

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"
#include "shell/enums/easy_measure_enums.h"
#include "storage/files/file_picking.h"
#include "survey_points/survey_point_file.h"

class QWidget;

namespace quillmark::easy {

class EasyWorkspace;

using survey::ParsedPoint;
using survey::ParsedPointFile;

// ---- placement ----

// How a set of points fills a blank sheet.
struct SurveySheetFit {
    double feetPerPixel = 1;
    EasyPoint origin;
    double width = 0;
    double height = 0;
};

// The frame of a file placed with local (0, 0) at `origin`: the file's layout and unit, the
// source name, the first point's two coordinates as read (0 and 0 without points), no turn.
EasySurveyFrame surveyFrameFor(const ParsedPointFile& file, EasyPoint origin,
                               const std::string& source);
// Where local feet (x east, y north) land on the drawing: north is up the screen and the frame's
// turn applies about its origin.
EasyPoint surveyPointToDrawing(const EasySurveyFrame& frame, double x, double y,
                               double feetPerPixel);
// The points span 1,500 pixels along their longer side with a margin of 150, the most northern
// at the top; feet per pixel limited to 0.001..10,000 (1 when all points coincide).
SurveySheetFit fitPointsToSheet(const std::vector<ParsedPoint>& points);
// The file's points as drawing points through `frame`, in file order.
std::vector<EasySurveyPoint> surveyPointsThroughFrame(const ParsedPointFile& file,
                                                      const EasySurveyFrame& frame,
                                                      double feetPerPixel);

// Places the points on the current sheet, centred in the view (or on the content without a
// view size) at the drawing's scale; earlier survey points and their frame are replaced. One
// history entry.
void placeSurveyPoints(EasyWorkspaceModel& model, const ParsedPointFile& file,
                       const std::string& source);
// Replaces the workspace by a blank sheet holding only the points (maps closed, drawing
// emptied, history started afresh), then selects "pan" and fits the view.
void placeOnBlankSheet(EasyWorkspaceModel& model, const ParsedPointFile& file,
                       const std::string& source);

// The placement question: "current" or "blank", none when dismissed.
framework::Future<std::optional<std::string>> askSurveyPlacement(QWidget* context, bool hasMaps,
                                                                 bool hasSurveyPoints);

// The whole placement flow of a read file, from the menu or handed in: the review sheet (swap,
// unit), the question (skipped on an empty workspace), the placement, its hint; with maps present
// the alignment tool follows, otherwise the offer to make a plot of the points.
framework::Future<void> placeImportedSurveyPoints(EasyWorkspace& workspace, ParsedPointFile file,
                                                  const std::string& source);

// ---- import ----

inline constexpr const char* kSurveyFileOpenFailed = "ফাইলটি খোলা যায়নি। আবার চেষ্টা করুন।";

// The MIME types a point file is picked with.
const std::vector<std::string>& easySurveyPointFileTypes();

// The file name up to its first ".".
std::string surveyFileStem(const std::string& name);

// The compact alert of a file that could not be read ("easy-survey-error"): the message, an
// example of a correct file and "ঠিক আছে".
framework::Future<void> showEasySurveyFileError(
    QWidget* context, const QString& message = QString::fromUtf8(survey::kNotSurveyFileMessage));

struct PickedSurveyFile {
    std::string name;
    ParsedPointFile parsed;
};

// Picks a point file (through the screen's file choice) and reads it; a refused or unreadable
// file shows the alert and answers none, as does a cancelled choice.
framework::Future<std::optional<PickedSurveyFile>> pickSurveyFile(EasyWorkspace& workspace);
// Picks, reads and places a point file. Completes when done.
framework::Future<void> importSurveyFile(EasyWorkspace& workspace);

// ---- plots from points ----

// Starts drawing a plot by tapping survey points (at least three needed; a plot being drawn in
// another tool must be finished first).
void startSurveyPlot(EasyWorkspace& workspace);

// The survey point under a tap (36 screen pixels) added as the next corner of the plot being
// drawn; the first corner again closes a plot of three or more; a corner already taken is a
// duplicate.
EasySurveyPlotTap pickSurveyPointForPlot(EasyWorkspaceModel& model, EasyPoint point);
// Runs the pick and answers it: a hint for a miss or a duplicate, the plot's name dialog for a
// close. Completes when that dialog is done.
framework::Future<void> surveyPlotTap(EasyWorkspace& workspace, EasyPoint point);

// ---- removing points ----

// Removes the point (nothing for an index outside the list), drops the point pick and records
// "পয়েন্ট মুছুন".
void deleteSurveyPoint(EasyWorkspaceModel& model, int index);
// Removes every survey point (the frame stays) and, in the survey plot tool, the plot being
// drawn; records "সব সার্ভে পয়েন্ট মুছুন". False (nothing done) without points.
bool clearSurveyPoints(EasyWorkspaceModel& model);

// ---- coordinates as in the file ----

// A point's coordinates as the file held them: north (or latitude), east (or longitude) and the
// elevation in the file's unit (metres for latitude and longitude).
struct SurveyFileCoordinates {
    double north = 0;
    double east = 0;
    std::optional<double> z;
};
SurveyFileCoordinates surveyFileCoordinates(const EasySurveyFrame& frame, std::optional<double> z,
                                            double x, double y);

// ---- points typed by hand ----

// Feet in one unit of a frame: 1 for "foot", else (metres) 3.280839895.
double surveyUnitFeet(const std::string& unit);
// The next point number: one above the largest whole-number id (Bengali digits read too), or
// the count of points plus one when no id is a number of at least 1.
std::string nextSurveyPointNumber(const std::vector<EasySurveyPoint>& points);
// Feet east and north of the frame's reference point for the two coordinates in the order the
// dialog shows them (northing then easting, or latitude then longitude).
EasyPoint surveyOffsetFeet(const EasySurveyFrame& frame, double first, double second);
// The drawing's survey frame; a new one ("pnezd", "foot", reference 0 and 0, origin at the map
// point under the view's centre or at the content's centre) is stored when there is none.
EasySurveyFrame& surveyFrameOrDefault(EasyWorkspaceModel& model);
// Adds a point `east` and `north` feet from the reference point (id: trimmed, or the next
// number when empty) as one undo step "পয়েন্ট যোগ".
EasySurveyPoint addSurveyPoint(EasyWorkspaceModel& model, const std::string& id,
                               const std::string& code, std::optional<double> elevation,
                               double east, double north);

// ---- CSV ----

// The header and one CRLF-ended row per point in the file's coordinates ("Point,Northing,
// Easting,Elevation,Code", or Latitude and Longitude for a latitude and longitude frame).
std::string writeEasySurveyPointsCsv(const std::vector<EasySurveyPoint>& points,
                                     const std::optional<EasySurveyFrame>& frame);
// "<project name>-points.csv" with characters that file names cannot hold replaced.
std::string surveyPointsCsvFileName(const std::string& projectName);
// Saves the points as CSV; a hint without points or when the save fails.
framework::Future<void> exportSurveyPointsCsv(EasyWorkspaceModel& model, ReportSaver saver = {});

}  // namespace quillmark::easy
