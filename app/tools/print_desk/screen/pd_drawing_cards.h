#pragma once
// The body step's cards for the page's main drawing: the dimension and plot-number settings of a
// Primer Measure plot set, the print style of a plot drawing with its print-ready defaults, and
// the card of a finished Freeform vector drawing. Every setting is a key of the drawing element
// that the page painter reads; each change is one commit.

#include <functional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "tools/print_desk/print_page_names.h"
#include "tools/print_desk/screen/pd_panel_controls.h"

namespace quillmark::printdesk {

// ---- plot set (dimensions and plot numbers) ----
// What the centre of each plot shows: the stored "plotIdentityMode" when set, else "none" when
// "showPlotNumbers" is false, else "dag".
std::string plotIdentityModeOf(const PdElement& element);
// Stores one setting of the main drawing when it is a Primer plot set, with the keys that follow
// from it (a dimension distance switches to the desk's own CAD dimensions, the offset and the
// largest distance keep each other in order, the schedule table follows "showPlotTable").
void setPlotSetStyle(PdController& controller, const std::string& key, const PdJson& value);
// Switches the dragging of the main plot set's plot numbers on or off (no undo step).
void togglePlotIdentityMove(PdController& controller);
// Forgets the hand-placed plot-number positions of the main plot set.
void resetPlotIdentityOffsets(PdController& controller);
// Adds a body text near the middle of the main drawing (or the body), not linked yet, selected.
// Answers its id.
std::string addCustomPlotLabel(PdController& controller);

// ---- plot style ----
// The print-ready look of a plot drawing; its keys are the ones the style card may change.
const PdJson& printReadyStyle();
// "all", "dag-only" or "none": the stored value when it is one of them, else "none" when
// "showLabels" is false, else "all".
std::string labelVisibilityOf(const PdElement& element);
// Stores a style key of the main drawing; keys outside the print-ready style are ignored.
void setPlotStyleValue(PdController& controller, const std::string& key, const PdJson& value);
// Writes the print-ready style and plain multipliers into the main drawing and drops its fixed
// print sizes.
void restorePrintReadyStyle(PdController& controller);

// ---- Freeform vector ----
// Fits the main Freeform vector drawing to the page width less 72 and the body height less 32 in
// its own proportion, centred; nothing without a payload size.
void fitFreeformVectorToBody(PdController& controller);
// Unturned, unmirrored and unlocked, body scale 1, then fitted to the body.
void resetFreeformVectorLayout(PdController& controller);

class PdPlotSetCard : public PdSectionCard {
  public:
    explicit PdPlotSetCard(PdController& controller, QWidget* parent = nullptr);
};

class PdPlotStyleCard : public PdSectionCard {
  public:
    explicit PdPlotStyleCard(PdController& controller, QWidget* parent = nullptr);
};

// `saveSvg` saves the page's first vector SVG as received; empty: no download button.
class PdFreeformVectorCard : public PdSectionCard {
  public:
    PdFreeformVectorCard(PdController& controller, std::function<void()> saveSvg,
                         QWidget* parent = nullptr);
};

}  // namespace quillmark::printdesk
