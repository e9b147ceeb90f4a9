#pragma once
// What lies under the pointer on the editing canvas, and the changes of an element's box and
// rotation: the element hit test, handle geometry and hit test, resizing from a corner with the
// opposite corner held, rotation, moving with clamping, keyboard nudges and the commit that ends
// a move, resize or rotation. An element is drawn as its rectangle scaled by "scaleX"/"scaleY"
// and rotated by "rotation" (degrees, clockwise on the page) about the rectangle's centre.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_document.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

using PdElementFilter = std::function<bool(const PdElement&)>;

// The topmost visible, hit-testable element whose outline holds the page point (its frame grown by
// max(tolerance, 4 for thin elements)), or none.
PdElement* hitTestElement(PdDocument& document, PdPoint pagePoint,
                          const PdElementFilter& filter = {}, double tolerance = 0);

// (a, b) of the element's own frame as a page vector, through its scaling and rotation.
PdPoint localToPageVector(const PdElement& element, double a, double b);
// The page point of a corner handle ("tl", "tr", "br", "bl") of `rect` drawn as the element.
PdPoint handlePagePoint(const PdElement& element, const PdRect& rect, std::string_view handle);

// Canvas geometry of the handles: canvas point = offset + page point · zoom.
std::array<PdPoint, 4> cornerHandlePoints(const PdElement& element, PdPoint offset, double zoom);
PdPoint rotationHandlePoint(const PdElement& element, PdPoint offset, double zoom);
bool hasRotationHandle(const PdElement& element);
// "rot" within 21 pixels of the rotation handle, else the first corner within 22.4 pixels, else
// none.
std::optional<std::string> handleAt(const PdElement& element, PdPoint canvasPoint, PdPoint offset,
                                    double zoom);
inline constexpr std::array<std::string_view, 4> kCornerHandles{"tl", "tr", "br", "bl"};

// Drawings and images keep their aspect when resized.
bool isDrawingOrImage(const PdElement& element);
// Not locked and not a box: only such elements are moved, resized or rotated on the canvas.
inline bool canManipulate(const PdElement& element) {
    return element.isMovable();
}

// Resizes from a corner: the opposite corner of `startRect` stays, the grabbed one goes to
// `target`; refreshes.
void resizeElement(PdController& controller, PdElement& element, const PdRect& startRect,
                   std::string_view handle, PdPoint target);
// Stores the box; the custom labels linked to the element follow it (and grow with a drawing or
// picture whose width changed). No commit.
void setElementRect(PdDocument& document, PdElement& element, const PdRect& rect,
                    bool round = false);
void scaleLinkedCustomLabels(PdDocument& document, const PdElement& element, double factor);
// Stores the rotation folded into -180..180 with one decimal; refreshes.
void setElementRotation(PdController& controller, PdElement& element, double degrees);
// Moves the element so that at least 30 page units stay on the page and in its zone, with whole
// numbers; linked labels follow; refreshes.
void moveElementTo(PdController& controller, PdElement& element, double x, double y);
// Moves the selected element by (dx, dy) and commits, when it can be manipulated.
void nudgeSelected(PdController& controller, double dx, double dy);
// The commit that ends a move, resize or rotation.
void finishElementEdit(PdController& controller, PdElement& element, bool refreshScale = false);

// Rounds halves away from zero (as the stored whole numbers of the editor do).
double roundHalfAway(double value);

}  // namespace quillmark::printdesk
