#pragma once
// The A4 survey report page of the easy workspace (2480 x 3508 pixels, A4 at 300 dots per inch):
// a fixed frame of title, rules, scale lines, signature, plot count and date around the drawing
// of the report's plots, which is built as a Print Desk page and replayed into the page. The
// report dialog's settings act on that drawing.

#include <QDate>
#include <QImage>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/document/easy_report_outputs.h"
#include "export/print_page/model/pd_document.h"
#include "framework/future.h"

class QPainter;

namespace quillmark::easy {

class EasyWorkspaceModel;

inline constexpr int kSurveyReportWidth = 2480;
inline constexpr int kSurveyReportHeight = 3508;
// The body of the report's Print Desk page, in page units, and the pixels per page unit that
// make it fill the 2200 x 2658 drawing area.
inline constexpr double kSurveyReportBodyWidth = 704.3548387096774;
inline constexpr double kSurveyReportBodyHeight = 850.9887096774194;
inline constexpr double kSurveyReportBodyScale = 3.123425692695214;

// Where side labels sit on the report: "drawing" (each plot's own settings), "line" (the middle
// of the side), "inside" or "outside" the plot.
inline constexpr const char* kReportLabelPositions[] = {"drawing", "line", "inside", "outside"};

// The choices of one open report dialog.
struct PrintReportSettings {
    double scale = 1;
    double centerTextScale = 1;
    double sideLabelScale = 1;
    double lineScale = 1;
    std::string sideLabelPosition = "drawing";

    // Changes whenever any of the five settings changes.
    std::size_t repaintKey() const;
    bool operator==(const PrintReportSettings&) const = default;
};

// The drawing's print scale kept within 0.25..8; 1 when not a positive finite number.
double clampReportScale(double value);
// A size factor kept within 0.1..5; 1 when not a positive finite number.
double clampReportFactor(double value);

// The report's Print Desk page: a template page whose body is the fixed box at the origin,
// holding the drawing of the report's plots adjusted by the settings. Without a drawable plot the
// page has no elements.
print_page::PdDocument buildSurveyReportDocument(const EasyWorkspaceModel& model,
                                                 const PrintReportSelection& selection,
                                                 const PrintReportSettings& settings);

// One text of the page frame: anchored at (x, y), its box centred vertically on y and its left
// edge ("left"), centre ("center") or right edge ("right") on x.
struct ReportText {
    std::string text;
    double x = 0;
    double y = 0;
    std::string anchor;
    double size = 0;
    int weight = 400;
    std::string colour;
};

struct ReportRule {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 0;
    std::string colour;
};

// The fixed frame of the page for a built report document, in painting order.
struct SurveyReportFrame {
    std::vector<ReportRule> rules;
    std::vector<ReportText> texts;
};
SurveyReportFrame surveyReportFrame(const EasyWorkspaceModel& model,
                                    const PrintReportSelection& selection,
                                    const print_page::PdDocument& document, QDate today);

// Draws the page on a canvas whose unit is one report pixel; the painter's state is the same
// afterwards.
void renderSurveyReportPage(QPainter& painter, const EasyWorkspaceModel& model,
                            const PrintReportSelection& selection,
                            const PrintReportSettings& settings,
                            QDate today = QDate::currentDate());

// The page as a 2480 x 3508 picture.
QImage renderSurveyReportImage(const EasyWorkspaceModel& model,
                               const PrintReportSelection& selection,
                               const PrintReportSettings& settings,
                               QDate today = QDate::currentDate());

// The page as a one-page PDF: rendered on the calling thread, written on a background worker.
framework::Future<ReportBytes> renderSurveyReportPdf(const EasyWorkspaceModel& model,
                                                     const PrintReportSelection& selection,
                                                     const PrintReportSettings& settings);

}  // namespace quillmark::easy
