#pragma once
// The Rescaler's export options: format, PDF quality, the resolution chips with the advised DPI
// that keeps the file under 8 MB, the resulting pixel size and file size, and for a selected part
// the paper, the kept CAD scale and the enlarge or reduce factor. The values and what one rebuild
// shows are plain logic; the dialog only draws them. Controls are found by their keys
// ("resc-export-…", "export-dpi-<dpi>").

#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "tools/rescaler/rescaler_export_render.h"

namespace quillmark::sheets {

// The plan of the export being set up at a format and a DPI (none: the source DPI).
using ExportPlanProvider = std::function<std::optional<SheetExportPlan>(const std::string& format,
                                                                        std::optional<double> dpi)>;

// The values of the open dialog.
struct ExportDialogValues {
    std::string format = "pdf";
    bool lossless = true;
    std::optional<double> dpiOverride;
    bool dpiPicked = false;
    bool includeLegend = false;
    bool preserveScale = true;
    std::string paper = "a4";
    bool enlarge = true;
    std::string scaleFactorText = "1";

    static ExportDialogValues initial(bool legendReady);
};

struct ExportDpiChoice {
    double dpi = 0;
    std::string key;    // "export-dpi-" + the DPI rounded
    std::string label;  // "মূল ৩০০ DPI · ১.২ MB · প্রস্তাবিত"
    bool selected = false;
};

// What one rebuild shows; the DPI override follows the advice until a chip is picked.
struct ExportDialogView {
    std::optional<SheetExportPlan> plan;  // none: no resolution section
    std::vector<ExportDpiChoice> choices;
    std::string sizeText;      // "<w> × <h> px · <dpi> DPI"
    std::string estimateText;  // the estimated file size
    std::optional<std::string> warning;
    std::string closingNote;
    bool closingWarning = false;
};
ExportDialogView viewExportDialog(ExportDialogValues& values, bool part,
                                  const ExportPlanProvider& plans);

// Picking a chip: none for the source DPI, else the chip's DPI; the pick is kept from now on.
void pickExportDpi(ExportDialogValues& values, double dpi, double sourceDpi);

// The factor as typed (Bengali or Latin digits): 1 when empty or unreadable, else kept within
// 0.01 … 1000.
double exportScaleFactor(const std::string& text);

// "সেভ / ডাউনলোড": the answer of the dialog.
ExportOptions answerExportDialog(const ExportDialogValues& values, bool legendReady);

// The dialog itself: the whole image (`part` false, with the legend switch) or a selected part;
// none when left with "পিছনে" or a tap outside.
framework::Future<std::optional<ExportOptions>> showExportOptionsDialog(QWidget* context, bool part,
                                                                        bool legendReady,
                                                                        ExportPlanProvider plans);

}  // namespace quillmark::sheets
