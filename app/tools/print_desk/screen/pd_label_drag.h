#pragma once
// Moving the labels of a plot drawing by hand on the editing canvas: the plot numbers (identity
// labels) are dragged inside their plot and stored as offsets from their automatic place in the
// element's "identityOffsets"; a side label under edit is placed freely and stored as its centre in
// the label's "manualX"/"manualY". Also the controller's kept page recording, which the label hit
// tests read, and what the canvas drag needs of the open side-label edit.

#include <memory>
#include <optional>
#include <string>

#include "export/print_page/model/pd_controller.h"
#include "export/print_page/model/pd_document.h"
#include "export/print_page/render/pd_page_recording.h"
#include "export/print_page/render/pd_payload_painter.h"
#include "geometry/pd_polygon.h"
#include "tools/print_desk/print_page_names.h"

namespace quillmark::printdesk {

using geometry::distanceToSegment;
using geometry::polygonContains;

// The page recording the controller keeps; the page is recorded when it holds none (every commit
// drops it). Held in the controller as a shared pointer to a const recording.
std::shared_ptr<const PageRecording> controllerPageRecording(PdController& controller);

// The identity label (plot number) nearest the page point within 24 canvas pixels, or none.
std::optional<PlacedIdentityLabel> hitIdentityLabel(PdController& controller,
                                                    const PdElement& element, PdPoint pagePoint,
                                                    double zoom);
// The side label nearest the page point within 18 canvas pixels, or none.
std::optional<PlacedSideLabel> sideLabelAt(PdController& controller, const PdElement& element,
                                           PdPoint pagePoint, double zoom);

// The centre an identity label may take on the way to `wanted` (payload units): its whole box
// stays inside its plot, stopping at the plot's edge along the line from its anchor.
PdPoint clampIdentityLabelCentre(const PdElement& element, int labelIndex, PdPoint wanted);
// Even-odd crossing test; a horizontal edge counts as having a height of 1e-9.

// Stores the offset that puts the identity label's centre at `centre` (clamped into its plot); a
// commit with an undo step when `record` is set, else a refresh.
void setIdentityLabelOffset(PdController& controller, const std::string& elementId, int labelIndex,
                            PdPoint centre, bool record = false);

// The open side-label edit of the controller, kept as a map: "elementId", "labelIndex",
// "fontSize", "manualX", "manualY", "leaderMode", "fontSizeLocked" (absent when the label had
// none) and "dragRequested".
// Opens an edit of a "seg" label; false (and nothing opens) for any other label.
bool startSideLabelEdit(PdController& controller, const std::string& elementId, int labelIndex);
// The label map of the open edit, or none.
PdJson* currentSideLabel(PdController& controller);
bool sideLabelDragRequested(const PdController& controller);
// The element of the open edit, or none.
PdElement* sideLabelEditElement(PdController& controller);
int sideLabelEditIndex(const PdController& controller);
// After a change inside a payload: the drawing is painted anew (refresh, no undo step).
void touchSideLabels(PdController& controller);
// Places the side label of the open edit at `centre` (payload units) while its drag is requested;
// `finish` ends the edit with a commit and the status message.
void setLabelManualPosition(PdController& controller, PdPoint centre, bool finish = false);

// The points picked so far in the open two-point alignment ("points" of the controller's
// alignment session, a list of {x, y} page points).
std::vector<PdPoint> alignmentPoints(const PdController& controller);
// Ends an open two-point alignment; `announce` tells the user.
void cancelAlignment(PdController& controller, bool announce = true);

}  // namespace quillmark::printdesk
