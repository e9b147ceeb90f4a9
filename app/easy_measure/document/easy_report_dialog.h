#pragma once
// The print report preview of the easy workspace: a live preview of the A4 survey report page of
// the chosen plots, the drawing's print scale, the size factors of the middle texts, side labels
// and lines, where side labels sit, and the one-page PDF download. Nothing of it is kept: every
// opening starts from the default settings.

#include <QImage>
#include <QWidget>
#include <array>
#include <cstddef>

#include "easy_measure/document/easy_report_outputs.h"
#include "easy_measure/document/easy_report_page.h"
#include "framework/future.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

namespace quillmark::easy {

class EasyWorkspaceModel;

// Paints the survey report page scaled to its box; the page is painted again only when the
// settings' repaint key or the box size changed.
class PrintReportPreviewPainter : public QWidget {
  public:
    PrintReportPreviewPainter(const EasyWorkspaceModel& model,
                              const PrintReportSelection& selection, QWidget* parent = nullptr);
    void setSettings(const PrintReportSettings& settings);
    std::size_t repaintKey() const { return key_; }
    // How many times the page was painted (the cache missed).
    int paintCount() const { return paints_; }
    // The current picture of the page at the box size (painting it when needed).
    const QImage& picture();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const EasyWorkspaceModel& model_;
    const PrintReportSelection& selection_;
    PrintReportSettings settings_;
    std::size_t key_ = 0;
    std::size_t paintedKey_ = 0;
    QSize paintedSize_;
    QImage picture_;
    int paints_ = 0;
};

// The three size-factor rows.
enum class ReportFactor { centerText = 0, sideLabel = 1, line = 2 };

class PrintReportPreview : public QWidget {
  public:
    PrintReportPreview(EasyWorkspaceModel& model, PrintReportSelection selection,
                       QWidget* parent = nullptr);

    const PrintReportSettings& settings() const { return settings_; }
    const PrintReportSelection& selection() const { return selection_; }
    bool busy() const { return busy_; }
    PrintReportPreviewPainter* preview() const { return preview_; }

    // The controls' actions.
    void stepScale(int direction);   // -1 or +1: 0.25 down or up, kept within 0.25..8
    void setPresetScale(int times);  // 1..4
    void stepFactor(ReportFactor row, int direction);
    // A slider move: the value rounded to the nearest multiple of 0.05, kept within 0.1..5.
    void slideFactor(ReportFactor row, double value);
    void resetFactor(ReportFactor row);
    void setSideLabelPosition(const std::string& key);

    // The "PDF ডাউনলোড" button: renders the page, writes the PDF on a background worker and
    // saves it as "Survey_Report.pdf"; closes the dialog on success. Nothing while busy.
    framework::Future<void> downloadSurveyReportPdf();
    void setSaver(ReportSaver saver) { saver_ = std::move(saver); }

    // The value text of a factor or of the scale: two decimals and "x".
    static QString valueText(double value);

  protected:
    // The dark card: #0D1117, corners 16, a 1-pixel border of white at 10 %. Painted here, as the
    // dialog route shows its content on a see-through surface.
    void paintEvent(QPaintEvent* event) override;

  private:
    double& factor(ReportFactor row);
    void changed();
    void setBusy(bool busy);
    void closeDialog();

    EasyWorkspaceModel& model_;
    PrintReportSelection selection_;
    PrintReportSettings settings_;
    bool busy_ = false;
    ReportSaver saver_;

    PrintReportPreviewPainter* preview_ = nullptr;
    QLabel* scaleValue_ = nullptr;
    std::array<QPushButton*, 4> presets_{};
    std::array<QSlider*, 3> sliders_{};
    std::array<QLabel*, 3> factorValues_{};
    std::array<QRadioButton*, 4> positions_{};
    QPushButton* closeButton_ = nullptr;
    QPushButton* downloadButton_ = nullptr;
    QWidget* downloadRing_ = nullptr;
};

// The "pdf" export: the report plots of the model's selection; without any, the hint
// "প্রিন্ট রিপোর্টের জন্য কোনো প্লট নেই!" and nothing opens. Otherwise the preview opens as a
// modal dialog (at most 940 wide) over a black barrier at 75 % that closes it when tapped.
framework::Future<void> openPrintReport(QWidget* context, EasyWorkspaceModel& model);

}  // namespace quillmark::easy
