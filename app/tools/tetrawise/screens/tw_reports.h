#pragma once
// The image reports of the quadrilateral tool: a painter of A4 report pages (1240 x 1754 pixels,
// A4 at 150 dots per inch) with text lines, tables, the plot figure and bands; the main plot
// report and the instant report painted with it; their pages turned into JPEG pictures (the
// encoding on a background worker, one page at a time) and wrapped into an image-page PDF. Also
// the content of the report step and the output sheet of the two reports.

#include <QByteArray>
#include <QColor>
#include <QPicture>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "export/report/image_page_pdf.h"
#include "framework/future.h"
#include "tools/tetrawise/solver/tw_solver.h"

class QPainter;
class QWidget;

namespace quillmark::tetrawise {

inline constexpr const char* kTwMainReportTitle = "Tetrawise main plot report";
inline constexpr const char* kTwInstantReportTitle = "Tetrawise division report";

// One text a report painted: its page (from 0) and its box on the page, in pixels.
struct TwDrawnText {
    std::size_t page = 0;
    QString text;
    QRectF box;
};

// Records report pages one picture at a time; y is the next free position in pixels. Every text
// it paints is also listed with its page and box.
class TwReportPainter {
  public:
    static constexpr int kPageWidth = 1240;
    static constexpr int kPageHeight = 1754;
    static constexpr double kLeft = 80;
    static constexpr double kWidth = 1080;
    static constexpr double kRight = 1160;
    static constexpr double kTop = 80;
    static constexpr double kBottom = 1674;

    enum class Align { left, centre, right };
    struct TextStyle {
        Align align = Align::left;
        double gapAfter = 8;
        int weight = 400;
    };
    struct TableStyle {
        std::vector<std::optional<QColor>> rowColours;  // per data row
        double width = 1080;
        double fontSize = 22;
        bool breakBetweenRows = true;
        double left = 80;
    };

    TwReportPainter();
    ~TwReportPainter();

    void begin();
    void ensureSpace(double h);
    void nextPage();
    std::vector<std::shared_ptr<QPicture>> finish();

    void drawText(const QString& text, const QColor& colour, double size, const TextStyle& style);
    void drawTable(const QStringList& headers, const std::vector<QStringList>& rows,
                   const std::vector<double>& weights, const std::vector<int>& boldColumns,
                   const TableStyle& style);
    void drawFigure(const TwSolver& solver, double height);
    void drawBand(const QColor& colour, double height, double gapAfter);

    double y() const { return y_; }
    void setY(double y) { y_ = y; }
    QPainter& painter() { return *painter_; }
    // The pages finished so far (the current one not included).
    std::size_t finishedPages() const { return pages_.size(); }
    const std::vector<TwDrawnText>& drawnTexts() const { return drawn_; }
    void noteText(const QString& text, const QRectF& box) {
        drawn_.push_back({pages_.size(), text, box});
    }

  private:
    void startPage();
    void endPage();

    std::vector<std::shared_ptr<QPicture>> pages_;
    std::shared_ptr<QPicture> picture_;
    std::unique_ptr<QPainter> painter_;
    double y_ = kTop;
    std::vector<TwDrawnText> drawn_;
};

// The two reports; `webAddress` is the service's web address they print.
// `drawn` (when given) receives every text painted.
std::vector<std::shared_ptr<QPicture>> paintTwMainPlotPages(
    const TwSolver& solver, const QString& webAddress, std::vector<TwDrawnText>* drawn = nullptr);
std::vector<std::shared_ptr<QPicture>> paintTwInstantReportPages(
    const TwSolver& solver, const QString& webAddress, std::vector<TwDrawnText>* drawn = nullptr);

// Each page rasterised (and released) in turn and encoded as JPEG at quality 90 on a worker.
framework::Future<std::vector<report::ImagePage>> renderTwReportPagesToJpeg(
    std::vector<std::shared_ptr<QPicture>> pages);

// The instant or the main plot report as an image-page PDF with its title.
framework::Future<QByteArray> buildTwReportPdf(const TwSolver& solver, bool instant);

// ---- screen parts ----

// The body of the report step: the two buttons (each calls `openSheet` with its instant flag),
// the heading, the method and note, and the area, measure, corner and part tables.
QWidget* twReportStepBody(const TwSolver& solver, std::function<void(bool instant)> openSheet);

// Shows the output sheet over `context`; a tap closes it and then calls `onAction` with the
// action's value ("print", "desk", "share", "pdf", "html", "copy").
void showTwReportSheet(QWidget* context, bool instant,
                       std::function<void(const std::string& action)> onAction);

}  // namespace quillmark::tetrawise
