/*
 * Keeps georeferencing projects on disk under digit keys and carries the open project through a
 * save. saveGeorefProject is the main path: it commits the screen's settings to one map, settles
 * the project's name, has a background worker build the collection ZIP and store it, then offers
 * the same bytes as a download. The steps are chained futures, so a refused name or a failed write
 * ends the save before the later steps. Dialogs and platform calls come in through
 * GeorefProjectSaveHooks. Loading takes the current ZIP and falls back to the previous one when
 * the current one does not read.
 */
#include "maps/georef/georef_projects.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "framework/background.h"
#include "shell/common/json_text.h"
#include "shell/common/store_file.h"
#include "shell/kits/app_dialogs.h"
#include "shell/seams/atomic_file.h"
#include "storage/core/json_bytes.h"
#include "storage/files/file_picking.h"
#include "storage/files/saved_exports.h"
#include "storage/files/storage_folders.h"

namespace quillmark::georef {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Checks nothing itself: storeGeorefProject and fromReadableCopy call requireKey before they build
// a path here. The suffix brings its own dot, so key "17" with ".zip" gives folder/17.zip.
std::string pathIn(const std::string& folder, const std::string& key, const char* suffix) {
    return folder + "/" + key + suffix;
}

void requireKey(const std::string& key) {
    if (!isValidGeorefProjectKey(key)) throw GeorefProjectFormatError(kInvalidProjectMessage);
}

std::vector<std::uint8_t> readWholeFile(const std::string& path) {
    // An empty file comes back as an empty vector, not as an error. The messages name only the
    // file, without the folder it lies in.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + fs::path(path).filename().string());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + fs::path(path).filename().string());
    return bytes;
}

// The file's bytes when they read as a project; throws otherwise.
std::vector<std::uint8_t> readCheckedProject(const std::string& path) {
    // The decoded maps are dropped; the reader is run only for the exception it throws on bytes
    // that are no project.
    std::vector<std::uint8_t> bytes = readWholeFile(path);
    (void)readGeorefProjectZip(bytes);
    return bytes;
}

// What `read` makes of key + ".zip", or of key + ".previous" when the first copy fails.
template <class Read>
auto fromReadableCopy(const std::string& projectsFolder, const std::string& key, Read read) {
    // Stands outside the try, so a bad key fails at once and is not tried again as a ".previous"
    // path.
    requireKey(key);
    try {
        // `read` must decode as well as load: a missing file and a damaged ZIP both have to throw
        // here to reach the second copy. The first failure is dropped, and the caller sees that of
        // ".previous".
        return read(pathIn(projectsFolder, key, ".zip"));
    } catch (const std::exception&) {
        return read(pathIn(projectsFolder, key, ".previous"));
    }
}

// Two values count as equal when they encode to the same text. recordLayerSettings decides by this
// whether a map's finished exports still fit its settings.
bool sameJsonText(const ordered_json& a, const ordered_json& b) {
    return encodeJsonText(a) == encodeJsonText(b);
}

}  // namespace

// Wall-clock time, so it can jump when the system clock is set. Keys use it whole; the index uses
// it divided by 1000, as milliseconds.
std::int64_t georefClockMicros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string newGeorefProjectKey() {
    return std::to_string(georefClockMicros());
}

// A present-day key from newGeorefProjectKey has 16 digits and passes, and so does one with
// leading zeros. An empty key, "-5" and "1.2" are refused, which keeps separators and dots out of
// the file paths.
bool isValidGeorefProjectKey(std::string_view key) {
    if (key.empty() || key.size() > 20) return false;
    return std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string georefProjectsFolder(const std::string& appDataFolder) {
    // Without this an empty folder would give a path that starts at the root of the file system.
    if (appDataFolder.empty()) throw std::runtime_error("no app data folder");
    const std::string folder = appDataFolder + "/" + kGeorefProjectsFolderName;
    std::error_code error;
    fs::create_directories(folder, error);
    // create_directories also returns false for a folder that already exists, so the error code is
    // tested and not the result. The second test catches a plain file that has the folder's name.
    if (error || !fs::is_directory(folder)) {
        throw std::runtime_error("cannot make the georeferencing projects folder");
    }
    return folder;
}

void storeGeorefProject(const std::string& projectsFolder, const std::string& key,
                        const std::string& name, std::span<const std::uint8_t> zipBytes, bool draft,
                        std::int64_t modifiedMillis) {
    requireKey(key);
    std::error_code error;
    // The error is not looked at here: if the folder is still missing, the ZIP write below fails
    // and reports it.
    fs::create_directories(projectsFolder, error);
    const std::string zipPath = pathIn(projectsFolder, key, ".zip");
    // The first save under a key finds no ZIP and goes straight to the write. From the second save
    // on, the stored ZIP is checked first.
    if (fs::exists(zipPath, error)) {
        // A damaged current file must not push out the last good copy.
        std::optional<std::vector<std::uint8_t>> current;
        try {
            current = readCheckedProject(zipPath);
        } catch (const std::exception&) {
        }
        if (!current) {
            // A file that does not read is not a copy to keep as the previous one, but its bytes
            // are the user's: they go aside before the new save takes the name.
            keepStoreFileAside(zipPath, QStringLiteral("জিওরেফারেন্স প্রকল্পের ফাইল"));
        } else {
            // The bytes just checked are written as a copy instead of renaming the ZIP, so key +
            // ".zip" stays in place until the new one replaces it. After a third save ".previous"
            // holds the second and ".zip" the third.
            replaceFileWhole(
                pathIn(projectsFolder, key, ".previous"),
                std::string_view(reinterpret_cast<const char*>(current->data()), current->size()));
        }
    }
    replaceFileWhole(
        zipPath, std::string_view(reinterpret_cast<const char*>(zipBytes.data()), zipBytes.size()));
    // Written last, so the index gets the new name, draft mark and time only once the ZIP they
    // describe is stored.
    ordered_json index = ordered_json::object();
    index["name"] = name;
    index["draft"] = draft;
    index["modified"] = modifiedMillis;
    replaceFileWhole(pathIn(projectsFolder, key, ".json"), encodeJsonText(index));
}

std::vector<std::uint8_t> loadGeorefProjectBytes(const std::string& projectsFolder,
                                                 const std::string& key) {
    return fromReadableCopy(projectsFolder, key, readCheckedProject);
}

std::vector<GeorefMapEntry> loadGeorefProjectMaps(const std::string& projectsFolder,
                                                  const std::string& key) {
    // Reading and decoding both happen inside the callback, so a ZIP that opens but does not
    // decode also leads to ".previous".
    return fromReadableCopy(projectsFolder, key, [](const std::string& path) {
        return readGeorefProjectZip(readWholeFile(path));
    });
}

void recordLayerSettings(GeorefMapEntry& map, const ordered_json& layerSettings,
                         const std::string& mapName, bool sourceTiff) {
    // Lookups and assignments by key need an object; a record of another kind is replaced by an
    // empty one.
    if (!map.record.is_object()) map.record = ordered_json::object();
    bool placementChanged = false;
    if (layerSettings.is_object()) {
        static const char* const kPlacementKeys[] = {"local", "geo",     "color",
                                                     "clear", "opacity", "transparent"};
        // Must run before the merge below, after which stored and incoming values would always
        // match. A key missing from the incoming settings is no change; a key the record does not
        // have yet is one.
        for (const char* key : kPlacementKeys) {
            const auto incoming = layerSettings.find(key);
            if (incoming == layerSettings.end()) continue;
            const auto stored = map.record.find(key);
            if (stored == map.record.end() || !sameJsonText(*stored, *incoming)) {
                placementChanged = true;
            }
        }
        // Adds and overwrites only: record keys that the screen does not send stay as they are.
        for (const auto& [key, value] : layerSettings.items()) map.record[key] = value;
    }
    // Set after the merge, so the arguments win over a "name" or "sourceTiff" among the layer
    // settings.
    map.record["name"] = mapName;
    map.record["sourceTiff"] = sourceTiff;
    // With a stored opacity of 0.5 and an incoming 0.7, the old KMZ and overview no longer show
    // the map as set and go. A new map name alone keeps them. "bounds" is erased after the merge,
    // so one that came with the changed settings goes too.
    if (placementChanged) {
        map.kmz.reset();
        map.overview.reset();
        map.record.erase("bounds");
    }
}

std::string proposedGeorefProjectName(const std::string& mapName) {
    // "plot.v2.tif" gives "plot.v2" and "plot" stays as it is; ".tif" gives an empty proposal.
    const std::size_t dot = mapName.rfind('.');
    return dot == std::string::npos ? mapName : mapName.substr(0, dot);
}

void nameGeorefProjectMaps(GeorefProject& project) {
    for (GeorefMapEntry& map : project.maps) {
        if (!map.record.is_object()) map.record = ordered_json::object();
        map.record["projectName"] = project.name;
    }
}

std::string georefProjectDownloadName(const std::string& key) {
    return "MouzaGmap-" + key + ".zip";
}

// --- saving the open project ---------------------------------------------------------------------

framework::Future<std::optional<std::string>> askProjectName(QWidget* context,
                                                             const std::string& proposed) {
    // Copied into the dialog's builder by value, so the builder does not depend on the caller's
    // string.
    const QString start = QString::fromStdString(proposed);
    return showLightThemedDialogFor<QString>(
               context,
               [start](QWidget* parent) -> QWidget* {
                   auto* box = new QWidget(parent);
                   box->setObjectName(QStringLiteral("georef-project-name"));
                   auto* column = new QVBoxLayout(box);
                   column->setContentsMargins(22, 20, 22, 14);
                   column->addWidget(dialogTitle(QStringLiteral("প্রজেক্টের নাম")));
                   auto* field = new QLineEdit(start, box);
                   field->setObjectName(QStringLiteral("georef-project-name-field"));
                   // The whole proposal is selected, so typing replaces it.
                   field->selectAll();
                   column->addWidget(field);
                   // The one button answers the name without surrounding blanks; dismissing
                   // the dialog answers nothing.
                   const auto answer = [field] {
                       framework::closeModal(field, field->text().trimmed());
                   };
                   auto* buttons = new QHBoxLayout();
                   buttons->addStretch(1);
                   QPushButton* ok =
                       dialogButton(QStringLiteral("সেভ করুন"), DialogButtonKind::filled, answer);
                   ok->setObjectName(QStringLiteral("georef-project-name-ok"));
                   buttons->addWidget(ok);
                   column->addLayout(buttons);
                   QObject::connect(field, &QLineEdit::returnPressed, field, answer);
                   field->setFocus();
                   return box;
               })
        .then([](const std::optional<QString>& answer) -> std::optional<std::string> {
            // An empty text is passed on as an empty string, apart from a dismissal;
            // saveGeorefProject treats both as a cancelled save.
            if (!answer) return std::nullopt;
            return answer->toStdString();
        });
}

framework::Future<std::optional<std::string>> askLeaveMapView(QWidget* context) {
    return showLightThemedDialogFor<std::string>(context, [](QWidget* parent) -> QWidget* {
        auto* box = new QWidget(parent);
        box->setObjectName(QStringLiteral("georef-leave-map"));
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(22, 20, 22, 14);
        column->addWidget(dialogTitle(QStringLiteral("কাজ রেখে বের হবেন?")));
        auto* buttons = new QHBoxLayout();
        buttons->addStretch(1);
        // An empty std::any means no answer, so this button and a dismissal look the same to the
        // caller.
        QPushButton* stay = dialogAnswerButton(QStringLiteral("থাকুন"), std::any());
        stay->setObjectName(QStringLiteral("georef-leave-stay"));
        // Wrapped in std::string on purpose: a bare literal would put a const char* into the
        // std::any, not the type this dialog is opened for.
        QPushButton* leave = dialogAnswerButton(QStringLiteral("সেভ ছাড়া"), std::string("leave"),
                                                DialogButtonKind::outlined);
        leave->setObjectName(QStringLiteral("georef-leave-without-save"));
        QPushButton* save = dialogAnswerButton(QStringLiteral("ড্রাফট সেভ"), std::string("save"),
                                               DialogButtonKind::filled);
        save->setObjectName(QStringLiteral("georef-leave-save-draft"));
        buttons->addWidget(stay);
        buttons->addWidget(leave);
        buttons->addWidget(save);
        column->addLayout(buttons);
        return box;
    });
}

GeorefProjectSaveHooks appGeorefProjectSaveHooks(QWidget* context) {
    GeorefProjectSaveHooks hooks;
    // The hooks may outlive the widget. Once it is gone both questions answer none: an unnamed
    // save then ends as cancelled, and the leave question reads as staying.
    QPointer<QWidget> guard(context);
    hooks.askName = [guard](std::string proposed) {
        if (!guard) return framework::readyFuture(std::optional<std::string>());
        return askProjectName(guard.data(), proposed);
    };
    hooks.askLeave = [guard] {
        if (!guard) return framework::readyFuture(std::optional<std::string>());
        return askLeaveMapView(guard.data());
    };
    hooks.appDataFolder = storage::appDataFolderResolver();
    hooks.offerDownload = [](std::vector<std::uint8_t> bytes, std::string name, std::string mime) {
        return storage::saveExportFile(std::move(bytes), std::move(name), std::move(mime));
    };
    hooks.pickProjectZip = [] {
        return storage::pickSingleFile({"application/zip"})
            .then([](const std::optional<storage::PickedFile>& file)
                      -> std::optional<std::vector<std::uint8_t>> {
                if (!file) return std::nullopt;
                return file->bytes;
            });
    };
    return hooks;
}

framework::Future<void> saveGeorefProject(std::shared_ptr<GeorefProject> project,
                                          std::size_t mapIndex, ordered_json layerSettings,
                                          std::string mapName, bool sourceTiff,
                                          GeorefProjectSaveHooks hooks) {
    // Refused before anything is changed. The index test also keeps maps[mapIndex] below within
    // range.
    if (!project || project->maps.empty() || mapIndex >= project->maps.size()) {
        return framework::Future<void>::failed(
            std::make_exception_ptr(std::logic_error("no georeferencing project to save")));
    }
    // Takes effect before the name is asked, so a cancelled save still leaves the settings in the
    // open project, though nothing reaches the disk.
    recordLayerSettings(project->maps[mapIndex], layerSettings, mapName, sourceTiff);
    const bool draft = layerSettings.is_object() && layerSettings.value("draft", false) == true;

    // Only an unnamed project asks; without an askName hook it counts as cancelled. The check for
    // an empty answer hangs on this branch alone.
    framework::Future<std::string> named =
        !project->name.empty()
            ? framework::readyFuture(project->name)
            : (hooks.askName ? hooks.askName(proposedGeorefProjectName(mapName))
                             : framework::readyFuture(std::optional<std::string>()))
                  .then([](const std::optional<std::string>& answer) -> std::string {
                      if (!answer || answer->empty()) throw GeorefSaveCancelled();
                      return *answer;
                  });
    return named
        .then([project, hooks](const std::string& name) {
            // Kept in the open project, so the next save does not ask again, even when a later
            // step of this one fails.
            project->name = name;
            nameGeorefProjectMaps(*project);
            if (!hooks.appDataFolder) {
                return framework::Future<std::optional<std::string>>::failed(
                    std::make_exception_ptr(std::runtime_error("no app data folder")));
            }
            return hooks.appDataFolder();
        })
        .then([project, draft](const std::optional<std::string>& appFolder) {
            if (!appFolder) throw std::runtime_error("no app data folder");
            // The worker gets a copy of the whole project, so edits made on the UI thread
            // meanwhile neither race with the encoding nor end up in the ZIP.
            struct Job {
                std::string appFolder;
                GeorefProject project;
                bool draft;
            };
            return framework::runInBackground(Job{*appFolder, *project, draft}, [](Job& job) {
                std::vector<std::uint8_t> zip = encodeGeorefCollection(job.project.maps);
                // The ZIP is returned only after it is stored, so a failed write ends the save
                // without offering a download.
                storeGeorefProject(georefProjectsFolder(job.appFolder), job.project.key,
                                   job.project.name, zip, job.draft, georefClockMicros() / 1000);
                return zip;
            });
        })
        .then([project, hooks](const std::vector<std::uint8_t>& zip) {
            // Without this hook the save is complete once the files are stored. Otherwise the
            // saver's answer is dropped, and only its success or failure reaches the caller.
            if (!hooks.offerDownload) return framework::readyFuture();
            return hooks
                .offerDownload(zip, georefProjectDownloadName(project->key), "application/zip")
                .then([](const std::string&) {});
        });
}

}  // namespace quillmark::georef
