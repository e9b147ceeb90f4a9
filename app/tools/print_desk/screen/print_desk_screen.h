#pragma once
// The Print Desk editor screen. Its state owns the open page's controller and the decoded
// pictures, and lays out around them the toolbar, the editing canvas with the quick bar of the
// selected picture, the side panel with the guided steps (wide windows) or the settings panel
// (narrow windows), the bottom settings bar and the status pill.

#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/render/pd_image_cache.h"
#include "framework/global_key.h"
#include "framework/screen.h"
#include "shell/kits/unsaved_work_guard.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_step_panel.h"
#include "tools/print_desk/screen/pd_toolbar.h"

class QFrame;
class QScrollArea;
class QVBoxLayout;

namespace quillmark::printdesk {

class PdLayoutStage;
class PdNarrowSettingsPanel;
class PdOutputActions;
class PdStatusToast;

// What the screen takes from outside; tests give their own.
struct PrintDeskScreenOptions {
    // The Print Desk data folder; none: the app data folder's, found when the screen starts.
    std::optional<std::string> folder;
    // Timers of the controller; none: the UI thread's.
    std::shared_ptr<PdScheduler> scheduler;
    // Answers destructive questions; none: the screen's own dialog.
    std::function<bool(const std::string& message)> confirm;
    // The page outputs (print, PDF, JPG, SVG) are offered.
    bool outputs = true;
};

// The start screen of recent work, when one is installed: built with the controller, the action
// that leaves it for the editor and the parent.
using PdStartScreenBuilder =
    std::function<QWidget*(PdController& controller, std::function<void()> leave, QWidget* parent)>;
void setPrintDeskStartScreenBuilder(PdStartScreenBuilder builder);

class PrintDeskScreenState : public framework::ScreenState {
  public:
    PrintDeskScreenState(std::optional<PdJson> handoff, PrintDeskScreenOptions options);
    ~PrintDeskScreenState() override;

    // None only until the data folder is known.
    PdController* controller() const { return controller_.get(); }
    PdImageCache& imageCache() { return imageCache_; }
    framework::GlobalKey<PdLayoutStage>& stageKey() { return stageKey_; }
    bool openedWithHandoff() const { return handoff_.has_value(); }

    bool sidePanelOpen() const { return sidePanelOpen_; }
    bool bottomPanelOpen() const { return bottomPanelOpen_; }
    bool startScreenShown() const { return startScreenShown_; }
    // From 768 logical pixels of width on.
    bool isWide() const;

    // ---- actions of the bars and panels ----
    void toggleSettingsPanel();
    void openElementSettings(const std::string& elementId);
    void setBottomPanelOpen(bool open);
    void addText();
    void reloadHandoff();
    void savePadNow();
    void showExportMenu();
    void printPage();
    void exportPdf(bool share);
    void exportJpg(bool share);
    void exportPlotSvg();
    void shareAs(const std::string& format);
    void leaveStartScreen();
    // The screen's answer to a destructive question: "বাতিল" or "ঠিক আছে".
    bool confirm(const std::string& message);

    PdScreenActions screenActions();
    PdToolbarActions toolbarActions();

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void makeController(const std::string& folder);
    // Opens the page with the hand-off, if any, then asks what the arrival needs.
    void startPrintDeskScreen();
    void afterOpen(const PdOpenResult& opened);
    void askAboutArrival(const PdOpenResult& opened);
    void makeLayout();
    void placeOverlays();
    QWidget* buildStepPanel();

    std::optional<PdJson> handoff_;
    PrintDeskScreenOptions options_;
    std::unique_ptr<PdController> controller_;
    QPointer<UnsavedWorkGuard> unsavedGuard_;
    PdImageCache imageCache_;
    std::unique_ptr<PdOutputActions> outputs_;
    // The short wait before the dimension question after opening.
    std::unique_ptr<PdPendingCall> dimensionDelay_;
    framework::GlobalKey<PdLayoutStage> stageKey_;
    framework::ListenerHandle controllerListener_;
    framework::ListenerHandle statusListener_;
    std::uint64_t preferencesListener_ = 0;

    bool sidePanelOpen_ = true;
    bool bottomPanelOpen_ = false;
    bool startScreenShown_ = false;

    // The layout; the stage and the frames stay, their contents are built again.
    QWidget* root_ = nullptr;
    QWidget* startHolder_ = nullptr;
    QWidget* editor_ = nullptr;
    QVBoxLayout* toolbarSlot_ = nullptr;
    QWidget* canvasArea_ = nullptr;
    PdLayoutStage* stage_ = nullptr;
    QWidget* rotationBar_ = nullptr;
    std::optional<std::string> rotationBarFor_;
    QFrame* sidePanel_ = nullptr;
    QVBoxLayout* chipsSlot_ = nullptr;
    QScrollArea* sideScroll_ = nullptr;
    PdNarrowSettingsPanel* narrowPanel_ = nullptr;
    PdStatusToast* toast_ = nullptr;
};

class PrintDeskScreen : public framework::Screen {
  public:
    explicit PrintDeskScreen(std::optional<PdJson> handoff = std::nullopt,
                             QWidget* parent = nullptr, PrintDeskScreenOptions options = {});
    PrintDeskScreenState* printDeskState() const { return stateAs<PrintDeskScreenState>(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace quillmark::printdesk
