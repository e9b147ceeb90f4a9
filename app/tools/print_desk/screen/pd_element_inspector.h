#pragma once
// The picture operations shared by the element inspector of the body step, the drawing layer rows
// and the properties sheet: names and opacity as shown, stacking order, copies of pictures and of
// body texts, visibility. Each operation ends in one commit with an undo step.

#include <QFrame>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_document.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

// "fileName", else "layerKind", else "Primer Measure প্লট" for a drawing and "ছবি" otherwise.
std::string elementDisplayName(const PdElement& element);
// The stored opacity, a numeric text read as its number; 1 when absent or not a number.
double elementOpacity(const PdElement& element);

// The selected body picture goes in front of (above the highest "z") or behind (below the lowest)
// every body picture; 10 always takes part, so a lone picture steps away from 10.
void moveElementToFrontOrBack(PdController& controller, const std::string& direction);
// Selects the picture first, then moves it as above.
void moveLayerToFrontOrBack(PdController& controller, const std::string& elementId,
                            const std::string& direction);
// A copy of the selected body picture, 20 units down and right (kept on the page), one step
// above it, unlocked and named "… — কপি"; it becomes the selection.
void duplicateElement(PdController& controller);
// A copy of the selected body text annotation 18 units down and right, one step above it,
// unlocked; it becomes the selection.
void duplicateBodyAnnotation(PdController& controller);
// Shows a hidden element, hides a shown one.
void toggleElementVisible(PdController& controller, const std::string& elementId);

// ---- the selected body picture ----
// Any part of the element outside the page's width or the body's height.
bool isElementOutsideBody(const PdDocument& document, const PdElement& element);
// A typed width ("w") or height ("h"), 20 .. the page's size, from the top-left corner; a drawing
// keeps its payload's proportion, an image is resized freely.
void resizeElementFromField(PdController& controller, const std::string& dimension, double value);
// The rotation clamped to −180..180.
void setElementRotation(PdController& controller, double degrees);
// The rotation turned by a step, wrapped once into −180..180.
void rotateElementBy(PdController& controller, double step);
// Opacity from a percentage (0 or unreadable: 100), within 0.1..1.
void setElementOpacityPercent(PdController& controller, double percent);
// Mirrors across "x" or "y".
void flipElement(PdController& controller, const std::string& axis);
// Centres horizontally on the page ("x"), vertically in the body ("y"), or both ("both").
void centerElementOnPage(PdController& controller, const std::string& which);
// Shrinks the picture (never enlarges) to the page width less 72 and the body height less 32,
// keeping its proportion, and centres it in the body.
void fitElementInBody(PdController& controller);
void toggleElementLock(PdController& controller);

// The card of the selected body picture in the body step: its size, rotation, opacity, mirroring,
// placement, order, copy, lock and delete. Built from the page; the owner rebuilds it after every
// change. Nothing is shown without a selected body picture.
class PdElementInspector : public QFrame {
  public:
    PdElementInspector(PdController& controller, QWidget* parent = nullptr);
};

// One row of the drawing layer list: the picture's name, opacity and rotation, a tap selecting
// it, and buttons to hide or show it and to bring it to the front or send it to the back.
class PdLayerRow : public QFrame {
  public:
    PdLayerRow(PdController& controller, const PdElement& element, int position,
               QWidget* parent = nullptr);
};
// The first line of a layer row: the file name, else the layer kind, else "Layer " + position + 1.
std::string layerRowTitle(const PdElement& element, int position);
// The second line: opacity and rotation in Bengali digits.
std::string layerRowDetails(const PdElement& element);

}  // namespace quillmark::printdesk
