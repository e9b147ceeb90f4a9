#pragma once
// The measuring panel: the body of the workspace's measurement card during the inputting phase.
// It keeps no state of its own: whenever the workspace's revision changes it rebuilds exactly one
// step of the measurement wizard from the measurement plan of that revision (the side step, the
// finished-triangle note, the method chips with the step of the plan's phase, the tie-line step).
//
// The section, diagonal-pattern and manual-diagonal steps, the method choice and the measurement
// prompt belong to other areas of the wizard; they reach the panel through `MeasuringPanelSteps`.

#include <QWidget>
#include <functional>
#include <string>

#include "framework/listenable.h"
#include "shell/enums/freeform_enums.h"

class QVBoxLayout;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class MeasurementPlan;

struct MeasuringPanelSteps {
    // The step of phase `phase` for every case this panel does not draw itself (the section
    // choice, the four-sides question, the drawing of manual diagonals and the measurement step
    // of every method but the tie-line one). Null leaves the step empty.
    std::function<QWidget*(FreeformWorkspace&, const MeasurementPlan&, MeasurementPhase,
                           QWidget* parent)>
        buildStep;
    // The action behind the method chips; without it the chips are shown disabled.
    std::function<void(FreeformWorkspace&, MeasurementMethod, QWidget* context)> chooseMethod;
    // Opens the measurement dialog for a key. Without it the workspace's command
    // "measurement.openInput" runs with the key.
    std::function<void(FreeformWorkspace&, const std::string& key, QWidget* context)>
        promptMeasurement;
};

// The process-wide steps every panel uses (set once when the wizard's areas are installed).
void setMeasuringPanelSteps(MeasuringPanelSteps steps);
const MeasuringPanelSteps& measuringPanelSteps();

// Sets the document key "tieLinePatternConfirmed" in one undoable change and tells the user
// what to measure next.
void confirmTieLinePattern(FreeformWorkspace& workspace);
// Moves the current angle pattern by `step` (+1 or -1, wrapping) and clears the tie-line
// confirmation, in one undoable change; nothing happens with fewer than two patterns.
void stepAnglePattern(FreeformWorkspace& workspace, int step);

// The side step's progress: keys given of all keys, the percent (halves away from zero) and
// the fraction, both 0 without keys.
struct BoundaryProgress {
    int done = 0;
    int total = 0;
    int percent = 0;
    double fraction = 0;
};
BoundaryProgress boundaryProgress(const FreeformWorkspace& workspace, const MeasurementPlan& plan);

// The tie-line corners (in pattern order) still waiting for their card: one of the three
// distances is missing, or the three stored make no triangle (so the corner has no angle yet).
std::vector<int> pendingTieLineCorners(const MeasurementPlan& plan);

class MeasuringPanel : public QWidget {
    Q_OBJECT
  public:
    explicit MeasuringPanel(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~MeasuringPanel() override;

    // The revision the shown step was built for.
    std::int64_t builtRevision() const { return builtRevision_; }

  private:
    void rebuildIfChanged();
    void rebuild();
    QWidget* buildStep(const MeasurementPlan& plan);
    QWidget* buildSideStep(const MeasurementPlan& plan);
    QWidget* buildTriangleNote();
    QWidget* buildMethodChips(const MeasurementPlan& plan);
    QWidget* buildTieLineStep(const MeasurementPlan& plan);
    void prompt(const std::string& key);

    FreeformWorkspace& workspace_;
    QVBoxLayout* layout_ = nullptr;
    QWidget* content_ = nullptr;
    std::int64_t builtRevision_ = -1;
    framework::ListenerHandle listener_;
};

}  // namespace quillmark::freeform
