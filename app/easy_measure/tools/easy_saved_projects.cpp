/*
 * Lists the project ZIPs saved from the easy workspace and opens the tapped one in it. The panel
 * gets a source, a title, a height and an open handler; the handler reads the file asynchronously
 * and passes its bytes to openProjectFile(). Since the workspace may be gone before a tap or a
 * finished read arrives, those callbacks ask a mounted probe first.
 */
#include "easy_measure/tools/easy_saved_projects.h"

#include <algorithm>

#include "easy_measure/document/easy_project_zip.h"
#include "easy_measure/workspace/easy_map_loading.h"
#include "easy_measure/workspace/easy_measure_screen.h"
#include "framework/keys.h"
#include "storage/files/file_picking.h"
#include "storage/primer_store/measure_start.h"
#include "storage/saved_projects/native_project_sources.h"
#include "storage/saved_projects/start_panel.h"

namespace quillmark::easy {

std::shared_ptr<SavedProjectSource> easySavedProjectSource() {
    // The prefix and extension the project ZIP export saves under.
    return std::make_shared<NativeProjectDocumentSource>("PrimerEasy-",
                                                         std::vector<std::string>{"zip"});
}

int easySavedProjectsListHeight(int screenHeight) {
    return primer_store::measureSavedProjectsListHeight(screenHeight);
}

framework::Future<void> openHandedProjectFile(EasyWorkspace& workspace,
                                             const SavedProjectItem& project) {
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    const std::string uri = project.identifier.toStdString();
    const std::string name = project.name.toStdString();
    // An empty optional stands for a failed read, so failure and success go on through the same
    // next step and the hint is given in one place.
    struct Read {
        std::optional<storage::PickedFile> file;
    };
    // Turns an exception thrown by the call itself into a failed future, so that both kinds of
    // failure reach the catchError below.
    framework::Future<storage::PickedFile> reading = [&uri] {
        try {
            return storage::readPickedFile(uri);
        } catch (...) {
            return framework::Future<storage::PickedFile>::failed(std::current_exception());
        }
    }();
    return reading.then([](const storage::PickedFile& file) { return Read{file}; })
        .catchError([](std::exception_ptr) { return Read{}; })
        .then([ws, alive, uri, name](const Read& read) -> framework::Future<void> {
            // Checked before ws is touched, as the read may finish after the workspace is gone.
            if (!alive()) return framework::readyFuture();
            // A file that was read but holds no bytes counts as unreadable too.
            if (!read.file || read.file->bytes.empty()) {
                ws->showHint(QString::fromUtf8(kEasyProjectUnreadable));
                return framework::readyFuture();
            }
            // Failures from here on are not caught in this chain, which has its catchError further
            // up; they reach the caller through the returned future.
            return openProjectFile(*ws, *read.file, EasyProjectEntry{uri, name});
        });
}

StartPanel* buildEasySavedProjects(EasyWorkspace& workspace, std::vector<QWidget*> leadingRows,
                                   int screenHeight) {
    StartPanelConfig config;
    config.storage = easySavedProjectSource();
    EasyWorkspace* ws = &workspace;
    auto alive = mountedProbe(workspace);
    config.onOpen = [ws, alive](const SavedProjectItem& project) {
        if (alive()) openHandedProjectFile(*ws, project).catchError([](std::exception_ptr) {});
    };
    config.title = QStringLiteral("সংরক্ষিত প্রজেক্ট");
    config.listHeight = easySavedProjectsListHeight(screenHeight);
    config.leadingRows = std::move(leadingRows);
    config.emptyText = QString::fromUtf8(kEasySavedProjectsEmpty);
    auto* panel = new StartPanel(std::move(config));
    framework::setKey(panel, QStringLiteral("easy-saved-projects"));
    return panel;
}

}  // namespace quillmark::easy
