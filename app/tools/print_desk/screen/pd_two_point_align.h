#pragma once
// Two-point layer alignment: a moving body layer (drawing or picture) is turned, scaled uniformly
// and shifted so that two points marked on it fall on two points marked on a base layer. The
// session lives on the controller (`layerAlignment`: {"baseId", "movingId", "points": [{x, y}]})
// and is never saved with the page; undo, redo and a new page drop it.

#include <QFrame>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "export/print_page/model/pd_controller.h"
#include "framework/future.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

class PdDropdownField;

// The body layers an alignment may use: visible drawings and pictures of the body, highest "z"
// first (a missing or zero "z" counts as 10).
std::vector<PdElement*> alignmentCandidates(PdDocument& document);
// A layer's name in the layer lists: its file name, else its layer kind, else "Drawing layer "
// and its place in the candidate list counted from 1.
std::string alignmentLayerLabel(const PdElement& element, int position);
// What the banner asks for after `points` points.
std::string alignmentPrompt(std::size_t points);

// Opens a session of the two layers (replacing an open one) and answers its first prompt; none,
// with a message, when both are the same layer. No undo step.
std::optional<std::string> startAlignment(PdController& controller, const std::string& baseId,
                                          const std::string& movingId);
// One press on the canvas while a session is open: the layer hit (or none) and the page point.
// A press on another layer than the expected one is refused with a message; the fourth point
// applies the alignment.
void pickAlignmentPoint(PdController& controller, const std::optional<std::string>& layerId,
                        PdPoint point);
// Applies the similarity that takes the moving points onto the base points to the moving layer
// (one undo step) and ends the session; a pair closer than 2 units, or a vanished layer, ends it
// with a message and leaves the page unchanged. True when the layer moved.
bool applyTwoPointAlignment(PdController& controller);

// The layer choice before an alignment: base and moving layer lists, "বাতিল" and "Point নেওয়া
// শুরু". `close` runs when the dialog should go (cancelled, or a session started).
class PdAlignmentDialog : public QWidget {
  public:
    PdAlignmentDialog(PdController& controller, std::function<void()> close,
                      QWidget* parent = nullptr);
    PdDropdownField* baseField() const { return base_; }
    PdDropdownField* movingField() const { return moving_; }
    const std::string& baseId() const { return baseId_; }
    const std::string& movingId() const { return movingId_; }
    // Starts with the current choices; the dialog closes only when the session opened.
    void start();

  private:
    PdController& controller_;
    std::function<void()> close_;
    std::string baseId_;
    std::string movingId_;
    PdDropdownField* base_ = nullptr;
    PdDropdownField* moving_ = nullptr;
};

// The side panel's "Align" action: with fewer than two candidate layers a message, else the layer
// dialog over `context`.
void openAlignmentDialog(QWidget* context, PdController& controller);

// The strip under the toolbar while a session is open: the prompt and a cancel button.
class PdAlignmentBanner : public QFrame {
  public:
    explicit PdAlignmentBanner(PdController& controller, QWidget* parent = nullptr);
};

}  // namespace quillmark::printdesk
