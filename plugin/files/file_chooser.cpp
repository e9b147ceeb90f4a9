/*
 * Turns a pickFiles call into filters, a start folder and either a real dialog or a scripted
 * answer, and then into URIs, a report and remembered folders. The script queue is filled through
 * the diagnostics channel and used up one answer per call; when it is empty the user gets the
 * plain dialog. The picker and its test hooks share one process-wide state without a lock, so they
 * belong on the UI thread, while the map of folders per extension has its own mutex. Reading a
 * file does not use that state and works from the URI alone.
 */
#include "plugin/files/file_chooser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "embedding/plugin_registrar.h"
#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_binders.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/files/chosen_file_list.h"
#include "plugin/files/dialog_driver.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"

namespace quillmark {

using embedding::EncodableList;
using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr char16_t kDialogTitle[] = u"ফাইল বেছে নিন";

EncodableValue filtersValue(const std::vector<FileTypeFilter>& filters) {
    EncodableList list;
    for (const FileTypeFilter& filter : filters) {
        list.push_back(buildResultMap({
            {"label", EncodableValue(wideToUtf8(filter.label))},
            {"spec", EncodableValue(wideToUtf8(filter.spec))},
        }));
    }
    return EncodableValue(std::move(list));
}

// The string items of a "mimeTypes" list; with `skipBlank` items made only of spaces go too.
std::vector<std::string> mimeTypesOf(const EncodableValue& arguments, bool skipBlank) {
    std::vector<std::string> types;
    const EncodableList* list = listArgument(asArgumentMap(arguments), "mimeTypes");
    if (list == nullptr) return types;
    for (const EncodableValue& item : *list) {
        const auto* text = item.getIf<std::string>();
        // Items that are not strings are dropped here, not refused as they are in
        // parseFileDialogAnswer().
        if (text == nullptr) continue;
        if (skipBlank && text->find_first_not_of(' ') == std::string::npos) continue;
        types.push_back(*text);
    }
    return types;
}

}  // namespace

std::optional<FileDialogAnswer> parseFileDialogAnswer(const EncodableValue& value) {
    FileDialogAnswer answer;
    if (value.isNull()) {
        answer.kind = FileDialogAnswer::Kind::cancelled;
        return answer;
    }
    if (const auto* list = value.getIf<EncodableList>()) {
        answer.kind = FileDialogAnswer::Kind::paths;
        for (const EncodableValue& item : *list) {
            const auto* path = item.getIf<std::string>();
            // One item that is not a string spoils the whole list, while an empty list is a valid
            // answer that later counts as picked with no files.
            if (path == nullptr) return std::nullopt;
            answer.paths.push_back(utf8ToWide(*path));
        }
        return answer;
    }
    if (value.is<EncodableMap>()) {
        const EncodableMap* map = asArgumentMap(value);
        const EncodableValue* type = embedding::findStringKey(value, "type");
        if (type != nullptr && type->is<std::string>()) {
            answer.kind = FileDialogAnswer::Kind::typed;
            answer.text = utf8ToWide(type->as<std::string>());
        } else {
            // A map without a string under "type" still shows the dialog: {} is enough to have the
            // driver cancel it.
            answer.kind = FileDialogAnswer::Kind::dismissed;
        }
        if (const std::optional<std::string> folder = optionalStringArgument(map, "folder")) {
            answer.startFolder = utf8ToWide(*folder);
        }
        return answer;
    }
    return std::nullopt;
}

FileChooserState& fileChooserState() {
    static FileChooserState state;
    return state;
}

namespace {

// The serial orders entries by when they were noted: with pdf at 4 and png at 7, a filter that
// takes both starts in the png folder.
struct RememberedFolder {
    std::u16string folder;
    std::uint64_t serial = 0;
};

// Guards rememberedFolders(); hold it for as long as the map, or a pointer into it, is in use.
std::mutex& rememberedMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::u16string, RememberedFolder>& rememberedFolders() {
    static std::map<std::u16string, RememberedFolder> folders;
    return folders;
}

// Folds A to Z only (A is 65, plus 32 gives 97, a). Other letters stay as they are, so extensions
// that contain them match by exact spelling.
std::u16string lowerAscii(std::u16string text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    return text;
}

// The extensions a filter's patterns name ("*.pdf;*.png" gives pdf and png); the all-files
// pattern names none.
std::vector<std::u16string> filterExtensions(const std::vector<FileTypeFilter>& filters) {
    std::vector<std::u16string> out;
    for (const FileTypeFilter& filter : filters) {
        std::size_t start = 0;
        // For "*.pdf;*.png", 11 units long, start goes 0, 6, 12 and the loop ends. The bound is
        // inclusive, so an empty spec or a trailing semicolon yields one empty pattern, which the
        // test below rejects.
        while (start <= filter.spec.size()) {
            const std::size_t end = std::min(filter.spec.find(u';', start), filter.spec.size());
            const std::u16string pattern = filter.spec.substr(start, end - start);
            // A size above 2 demands at least one character after "*.", and the wildcard search
            // from position 2 turns away "*.*".
            if (pattern.size() > 2 && pattern.compare(0, 2, u"*.") == 0 &&
                pattern.find_first_of(u"*?", 2) == std::u16string::npos) {
                out.push_back(lowerAscii(pattern.substr(2)));
            }
            start = end + 1;
        }
    }
    return out;
}

}  // namespace

void rememberFileFolder(const std::u16string& path) {
    const QFileInfo info(QString::fromStdU16String(path));
    const std::u16string extension = lowerAscii(info.suffix().toStdU16String());
    // suffix() is the part after the last dot, so a.tar.gz is noted under gz; a name without one
    // has no key and is not noted.
    if (extension.empty()) return;
    static std::uint64_t serial = 0;
    std::lock_guard lock(rememberedMutex());
    // The serial is raised under the lock, so calls from several threads still get distinct
    // numbers. A later file with the same extension replaces the folder noted before.
    rememberedFolders()[extension] = {info.absolutePath().toStdU16String(), ++serial};
}

std::u16string rememberedFolderFor(const std::vector<std::u16string>& extensions) {
    std::lock_guard lock(rememberedMutex());
    const RememberedFolder* newest = nullptr;
    for (const std::u16string& extension : extensions) {
        const auto it = rememberedFolders().find(lowerAscii(extension));
        if (it == rememberedFolders().end()) continue;
        if (!newest || it->second.serial > newest->serial) newest = &it->second;
    }
    // `newest` points into the map, so the folder is copied out while the lock is still held.
    return newest ? newest->folder : std::u16string();
}

std::u16string openDialogStartFolder(const FileChooserState& state, const std::u16string& requested,
                                     const std::vector<FileTypeFilter>& filters) {
    // The four candidates are worked out before the first test, and their order is the order of
    // preference. Each must be a directory at this moment, so a remembered folder that was deleted
    // since gives way to the next candidate.
    for (const std::u16string& folder :
         {requested, rememberedFolderFor(filterExtensions(filters)), state.lastFolder,
          knownFolderPath(KnownFolder::documents)}) {
        if (!folder.empty() && isDirectoryPath(folder)) return folder;
    }
    return std::u16string();
}

OpenDialogResult showOpenFileDialog(QWidget* owner, const std::vector<FileTypeFilter>& filters,
                                    bool allowMultiple, const std::u16string& startFolder) {
    OpenDialogResult result;
    // Without a widget application there is nothing to show a dialog with.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        // Neither 0 nor 1, so handlePickFiles() reports it as "failed".
        result.status = -1;
        return result;
    }
    QFileDialog dialog(owner, QString::fromStdU16String(kDialogTitle));
    // Our own dialog widget: the same on every desktop, and reachable by the scripted driver.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(allowMultiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    // front() needs at least one name, so an empty filter list leaves the dialog's default filter
    // in place.
    if (!filters.empty()) {
        QStringList names;
        for (const FileTypeFilter& filter : filters) names.push_back(qtNameFilter(filter));
        dialog.setNameFilters(names);
        dialog.selectNameFilter(names.front());
    }
    if (!startFolder.empty() && isDirectoryPath(startFolder)) {
        dialog.setDirectory(QString::fromStdU16String(startFolder));
    }
    dialog.setWindowModality(Qt::ApplicationModal);
    // exec() runs a nested event loop until the dialog closes. The driver's timers and further
    // channel calls are delivered in that time, so the chooser's state can be visited again before
    // this returns.
    if (dialog.exec() != QDialog::Accepted) {
        result.status = 1;
        return result;
    }
    for (const QString& file : dialog.selectedFiles()) {
        if (!file.isEmpty()) result.paths.push_back(file.toStdU16String());
    }
    return result;
}

QWidget* dialogOwnerWindow(const embedding::PluginRegistrar* registrar) {
    if (registrar == nullptr) return nullptr;
    // window() gives the top-level ancestor, or the widget itself when it is one, so the dialog
    // belongs to the main window and not to the embedded view.
    QWidget* view = registrar->window();
    return view != nullptr ? view->window() : nullptr;
}

// stat() rules out missing paths and anything but regular files before something is opened. The
// mode alone can then rule a file out, even for a user the system would let write. The open comes
// last and asks the system itself, which also covers read-only mounts.
bool isWritableFile(const std::u16string& path) {
    struct stat info {};
    const std::string native = nativePathBytes(path);
    if (::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (isReadOnlyMode(info.st_mode)) return false;
    // Opening for writing without truncating changes nothing in the file.
    const int fd = ::open(native.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // O_NONBLOCK keeps the open from waiting for a reader should the path have become a FIFO since
    // stat(); a refused open simply means not writable.
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// A cancelled and a failed dialog both answer an empty list as a success; the report is where they
// can be told apart.
Outcome handlePickFiles(FileChooserState& state, const embedding::PluginRegistrar* registrar,
                        const EncodableValue& arguments) {
    const std::vector<std::string> types = mimeTypesOf(arguments, /*skipBlank=*/true);
    const bool allowMultiple =
        optionalBoolArgument(asArgumentMap(arguments), "allowMultiple").value_or(false);
    const std::vector<FileTypeFilter> filters = buildFileTypeFilters(types);
    QWidget* owner = dialogOwnerWindow(registrar);

    // A second call while the dialog is up (its modal loop delivers channel calls) gets nothing.
    if (state.dialogOpen) return Outcome::success(EncodableValue(EncodableList()));

    // Taken after the dialogOpen check, so a nested call that gets nothing uses up no scripted
    // answer. The answer is moved out of the queue, so a script replaced while the dialog is up
    // does not affect this call.
    std::optional<FileDialogAnswer> answer;
    if (!state.script.empty()) {
        answer = std::move(state.script.front());
        state.script.pop_front();
    }
    const bool shown = !answer || answer->kind == FileDialogAnswer::Kind::typed ||
                       answer->kind == FileDialogAnswer::Kind::dismissed;
    // Made for every call, so seen() below also works when no driver ran and then gives an empty
    // title and false. Shared ownership lets the driver's last timer steps outlive this call.
    auto drive = std::make_shared<DialogDriveState>();

    OpenDialogResult result;
    if (shown) {
        // The driver has to be started before the dialog, since showOpenFileDialog() does not
        // return until the dialog is closed. Without a scripted answer no driver runs and the user
        // acts alone.
        if (answer) {
            startDialogDriver(answer->kind == FileDialogAnswer::Kind::typed
                                  ? std::optional<std::u16string>(answer->text)
                                  : std::nullopt,
                              drive);
        }
        // Must stay set for the whole modal loop and be cleared after it; a return added in
        // between would make all later calls answer an empty list.
        state.dialogOpen = true;
        // Without a folder of its own the dialog would open in the program's working folder.
        const std::u16string startFolder =
            openDialogStartFolder(state, answer ? answer->startFolder : std::u16string(), filters);
        result = showOpenFileDialog(owner, filters, allowMultiple, startFolder);
        state.dialogOpen = false;
    } else if (answer->kind == FileDialogAnswer::Kind::paths) {
        result.paths = answer->paths;
    } else {
        result.status = 1;
    }

    const auto [seenTitle, typed] = drive->seen();

    EncodableList uris;
    if (result.status == 0) {
        // Scripted paths leave lastFolder alone, though they do count for the folder per extension
        // below. A shown pick of /home/me/a/x.pdf sets it to /home/me/a.
        if (shown && !result.paths.empty()) {
            state.lastFolder = QFileInfo(QString::fromStdU16String(result.paths.front()))
                                   .absolutePath()
                                   .toStdU16String();
        }
        // A scripted answer stands for the user's pick as much as the dialog's own.
        if (!result.paths.empty()) rememberFileFolder(result.paths.front());
        // The first path alone decides the remembered folders, but each path enters the
        // chosen-file list, and does so before the URIs are handed out.
        for (const std::u16string& path : result.paths) {
            rememberChosenFile(path);
            uris.emplace_back(pathToFileUri(path));
        }
    }
    // Written once the dialog has closed, so "lastFileDialog" still gives the previous report
    // while one is open. A nested call that was turned away leaves it untouched.
    state.report = buildResultMap({
        {"filters", filtersValue(filters)},
        {"multiSelect", EncodableValue(allowMultiple)},
        {"title", EncodableValue(wideToUtf8(kDialogTitle))},
        {"hasOwner", EncodableValue(owner != nullptr)},
        {"shown", EncodableValue(shown)},
        {"seenTitle", EncodableValue(wideToUtf8(seenTitle))},
        {"typed", EncodableValue(typed)},
        {"result", EncodableValue(result.status == 0   ? "picked"
                                  : result.status == 1 ? "cancelled"
                                                       : "failed")},
    });
    return Outcome::success(EncodableValue(std::move(uris)));
}

Outcome handleReadFile(const EncodableValue& arguments) {
    const std::optional<std::string> uri = optionalStringArgument(asArgumentMap(arguments), "uri");
    // A missing, empty or blank URI counts as bad arguments; one that has text but maps to no path
    // is a failure that quotes it.
    if (!uri || uri->find_first_not_of(" \t\r\n") == std::string::npos) {
        return Outcome::badArgs("uri is required");
    }
    const std::optional<std::u16string> path = fileUriToPath(*uri);
    if (!path) return Outcome::failure("Unsupported URI: " + *uri);

    std::vector<uint8_t> bytes;
    switch (readWholeFile(*path, bytes, kReadFileLimitBytes)) {
        case ReadFileResult::read:
            break;
        case ReadFileResult::notFound:
            return Outcome::failure("File not found");
        case ReadFileResult::tooLarge:
            return Outcome::failure("File exceeds 256 MB");
        case ReadFileResult::failed:
            return Outcome::failure("could not open file");
    }
    std::string name = wideToUtf8(baseName(*path));
    if (name.empty()) name = "file";
    // The URI is built anew from the path, so it may be spelled differently from the one passed
    // in. Writability is tested after the read and describes that moment only.
    return Outcome::success(buildResultMap({
        {"name", EncodableValue(std::move(name))},
        {"bytes", EncodableValue(std::move(bytes))},
        {"uri", EncodableValue(pathToFileUri(*path))},
        {"writable", EncodableValue(isWritableFile(*path))},
    }));
}

Outcome handleFileDialogTestMode(FileChooserState& state, const EncodableValue& arguments) {
    // Filled aside and moved in only after each answer has parsed, so a bad list leaves the
    // earlier script and report as they were.
    std::deque<FileDialogAnswer> script;
    if (const EncodableList* answers = listArgument(asArgumentMap(arguments), "answers")) {
        for (const EncodableValue& item : *answers) {
            std::optional<FileDialogAnswer> answer = parseFileDialogAnswer(item);
            if (!answer) return Outcome::badArgs("answers: list of paths, null or {type}");
            script.push_back(std::move(*answer));
        }
    }
    // A call without "answers" empties the script, which brings back the plain dialog. lastFolder
    // and the folders per extension survive this reset, so the next start folder can still depend
    // on earlier picks.
    state.script = std::move(script);
    state.report = EncodableValue();
    return Outcome::success();
}

Outcome handleLastFileDialog(const FileChooserState& state) {
    return Outcome::success(state.report);
}

// Blank types are kept here while pickFiles drops them first, so the two may show different
// filters for a list with blank items.
Outcome handleFileFilters(const EncodableValue& arguments) {
    return Outcome::success(
        filtersValue(buildFileTypeFilters(mimeTypesOf(arguments, /*skipBlank=*/false))));
}

// The handler keeps the raw registrar pointer, so the registrar has to outlive the binding. A null
// one is accepted and gives a dialog without an owner.
void registerFileChooserMethods(embedding::PluginRegistrar* registrar, ChannelRegistry& registry) {
    registry.bindValueHandler(kFileChooserChannel, "pickFiles",
                              [registrar](const EncodableValue& arguments) {
                                  return handlePickFiles(fileChooserState(), registrar, arguments);
                              });
    registry.bindValueHandler(kFileChooserChannel, "readFile", handleReadFile);
}

// These hooks work on the same fileChooserState() as pickFiles, which is how a script set here
// reaches the next dialog.
void registerFileDialogTestMethods(ChannelRegistry& registry) {
    registry.bindValueHandler(kDiagnosticsChannel, "fileDialogTestMode",
                              [](const EncodableValue& arguments) {
                                  return handleFileDialogTestMode(fileChooserState(), arguments);
                              });
    registry.bindValueHandler(kDiagnosticsChannel, "lastFileDialog", [](const EncodableValue&) {
        return handleLastFileDialog(fileChooserState());
    });
    registry.bindValueHandler(kDiagnosticsChannel, "fileFilters", handleFileFilters);
}

}  // namespace quillmark
