#pragma once
// The inheritance report as A4 vector pages: the options the screen hands over, the page builder
// with its watermark, header band, section titles and phase tables, and the composition of the
// main report and of one later-phase person's own report.

#include <QDate>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "calculators/inheritance/estate_computation.h"
#include "calculators/inheritance/later_phases.h"
#include "export/drawing/drawing_recording.h"

namespace quillmark {

// What the report prints besides the computation.
struct InheritanceReportOptions {
    std::string deceasedName;
    std::string schedule;
    ReportStepMode stepMode = ReportStepMode::summary;
    bool keepWarning = true;
    bool namesColumn = false;
    // Person id ("<heir key>-<index>") → the name typed for that person, trimmed, not empty.
    std::map<std::string, std::string> personNames;
    bool sixLandDecimals = false;
};

// The accent of person titles, and the colour of the header band, titles and phase table headers.
ArgbColour reportAccent(InheritanceLaw law);
ArgbColour lawColor(InheritanceLaw law);

// The state of one report while it is drawn.
class InheritanceReportBuilder {
  public:
    static constexpr double pageWidth = 595.2756;
    static constexpr double pageHeight = 841.8898;
    static constexpr double margin = 40;
    static constexpr double contentBottom = 785.8898;

    InheritanceReportBuilder(InheritanceLaw law, InheritanceReportOptions options,
                             QDate date = QDate::currentDate());

    InheritanceLaw law() const { return law_; }
    const InheritanceReportOptions& options() const { return options_; }
    double contentWidth() const { return contentWidth_; }
    const std::vector<DrawingRecording>& pages() const { return pages_; }
    std::vector<DrawingRecording> takePages() { return std::move(pages_); }
    double y() const { return y_; }
    void setY(double y) { y_ = y; }
    DrawingRecording& page() { return pages_.back(); }

    // A new A4 page with the diagonal watermark; y is 40 on it.
    void newReportPage();
    // Starts a new page when the current y plus `height` would pass the page's lower limit.
    void ensureSpace(double height);
    void drawTextAt(const std::string& text, double x, double baseline, double size,
                    ArgbColour colour = 0xFF0F172A, bool bold = false,
                    PdfTextAlign align = PdfTextAlign::left);
    // A line across the content at the current y.
    void drawRule(ArgbColour colour = 0xFFCBD5E1, double width = 0.6,
                  const std::vector<double>& dashes = {});
    // Wrapped lines at x, one line height each; answers the number of lines.
    int drawParagraph(const std::string& text, ArgbColour colour, double size, double maxWidth = -1,
                      double lineHeight = -1, bool bold = false, double x = margin);
    // A heading in the law's colour with a dashed rule under it.
    void sectionHeading(const std::string& text);

    // The grey band with the title, the calculator's name, the service's address and the date.
    void reportHeaderBand(const std::string& title);
    // A centred title with the divider under it.
    void reportSectionTitle(const std::string& text);
    // The header row of one person's phase table (three column widths).
    void phaseTableHeader(const std::vector<double>& widths);
    // The footer of every page, with its number and the page count.
    void drawFooters();

  private:
    InheritanceLaw law_;
    InheritanceReportOptions options_;
    QDate date_;
    double contentWidth_ = 515.2756;
    std::vector<DrawingRecording> pages_;
    double y_ = 0;
};

// The later-phase persons to print, depth first: each computed node, then its later-dead persons
// (whether or not the node itself is computed).
std::vector<std::shared_ptr<EstateNode>> computedPhaseNodes(const LaterPhasesModel& model);

// The legal references printed under one calculation step: {title, body}.
std::vector<std::pair<std::string, std::string>> legalReferencesForStep(InheritanceLaw law,
                                                                        const std::string& step);

// The main report: header, estate schedule, heirs' table, steps, each heir's rules, the later
// phases (when a model with phase persons is given) and the warning, with footers.
std::vector<DrawingRecording> buildInheritanceReport(const LaterPhasesModel* phases,
                                                     const EstateInput& input,
                                                     const InheritanceReportOptions& options,
                                                     const EstateComputation& computation,
                                                     QDate date = QDate::currentDate());

// The report of one later-phase person.
std::vector<DrawingRecording> buildInheritanceReport(InheritanceLaw law,
                                                     const InheritanceReportOptions& options,
                                                     const EstateNode& node,
                                                     QDate date = QDate::currentDate());

}  // namespace quillmark
