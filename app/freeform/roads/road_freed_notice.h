#pragma once
// The notice left when a road change frees land next to the plots (a road deleted, shortened or
// an end pulled back): the plots keep the shape the old road cut out of them until the user
// gives the space back ("এডজাস্ট করুন", one undo step) or leaves it ("এখন নয়"). The warning card
// sits over the canvas next to the road's centre and follows it as the view moves.

#include <string>

#include "freeform/workspace/workspace_types.h"

namespace quillmark::freeform {

struct RoadChangeNotice;

inline constexpr const char* kRoadFreedCardKey = "road-freed-warning";

// The card's sentence: with plots in the impact, their count and the total gain in decimals.
std::string freedSpaceMessage(const RoadChangeNotice& notice);

// Recomputes every plot that has its shape before roads against the roads as they are now, in
// one undo step, drops the notice and says how many plots were adjusted. Nothing without a notice.
void adjustFreedRoadSpace(FreeformWorkspace& workspace);
// Drops the notice and says the space was left for now. Nothing without a notice.
void dismissFreedRoadSpace(FreeformWorkspace& workspace);

// The card's top-left corner in the canvas area for an anchor (the road's centre on screen), a
// card width and the available size: kept 8 pixels inside the sides and below the top bar.
CanvasPoint freedCardOrigin(CanvasPoint anchor, double cardWidth, double availableWidth,
                            double availableHeight);
// The card's width for the available width: that width less 16, within 180..300.
double freedCardWidth(double availableWidth);

// The overlay panel of the card: shown in the partition phase while a notice is pending.
WorkspacePanel freedRoadSpacePanel();

}  // namespace quillmark::freeform
