/*
 * Picks the folder for exports, writes files there and shows them on the desktop afterwards. The
 * save mode and the project folder setting are asked for on each call, so both can change between
 * two saves; folder mode without a storage folder falls back to Downloads. A save answers with a
 * map of display texts and file URIs, and handleOpenSavedLocation takes such URIs and tries one
 * way of showing them after another through openInExplorer. That function first records its
 * request in a mutex-guarded static, which the diagnostics handlers read and switch to dry run.
 */
#include "plugin/desktop/save_locations.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <mutex>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/desktop/session_sealing.h"
#include "plugin/desktop/storage_setup.h"
#include "plugin/files/app_folders.h"
#include "plugin/files/file_chooser.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"
#include "plugin/files/file_writing.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

// Written by handleSetSaveLocation and read by readSaveMode; both must use this one key.
constexpr const char* kSaveModeKey = "SaveMode";
// A file manager that does not answer within this time counts as absent.
constexpr int kFileManagerReplyMs = 3000;

// The length is passed along, so the text needs no terminator and is not cut at an embedded zero.
QString toQString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// nativeSettingsPath also creates the private settings folder, so it has to run before QSettings
// writes there. QSettings cannot be copied; returning the temporary directly constructs it in the
// caller.
QSettings nativeSettings() {
    return QSettings(QString::fromStdString(nativeSettingsPath()), QSettings::IniFormat);
}

// Explorer state: touched on the UI thread only; the lock keeps stray callers safe anyway.
struct ExplorerState {
    // Guards both fields below. It is not recursive: a function that holds it must let go before
    // calling openInExplorer or another function that locks it.
    std::mutex mutex;
    bool dryRun = false;
    // Null until a request is recorded, and again after a reset.
    EncodableValue last;
};

// Built on the first call and shared by every later one, so all callers lock the same mutex.
ExplorerState& explorerState() {
    static ExplorerState state;
    return state;
}

// An empty text counts as blank too, since the search finds nothing in it either.
bool isBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// A missing or empty argument gives none before any conversion is tried; for other text
// fileUriToPath decides.
std::optional<std::u16string> uriArgumentPath(const EncodableMap* map, const char* key) {
    const std::optional<std::string> uri = optionalStringArgument(map, key);
    if (!uri || uri->empty()) return std::nullopt;
    return fileUriToPath(*uri);
}

// "mode" is the stored choice and "path" is where a save would really go. In folder mode without a
// storage folder they differ: mode stays "folder" while path shows the Downloads label. "granted"
// and "folder" describe the storage folder whatever the mode is.
EncodableValue saveLocationInfo() {
    const std::string mode = readSaveMode();
    const std::optional<std::u16string> storage = readProjectFolderSetting();
    const std::u16string path = mode == kSaveModeFolder && storage
                                    ? friendlyPath(*storage) + u"/Exports"
                                    : downloadsSaveLabel();
    return buildResultMap({
        {"mode", EncodableValue(mode)},
        {"granted", EncodableValue(storage.has_value())},
        {"folder", storage ? EncodableValue(wideToUtf8(friendlyPath(*storage))) : EncodableValue()},
        {"path", EncodableValue(wideToUtf8(path))},
    });
}

}  // namespace

std::string readSaveMode() {
    const std::optional<std::u16string> stored = readNativeTextSetting(kSaveModeKey);
    return stored && *stored == u"folder" ? kSaveModeFolder : kSaveModeDownloads;
}

std::optional<std::u16string> downloadsSaveFolder() {
    const std::u16string downloads = knownFolderPath(KnownFolder::downloads);
    // Without this check an empty base would turn into "/Quillmark" at the root of the file
    // system.
    if (downloads.empty()) return std::nullopt;
    return fullPath(downloads + u"/Quillmark");
}

// Only names the folder; creating it is left to the caller. handleSaveToDownloads makes the same
// choice itself because it must also report a fallback, so a change to the rule belongs in both.
std::optional<std::u16string> exportSaveFolder() {
    if (readSaveMode() == kSaveModeFolder) {
        if (const std::optional<std::u16string> storage = readProjectFolderSetting()) {
            return fullPath(*storage + u"/Exports");
        }
    }
    return downloadsSaveFolder();
}

// Cleans the job name, drops a ".pdf" it already ends in, then numbers it until no such file
// exists. "Report.PDF" becomes the stem "Report" and is offered as "Report.pdf", or as "Report
// (1).pdf" when that one exists.
std::optional<std::u16string> printToFileTarget(const std::u16string& jobName) {
    const std::optional<std::u16string> folder = exportSaveFolder();
    if (!folder || !ensureDirectoryTree(*folder)) return std::nullopt;
    std::u16string stem = sanitizeFileName(jobName, u"Quillmark");
    const std::u16string extension = u".pdf";
    // The size test keeps the subtraction from wrapping below zero and leaves a stem that is
    // nothing but ".pdf" whole, so the name never starts out empty.
    if (stem.size() > extension.size() &&
        QString::fromStdU16String(stem.substr(stem.size() - extension.size()))
                .compare(QStringLiteral(".pdf"), Qt::CaseInsensitive) == 0) {
        stem.resize(stem.size() - extension.size());
    }
    // An existing file is never offered: the next free name, as the saves number them.
    std::u16string name = stem + extension;
    // The first round tests the plain name; the counter enters the name only after a hit, so
    // numbering starts at 1.
    for (int n = 1; QFileInfo::exists(QString::fromStdU16String(*folder + u"/" + name)); ++n) {
        name = stem + u" (" + QString::number(n).toStdU16String() + u")" + extension;
    }
    return *folder + u"/" + name;
}

// "kind" follows from where the file lies, not from the current save mode: directly inside the
// storage folder's "Exports" it is "folder", anywhere else "downloads". "fellBack" is always false
// here, as no fallback is tracked for prints.
EncodableValue printedFileReply(const std::u16string& path) {
    const std::u16string folder = parentDirectory(path);
    const std::optional<std::u16string> storage = readProjectFolderSetting();
    // Without a storage folder the right side is not evaluated, so the empty optional is never
    // read.
    const bool inStorage = storage && samePath(folder, fullPath(*storage + u"/Exports"));
    return buildResultMap({
        {"path", EncodableValue(wideToUtf8(friendlyPath(path)))},
        {"name", EncodableValue(wideToUtf8(baseName(path)))},
        {"uri", EncodableValue(pathToFileUri(path))},
        {"folderUri", EncodableValue(pathToFileUri(folder))},
        {"kind", EncodableValue(inStorage ? kSaveModeFolder : kSaveModeDownloads)},
        {"fellBack", EncodableValue(false)},
    });
}

std::u16string downloadsSaveLabel() {
    const std::optional<std::u16string> folder = downloadsSaveFolder();
    return folder ? friendlyPath(*folder) : u"Downloads/Quillmark";
}

// Creates the folder, lets writeIntoFolder settle the final name, then builds every part of the
// answer from that name. `kind` and `fellBack` pass through unchanged; the caller knows why this
// folder was chosen.
Outcome saveBytesToFolder(const std::u16string& folder, const std::u16string& name,
                          const std::vector<uint8_t>& bytes, const std::string& kind,
                          bool fellBack) {
    const std::u16string target = fullPath(folder);
    if (!ensureDirectoryTree(target)) {
        return Outcome::failure("Cannot create folder " + wideToUtf8(target));
    }
    const std::optional<std::u16string> finalName = writeIntoFolder(target, name, bytes);
    if (!finalName) return Outcome::failure("Cannot write " + wideToUtf8(target + u"/" + name));
    // Uses the name that was really written, which may differ from `name`; the URI and the
    // remembered folder would otherwise point to another file.
    const std::u16string saved = target + u"/" + *finalName;
    // The next dialog that opens this kind of file starts where the program put it.
    rememberFileFolder(saved);
    // "path" is the display form, meant for reading. "uri" and "folderUri" are made from the full
    // path and are the ones to open the file with.
    return Outcome::success(buildResultMap({
        {"path", EncodableValue(wideToUtf8(friendlyPath(target) + u"/" + *finalName))},
        {"name", EncodableValue(wideToUtf8(*finalName))},
        {"uri", EncodableValue(pathToFileUri(saved))},
        {"folderUri", EncodableValue(pathToFileUri(target))},
        {"kind", EncodableValue(kind)},
        {"fellBack", EncodableValue(fellBack)},
    }));
}

// Tries the storage folder first when the mode asks for it and goes on to Downloads only when no
// storage folder is set. A write that fails in the storage folder is returned as a failure, not
// retried in Downloads.
Outcome handleSaveToDownloads(const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const std::vector<uint8_t>* bytes = bytesArgument(map, "bytes");
    const std::optional<std::string> fileName = optionalStringArgument(map, "filename");
    if (!bytes || !fileName || isBlank(*fileName)) {
        return Outcome::badArgs("bytes and filename are required");
    }
    const std::u16string wideName = utf8ToWide(*fileName);
    const std::string mode = readSaveMode();
    if (mode == kSaveModeFolder) {
        if (const std::optional<std::u16string> storage = readProjectFolderSetting()) {
            return saveBytesToFolder(*storage + u"/Exports",
                                     sanitizeFileName(wideName, u"quillmark-file"), *bytes,
                                     kSaveModeFolder, false);
        }
    }
    const std::optional<std::u16string> downloads = downloadsSaveFolder();
    if (!downloads) return Outcome::failure("Downloads folder unavailable");
    // Folder mode gets this far only when no storage folder was found, so the comparison is
    // exactly the test for a fallback.
    return saveBytesToFolder(*downloads, sanitizeFileName(wideName, u"mouza-map"), *bytes,
                             kSaveModeDownloads, mode == kSaveModeFolder);
}

Outcome handleSaveLocationStatus(const EncodableValue&) {
    return Outcome::success(saveLocationInfo());
}

// Checks everything before touching the settings, so a refused request leaves the stored mode as
// it was. Success answers with the same map as saveLocationStatus, which spares the caller a
// second request.
Outcome handleSetSaveLocation(const EncodableValue& arguments) {
    const std::optional<std::string> mode =
        optionalStringArgument(asArgumentMap(arguments), "mode");
    if (!mode) return Outcome::failure("mode required");
    if (*mode != kSaveModeDownloads && *mode != kSaveModeFolder) {
        return Outcome::failure("Unknown save mode");
    }
    // Folder mode can be chosen only while a storage folder is set. The setting may still vanish
    // later, which is why the save functions keep their own fallback.
    if (*mode == kSaveModeFolder && !readProjectFolderSetting()) {
        return Outcome::failure("আগে একটি Quillmark ফোল্ডার বেছে নিন");
    }
    QSettings settings = nativeSettings();
    settings.setValue(kSaveModeKey, QString::fromStdString(*mode));
    // setValue only changes the copy in memory. sync writes it out now, so that the status below
    // tells whether the file could be written.
    settings.sync();
    if (settings.status() != QSettings::NoError) return Outcome::failure("Cannot store save mode");
    return Outcome::success(saveLocationInfo());
}

// Goes from the most exact view to the least: the file picked out in its folder, the given folder,
// the Downloads save folder for kind "downloads", and last the file in its default program. The
// first step that works gives the answer; kind "file" goes straight to the last one.
Outcome handleOpenSavedLocation(const EncodableValue& arguments) {
    {
        // Clears the old request, so that a call which opens nothing leaves null behind. The block
        // ends the lock before openInExplorer takes the same mutex; holding it longer would
        // deadlock.
        ExplorerState& state = explorerState();
        std::lock_guard lock(state.mutex);
        state.last = EncodableValue();
    }
    const EncodableMap* map = asArgumentMap(arguments);
    const std::optional<std::u16string> folderPath = uriArgumentPath(map, "folderUri");
    const std::optional<std::u16string> filePath = uriArgumentPath(map, "fileUri");
    const std::string kind = optionalStringArgument(map, "kind").value_or("");
    // A directory passed as fileUri does not count as a file, so it is neither picked out nor
    // opened through that argument.
    const bool fileExists = filePath && QFileInfo::exists(toQString(*filePath)) &&
                            !QFileInfo(toQString(*filePath)).isDir();

    if (kind != "file") {
        if (fileExists && openInExplorer("select", *filePath)) return Outcome::success("folder");
        if (folderPath && QFileInfo(toQString(*folderPath)).isDir() &&
            openInExplorer("folder", *folderPath)) {
            return Outcome::success("folder");
        }
        if (kind == "downloads") {
            // This folder may not exist before the first save, so it is created here to have
            // something to show.
            const std::optional<std::u16string> downloads = downloadsSaveFolder();
            if (downloads && ensureDirectoryTree(*downloads) &&
                openInExplorer("folder", *downloads)) {
                return Outcome::success("downloads");
            }
        }
    }
    // Also reached by the other kinds once their folder steps have failed.
    if (fileExists && openInExplorer("file", *filePath)) return Outcome::success("file");
    return Outcome::success("none");
}

// The request is recorded before the dry-run test, so both modes leave the same trace. In dry run
// the first attempt of handleOpenSavedLocation succeeds, and the record shows which step it chose
// first.
bool openInExplorer(const std::string& action, const std::u16string& path) {
    {
        ExplorerState& state = explorerState();
        std::lock_guard lock(state.mutex);
        state.last = buildResultMap({
            {"action", EncodableValue(action)},
            {"path", EncodableValue(wideToUtf8(path))},
        });
        if (state.dryRun) return true;
    }
    // The lock is already released here, so a slow file manager does not keep lastExplorerRequest
    // waiting.
    if (action == "select") {
        if (showItemInFileManager(QDBusConnection::sessionBus(), path)) return true;
        // No file manager that can pick out one item: the folder that holds it is shown.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(parentDirectory(path))));
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(toQString(path)));
}

bool showItemInFileManager(const QDBusConnection& bus, const std::u16string& path) {
    // Without a session bus the caller goes on to its fallback at once.
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The item as a file URI, and no start-up notification id.
    call << QStringList{QUrl::fromLocalFile(toQString(path)).toString(QUrl::FullyEncoded)}
         << QString();
    // Waits for the answer, at most kFileManagerReplyMs. A refusal, an absent service and a
    // timeout all come back as an error message, so only a true reply counts as shown.
    return bus.call(call, QDBus::Block, kFileManagerReplyMs).type() == QDBusMessage::ReplyMessage;
}

// Switching either way also forgets the last request, so a test never sees one from before the
// switch.
void setExplorerDryRun(bool dryRun) {
    ExplorerState& state = explorerState();
    std::lock_guard lock(state.mutex);
    state.dryRun = dryRun;
    state.last = EncodableValue();
}

// Returns a copy made under the lock; later requests do not change it.
EncodableValue lastExplorerRequest() {
    ExplorerState& state = explorerState();
    std::lock_guard lock(state.mutex);
    return state.last;
}

// Saving sits on the app folder channel, the other three on the native files channel; callers have
// to use the matching pair of channel and method name.
void registerSaveLocationMethods(ChannelRegistry& registry) {
    registry.bindValueHandler(kAppDirChannel, "saveToDownloads", handleSaveToDownloads);
    registry.bindValueHandler(kNativeFilesChannel, "saveLocationStatus", handleSaveLocationStatus);
    registry.bindValueHandler(kNativeFilesChannel, "setSaveLocation", handleSetSaveLocation);
    registry.bindValueHandler(kNativeFilesChannel, "openSavedLocation", handleOpenSavedLocation);
}

void registerExplorerTestHooks(ChannelRegistry& registry) {
    registry.bindValueHandler(kDiagnosticsChannel, "explorerTestMode",
                              [](const EncodableValue& arguments) {
                                  const std::optional<bool> dryRun =
                                      optionalBoolArgument(asArgumentMap(arguments), "dryRun");
                                  // A missing flag is refused before the state is touched, so a
                                  // malformed call cannot switch real opening on or off.
                                  if (!dryRun) return Outcome::badArgs("dryRun is required");
                                  setExplorerDryRun(*dryRun);
                                  return Outcome::success();
                              });
    registry.bindValueHandler(kDiagnosticsChannel, "lastExplorerOpen", [](const EncodableValue&) {
        return Outcome::success(lastExplorerRequest());
    });
}

}  // namespace quillmark
