/*
 * Runs the archive's actions on a map (favourite, remove from saved, download) and tells the user
 * the outcome through the screen that started them. Each action turns its first step into a future
 * even when that step throws, then chains the message onto it. The screen is held weakly while the
 * work runs, so an action can outlive its screen and then finishes without a message. A download
 * moves the bytes from the map's own download function to the saver, while a shared progress value
 * feeds the dialog.
 */
#include "maps/archive/mouza_archive_actions.h"

#include "maps/archive/mouza_favorites.h"
#include "maps/archive/mouza_saved_maps.h"

namespace quillmark {

const char* const kFavoriteAddedMessage = "প্রিয় ম্যাপে যোগ হয়েছে";
const char* const kFavoriteRemovedMessage = "প্রিয় ম্যাপ থেকে সরানো হয়েছে";
const char* const kFavoriteFailedMessage = "প্রিয় ম্যাপ সেভ করা যায়নি";
const char* const kSavedMapRemovedMessage = "সেভ ম্যাপ থেকে সরানো হয়েছে";
const char* const kDownloadFailedMessage = "ডাউনলোড করা যায়নি";
const char* const kDownloadSaveFailedMessage = "ফাইলটি সেভ করা যায়নি";

namespace {

// Built on first use and shared by the setter and the getter below. The getter returns a reference
// to this one object, so a reference taken earlier sees a saver installed later.
ArchiveExportSaver& installedSaver() {
    static ArchiveExportSaver saver;
    return saver;
}

// Runs `start` at once, before returning, so the callers' lambdas may capture by reference. A
// throw from `start` itself becomes a failed future; without this it would skip the catchError
// handlers chained behind it.
template <class T>
framework::Future<T> attempt(const std::function<framework::Future<T>()>& start) {
    try {
        return start();
    } catch (...) {
        return framework::Future<T>::failed(std::current_exception());
    }
}

}  // namespace

void setArchiveExportSaver(ArchiveExportSaver saver) {
    installedSaver() = std::move(saver);
}
const ArchiveExportSaver& archiveExportSaver() {
    return installedSaver();
}

// A failed download keeps its own error, while a failed save becomes a MapDownloadError with the
// save message. A map without a download function fails at once with the download message.
framework::Future<std::string> saveArchiveMapToDownloads(const ArchiveMapFile& map,
                                                         DownloadProgressCallback progress,
                                                         const ArchiveExportSaver& saver) {
    if (!map.download) {
        return framework::Future<std::string>::failed(
            std::make_exception_ptr(MapDownloadError(kDownloadFailedMessage)));
    }
    // Name, type and saver are copied into the continuation, which may run after the caller's
    // references have ended.
    const std::string name = map.name;
    const std::string mime = map.mimeType.empty() ? "application/octet-stream" : map.mimeType;
    const auto bytes = attempt<std::vector<std::uint8_t>>(
        [&map, &progress] { return map.download(std::move(progress)); });
    return bytes.then([name, mime, saver](const std::vector<std::uint8_t>& data) {
        framework::Future<std::string> saved =
            saver ? attempt<std::string>([&] { return saver(data, name, mime); })
                  : framework::Future<std::string>::failed(
                        std::make_exception_ptr(std::runtime_error("no save location")));
        // Covers a saver that throws, a saver whose future fails and an empty saver alike.
        return saved.catchError([](std::exception_ptr) -> std::string {
            throw MapDownloadError(kDownloadSaveFailedMessage);
        });
    });
}

namespace {

bool shown(const std::weak_ptr<ArchiveScreenHost>& screen) {
    const auto host = screen.lock();
    return host && host->isShown();
}

// The locked pointer keeps the screen alive for the length of the call; a screen that is gone or
// hidden gets nothing.
void tell(const std::weak_ptr<ArchiveScreenHost>& screen, const std::string& text) {
    if (const auto host = screen.lock(); host && host->isShown()) host->showArchiveMessage(text);
}

}  // namespace

framework::Future<void> toggleFavoriteMapWithNotice(std::shared_ptr<ArchiveScreenHost> screen,
                                                    MouzaFavorites& favorites,
                                                    const ArchiveMapFile& map) {
    std::weak_ptr<ArchiveScreenHost> weak = screen;
    return attempt<bool>(
               [&] { return favorites.toggleFavoriteMap(map.token, map.name, map.previewUrl); })
        .then(
            [weak](bool now) { tell(weak, now ? kFavoriteAddedMessage : kFavoriteRemovedMessage); })
        .catchError([weak](std::exception_ptr error) {
            tell(weak, kFavoriteFailedMessage);
            // The failure goes on to the caller too: a preview that flipped its heart at once
            // puts it back only when it learns that the change did not hold.
            std::rethrow_exception(error);
        });
}

framework::Future<void> removeSavedMapWithNotice(std::shared_ptr<ArchiveScreenHost> screen,
                                                 MouzaSavedMaps& saved, const std::string& token) {
    std::weak_ptr<ArchiveScreenHost> weak = screen;
    return attempt<void>([&] { return saved.removeSavedMap(token); })
        .catchError([](std::exception_ptr) {})
        .then([weak] { tell(weak, kSavedMapRemovedMessage); });
}

// The returned future completes without an error even when the download fails; the failure reaches
// the user only as a message.
framework::Future<void> downloadArchiveMap(std::shared_ptr<ArchiveScreenHost> screen,
                                           const ArchiveMapFile& map,
                                           const ArchiveExportSaver& saver) {
    std::weak_ptr<ArchiveScreenHost> weak = screen;
    auto progress =
        std::make_shared<framework::ValueNotifier<DownloadProgress>>(DownloadProgress{0, map.size});
    // The dialog opens before the download starts. A dialog that fails to open is ignored, so the
    // download still runs, and a null screen counts as already closed.
    framework::Future<void> closed =
        attempt<void>([&] {
            return screen ? screen->showDownloadProgressDialog(map.name, progress)
                          : framework::readyFuture();
        }).catchError([](std::exception_ptr) {});
    // The progress lives in the callback only while the download may still report.
    std::weak_ptr<framework::ValueNotifier<DownloadProgress>> reports = progress;
    DownloadProgressCallback onProgress = [reports](std::int64_t received,
                                                    std::optional<std::int64_t> total) {
        // A report that arrives after the progress has been released is dropped.
        if (const auto p = reports.lock()) p->setValue(DownloadProgress{received, total});
    };
    framework::Promise<void> done;
    saveArchiveMapToDownloads(map, std::move(onProgress), saver)
        .onComplete([weak, closed, progress, done](const framework::Future<std::string>& saved) {
            // Stays empty on success, which therefore shows no message.
            std::optional<std::string> outcome;
            if (saved.hasError()) {
                try {
                    std::rethrow_exception(saved.error());
                } catch (const MapDownloadError& error) {
                    outcome = error.message;
                } catch (...) {
                    // Errors of other types, such as one thrown by the map's download function,
                    // get the general text.
                    outcome = kDownloadFailedMessage;
                }
            }
            if (const auto host = weak.lock(); host && host->isShown())
                host->closeDownloadProgressDialog();
            auto finish = [weak, progress, outcome, done]() mutable {
                // The dialog has closed: the progress is released with this last copy.
                progress.reset();
                if (outcome) tell(weak, *outcome);
                done.complete();
            };
            // The close request above comes first because this waits for the dialog's future, so
            // that the message follows the closing. With the screen gone or hidden no close was
            // requested, so it finishes without waiting.
            if (shown(weak)) {
                closed.onComplete([finish](const framework::Future<void>&) mutable { finish(); });
            } else {
                finish();
            }
        });
    return done.future();
}

}  // namespace quillmark
