#pragma once
// The precision loupe of the Freeform canvas: a small magnified view of the drawing around the
// pointer, shown while a touch placement is held and during drags whose tool asks for it, so the
// finger does not hide the point being placed.

#include <functional>
#include <string>

#include "freeform/canvas/view_transform.h"
#include "freeform/workspace/workspace_types.h"

class QFont;
class QPainter;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

inline constexpr double kLoupeSize = 128;
// The loupe magnifies the canvas zoom by 32/15.
inline constexpr double kLoupeMagnification = 32.0 / 15.0;
inline constexpr double kLoupeTop = 64;
inline constexpr double kLoupeSideMargin = 10;
// The dark card around the view reaches this far beyond it on every side.
inline constexpr double kLoupeCardPad = 6;
inline constexpr const char* kLoupeHint = "আঙুল সরিয়ে ঠিক করুন · ছেড়ে দিলে বসবে";

// The loupe's title names the snap kind under the pointer ("SNAP · " + label). The snapping
// feature installs its labels here; until then the kind is shown as it is.
using SnapKindLabeler = std::function<std::string(const std::string& kind)>;
void setSnapKindLabeler(SnapKindLabeler labeler);
std::string loupeSnapLabel(const std::string& kind);

// Where the loupe's view sits on a canvas of `canvas` size: its card's top 64 from the top of the
// canvas and its side 10 from the left edge when the pointer is right of the middle, else 10 from
// the right edge; the view lies inside the card by the card's pad.
CanvasRect precisionLoupeRect(CanvasPoint pointer, ViewportSize canvas);

// The view of the loupe's content: the canvas zoom magnified, the plan point under `pointer` in
// the middle of the loupe.
ViewTransform precisionLoupeView(const ViewTransform& canvasView, CanvasPoint pointer);

// The cross-hair over the loupe's content: in #EF4444, 1.2 wide, a vertical and a horizontal
// line through the centre from edge to edge and a ring of radius 9 around the centre.
class LoupeCrosshairPainter {
  public:
    void paint(QPainter& painter, double width, double height) const;
};

// The dark card around the loupe's view `view` (6 around it), which holds under the view the
// caption and the help text, in texts of the painter's `font` family.
CanvasRect precisionLoupeCard(const CanvasRect& view, const QFont& font);

// The loupe itself: the workspace's drawing around `canvasPoint` magnified, with `caption` under
// it. It only paints; pointer input never reaches it.
class PrecisionMagnifier {
  public:
    PrecisionMagnifier(const FreeformWorkspace& workspace, CanvasPoint canvasPoint,
                       std::string caption);

    // The view of its content under the workspace's current view.
    ViewTransform view() const;

    // Paints it with its view in `viewRect`: a dark card (#0F172A at 95 %, corners of 14)
    // holding the magnified drawing with its cross-hair (rounded corners of 10), under it the
    // caption in light red and the help text in white, both in the view's width.
    void paint(QPainter& painter, const CanvasRect& viewRect) const;

  private:
    const FreeformWorkspace* workspace_;
    CanvasPoint canvasPoint_;
    std::string caption_;
};

}  // namespace quillmark::freeform
