#pragma once
// Puts the object edit sheets on the Freeform canvas's long press: each sheet provider joins its
// group's context-menu providers, so the canvas asks them in priority order (highest first).
//
// Priorities: the curved side sheet 50 (over the main side label sheet of the same side); the
// text, dimension and CAD point sheets (annotations group) 48, 47, 46 and the drawn point sheet
// 45, so a text or dimension over a sub-plot opens its own sheet; the tracing sheet (maps group) 40; the main side label sheet and the manual
// diagonal sheet (measurement group, in that order) 30; the partition sheets 20; the road edit
// sheet 10. Only one phase's providers can answer a given press, except the partition and road
// providers, whose picks skip each other's objects.

#include "freeform/sheets/partition_sheet_provider.h"
#include "freeform/tools/partition_tools.h"
#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

inline constexpr int kCurvedSideSheetPriority = 50;
inline constexpr int kTextSheetPriority = 48;
inline constexpr int kDimensionSheetPriority = 47;
inline constexpr int kCadPointSheetPriority = 46;
inline constexpr int kDrawnPointSheetPriority = 45;
inline constexpr int kMouzaPlotSheetPriority = 40;
inline constexpr int kMeasuringSheetPriority = 30;
inline constexpr int kPartitionSheetPriority = 20;
inline constexpr int kRoadSheetPriority = 10;

struct ObjectSheetHooks {
    // The plot label, corner, side and plot sheets of the partition phase.
    PartitionSheetBuilders partition;
    // The text, dimension, point and curved side sheets.
    bool annotationSheets = false;
};

// What the program installs: every sheet builder and the annotation sheets.
ObjectSheetHooks assembledObjectSheetHooks();
// The partition tool's end of a side length change typed in the side sheet.
PartitionToolHooks objectSheetPartitionToolHooks();

// Adds the providers to the "maps", "measurement", "partition" and "roads" groups of `groups`
// (a group that is missing gets none). Call once on a fresh group list, before the workspace is
// built from it.
void installObjectSheets(const CommandGroupList& groups, ObjectSheetHooks hooks = {});

}  // namespace quillmark::freeform
