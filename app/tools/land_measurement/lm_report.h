#pragma once
// The land measurement report: A4 pages painted as pictures (1240 x 1754 pixels, A4 at 150 pixels
// per inch), turned into JPEGs and wrapped into a minimal PDF. The cover page shows the figure and
// the total area in square feet and four local units; the detail pages explain each part of the
// calculation on a card with its formula lines and a small diagram. The picture helpers here
// (drawing into an image, the report's text layout, PNG and JPEG bytes) serve the division report
// as well.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/land_measurement/lm_area.h"
#include "tools/land_measurement/lm_document.h"
#include "tools/land_measurement/lm_figure.h"

class QPainter;

namespace quillmark::landmeasure {

inline constexpr int kReportPageWidth = 1240;
inline constexpr int kReportPageHeight = 1754;
inline constexpr const char* kReportFontFamily = "SolaimanLipi";
inline constexpr double kReportLineHeight = 1.35;
inline constexpr int kLandReportJpegQuality = 90;

// A page or picture that could not be drawn or encoded; no partial file is made.
class LandReportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Draws into a picture of `logicalSize` scaled by `pixelRatio`; the image has
// round(width x ratio) x round(height x ratio) pixels. Throws LandReportError when the size is
// empty or the picture cannot be made.
using PicturePainter = std::function<void(QPainter&)>;
QImage renderPictureNow(QSizeF logicalSize, const PicturePainter& paint, double pixelRatio = 1);
framework::Future<QImage> renderPictureToImage(QSizeF logicalSize, PicturePainter paint,
                                               double pixelRatio = 1);

// A text laid out the way the reports write: the report family, line height 1.35, left aligned;
// broken into lines at `maxWidth` when given, else one unbroken line per paragraph.
class ReportText {
  public:
    ReportText(QString text, double fontSize, int weight, QColor colour,
               std::optional<double> maxWidth);
    double width() const { return width_; }
    double height() const { return height_; }
    // Paints with the top-left corner of the text at `topLeft`.
    void paint(QPainter& painter, QPointF topLeft) const;
    const QString& text() const { return text_; }
    const QFont& font() const { return font_; }

  private:
    struct Line {
        QString text;
        double width = 0;
    };
    QString text_;
    QFont font_;
    QColor colour_;
    double lineBox_ = 0;
    std::vector<Line> lines_;
    double width_ = 0;
    double height_ = 0;
};

ReportText reportTextLayout(const QString& text, double fontSize, int weight = 400,
                            QColor colour = QColor(0x1E, 0x29, 0x3B),
                            std::optional<double> maxWidth = std::nullopt);
// The report's font at a pixel size and a CSS-like weight (100..900).
QFont reportFont(double fontSize, int weight);

// PNG bytes of the image; throws LandReportError when they cannot be made.
QByteArray imageToPngBytes(const QImage& image);
// JPEG bytes (three 8-bit colour components, transparency on white) of the image's pixels at
// `quality`; throws LandReportError when the image is null or cannot be encoded.
QByteArray encodeReportPageJpeg(const QImage& image, int quality = 92);

// The steps of the result explained on the detail pages: triangles, quadrilaterals and curved
// parts, in the order of the result. Empty without a result.
std::vector<LandStep> landReportParts(const LandMeasureDocument& document);

// The four local units of the cover page: label and square feet per unit.
struct ReportAreaUnit {
    const char* label;
    double squareFeet;
};
inline constexpr ReportAreaUnit kReportAreaUnits[] = {{"শতাংশ (Decimal)", 435.6},
                                                      {"কাঠা (Katha)", 720},
                                                      {"বিঘা (Bigha)", 14400},
                                                      {"একর (Acre)", 43560}};

// The cover page's texts of the total: the square-feet line and one value per local unit.
std::string landReportTotalText(double squareFeet);
std::vector<std::string> landReportUnitValues(double squareFeet);
// The sentence of the first detail page naming the number of parts.
std::string landReportPartsSentence(int partCount);

// Painters of the pages (pixels of the 1240 x 1754 page, y downwards). `canvas` is the figure
// canvas size of the screen, so the figure is framed as on the screen.
void paintLandReportCoverPage(QPainter& painter, const LandMeasureDocument& document,
                              const LandFigureView& view, QSizeF canvas,
                              const std::string& webAddress);
// Paints the cards from `start`; answers the index after the last card painted.
int paintLandReportDetailPage(QPainter& painter, const LandMeasureDocument& document,
                              const std::vector<LandStep>& parts, int start,
                              const std::string& webAddress);
double measureLandReportPartCard(const LandStep& step);
void paintLandReportPartCard(QPainter& painter, const LandMeasureDocument& document,
                             const LandStep& step, double top, double height);
void paintLandReportFooter(QPainter& painter, const std::string& webAddress);

// Where the figure goes inside the cover page's figure box: the scale and the top-left corner of
// the scaled canvas.
struct CoverFigurePlacement {
    double scale = 1;
    QPointF origin;
};
CoverFigurePlacement coverFigurePlacement(QSizeF canvas);

// The start index of every detail page: the first is 0, each next one starts after the last card
// the previous page placed (one part further when a page placed none). Always at least one page.
std::vector<int> landReportPageStarts(const std::vector<LandStep>& parts);

// Every page of the report in order: the cover, then the detail pages. Throws (as the future's
// error) LandReportError when the document has no result, the canvas is empty or a page cannot
// be drawn.
framework::Future<std::vector<QImage>> renderLandReportPages(const LandMeasureDocument& document,
                                                             const LandFigureView& view,
                                                             QSizeF canvas);
// The report's PDF bytes: the pages encoded one after the other as JPEGs at quality 90 (each
// picture released once encoded) and wrapped in the image-page PDF.
framework::Future<QByteArray> buildLandReportPdf(const LandMeasureDocument& document,
                                                 const LandFigureView& view, QSizeF canvas);

// The service's web address printed in the report's header band and footer.
std::string landReportWebAddress();

}  // namespace quillmark::landmeasure
