#pragma once
// The Rescaler's configuration of the sheet tools' control panel: the reference and role chips
// over the selected map's controls, the affine note, transparent offered first, the topmost
// layer listed first, and undo steps only for the sheet's sliders, its step buttons and removing
// a layer.

#include "tools/sheet_common/sheet_control_panel.h"

namespace quillmark::sheets {

// The panel's view of the project: the maps with an image, the selected one (when it has an
// image) with "রেফারেন্স" in green when it is the scale reference map, then its name in red
// for a base map or blue for an overlay map, and the affine note.
SheetPanelView rescalerControlPanelView(const SheetProject& project, double scaleStep);

}  // namespace quillmark::sheets
