#pragma once
// The road drawing wizard's actions on the open pen session: choosing where the road lies and
// how its path is drawn, moving between the path and width steps, adding sections, undo and redo
// of the drawn points, the width fields and their confirmation. Every action that changes the
// session notifies the road tool state and the canvas; refusals are workspace toasts and leave
// the session as it was.
//
// Also the rule that splits a road's total width between its two sides: evenly, or wholly on the
// land side for an inside road that runs along the main boundary.

#include <string>
#include <string_view>
#include <vector>

#include "freeform/geometry/geometry_names.h"
#include "freeform/roads/road_tool_state.h"
#include "geometry/plane_point.h"
#include "shell/enums/freeform_enums.h"

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct RoadNetwork;

// How a road's width is laid out: the two offsets, whether it hugs the main boundary and the centre
// line to build it on (projected onto the boundary when it hugs it).
struct RoadWidthSplit {
    double leftOffset = 0;
    double rightOffset = 0;
    bool boundaryAligned = false;
    std::vector<PlanePoint> points;
};

// Half of `totalWidth` (at least 0.01 ft) on each side, unless the road lies inside and every
// point of `path` is within 10 px (at the network's zoom, taken as at least 1; never under
// 0.25 ft) of the main-boundary outline: then its points move onto the outline and the whole
// width goes to the side of the land.
RoadWidthSplit boundaryHugSplit(const RoadNetwork& network, const std::vector<PlanePoint>& path,
                                RoadLocation location, double totalWidth);

// Whether the width step treats the road being drawn as one along the main boundary.
bool roadWizardHugsBoundary(FreeformWorkspace& workspace, const RoadPenSession& session);

// The wizard's actions. Each does nothing without an open session.
void roadWizardAdvance(FreeformWorkspace& workspace);
void roadWizardConfirmPath(FreeformWorkspace& workspace);
void roadWizardBack(FreeformWorkspace& workspace);
void roadWizardConfirmWidth(FreeformWorkspace& workspace);
void roadWizardClose(FreeformWorkspace& workspace);
// "inside" or "outside"; moves on to the path type.
void roadWizardChooseLocation(FreeformWorkspace& workspace, const std::string& location);
// The location pill: back to the choice of location.
void roadWizardReopenLocation(FreeformWorkspace& workspace);
void roadWizardSetSmooth(FreeformWorkspace& workspace, bool smooth);
void roadWizardAddSection(FreeformWorkspace& workspace);
void roadWizardUndo(FreeformWorkspace& workspace);
void roadWizardRedo(FreeformWorkspace& workspace);
// The width fields; a text that does not parse as a number, or a negative one, changes nothing.
enum class RoadWidthField { total, left, right };
void roadWizardSetWidth(FreeformWorkspace& workspace, RoadWidthField field, std::string_view text);
void roadWizardSetSymmetric(FreeformWorkspace& workspace, bool symmetric);

// "Section " + (finished sections + 1) + " · Point " + (points of the current section), in
// Bengali digits.
std::string roadSectionStatusText(const RoadPenSession& session);

}  // namespace quillmark::freeform
