#pragma once
// The print hub, the dialog in which the Freeform divider gathers its outputs: a live A4 preview,
// saving the drawing as SVG, PDF or PNG (and, when the survey export is there, DXF and coordinate
// CSV), the header and footer texts of the printed page (kept as the stored print preset), the
// plot, font and line scales of the page, a quick A4 print, and the vector hand-off to Print Desk.
// The dialog closes with no result (cancel, a finished quick print) or with the Print Desk
// hand-off; at most one of its outputs runs at a time.
//
// Control keys: "print-hub", "print-preview-image", "print-preview-status", "print-save-svg",
// "print-save-pdf", "print-save-png", "print-save-dxf", "print-save-csv", "print-header-title",
// "print-header-subtitle", "print-footer-signer", "print-footer-note", "print-plot-scale",
// "print-font-scale", "print-line-scale" (each with "-value"), "print-cancel",
// "print-start-button", "send-print-desk-v2-button".

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "framework/future.h"
#include "freeform/export/print_preview.h"
#include "storage/handoffs/freeform_print_desk.h"

class QLabel;
class QProgressBar;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

enum class PrintHubBusy { none, print, svg, pdf, png, printDesk };

class FreeformPrintHub : public QWidget {
  public:
    FreeformPrintHub(FreeformWorkspace& workspace, FreeformPrintPreset preset,
                     QWidget* parent = nullptr);
    ~FreeformPrintHub() override;

    const FreeformPrintPreset& preset() const { return preset_; }
    PrintHubBusy busy() const { return busy_; }
    // Previews rendered so far (the first one when the hub opens).
    int previewRenders() const { return static_cast<int>(sheetPreview_->requestCounter()); }

    // Runs one output unless another one runs: busy meanwhile, idle again afterwards while the
    // hub is open; closes the hub when the output succeeded and `closeOnSuccess` is set.
    void runExport(PrintHubBusy kind, std::function<framework::Future<bool>()> action,
                   bool closeOnSuccess = false);
    // Builds the Print Desk hand-off and closes the hub with it.
    void sendVector();

  private:
    void schedulePreview();
    void showPreview();
    void textsEdited();
    void refreshBusy();

    FreeformWorkspace& workspace_;
    FreeformPrintPreset preset_;
    PrintHubBusy busy_ = PrintHubBusy::none;
    QLabel* preview_ = nullptr;
    // Turns in the preview box until the first picture is there.
    QProgressBar* previewBusy_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* svg_ = nullptr;
    QPushButton* pdf_ = nullptr;
    QPushButton* png_ = nullptr;
    QPushButton* dxf_ = nullptr;
    QPushButton* csv_ = nullptr;
    QPushButton* quickPrint_ = nullptr;
    QPushButton* printDesk_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* subtitle_ = nullptr;
    QLineEdit* signer_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    // The preview's renders, of which only the newest shows, and its debounce of edits.
    std::shared_ptr<PrintSheetPreview> sheetPreview_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The hub in a workspace dialog at 0.94 of the window's height; completes with the Print Desk
// hand-off, or none when the dialog closed without one.
framework::Future<std::optional<nlohmann::ordered_json>> showFreeformPrintHub(
    QWidget* context, FreeformWorkspace& workspace, const FreeformPrintPreset& preset,
    double heightFactor = kPrintHubHeightFactor);

// What sending to Print Desk needs of a workspace: its store, the hub, its toasts.
std::shared_ptr<FreeformPrintDeskSource> printDeskSourceOf(FreeformWorkspace& workspace);

// "print.openHub": loads the stored preset, opens the hub and, when it hands back a drawing,
// confirms and opens Print Desk with it.
framework::Future<void> openFreeformPrintHub(QWidget* context, FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
