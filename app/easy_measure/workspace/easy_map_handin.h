#pragma once
// Maps handed to the easy workspace by another tool (Map Splice, the Rescaler, a KMZ import) as a
// measuring document: the start-up's transfer loading (primer_store::loadTransferredMaps) opens its
// visible map layers one after the other, and they are laid here at the placement and scale the
// sender gave them while the document is read as the workspace's project. Nothing travels
// through a file; the workspace's autosave keeps the maps once they are in.
//
// The sender's world units become the pixels of the first map, as everywhere in this workspace:
// the whole arrangement is moved and scaled uniformly so that map 1 lies at the origin at its own
// image size, and the drawing's feet per pixel follows. Each map keeps its own image scale (feet
// per pixel of its image), so that later scale changes and map removal treat it like a map loaded
// from a file. Lengths and areas are the same as in the sender.

#include <QString>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_tool_records.h"
#include "storage/primer_store/easy_restore.h"
#include "storage/primer_store/easy_workspace_start.h"

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

inline constexpr const char* kMapHandInFailedText = primer_store::kTransferFailedText;

// Why the document cannot be taken before any map is opened: a visible layer whose image cannot
// be decoded (it would be lost without a word) gives kMapHandInFailedText, more than two visible
// layers kEasyMeasureTooManyMapsText. None when it can go ahead.
std::optional<QString> mapHandInProblem(const nlohmann::ordered_json& document);

// Puts the read maps into the model: the document is read as the project first (a document of
// the wrong shape throws EasyFormatError and leaves the model as it was; the caller still owns
// the maps then), then the present maps are closed and replaced, the arrangement is expressed in
// map 1's pixels, the automatic label height follows the scale when asked, the history restarts
// with "প্রজেক্ট লোড" and the tool is "pan". Notifies.
void placeHandedMaps(EasyWorkspaceModel& model, primer_store::TransferredMaps maps);

// The workspace's map opening for handed maps: its own file opening (the app's unless its
// options give one), each newly rendered piece repainting the canvas; an unopened map fails.
primer_store::EasyMapOpener handInMapOpener(EasyWorkspace& workspace);

// True when the workspace refuses the document before anything is opened; the refusal is shown
// as a hint (the long one for too many maps).
bool refuseMapHandIn(EasyWorkspace& workspace, const nlohmann::ordered_json& document);

}  // namespace quillmark::easy
