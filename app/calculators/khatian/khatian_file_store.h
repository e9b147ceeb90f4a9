#pragma once
// The khatian tool's own folder "khotian" inside the app data folder and its three files:
// "draft.json" (the work in progress), "reporter.json" (the reporter's details, kept across
// drafts) and "projects.json" (named saved projects). Every write replaces its file whole in one
// step, and writes of one file run in the order they were started. Reading never fails: a
// missing or unreadable file reads as absent; a damaged one (not UTF-8, not JSON) is moved aside
// with a message to the user and reads as what can still be read of it (store_file.h).

#include <QDateTime>
#include <optional>
#include <string>
#include <vector>

#include "calculators/khatian/khatian_draft.h"
#include "framework/future.h"
#include "shell/seams/app_folders.h"

namespace quillmark::khatian {

inline constexpr const char* kKhatianFolderName = "khotian";
inline constexpr const char* kDraftFile = "draft.json";
inline constexpr const char* kReporterFile = "reporter.json";
inline constexpr const char* kProjectsFile = "projects.json";

// The JSON value of UTF-8 bytes, or none when they are not UTF-8 or not JSON.
std::optional<Json> decodeJsonBytes(const std::string& bytes);

// The projects of a project map that read, newest first (see KhatianFileStore::listProjects).
std::vector<SavedKhatianProject> projectsOfMap(const Json& map);
// The map with `name` set to {"savedAt": ms since 1970 UTC, "data": the draft}; an existing key
// keeps its place, a new one goes to the end.
Json withProject(Json map, const std::string& name, const KhatianDraft& draft,
                 const QDateTime& savedAt);

class KhatianFileStore {
  public:
    // `appDataFolder` empty: the app-wide app data folder.
    explicit KhatianFileStore(FolderResolver appDataFolder = {});

    // The tool folder, asked once and kept; none when the app data folder is not known. The
    // folder itself is created by the first write.
    framework::Future<std::optional<std::string>> folder();
    framework::Future<std::optional<std::string>> fileFor(const std::string& name);

    // Answers whether the value is in place (compact JSON, UTF-8).
    framework::Future<bool> writeJson(const std::string& name, const Json& value);
    framework::Future<std::optional<Json>> readJson(const std::string& name);

    framework::Future<std::optional<ReporterInfo>> loadReporter();
    framework::Future<std::optional<KhatianDraft>> loadDraft();
    // The object of "projects.json" in file order; an empty object when missing or not an object.
    framework::Future<Json> readProjectMap();
    framework::Future<std::vector<SavedKhatianProject>> listProjects();
    framework::Future<bool> hasProject(const std::string& name);
    // Writes the whole map back with the entry set; other entries stay as they were. A damaged
    // "projects.json" has been moved aside and its readable projects are kept; one that could
    // not be moved (or not be read) is left alone and the save answers false, so the projects it
    // may still hold are not overwritten.
    framework::Future<bool> saveProject(const std::string& name, const KhatianDraft& draft,
                                        const QDateTime& now = QDateTime::currentDateTime());
    // Removes the entry; the map is written back only when it held the name. Answers whether
    // an entry was removed and written.
    framework::Future<bool> deleteProject(const std::string& name);
    // Deletes "draft.json" when it exists; failures are ignored.
    framework::Future<void> deleteDraft();

  private:
    // The project map to write back: an empty map when the file is missing, none when it is there
    // but does not read as an object.
    framework::Future<std::optional<Json>> readProjectMapForWriting();

    FolderResolver resolver_;
    std::optional<framework::Future<std::optional<std::string>>> folder_;
};

}  // namespace quillmark::khatian
