#pragma once
// The tool side of the easy workspace: the floating controls over the canvas that belong to the
// tools. The vertical tool rail on the right edge (its buttons choose the tool modes; a column
// that scrolls with a "more below" strip; a control that folds it away behind a round "+"), the
// finish button below it, the tool mode bar, the calibration hint chip and the bottom tool
// column. The tool side is shown while the canvas has content; an edit action under way hides
// the rail, the finish button and the bottom column.

#include <QColor>
#include <QIcon>
#include <QPointer>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "easy_measure/tools/easy_tool_pulse.h"
#include "framework/future.h"

class QVariantAnimation;
class QVBoxLayout;

namespace quillmark::easy {

class EasyWorkspace;
class EasyBottomColumn;
class FinishHalo;
class EasyWorkspaceModel;

// One row of the option sheet: the value it answers, a sign, a title and a subtitle. A row with
// an accent colour shows its sign in that colour on a tile tinted with it; a dangerous row shows
// its sign and title in red.
struct EasyOption {
    QString value;
    QString sign;
    QString title;
    QString subtitle;
    QString key;
    QColor accent = {};
    bool danger = false;
    // A short word in a pill beside the title ("নতুন"); none when empty.
    QString badge = {};
};

// A dark bottom sheet with one row per option; a tap on a row closes the sheet with its value,
// a dismissal gives none.
framework::Future<std::optional<QString>> showOptionSheet(QWidget* context,
                                                          std::vector<EasyOption> options);

// Options under a group heading.
struct EasyOptionGroup {
    QString title;
    std::vector<EasyOption> options;
};

// The same dark sheet for a longer list: the title over the groups (a group without options is
// left out), each under its heading (key "easy-option-group-" + its title), at most 720 wide.
// The rows keep their height; the list scrolls when it is higher than 90 % of the window.
framework::Future<std::optional<QString>> showGroupedMenuSheet(QWidget* context,
                                                               const QString& title,
                                                               std::vector<EasyOptionGroup> groups);

// True when the model has a base (a map, a survey frame or the geo background); otherwise the
// hint "আগে একটি মৌজা ম্যাপ বা টোটাল স্টেশন / RTK ফাইল লোড করুন" and false.
bool requireBase(EasyWorkspace& workspace);

// The floating bar of the tool mode now chosen, or null when the mode has none: the calibration,
// line tool, circle, selection (not while a manage action runs), survey points, survey plot,
// survey alignment, marker and dimension rows. The manual split shows a bar of its own.
QWidget* buildModeBar(EasyWorkspace& workspace);

// The circle row ("easy-circle-row"): its prompt and close ("easy-circle-close", back to pan).
QWidget* buildCircleRow(EasyWorkspace& workspace);
// The survey points info row ("easy-survey-points-row") with close ("easy-survey-points-close").
QWidget* buildSurveyPointsRow(EasyWorkspace& workspace);
// The survey plot row ("easy-survey-plot-row"): the two lines of `surveyPlotRowTexts`, undo of
// the last point ("easy-survey-plot-undo") from one point on, "শেষ করুন"
// ("easy-survey-plot-finish") from three, and close ("easy-survey-plot-close").
QWidget* buildSurveyPlotRow(EasyWorkspace& workspace);
// The survey alignment row ("easy-survey-align-row"): turn left and right by a degree
// ("easy-survey-align-left" / "-right", each one history entry) and "সম্পন্ন"
// ("easy-survey-align-done", back to pan).
QWidget* buildSurveyAlignRow(EasyWorkspace& workspace);
// The marker info row ("easy-marker-row") with close ("easy-marker-close").
QWidget* buildMarkerRow(EasyWorkspace& workspace);

// The survey plot row's texts for the outline being drawn: how many points and, from three on,
// the area as the canvas writes it; the guide below; which buttons it offers.
struct SurveyPlotRowTexts {
    QString headline;
    QString guide;
    bool canUndo = false;
    bool canFinish = false;
};
SurveyPlotRowTexts surveyPlotRowTexts(const EasyWorkspaceModel& model);

// The line tool's row (key "easy-line-row"): the prompt or the total length
// ("easy-line-status"), then undo ("easy-line-undo"), "সেভ" ("easy-line-save"), "ক্লিয়ার"
// ("easy-line-clear") and close ("easy-line-close", back to pan).
QWidget* buildLineToolRow(EasyWorkspace& workspace);

// Turns the survey points by `degrees` (clockwise on screen for a positive angle) about the
// centre of their bounding box; a survey frame's origin turns with them and its rotation follows,
// kept in [−180, 180). Nothing without survey points. Notifies; the caller records the history.
void rotateSurveyPoints(EasyWorkspaceModel& model, double degrees);

// The rail's column in a scroll area (key "easy-tool-rail-scroll") with its edge hints. While
// tools lie above, a band 18 high fades in from the top edge with an up arrow; it has no key and
// takes no taps, they reach the tools beneath. While tools lie below, a band 26 high
// fades in from the bottom edge with a down arrow (key "easy-tool-rail-more", tooltip "নিচে আরও
// টুল"), whose tap scrolls by 70 % of the visible height, at most to the end, in 260 ms. A thin
// thumb (3 wide, corners 2) shows the place while the column scrolls; a column that fits shows
// neither thumb nor hints. The hints follow the scroll after the event that moved it.
class EasyToolRailScroll : public QScrollArea {
  public:
    explicit EasyToolRailScroll(QWidget* column, QWidget* parent = nullptr);
    bool canScrollDown() const;
    bool canScrollUp() const;
    QWidget* strip() const { return bottomHint_; }
    QWidget* topHint() const { return topHint_; }
    QWidget* thumb() const { return thumb_; }
    // The scroll of a tap on the bottom hint; nothing at the end.
    void scrollDown();
    // The fade colour (the rail's own ground) and the arrow colour of the hints.
    void setHintColours(const QColor& fade, const QColor& arrow);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Takes the new flags after the current event, when they changed and the rail is shown.
    void scheduleHints();
    void applyHints();
    void placeHints();
    QWidget* topHint_ = nullptr;
    QWidget* bottomHint_ = nullptr;
    QWidget* thumb_ = nullptr;
    bool up_ = false;
    bool down_ = false;
    bool hintsPending_ = false;
    QVariantAnimation* animation_ = nullptr;
};

// The rail with its buttons, the fold control and the finish button, the mode bar slot, the
// calibration hint chip and the bottom column, as children of the screen.
class EasyToolSide {
  public:
    EasyToolSide(EasyWorkspace& workspace, QWidget* screen);
    ~EasyToolSide();
    EasyToolSide(const EasyToolSide&) = delete;
    EasyToolSide& operator=(const EasyToolSide&) = delete;

    bool railHidden() const { return railHidden_; }
    void setRailHidden(bool hidden);
    bool toolRailAtTop() const { return toolRailAtTop_; }
    void setToolRailAtTop(bool atTop);

    // The finish button runs this; without it the button is not shown.
    void setFinishAction(std::function<void()> action);

    // Shows or hides every element by the state and model now; `content` is the frame's test.
    void refresh(bool content);
    // Places the elements over a screen of `area` below the top band `topInset`.
    void place(const QRect& area, int topInset = 0, int bottomInset = 0);
    // Raises the visible elements above the canvas.
    void raise();

    QWidget* rail() const { return rail_; }
    EasyToolRailScroll* railScroll() const { return scroll_; }
    EasyBottomColumn* bottomColumn() const { return bottom_; }
    QWidget* modeBar() const { return modeBar_; }
    // The pulsing ring on the rail button that waits for the user (null while none waits).
    EasyToolPulse* pulse() const { return pulse_; }
    // Removes the ring and its pulse controller.
    void releasePulse();

  private:
    void refreshPulse();
    void buildRail();
    void buildRestorePrompt();
    void rebuildModeBar();
    bool actionMode() const;

    EasyWorkspace& workspace_;
    QWidget* screen_;
    bool railHidden_ = false;
    bool toolRailAtTop_ = false;
    std::function<void()> finish_;
    QWidget* rail_ = nullptr;
    QWidget* hideControl_ = nullptr;
    EasyToolRailScroll* scroll_ = nullptr;
    QWidget* showButton_ = nullptr;
    QWidget* finishButton_ = nullptr;
    std::unique_ptr<FinishHalo> finishHalo_;
    QWidget* calibrationChip_ = nullptr;
    QWidget* restorePrompt_ = nullptr;
    QPointer<QWidget> modeBar_;
    std::string modeBarFor_;
    // What the bar shows besides its mode: the calibration point count, the line tool's total.
    QString modeBarContent_;
    EasyBottomColumn* bottom_ = nullptr;
    QPointer<EasyToolPulse> pulse_;
    QString pulseFor_;
    std::vector<std::function<void()>> refreshers_;
    bool content_ = false;
};

}  // namespace quillmark::easy
