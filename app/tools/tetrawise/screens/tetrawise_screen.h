#pragma once
// The quadrilateral tool's guided page: the interactive canvas on top, then the current step
// (1 sides, 2 area method, 3 area, 4 division, 5 report), the step bar under the header, undo,
// redo and the page menu. Every change of the document goes through applyTwEdit, which keeps
// whole-document undo steps, resyncs the input fields, schedules the autosave (0.7 s after the
// last edit, when the app leaves the foreground and when the page closes) and shows the last
// queued solver message as a toast.

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "framework/screen.h"
#include "shell/panels/number_entry.h"
#include "shell/panels/tool_buttons.h"
#include "tools/tetrawise/screens/tw_page_ops.h"
#include "tools/tetrawise/solver/tw_figure_painter.h"
#include "tools/tetrawise/solver/tw_solver.h"
#include "tools/tetrawise/solver/tw_work_files.h"

class QVBoxLayout;
class QHBoxLayout;
class QLabel;

namespace quillmark {
class ToolPage;
class ToolPageList;
}  // namespace quillmark

namespace quillmark::tetrawise {

class TwCanvasPainter;
class TwElidedLabel;
class TwReportOutputs;  // reports

inline constexpr const char* kTetrawiseSlug = "tetrawise";
inline constexpr const char* kTwRestoredToast = "আগের কাজ ফিরিয়ে আনা হয়েছে";

// The bar of the five steps under the page header: the step chips in one sideways-scrolling row
// and the status line under them, drawn afresh from the page's solver on every refresh. A tap on
// a chip hands its step number on.
class TwStepBar : public QWidget {
  public:
    explicit TwStepBar(std::function<void(int step)> onStep, QWidget* parent = nullptr);
    void refresh(const TwSolver& solver);

  private:
    std::vector<QWidget*> chips_;
    TwElidedLabel* status_ = nullptr;
    QLabel* statusIcon_ = nullptr;
};

// The page menu's button ("আরও"): its eight entries open at the button, and the value of the
// chosen one goes to `onChoose`.
class TwPageMenu : public ToolIconButton {
  public:
    explicit TwPageMenu(std::function<void(const std::string& value)> onChoose,
                        QWidget* parent = nullptr);
};

class TwPageState : public framework::ScreenState {
  public:
    using Edit = std::function<void(TwSolver&)>;

    TwPageState();
    ~TwPageState() override;

    // ---- the page state ----
    TwSolver& solver() { return solver_; }
    const TwSolver& solver() const { return solver_; }
    const std::optional<std::string>& workFolder() const { return workFolder_; }
    int revision() const { return revision_; }
    const std::vector<TwLabelBox>& labelBoxes() const { return labelBoxes_; }
    const TwPartOutlines& partOutlines() const { return partOutlines_; }
    QSizeF canvasSize() const { return canvasSize_; }
    const TwEditHistory& history() const { return history_; }
    bool autosavePending() const;
    bool showCoordinates() const { return showCoordinates_; }
    bool showFormulaHelp() const { return showFormulaHelp_; }
    bool showDivisionDetails() const { return showDivisionDetails_; }
    const std::optional<QString>& busyLabel() const { return busyLabel_; }
    double zoomAtGestureStart() const { return zoomAtGestureStart_; }
    // The nine input fields, "N", "S", "E", "W", "diag", "angle", "tlA", "tlB", "tlC".
    TextController* inputField(const std::string& key) const;
    static const std::vector<std::string>& inputKeys();

    // ---- edits ----
    void applyTwEdit(const Edit& edit, const std::optional<std::string>& mergeKey = std::nullopt);
    void undoTwEdit();
    void redoTwEdit();
    void scheduleTwAutosave();
    // Cancels the pending autosave and writes the document now (when the folder is open).
    void writeTwAutosave();
    // Every input field shows the stored input again, except the one whose merge key ("in-" and
    // the field's key) is `skipKey`.
    void syncTwInputFields(const std::optional<std::string>& skipKey = std::nullopt);
    void showTwSolverMessages();

    // ---- canvas ----
    void canvasPainted(std::vector<TwLabelBox> boxes, TwPartOutlines outlines);
    void canvasResized(const QSizeF& size);
    void scaleStart();
    // One or more pointers: pan by the focal movement, or zoom from the gesture's start.
    void scaleUpdate(int pointers, const QPointF& focalDelta, double scale);
    void tapCanvas(const QPointF& point);
    void fitView();
    void openTwMeasurementEditor(const TwLabelTarget& target);

    // ---- page switches and menu ----
    void toggleCoordinates();
    void toggleFormulaHelp();
    void runTwMenuAction(const std::string& value);
    void showTwHowTo();
    // The saved calculations dialog: save the current work under a name, load or delete one.
    void openTwSavedCalcs();
    // Appends the current work under `name` (trimmed; blank does nothing) to "saves.json".
    framework::Future<void> saveCurrentTwCalc(const std::string& name);
    // Loads a saved calculation as one undo step; true when it replaced the work.
    bool loadTwSavedCalc(const TwJson& data);
    framework::Future<void> deleteTwSavedCalc(std::int64_t id);
    // The settings dialog over the settings in use; its result is applied and stored.
    void openTwSettings();
    // Applies settings from the dialog: repaint, "settings.json" when the folder is open, toast.
    void applyTwSettings(const TwDisplaySettings& settings);
    // Saves the backup text file; the page shows the busy banner meanwhile.
    void exportTwSettings(const TwDisplaySettings& settings);
    // Asks for a backup file and reads it over the settings in use.
    framework::Future<std::optional<TwDisplaySettings>> restoreTwSettings();
    // Asks, then clears all work as one undo step.
    void resetTwWork();
    static QStringList howToLines();

    // Where toasts go; the message host above the page unless replaced (tests read them here).
    void setToastSink(std::function<void(const QString&)> sink) { toastSink_ = std::move(sink); }
    void showTwPageToast(const QString& text);

  protected:
    void initState() override;
    void build() override;
    void dispose() override;

  private:
    void startReads();
    void restoreRead(const TwDisplaySettings& settings, const std::optional<TwWorkState>& read);
    void rebuild();
    void createPage();
    void refreshHeader();
    void refreshStepBar();
    void refreshCoordinates();
    void rebuildStepContent();
    std::string structureKey() const;
    QWidget* buildCanvasCard();
    QWidget* buildInheritanceCard();
    QWidget* buildSidesStep();
    QWidget* buildMethodStep();
    QWidget* buildAreaStep();
    QWidget* numberField(const std::string& key, const QString& hint, const QColor& accent,
                         std::function<void(const std::string&)> onChanged);
    void addRefresher(std::function<void()> refresh) {
        stepRefreshers_.push_back(std::move(refresh));
    }

    // ---- division step ----
  public:
    // Opens the editor of one owner of the division (name, colour, share, frontage, resize).
    void openTwPartEditor(int index);
    // Shows or hides the per-part details of the division step; a view switch, not an edit.
    void toggleDivisionDetails();
    // Empties the queued messages, checks that the figure and the division may leave the tool,
    // shows the refusal as a toast; true when the output may go on.
    bool checkTwOutputReady();
    // The division panel's report and file buttons ("print", "pdf", "dxf", "share", "desk") go
    // to the output set here.
    void setTwDivisionOutput(std::function<void(const std::string&)> output) {
        divisionOutput_ = std::move(output);
    }
    void runTwDivisionOutput(const std::string& kind);

  private:
    QWidget* buildDivisionStep();
    std::function<void(const std::string&)> divisionOutput_;
    // ---- end of division step ----

    // ---- reports ----
  public:
    // The outputs of the page (report sheets, division outputs, drawings, hand-offs); made on
    // first use. Tests replace its services.
    TwReportOutputs& reportOutputs();
    // The output sheet of the main plot report (instant false) or of the instant report.
    void showTwReportSheet(bool instant);

  private:
    QWidget* buildReportStep();
    std::unique_ptr<TwReportOutputs> reportOutputs_;
    // ---- end of reports ----

    TwSolver solver_;
    std::optional<std::string> workFolder_;
    // The folder every write of the page goes through, made once the folder is known.
    std::optional<tetrawise::TetrawiseFolder> twFolder_;
    int revision_ = 0;
    std::vector<TwLabelBox> labelBoxes_;
    QSizeF canvasSize_{360, 320};
    TwEditHistory history_;
    TimerId autosaveTimer_ = 0;
    bool showCoordinates_ = false;
    bool showFormulaHelp_ = false;
    bool showDivisionDetails_ = false;
    std::optional<QString> busyLabel_;
    TwPartOutlines partOutlines_;
    double zoomAtGestureStart_ = 1.0;
    std::map<std::string, std::unique_ptr<TextController>> inputFields_;
    std::function<void(const QString&)> toastSink_;
    framework::ListenerHandle lifecycle_;

    ToolPage* page_ = nullptr;
    ToolPageList* list_ = nullptr;
    QWidget* undoHolder_ = nullptr;
    QWidget* redoHolder_ = nullptr;
    std::optional<bool> undoShownEnabled_;
    std::optional<bool> redoShownEnabled_;
    TwStepBar* stepBar_ = nullptr;
    TwCanvasPainter* canvas_ = nullptr;
    QLabel* areaBadge_ = nullptr;
    std::vector<std::function<void()>> canvasRefreshers_;
    QWidget* coordsCard_ = nullptr;
    QLabel* coordsText_ = nullptr;
    QVBoxLayout* coordsParts_ = nullptr;
    QVBoxLayout* stepHolder_ = nullptr;
    QWidget* stepContent_ = nullptr;
    std::string shownStructure_;
    std::vector<std::function<void()>> stepRefreshers_;
    QWidget* busyBanner_ = nullptr;
    QLabel* busyText_ = nullptr;
};

class TwPage : public framework::Screen {
    Q_OBJECT
  public:
    explicit TwPage(QWidget* parent = nullptr);
    TwPageState* pageState() const { return stateAs<TwPageState>(); }
};

}  // namespace quillmark::tetrawise
