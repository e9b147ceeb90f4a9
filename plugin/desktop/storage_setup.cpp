#include "plugin/desktop/storage_setup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QString>
#include <QWidget>
#include <chrono>
#include <memory>

#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/desktop/project_documents.h"
#include "plugin/desktop/save_locations.h"
#include "plugin/desktop/session_sealing.h"
#include "plugin/files/dialog_driver.h"
#include "plugin/files/file_chooser.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr const char16_t* kPickerTitle = u"ফোল্ডার বেছে নিন";
constexpr const char* kNoPermission = "এই ফোল্ডারে ফাইল তৈরির অনুমতি নেই";
constexpr const char* kNotAFolder = "এটি ফোল্ডার নয়";
constexpr const char* kFolderAccess = "folder-access";

QString settingsFile() {
    return QString::fromStdString(nativeSettingsPath());
}

char16_t foldAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}

bool equalsIgnoringCase(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    }
    return true;
}

EncodableValue storageFolderReply(const std::u16string& folder) {
    return buildResultMap({
        {"uri", EncodableValue(pathToFileUri(folder))},
        {"name", EncodableValue(wideToUtf8(kStorageFolderName))},
    });
}

EncodableValue optionalText(const std::optional<std::u16string>& text) {
    return text ? EncodableValue(wideToUtf8(*text)) : EncodableValue();
}

bool writeSetting(const char* name, const QVariant& value) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    if (!settings.isWritable()) return false;
    settings.setValue(QString::fromLatin1(name), value);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace

void StorageSetupState::setDocumentsOverride(std::u16string path) {
    std::lock_guard lock(overrideMutex_);
    documentsOverride_ = std::move(path);
}

std::u16string StorageSetupState::documentsOverride() const {
    std::lock_guard lock(overrideMutex_);
    return documentsOverride_;
}

StorageSetupState& storageSetupState() {
    static StorageSetupState state;
    return state;
}

std::optional<FolderDialogAnswer> parseFolderDialogAnswer(const EncodableValue& value) {
    FolderDialogAnswer answer;
    if (value.isNull()) {
        answer.kind = FolderDialogAnswer::Kind::cancelled;
        return answer;
    }
    if (const auto* path = value.getIf<std::string>()) {
        answer.kind = FolderDialogAnswer::Kind::returnedPath;
        answer.text = utf8ToWide(*path);
        return answer;
    }
    if (value.is<EncodableMap>()) {
        const EncodableMap* map = asArgumentMap(value);
        if (const std::optional<std::string> type = optionalStringArgument(map, "type")) {
            answer.kind = FolderDialogAnswer::Kind::typed;
            answer.text = utf8ToWide(*type);
        } else {
            answer.kind = FolderDialogAnswer::Kind::dismissed;
        }
        if (const std::optional<std::string> folder = optionalStringArgument(map, "folder")) {
            answer.initialFolder = utf8ToWide(*folder);
        }
        return answer;
    }
    return std::nullopt;
}

std::optional<std::u16string> readNativeTextSetting(const char* name) {
    QSettings settings(settingsFile(), QSettings::IniFormat);
    const QVariant value = settings.value(QString::fromLatin1(name));
    if (value.typeId() != QMetaType::QString) return std::nullopt;
    std::u16string text = value.toString().toStdU16String();
    if (text.size() > kStoredFolderMaxUnits) return std::nullopt;
    return text;
}

std::optional<std::u16string> readProjectFolderSetting() {
    std::optional<std::u16string> folder = readNativeTextSetting("ProjectFolder");
    if (!folder || folder->empty() || !isDirectoryPath(*folder)) return std::nullopt;
    return folder;
}

bool storeProjectFolderSetting(const std::u16string& path) {
    return writeSetting("ProjectFolder", QString::fromStdU16String(path));
}

std::optional<std::u16string> documentsFolder(const StorageSetupState& state) {
    std::u16string folder = state.documentsOverride();
    if (!folder.empty()) return folder;
    folder = knownFolderPath(KnownFolder::documents);
    if (folder.empty() || !ensureDirectoryTree(folder)) return std::nullopt;
    return folder;
}

std::optional<std::u16string> existingChildName(const std::u16string& folder,
                                                const std::u16string& name) {
    DIR* dir = ::opendir(nativePathBytes(folder).c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::u16string> found;
    while (const dirent* entry = ::readdir(dir)) {
        const std::u16string entryName = utf8ToWide(entry->d_name);
        if (entryName == name) {
            found = entryName;
            break;
        }
        if (!found && equalsIgnoringCase(entryName, name)) found = entryName;
    }
    ::closedir(dir);
    return found;
}

bool probeFolderWritable(const std::u16string& folder) {
    const auto counter = std::chrono::steady_clock::now().time_since_epoch().count();
    const std::u16string name = u".quillmark-probe-" + utf8ToWide(std::to_string(::getpid())) +
                                u"-" + utf8ToWide(std::to_string(counter)) + u".tmp";
    const std::u16string probe = joinPath(folder, name);
    const int fd = openFileRetrying(probe, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(nativePathBytes(probe).c_str());
    return true;
}

Outcome adoptStorageFolder(const std::u16string& chosen) {
    const std::u16string full = fullPath(chosen);
    std::u16string storage;
    if (equalsIgnoringCase(baseName(full), kStorageFolderName)) {
        storage = full;
    } else if (const std::optional<std::u16string> child =
                   existingChildName(full, kStorageFolderName)) {
        storage = joinPath(full, *child);
    } else {
        storage = joinPath(full, kStorageFolderName);
        // One level only: a chosen folder that does not exist is not made up here.
        if (::mkdir(nativePathBytes(storage).c_str(), 0777) != 0 && errno != EEXIST) {
            return Outcome::withCode(kFolderAccess, kNoPermission);
        }
    }
    if (!isDirectoryPath(storage)) return Outcome::withCode(kFolderAccess, kNotAFolder);
    if (!probeFolderWritable(storage)) return Outcome::withCode(kFolderAccess, kNoPermission);
    if (!storeProjectFolderSetting(storage)) {
        return Outcome::withCode(kFolderAccess, "Cannot store the folder");
    }
    return Outcome::success(storageFolderReply(storage));
}

FolderPickerResult showFolderPicker(QWidget* owner, const std::u16string& initialFolder) {
    FolderPickerResult result;
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        result.status = -1;
        return result;
    }
    QFileDialog dialog(owner, QString::fromStdU16String(kPickerTitle));
    // Our own dialog widget: the same on every desktop, and reachable by the scripted driver.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    // An unusable initial folder is ignored.
    if (!initialFolder.empty() && isDirectoryPath(initialFolder)) {
        dialog.setDirectory(QString::fromStdU16String(initialFolder));
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted) {
        result.status = 1;
        return result;
    }
    const QStringList picked = dialog.selectedFiles();
    if (!picked.isEmpty()) result.path = picked.front().toStdU16String();
    return result;
}

Outcome handleRequestProjectFolder(StorageSetupState& state,
                                   const embedding::PluginRegistrar* registrar,
                                   const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const bool force = optionalBoolArgument(map, "force").value_or(false);
    const bool useDefault = optionalBoolArgument(map, "useDefault").value_or(false);
    const std::optional<std::u16string> configured = readProjectFolderSetting();
    if (!force && configured) return Outcome::success(storageFolderReply(*configured));

    // A second request arriving through the open picker's modal loop.
    if (state.pickerOpen) return Outcome::withCode("picker-busy", "Folder picker is already open");

    const std::optional<std::u16string> documents = documentsFolder(state);
    if (useDefault) {
        if (!documents) return Outcome::withCode(kFolderAccess, "Documents folder unavailable");
        state.report = buildResultMap({
            {"shown", EncodableValue(false)},
            {"result", EncodableValue("default")},
        });
        return adoptStorageFolder(*documents);
    }

    std::optional<FolderDialogAnswer> answer;
    if (!state.script.empty()) {
        answer = std::move(state.script.front());
        state.script.pop_front();
    }
    const bool shown = !answer || answer->kind == FolderDialogAnswer::Kind::typed ||
                       answer->kind == FolderDialogAnswer::Kind::dismissed;

    std::u16string initialFolder;
    if (configured) {
        initialFolder = parentDirectory(*configured);
    } else if (documents) {
        initialFolder = *documents;
    }
    if (answer && !answer->initialFolder.empty()) initialFolder = answer->initialFolder;

    auto drive = std::make_shared<DialogDriveState>();
    QWidget* owner = dialogOwnerWindow(registrar);

    FolderPickerResult result;
    if (shown) {
        if (answer) {
            startDialogDriver(answer->kind == FolderDialogAnswer::Kind::typed
                                  ? std::optional<std::u16string>(answer->text)
                                  : std::nullopt,
                              drive);
        }
        state.pickerOpen = true;
        result = showFolderPicker(owner, initialFolder);
        state.pickerOpen = false;
    } else if (answer->kind == FolderDialogAnswer::Kind::returnedPath) {
        result.path = answer->text;
    } else {
        result.status = 1;
    }

    const auto [seenTitle, typed] = drive->seen();
    state.report = buildResultMap({
        {"shown", EncodableValue(shown)},
        {"title", EncodableValue(wideToUtf8(kPickerTitle))},
        {"initialFolder", EncodableValue(wideToUtf8(initialFolder))},
        {"hasOwner", EncodableValue(owner != nullptr)},
        {"seenTitle", EncodableValue(wideToUtf8(seenTitle))},
        {"typed", EncodableValue(typed)},
        {"picked", EncodableValue(wideToUtf8(result.path))},
        {"result", EncodableValue(result.status == 0   ? "picked"
                                  : result.status == 1 ? "cancelled"
                                                       : "failed")},
    });

    if (result.status == 1) return Outcome::success();
    if (result.status >= 0 && !result.path.empty()) return adoptStorageFolder(result.path);
    return Outcome::withCode(kFolderAccess, "Folder picker unavailable");
}

Outcome handleStorageSetupStatus(const StorageSetupState& state) {
    const std::optional<std::u16string> folder = readProjectFolderSetting();
    bool seen = false;
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        bool ok = false;
        const uint stored = settings.value("StorageSetupSeen").toUInt(&ok);
        seen = ok && stored != 0;
    }
    const std::optional<std::u16string> documents = documentsFolder(state);
    return Outcome::success(buildResultMap({
        {"configured", EncodableValue(folder.has_value())},
        {"seen", EncodableValue(seen)},
        {"uri", folder ? EncodableValue(pathToFileUri(*folder)) : EncodableValue()},
        {"folder", optionalText(folder ? std::optional(friendlyPath(*folder)) : std::nullopt)},
        {"defaultFolder", optionalText(documents ? std::optional(friendlyPath(
                                                       joinPath(*documents, kStorageFolderName)))
                                                 : std::nullopt)},
    }));
}

Outcome handleMarkStorageSetupShown() {
    if (!writeSetting("StorageSetupSeen", 1)) return Outcome::failure("Cannot store setup state");
    return Outcome::success();
}

Outcome handleFolderDialogTestMode(StorageSetupState& state, const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    std::deque<FolderDialogAnswer> script;
    if (const EncodableList* answers = listArgument(map, "answers")) {
        for (const EncodableValue& item : *answers) {
            std::optional<FolderDialogAnswer> answer = parseFolderDialogAnswer(item);
            if (!answer) return Outcome::badArgs("answers: list of paths, null or {type}");
            script.push_back(std::move(*answer));
        }
    }
    state.script = std::move(script);
    state.report = EncodableValue();
    if (const std::optional<std::string> documents = optionalStringArgument(map, "documents")) {
        state.setDocumentsOverride(utf8ToWide(*documents));
    }
    return Outcome::success();
}

Outcome handleLastFolderDialog(const StorageSetupState& state) {
    return Outcome::success(state.report);
}

void registerProjectStorageMethods(embedding::PluginRegistrar* registrar,
                                   ChannelRegistry& registry) {
    registry.bindValueHandler(
        kNativeFilesChannel, "requestProjectFolder", [registrar](const EncodableValue& arguments) {
            return handleRequestProjectFolder(storageSetupState(), registrar, arguments);
        });
    registry.bindValueHandler(kNativeFilesChannel, "storageSetupStatus", [](const EncodableValue&) {
        return handleStorageSetupStatus(storageSetupState());
    });
    registry.bindValueHandler(kNativeFilesChannel, "markStorageSetupShown",
                              [](const EncodableValue&) { return handleMarkStorageSetupShown(); });
    bindProjectDocumentMethods(registry);
}

void registerFolderDialogTestMethods(ChannelRegistry& registry) {
    registry.bindValueHandler(kDiagnosticsChannel, "folderDialogTestMode",
                              [](const EncodableValue& arguments) {
                                  return handleFolderDialogTestMode(storageSetupState(), arguments);
                              });
    registry.bindValueHandler(kDiagnosticsChannel, "lastFolderDialog", [](const EncodableValue&) {
        return handleLastFolderDialog(storageSetupState());
    });
}

}  // namespace quillmark
