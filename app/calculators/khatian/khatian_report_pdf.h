#pragma once
// The khatian analysis report as vector PDF pages. Both report formats share one page frame: the
// chosen paper with fixed margins, a vertical cursor that starts a new page when a block would
// pass the bottom margin, a faint diagonal web address under every page's content, and footers
// with page numbers that are stamped once the page count is known. The detailed report (format 1)
// stands upright; the share table (format 2) is turned sideways. Wording and number formats are
// those of the report texts; every figure comes unchanged from the analysis.
//
// Texts are measured with the calculators' width estimate, never with a real font, so the layout
// is a pure function of the analysis, the paper and the web address. Drawing never fails: an
// over-long word or an over-tall row runs past its cell or the bottom margin instead.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "calculators/khatian/khatian_analysis.h"
#include "calculators/khatian/khatian_report_text.h"
#include "export/drawing/drawing_recording.h"

namespace quillmark::khatian {

// Colours of the printed report (ARGB).
namespace khatianpdf {
inline constexpr ArgbColour white = 0xFFFFFFFF;
inline constexpr ArgbColour navy = 0xFF1A5276;
inline constexpr ArgbColour deepNavy = 0xFF154360;
inline constexpr ArgbColour sky = 0xFF2E86C1;
inline constexpr ArgbColour slate = 0xFF566573;
inline constexpr ArgbColour ink = 0xFF1C2833;
inline constexpr ArgbColour ruleGrey = 0xFFD5D8DC;
inline constexpr ArgbColour footerRule = 0xFF94A3B8;
inline constexpr ArgbColour paleBlue = 0xFFEAF0FB;
inline constexpr ArgbColour headerOutline = 0xFFC8DFF5;
inline constexpr ArgbColour cellOutline = 0xFFD5E8F5;
inline constexpr ArgbColour paleGreen = 0xFFD5F5E3;
inline constexpr ArgbColour greenOutline = 0xFFA9DFBF;
inline constexpr ArgbColour green = 0xFF1E8449;
inline constexpr ArgbColour paleAmber = 0xFFFEF9E7;
inline constexpr ArgbColour amberOutline = 0xFFF9E79F;
inline constexpr ArgbColour amber = 0xFFB7950B;
inline constexpr ArgbColour paleOrange = 0xFFFBEEE6;
inline constexpr ArgbColour orangeOutline = 0xFFF0B27A;
inline constexpr ArgbColour orange = 0xFFD35400;
inline constexpr ArgbColour noticeFill = 0xFFF4F6FB;
inline constexpr ArgbColour reporterFill = 0xFFF8FBFF;
inline constexpr ArgbColour signatureGrey = 0xFF888888;

// The colour with its alpha byte replaced.
constexpr ArgbColour withAlpha(ArgbColour colour, std::uint32_t alpha) {
    return (alpha << 24) | (colour & 0x00FFFFFFu);
}
}  // namespace khatianpdf

// Millimetres in points (72 per inch).
constexpr double mmToPoints(double mm) {
    return mm * 72.0 / 25.4;
}

// A paper's upright size in points.
struct PaperSize {
    double width = 0;
    double height = 0;
};
PaperSize paperSize(KbPaper paper);

// The page frame both formats draw on: pages, cursor and the drawing primitives.
class KhatianPdfPages {
  public:
    virtual ~KhatianPdfPages() = default;

    const KhatianAnalysisResult& analysis() const { return analysis_; }
    double pageWidth() const { return width_; }
    double pageHeight() const { return height_; }
    double sideMargin() const { return sideMargin_; }
    double topMargin() const { return topMargin_; }
    double bottomMargin() const { return bottomMargin_; }
    double contentWidth() const;
    const std::vector<DrawingRecording>& pages() const { return pages_; }
    double y() const { return y_; }
    const std::string& webAddress() const { return webAddress_; }

    // Opens a new page with its watermark and puts the cursor at the top margin.
    void startPage();
    bool fitsOnPage(double height) const;
    void ensureRoom(double height);
    void drawText(const std::string& text, ArgbColour colour, double x, double y, double size,
                  PdfTextAlign align = PdfTextAlign::left, bool bold = false);
    // The same in a named face (the symbol face for signs the text faces lack).
    void drawTextInFace(const std::string& text, ArgbColour colour, double x, double y, double size,
                        PdfTextAlign align, PdfTextFont face);
    // A closed rectangle, filled, and stroked when an outline colour is given.
    void drawBox(double x, double y, double width, double height, ArgbColour fill,
                 std::optional<ArgbColour> outline = std::nullopt, double outlineWidth = 0.6);
    // The lines centred vertically in the cell, 1.3 × size apart; horizontally at the inset from
    // the left or right edge, or on the centre.
    void drawCellLines(const std::vector<std::string>& lines, double x, double width, double top,
                       double height, double size, double inset = 4,
                       PdfTextAlign align = PdfTextAlign::centre,
                       ArgbColour colour = khatianpdf::ink, bool bold = false);
    // The start size lowered in 0.4 steps while it is above 6.5 and the text is wider than the
    // limit.
    static double fitFontSize(const std::string& text, double limit, double start);
    // The footer of every page: a dashed rule, the report's name, the web address and
    // "পৃষ্ঠা i / M".
    void stampPageFooters();

  protected:
    KhatianPdfPages(const KhatianAnalysisResult& analysis, PaperSize page, double sideMargin,
                    double topMargin, double bottomMargin, std::string webAddress);

    DrawingRecording& page();
    void advance(double dy) { y_ += dy; }

  private:
    const KhatianAnalysisResult& analysis_;
    double width_;
    double height_;
    double sideMargin_;
    double topMargin_;
    double bottomMargin_;
    mutable double contentWidth_ = -1;
    std::string webAddress_;
    std::vector<DrawingRecording> pages_;
    double y_ = 0;
};

// Format 1: the detailed report on the upright paper.
class KhatianDetailedPdf : public KhatianPdfPages {
  public:
    KhatianDetailedPdf(const KhatianAnalysisResult& analysis, KbPaper paper = KbPaper::a4,
                       const QString& webAddress = khatianWebAddress());
    // Draws every page in one pass and answers them, footers included.
    std::vector<DrawingRecording> build();

    // One column of a land table.
    struct LandColumn {
        double width = 0;
        std::string header;
        bool bold = false;
        ArgbColour colour = khatianpdf::ink;
    };

  private:
    void sectionTitle(const std::string& text);
    void sectionRule();
    void titleBand();
    void locationTable();
    void summaryCards();
    void landTableHeader(const std::vector<LandColumn>& columns);
    void landTable(const std::vector<LandColumn>& columns,
                   const std::vector<std::vector<std::string>>& rows,
                   const std::vector<std::string>& totals);
    void dagTable();
    void ownerSection(std::size_t number, const KhatianOwnerResult& result);
    void noticeBox();
    void reporterBox();
};

// Format 2: one table of dags by owners on the paper turned sideways.
class KhatianTablePdf : public KhatianPdfPages {
  public:
    KhatianTablePdf(const KhatianAnalysisResult& analysis, KbPaper paper = KbPaper::a4,
                    const QString& webAddress = khatianWebAddress());
    std::vector<DrawingRecording> build();

    // The widths of the dag column, each owner column and the total column, and the size of the
    // body figures, fixed for the whole table.
    double dagColumnWidth() const;
    double ownerColumnWidth() const;
    double totalColumnWidth() const;
    double bodySize() const;

  private:
    void titleBlock();
    void headerRow();
    void dagRow(const KhatianDagResult& row);
    void totalsRow();
    void summaryAndNotice();
};

// The report's pages: format 2 the share table, any other format the detailed report.
std::vector<DrawingRecording> buildKhatianPdfPages(const KhatianAnalysisResult& analysis,
                                                   int format, KbPaper paper,
                                                   const QString& webAddress = khatianWebAddress());

// "খতিয়ান-বিশ্লেষণ", then "-" and the cleaned mouza and khatian number where not empty, "-" and
// the analysis date as eight Latin digits, "-ছক" for format 2, and ".pdf". Cleaning drops the
// characters file systems refuse (\ / : * ? " < > | and control characters) and trims.
QString khatianPdfFileName(const KhatianAnalysisResult& analysis, int format);

}  // namespace quillmark::khatian
