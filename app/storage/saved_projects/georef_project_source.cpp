#include "storage/saved_projects/georef_project_source.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "shell/common/store_file.h"
#include "storage/files/storage_folders.h"

namespace quillmark {
namespace {

// Only a project id names files here: anything else could reach outside the folder.
bool isProjectKey(const QString& key) {
    static const QRegularExpression digitsOnly(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9]+")));
    return digitsOnly.match(key).hasMatch();
}

}  // namespace

std::vector<SavedProjectItem> readGeorefProjectIndexes(const std::string& folderPath, bool drafts) {
    struct Listed {
        SavedProjectItem item;
        std::int64_t modified;
    };
    std::vector<Listed> listed;
    const QDir folder(QString::fromStdString(folderPath));
    const QString what = QStringLiteral("জিওরেফারেন্স প্রকল্পের সূচি");
    // The project's own file, when it has one: an index that does not read still names it.
    const auto projectFile = [&folder](const QString& key) -> std::optional<QFileInfo> {
        if (!isProjectKey(key)) return std::nullopt;
        for (const char* suffix : {".zip", ".previous"}) {
            const QFileInfo info(folder.filePath(key + QLatin1String(suffix)));
            if (info.isFile()) return info;
        }
        return std::nullopt;
    };
    const auto add = [&](const QString& key, const nlohmann::ordered_json& value, bool whole,
                         const std::string& path) {
        const auto draft = value.find("draft");
        const auto name = value.find("name");
        const auto modified = value.find("modified");
        const bool named = name != value.end() && name->is_string();
        const bool timed = modified != value.end() && modified->is_number_integer();
        const bool flagged = draft == value.end() || draft->is_boolean();
        std::optional<QFileInfo> project;
        if (!named || !timed || !flagged || !whole) {
            project = projectFile(key);
            // An index of no project of ours is not listed; one of a project is, with what of it
            // reads: the project's name then defaults to its key, its time to its file's.
            if (!project) return;
            if (whole && (!named || !timed || !flagged)) keepStoreFileAside(path, what);
        }
        const bool isDraft = draft != value.end() && draft->is_boolean() && draft->get<bool>();
        if (isDraft != drafts) return;
        Listed entry;
        entry.modified =
            timed ? modified->get<std::int64_t>() : project->lastModified().toMSecsSinceEpoch();
        entry.item.identifier = key;
        entry.item.name = named ? QString::fromStdString(name->get<std::string>()) : key;
        entry.item.savedAt = QDateTime::fromMSecsSinceEpoch(entry.modified);
        listed.push_back(std::move(entry));
    };
    std::set<QString> indexed;
    const QFileInfoList files =
        folder.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        if (!info.fileName().endsWith(QLatin1String(".json"))) continue;
        if (info.size() > kMaxGeorefIndexBytes) continue;
        const QString key = info.fileName().chopped(5);
        const std::string path = info.absoluteFilePath().toStdString();
        // A damaged index is kept aside before the project's next save writes it anew.
        const StoreFileRead read = readStoreFile(path, StoreShape::object, what);
        if (read.state == StoreFileRead::State::unreadable) continue;
        indexed.insert(key);
        add(key, read.value ? *read.value : nlohmann::ordered_json::object(),
            read.state == StoreFileRead::State::whole, path);
    }
    // A project whose index was kept aside with nothing of it read is still offered; a ZIP
    // that never had an index is none of the lists'.
    for (const QFileInfo& info : folder.entryInfoList(
             {QStringLiteral("*.zip"), QStringLiteral("*.previous")}, QDir::Files, QDir::Name)) {
        const QString key = info.completeBaseName();
        if (!isProjectKey(key) || indexed.count(key)) continue;
        if (folder.entryList({key + QStringLiteral(".json.damaged-*")}, QDir::Files).isEmpty()) {
            continue;
        }
        indexed.insert(key);
        add(key, nlohmann::ordered_json::object(), false, {});
    }
    std::stable_sort(listed.begin(), listed.end(),
                     [](const Listed& a, const Listed& b) { return a.modified > b.modified; });
    std::vector<SavedProjectItem> items;
    items.reserve(listed.size());
    for (Listed& entry : listed) items.push_back(std::move(entry.item));
    return items;
}

bool deleteGeorefProjectFiles(const std::string& folderPath, const QString& key) {
    if (!isProjectKey(key)) throw InvalidGeorefProject();
    const QDir dir(QString::fromStdString(folderPath));
    bool removed = true;
    for (const char* suffix : {".zip", ".json", ".previous"}) {
        const QString file = dir.filePath(key + QLatin1String(suffix));
        if (QFileInfo::exists(file) && !QFile::remove(file)) removed = false;
    }
    return removed;
}

framework::Future<std::string> georefProjectsFolder() {
    return storage::appDataFolder().then([](const std::string& appData) {
        const std::string path = appData + "/" + kGeorefProjectsFolderName;
        if (!QDir().mkpath(QString::fromStdString(path))) {
            throw std::runtime_error("cannot create " + path);
        }
        return path;
    });
}

GeorefProjectSource::GeorefProjectSource(bool drafts, FolderSource folder)
    : drafts_(drafts), folder_(std::move(folder)) {}

framework::Future<std::string> GeorefProjectSource::folder() const {
    if (!folder_) return georefProjectsFolder();
    return folder_().then([](const std::string& path) {
        // Only the project folder itself: a folder above it that has gone is not made again.
        QDir().mkdir(QString::fromStdString(path));
        return path;
    });
}

framework::Future<bool> GeorefProjectSource::needsFolder() {
    return framework::readyFuture(false);
}

framework::Future<std::vector<SavedProjectItem>> GeorefProjectSource::listProjects() {
    const bool drafts = drafts_;
    return folder().then(
        [drafts](const std::string& path) { return readGeorefProjectIndexes(path, drafts); });
}

framework::Future<bool> GeorefProjectSource::deleteProject(const SavedProjectItem& project) {
    const QString key = project.identifier;
    // A key that names no project fails before the folder is asked for.
    if (!isProjectKey(key)) {
        return framework::Future<bool>::failed(std::make_exception_ptr(InvalidGeorefProject()));
    }
    return folder().then(
        [key](const std::string& path) { return deleteGeorefProjectFiles(path, key); });
}

framework::Future<bool> GeorefProjectSource::requestFolderAccess() {
    return framework::readyFuture(true);
}

bool GeorefProjectSource::sameStorageAs(const SavedProjectSource& other) const {
    const auto* georef = dynamic_cast<const GeorefProjectSource*>(&other);
    return georef != nullptr && georef->drafts_ == drafts_ &&
           static_cast<bool>(georef->folder_) == static_cast<bool>(folder_) && !folder_;
}

}  // namespace quillmark
