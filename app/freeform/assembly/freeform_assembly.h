#pragma once
// The Freeform workspace as the program runs it: the thirteen groups with every feature that
// plugs into them afterwards (the outline, measuring and partition tools, the canvas layers,
// the keyboard commands, the partition palette), and the launcher's Freeform page built on them.

#include "freeform/groups/freeform_command_groups.h"

namespace quillmark::freeform {

// A new list of groups with every feature installed, for one workspace.
CommandGroupList assembledFreeformGroups();

// Makes the launcher's Freeform page open workspaces built from `assembledFreeformGroups`, and
// lets point files handed in from outside be read for the tools that take them.
void installFreeformDivider();

}  // namespace quillmark::freeform
