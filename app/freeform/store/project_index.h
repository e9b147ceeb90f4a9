#pragma once
// The index of saved Freeform projects kept in the project store under "quillmark_projects": at
// most the 20 newest drawing-only documents by name, filed by automatic saves (throttled to one
// write per 8 s), by named saves, renames and deletes. One project lives under one name: its
// "projectId" finds the name it got first.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/future.h"
#include "shell/common/json_field_reader.h"

namespace quillmark::freeform {

class ProjectStore;

inline constexpr const char* kProjectIndexKey = "quillmark_projects";
inline constexpr std::size_t kMaxSavedProjects = 20;

struct SavedProject {
    std::string name;
    std::int64_t savedAt = 0;  // epoch milliseconds
    Json data;                 // the drawing-only document
    bool autoSaved = true;
};

// Insertion-ordered, as the stored object is.
class ProjectIndex {
  public:
    const std::vector<SavedProject>& entries() const { return entries_; }
    std::size_t size() const { return entries_.size(); }
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    const SavedProject* find(const std::string& name) const;
    // Replaces an entry of that name in place, else appends.
    void put(SavedProject entry);
    bool remove(const std::string& name);

    // Read from a damaged list that is still under its own name: every write of it fails, so
    // the projects past the damage are not lost.
    void holdFromWriting() { heldFromWriting_ = true; }
    bool heldFromWriting() const { return heldFromWriting_; }

  private:
    std::vector<SavedProject> entries_;
    bool heldFromWriting_ = false;
};

enum class RenameResult { renamed, notFound, emptyName, duplicate, storageError };
enum class NamedSaveResult { saved, noContent, emptyName, storageError };

// Whether a document holds anything worth listing: one truthy item in one of its content lists.
bool projectHasContent(const Json& document);

// "০৫ মার্চ, ১৪:০৭": local day, short month, hour and minute, in Bengali digits.
std::string projectDateLabel(std::int64_t timeMs);

// Names newest first; equal times keep the index order.
std::vector<std::string> sortedProjectNames(const ProjectIndex& index);
// Keeps the 20 newest entries; answers whether any was removed.
bool pruneSavedProjects(ProjectIndex& index);
// The name an automatic save files `document` under: the name of a stored entry of the same
// project id, else the title, the main plot's dag number or a dated "Project …", made unique
// with " (২)", " (৩)", ….
std::string nameNewProject(const ProjectIndex& index, const Json& document, std::int64_t timeMs,
                           const std::string& title);

// The index as stored: compact JSON of name → {"savedAt", "data", "autoSaved"}.
std::string projectIndexText(const ProjectIndex& index);
// Reads the stored index, dropping unusable entries (a damaged list gives the entries that still
// read; see ProjectStore::readStored) and reducing entries that still hold map
// documents to their drawing-only copy; writes it back when it changed (a failed write-back is
// ignored).
framework::Future<ProjectIndex> readProjectIndex(std::shared_ptr<ProjectStore> store);
// Writes the index whole; a failed write fails the future.
framework::Future<void> saveProjectsMap(ProjectStore& store, const ProjectIndex& index);

// When the index was last written by an automatic save (epoch ms; 0: never), kept by the store's
// owner for the 8 s throttle.
using IndexWriteTime = std::shared_ptr<std::int64_t>;

// Files `document` (a written project document) in the index as an automatic save. Without
// `force` nothing happens within 8 s of the last automatic index write. Answers whether the
// index was written; a failed write answers false.
framework::Future<bool> updateProjectIndex(std::shared_ptr<ProjectStore> store,
                                           IndexWriteTime lastWrite, const Json& document,
                                           bool force, std::int64_t savedAtMs,
                                           const std::string& title);

// Files `document` as a forced automatic save (as above, with one read of the index) and answers
// the index as the store holds it afterwards: with the document when the write went through, as
// it was read when the write failed, unchanged when the document has no content. Fails only when
// the index cannot be read.
framework::Future<ProjectIndex> fileProjectInIndex(std::shared_ptr<ProjectStore> store,
                                                   IndexWriteTime lastWrite, const Json& document,
                                                   std::int64_t savedAtMs,
                                                   const std::string& title);

// Removes the entry, and the autosave too when it holds the same project. False when the entry
// is missing or a write fails.
framework::Future<bool> deleteSavedProject(std::shared_ptr<ProjectStore> store,
                                           const std::string& name);
framework::Future<RenameResult> renameSavedProject(std::shared_ptr<ProjectStore> store,
                                                   const std::string& oldName,
                                                   const std::string& newName, std::int64_t nowMs);
framework::Future<NamedSaveResult> saveNamedProject(std::shared_ptr<ProjectStore> store,
                                                    const std::string& name, const Json& document,
                                                    std::int64_t nowMs);

}  // namespace quillmark::freeform
