/*
 * Lists and deletes documents kept by the native side, turning its loosely typed channel answers
 * into panel rows. A listing runs one way: the channel's maps are reduced to records with text
 * keys, and each record becomes a row whose identifier is the document's URI, which a deletion
 * later sends back. The folder questions go through one pair of callbacks shared by the whole
 * process, so they have to be installed before a source asks; until then fixed defaults answer.
 */
#include "storage/saved_projects/native_project_sources.h"

#include <QDateTime>
#include <cmath>

#include "embedding/encodable_value.h"
#include "shell/common/number_text.h"
#include "shell/seams/native_call.h"
#include "shell/settings/project_bulk_delete.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

inline constexpr const char* kNativeFilesChannel = "quillmark/native_files";

// A static local is built on first use, so the callbacks can be installed even while other globals
// are still being initialised.
NativeProjectFolderAccess& accessSlot() {
    static NativeProjectFolderAccess access;
    return access;
}

// A channel value in the text form the rows keep.
std::string textOf(const EncodableValue& value) {
    if (const auto* s = value.getIf<std::string>()) return *s;
    if (const auto* b = value.getIf<bool>()) return *b ? "true" : "false";
    if (const auto* i = value.getIf<std::int32_t>()) return std::to_string(*i);
    if (const auto* l = value.getIf<std::int64_t>()) return std::to_string(*l);
    if (const auto* d = value.getIf<double>()) return runtimeDoubleText(*d);
    if (value.isNull()) return "null";
    // Lists, maps and other types give an empty text, not a missing one. A record whose "name" is
    // a list therefore gets an empty row name, even when "file" is "a.qmk".
    return {};
}

// The pointer refers into the record, so it must not outlive it. nullptr means the key is absent;
// a key present with a null value still gives a pointer, and callers test for that themselves.
const EncodableValue* field(const NativeDocumentRecord& record, const char* key) {
    const auto found = record.find(key);
    return found == record.end() ? nullptr : &found->second;
}

// A present, non-null value in text form.
std::optional<std::string> textField(const NativeDocumentRecord& record, const char* key) {
    const EncodableValue* value = field(record, key);
    if (value == nullptr || value->isNull()) return std::nullopt;
    return textOf(*value);
}

// Integers are accepted in both widths, but numbers written as text are not parsed. NaN and
// infinity are refused because the caller casts the result to an integer, which is undefined for
// them.
std::optional<double> numberField(const NativeDocumentRecord& record, const char* key) {
    const EncodableValue* value = field(record, key);
    if (value == nullptr) return std::nullopt;
    if (const auto* i = value->getIf<std::int32_t>()) return *i;
    if (const auto* l = value->getIf<std::int64_t>()) return static_cast<double>(*l);
    if (const auto* d = value->getIf<double>(); d && std::isfinite(*d)) return *d;
    return std::nullopt;
}

}  // namespace

framework::Future<std::vector<NativeDocumentRecord>> listNativeProjectDocuments(
    const std::vector<std::string>& extensions, const std::string& prefix) {
    EncodableList kinds;
    for (const std::string& extension : extensions) kinds.emplace_back(extension);
    EncodableMap arguments{{EncodableValue("prefix"), EncodableValue(prefix)},
                           {EncodableValue("extensions"), EncodableValue(kinds)}};
    return callNative(kNativeFilesChannel, "listProjectDocuments", EncodableValue(arguments))
        .then([](const NativeReply& answer) {
            std::vector<NativeDocumentRecord> records;
            const EncodableList* items = answer ? answer->getIf<EncodableList>() : nullptr;
            if (items == nullptr) return records;
            for (const EncodableValue& item : *items) {
                const auto* map = item.getIf<EncodableMap>();
                if (map == nullptr) continue;
                NativeDocumentRecord record;
                for (const auto& [key, value] : *map) {
                    if (const auto* text = key.getIf<std::string>()) record[*text] = value;
                }
                // A map without text keys still adds an empty record, so there are as many records
                // as maps in the answer.
                records.push_back(std::move(record));
            }
            return records;
        });
}

SavedProjectItem nativeDocumentEntry(const NativeDocumentRecord& record) {
    SavedProjectItem item;
    item.identifier = QString::fromStdString(textField(record, "uri").value_or(std::string()));
    // "name" whenever the native side gives one, even an empty one; "file" only without it.
    std::optional<std::string> name = textField(record, "name");
    if (!name) name = textField(record, "file");
    item.name = QString::fromStdString(name.value_or(std::string()));
    // A missing, zero or negative time leaves savedAt at its default. The cast drops fractions, so
    // 1500.9 becomes 1500 ms; a double holds whole milliseconds exactly up to 2^53, far beyond
    // present dates.
    if (const std::optional<double> modified = numberField(record, "modified");
        modified && *modified > 0) {
        item.savedAt = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(*modified));
    }
    if (const std::optional<std::string> folder = textField(record, "folder")) {
        // Only a real boolean true selects the longer note: folder "Maps" then gives
        // "Quillmark/Maps". The number 1 or the text "true" gives plain "Quillmark".
        const EncodableValue* inProjectFolder = field(record, "projectFolder");
        const bool* flag = inProjectFolder ? inProjectFolder->getIf<bool>() : nullptr;
        item.detail = flag != nullptr && *flag
                          ? QStringLiteral("Quillmark/") + QString::fromStdString(*folder)
                          : QStringLiteral("Quillmark");
    }
    return item;
}

// Replaces both callbacks together; one left empty in the new value falls back to its default
// answer.
void setNativeProjectFolderAccess(NativeProjectFolderAccess access) {
    accessSlot() = std::move(access);
}

NativeProjectDocumentSource::NativeProjectDocumentSource(std::string prefix,
                                                         std::vector<std::string> extensions)
    : prefix_(std::move(prefix)), extensions_(std::move(extensions)) {}

framework::Future<bool> NativeProjectDocumentSource::needsFolder() {
    const auto& granted = accessSlot().folderGranted;
    if (!granted) return framework::readyFuture(false);
    framework::Future<bool> answer;
    // The callback can fail in two ways: by throwing at once, caught here, or through the future
    // it returns, handled by catchError below. Both must end in false for a failed check to count
    // as no folder needed.
    try {
        answer = granted();
    } catch (...) {
        return framework::readyFuture(false);
    }
    return answer.then([](bool isGranted) { return !isGranted; })
        .catchError([](std::exception_ptr) { return false; });
}

framework::Future<std::vector<SavedProjectItem>> NativeProjectDocumentSource::listProjects() {
    // Rows keep the order of the native answer; nothing is sorted or filtered here.
    return listNativeProjectDocuments(extensions_, prefix_)
        .then([](const std::vector<NativeDocumentRecord>& records) {
            std::vector<SavedProjectItem> items;
            items.reserve(records.size());
            for (const NativeDocumentRecord& record : records) {
                items.push_back(nativeDocumentEntry(record));
            }
            return items;
        });
}

framework::Future<bool> NativeProjectDocumentSource::deleteProject(
    const SavedProjectItem& project) {
    return deleteNativeProjectDocument(project.identifier.toStdString());
}

// Unlike needsFolder, this does not turn a failure of the callback into an answer: it reaches the
// caller.
framework::Future<bool> NativeProjectDocumentSource::requestFolderAccess() {
    const auto& ask = accessSlot().askFolder;
    if (!ask) return framework::readyFuture(false);
    return ask();
}

bool NativeProjectDocumentSource::sameStorageAs(const SavedProjectSource& other) const {
    // The cast alone would also accept a derived source, so the exact types are compared too: a
    // plain source with "PrimerMeasure-" and "qmk" is not the same storage as the Measure one.
    // Extensions are compared in order, so the same set listed differently counts as different.
    const auto* native = dynamic_cast<const NativeProjectDocumentSource*>(&other);
    return native != nullptr && typeid(*native) == typeid(*this) && native->prefix_ == prefix_ &&
           native->extensions_ == extensions_;
}

MeasureProjectDocumentSource::MeasureProjectDocumentSource(
    std::function<void(const std::string&)> forgetDeletedFile)
    : NativeProjectDocumentSource("PrimerMeasure-", {"qmk"}),
      forgetDeletedFile_(std::move(forgetDeletedFile)) {}

framework::Future<bool> MeasureProjectDocumentSource::deleteProject(
    const SavedProjectItem& project) {
    // The URI and the callback are copied so that the continuation touches neither this source nor
    // the item, either of which may be gone when the native side answers. The callback runs only
    // after a confirmed deletion, and the result is passed on unchanged.
    const std::string uri = project.identifier.toStdString();
    auto forget = forgetDeletedFile_;
    return NativeProjectDocumentSource::deleteProject(project).then([uri, forget](bool deleted) {
        if (deleted && forget) forget(uri);
        return deleted;
    });
}

}  // namespace quillmark
