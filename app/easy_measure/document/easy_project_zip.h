#pragma once
// The easy workspace's project file: one ZIP holding a single "<stem>.qme" entry whose content is
// the project record as JSON text, extended with up to two placed maps (their pictures as data
// URLs and the bytes of the files they were opened from). Export saves it into the user's project
// folder ("PrimerEasy-<stem>.zip") or, without a granted folder, into the downloads folder;
// import takes such a ZIP, or a bare ".qme" file holding the ZIP or the JSON text itself.
//
// The file comes from outside: the archive is read by the shell's checked ZIP reader under the
// limits of the older project imports, and a failed import leaves the workspace as it was.

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "easy_measure/document/easy_qme_file.h"
#include "easy_measure/model/easy_workspace_model.h"
#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/map_folders/map_source.h"
#include "storage/primer_store/measure_saving.h"
#include "storage/workfolders/storage_setup.h"

namespace quillmark::easy {

class EasyWorkspace;

// "data:<type>;base64,..." of the file itself for a JPEG or PNG file, else of its preview
// picture (PNG).
std::string mapImageDataUrl(const mapfolders::MapSource& source);

// The record written into the bundle (see the file comment); a model without a project id gets a
// new one from `makeId` (newProjectId when empty).
Json buildProjectZipJson(EasyWorkspaceModel& model, const std::string& typedName,
                         QDateTime now = QDateTime::currentDateTimeUtc(),
                         const std::function<std::string()>& makeId = {});

// A stored map turn brought into -180 (included) .. 180 (excluded).
double normalizeMapRotation(double degrees);

using EasyMapOpener = std::function<framework::Future<mapfolders::MapSourcePtr>(
    const storage::PickedFile&, int page, std::function<void()> changed)>;

// Reads a project file into the model; answers the message to show. Every failure before the
// model is touched answers its message and leaves the workspace (maps included) as it was; maps
// opened for a failed import are closed.
framework::Future<QString> loadEasyProjectBytes(EasyWorkspaceModel& model,
                                                const storage::PickedFile& file,
                                                EasyMapOpener openMap,
                                                std::function<void()> repaint);

// The outside services of the export; the app's own unless given.
struct EasyProjectZipServices {
    std::function<framework::Future<workfolders::SaveLocationInfo>()> saveLocation;
    std::function<framework::Future<primer_store::SavedProjectDocument>(
        std::vector<std::uint8_t> bytes, std::string fileName, std::string mime,
        std::string projectId, std::string projectName, std::optional<std::string> existingUri)>
        saveProjectDocument;
    std::function<framework::Future<std::string>(std::vector<std::uint8_t>, std::string,
                                                 std::string)>
        saveExport;
};
EasyProjectZipServices resolvedProjectZipServices(EasyProjectZipServices services);

// The saved path of a save into the project folder ("PrimerEasy-<stem>.zip"), or none when no
// folder is granted or the save failed (once retried without the document to overwrite).
framework::Future<std::optional<std::string>> saveZipToProjectFolder(
    EasyWorkspaceModel& model, const std::string& typedName, const std::string& stem,
    std::vector<std::uint8_t> bytes, const EasyProjectZipServices& services);

// Builds, packs on a worker and saves the bundle; answers the message to show (may be empty).
framework::Future<QString> buildProjectZip(std::shared_ptr<EasyWorkspaceModel> model,
                                           const std::string& typedName,
                                           EasyProjectZipServices services = {});

// The menu's project export: asks the name, then saves behind the busy overlay.
framework::Future<void> saveProjectZip(EasyWorkspace& workspace,
                                       EasyProjectZipServices services = {});

// The saved-projects entry a project file was opened from.
struct EasyProjectEntry {
    std::string uri;
    std::string name;
};

// Loads the file behind the busy overlay, shows its message, fits the maps and saves at once.
framework::Future<void> openProjectFile(EasyWorkspace& workspace, const storage::PickedFile& file,
                                        std::optional<EasyProjectEntry> entry = std::nullopt);

// The menu's (and with `zipOnly` the start page's) project import.
framework::Future<void> importProjectZip(EasyWorkspace& workspace, bool zipOnly = false);

}  // namespace quillmark::easy
