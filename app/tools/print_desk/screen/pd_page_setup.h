#pragma once
// The page setup panel of Print Desk: the paper and its orientation, the border margin of a
// design template, the design template itself with its settings and the pad's own texts and
// pictures, and the page's QR content. It reads everything from the controller and builds itself
// again after every change the controller reports.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_qr.h"
#include "export/print_page/render/pd_image_cache.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

class QLabel;
class QSlider;
class QVBoxLayout;

namespace quillmark::printdesk {

class PdFieldDebouncer;

// "A4 (২১০×২৯৭ মিমি)" ... "Letter (৮.৫×১১ ইঞ্চি)".
QString paperLabel(PdPaper paper);
// The one-line summary of the page's QR content.
std::string qrSummaryText(const PdQrSpec& spec);
// A margin in millimetres as the panel shows it: one decimal with ASCII digits, then " মিমি".
QString marginText(double mm);

// What the panel opens elsewhere; a missing one leaves its button out.
struct PdPageSetupHooks {
    std::function<void()> openGallery;
    std::function<void()> editQr;
    // Whether the owner of the controller is still there after a picture was picked.
    std::function<bool()> alive;
};

class PdPageSetupPanel : public QWidget {
  public:
    PdPageSetupPanel(PdController& controller, PdPageSetupHooks hooks, QWidget* parent = nullptr);
    ~PdPageSetupPanel() override;

    // Present only while the margin slider is dragged.
    std::optional<double> liveMargin() const { return liveMargin_; }
    PdFieldDebouncer& debouncer() { return *debouncer_; }
    // Builds the content again now (the controller's notifications do it on the next turn).
    void rebuild();

  private:
    void scheduleRebuild();
    void addPaperCard();
    void addMarginCard();
    void addTemplateCard();
    void addQrCard();
    void marginMoved(int position);
    void marginReleased();

    PdController& controller_;
    PdPageSetupHooks hooks_;
    std::unique_ptr<PdFieldDebouncer> debouncer_;
    QVBoxLayout* outer_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* content_ = nullptr;
    QSlider* marginSlider_ = nullptr;
    QLabel* marginValue_ = nullptr;
    std::optional<double> liveMargin_;
    bool rebuildPending_ = false;
    framework::ListenerHandle listener_;
    // The decoded pictures of the design thumbnail; its listeners go with the content first.
    std::unique_ptr<PdImageCache> images_ = std::make_unique<PdImageCache>();
};

// Opens the panel in a bottom sheet over `context`; completes when the sheet closes.
framework::Future<std::any> openPageSetupSheet(QWidget* context, PdController& controller,
                                               PdPageSetupHooks hooks = {});

class PrintDeskScreenState;
// The screen's page setup sheet: the gallery over the screen, and the QR button when a QR dialog
// is installed among the element openers.
void openPageSetupForScreen(PrintDeskScreenState& state);
// Puts the page setup sheet among the element openers (template cells and the QR cell open it).
void installPrintDeskPageSetup();

}  // namespace quillmark::printdesk
