#pragma once
// The land measurement screen: the header with undo, redo and help, the three-step indicator,
// the figure box with the drawing canvas and, below it, the page of the current step. The state
// holds the one work document and everything about the screen that is not saved: the view
// (zoom, pan, hand tool, maximised box), the tracing picture, the frozen print view, the status
// line, the calculation issue and the canvas gestures.
//
// Every change of the document follows one protocol: an undo entry (the document's whole saved
// text, at most 60 kept), the change, a repaint with the revision raised, the autosave 0.7 s after
// the last change and an optional status message shown for 3 s. The autosave also writes at once
// when the screen is left and when the application leaves the resumed state.

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/future.h"
#include "framework/listenable.h"
#include "framework/screen.h"
#include "shell/kits/unsaved_work_guard.h"
#include "shell/panels/number_entry.h"
#include "tools/land_measurement/lm_autosave.h"
#include "tools/land_measurement/lm_document.h"
#include "tools/land_measurement/lm_figure.h"

class QVBoxLayout;
class QLabel;

namespace quillmark {
class ToolPage;
class ProgressUnderline;
class ToolIconButton;
}  // namespace quillmark

namespace quillmark::landmeasure {

class LandCanvas;

inline constexpr const char* kLandMeasureSlug = "land-measurement";

// How many undo entries a new edit keeps.
inline constexpr int kLandUndoLimit = 60;
// How long a status message stays.
inline constexpr int kLandStatusMs = 3000;
// The corner radius of the figure box while it is not maximised.
inline constexpr int kFigureBoxRadius = 18;
// A press on a picked diagonal held this long deletes it.
inline constexpr int kLandLongPressMs = 560;

// What the pointers on the canvas are doing.
enum class CanvasGesture { none, pan, tap, dragPoint, dragCurve, pressDiagonal, pinch };

// One pointer event of the canvas: the pointer's id, its position on the canvas, the pressed
// buttons (1 primary, 2 secondary, 4 middle; 0 for touch) and whether it was cancelled.
struct CanvasPointerEvent {
    int id = 0;
    QPointF position;
    int buttons = 1;
    bool cancelled = false;
};

class LandMeasureState;

// How the screen is opened. `importFreeformAnswer`, given when the Freeform divider returns its
// result, imports that result into the fresh document it is given and answers a message when the
// import failed (the fresh document is then dropped and the message shown).
struct LandMeasureStart {
    bool openedByFreeform = false;
    std::function<std::optional<std::string>(LandMeasureState&, LandMeasureDocument&)>
        importFreeformAnswer;
};

class LandMeasureState : public framework::ScreenState {
  public:
    // Returns a status message or none.
    using Edit = std::function<std::optional<std::string>(LandMeasureDocument&)>;

    explicit LandMeasureState(LandMeasureStart start = {});
    ~LandMeasureState() override;

    // ---- the document and its history ----
    LandMeasureDocument& document() { return document_; }
    const LandMeasureDocument& document() const { return document_; }
    int revision() const { return revision_; }
    const std::vector<std::string>& undoStack() const { return undoStack_; }
    const std::vector<std::string>& redoStack() const { return redoStack_; }
    // Raises the revision, repaints and restarts the autosave debounce (nothing once unmounted).
    void markChanged();
    // Records the current document as an undo entry (oldest dropped beyond 60) and clears redo.
    void pushUndo();
    // Records an entry without the 60-entry trimming (a pick of a diagonal on the canvas).
    void pushUndoText(std::string text);
    // pushUndo, the edit, markChanged, then the edit's message.
    void applyEdit(const Edit& edit);
    // Shows `text` for 3 s (none or empty: the current message stays).
    void showMessage(const std::optional<std::string>& text);
    const std::optional<std::string>& statusMessage() const { return statusMessage_; }
    // The status line's timer id (0 when none was started).
    TimerId statusTimer() const { return statusTimer_; }
    // What the status timer does when it fires: clears the message.
    void statusTimerFired();
    LandFigureView figureView(bool exportView = false) const;
    // Undo (true) or redo (false) over the saved copies of the whole document.
    void stepHistory(bool undo);
    void showHowTo();
    static const std::vector<std::string>& howToTexts();

    // ---- the autosave ----
    LandMeasureAutosave& autosave() { return *autosave_; }
    // True once the start-up has read the autosave (or found none).
    bool startedUp() const { return startedUp_; }

    // ---- view and page state ----
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    QPointF pan() const { return pan_; }
    void setPan(QPointF pan);
    bool handTool() const { return handTool_; }
    void setHandTool(bool on);
    bool maximised() const { return maximised_; }
    void setMaximised(bool on);
    QSizeF canvasSize() const { return canvasSize_; }
    void setCanvasSize(QSizeF size);
    const std::optional<QImage>& tracingImage() const { return tracingImage_; }
    void setTracingImage(std::optional<QImage> image);
    double tracingOpacity() const { return tracingOpacity_; }
    void setTracingOpacity(double opacity);
    const std::optional<LandFigureView>& printView() const { return printView_; }
    bool calculating() const { return calculating_; }
    void setCalculating(bool on);
    const std::optional<LandCalculationIssue>& issue() const { return issue_; }
    void setIssue(std::optional<LandCalculationIssue> issue);
    const std::optional<LandSelectedPart>& selectedPart() const { return selectedPart_; }
    void setSelectedPart(std::optional<LandSelectedPart> part);
    const std::optional<std::string>& focusedKey() const { return focusedKey_; }
    void setFocusedKey(std::optional<std::string> key);
    // Notified after every markChanged and every change of what shows.
    framework::ChangeNotifier& changes() { return changes_; }

    // ---- back navigation ----
    // A back press: while maximised it only leaves the maximised view and answers false (stay);
    // otherwise answers true (the tool may be left).
    bool handleBack();

    // ---- the canvas: view actions, document settings and gestures ----
    QPointF toWorld(QPointF canvasPoint) const;
    void zoomBy(double factor);
    void resetView();
    void toggleHandTool();
    void toggleMaximised();
    void selectTool(LandTool tool);
    void toggleSnap();
    void freezePrintView();
    void onCanvasPointerDown(const CanvasPointerEvent& event);
    void onCanvasPointerMove(const CanvasPointerEvent& event);
    void onCanvasPointerUp(const CanvasPointerEvent& event);
    // What the long-press timer does when it fires: deletes the pressed picked diagonal.
    void longPressFired();
    CanvasGesture gesture() const { return gesture_; }
    int dragIndex() const { return dragIndex_; }
    const std::optional<std::string>& pressedDiagonal() const { return pressedDiagonal_; }
    int pointerCount() const { return static_cast<int>(pointers_.size()); }
    TimerId longPressTimer() const { return longPressTimer_; }

    // ---- shape editing on the canvas ----
    // A tap at drawing point w, by phase: open a result part, pick a diagonal, or place a corner.
    void handleCanvasTap(QPointF w);
    // Opens the detail of the result part under drawing point w.
    void openResultItemAt(QPointF w);

    // ---- the curved-side help (its timer is the screen's) ----
    // With help boxes open, (re)starts the 2.8 s timer that closes them all.
    void scheduleCurveHelpCollapse();
    // What the help-collapse timer does when it fires.
    void helpCollapseFired();

    // ---- step transitions, each in the file of the page that offers it ----
    // The drawing page's.
    void goToInputStep();
    void placeSampleShape();
    // The input page's.
    void backToDrawing();
    // The result page's.
    void calculate();
    void backToInputs();
    framework::Future<void> openPartDetail(const std::string& kind, int index);  // the result page
    // The input fields keep their controllers in the state so they survive page rebuilds.
    TextController& fieldController(const std::string& key);  // the input page

    // ==== input and result steps (members added by the input and result pages) ====
    // Keys typed into since their field last gained focus: the first character of a focus visit
    // records the undo step, the later ones only mark the change.
    std::set<std::string>& editedSinceFocus() { return editedSinceFocus_; }

  private:
    std::set<std::string> editedSinceFocus_;

  public:
    // ==== end of input and result steps ====

    // ==== report and outputs (members added by the report and output files) ====
    // ==== end of report and outputs ====

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void startUp(const std::optional<std::string>& folder);
    void shown();
    void cancelLongPress();
    void createPage();
    void refreshHeader();
    void refreshStepChips();
    void placeFigureBox();
    void replaceStepPage();

    LandMeasureStart start_;
    LandMeasureDocument document_;
    int revision_ = 0;
    std::vector<std::string> undoStack_;
    std::vector<std::string> redoStack_;
    std::optional<std::string> statusMessage_;
    bool maximised_ = false;
    double zoom_ = 1.0;
    QPointF pan_;
    bool handTool_ = false;
    QSizeF canvasSize_{360, 360};
    std::optional<QImage> tracingImage_;
    double tracingOpacity_ = 0.5;
    std::optional<LandFigureView> printView_;
    bool calculating_ = false;
    std::optional<LandCalculationIssue> issue_;
    std::optional<LandSelectedPart> selectedPart_;
    std::optional<std::string> focusedKey_;
    std::map<std::string, std::unique_ptr<TextController>> fieldControllers_;
    framework::ChangeNotifier changes_;

    // The canvas gestures.
    std::vector<std::pair<int, QPointF>> pointers_;  // in the order the pointers went down
    CanvasGesture gesture_ = CanvasGesture::none;
    QPointF downPosition_;
    int dragIndex_ = -1;
    TimerId longPressTimer_ = 0;
    std::optional<std::string> pressedDiagonal_;
    double pinchStartDistance_ = 1;
    double pinchStartZoom_ = 1;
    QPointF pinchStartFocal_;
    QPointF pinchStartPan_;

    TimerId statusTimer_ = 0;
    TimerId helpCollapseTimer_ = 0;
    std::unique_ptr<LandMeasureAutosave> autosave_;
    bool startedUp_ = false;
    framework::ListenerHandle lifecycle_;
    framework::Subscription popGuard_;
    framework::Subscription popRefused_;
    QPointer<UnsavedWorkGuard> unsavedGuard_;

    // The widgets of the frame.
    ToolPage* page_ = nullptr;
    ToolIconButton* undoButton_ = nullptr;
    ToolIconButton* redoButton_ = nullptr;
    QWidget* stepBar_ = nullptr;
    std::vector<QWidget*> stepChips_;
    // The line under the chips that grows with the steps done.
    ProgressUnderline* stepProgress_ = nullptr;
    QWidget* figureBox_ = nullptr;
    LandCanvas* canvas_ = nullptr;
    QWidget* stepArea_ = nullptr;
    QVBoxLayout* stepHolder_ = nullptr;
    QWidget* stepPage_ = nullptr;
    std::optional<LandPhase> shownPhase_;

    friend class LandMeasureScreen;
};

class LandMeasureScreen : public framework::Screen {
    Q_OBJECT
  public:
    explicit LandMeasureScreen(LandMeasureStart start = {}, QWidget* parent = nullptr);
    LandMeasureState* pageState() const { return stateAs<LandMeasureState>(); }

    // The figure box's height for an available height: 46 % of it, kept within 240 … 470.
    static int figureBoxHeight(int availableHeight);

  protected:
    void resizeEvent(QResizeEvent* event) override;
};

QWidget* buildLandDrawingStep(LandMeasureState& state);  // the drawing page
QWidget* buildLandInputStep(LandMeasureState& state);    // the input page
QWidget* buildLandResultStep(LandMeasureState& state);   // the result page

}  // namespace quillmark::landmeasure
