#pragma once
// Plugs the pointer handling and previews of the LINE and BO tools into the workspace's groups:
// taps and hovering of "cad-line", taps of "cad-boundary", and the LINE command's rubber segment as
// a canvas layer of "annotations" (the found BO area is drawn with the CAD geometry). Their keys
// (Enter, Space, Escape) already come with the commands' own tools and are left as they are.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

// With the other tool previews: canvas and magnifier only.
inline constexpr double kCadLinePreviewLayerOrder = 950;

void installCadTools(const CommandGroupList& groups);

}  // namespace quillmark::freeform
