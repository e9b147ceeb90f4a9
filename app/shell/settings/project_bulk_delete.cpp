#include "shell/settings/project_bulk_delete.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include "embedding/encodable_value.h"
#include "shell/common/bengali_text.h"
#include "shell/seams/native_call.h"
#include "shell/settings/context_messages.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

inline constexpr const char* kNativeFilesChannel = "quillmark/native_files";

struct DeletionRun {
    std::shared_ptr<SavedProjectsPanelAccess> panel;
    std::vector<PanelProject> projects;
    bool native = false;
    std::size_t next = 0;
    int failures = 0;
};

framework::Future<bool> deleteOne(const std::shared_ptr<DeletionRun>& run,
                                  const PanelProject& project) {
    framework::Future<bool> attempt;
    try {
        attempt = run->native ? deleteNativeProjectDocument(project.identifier)
                              : run->panel->deleteFromStorage(project);
    } catch (...) {
        return framework::readyFuture(false);
    }
    if (!attempt.valid()) return framework::readyFuture(false);
    return attempt.catchError([](std::exception_ptr) { return false; });
}

framework::Future<void> deleteRemaining(std::shared_ptr<DeletionRun> run) {
    if (run->next >= run->projects.size()) return framework::readyFuture();
    const PanelProject project = run->projects[run->next++];
    return deleteOne(run, project).then([run](bool deleted) {
        if (!deleted) ++run->failures;
        return deleteRemaining(run);
    });
}

void finish(const std::shared_ptr<DeletionRun>& run) {
    SavedProjectsPanelAccess& panel = *run->panel;
    if (!panel.panelShown()) return;
    panel.endSelection();
    const std::string message = run->failures > 0
                                    ? formatBengaliDigits(run->failures) + "টি প্রজেক্ট মোছা যায়নি"
                                    : formatBengaliDigits(static_cast<int>(run->projects.size())) +
                                          "টি প্রজেক্ট মুছে ফেলা হয়েছে";
    showContextSnackBar(QPointer<QWidget>(panel.panelWidget()), QString::fromStdString(message));
    panel.reloadList();
}

}  // namespace

framework::Future<bool> deleteNativeProjectDocument(const std::string& uri) {
    EncodableMap arguments{{EncodableValue("uri"), EncodableValue(uri)}};
    return callNative(kNativeFilesChannel, "deleteProjectDocument", EncodableValue(arguments))
        .then([](const NativeReply& answer) {
            const bool* deleted = answer ? answer->getIf<bool>() : nullptr;
            return deleted != nullptr && *deleted;
        });
}

framework::Future<void> deleteSelectedProjects(std::shared_ptr<SavedProjectsPanelAccess> panel) {
    if (!panel || !panel->panelShown()) return framework::readyFuture();
    auto run = std::make_shared<DeletionRun>();
    run->panel = panel;
    const std::set<std::string> selection = panel->selectedIdentifiers();
    for (const PanelProject& project :
         panel->loadedProjects().value_or(std::vector<PanelProject>())) {
        if (selection.count(project.identifier)) run->projects.push_back(project);
    }
    if (run->projects.empty()) return framework::readyFuture();
    return panel->confirmDeletion(run->projects)
        .catchError([](std::exception_ptr) { return false; })
        .then([run](bool yes) {
            if (!yes || !run->panel->panelShown()) return framework::readyFuture();
            run->native = run->panel->usesNativeProjectFolder();
            return deleteRemaining(run).then([run] { finish(run); });
        });
}

framework::Future<void> chooseProjectFolder(std::shared_ptr<SavedProjectsPanelAccess> panel) {
    if (!panel || !panel->panelShown()) return framework::readyFuture();
    framework::Future<bool> granted;
    if (panel->usesNativeProjectFolder()) {
        EncodableMap arguments{{EncodableValue("force"), EncodableValue(false)}};
        granted = callNative(kNativeFilesChannel, "requestProjectFolder", EncodableValue(arguments))
                      .then([](const NativeReply& answer) {
                          return answer.has_value() && !answer->isNull();
                      });
    } else {
        granted =
            panel->requestStorageAccess().catchError([](std::exception_ptr) { return false; });
    }
    return granted.then([panel](bool yes) {
        if (yes && panel->panelShown()) panel->reloadList();
    });
}

}  // namespace quillmark
