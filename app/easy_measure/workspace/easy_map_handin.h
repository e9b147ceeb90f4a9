#pragma once
// Maps handed to the easy workspace by another tool (Map Splice, the Rescaler) as a measuring
// document: its visible map layers are opened one after the other, laid at the placement and
// scale the sender gave them, and the document is read as the workspace's project. Nothing
// travels through a file; the workspace's autosave keeps the maps once they are in.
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

namespace quillmark::easy {

class EasyWorkspace;
class EasyWorkspaceModel;

inline constexpr const char* kMapHandInBusyText = "ম্যাপ লোড হচ্ছে...";
inline constexpr const char* kMapHandInFailedText = "ম্যাপ খোলা যায়নি";

// Why the document cannot be taken before any map is opened: a visible layer whose image cannot
// be decoded (it would be lost without a word) gives kMapHandInFailedText, more than two visible
// layers kEasyMeasureTooManyMapsText. None when it can go ahead.
std::optional<QString> mapHandInProblem(const nlohmann::ordered_json& document);

// Puts the read maps into the model: the document is read as the project first (a document of
// the wrong shape throws EasyFormatError and leaves the model as it was; the caller still owns
// the maps then), then the present maps are closed and replaced, the arrangement is expressed in
// map 1's pixels, the automatic label height follows the scale when asked, the history restarts
// with "প্রজেক্ট লোড" and the tool is "pan". Notifies.
void placeHandedMaps(EasyWorkspaceModel& model, primer::TransferredMaps maps);

// Opens a map file on a 1-based page; `changed` runs whenever new detail can be painted.
using EasyMapSourceOpener = std::function<framework::Future<mapfolders::MapSourcePtr>(
    const storage::PickedFile&, int page, std::function<void()> changed)>;

// Reads the document's visible map layers one after the other with `openMap` (`progress` runs as
// map pieces become ready) and, while `wanted` holds, places them in `model`. Answers the message
// to show, or none when nothing came: a document the check above refuses, no layer, a layer that
// could not be opened, a document of the wrong shape or a screen that went away; the model is
// then unchanged and every source opened for it is closed again.
framework::Future<std::optional<QString>> importMeasureDocument(EasyWorkspaceModel& model,
                                                                nlohmann::ordered_json document,
                                                                EasyMapSourceOpener openMap,
                                                                std::function<void()> progress,
                                                                std::function<bool()> wanted);

// The screen's hand-in: behind "ম্যাপ লোড হচ্ছে..." reads the document with the workspace's map
// opening; when the screen is still shown, success shows the reader's message, fits the view
// below a band of 100, withdraws the restore offer and saves at once; any failure shows its text
// (kMapHandInFailedText unless a check above gave another) and leaves the workspace as it was.
// Completes when done.
framework::Future<void> openMeasureDocumentHandIn(EasyWorkspace& workspace,
                                                  nlohmann::ordered_json document);

}  // namespace quillmark::easy
