/*
 * Turns export bytes into native method calls and the loosely typed replies into SavedFile values,
 * share answers or open results. Saving and print announcing share one reply parser,
 * savedFileFromReply, and one process-wide feedback callback, which setSaveFeedback replaces under
 * a mutex. A save runs from saveExportFile through saveFileToDownloads to the native side, then
 * back through the parser to the callback and the caller. The notice's open action takes such a
 * SavedFile, asks the native side to show it, and falls back to a message when nothing opened.
 */
#include "storage/files/saved_exports.h"

#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <chrono>
#include <mutex>
#include <utility>

#include "framework/message_host.h"
#include "shell/common/text_forms.h"
#include "shell/settings/platform_wording.h"
#include "storage/core/storage_errors.h"
#include "storage/files/native_method.h"

namespace quillmark::storage {

namespace {

using embedding::EncodableMap;
using embedding::EncodableValue;

// Guards the callback because replacing a std::function while another thread copies it is a data
// race. Readers copy it under the mutex and call the copy after unlocking.
struct FeedbackSlot {
    std::mutex mutex;
    SaveFeedback feedback;
};

FeedbackSlot& feedbackSlot() {
    // Built on the first call, which C++ makes thread-safe, so the slot doesn't depend on the
    // initialization order of other globals.
    static FeedbackSlot slot;
    return slot;
}

// Gives nothing both for an absent key and for a value of another type, so callers treat a
// malformed field like a missing one.
std::optional<std::string> textAt(const EncodableValue& map, const char* key) {
    const EncodableValue* value = embedding::findStringKey(map, key);
    if (value && value->is<std::string>()) return value->as<std::string>();
    return std::nullopt;
}

// The last part of a path, split at every "/" and "\".
std::string lastPart(const std::string& path) {
    // Splitting keeps empty parts, so a path that ends in a separator gives an empty name:
    // "a/b.pdf" gives "b.pdf", "a/" gives "".
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = QString::fromStdString(path).split(separators);
    return parts.isEmpty() ? std::string() : parts.last().toStdString();
}

}  // namespace

// Accepts any reply shape without failing, since every field has a fallback. Callers that need
// proof of a real location ask isSaveReplyUsable first.
SavedFile savedFileFromReply(const EncodableValue& reply, const std::string& fileName,
                             const std::string& mime, std::optional<std::string> hint) {
    SavedFile saved;
    saved.mime = mime;
    saved.hint = std::move(hint);
    if (reply.is<EncodableMap>()) {
        const std::string path = trimmedText(textAt(reply, "path").value_or(std::string()));
        saved.path = path.empty() ? fileName : path;
        // The path is settled before the name because a blank name is derived from it: path
        // "/x/plan.pdf" with name "  " gives "plan.pdf", and with no path either, the name comes
        // from fileName.
        const std::string name = trimmedText(textAt(reply, "name").value_or(std::string()));
        saved.name = name.empty() ? lastPart(saved.path) : name;
        saved.uri = textAt(reply, "uri");
        saved.folderUri = textAt(reply, "folderUri");
        // Only the exact text "folder" selects the folder kind; a missing, non-text or unknown
        // kind counts as downloads.
        saved.kind = textAt(reply, "kind") == std::optional<std::string>("folder")
                         ? SaveLocationKind::folder
                         : SaveLocationKind::downloads;
        const EncodableValue* fellBack = embedding::findStringKey(reply, "fellBack");
        // Requires a real bool, so a text "true" or a number 1 leaves the flag off.
        saved.fellBack = fellBack && fellBack->is<bool>() && fellBack->as<bool>();
        return saved;
    }
    // A reply that is no map carries no URIs, so those stay unset, and kind and fellBack keep
    // their defaults.
    const std::string text = reply.is<std::string>() ? trimmedText(reply.as<std::string>()) : "";
    saved.path = text.empty() ? fileName : text;
    saved.name = lastPart(saved.path);
    return saved;
}

// Applies the same trimming as savedFileFromReply, so a reply accepted here never makes that
// function fall back to the requested name.
bool isSaveReplyUsable(const EncodableValue& reply) {
    if (reply.is<EncodableMap>()) {
        return !trimmedText(textAt(reply, "path").value_or(std::string())).empty();
    }
    return reply.is<std::string>() && !trimmedText(reply.as<std::string>()).empty();
}

void setSaveFeedback(SaveFeedback feedback) {
    FeedbackSlot& slot = feedbackSlot();
    std::lock_guard lock(slot.mutex);
    slot.feedback = std::move(feedback);
}

void announcePrintedFile(const EncodableValue& printReply) {
    // The map test comes first because isSaveReplyUsable also accepts plain text, which must not
    // be announced as a printed file.
    if (!printReply.is<EncodableMap>() || !isSaveReplyUsable(printReply)) return;
    const SavedFile printed =
        savedFileFromReply(printReply, "Quillmark.pdf", "application/pdf", std::nullopt);
    SaveFeedback feedback;
    {
        FeedbackSlot& slot = feedbackSlot();
        std::lock_guard lock(slot.mutex);
        // Copied here and called after the lock ends: the mutex is not recursive, so a callback
        // that itself called setSaveFeedback would otherwise deadlock.
        feedback = slot.feedback;
    }
    if (feedback) feedback(printed);
}

framework::Future<SavedFile> saveFileToDownloads(std::vector<std::uint8_t> bytes,
                                                 std::string fileName, std::string mime,
                                                 std::optional<std::string> hint, bool announce) {
    // The bytes are moved because nothing needs them afterwards; fileName and mime are copied, as
    // the continuation below captures them for the reply.
    const EncodableValue arguments(
        EncodableMap{{"bytes", std::move(bytes)}, {"filename", fileName}, {"mime", mime}});
    return invokeNativeMethod("quillmark/app_dir", "saveToDownloads", arguments)
        .then([fileName, mime, hint, announce](const EncodableValue& reply) {
            // The native side reports a failed save as an error; any answer it gives otherwise is
            // a save, and one that names no path stands for the file that was asked for.
            SavedFile saved = savedFileFromReply(reply, fileName, mime, hint);
            // The callback is looked up when the reply arrives, not when the save starts, so one
            // installed in between is the one used.
            if (announce) {
                SaveFeedback feedback;
                {
                    FeedbackSlot& slot = feedbackSlot();
                    std::lock_guard lock(slot.mutex);
                    feedback = slot.feedback;
                }
                if (feedback) feedback(saved);
            }
            return saved;
        });
}

framework::Future<std::string> saveExportFile(std::vector<std::uint8_t> bytes, std::string fileName,
                                              std::string mime, std::optional<std::string> hint,
                                              bool announce) {
    // Announcing happens inside saveFileToDownloads, so narrowing the result to its path loses
    // nothing the notice needs.
    return saveFileToDownloads(std::move(bytes), std::move(fileName), std::move(mime),
                               std::move(hint), announce)
        .then([](const SavedFile& saved) { return saved.path; });
}

framework::Future<SaveOpenResult> openSavedFileLocation(const SavedFile& file, bool selectFile) {
    // An unset text still gets its key in the map, with a default-constructed value, so the native
    // side receives the same four keys every time.
    auto optionalText = [](const std::optional<std::string>& text) {
        return text ? EncodableValue(*text) : EncodableValue();
    };
    const EncodableValue arguments(EncodableMap{
        {"folderUri", optionalText(file.folderUri)},
        {"fileUri", selectFile ? optionalText(file.uri) : EncodableValue()},
        {"mime", file.mime},
        {"kind", std::string(enumName(file.kind))},
    });
    return invokeNativeMethod("quillmark/native_files", "openSavedLocation", arguments)
        .then([](const EncodableValue& reply) {
            const std::string* text = reply.getIf<std::string>();
            // A reply that is not text and a text outside the three known words both end as none,
            // which openSavedFileFromNotice treats as nothing opened.
            if (!text) return SaveOpenResult::none;
            if (*text == "folder") return SaveOpenResult::folder;
            if (*text == "downloads") return SaveOpenResult::downloads;
            if (*text == "file") return SaveOpenResult::file;
            return SaveOpenResult::none;
        })
        .catchError([](std::exception_ptr error) {
            // Rethrowing is how the stored exception's type is found. Just these two types become
            // none; any other exception leaves this handler uncaught.
            try {
                std::rethrow_exception(error);
            } catch (const NativeCallError&) {
                return SaveOpenResult::none;
            } catch (const MissingNativeMethodError&) {
                return SaveOpenResult::none;
            }
        });
}

std::string fileManagerUnavailableText(const SavedFile& file) {
    return PlatformWording::fileManagerFailedText(file.path);
}

framework::Future<SaveOpenResult> openSavedFileFromNotice(framework::MessageHost* host,
                                                          const SavedFile& file) {
    // The reply can arrive after the host is destroyed; QPointer then reads as null, where a raw
    // pointer would dangle.
    QPointer<framework::MessageHost> guardedHost(host);
    if (host) host->hideCurrentSnackBar();
    // Built now because `file` is a reference that may be gone when the continuation runs.
    const std::string message = fileManagerUnavailableText(file);
    return openSavedFileLocation(file, true).then([guardedHost, message](SaveOpenResult result) {
        // Removes whatever message is current before showing the new one, so the failure text does
        // not wait behind it.
        if (result == SaveOpenResult::none && guardedHost) {
            guardedHost->removeCurrentSnackBar();
            framework::SnackBar bar;
            bar.message = QString::fromStdString(message);
            bar.duration = std::chrono::seconds(5);
            guardedHost->showSnackBar(std::move(bar));
        }
        return result;
    });
}

framework::Future<std::optional<bool>> shareFileBytes(std::vector<std::uint8_t> bytes,
                                                      std::string fileName, std::string mime,
                                                      std::string title) {
    const EncodableValue arguments(EncodableMap{{"bytes", std::move(bytes)},
                                                {"filename", std::move(fileName)},
                                                {"mime", std::move(mime)},
                                                {"title", std::move(title)}});
    return invokeNativeMethod("quillmark/share", "shareBytes", arguments)
        .then([](const EncodableValue& reply) -> std::optional<bool> {
            // Keeps a native "no" (false) apart from a reply that is no bool (nullopt), so callers
            // must test the optional before its value.
            if (reply.is<bool>()) return reply.as<bool>();
            return std::nullopt;
        });
}

}  // namespace quillmark::storage
