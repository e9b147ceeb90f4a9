#pragma once
// The division report of the easy workspace: after a plot was divided into shares, an A4 page
// (1240 x 1754 pixels, A4 at 150 pixels per inch) with the main plot's name and area, a drawing of
// the share plots with their names, areas, side lengths and corners, and the list of sharers with
// each share's area and percentage; shown in a dialog that saves it as a JPEG.

#include <QDate>
#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/model/easy_document.h"
#include "framework/future.h"

class QLabel;
class QPainter;
class QPushButton;

namespace quillmark::easy {

class EasyWorkspaceModel;

inline constexpr int kDivisionReportWidth = 1240;
inline constexpr int kDivisionReportHeight = 1754;

// A colour text "#RGB", "#RRGGBB" or "#AARRGGBB"; red #DC2626 when it cannot be read.
QColor parseColorText(const std::string& text);
// The label point of a polygon: the first point below three points ((0, 0) for none); else the
// centre of the bounding box, unless a cell centre of a 15 x 15 grid over the box lies inside
// farther from the nearest side (the box centre competes only when it lies inside).
EasyPoint plotLabelAnchor(const std::vector<EasyPoint>& points);

// How the share drawing sits on the page: page point = (p - centre) x scale + (620, 620).
struct DivisionDrawingFit {
    EasyPoint centre;
    double scale = 1;
    QPointF toPage(const EasyPoint& p) const {
        return {(p.x - centre.x) * scale + 620, (p.y - centre.y) * scale + 620};
    }
};
// None when the share plots hold no point.
std::optional<DivisionDrawingFit> divisionDrawingFit(const std::vector<EasyPlot>& shares);

// The area of a share in decimals (square feet / 435.6) at the drawing's scale.
double shareAreaDecimal(const EasyPlot& share, double feetPerPixel);
// The row of share i (1-based) in the sharers' list: "i. name — area শতক (percent%)", the
// percentage taken from the three-decimal area as printed.
std::string divisionShareRowText(int serial, const EasyPlot& share, double feetPerPixel,
                                 double mainArea);
std::string divisionSummaryText(const std::string& mainName, double mainArea);
std::string divisionFooterText(QDate date, const std::string& webHost);
// The maker's web address the footer names.
std::string divisionReportWebHost();

// Paints the page on a canvas whose unit is one page pixel.
void paintDivisionReportPage(QPainter& painter, const EasyWorkspaceModel& model,
                             const std::vector<EasyPlot>& shares, const std::string& mainName,
                             double mainArea, QDate today = QDate::currentDate());
// The page as a 1240 x 1754 picture.
QImage renderDivisionReportImage(const EasyWorkspaceModel& model,
                                 const std::vector<EasyPlot>& shares, const std::string& mainName,
                                 double mainArea, QDate today = QDate::currentDate());

// The dialog: the page made once when it starts, shown scaled in a white page box, and saved as
// "Partition_Report_<ms>.jpg" by "সেভ / প্রিন্ট".
class DivisionReportDialog : public QWidget {
  public:
    DivisionReportDialog(EasyWorkspaceModel& model, std::vector<EasyPlot> shares,
                         std::string mainName, double mainArea, QWidget* parent = nullptr);
    ~DivisionReportDialog() override;

    // The page image once painted.
    const std::optional<QImage>& pageImage() const { return image_; }
    bool busy() const { return busy_; }
    // The save of the "সেভ / প্রিন্ট" button; does nothing unless the page is ready and no save
    // runs. Completes when the save has ended either way.
    framework::Future<void> savePartitionReportJpeg();

    // Replaceable save step and clock (milliseconds since the epoch).
    void setSaver(ReportSaver saver) { saver_ = std::move(saver); }
    void setClock(std::function<std::int64_t()> clock) { clock_ = std::move(clock); }

  protected:
    // At most 0.88 of the window's height.
    void showEvent(QShowEvent* event) override;
    // The dark card (#0D1117, corners 16, a 1-pixel border of white at 10 %), painted here as
    // the dialog route shows its content on a see-through surface.
    void paintEvent(QPaintEvent* event) override;

  private:
    void pageReady(QImage image);
    void setBusy(bool busy);
    void refresh();

    EasyWorkspaceModel& model_;
    std::vector<EasyPlot> shares_;
    std::string mainName_;
    double mainArea_ = 0;
    std::optional<QImage> image_;
    bool busy_ = false;
    ReportSaver saver_;
    std::function<std::int64_t()> clock_;
    QWidget* pageBox_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
};

// Opens the dialog over the workspace screen (compact dialog, at most 600 wide; a tap outside
// closes it).
framework::Future<void> openDivisionReportDialog(QWidget* context, EasyWorkspaceModel& model,
                                                 std::vector<EasyPlot> shares, std::string mainName,
                                                 double mainArea);

}  // namespace quillmark::easy
