#pragma once
// The saved projects a start panel lists: one project as the panel shows it, the storage the
// panel reads them from, and the texts of their rows.
//
// The storages themselves belong to project storage (the native project folder reached through
// "quillmark/native_files" is one kind); the panel sees only this interface.

#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "framework/future.h"

namespace quillmark {

struct SavedProjectItem {
    QString identifier;  // the storage's URI of the document
    QString name;
    std::optional<QDateTime> savedAt;  // local time of the last save, when known
    std::optional<QString> detail;
    bool operator==(const SavedProjectItem&) const = default;
};

// A storage of saved projects. Every answer arrives on the UI thread; a failure is the future's
// error.
class SavedProjectSource {
  public:
    virtual ~SavedProjectSource() = default;

    // Whether a folder must be chosen before the projects can be listed.
    virtual framework::Future<bool> needsFolder() = 0;
    // The projects, in the order the panel shows them.
    virtual framework::Future<std::vector<SavedProjectItem>> listProjects() = 0;
    // Deletes one project: true when it is gone, false (or an error) when it could not be
    // deleted. The native project folder deletes with "deleteProjectDocument" {"uri"}.
    virtual framework::Future<bool> deleteProject(const SavedProjectItem& project) = 0;
    // Asks the user for access to the storage's folder: true when granted. The native project
    // folder asks with "requestProjectFolder" {"force": false}; any answer but none means yes.
    virtual framework::Future<bool> requestFolderAccess() = 0;

    // Another storage object counts as this one when it is of the same kind and bound to the same
    // location; by default only the object itself does.
    virtual bool sameStorageAs(const SavedProjectSource& other) const { return this == &other; }
};

// True when `a` and `b` are the same storage (both missing counts as the same).
bool sameStorage(const std::shared_ptr<SavedProjectSource>& a,
                 const std::shared_ptr<SavedProjectSource>& b);

// The failure of a storage answer that did not come within its time.
class SavedProjectTimeout : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The answer of `future`, or the error SavedProjectTimeout when it has not come after `limit`.
template <class T>
framework::Future<T> withTimeLimit(framework::Future<T> future, std::chrono::milliseconds limit);

// "৫ মার্চ ২০২৬, ০৯:০৭": day, short month name, year, ", ", hour and minute (two digits each,
// 24-hour clock), in shown digits.
QString savedProjectTimeText(const QDateTime& time);
// The same text always in Bengali digits ("৫ মার্চ ২০২৬, ০৯:০৭").
QString formatBengaliDateTime(const QDateTime& time);
// The second line of a project row: the save time (when known) and the detail (when present),
// joined with " · ".
QString savedProjectSecondLine(const SavedProjectItem& project);

// The title and text of the confirmation before deleting `projects` (one or several).
QString deleteConfirmTitle(std::size_t count);
QString deleteConfirmText(const std::vector<SavedProjectItem>& projects);

namespace detail {
// Completes `promise` with SavedProjectTimeout after `limit` unless it completed before.
void failAfter(std::chrono::milliseconds limit, std::function<void()> fail);
}  // namespace detail

template <class T>
framework::Future<T> withTimeLimit(framework::Future<T> future, std::chrono::milliseconds limit) {
    framework::Promise<T> promise;
    detail::failAfter(limit, [promise] {
        promise.completeError(
            std::make_exception_ptr(SavedProjectTimeout("the storage did not answer in time")));
    });
    if (future.valid()) {
        future.onComplete([promise](const framework::Future<T>& done) {
            if (promise.isCompleted()) return;
            promise.completeFrom(done);
        });
    }
    return promise.future();
}

}  // namespace quillmark
