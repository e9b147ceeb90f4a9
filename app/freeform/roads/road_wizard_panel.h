#pragma once
// The road drawing wizard's bar over the canvas (key "road-wizard-bar"): the two-step bar of the
// path (location, path type) and width steps, or the compact bar while the path is drawn. It
// rebuilds its content on every change of the workspace and of the road tool state, so it always
// shows the road being drawn as it stands; without an open pen session it shows nothing.
//
// The three width fields live as long as the panel: a field being typed in keeps its text and
// focus across rebuilds, and the others follow the session's widths.
//
// The card stands beside the plot (across the canvas's bottom in a narrow window), as every road
// tool's card does (`CanvasCardHost`): taps on the rest of the canvas reach the road pen, and the
// plot the road is drawn on stays in sight at every step.

#include "framework/listenable.h"
#include "freeform/roads/canvas_card_host.h"

class QLineEdit;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class RoadWizardBar : public CanvasCardHost {
    Q_OBJECT
  public:
    explicit RoadWizardBar(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~RoadWizardBar() override;

    // Builds the content anew for the current session.
    void rebuild();
    int rebuildCount() const { return rebuilds_; }

    QLineEdit* totalField() const { return total_; }
    QLineEdit* leftField() const { return left_; }
    QLineEdit* rightField() const { return right_; }

  private:
    QWidget* buildStepBar(QWidget* parent);
    QWidget* buildDrawingBar(QWidget* parent);
    QWidget* buildLocationBody(QWidget* parent);
    QWidget* buildGeometryBody(QWidget* parent);
    QWidget* buildWidthBody(QWidget* parent);
    QWidget* labelledField(QWidget* parent, QLineEdit* field, const QString& caption,
                           const QString& captionColour);
    void syncWidthFields();

    FreeformWorkspace& workspace_;
    QLineEdit* total_ = nullptr;
    QLineEdit* left_ = nullptr;
    QLineEdit* right_ = nullptr;
    int rebuilds_ = 0;
    bool placedInHost_ = false;
    framework::ListenerHandle workspaceListener_;
    framework::ListenerHandle stateListener_;
};

}  // namespace quillmark::freeform
