/*
 * Writes the given bytes into a fresh folder under a per-user root, then tries the clipboard and a
 * Save As dialog in turn, noting the steps in a report. The channel and its bound handlers hold
 * one state object together, so what the test hook sets steers the next share and the report can
 * be read afterwards. The dialog runs a nested event loop inside shareBytes, so other handlers may
 * run halfway through that call. A share first prunes old copies, then writes its own, since both
 * the clipboard and the dialog need the finished file name.
 */
#include "plugin/desktop/share_channel.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "plugin/core/channel_arguments.h"
#include "plugin/core/channel_registry.h"
#include "plugin/core/diagnostics_channel.h"
#include "plugin/desktop/folder_entries.h"
#include "plugin/desktop/tree_removal.h"
#include "plugin/files/dialog_driver.h"
#include "plugin/files/file_chooser.h"
#include "plugin/files/file_paths.h"
#include "plugin/files/file_primitives.h"
#include "plugin/files/file_writing.h"

namespace quillmark {

using embedding::EncodableMap;
using embedding::EncodableValue;

namespace {

constexpr const char16_t* kDefaultTitle = u"শেয়ার করুন";
constexpr const char* kDefaultMime = "application/octet-stream";
// Characters that Windows does not allow in file names; the slash would also split the path here.
constexpr std::u16string_view kForbidden = u"\\/:*?\"<>|";
// 100-nanosecond units between 1601-01-01 and 1970-01-01.
constexpr int64_t kUnitsTo1970 = 116'444'736'000'000'000;
constexpr int64_t kUnitsPerMilli = 10'000;
constexpr int kRequestFolderAttempts = 100;
constexpr int kClipboardAttempts = 10;
constexpr int kClipboardPauseMs = 25;

bool isSpace(char16_t c) {
    return QChar(c).isSpace();
}

// Brings file times onto the scale of currentSystemTimeUnits so the two can be compared: 1000 ms
// after 1970 is kUnitsTo1970 plus 10,000,000.
int64_t unitsOfMillis(int64_t millis) {
    return millis * kUnitsPerMilli + kUnitsTo1970;
}

// The time that decides whether an entry of the share root is stale: a real folder's newest
// direct entry (its own time when empty); anything else, links included, its own.
int64_t ageMillisOf(const std::u16string& root, const FolderEntry& entry) {
    if (!entry.isFolder) return entry.modifiedMillis;
    const std::vector<FolderEntry> inside =
        listFolderEntries(joinPath(root, entry.name), static_cast<size_t>(-1));
    if (inside.empty()) return entry.modifiedMillis;
    // The search starts from an entry, not from the folder's own time, so a folder touched just
    // now whose only file is two hours old counts as two hours old.
    int64_t newest = inside.front().modifiedMillis;
    for (const FolderEntry& item : inside) newest = std::max(newest, item.modifiedMillis);
    return newest;
}

}  // namespace

// Adds or overwrites one entry and keeps the others, so entries of an earlier call last until
// replaceReport drops them.
void ShareChannel::State::setReport(const std::string& key, EncodableValue value) {
    std::lock_guard lock(reportLock_);
    report_[EncodableValue(key)] = std::move(value);
}

void ShareChannel::State::replaceReport(EncodableMap report) {
    std::lock_guard lock(reportLock_);
    report_ = std::move(report);
}

// Returns a copy made under the lock, so the reader never holds a reference into the guarded map.
EncodableMap ShareChannel::State::report() const {
    std::lock_guard lock(reportLock_);
    return report_;
}

ShareChannel::ShareChannel(embedding::PluginRegistrar* registrar)
    : registrar_(registrar), state_(std::make_shared<State>()) {}

ShareFallbackOps systemShareFallbackOps() {
    return {copyFileToClipboard, runSaveAsDialog};
}

std::u16string shareFileName(const std::optional<std::string>& name) {
    const std::u16string text = name ? utf8ToWide(*name) : std::u16string(kShareFallbackName);
    std::u16string cleaned;
    bool inRun = false;
    for (char16_t c : text) {
        const bool forbidden = kForbidden.find(c) != std::u16string_view::npos;
        // Only the first character of a forbidden run yields an underscore: "a<>b?.txt" becomes
        // "a_b_.txt". Underscores already in the name are ordinary characters and do not join a
        // run.
        if (forbidden && !inRun) cleaned.push_back(u'_');
        if (!forbidden) cleaned.push_back(c);
        inRun = forbidden;
    }
    const auto first = std::find_if_not(cleaned.begin(), cleaned.end(), isSpace);
    // base() turns the reverse position into one past the last character that is not white space.
    // For an all-blank name it is the beginning while first is the end, so the test below gives an
    // empty string.
    const auto last = std::find_if_not(cleaned.rbegin(), cleaned.rend(), isSpace).base();
    cleaned = first < last ? std::u16string(first, last) : std::u16string();
    if (cleaned.empty()) cleaned = kShareFallbackName;
    if (cleaned.size() > kShareNameMaxUnits) {
        cleaned.resize(kShareNameMaxUnits);
        // The cut may fall inside a surrogate pair. A leading half left at the end is not valid
        // UTF-16, so it is dropped and 119 units remain.
        if (cleaned.back() >= 0xD800 && cleaned.back() <= 0xDBFF) cleaned.pop_back();
    }
    return sanitizeFileName(cleaned, kShareFallbackName);
}

int64_t currentSystemTimeUnits() {
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // Dividing nanoseconds by 100 gives the 100-nanosecond units; the offset then moves the start
    // from 1970 to 1601.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100 +
           kUnitsTo1970;
}

std::optional<std::u16string> shareTempRoot() {
    const std::u16string temp = fullPath(QDir::tempPath().toStdU16String());
    if (temp.empty() || !ensureDirectoryTree(temp)) return std::nullopt;
    // Each user's copies stay apart in the shared temporary folder.
    return userPrivateFolder(temp, u"Quillmark-share");
}

void pruneStaleShareEntries(const std::u16string& root, int64_t nowUnits) {
    for (const FolderEntry& entry : listFolderEntries(root, static_cast<size_t>(-1))) {
        // The lifetime of 36,000,000,000 units is 3600 seconds. An entry exactly that old is kept,
        // and one that is a single unit older goes.
        if (unitsOfMillis(ageMillisOf(root, entry)) + kShareCopyLifetimeUnits >= nowUnits) continue;
        const std::u16string path = joinPath(root, entry.name);
        // Failures are left for a later call.
        if (entry.isFolder) {
            removeFolderTree(path);
        } else {
            removePathWithRetry(path, false);
        }
    }
}

std::optional<std::u16string> createShareRequestFolder(const std::u16string& root,
                                                       int64_t nowUnits) {
    for (int attempt = 0; attempt < kRequestFolderAttempts; ++attempt) {
        char name[48];
        // A time of 255 at the first attempt gives "00000000000000ff-0". The hexadecimal part
        // never exceeds 16 digits, so the buffer has room to spare.
        std::snprintf(name, sizeof(name), "%016llx-%d", static_cast<unsigned long long>(nowUnits),
                      attempt);
        const std::u16string folder = joinPath(root, utf8ToWide(name));
        // mkdir tests and creates in one step, so success means that this call made the folder and
        // it is new. A taken name moves on to the next suffix; any other error would recur, so it
        // ends the search.
        if (::mkdir(nativePathBytes(folder).c_str(), 0700) == 0) return folder;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

std::string hresultText(int32_t status) {
    char text[16];
    // The cast makes a negative status print as its bit pattern: kSaveAsUnavailable becomes
    // "0x80004005".
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(status));
    return text;
}

bool copyFileToClipboard(QWidget*, const std::u16string& path) {
    // Qt's clipboard needs a GUI application, so this is checked before the clipboard is asked
    // for. The window parameter is unused and only fits the signature in ShareFallbackOps.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) return false;
    const QUrl url = QUrl::fromLocalFile(QString::fromStdU16String(path));
    for (int attempt = 1; attempt <= kClipboardAttempts; ++attempt) {
        // The clipboard takes ownership of the data with setMimeData, so each attempt needs a new
        // object and nothing is deleted here.
        auto* data = new QMimeData;
        data->setUrls({url});
        // File managers paste a copy, not a move, of files marked this way.
        data->setData(QStringLiteral("x-special/gnome-copied-files"),
                      QByteArrayLiteral("copy\n") + url.toEncoded());
        clipboard->setMimeData(data, QClipboard::Clipboard);
        // setMimeData reports no result, so reading the URL back is how success is known.
        const QMimeData* held = clipboard->mimeData(QClipboard::Clipboard);
        if (held != nullptr && held->urls() == QList<QUrl>{url}) return true;
        // The last attempt is not followed by a pause, so the sleeps add up to at most 9 × 25 =
        // 225 ms, during which the calling thread is blocked.
        if (attempt < kClipboardAttempts) QThread::msleep(kClipboardPauseMs);
    }
    return false;
}

SaveAsDialogSetup saveAsDialogSetup(const std::u16string& name) {
    SaveAsDialogSetup setup;
    const std::size_t dot = name.rfind(u'.');
    // "report.pdf" gets a "*.pdf" filter and the default extension "pdf", and "a.tar.gz" counts as
    // "gz". A name without a dot, or with its last dot at the end, gets just the all-files filter.
    if (dot != std::u16string::npos && dot + 1 < name.size()) {
        const std::u16string extension = name.substr(dot + 1);
        const std::u16string upper =
            QString::fromStdU16String(extension).toUpper().toStdU16String();
        setup.filters.push_back({upper + u" ফাইল", u"*." + extension});
        setup.defaultExtension = extension;
    }
    setup.filters.push_back({u"সব ফাইল", u"*.*"});
    return setup;
}

SaveAsResult runSaveAsDialog(QWidget* owner, const std::u16string& name) {
    SaveAsResult result;
    // QFileDialog is a widget and cannot be built without a QApplication, so this returns a
    // failure status, which the caller tells apart from a cancelled dialog.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        result.status = kSaveAsUnavailable;
        return result;
    }
    const SaveAsDialogSetup setup = saveAsDialogSetup(name);
    QFileDialog dialog(owner, QString::fromStdU16String(kSaveAsTitle));
    // Our own dialog widget: the same on every desktop, and reachable by the scripted driver.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    QStringList filters;
    for (const FileTypeFilter& filter : setup.filters) filters.push_back(qtNameFilter(filter));
    dialog.setNameFilters(filters);
    // The list is never empty, because saveAsDialogSetup adds the all-files filter to every setup;
    // the extension's own filter comes first when there is one.
    dialog.selectNameFilter(filters.front());
    if (!setup.defaultExtension.empty()) {
        // Qt appends this suffix when the user types a name without one.
        dialog.setDefaultSuffix(QString::fromStdU16String(setup.defaultExtension));
    }
    const std::u16string downloads = knownFolderPath(KnownFolder::downloads);
    if (!downloads.empty() && isDirectoryPath(downloads)) {
        dialog.setDirectory(QString::fromStdU16String(downloads));
    }
    dialog.selectFile(QString::fromStdU16String(name));
    dialog.setWindowModality(Qt::ApplicationModal);
    // The result still holds its default status, cancelled, when the dialog is dismissed.
    if (dialog.exec() != QDialog::Accepted) return result;
    const QStringList chosen = dialog.selectedFiles();
    // Accepting without a path counts as a failure, so the caller never tries to write to an empty
    // one.
    if (chosen.isEmpty() || chosen.front().isEmpty()) {
        result.status = kSaveAsUnavailable;
        return result;
    }
    result.status = kSaveAsChosen;
    result.path = chosen.front().toStdU16String();
    return result;
}

Outcome shareBytes(const std::shared_ptr<ShareChannel::State>& shared,
                   const embedding::PluginRegistrar* registrar, const EncodableValue& arguments) {
    // The Save As dialog below runs a modal loop in which further calls arrive; they may replace
    // the test settings but never end the state while this call still uses it.
    const std::shared_ptr<ShareChannel::State> keep = shared;
    ShareChannel::State& state = *keep;
    const EncodableMap* map = asArgumentMap(arguments);
    const std::vector<uint8_t>* bytes = bytesArgument(map, "bytes");
    if (bytes == nullptr || bytes->empty()) return Outcome::badArgs("nothing to share");
    // Tested before anything is written, so a call arriving during an open dialog leaves the
    // shared path, name and report of the waiting call alone.
    if (state.saveAsOpen) return Outcome::failure("a Save As dialog is already open");

    const std::u16string fileName = shareFileName(optionalStringArgument(map, "filename"));
    const std::string mime = optionalStringArgument(map, "mime").value_or(kDefaultMime);
    const std::string title =
        optionalStringArgument(map, "title").value_or(wideToUtf8(kDefaultTitle));

    const std::optional<std::u16string> root = shareTempRoot();
    if (!root) return Outcome::failure("no temp folder");
    const int64_t now = currentSystemTimeUnits();
    pruneStaleShareEntries(*root, now);

    // With a folder of its own, each share can keep the caller's file name even when an earlier
    // copy has the same one.
    const std::optional<std::u16string> folder = createShareRequestFolder(*root, now);
    const std::optional<std::u16string> written =
        folder ? writeIntoFolder(*folder, fileName, *bytes) : std::nullopt;
    if (!written) return Outcome::failure("could not write the file to share");
    // The path uses the name that writeIntoFolder returned, while the dialog later proposes the
    // name that was asked for.
    state.sharedPath = joinPath(*folder, *written);
    state.sharedName = fileName;

    // Replacing the whole report drops the entries of the previous share. It happens before the
    // window check, so a call that fails there still reports its copy.
    state.replaceReport(EncodableMap{
        {EncodableValue("root"), EncodableValue(wideToUtf8(*root))},
        {EncodableValue("path"), EncodableValue(wideToUtf8(state.sharedPath))},
        {EncodableValue("name"), EncodableValue(wideToUtf8(*written))},
        {EncodableValue("title"), EncodableValue(title)},
        {EncodableValue("mime"), EncodableValue(mime)},
    });

    // A dry run needs a window too, since this check comes before the mode is looked at.
    QWidget* window = dialogOwnerWindow(registrar);
    if (window == nullptr) return Outcome::failure("no app window");

    if (state.mode == ShareMode::dryRun) {
        state.setReport("ui", EncodableValue("dryRun"));
        return Outcome::success(EncodableValue(true));
    }
    if (state.mode == ShareMode::real) {
        // No share sheet exists on this desktop: the call goes on as the fallback.
        state.setReport("shareError", EncodableValue("unsupported"));
    }

    state.setReport("ui", EncodableValue("fallback"));
    const std::u16string sharedPath = state.sharedPath;
    const std::u16string sharedName = state.sharedName;
    const bool copied = state.ops.copyToClipboard(window, sharedPath);
    state.setReport("clipboard", EncodableValue(copied));

    // Made for unscripted dialogs as well, because seenTitle is read from it either way. A
    // scripted driver has to start before runSaveAs, which does not return until the dialog is
    // done.
    auto drive = std::make_shared<DialogDriveState>();
    if (state.saveAsAnswer) {
        startDialogDriver(*state.saveAsAnswer, drive);
        state.saveAsAnswer.reset();  // one answer serves one dialog
    }
    state.saveAsOpen = true;
    const SaveAsResult saved = state.ops.runSaveAs(window, sharedName);
    // Cleared right after the dialog and ahead of all the returns below; left set, it would make
    // every later share fail.
    state.saveAsOpen = false;
    // If shareTestMode ran while the dialog was open, it emptied the report, and this entry and
    // the later ones land in the new one.
    state.setReport("seenTitle", EncodableValue(wideToUtf8(drive->seen().title)));

    if (saved.status == kSaveAsChosen) {
        // The copy stays for the clipboard; the chosen file gets the same bytes, written whole.
        if (!writeViaPartFile(fullPath(saved.path), *bytes)) {
            return Outcome::failure("could not save the file");
        }
        state.setReport("savedTo", EncodableValue(wideToUtf8(fullPath(saved.path))));
        return Outcome::success(EncodableValue(true));
    }
    // Cancelling is the user's choice and not an error, so it succeeds whether or not the
    // clipboard took the file.
    if (saved.status == kSaveAsCancelled) return Outcome::success(EncodableValue(true));
    state.setReport("saveError", EncodableValue(hresultText(saved.status)));
    // When the dialog could not be used, the clipboard alone decides: the call fails only if both
    // ways failed.
    if (copied) return Outcome::success(EncodableValue(true));
    return Outcome::failure("neither Share nor Save As is available");
}

Outcome shareTestMode(ShareChannel::State& state, const EncodableValue& arguments) {
    const EncodableMap* map = asArgumentMap(arguments);
    const std::optional<std::string> mode = optionalStringArgument(map, "mode");
    if (mode == "real") {
        state.mode = ShareMode::real;
    } else if (mode == "dryRun") {
        state.mode = ShareMode::dryRun;
    } else if (mode == "fallback") {
        state.mode = ShareMode::fallback;
    } else {
        // An unknown or absent mode returns before the pending answer and the report are touched,
        // so a rejected call changes nothing.
        return Outcome::badArgs("mode: real, dryRun or fallback");
    }
    // An answer that was never used is dropped, so a script has to give it again with each mode
    // call.
    state.saveAsAnswer.reset();
    if (const EncodableMap* saveAs = mapArgument(map, "saveAs")) {
        const std::optional<std::string> type = optionalStringArgument(saveAs, "type");
        // Both branches have the type of the inner optional, so a missing type stores an answer
        // without text, and the driver dismisses the dialog. Assigning a bare nullopt would
        // instead clear the answer and leave the dialog unscripted.
        state.saveAsAnswer = type ? std::optional<std::u16string>(utf8ToWide(*type)) : std::nullopt;
    }
    state.replaceReport(EncodableMap());
    return Outcome::success();
}

Outcome lastShare(const ShareChannel::State& state) {
    return Outcome::success(EncodableValue(state.report()));
}

void registerShareMethods(ShareChannel& channel, ChannelRegistry& registry) {
    // The handler captures the shared state and the plain registrar pointer, not the channel. The
    // state therefore lives as long as the binding, but the registrar must outlive it by other
    // means.
    registry.bindValueHandler(
        kShareChannel, "shareBytes",
        [state = channel.state(), registrar = channel.registrar()](const EncodableValue& args) {
            return shareBytes(state, registrar, args);
        });
}

// Both hooks hold the same state object as the share handler, which is how a mode set here reaches
// the next share.
void registerShareTestHooks(ShareChannel& channel, ChannelRegistry& registry) {
    registry.bindValueHandler(kDiagnosticsChannel, "shareTestMode",
                              [state = channel.state()](const EncodableValue& args) {
                                  return shareTestMode(*state, args);
                              });
    registry.bindValueHandler(
        kDiagnosticsChannel, "lastShare",
        [state = channel.state()](const EncodableValue&) { return lastShare(*state); });
}

}  // namespace quillmark
