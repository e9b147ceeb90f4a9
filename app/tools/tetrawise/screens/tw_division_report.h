#pragma once
// The division report: the document of a finished division, recorded as vector A4 pages in PDF
// points so that its text stays text, and rendered to PDF by the native PDF writer. Also the
// small texts of the division rules that the division result screen shows too. Texts are UTF-8.

#include <QDate>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "framework/future.h"
#include "tools/tetrawise/solver/tw_solver.h"

namespace quillmark::tetrawise {

inline constexpr const char* kTwDivisionReportFileName = "tetrawise_division_report.pdf";
inline constexpr const char* kTwNoDivisionError = "কোনো ভাগ নেই";

// ---- texts of the division rules ----

// Shatak, katha and square feet: "… শতক · … কাঠা · … বর্গফুট".
std::string twUnitsText(double sqft);
// "উত্তর", "পূর্ব", "দক্ষিণ", "পশ্চিম" for N, E, S, W.
std::string twSideName(const std::string& side);
// The two sides across a side: N and S give (W, E); every other side (N, S).
std::pair<std::string, std::string> twSideAxes(const std::string& side);
// The side whose length the frontage cut keeps.
std::string twLockedSideOf(const TwDivisionSpec& spec);
std::string twCutDescription(const TwDivisionSpec& spec);
std::string twRoadDescription(const TwDivisionSpec& spec);
// The lengths of a part's edges, point i to point i + 1 (closing to the first).
std::vector<double> twPartSideLengths(const TwResultPart& part);
// Day/month/year with two-digit day and month, Bengali digits.
std::string twReportDate(const QDate& date);
// The text split into lines of at most max(4, floor(width / (size x 0.52))) UTF-16 units at
// single spaces; a longer word stands alone on its line.
std::vector<std::string> wrapWords(const std::string& text, double size, double width);

// ---- the report ----

// One report being recorded: its pages and the next free vertical position.
class TwDivisionReportPage {
  public:
    static constexpr double kWidth = 595.2756;
    static constexpr double kHeight = 841.8898;
    static constexpr double kLeft = 36;
    static constexpr double kContentWidth = 523.2756;
    static constexpr double kRight = 559.2756;
    static constexpr double kTop = 36;
    static constexpr double kBottom = 781.8898;

    struct TableOptions {
        double fontSize = 9.5;
        std::vector<std::size_t> boldColumns;
        std::vector<std::optional<ArgbColour>> swatches;     // per data row
        std::vector<std::optional<ArgbColour>> textColours;  // per data row
        std::optional<std::size_t> totalRow;
    };

    TwDivisionReportPage(const TwSolver& solver, std::string webAddress);

    void newPage();
    void ensureSpace(double h);
    void rule(ArgbColour colour, double h, double gapAfter = 10);
    void textLine(const std::string& text, ArgbColour colour, double size, double gapAfter,
                  bool bold = false);
    void table(const std::vector<std::string>& headers,
               const std::vector<std::vector<std::string>>& rows,
               const std::vector<double>& weights, const TableOptions& options);
    void writeFooters();

    DrawingRecording& current() { return pages_.back(); }
    double y() const { return y_; }
    void setY(double y) { y_ = y; }
    const std::vector<DrawingRecording>& pages() const { return pages_; }
    std::vector<DrawingRecording> takePages() { return std::move(pages_); }
    const TwSolver& solver() const { return solver_; }

  private:
    void row(const std::vector<std::string>& cells, const std::vector<double>& widths, double size,
             bool header, bool total, const std::vector<std::size_t>& boldColumns,
             std::optional<ArgbColour> swatch, std::optional<ArgbColour> textColour);

    const TwSolver& solver_;
    std::string webAddress_;
    std::vector<DrawingRecording> pages_;
    double y_ = kTop;
};

// The report's pages. The division settings are created first when missing (on the solver).
// `today` is the date printed in the heading.
std::vector<DrawingRecording> recordTwDivisionReport(TwSolver& solver,
                                                     const std::string& webAddress,
                                                     const QDate& today);
// The PDF bytes of the report, from the native PDF writer; fails as the writer does.
framework::Future<std::vector<std::uint8_t>> twDivisionReportPdf(TwSolver& solver);

}  // namespace quillmark::tetrawise
