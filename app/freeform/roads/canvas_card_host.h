#pragma once
// Where a card that asks for taps and drags on the plot stands over the Freeform canvas: the road
// drawing wizard, the road network editor, the road extension and the division step's tool bars
// (the cut bar, the area fix, the diagonals, the automatic pick) must leave the plot in view.
//
// The host spans the canvas and takes pointer input only where its card shows, so that taps on
// the rest of the canvas reach the road tool. The card stands at the canvas's lower left, beside
// the drawing, where the canvas is wide enough for both, and across its bottom otherwise; the part
// of the canvas it covers is kept out of the view the workspace fits the drawing into (its view
// insets), and the drawing is brought out from under it when it lies there. A card taller than
// the room it has scrolls. Without a card the host shows nothing and gives the canvas back.

#include <QPointer>
#include <QWidget>

#include "freeform/partition/panel_kit_names.h"

class QScrollArea;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

class CanvasCardHost : public QWidget {
    Q_OBJECT
  public:
    explicit CanvasCardHost(FreeformWorkspace& workspace, QWidget* parent = nullptr);
    ~CanvasCardHost() override;

    // Shows `card` (the host takes it) in place of the one shown, or nothing for none. The card
    // shown before is hidden at once and deleted later: the button whose tap led here may still
    // be handling it. The card is a road card or a widget holding a partition bar (whose white
    // face is the part that covers the canvas); a card that hides itself gives the canvas back
    // until it shows again.
    void showCard(QWidget* card);
    QWidget* card() const { return card_; }
    // The card's rectangle in the host's coordinates, or an empty one while nothing shows.
    QRect cardArea() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    FreeformWorkspace& hostWorkspace() const { return workspace_; }

  private:
    void place();
    // The card's white face in the card's own coordinates.
    QRect cardFace() const;
    // Keeps the canvas the card covers out of the fitted view, or gives it back.
    void claimCanvas(double left, double bottom);

    FreeformWorkspace& workspace_;
    QScrollArea* scroll_ = nullptr;
    QPointer<QWidget> card_;
    // Never shown and in no window: cards taken out wait here until deleted.
    QWidget* retired_ = nullptr;
    bool placing_ = false;
};

}  // namespace quillmark::freeform
