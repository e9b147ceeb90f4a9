#pragma once
// Plugs the pointer handling and previews of the LINE and BO tools into the workspace's groups:
// taps and hovering of "cad-line", taps of "cad-boundary" and both tools' previews. Their keys
// (Enter, Space, Escape) already come with the commands' own tools and are left as they are.

#include "freeform/workspace/command_group.h"

namespace quillmark::freeform {

void installCadTools(const CommandGroupList& groups);

}  // namespace quillmark::freeform
