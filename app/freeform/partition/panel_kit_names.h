#pragma once
// The panel kits Freeform shares with the other dividers (app/shell/kits: the action buttons,
// bars, chips and road cards, and the panel text style); Freeform's code uses their names without
// the kits' namespace. Named from the root, as Freeform keeps a `kit` namespace of its own.

#include "shell/kits/panel_controls.h"
#include "shell/kits/partition_text_style.h"

namespace quillmark::freeform {

namespace panel_colors = ::quillmark::kit::panel_colors;

using ::quillmark::kit::ActionButton;
using ::quillmark::kit::BarChip;
using ::quillmark::kit::BarCloseButton;
using ::quillmark::kit::chipTickBoxIcon;
using ::quillmark::kit::FilledActionButton;
using ::quillmark::kit::kPartitionTextInk;
using ::quillmark::kit::OutlineActionButton;
using ::quillmark::kit::PartitionBarFrame;
using ::quillmark::kit::partitionLabel;
using ::quillmark::kit::partitionTextStyle;
using ::quillmark::kit::RoadPanelCard;

}  // namespace quillmark::freeform
