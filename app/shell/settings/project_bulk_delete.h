#pragma once
// The saved-projects panel's bulk deletion and its folder choice. The panel (the tool start
// panel kit) gives access to itself through SavedProjectsPanelAccess; this file runs the steps.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/future.h"

class QWidget;

namespace quillmark {

// One project of the panel's list as the deletion needs it.
struct PanelProject {
    std::string identifier;  // the storage's URI of the document
    std::string name;
};

// What the deletion and the folder choice use of the panel. The panel's adapter must stay safe
// to call after the panel is gone: panelShown() then answers false and the rest is not called.
class SavedProjectsPanelAccess {
  public:
    virtual ~SavedProjectsPanelAccess() = default;
    // The panel's widget (its messages go to the host above it); null once gone.
    virtual QWidget* panelWidget() const = 0;
    // Whether the panel is still shown.
    virtual bool panelShown() const = 0;
    // The loaded projects in list order; none while loading.
    virtual std::optional<std::vector<PanelProject>> loadedProjects() const = 0;
    virtual std::set<std::string> selectedIdentifiers() const = 0;
    // The panel's delete confirmation dialog for these projects; true for yes.
    virtual framework::Future<bool> confirmDeletion(const std::vector<PanelProject>& projects) = 0;
    // Whether the panel's storage is the native project folder.
    virtual bool usesNativeProjectFolder() const = 0;
    // Deletes through the panel's own storage: false (or an error) when it failed or the storage
    // is gone.
    virtual framework::Future<bool> deleteFromStorage(const PanelProject& project) = 0;
    // Asks the panel's storage for folder access; true for yes.
    virtual framework::Future<bool> requestStorageAccess() = 0;
    // Clears the selection and leaves selection mode.
    virtual void endSelection() = 0;
    virtual void reloadList() = 0;
};

// Deletes the selected projects after the panel's confirmation, one after the other; a failing
// project does not stop the others. While the panel is shown afterwards: ends selection, reports
// "<n>টি প্রজেক্ট মুছে ফেলা হয়েছে" or "<failures>টি প্রজেক্ট মোছা যায়নি" (Bengali digits) for
// 4 seconds and reloads the list.
framework::Future<void> deleteSelectedProjects(std::shared_ptr<SavedProjectsPanelAccess> panel);

// Asks for the project folder ("requestProjectFolder" {force: false} on "quillmark/native_files"
// for the native folder, else the storage's own access request); on yes, reloads the list.
framework::Future<void> chooseProjectFolder(std::shared_ptr<SavedProjectsPanelAccess> panel);

// The native project folder's deletion: "deleteProjectDocument" {"uri"}; true only for a true
// answer.
framework::Future<bool> deleteNativeProjectDocument(const std::string& uri);

// The texts of the panel's folder prompt.
inline constexpr const char* kProjectFolderPrompt =
    "সংরক্ষিত প্রজেক্ট দেখাতে কম্পিউটারের Quillmark ফোল্ডারটি একবার বেছে দিন।";
inline constexpr const char* kProjectFolderButton = "ফোল্ডার বেছে নিন";

}  // namespace quillmark
