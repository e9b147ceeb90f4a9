/*
 * Opens the download dialog and gives the caller a future for its end and a function to close it.
 * Both work on one shared state, which holds the dialog's content weakly and remembers whether the
 * download asked for the close. A guard on the route refuses a pop until then. Failure to open
 * counts as closed, so the caller does not wait forever.
 */
#include "maps/archive/download_progress_dialog.h"

#include <QPointer>
#include <any>
#include <stdexcept>

#include "framework/dialogs.h"
#include "framework/keys.h"
#include "framework/modal_route.h"
#include "framework/navigator.h"
#include "maps/archive/archive_catalogue_widgets.h"

namespace quillmark {

const char* const kDownloadDialogTitle = "ডাউনলোড হচ্ছে";

QString downloadAmountText(const DownloadProgress& progress) {
    return QString::fromStdString(archiveDownloadAmount(progress));
}

namespace {

using ProgressNotifier = framework::ValueNotifier<DownloadProgress>;

constexpr int kDialogWidth = 480;

struct DialogState {
    QPointer<ArchiveDownloadDialog> content;
    framework::Subscription popGuard;
    bool closing = false;
    bool closeWhenBuilt = false;
};

}  // namespace

DownloadDialogHandle showDownloadProgressDialog(QWidget* context, const QString& name,
                                                std::shared_ptr<ProgressNotifier> progress) {
    auto state = std::make_shared<DialogState>();
    // Safe to call twice and before the content exists: an early call is noted in closeWhenBuilt
    // and carried out after the sheet has been opened.
    auto closeNow = [state] {
        if (state->closing) return;
        if (!state->content) {
            state->closeWhenBuilt = true;
            return;
        }
        // Set before closeModal(), because the pop guard answers with this flag and would
        // otherwise hold the dialog open.
        state->closing = true;
        state->popGuard.reset();
        framework::closeModal(state->content);
    };

    framework::AdaptiveSheetOptions options;
    options.maxWidth = kDialogWidth;
    options.dismissible = false;
    options.draggable = false;
    options.dialogKey = QStringLiteral("mouza-download-dialog");
    options.sheetKey = QStringLiteral("mouza-download-dialog");
    auto builder = [state, name, progress](QWidget* parent) -> QWidget* {
        auto* content = new ArchiveDownloadDialog(name, progress, parent);
        state->content = content;
        return content;
    };

    // Starts as a failure and becomes one again when opening throws, so the handler below runs in
    // either case and completes `closed`.
    framework::Future<std::any> shown =
        framework::Future<std::any>::failed(std::make_exception_ptr(std::logic_error("no host")));
    try {
        shown = framework::showAdaptiveSheet(context, builder, options);
    } catch (...) {
        shown = framework::Future<std::any>::failed(std::current_exception());
    }
    // The back action must not close it either: only the download does.
    if (state->content) {
        if (framework::Route* route = framework::Route::of(state->content)) {
            state->popGuard = route->addPopGuard([state] { return state->closing; });
        }
    }
    if (state->closeWhenBuilt) closeNow();

    framework::Promise<void> closed;
    shown.onComplete([state, closed](const framework::Future<std::any>&) mutable {
        state->popGuard.reset();
        // The content lets go of the progress before `closed` completes, so whoever waits on that
        // future may drop the notifier.
        if (state->content) state->content->release();
        closed.complete();
    });
    return DownloadDialogHandle{closed.future(), closeNow};
}

}  // namespace quillmark
