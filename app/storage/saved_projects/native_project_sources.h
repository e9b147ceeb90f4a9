#pragma once
// The saved projects that the native side keeps in the user's storage folder, listed and deleted
// through "quillmark/native_files": the plain source for any tool's documents and the Primer
// Measure variant, which also lets the editor forget a file that was deleted.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "embedding/encodable_value.h"
#include "framework/future.h"
#include "shell/panels/saved_projects.h"

namespace quillmark {

// "listProjectDocuments" with {"prefix", "extensions"}: every answer item that is a map, copied
// into a map keyed by text (text keys only); a missing or non-list answer gives an empty list.
using NativeDocumentRecord = std::map<std::string, embedding::EncodableValue>;
framework::Future<std::vector<NativeDocumentRecord>> listNativeProjectDocuments(
    const std::vector<std::string>& extensions, const std::string& prefix);

// One listed document as a panel row: key = "uri"; name = "name", else "file", else empty; the
// save time from "modified" (epoch ms, local time) when it is a number above 0; the note
// "Quillmark\" + "folder" when "projectFolder" is true, "Quillmark" with any other "folder",
// none without one.
SavedProjectItem nativeDocumentEntry(const NativeDocumentRecord& record);

// How the native sources learn whether the storage folder is granted and ask the user for it.
// The storage-folder layer installs them; until it does, no folder counts as needed and asking
// for one answers no.
struct NativeProjectFolderAccess {
    // True when the storage folder is granted.
    std::function<framework::Future<bool>()> folderGranted;
    // Asks for the storage folder; true when the native side answered with one.
    std::function<framework::Future<bool>()> askFolder;
};
void setNativeProjectFolderAccess(NativeProjectFolderAccess access);

class NativeProjectDocumentSource : public SavedProjectSource {
  public:
    NativeProjectDocumentSource(std::string prefix, std::vector<std::string> extensions);

    // A folder is needed when the storage folder is not granted; a failed check counts as no.
    framework::Future<bool> needsFolder() override;
    framework::Future<std::vector<SavedProjectItem>> listProjects() override;
    framework::Future<bool> deleteProject(const SavedProjectItem& project) override;
    framework::Future<bool> requestFolderAccess() override;
    bool sameStorageAs(const SavedProjectSource& other) const override;

    const std::string& prefix() const { return prefix_; }
    const std::vector<std::string>& extensions() const { return extensions_; }

  private:
    std::string prefix_;
    std::vector<std::string> extensions_;
};

// Primer Measure's documents ("PrimerMeasure-", "qmk"); after a deletion the editor forgets its
// current file when that was the deleted one.
class MeasureProjectDocumentSource : public NativeProjectDocumentSource {
  public:
    // `forgetDeletedFile` receives the deleted document's URI (none: no editor open).
    explicit MeasureProjectDocumentSource(
        std::function<void(const std::string& uri)> forgetDeletedFile = nullptr);

    framework::Future<bool> deleteProject(const SavedProjectItem& project) override;

  private:
    std::function<void(const std::string&)> forgetDeletedFile_;
};

}  // namespace quillmark
