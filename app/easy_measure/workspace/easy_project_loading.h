#pragma once
// Reading a saved easy project back into the workspace: the project map into the model (with a
// history entry, the transient tool state dropped), and the work the autosave kept on this
// device: its restore (maps reopened one after the other, the project read, the history
// restarted) and its deletion.

#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "framework/future.h"
#include "storage/map_folders/map_tool_records.h"

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

// A map layer for `source` from the metadata at `position` (0-based) of a project's "maps"
// list: name (default "N নং ম্যাপ"), x, y, drawWidth and drawHeight (default the source's
// size), fpp (1.1), rotationDeg (0); an entry that is not a map counts as empty.
mapfolders::MapImageLayer mapLayerFromMetadata(mapfolders::MapSourcePtr source,
                                               const nlohmann::ordered_json& entry, int position);

// Sets the geo background from the project's "background" (and the overlay's KMZ bytes); false
// when it does not read as one.
bool restoreGeoBackground(EasyWorkspaceModel& model, const nlohmann::ordered_json& project,
                          const std::optional<std::vector<std::uint8_t>>& overlayBytes);

// Restores the offered autosave behind "আগের কাজ ফিরিয়ে আনা হচ্ছে..."; nothing without an
// offer. A map that cannot be opened is skipped; a project of the wrong shape ends the restore
// without its hint.
framework::Future<void> restoreAutosave(EasyWorkspace& workspace);

// Asks "এই ডিভাইসের শেষ কাজের অটো-সেভ মুছে ফেলবেন?" and on yes deletes the autosave folder's
// record and files and withdraws the offer.
framework::Future<void> deleteAutosave(EasyWorkspace& workspace);

}  // namespace quillmark::easy
