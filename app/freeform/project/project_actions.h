#pragma once
// The workspace operations behind the project panel, the reset dialog and the start page:
// opening stored or imported work, the sample project, starting blank or under a name, the
// reset, and the user flows on saved projects (save under a name, import, export, rename,
// delete). Messages go to the workspace's toasts; every flow that waits checks afterwards that
// the workspace is still alive.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "freeform/store/project_index.h"
#include "shell/common/json_field_reader.h"

class QWidget;

namespace quillmark {
class FreeformWorkspace;
}
namespace quillmark::storage {
struct PickedFile;
}

namespace quillmark::freeform {

struct ProjectDocument;

inline constexpr const char* kInvalidProjectDataMessage = "প্রজেক্ট ডেটা সঠিক নয়।";
inline constexpr const char* kUnreadableProjectFileMessage =
    "ফাইলটি পড়া যায়নি — সঠিক প্রজেক্ট ফাইল নয়।";
inline constexpr const char* kNoDrawingMessage = "আগে একটি drawing তৈরি করুন।";
inline constexpr const char* kSampleProjectName = "নমুনা: নিয়মিত গ্রিড ভাগ";
inline constexpr const char* kResetDoneMessage = "বর্তমান workspace সম্পূর্ণ রিসেট হয়েছে।";
inline constexpr const char* kProjectMissingMessage = "প্রজেক্টটি পাওয়া যায়নি।";

// The name in straight double quotes: "\"" + name + "\"".
std::string quotedName(const std::string& name);
// After saving under a name; `alsoOnDevice` adds the storage-folder note.
std::string namedSaveMessage(const std::string& name, bool alsoOnDevice);
std::string importedMessage(const std::string& name);
std::string loadedSavedMessage(const std::string& name);

// Decodes `data` with the workspace's ids; when that fails shows the reader's error (or the
// invalid-data text) and answers false, leaving the open project as it was. Otherwise opens a
// new tab titled `name` (the open work keeps its own), loads the document and shows `message`.
bool loadProjectData(FreeformWorkspace& workspace, const Json& data, const std::string& name,
                     const std::string& message);
bool loadSavedProject(FreeformWorkspace& workspace, const SavedProject& project,
                      std::optional<std::string> message = std::nullopt);

// The sample project, built anew each time (new project id, new road id).
ProjectDocument buildSampleProject(FreeformWorkspace& workspace);
bool loadSampleProject(FreeformWorkspace& workspace);

// A blank document in the start phase.
void startBlank(FreeformWorkspace& workspace);
// Empties the tab list; no tab is active afterwards.
void closeAllTabs(FreeformWorkspace& workspace);
// A new tab titled `name` with a blank manual document in the drawing phase.
void startNamedProject(FreeformWorkspace& workspace, const std::string& name);

// Clears the workspace. Work in the document is first filed in the project index; the autosave
// entry is removed only once the work is safely there, so a failed index write leaves the
// latest edits recoverable from the autosave. Never fails.
framework::Future<void> resetAll(FreeformWorkspace& workspace);

// "Project " + the smallest free number (index names, then open tab titles).
framework::Future<std::string> nextAutoProjectName(FreeformWorkspace& workspace);
// The manual start: the next automatic name, a new project under it, then the hint toast.
framework::Future<void> startManualProject(FreeformWorkspace& workspace);

// The import's file picker; replaceable (tests, other front ends).
using ProjectFilePicker = std::function<framework::Future<std::optional<storage::PickedFile>>()>;
void setProjectFilePicker(ProjectFilePicker picker);
framework::Future<std::optional<storage::PickedFile>> pickProjectFile();

// Saves bytes as a file; the default saves through the app's export saving. Replaceable.
using ProjectFileSaver = std::function<framework::Future<std::string>(
    std::vector<std::uint8_t> bytes, std::string fileName, std::string mime)>;
void setProjectFileSaver(ProjectFileSaver saver);

// The flows of the panel's buttons and rows.
framework::Future<bool> saveCurrentWorkAs(QWidget* context, FreeformWorkspace& workspace);
// The project file of the open work under `name`, kept on the computer: in the user's storage
// folder when access to it is granted (replacing the copy made there before, whose place the
// document remembers under "deviceFiles"), else in Downloads without the app-wide notice.
// Answers true when the copy was written; never fails.
framework::Future<bool> saveProjectToDevice(FreeformWorkspace& workspace, const std::string& name);
// Answers true when a project was loaded. The file's "deviceFiles" is dropped: places on
// another computer mean nothing here.
framework::Future<bool> importProjectFile(FreeformWorkspace& workspace);
framework::Future<bool> exportFreeformProjectZip(QWidget* context, FreeformWorkspace& workspace);
framework::Future<bool> exportSavedProjectZip(FreeformWorkspace& workspace,
                                              const std::string& name);
framework::Future<void> confirmDeleteSavedProject(QWidget* context, FreeformWorkspace& workspace,
                                                  const std::string& name);
framework::Future<void> promptRenameSavedProject(QWidget* context, FreeformWorkspace& workspace,
                                                 const std::string& name);
// A start-page entry: read again by key; gone -> error and a counted change.
framework::Future<void> openSavedProjectFromStart(FreeformWorkspace& workspace,
                                                  const std::string& name);
// Runs "projects.openSheet"; without it, the not-yet toast.
void openProjectSheetFromStart(QWidget* context, FreeformWorkspace& workspace);

// The saved projects, newest first (equal times keep index order).
framework::Future<std::vector<SavedProject>> fetchSavedProjects(FreeformWorkspace& workspace);

}  // namespace quillmark::freeform
