#pragma once
// The side panel of the Print Desk editor: it walks the user through the four guided steps (body,
// header, footer, final output) and always shows the content of the page's current step. Moving
// between steps only changes the step number; the page, the undo history and the autosave are
// shared by all steps. The panel keeps no state: the screen builds it again whenever the
// controller notifies.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "tools/print_desk/print_page_names.h"

class QVBoxLayout;

namespace quillmark::printdesk {

// The screen's operations the panel calls without looking inside. An action the screen does not
// offer is left empty, and the panel then shows no control for it.
struct PdScreenActions {
    std::function<void(const std::string& kind)> managePresets;
    std::function<void()> alignLayers;
    std::function<void()> reloadHandoff;
    std::function<void()> printPage;
    std::function<void(bool share)> savePagePdf;
    std::function<void(bool share)> savePageJpeg;
    std::function<void()> exportPlotSvg;
    std::function<void()> pickHeaderDate;
    std::function<void()> openProfileSetup;
    // "jpg" shares the JPEG page, any other format the PDF.
    std::function<void(const std::string& format)> shareAs;
    // Adds pictures from files as layers of a kind ("Device", "SA", "RS", "CS", "Custom").
    std::function<void(const std::string& kind)> addPictures;
};

// ---- page edits of the body step ----
// Scales the body (clamped 0.25..8) about the common centre of its elements; tables stay as they
// are; no element gets smaller than 10 × 10. One undo step.
void setBodyScale(PdController& controller, const PdJson& value);
// Stores a size factor of the main drawing (clamped 0.1..5) and lets it win over the fixed printed
// size of the same kind; one undo step merged per key.
void setDrawingMultiplier(PdController& controller, const std::string& key, double value);
// Stores or removes one fixed printed size ("line", "side", "center", "identity") of a drawing;
// the size factors then follow the fixed sizes that remain.
void clearFixedPrintSize(PdElement& element, const std::string& name,
                         std::optional<double> size = std::nullopt);
// The value a multiplier slider shows: the main drawing's key, 1 when missing, zero or no drawing.
double drawingMultiplier(const PdController& controller, const std::string& key);
// A value with two decimals in Bengali digits followed by "x".
QString pdTimesText(double value);

// The whole panel: the current step's content stacked in one column.
class PdStepPanel : public QWidget {
  public:
    PdStepPanel(PdController& controller, PdScreenActions actions, QWidget* parent = nullptr);

  private:
    void buildBodyStep();
    void buildPlainStep(int step);
    QWidget* heading(const char* icon, const QString& title);
    QWidget* navigation(std::optional<std::pair<QString, int>> back,
                        std::optional<std::pair<QString, int>> forward);

    PdController& controller_;
    PdScreenActions actions_;
    QVBoxLayout* column_ = nullptr;
};

}  // namespace quillmark::printdesk
