#pragma once
// The export sheet "CAD / যন্ত্রে পাঠান" of the Freeform divider: the surveyor picks the file type
// (AutoCAD DXF, R12 DXF or coordinate CSV), the part of the land, the coordinate frame, the CSV
// unit and header and what goes into the file, sees the counts (and the first CSV lines), then
// shares the file or saves it into Downloads. The sheet's choices live only while it is open;
// the files come from the workspace's own export writers.
//
// Control keys: "survey-export-sheet", "survey-export-close", "survey-export-format",
// "survey-export-part", "survey-export-note", "survey-export-counts", "survey-export-frame",
// "survey-export-frame-hint", "survey-export-unit", "survey-export-header", "survey-export-plots",
// "survey-export-roads", "survey-export-refs", "survey-export-sides",
// "survey-export-annotations", "survey-export-preview", "survey-export-share",
// "survey-export-save".

#include <QComboBox>
#include <QWidget>
#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/export/export_file.h"
#include "freeform/export/export_options.h"
#include "freeform/export/survey_export_model.h"
#include "freeform/groups/freeform_command_groups.h"
#include "freeform/workspace/workspace_ref.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {
class SurveyExportActions;
}

namespace quillmark::survey {

inline constexpr const char* kExportNeedsMeasureMessage =
    "আগে মাপ দিয়ে জমির ক্ষেত্রফল বের করুন—তারপর CSV/DXF নিন।";
inline constexpr int kExportPreviewPoints = 6;

// "csv" and "dxf" as they are; every other text is the AutoCAD drawing.
freeform::ExportFormat surveyExportFormatOf(const std::string& text);
std::string surveyExportFormatName(freeform::ExportFormat format);

// "সীমানা n কোণ · mটি প্লট · rটি রাস্তা · মোট pটি পয়েন্ট" in Bengali digits.
std::string exportSummaryLine(long long corners, long long plots, long long roads,
                              long long points);
// The counts line of a (part-restricted) model: the boundary's corners (0 without one), the
// plots, the roads and the points.
std::string exportSummaryLineOf(const freeform::SurveyExportModel& model);
// One entry of the part list: the part's name (or "অংশ " + its position from 1), " · ", its
// area in decimals with three decimals and " শতক".
std::string exportPartEntry(const freeform::ExportPart& part, int position);
// The file type's description under the choice.
std::string exportFormatDescription(freeform::ExportFormat format);
// The first CSV lines the sheet shows: the first six points under the header and unit options,
// white space at the end removed.
std::string exportCsvPreview(const freeform::SurveyExportModel& model, bool withHeader,
                             bool inMetres);
// A survey frame that is not latitude and longitude.
bool hasUsableSurveyFrame(const FreeformWorkspace& workspace);

// The part list: the closed list shows the chosen entry cut with an ellipsis when it is wider
// than the room beside the arrow.
class SurveyPartChoice : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
    // The chosen entry as the closed list shows it.
    QString shownText() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class SurveyExportSheet : public QWidget {
    Q_OBJECT
  public:
    SurveyExportSheet(FreeformWorkspace& workspace, freeform::ExportFormat format,
                      QWidget* parent = nullptr);

    freeform::ExportFormat format() const { return format_; }
    const freeform::ExportOptions& options() const { return options_; }
    freeform::SurveyExportActions* actions() const { return actions_; }

    // The choices, as the controls make them; each rebuilds the sheet.
    void setFormat(freeform::ExportFormat format);
    void setPart(std::optional<int> partIndex);
    void setOptions(const freeform::ExportOptions& options);

  private:
    void rebuild();

    FreeformWorkspace& workspace_;
    freeform::WorkspaceRef ref_;
    freeform::ExportFormat format_;
    freeform::ExportOptions options_;
    QWidget* body_ = nullptr;
    freeform::SurveyExportActions* actions_ = nullptr;
};

// Opens the sheet over `context` with `format` ("csv", "dxf", anything else the AutoCAD file)
// when the drawing is measured; otherwise shows the error toast. Completes when it is closed.
framework::Future<void> openSurveyExport(QWidget* context, FreeformWorkspace& workspace,
                                         const std::string& format);

// Adds "survey.export" (argument: the format text) to the "survey" group of `groups`.
void installSurveyExportCommand(const freeform::CommandGroupList& groups);

}  // namespace quillmark::survey
