#pragma once
// The road drawing wizard's bar over the canvas (key "road-wizard-bar"): the two-step bar of the
// path (location, path type) and width steps, or the compact bar while the path is drawn. It
// rebuilds its content on every change of the workspace and of the road tool state, so it always
// shows the road being drawn as it stands; without an open pen session it shows nothing.
//
// The three width fields live as long as the panel: a field being typed in keeps its text and
// focus across rebuilds, and the others follow the session's widths.
//
// The panel spans the canvas and takes pointer input only where its card shows, so that taps on
// the rest of the canvas reach the road pen. The card stands at the canvas's lower left, beside the
// drawing, where the canvas is wide enough for both, and across its bottom otherwise; the part of
// the canvas it covers is kept out of the view the workspace fits the drawing into, so the plot
// the road is drawn on stays in sight at every step. A card taller than the room it has scrolls.

#include <QPointer>
#include <QWidget>

#include "framework/listenable.h"

class QLineEdit;
class QScrollArea;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class RoadPanelCard;

class RoadWizardPanel : public QWidget {
    Q_OBJECT
  public:
    explicit RoadWizardPanel(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~RoadWizardPanel() override;

    // Builds the content anew for the current session.
    void rebuild();
    int rebuildCount() const { return rebuilds_; }

    // The card's rectangle in the panel's coordinates, or an empty one while nothing shows.
    QRect cardArea() const;

    QLineEdit* totalField() const { return total_; }
    QLineEdit* leftField() const { return left_; }
    QLineEdit* rightField() const { return right_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* buildStepBar(QWidget* parent);
    QWidget* buildDrawingBar(QWidget* parent);
    QWidget* buildLocationBody(QWidget* parent);
    QWidget* buildGeometryBody(QWidget* parent);
    QWidget* buildWidthBody(QWidget* parent);
    QWidget* labelledField(QWidget* parent, QLineEdit* field, const QString& caption,
                           const QString& captionColour);
    void syncWidthFields();
    void place();
    // Keeps the canvas the card covers out of the fitted view, or gives it back.
    void claimCanvas(double left, double bottom);

    FreeformWorkspace& workspace_;
    QLineEdit* total_ = nullptr;
    QLineEdit* left_ = nullptr;
    QLineEdit* right_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QPointer<RoadPanelCard> card_;
    int rebuilds_ = 0;
    bool placedInHost_ = false;
    bool placing_ = false;
    // What this panel added to the workspace's view insets (left, bottom).
    double claimedLeft_ = 0;
    double claimedBottom_ = 0;
    framework::ListenerHandle workspaceListener_;
    framework::ListenerHandle stateListener_;
};

}  // namespace quillmark::freeform
