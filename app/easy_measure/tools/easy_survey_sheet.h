#pragma once
// The survey point dialogs of the easy workspace: the information sheet of one point (its
// coordinates as the point file held them, its offsets from the first point, and its deletion),
// the sheet of survey point actions with the menu that runs the chosen one, and the choice of
// the labels shown beside the points.

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/workspace/easy_survey_points.h"
#include "framework/future.h"

class QWidget;

namespace quillmark::easy {

class EasyWorkspace;

// What the information sheet of one point shows.
struct SurveyPointSheetInput {
    EasySurveyPoint point;
    std::optional<EasySurveyFrame> frame;
    // Writes a length in feet in the workspace's label units.
    std::function<QString(double feet)> formatLength;
    QString firstLabel;
    QString secondLabel;
    // The point's coordinates as the file held them (none without a frame).
    std::optional<SurveyFileCoordinates> fileCoordinates;
    bool latLon = false;
    bool northFirst = true;
};

// One row of the sheet; `section` 0 is the first block, 1 the block "প্রথম পয়েন্ট থেকে".
struct SurveyPointSheetRow {
    int section = 0;
    QString label;
    QString value;
};

// The input of the sheet for survey point `index` (none for an index outside the points): the
// captions and the order from the frame's layout, the coordinates turned back by the frame.
std::optional<SurveyPointSheetInput> surveyPointSheetInput(const EasyWorkspaceModel& model,
                                                           int index);
// The rows in order, with Bengali digits.
std::vector<SurveyPointSheetRow> surveyPointSheetRows(const SurveyPointSheetInput& input);
// The sheet's body ("easy-survey-info"); "মুছুন" closes it with true, "বন্ধ" with false.
QWidget* buildSurveyPointSheet(const SurveyPointSheetInput& input);

// The sheet of point `index`; after "মুছুন" the deletion is confirmed and done (one undo step);
// every other end drops the point pick. Completes when its dialogs are done.
framework::Future<void> showSurveyPointInfo(EasyWorkspace& workspace, int index);

// ---- a point typed by hand ----

// The dialog "পয়েন্ট যোগ করুন" ("easy-survey-add"): the point's name, its two coordinates in the
// survey's own coordinates or in feet from the reference point, an optional elevation and code.
// The point is added (one undo step) when the dialog closes with it; none when cancelled.
framework::Future<std::optional<EasySurveyPoint>> showManualSurveyPointDialog(
    QWidget* context, EasyWorkspaceModel& model);

// ---- actions ----

struct SurveyToolEntry {
    std::string key;
    QString title;
    QString subtitle;
    bool enabled = false;
};

// The actions in order with whether each can run now.
std::vector<SurveyToolEntry> surveyToolEntries(const EasyWorkspaceModel& model);
// The bottom sheet of the actions ("easy-survey-tool-" + key per tile; a disabled tile is faded
// and takes no taps): the chosen key, none when dismissed.
framework::Future<std::optional<std::string>> showEasySurveyToolSheet(
    QWidget* context, const EasyWorkspaceModel& model);

// The two label switches (point number, code); each change shows at once. "ঠিক আছে" runs
// `onDone` and closes.
framework::Future<void> showSurveyPointLabelsDialog(QWidget* context, EasyWorkspaceModel& model,
                                                    std::function<void()> onDone);

// Runs the action of `key` (nothing for an unknown key); completes when its dialogs are done.
framework::Future<void> runSurveyAction(EasyWorkspace& workspace, const std::string& key,
                                        ReportSaver saver = {});
// The sheet, then the chosen action.
framework::Future<void> surveyPointsMenu(EasyWorkspace& workspace, ReportSaver saver = {});

}  // namespace quillmark::easy
