/*
 * Keeps the list of saved projects: it is read from the store, changed in memory and written back
 * whole. The update, delete, rename and named-save functions each follow that path: read the
 * index, find or replace an entry by name, prune where an entry was filed, then serialise
 * everything through one writer. Entries are matched by exact name, while the project id inside
 * the stored data ties a document to the name it already has. Failures travel inside futures, and
 * most public functions turn them into a result value at the end of the chain. Automatic saves
 * also share a last-write time with the store, which throttles them.
 */
#include "freeform/store/project_index.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

#include "freeform/document/project_document.h"
#include "freeform/store/project_store.h"
#include "shell/common/bengali_text.h"
#include "shell/common/json_text.h"
#include "shell/common/number_text.h"
#include "shell/common/text_forms.h"

namespace quillmark::freeform {

namespace {

constexpr std::int64_t kIndexThrottleMs = 8000;

// A document's "projectId" as text; empty when absent or null.
std::string projectIdOf(const Json& document) {
    // Ids are compared as text, so a stored boolean true and the text "true" count as the same id.
    // An empty result means no id, and the callers test for it before matching; otherwise all
    // documents without an id would look like one project.
    if (!document.is_object()) return {};
    const auto found = document.find("projectId");
    if (found == document.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_boolean()) return found->get<bool>() ? "true" : "false";
    if (found->is_number()) return jsNumberText(found->get<double>());
    return encodeJsonText(*found);
}

// The text of a JSON value as a plain text: texts as they are, numbers in their shortest form.
std::string valueText(const Json& document, const char* key) {
    if (!document.is_object()) return {};
    const auto found = document.find(key);
    if (found == document.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number()) return jsNumberText(found->get<double>());
    if (found->is_boolean()) return found->get<bool>() ? "true" : "false";
    return encodeJsonText(*found);
}

// A missing, non-numeric or non-finite time becomes 0, which sorts such an entry behind those with
// a positive time and makes it an early candidate for pruning. Fractions are cut toward zero, so
// 1500.9 reads as 1500.
std::int64_t savedAtOf(const Json& entry) {
    const auto found = entry.find("savedAt");
    if (found == entry.end() || !found->is_number()) return 0;
    if (found->is_number_integer()) return found->get<std::int64_t>();
    const double value = found->get<double>();
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int64_t>(std::trunc(value));
}

// Whether a stored document still carries scanned maps that never belong in the index.
bool holdsMapDocuments(const Json& data) {
    // Expects an object, which the caller has checked. Either a non-empty list of maps or a single
    // plot that still points to a map is enough to have the entry reduced.
    const auto maps = data.find("mapDocuments");
    if (maps != data.end() && maps->is_array() && !maps->empty()) return true;
    const auto plots = data.find("mouzaPlots");
    if (plots == data.end() || !plots->is_array()) return false;
    for (const Json& plot : *plots) {
        if (!plot.is_object()) continue;
        const auto id = plot.find("mapDocumentId");
        if (id != plot.end() && jsonTruthy(*id)) return true;
    }
    return false;
}

// Shared last step of the update and delete chains: whatever went wrong, in the read or in the
// write, is answered as false instead of a failed future.
bool writeFailed(const std::exception_ptr&) {
    return false;
}

}  // namespace

// The pointer leads into the entry vector, so a later put or remove can leave it dangling. Callers
// copy what they need from the entry before they change the index.
const SavedProject* ProjectIndex::find(const std::string& name) const {
    for (const SavedProject& entry : entries_) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// Keeps names unique, which the stored form depends on because the name becomes the object key.
// Replacing in place also keeps the entry's position, and that position decides the order among
// equal times.
void ProjectIndex::put(SavedProject entry) {
    for (SavedProject& existing : entries_) {
        if (existing.name == entry.name) {
            existing = std::move(entry);
            return;
        }
    }
    entries_.push_back(std::move(entry));
}

bool ProjectIndex::remove(const std::string& name) {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const SavedProject& e) { return e.name == name; });
    if (found == entries_.end()) return false;
    entries_.erase(found);
    return true;
}

bool projectHasContent(const Json& document) {
    // Only drawing lists count. A document with just a title, settings or an id has no content,
    // and neither does one whose lists are empty or hold nothing but falsy items.
    if (!document.is_object()) return false;
    static const char* const kLists[] = {"points",   "exactPoints",  "mouzaPlots",
                                         "subPlots", "customTexts",  "dimensions",
                                         "cadLines", "cadBoundaries"};
    for (const char* key : kLists) {
        const auto found = document.find(key);
        // A key of the wrong type is passed over rather than ending the search, since another list
        // may still hold something.
        if (found == document.end() || !found->is_array()) continue;
        if (std::any_of(found->begin(), found->end(),
                        [](const Json& item) { return jsonTruthy(item); })) {
            return true;
        }
    }
    return false;
}

std::string projectDateLabel(std::int64_t timeMs) {
    static const char* const kMonths[] = {"জানু", "ফেব", "মার্চ",  "এপ্রি", "মে",  "জুন",
                                          "জুল",  "আগ",  "সেপ্টে", "অক্টো", "নভে", "ডিসে"};
    // The label follows the time zone of the computer it runs on, so the same timestamp can read
    // differently elsewhere.
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(timeMs).toLocalTime();
    const auto two = [](int value) {
        // Padding comes before the digit conversion: 5 becomes "05" and then "০৫".
        return formatBengaliDigits(QString::number(value).rightJustified(2, u'0').toStdString());
    };
    // Qt counts months from 1 and the table from 0, so March, month 3, takes the entry at position
    // 2.
    return two(local.date().day()) + " " + kMonths[local.date().month() - 1] + ", " +
           two(local.time().hour()) + ":" + two(local.time().minute());
}

std::vector<std::string> sortedProjectNames(const ProjectIndex& index) {
    // Positions are sorted instead of the entries, which leaves the index itself in its stored
    // order. With times 100, 300 and 300 at positions 0, 1 and 2 the result is 1, 2, 0: the sort
    // is stable, so the two equal times keep their order.
    std::vector<std::size_t> order(index.size());
    std::iota(order.begin(), order.end(), 0);
    const auto& entries = index.entries();
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return entries[a].savedAt > entries[b].savedAt;
    });
    std::vector<std::string> names;
    names.reserve(order.size());
    for (std::size_t i : order) names.push_back(entries[i].name);
    return names;
}

bool pruneSavedProjects(ProjectIndex& index) {
    // At or below the limit nothing is sorted or removed, and the false answer tells
    // readProjectIndex that this step gives no cause for a write-back.
    if (index.size() <= kMaxSavedProjects) return false;
    const std::vector<std::string> names = sortedProjectNames(index);
    // The names are a separate copy, so removing entries does not disturb the loop. With 22
    // entries, the names at positions 20 and 21, the two oldest, are removed; the rest keep their
    // index order.
    for (std::size_t i = kMaxSavedProjects; i < names.size(); ++i) index.remove(names[i]);
    return true;
}

std::string nameNewProject(const ProjectIndex& index, const Json& document, std::int64_t timeMs,
                           const std::string& title) {
    // The id is tried before the title, so a project whose title has changed since the last
    // automatic save is still filed under its existing name rather than as a second entry.
    const std::string id = projectIdOf(document);
    if (!id.empty()) {
        // Should several entries carry the same id, the newest one gives the name.
        for (const std::string& name : sortedProjectNames(index)) {
            if (projectIdOf(index.find(name)->data) == id) return name;
        }
    }
    std::string base = trimmedBlanks(title);
    // The placeholder title counts as no title. The dag number is the next choice and the dated
    // label the last.
    if (base.empty() || base == "শিরোনামহীন") {
        const std::string dag = trimmedBlanks(valueText(document, "mainPlotDagNumber"));
        base = dag.empty() ? "Project " + projectDateLabel(timeMs) : "দাগ " + dag;
    }
    if (!index.contains(base)) return base;
    // Numbering starts at 2 because the bare name stands for the first. If "দাগ 12" and "দাগ 12
    // (২)" are taken, the answer is "দাগ 12 (৩)". The loop ends because the index holds a finite
    // number of names.
    for (int n = 2;; ++n) {
        std::string candidate = base + " (" + bengaliIntegerText(n) + ")";
        if (!index.contains(candidate)) return candidate;
    }
}

std::string projectIndexText(const ProjectIndex& index) {
    Json object = Json::object();
    for (const SavedProject& entry : index.entries()) {
        Json value = Json::object();
        // These three keys are the ones readProjectIndex looks up again, so a renamed key here
        // would make existing lists lose that value on reading, and without "data" the entry is
        // dropped.
        value["savedAt"] = entry.savedAt;
        value["data"] = entry.data;
        value["autoSaved"] = entry.autoSaved;
        object[entry.name] = std::move(value);
    }
    return encodeJsonText(object);
}

framework::Future<void> saveProjectsMap(ProjectStore& store, const ProjectIndex& index) {
    // The single gate for a held index. Each function in this file that writes the list comes
    // through here, so a list read from a damaged file is refused before the store is touched, and
    // the caller sees a failed write.
    if (index.heldFromWriting()) {
        return framework::Future<void>::failed(std::make_exception_ptr(
            std::runtime_error("the saved-project list is damaged and is not written over")));
    }
    return store.writeText(kProjectIndexKey, projectIndexText(index));
}

framework::Future<ProjectIndex> readProjectIndex(std::shared_ptr<ProjectStore> store) {
    ProjectIndex index;
    StoreFileRead read;
    // The store's read can throw at once, before there is a future to carry the error. Catching it
    // here lets callers handle each read failure through the same chain.
    try {
        read = store->readStored(kProjectIndexKey, StoreShape::object);
    } catch (...) {
        // A file that cannot be read fails the read; the callers decide what that means.
        return framework::Future<ProjectIndex>::failed(std::current_exception());
    }
    // Unreadable is kept apart from absent. Treated as an empty index, it would let the next save
    // write a list with one project over a file that may hold many.
    if (read.state == StoreFileRead::State::unreadable) {
        return framework::Future<ProjectIndex>::failed(std::make_exception_ptr(
            std::runtime_error("the saved-project list could not be read")));
    }
    // A damaged list still under its own name is offered as far as it reads, but never written
    // over: the projects past the damage are still in it.
    if (!read.mayWrite()) index.holdFromWriting();
    // No stored value, or one that is not an object, gives an empty index and no write-back.
    std::optional<Json>& stored = read.value;
    if (!stored || !stored->is_object()) return framework::readyFuture(std::move(index));
    // Two separate facts: `changed` asks for a write-back, while `unread` says an entry was
    // dropped and so calls for keeping the old file. Reducing an entry or pruning sets only the
    // first.
    bool changed = false;
    bool unread = false;
    for (auto it = stored->begin(); it != stored->end(); ++it) {
        const Json& value = it.value();
        // The iterator is compared with the end of the same value, and the object test in the
        // condition below comes first, so a value of another type is never searched for members.
        const auto data = value.is_object() ? value.find("data") : value.end();
        if (!value.is_object() || data == value.end() || !data->is_object()) {
            changed = true;
            unread = true;
            continue;
        }
        SavedProject entry;
        entry.name = it.key();
        entry.data = *data;
        if (holdsMapDocuments(entry.data)) {
            entry.data = drawingOnlyCopy(entry.data);
            changed = true;
        }
        entry.savedAt = savedAtOf(value);
        const auto autoSaved = value.find("autoSaved");
        // Only an explicit false marks a name as given by the user. A missing flag or one of
        // another type counts as automatic.
        entry.autoSaved =
            !(autoSaved != value.end() && autoSaved->is_boolean() && !autoSaved->get<bool>());
        index.put(std::move(entry));
    }
    if (pruneSavedProjects(index)) changed = true;
    // The held case must leave here: it still answers what could be read, but must not reach the
    // write-back.
    if (!changed || index.heldFromWriting()) return framework::readyFuture(std::move(index));
    // A project that does not read is left out of the list written now: the file as it was is
    // kept aside first.
    if (unread && read.state == StoreFileRead::State::whole)
        store->keepStoredAside(kProjectIndexKey);
    // The index is answered whether or not the write succeeds. After a failure the stored list
    // stays unreduced, and the next read does the same work again.
    return saveProjectsMap(*store, index).catchError([](std::exception_ptr) {}).then([index] {
        return index;
    });
}

namespace {

// The index as the store holds it after an automatic save filed `copy` (a drawing-only copy with
// content), and whether the write went through.
struct IndexFiling {
    ProjectIndex index;
    bool written = false;
};

// Reads the index once, files the copy and writes it. A failed write answers the index as read;
// a failed read fails.
framework::Future<IndexFiling> fileCopyInIndex(std::shared_ptr<ProjectStore> store,
                                               IndexWriteTime lastWrite, Json copy,
                                               std::int64_t savedAtMs, const std::string& title) {
    return readProjectIndex(store).then(
        [store, lastWrite, copy = std::move(copy), savedAtMs, title](const ProjectIndex& read) {
            // Works on a copy, because the index as it was read is the answer if the write fails.
            ProjectIndex index = read;
            const std::string name = nameNewProject(index, copy, savedAtMs, title);
            // Looked up before put, which replaces the entry and with it the flag read here.
            const SavedProject* existing = index.find(name);
            // A name the user gave stays marked as such when autosave refreshes it.
            const bool autoSaved = existing ? existing->autoSaved : true;
            index.put(SavedProject{name, savedAtMs, copy, autoSaved});
            pruneSavedProjects(index);
            framework::Future<void> written;
            // Covers a store that throws while starting the write, so that this path also ends in
            // the fallback answer below and not in a failed future.
            try {
                written = saveProjectsMap(*store, index);
            } catch (...) {
                written = framework::Future<void>::failed(std::current_exception());
            }
            return written
                .then([lastWrite, savedAtMs, index] {
                    *lastWrite = savedAtMs;
                    return IndexFiling{index, true};
                })
                .catchError([read](std::exception_ptr) {
                    return IndexFiling{read, false};
                });
        });
}

}  // namespace

framework::Future<bool> updateProjectIndex(std::shared_ptr<ProjectStore> store,
                                           IndexWriteTime lastWrite, const Json& document,
                                           bool force, std::int64_t savedAtMs,
                                           const std::string& title) {
    // With a last write at 10000, a save at 17999 is skipped and one at 18000 goes ahead. The test
    // comes before the copy is made, so throttled calls cost little.
    if (!force && savedAtMs - *lastWrite < kIndexThrottleMs) return framework::readyFuture(false);
    // Content is judged on the copy, since that is what would be filed. An emptied drawing
    // therefore leaves its earlier entry untouched.
    Json copy = drawingOnlyCopy(document);
    if (!projectHasContent(copy)) return framework::readyFuture(false);
    return fileCopyInIndex(std::move(store), std::move(lastWrite), std::move(copy), savedAtMs,
                           title)
        .then([](const IndexFiling& filing) { return filing.written; })
        .catchError(writeFailed);
}

framework::Future<ProjectIndex> fileProjectInIndex(std::shared_ptr<ProjectStore> store,
                                                   IndexWriteTime lastWrite, const Json& document,
                                                   std::int64_t savedAtMs,
                                                   const std::string& title) {
    Json copy = drawingOnlyCopy(document);
    // Even with nothing to file the caller gets the current index, at the cost of a plain read.
    if (!projectHasContent(copy)) return readProjectIndex(std::move(store));
    return fileCopyInIndex(std::move(store), std::move(lastWrite), std::move(copy), savedAtMs,
                           title)
        .then([](const IndexFiling& filing) { return filing.index; });
}

framework::Future<bool> deleteSavedProject(std::shared_ptr<ProjectStore> store,
                                           const std::string& name) {
    return readProjectIndex(store)
        .then([store, name](ProjectIndex index) -> framework::Future<bool> {
            const SavedProject* entry = index.find(name);
            if (!entry) return framework::readyFuture(false);
            // Taken before the removal, which invalidates `entry`.
            const std::string id = projectIdOf(entry->data);
            index.remove(name);
            return saveProjectsMap(*store, index).then([store, id] {
                // The autosave is looked at only once the shorter list is stored, so a failed
                // index write leaves it alone. Without an id nothing can show that it belongs to
                // the deleted project, and it stays.
                if (id.empty()) return true;
                const std::optional<Json> autosave = store->readJson(kAutosaveKey);
                if (autosave && autosave->is_object()) {
                    const auto data = autosave->find("data");
                    if (data != autosave->end() && data->is_object() && projectIdOf(*data) == id) {
                        store->clearAutosave();
                    }
                }
                return true;
            });
        })
        .catchError(writeFailed);
}

framework::Future<RenameResult> renameSavedProject(std::shared_ptr<ProjectStore> store,
                                                   const std::string& oldName,
                                                   const std::string& newName, std::int64_t nowMs) {
    const std::string name = trimmedBlanks(newName);
    return readProjectIndex(store)
        .then([store, oldName, name, nowMs](ProjectIndex index) -> framework::Future<RenameResult> {
            // The checks run in a fixed order: a missing project is reported even when the new
            // name is also empty. Renaming to the same name passes the duplicate test and just
            // refreshes the time.
            const SavedProject* old = oldName.empty() ? nullptr : index.find(oldName);
            if (!old) return framework::readyFuture(RenameResult::notFound);
            if (name.empty()) return framework::readyFuture(RenameResult::emptyName);
            if (name != oldName && index.contains(name)) {
                return framework::readyFuture(RenameResult::duplicate);
            }
            // The data is copied out before remove, after which `old` must not be used. The new
            // time makes a renamed project count as recent when the list is pruned.
            SavedProject renamed{name, nowMs, old->data, old->autoSaved};
            if (name != oldName) index.remove(oldName);
            index.put(std::move(renamed));
            pruneSavedProjects(index);
            return saveProjectsMap(*store, index).then([] { return RenameResult::renamed; });
        })
        .catchError([](std::exception_ptr) { return RenameResult::storageError; });
}

framework::Future<NamedSaveResult> saveNamedProject(std::shared_ptr<ProjectStore> store,
                                                    const std::string& name, const Json& document,
                                                    std::int64_t nowMs) {
    const std::string wanted = trimmedBlanks(name);
    if (wanted.empty()) return framework::readyFuture(NamedSaveResult::emptyName);
    // The document is reduced now, because the reference may no longer be valid when the read
    // completes.
    Json copy = drawingOnlyCopy(document);
    return readProjectIndex(store)
        .then([store, wanted, copy = std::move(copy),
               nowMs](ProjectIndex index) -> framework::Future<NamedSaveResult> {
            if (!projectHasContent(copy)) return framework::readyFuture(NamedSaveResult::noContent);
            const std::string id = projectIdOf(copy);
            if (!id.empty()) {
                // One project lives under one name.
                std::vector<std::string> others;
                for (const SavedProject& entry : index.entries()) {
                    if (entry.name != wanted && projectIdOf(entry.data) == id) {
                        others.push_back(entry.name);
                    }
                }
                for (const std::string& other : others) index.remove(other);
            }
            // An existing entry of this name is replaced, even one of another project. The false
            // flag marks the name as the user's, and later automatic saves keep it.
            index.put(SavedProject{wanted, nowMs, copy, false});
            pruneSavedProjects(index);
            return saveProjectsMap(*store, index).then([] { return NamedSaveResult::saved; });
        })
        .catchError([](std::exception_ptr) { return NamedSaveResult::storageError; });
}

}  // namespace quillmark::freeform
