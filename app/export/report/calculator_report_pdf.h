#pragma once
// The A4 report writer of the calculators. A report is laid out top to bottom on A4 portrait
// pages with a vertical cursor: every block draws at the cursor and moves it down, and a block
// that would run past the content bottom first starts a new page. Each page is a drawing
// recording; `finish` draws the footers and hands the pages out, `renderVectorPdf` turns them into
// PDF bytes, and `shareOrSaveReportPdf` runs the whole flow after the user's choice.
//
// Text widths are estimated from fixed per-character factors (no font is measured), so wrapping
// is a pure function of the text and the size. Layout never fails: an over-long word or an
// over-tall table row overflows instead.
//
// Typical use:
//   CalculatorReportPdf report(0xFF0F766E, 0xFFCCFBF1, "ভূমি একক কনভার্টার", reportWebAddress());
//   report.startPage();
//   report.drawHeader(title, subtitle);
//   report.sectionTitle(...); report.keyValueRows({...}); report.table(columns, rows);
//   std::vector<DrawingRecording> pages = report.finish();

#include <QDate>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "export/drawing/drawing_recording.h"
#include "framework/future.h"

class QWidget;

namespace quillmark {

// One labelled value of `keyValueRows` and `summaryCards`.
struct ReportField {
    std::string label;
    std::string value;
    bool operator==(const ReportField&) const = default;
};

enum class ReportAlign { left, centre, right };

// One column of `table`; its width is weight x content width / sum of the weights.
struct ReportColumn {
    std::string title;
    double weight = 1;
    ReportAlign alignment = ReportAlign::left;
};

// Page geometry and fixed colours of every report.
namespace report_layout {
inline constexpr double pageWidth = 595.2756;
inline constexpr double pageHeight = 841.8898;
inline constexpr double margin = 40;
inline constexpr double contentWidth = 515.2756;
inline constexpr double contentRight = margin + contentWidth;
inline constexpr double newPageCursor = 40;
inline constexpr double contentBottom = 785.8898;
inline constexpr double centreX = 297.6378;
inline constexpr double centreY = 420.9449;
inline constexpr double footerRuleY = 805.8898;
inline constexpr double footerTextY = 819.8898;

inline constexpr ArgbColour dark = 0xFF0F172A;
inline constexpr ArgbColour grey = 0xFF64748B;
inline constexpr ArgbColour outline = 0xFF94A3B8;
inline constexpr ArgbColour cellBorder = 0xFFCBD5E1;
inline constexpr ArgbColour pale = 0xFFF8FAFC;
inline constexpr ArgbColour headerBand = 0xFFF1F5F9;
inline constexpr ArgbColour white = 0xFFFFFFFF;
inline constexpr ArgbColour watermark = 0x0D1E293B;  // #1E293B at alpha 13 of 255
}  // namespace report_layout

// The maker's web address printed in report headers and footers (and passed by the calculators
// as the watermark): the setting of its own, never the service's host.
std::string reportWebAddress();

class CalculatorReportPdf {
  public:
    // Sets the fields; no page yet, cursor 0, nothing drawn. `webAddress` is the text of the
    // header's and footers' web address line.
    CalculatorReportPdf(ArgbColour accent, ArgbColour light, std::string reportName,
                        std::string watermarkText, std::string webAddress = reportWebAddress());

    ArgbColour accent() const { return accent_; }
    ArgbColour light() const { return light_; }
    const std::string& reportName() const { return reportName_; }
    const std::string& watermarkText() const { return watermark_; }
    const std::string& webAddress() const { return webAddress_; }
    double contentWidth() const { return report_layout::contentWidth; }
    // The date the header shows: the one set, else today's local date when the header is drawn.
    QDate reportDate() const { return date_.isValid() ? date_ : QDate::currentDate(); }
    void setReportDate(const QDate& date) { date_ = date; }

    // ---- pages and cursor ----

    // Opens a new A4 page (with its watermark) and puts the cursor at 40.
    void startPage();
    // Starts a new page when there is none yet or when cursor + height would pass the content
    // bottom.
    void ensureSpace(double height);
    bool hasPages() const { return !pages_.empty(); }
    std::size_t pageCount() const { return pages_.size(); }
    // Moves the cursor by `dy`; answers the new cursor.
    double advance(double dy);
    double cursor() const { return cursor_; }
    // The pages so far (the footers are drawn by `finish`).
    const std::vector<DrawingRecording>& pages() const { return pages_; }
    // Draws the footer on every page (an empty report gets one page first) and answers the
    // pages. Called once per report: a second call draws every footer again.
    std::vector<DrawingRecording> finish();

    // ---- blocks ----

    // The header band: title (16 pt on one line, else 13 pt wrapped), subtitle, web address and
    // today's date.
    void drawHeader(const std::string& title, const std::string& subtitle);
    // A section heading in the accent colour over a dashed rule; the text is drawn unchanged.
    void sectionTitle(const std::string& text);
    // Two-cell rows: the label on pale, the wrapped value in the accent colour.
    void keyValueRows(const std::vector<ReportField>& fields);
    // Cards two per row (a last single field makes a row of one card).
    void summaryCards(const std::vector<ReportField>& fields, double size,
                      ArgbColour valueColour = report_layout::dark,
                      ArgbColour fill = report_layout::white);
    // Text wrapped over the content width; it may break between any two of its lines.
    void paragraph(const std::string& text, double size, ReportAlign alignment = ReportAlign::left,
                   ArgbColour colour = report_layout::dark, bool bold = false);
    // A table with an accent header band that is repeated after every page break inside it.
    // A row shorter than the columns gets empty cells. `columnFills` (by column index, body rows
    // only) tints single columns; `emptyText` is shown in a box when there are no rows. Footer
    // rows are bold on the light colour.
    void table(const std::vector<ReportColumn>& columns,
               const std::vector<std::vector<std::string>>& rows,
               const std::vector<std::vector<std::string>>& footerRows = {},
               const std::vector<std::optional<ArgbColour>>& columnFills = {},
               const std::optional<std::string>& emptyText = std::nullopt);
    // A dashed rule and a small centred grey paragraph at the end of a report.
    void closingNote(const std::string& text);

    // ---- drawing primitives (on the current page; one is started when there is none) ----

    void textAt(const std::string& text, double x, double y, double size,
                ReportAlign alignment = ReportAlign::left, ArgbColour colour = report_layout::dark,
                bool bold = false);
    void fillRect(const PageRect& rect, ArgbColour fill,
                  std::optional<ArgbColour> outline = std::nullopt, double outlineWidth = 0.6);
    // A straight line with butt caps; `dash` is the (on, off) pattern.
    void line(const PagePoint& from, const PagePoint& to, ArgbColour colour, double width,
              std::optional<std::pair<double, double>> dash = std::nullopt);
    // A dashed (3 on, 2 off) line across the content width at the cursor, after ensureSpace(2);
    // the cursor does not move.
    void dashedRule(ArgbColour colour, double width = 0.6);

  private:
    DrawingRecording& page();
    void tableHeader(const std::vector<ReportColumn>& columns, const std::vector<double>& widths);
    void tableRow(const std::vector<ReportColumn>& columns, const std::vector<double>& widths,
                  const std::vector<std::string>& row, bool zebra, bool bold,
                  std::optional<ArgbColour> rowFill,
                  const std::vector<std::optional<ArgbColour>>& columnFills);

    ArgbColour accent_;
    ArgbColour light_;
    std::string watermark_;
    std::string reportName_;
    std::string webAddress_;
    QDate date_;
    std::vector<DrawingRecording> pages_;
    double cursor_ = 0;
};

// ---- free helpers ----

// The estimated width in points of `text` (UTF-8) at `size`: per code point a space 0.28, A to Z
// 0.62, Bengali signs and vowel marks 0.12, other Bengali letters and digits 0.52, everything
// else 0.5, times the size. A byte that is not valid UTF-8 counts as one character of 0.5.
double estimateTextWidth(const std::string& text, double size);

// The width in points that `text` takes at `size`: the estimate, or the width the report font
// really gives it where that is more. Bengali conjuncts and bold text run wider than the
// estimate, and a layout that trusted it alone ran text out of its box and drew a label over
// the text after it. Without a running application (no fonts to ask) it is the estimate.
double reportTextWidth(const std::string& text, double size, bool bold = false);

// Greedy wrapping at single spaces by `reportTextWidth` (in bold when `bold`). Paragraphs split
// at line breaks ("\n" or "\r\n"); an empty paragraph gives one empty line; a word wider than
// `maxWidth` stands alone on its line, never broken.
std::vector<std::string> wrapReportText(const std::string& text, double maxWidth, double size,
                                        bool bold = false);

// Year, two-digit month and two-digit day run together in ASCII digits (20250131): the end of
// report file names before ".pdf".
std::string reportFileStamp(const QDate& date);

// Day and month padded to two digits and the year, joined by "-", in Bengali digits
// (৩১-০১-২০২৫).
std::string reportDateText(const QDate& date);

// ---- output ----

enum class ReportOutput { share, save };

// The bottom sheet that asks how to output a report: "PDF সেভ" (save) or "শেয়ার" (share).
// Dismissing it answers none, and the caller then does nothing.
framework::Future<std::optional<ReportOutput>> chooseReportOutput(QWidget* context,
                                                                  const std::string& description,
                                                                  const std::string& title);

// Builds the report pages (only now), renders them, then shares or saves the PDF as `fileName`.
// A failure of any step shows the error toast "শেয়ার করা যায়নি" (share) or "PDF সেভ করা যায়নি"
// (save) while `context` is still alive; nothing is shown on success. Answers whether the PDF
// was shared or saved; it never fails.
using ReportPageBuilder = std::function<std::vector<DrawingRecording>()>;
framework::Future<bool> shareOrSaveReportPdf(QWidget* context, const std::string& fileName,
                                             ReportPageBuilder pageBuilder, bool share);

}  // namespace quillmark
