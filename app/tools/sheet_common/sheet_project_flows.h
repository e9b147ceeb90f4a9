#pragma once
// Saving a sheet project as one ZIP and opening it again, for both sheet tools. A save names the
// project and stores the ZIP in the user's storage folder when one is granted (a later save of
// the same project replaces the same file), else through the downloads save. An open reads the
// ZIP completely before anything of the open work is replaced, so a refused archive leaves the
// open project as it was.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/future.h"
#include "storage/files/file_picking.h"
#include "storage/saved_projects/native_project_sources.h"
#include "tools/sheet_common/sheet_project_zip.h"
#include "tools/sheet_common/sheet_tool_action.h"

namespace quillmark::sheets {

inline constexpr const char* kRescalerZipPrefix = "Rescaler-";
inline constexpr const char* kMapSpliceZipPrefix = "MapSplice-";

// Every character that file systems refuse in a name (\ / : * ? " < > | and control characters)
// becomes "_", then white space at both ends is trimmed; an empty result becomes "Project".
std::string sanitizeProjectFileName(const std::string& name);

// Where a stored ZIP went: the path shown to the user, and the uri of the file in the storage
// folder (none when it went through the downloads save).
struct ProjectZipStoreResult {
    std::string path;
    std::optional<std::string> uri;
};

// The storage folder's documents whose names start with `prefix` and end with one of
// `extensions`; no answer or a failed listing gives an empty list.
framework::Future<std::vector<NativeDocumentRecord>> listStoredProjectDocuments(
    const std::vector<std::string>& extensions, const std::string& prefix);

// The uri of a stored ZIP named `fileName` whose project folder ends with "-" and the first 8
// characters of `projectId`; none for a shorter id, when there is none, or on any failure.
framework::Future<std::optional<std::string>> findStoredProjectZip(const std::string& prefix,
                                                                   const std::string& projectId,
                                                                   const std::string& fileName);

// Stores the ZIP as prefix + sanitised name + ".zip": into the storage folder when it is granted
// (replacing `existingUri`, or the project's earlier file found by name and id; a failed
// replacement is retried once as a new file), else through the downloads save.
framework::Future<ProjectZipStoreResult> storeProjectZip(std::vector<std::uint8_t> bytes,
                                                         std::optional<std::string> existingUri,
                                                         const std::string& projectName,
                                                         const std::string& prefix,
                                                         const std::string& projectId);

// What the flows need of a sheet tool's screen.
struct SheetProjectFlowHost {
    QWidget* context = nullptr;
    // "Rescaler-" or "MapSplice-".
    std::string prefix;
    // Busy overlay, failure dialog and the mounted check of the tool.
    SheetToolActionHost action;
    std::function<std::string()> projectName;
    std::function<std::optional<std::string>()> projectId;
    // Renames the open project and gives it the id (one rebuild, no undo step).
    std::function<void(const std::string& name, const std::string& projectId)> renameProject;
    // The open project as a ZIP; throws the container's errors.
    std::function<std::vector<std::uint8_t>()> writeZip;
    std::function<std::optional<std::string>()> documentUri;
    std::function<void(std::optional<std::string>)> setDocumentUri;
    // Reads the ZIP and installs it as the open work; answers the problems to show (reader's
    // notes first). Fails without touching the open work when the ZIP is refused.
    std::function<framework::Future<std::vector<std::string>>(std::vector<std::uint8_t>)> openZip;
    // The file choice (the native open-file dialog unless a test gives its own).
    std::function<framework::Future<std::optional<storage::PickedFile>>(std::vector<std::string>)>
        pickFile;
    // The name prompt (the sheet tools' prompt unless a test gives its own).
    std::function<framework::Future<std::optional<std::string>>(const QString& title,
                                                                const QString& initial)>
        promptName;
};

// "প্রজেক্ট সেভ (ZIP)": asks for the name, then writes and stores the ZIP. True when it was
// stored (through either destination); false when cancelled or failed (the failure was shown).
framework::Future<bool> saveSheetProjectZip(const SheetProjectFlowHost& host);

// "প্রজেক্ট খুলুন (ZIP)" and the landing panel's "প্রজেক্ট লোড করুন": a picked ZIP opened
// with no document uri. A file not ending in ".zip" is refused with the import message.
framework::Future<void> importSheetProjectZip(const SheetProjectFlowHost& host);

// The common open flow: the loader's bytes read and installed under the busy overlay; on success
// the document uri becomes `documentUri` and the load toast shows; the problems, when any, follow
// in the tool's message dialog. Answers true when the project was opened.
framework::Future<bool> loadSheetProject(
    const SheetProjectFlowHost& host,
    std::function<framework::Future<std::vector<std::uint8_t>>()> loader,
    std::optional<std::string> documentUri = std::nullopt);

// The loader of a listed document: the bytes of the file at `uri`.
framework::Future<std::vector<std::uint8_t>> readListedDocumentBytes(const std::string& uri);

// The start panel's "আরও দেখুন": every project of `source` on the saved-projects page over
// `context`; a chosen one closes the page and then goes to `open`. Once the page has closed, the
// start panel's own list (found under `sectionKey` in `context`) loads again while it is still
// shown, so that it follows what changed on the page. Completes after that reload.
framework::Future<void> showMoreSheetProjects(QWidget* context, const QString& sectionKey,
                                              std::function<void(const SavedProjectItem&)> open,
                                              std::shared_ptr<SavedProjectSource> source);

// The host of a sheet tool's screen (its state `State`): its open project, read only while `alive`
// holds. `open` reads a picked ZIP and installs it as the open work.
template <class State, class Open>
SheetProjectFlowHost sheetToolFlowHost(State& state, const std::function<bool()>& alive,
                                       const char* prefix, Open open) {
    SheetProjectFlowHost host;
    host.context = state.screen();
    host.prefix = prefix;
    host.action = state.actionHost();
    host.projectName = [&state, alive] { return alive() ? state.project().name : std::string(); };
    host.projectId = [&state, alive] {
        return alive() ? state.project().projectId : std::optional<std::string>();
    };
    host.renameProject = [&state, alive](const std::string& name, const std::string& id) {
        if (!alive()) return;
        state.updateProject([&](auto& p) {
            p.name = name;
            p.projectId = id;
        });
    };
    host.writeZip = [&state, alive] {
        if (!alive()) throw std::logic_error("the screen has ended");
        return writeSheetProjectZip(state.project());
    };
    host.documentUri = [&state, alive] {
        return alive() ? state.projectDocumentUri() : std::optional<std::string>();
    };
    host.setDocumentUri = [&state, alive](std::optional<std::string> uri) {
        if (alive()) state.setProjectDocumentUri(std::move(uri));
    };
    host.openZip = [alive, open = std::move(open)](std::vector<std::uint8_t> bytes) {
        if (!alive()) return framework::readyFuture(std::vector<std::string>{});
        return open(bytes);
    };
    return host;
}

}  // namespace quillmark::sheets
