#pragma once
// The two-point calibration card over the canvas: the title of the run (calibrating or
// checking), the step the user is on with two progress marks, and the step's controls — retaking
// the points, opening the distance entry, the feet and inches fields with the apply button, and
// the result with its next steps. It follows the underlay and shows while a run exists for a
// layer of the document.
//
// Control keys: the host "map-calibration-host" with the card "map-calibration-bar";
// "map-calibration-title", "map-calibration-close", "map-calibration-step",
// "map-calibration-progress-0" and "-1" (property "filled"); "map-calibration-reset",
// "map-calibration-distance-open"; "map-calibration-feet", "map-calibration-inches",
// "map-calibration-apply"; after a calibration "map-verify-now" and "map-verify-later"; after a
// check "map-verify-grade", "map-verify-error", "map-verify-expected", "map-verify-measured",
// "map-recalibrate" (property "filled") and "map-verify-done".

#include <QFrame>
#include <QString>

#include "framework/listenable.h"
#include "freeform/panel/panel_kit.h"
#include "freeform/workspace/command_group.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MapUnderlayState;

// The run exists and its layer is still in the document.
bool calibrationCardVisible(FreeformWorkspace& workspace);

// The step's line for a calibrating or a checking run.
QString calibrationStepText(CalPhase phase, bool verifying);
// The check's error as the result shows it: three decimals, Bengali digits, "%".
QString calibrationErrorText(double errorPercent);

class CalibrationCard : public kit::PanelCard {
  public:
    explicit CalibrationCard(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~CalibrationCard() override;

  private:
    void refresh();
    QWidget* buildControls();

    FreeformWorkspace& workspace_;
    QWidget* ruler_ = nullptr;  // the header's ruler in the run's colour
    QLabel* title_ = nullptr;
    QLabel* step_ = nullptr;
    QFrame* progress_[2] = {nullptr, nullptr};
    QVBoxLayout* controlsSlot_ = nullptr;
    QWidget* controls_ = nullptr;
    QString controlsSignature_;
    framework::ListenerHandle underlayListener_;
    framework::ListenerHandle workspaceListener_;
};

// Carries the card over the bottom of the canvas: at most 360 wide and at most the larger of 160
// and 0.68 of the canvas height, 8 from the edges. Shrinks to nothing while no card is shown so
// that the canvas keeps its taps. A run whose layer left the document is ended here.
class CalibrationCardHost : public QWidget {
  public:
    static constexpr int kMargin = 8;
    static constexpr int kMaxWidth = 360;

    explicit CalibrationCardHost(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~CalibrationCardHost() override;

    CalibrationCard* card() const { return card_; }
    QScrollArea* scroll() const { return scroll_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow();
    void place();

    FreeformWorkspace& workspace_;
    QScrollArea* scroll_ = nullptr;
    CalibrationCard* card_ = nullptr;
    bool placing_ = false;
    bool following_ = false;
    framework::ListenerHandle underlayListener_;
    framework::ListenerHandle workspaceListener_;
};

// The host as an overlay panel of the workspace, drawn over the setup card.
WorkspacePanel calibrationCardPanel(double order = 42);

}  // namespace quillmark::freeform
