#pragma once
// The easy measuring workspace screen (tool slug "measure-primer-easy"). Its state owns the
// workspace model and lays its layers over one another: the canvas surface, the start area while
// nothing is loaded or drawn, the header block (tool header bar, project tabs and, once there is
// content, the toolbar row with the statistics chip), the hint bubble and the busy overlay.
//
// The state binds the model's hint callback to its hint bubble and the model's change callback
// to the 250 ms autosave debounce; a 5-second periodic check saves as well, writing only when the
// drawing's signature changed. Back while a plot is half drawn discards the plot instead of
// leaving; Escape cancels the tool gesture. Closing writes a forced autosave, stops every timer
// and closes the map sources.

#include <QPointer>
#include <QString>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/model/easy_autosave_trigger.h"
#include "easy_measure/model/easy_lifecycle.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/screen.h"
#include "services/client/measure_defaults_service.h"
#include "services/client/service_timers.h"
#include "storage/handoffs/handoff_arguments.h"
#include "storage/map_folders/map_tool_records.h"
#include "storage/primer_store/easy_restore.h"

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace quillmark::primer_store {
class EasyBoundaryScreen;
}

namespace quillmark {
class NewProjectTabAction;
class ToolProjectTabStrip;
class UnsavedWorkGuard;
}  // namespace quillmark

namespace quillmark::easy {

class EasyCanvasWidget;
class EasyFirstUseHint;
class EasyStartCard;
class EasyToolSide;

inline constexpr std::chrono::milliseconds kEasyAutosaveDebounce{250};
inline constexpr std::chrono::milliseconds kEasyCalibrationHintDelay{220};
inline constexpr std::chrono::milliseconds kEasyCalibrationHintShown{5200};

// What the screen takes from outside; tests give their own.
struct EasyMeasureOptions {
    // Opened for the Google-map measuring mode.
    bool googleMapMode = false;
    // The tab's autosave folder suffix ("" for the first tab; the launcher gives the tab's own,
    // see mapfolders::easyAutosaveSuffix).
    std::string autosaveSuffix;
    // The service's display defaults when their record is in the seeded state, else none (the
    // app's record unless given).
    std::function<framework::Future<std::optional<MeasureDisplayDefaults>>()> seededDisplayDefaults;
    // The timers of the hint, the autosave and the calibration hint (the UI thread's unless
    // given).
    TimerFactory* timers = nullptr;
    // Writes one autosave record (into the tab's autosave folder unless given).
    std::function<framework::Future<void>(const mapfolders::EasyStoredWorkspace&)> writeAutosave;
    // The file choice, map opening and archive pick of map loading (the app's own unless given).
    EasyMapLoadingOptions maps;
    // Work handed in when the screen opens (a DXF drawing sorted into plots and lines with the
    // name of the opened file, a point file, or the maps of a measuring document another tool
    // handed over), placed after the first frame.
    EasyMeasureArguments handIn;
};

class EasyWorkspace : public framework::ScreenState {
  public:
    explicit EasyWorkspace(EasyMeasureOptions options = {});
    ~EasyWorkspace() override;

    EasyWorkspaceModel& model() { return *model_; }
    const EasyWorkspaceModel& model() const { return *model_; }
    const std::shared_ptr<EasyWorkspaceModel>& sharedModel() const { return model_; }
    const EasyMeasureOptions& options() const { return options_; }

    // ---- screen flags ----
    bool darkTheme() const { return darkTheme_; }
    bool manageMode() const { return manageMode_; }
    bool historyOpen() const { return historyOpen_; }
    bool rotatePanelOpen() const { return rotatePanelOpen_; }
    bool projectPanelOpen() const { return projectPanelOpen_; }
    bool calibrationHintShown() const { return calibrationHintShown_; }
    const std::optional<QString>& hintText() const { return hintText_; }
    const std::optional<QString>& busyText() const { return busyText_; }
    const std::optional<std::string>& plotPickAction() const { return plotPickAction_; }
    // Arms (or with none, cancels) the pick of a plot by the next canvas tap; rebuilds.
    void setPlotPickAction(std::optional<std::string> purpose);
    framework::ValueNotifier<int>& repaintCounter() { return repaintCounter_; }
    framework::ValueNotifier<double>& compassHeading() { return compassHeading_; }
    // Whether an earlier autosave waits to be offered for restoring.
    framework::ValueNotifier<bool>& restoreOffered() { return restoreOffered_; }
    const std::optional<primer_store::EasyMeasureSettings>& settingsFile() const {
        return settingsFile_;
    }
    // The autosaved work offered for restoring, and its withdrawal.
    const std::optional<primer_store::EasyAutosaveSnapshot>& restoreCandidate() const {
        return restoreCandidate_;
    }
    void withdrawRestoreOffer();
    // The tool rail, finish button, mode bar and bottom column (null before the first build).
    EasyToolSide* toolSide() const { return toolSide_.get(); }
    EasyStartCard* startCard() const { return startCard_; }
    // A start card over this screen's state: the restore offer, the saved projects, the map,
    // point-file and project tiles. The screen builds its own with it.
    EasyStartCard* buildStartCard(QWidget* parent);
    // The card shown to a user who opens the workspace for the first time (null before the
    // first build).
    EasyFirstUseHint* firstUseHint() const { return firstUseHint_; }
    // Completes once the start-up steps (settings file, server display defaults, autosave
    // folder, periodic check) ran; what the screen was opened with follows after the first frame.
    framework::Future<void> startedUp() const { return startedUp_; }

    void toggleTheme();
    void toggleManageMode();
    void setHistoryOpen(bool open);
    // Opening one of the project and rotation panels closes the other.
    void setProjectPanelOpen(bool open);
    void setRotatePanelOpen(bool open);

    // ---- tool choice ----
    // Closes the side panels, clears the plot-pick action, then sets the model's tool mode.
    void selectTool(const std::string& mode);
    void closeSidePanels();
    // True with at least one map; else the hint "আগে একটি মৌজা ম্যাপ লোড করুন".
    bool requireMap();
    // "edit", "delete", "copy", "move" or "paste": the select tool with that manage action.
    void chooseEditAction(const std::string& key);
    // The edit bar's close action: manage mode off, no manage action, the pan tool.
    void closeEditBar();
    // Empties the calibration points, hides the calibration hint and selects "calibrate".
    void startCalibration();
    // 220 ms later shows the calibration hint for 5.2 s (nothing without a map).
    void flashCalibrationHint();
    // "শেষ করুন": asks for the dag number and turns the outline in progress into a plot
    // (fewer than three corners: a hint). Completes when the dialog is done.
    framework::Future<void> finishPlot();
    // The canvas with its gesture machine (null before the first build).
    EasyCanvasWidget* canvasWidget() const { return canvas_; }
    // The workspace as the survey boundary steps see it (easyBoundaryScreen), kept while mounted.
    std::shared_ptr<primer_store::EasyBoundaryScreen>& boundaryScreenSlot() {
        return boundaryScreen_;
    }

    // ---- hints, busy state and autosave ----
    void showHint(const QString& text, int durationMs = kDefaultHintMs);
    // Takes the shown hint away before its time (a sheet over the bubble shows it instead).
    void clearHint();
    // Re-arms the 250 ms timer whose run is an ordinary autosave.
    void scheduleAutosave();
    // Saves when the drawing's signature changed since the last save, or always when forced.
    void autosave(bool force = false);
    // Forgets the last signature and re-arms the 250 ms timer, so that its run saves even when
    // nothing the signature watches changed (a KMZ laid, a setting of the geo underlay).
    void forceAutosave();
    // The save queued last (complete when none is pending).
    framework::Future<void> pendingAutosave() const;
    // Shows the busy overlay with `label` while `task` runs; its outcome is passed on.
    template <class T>
    framework::Future<T> runBusy(std::function<framework::Future<T>()> task, const QString& label);

    // ---- navigation ----
    // The Back request: false (and the plot being drawn discarded) while it has points.
    bool handleBack();
    // Escape: drops a selection or a selection gesture in the select tool; otherwise discards
    // the plot being drawn in "draw" and "surveyPlot", and returns to "pan".
    void cancelAction();

    // ---- statistics texts ----
    QString totalAreaText() const;
    QString currentAreaText() const;
    QString plotCountText() const;
    // Opens the statistics dialog; completes when it closes.
    framework::Future<std::any> openStatistics();

    // The screen's layout size changed.
    void layoutChanged(QSizeF size);

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    friend class EasyMeasureScreen;
    class StartHost;
    void setBusy(std::optional<QString> text);
    void onModelChanged();
    void startUp();
    std::unique_ptr<ServiceTimer> startTimer(std::chrono::milliseconds delay,
                                             std::function<void()> fire, bool periodic = false);
    void createFrame();
    void refreshHeader();
    void refreshToolbar();
    void placeOverlays();
    // Keeps the view's note of the bars over the drawing's top up to date, and a fitted view
    // fitted below them.
    void followBarsOverTheTop(const QRect& area);

    EasyMeasureOptions options_;
    std::shared_ptr<EasyWorkspaceModel> model_;
    TimerFactory* timers_ = nullptr;

    bool darkTheme_ = false;
    bool manageMode_ = false;
    bool historyOpen_ = false;
    bool rotatePanelOpen_ = false;
    bool projectPanelOpen_ = false;
    bool calibrationHintShown_ = false;
    // Reset by the manage actions and the edit bar's close action; what it guards belongs to
    // the tool side.
    bool editGuard_ = false;
    std::optional<QString> hintText_;
    std::optional<QString> busyText_;
    std::optional<std::string> plotPickAction_;
    framework::ValueNotifier<int> repaintCounter_{0};
    framework::ValueNotifier<double> compassHeading_{0.0};
    framework::ValueNotifier<bool> restoreOffered_{false};

    // The five timers.
    std::unique_ptr<ServiceTimer> hintTimer_;
    std::shared_ptr<primer_store::EasyBoundaryScreen> boundaryScreen_;
    std::unique_ptr<ServiceTimer> autosaveTimer_;
    std::unique_ptr<ServiceTimer> periodicTimer_;
    std::unique_ptr<ServiceTimer> calibrationDelayTimer_;
    std::unique_ptr<ServiceTimer> calibrationHintTimer_;

    std::optional<primer_store::EasyMeasureSettings> settingsFile_;
    std::optional<primer_store::EasyAutosaveSnapshot> restoreCandidate_;
    std::unique_ptr<EasyAutosaveTrigger> autosave_;
    // The start-up steps reach the workspace through this while it is mounted.
    std::shared_ptr<StartHost> startHost_;
    framework::Future<void> startedUp_ = framework::readyFuture();
    framework::ListenerHandle lifecycle_;
    framework::ListenerHandle sessionsListener_;
    framework::ListenerHandle modelListener_;
    framework::Subscription popGuard_;
    // Over the satellite map nothing brings a drawing back at the next start: leaving it asks.
    QPointer<UnsavedWorkGuard> geoGuard_;

    // The page.
    EasyCanvasWidget* canvas_ = nullptr;
    QWidget* startArea_ = nullptr;
    EasyStartCard* startCard_ = nullptr;
    std::unique_ptr<EasyToolSide> toolSide_;
    QWidget* header_ = nullptr;
    QVBoxLayout* headerColumn_ = nullptr;
    QWidget* headerBar_ = nullptr;
    NewProjectTabAction* newTabAction_ = nullptr;
    QWidget* geoSheetAction_ = nullptr;
    bool headerDark_ = false;
    ToolProjectTabStrip* projectTabs_ = nullptr;
    QWidget* toolbar_ = nullptr;
    std::vector<QWidget*> manageChips_;
    QHBoxLayout* toolbarRow_ = nullptr;
    QLabel* hint_ = nullptr;
    EasyFirstUseHint* firstUseHint_ = nullptr;
    QWidget* busy_ = nullptr;
    QLabel* busyLabel_ = nullptr;
    bool subtitleGeo_ = false;
};

template <class T>
framework::Future<T> EasyWorkspace::runBusy(std::function<framework::Future<T>()> task,
                                            const QString& label) {
    setBusy(label);
    framework::Future<T> running = [&task] {
        try {
            return task();
        } catch (...) {
            return framework::Future<T>::failed(std::current_exception());
        }
    }();
    auto clear = guarded([this] { setBusy(std::nullopt); });
    return running.whenComplete([clear]() mutable { clear(); });
}

class EasyMeasureScreen : public framework::Screen {
  public:
    explicit EasyMeasureScreen(EasyMeasureOptions options = {}, QWidget* parent = nullptr);
    EasyWorkspace* workspace() const { return stateAs<EasyWorkspace>(); }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace quillmark::easy
