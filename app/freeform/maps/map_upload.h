#pragma once
// Bringing a map file into the Freeform document and the first steps of its setup: the upload
// (type and size checks, the busy state while the native side opens the file, the new layer
// added without an undo step, its file bytes kept in the project store), the question whether
// the map shows properly with its low-quality retry from the stored bytes, and closing the setup.
// Everything reports through the workspace's toasts; a workspace torn down while a file opens
// gets nothing and the opened source is closed.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/wizard/map_underlay_state.h"
#include "storage/files/file_picking.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}

namespace quillmark::freeform {

struct MapLayer;
struct ProjectDocument;

// The app-wide way map files are opened, for every workspace whose underlay has no opener of its
// own (`MapUnderlayState::openSource`, which tests set): (file name, bytes, 1-based page, a
// callback for the source to call when new tiles arrive) -> the open source. The callback
// repaints the workspace's canvas while the workspace lives. `sniffDpi` stands in the same way
// for the underlay's DPI reader. The app's assembly installs both once.
struct MapSourceServices {
    std::function<framework::Future<mapfolders::MapSourcePtr>(
        const std::string& name, const std::vector<std::uint8_t>& bytes, int page,
        std::function<void()> changed)>
        open;
    RasterDpiSniffer sniffDpi;
};
MapSourceServices& mapSourceServices();

// Opens a map file for the workspace: through its underlay's opener, else the app-wide one; a
// failed future when there is neither or the opener throws.
framework::Future<mapfolders::MapSourcePtr> openWorkspaceMapSource(
    FreeformWorkspace& workspace, const std::string& name, const std::vector<std::uint8_t>& bytes,
    int page);

// The file chooser of the upload; none when the user cancelled.
using MapFilePicker = std::function<framework::Future<std::optional<storage::PickedFile>>()>;

// The layer of `id` in the document, or none (also for no id).
const MapLayer* findMapLayer(const ProjectDocument& document, const std::optional<std::string>& id);
// The layer whose setup card is shown, or none.
const MapLayer* setupMapLayer(const MapUnderlayState& underlay, const ProjectDocument& document);

// Whether the card speaks of a low-quality map: the setup layer's quality when there is one,
// else the path of the last open.
bool isLowQuality(const MapUnderlayState& underlay, const ProjectDocument& document);

// Adds `file` as a new map layer; completes with true when a layer was added. Does nothing
// (false) while another file is opening.
framework::Future<bool> uploadMapFile(FreeformWorkspace& workspace, storage::PickedFile file);

// The upload as the user starts it: nothing while a file opens; refused over a manual drawing;
// otherwise the chosen file (`pick`, the open-file dialog unless given) is uploaded.
framework::Future<bool> pickAndUploadMap(FreeformWorkspace& workspace,
                                         MapFilePicker pick = nullptr);

// Closes the setup card (the layer stays).
void closeSetup(FreeformWorkspace& workspace);

// The answer to "is the map shown properly?": yes opens the scale step; no opens the layer's
// stored bytes again as a low-quality preview that replaces its source.
framework::Future<void> confirmMapLoaded(FreeformWorkspace& workspace, bool loaded);

}  // namespace quillmark::freeform
