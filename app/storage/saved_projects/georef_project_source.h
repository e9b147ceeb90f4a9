#pragma once
// The georeferencing tool's projects for the start panel: the index files of the folder
// "mouza-gmap-projects" in the app data folder, drafts or finished ones.

#include <QtGlobal>
#include <functional>
#include <stdexcept>
#include <string>

#include "framework/future.h"
#include "shell/panels/saved_projects.h"

namespace quillmark {

inline constexpr const char* kGeorefProjectsFolderName = "mouza-gmap-projects";
// An index is a few dozen bytes; a far larger file is not one and is not read.
inline constexpr qint64 kMaxGeorefIndexBytes = 64 * 1024;

// The folder of the georeferencing projects (created when missing); fails when the app data
// folder cannot be had.
framework::Future<std::string> georefProjectsFolder();

// The error of a deletion whose key is not a project of the folder.
class InvalidGeorefProject : public std::invalid_argument {
  public:
    InvalidGeorefProject() : std::invalid_argument("Invalid project") {}
};

// The listing and deletion below, done at once in the folder `folder`.
std::vector<SavedProjectItem> readGeorefProjectIndexes(const std::string& folder, bool drafts);
// Throws InvalidGeorefProject for a key that is not digits only; false when a file stayed.
bool deleteGeorefProjectFiles(const std::string& folder, const QString& key);

class GeorefProjectSource : public SavedProjectSource {
  public:
    using FolderSource = std::function<framework::Future<std::string>()>;

    // `drafts`: list the drafts (index files whose "draft" is true) or the others. `folder`: where
    // the projects live; the app data folder's project folder when empty.
    explicit GeorefProjectSource(bool drafts, FolderSource folder = nullptr);

    framework::Future<bool> needsFolder() override;
    // Every "*.json" index file that reads as a map whose "draft" matches, with a text "name"
    // and an integer "modified" (epoch ms); the key is the file name without ".json". Newest
    // first. Unreadable files, and files over kMaxGeorefIndexBytes, are left out. An index that
    // is damaged or holds a value of another type is kept aside (the store helper) and, when its
    // project's ZIP is there, still lists the project with what of it reads (the name defaulting
    // to the key, the time to the ZIP's); so does a ZIP whose index was kept aside whole.
    framework::Future<std::vector<SavedProjectItem>> listProjects() override;
    // The key must be digits only (else InvalidGeorefProject); removes key + ".zip", ".json"
    // and ".previous" where they exist.
    framework::Future<bool> deleteProject(const SavedProjectItem& project) override;
    framework::Future<bool> requestFolderAccess() override;
    bool sameStorageAs(const SavedProjectSource& other) const override;

    bool drafts() const { return drafts_; }

  private:
    framework::Future<std::string> folder() const;

    bool drafts_;
    FolderSource folder_;
};

}  // namespace quillmark
